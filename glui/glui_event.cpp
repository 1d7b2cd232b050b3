// The toolkit layer of the window: start and reshape handling, the GL state
// every drawing relies on, and the translation of WindowEvents into
// UiEvents with widget clicks and panel scrolling decided first.
#include "glui/glui_window.h"
#include "glui/glui_text.h"
#include "glui/glui_widget.h"
#include <GL/gl.h>
#include <cstring>

// ---- [SECTION] widget layer ------------------------------------------------------
// The widget tree decides clicks and scrolls.

// Name of the widget under the point (null for none) and its press action.
static const char *widgetAt(int x, int y, int *pressAction)
{
    Widget *w = gluiWidgetAt(x, y);
    *pressAction = w ? w->pressAction : 0;
    return w ? w->name : nullptr;
}

// ---- [SECTION] toolkit state --------------------------------------------------------

struct ToolkitState {
    int width, height;        // window size: gluiInit, every start and reshape
    GluiHandler handler;      // the application's event handler
    int heldButton;           // 0 when none
    Panel *pressPanel;        // panel under the last press, or null
    int pressX, pressY;       // press point, then the last scroll point
    int dragging;             // 1 once a press on a panel moved more than 5 pixels
    int pointerX, pointerY;   // pointer at the last event, -1 when unknown or outside
    int widgetsBlocked;       // 1: clicks activate no widget (gluiBlockWidgets)
    int pressCount;           // mouse button presses so far (gluiPressCount)
    void (*viewStart)(int width, int height);
    void (*lights)();
    void (*viewResize)(int width, int height);
};

static ToolkitState toolkit = {0, 0, nullptr, 0, nullptr, 0, 0, 0, -1, -1, 0, 0,
                               nullptr, nullptr, nullptr};

int gluiWindowWidth() { return toolkit.width; }
int gluiWindowHeight() { return toolkit.height; }
void gluiSetHandler(GluiHandler handler) { toolkit.handler = handler; }

void gluiSetViewHooks(void (*viewStart)(int, int), void (*lights)(), void (*viewResize)(int, int))
{
    toolkit.viewStart = viewStart;
    toolkit.lights = lights;
    toolkit.viewResize = viewResize;
}

void gluiResetPointer()
{
    toolkit.heldButton = 0;
    toolkit.pressPanel = nullptr;
    toolkit.pressX = toolkit.pressY = 0;
    toolkit.dragging = 0;
}

int gluiPointerPosition(int *x, int *y)
{
    if (x) *x = toolkit.pointerX;
    if (y) *y = toolkit.pointerY;
    return toolkit.pointerX >= 0;
}

int gluiHeldButton() { return toolkit.heldButton; }

int gluiPressCount() { return toolkit.pressCount; }

void gluiPointerLeft() { toolkit.pointerX = toolkit.pointerY = -1; }

void gluiBlockWidgets(int block) { toolkit.widgetsBlocked = block ? 1 : 0; }

static void deliver(int type)
{
    if (!toolkit.handler) return;
    UiEvent event;
    memset(&event, 0, sizeof event);
    event.type = type;
    toolkit.handler(&event);
}

void gluiRedisplay() { deliver(GLUI_DISPLAY); }

// ---- [SECTION] window-layer callbacks ---------------------------------------------

static void storeSize(int width, int height)
{
    toolkit.width = width;
    toolkit.height = height;
    gluiSetWidgetWindowSize(width, height);
}

void gluiStart(int)
{
    // Camera defaults, black clear colour, draw offset, window size.
    gluiSetDrawOffset(0, 0);
    int width = 0, height = 0;
    gluiGetWindowSize(&width, &height);
    glViewport(0, 0, width, height);
    storeSize(width, height);
    if (toolkit.viewStart) toolkit.viewStart(width, height);
    // The GL state all drawing relies on.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_DEPTH_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Lights and material.
    if (toolkit.lights) toolkit.lights();
}

void gluiReshape(int)
{
    int width = 0, height = 0;
    gluiGetWindowSize(&width, &height);
    if (width < 1) return; // minimised
    storeSize(width, height);
    glViewport(0, 0, width, height);
    if (toolkit.viewResize) toolkit.viewResize(width, height);
    deliver(GLUI_RESHAPE);
}

static void onDisplay(int) { deliver(GLUI_DISPLAY); }
static void onIdle(int) { deliver(GLUI_IDLE); }

// ---- [SECTION] event translation ----------------------------------------------------

// Mouse-button bookkeeping: widget activation on release (unless a panel
// was dragged) and on press for widgets with the press action.
static void buttonBookkeeping(const WindowEvent *e)
{
    int pressAction = 0;
    if (e->state == 1) {
        toolkit.heldButton = 0;
        if (!toolkit.dragging) {
            const char *name = widgetAt(e->x, e->y, &pressAction);
            if (name && !toolkit.widgetsBlocked) gluiActivateWidget(name);
        }
    }
    toolkit.pressPanel = nullptr;
    toolkit.dragging = 0;
    if (e->state == 0) {
        toolkit.pressCount++;
        toolkit.heldButton = e->button;
        // A modal overlay also keeps the panels from scrolling.
        toolkit.pressPanel = toolkit.widgetsBlocked ? nullptr : gluiPanelAt(e->x, e->y);
        if (toolkit.pressPanel) {
            toolkit.pressX = e->x;
            toolkit.pressY = e->y;
        }
        const char *name = widgetAt(e->x, e->y, &pressAction);
        if (name && pressAction && !toolkit.widgetsBlocked) gluiActivateWidget(name);
    }
}

// Wheel notches arrive as presses and releases of GLUT buttons 3 to 6
// (window buttons 4 to 7): up, down, left, right.
enum { WHEEL_FIRST_BUTTON = 4, WHEEL_LAST_BUTTON = 7 };

// A wheel notch scrolls the panel under the pointer and is nothing else: no
// held button, no widget activation, no event for the application (its
// handler knows buttons 1 to 3 only). Its release is dropped.
static void wheelNotch(const WindowEvent *e)
{
    if (e->state != 0) return;
    int forward = e->button == 5 || e->button == 7;
    if (gluiWheelPanel(gluiPanelAt(e->x, e->y), forward ? 1 : -1)) gluiRedisplay();
}

void gluiTranslateEvent(WindowEvent *e)
{
    if (!e) return;
    toolkit.pointerX = e->x;
    toolkit.pointerY = e->y;
    if (e->button >= WHEEL_FIRST_BUTTON && e->button <= WHEEL_LAST_BUTTON) {
        wheelNotch(e);
        return;
    }
    // 1. Button bookkeeping.
    if (e->button) buttonBookkeeping(e);
    // 2. Nothing more without a handler.
    if (!toolkit.handler) return;
    UiEvent ui;
    memset(&ui, 0, sizeof ui);
    int redisplayInstead = 0;
    // 3. Press or drag while a button is held.
    if (toolkit.heldButton && e->state == 0) {
        ui.x = e->x;
        ui.y = e->y;
        if (e->button) {
            ui.type = GLUI_BUTTON;
            ui.button = e->button;
            ui.modifiers = e->modifiers;
        } else {
            ui.type = GLUI_DRAG;
            ui.button = toolkit.heldButton;
            if (!toolkit.dragging && toolkit.pressPanel) {
                int dx = e->x - toolkit.pressX, dy = e->y - toolkit.pressY;
                if (dx > 5 || dx < -5 || dy > 5 || dy < -5) toolkit.dragging = 1;
            }
            if (toolkit.dragging) {
                redisplayInstead = gluiScrollPanel(toolkit.pressPanel, toolkit.pressX - e->x,
                                                   e->y - toolkit.pressY);
                toolkit.pressX = e->x;
                toolkit.pressY = e->y;
            }
        }
    }
    // 4. A release.
    if (e->button && e->state == 1) {
        memset(&ui, 0, sizeof ui);
        ui.type = GLUI_BUTTON;
        ui.x = e->x;
        ui.y = e->y;
        ui.modifiers = e->modifiers;
    }
    // 5. A key replaces whatever was built.
    if (e->key) {
        memset(&ui, 0, sizeof ui);
        ui.type = GLUI_KEY;
        ui.x = e->x;
        ui.y = e->y;
        ui.key = e->key;
        ui.modifiers = e->modifiers;
    }
    // 6. Deliver, or redraw instead of a drag that scrolled a panel.
    if (redisplayInstead) gluiRedisplay();
    else toolkit.handler(&ui);
}

static void onEvent(WindowEvent *e) { gluiTranslateEvent(e); }

// ---- [SECTION] start-up ------------------------------------------------------------

int gluiInit(const char *title, int width, int height, int fullScreen, GluiHandler handler)
{
    storeSize(width, height);
    gluiClearPanels();
    toolkit.handler = handler;
    gluiResetPointer();
    if (!gluiCreateWindow(title, gluiStart, onDisplay, gluiReshape, onEvent, onIdle, width,
                          height, fullScreen))
        return 0;
    gluiLoadDefaultFonts();
    return 1;
}
