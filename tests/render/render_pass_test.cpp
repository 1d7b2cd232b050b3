// The pass structure of a layer with image sets, the lines of a layer and
// mirrored copies, in a real window. Images are not bound yet, so passes
// are counted by the batch entries they store in the fill frame.
#include "tests/render/render_test_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>

// A 2 x 2 uncompressed true-colour TGA.
static std::string tga() { return testTgaSolid(2, 2, TestColour{0x80, 0x80, 0x80}); }

static const char *square =
    "points\n1 -50 -50 0\n2 -50 50 0\n3 50 -50 0\n4 50 50 0\n"
    "layer face 1 0 0 doublesided\n";

// Writes the picture and a model of the square with the given image lines.
static std::string writeModel(const std::string &images)
{
    std::string dir = testTempDir();
    testWriteFile(dir + "/pic.tga", tga());
    std::string path = dir + "/m.mod";
    testWriteFile(path, std::string(square) + images + "triangles\n1 1 2 3 4\n");
    return path;
}

TEST(RenderPasses, BasePassAndImagePassesBySetKey)
{
    Renderer *r = nullptr;
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display";
    struct Case {
        const char *images;
        int stored; // batch entries stored in the fill frame: 4 per pass
    } cases[] = {
        {"", 4},                                                    // one untextured pass
        {"image 1 pic.tga smooth x y\n", 4},                        // amount 1: no base pass
        {"image 1 pic.tga smooth x y 0.5\n", 8},                    // base pass, then the image
        {"image 1 pic.tga smooth x y\nimage 2 pic.tga decal x y\n", 8},
        {"image 1 pic.tga smooth x y\nimage 3 pic.tga decal x y\n", 4}, // set 3 follows a gap
        {"image 1 pic.tga displace x y 0.5\n", 4},                  // drawn once, no base pass
        {"image 1 pic.tga smooth x y 0.00001\n", 4},                // too faint: the base pass only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.images);
        renderReset(r, 1);
        std::string path = writeModel(c.images);
        ASSERT_GT(renderOpenModel(r, path.c_str(), nullptr), 0) << modelLastError();
        sceneFit(r);
        sceneDraw(r);
        EXPECT_EQ(r->batch.used, c.stored);
        EXPECT_LE(r->batch.used, r->batch.capacity);
    }
}

TEST(RenderPasses, LinesOnlyWhenNoPolygonSettingIsOn)
{
    Renderer *r = nullptr;
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display";
    std::string dir = testTempDir(), path = dir + "/l.mod";
    testWriteFile(path, std::string(square) + "triangles\n1 1 2 3 4\nlines\n2 1 4\n");
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    ASSERT_GT(renderOpenModel(r, path.c_str(), nullptr), 0);
    sceneFit(r);
    renderSetClearColour(0.0f, 0.0f, 1.0f); // so black lines show
    renderSetTriangles(r, 0);
    renderSetVertexColours(r, 0);
    sceneDraw(r);
    int x, y;
    sceneProject(-25, -25, 0, &x, &y); // on the line from point 1 to 4
    EXPECT_TRUE(sceneFind(x, y, 1, 0, 0, 0));
    sceneProject(-25, 25, 0, &x, &y); // off the line: no surface
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 255));
    // With per-point colours the line takes the layer colour.
    renderSetVertexColours(r, 1);
    sceneDraw(r);
    sceneProject(-25, -25, 0, &x, &y);
    EXPECT_TRUE(sceneFind(x, y, 1, 255, 0, 0));
    renderSetLines(r, 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 255));
    renderSetClearColour(0.0f, 0.0f, 0.0f);
    renderSetTriangles(r, 1);
    renderSetLines(r, 1);
}

TEST(RenderPasses, MirroredCopyAcrossTheAxis)
{
    Renderer *r = nullptr;
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display";
    std::string dir = testTempDir(), path = dir + "/half.mod";
    testWriteFile(path, "points\n1 10 -20 0\n2 10 20 0\n3 50 -20 0\n4 50 20 0\n"
                        "layer half 0 1 0 singlesided mirror x\ntriangles\n1 1 2 3 4\n");
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    renderSetBackfaces(r, 0);
    ASSERT_GT(renderOpenModel(r, path.c_str(), nullptr), 0);
    renderResetBounds(r, 100.0f);
    viewFitRadius(100.0f);
    viewSetOffset(0, 0, 0);
    int x, y, mx, my;
    sceneProject(30, 0, 0, &x, &y);
    sceneProject(-30, 0, 0, &mx, &my);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 255, 0));
    // The copy is reflected and still faces the camera (counter-clockwise
    // fronts), so culling keeps it.
    EXPECT_TRUE(sceneAll(mx, my, 2, 0, 255, 0));
    renderSetMirror(r, 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 255, 0));
    EXPECT_TRUE(sceneAll(mx, my, 2, 0, 0, 0));
    renderSetMirror(r, 1);
}
