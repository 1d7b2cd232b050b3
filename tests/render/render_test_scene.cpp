// Test scene helpers; see render_test_scene.h.
#include "tests/render/render_test_scene.h"
#include "glui/glui_window.h"
#include <GL/gl.h>

// Keeps one window for the whole test process and draws and samples scenes in it. sceneOpen comes
// first, since drawing and projection need its window. After sceneDraw, sceneFind and sceneAll
// compare pixels around a position, which sceneProject can supply.
static bool windowOpen;

static void ignoreEvents(UiEvent *) {}

bool sceneOpen(Renderer **r)
{
    *r = renderInit();
    // The flag is set only on success, so a later call tries again after a failure.
    if (!windowOpen) {
        if (!gluiInit("velmora-render-test", SCENE_W, SCENE_H, 0, ignoreEvents)) return false;
        windowOpen = true;
        // Stops after 20 polls even if the width never matches.
        for (int i = 0; i < 20 && gluiWindowWidth() != SCENE_W; i++) gluiPollEvents();
    }
    gluiStart(0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

void sceneFit(Renderer *r)
{
    renderFitView(r);
}

void sceneDraw(Renderer *r)
{
    renderBeginFrame();
    renderDrawView(r);
    renderFinishFrame();
}

void sceneProject(float x, float y, float z, int *px, int *py)
{
    viewApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    // The offset must not stay in the model-view matrix, which keeps the rotation between calls.
    glPushMatrix();
    viewApplyOffset();
    // out[1] counts down from the top: 50 becomes row 150.
    float p[3] = {x, y, z}, out[3];
    renderProject(p, out);
    glPopMatrix();
    *px = (int)out[0];
    *py = (int)(SCENE_H - out[1]);
}

bool sceneFind(int x, int y, int radius, int r, int g, int b, int tolerance)
{
    for (int dy = -radius; dy <= radius; dy++)
        for (int dx = -radius; dx <= radius; dx++)
            if (testNear(testPixel(x + dx, y + dy), r, g, b, tolerance)) return true;
    return false;
}

bool sceneAll(int x, int y, int radius, int r, int g, int b, int tolerance)
{
    // Radius 1 checks 9 pixels; a negative radius checks none and gives true.
    for (int dy = -radius; dy <= radius; dy++)
        for (int dx = -radius; dx <= radius; dx++)
            if (!testNear(testPixel(x + dx, y + dy), r, g, b, tolerance)) return false;
    return true;
}
