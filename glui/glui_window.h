// The window and its events: a thin window layer over freeglut that turns
// GLUT callbacks into WindowEvents, and the toolkit layer that keeps the
// window size, sets the GL state, decides widget clicks and panel scrolls
// and hands the application one UiEvent per callback.
#pragma once
#include <cstdint>

// UiEvent type numbers; 4 is not used.
enum { GLUI_NONE = 0, GLUI_DRAG = 1, GLUI_BUTTON = 2, GLUI_KEY = 3,
       GLUI_RESHAPE = 5, GLUI_DISPLAY = 6, GLUI_IDLE = 7 };

// Special keys arrive above the 256 character codes, so the application can
// tell the left arrow (GLUT code 100) from the letter 'd'.
enum { GLUI_KEY_SPECIAL = 0x100,
       GLUI_KEY_F1 = GLUI_KEY_SPECIAL + 1,      // GLUT_KEY_F1
       GLUI_KEY_LEFT = GLUI_KEY_SPECIAL + 100,  // GLUT_KEY_LEFT
       GLUI_KEY_UP = GLUI_KEY_SPECIAL + 101,
       GLUI_KEY_RIGHT = GLUI_KEY_SPECIAL + 102,
       GLUI_KEY_DOWN = GLUI_KEY_SPECIAL + 103,
       GLUI_KEY_PAGE_UP = GLUI_KEY_SPECIAL + 104,
       GLUI_KEY_PAGE_DOWN = GLUI_KEY_SPECIAL + 105,
       GLUI_KEY_HOME = GLUI_KEY_SPECIAL + 106,
       GLUI_KEY_END = GLUI_KEY_SPECIAL + 107 };
// Modifier keys held with a key or button event (bits of the modifiers field).
enum { GLUI_MOD_SHIFT = 1, GLUI_MOD_CTRL = 2, GLUI_MOD_ALT = 4 };

// From the window layer to the toolkit layer.
struct WindowEvent {
    int32_t key;     // character 0..255, or GLUI_KEY_SPECIAL + the GLUT special-key code; else 0
    int32_t button;  // GLUT button + 1 (1 left, 2 middle, 3 right); else 0
    int32_t state;   // 0 pressed, 1 released; else 0
    int32_t x, y;    // pointer position, origin top left
    int32_t modifiers; // GLUI_MOD_* held with a key or button event; else 0
};

// From the toolkit to the application; all zero unless filled.
struct UiEvent {
    int32_t type;
    int32_t x, y;
    int32_t key;
    int32_t value;   // reserved, always 0
    int32_t button;
    int32_t modifiers; // GLUI_MOD_* held with a key or button event
};

typedef void (*GluiHandler)(UiEvent *event);
typedef void (*GluiWindowCallback)(int unused);
typedef void (*GluiEventCallback)(WindowEvent *event);

// ---- [SECTION] toolkit layer (glui_event.cpp) ------------------------------

// Opens the window with the toolkit's callbacks and the application
// handler; 0 (with a message) when there is no display to open it on.
int gluiInit(const char *title, int width, int height, int fullScreen,
             GluiHandler handler);
// Enters the GLUT loop; does not return.
void gluiMainLoop();
// Sends GLUI_DISPLAY to the application handler, when there is one.
void gluiRedisplay();
// The toolkit's window size (set by gluiInit, every start and reshape).
int gluiWindowWidth();
int gluiWindowHeight();
// Replaces the application handler (null: events are dropped).
void gluiSetHandler(GluiHandler handler);
// The toolkit's event translation of one WindowEvent (its event callback).
void gluiTranslateEvent(WindowEvent *event);
// The toolkit's start callback: camera defaults, viewport, GL state, lights.
void gluiStart(int unused);
// The toolkit's reshape callback: ignores widths below 1.
void gluiReshape(int unused);
// Forgets the held button, press panel and dragging flag.
void gluiResetPointer();
// Where the pointer was at the last event of any kind, passive motion
// included: 1 with the position, or 0 (both -1) before the first event and
// after the pointer left the window.
int gluiPointerPosition(int *x, int *y);
// The mouse button held now (1 to 3), or 0.
int gluiHeldButton();
// The number of mouse button presses so far, so a click between two looks
// is not missed.
int gluiPressCount();
// The pointer left the window (the window layer calls it).
void gluiPointerLeft();
// 1: clicks activate no widget (a modal overlay is up); events still reach
// the application handler. 0 restores normal clicks.
void gluiBlockWidgets(int block);
// The renderer's part of the start and reshape callbacks, registered by the
// renderer so the toolkit does not depend on it: viewStart gets the window
// size at start (camera defaults, black clear colour, view extents), lights
// runs last in the start callback, viewResize gets every accepted new size.
void gluiSetViewHooks(void (*viewStart)(int width, int height), void (*lights)(),
                      void (*viewResize)(int width, int height));

// ---- [SECTION] window layer (glui_window.cpp) ----------------------------------

// Creates the window (RGB, double buffer, depth), registers the callbacks,
// enters full screen when asked and runs the start callback. 0 with a
// message when DISPLAY names no display.
int gluiCreateWindow(const char *title, GluiWindowCallback start, GluiWindowCallback display,
                     GluiWindowCallback reshape, GluiEventCallback event, GluiWindowCallback idle,
                     int width, int height, int fullScreen);
// On remembers the windowed size and enters full screen; off restores it.
void gluiFullScreen(int on);
// 1 while in full-screen mode.
int gluiIsFullScreen();
// Resizes the window and centres it on the screen.
void gluiRestoreWindow(int width, int height);
// The window's current size as GLUT reports it.
void gluiGetWindowSize(int *width, int *height);
void gluiSwapBuffers();
// Idle drawing on (the default): GLUT calls the idle callback whenever it
// has nothing else to do. Off: the loop sleeps until something happens, and
// a frame is drawn only when asked for (gluiPostRedisplay), after every
// input event, and when the window is exposed or resized.
void gluiSetIdle(int on);
// Asks for one display callback on a coming loop pass (asks before it is
// drawn make one frame).
void gluiPostRedisplay();
// Runs pending GLUT events once without entering the loop (tests, tools).
void gluiPollEvents();
