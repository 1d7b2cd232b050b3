// The application's controls in its own window: each render toggle and its
// one renderer setting, the spin a drag leaves, the cue of each step of a
// placement, full screen by Space and by the menu's button, panning and
// pointer motion without a button, opening the current group again, a
// resize while the menu is open, the mobile layout's menu, and the random
// scatter with its bounds either way round.
#include "tests/app/app_test_kit.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform_util.h"
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(AppControls, EachRenderToggleChangesExactlyItsSettingAndBack)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStartFinished(kit, 3);
    struct Row {
        const char *toggle;
        int32_t RenderSettings::*setting;
        int32_t byDefault;
    };
    const Row rows[] = {
        {"wireframe", &RenderSettings::wireframe, 0},
        {"textures", &RenderSettings::textures, 1},
        {"transparency", &RenderSettings::transparency, 1},
        {"lighting", &RenderSettings::lighting, 1},
        {"reflect", &RenderSettings::reflect, 1},
        {"mirror", &RenderSettings::mirror, 1},
        {"normals", &RenderSettings::normals, 0},
        {"points", &RenderSettings::points, 0},
        {"triangles", &RenderSettings::triangles, 1},
        {"lines", &RenderSettings::lines, 1},
    };
    for (const Row &row : rows) {
        ASSERT_NE(testWidget(row.toggle, "bottom"), nullptr) << row.toggle;
        RenderSettings before = renderGet()->settings;
        EXPECT_EQ(before.*row.setting, row.byDefault) << row.toggle;
        gluiActivateWidget(row.toggle);
        RenderSettings on = renderGet()->settings;
        EXPECT_EQ(on.*row.setting, !row.byDefault) << row.toggle;
        // Nothing else changed: set the one field back and compare the rest.
        on.*row.setting = before.*row.setting;
        EXPECT_EQ(memcmp(&on, &before, sizeof on), 0) << row.toggle << " changed another setting";
        gluiActivateWidget(row.toggle);
        RenderSettings back = renderGet()->settings;
        EXPECT_EQ(memcmp(&back, &before, sizeof back), 0) << row.toggle << " did not switch back";
    }
}

// The turn (degrees) of the view about the screen's normal, from the
// modelview of a view that only turns.
float turnOf()
{
    float m[16];
    viewGetModelview(m);
    return std::atan2(m[4], m[0]) * 180.0f / 3.14159265f;
}

TEST(AppControls, ADragLeavesASpinThatDecaysByATenthPerStepAndStops)
{
    NEED_DISPLAY();
    platformSetTestClock(30); // one frame per 30 ms spin step, without the pause
    TestKit kit(testFlatKit());
    testAppStart(kit);
    testAppFrames(100); // any spin of the start has died out
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    testAppEvent(GLUI_BUTTON, 100, 100, 1);
    gApp.lastEventTime = platformTime() - 1000.0f; // no limit on the turn
    testAppEvent(GLUI_DRAG, 120, 100, 1);          // 20 pixels: 10 degrees
    testAppEvent(GLUI_BUTTON, 120, 100, 0);
    float turned = std::fabs(turnOf());
    EXPECT_NEAR(turned, 10.0f, 0.01f);
    std::vector<float> steps;
    for (int frame = 0; frame < 100; frame++) {
        float was = turnOf();
        testAppFrames(1);
        float step = turnOf() - was;
        if (step > 180.0f) step -= 360.0f;
        if (step < -180.0f) step += 360.0f;
        steps.push_back(std::fabs(step));
    }
    // The frame of the drag itself adds nothing; then the drag's turn again,
    // nine tenths of the step before on each 30 ms step after.
    EXPECT_NEAR(steps[0], 0.0f, 1e-4f);
    EXPECT_NEAR(steps[1], 10.0f, 0.01f);
    for (int k = 2; k < 30; k++) EXPECT_NEAR(steps[k], 0.9f * steps[k - 1], 0.002f) << "frame " << k;
    // Below a hundredth of a degree the spin stops.
    for (int k = 90; k < 100; k++) EXPECT_EQ(steps[k], 0.0f) << "frame " << k;
}

TEST(AppControls, EachStepOfAPlacementPlaysItsCue)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.difficulty = 2; // x and y pushed off
    buildOnPartIcon("c");
    testAppFrames(1);
    EXPECT_EQ(soundLastCue(), CUE_SELECT) << "choosing a part";
    ASSERT_EQ(gApp.inPlace[0], 0);
    ASSERT_EQ(gApp.inPlace[1], 0);
    // One axis at a time, in steps of a tolerance: each step that does not
    // land is "moved"; the first axis home is "in place", the last "done".
    struct Row {
        int axis;
        int cueHome;
    };
    const Row rows[] = {{0, CUE_IN_PLACE}, {1, CUE_DONE}};
    for (const Row &row : rows) {
        int steps = 0;
        while (!gApp.inPlace[row.axis] && steps++ < 1000) {
            float tol = gApp.handleReach * 0.01f;
            float d[3] = {0.0f, 0.0f, 0.0f};
            float left = -gApp.offset[row.axis];
            d[row.axis] = std::fabs(left) > 2.0f * tol ? (left > 0 ? tol : -tol) : left;
            int wasHome = gApp.inPlace[row.axis];
            placeMovePart(gApp.placingModel, d[0], d[1], d[2]);
            if (!gApp.inPlace[row.axis] && !wasHome) {
                ASSERT_EQ(soundLastCue(), CUE_MOVED) << "axis " << row.axis << " step " << steps;
            }
        }
        ASSERT_EQ(gApp.inPlace[row.axis], 1) << "axis " << row.axis;
        EXPECT_EQ(soundLastCue(), row.cueHome) << "axis " << row.axis << " home";
    }
    EXPECT_EQ(findPart(&gApp.kit, "c")->inPlace, 1);
}

TEST(AppControls, SpaceAndTheFullScreenButtonToggleFullScreen)
{
    NEED_DISPLAY();
    platformSetTestClock(10); // frames without the pause
    TestKit kit(testFlatKit());
    testAppStart(kit);
    ASSERT_EQ(gApp.fullScreen, 0);
    auto windowWidth = [] {
        int w = 0, h = 0;
        for (int i = 0; i < 100; i++) {
            gluiPollEvents();
            testAppFrames(1);
        }
        gluiGetWindowSize(&w, &h);
        return w;
    };
    testAppEvent(GLUI_KEY, 0, 0, 0, KEY_SPACE);
    EXPECT_EQ(gApp.fullScreen, 1);
    EXPECT_EQ(gluiIsFullScreen(), 1);
    EXPECT_GE(windowWidth(), 1024);
    testAppEvent(GLUI_KEY, 0, 0, 0, KEY_SPACE);
    EXPECT_EQ(gApp.fullScreen, 0);
    EXPECT_EQ(gluiIsFullScreen(), 0);
    EXPECT_EQ(windowWidth(), 1024);
    // The menu's button toggles too, and closes the menu.
    gluiActivateWidget("menu");
    ASSERT_EQ(gApp.menuOpen, 1);
    ASSERT_NE(gApp.fullScreenButton, nullptr);
    gluiActivateWidget("fullscreen");
    EXPECT_EQ(gApp.fullScreen, 1);
    EXPECT_EQ(gluiIsFullScreen(), 1);
    EXPECT_EQ(gApp.menuOpen, 0);
    gluiActivateWidget("menu");
    gluiActivateWidget("fullscreen");
    EXPECT_EQ(gApp.fullScreen, 0);
    EXPECT_EQ(gluiIsFullScreen(), 0);
    testAppResize(1024, 768);
}

TEST(AppControls, PanDragMovesTheViewAndMotionWithoutAButtonOnlyFollowsThePointer)
{
    NEED_DISPLAY();
    platformSetTestClock(10); // frames without the pause
    TestKit kit(testFlatKit());
    testAppStart(kit);
    testAppFrames(100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluiActivateWidget("pan");
    ASSERT_EQ(gApp.viewState, VIEW_PAN);
    float panX = viewGetCamera()->panX, panY = viewGetCamera()->panY;
    testAppEvent(GLUI_BUTTON, 100, 100, 1);
    testAppEvent(GLUI_DRAG, 110, 104, 1);
    // The view centre follows the pointer: 10 and 4 pixels at the view
    // distance, where a pixel spans 2 d tan(15 degrees) / height.
    // The view's 30 degrees span the free rectangle between the bars.
    const Camera *camera = viewGetCamera();
    float spanned = camera->freeHeight > 0 ? (float)camera->freeHeight : (float)gApp.height;
    float perPixel = 2.0f * viewDistance() * std::tan(15.0f * 3.14159265f / 180.0f) / spanned;
    EXPECT_NEAR(viewGetCamera()->panX, panX - 10.0f * perPixel, 1e-4f);
    EXPECT_NEAR(viewGetCamera()->panY, panY + 4.0f * perPixel, 1e-4f);
    EXPECT_FLOAT_EQ(turnOf(), 0.0f);
    testAppEvent(GLUI_BUTTON, 110, 104, 0);
    // Motion with no button held moves nothing, but the next drag counts
    // from where the pointer went.
    gluiActivateWidget("rotate");
    testAppFrames(100);
    glLoadIdentity();
    panX = viewGetCamera()->panX;
    testAppEvent(GLUI_DRAG, 500, 300, 0);
    EXPECT_FLOAT_EQ(turnOf(), 0.0f);
    EXPECT_FLOAT_EQ(viewGetCamera()->panX, panX);
    EXPECT_EQ(gApp.lastX, 500);
    EXPECT_EQ(gApp.lastY, 300);
    testAppEvent(GLUI_BUTTON, 500, 300, 1);
    gApp.lastEventTime = platformTime() - 1000.0f;
    testAppEvent(GLUI_DRAG, 510, 300, 1); // 10 pixels: 5 degrees
    EXPECT_NEAR(std::fabs(turnOf()), 5.0f, 0.01f);
    testAppEvent(GLUI_BUTTON, 510, 300, 0);
}

int openModels() { return tableCount(&renderGet()->models); }

TEST(AppControls, TheCurrentGroupOpensAgainUnderItsOwnBar)
{
    NEED_DISPLAY();
    TestKit kit(testSmallKit());
    testAppStart(kit);
    buildOnPartIcon("g");
    testAppFrames(4);
    ASSERT_EQ(gApp.currentGroup, findPart(&gApp.kit, "g"));
    std::vector<std::string> bar = testVisibleWidgets("bottom");
    ASSERT_NE(testWidget("g1", "bottom"), nullptr);
    // Its icon again: the scene empties and loads the members once more,
    // the bar stays as it is and no other bar is asked for.
    buildOnPartIcon("g");
    EXPECT_EQ(gApp.loading, 1);
    EXPECT_EQ(gApp.pendingBar, BAR_NONE);
    EXPECT_EQ(openModels(), 0);
    testAppFrames(3);
    EXPECT_EQ(openModels(), 2);
    EXPECT_EQ(gApp.currentGroup, findPart(&gApp.kit, "g"));
    EXPECT_EQ(gApp.selected, nullptr);
    EXPECT_EQ(testVisibleWidgets("bottom"), bar);
}

TEST(AppControls, AResizeWithTheMenuOpenClosesItAndKeepsThePlacement)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.difficulty = 3;
    buildOnPartIcon("c");
    testAppFrames(1);
    gluiActivateWidget("menu");
    ASSERT_EQ(gApp.menuOpen, 1);
    for (Widget *w : gApp.stickyButtons) ASSERT_EQ(w->visible, 0);
    testAppResize(800, 600);
    testAppFrames(1);
    // The rebuilt screen shows one consistent state: the menu closed, the
    // view buttons and the placement's sticky buttons back.
    EXPECT_EQ(gApp.menuOpen, 0);
    EXPECT_EQ(gApp.placing, 1);
    EXPECT_EQ(gApp.selected, findPart(&gApp.kit, "c"));
    for (Widget *w : gApp.restartButtons) EXPECT_EQ(w->visible, 0);
    EXPECT_EQ(gApp.rotateButton->visible, 1);
    for (Widget *w : gApp.stickyButtons) EXPECT_EQ(w->visible, 1);
    EXPECT_EQ(appSizes().button, 100);
    // And the menu opens again at the new size.
    gluiActivateWidget("menu");
    EXPECT_EQ(gApp.menuOpen, 1);
    for (Widget *w : gApp.restartButtons) EXPECT_EQ(w->visible, 1);
    EXPECT_EQ(gApp.restartButtons[0]->width, 100);
}

TEST(AppControls, TheMobileMenuHasNoFullScreenWebOrExitButtons)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    // As a mobile start has them: none of these buttons was ever built.
    gApp.mobileLayout = 1;
    gApp.fullScreenButton = gApp.exitButton = nullptr;
    gApp.webButtons[0] = gApp.webButtons[1] = nullptr;
    screenBuildMain();
    buildStartOver();
    testAppFrames(countMembers(gApp.kit.root) + 2);
    gluiActivateWidget("menu");
    ASSERT_EQ(gApp.menuOpen, 1);
    std::vector<std::string> shown = testVisibleWidgets("topleft");
    std::vector<std::string> expected = {"menu", "diff0", "diff1", "diff2", "diff3"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(gApp.fullScreenButton, nullptr);
    EXPECT_EQ(gApp.exitButton, nullptr);
}

TEST(AppControls, RandomScatterTakesItsBoundsEitherWayRound)
{
    testing::internal::CaptureStdout();
    int low = 0, high = 0;
    for (int i = 0; i < 400; i++) {
        float r = placeRandomBetween(3.0f, 1.0f);
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 3.0f);
        (r < 2.0f ? low : high)++;
        float s = placeRandomBetween(-1.0f, 1.0f);
        ASSERT_GE(s, -1.0f);
        ASSERT_LE(s, 1.0f);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "swapped bounds were refused";
    EXPECT_GT(low, 100);
    EXPECT_GT(high, 100);
    EXPECT_EQ(placeRandomBetween(2.0f, 2.0f), 2.0f);
}

} // namespace
