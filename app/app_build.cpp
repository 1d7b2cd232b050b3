// The build sequence: opening a group loads its members a few models per
// frame, then builds the bar that was asked for; opening a single part (or
// a finished sub-assembly) starts its placement; the part icons' clicks.
#include "app/app_local.h"

// The view, the bounds and the scene start afresh.
// Pan 0 and the zoom of a group just opened.
static void resetPanAndZoom()
{
    viewReset();
    // The fitted view at the reset zoom shows only the middle of a
    // group's ring of loose parts: open groups zoomed fully out.
    viewZoom(1.0e6f);
}

void buildFitView()
{
    resetPanAndZoom();
    Renderer *r = renderGet();
    renderRecomputeRadius(r);
    viewFitRadius(renderSceneRadius(r));
    viewSetOffset(gApp.viewCentre[0], gApp.viewCentre[1], gApp.viewCentre[2]);
    // Outside a placement the scene fits between the top buttons and the bar.
    if (!gApp.placing) layoutFitScene();
}

static void resetScene(int resetView)
{
    Renderer *r = renderGet();
    if (resetView) {
        resetPanAndZoom();
        viewFitRadius(100.0f);
        renderResetBounds(r, 100.0f);
        viewSetOffset(0.0f, 0.0f, 0.0f);
        renderSetSceneCentre(r, 0.0f, 0.0f, 0.0f);
    }
    renderReset(r, 1);
    choiceApplyDefaults();
    actionReset();
    // Every model is closed: no part keeps a stale id.
    gApp.placingModel = 0;
}

static double loadBudgetMs = APP_LOAD_BUDGET_MS;

double buildSetLoadBudgetMs(double ms)
{
    double before = loadBudgetMs;
    loadBudgetMs = ms;
    return before;
}

// Load step: queued models until the frame's work has taken the budget (at
// least one, so the members still appear a few at a time and the screen
// stays live), or the pending bar once the queue is empty.
static void loadStep()
{
    if (gApp.loadQueue) {
        do {
            placeLoadPartModel(gApp.loadQueue);
            gApp.loadQueue = gApp.loadQueue->next;
        } while (gApp.loadQueue && redrawFrameWorkMs() < loadBudgetMs);
        return;
    }
    if (gApp.pendingBar == BAR_NONE) return;
    gApp.loading = 0;
    if (gApp.splashPanel) screenAddStartButton();
    switch (gApp.pendingBar) {
    case BAR_PART_LIST: barShowPartList(gApp.pendingGroup); break;
    case BAR_RENDER: choiceShowBar(); break;
    case BAR_ACTIONS: actionShowBar(); break;
    default: break;
    }
    gApp.pendingBar = BAR_NONE;
}

void buildOpenPart(KitPart *part, int reset)
{
    if (!part) {
        loadStep();
        return;
    }
    Renderer *r = renderGet();
    if (gApp.axisModel) {
        renderCloseModel(r, gApp.axisModel);
        gApp.axisModel = 0;
    }
    // A group with members still to place opens; so do the root and, in
    // build mode, the current group however far it is done. Anything else
    // is one piece to place (or to paint).
    int allPlaced = countUnplaced(part) == 0;
    if (part == gApp.kit.root) {
        allPlaced = 0;
        reset = 1;
    }
    if (gApp.mode == MODE_BUILD && part == gApp.currentGroup) allPlaced = 0;
    if (part->first && !allPlaced) {
        resetScene(reset);
        for (KitPart *m = part->first; m; m = m->next) m->model = 0;
        gApp.loadQueue = part->first;
        gApp.loading = 1;
        return;
    }
    // Painting shows the piece alone; building adds it to the scene.
    if (gApp.mode == MODE_PAINT) resetScene(reset);
    placeSelectPart(part);
    if (gApp.mode == MODE_PAINT) paintShowBar();
    else if (gApp.mode == MODE_PLAY) actionShowBar();
}

void buildReloadGroup(KitPart *group, int bar)
{
    barShowModeBar();
    gApp.pendingBar = bar;
    gApp.pendingGroup = group;
    buildOpenPart(group, 1);
}

void buildStartOver()
{
    gApp.currentGroup = gApp.kit.root;
    gApp.selected = gApp.kit.root;
    buildReloadGroup(gApp.kit.root, BAR_PART_LIST);
}

void buildReselectPart()
{
    KitPart *p = gApp.selected;
    gApp.selected = gApp.kit.root;
    buildReloadGroup(p, BAR_PART_LIST);
}

void buildOnPartIcon(const char *name)
{
    KitPart *p = findPart(&gApp.kit, name);
    if (!p) return;
    // The root reloads the whole top level, nothing selected.
    if (p == gApp.kit.root) {
        soundPlayCue(CUE_SELECT);
        gApp.selected = nullptr;
        gApp.currentGroup = nullptr;
        buildReloadGroup(p, BAR_PART_LIST);
        return;
    }
    // The part under placement already: nothing.
    if (p == gApp.selected) return;
    soundPlayCue(CUE_SELECT);
    gApp.selected = nullptr;
    menuSetOpen(0);
    if (p != gApp.currentGroup) {
        // Another part or group becomes the current group, its own part list next.
        buildReloadGroup(p, BAR_PART_LIST);
        gApp.currentGroup = p;
    } else {
        // The current group opens again under its present bar.
        buildOpenPart(p, 1);
    }
}
