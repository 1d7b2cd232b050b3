// Play mode in the real program: a copy of the staged run folder with the
// whole rover built, the program started in a window under the test display
// and driven with xdotool. Each action's button must change the drawn rover
// where the pieces it moves are, a second click must bring the picture back,
// and the root's icon must bring every piece back to rest.
#include "kit/kit.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <chrono>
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
int actionX(int i) { return i < 5 ? 350 + 138 * i : 1000; } // the sixth is cut at the edge

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first
    const unsigned char *at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

// A box of window pixels, inclusive.
struct Box { int left, top, right, bottom; };

std::string stageDir()
{
    const char *binary = getenv("VELMORA_BINARY_DIR");
    return binary && binary[0] ? std::string(binary) + "/stage" : std::string(VELMORA_STAGE_DIR);
}

std::string velmoraBin()
{
    const char *binary = getenv("VELMORA_BINARY_DIR");
    return binary && binary[0] ? std::string(binary) + "/app/velmora" : std::string(VELMORA_BIN);
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string output(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Reads one token of a PPM header.
bool ppmNumber(const std::string &data, size_t *pos, int *value)
{
    while (*pos < data.size() && (isspace((unsigned char)data[*pos]) || data[*pos] == '#')) {
        if (data[*pos] == '#') while (*pos < data.size() && data[*pos] != '\n') ++*pos;
        else ++*pos;
    }
    size_t start = *pos;
    while (*pos < data.size() && isdigit((unsigned char)data[*pos])) ++*pos;
    if (start == *pos) return false;
    *value = atoi(data.substr(start, *pos - start).c_str());
    return true;
}

struct PlayRun : ::testing::Test {
    std::string dir = testTempDir();
    pid_t pid = -1;
    std::string window;

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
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

    void start()
    {
        std::string bin = velmoraBin();
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            FILE *out = freopen("out.txt", "w", stdout);
            FILE *err = freopen("err.txt", "w", stderr);
            (void)out;
            (void)err;
            execl(bin.c_str(), bin.c_str(), "-window", (char *)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        window = output("timeout 15 xdotool search --sync --pid " + std::to_string(pid) +
                        " | head -n 1");
        while (!window.empty() && isspace((unsigned char)window.back())) window.pop_back();
        ASSERT_FALSE(window.empty()) << "the program showed no window";
    }

    void click(int x, int y)
    {
        std::string command = "xdotool mousemove --window " + window + " " + std::to_string(x) +
                              " " + std::to_string(y) + " click 1";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    Picture shot()
    {
        Picture p;
        std::string data = output("import -window " + window + " -depth 8 ppm:- 2>/dev/null");
        size_t pos = 2;
        int maxValue = 0;
        if (data.compare(0, 2, "P6") != 0 || !ppmNumber(data, &pos, &p.width) ||
            !ppmNumber(data, &pos, &p.height) || !ppmNumber(data, &pos, &maxValue) || maxValue != 255)
            return Picture();
        pos++;
        size_t bytes = (size_t)p.width * p.height * 3;
        if (data.size() < pos + bytes) return Picture();
        p.rgb.assign(data.begin() + pos, data.begin() + pos + bytes);
        return p;
    }

    // A picture that two frames in a row agree on: nothing flies in or runs.
    Picture steady()
    {
        Picture last = shot();
        for (int i = 0; i < 40; i++) {
            pause(150);
            Picture next = shot();
            if (!next.rgb.empty() && differing(last, next, {0, 0, next.width - 1, next.height - 1}) == 0)
                return next;
            last = next;
        }
        ADD_FAILURE() << "the picture never settled";
        return last;
    }

    static bool blueish(const unsigned char *p) { return p[2] > 150 && p[0] < 100; }

    // Leaves the splash and switches to play mode; answers the picture at rest.
    Picture enterPlayMode()
    {
        // The start button (blue) appears on the splash once the kit has loaded.
        bool ready = false;
        for (int i = 0; i < 100 && !ready; i++) {
            Picture p = shot();
            ready = !p.rgb.empty() && p.height > kBarCentreY && blueish(p.at(kModeX, kBarCentreY + 10));
            if (!ready) pause(100);
        }
        EXPECT_TRUE(ready) << "no start button";
        click(kModeX, kBarCentreY);
        pause(1500);
        // Unfold the mode buttons from the build button, then pick play.
        Picture folded = steady();
        click(kModeX, kBarCentreY);
        pause(1000);
        Picture unfolded = steady();
        Box playButton = {kModeX - 50, kPlayButtonY - 50, kModeX + 50, kPlayButtonY + 50};
        EXPECT_GT(differing(folded, unfolded, playButton), 2000) << "the mode buttons did not unfold";
        click(kModeX, kPlayButtonY);
        pause(1000);
        return steady();
    }

    // Pixels inside the box where some channel differs by more than 12.
    static int differing(const Picture &a, const Picture &b, Box box)
    {
        if (a.width != b.width || a.height != b.height || a.rgb.empty()) return -1;
        int n = 0;
        for (int y = box.top; y <= box.bottom && y < a.height; y++)
            for (int x = box.left; x <= box.right && x < a.width; x++) {
                const unsigned char *p = a.at(x, y), *q = b.at(x, y);
                for (int c = 0; c < 3; c++)
                    if (abs(p[c] - q[c]) > 12) { n++; break; }
            }
        return n;
    }
    // The box around every differing pixel of the scene (above the bar).
    static Box changedBox(const Picture &a, const Picture &b)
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
};

Box sceneOf(const Picture &p) { return {0, 0, p.width - 1, kBarTop - 1}; }

void saveFor(const Picture &p, const std::string &name)
{
    const char *keep = getenv("VELMORA_KEEP_SHOTS");
    if (!keep || !keep[0] || p.rgb.empty()) return;
    std::string path = std::string(keep) + "/" + name + ".ppm";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    fwrite(p.rgb.data(), 1, p.rgb.size(), f);
    fclose(f);
}

} // namespace

TEST_F(PlayRun, EachActionMovesItsPiecesAndComesBack)
{
    makeRunFolder();
    start();
    Picture rest = enterPlayMode();
    ASSERT_FALSE(rest.rgb.empty());
    saveFor(rest, "rest");
    const int total = rest.width * kBarTop;
    // The pieces' own places in the first view (from above, the front up):
    // a box the change must stay within or span, and the changed pixels
    // that are plainly visible for the size of the pieces. A full turn, or
    // "noreverse", comes back to rest by itself, so those are seen while
    // they run.
    struct Case {
        const char *name;
        bool endsAtRest;
        int minimum;
        bool (*where)(Box changed, int width, int height);
    } cases[] = {
        // The four wheels, left and right of the body.
        {"drive", true, 400, [](Box c, int w, int) { return c.left < w / 3 && c.right > 2 * w / 3; }},
        // The hatch at the back of the body (the dome follows later).
        {"open", false, 5000, [](Box c, int w, int h) {
             return c.left > w / 3 && c.right < 2 * w / 3 && c.top > h / 3; }},
        // Boom and claw, front right.
        {"lift", false, 800, [](Box c, int w, int h) { return c.left > w / 2 && c.bottom < h / 3; }},
        // Camera head and dish about the mast in the middle.
        {"survey", true, 3000, [](Box c, int w, int h) {
             return c.left > w / 3 && c.right < 2 * w / 3 && c.top > h / 3 && c.bottom < 3 * h / 4; }},
        // The whole rover.
        {"roll", false, 50000, [](Box c, int w, int h) {
             return c.right - c.left > w / 3 && c.bottom - c.top > h / 2; }},
        // The claw alone, at the front right.
        {"wave", true, 200, [](Box c, int w, int h) {
             return c.left > w / 2 && c.bottom < h / 3 && c.right - c.left < w / 10; }},
    };
    for (int i = 0; i < 6; i++) {
        const Case &c = cases[i];
        click(actionX(i), kBarCentreY);
        // A few pictures while it runs: a turning wheel can look the same at
        // one moment; the largest change counts. Wave waits a quarter of its
        // run first and shows best near its end.
        pause(i == 5 ? 450 : 150);
        int moved = -1;
        Box box = {0, 0, -1, -1};
        std::string counts;
        for (int k = 0; k < 4; k++) {
            Picture running = shot();
            int n = differing(rest, running, sceneOf(rest));
            counts += " " + std::to_string(n);
            if (n > moved) {
                moved = n;
                box = changedBox(rest, running);
                saveFor(running, std::string(c.name) + "_running");
            }
            pause(40);
        }
        EXPECT_GT(moved, c.minimum) << c.name << " moved nothing:" << counts;
        EXPECT_TRUE(c.where(box, rest.width, kBarTop))
            << c.name << " changed x " << box.left << ".." << box.right << ", y " << box.top
            << ".." << box.bottom;
        pause(2000);
        Picture ended = shot();
        saveFor(ended, std::string(c.name) + "_end");
        int atEnd = differing(rest, ended, sceneOf(rest));
        if (c.endsAtRest) EXPECT_LT(atEnd, total / 1000) << c.name << " did not come to rest";
        else EXPECT_GT(atEnd, c.minimum) << c.name << " did not stay at its end";
        // The second click runs it back (wave runs once more and stops at rest).
        click(actionX(i), kBarCentreY);
        pause(2200);
        Picture back = steady();
        saveFor(back, std::string(c.name) + "_back");
        EXPECT_LT(differing(rest, back, sceneOf(rest)), total / 1000) << c.name << " did not come back";
        EXPECT_LT(differing(rest, back, {0, kBarTop, rest.width - 1, rest.height - 1}), 50)
            << c.name << "'s button did not switch back";
    }
}

TEST_F(PlayRun, SeveralRunAtOnceAndTheRootIconBringsTheRoverToRest)
{
    makeRunFolder();
    start();
    Picture rest = enterPlayMode();
    ASSERT_FALSE(rest.rgb.empty());
    const int total = rest.width * kBarTop;
    for (int i : {1, 2, 4}) click(actionX(i), kBarCentreY); // open, lift, roll
    pause(2500);
    Picture moved = shot();
    saveFor(moved, "several");
    EXPECT_GT(differing(rest, moved, sceneOf(rest)), total / 100);
    // The root's icon reloads the rover in its own pose with the bar fresh.
    click(211, kBarCentreY);
    pause(1500);
    Picture reloaded = steady();
    saveFor(reloaded, "reloaded");
    EXPECT_LT(differing(rest, reloaded, sceneOf(rest)), total / 1000);
    EXPECT_LT(differing(rest, reloaded, {0, kBarTop, rest.width - 1, rest.height - 1}), 50);
    // And the actions start from rest again.
    click(actionX(1), kBarCentreY);
    pause(2500);
    EXPECT_GT(differing(rest, shot(), sceneOf(rest)), 5000) << "open after the reload";
}
