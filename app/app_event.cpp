// The application's event handler and frame routine: mouse drags turn, pan
// and zoom the view, the middle and right buttons pan and zoom while held,
// Escape ends the program, Space toggles full screen, and every display and
// idle event draws one frame.
#include "app/app.h"
#include "glui/glui_util.h"
#include "glui/glui_window.h"
#include <cstdio>
#include <cstdlib>

static float lastEventTime; // gluiTime of the previous event
static int lastX, lastY;    // pointer at the previous drag or button event

static float clampTo(float v, float limit)
{
    return v < -limit ? -limit : v > limit ? limit : v;
}

static void onDrag(const UiEvent *e, float step)
{
    if (e->button != 0) {
        float dx = (float)(e->x - lastX), dy = (float)(e->y - lastY);
        switch (gApp.viewState) {
        case 1:
            // However far the pointer jumped, one event turns at most 120 x step.
            viewRotate(clampTo(dx * 0.5f, 120.0f * step), clampTo(dy * 0.5f, 120.0f * step));
            break;
        case 2: viewPan(dx * 0.5f, dy * 0.5f); break;
        case 3: viewZoom(dy * 0.5f); break;
        default: break; // axis moves belong to part placement
        }
    }
    lastX = e->x;
    lastY = e->y;
}

static void onButton(const UiEvent *e)
{
    lastX = e->x;
    lastY = e->y;
    if (e->button == 0) {
        if (gApp.savedViewState != 0) {
            gApp.viewState = gApp.savedViewState;
            gApp.savedViewState = 0;
        }
        return;
    }
    if (gApp.viewState >= 4 && gApp.viewState <= 6) return; // never interrupts an axis move
    if (e->button == 2 || e->button == 3) {
        gApp.savedViewState = gApp.viewState;
        gApp.viewState = e->button == 2 ? 2 : 3;
    }
}

static void onKey(int key)
{
    if (key == 27) exit(0);
    if (key == 32) {
        gApp.fullScreen = !gApp.fullScreen;
        gluiFullScreen(gApp.fullScreen);
    }
}

static void onReshape()
{
    gluiGetWindowSize(&gApp.width, &gApp.height);
    printf("Width: %d, Height: %d\n", gApp.width, gApp.height);
    applyRenderDefaults();
}

void appDisplay()
{
    viewSpin(0.9f);
    renderBeginFrame();
    renderDrawView(renderGet());
    renderEndFrame();
}

void appEvent(UiEvent *e)
{
    if (!e) return;
    float now = gluiTime();
    float step = (now - lastEventTime) * 0.015f;
    lastEventTime = now;
    switch (e->type) {
    case GLUI_DRAG: onDrag(e, step); break;
    case GLUI_BUTTON: onButton(e); break;
    case GLUI_KEY: if (e->key) onKey(e->key); break;
    case GLUI_RESHAPE: onReshape(); break;
    case GLUI_DISPLAY:
    case GLUI_IDLE: appDisplay(); break;
    default: break;
    }
}

