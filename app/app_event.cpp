// The application's event handler: drags turn, pan and zoom the view or
// move the part under placement along one axis; the middle and right
// buttons pan and zoom while held; Escape ends the program, Space toggles
// full screen; a resize rebuilds the current screen; display and idle
// events draw a frame. Also the callback of the view-state buttons.
#include "app/app_local.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

float eventClamp(float v, float limit)
{
    return v < -limit ? -limit : v > limit ? limit : v;
}

static int isAxisMove(int state) { return state >= VIEW_MOVE_X && state <= VIEW_MOVE_Z; }

static void onDrag(const UiEvent *e, float step)
{
    // After a snap the held button moves nothing until it is released.
    if (e->button != 0 && !gApp.dragSnapped) {
        float dx = (float)(e->x - gApp.lastX), dy = (float)(e->y - gApp.lastY);
        switch (gApp.viewState) {
        case VIEW_ROTATE:
            // However far the pointer jumped, one event turns at most 120 x step.
            viewRotate(eventClamp(dx * 0.5f, 120.0f * step), eventClamp(dy * 0.5f, 120.0f * step));
            break;
        case VIEW_PAN: viewPanPixels(dx, dy); break; // the scene follows the pointer
        case VIEW_ZOOM: viewZoom(dy * 0.5f); break;
        case VIEW_MOVE_X:
        case VIEW_MOVE_Y:
        case VIEW_MOVE_Z:
            placeDragAxis(gApp.viewState - VIEW_MOVE_X, gApp.lastX, gApp.lastY, e->x, e->y);
            break;
        default: break;
        }
    }
    gApp.lastX = e->x;
    gApp.lastY = e->y;
}

static void onButton(const UiEvent *e)
{
    gApp.lastX = e->x;
    gApp.lastY = e->y;
    gApp.dragSnapped = 0;
    if (e->button == 0) {
        // A release ends a temporary state.
        if (gApp.savedViewState != 0) {
            gApp.viewState = gApp.savedViewState;
            gApp.savedViewState = 0;
        }
        return;
    }
    if (isAxisMove(gApp.viewState)) return; // a press never interrupts an axis move
    if (e->button == 2 || e->button == 3) {
        gApp.savedViewState = gApp.viewState;
        gApp.viewState = e->button == 2 ? VIEW_PAN : VIEW_ZOOM;
    }
}

static void onKey(int key, int modifiers)
{
    if (placeOnKey(key, modifiers)) return;
    if (key == KEY_ESCAPE) exit(0);
    if (key == KEY_SPACE) {
        gApp.fullScreen = !gApp.fullScreen;
        gluiFullScreen(gApp.fullScreen);
        return;
    }
    guideKey(key, modifiers);
}

static void onReshape()
{
    gluiGetWindowSize(&gApp.width, &gApp.height);
    printf("Width: %d, Height: %d\n", gApp.width, gApp.height);
    // Whichever screen is current is built again.
    if (gApp.splashPanel) {
        screenBuildSplash();
        // The window's first size arrives while the kit still loads: the
        // start button only comes back once the load has ended.
        if (!gApp.loading) screenAddStartButton();
    } else {
        screenBuildMain();
    }
    // Every render choice goes back to its default.
    choiceApplyDefaults();
    // The mode bar ends the placement for a moment...
    int wasPlacing = gApp.placing;
    barShowModeBar();
    // ...the bar comes back, and the placement with its sticky buttons.
    if (gApp.loading) return;
    barRebuild();
    if (wasPlacing) {
        gApp.placing = 1;
        if (!gApp.menuOpen)
            for (Widget *w : gApp.stickyButtons) gluiShowWidget(w, 1);
    }
}

void appEvent(UiEvent *e)
{
    if (!e) return;
    float now = platformTime();
    float step = (now - gApp.lastEventTime) * 0.015f;
    gApp.lastEventTime = now;
    switch (e->type) {
    case GLUI_DRAG:
        if (!guidePointerEvent(e)) onDrag(e, step);
        break;
    case GLUI_BUTTON:
        if (e->button) gApp.guide.hintUntil = 0.0f; // the hint has done its work
        if (!guidePointerEvent(e)) onButton(e);
        break;
    case GLUI_KEY:
        if (!e->key) break;
        gApp.guide.hintUntil = 0.0f;
        onKey(e->key, e->modifiers);
        break;
    case GLUI_RESHAPE: onReshape(); break;
    case GLUI_DISPLAY:
    case GLUI_IDLE: appDisplay(); break;
    default: break;
    }
}

void eventOnViewButton(const char *name)
{
    if (!name) return;
    soundPlayCue(CUE_SELECT);
    static const char *const views[3] = {"rotate", "pan", "zoom"};
    static const char *const colours[3] = {"red", "green", "blue"};
    static const char *const sticky[3] = {"stickyred", "stickygreen", "stickyblue"};
    int handled = 0;
    // Rotate, pan and zoom stay until another state is chosen.
    for (int i = 0; i < 3; i++) {
        if (strcmp(name, views[i]) != 0) continue;
        gApp.viewState = VIEW_ROTATE + i;
        gApp.savedViewState = 0;
        handled = 1;
    }
    if (!handled) {
        // The present view state returns after a held handle.
        if (gApp.viewState >= VIEW_ROTATE && gApp.viewState <= VIEW_ZOOM)
            gApp.savedViewState = gApp.viewState;
        // A handle moves its axis while held; a sticky button until changed.
        for (int k = 0; k < 3; k++) {
            if (!strcmp(name, colours[k])) gApp.viewState = VIEW_MOVE_X + k;
            if (!strcmp(name, sticky[k])) {
                gApp.viewState = VIEW_MOVE_X + k;
                gApp.savedViewState = 0;
            }
        }
    }
    appDisplay();
}
