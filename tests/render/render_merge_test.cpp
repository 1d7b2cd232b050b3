// Merged batch draws against polygon-by-polygon draws: the same pixels in
// every combination of the settings the batch draw reads.
#include "tests/render/render_test_scene.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

static std::vector<uint8_t> frame(Renderer *r, int merge)
{
    r->mergeDraws = merge;
    sceneDraw(r);
    return testReadPixels(0, 0, SCENE_W, SCENE_H);
}

static int differing(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) n++;
    return n;
}

static int lit(const std::vector<uint8_t> &a)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        if (a[i] || a[i + 1] || a[i + 2]) n++;
    return n;
}

TEST(RenderMerge, SamePixelsInEverySetting)
{
    Renderer *r = nullptr;
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display";
    for (int mask = 0; mask < 32; mask++) {
        int triangles = mask & 1, wireframe = (mask >> 1) & 1, points = (mask >> 2) & 1;
        int lighting = (mask >> 3) & 1, transparency = (mask >> 4) & 1;
        if (!triangles && !wireframe && !points) continue;
        SCOPED_TRACE(testing::Message() << "triangles " << triangles << " wireframe " << wireframe
                                        << " points " << points << " lighting " << lighting
                                        << " transparency " << transparency);
        renderInit();
        renderSetTriangles(r, triangles);
        renderSetWireframe(r, wireframe);
        renderSetPoints(r, points);
        renderSetLighting(r, lighting);
        renderSetTransparency(r, transparency);
        renderSetVertexColours(r, 1);
        renderSetBackfaces(r, mask & 1);
        ASSERT_GT(renderOpenModel(r, "fixtures/mixed.mod", nullptr), 0);
        ASSERT_GT(renderOpenModel(r, "fixtures/glass.mod", nullptr), 0);
        sceneFit(r);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        viewRotate(25.0f, -50.0f); // tilted, so depth and back faces matter
        frame(r, 0);               // the fill frame
        std::vector<uint8_t> single = frame(r, 0);
        std::vector<uint8_t> merged = frame(r, 1);
        EXPECT_GT(tableCount(&r->drawLists), 0);
        // Filled surfaces cover many pixels, outlines and points fewer; wire
        // alone draws no polygon at all (it only changes how triangles are drawn).
        if (triangles && !wireframe) {
            EXPECT_GT(lit(single), 2000);
        } else if (triangles || points) {
            EXPECT_GT(lit(single), 100);
        }
        EXPECT_EQ(differing(single, merged), 0);
        // And again after the lists exist.
        EXPECT_EQ(differing(single, frame(r, 1)), 0);
        glLoadIdentity();
    }
    viewGetCamera()->spinTurn = viewGetCamera()->spinTilt = 0.0f;
}

// The fill frame after a load, with merging on, stores the vertices as the
// polygon-by-polygon fill frame does and draws the merged lists at once:
// the same batch, the same pixels, the lists already built.
TEST(RenderMerge, FillFrameDrawsMergedWithTheSameBatchAndPixels)
{
    Renderer *r = nullptr;
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display";
    for (int mask = 0; mask < 8; mask++) {
        int points = mask & 1, lighting = (mask >> 1) & 1, wireframe = (mask >> 2) & 1;
        SCOPED_TRACE(testing::Message() << "points " << points << " lighting " << lighting
                                        << " wireframe " << wireframe);
        std::vector<uint8_t> pictures[2];
        std::vector<float> batches[2];
        int lists[2] = {0, 0};
        for (int merge = 0; merge < 2; merge++) {
            renderInit();
            renderSetTriangles(r, 1);
            renderSetWireframe(r, wireframe);
            renderSetPoints(r, points);
            renderSetLighting(r, lighting);
            renderSetVertexColours(r, 1);
            ASSERT_GT(renderOpenModel(r, "fixtures/mixed.mod", nullptr), 0);
            ASSERT_GT(renderOpenModel(r, "fixtures/glass.mod", nullptr), 0);
            sceneFit(r);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            viewRotate(25.0f, -50.0f);
            ASSERT_EQ(1, r->batch.fill);
            pictures[merge] = frame(r, merge);
            lists[merge] = tableCount(&r->drawLists);
            const VertexBatch &b = r->batch;
            batches[merge].assign(b.positions, b.positions + 3 * b.used);
            batches[merge].insert(batches[merge].end(), b.colours, b.colours + 4 * b.used);
            glLoadIdentity();
        }
        EXPECT_EQ(0, lists[0]) << "polygon by polygon builds no list";
        EXPECT_GT(lists[1], 0) << "the lists are built in the fill frame";
        EXPECT_GT(lit(pictures[0]), 100);
        EXPECT_TRUE(batches[0] == batches[1]) << "the batch is filled in the same order";
        EXPECT_EQ(0, differing(pictures[0], pictures[1]));
    }
    viewGetCamera()->spinTurn = viewGetCamera()->spinTilt = 0.0f;
}
