// One frame of the program: spin, actions, the load step, the buttons'
// highlights, the scene, the arrow handles around the part under
// placement, and the frame end with the widget overlay and the pause.
#include "app/app.h"
#include "glui/glui_widget.h"
#include <GL/gl.h>

// The current mode's button lit, the other two dimmed.
static void highlightModes()
{
    for (int m = 0; m < 3; m++) {
        Widget *w = gluiFindWidgetIn(appModeName(m + 1), "bottom");
        gluiSetAlpha(w, m == gApp.mode - 1 ? APP_ALPHA_ON : APP_ALPHA_OFF);
    }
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
    // The next axis not yet in place, in the order x, y, z, x; rotate after.
    int *s = &gApp.viewState;
    if (*s == VIEW_MOVE_X && gApp.inPlace[0]) *s = VIEW_MOVE_Y;
    if (*s == VIEW_MOVE_Y && gApp.inPlace[1]) *s = VIEW_MOVE_Z;
    if (*s == VIEW_MOVE_Z && gApp.inPlace[2]) *s = VIEW_MOVE_X;
    if (*s == VIEW_MOVE_X && gApp.inPlace[0]) *s = VIEW_MOVE_Y;
    if (*s == VIEW_MOVE_Y && gApp.inPlace[1]) *s = VIEW_ROTATE;
    if (*s >= VIEW_ROTATE && *s <= VIEW_ZOOM) gluiSetAlpha(view[*s - VIEW_ROTATE], APP_ALPHA_ON);
    else if (*s >= VIEW_MOVE_X && *s <= VIEW_MOVE_Z)
        gluiSetAlpha(gApp.stickyButtons[*s - VIEW_MOVE_X], APP_ALPHA_ON);
}

// The two handles of each axis not in place, centred on the projections
// of the displaced centre minus and plus the reach.
static void placeHandles()
{
    for (int k = 0; k < 3; k++) {
        if (gApp.inPlace[k]) continue;
        for (int j = 0; j < 2; j++) {
            gluiShowWidget(gApp.arrows[2 * k + j], 1);
            if (gApp.viewState == VIEW_MOVE_X + k) gluiSetAlpha(gApp.arrows[2 * k + j], APP_ALPHA_ON);
        }
    }
    viewApplyProjection();
    int s = appSizes().icon;
    for (int k = 0; k < 3; k++) {
        for (int j = 0; j < 2; j++) {
            float p[3] = {gApp.offset[0], gApp.offset[1], gApp.offset[2]};
            p[k] += j == 0 ? -gApp.handleReach : gApp.handleReach;
            float w[3];
            renderProject(p, w);
            gluiSetPosition(gApp.arrows[2 * k + j], (int)w[0] - (s >> 1), (int)w[1] - (s >> 1), 3);
        }
    }
}

void appDisplay()
{
    // 1.-2. The view's spin and the running actions.
    viewSpin(0.9f);
    animateActions();
    // 3.-4. A cleared frame and one step of group loading.
    renderBeginFrame();
    openPart(nullptr, 1);
    // 5.-8. Button highlights.
    highlightModes();
    highlightViewState();
    // 9. The scene under the view offset.
    viewApplyProjection();
    glPushMatrix();
    viewApplyOffset();
    renderDrawScene(renderGet());
    glPopMatrix();
    // 10.-11. The arrow handles follow the part under placement.
    for (Widget *w : gApp.arrows) {
        gluiShowWidget(w, 0);
        gluiSetAlpha(w, APP_ALPHA_OFF);
    }
    if (gApp.placing) {
        placeHandles();
        if (gApp.inPlace[0] && gApp.inPlace[1] && gApp.inPlace[2]) partPlaced();
    }
    // 12. Overlay, swap and the pause.
    if (!appScreenshotFrame()) renderEndFrame();
}
