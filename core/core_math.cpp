// Matrix and vector operations: row-major 4 x 4 floats, post-multiplication.
#include "core/core_math.h"
#include <cmath>
#include <cstdlib>
#include <cstring>

// Builds, combines, inverts and applies transforms for column vectors, with the translation in
// elements 3, 7 and 11. Translate, scale and rotate each fill one shared factor and multiply it on
// the right, so the transform added last reaches a point first. Multiplying, inverting and reading
// from GL work in local arrays, so source and destination may be the same matrix. The two static
// buffers mean that the factor builders and matToGL must not run on several threads at once.
static float scratch[16];  // factor built by translate, scale and rotate
static float glBuffer[16]; // answer of matToGL

void matIdentity(float *m)
{
    memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void matCopy(const float *src, float *dst) { memmove(dst, src, 16 * sizeof(float)); }

// Computes b x a in the row-major reading, so the second argument stands on the left; postMultiply
// passes its factor first for that reason.
void matMultiply(const float *a, const float *b, float *out)
{
    float r[16];
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++) sum += b[row * 4 + k] * a[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    matCopy(r, out);
}

// M = M x F
static void postMultiply(float *m, const float *f)
{
    matMultiply(f, m, m);
}

void matTranslate(float *m, float x, float y, float z)
{
    matIdentity(scratch);
    scratch[3] = x;
    scratch[7] = y;
    scratch[11] = z;
    postMultiply(m, scratch);
}

void matScale(float *m, float x, float y, float z)
{
    matIdentity(scratch);
    scratch[0] = x;
    scratch[5] = y;
    scratch[10] = z;
    postMultiply(m, scratch);
}

// Positive angles turn counter-clockwise seen from the positive end of the axis: 90 degrees about
// z takes (1, 0, 0) to (0, 1, 0).
static void rotateAxis(float *m, int axis, float degrees)
{
    double radians = degrees / 360.0 * MATH_TWO_PI;
    float c = (float)cos(radians), s = (float)sin(radians);
    matIdentity(scratch);
    if (axis == 0) { scratch[5] = c; scratch[6] = -s; scratch[9] = s; scratch[10] = c; }
    if (axis == 1) { scratch[0] = c; scratch[2] = s; scratch[8] = -s; scratch[10] = c; }
    if (axis == 2) { scratch[0] = c; scratch[1] = -s; scratch[4] = s; scratch[5] = c; }
    postMultiply(m, scratch);
}

// Gives M x Rx x Ry x Rz, so a point is turned about z first and x last.
void matRotate(float *m, float ax, float ay, float az)
{
    if (ax != 0.0f) rotateAxis(m, 0, ax);
    if (ay != 0.0f) rotateAxis(m, 1, ay);
    if (az != 0.0f) rotateAxis(m, 2, az);
}

// Also clears the translation but leaves the bottom row as it was, so m must already hold a valid
// one.
void matSetRotation3(float *m, const float *r)
{
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) m[row * 4 + col] = r[row * 3 + col];
        m[row * 4 + 3] = 0.0f;
    }
}

void matTransformPoint(const float *m, const float *in, float *out)
{
    // Copied first, so in and out may be the same point.
    float x = in[0], y = in[1], z = in[2];
    float w = m[12] * x + m[13] * y + m[14] * z + m[15];
    if (w == 0.0f) w = 1.0f; // a point at infinity keeps its direction
    out[0] = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
    out[1] = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
    out[2] = (m[8] * x + m[9] * y + m[10] * z + m[11]) / w;
}

// Transposes to column-major order, moving the translation to elements 12 to 14. The next call
// overwrites the returned buffer.
const float *matToGL(const float *m)
{
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++) glBuffer[col * 4 + row] = m[row * 4 + col];
    return glBuffer;
}

void matFromGL(const float *g, float *out)
{
    float r[16];
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++) r[row * 4 + col] = g[col * 4 + row];
    matCopy(r, out);
}

// Gauss-Jordan elimination: the row steps that turn a into the identity turn r into the inverse. A
// singular matrix yields the identity, with no signal to the caller.
void matInvert(const float *m, float *out)
{
    float a[16], r[16];
    matCopy(m, a);
    matIdentity(r);
    for (int q = 0; q < 4; q++) {
        // A lower row with a larger entry is swapped in, so a zero on the diagonal ends the
        // inversion only if all entries below it are zero too.
        int pivot = q;
        for (int k = q + 1; k < 4; k++)
            if (fabsf(a[k * 4 + q]) > fabsf(a[q * 4 + q])) pivot = k;
        if (pivot != q)
            for (int c = 0; c < 4; c++) {
                float t = a[q * 4 + c]; a[q * 4 + c] = a[pivot * 4 + c]; a[pivot * 4 + c] = t;
                t = r[q * 4 + c]; r[q * 4 + c] = r[pivot * 4 + c]; r[pivot * 4 + c] = t;
            }
        // Saved because the division loop overwrites this element; f below is saved for the same
        // reason.
        float p = a[q * 4 + q];
        if (p == 0.0f) { matIdentity(out); return; }
        for (int c = 0; c < 4; c++) { a[q * 4 + c] /= p; r[q * 4 + c] /= p; }
        for (int k = 0; k < 4; k++) {
            if (k == q) continue;
            float f = a[k * 4 + q];
            for (int c = 0; c < 4; c++) {
                a[k * 4 + c] -= f * a[q * 4 + c];
                r[k * 4 + c] -= f * r[q * 4 + c];
            }
        }
    }
    matCopy(r, out);
}

// Accepts forms such as "-12.5", "x90" and a bare "x", which counts as 0; rejects null, "+5", ".5"
// and "1e3".
static int validRotationText(const char *t)
{
    if (!t) return 0;
    if (!(t[0] == '-' || (t[0] >= '0' && t[0] <= '9') || t[0] == 'x' || t[0] == 'y' || t[0] == 'z'))
        return t[0] == '\0'; // an empty text stands for 0
    for (const char *p = t + 1; *p; p++)
        if (!(*p == '-' || *p == '.' || (*p >= '0' && *p <= '9'))) return 0;
    return 1;
}

// Decimal conversion of a prefix, independent of the locale; empty is 0.
static float textNumber(const char *t)
{
    double sign = 1.0, value = 0.0, scale = 1.0;
    const char *p = t;
    if (*p == '-') { sign = -1.0; p++; }
    while (*p >= '0' && *p <= '9') value = value * 10.0 + (*p++ - '0');
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') { scale /= 10.0; value += (*p++ - '0') * scale; }
    }
    return (float)(sign * value);
}

// Texts apply to x, y and z by position unless a letter names the axis, so "z90" as first text
// turns about z. On a bad text it returns 0, and m keeps the rotations of the texts before it.
int matRotateFromText(float *m, const char *first, const char *second, const char *third)
{
    if (!m) return 0;
    const char *texts[3] = {first, second, third};
    matIdentity(m);
    for (int i = 0; i < 3; i++) {
        const char *t = texts[i];
        if (!validRotationText(t)) return 0;
        int axis = i;
        if (t[0] == 'x' || t[0] == 'y' || t[0] == 'z') { axis = t[0] - 'x'; t++; }
        float angle = textNumber(t);
        if (angle == 0.0f) continue;
        float angles[3] = {0, 0, 0};
        angles[axis] = angle;
        // One call per text keeps the order of the texts; a single call would fix it as x, y, z.
        matRotate(m, angles[0], angles[1], angles[2]);
    }
    return 1;
}

// A zero-length vector stays zero rather than turning into NaNs.
void vecNormalize(float *v)
{
    float sum = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (sum == 0.0f) return;
    float f = (float)(1.0 / sqrt((double)sum));
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
}

// The normal is (p3 - p1) x (p2 - p1): corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1). Coinciding
// or collinear corners can give a zero normal.
void faceNormal(float *out, const float *p1, const float *p2, const float *p3)
{
    float a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    float b[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    // Unit edges keep the product of very short edges from underflowing to zero.
    vecNormalize(a);
    vecNormalize(b);
    out[0] = b[1] * a[2] - b[2] * a[1];
    out[1] = b[2] * a[0] - b[0] * a[2];
    out[2] = b[0] * a[1] - b[1] * a[0];
    vecNormalize(out);
}
