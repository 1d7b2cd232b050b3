// Build mode in the application's own window: groups load one model per
// frame, a part picked from the list is scattered by the difficulty with
// the arrow cross scaled to it, drags along its axes bring it home, and
// each placement is saved and restored.
#include "tests/app/app_test_kit.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <cmath>
#include <filesystem>
#include <string>

namespace {


int openModels() { return tableCount(&renderGet()->models); }

// After a frame an axis move whose axis is home goes on to the next axis
// not in place, in the order x, y, z, x, ...; with all three home the view
// rotates again. Other states never change.
TEST(AppBuild, ViewStateMovesOnToTheNextAxisNotInPlace)
{
    struct Row {
        int state;
        int32_t inPlace[3];
        int next;
    };
    const Row rows[] = {
        {VIEW_MOVE_X, {0, 0, 0}, VIEW_MOVE_X},
        {VIEW_MOVE_X, {1, 0, 0}, VIEW_MOVE_Y},
        {VIEW_MOVE_X, {1, 1, 0}, VIEW_MOVE_Z},
        {VIEW_MOVE_X, {1, 1, 1}, VIEW_ROTATE},
        {VIEW_MOVE_Y, {0, 1, 0}, VIEW_MOVE_Z},
        {VIEW_MOVE_Y, {0, 1, 1}, VIEW_MOVE_X},
        {VIEW_MOVE_Y, {1, 1, 1}, VIEW_ROTATE},
        {VIEW_MOVE_Y, {1, 0, 1}, VIEW_MOVE_Y},
        {VIEW_MOVE_Z, {0, 0, 1}, VIEW_MOVE_X},
        {VIEW_MOVE_Z, {1, 0, 1}, VIEW_MOVE_Y},
        {VIEW_MOVE_Z, {1, 1, 1}, VIEW_ROTATE},
        {VIEW_MOVE_Z, {1, 1, 0}, VIEW_MOVE_Z},
        {VIEW_ROTATE, {1, 1, 1}, VIEW_ROTATE},
        {VIEW_PAN, {0, 1, 1}, VIEW_PAN},
        {VIEW_ZOOM, {1, 1, 1}, VIEW_ZOOM},
    };
    for (const Row &row : rows)
        EXPECT_EQ(frameNextViewState(row.state, row.inPlace), row.next)
            << "state " << row.state << " in place " << row.inPlace[0] << row.inPlace[1]
            << row.inPlace[2];
}

TEST(AppBuild, AGroupLoadsOneMemberPerFrameAndItsListOnTheNextFrame)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit, 1024, 768, 0);
    // Open the root again: the scene empties at once.
    buildOnPartIcon("top");
    EXPECT_EQ(openModels(), 0);
    EXPECT_EQ(gApp.loading, 1);
    EXPECT_EQ(gluiFindWidgetIn("a", "bottom"), nullptr);
    for (int frame = 1; frame <= 5; frame++) {
        testAppFrames(1);
        EXPECT_EQ(openModels(), frame) << "frame " << frame;
        EXPECT_EQ(gluiFindWidgetIn("e", "bottom"), nullptr) << "frame " << frame;
    }
    testAppFrames(1);
    EXPECT_EQ(gApp.loading, 0);
    std::vector<std::string> expected = {"build", "top", "a", "b", "c", "d", "e"};
    EXPECT_EQ(testVisibleWidgets("bottom"), expected);
    for (KitPart *m = gApp.kit.root->first; m; m = m->next) EXPECT_GT(m->model, 0) << m->file;
}

TEST(AppBuild, DifficultyDecidesTheScatteredAxes)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    for (int difficulty : {1, 3}) {
        testAppStart(kit);
        gApp.difficulty = difficulty;
        buildOnPartIcon("c");
        ASSERT_EQ(gApp.selected, findPart(&gApp.kit, "c"));
        EXPECT_EQ(gApp.placing, 1);
        float spread = gApp.handleReach * 0.7f;
        for (int k = 0; k < 3; k++) {
            int scattered = k < difficulty;
            EXPECT_EQ(gApp.inPlace[k], !scattered) << "axis " << k;
            if (scattered) {
                EXPECT_LE(std::fabs(gApp.offset[k]), spread);
                EXPECT_NE(gApp.offset[k], 0.0f);
            } else {
                EXPECT_EQ(gApp.offset[k], 0.0f);
            }
        }
        testAppFrames(1);
        // Handles and sticky buttons only for the scattered axes.
        for (int k = 0; k < 3; k++) {
            int shown = k < difficulty;
            EXPECT_EQ(gApp.arrows[2 * k]->visible, shown) << "axis " << k;
            EXPECT_EQ(gApp.arrows[2 * k + 1]->visible, shown) << "axis " << k;
            EXPECT_EQ(gApp.stickyButtons[k]->visible, shown) << "axis " << k;
        }
    }
}

TEST(AppBuild, ArrowCrossScaledAgainstThePart)
{
    NEED_DISPLAY();
    // The cross is 20 across; parts of 5, 10 and 30.
    std::vector<TestPart> parts = {{"top", 3, {0, 0, 0}, 40}, {"quarter", 0, {0, 0, 0}, 5},
                                   {"half", 0, {0, 0, 0}, 10}, {"large", 0, {0, 0, 0}, 30}};
    TestKit kit(parts);
    struct Case {
        const char *part;
        float scale;
    };
    for (Case c : {Case{"quarter", 0.25f * 1.25f}, Case{"half", 0.5f * 1.25f}, Case{"large", 1.0f}}) {
        testAppStart(kit);
        buildOnPartIcon(c.part);
        ModelInstance *in = renderInstance(renderGet(), renderFindModel(renderGet(), gApp.axisModel));
        ASSERT_NE(in, nullptr) << c.part;
        for (int k = 0; k < 3; k++) EXPECT_NEAR(in->scale[k], c.scale, 1e-5f) << c.part;
        EXPECT_NEAR(gApp.handleReach, 10.0f * 1.2f * (c.scale), 1e-4f) << c.part;
        EXPECT_EQ(in->lit, 0) << "the cross is drawn unlit";
    }
}

TEST(AppBuild, MovePartSnapsWithinTheToleranceAndGoesAsFarAsMoved)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.selected = nullptr;
    gApp.handleReach = 10.0f;
    struct Case {
        float offset, drag, after;
        int inPlace;
    };
    const Case cases[] = {
        {0.35f, -0.3f, 0.0f, 1},   // lands at 0.05, within 0.1: exactly home
        {0.4f, -0.3f, 0.1f, 0},    // exactly the tolerance is not in place
        {3.0f, -2.0f, 1.0f, 0},    // a large step goes the whole way
        {-3.0f, -9.0f, -12.0f, 0},
        {-3.0f, 9.0f, 0.0f, 1},    // a step across home lands home
        {0.3f, -0.5f, 0.0f, 1},
        {-0.1f, 0.05f, 0.0f, 1},   // within the tolerance from the other side
    };
    for (const Case &c : cases) {
        gApp.inPlace[0] = 0;
        gApp.inPlace[1] = gApp.inPlace[2] = 0; // keeps placeFinishPart out
        gApp.offset[0] = c.offset;
        placeMovePart(0, c.drag, 0.0f, 0.0f);
        EXPECT_NEAR(gApp.offset[0], c.after, 1e-6f) << c.offset << " " << c.drag;
        if (c.inPlace) {
            EXPECT_EQ(gApp.offset[0], 0.0f);
        }
        EXPECT_EQ(gApp.inPlace[0], c.inPlace) << c.offset << " " << c.drag;
    }
}

// Projects a scene point relative to the view centre as the frame does.
void projectFromCentre(const float p[3], float out[3])
{
    viewApplyProjection();
    renderProject(p, out);
}

TEST(AppBuild, DragsAlongTheAxesBringThePartHomeAndSaveIt)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.difficulty = 3;
    buildOnPartIcon("b");
    KitPart *b = findPart(&gApp.kit, "b");
    ASSERT_EQ(gApp.selected, b);
    testAppFrames(1);
    // The handles lie on the rays from the part's centre through the
    // projections of the offset minus and plus the reach, at least that far
    // out: smaller than the icon edge (down to 20 pixels) and further out
    // where they would cover one another, as the short reach of this small
    // part makes them.
    float centre[3];
    projectFromCentre(gApp.offset, centre);
    int s = appSizes().icon;
    for (int k = 0; k < 3; k++) {
        for (int j = 0; j < 2; j++) {
            float p[3] = {gApp.offset[0], gApp.offset[1], gApp.offset[2]}, w[3];
            p[k] += j ? gApp.handleReach : -gApp.handleReach;
            projectFromCentre(p, w);
            Widget *h = gApp.arrows[2 * k + j];
            if (!h->visible) continue; // an axis seen end-on has none
            EXPECT_LE(h->width, s);
            EXPECT_GE(h->width, 20);
            EXPECT_EQ(h->depth, 3);
            float ex = w[0] - centre[0], ey = w[1] - centre[1];
            float hx = (float)(h->x + (h->width >> 1)) - centre[0], hy = (float)(h->y + (h->width >> 1)) - centre[1];
            float el = std::sqrt(ex * ex + ey * ey), hl = std::sqrt(hx * hx + hy * hy);
            EXPECT_GE(hl + 1.5f, el) << k << j;
            if (el > 8.0f) {
                EXPECT_GT((ex * hx + ey * hy) / (el * hl), 0.99f) << k << j; // same direction
            }
        }
    }
    for (int i = 0; i < 6; i++)
        for (int j = i + 1; j < 6; j++) {
            Widget *p = gApp.arrows[i], *q = gApp.arrows[j];
            if (!p->visible || !q->visible) continue;
            bool apart = p->x + p->width <= q->x || q->x + q->width <= p->x || p->y + p->height <= q->y ||
                         q->y + q->height <= p->y;
            EXPECT_TRUE(apart) << "handles " << i << " and " << j << " cover each other";
        }
    // Tilt the view so z shows on the screen too.
    viewRotate(0.0f, -40.0f);
    viewRotate(25.0f, 0.0f);
    eventOnViewButton("stickyred");
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_X);
    int x = 500, y = 400;
    testAppEvent(GLUI_BUTTON, x, y, 1);
    for (int step = 0; step < 400 && gApp.selected == b; step++) {
        int k = gApp.viewState - VIEW_MOVE_X;
        ASSERT_TRUE(k >= 0 && k < 3) << "state " << gApp.viewState;
        // A snap ends the drag: the next axis takes a new press.
        if (gApp.dragSnapped) {
            testAppEvent(GLUI_BUTTON, x, y, 0);
            testAppEvent(GLUI_BUTTON, x, y, 1);
        }
        // One pixel along the axis as drawn, toward home.
        float m[16];
        viewGetModelview(m);
        float sx = m[k], sy = -m[4 + k];
        float len = std::sqrt(sx * sx + sy * sy);
        float sign = gApp.offset[k] > 0 ? -1.0f : 1.0f;
        x += (int)std::lround(sign * sx / len * 2.0f);
        y += (int)std::lround(sign * sy / len * 2.0f);
        testAppEvent(GLUI_DRAG, x, y, 1);
        appDisplay();
    }
    testAppEvent(GLUI_BUTTON, x, y, 0);
    EXPECT_EQ(b->inPlace, 1);
    EXPECT_EQ(gApp.selected, nullptr);
    EXPECT_EQ(gApp.viewState, VIEW_ROTATE);
    EXPECT_EQ(gApp.axisModel, 0);
    for (float o : gApp.offset) EXPECT_EQ(o, 0.0f);
    // The part's in-place model stays at its true place; its loose model is gone.
    EXPECT_EQ(b->model, 0);
    EXPECT_EQ(openModels(), 5);
    // Saved: flags in tree order a..e, then nothing for the root.
    EXPECT_EQ(testReadFile(kit.kitFile("saved_state.dat")), std::string("\x01\x04\x03\x00\x01\x00\x00\x00", 8));
    // The list no longer offers b.
    std::vector<std::string> expected = {"build", "top", "a", "c", "d", "e"};
    EXPECT_EQ(testVisibleWidgets("bottom"), expected);
}

TEST(AppBuild, SubAssembliesFirstThenPlacedAsOnePiece)
{
    NEED_DISPLAY();
    TestKit kit(testSmallKit());
    testAppStart(kit);
    gApp.difficulty = 0;
    buildOnPartIcon("g");
    testAppFrames(3);
    std::vector<std::string> groupList = {"build", "top", "g", "g1", "g2"};
    EXPECT_EQ(testVisibleWidgets("bottom"), groupList);
    EXPECT_EQ(gApp.currentGroup, findPart(&gApp.kit, "g"));
    // Difficulty 0: a selection is fixed on the next frame.
    buildOnPartIcon("g1");
    EXPECT_EQ(findPart(&gApp.kit, "g1")->inPlace, 0);
    testAppFrames(1);
    EXPECT_EQ(findPart(&gApp.kit, "g1")->inPlace, 1);
    testAppFrames(1);
    buildOnPartIcon("g2");
    testAppFrames(2);
    // The finished group hands over to the root, which opens with the group
    // loose in it and its list showing the group.
    EXPECT_EQ(gApp.currentGroup, gApp.kit.root);
    EXPECT_EQ(gApp.loading, 1);
    testAppFrames(3);
    EXPECT_EQ(openModels(), 2);
    EXPECT_GT(findPart(&gApp.kit, "g")->model, 0);
    EXPECT_GT(findPart(&gApp.kit, "s")->model, 0);
    std::vector<std::string> rootList = {"build", "top", "g", "s"};
    EXPECT_EQ(testVisibleWidgets("bottom"), rootList);
    EXPECT_EQ(findPart(&gApp.kit, "g")->inPlace, 0);
    // From the root's list the finished group places as one piece.
    buildOnPartIcon("g");
    EXPECT_EQ(gApp.selected, findPart(&gApp.kit, "g"));
    testAppFrames(2);
    EXPECT_EQ(findPart(&gApp.kit, "g")->inPlace, 1);
    // Tree order g1, g2, g, s.
    EXPECT_EQ(testReadFile(kit.kitFile("saved_state.dat")), std::string("\x01\x03\x00\x01\x01\x01\x00", 7));
    buildOnPartIcon("s");
    testAppFrames(3);
    // Everything in place: the render menu replaces the part list.
    EXPECT_NE(gluiFindWidgetIn("wireframe", "bottom"), nullptr);
    EXPECT_EQ(testReadFile(kit.kitFile("saved_state.dat")), std::string("\x01\x04\x00\x01\x01\x01\x01", 7));
    // A new start in the same folder restores the progress: the render menu.
    testAppStart(kit);
    EXPECT_EQ(gApp.difficulty, 0);
    EXPECT_EQ(findPart(&gApp.kit, "s")->inPlace, 1);
    EXPECT_NE(gluiFindWidgetIn("wireframe", "bottom"), nullptr);
}

TEST(AppBuild, ReclickDoesNothingAndAnotherGroupAbandonsThePlacement)
{
    NEED_DISPLAY();
    TestKit kit(testSmallKit());
    testAppStart(kit);
    buildOnPartIcon("s");
    KitPart *s = findPart(&gApp.kit, "s");
    ASSERT_EQ(gApp.selected, s);
    float offset[3] = {gApp.offset[0], gApp.offset[1], gApp.offset[2]};
    int models = openModels();
    buildOnPartIcon("s");
    EXPECT_EQ(gApp.selected, s);
    EXPECT_EQ(openModels(), models);
    for (int k = 0; k < 3; k++) EXPECT_EQ(gApp.offset[k], offset[k]);
    // Showing the group mid-placement: nothing saved, the part still loose.
    buildOnPartIcon("g");
    testAppFrames(3);
    EXPECT_EQ(gApp.placing, 0);
    EXPECT_EQ(s->inPlace, 0);
    EXPECT_EQ(gApp.axisModel, 0);
    EXPECT_FALSE(std::filesystem::exists(kit.kitFile("saved_state.dat")));
    for (Widget *w : gApp.stickyButtons) EXPECT_EQ(w->visible, 0);
}

TEST(AppBuild, PaintModeShowsASinglePartAloneWithoutArrows)
{
    NEED_DISPLAY();
    TestKit kit(testSmallKit());
    testAppStart(kit);
    barOnModeButton("paint");
    EXPECT_EQ(gApp.mode, MODE_PAINT);
    testAppFrames(3);
    // Paint mode lists every member, placed or not.
    buildOnPartIcon("s");
    EXPECT_EQ(gApp.selected, findPart(&gApp.kit, "s"));
    EXPECT_EQ(openModels(), 1);
    EXPECT_EQ(gApp.placing, 0);
    EXPECT_EQ(gApp.axisModel, 0);
    testAppFrames(2);
    for (Widget *w : gApp.arrows) EXPECT_EQ(w->visible, 0);
}

} // namespace

namespace {

TEST(AppBuild, AModelThatFailsToLoadIsReportedOnceAndStillPlaces)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testWriteFile(kit.kitFile("c.mod"), "points\n1 0 0 0\ntriangles\n9 1 1 1\n");
    testAppStart(kit);
    gApp.difficulty = 2;
    testing::internal::CaptureStdout();
    buildOnPartIcon("c");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Bad triangle definition (file: ./orvalo/c.mod, line: 4)\n");
    EXPECT_EQ(gApp.placingModel, 0);
    EXPECT_EQ(gApp.placing, 1);
    // Nothing to centre on: the cross at the origin, at its smallest scale.
    ModelInstance *in = renderInstance(renderGet(), renderFindModel(renderGet(), gApp.axisModel));
    ASSERT_NE(in, nullptr);
    EXPECT_NEAR(in->scale[0], 0.25f * 1.25f, 1e-6f);
    for (float v : gApp.viewCentre) EXPECT_EQ(v, 0.0f);
    // Steps of one tolerance walk each axis home.
    for (int i = 0; i < 200 && gApp.selected; i++) {
        float d[3] = {0, 0, 0};
        for (int k = 0; k < 3; k++)
            if (!gApp.inPlace[k]) d[k] = gApp.offset[k] > 0 ? -0.01f : 0.01f;
        placeMovePart(gApp.placingModel, d[0] * gApp.handleReach, d[1] * gApp.handleReach, d[2] * gApp.handleReach);
    }
    EXPECT_EQ(findPart(&gApp.kit, "c")->inPlace, 1);
}

} // namespace
