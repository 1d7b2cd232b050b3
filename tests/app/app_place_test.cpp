// Placement as a person plays it, in the application's own window: a held
// handle stays under the pointer along its axis at every zoom and kit
// scale, a snap ends the drag, an axis seen end-on has no handles, keys
// place a part, the ghost marks the true place below the hardest
// difficulty, and focus shows the part through what is already in place.
#include "tests/app/app_test_kit.h"
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <unistd.h>

namespace {

const char *const kHandleNames[3] = {"red", "green", "blue"};

// testFlatKit with every centre and edge scaled.
std::vector<TestPart> scaledFlatKit(float scale)
{
    std::vector<TestPart> parts = testFlatKit();
    for (TestPart &p : parts) {
        for (float &c : p.centre) c *= scale;
        p.size *= scale;
    }
    return parts;
}

// Window point (y down) of handle j (0 minus, 1 plus) of axis k, as the
// frame places it.
void handlePoint(int k, int j, float out[2])
{
    float p[3] = {gApp.offset[0], gApp.offset[1], gApp.offset[2]}, w[3];
    p[k] += j ? gApp.handleReach : -gApp.handleReach;
    viewApplyProjection();
    renderProject(p, w);
    out[0] = w[0];
    out[1] = w[1];
}

RenderScreenAxis screenAxis(int k)
{
    RenderScreenAxis axes[3];
    placeScreenAxes(axes);
    return axes[k];
}

// The scene of one frame as the program draws it, without the overlay;
// the RGB at a scene point given relative to the view centre.
TestRgb sceneAt(const float p[3])
{
    renderBeginFrame();
    frameDrawScene();
    glFinish();
    float w[3];
    viewApplyProjection();
    renderProject(p, w);
    return testPixel((int)w[0], gApp.height - 1 - (int)w[1]);
}

// A part under placement at the difficulty, in the starting view.
void startPlacing(const TestKit &kit, int difficulty, const char *part)
{
    testAppStart(kit);
    gApp.difficulty = difficulty;
    buildOnPartIcon(part);
    testAppFrames(1);
}

TEST(AppPlace, TheFirstViewIsAThreeQuarterViewWithNoAxisEndOn)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    float m[16];
    viewGetModelview(m); // row-major: rows are the screen's right, up and out
    // Scene z (up) tilted 30 degrees toward the viewer from straight down
    // the view; scene x turned 35 degrees about z.
    EXPECT_NEAR(std::acos(m[10]) * 180.0 / M_PI, 30.0, 0.01);
    EXPECT_NEAR(std::atan2(-m[1], m[0]) * 180.0 / M_PI, 35.0, 0.01);
    EXPECT_GT(m[6], 0.0f) << "scene up shows upward on the screen";
    // No spin left over: the view stays.
    testAppFrames(3);
    float again[16];
    viewGetModelview(again);
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(again[i], m[i]);
    // A part picked in it has every axis on the screen.
    gApp.difficulty = 3;
    buildOnPartIcon("c");
    testAppFrames(1);
    RenderScreenAxis axes[3];
    placeScreenAxes(axes);
    for (int k = 0; k < 3; k++) {
        EXPECT_FALSE(placeAxisEndOn(axes, k)) << "axis " << k;
        EXPECT_EQ(gApp.arrows[2 * k]->visible, 1) << "axis " << k;
    }
}

TEST(AppPlace, AHeldHandleStaysUnderThePointerAlongItsAxis)
{
    NEED_DISPLAY();
    for (float scale : {1.0f, 10.0f}) {
        TestKit kit(scaledFlatKit(scale));
        for (float zoom : {0.6f, 1.2f, 2.0f}) {
            for (int step : {1, 2, 10}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << " zoom " << zoom << " step " << step);
                startPlacing(kit, 3, "c");
                viewGetCamera()->zoom = zoom;
                testAppFrames(1);
                for (int k = 0; k < 3; k++) {
                    RenderScreenAxis axis = screenAxis(k);
                    RenderScreenAxis axes[3];
                    placeScreenAxes(axes);
                    ASSERT_FALSE(placeAxisEndOn(axes, k)) << "axis " << k;
                    // Press the plus handle and drag it away from home along the
                    // axis as drawn, pointer positions whole pixels as events are.
                    eventOnViewButton(kHandleNames[k]);
                    float h[2];
                    handlePoint(k, 1, h);
                    float away = gApp.offset[k] >= 0.0f ? 1.0f : -1.0f;
                    float fx = h[0], fy = h[1];
                    int x = (int)std::lround(fx), y = (int)std::lround(fy);
                    testAppEvent(GLUI_BUTTON, x, y, 1);
                    float start = gApp.offset[k], worst = 0.0f;
                    for (int travel = 0; travel < 60; travel += step) {
                        fx += away * axis.direction[0] * (float)step;
                        fy += away * axis.direction[1] * (float)step;
                        x = (int)std::lround(fx);
                        y = (int)std::lround(fy);
                        testAppEvent(GLUI_DRAG, x, y, 1);
                        handlePoint(k, 1, h);
                        RenderScreenAxis now = screenAxis(k);
                        float along = (h[0] - (float)x) * now.direction[0] + (h[1] - (float)y) * now.direction[1];
                        worst = std::fmax(worst, std::fabs(along));
                    }
                    testAppEvent(GLUI_BUTTON, x, y, 0);
                    EXPECT_LE(worst, 3.0f) << "axis " << k;
                    EXPECT_GT(std::fabs(gApp.offset[k] - start), 0.0f) << "axis " << k;
                    EXPECT_EQ(gApp.inPlace[k], 0);
                }
            }
        }
    }
}

TEST(AppPlace, ASnapEndsTheDragUntilTheButtonIsReleased)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    startPlacing(kit, 2, "b");
    KitPart *b = findPart(&gApp.kit, "b");
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(testing::Message() << "axis " << k);
        eventOnViewButton(kHandleNames[k]);
        RenderScreenAxis axis = screenAxis(k);
        float h[2];
        handlePoint(k, 0, h);
        float home = gApp.offset[k] > 0.0f ? -1.0f : 1.0f;
        float fx = h[0], fy = h[1];
        testAppEvent(GLUI_BUTTON, (int)fx, (int)fy, 1);
        for (int i = 0; i < 400 && !gApp.inPlace[k]; i++) {
            fx += home * axis.direction[0] * 2.0f;
            fy += home * axis.direction[1] * 2.0f;
            testAppEvent(GLUI_DRAG, (int)std::lround(fx), (int)std::lround(fy), 1);
            appDisplay();
        }
        ASSERT_EQ(gApp.inPlace[k], 1);
        EXPECT_EQ(gApp.offset[k], 0.0f);
        EXPECT_EQ(gApp.dragSnapped, 1);
        // Held motion beyond the snap: nothing moves, not the next axis and
        // not the view (after the last axis the state is rotate again).
        float other = gApp.offset[1 - k], m0[16], m1[16];
        viewGetModelview(m0);
        for (int i = 0; i < 20; i++) {
            fx += home * axis.direction[0] * 4.0f;
            fy += home * axis.direction[1] * 4.0f + 3.0f;
            testAppEvent(GLUI_DRAG, (int)std::lround(fx), (int)std::lround(fy), 1);
            appDisplay();
        }
        viewGetModelview(m1);
        EXPECT_EQ(gApp.offset[1 - k], other);
        EXPECT_EQ(gApp.offset[k], 0.0f);
        for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(m1[i], m0[i]);
        testAppEvent(GLUI_BUTTON, (int)fx, (int)fy, 0);
        EXPECT_EQ(gApp.dragSnapped, 0);
    }
    EXPECT_EQ(b->inPlace, 1);
    // A new press moves again: here the view turns.
    float m0[16], m1[16];
    viewGetModelview(m0);
    testAppEvent(GLUI_BUTTON, 500, 400, 1);
    usleep(50000); // a turn per event is bounded by the time since the last one
    testAppEvent(GLUI_DRAG, 520, 400, 1);
    testAppEvent(GLUI_BUTTON, 520, 400, 0);
    viewGetModelview(m1);
    EXPECT_NE(m0[0], m1[0]);
    viewSpin(0.0f);
}

TEST(AppPlace, AnAxisSeenEndOnHasNoHandlesUntilTheViewTurns)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    startPlacing(kit, 3, "b");
    struct Case {
        float tilt;
        int zShown;
    };
    // Straight down z shows as (almost) nothing; a small tilt is still under
    // 15% of the other axes' length; more shows it.
    for (Case c : {Case{0.0f, 0}, Case{-4.0f, 0}, Case{-12.0f, 1}, Case{-30.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt);
        viewSetTurnTilt(0.0f, c.tilt);
        testAppFrames(1);
        for (int k = 0; k < 3; k++) {
            int shown = k < 2 || c.zShown;
            EXPECT_EQ(gApp.arrows[2 * k]->visible, shown) << "axis " << k;
            EXPECT_EQ(gApp.arrows[2 * k + 1]->visible, shown) << "axis " << k;
            // Each arrow points along its axis as the screen shows it.
            RenderScreenAxis axis = screenAxis(k);
            if (!shown) continue;
            EXPECT_NEAR(gApp.arrows[2 * k]->arrowX, axis.direction[0], 1e-4f);
            EXPECT_NEAR(gApp.arrows[2 * k + 1]->arrowY, axis.direction[1], 1e-4f);
        }
        if (c.tilt == 0.0f) {
            // Seen from above, x runs right and y up the screen.
            EXPECT_NEAR(gApp.arrows[0]->arrowX, 1.0f, 1e-3f);
            EXPECT_NEAR(gApp.arrows[2]->arrowY, -1.0f, 1e-3f);
            // A drag along the end-on axis moves nothing.
            eventOnViewButton("stickyblue");
            float z = gApp.offset[2];
            testAppEvent(GLUI_BUTTON, 500, 400, 1);
            for (int i = 1; i <= 10; i++) testAppEvent(GLUI_DRAG, 500, 400 - 5 * i, 1);
            testAppEvent(GLUI_BUTTON, 500, 350, 0);
            EXPECT_EQ(gApp.offset[2], z);
        }
    }
}

// Sends a key as the toolkit hands it on.
void key(int code, int modifiers = 0)
{
    UiEvent e = {};
    e.type = GLUI_KEY;
    e.key = code;
    e.modifiers = modifiers;
    appEvent(&e);
}

// Walks axis k home with the arrow keys: ten tolerances with Shift while
// far, one near; every step moves exactly that much until the snap.
void walkHomeByKeys(int k, int lessKey, int moreKey)
{
    float tol = gApp.handleReach * PLACE_TOLERANCE;
    for (int i = 0; i < 400 && !gApp.inPlace[k]; i++) {
        float before = gApp.offset[k];
        int far = std::fabs(before) > 10.0f * tol;
        key(before > 0.0f ? lessKey : moreKey, far ? GLUI_MOD_SHIFT : 0);
        if (gApp.inPlace[k] || !gApp.selected) break;
        float expected = (before > 0.0f ? -1.0f : 1.0f) * (far ? 10.0f : 1.0f) * tol;
        ASSERT_NEAR(gApp.offset[k] - before, expected, tol * 1e-3f) << "axis " << k << " step " << i;
    }
    EXPECT_EQ(gApp.inPlace[k], 1) << "axis " << k;
}

TEST(AppPlace, KeysChooseTheAxisAndStepThePartHomeAndItIsSaved)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    startPlacing(kit, 3, "b");
    KitPart *b = findPart(&gApp.kit, "b");
    ASSERT_EQ(gApp.viewState, VIEW_ROTATE);
    // Tab from rotate chooses x, the first axis not in place.
    key('\t');
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_X);
    key('Y');
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_Y);
    key('x');
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_X);
    walkHomeByKeys(0, GLUI_KEY_LEFT, GLUI_KEY_RIGHT);
    testAppFrames(1); // the frame moves on to y
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_Y);
    key('X'); // x is home: nothing changes
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_Y);
    key('\t'); // the next axis not in place after y
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_Z);
    walkHomeByKeys(2, GLUI_KEY_DOWN, GLUI_KEY_UP);
    testAppFrames(1);
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_Y);
    walkHomeByKeys(1, GLUI_KEY_LEFT, GLUI_KEY_UP);
    EXPECT_EQ(b->inPlace, 1);
    EXPECT_EQ(gApp.selected, nullptr);
    // Saved like a drag: flags in tree order a..e.
    EXPECT_EQ(testReadFile(kit.kitFile("saved_state.dat")), std::string("\x01\x04\x03\x00\x01\x00\x00\x00", 8));
    // Without a part under placement the keys are not placement keys.
    float zoom = viewGetZoom();
    key(GLUI_KEY_LEFT);
    key('\t');
    EXPECT_EQ(gApp.viewState, VIEW_ROTATE);
    EXPECT_EQ(viewGetZoom(), zoom);
}

TEST(AppPlace, TheGhostMarksTheTruePlaceBelowTheHardestDifficulty)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    startPlacing(kit, 2, "c");
    // Part and cross well clear of the true place.
    float far[3] = {0, 0, 0};
    for (int k = 0; k < 2; k++) far[k] = (gApp.offset[k] >= 0.0f ? 2.0f : -2.0f) * gApp.handleReach;
    placeMovePart(gApp.placingModel, far[0] - gApp.offset[0], far[1] - gApp.offset[1], 0.0f);
    ASSERT_EQ(gApp.selected, findPart(&gApp.kit, "c"));
    const float home[3] = {0, 0, 0};
    const float *bg = gApp.background;
    const float accent[3] = {KIT_ACCENT_RED, KIT_ACCENT_GREEN, KIT_ACCENT_BLUE};
    for (int difficulty = 0; difficulty <= 3; difficulty++) {
        SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
        gApp.difficulty = difficulty;
        TestRgb got = sceneAt(home);
        // The box shows two see-through faces along the ray (top and bottom).
        float one = difficulty <= 2 ? RENDER_SEE_THROUGH_ALPHA : 0.0f;
        float a = 1.0f - (1.0f - one) * (1.0f - one);
        int expected[3];
        for (int i = 0; i < 3; i++) expected[i] = (int)std::lround((a * accent[i] + (1.0f - a) * bg[i]) * 255.0f);
        EXPECT_TRUE(testNear(got, expected[0], expected[1], expected[2], 3))
            << got.r << "," << got.g << "," << got.b << " want " << expected[0] << "," << expected[1] << "," << expected[2];
    }
}

TEST(AppPlace, FocusShowsThePartThroughWhatIsInPlace)
{
    NEED_DISPLAY();
    // A placed cover above the part's place, seen from straight above.
    std::vector<TestPart> parts = {{"top", 2, {0, 0, 0}, 40}, {"cover", 0, {0, 0, 20}, 16},
                                   {"p", 0, {0, 0, 0}, 8}};
    parts[1].colour[0] = 0.1f, parts[1].colour[1] = 0.1f, parts[1].colour[2] = 0.9f;
    parts[2].colour[0] = 0.1f, parts[2].colour[1] = 0.9f, parts[2].colour[2] = 0.1f;
    TestKit kit(parts);
    testAppStart(kit);
    viewSetTurnTilt(0.0f, 0.0f);
    gApp.difficulty = 0;
    buildOnPartIcon("cover");
    testAppFrames(2);
    ASSERT_EQ(findPart(&gApp.kit, "cover")->inPlace, 1);
    gApp.difficulty = 3;
    buildOnPartIcon("p");
    testAppFrames(1);
    ASSERT_EQ(gApp.selected, findPart(&gApp.kit, "p"));
    EXPECT_EQ(gApp.focusButton->visible, 1);
    EXPECT_FLOAT_EQ(gApp.focusButton->alpha, APP_ALPHA_OFF);
    // A point of the part's top, beside the cross, under the cover.
    const float q[3] = {gApp.offset[0] + 2.0f, gApp.offset[1] + 2.0f, gApp.offset[2] + 4.0f};
    TestRgb hidden = sceneAt(q);
    EXPECT_GT(hidden.b, 150) << "the cover hides the part";
    EXPECT_LT(hidden.g, 60);
    key('f');
    EXPECT_EQ(gApp.focus, 1);
    TestRgb seen = sceneAt(q);
    EXPECT_GT(seen.g, 120) << seen.r << "," << seen.g << "," << seen.b;
    EXPECT_LT(seen.b, hidden.b);
    testAppFrames(1);
    EXPECT_FLOAT_EQ(gApp.focusButton->alpha, APP_ALPHA_ON);
    // The button toggles it too.
    gluiActivateWidget("focus");
    EXPECT_EQ(gApp.focus, 0);
    TestRgb again = sceneAt(q);
    EXPECT_TRUE(testNear(again, hidden.r, hidden.g, hidden.b, 3));
    // Once the part is placed the button goes.
    gApp.focus = 1;
    for (int k = 0; k < 3; k++) gApp.inPlace[k] = 1;
    testAppFrames(2);
    EXPECT_EQ(gApp.selected, nullptr);
    EXPECT_EQ(gApp.focusButton->visible, 0);
    EXPECT_EQ(renderGet()->focus, 0);
    gApp.focus = 0;
}

} // namespace
