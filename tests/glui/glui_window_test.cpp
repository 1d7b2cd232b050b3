// The window through the toolkit: creation and its GL state, full screen
// and back, and the translation of window events into UiEvents with
// widget clicks and panel scrolling.
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "render/render.h"
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>
// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string>
#include <vector>

static std::vector<UiEvent> events;
static std::vector<std::string> activated;

static void record(UiEvent *e) { events.push_back(*e); }
static void onWidget(const char *name) { activated.push_back(name); }

static bool open()
{
    static bool done, ok;
    if (!done) {
        renderInit();
        ok = gluiInit("velmora-window-test", 200, 150, 0, record);
        done = true;
        for (int i = 0; ok && i < 20 && gluiWindowWidth() != 200; i++) gluiPollEvents();
    }
    events.clear();
    activated.clear();
    gluiSetHandler(record);
    gluiResetPointer();
    return ok;
}

#define OPEN() \
    if (!open()) GTEST_SKIP() << "no display"

static void send(int key, int button, int state, int x, int y, int modifiers = 0)
{
    WindowEvent e = {key, button, state, x, y, modifiers};
    gluiTranslateEvent(&e);
}

TEST(GluiWindow, CreatesTheWindowWithItsGlState)
{
    OPEN();
    int w = 0, h = 0;
    gluiGetWindowSize(&w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    EXPECT_EQ(gluiWindowWidth(), 200);
    EXPECT_EQ(viewGetCamera()->sceneSize, 300.0f); // 2 x min(200, 150)
    EXPECT_EQ(viewGetCamera()->zoom, 1.2f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLint v = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    EXPECT_EQ(v, GL_LEQUAL);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 1);
    glGetIntegerv(GL_VIEWPORT, &v);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 150);
    EXPECT_TRUE(glutGet(GLUT_WINDOW_DOUBLEBUFFER));
    EXPECT_GT(glutGet(GLUT_WINDOW_DEPTH_SIZE), 0);
    // The window names its process, so tools find it by process id.
    Display *display = glXGetCurrentDisplay();
    Atom atom = XInternAtom(display, "_NET_WM_PID", True);
    ASSERT_NE(atom, (Atom)None);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *value = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, (Window)glXGetCurrentDrawable(), atom, 0, 1, False,
                                 XA_CARDINAL, &type, &format, &items, &after, &value),
              Success);
    ASSERT_EQ(items, 1u);
    EXPECT_EQ(*(long *)value, (long)getpid());
    XFree(value);
    // The display and idle callbacks reach the handler as events.
    gluiRedisplay();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, GLUI_DISPLAY);
}

TEST(GluiWindow, FullScreenAndBackRestoresTheSizeCentred)
{
    OPEN();
    gluiFullScreen(1);
    for (int i = 0; i < 50 && glutGet(GLUT_WINDOW_WIDTH) == 200; i++) gluiPollEvents();
    EXPECT_EQ(gluiIsFullScreen(), 1);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_SCREEN_WIDTH));
    gluiFullScreen(0);
    for (int i = 0; i < 50 && glutGet(GLUT_WINDOW_WIDTH) != 200; i++) gluiPollEvents();
    for (int i = 0; i < 5; i++) gluiPollEvents();
    EXPECT_EQ(gluiIsFullScreen(), 0);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 200);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 150);
    EXPECT_EQ(gluiWindowWidth(), 200); // the reshape reached the toolkit
    EXPECT_EQ(glutGet(GLUT_WINDOW_X), (glutGet(GLUT_SCREEN_WIDTH) - 200) >> 1);
    EXPECT_EQ(glutGet(GLUT_WINDOW_Y), (glutGet(GLUT_SCREEN_HEIGHT) - 150) >> 1);
}

TEST(GluiEvents, MotionKeysAndButtons)
{
    OPEN();
    send(0, 0, 0, 30, 40); // passive motion
    send('a', 0, 0, 31, 41);
    send(GLUI_KEY_LEFT, 0, 0, 5, 6); // a special key
    send(0, 1, 0, 50, 60);  // press
    send(0, 0, 0, 52, 61);  // drag
    send(0, 1, 1, 53, 62);  // release
    send(0, 0, 0, 54, 63);  // no button held any more
    ASSERT_EQ(events.size(), 7u);
    const int expected[7][5] = {// type, x, y, key, button
        {GLUI_NONE, 0, 0, 0, 0},      {GLUI_KEY, 31, 41, 'a', 0}, {GLUI_KEY, 5, 6, GLUI_KEY_LEFT, 0},
        {GLUI_BUTTON, 50, 60, 0, 1},  {GLUI_DRAG, 52, 61, 0, 1},  {GLUI_BUTTON, 53, 62, 0, 0},
        {GLUI_NONE, 0, 0, 0, 0}};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(events[i].type, expected[i][0]) << i;
        EXPECT_EQ(events[i].x, expected[i][1]) << i;
        EXPECT_EQ(events[i].y, expected[i][2]) << i;
        EXPECT_EQ(events[i].key, expected[i][3]) << i;
        EXPECT_EQ(events[i].button, expected[i][4]) << i;
        EXPECT_EQ(events[i].value, 0) << i;
    }
    // Without a handler the events are dropped.
    gluiSetHandler(nullptr);
    send('b', 0, 0, 1, 1);
    EXPECT_EQ(events.size(), 7u);
}

TEST(GluiEvents, SpecialKeysAreToldFromCharactersAndCarryTheirModifiers)
{
    OPEN();
    // The left arrow's GLUT code is the letter 'd'; Page Up's is 'h'.
    EXPECT_NE(GLUI_KEY_LEFT, 'd');
    EXPECT_NE(GLUI_KEY_PAGE_UP, 'h');
    EXPECT_EQ(GLUI_KEY_HOME - GLUI_KEY_SPECIAL, 106);
    send(26, 0, 0, 1, 2, GLUI_MOD_CTRL | GLUI_MOD_SHIFT); // Ctrl+Shift+Z
    send(GLUI_KEY_RIGHT, 0, 0, 3, 4, GLUI_MOD_SHIFT);
    send(0, 2, 0, 5, 6, GLUI_MOD_CTRL);                    // middle press with Ctrl
    send(0, 0, 0, 7, 8, GLUI_MOD_ALT);                     // motion carries none
    send(0, 2, 1, 9, 9, GLUI_MOD_ALT);                     // the release does
    ASSERT_EQ(events.size(), 5u);
    const int expected[5][3] = {// type, key, modifiers
        {GLUI_KEY, 26, GLUI_MOD_CTRL | GLUI_MOD_SHIFT}, {GLUI_KEY, GLUI_KEY_RIGHT, GLUI_MOD_SHIFT},
        {GLUI_BUTTON, 0, GLUI_MOD_CTRL}, {GLUI_DRAG, 0, 0}, {GLUI_BUTTON, 0, GLUI_MOD_ALT}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(events[i].type, expected[i][0]) << i;
        EXPECT_EQ(events[i].key, expected[i][1]) << i;
        EXPECT_EQ(events[i].modifiers, expected[i][2]) << i;
    }
}

TEST(GluiEvents, ThePointerIsKnownFromEveryEventUntilItLeaves)
{
    OPEN();
    int x = 0, y = 0;
    gluiPointerLeft();
    EXPECT_EQ(gluiPointerPosition(&x, &y), 0);
    EXPECT_EQ(x, -1);
    send(0, 0, 0, 30, 40); // passive motion reaches the application as nothing...
    EXPECT_EQ(events.back().type, GLUI_NONE);
    EXPECT_EQ(gluiPointerPosition(&x, &y), 1); // ...but the toolkit knows where it is
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    send(0, 3, 0, 31, 41);
    EXPECT_EQ(gluiHeldButton(), 3);
    send(0, 3, 1, 32, 42);
    EXPECT_EQ(gluiHeldButton(), 0);
    gluiPointerLeft();
    EXPECT_EQ(gluiPointerPosition(&x, &y), 0);
    EXPECT_EQ(y, -1);
}

// A panel of two buttons, the second far to the right, so its content is
// wider than the window and it scrolls.
static void buildPanel(int pressAction)
{
    gluiClearPanels();
    Panel *p = gluiNewPanel("strip", 0, 0, 10, 0, 0);
    Widget *a = gluiNewButton(p, "a", 0, 0, 10, 50, 50, nullptr, nullptr, onWidget);
    gluiNewButton(p, "b", 300, 0, 10, 50, 50, nullptr, nullptr, onWidget);
    gluiSetPressAction(a, pressAction);
    gluiLayoutPanels();
}

TEST(GluiEvents, ClickActivatesOnReleaseOrAlsoOnPress)
{
    OPEN();
    buildPanel(0);
    send(0, 1, 0, 20, 20);
    EXPECT_TRUE(activated.empty());
    send(0, 1, 1, 20, 20);
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
    activated.clear();
    buildPanel(1);
    send(0, 1, 0, 20, 20);
    EXPECT_EQ(activated.size(), 1u);
    send(0, 1, 1, 20, 20);
    EXPECT_EQ(activated.size(), 2u);
    // Releasing off the widget activates nothing more.
    send(0, 1, 0, 20, 20);
    send(0, 1, 1, 120, 120);
    EXPECT_EQ(activated.size(), 3u);
    gluiClearPanels();
}

TEST(GluiEvents, BlockedWidgetsTakeNoClickAndNoScrollButTheHandlerHearsAll)
{
    OPEN();
    buildPanel(1); // "a" acts on press as well
    gluiBlockWidgets(1);
    send(0, 1, 0, 20, 20);
    send(0, 0, 0, 10, 20); // would scroll the panel
    send(0, 1, 1, 10, 20);
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(gluiFindPanel("strip")->scrollX, 0);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, GLUI_DRAG);
    gluiBlockWidgets(0);
    send(0, 1, 0, 20, 20);
    send(0, 1, 1, 20, 20);
    EXPECT_EQ(activated.size(), 2u); // press and release
    gluiClearPanels();
}

TEST(GluiEvents, FivePixelsIsStillAClickSixScrollsThePanel)
{
    OPEN();
    buildPanel(0);
    send(0, 1, 0, 20, 20);
    send(0, 0, 0, 25, 25); // exactly 5: a drag for the application
    send(0, 1, 1, 25, 25);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, GLUI_DRAG);
    EXPECT_EQ(activated, std::vector<std::string>{"a"});

    events.clear();
    activated.clear();
    Panel *p = gluiFindPanel("strip");
    send(0, 1, 0, 20, 20);
    send(0, 0, 0, 14, 20); // 6 to the left: the content follows the pointer
    send(0, 0, 0, 10, 20);
    EXPECT_EQ(p->scrollX, 10);
    send(0, 1, 1, 10, 20);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, GLUI_BUTTON);
    EXPECT_EQ(events[1].type, GLUI_DISPLAY); // scrolled: redrawn, not dragged
    EXPECT_EQ(events[2].type, GLUI_DISPLAY);
    EXPECT_EQ(events[3].type, GLUI_BUTTON);
    EXPECT_TRUE(activated.empty()); // no click after a drag

    // A drag outside every panel reaches the application.
    events.clear();
    send(0, 1, 0, 100, 120);
    send(0, 0, 0, 130, 140);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, GLUI_DRAG);
    send(0, 1, 1, 130, 140);
    gluiClearPanels();
}

TEST(GluiEvents, WheelScrollsThePanelUnderThePointerAndClicksNothing)
{
    OPEN();
    buildPanel(0);
    Panel *p = gluiFindPanel("strip");
    // GLUT wheel buttons 3 (up) and 4 (down) arrive as window buttons 4, 5,
    // each notch a press and a release.
    send(0, 5, 0, 20, 20);
    send(0, 5, 1, 20, 20);
    EXPECT_EQ(p->scrollX, 60); // one 50-pixel button and the 10-pixel margin
    send(0, 5, 0, 20, 20);
    send(0, 5, 1, 20, 20);
    EXPECT_EQ(p->scrollX, 120);
    send(0, 4, 0, 20, 20);
    send(0, 4, 1, 20, 20);
    EXPECT_EQ(p->scrollX, 60);
    // The application sees redraws, never a button it does not know, and
    // the release over a button does not click it.
    ASSERT_EQ(events.size(), 3u);
    for (const UiEvent &e : events) EXPECT_EQ(e.type, GLUI_DISPLAY);
    EXPECT_TRUE(activated.empty());
    // No button is held afterwards: motion is plain motion.
    send(0, 0, 0, 30, 30);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].type, GLUI_NONE);
    // Outside every panel the wheel does nothing at all.
    events.clear();
    send(0, 5, 0, 100, 120);
    send(0, 5, 1, 100, 120);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(p->scrollX, 60);
    // A wheel notch in the middle of a click neither ends nor clicks it.
    gluiLayoutPanels();
    send(0, 1, 0, 20, 20);
    send(0, 5, 0, 100, 120);
    send(0, 5, 1, 100, 120);
    send(0, 1, 1, 20, 20);
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[1].type, GLUI_BUTTON);
    EXPECT_EQ(events[1].button, 0);
    gluiClearPanels();
}
