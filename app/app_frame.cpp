// One frame of the program: spin, actions, the load step, the buttons'
// highlights, the scene, the arrow handles around the part under
// placement, and the frame end with the widget overlay, the pacing to the
// frame's deadline and the ask for the next frame while anything moves.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include "platform/platform_util.h"
#include <GL/gl.h>

// The current mode's button lit, the other two dimmed.
static void highlightModes()
{
    for (int m = 0; m < 3; m++) {
        Widget *w = gluiFindWidgetIn(barModeName(m + 1), "bottom");
        gluiSetAlpha(w, m == gApp.mode - 1 ? APP_ALPHA_ON : APP_ALPHA_OFF);
    }
}

int frameNextViewState(int state, const int32_t inPlace[3])
{
    if (state < VIEW_MOVE_X || state > VIEW_MOVE_Z) return state;
    int axis = state - VIEW_MOVE_X;
    for (int i = 0; i < 3; i++) {
        int k = (axis + i) % 3;
        if (!inPlace[k]) return VIEW_MOVE_X + k;
    }
    return VIEW_ROTATE;
}

// The view-state buttons dimmed, sticky buttons of axes in place hidden,
// and the view state moved on from an axis already home.
static void highlightViewState()
{
    Widget *view[3] = {gApp.rotateButton, gApp.panButton, gApp.zoomButton};
    for (Widget *w : view) gluiSetAlpha(w, APP_ALPHA_OFF);
    for (int k = 0; k < 3; k++) {
        gluiSetAlpha(gApp.stickyButtons[k], APP_ALPHA_OFF);
        if (gApp.inPlace[k]) gluiShowWidget(gApp.stickyButtons[k], 0);
    }
    gApp.viewState = frameNextViewState(gApp.viewState, gApp.inPlace);
    int *s = &gApp.viewState;
    if (*s >= VIEW_ROTATE && *s <= VIEW_ZOOM) gluiSetAlpha(view[*s - VIEW_ROTATE], APP_ALPHA_ON);
    else if (*s >= VIEW_MOVE_X && *s <= VIEW_MOVE_Z)
        gluiSetAlpha(gApp.stickyButtons[*s - VIEW_MOVE_X], APP_ALPHA_ON);
}

// The two handles of each axis not in place and not seen end-on, centred
// on the projections of the displaced centre minus and plus the reach,
// with their arrows along the axis as the screen shows it.
static void placeHandles()
{
    RenderScreenAxis axes[3];
    placeScreenAxes(axes);
    float at[6][2];
    int shown[6];
    for (int k = 0; k < 3; k++) {
        int axisShown = !gApp.inPlace[k] && !placeAxisEndOn(axes, k);
        for (int j = 0; j < 2; j++) {
            Widget *h = gApp.arrows[2 * k + j];
            gluiShowWidget(h, axisShown);
            if (axisShown && gApp.viewState == VIEW_MOVE_X + k) gluiSetAlpha(h, APP_ALPHA_ON);
            gluiSetArrow(h, axes[k].direction[0], axes[k].direction[1]);
            float p[3] = {gApp.offset[0], gApp.offset[1], gApp.offset[2]};
            p[k] += j == 0 ? -gApp.handleReach : gApp.handleReach;
            float w[3];
            renderProject(p, w);
            at[2 * k + j][0] = w[0];
            at[2 * k + j][1] = w[1];
            shown[2 * k + j] = axisShown;
        }
    }
    // Apart from each other and off the buttons, each on its axis's line.
    float centre[2] = {axes[0].point[0], axes[0].point[1]};
    int live = gApp.viewState >= VIEW_MOVE_X && gApp.viewState <= VIEW_MOVE_Z ? gApp.viewState - VIEW_MOVE_X : -1;
    int s = layoutArrowHandles(centre, at, shown, live);
    for (int i = 0; i < 6; i++) {
        gluiSetSize(gApp.arrows[i], s, s);
        gluiSetPosition(gApp.arrows[i], (int)at[i][0] - (s >> 1), (int)at[i][1] - (s >> 1), 3);
    }
}

// The focus switch shows while a part is under placement (not over the
// open menu), lit while focus is on.
static void highlightFocus()
{
    gluiShowWidget(gApp.focusButton, placeUnderWay() && !gApp.menuOpen);
    gluiSetAlpha(gApp.focusButton, gApp.focus ? APP_ALPHA_ON : APP_ALPHA_OFF);
}

void frameDrawScene()
{
    placeApplyFocus();
    viewApplyProjection();
    glPushMatrix();
    viewApplyOffset();
    renderDrawScene(renderGet());
    placeDrawTarget();
    glPopMatrix();
}

void appDisplay()
{
    // A placement's view spans the whole window, as its drags measure it; an
    // opened group's view stays between the top buttons and the bar.
    viewUseFreeRect(!gApp.placing);
    // The spin decays by 0.9 per 30 ms of program time, whatever the frame rate.
    viewSpinFor(0.9f, redrawFrameBegin());
    actionAnimate();
    // A group being opened loads models until the frame's budget is spent.
    renderBeginFrame();
    buildOpenPart(nullptr, 1);
    highlightModes();
    highlightViewState();
    highlightFocus();
    frameDrawScene();
    // The arrow handles show only around a part under placement; a part
    // whose three axes are home is fixed.
    for (Widget *w : gApp.arrows) {
        gluiShowWidget(w, 0);
        gluiSetAlpha(w, APP_ALPHA_OFF);
    }
    if (gApp.placing) {
        placeHandles();
        if (gApp.inPlace[0] && gApp.inPlace[1] && gApp.inPlace[2]) placeFinishPart();
    }
    guideFrame();
    // A screenshot run ends the frame itself.
    if (!appScreenshotFrame() && !appInstructionsFrame()) renderEndFrame();
    platformFrameDone();
    redrawFrameEnd();
}
