// The window in the real program: a start without -window is full screen,
// Space and the menu's full-screen button switch it; the menu's exit button
// and closing the window end the program with code 0; the mobile layout
// starts on the main screen without a splash.
#include "tests/e2e/e2e_common.h"
#include <X11/Xlib.h>
#include <cstdlib>
#include <string>

namespace {

// The program window's size as the X server has it; false without one.
bool windowSize(Velmora &v, int *width, int *height)
{
    std::string out;
    if (e2eRun("xdotool getwindowgeometry " + v.window, &out) != 0) return false;
    size_t at = out.find("Geometry: ");
    return at != std::string::npos && sscanf(out.c_str() + at, "Geometry: %dx%d", width, height) == 2;
}

// Waits (bounded) until the window has the size.
bool waitSize(Velmora &v, int width, int height)
{
    int w = 0, h = 0;
    bool reached = e2eWaitFor([&] { return windowSize(v, &w, &h) && w == width && h == height; }, 10000, 50);
    if (!reached) ADD_FAILURE() << "window " << w << " x " << h << ", not " << width << " x " << height;
    return reached;
}

// Asks the window to close as a window manager's close button does: the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS the window takes part in.
bool askToClose(const std::string &window)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) return false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(window.c_str(), nullptr, 10);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

// The menu button, the full-screen button below it and the exit button
// right of the four restarts, at a window 1024 wide.
const int kMenuX = 74, kMenuY = 74, kFullScreenY = 212, kExitX = 764;

TEST_F(E2e, FullScreenAtStartAndBySpaceAndByTheMenuButton)
{
    Velmora v;
    launch(v, {});
    ASSERT_TRUE(waitSize(v, 1280, 1024)) << "no full-screen start";
    v.captureStable(8000, true);
    v.key("space");
    ASSERT_TRUE(waitSize(v, 1024, 768)) << "Space did not leave full screen";
    e2eRun("xdotool windowmove " + v.window + " 0 0");
    ASSERT_TRUE(passSplash(v));
    v.captureStable(8000, true);
    v.key("space");
    ASSERT_TRUE(waitSize(v, 1280, 1024)) << "Space did not go full screen";
    v.key("space");
    ASSERT_TRUE(waitSize(v, 1024, 768));
    e2eRun("xdotool windowmove " + v.window + " 0 0");
    v.captureStable(8000, true);
    // The menu, then its full-screen button: full screen, and once more back.
    ASSERT_TRUE(v.clickChanges(kMenuX, kMenuY)) << "the menu did not open";
    v.captureStable(8000, true);
    // The button flies in: a click that changed nothing is sent again.
    int w = 0, h = 0;
    ASSERT_TRUE(v.clickUntil(kMenuX, kFullScreenY, [&](const Picture &) {
        return windowSize(v, &w, &h) && w == 1280 && h == 1024;
    })) << "the full-screen button did nothing";
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 0);
}

TEST_F(E2e, TheExitButtonAndClosingTheWindowEndTheProgram)
{
    {
        Velmora v;
        launch(v);
        ASSERT_TRUE(passSplash(v));
        v.captureStable(8000, true);
        ASSERT_TRUE(v.clickChanges(kMenuX, kMenuY)) << "the menu did not open";
        v.captureStable(8000, true);
        // The first click asks for a second.
        v.click(kExitX, kMenuY);
        v.click(kExitX, kMenuY);
        ASSERT_TRUE(v.waitExit()) << "the exit button did not end the program";
        EXPECT_EQ(v.exitCode, 0);
    }
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable(8000, true);
    ASSERT_TRUE(askToClose(v.window));
    ASSERT_TRUE(v.waitExit()) << "closing the window did not end the program";
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.err(), "");
}

TEST_F(E2e, TheMobileLayoutStartsOnTheMainScreen)
{
    Velmora v;
    launch(v, {"-window", "-ipad"});
    // No splash waits for a click: the first settled picture is the main
    // screen (a splash is white over the window, the main screen grey).
    Picture first = v.captureStable(15000, true);
    EXPECT_GT(greyShare(first), 0.2) << "no main screen: a splash in the mobile layout?";
    // The root's part list is in the bar: its first member's icon is not grey.
    long grey = 0;
    for (int y = e2eBarY() - 50; y < e2eBarY() + 50; y++)
        for (int x = e2eSlotX(1) - 50; x < e2eSlotX(1) + 50; x++) {
            const uint8_t *c = first.at(x, y);
            grey += abs(c[0] - 64) <= 3 && abs(c[1] - 64) <= 3 && abs(c[2] - 64) <= 3;
        }
    EXPECT_LT(grey, 5000) << "no part list in the bar";
    EXPECT_NE(v.out().find("iOS mode enabled"), std::string::npos) << v.out();
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 0);
}

} // namespace
