// The renderer object: creation, reset, the fixed light and material state
// and the bracket around every frame.
#include "render/render_local.h"
#include "glui/glui_window.h"
#include "platform/platform.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include <cstdio>
#include <cstring>

// Process-wide renderer state that outlives renderInit, which clears the
// Renderer record itself.
struct RenderProcess {
    Renderer own;            // the record used until the application names its own
    Renderer *current;       // the one renderer of the process: own or the application's
    int bannerPrinted;       // 1 once renderInit has printed the start-up line
    float clearColour[3];    // set by renderSetClearColour, black again at window start
};

static RenderProcess renderProcess = {{}, &renderProcess.own, 0, {0.0f, 0.0f, 0.0f}};

Renderer *renderGet() { return renderProcess.current; }

void renderSetInstance(Renderer *place)
{
    renderProcess.current = place ? place : &renderProcess.own;
}

// Registry, instances, child-link cache and deferred list, empty.
static void initTables(Renderer *r)
{
    tableInit(&r->models, sizeof(Model *), TABLE_BY_VALUE);
    tableInit(&r->deferred, sizeof(DeferredLayer), TABLE_UNKEYED);
    tableInit(&r->instances, sizeof(ModelInstance), TABLE_BY_VALUE);
    tableInit(&r->childLinks, sizeof(ChildTransform), TABLE_BY_VALUE);
    tableInit(&r->drawLists, sizeof(RenderDrawList *), TABLE_BY_VALUE);
}

// Draw lists and every table released (the models are closed first).
static void freeTables(Renderer *r)
{
    renderClearDrawLists(r);
    tableFree(&r->models);
    tableFree(&r->deferred);
    tableFree(&r->instances);
    tableFree(&r->childLinks);
    tableFree(&r->drawLists);
}

Renderer *renderInit()
{
    Renderer *r = renderProcess.current;
    fileInit();
    // A renderer set up before gives back what it holds before it is cleared.
    if (r->models.elementSize > 0) {
        renderCloseAll(r);
        freeTables(r);
        renderFreeBatches(r);
    }
    memset(r, 0, sizeof *r);
    initTables(r);
    renderClearSelection(r);
    r->pointColour[0] = 1.0f;
    r->pointColour[1] = 1.0f;
    r->pointColour[2] = 0.0f;
    r->pointColour[3] = 1.0f;
    r->mergeDraws = 1;
    if (!renderProcess.bannerPrinted) {
        printf("Rendering with OpenGL (direct mode)\n");
        fflush(stdout);
        renderProcess.bannerPrinted = 1;
    }
    gluiSetViewHooks(renderViewStart, renderSetupLights, renderViewResize);
    renderReset(r, 1);
    return r;
}

void renderReset(Renderer *r, int withDefaults)
{
    if (!r) return;
    // 1. Close every model.
    renderCloseAll(r);
    // 2. Empty tables of the same kinds.
    freeTables(r);
    initTables(r);
    // 3. No selection (pivot and axis stay) and no focus.
    r->selectedId = 0;
    renderSetFocus(r, 0, nullptr, 0);
    // 4. Defaults.
    if (withDefaults) renderDefaultSettings(r);
    // 5. Scene bounds.
    renderResetBounds(r, 100.0f);
}

void renderSetupLights()
{
    const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    const float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float lightAmbient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float light1Position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glEnable(GL_LIGHTING);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, 1.0f);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glDepthFunc(GL_LEQUAL);
}

void renderSetClearColour(float red, float green, float blue)
{
    renderProcess.clearColour[0] = red;
    renderProcess.clearColour[1] = green;
    renderProcess.clearColour[2] = blue;
    glClearColor(red, green, blue, 0.0f);
}

const float *renderGetClearColour() { return renderProcess.clearColour; }

void renderBeginFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
}

void renderFinishFrame()
{
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    renderDrawOverlay();
    glFlush();
}

void renderEndFrame()
{
    renderFinishFrame();
    gluiSwapBuffers();
    // Paced to 60 frames a second: the frame sleeps only what is left of its
    // period after the work. Under the test clock frames follow each other
    // as fast as they draw.
    if (!platformTestClockStep()) platformPaceFrame(RENDER_FRAME_PERIOD_MS);
}

// ---- [SECTION] window hooks ----------------------------------------------------

void renderViewStart(int width, int height)
{
    viewResetState();
    for (float &c : renderProcess.clearColour) c = 0.0f;
    viewSetWindowSize(width, height);
    viewInitExtents(width, height);
}

void renderViewResize(int width, int height) { viewSetWindowSize(width, height); }
