// The window layer: one freeglut window, its callbacks turned into
// WindowEvents, and full-screen switching.
#include "glui/glui_window.h"
#include <GL/freeglut.h>
#include "platform/platform.h"
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Window-layer state: the five callbacks, the windowed size kept for
// leaving full screen, the full-screen flag and the exit mark.
struct WindowState {
    GluiWindowCallback start, display, reshape, idle; // from gluiCreateWindow
    GluiEventCallback event;                          // from gluiCreateWindow
    int windowId;            // 0 until the window exists
    int windowedWidth, windowedHeight; // size to return to when leaving full screen
    int fullScreen;          // 1 while full screen
    int restorePending;      // loop passes left that repeat the restore
    int restoreWidth, restoreHeight;
    int processEnding;       // 1 from the start of the process's exit handlers
    int idleOff;             // 1: no idle drawing; input and exposes ask for frames (gluiSetIdle)
};

static WindowState window;

// ---- [SECTION] GLUT callbacks -------------------------------------------------

// The modifier keys held, as GLUT reports them inside an input callback.
static int heldModifiers()
{
    int glut = glutGetModifiers(), held = 0;
    if (glut & GLUT_ACTIVE_SHIFT) held |= GLUI_MOD_SHIFT;
    if (glut & GLUT_ACTIVE_CTRL) held |= GLUI_MOD_CTRL;
    if (glut & GLUT_ACTIVE_ALT) held |= GLUI_MOD_ALT;
    return held;
}

// Without idle drawing every input event asks for a frame after it.
static void sendEvent(int key, int button, int state, int x, int y, int modifiers = 0)
{
    WindowEvent event = {key, button, state, x, y, modifiers};
    if (window.event) window.event(&event);
    if (window.idleOff && window.windowId) glutPostRedisplay();
}

// freeglut may apply a full-screen leave after a size asked for in the same
// pass; asking again on the next pass makes the restored size stick.
static void repeatRestore()
{
    if (window.restorePending <= 0) return;
    window.restorePending--;
    glutReshapeWindow(window.restoreWidth, window.restoreHeight);
    int sw = glutGet(GLUT_SCREEN_WIDTH), sh = glutGet(GLUT_SCREEN_HEIGHT);
    glutPositionWindow((sw - window.restoreWidth) >> 1, (sh - window.restoreHeight) >> 1);
}

static void onDisplay()
{
    repeatRestore();
    if (window.display) window.display(0);
}

static void onIdle()
{
    repeatRestore();
    if (window.idle) window.idle(0);
}

static void onReshape(int width, int height)
{
    if (!window.fullScreen && width > 0 && height > 0) {
        window.windowedWidth = width;
        window.windowedHeight = height;
    }
    if (window.reshape) window.reshape(0);
    if (window.idleOff) glutPostRedisplay();
}

static void onKeyboard(unsigned char key, int x, int y)
{
    sendEvent(key, 0, 0, x, y, heldModifiers());
}
static void onSpecial(int key, int x, int y)
{
    sendEvent(GLUI_KEY_SPECIAL + key, 0, 0, x, y, heldModifiers());
}
static void onMouse(int button, int state, int x, int y)
{
    sendEvent(0, button + 1, state == GLUT_UP ? 1 : 0, x, y, heldModifiers());
}
static void onMotion(int x, int y) { sendEvent(0, 0, 0, x, y); }
static void onEntry(int state)
{
    if (state == GLUT_LEFT) gluiPointerLeft();
}

// Closing the window ends the process, as Escape does. While the process is
// already ending (freeglut destroys its windows at exit), the close must not
// call exit again: that would replace the exit code with 0.
static void markEnding() { window.processEnding = 1; }
static void onClose()
{
    if (!window.processEnding) exit(0);
}

// ---- [SECTION] creation ----------------------------------------------------------

// Names the process on its window (_NET_WM_PID), as window managers and
// tools that find a program's windows by process expect; freeglut does not.
// The window's GL context is current after creation, and its drawable is
// the X window.
static void setWindowPid()
{
    Display *display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    long pid = (long)getpid();
    Atom atom = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, (Window)drawable, atom, XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char *)&pid, 1);
    XFlush(display);
}

// glutInit ends the process without a display; check first so the user gets
// a plain message and the caller a failure. The probe stays connected until
// GLUT has its own connection: an X server resets when its last client
// leaves and refuses connections meanwhile. A reset left by a process that
// has just ended is waited out for a moment.
static Display *openProbe()
{
    const char *name = getenv("DISPLAY");
    if (!name || !name[0]) {
        printf("No display: DISPLAY is not set (run under X or Xvfb)\n");
        return nullptr;
    }
    for (int attempt = 0; attempt < 20; attempt++) {
        Display *display = XOpenDisplay(nullptr);
        if (display) return display;
        platformSleepMs(50);
    }
    printf("No display: cannot open display \"%s\"\n", name);
    return nullptr;
}

int gluiCreateWindow(const char *title, GluiWindowCallback start, GluiWindowCallback display,
                     GluiWindowCallback reshape, GluiEventCallback event, GluiWindowCallback idle,
                     int width, int height, int fullScreen)
{
    // 1. Keep the callbacks.
    window.start = start;
    window.display = display;
    window.reshape = reshape;
    window.event = event;
    window.idle = idle;
    if (!title) title = "";

    if (!window.windowId) {
        Display *probe = openProbe();
        if (!probe) return 0;
        // 2. GLUT with the title as the only argument.
        static char arg0[256];
        snprintf(arg0, sizeof arg0, "%s", title);
        int argc = 1;
        char *argv[] = {arg0, nullptr};
        glutInit(&argc, argv);
        // Registered after freeglut's own handler, so it runs before it.
        atexit(markEnding);
        XCloseDisplay(probe);
        // 3. Display mode 18: RGB, double buffer, depth.
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(width, height);
        window.windowId = glutCreateWindow(title);
        setWindowPid();
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
        glutCloseFunc(onClose);
        // 4. Callbacks.
        glutDisplayFunc(onDisplay);
        glutReshapeFunc(onReshape);
        glutKeyboardFunc(onKeyboard);
        glutSpecialFunc(onSpecial);
        glutMouseFunc(onMouse);
        glutMotionFunc(onMotion);
        glutPassiveMotionFunc(onMotion);
        glutEntryFunc(onEntry);
        glutIdleFunc(window.idleOff ? nullptr : onIdle);
    } else {
        // A second creation in one process reuses the window at the new size.
        glutSetWindow(window.windowId);
        glutSetWindowTitle(title);
        glutReshapeWindow(width, height);
        for (int i = 0; i < 20; i++) {
            glutMainLoopEvent();
            if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) break;
        }
    }
    // 5. Windowed size and full screen.
    window.windowedWidth = glutGet(GLUT_WINDOW_WIDTH);
    window.windowedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    window.fullScreen = fullScreen ? 1 : 0;
    if (fullScreen) gluiFullScreen(1);
    // 6. Start callback.
    if (window.start) window.start(0);
    return 1;
}

// ---- [SECTION] size and full screen ---------------------------------------------

void gluiFullScreen(int on)
{
    if (!window.windowId) return;
    if (on) {
        if (!window.fullScreen) {
            window.windowedWidth = glutGet(GLUT_WINDOW_WIDTH);
            window.windowedHeight = glutGet(GLUT_WINDOW_HEIGHT);
        }
        window.fullScreen = 1;
        window.restorePending = 0;
        glutFullScreen();
    } else {
        window.fullScreen = 0;
        glutLeaveFullScreen();
        gluiRestoreWindow(window.windowedWidth, window.windowedHeight);
    }
}

int gluiIsFullScreen() { return window.fullScreen; }

void gluiRestoreWindow(int width, int height)
{
    if (!window.windowId || width < 1 || height < 1) return;
    glutReshapeWindow(width, height);
    int sw = glutGet(GLUT_SCREEN_WIDTH), sh = glutGet(GLUT_SCREEN_HEIGHT);
    glutPositionWindow((sw - width) >> 1, (sh - height) >> 1);
    window.restoreWidth = width;
    window.restoreHeight = height;
    window.restorePending = 1;
    window.windowedWidth = width;
    window.windowedHeight = height;
    window.fullScreen = 0;
}

void gluiGetWindowSize(int *width, int *height)
{
    int w = 0, h = 0;
    if (window.windowId) {
        w = glutGet(GLUT_WINDOW_WIDTH);
        h = glutGet(GLUT_WINDOW_HEIGHT);
    }
    if (width) *width = w;
    if (height) *height = h;
}

void gluiSetIdle(int on)
{
    window.idleOff = on ? 0 : 1;
    if (window.windowId) glutIdleFunc(on ? onIdle : nullptr);
}

void gluiPostRedisplay()
{
    if (window.windowId) glutPostRedisplay();
}

void gluiSwapBuffers()
{
    if (window.windowId) glutSwapBuffers();
}

void gluiPollEvents()
{
    if (window.windowId) glutMainLoopEvent();
}

void gluiMainLoop()
{
    if (!window.windowId) return;
    glutMainLoop();
}
