// When the program draws, and motion per elapsed time: on a driven clock
// the view's spin and the widgets' fly-ins are at the same places at 60 and
// at 30 frames a second; the program asks for frames only while something
// moves or was asked for; a group loads within the frame's budget.
#include "glui/glui_widget.h"
#include "platform/platform_util.h"
#include "tests/app/app_test_kit.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Restores the wall clock and the tests' load budget.
struct DrivenClock {
    explicit DrivenClock(int stepMs) { platformSetTestClock(stepMs); }
    ~DrivenClock()
    {
        platformSetTestClock(0);
        buildSetLoadBudgetMs(0.0);
    }
};

// Frames until the program clock has moved on by ms.
void runFor(int stepMs, int ms)
{
    for (int t = 0; t < ms; t += stepMs) testAppFrames(1);
}

// What the screen shows that moves: the model-view matrix and the offsets
// of the bar's widgets.
std::vector<float> motionState()
{
    std::vector<float> out(16);
    glMatrixMode(GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, out.data());
    Panel *bar = gluiFindPanel("bottom");
    for (Widget *w = bar ? bar->widgets : nullptr; w; w = w->next) {
        out.push_back(w->offsetX);
        out.push_back(w->offsetY);
    }
    return out;
}

// The app started afresh, a drag's spin and a bar flying in, then sampled
// every 96 ms of program time on frames of stepMs.
std::vector<std::vector<float>> samples(const TestKit &kit, int stepMs)
{
    testAppStart(kit);
    DrivenClock clock(stepMs);
    // The start-up's fly-ins (random ones among them) land first.
    for (int i = 0; i < 1000 && redrawSomethingMoves(); i++) testAppFrames(1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewRotate(8.0f, 5.0f); // as the last step of a drag
    choiceShowBar();        // the render bar's buttons drop in
    testAppFrames(1);       // the drag's own frame
    std::vector<std::vector<float>> out;
    for (int sample = 0; sample < 6; sample++) {
        runFor(stepMs, 96);
        out.push_back(motionState());
    }
    return out;
}

} // namespace

TEST(AppRedraw, SpinAndFlyInsAreAtTheSamePlacesAt60And30FramesASecond)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    std::vector<std::vector<float>> fast = samples(kit, 16), slow = samples(kit, 32);
    ASSERT_EQ(fast.size(), slow.size());
    bool moved = false;
    for (size_t s = 0; s < fast.size(); s++) {
        ASSERT_EQ(fast[s].size(), slow[s].size()) << "sample " << s;
        for (size_t i = 0; i < fast[s].size(); i++) {
            // Matrix entries within rounding; offsets within a tenth of a pixel.
            float tolerance = i < 16 ? 1e-3f : 0.1f;
            EXPECT_NEAR(fast[s][i], slow[s][i], tolerance) << "sample " << s << " value " << i;
            if (s > 0 && fast[s][i] != fast[s - 1][i]) moved = true;
        }
    }
    EXPECT_TRUE(moved) << "nothing moved between the samples";
}

TEST(AppRedraw, FramesAreAskedForOnlyWhileSomethingMoves)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    DrivenClock clock(30);
    EXPECT_EQ(1, appAnimating()) << "the test clock keeps frames coming";
    // Let the start-up's fly-ins land: then nothing waits for a frame.
    for (int i = 0; i < 400 && redrawSomethingMoves(); i++) testAppFrames(1);
    EXPECT_EQ(0, redrawSomethingMoves());
    // A spin moves until it has died out.
    viewRotate(5.0f, 0.0f);
    testAppFrames(1);
    EXPECT_EQ(1, redrawSomethingMoves());
    for (int i = 0; i < 400 && viewSpinning(); i++) testAppFrames(1);
    EXPECT_EQ(0, redrawSomethingMoves());
    // A request lasts until its time, and one more frame for a single ask.
    appRequestRedrawUntil(platformTime() + 100.0f);
    runFor(30, 60);
    EXPECT_EQ(1, redrawSomethingMoves());
    runFor(30, 60);
    EXPECT_EQ(0, redrawSomethingMoves());
    appRequestRedraw();
    EXPECT_EQ(1, redrawSomethingMoves());
    testAppFrames(1);
    EXPECT_EQ(0, redrawSomethingMoves());
    // A group opening loads, and so moves, until its list is up.
    buildOnPartIcon("top");
    EXPECT_EQ(1, redrawSomethingMoves());
    for (int i = 0; i < 20 && gApp.loading; i++) testAppFrames(1);
    EXPECT_EQ(0, gApp.loading);
    // A widget flying in moves until it lands.
    for (int i = 0; i < 400 && redrawSomethingMoves(); i++) testAppFrames(1);
    EXPECT_EQ(0, redrawSomethingMoves());
    Widget *w = gluiFindWidgetIn("a", "bottom");
    ASSERT_NE(nullptr, w);
    gluiSetMotion(w, 300.0f, 0.0f, 0.5f);
    EXPECT_EQ(1, redrawSomethingMoves());
    for (int i = 0; i < 400 && w->offsetX != 0.0f; i++) testAppFrames(1);
    EXPECT_EQ(0, redrawSomethingMoves());
}

TEST(AppBuild, AGroupLoadsMembersUntilTheFrameBudgetIsSpent)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    DrivenClock clock(30);
    // The five small members fit in one frame's budget; the list follows on
    // the next frame.
    buildSetLoadBudgetMs(APP_LOAD_BUDGET_MS);
    buildOnPartIcon("top");
    testAppFrames(1);
    int loaded = 0;
    for (KitPart *m = gApp.kit.root->first; m; m = m->next) loaded += m->model > 0;
    EXPECT_EQ(5, loaded);
    EXPECT_EQ(nullptr, gluiFindWidgetIn("e", "bottom"));
    testAppFrames(1);
    EXPECT_EQ(0, gApp.loading);
    EXPECT_NE(nullptr, gluiFindWidgetIn("e", "bottom"));
    // A spent budget still loads one model per frame.
    buildSetLoadBudgetMs(-1.0);
    buildOnPartIcon("top");
    for (int frame = 1; frame <= 5; frame++) {
        testAppFrames(1);
        loaded = 0;
        for (KitPart *m = gApp.kit.root->first; m; m = m->next) loaded += m->model > 0;
        EXPECT_EQ(frame, loaded) << "frame " << frame;
    }
}
