// The build sequence: opening a group loads its members one model per
// frame, then builds the bar that was asked for; opening a single part (or
// a finished sub-assembly) starts its placement; the part icons' clicks.
#include "app/app.h"

// The view, the bounds and the scene start afresh.
static void resetScene(int resetView)
{
    Renderer *r = renderGet();
    if (resetView) {
        viewReset();
        // The fitted view at the reset zoom shows only the middle of a
        // group's ring of loose parts: open groups zoomed fully out.
        viewZoom(1.0e6f);
        viewFitRadius(100.0f);
        renderResetBounds(r, 100.0f);
        viewSetOffset(0.0f, 0.0f, 0.0f);
        renderSetSceneCentre(r, 0.0f, 0.0f, 0.0f);
        applyRenderDefaults();
    }
    renderReset(r, 1);
    applyRenderDefaults();
    resetActions();
    // Every model is closed: no part keeps a stale id.
    gApp.placingModel = 0;
}

// Load step: one queued model, or the pending bar once the queue is empty.
static void loadStep()
{
    if (gApp.loadQueue) {
        loadPartModel(gApp.loadQueue);
        gApp.loadQueue = gApp.loadQueue->next;
        return;
    }
    if (gApp.pendingBar == BAR_NONE) return;
    gApp.loading = 0;
    if (gApp.splashPanel) addStartButton();
    switch (gApp.pendingBar) {
    case BAR_PART_LIST: showPartList(gApp.pendingGroup); break;
    case BAR_RENDER: showRenderBar(); break;
    case BAR_ACTIONS: showActionBar(); break;
    default: break;
    }
    gApp.pendingBar = BAR_NONE;
}

void openPart(KitPart *part, int reset)
{
    if (!part) {
        loadStep();
        return;
    }
    Renderer *r = renderGet();
    // 1. The arrow cross goes.
    if (gApp.axisModel) {
        renderCloseModel(r, gApp.axisModel);
        gApp.axisModel = 0;
    }
    // 2.-3. Whether this is a piece to place or a group to open.
    int allPlaced = countUnplaced(part) == 0;
    if (part == gApp.kit.root) {
        allPlaced = 0;
        reset = 1;
    }
    if (gApp.mode == MODE_BUILD && part == gApp.currentGroup) allPlaced = 0;
    if (part->first && !allPlaced) {
        // 4. Group: empty the scene and queue its members.
        resetScene(reset);
        for (KitPart *m = part->first; m; m = m->next) m->model = 0;
        gApp.loadQueue = part->first;
        gApp.loading = 1;
        return;
    }
    // 5. Piece: painting shows it alone; building adds it to the scene.
    if (gApp.mode == MODE_PAINT) resetScene(reset);
    selectPart(part);
    if (gApp.mode == MODE_PAINT) showPaintBar();
    else if (gApp.mode == MODE_PLAY) showActionBar();
}

void startOver()
{
    showModeBar();
    gApp.currentGroup = gApp.kit.root;
    gApp.selected = gApp.kit.root;
    gApp.pendingBar = BAR_PART_LIST;
    gApp.pendingGroup = gApp.kit.root;
    openPart(gApp.kit.root, 1);
}

void reselectPart()
{
    KitPart *p = gApp.selected;
    gApp.selected = gApp.kit.root;
    showModeBar();
    gApp.pendingBar = BAR_PART_LIST;
    gApp.pendingGroup = p;
    openPart(p, 1);
}

void onPartIcon(const char *name)
{
    // 1. The part of the icon.
    KitPart *p = findPart(&gApp.kit, name);
    if (!p) return;
    // 2. The root reloads the whole top level.
    if (p == gApp.kit.root) {
        playCue(CUE_SELECT);
        showModeBar();
        gApp.pendingBar = BAR_PART_LIST;
        gApp.pendingGroup = p;
        gApp.selected = nullptr;
        gApp.currentGroup = nullptr;
        openPart(p, 1);
        return;
    }
    // 3. The part under placement already: nothing.
    if (p == gApp.selected) return;
    // 4. Another part or group.
    playCue(CUE_SELECT);
    gApp.selected = nullptr;
    menuShow("close");
    if (p != gApp.currentGroup) {
        // 5. It becomes the current group, with its own part list next.
        showModeBar();
        gApp.pendingBar = BAR_PART_LIST;
        gApp.pendingGroup = p;
        openPart(p, 1);
        gApp.currentGroup = p;
    } else {
        // 6. The current group opens again.
        openPart(p, 1);
    }
}

void rebuildBar()
{
    switch (gApp.mode) {
    case MODE_BUILD: showPartList(gApp.selected); break;
    case MODE_PAINT:
        showPartList(gApp.selected);
        showPaintBar();
        break;
    case MODE_PLAY: showActionBar(); break;
    default: break;
    }
}
