// Guidance in the application's own window: hover labels, the progress
// line, the finish banner, the help panel, captions of the cues (and so
// which cue each action plays), the difficulty in the menu, undo and redo
// through the progress file, and steering the view with the pointer and keys.
#include "tests/app/app_test_kit.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform_util.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A flat kit whose records have names of their own.
std::vector<TestPart> namedKit()
{
    std::vector<TestPart> parts = testFlatKit();
    const char *names[] = {"Test Rover", "Front Axle", "Rear Axle", "Hull", "Glass Dome", "Camera Mast"};
    for (size_t i = 0; i < parts.size(); i++) parts[i].name = names[i];
    return parts;
}

// What the last frame drew (the back buffer keeps it after the swap under
// Xvfb's software renderer), rows top first, RGB.
struct Shown {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[((size_t)y * w + x) * 3]; }
    // Pixels of the box of the guidance texts' dark grey ground (the scene's
    // clear colour and the fixture's untextured, white widgets are lighter).
    int ground(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < h; y++)
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < w; x++) {
                const uint8_t *c = at(x, y);
                int hi = std::max(c[0], std::max(c[1], c[2])), lo = std::min(c[0], std::min(c[1], c[2]));
                if (hi < 45 && hi - lo < 12) n++;
            }
        return n;
    }
    // Pixels of the box brighter than the threshold in every channel.
    int bright(int x0, int y0, int x1, int y1, int threshold = 200) const
    {
        int n = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < h; y++)
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < w; x++) {
                const uint8_t *c = at(x, y);
                if (c[0] > threshold && c[1] > threshold && c[2] > threshold) n++;
            }
        return n;
    }
};

Shown shown()
{
    Shown s;
    s.w = gApp.width;
    s.h = gApp.height;
    std::vector<uint8_t> rows((size_t)s.w * s.h * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.w, s.h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    s.rgb.resize(rows.size());
    for (int y = 0; y < s.h; y++)
        memcpy(&s.rgb[(size_t)y * s.w * 3], &rows[(size_t)(s.h - 1 - y) * s.w * 3], (size_t)s.w * 3);
    return s;
}

// The pointer moves to (x, y) with no button held, as the window reports it.
void pointerTo(int x, int y)
{
    WindowEvent e = {0, 0, 0, x, y, 0};
    gluiTranslateEvent(&e);
}

void button(int glutButton, int state, int x, int y)
{
    WindowEvent e = {0, glutButton, state, x, y, 0};
    gluiTranslateEvent(&e);
}

void key(int code, int modifiers = 0)
{
    WindowEvent e = {code, 0, 0, 500, 300, modifiers};
    gluiTranslateEvent(&e);
}

// The program's clock moves on 30 ms a frame while a test holds one of these.
struct TestClock {
    TestClock() { platformSetTestClock(30); }
    ~TestClock() { platformSetTestClock(0); }
};

// Frames until the program's clock has moved on by ms.
void runMs(int ms)
{
    float until = platformTime() + (float)ms;
    while (platformTime() < until) testAppFrames(1);
}

// Centre of a widget of a panel.
void centreOf(const char *name, const char *panel, int *x, int *y)
{
    Widget *w = testWidget(name, panel);
    ASSERT_NE(w, nullptr) << name;
    *x = w->x + w->width / 2;
    *y = w->y + w->height / 2;
}

TEST(AppGuide, HoverLabelsNameWhatThePointerRestsOnAfterHalfASecond)
{
    NEED_DISPLAY();
    TestClock clock;
    TestKit kit(namedKit());
    testAppStart(kit);
    testAppFrames(30); // the icons slide into their slots
    struct Case {
        const char *widget, *panel, *label;
        bool above; // over the widget, else under it (no room above)
    };
    const Case cases[] = {
        {"b", "bottom", "Rear Axle", true},    // the record's own name
        {"top", "bottom", "Test Rover", true},      // the root's icon
        {"build", "bottom", "Build mode", true},
        {"pan", "topright", "Pan the view", false},
        {"menu", "topleft", "Menu", false},
    };
    for (const Case &c : cases) {
        int x, y;
        centreOf(c.widget, c.panel, &x, &y);
        Widget *w = testWidget(c.widget, c.panel);
        pointerTo(x, y);
        testAppFrames(1);
        runMs(250);
        testAppFrames(1);
        EXPECT_STREQ(guideLabelShown(), "") << c.widget << ": named before the delay";
        int y0 = c.above ? w->y - 40 : w->y + w->height, y1 = c.above ? w->y : w->y + w->height + 40;
        Shown before = shown();
        runMs(300);
        testAppFrames(1);
        EXPECT_STREQ(guideLabelShown(), c.label) << c.widget;
        // The label's box of text lies there now (over the progress line
        // for the root's icon).
        Shown after = shown();
        int changed = 0;
        for (int ly = std::max(y0, 0); ly < y1; ly++)
            for (int lx = x - 80; lx < x + 80; lx++)
                changed += memcmp(before.at(lx, ly), after.at(lx, ly), 3) != 0;
        EXPECT_GT(changed, 300) << c.widget << ": no label drawn there";
        EXPECT_GT(after.ground(x - 80, y0, x + 80, y1), 300) << c.widget;
    }
    // Nothing is named while a button is held (a drag), nor right after it.
    int x, y;
    centreOf("c", "bottom", &x, &y);
    pointerTo(x, y);
    testAppFrames(1);
    runMs(550);
    testAppFrames(1);
    EXPECT_STREQ(guideLabelShown(), "Hull");
    button(1, 0, x, y);
    testAppFrames(1);
    EXPECT_STREQ(guideLabelShown(), "");
    runMs(550);
    testAppFrames(1);
    EXPECT_STREQ(guideLabelShown(), "") << "named while the button is held";
    button(1, 1, x, y);
}

TEST(AppGuide, ProgressLineCountsPlacementsAndUndoAndTheBannerComesOnce)
{
    NEED_DISPLAY();
    TestKit kit(namedKit());
    testAppStart(kit);
    gApp.difficulty = 0; // a part snaps home at its selection
    BarGeometry bar = barGeometry();
    auto progressPixels = [&] {
        testAppFrames(1);
        Shown s = shown();
        std::vector<uint8_t> box;
        for (int y = bar.y - 40; y < bar.y; y++)
            for (int x = bar.firstX; x < bar.firstX + 160; x++) box.insert(box.end(), s.at(x, y), s.at(x, y) + 3);
        return box;
    };
    EXPECT_STREQ(guideProgressText(), "Placed 0 of 5");
    std::vector<uint8_t> none = progressPixels();
    EXPECT_GT(shown().ground(bar.firstX, bar.y - 40, bar.firstX + 160, bar.y), 500) << "no progress line";
    const char *parts[] = {"a", "b", "c", "d", "e"};
    std::vector<std::vector<uint8_t>> lines;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(gApp.guide.bannerUntil, 0.0f) << "banner before the end, after " << i;
        buildOnPartIcon(parts[i]);
        testAppFrames(3);
        char want[32];
        snprintf(want, sizeof want, "Placed %d of 5", i + 1);
        EXPECT_STREQ(guideProgressText(), want);
        lines.push_back(progressPixels());
        EXPECT_NE(lines.back(), i ? lines[i - 1] : none) << "the line did not change at " << want;
    }
    // The last placement brings the banner, over the middle of the window.
    float until = gApp.guide.bannerUntil;
    EXPECT_GT(until, platformTime());
    auto bannerGround = [] {
        int y = (int)(gApp.height * 0.4f);
        return shown().ground(gApp.width / 2 - 150, y - 30, gApp.width / 2 + 150, y + 30);
    };
    EXPECT_GT(bannerGround(), 5000) << "no banner";
    testAppFrames(5);
    EXPECT_EQ(gApp.guide.bannerUntil, until) << "the banner came again";
    // When its time is over it goes, and opening the finished kit does not
    // bring it back.
    gApp.guide.bannerUntil = platformTime() - 1.0f;
    buildOnPartIcon("top");
    testAppFrames(8);
    EXPECT_LT(gApp.guide.bannerUntil, platformTime());
    EXPECT_LT(bannerGround(), 100);
    // Undo counts back.
    key(26, GLUI_MOD_CTRL);
    testAppFrames(8);
    EXPECT_STREQ(guideProgressText(), "Placed 4 of 5");
    EXPECT_EQ(progressPixels(), lines[3]);
}

TEST(AppGuide, HelpOpensAndClosesWithF1OrHAndAClickThatClicksNothingElse)
{
    NEED_DISPLAY();
    TestKit kit(namedKit());
    testAppStart(kit);
    testAppFrames(30);
    auto centreShade = [] {
        testAppFrames(1);
        Shown s = shown();
        const uint8_t *c = s.at(s.w / 2 + 150, s.h / 2 - 40);
        return (int)c[0];
    };
    int open = 0, closed = centreShade();
    struct Step {
        int key, modifiers, expectOpen;
    };
    const Step steps[] = {{GLUI_KEY_F1, 0, 1}, {GLUI_KEY_F1, 0, 0}, {'h', 0, 1}, {'H', GLUI_MOD_SHIFT, 0},
                          {'H', 0, 1}, {GLUI_KEY_F1, 0, 0}, {'h', 0, 1}};
    for (const Step &st : steps) {
        key(st.key, st.modifiers);
        EXPECT_EQ(gApp.guide.helpOpen, st.expectOpen) << st.key;
        int shade = centreShade();
        if (st.expectOpen) {
            open = shade;
            EXPECT_LT(shade, closed - 20) << "no panel over the scene";
        } else {
            EXPECT_NEAR(shade, closed, 3);
        }
    }
    (void)open;
    // Open: a click on a part icon closes the help and does nothing else.
    int x, y;
    centreOf("a", "bottom", &x, &y);
    button(1, 0, x, y);
    button(1, 1, x, y);
    EXPECT_EQ(gApp.guide.helpOpen, 0);
    EXPECT_EQ(gApp.selected, gApp.kit.root) << "the click went through to the icon";
    testAppFrames(2);
    // The next click selects as usual.
    button(1, 0, x, y);
    button(1, 1, x, y);
    EXPECT_EQ(gApp.selected, findPart(&gApp.kit, "a"));
}

// Drags along the axis being moved, two pixels along it at a time: first
// ten steps away from home, then toward it until the axis lands; the
// captions seen on the way, in order, without repeats.
std::vector<int> dragAxisHome(int *x, int *y)
{
    std::vector<int> seen;
    int k = gApp.viewState - VIEW_MOVE_X, start = gApp.viewState, last = gApp.guide.captionCue;
    for (int step = 0; step < 600 && gApp.viewState == start && gApp.selected; step++) {
        float m[16];
        viewGetModelview(m);
        float sx = m[k], sy = -m[4 + k], len = std::sqrt(sx * sx + sy * sy);
        float sign = gApp.offset[k] > 0 ? -1.0f : 1.0f;
        if (step < 10) sign = -sign;
        *x += (int)std::lround(sign * sx / len * 2.0f);
        *y += (int)std::lround(sign * sy / len * 2.0f);
        testAppEvent(GLUI_DRAG, *x, *y, 1);
        if (gApp.guide.captionCue != last) seen.push_back(last = gApp.guide.captionCue);
        appDisplay();
    }
    return seen;
}

TEST(AppGuide, CaptionsShowEachCueAndSoTellWhichCueEachActionPlays)
{
    NEED_DISPLAY();
    TestKit kit(namedKit());
    testAppStart(kit);
    gApp.difficulty = 2;
    EXPECT_EQ(gApp.guide.captions, 0) << "a sound device is open: captions start off";
    key('c');
    EXPECT_EQ(gApp.guide.captions, 1);
    BarGeometry bar = barGeometry();
    auto captionInk = [&] {
        testAppFrames(1);
        return shown().ground(gApp.width / 2 - 100, bar.y - 40, gApp.width / 2 + 100, bar.y);
    };
    int before = captionInk();
    // A click on a part icon: select.
    gApp.guide.captionCue = -1;
    gluiActivateWidget("b");
    EXPECT_EQ(gApp.guide.captionCue, CUE_SELECT);
    EXPECT_STREQ(guideCaptionText(gApp.guide.captionCue), "Select");
    EXPECT_GT(captionInk(), before + 500) << "no caption drawn";
    // Dragging x home: moved, then in place (y is still off); then y: moved,
    // then done on the last axis.
    viewRotate(0.0f, -40.0f);
    viewRotate(25.0f, 0.0f);
    gluiActivateWidget("stickyred");
    EXPECT_EQ(gApp.guide.captionCue, CUE_SELECT);
    int x = 500, y = 400;
    testAppEvent(GLUI_BUTTON, x, y, 1);
    EXPECT_EQ(dragAxisHome(&x, &y), (std::vector<int>{CUE_MOVED, CUE_IN_PLACE}));
    ASSERT_EQ(gApp.viewState, VIEW_MOVE_Y);
    // A snap ends the drag: the next axis takes a new press.
    testAppEvent(GLUI_BUTTON, x, y, 0);
    testAppEvent(GLUI_BUTTON, x, y, 1);
    EXPECT_EQ(dragAxisHome(&x, &y), (std::vector<int>{CUE_MOVED, CUE_DONE}));
    testAppEvent(GLUI_BUTTON, x, y, 0);
    EXPECT_EQ(findPart(&gApp.kit, "b")->inPlace, 1);
    EXPECT_STREQ(guideCaptionText(CUE_DONE), "Done: part placed");
    EXPECT_STREQ(guideCaptionText(CUE_MOVED), "Moved");
    EXPECT_STREQ(guideCaptionText(CUE_IN_PLACE), "In place");
    // A caption goes after its second or so.
    gApp.guide.captionUntil = platformTime() - 1.0f;
    EXPECT_LT(captionInk(), before + 100);
    // Off: cues play without captions.
    key('C', GLUI_MOD_SHIFT);
    gApp.guide.captionCue = -1;
    gluiActivateWidget("c");
    EXPECT_EQ(gApp.guide.captionCue, -1);
}

TEST(AppGuide, TheMenuShowsTheDifficultyAndEachRestartButtonExplainsItself)
{
    NEED_DISPLAY();
    TestClock clock;
    TestKit kit(namedKit());
    testAppStart(kit);
    Widget *first = gApp.restartButtons[0];
    auto difficultyInk = [&] {
        testAppFrames(1);
        int top = first->y + first->height + 30;
        return shown().ground(first->x, top, first->x + 260, top + 40);
    };
    int closed = difficultyInk();
    gluiActivateWidget("menu");
    testAppFrames(20);
    EXPECT_GT(difficultyInk(), closed + 1000) << "no difficulty line under the restart buttons";
    EXPECT_STREQ(guideDifficultyText(gApp.difficulty), "two axes");
    const char *explained[4] = {"Restart at 0: parts snap at a click", "Restart at 1: one axis displaced",
                                "Restart at 2: two axes", "Restart at 3: three axes, no ghost"};
    for (int d = 0; d < 4; d++) {
        char name[8];
        snprintf(name, sizeof name, "diff%d", d);
        int x, y;
        centreOf(name, "topleft", &x, &y);
        pointerTo(x, y);
        testAppFrames(1);
        runMs(550);
        testAppFrames(1);
        EXPECT_STREQ(guideLabelShown(), explained[d]);
    }
}

// The bytes of the progress file.
std::string progressFile(const TestKit &kit) { return testReadFile(kit.kitFile("saved_state.dat")); }

TEST(AppGuide, UndoAndRedoRoundTripTheProgressFileOverFivePlacementsWithSubAssemblies)
{
    NEED_DISPLAY();
    // top > g > (h > (h1, h2), g2), s
    TestKit kit(testDeepKit());
    testAppStart(kit);
    gApp.difficulty = 0;
    appSaveProgress();
    std::vector<std::string> files = {progressFile(kit)};
    // h1 and h2 in h, h as one piece into g, then g2, then g into the top.
    for (const char *open : {"g", "h"}) {
        buildOnPartIcon(open);
        testAppFrames(6);
    }
    for (const char *p : {"h1", "h2", "h", "g2", "g"}) {
        buildOnPartIcon(p);
        testAppFrames(8);
        ASSERT_EQ(findPart(&gApp.kit, p)->inPlace, 1) << p;
        files.push_back(progressFile(kit));
        ASSERT_NE(files.back(), files[files.size() - 2]) << p;
    }
    // Back, one placement at a time, and no further than the first.
    for (int i = 4; i >= 0; i--) {
        key(26, GLUI_MOD_CTRL);
        testAppFrames(8);
        EXPECT_EQ(progressFile(kit), files[i]) << "undo to " << i;
    }
    key(26, GLUI_MOD_CTRL);
    testAppFrames(8);
    EXPECT_EQ(progressFile(kit), files[0]) << "undo past the first placement";
    EXPECT_EQ(findPart(&gApp.kit, "h1")->inPlace, 0);
    // Forward again with Ctrl+Y and Ctrl+Shift+Z in turn.
    for (int i = 1; i <= 5; i++) {
        if (i % 2) key(25, GLUI_MOD_CTRL);
        else key(26, GLUI_MOD_CTRL | GLUI_MOD_SHIFT);
        testAppFrames(8);
        EXPECT_EQ(progressFile(kit), files[i]) << "redo to " << i;
    }
    key(25, GLUI_MOD_CTRL);
    testAppFrames(8);
    EXPECT_EQ(progressFile(kit), files[5]) << "redo past the last placement";
    // The group on screen is the one the climb ends in, as after a drag.
    EXPECT_EQ(gApp.currentGroup, gApp.kit.root);
    std::vector<std::string> list = {"build", "top", "s"};
    EXPECT_EQ(testVisibleWidgets("bottom"), list);
    // A restart clears the history.
    gluiActivateWidget("menu");
    gluiActivateWidget("diff0");
    gluiActivateWidget("diff0");
    std::string restarted = progressFile(kit);
    key(26, GLUI_MOD_CTRL);
    testAppFrames(8);
    EXPECT_EQ(progressFile(kit), restarted);
}

TEST(AppGuide, UndoPutsThePartBackUnderPlacementPushedOffAsItWas)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.difficulty = 3;
    std::string fresh = (appSaveProgress(), progressFile(kit));
    buildOnPartIcon("c");
    KitPart *c = findPart(&gApp.kit, "c");
    float scatter[3] = {c->scatter[0], c->scatter[1], c->scatter[2]};
    for (float s : scatter) ASSERT_NE(s, 0.0f);
    // Home along the three axes as drags would bring it.
    placeMovePart(gApp.placingModel, -gApp.offset[0], 0, 0);
    placeMovePart(gApp.placingModel, 0, -gApp.offset[1], 0);
    placeMovePart(gApp.placingModel, 0, 0, -gApp.offset[2]);
    // A step is at most five tolerances: keep going until it is placed.
    for (int i = 0; i < 200 && !c->inPlace; i++) {
        for (int k = 0; k < 3; k++) {
            float d[3] = {0, 0, 0};
            d[k] = -gApp.offset[k];
            if (d[k] != 0.0f) placeMovePart(gApp.placingModel, d[0], d[1], d[2]);
        }
    }
    ASSERT_EQ(c->inPlace, 1);
    std::string placed = progressFile(kit);
    key(26, GLUI_MOD_CTRL);
    EXPECT_EQ(progressFile(kit), fresh);
    EXPECT_EQ(gApp.selected, c);
    EXPECT_EQ(gApp.placing, 1);
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(gApp.offset[k], scatter[k], 1e-4f) << k;
        EXPECT_EQ(gApp.inPlace[k], 0) << k;
    }
    testAppFrames(8);
    std::vector<std::string> list = {"build", "top", "c"};
    EXPECT_EQ(testVisibleWidgets("bottom"), list) << "the part list of the part under placement";
    key(25, GLUI_MOD_CTRL);
    testAppFrames(8);
    EXPECT_EQ(progressFile(kit), placed);
    EXPECT_EQ(gApp.selected, nullptr);
    EXPECT_EQ(gApp.axisModel, 0);
}

// The horizontal and vertical shift that best lays picture b over a, by the
// rows' and columns' counts of pixels unlike the background.
void sceneShift(const Shown &a, const Shown &b, int *dx, int *dy)
{
    auto profile = [](const Shown &s, bool columns) {
        std::vector<int> p(columns ? s.w : s.h, 0);
        const uint8_t *bg = s.at(s.w / 2, 5 * s.h / 6 - 10); // background above the bar, right half
        for (int y = 200; y < s.h * 3 / 4; y++)
            for (int x = 0; x < s.w; x++) {
                const uint8_t *c = s.at(x, y);
                if (abs(c[0] - bg[0]) + abs(c[1] - bg[1]) + abs(c[2] - bg[2]) > 30) p[columns ? x : y]++;
            }
        return p;
    };
    auto best = [](const std::vector<int> &p, const std::vector<int> &q) {
        long bestScore = -1;
        int bestShift = 0;
        for (int shift = -120; shift <= 120; shift++) {
            long score = 0;
            for (int i = 0; i < (int)p.size(); i++) {
                int j = i + shift;
                if (j >= 0 && j < (int)q.size()) score += (long)p[i] * q[j];
            }
            if (score > bestScore) {
                bestScore = score;
                bestShift = shift;
            }
        }
        return bestShift;
    };
    *dx = best(profile(a, true), profile(b, true));
    *dy = best(profile(a, false), profile(b, false));
}

TEST(AppGuide, PanFollowsThePointerHomeRestoresTheFittedViewKeysTurnAndZoom)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    testAppFrames(30);
    for (Panel *p = gluiPanelList(); p; p = p->next) gluiShowPanel(p, 0); // the scene alone
    testAppFrames(1);
    Shown fitted = shown();
    // A middle-button drag of 40 px right and 24 px down, in small steps.
    button(2, 0, 300, 300);
    for (int i = 1; i <= 8; i++) {
        WindowEvent e = {0, 0, 0, 300 + 5 * i, 300 + 3 * i, 0};
        gluiTranslateEvent(&e);
    }
    button(2, 1, 340, 324);
    testAppFrames(1);
    Shown panned = shown();
    int dx = 0, dy = 0;
    sceneShift(fitted, panned, &dx, &dy);
    EXPECT_NEAR(dx, 40, 4);
    EXPECT_NEAR(dy, 24, 4);
    // Zoom steps of 10% within the limits.
    float zoom = viewGetZoom();
    key(GLUI_KEY_PAGE_UP);
    EXPECT_NEAR(viewGetZoom(), zoom * 0.9f, 1e-4f);
    for (int i = 0; i < 20; i++) key(GLUI_KEY_PAGE_UP);
    EXPECT_FLOAT_EQ(viewGetZoom(), 0.6f);
    for (int i = 0; i < 20; i++) key(GLUI_KEY_PAGE_DOWN);
    EXPECT_FLOAT_EQ(viewGetZoom(), 2.0f);
    key(GLUI_KEY_PAGE_UP);
    // Home: back to the fitted picture.
    key(GLUI_KEY_HOME);
    testAppFrames(1);
    Shown home = shown();
    long differing = 0;
    for (size_t i = 0; i < home.rgb.size(); i += 3)
        if (abs(home.rgb[i] - fitted.rgb[i]) > 3 || abs(home.rgb[i + 1] - fitted.rgb[i + 1]) > 3) differing++;
    EXPECT_LT(differing, 50) << "Home did not restore the fitted picture";
    // Arrow keys turn by 5 degrees, 15 with Shift, with no spin after.
    struct Turn {
        int key, modifiers;
        float turn, tilt;
    };
    const Turn turns[] = {{GLUI_KEY_LEFT, 0, -5, 0},  {GLUI_KEY_RIGHT, 0, 5, 0},
                          {GLUI_KEY_RIGHT, GLUI_MOD_SHIFT, 15, 0}, {GLUI_KEY_UP, 0, 0, -5},
                          {GLUI_KEY_DOWN, GLUI_MOD_SHIFT, 0, 15}};
    for (const Turn &t : turns) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        key(t.key, t.modifiers);
        testAppFrames(4);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_NEAR(atan2(m[1], m[0]) * 180.0 / M_PI, t.turn, 1e-3) << t.key;
        EXPECT_NEAR(atan2(m[6], m[5]) * 180.0 / M_PI, t.tilt, 1e-3) << t.key;
    }
    // While a part is under placement the arrows are not the view's.
    glLoadIdentity();
    gApp.placing = 1;
    key(GLUI_KEY_LEFT);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    gApp.placing = 0;
    for (Panel *p = gluiPanelList(); p; p = p->next) gluiShowPanel(p, 1);
}

} // namespace
