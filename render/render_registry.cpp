// The registry of open models, their instances (placements), the cached
// child-link transforms and the scene bounds.
#include "render/render_local.h"
#include <cstring>

// ---- [SECTION] lookups -----------------------------------------------------------

Model *renderFindModel(Renderer *r, int id)
{
    // Ids are positive. 0 stands for "no model" here and in the selection, so such ids are turned
    // away before the table is asked.
    if (!r || id <= 0) return nullptr;
    Model **entry = (Model **)tableFind(&r->models, id);
    return entry ? *entry : nullptr;
}

// Depth first through the child links of one tree, in link order.
static ChildLink *findLinkIn(Model *model, int id)
{
    // A walk over a table starts from slot -1 and ends when tableNextSlot gives a negative slot.
    // The loops below follow the same pattern.
    for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
         slot = tableNextSlot(&model->children, slot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
        if (!link->model) continue;
        // The link itself is tested before its subtree, so a parent wins over a descendant with
        // the same id.
        if (link->model->id == id) return link;
        ChildLink *deeper = findLinkIn(link->model, id);
        if (deeper) return deeper;
    }
    return nullptr;
}

// Searches below the registered models only and never matches a registered model itself. Callers
// that accept both kinds, such as renderSelect, ask renderFindModel first.
ChildLink *renderFindChildLink(Renderer *r, int id)
{
    if (!r || id <= 0) return nullptr;
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (!*entry) continue;
        ChildLink *link = findLinkIn(*entry, id);
        if (link) return link;
    }
    return nullptr;
}

// Returns the id of the first match, the model itself before its children, and 0 for no match.
static int findNameIn(Model *model, const char *name)
{
    if (strcmp(model->name, name) == 0) return model->id;
    for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
         slot = tableNextSlot(&model->children, slot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
        if (!link->model) continue;
        int id = findNameIn(link->model, name);
        if (id) return id;
    }
    return 0;
}

// The comparison is exact, case included, and with duplicate names the first in registry order
// wins. The id may belong to a child, which renderFindModel does not find but renderFindChildLink
// does.
int renderFindIdByName(Renderer *r, const char *name)
{
    if (!r || !name) return 0;
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (!*entry) continue;
        int id = findNameIn(*entry, name);
        if (id) return id;
    }
    return 0;
}

// ---- [SECTION] instances and link transforms ---------------------------------------

ModelInstance *renderInstance(Renderer *r, Model *model)
{
    if (!r || !model) return nullptr;
    // The model remembers the slot of its instance, -1 for none, which saves a search by id. If
    // the slot turns out empty, a new instance is made below.
    if (model->instanceSlot != -1) {
        ModelInstance *found = (ModelInstance *)tableAt(&r->instances, model->instanceSlot, 0);
        if (found) return found;
    }
    ModelInstance *in = (ModelInstance *)tableInsert(&r->instances, model->id);
    if (!in) return nullptr;
    model->instanceSlot = tableIndexOf(&r->instances, model->id, 0);
    // Clearing gives a zero translation. Scale and the matrices need their neutral values set by
    // hand, since a zero scale would collapse the model to a point.
    memset(in, 0, sizeof *in);
    in->modelId = model->id;
    in->lit = 1;
    in->scale[0] = in->scale[1] = in->scale[2] = 1.0f;
    matIdentity(in->placement);
    matIdentity(in->rotation);
    matIdentity(in->placementGL);
    in->normalsPending = 1;
    return in;
}

// Has to run after every change to translation, rotation or scale, because drawing reads only the
// finished placementGL. With the operand order noted in renderTurnSelected the product is rotation
// x translation x scale: points are scaled, moved, then turned about the origin, so the turn
// swings the translation along with it.
void renderUpdateInstance(ModelInstance *in)
{
    if (!in) return;
    float m[16];
    // Starting again from the identity keeps repeated calls from piling up on the previous
    // placement.
    matIdentity(in->placement);
    matMultiply(in->rotation, in->placement, in->placement);
    matIdentity(m);
    matTranslate(m, in->translation[0], in->translation[1], in->translation[2]);
    matMultiply(m, in->placement, in->placement);
    matIdentity(m);
    matScale(m, in->scale[0], in->scale[1], in->scale[2]);
    matMultiply(m, in->placement, in->placement);
    memcpy(in->placementGL, matToGL(in->placement), sizeof in->placementGL);
}

// Built on first use and then served from the cache, so a later change to the link's translation,
// rotation or scale does not show until drawHandle is back at -1, as renderReleaseModel leaves it.
ChildTransform *renderChildLinkTransform(Renderer *r, ChildLink *link)
{
    if (!r || !link || !link->model) return nullptr;
    if (link->drawHandle != -1) {
        ChildTransform *found = (ChildTransform *)tableAt(&r->childLinks, link->drawHandle, 0);
        if (found) return found;
    }
    // The cache is keyed by the child model's id, not by the link, and renderReleaseModel removes
    // the entry by the same key.
    int id = link->model->id;
    ChildTransform *t = (ChildTransform *)tableInsert(&r->childLinks, id);
    if (!t) return nullptr;
    link->drawHandle = tableIndexOf(&r->childLinks, id, 0);
    t->modelId = id;
    float m[16];
    // Translation x rotation x scale: the child is scaled and turned about its own origin before
    // it is moved to its place in the parent.
    matIdentity(t->matrix);
    matTranslate(t->matrix, link->translation[0], link->translation[1], link->translation[2]);
    matIdentity(m);
    matSetRotation3(m, link->rotation);
    matMultiply(m, t->matrix, t->matrix);
    matScale(t->matrix, link->scale[0], link->scale[1], link->scale[2]);
    memcpy(t->matrixGL, matToGL(t->matrix), sizeof t->matrixGL);
    return t;
}

// ---- [SECTION] release, open and close -----------------------------------------------

// Texture blocks of a layer's image sets: six GL names each, allocated
// with new[] by the image binding.
static void releaseTextures(Model *model)
{
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        for (int slot = tableNextSlot(&layer->images, -1); slot >= 0;
             slot = tableNextSlot(&layer->images, slot)) {
            LayerImage *image = (LayerImage *)tableAt(&layer->images, slot, 0);
            // drawHandle holds the address of the block as an integer, with -1 for an image that
            // has none.
            if (image->drawHandle == -1) continue;
            unsigned *block = (unsigned *)image->drawHandle;
            if (block) {
                for (int i = 0; i < 6; i++)
                    if (block[i]) glDeleteTextures(1, &block[i]);
                delete[] block;
            }
            // Without this a second release would delete the same block again.
            image->drawHandle = -1;
        }
    }
}

// Gives back what the renderer holds for a model and its child tree: textures, cached link
// transforms and instances. The model itself stays allocated. Callers run this before modelFree,
// since it walks the model's layers and links.
int renderReleaseModel(Renderer *r, Model *model)
{
    if (!r || !model) return 0;
    releaseTextures(model);
    for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
         slot = tableNextSlot(&model->children, slot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
        if (link->model && !renderReleaseModel(r, link->model)) return 0;
        if (link->drawHandle != -1) {
            if (link->model) tableRemove(&r->childLinks, link->model->id);
            link->drawHandle = -1;
        }
    }
    // The slot is reset together with the removal. A stale slot could lead renderInstance to the
    // instance of some other model.
    if (model->instanceSlot != -1) {
        tableRemove(&r->instances, model->id);
        model->instanceSlot = -1;
    }
    return 1;
}

// Returns the model's id, or 0 when it could not be registered. The instance already comes into
// being in renderGrowRadius, so the renderInstance call at the end normally just finds it.
int renderAddModel(Renderer *r, Model *model)
{
    if (!r || !model) return 0;
    renderGrowRadius(r, model);
    Model **entry = (Model **)tableInsert(&r->models, model->id);
    if (!entry) return 0;
    *entry = model;
    // Runs after the entry is filled in, so the new model is already in the registry when the
    // batches are built.
    renderBuildBatches(r);
    ModelInstance *in = renderInstance(r, model);
    return in ? in->modelId : model->id;
}

int renderOpenModel(Renderer *r, const char *path, const char *folder)
{
    if (!r || !path) return 0;
    Model *model = modelLoad(path, folder);
    if (!model) return 0;
    return renderAddModel(r, model);
}

// Takes registered models only; the id of a child gives 0. The scene radius keeps its value until
// renderRecomputeRadius is called.
int renderCloseModel(Renderer *r, int id)
{
    Model *model = renderFindModel(r, id);
    if (!model) return 0;
    renderReleaseModel(r, model);
    // Layer addresses of the freed model may come back in the next one.
    renderClearDrawLists(r);
    modelFree(model);
    // Removed by id, because the model is gone by now and can no longer be read.
    tableRemove(&r->models, id);
    return 1;
}

// Also the first step of renderReset, and of renderInit when a renderer was set up before.
int renderCloseAll(Renderer *r)
{
    if (!r) return 0;
    renderClearDrawLists(r);
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (!*entry) continue;
        renderReleaseModel(r, *entry);
        modelFree(*entry);
    }
    // Until this point the entries still hold the addresses of freed models, so nothing in the
    // loop may look a model up through the registry.
    tableClear(&r->models);
    renderResetBounds(r, 100.0f);
    return 1;
}

// ---- [SECTION] scene bounds ----------------------------------------------------------

void renderResetBounds(Renderer *r, float radius)
{
    if (!r) return;
    r->sceneRadius = radius;
    r->sceneCentre[0] = r->sceneCentre[1] = r->sceneCentre[2] = 0.0f;
}

// Only ever raises the radius. Making it smaller takes renderRecomputeRadius.
void renderGrowRadius(Renderer *r, Model *model)
{
    if (!r || !model) return;
    float size[3];
    modelSize(model, nullptr, size);
    ModelInstance *in = renderInstance(r, model);
    if (in)
        for (int i = 0; i < 3; i++) size[i] += in->translation[i];
    float m = size[0];
    if (size[1] > m) m = size[1];
    if (size[2] > m) m = size[2];
    // With a size of (30, 80, 20) and a translation of (0, 10, 0) the largest sum is 90, so a
    // radius of 100 becomes 180. A largest sum of 40 gives 80 and leaves it at 100.
    if (2.0f * m > r->sceneRadius) r->sceneRadius = 2.0f * m;
}

// Starts over from 100 and grows again over every model with fresh bounds. The reset also zeroes
// the scene centre, so a caller that wants a centre has to set it afterwards.
void renderRecomputeRadius(Renderer *r)
{
    if (!r) return;
    renderResetBounds(r, 100.0f);
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (!*entry) continue;
        modelComputeBounds(*entry);
        renderGrowRadius(r, *entry);
    }
}

// Returns 0 and leaves the output untouched when no model is registered.
int renderSceneBox(Renderer *r, float all[2][3])
{
    if (!r || !all) return 0;
    float box[2][3], grown[2][3];
    int any = 0;
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (!*entry) continue;
        ModelInstance *in = renderInstance(r, *entry);
        modelBoxTransformed(*entry, in ? in->placement : nullptr, box);
        for (int i = 0; i < 3; i++) {
            // The first model seeds the box, which has no starting value; later ones can only
            // widen it.
            if (!any || box[0][i] < grown[0][i]) grown[0][i] = box[0][i];
            if (!any || box[1][i] > grown[1][i]) grown[1][i] = box[1][i];
        }
        any = 1;
    }
    if (any)
        for (int i = 0; i < 3; i++) {
            all[0][i] = grown[0][i];
            all[1][i] = grown[1][i];
        }
    return any;
}

// The result points into the renderer and changes with the next call. The radius is recomputed
// first because that step clears the centre.
const float *renderSceneCentre(Renderer *r)
{
    if (!r) return nullptr;
    renderRecomputeRadius(r);
    float all[2][3];
    int any = renderSceneBox(r, all);
    // A box from -20 to 60 along x gives -20 + 80 * 0.5 = 20. An empty scene is centred on the
    // origin.
    for (int i = 0; i < 3; i++)
        r->sceneCentre[i] = any ? all[0][i] + (all[1][i] - all[0][i]) * 0.5f : 0.0f;
    return r->sceneCentre;
}

// Reads the stored value without recomputing, which is why renderFitView calls
// renderRecomputeRadius before it.
float renderSceneRadius(Renderer *r) { return r ? r->sceneRadius : 0.0f; }

// Holds only until the bounds are next reset or renderSceneCentre works out its own centre.
void renderSetSceneCentre(Renderer *r, float x, float y, float z)
{
    if (!r) return;
    r->sceneCentre[0] = x;
    r->sceneCentre[1] = y;
    r->sceneCentre[2] = z;
}
