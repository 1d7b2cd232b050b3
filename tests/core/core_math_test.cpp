// Matrix and vector operations: products, rotations, inverse, text angles.
#include "core/core_math.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

// An eps of 0 asks for exact equality; the default leaves room for the rounding of sines and
// products.
void expectMatrixNear(const float *expected, const float *got, float eps = 1e-5f)
{
    for (int i = 0; i < 16; i++) EXPECT_NEAR(expected[i], got[i], eps) << "element " << i;
}

} // namespace

TEST(MathMatrix, TranslateThenRotateThenScaleActsInReverseOnAPoint)
{
    float m[16];
    matIdentity(m);
    // Each call multiplies its matrix in on the right, so the one added last is the first to act
    // on the point.
    matTranslate(m, 10, 0, 0);
    matRotate(m, 0, 0, 90);
    matScale(m, 2, 2, 2);
    float p[3] = {1, 0, 0}, out[3];
    matTransformPoint(m, p, out);
    // Scaled to (2,0,0), turned to (0,2,0), moved to (10,2,0).
    EXPECT_NEAR(10.0f, out[0], 1e-5f);
    EXPECT_NEAR(2.0f, out[1], 1e-5f);
    EXPECT_NEAR(0.0f, out[2], 1e-5f);
    // The x translation is element 3: matrices are stored row by row, with the translation in
    // elements 3, 7 and 11.
    EXPECT_FLOAT_EQ(10.0f, m[3]);
}

TEST(MathMatrix, RotateAboutXTurnsYIntoZ)
{
    float m[16], id[16];
    matIdentity(m);
    matIdentity(id);
    // A turn by zero has to leave the identity exactly, hence the eps of 0 below.
    matRotate(m, 0, 0, 0);
    expectMatrixNear(id, m, 0);
    matRotate(m, 90, 0, 0);
    float p[3] = {0, 1, 0}, out[3];
    matTransformPoint(m, p, out);
    EXPECT_NEAR(0.0f, out[0], 1e-6f);
    EXPECT_NEAR(0.0f, out[1], 1e-6f);
    EXPECT_NEAR(1.0f, out[2], 1e-6f);
    // The design's 2 pi constant: cos 90 degrees is not exactly 0.
    EXPECT_FLOAT_EQ((float)cos(90.0 / 360.0 * 6.2831854), m[5]);
}

TEST(MathMatrix, MultiplyIntoAnArgumentFormsBTimesA)
{
    float a[16], b[16], expected[16];
    matIdentity(a);
    matTranslate(a, 1, 2, 3);
    matIdentity(b);
    matScale(b, 2, 3, 4);
    // B x A by hand: scale applied after the translation.
    matIdentity(expected);
    // Scaling after the move also scales the offset: (1, 2, 3) becomes (2, 6, 12). The opposite
    // order would leave it at (1, 2, 3).
    expected[0] = 2; expected[5] = 3; expected[10] = 4;
    expected[3] = 2; expected[7] = 6; expected[11] = 12;
    // The third argument takes the result and is also the second factor here, so the product must
    // not overwrite elements that it still has to read.
    matMultiply(a, b, b);
    expectMatrixNear(expected, b);
}

TEST(MathMatrix, InvertTranslationSingularAndGeneral)
{
    float t[16], inv[16], expected[16];
    matIdentity(t);
    matTranslate(t, 1, 2, 3);
    matInvert(t, inv);
    matIdentity(expected);
    matTranslate(expected, -1, -2, -3);
    expectMatrixNear(expected, inv);

    float singular[16];
    matIdentity(singular);
    // A zero column makes the determinant zero, so there is no inverse. The expected answer is the
    // identity, also when input and output are the same matrix.
    singular[1] = singular[5] = singular[9] = singular[13] = 0; // zero column
    matInvert(singular, singular);
    matIdentity(expected);
    expectMatrixNear(expected, singular, 0);

    float g[16], product[16];
    matIdentity(g);
    matTranslate(g, 4, -5, 6);
    matRotate(g, 30, 40, 50);
    matScale(g, 2, 0.5f, 3);
    matInvert(g, inv);
    // Forms inv x g, which has to be the identity within rounding. Unequal scales and three angles
    // keep a mere transpose from passing as the inverse.
    matMultiply(g, inv, product);
    matIdentity(expected);
    expectMatrixNear(expected, product, 1e-5f);
}

TEST(MathMatrix, GLTransposeRoundTrips)
{
    float m[16], back[16];
    for (int i = 0; i < 16; i++) m[i] = (float)i;
    // OpenGL expects columns one after the other, so the matrix is transposed: the 4 at m[4], row
    // 1 and column 0, arrives at g[1].
    const float *g = matToGL(m);
    EXPECT_EQ(4.0f, g[1]);
    EXPECT_EQ(1.0f, g[4]);
    matFromGL(g, back);
    expectMatrixNear(m, back, 0);
}

TEST(MathMatrix, SetRotation3WritesUpperBlockAndClearsTranslation)
{
    float m[16];
    matIdentity(m);
    matTranslate(m, 5, 6, 7);
    // Counting up instead of a real rotation shows where each number lands: r[1] at m[1], r[3] at
    // m[4] and r[8] at m[10]. The earlier translation 5, 6, 7 has to be gone.
    float r[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    matSetRotation3(m, r);
    EXPECT_EQ(2.0f, m[1]);
    EXPECT_EQ(4.0f, m[4]);
    EXPECT_EQ(9.0f, m[10]);
    EXPECT_EQ(0.0f, m[3]);
    EXPECT_EQ(0.0f, m[11]);
    EXPECT_EQ(1.0f, m[15]);
}

TEST(MathMatrix, RotationFromText)
{
    struct Case { const char *a, *b, *c; int ok; float rx, ry, rz; };
    // A bare number turns about the axis of its position, while a leading letter overrides it, so
    // "x90" in second place still turns about x. An empty text counts as 0. A sign after the
    // letter or an exponent makes the call return 0.
    const Case cases[] = {
        {"90", "0", "0", 1, 90, 0, 0},
        {"x90", "0", "0", 1, 90, 0, 0},
        {"0", "x90", "0", 1, 90, 0, 0},
        {"", "0", "-0", 1, 0, 0, 0},
        {"0", "0", "-45", 1, 0, 0, -45},
        {"x+90", "0", "0", 0, 0, 0, 0},
        {"1e5", "0", "0", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        float m[16], expected[16];
        EXPECT_EQ(c.ok, matRotateFromText(m, c.a, c.b, c.c)) << c.a << " " << c.b << " " << c.c;
        // After a refusal the matrix is not looked at.
        if (!c.ok) continue;
        matIdentity(expected);
        matRotate(expected, c.rx, c.ry, c.rz);
        expectMatrixNear(expected, m);
    }
    // Each text's rotation is applied in text order.
    float m[16], expected[16];
    // The letters run against the usual x, y, z positions, so an implementation that sorted the
    // turns by axis would fail here.
    ASSERT_EQ(1, matRotateFromText(m, "z45", "y30", "x10"));
    matIdentity(expected);
    matRotate(expected, 0, 0, 45);
    matRotate(expected, 0, 30, 0);
    matRotate(expected, 10, 0, 0);
    expectMatrixNear(expected, m);
    EXPECT_EQ(0, matRotateFromText(m, nullptr, "0", "0"));
}

TEST(MathVector, FaceNormalAndNormalize)
{
    float p1[3] = {0, 0, 0}, p2[3] = {0, 1, 0}, p3[3] = {1, 0, 0}, n[3];
    // The edges from p1 run along +y to p2 and along +x to p3, and the expected normal is +z.
    // Points that run clockwise as seen from the normal's side therefore give it; swapping p2 and
    // p3 would flip the sign.
    faceNormal(n, p1, p2, p3);
    EXPECT_FLOAT_EQ(0.0f, n[0]);
    EXPECT_FLOAT_EQ(0.0f, n[1]);
    EXPECT_FLOAT_EQ(1.0f, n[2]);
    float v[3] = {3, 0, 4};
    // The length is 5, which gives 0.6 and 0.8.
    vecNormalize(v);
    EXPECT_FLOAT_EQ(0.6f, v[0]);
    EXPECT_FLOAT_EQ(0.8f, v[2]);
    float zero[3] = {0, 0, 0};
    vecNormalize(zero); // stays zero, no NaN
    EXPECT_EQ(0.0f, zero[0]);
    // Three equal points span no area, so the cross product has length zero, and dividing by that
    // length would give NaN.
    faceNormal(n, p1, p1, p1);
    EXPECT_FALSE(std::isnan(n[0]));
}
