// The finished Orvalo rover drawn by the program's renderer under the test
// display: the in-place models of the root's members, every part in place,
// from a three-quarter view. The picture is kept in the build folder
// (tests/data/orvalo_rover.ppm) for a person to look at.
#include "tests/data/data_stage_util.h"
#include "glui/glui_window.h"
#include "kit/kit.h"
#include "render/render.h"
#include "tests/support/gl_window.h"
#include <GL/gl.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

namespace {

const int W = 640, H = 480;

void ignoreEvents(UiEvent *) {}

} // namespace

TEST(DataRoverGl, FinishedRoverFillsTheViewInManyColours)
{
    if (!gluiInit("velmora-rover-test", W, H, 0, ignoreEvents)) GTEST_SKIP() << "no display";
    for (int i = 0; i < 20 && gluiWindowWidth() != W; i++) gluiPollEvents();
    ASSERT_EQ(gluiWindowWidth(), W);
    Renderer *r = renderInit();
    gluiStart(0);
    // The application's defaults: point colours on, back faces culled.
    renderSetVertexColours(r, 1);
    renderSetBackfaces(r, 0);
    renderSetClearColour(0.25f, 0.25f, 0.25f);

    KitState kit;
    kitInit(&kit);
    kitReadScripts(&kit, kitDir().c_str());
    ASSERT_NE(kit.root, nullptr);
    int opened = 0;
    std::string folder = kitDir() + "/";
    for (KitPart *member = kit.root->first; member; member = member->next) {
        std::string path = folder + member->file + ".mod";
        int id = renderOpenModel(r, path.c_str(), folder.c_str());
        EXPECT_GT(id, 0) << path << ": " << (modelLastError() ? modelLastError() : "");
        opened += id > 0;
    }
    EXPECT_EQ(opened, 5);
    kitFree(&kit);

    // Fit and centre as the program does, then turn to look at the rover
    // from the front right and above.
    renderRecomputeRadius(r);
    viewFitRadius(renderSceneRadius(r));
    const float *c = renderSceneCentre(r);
    viewSetOffset(c[0], c[1], c[2]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewRotate(145, 0);
    viewRotate(0, -62);
    viewZoom(-25);

    // Two frames: the first fills the vertex batch, the second draws from it.
    for (int frame = 0; frame < 2; frame++) {
        renderBeginFrame();
        viewApplyProjection();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        viewApplyOffset();
        renderDrawScene(r);
        glPopMatrix();
        renderFinishFrame();
    }
    std::string picture = binaryDir() + "/tests/data/orvalo_rover.ppm";
    EXPECT_TRUE(testSavePPM(picture.c_str(), W, H));
    printf("rover picture: %s\n", picture.c_str());

    std::vector<uint8_t> px = testReadPixels(0, 0, W, H);
    ASSERT_EQ(px.size(), (size_t)W * H * 3);
    int covered = 0, orange = 0, blue = 0;
    std::set<int> colours;
    for (size_t i = 0; i < px.size(); i += 3) {
        int red = px[i], green = px[i + 1], b = px[i + 2];
        bool background = std::abs(red - 64) <= 4 && std::abs(green - 64) <= 4 && std::abs(b - 64) <= 4;
        if (background) continue;
        covered++;
        colours.insert((red >> 3) << 10 | (green >> 3) << 5 | (b >> 3));
        if (red > 150 && green > 50 && green < 140 && b < 60) orange++;
        if (b > red + 40 && b > 60) blue++;
    }
    double share = (double)covered / (W * H);
    printf("rover covers %.1f%% of the window in %zu colours\n", share * 100, colours.size());
    EXPECT_GT(share, 0.15) << "the rover is too small in the view";
    EXPECT_LT(share, 0.75) << "the rover overflows the view";
    EXPECT_GT(colours.size(), 60u) << "too few distinct colours";
    EXPECT_GT(orange, 200) << "the orange stripe and joints";
    EXPECT_GT(blue, 200) << "the solar cells and the dome";
}
