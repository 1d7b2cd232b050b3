// Build mode's heart: a part's model loaded into the scene, a part picked
// for placement (pushed off its place along as many axes as the difficulty
// says, with the arrow cross at its centre), dragged home axis by axis, and
// fixed in place with its progress saved.
#include "app/app.h"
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
    snprintf(path, sizeof path, "%s", kitPath(name));
    snprintf(folder, sizeof folder, "%s", kitPath(nullptr));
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

void loadPartModel(KitPart *part)
{
    if (!part) return;
    // 1.-2. The in-place model once placed, else the loose one.
    part->model = openKitModel(part->file, part->inPlace ? "" : "l_");
    // 3. The view covers the new model.
    refit(part->model);
    // 4. The view centre follows the scene.
    const float *c = renderSceneCentre(renderGet());
    viewSetOffset(c[0], c[1], c[2]);
    for (int i = 0; i < 3; i++) gApp.viewCentre[i] = c[i];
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

void selectPart(KitPart *part)
{
    if (!part || part == gApp.kit.root || part == gApp.selected) return;
    if (gApp.mode == MODE_PAINT) {
        selectForPainting(part);
        return;
    }
    Renderer *r = renderGet();
    // 1. The arrow cross, once per group shown. A placement abandoned for
    // this one takes its displaced model with it.
    renderClearSelection(r);
    if (gApp.placingModel) renderCloseModel(r, gApp.placingModel);
    gApp.placingModel = 0;
    if (!gApp.axisModel) gApp.axisModel = openKitModel("axis", "");
    // 2. The part's in-place model.
    gApp.placingModel = openKitModel(part->file, "");
    refit(gApp.placingModel);
    // 3. The view centres on the part's true place.
    renderSelect(r, gApp.placingModel);
    float c[3];
    centreOnSelection(c);
    // 4.-6. Sizes of part and cross; the cross scaled to suit.
    float partSize = largestSize(renderSelected(r));
    float ratio = scaleCross(partSize);
    // 7. The cross is drawn unlit.
    renderSetSelectedLit(r, 0);
    // 8. The cross moves to the part's centre.
    renderMoveSelected(r, c[0], c[1], c[2], 1);
    float t[3];
    renderSelectedTranslation(r, t);
    for (int i = 0; i < 3; i++) gApp.offset[i] = t[i] - c[i];
    // 9. Handle reach from the cross's own box.
    float box[2][3];
    modelBoxTransformed(renderFindModel(r, gApp.axisModel), nullptr, box);
    gApp.handleReach = box[1][0] * 1.2f * ratio;
    // 10.-11. Scatter along as many axes as the difficulty says.
    float spread = gApp.handleReach * 0.7f;
    for (int k = 0; k < 3; k++) {
        gApp.inPlace[k] = 1;
        part->scatter[k] = 0.0f;
        if (gApp.difficulty >= k + 1) {
            part->scatter[k] = randomBetween(-spread, spread);
            gApp.inPlace[k] = 0;
        }
    }
    // 12. Part and cross pushed off together.
    translateModel(gApp.placingModel, part->scatter[0], part->scatter[1], part->scatter[2]);
    translateModel(gApp.axisModel, part->scatter[0], part->scatter[1], part->scatter[2]);
    for (int k = 0; k < 3; k++) gApp.offset[k] += part->scatter[k];
    // 13. Handles fly in; the sticky buttons come up.
    for (Widget *w : gApp.arrows) {
        gluiShowWidget(w, 1);
        gluiFlyIn(w);
    }
    gApp.placing = 1;
    if (!gApp.menuOpen)
        for (Widget *w : gApp.stickyButtons) gluiShowWidget(w, 1);
    // 14. The part is under placement.
    gApp.selected = part;
}

void movePart(int model, float dx, float dy, float dz)
{
    // 1.-2. One event moves at most five tolerances.
    float tol = gApp.handleReach * 0.01f;
    float limit = tol > 0.0f ? tol * 5.0f : tol * -5.0f;
    float d[3] = {dx, dy, dz};
    for (float &v : d) v = v < -limit ? -limit : v > limit ? limit : v;
    // 3. Each moved axis either lands within the tolerance or moves on.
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
            if (gApp.inPlace[0] && gApp.inPlace[1] && gApp.inPlace[2]) partPlaced();
            else playCue(CUE_IN_PLACE);
        } else {
            playCue(CUE_MOVED);
        }
    }
    // 4. Both models move; a fixed part lands exactly in place.
    translateModel(model, d[0], d[1], d[2]);
    translateModel(gApp.axisModel, d[0], d[1], d[2]);
    for (int k = 0; k < 3; k++) gApp.offset[k] += d[k];
}

void partPlaced()
{
    KitPart *part = gApp.selected;
    if (!part || part == gApp.kit.root) return;
    Renderer *r = renderGet();
    // 1.-2. Done.
    playCue(CUE_DONE);
    part->inPlace = 1;
    // 3. The loose model goes; the placing model shows the part in place.
    if (part->model != gApp.placingModel) renderCloseModel(r, part->model);
    part->model = 0;
    // 4. The arrow cross goes.
    if (gApp.axisModel) {
        renderClearSelection(r);
        renderCloseModel(r, gApp.axisModel);
        gApp.axisModel = 0;
    }
    // 5. A complete group hands over to its parent. A single part is the
    // current group while it is placed, so its last placement climbs on
    // until a group still has members to place (or the root is reached).
    KitPart *root = gApp.kit.root;
    for (KitPart *group = gApp.currentGroup; group && group != root && countUnplaced(group) == 0;
         group = gApp.currentGroup) {
        gApp.currentGroup = findPart(&gApp.kit, group->parent);
        if (!gApp.currentGroup) gApp.currentGroup = root;
    }
    // 6. The part list of the current group. When the climb went past the
    // group on screen, the new current group opens, the finished one loose
    // in it, ready to be placed as one piece.
    KitPart *shown = findPart(&gApp.kit, part->parent);
    if (gApp.currentGroup && shown && gApp.currentGroup != shown) {
        showModeBar();
        gApp.pendingBar = BAR_PART_LIST;
        gApp.pendingGroup = gApp.currentGroup;
        openPart(gApp.currentGroup, 1);
    } else {
        showPartList(gApp.currentGroup);
    }
    // 7. Nothing under placement; the view rotates again.
    gApp.selected = nullptr;
    gApp.placingModel = 0;
    gApp.viewState = VIEW_ROTATE;
    gApp.savedViewState = 0;
    // 8.-9. Progress is saved, the frame redrawn.
    if (!gApp.screenshotPath[0]) saveProgress();
    appDisplay();
}

float randomBetween(float a, float b)
{
    if (a > b) {
        float t = a;
        a = b;
        b = t;
    }
    float r = (float)gluiRandomNext() / 32767.0f;
    return a + (float)((b - a) * r);
}

void translateModel(int model, float x, float y, float z)
{
    Renderer *r = renderGet();
    renderClearSelection(r);
    renderSelect(r, model);
    renderMoveSelected(r, x, y, z, 1);
}
