// The finished Orvalo rover drawn by the program's renderer under the test
// display: the in-place models of the root's members, every part in place,
// from a three-quarter view. The picture is kept in the build folder
// (tests/data/orvalo_rover.ppm) for a person to look at.
#include "tests/data/data_stage_util.h"
#include "glui/glui_window.h"
#include "kit/kit.h"
#include "render/render.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <GL/gl.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

const int W = 640, H = 480;

void ignoreEvents(UiEvent *) {}

// Opens the toolkit window once per process and resets the renderer and
// the view; false without a display.
bool openScene(Renderer **r)
{
    static bool open = false;
    if (!open) {
        if (!gluiInit("velmora-rover-test", W, H, 0, ignoreEvents)) return false;
        for (int i = 0; i < 20 && gluiWindowWidth() != W; i++) gluiPollEvents();
        open = true;
    }
    *r = renderInit();
    gluiStart(0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return gluiWindowWidth() == W;
}

} // namespace

TEST(DataRoverGl, FinishedRoverFillsTheViewInManyColours)
{
    Renderer *r = nullptr;
    if (!openScene(&r)) GTEST_SKIP() << "no display";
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
    renderFitView(r);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewRotate(145, 0);
    viewRotate(0, -62);
    viewZoom(-25);

    // Two frames: the first fills the vertex batch, the second draws from it.
    for (int frame = 0; frame < 2; frame++) {
        renderBeginFrame();
        renderDrawView(r);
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

TEST(DataRoverGl, EveryGroupsLooseMembersCanBeSeenZoomedOut)
{
    // When a group opens, the program shows its members loose, fits the view
    // to them and looks straight down; zoomed fully out (2.0) in a 4:3
    // window every loose member lies wholly inside the view.
    Renderer *r = nullptr;
    if (!openScene(&r)) GTEST_SKIP() << "no display";
    KitState kit;
    kitInit(&kit);
    kitReadScripts(&kit, kitDir().c_str());
    KitPart *order[64];
    int n = kitTreeOrder(&kit, order, 64);
    std::string folder = kitDir() + "/";
    int groups = 0, seenAtStart = 0, members = 0;
    for (int g = 0; g < n; g++) {
        KitPart *group = order[g];
        if (group->count == 0) continue;
        groups++;
        renderReset(r, 1);
        std::vector<int> ids;
        for (KitPart *m = group->first; m; m = m->next) {
            std::string path = folder + "l_" + m->file + ".mod";
            int id = renderOpenModel(r, path.c_str(), folder.c_str());
            ASSERT_GT(id, 0) << path;
            ids.push_back(id);
        }
        renderFitView(r);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        viewSetZoomLimits(0.6f, 2.0f);
        for (int zoomedOut = 0; zoomedOut < 2; zoomedOut++) {
            viewReset();
            if (zoomedOut) viewZoom(1000);
            viewApplyProjection();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            viewApplyOffset();
            for (size_t k = 0; k < ids.size(); k++) {
                float box[2][3];
                modelBoxTransformed(renderFindModel(r, ids[k]), nullptr, box);
                bool inside = true;
                for (int corner = 0; corner < 8; corner++) {
                    float p[3] = {box[corner & 1][0], box[(corner >> 1) & 1][1], box[(corner >> 2) & 1][2]}, out[3];
                    renderProject(p, out);
                    inside = inside && out[0] >= 0 && out[0] <= W && out[1] >= 0 && out[1] <= H;
                }
                if (zoomedOut) {
                    EXPECT_TRUE(inside) << group->file << ": loose member " << k << " leaves the view";
                } else {
                    seenAtStart += inside;
                    members++;
                }
            }
            glPopMatrix();
        }
    }
    EXPECT_EQ(groups, 9);
    printf("loose members wholly in view at the first zoom: %d of %d\n", seenAtStart, members);
    renderReset(r, 1);
    kitFree(&kit);
}

namespace {

struct Spot { long x = 0, y = 0, n = 0; };

// Where each quarter colour of the test picture is drawn: red, green, blue
// and yellow, by the centre of their pixels (y counts up from the bottom).
void findQuarters(Spot out[4])
{
    std::vector<uint8_t> px = testReadPixels(0, 0, W, H);
    for (int i = 0; i < W * H; i++) {
        int red = px[i * 3], green = px[i * 3 + 1], blue = px[i * 3 + 2];
        // By the strong channels: the picture is drawn dimmer than it is.
        int k = red > 90 && green * 3 < red && blue * 3 < red       ? 0
                : green > 90 && red * 3 < green && blue * 3 < green ? 1
                : blue > 90 && red * 3 < blue && green * 3 < blue   ? 2
                : red > 90 && green > 90 && std::abs(red - green) < 30 && blue * 3 < red ? 3
                                                                     : -1;
        if (k < 0) continue;
        out[k].x += i % W;
        out[k].y += i / W;
        out[k].n++;
    }
    for (int k = 0; k < 4; k++)
        if (out[k].n) out[k].x /= out[k].n, out[k].y /= out[k].n;
}

} // namespace

// A picture painted on the hull reads the right way round from outside on
// both sides: a picture with red at its top left, green at its top right,
// blue at its bottom left and yellow at its bottom right replaces the
// hull's decal pictures, and each side is looked at straight on. The
// picture named first (the first paint icon) is the one on the left side,
// which the first view looks at.
TEST(DataRoverGl, HullDecalsReadTheRightWayRoundOnBothSides)
{
    Renderer *r = nullptr;
    if (!openScene(&r)) GTEST_SKIP() << "no display";
    renderSetLighting(r, 0);
    renderSetBackfaces(r, 0);
    renderSetClearColour(0.25f, 0.25f, 0.25f);
    std::string error;
    Model *staged = loadKitModel("hull.mod", &error);
    ASSERT_NE(staged, nullptr) << error;
    std::vector<std::string> names;
    {
        std::istringstream words(modelImageNames(staged) ? modelImageNames(staged) : "");
        for (std::string w; words >> w;) names.push_back(w);
    }
    modelFree(staged);
    ASSERT_EQ(names.size(), 2u) << "one decal picture per side";
    std::string dir = testTempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(testWriteFile(dir + "/hull.mod", testReadFile(kitDir() + "/hull.mod")));
    std::string quarters = testTgaBytes(64, 64, 24, [](int x, int y) {
        bool right = x >= 32, bottom = y >= 32;
        return bottom ? (right ? TestColour{230, 230, 0} : TestColour{0, 0, 230})
                      : (right ? TestColour{0, 230, 0} : TestColour{230, 0, 0});
    });
    struct Case { const char *side; float turn; bool firstOnly; } cases[] = {
        {"left", 90, false}, {"right", -90, false}, {"left", 90, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.side) + (c.firstOnly ? ", the first picture alone" : ""));
        ASSERT_TRUE(testWriteFile(dir + "/" + names[0], quarters));
        ASSERT_TRUE(testWriteFile(dir + "/" + names[1], c.firstOnly ? testTgaSolid(64, 64, {200, 0, 200}) : quarters));
        renderReset(r, 1);
        std::string path = dir + "/hull.mod", folder = dir + "/";
        ASSERT_GT(renderOpenModel(r, path.c_str(), folder.c_str()), 0) << modelLastError();
        renderFitView(r);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        viewReset();
        // From top-down, a quarter turn and a tilt to the horizon look at one side.
        viewRotate(c.turn, 0);
        viewRotate(0, -90);
        for (int frame = 0; frame < 2; frame++) {
            renderBeginFrame();
            renderDrawView(r);
            renderFinishFrame();
        }
        std::string picture = binaryDir() + "/tests/data/orvalo_decal_" + c.side + (c.firstOnly ? "_first" : "") + ".ppm";
        EXPECT_TRUE(testSavePPM(picture.c_str(), W, H));
        Spot q[4];
        findQuarters(q);
        for (int k = 0; k < 4; k++) ASSERT_GT(q[k].n, 100) << "quarter " << k << " not seen";
        EXPECT_LT(q[0].x, q[1].x) << "red left of green";
        EXPECT_LT(q[2].x, q[3].x) << "blue left of yellow";
        EXPECT_GT(q[0].y, q[2].y) << "red above blue";
        EXPECT_GT(q[1].y, q[3].y) << "green above yellow";
    }
    renderReset(r, 1);
    testRemoveDir(dir);
}
