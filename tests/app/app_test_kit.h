// Helpers of the application tests: small kits written into temporary
// folders, and the application started on them in its own window.
#pragma once
#include "app/app_local.h"
#include <cstdlib>
#include <string>
#include <vector>

// Skips a test that needs the window when the run has no display.
#define NEED_DISPLAY() \
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display"

// One record of a fixture kit: its file name, member count and box.
struct TestPart {
    std::string file;
    int members;       // 0 for a single part
    float centre[3];   // in-place box centre
    float size;        // edge of the in-place box
    float colour[3] = {0.8f, 0.5f, 0.2f}; // of its one layer
    std::string name = ""; // display name in the braces; the file name when empty
};

// A kit folder "orvalo" under a temporary folder: database.tcl from the
// records (depth first), a box model and a loose box (moved far along x)
// per record, and "axis.mod" (a cross reaching 10 along each axis).
struct TestKit {
    std::string dir;
    explicit TestKit(const std::vector<TestPart> &parts, const std::string &actions = "");
    ~TestKit();
    std::string kitFile(const std::string &name) const { return dir + "/orvalo/" + name; }
};

// A root "top" of five single parts a..e.
std::vector<TestPart> testFlatKit();
// A root "top" with a group "g" of two (g1, g2) and a single part "s".
std::vector<TestPart> testSmallKit();
// Three levels: top > g > h > (h1, h2), with g2 beside h and s beside g.
std::vector<TestPart> testDeepKit();

// Starts the application on the kit (the first call opens the window,
// later calls start afresh in the same window) at the window size, up to
// the main screen with the root loaded and its part list built.
void testAppStart(const TestKit &kit, int width = 1024, int height = 768, int splash = 0);
// testAppStart, then every record in place at the difficulty and a fresh
// start: the finished kit with its render menu.
void testAppStartFinished(const TestKit &kit, int difficulty);
// Draws n frames.
void testAppFrames(int n);
// Resizes the window and waits until the resize has reached the handler.
void testAppResize(int width, int height);
// A widget of a panel, or null.
Widget *testWidget(const char *name, const char *panel);
// Names of the visible widgets of a panel, in order.
std::vector<std::string> testVisibleWidgets(const char *panel);
// Sends an event of the type to appEvent.
void testAppEvent(int type, int x = 0, int y = 0, int button = 0, int key = 0);
