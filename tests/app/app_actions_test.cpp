// Play mode in the real program: a copy of the staged run folder with the
// whole rover built, the program started in a window under its own X server
// and driven with xdotool. Each action's button must change the drawn rover
// where the pieces it moves are, a second click must bring the picture back,
// and the root's icon must bring every piece back to rest.
//
// Every test has a fresh server (no button or key held from earlier tests,
// no other window, the pointer parked outside the window); every click is
// confirmed by the picture it must change and sent again when it changed
// nothing; every wait is a bounded poll.
#include "kit/kit.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Window layout at 1024 x 768: B 128, g 10; the bar row starts at y 630.
const int kBarTop = 620;         // rows below this belong to the bottom bar
const int kBarCentreY = 694;
const int kModeX = 74;           // mode buttons' centre x
const int kPlayButtonY = 418;    // play, two steps above the current mode
const int kRootIconX = 211;      // the root's icon right of the mode button
// Centres of the six action buttons, found in the play bar by their pictures
// once play mode is up (the bar shrinks its buttons to fit the window).
int gActionX[6];
int actionX(int i) { return gActionX[i]; }
// Every action of the kit has ended within this time after its click
// (the longest, open, runs 1.33 s).
const int kLongestActionMs = 2500;

// A box of window pixels, inclusive.
struct Box { int left, top, right, bottom; };

std::string stageDir()
{
    const char *binary = getenv("VELMORA_BINARY_DIR");
    return binary && binary[0] ? std::string(binary) + "/dist" : std::string(VELMORA_DIST_DIR);
}

std::string velmoraBin()
{
    const char *binary = getenv("VELMORA_BINARY_DIR");
    return binary && binary[0] ? std::string(binary) + "/app/velmora" : std::string(VELMORA_BIN);
}

// The program runs on the test clock: every frame moves its clock on by
// kFrameMs whatever the machine's load, so a motion shows the same frames
// on a busy machine. Its time (ms) after each frame is in gClockFile; every
// wait below is on that clock.
const int kFrameMs = 10;
std::string gClockFile;

double programNow()
{
    FILE *in = fopen(gClockFile.c_str(), "r");
    if (!in) return -1.0;
    double t = -1.0;
    if (fscanf(in, "%lf", &t) != 1) t = -1.0;
    fclose(in);
    return t;
}
// Waits until the program's clock has reached t (at most 60 s of wall time).
void pauseUntil(double t0, int ms)
{
    bool reached = e2eWaitFor([&] { return programNow() >= t0 + ms; }, 60000, 5);
    if (!reached) ADD_FAILURE() << "the program's clock stood still";
}
void pause(int ms) { pauseUntil(programNow(), ms); }
int msSince(double t) { return (int)(programNow() - t); }

// Pixels inside the box where some channel differs by more than 12.
int differing(const Picture &a, const Picture &b, Box box)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return -1;
    int n = 0;
    for (int y = std::max(box.top, 0); y <= box.bottom && y < a.height; y++)
        for (int x = std::max(box.left, 0); x <= box.right && x < a.width; x++) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            for (int c = 0; c < 3; c++)
                if (abs(p[c] - q[c]) > 12) { n++; break; }
        }
    return n;
}

// The box around every differing pixel of the scene (above the bar).
Box changedBox(const Picture &a, const Picture &b)
{
    Box box = {a.width, a.height, -1, -1};
    for (int y = 0; y < kBarTop && y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            bool differs = false;
            for (int c = 0; c < 3; c++) differs = differs || abs(p[c] - q[c]) > 12;
            if (!differs) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// The rover in the picture at rest: the box of the pixels between the view
// buttons and the bar that are not the grey background.
Box roverBox(const Picture &p)
{
    Box box = {p.width, p.height, -1, -1};
    for (int y = 140; y < kBarTop && y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            const unsigned char *c = p.at(x, y);
            if (abs(c[0] - 64) <= 12 && abs(c[1] - 64) <= 12 && abs(c[2] - 64) <= 12) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

std::string text(Box b)
{
    return "x " + std::to_string(b.left) + ".." + std::to_string(b.right) + ", y " + std::to_string(b.top) +
           ".." + std::to_string(b.bottom);
}

Box sceneOf(const Picture &p) { return {0, 0, p.width - 1, kBarTop - 1}; }
Box barOf(const Picture &p) { return {0, kBarTop, p.width - 1, p.height - 1}; }
// The action button's own pixels (the sixth only where it is in the window).
Box buttonOf(int i) { return {actionX(i) - 40, kBarCentreY - 40, actionX(i) + 40, kBarCentreY + 40}; }

void saveFor(const Picture &p, const std::string &name)
{
    const char *keep = getenv("VELMORA_KEEP_SHOTS");
    if (!keep || !keep[0] || p.rgb.empty()) return;
    e2eWritePng(std::string(keep) + "/" + name + ".png", p);
}

struct PlayRun : ::testing::Test {
    E2eDisplay display;
    std::string dir = testTempDir();
    pid_t pid = -1;
    std::string window;
    void *xconn = nullptr; // the X connection shots are read through

    void SetUp() override
    {
        ASSERT_TRUE(display.start()) << "no Xvfb";
        // The pointer starts outside where the window will be.
        ASSERT_EQ(e2eRun("xdotool mousemove 1279 1023"), 0);
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        e2eCloseCapture(xconn);
        display.stop();
        if (!gClockFile.empty()) unlink(gClockFile.c_str());
        std::error_code e;
        fs::remove_all(dir, e);
    }

    // The staged run folder copied, with every part of the rover in place.
    void makeRunFolder()
    {
        std::string stage = stageDir();
        ASSERT_TRUE(fs::exists(stage + "/orvalo/database.tcl")) << stage;
        for (const char *sub : {"ui", "audio", "orvalo"})
            fs::copy(stage + "/" + sub, dir + "/" + sub, fs::copy_options::recursive);
        fs::remove(dir + "/orvalo/saved_state.dat");
        KitState kit;
        kitInit(&kit);
        kitReadScripts(&kit, (dir + "/orvalo").c_str());
        KitPart *parts[64];
        int count = kitTreeOrder(&kit, parts, 64);
        ASSERT_GT(count, 1);
        ASSERT_LE(count, 64);
        for (int i = 0; i < count; i++) parts[i]->inPlace = 1;
        ASSERT_EQ(kitSaveProgress(&kit, 3, (dir + "/orvalo/saved_state.dat").c_str()), 1);
        kitFree(&kit);
    }

    // Starts the program and waits (bounded) for its window, moved to the
    // corner: without a window manager it opens one pixel off the screen.
    void start()
    {
        std::string bin = velmoraBin();
        gClockFile = dir + ".clock";
        unlink(gClockFile.c_str());
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            FILE *out = freopen("out.txt", "w", stdout);
            FILE *err = freopen("err.txt", "w", stderr);
            (void)out;
            (void)err;
            setenv("VELMORA_TEST_CLOCK", std::to_string(kFrameMs).c_str(), 1);
            setenv("VELMORA_TEST_CLOCK_FILE", gClockFile.c_str(), 1);
            execl(bin.c_str(), bin.c_str(), "-window", (char *)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        bool found = e2eWaitFor([&] {
            std::string id;
            if (e2eRun("xdotool search --pid " + std::to_string(pid), &id, 5) != 0) return false;
            window = id.substr(0, id.find('\n'));
            return !window.empty();
        }, 30000, 100);
        ASSERT_TRUE(found) << "the program showed no window";
        ASSERT_EQ(e2eRun("xdotool windowmove " + window + " 0 0"), 0);
    }

    void click(int x, int y)
    {
        ASSERT_FALSE(window.empty());
        e2eRun("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.05 click 1");
    }

    // Clicks and waits until the box has changed from the picture before;
    // a click that changed nothing within 100 frames is sent again (at most three
    // times). False when the box never changed. sent: the program's time
    // when the click that took was sent.
    bool confirmedClick(int x, int y, Box watch, double *sent = nullptr)
    {
        Picture was = shot();
        for (int attempt = 0; attempt < 3; attempt++) {
            if (sent) *sent = programNow();
            click(x, y);
            // A click waits for the frames that handle it: up to 100 of them.
            double from = programNow();
            bool changed = false;
            e2eWaitFor([&] {
                changed = differing(was, shot(), watch) > 0;
                return changed || programNow() >= from + 100 * kFrameMs;
            }, 60000, 10);
            if (changed) return true;
        }
        return false;
    }

    // A capture of the window; empty when there is no window.
    Picture shot() { return e2eCaptureWindow(&xconn, window); }

    // A picture that three captures in a row, 150 ms apart on the program's
    // clock, agree on: nothing flies in or runs.
    Picture steady()
    {
        Picture last = shot();
        int same = 0;
        for (int i = 0; i < 70 && same < 2; i++) {
            pause(150);
            Picture next = shot();
            bool alike = !next.rgb.empty() && differing(last, next, {0, 0, next.width - 1, next.height - 1}) == 0;
            same = alike ? same + 1 : 0;
            last = next;
        }
        if (same < 2) ADD_FAILURE() << "the picture never settled";
        return last;
    }

    static bool blueish(const unsigned char *p) { return p[2] > 150 && p[0] < 100; }

    // Leaves the splash and switches to play mode; answers the picture at rest.
    Picture enterPlayMode()
    {
        // The start button (blue) appears on the splash once the kit has loaded.
        bool ready = e2eWaitFor([&] {
            Picture p = shot();
            return !p.rgb.empty() && p.height > kBarCentreY && blueish(p.at(kModeX, kBarCentreY + 10));
        }, 60000, 100);
        EXPECT_TRUE(ready) << "no start button";
        Box all = {0, 0, 1023, 767};
        EXPECT_TRUE(confirmedClick(kModeX, kBarCentreY, all)) << "the splash did not go";
        // Unfold the mode buttons from the build button, then pick play.
        steady();
        Box playButton = {kModeX - 50, kPlayButtonY - 50, kModeX + 50, kPlayButtonY + 50};
        EXPECT_TRUE(confirmedClick(kModeX, kBarCentreY, playButton)) << "the mode buttons did not unfold";
        steady();
        Box modeButton = {kModeX - 50, kBarCentreY - 50, kModeX + 50, kBarCentreY + 50};
        EXPECT_TRUE(confirmedClick(kModeX, kPlayButtonY, modeButton)) << "play mode did not come";
        Picture rest = steady();
        findActionButtons(rest);
        return rest;
    }

    // Where the play bar draws the action buttons' pictures.
    void findActionButtons(const Picture &bar)
    {
        Picture mode;
        ASSERT_TRUE(e2eReadTga(dir + "/ui/playmode.tga", &mode));
        Found modeButton = e2eFindModeButton(bar, mode);
        ASSERT_LT(modeButton.difference, kE2eFound) << "no play mode button";
        std::vector<Picture> pictures(6);
        for (int i = 0; i < 6; i++)
            ASSERT_TRUE(e2eReadTga(dir + "/orvalo/glui/off_action" + std::to_string(i + 1) + ".tga", &pictures[i]));
        Picture root;
        ASSERT_TRUE(e2eReadTga(dir + "/orvalo/glui/orvalo.tga", &root));
        Found first = e2eFindFirstSlot(bar, modeButton, root);
        ASSERT_LT(first.difference, kE2eFound) << "no root icon right of the mode button";
        std::vector<Found> found = e2eFindBarButtons(bar, pictures, first.edge);
        for (int i = 0; i < 6; i++) {
            ASSERT_LT(found[i].difference, kE2eFound) << "action " << i << " is not in the bar";
            EXPECT_TRUE(found[i].y <= kBarCentreY && kBarCentreY < found[i].y + found[i].edge) << "action " << i;
            gActionX[i] = found[i].cx();
        }
    }
};

} // namespace

TEST_F(PlayRun, EachActionMovesItsPiecesAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(makeRunFolder());
    ASSERT_NO_FATAL_FAILURE(start());
    Picture rest = enterPlayMode();
    ASSERT_FALSE(rest.rgb.empty());
    saveFor(rest, "rest");
    const int total = rest.width * kBarTop;
    // The whole rover in view, in the middle of the scene.
    Box rover = roverBox(rest);
    const int W = rover.right - rover.left + 1, H = rover.bottom - rover.top + 1;
    ASSERT_GT(W, 150) << text(rover);
    ASSERT_GT(H, 150) << text(rover);
    EXPECT_LT(abs((rover.left + rover.right) / 2 - rest.width / 2), 60) << "not centred: " << text(rover);
    EXPECT_GT(rover.top, 140) << "cut at the top: " << text(rover);
    EXPECT_LT(rover.bottom, kBarTop) << "under the bar: " << text(rover);
    // The pieces' own places in the first view (three quarters from above,
    // the front toward the top left, the arm at the top),
    // in shares of the rover's box: a box the change must stay within or
    // span, and the changed share of the rover's box that is plainly visible
    // for the size of the pieces. A "noreverse" action comes back to rest
    // by itself, so it is seen while it runs.
    struct Case {
        const char *name;
        bool endsAtRest;
        double least;
        bool (*where)(Box c, Box r, int w, int h);
    } cases[] = {
        // The whole rover, wheels turning, driving forward; it stays there.
        {"drive", false, 0.2, [](Box c, Box r, int w, int) {
             return c.left < r.left + w * 15 / 100 && c.right > r.right - w * 15 / 100; }},
        // The hatch at the back half of the body, right of the middle and
        // below the mast (the dome follows later).
        {"open", false, 0.02, [](Box c, Box r, int w, int h) {
             return c.left > r.left + w * 2 / 5 && c.right < r.right - w / 10 && c.top > r.top + h / 4 &&
                    c.bottom < r.bottom - h / 5; }},
        // Boom and claw, front right: at the top, left of the middle.
        {"lift", false, 0.0032, [](Box c, Box r, int w, int h) {
             return c.right < r.left + w / 2 && c.bottom < r.top + h / 5; }},
        // Camera head and dish about the mast in the middle of the upper
        // half, looking aside.
        {"survey", false, 0.012, [](Box c, Box r, int w, int h) {
             return c.left > r.left + w / 4 && c.right < r.right - w / 4 && c.top > r.top + h / 10 &&
                    c.bottom < r.top + h / 2; }},
        // The whole rover, turning on the spot.
        {"roll", false, 0.2, [](Box c, Box, int w, int h) {
             return c.right - c.left > w * 3 / 4 && c.bottom - c.top > h * 3 / 4; }},
        // The claw alone, at the front right: at the top, left of the middle.
        {"wave", true, 0.0008, [](Box c, Box r, int w, int h) {
             return c.right < r.left + w / 2 && c.bottom < r.top + h / 5 && c.right - c.left < w / 5; }},
    };
    for (int i = 0; i < 6; i++) {
        const Case &c = cases[i];
        const int minimum = (int)(c.least * W * H);
        double clicked = 0;
        ASSERT_TRUE(confirmedClick(actionX(i), kBarCentreY, buttonOf(i), &clicked)) << c.name << "'s button";
        // A few pictures while it runs: a turning wheel can look the same at
        // one moment; the largest change counts. Wave waits a while first
        // and shows best near the end of its forward swing; the others are
        // seen in their first stage, before a later one (open's dome) moves
        // another piece.
        pauseUntil(clicked, i == 5 ? 450 : 150);
        const int lastMs = i == 5 ? 1000 : 560;
        int moved = -1;
        Box box = {0, 0, -1, -1};
        std::string counts;
        for (int k = 0; k < 20 && (k == 0 || msSince(clicked) < lastMs); k++) {
            Picture running = shot();
            int n = differing(rest, running, sceneOf(rest));
            counts += " " + std::to_string(n);
            if (n > moved) {
                moved = n;
                box = changedBox(rest, running);
                saveFor(running, std::string(c.name) + "_running");
            }
            pause(30);
        }
        EXPECT_GT(moved, minimum) << c.name << " moved nothing:" << counts;
        EXPECT_TRUE(c.where(box, rover, W, H))
            << c.name << " changed " << text(box) << " of the rover at " << text(rover);
        pauseUntil(clicked, kLongestActionMs);
        Picture ended = steady();
        saveFor(ended, std::string(c.name) + "_end");
        int atEnd = differing(rest, ended, sceneOf(rest));
        if (c.endsAtRest) {
            EXPECT_LT(atEnd, total / 1000) << c.name << " did not come to rest";
            // A one-shot action's button is off again once its move has ended.
            EXPECT_LT(differing(rest, ended, barOf(rest)), 50) << c.name << "'s button stayed on";
        } else {
            EXPECT_GT(atEnd, minimum) << c.name << " did not stay at its end";
        }
        // The second click runs it back (wave runs once more and stops at rest).
        ASSERT_TRUE(confirmedClick(actionX(i), kBarCentreY, buttonOf(i), &clicked)) << c.name << "'s second click";
        pauseUntil(clicked, kLongestActionMs);
        Picture back = steady();
        saveFor(back, std::string(c.name) + "_back");
        EXPECT_LT(differing(rest, back, sceneOf(rest)), total / 1000) << c.name << " did not come back";
        EXPECT_LT(differing(rest, back, barOf(rest)), 50) << c.name << "'s button did not switch back";
    }
}

// Open turns the hatch at once and the dome after a delay of its own; the
// hatch waits for the dome on the way back. A second click while the dome
// still waits, or while it runs, brings every piece back to rest.
TEST_F(PlayRun, OpenClickedAgainWhileTheDomeWaitsOrRunsComesBackToRest)
{
    ASSERT_NO_FATAL_FAILURE(makeRunFolder());
    ASSERT_NO_FATAL_FAILURE(start());
    Picture rest = enterPlayMode();
    ASSERT_FALSE(rest.rgb.empty());
    const int total = rest.width * kBarTop;
    for (int againMs : {300, 1000}) {
        double clicked = 0;
        ASSERT_TRUE(confirmedClick(actionX(1), kBarCentreY, buttonOf(1), &clicked)) << againMs;
        pauseUntil(clicked, againMs);
        Picture between = shot();
        EXPECT_GT(differing(rest, between, sceneOf(rest)), 1000) << "nothing open after " << againMs << " ms";
        ASSERT_TRUE(confirmedClick(actionX(1), kBarCentreY, buttonOf(1), &clicked)) << againMs;
        // Back within the hatch's wait and its run, however it was left.
        pauseUntil(clicked, kLongestActionMs);
        Picture back = steady();
        saveFor(back, "open_again_" + std::to_string(againMs));
        EXPECT_LT(differing(rest, back, sceneOf(rest)), total / 1000) << "second click after " << againMs << " ms";
        EXPECT_LT(differing(rest, back, barOf(rest)), 50);
    }
}

TEST_F(PlayRun, SeveralRunAtOnceAndTheRootIconBringsTheRoverToRest)
{
    ASSERT_NO_FATAL_FAILURE(makeRunFolder());
    ASSERT_NO_FATAL_FAILURE(start());
    Picture rest = enterPlayMode();
    ASSERT_FALSE(rest.rgb.empty());
    const int total = rest.width * kBarTop;
    Box rover = roverBox(rest);
    const int area = (rover.right - rover.left + 1) * (rover.bottom - rover.top + 1);
    double clicked = 0;
    for (int i : {1, 2, 4}) // open, lift, roll
        ASSERT_TRUE(confirmedClick(actionX(i), kBarCentreY, buttonOf(i), &clicked)) << "action " << i;
    pauseUntil(clicked, kLongestActionMs);
    Picture moved = steady();
    saveFor(moved, "several");
    EXPECT_GT(differing(rest, moved, sceneOf(rest)), total / 100);
    // The root's icon reloads the rover in its own pose with the bar fresh.
    Box everything = {0, 0, rest.width - 1, rest.height - 1};
    ASSERT_TRUE(confirmedClick(kRootIconX, kBarCentreY, everything)) << "the root's icon";
    Picture reloaded;
    e2eWaitFor([&] {
        reloaded = steady();
        return differing(rest, reloaded, barOf(rest)) < 50;
    }, 10000, 100);
    saveFor(reloaded, "reloaded");
    EXPECT_LT(differing(rest, reloaded, sceneOf(rest)), total / 1000);
    EXPECT_LT(differing(rest, reloaded, barOf(rest)), 50);
    // And the actions start from rest again.
    ASSERT_TRUE(confirmedClick(actionX(1), kBarCentreY, buttonOf(1), &clicked)) << "open after the reload";
    pauseUntil(clicked, kLongestActionMs);
    EXPECT_GT(differing(rest, steady(), sceneOf(rest)), area / 50) << "open after the reload";
}
