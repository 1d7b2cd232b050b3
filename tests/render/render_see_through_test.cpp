// Screen projection of scene directions, see-through drawing (blended,
// unlit, depth tested without depth writes) and focus, in a real window.
#include "tests/render/render_test_scene.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include <string>

namespace {

#define OPEN_SCENE(r) \
    Renderer *r = nullptr; \
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display"

// A flat square facing +z: centre, edge, depth and colour.
std::string squareModel(float cx, float cy, float z, float edge, float red, float green, float blue)
{
    std::ostringstream m;
    float h = edge * 0.5f;
    m << "points\n"
      << "1 " << cx - h << " " << cy - h << " " << z << "\n"
      << "2 " << cx - h << " " << cy + h << " " << z << "\n"
      << "3 " << cx + h << " " << cy - h << " " << z << "\n"
      << "4 " << cx + h << " " << cy + h << " " << z << "\n"
      << "layer face " << red << " " << green << " " << blue << " doublesided\n"
      << "triangles\n1 1 2 3 4\n";
    return m.str();
}

int openSquare(Renderer *r, const std::string &dir, const char *name, float cx, float cy,
               float z, float edge, float red, float green, float blue)
{
    std::string path = dir + "/" + name + ".mod";
    testWriteFile(path, squareModel(cx, cy, z, edge, red, green, blue));
    return renderOpenModel(r, path.c_str(), nullptr);
}

// A scene point's pixel (origin bottom left) and its RGB in the last frame.
TestRgb pixelAt(float x, float y, float z)
{
    int px, py;
    sceneProject(x, y, z, &px, &py);
    return testPixel(px, py);
}

float depthAt(float x, float y, float z)
{
    int px, py;
    sceneProject(x, y, z, &px, &py);
    float depth = 0.0f;
    glFinish();
    glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// alpha x colour (0..1) over what was there (0..255), as the blend gives it.
bool blendedOver(TestRgb got, const float colour[3], float alpha, TestRgb under)
{
    return testNear(got, (int)std::lround(alpha * colour[0] * 255.0f + (1.0f - alpha) * under.r),
                    (int)std::lround(alpha * colour[1] * 255.0f + (1.0f - alpha) * under.g),
                    (int)std::lround(alpha * colour[2] * 255.0f + (1.0f - alpha) * under.b), 3);
}

// The scene drawn, then the model see-through, read back before the swap.
void drawWithSeeThrough(Renderer *r, int id, const float shift[3], const float *colour)
{
    renderBeginFrame();
    renderDrawView(r);
    viewApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    viewApplyOffset();
    renderDrawSeeThrough(r, id, shift, colour, RENDER_SEE_THROUGH_ALPHA);
    glPopMatrix();
    renderFinishFrame();
}

TEST(RenderProjectAxis, HeadingAndPixelsPerUnitAtEveryZoomTurnAndLength)
{
    OPEN_SCENE(r);
    TestTempDir dir;
    ASSERT_GT(openSquare(r, dir.path, "base", 0, 0, 0, 100, 1, 0, 0), 0);
    sceneFit(r);
    viewSetOffset(0, 0, 0);
    Camera *c = viewGetCamera();
    const double tanHalf = std::tan(15.0 * M_PI / 180.0);
    for (float zoom : {0.6f, 1.2f, 2.0f}) {
        for (float turn : {0.0f, 35.0f, 90.0f}) {
            for (float length : {1.0f, 10.0f}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " turn " << turn << " length " << length);
                c->zoom = zoom;
                glLoadIdentity();
                viewRotate(turn, 0.0f);
                viewApplyProjection();
                // Pixels per unit in the plane through the centre, from the field of view.
                double ppu = (SCENE_H / 2.0) / (viewDistance() * tanHalf);
                double a = turn * M_PI / 180.0;
                const float origin[3] = {0, 0, 0};
                const float x[3] = {length, 0, 0}, y[3] = {0, length, 0}, z[3] = {0, 0, length};
                RenderScreenAxis s;
                renderProjectAxis(origin, x, &s);
                EXPECT_NEAR(s.point[0], SCENE_W / 2.0, 0.5);
                EXPECT_NEAR(s.point[1], SCENE_H / 2.0, 0.5);
                EXPECT_NEAR(s.direction[0], std::cos(a), 1e-3);
                EXPECT_NEAR(s.direction[1], -std::sin(a), 1e-3); // window y grows downwards
                EXPECT_NEAR(s.pixelsPerUnit, ppu, ppu * 1e-3);
                renderProjectAxis(origin, y, &s);
                EXPECT_NEAR(s.direction[0], -std::sin(a), 1e-3);
                EXPECT_NEAR(s.direction[1], -std::cos(a), 1e-3);
                EXPECT_NEAR(s.pixelsPerUnit, ppu, ppu * 1e-3);
                // Straight down the view, z shows as no length at all.
                renderProjectAxis(origin, z, &s);
                EXPECT_LT(s.pixelsPerUnit, ppu * 1e-3);
                // Nearer the eye a unit looks larger, in proportion to the distance.
                float nearZ = 0.4f * viewDistance();
                const float near[3] = {0, 0, nearZ};
                renderProjectAxis(near, x, &s);
                EXPECT_NEAR(s.pixelsPerUnit, ppu * viewDistance() / (viewDistance() - nearZ), ppu * 2e-3);
            }
        }
    }
    // Tilted, z shows too, shortened by the tilt.
    c->zoom = 1.2f;
    glLoadIdentity();
    viewRotate(0.0f, -30.0f);
    viewApplyProjection();
    const float origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    RenderScreenAxis sz, sx;
    renderProjectAxis(origin, z, &sz);
    renderProjectAxis(origin, x, &sx);
    EXPECT_NEAR(sz.pixelsPerUnit / sx.pixelsPerUnit, std::sin(30.0 * M_PI / 180.0), 0.02);
    EXPECT_NEAR(std::fabs(sz.direction[1]), 1.0, 1e-3);
    // No direction: the point alone, no pixels per unit.
    const float none[3] = {0, 0, 0};
    renderProjectAxis(origin, none, &sz);
    EXPECT_EQ(sz.pixelsPerUnit, 0.0f);
    EXPECT_EQ(sz.direction[0], 0.0f);
    EXPECT_NEAR(sz.point[0], SCENE_W / 2.0, 0.5);
    renderProjectAxis(origin, nullptr, &sz);
    EXPECT_EQ(sz.pixelsPerUnit, 0.0f);
    EXPECT_EQ(renderProjectAxis(origin, x, nullptr), nullptr);
    glLoadIdentity();
}

TEST(RenderSeeThrough, BlendedUnlitAtTheShiftHiddenBehindAndWritingNoDepth)
{
    OPEN_SCENE(r);
    TestTempDir dir;
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 1); // see-through drawing is unlit whatever the setting
    // The view shows about 33 units either side of the centre.
    ASSERT_GT(openSquare(r, dir.path, "base", 0, 0, 0, 50, 1, 0, 0), 0);
    // The part: a green square in front of the base, displaced to the right.
    int part = openSquare(r, dir.path, "part", 0, 0, 10, 16, 0, 1, 0);
    ASSERT_GT(part, 0);
    int cover = openSquare(r, dir.path, "cover", -5, 0, 30, 4, 0, 0, 1);
    ASSERT_GT(cover, 0);
    sceneFit(r);
    viewSetOffset(0, 0, 0);
    renderSelect(r, part);
    renderMoveSelected(r, 22, 0, 0, 1);
    renderClearSelection(r);
    sceneDraw(r);
    sceneDraw(r);
    TestRgb base = pixelAt(3, 3, 0), partLit = pixelAt(27, 0, 10), coverLit = pixelAt(-5, 0, 30);
    float depthBefore = depthAt(3, 3, 0);
    ASSERT_TRUE(testNear(partLit, 0, 255, 0, 40)) << partLit.r << " " << partLit.g << " " << partLit.b;

    const float back[3] = {-22, 0, 0}, accent[3] = {1.0f, 0.55f, 0.1f};
    drawWithSeeThrough(r, part, back, accent);
    // At home, over the base: the accent blended at 0.3, unlit.
    TestRgb got = pixelAt(3, 3, 0);
    EXPECT_TRUE(blendedOver(got, accent, RENDER_SEE_THROUGH_ALPHA, base)) << got.r << " " << got.g << " " << got.b;
    // Behind the nearer cover it is hidden.
    got = pixelAt(-5, 0, 30);
    EXPECT_TRUE(testNear(got, coverLit.r, coverLit.g, coverLit.b, 3));
    // Not at the displaced place, where the part itself is drawn.
    got = pixelAt(27, 0, 10);
    EXPECT_TRUE(testNear(got, partLit.r, partLit.g, partLit.b, 3));
    // The depth buffer is as the opaque pass left it.
    EXPECT_EQ(depthAt(3, 3, 0), depthBefore);
    // Without a colour: the model's own vertex colours.
    drawWithSeeThrough(r, part, back, nullptr);
    const float green[3] = {0, 1, 0};
    got = pixelAt(3, 3, 0);
    EXPECT_TRUE(blendedOver(got, green, RENDER_SEE_THROUGH_ALPHA, base)) << got.r << " " << got.g << " " << got.b;
    // No shift: over the part's own place; an unknown id draws nothing.
    EXPECT_EQ(renderDrawSeeThrough(r, 0, nullptr, accent, 0.3f), 0);
    EXPECT_EQ(renderDrawSeeThrough(nullptr, part, nullptr, accent, 0.3f), 0);
    // The blend and depth writes are back to the scene's defaults.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    renderSetVertexColours(r, 0);
}

TEST(RenderFocus, KeptModelsOpaqueEveryOtherSeeThroughOverThem)
{
    OPEN_SCENE(r);
    TestTempDir dir;
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 1);
    // The part under placement behind a placed part that covers its left half.
    int part = openSquare(r, dir.path, "part", 0, 0, 0, 20, 0, 1, 0);
    int placed = openSquare(r, dir.path, "placed", -10, 0, 20, 20, 0, 0, 1);
    ASSERT_GT(part, 0);
    ASSERT_GT(placed, 0);
    sceneFit(r);
    viewSetOffset(0, 0, 0);
    sceneDraw(r);
    sceneDraw(r);
    TestRgb hidden = pixelAt(-5, 0, 0), open = pixelAt(5, 0, 0);
    ASSERT_TRUE(testNear(hidden, 0, 0, 255, 40)) << "the placed part hides the part";
    ASSERT_TRUE(testNear(open, 0, 255, 0, 40));

    renderSetFocus(r, 1, &part, 1);
    sceneDraw(r);
    const float blue[3] = {0, 0, 1};
    TestRgb got = pixelAt(-5, 0, 0);
    EXPECT_TRUE(blendedOver(got, blue, RENDER_SEE_THROUGH_ALPHA, open)) << got.r << " " << got.g << " " << got.b;
    got = pixelAt(-15, 0, 20); // beside the part: over the black ground
    EXPECT_TRUE(blendedOver(got, blue, RENDER_SEE_THROUGH_ALPHA, TestRgb{0, 0, 0}));
    got = pixelAt(5, 0, 0);
    EXPECT_TRUE(testNear(got, open.r, open.g, open.b, 3));

    // Which ids are see-through.
    int keep[RENDER_FOCUS_KEEP + 1] = {part, 0, 0, 0, placed};
    renderSetFocus(r, 1, keep, RENDER_FOCUS_KEEP + 1);
    EXPECT_EQ(renderFocusSeeThrough(r, part), 0);
    EXPECT_EQ(renderFocusSeeThrough(r, placed), 1) << "only the first ids are kept";
    EXPECT_EQ(renderFocusSeeThrough(r, 0), 0);
    renderSetFocus(r, 0, keep, 1);
    EXPECT_EQ(renderFocusSeeThrough(r, placed), 0);
    sceneDraw(r);
    got = pixelAt(-5, 0, 0);
    EXPECT_TRUE(testNear(got, hidden.r, hidden.g, hidden.b, 3));
    // A reset ends focus.
    renderSetFocus(r, 1, &part, 1);
    renderReset(r, 1);
    EXPECT_EQ(r->focus, 0);
    EXPECT_EQ(renderFocusSeeThrough(r, placed), 0);
}

} // namespace
