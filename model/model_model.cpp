// The Model's life (create, free, vertex storage), its lookups, geometry
// helpers and the queries the renderer uses.
#include "model/model_local.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- [SECTION] vertex storage -------------------------------------------------
// Polygon and line vertex arrays come from large blocks owned by the Model,
// so a mesh of a million triangles costs a handful of allocations.

struct ModelArenaBlock {
    // Blocks form a chain from ModelArena::head. Allocations are cut only from the head block; the
    // ones behind it are kept until modelArenaFree.
    ModelArenaBlock *next;
    int32_t used, capacity;  // in vertex indices
    // The array runs on past the struct. Allocations add capacity indices to
    // sizeof(ModelArenaBlock), so vertices follow the header in one piece and a single free
    // releases both.
    int32_t data[1];
};
// Recent point lookups, direct-mapped by index; every entry is dropped when
// the point table's storage moves.
enum { POINT_CACHE_SIZE = 1024 };
// A null point marks an empty entry. The index alone cannot, because zeroed memory would look like
// a cached point 0.
struct PointCacheEntry { int32_t index; ModelPoint *point; };
struct ModelArena {
    ModelArenaBlock *head;
    const uint8_t *pointData; // the points' storage the entries point into
    PointCacheEntry points[POINT_CACHE_SIZE];
};

// The arena is made on first use, zeroed, so it starts with no blocks and an empty cache. The
// answer is null when that allocation fails, and callers have to test for it.
static ModelArena *arenaOf(Model *model)
{
    if (!model->arena) model->arena = (ModelArena *)calloc(1, sizeof(ModelArena));
    return model->arena;
}

ModelPoint *modelFindPointCached(Model *model, int index)
{
    // Points numbered 1, 2, 3 ... are found by arithmetic: no cache is faster.
    if (model && !model->points.index) return modelFindPoint(model, index);
    // Without an arena there is no cache to use, so the plain lookup still gives the right answer,
    // only slower.
    ModelArena *arena = model ? arenaOf(model) : nullptr;
    if (!arena) return modelFindPoint(model, index);
    // The entries hold pointers into the point table's storage. Once that storage is replaced they
    // would dangle, so they are all cleared before one is read.
    if (arena->pointData != model->points.data) {
        memset(arena->points, 0, sizeof arena->points);
        arena->pointData = model->points.data;
    }
    // The cast keeps a negative index inside the array: -1 becomes 4294967295 and lands in entry
    // 1023. Points 5 and 1029 share entry 5, which is why the stored index is compared before a
    // hit is accepted.
    PointCacheEntry &entry = arena->points[(uint32_t)index % POINT_CACHE_SIZE];
    if (entry.point && entry.index == index) return entry.point;
    ModelPoint *point = modelFindPoint(model, index);
    // Only found points are stored. A miss is looked up again next time, so a point that is
    // defined later is not hidden by an old answer.
    if (point) entry = PointCacheEntry{index, point};
    return point;
}

enum { ARENA_BLOCK_MIN = 1 << 16 };

// Hands out count consecutive indices by moving the head block's used mark. The memory is not
// initialised, cannot be given back singly, and stays at its address until modelArenaFree. The
// answer is null for a count of zero or less and when memory runs out.
int32_t *modelArenaAlloc(Model *model, int count)
{
    if (!model || count <= 0 || !arenaOf(model)) return nullptr;
    ModelArenaBlock *block = model->arena->head;
    // A vertex array never spans two blocks. When the head's remaining room is too small, it is
    // left unused and a new block becomes the head.
    if (!block || block->capacity - block->used < count) {
        // A new block holds at least 65536 indices, or the whole request if that is larger.
        int capacity = count > ARENA_BLOCK_MIN ? count : ARENA_BLOCK_MIN;
        // Doubling keeps the number of blocks low for big meshes: after a head of 65536, a small
        // request gets a block of 131072. A request for 200000 keeps its own size, being larger
        // than the double.
        if (block && block->capacity < (1 << 22) && capacity < block->capacity * 2)
            capacity = block->capacity * 2;
        block = (ModelArenaBlock *)malloc(sizeof(ModelArenaBlock) + sizeof(int32_t) * (size_t)capacity);
        if (!block) return nullptr;
        block->next = model->arena->head;
        block->used = 0;
        block->capacity = capacity;
        model->arena->head = block;
    }
    int32_t *out = block->data + block->used;
    block->used += count;
    return out;
}

// Touches no Model, so the block can be filled on its own. The caller writes through
// modelArenaBlockData, records the used count with modelArenaBlockShrink, and then passes the
// block to modelArenaAdopt or modelArenaBlockFree.
ModelArenaBlock *modelArenaBlockCreate(int capacity)
{
    if (capacity <= 0) return nullptr;
    ModelArenaBlock *block =
        (ModelArenaBlock *)malloc(sizeof(ModelArenaBlock) + sizeof(int32_t) * (size_t)capacity);
    if (!block) return nullptr;
    block->next = nullptr;
    block->used = 0;
    block->capacity = capacity;
    return block;
}

int32_t *modelArenaBlockData(ModelArenaBlock *block) { return block ? block->data : nullptr; }

int modelArenaBlockCapacity(const ModelArenaBlock *block) { return block ? block->capacity : 0; }

// Besides returning memory, this is the step that sets used, which is 0 after creation. If a
// filled block became the head with used still 0, modelArenaAlloc would hand out its filled part
// again. Pointers taken from the block earlier must be fetched anew, since realloc may move it. A
// used count outside 1..capacity changes nothing.
ModelArenaBlock *modelArenaBlockShrink(ModelArenaBlock *block, int used)
{
    if (!block || used <= 0 || used > block->capacity) return block;
    ModelArenaBlock *smaller =
        (ModelArenaBlock *)realloc(block, sizeof(ModelArenaBlock) + sizeof(int32_t) * (size_t)used);
    // A failed realloc leaves the old block intact, so it is kept with its full capacity and only
    // the used count is recorded.
    if (!smaller) smaller = block;
    else smaller->capacity = used;
    smaller->used = used;
    return smaller;
}

// Only for a block that no Model has adopted; an adopted one is freed by modelArenaFree, and
// freeing it here as well would free it twice.
void modelArenaBlockFree(ModelArenaBlock *block) { free(block); }

int modelArenaAdopt(Model *model, ModelArenaBlock *block)
{
    // On a 0 answer nothing was linked, so the caller still owns the block and has to free it.
    if (!model || !block || !arenaOf(model)) return 0;
    // Behind the block in use, which keeps its room for later shapes.
    ModelArenaBlock *head = model->arena->head;
    // If the Model has no block yet, the adopted one becomes the head, and later allocations use
    // whatever room its capacity leaves beyond used.
    if (head) {
        block->next = head->next;
        head->next = block;
    } else {
        block->next = nullptr;
        model->arena->head = block;
    }
    return 1;
}

// Frees the point cache along with the vertex blocks, so the vertex pointers of all the Model's
// polygons and lines are invalid afterwards.
void modelArenaFree(Model *model)
{
    if (!model || !model->arena) return;
    ModelArenaBlock *block = model->arena->head;
    while (block) {
        // The link is read before the block that holds it is freed.
        ModelArenaBlock *next = block->next;
        free(block);
        block = next;
    }
    free(model->arena);
    // With the pointer cleared, a second call does nothing and arenaOf can build a fresh arena.
    model->arena = nullptr;
}

// ---- [SECTION] create and free -------------------------------------------------

Model *modelCreate(Model *parent)
{
    // Zeroed memory gives the fields not set below a defined start, among them the null arena that
    // arenaOf tests for.
    Model *model = (Model *)calloc(1, sizeof(Model));
    if (!model) return nullptr;
    // Only the upward pointer is set; the parent's children table is not touched, so linking the
    // new Model there is left to the caller.
    model->parent = parent;
    model->id = ++modelState.nextModelId;
    model->version = 2.0f;
    // The kind of key given here must match the lookups: points, colours and normals are searched
    // by number with tableFind, joints and layers by name with tableFindName.
    tableInit(&model->points, sizeof(ModelPoint), TABLE_BY_VALUE);
    tableInit(&model->colours, sizeof(PointColour), TABLE_BY_VALUE);
    tableInit(&model->normals, sizeof(PointNormal), TABLE_BY_VALUE);
    tableInit(&model->surfaceNormals, sizeof(PointNormal), TABLE_BY_VALUE);
    tableInit(&model->joints, sizeof(Joint), TABLE_BY_NAME);
    tableInit(&model->layers, sizeof(Layer), TABLE_BY_NAME);
    tableInit(&model->children, sizeof(ChildLink), TABLE_BY_VALUE);
    tableInit(&model->collide, sizeof(CollideObject), TABLE_BY_VALUE);
    model->instanceSlot = -1;
    return model;
}

// Releases what one layer holds but not the Layer record, which lives in the Model's layer table.
// Images are released first, because their records disappear with the images table.
static void layerFree(Model *model, Layer *layer)
{
    for (int imageSlot = tableNextSlot(&layer->images, -1); imageSlot >= 0;
         imageSlot = tableNextSlot(&layer->images, imageSlot)) {
        LayerImage *image = (LayerImage *)tableAt(&layer->images, imageSlot, 0);
        layerReleaseImage(model, image);
    }
    // Vertex arrays live in the Model's arena.
    tableFree(&layer->polygons);
    tableFree(&layer->lines);
    tableFree(&layer->images);
    tableFree(&layer->colours);
    tableFree(&layer->normals);
    tableFree(&layer->surfaceNormals);
    tableFree(&layer->shaders);
}

// Frees the whole tree below the Model, children first. The parent's link is not cleared when a
// child is freed directly, so whoever does that has to reset link->model, or the parent would free
// it again.
void modelFree(Model *model)
{
    if (!model) return;
    for (int linkSlot = tableNextSlot(&model->children, -1); linkSlot >= 0;
         linkSlot = tableNextSlot(&model->children, linkSlot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, linkSlot, 0);
        // A link without a Model needs no test here, since a null Model returns at once.
        modelFree(link->model);
        link->model = nullptr;
    }
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        layerFree(model, layer);
    }
    // Each joint owns a weights table inside its record, so these must go before the joints table
    // that holds the records.
    for (int jointSlot = tableNextSlot(&model->joints, -1); jointSlot >= 0;
         jointSlot = tableNextSlot(&model->joints, jointSlot)) {
        Joint *joint = (Joint *)tableAt(&model->joints, jointSlot, 0);
        tableFree(&joint->weights);
    }
    modelArenaFree(model);
    tableFree(&model->points);
    tableFree(&model->colours);
    tableFree(&model->normals);
    tableFree(&model->surfaceNormals);
    tableFree(&model->joints);
    tableFree(&model->layers);
    tableFree(&model->children);
    tableFree(&model->collide);
    free(model);
}

// ---- [SECTION] lookups ---------------------------------------------------------

Layer *modelFindLayer(Model *model, const char *name)
{
    // Null arguments answer null silently, while a name that is not in the table also reports an
    // error. A caller that merely wants to probe for a layer will therefore cause a report.
    if (!model || !name) return nullptr;
    Layer *layer = (Layer *)tableFindName(&model->layers, name);
    if (!layer) modelReportError("layer does not exist");
    return layer;
}

Joint *modelFindJoint(Model *model, const char *name)
{
    // "world" is answered with null before the table is searched, so callers cannot tell it from
    // an unknown joint by the result. Unlike layers, an unknown joint is not reported.
    if (!model || !name || !strcmp(name, "world")) return nullptr;
    return (Joint *)tableFindName(&model->joints, name);
}

ModelPoint *modelFindPoint(Model *model, int index)
{
    if (!model) return nullptr;
    return (ModelPoint *)tableFind(&model->points, index);
}

// Searches depth first: the Model's own points, then each child's subtree in slot order. The first
// match wins if several Models use the same number. Coordinates are those of the Model that holds
// the point; no child placement is applied.
ModelPoint *modelFindPointDeep(Model *model, int index)
{
    if (!model) return nullptr;
    ModelPoint *point = modelFindPoint(model, index);
    if (point) return point;
    for (int i = tableNextSlot(&model->children, -1); i >= 0;
         i = tableNextSlot(&model->children, i)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, i, 0);
        point = modelFindPointDeep(link->model, index);
        if (point) return point;
    }
    return nullptr;
}

// Searches from the most to the least specific: the layer's colour for the point, the Model's
// colour for it, the layer's own colour, then grey. The pointer refers to stored or shared data
// and must not be freed.
PointColour *modelPointColour(Model *model, const char *layerName, int index)
{
    static PointColour grey;
    if (!model) return nullptr;
    Layer *layer = layerName ? modelFindLayer(model, layerName) : nullptr;
    if (layer) {
        PointColour *colour = (PointColour *)tableFind(&layer->colours, index);
        if (colour) return colour;
    }
    PointColour *colour = (PointColour *)tableFind(&model->colours, index);
    if (colour) return colour;
    // The layer's colour is read as a PointColour, so both must keep the same layout.
    if (layer) return (PointColour *)layer->colour;
    // Set again at each use, so a caller that wrote through an earlier result does not change the
    // default.
    grey = PointColour{0.5f, 0.5f, 0.5f, 1.0f};
    return &grey;
}

// Follows the same order as modelPointColour but has no default: null means that neither the layer
// nor the Model has a normal for this point. surfaceNormals are not consulted.
PointNormal *modelPointNormal(Model *model, const char *layerName, int index)
{
    if (!model) return nullptr;
    Layer *layer = layerName ? modelFindLayer(model, layerName) : nullptr;
    if (layer) {
        PointNormal *normal = (PointNormal *)tableFind(&layer->normals, index);
        if (normal) return normal;
    }
    return (PointNormal *)tableFind(&model->normals, index);
}

int modelPointCount(Model *model)
{
    return model ? tableCount(&model->points) : 0;
}

int modelImageCount(Model *model, const char *layerName)
{
    Layer *layer = modelFindLayer(model, layerName);
    return layer ? tableCount(&layer->images) : 0;
}

const char *modelImageInfo(Model *model, const char *layerName, int set, int *mode,
                           int *sAxis, int *tAxis, float *amount)
{
    // The defaults are written before any lookup, so the caller gets usable values (mode 1, axes
    // 0, amount 1) even when the layer or image set is missing. Each output pointer may be null.
    if (mode) *mode = 1;
    if (sAxis) *sAxis = 0;
    if (tAxis) *tAxis = 0;
    if (amount) *amount = 1.0f;
    Layer *layer = modelFindLayer(model, layerName);
    if (!layer) return nullptr;
    LayerImage *image = (LayerImage *)tableFind(&layer->images, set);
    if (!image) return nullptr;
    if (mode) *mode = image->mode;
    if (sAxis) *sAxis = image->sAxis;
    if (tAxis) *tAxis = image->tAxis;
    if (amount) *amount = image->amount;
    // The text belongs to the layer's image record, so it is good only as long as that image
    // stays.
    return image->main.file;
}

int modelHasCollide(Model *model)
{
    return model && tableCount(&model->collide) > 0;
}

// Counts line records, not their segments. A null layer name sums the layers of this Model without
// its children; an unknown name reports an error and gives 0.
int modelLineCount(Model *model, const char *layerName)
{
    if (!model) return 0;
    if (layerName) {
        Layer *layer = modelFindLayer(model, layerName);
        return layer ? tableCount(&layer->lines) : 0;
    }
    int total = 0;
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        total += tableCount(&layer->lines);
    }
    return total;
}

// ---- [SECTION] geometry helpers ---------------------------------------------------

static void boxGrow(float box[2][3], const float p[3])
{
    // The box must already hold a point. Both sides are tested separately because a point can move
    // either one. A NaN coordinate fails both comparisons and is ignored, but a corner that is
    // already NaN also stays NaN.
    for (int i = 0; i < 3; i++) {
        if (p[i] < box[0][i]) box[0][i] = p[i];
        if (p[i] > box[1][i]) box[1][i] = p[i];
    }
}

static void boxSet(float box[2][3], const float p[3])
{
    for (int i = 0; i < 3; i++) box[0][i] = box[1][i] = p[i];
}

void boxGrowthInit(BoxGrowth *growth)
{
    for (int i = 0; i < 3; i++) {
        // NaN stands for no value yet. It is the only float unequal to itself, which is what lets
        // boxGrowthAdd and boxGrowthMerge replace it with the first real number.
        growth->box[0][i] = growth->box[1][i] = NAN;
        growth->first[i] = 0;
    }
    growth->hasFirst = 0;
}

// Order matters: growth keeps its own first point, so pieces gathered separately must be merged in
// file order. Ranges combine per axis, for example -1..2 with 0..5 gives -1..5.
void boxGrowthMerge(BoxGrowth *growth, const BoxGrowth *later)
{
    if (!later->hasFirst) return;
    if (!growth->hasFirst) {
        *growth = *later;
        return;
    }
    for (int i = 0; i < 3; i++) {
        float &lo = growth->box[0][i], &hi = growth->box[1][i];
        if (later->box[0][i] < lo || lo != lo) lo = later->box[0][i];
        if (later->box[1][i] > hi || hi != hi) hi = later->box[1][i];
    }
}

// The first of the smallest (largest) values replaces the corner only when
// strictly smaller (larger), as it would have when its turn came; NaN
// changes nothing either way.
void boxGrowthApply(const BoxGrowth *growth, float box[2][3])
{
    // Never starts a box, it only widens one: 0..4 with a growth of -2..3 becomes -2..4.
    for (int i = 0; i < 3; i++) {
        if (growth->box[0][i] < box[0][i]) box[0][i] = growth->box[0][i];
        if (growth->box[1][i] > box[1][i]) box[1][i] = growth->box[1][i];
    }
}

// Overwrites all of m. Scale takes effect on a point first and translation last: with no rotation,
// x = 1 under scale 2 and translation 5 ends at 7.
void modelChildPlacement(const ChildLink *link, float *m)
{
    float r[16];
    matIdentity(m);
    matTranslate(m, link->translation[0], link->translation[1], link->translation[2]);
    matIdentity(r);
    matSetRotation3(r, link->rotation);
    // matMultiply takes the right-hand factor first, so this leaves Translate x Rotation in m. It
    // relies on the output being allowed to be one of the inputs.
    matMultiply(r, m, m);
    matScale(m, link->scale[0], link->scale[1], link->scale[2]);
}

// Works from the stored bounds of each Model in the tree, not from points, so those bounds must be
// current before the call.
static void boxTransformed(Model *model, const float *matrix, float box[2][3])
{
    float lo[3], hi[3];
    matTransformPoint(matrix, model->bounds[0], lo);
    matTransformPoint(matrix, model->bounds[1], hi);
    // The transform can swap the corners, so they are sorted per axis: bounds of 1..4 under a
    // scale of -1 arrive as -1 and -4 and become -4..-1.
    for (int i = 0; i < 3; i++) {
        box[0][i] = lo[i] < hi[i] ? lo[i] : hi[i];
        box[1][i] = lo[i] < hi[i] ? hi[i] : lo[i];
    }
    for (int n = tableNextSlot(&model->children, -1); n >= 0;
         n = tableNextSlot(&model->children, n)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, n, 0);
        if (!link->model) continue;
        float placement[16], product[16], child[2][3];
        modelChildPlacement(link, placement);
        matMultiply(placement, matrix, product); // matrix x placement
        // A child's points go through its placement into this Model's space first and through
        // matrix afterwards, so the placement has to be the right-hand factor.
        boxTransformed(link->model, product, child);
        boxGrow(box, child[0]);
        boxGrow(box, child[1]);
    }
}

void modelBoxTransformed(Model *model, const float *matrix, float box[2][3])
{
    // Cleared first so that a null Model gives a zero box. A null matrix stands for the identity.
    memset(box, 0, sizeof(float) * 6);
    if (!model) return;
    float identity[16];
    matIdentity(identity);
    boxTransformed(model, matrix ? matrix : identity, box);
}

void modelSize(Model *model, const float *matrix, float size[3])
{
    float box[2][3];
    modelBoxTransformed(model, matrix, box);
    for (int i = 0; i < 3; i++) size[i] = box[1][i] - box[0][i];
}

static void mirrorPoint(const ModelPoint *point, int axis, float out[3])
{
    out[0] = point->x;
    out[1] = point->y;
    out[2] = point->z;
    // The axis code less one is the coordinate's index, so AXIS_X negates out[0]. Any other code
    // leaves a plain copy of the point.
    if (axis >= AXIS_X && axis <= AXIS_Z) out[axis - 1] = -out[axis - 1];
}

static void growMirrored(Model *model, int axis, int count, const int32_t *vertices)
{
    for (int i = 0; i < count; i++) {
        ModelPoint *point = modelFindPoint(model, vertices[i]);
        // An undefined vertex is passed over and the others still count, whereas boxAddVertices
        // gives up at the first one.
        if (!point) continue;
        float p[3];
        mirrorPoint(point, axis, p);
        boxGrow(model->bounds, p);
    }
}

// Rebuilds the bounds in a fixed order: own points, mirror copies, then children. The children's
// stored bounds are used as they are, so compute them first. Starting from zero makes repeated
// calls give the same result instead of piling up.
void modelComputeBounds(Model *model)
{
    if (!model) return;
    memset(model->bounds, 0, sizeof(model->bounds));
    int first = 1;
    for (int pointSlot = tableNextSlot(&model->points, -1); pointSlot >= 0;
         pointSlot = tableNextSlot(&model->points, pointSlot)) {
        ModelPoint *point = (ModelPoint *)tableAt(&model->points, pointSlot, 0);
        float p[3] = {point->x, point->y, point->z};
        // The first point replaces the zero box; otherwise the origin would be included, and
        // points at 3 and 5 would give 0..5 instead of 3..5.
        if (first) boxSet(model->bounds, p);
        first = 0;
        boxGrow(model->bounds, p);
    }
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        // The original vertices were already covered as points, so only mirrored layers add
        // anything here.
        if (!layer->mirrored) continue;
        for (int polySlot = tableNextSlot(&layer->polygons, -1); polySlot >= 0;
             polySlot = tableNextSlot(&layer->polygons, polySlot)) {
            Polygon *poly = (Polygon *)tableAt(&layer->polygons, polySlot, 0);
            growMirrored(model, layer->mirrorAxis, poly->vertexCount, poly->vertices);
        }
        for (int lineSlot = tableNextSlot(&layer->lines, -1); lineSlot >= 0;
             lineSlot = tableNextSlot(&layer->lines, lineSlot)) {
            Polyline *line = (Polyline *)tableAt(&layer->lines, lineSlot, 0);
            growMirrored(model, layer->mirrorAxis, line->vertexCount, line->vertices);
        }
    }
    // The result goes to a separate box because modelBoxTransformed reads model->bounds as its
    // input.
    float box[2][3];
    modelBoxTransformed(model, nullptr, box);
    memcpy(model->bounds, box, sizeof(box));
}

// Grows box by the vertices; the first point seen sets it. 0 at an undefined one.
static int boxAddVertices(Model *model, float box[2][3], int *first, int count,
                          const int32_t *vertices)
{
    // On a 0 answer the box may already be partly grown, so callers pass a temporary one. The
    // first flag is carried across calls, which makes several shapes share one box.
    for (int i = 0; i < count; i++) {
        ModelPoint *point = modelFindPoint(model, vertices[i]);
        if (!point) return 0;
        float p[3] = {point->x, point->y, point->z};
        if (*first) boxSet(box, p);
        *first = 0;
        boxGrow(box, p);
    }
    return 1;
}

static void layerSetCentre(Layer *layer)
{
    // Computed per axis as the low side plus half the extent: 2..6 gives 2 + 4 * 0.5 = 4.
    for (int i = 0; i < 3; i++)
        layer->centre[i] = layer->box[0][i] + (layer->box[1][i] - layer->box[0][i]) * 0.5f;
}

static int layerRecomputeBox(Model *model, Layer *layer)
{
    if (tableCount(&layer->polygons) == 0 && tableCount(&layer->lines) == 0) return 0;
    // Built apart from the layer, so an undefined vertex returns 0 with the old box, centre and
    // generation unchanged.
    float box[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int first = 1;
    for (int polySlot = tableNextSlot(&layer->polygons, -1); polySlot >= 0;
         polySlot = tableNextSlot(&layer->polygons, polySlot)) {
        Polygon *poly = (Polygon *)tableAt(&layer->polygons, polySlot, 0);
        if (!boxAddVertices(model, box, &first, poly->vertexCount, poly->vertices)) return 0;
    }
    for (int lineSlot = tableNextSlot(&layer->lines, -1); lineSlot >= 0;
         lineSlot = tableNextSlot(&layer->lines, lineSlot)) {
        Polyline *line = (Polyline *)tableAt(&layer->lines, lineSlot, 0);
        if (!boxAddVertices(model, box, &first, line->vertexCount, line->vertices)) return 0;
    }
    memcpy(layer->box, box, sizeof(box));
    layerSetCentre(layer);
    // Marks the box as matching the current point positions; layerUpdateBox and
    // layerUpdateBoxGrowth may only extend it while this still equals pointsGeneration.
    layer->boxGeneration = model->pointsGeneration;
    return 1;
}

int layerComputeBox(Model *model, const char *layerName)
{
    Layer *layer = modelFindLayer(model, layerName);
    return layer ? layerRecomputeBox(model, layer) : 0;
}

// Same result as recomputing the whole box after every add: while no point
// has moved since the last computation, growing by the new vertices is it.
void layerUpdateBox(Model *model, Layer *layer, int count, const ModelPoint *const *points)
{
    // The shape just added is already in the tables, so a total of 1 means there was no earlier
    // box to extend and it has to be computed from scratch. The points passed in must not be null.
    int total = tableCount(&layer->polygons) + tableCount(&layer->lines);
    if (total > 1 && layer->boxGeneration == model->pointsGeneration) {
        for (int i = 0; i < count; i++) {
            float p[3] = {points[i]->x, points[i]->y, points[i]->z};
            boxGrow(layer->box, p);
        }
        layerSetCentre(layer);
        return;
    }
    layerRecomputeBox(model, layer);
}

void layerUpdateBoxGrowth(Model *model, Layer *layer, int hadShapes, const BoxGrowth *growth)
{
    if (!growth->hasFirst) return;
    if (!hadShapes) {
        // A first shape starts the box at its first vertex, as the recomputation does.
        boxSet(layer->box, growth->first);
        layer->boxGeneration = model->pointsGeneration;
    } else if (layer->boxGeneration != model->pointsGeneration) {
        // The points have changed since the box was made, so it is rebuilt from all shapes. The
        // waiting ones are already in the tables, which is why growth is not applied as well.
        layerRecomputeBox(model, layer);
        return;
    }
    // Comes after the box has been started or found current, because boxGrowthApply only compares
    // against corners that are there.
    boxGrowthApply(growth, layer->box);
    layerSetCentre(layer);
}

// Only the mirror copies are added, not the vertices themselves. The bounds can only widen here;
// shrinking them takes modelComputeBounds.
void layerGrowMirrorBounds(Model *model, Layer *layer, int count, const ModelPoint *const *points)
{
    if (!layer->mirrored) return;
    for (int i = 0; i < count; i++) {
        float p[3];
        mirrorPoint(points[i], layer->mirrorAxis, p);
        boxGrow(model->bounds, p);
    }
}

// ---- [SECTION] renderer support ---------------------------------------------------

void modelResetHandles(Model *model)
{
    // Puts the draw handles of the Model and all its descendants back to -1. The numbers are
    // simply overwritten; whatever they referred to is not released here.
    if (!model) return;
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        for (int polySlot = tableNextSlot(&layer->polygons, -1); polySlot >= 0;
             polySlot = tableNextSlot(&layer->polygons, polySlot)) {
            Polygon *poly = (Polygon *)tableAt(&layer->polygons, polySlot, 0);
            poly->drawHandle = -1;
            for (int i = 0; i < 4; i++) poly->handles[i] = -1;
        }
        for (int lineSlot = tableNextSlot(&layer->lines, -1); lineSlot >= 0;
             lineSlot = tableNextSlot(&layer->lines, lineSlot)) {
            Polyline *line = (Polyline *)tableAt(&layer->lines, lineSlot, 0);
            line->drawHandle = -1;
        }
    }
    for (int n = tableNextSlot(&model->children, -1); n >= 0;
         n = tableNextSlot(&model->children, n)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, n, 0);
        modelResetHandles(link->model);
    }
}

// Adds to the counters instead of setting them, so that the recursion accumulates;
// modelTriangleStats supplies them at zero. Vertices of lines are not included in the vertex
// count.
static void triangleStats(Model *model, int *triangles, int *segments, int *children,
                          int *vertices)
{
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        int factor = layer->mirrored ? 2 : 1;
        for (int polySlot = tableNextSlot(&layer->polygons, -1); polySlot >= 0;
             polySlot = tableNextSlot(&layer->polygons, polySlot)) {
            // A polygon of n vertices counts as n - 2 triangles: 5 vertices give 3, or 6 when the
            // layer is mirrored.
            Polygon *poly = (Polygon *)tableAt(&layer->polygons, polySlot, 0);
            *triangles += (poly->vertexCount - 2) * factor;
            *vertices += poly->vertexCount * factor;
        }
        for (int lineSlot = tableNextSlot(&layer->lines, -1); lineSlot >= 0;
             lineSlot = tableNextSlot(&layer->lines, lineSlot)) {
            // A line of 4 vertices has 3 segments, or 6 with its mirror copy.
            Polyline *line = (Polyline *)tableAt(&layer->lines, lineSlot, 0);
            *segments += (line->vertexCount - 1) * factor;
        }
    }
    for (int n = tableNextSlot(&model->children, -1); n >= 0;
         n = tableNextSlot(&model->children, n)) {
        // A link counts as a child even when it has no Model, and links of deeper levels are
        // included too.
        ChildLink *link = (ChildLink *)tableAt(&model->children, n, 0);
        *children += 1;
        if (link->model) triangleStats(link->model, triangles, segments, children, vertices);
    }
}

void modelTriangleStats(Model *model, int *triangles, int *segments, int *children,
                        int *vertices)
{
    // Counting into locals lets the caller pass null for results it does not want and gives zeros
    // for a null Model.
    int t = 0, s = 0, c = 0, v = 0;
    if (model) triangleStats(model, &t, &s, &c, &v);
    if (triangles) *triangles = t;
    if (segments) *segments = s;
    if (children) *children = c;
    if (vertices) *vertices = v;
}

// How many times a layer's polygon vertices are counted: once per image, at least once without
// images, and once more when image set 1 has a nonzero mode other than IMAGE_DISPLACE and an
// amount below 1. Two images with set 1 at 0.5 give 3.
static int layerPasses(Layer *layer)
{
    int passes = tableCount(&layer->images);
    if (passes < 1) passes = 1;
    LayerImage *first = (LayerImage *)tableFind(&layer->images, 1);
    if (first && first->mode != 0 && first->amount < 1.0f && first->mode != IMAGE_DISPLACE)
        passes++;
    return passes;
}

int modelVertexTotal(Model *model)
{
    if (!model) return 0;
    int total = 0;
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        // Passes multiply polygon vertices only, then mirroring doubles the whole sum. With 2
        // passes, 100 polygon vertices and 10 line vertices, a mirrored layer gives (200 + 10) * 2
        // = 420.
        int passes = layerPasses(layer), sum = 0;
        for (int polySlot = tableNextSlot(&layer->polygons, -1); polySlot >= 0;
             polySlot = tableNextSlot(&layer->polygons, polySlot)) {
            Polygon *poly = (Polygon *)tableAt(&layer->polygons, polySlot, 0);
            sum += poly->vertexCount * passes;
        }
        for (int lineSlot = tableNextSlot(&layer->lines, -1); lineSlot >= 0;
             lineSlot = tableNextSlot(&layer->lines, lineSlot)) {
            Polyline *line = (Polyline *)tableAt(&layer->lines, lineSlot, 0);
            sum += line->vertexCount;
        }
        total += layer->mirrored ? sum * 2 : sum;
    }
    for (int n = tableNextSlot(&model->children, -1); n >= 0;
         n = tableNextSlot(&model->children, n)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, n, 0);
        total += modelVertexTotal(link->model);
    }
    return total;
}

enum { IMAGE_NAMES_MAX = 1024 };

static void imageNamesAdd(char *buffer, int *length, const char *name)
{
    int n = (int)strlen(name);
    // A name that does not fit is left out whole, never cut, and a shorter one after it may still
    // be added. At length 1000, a name of 20 characters fits with its space (1021), one of 21 does
    // not.
    if (*length + 1 + n > IMAGE_NAMES_MAX - 3) return; // keeps within 1021 characters
    // The space goes before each name, so a non-empty list begins with one.
    buffer[(*length)++] = ' ';
    memcpy(buffer + *length, name, (size_t)n);
    *length += n;
    buffer[*length] = 0;
}

static void imageNames(Model *model, char *buffer, int *length)
{
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        for (int imageSlot = tableNextSlot(&layer->images, -1); imageSlot >= 0;
             imageSlot = tableNextSlot(&layer->images, imageSlot)) {
            LayerImage *image = (LayerImage *)tableAt(&layer->images, imageSlot, 0);
            // Images without pixels are left out. A file used by several layers is listed once for
            // each use.
            if (image->main.pixels) imageNamesAdd(buffer, length, image->main.file);
            if (image->mirror.pixels) imageNamesAdd(buffer, length, image->mirror.file);
        }
    }
    for (int n = tableNextSlot(&model->children, -1); n >= 0;
         n = tableNextSlot(&model->children, n)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, n, 0);
        if (link->model) imageNames(link->model, buffer, length);
    }
}

const char *modelImageNames(Model *model)
{
    // One buffer serves all calls, so the next call overwrites the text; a caller that needs it
    // longer must copy it. Null means that no name was added.
    static char buffer[IMAGE_NAMES_MAX];
    if (!model) return nullptr;
    int length = 0;
    buffer[0] = 0;
    imageNames(model, buffer, &length);
    return length ? buffer : nullptr;
}
