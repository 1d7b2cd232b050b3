// Build mode's heart: a part's model loaded into the scene, a part picked
// for placement (pushed off its place along as many axes as the difficulty
// says, with the arrow cross at its centre), dragged home axis by axis, and
// fixed in place with its progress saved.
#include "app/app_local.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include <cstdio>

// Largest extent of a model's own box along x, y and z.
static float largestSize(Model *model)
{
    float size[3];
    modelSize(model, nullptr, size);
    float m = size[0];
    if (size[1] > m) m = size[1];
    if (size[2] > m) m = size[2];
    return m;
}

// Opens one of the part's models from the kit folder: its id, or 0 with
// the loader's message printed once.
static int openKitModel(const char *file, const char *prefix)
{
    char name[APP_PATH_MAX], path[APP_PATH_MAX], folder[APP_PATH_MAX];
    snprintf(name, sizeof name, "%s%s.mod", prefix, file);
    snprintf(path, sizeof path, "%s", appKitPath(name));
    snprintf(folder, sizeof folder, "%s", appKitPath(nullptr));
    int id = renderOpenModel(renderGet(), path, folder);
    if (id == 0) printf("%s\n", modelLastError());
    return id;
}

// Refits the view to the scene after a model was added.
static void refit(int id)
{
    if (id <= 0) return;
    Renderer *r = renderGet();
    renderRecomputeRadius(r);
    viewFitRadius(renderSceneRadius(r));
}

// Centres the view on the selected model and keeps the point.
static void centreOnSelection(float c[3])
{
    renderSelectionCentre(renderGet(), c);
    viewSetOffset(c[0], c[1], c[2]);
    for (int i = 0; i < 3; i++) gApp.viewCentre[i] = c[i];
}

void placeLoadPartModel(KitPart *part)
{
    if (!part) return;
    // The in-place model once placed, else the loose one; the view covers
    // it and its centre follows the scene.
    part->model = openKitModel(part->file, part->inPlace ? "" : "l_");
    refit(part->model);
    const float *c = renderSceneCentre(renderGet());
    viewSetOffset(c[0], c[1], c[2]);
    for (int i = 0; i < 3; i++) gApp.viewCentre[i] = c[i];
    // The whole scene, turned as it is drawn about its centre, fits in the
    // free rectangle between the top buttons and the bar.
    if (part->model > 0) layoutFitScene();
}

// Paint mode: the part's in-place model, centred, with no arrows.
static void selectForPainting(KitPart *part)
{
    Renderer *r = renderGet();
    gApp.placingModel = openKitModel(part->file, "");
    refit(gApp.placingModel);
    renderClearSelection(r);
    renderSelect(r, gApp.placingModel);
    float c[3];
    centreOnSelection(c);
    // Shown alone: the part fills the free rectangle.
    layoutFitScene();
    gApp.selected = part;
}

// The arrow cross scaled against the part: the ratio of their sizes. When
// the cross is the larger, it shrinks to 1.25 times that ratio (at least
// 0.25 x 1.25); otherwise it keeps its own size.
static float scaleCross(float partSize)
{
    Renderer *r = renderGet();
    renderClearSelection(r);
    renderSelect(r, gApp.axisModel);
    float axisSize = largestSize(renderSelected(r));
    float ratio = axisSize > 0.0f ? partSize / axisSize : 0.0f;
    if (ratio < 1.0f) {
        ratio = (ratio > 0.25f ? ratio : 0.25f) * 1.25f;
        renderScaleSelected(r, ratio, ratio, ratio, 0);
    } else {
        ratio = 1.0f;
    }
    return ratio;
}

void placeSelectPart(KitPart *part) { placeSelectPartAt(part, nullptr); }

void placeSelectPartAt(KitPart *part, const float *scatter)
{
    if (!part || part == gApp.kit.root || part == gApp.selected) return;
    if (gApp.mode == MODE_PAINT) {
        selectForPainting(part);
        return;
    }
    Renderer *r = renderGet();
    // The arrow cross opens once per group shown. A placement abandoned for
    // this one takes its displaced model with it.
    renderClearSelection(r);
    if (gApp.placingModel) renderCloseModel(r, gApp.placingModel);
    gApp.placingModel = 0;
    if (!gApp.axisModel) gApp.axisModel = openKitModel("axis", "");
    // The part's in-place model, the view centred on its true place.
    gApp.placingModel = openKitModel(part->file, "");
    refit(gApp.placingModel);
    renderSelect(r, gApp.placingModel);
    float c[3];
    centreOnSelection(c);
    // The cross scaled to suit the part, drawn unlit, moved to its centre.
    float partSize = largestSize(renderSelected(r));
    float ratio = scaleCross(partSize);
    renderSetSelectedLit(r, 0);
    renderMoveSelected(r, c[0], c[1], c[2], 1);
    float t[3];
    renderSelectedTranslation(r, t);
    for (int i = 0; i < 3; i++) gApp.offset[i] = t[i] - c[i];
    // The handles reach just past the cross's own box.
    float box[2][3];
    modelBoxTransformed(renderFindModel(r, gApp.axisModel), nullptr, box);
    gApp.handleReach = box[1][0] * 1.2f * ratio;
    // Difficulty d pushes the part off along the first d axes (by the
    // amounts given when a placement is taken back).
    float spread = gApp.handleReach * 0.7f;
    for (int k = 0; k < 3; k++) {
        gApp.inPlace[k] = 1;
        part->scatter[k] = 0.0f;
        if (gApp.difficulty >= k + 1) {
            part->scatter[k] = scatter ? scatter[k] : placeRandomBetween(-spread, spread);
            gApp.inPlace[k] = 0;
        }
    }
    // Part and cross are pushed off together.
    placeTranslateModel(gApp.placingModel, part->scatter[0], part->scatter[1], part->scatter[2]);
    placeTranslateModel(gApp.axisModel, part->scatter[0], part->scatter[1], part->scatter[2]);
    for (int k = 0; k < 3; k++) gApp.offset[k] += part->scatter[k];
    // The handles fly in; the sticky buttons come up unless the menu covers them.
    for (Widget *w : gApp.arrows) {
        gluiShowWidget(w, 1);
        gluiFlyIn(w);
    }
    gApp.placing = 1;
    if (!gApp.menuOpen)
        for (Widget *w : gApp.stickyButtons) gluiShowWidget(w, 1);
    gApp.selected = part;
}

void placeMovePart(int model, float dx, float dy, float dz)
{
    // The part goes as far as it is moved (a drag follows the pointer).
    float tol = gApp.handleReach * PLACE_TOLERANCE;
    if (tol < 0.0f) tol = -tol;
    float d[3] = {dx, dy, dz};
    // Each moved axis either lands home (within the tolerance) or moves on.
    for (int k = 0; k < 3; k++) {
        if (d[k] == 0.0f) continue;
        gApp.inPlace[k] = 0;
        float o = gApp.offset[k], n = o + d[k];
        // A step may be larger than the window around home, so a step that
        // carries the part across its true place lands it there too.
        int crossed = (o < 0.0f && n > 0.0f) || (o > 0.0f && n < 0.0f);
        if ((-tol < n && n < tol) || crossed) {
            d[k] = -gApp.offset[k]; // ends exactly on the true place
            gApp.inPlace[k] = 1;
            if (gApp.inPlace[0] && gApp.inPlace[1] && gApp.inPlace[2]) placeFinishPart();
            else soundPlayCue(CUE_IN_PLACE);
        } else {
            soundPlayCue(CUE_MOVED);
        }
    }
    // Part and cross move together; a part landing home lands exactly.
    placeTranslateModel(model, d[0], d[1], d[2]);
    placeTranslateModel(gApp.axisModel, d[0], d[1], d[2]);
    for (int k = 0; k < 3; k++) gApp.offset[k] += d[k];
}

void placeFinishPart()
{
    KitPart *part = gApp.selected;
    if (!part || part == gApp.kit.root) return;
    Renderer *r = renderGet();
    soundPlayCue(CUE_DONE);
    part->inPlace = 1;
    // The loose model goes; the placing model now shows the part in place.
    if (part->model != gApp.placingModel) renderCloseModel(r, part->model);
    part->model = 0;
    if (gApp.axisModel) {
        renderClearSelection(r);
        renderCloseModel(r, gApp.axisModel);
        gApp.axisModel = 0;
    }
    // A complete group hands over to its parent. A single part is the
    // current group while it is placed, so its last placement climbs on
    // until a group still has members to place (or the root is reached).
    KitPart *root = gApp.kit.root;
    for (KitPart *group = gApp.currentGroup; group && group != root && countUnplaced(group) == 0;
         group = gApp.currentGroup) {
        gApp.currentGroup = findPart(&gApp.kit, group->parent);
        if (!gApp.currentGroup) gApp.currentGroup = root;
    }
    // The part list of the current group follows. When the climb went past the
    // group on screen, the new current group opens, the finished one loose
    // in it, ready to be placed as one piece.
    KitPart *shown = findPart(&gApp.kit, part->parent);
    if (gApp.currentGroup && shown && gApp.currentGroup != shown) {
        buildReloadGroup(gApp.currentGroup, BAR_PART_LIST);
    } else if (gApp.loading && gApp.pendingBar == BAR_PART_LIST) {
        // The group is still loading (a placement taken back reopens it):
        // its list is built when the load ends, now of the current group.
        gApp.pendingGroup = gApp.currentGroup;
    } else {
        barShowPartList(gApp.currentGroup);
    }
    // Nothing is under placement; drags turn the view again.
    gApp.selected = nullptr;
    gApp.placingModel = 0;
    gApp.viewState = VIEW_ROTATE;
    gApp.savedViewState = 0;
    // A screenshot run never writes progress.
    if (!gApp.screenshotPath[0]) {
        appSaveProgress();
        historyRecord(part);
    }
    if (guideKitComplete()) guideShowBanner();
    appDisplay();
}

float placeRandomBetween(float a, float b)
{
    return a <= b ? platformRandom(a, b) : platformRandom(b, a);
}

void placeTranslateModel(int model, float x, float y, float z)
{
    Renderer *r = renderGet();
    renderClearSelection(r);
    renderSelect(r, model);
    renderMoveSelected(r, x, y, z, 1);
}
