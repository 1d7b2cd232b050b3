// The vertex batch and the normal-line batch: sized after every model load,
// filled in the first frame after it, drawn from in every later frame.
#include "render/render_local.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- [SECTION] sizing --------------------------------------------------------------

void renderBatchCapacities(Renderer *r, int *vertices, int *normals)
{
    int v = 0, n = 0;
    if (r) {
        for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
             slot = tableNextSlot(&r->models, slot)) {
            Model **entry = (Model **)tableAt(&r->models, slot, 0);
            if (!*entry) continue;
            int triangles = 0, segments = 0, children = 0, count = 0;
            modelTriangleStats(*entry, &triangles, &segments, &children, &count);
            v += modelVertexTotal(*entry);
            n += 3 * triangles + 3;
        }
    }
    if (vertices) *vertices = v;
    if (normals) *normals = n;
}

static void freeVertexArrays(VertexBatch &b)
{
    free(b.positions);
    free(b.colours);
    free(b.normals);
    free(b.texCoords);
    free(b.reflectCoords);
    b.positions = b.colours = b.normals = b.texCoords = b.reflectCoords = nullptr;
}

void renderFreeBatches(Renderer *r)
{
    if (!r) return;
    freeVertexArrays(r->batch);
    NormalBatch &nb = r->normalBatch;
    free(nb.positions);
    free(nb.colours);
    nb.positions = nb.colours = nullptr;
}

// Every model's draw handles back to -1.
static void resetModelHandles(Renderer *r)
{
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (*entry) modelResetHandles(*entry);
    }
}

// The vertex arrays for v vertices, pointed at by GL; the capacity they got
// (0 when out of memory: an empty batch, whose every push is refused with
// its message).
static int allocateVertexBatch(VertexBatch &b, int v)
{
    if (v <= 0) return v;
    b.positions = (float *)malloc(sizeof(float) * 3 * (size_t)v);
    b.colours = (float *)malloc(sizeof(float) * 4 * (size_t)v);
    b.normals = (float *)malloc(sizeof(float) * 3 * (size_t)v);
    b.texCoords = (float *)malloc(sizeof(float) * 2 * (size_t)v);
    b.reflectCoords = (float *)malloc(sizeof(float) * 2 * (size_t)v);
    if (!b.positions || !b.colours || !b.normals || !b.texCoords || !b.reflectCoords) {
        printf("woops cannot allocate %d batch vertices\n", v);
        freeVertexArrays(b);
        v = 0;
    }
    glVertexPointer(3, GL_FLOAT, 0, b.positions);
    glColorPointer(4, GL_FLOAT, 0, b.colours);
    glNormalPointer(GL_FLOAT, 0, b.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, b.texCoords);
    return v;
}

// The normal-line arrays for n entries; the capacity they got.
static int allocateNormalBatch(NormalBatch &nb, int n)
{
    if (n <= 0) return n;
    nb.positions = (float *)malloc(sizeof(float) * 3 * (size_t)n);
    nb.colours = (float *)malloc(sizeof(float) * 4 * (size_t)n);
    if (!nb.positions || !nb.colours) {
        printf("woops cannot allocate %d normal-line entries\n", n);
        free(nb.positions);
        free(nb.colours);
        nb.positions = nb.colours = nullptr;
        n = 0;
    }
    return n;
}

// The normal-line batch is empty again: every instance builds its lines
// anew, so no first and count point at entries that no longer exist.
static void markNormalsPending(Renderer *r)
{
    for (int slot = tableNextSlot(&r->instances, -1); slot >= 0;
         slot = tableNextSlot(&r->instances, slot)) {
        ModelInstance *in = (ModelInstance *)tableAt(&r->instances, slot, 0);
        in->normalsPending = 1;
        in->normalFirst = 0;
        in->normalCount = 0;
    }
}

void renderBuildBatches(Renderer *r)
{
    if (!r) return;
    resetModelHandles(r);
    int v = 0, n = 0;
    renderBatchCapacities(r, &v, &n);
    renderClearDrawLists(r);
    renderFreeBatches(r);
    VertexBatch &b = r->batch;
    NormalBatch &nb = r->normalBatch;
    // Out of vertex memory leaves both batches empty.
    int vertices = allocateVertexBatch(b, v);
    if (v > 0 && vertices == 0) n = 0;
    n = allocateNormalBatch(nb, n);
    // No array enabled; both batches empty and open.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    b.used = 0;
    b.capacity = vertices;
    b.fill = 1;
    nb.used = 0;
    nb.capacity = n;
    nb.open = 1;
    markNormalsPending(r);
}

// ---- [SECTION] pushing -------------------------------------------------------------

int batchPushVertex(Renderer *r, float x, float y, float z, float red, float green, float blue,
                    float alpha, float nx, float ny, float nz, float u, float v)
{
    if (!r) return 0;
    VertexBatch &b = r->batch;
    if (!b.fill || !b.positions) return 0;
    if (b.used >= b.capacity) {
        printf("woops vert limit reached = %d\n", b.capacity);
        return 0;
    }
    int i = b.used;
    float *p = b.positions + 3 * i, *c = b.colours + 4 * i, *n = b.normals + 3 * i;
    p[0] = x; p[1] = y; p[2] = z;
    c[0] = red; c[1] = green; c[2] = blue; c[3] = alpha;
    n[0] = nx; n[1] = ny; n[2] = nz;
    b.texCoords[2 * i] = u;
    b.texCoords[2 * i + 1] = v;
    b.reflectCoords[2 * i] = 0.0f;
    b.reflectCoords[2 * i + 1] = 0.0f;
    b.used++;
    return i;
}

int batchPushNormal(Renderer *r, float x, float y, float z, float red, float green, float blue)
{
    if (!r) return 0;
    NormalBatch &b = r->normalBatch;
    if (!b.open || !b.positions) return 0;
    if (b.used >= b.capacity) {
        printf("woops normal limit reached = %d\n", b.capacity);
        b.open = 0;
        return 0;
    }
    int i = b.used;
    float *p = b.positions + 3 * i, *c = b.colours + 4 * i;
    p[0] = x; p[1] = y; p[2] = z;
    c[0] = red; c[1] = green; c[2] = blue; c[3] = 1.0f;
    b.used++;
    return i;
}

// ---- [SECTION] polygons ------------------------------------------------------------

int renderPassKind(Renderer *r, LayerImage *image)
{
    if (!image) return PASS_PLAIN;
    if (image->amount < 0.0001f) return PASS_SKIP;
    if (image->mode == IMAGE_DECAL || image->mode == IMAGE_SMOOTH) return PASS_UVEE;
    if (!r->settings.reflect && image->amount < 1.0f) return PASS_SKIP;
    return image->mode == IMAGE_CUBEMAP ? PASS_CUBE : PASS_REFLECT;
}

// modelPointNormal and modelPointColour for a layer already found: the
// layer's entry for the point, else the Model's, else (colour) the layer's
// own colour. A mesh asks for every vertex, so the layer is not looked up
// by name each time.
static PointNormal *layerPointNormal(Model *model, Layer *layer, int index)
{
    PointNormal *normal = (PointNormal *)tableFind(&layer->normals, index);
    return normal ? normal : (PointNormal *)tableFind(&model->normals, index);
}

static const PointColour *layerPointColour(Model *model, Layer *layer, int index)
{
    PointColour *colour = (PointColour *)tableFind(&layer->colours, index);
    if (!colour) colour = (PointColour *)tableFind(&model->colours, index);
    return colour ? colour : (const PointColour *)layer->colour;
}

// Stores one polygon's vertices for a pass; the first index answered
// becomes the slot's start.
static void storePolygon(Renderer *r, Model *model, Layer *layer, Polygon *polygon,
                         LayerImage *image, int kind, int slot)
{
    const RenderSettings &s = r->settings;
    int first = -1;
    for (int k = 0; k < polygon->vertexCount; k++) {
        int index = polygon->vertices[k];
        ModelPoint *p = modelFindPoint(model, index);
        float position[3] = {0.0f, 0.0f, 0.0f};
        if (p) { position[0] = p->x; position[1] = p->y; position[2] = p->z; }
        // Without lighting no normal is looked up; (0, 0, 1) stands in.
        float normal[3] = {0.0f, 0.0f, 1.0f};
        if (s.lighting) {
            PointNormal *pn = layerPointNormal(model, layer, index);
            if (pn) { normal[0] = pn->x; normal[1] = pn->y; normal[2] = pn->z; }
        }
        float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        if (s.vertexColours) {
            const PointColour *pc = layerPointColour(model, layer, index);
            colour[0] = pc->red; colour[1] = pc->green; colour[2] = pc->blue; colour[3] = pc->alpha;
        }
        if (image) colour[3] *= image->amount;
        float u = 0.0f, v = 0.0f;
        if (kind == PASS_UVEE) {
            Uvee *uv = (Uvee *)tableFind(&image->uvees, index);
            if (uv) { u = uv->u; v = uv->v; }
        }
        int at = batchPushVertex(r, position[0], position[1], position[2], colour[0], colour[1],
                                 colour[2], colour[3], normal[0], normal[1], normal[2], u, v);
        if (k == 0) first = at;
    }
    polygon->handles[slot] = first;
}

// A pass whose start is still -1 outside the fill frame (a setting or the
// selection kept it from being drawn then) is stored now while the batch
// has room for all of it; otherwise it stays unstored and is not drawn.
static void storeOnDemand(Renderer *r, Model *model, Layer *layer, Polygon *polygon,
                          LayerImage *image, int kind, int slot)
{
    VertexBatch &b = r->batch;
    if (!b.positions || b.used + polygon->vertexCount > b.capacity) return;
    b.fill = 1;
    storePolygon(r, model, layer, polygon, image, kind, slot);
    b.fill = 0;
}

int renderPolygonStart(Renderer *r, Model *model, Layer *layer, Polygon *polygon,
                        LayerImage *image, int kind, int slot)
{
    VertexBatch &b = r->batch;
    if (polygon->handles[slot] == -1) {
        if (b.fill) storePolygon(r, model, layer, polygon, image, kind, slot);
        else storeOnDemand(r, model, layer, polygon, image, kind, slot);
    }
    int start = polygon->handles[slot];
    // Never draw from a negative start or past the entries stored.
    if (start < 0 || start + polygon->vertexCount > b.used) return -1;
    return start;
}

// Texture-coordinate source of a pass: 1 when the pass can be drawn.
static int passTexCoords(Renderer *r, int kind, int start, int count)
{
    VertexBatch &b = r->batch;
    if (kind == PASS_UVEE && r->settings.textures) {
        glTexCoordPointer(2, GL_FLOAT, 0, b.texCoords);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else if ((kind == PASS_CUBE || kind == PASS_REFLECT) && r->settings.reflect) {
        if (!batchReflectCoords(r, start, count, kind == PASS_CUBE)) return 0;
        glTexCoordPointer(2, GL_FLOAT, 0, b.reflectCoords);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return 1;
}

static void batchPointers(Renderer *r)
{
    VertexBatch &b = r->batch;
    glVertexPointer(3, GL_FLOAT, 0, b.positions);
    glColorPointer(4, GL_FLOAT, 0, b.colours);
    glNormalPointer(GL_FLOAT, 0, b.normals);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (r->settings.lighting) glEnableClientState(GL_NORMAL_ARRAY);
}

static void disableArrays()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

int renderDrawPolygon(Renderer *r, Model *model, Layer *layer, Polygon *polygon,
                      LayerImage *image, int slot)
{
    if (!r || !model || !layer || !polygon) return 0;
    // Passes beyond slot 3 and skipped images draw nothing.
    if (slot < 0 || slot > 3) return 0;
    int kind = renderPassKind(r, image);
    if (kind == PASS_SKIP) return 0;
    // Start, filling the batch when needed.
    int n = polygon->vertexCount;
    int start = renderPolygonStart(r, model, layer, polygon, image, kind, slot);
    if (start < 0) return 0;
    // Texture coordinates.
    if (!passTexCoords(r, kind, start, n)) return 0;
    // Arrays and draws.
    const RenderSettings &s = r->settings;
    batchPointers(r);
    if (s.triangles) glDrawArrays(s.wireframe ? GL_LINE_STRIP : GL_TRIANGLE_STRIP, start, n);
    if (s.points) {
        glDisableClientState(GL_NORMAL_ARRAY);
        glPointSize(3.0f);
        glDrawArrays(GL_POINTS, start, n);
    }
    // Arrays off again.
    disableArrays();
    return n > 2 ? n - 2 : 0;
}

int renderDrawPolygons(Renderer *r, Model *model, Layer *layer, LayerImage *image, int slot)
{
    if (!r || !model || !layer) return 0;
    if (slot < 0 || slot > 3) return 0;
    int kind = renderPassKind(r, image);
    if (kind == PASS_SKIP) return 0;
    // Merged draws for passes whose texture coordinates do not change per
    // frame; reflection passes recompute theirs polygon by polygon.
    if (r->mergeDraws && (kind == PASS_PLAIN || kind == PASS_UVEE)) {
        RenderDrawList *list = renderDrawListFor(r, model, layer, image, slot);
        if (list) {
            passTexCoords(r, kind, 0, 0);
            batchPointers(r);
            int triangles = renderDrawListDraw(r, list);
            disableArrays();
            return triangles;
        }
    }
    int triangles = 0;
    for (int i = tableNextSlot(&layer->polygons, -1); i >= 0;
         i = tableNextSlot(&layer->polygons, i)) {
        Polygon *polygon = (Polygon *)tableAt(&layer->polygons, i, 0);
        triangles += renderDrawPolygon(r, model, layer, polygon, image, slot);
    }
    return triangles;
}

// ---- [SECTION] normal lines ----------------------------------------------------------

static float distance(const float *a, const float *b)
{
    float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// One normal line at vertex p of a triangle with the mean edge length s.
static void pushNormalLine(Renderer *r, Model *model, Layer *layer, int index, const float *p,
                           float s)
{
    float n[3] = {0.0f, 0.0f, 1.0f};
    float length = 0.75f * s;
    PointNormal *own = (PointNormal *)tableFind(&layer->normals, index);
    PointNormal *pn = own ? own : modelPointNormal(model, layer->name, index);
    if (pn) { n[0] = pn->x; n[1] = pn->y; n[2] = pn->z; }
    if (own) length = s;
    float colour[3] = {fabsf(n[0]), fabsf(n[1]), fabsf(n[2])};
    batchPushNormal(r, p[0], p[1], p[2], colour[0], colour[1], colour[2]);
    batchPushNormal(r, p[0] + length * n[0], p[1] + length * n[1], p[2] + length * n[2],
                    colour[0], colour[1], colour[2]);
}

int renderBuildNormals(Renderer *r, Model *model, Layer *layer)
{
    if (!r || !model || !layer) return 0;
    int attempted = 0;
    for (int slot = tableNextSlot(&layer->polygons, -1); slot >= 0;
         slot = tableNextSlot(&layer->polygons, slot)) {
        Polygon *polygon = (Polygon *)tableAt(&layer->polygons, slot, 0);
        if (polygon->vertexCount < 3) continue;
        float tri[3][3];
        int idx[3];
        for (int k = 0; k < polygon->vertexCount; k++) {
            // Keep the last three vertices as the strip advances.
            if (k >= 3) {
                memcpy(tri[0], tri[1], sizeof tri[0]);
                memcpy(tri[1], tri[2], sizeof tri[0]);
                idx[0] = idx[1];
                idx[1] = idx[2];
            }
            int at = k < 3 ? k : 2;
            idx[at] = polygon->vertices[k];
            ModelPoint *p = modelFindPoint(model, idx[at]);
            tri[at][0] = p ? p->x : 0.0f;
            tri[at][1] = p ? p->y : 0.0f;
            tri[at][2] = p ? p->z : 0.0f;
            if (k < 2) continue;
            float s = (distance(tri[1], tri[0]) + distance(tri[2], tri[1]) +
                       distance(tri[0], tri[2])) / 3.0f;
            if (k == 2) {
                for (int j = 0; j < 3; j++) pushNormalLine(r, model, layer, idx[j], tri[j], s);
                attempted += 6;
            } else {
                pushNormalLine(r, model, layer, idx[2], tri[2], s);
                attempted += 2;
            }
        }
    }
    return attempted;
}

void renderDrawNormals(Renderer *r, Model *model)
{
    if (!r || !model) return;
    // 1. The instance, created for a child model when needed.
    ModelInstance *in = renderInstance(r, model);
    if (!in) return;
    int instanceSlot = model->instanceSlot;
    // 2. Plain coloured lines.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // 3. Build the first time; nothing is drawn in that frame.
    if (in->normalsPending) {
        int before = r->normalBatch.used, sum = 0;
        for (int slot = tableNextSlot(&model->layers, -1); slot >= 0;
             slot = tableNextSlot(&model->layers, slot)) {
            Layer *layer = (Layer *)tableAt(&model->layers, slot, 0);
            sum += renderBuildNormals(r, model, layer);
        }
        in = (ModelInstance *)tableAt(&r->instances, instanceSlot, 0);
        if (!in || sum <= 0 || in->normalCount != 0) return;
        // First and count describe the entries actually stored, whole
        // lines only, even after an overflow refused some.
        in->normalFirst = before;
        in->normalCount = (r->normalBatch.used - before) & ~1;
        in->normalsPending = 0;
        return;
    }
    // 4. Draw.
    if (in->normalCount <= 0 || !r->normalBatch.positions) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glVertexPointer(3, GL_FLOAT, 0, r->normalBatch.positions);
    glColorPointer(4, GL_FLOAT, 0, r->normalBatch.colours);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_LINES, in->normalFirst, in->normalCount);
    glPopMatrix();
}
