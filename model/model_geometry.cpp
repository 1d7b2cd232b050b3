// Data lines of the geometry sections and their adders: points, colours,
// polygons, lines, uvees, normals and joint weights.
#include "model/model_local.h"
#include "script/script.h"
#include <cmath>
#include <cstring>

// Reads the numeric lines of the geometry sections and stores them in keyed tables of the model,
// its layers and its joints. readerDataLine hands a line to the reader for the current section,
// which checks the tokens and calls an adder; other code can call the adders directly. Points must
// come first, because colours, uvees and shapes are refused when they name an undefined point,
// while normals and weights are not checked. Shapes read through a reader gather their box growth
// until readerFlushBox applies it; without a reader the box is updated at once. Shape serials and
// uvees waiting for an image set live in modelState.
enum { SHAPE_VERTEX_MAX = 512 };

// ---- [SECTION] adders --------------------------------------------------------------

int modelAddPoint(Model *model, int index, float x, float y, float z)
{
    if (!model || index <= 0) return 0;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0;
    // The count taken before the insert tells a new point from a redefined one: if it has not
    // changed afterwards, the index was already there and the record still holds the old
    // coordinates.
    int before = tableCount(&model->points);
    ModelPoint *point = (ModelPoint *)tableInsert(&model->points, index);
    if (!point) return 0;
    // A defined point that moves: boxes grown since must be recomputed.
    if (tableCount(&model->points) == before &&
        (point->x != x || point->y != y || point->z != z))
        model->pointsGeneration++;
    point->x = x;
    point->y = y;
    point->z = z;
    float p[3] = {x, y, z};
    // With a single point in the table both corners start from it, so the bounds do not depend on
    // what they held before. Redefining the only point restarts them in the same way.
    if (tableCount(&model->points) == 1)
        for (int i = 0; i < 3; i++) model->bounds[0][i] = model->bounds[1][i] = p[i];
    // From the second point on the bounds only grow. Moving a point from x = 9 to x = 2 leaves the
    // upper corner at 9 or more.
    for (int i = 0; i < 3; i++) {
        if (p[i] < model->bounds[0][i]) model->bounds[0][i] = p[i];
        if (p[i] > model->bounds[1][i]) model->bounds[1][i] = p[i];
    }
    return 1;
}

// Scans the shapes in slot order and stops at the first one that uses the point. The cost grows
// with the number of shapes, so the caller tests the layer's transparent flag before calling this.
static int shapeUsesPoint(KeyedTable *table, int index)
{
    // Polygon and Polyline share their leading fields.
    for (int slot = tableNextSlot(table, -1); slot >= 0; slot = tableNextSlot(table, slot)) {
        Polyline *shape = (Polyline *)tableAt(table, slot, 0);
        for (int i = 0; i < shape->vertexCount; i++)
            if (shape->vertices[i] == index) return 1;
    }
    return 0;
}

int modelAddColour(Model *model, const char *layerName, int index, float red, float green,
                   float blue, float alpha)
{
    if (!model || index <= 0) return 0;
    // The point must exist already, so a colour line placed before its point line fails.
    if (!modelFindPoint(model, index)) {
        modelReportError("colour defined for an undefined point");
        return 0;
    }
    PointColour *colour;
    // A non-empty layer name stores the colour in that layer; otherwise it goes to the model's own
    // table and may concern several layers.
    if (layerName && layerName[0]) {
        Layer *layer = modelFindLayer(model, layerName);
        if (!layer) return 0;
        colour = (PointColour *)tableInsert(&layer->colours, index);
        // Written as a negation so that an alpha that is not a number also marks the layer
        // transparent. The raw alpha is tested here, before it is clamped below.
        if (!(alpha >= 1.0f)) layer->transparent = 1;
    } else {
        colour = (PointColour *)tableInsert(&model->colours, index);
        // A colour of the whole model can show through in any layer whose shapes use the point, so
        // each layer not yet marked is searched, polygons first and then lines.
        if (!(alpha >= 1.0f))
            for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
                 layerSlot = tableNextSlot(&model->layers, layerSlot)) {
                Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
                if (!layer->transparent && (shapeUsesPoint(&layer->polygons, index) ||
                                            shapeUsesPoint(&layer->lines, index)))
                    layer->transparent = 1;
            }
    }
    if (!colour) return 0;
    colour->red = modelClampUnit(red);
    colour->green = modelClampUnit(green);
    colour->blue = modelClampUnit(blue);
    colour->alpha = modelClampUnit(alpha);
    return 1;
}

// Checks and stores the vertices of a polygon or line; null when refused.
// points receives each vertex's point for the box updates.
static int32_t *shapeVertices(Model *model, Layer *layer, int count, const int *vertices,
                              int group, const ModelPoint **points)
{
    // The upper limit on count protects the caller's points array, which has exactly
    // SHAPE_VERTEX_MAX places. Groups run from 0 to 4.
    if (count < 1 || count > SHAPE_VERTEX_MAX || !vertices || group < 0 || group > 4) return nullptr;
    // All vertices are looked up before the arena is touched, so a shape naming an undefined point
    // takes no arena space.
    for (int i = 0; i < count; i++) {
        points[i] = modelFindPointCached(model, vertices[i]);
        if (!points[i]) return nullptr;
    }
    int32_t *copy = modelArenaAlloc(model, count);
    if (!copy) return nullptr;
    memcpy(copy, vertices, sizeof(int32_t) * (size_t)count);
    layerGrowMirrorBounds(model, layer, count, points);
    return copy;
}

// Polygon and Polyline share their leading fields; a polygon's handle
// words start as zero. The record is built whole and written once into its
// slot. With a reader, the layer's box waits for the end of the section.
template <typename Shape>
static int layerAddShape(Model *model, Layer *layer, int count, const int *vertices, int group,
                         int lines, ModelReader *reader)
{
    // Callers pass the result of a layer lookup straight in, so an unknown layer arrives here as
    // null and is refused.
    if (!layer) return 0;
    const ModelPoint *points[SHAPE_VERTEX_MAX];
    int32_t *copy = shapeVertices(model, layer, count, vertices, group, points);
    if (!copy) return 0;
    // This has to run before the insert: the flag records whether the layer held shapes before
    // this run, and counting afterwards would include the new one. Staying on the same layer keeps
    // the growth gathered so far.
    if (reader && reader->pendingBox.layer != layer)
        readerBoxBegin(reader, layer, tableCount(&layer->polygons) + tableCount(&layer->lines) > 0);
    // Polygons and lines of all layers draw from one counter, so a serial is unique among both
    // kinds. The counter is advanced only once the insert has worked, and since it is incremented
    // before use, 0 is left free to mean failure.
    int serial = modelState.nextShapeSerial + 1;
    Shape *shape = (Shape *)tableInsertOverwrite(lines ? &layer->lines : &layer->polygons, serial);
    if (!shape) return 0;
    Shape made;
    // The whole record is cleared first, so fields not set below, and padding, are written to the
    // slot as zero rather than as stack contents.
    memset(&made, 0, sizeof made);
    made.vertices = copy;
    made.vertexCount = (int16_t)count;
    made.group = (int16_t)group;
    made.serial = serial;
    made.drawHandle = -1;
    memcpy(shape, &made, sizeof made);
    modelState.nextShapeSerial = serial;
    if (!reader) {
        layerUpdateBox(model, layer, count, points);
        return serial;
    }
    // Only the growth is recorded here; layer->box does not include this shape until
    // readerFlushBox runs.
    for (int i = 0; i < count; i++) {
        float p[3] = {points[i]->x, points[i]->y, points[i]->z};
        boxGrowthAdd(&reader->pendingBox.growth, p);
    }
    return serial;
}

void readerBoxBegin(ModelReader *reader, Layer *layer, int hadShapes)
{
    // A reader holds one pending box, so the growth of the previous layer must be applied before
    // its place is reused. Without this flush that layer's box would miss its latest shapes.
    readerFlushBox(reader);
    reader->pendingBox.layer = layer;
    reader->pendingBox.hadShapes = hadShapes;
    boxGrowthInit(&reader->pendingBox.growth);
}

void readerFlushBox(ModelReader *reader)
{
    ReaderBox &pending = reader->pendingBox;
    // No pending layer means nothing to apply. Together with the reset at the end this makes a
    // repeated flush harmless: growth is applied once.
    if (!pending.layer) return;
    layerUpdateBoxGrowth(reader->model, pending.layer, pending.hadShapes, &pending.growth);
    pending.layer = nullptr;
}

int readerAddPolygon(ModelReader *reader, Layer *layer, int count, const int *vertices, int group)
{
    // Unlike layerAddPolygon this takes a layer already looked up, which spares a search by name
    // for each shape, and leaves the box to a later flush.
    return layerAddShape<Polygon>(reader->model, layer, count, vertices, group, 0, reader);
}

int readerAddLine(ModelReader *reader, Layer *layer, int count, const int *vertices, int group)
{
    return layerAddShape<Polyline>(reader->model, layer, count, vertices, group, 1, reader);
}

int layerAddPolygon(Model *model, const char *layerName, int count, const int *vertices,
                    int group)
{
    // For callers without a reader: the layer is found by name on each call, and its box is up to
    // date on return.
    return layerAddShape<Polygon>(model, modelFindLayer(model, layerName), count, vertices, group, 0,
                                  nullptr);
}

int layerAddLine(Model *model, const char *layerName, int count, const int *vertices,
                 int group)
{
    return layerAddShape<Polyline>(model, modelFindLayer(model, layerName), count, vertices, group, 1,
                                   nullptr);
}

int layerAddUvee(Model *model, const char *layerName, int set, int index, float u, float v)
{
    if (!model) return 0;
    Layer *layer = layerName ? (Layer *)tableFindName(&model->layers, layerName) : nullptr;
    if (!layer) {
        modelReportError("cannot find layer for uvee");
        return 0;
    }
    if (!modelFindPoint(model, index)) {
        modelReportError("uvee point not found in model");
        return 0;
    }
    LayerImage *image = (LayerImage *)tableFind(&layer->images, set);
    KeyedTable *target;
    // A uvee may arrive before the image set it belongs to. It then waits in the pending table,
    // which records neither layer nor set; the next set that layerSetImage creates takes all of
    // the waiting uvees.
    if (image) {
        target = &image->uvees;
    } else {
        // The pending table is set up on first use, and pendingReady tells movePendingUvees
        // whether there is a table to walk.
        if (!modelState.pendingReady) {
            tableInit(&modelState.pendingUvees, sizeof(Uvee), TABLE_BY_VALUE);
            modelState.pendingReady = 1;
        }
        target = &modelState.pendingUvees;
    }
    Uvee *uvee = (Uvee *)tableInsert(target, index);
    if (!uvee) return 0;
    uvee->index = index;
    uvee->u = u;
    uvee->v = v;
    return 1;
}

int modelAddNormal(Model *model, const char *layerName, int kind, int index, float x,
                   float y, float z)
{
    if (!model || index <= 0) return 0;
    // Not a number, or no direction at all: straight up.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z) || (x == 0 && y == 0 && z == 0)) {
        // The replacement also keeps a zero vector, which has no length to divide by, away from
        // vecNormalize.
        x = 0;
        y = 0;
        z = 1;
    }
    KeyedTable *table;
    if (layerName && layerName[0]) {
        Layer *layer = modelFindLayer(model, layerName);
        if (!layer) return 0;
        // Kind 1 selects the surface normals, and any other value selects the ordinary ones. The
        // same rule holds for the model's own tables below.
        table = kind == 1 ? &layer->surfaceNormals : &layer->normals;
    } else {
        table = kind == 1 ? &model->surfaceNormals : &model->normals;
    }
    PointNormal *normal = (PointNormal *)tableInsert(table, index);
    if (!normal) return 0;
    float v[3] = {x, y, z};
    vecNormalize(v);
    // Infinite components pass the not-a-number test at the top, so they too have to be caught
    // here, after normalising.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        v[0] = 0; // components too large to square
        v[1] = 0;
        v[2] = 1;
    }
    normal->x = v[0];
    normal->y = v[1];
    normal->z = v[2];
    return 1;
}

int jointSetWeight(Model *model, const char *jointName, int index, float weight)
{
    Joint *joint = modelFindJoint(model, jointName);
    if (!joint) {
        modelReportError("cannot find joint");
        return 0;
    }
    // Zero weights are not stored: a joint's table lists only the points it influences. Setting a
    // weight to 0 therefore deletes its entry, and counts as success even if there was none.
    if (weight == 0.0f) {
        tableRemove(&joint->weights, index);
        return 1;
    }
    JointWeight *entry = (JointWeight *)tableInsert(&joint->weights, index);
    if (!entry) return 0;
    entry->index = index;
    entry->weight = weight;
    return 1;
}

// ---- [SECTION] data lines ---------------------------------------------------------

static void readPoint(ModelReader *reader)
{
    if (scriptTokenCount() < 4) return readerFail("Bad point definition");
    // A coordinate past the float range would make every box and view infinite.
    for (int i = 1; i <= 3; i++)
        if (!std::isfinite(scriptTokenFloat(i))) return readerFail("Bad point definition");
    // The token count and the coordinates have been checked by now, so a refusal here comes from
    // an index of 0 or below, or from a failed insert.
    if (!modelAddPoint(reader->model, scriptTokenInt(0), scriptTokenFloat(1),
                       scriptTokenFloat(2), scriptTokenFloat(3)))
        readerFail(nullptr);
}

static float colourComponent(int index)
{
    return (float)modelLowByte(scriptTokenFloat(index));
}

static void readColour(ModelReader *reader)
{
    if (scriptTokenCount() != 5) return readerFail("Bad color definition");
    float c[4];
    for (int i = 0; i < 4; i++) c[i] = colourComponent(i + 1);
    // One colour channel above 1 marks the whole line as bytes, and alpha is then scaled along
    // with the rest: 255 0 0 255 becomes 1 0 0 1. Alpha itself does not take part in the test.
    if (c[0] > 1 || c[1] > 1 || c[2] > 1)
        for (int i = 0; i < 4; i++) c[i] *= MODEL_BYTE_TO_UNIT; // given as bytes 0..255
    if (!modelAddColour(reader->model, reader->currentLayer, scriptTokenInt(0), c[0], c[1],
                        c[2], c[3]))
        readerFail(nullptr);
}

// Does no checking: the caller must have made sure that the tokens exist and that out has room for
// count numbers.
static void readVertices(int first, int count, int *out)
{
    for (int i = 0; i < count; i++) out[i] = scriptTokenInt(first + i);
}

// The current layer for a shape line. Meshes add thousands of shapes to one
// layer: the record found last is kept while the layer table has not moved.
static Layer *currentLayer(ModelReader *reader)
{
    Model *model = reader->model;
    // The table address is compared before the name is read. If the layers have moved,
    // reader->layer points into the old storage and must not be followed. The name test then
    // notices a change of current layer.
    if (reader->layer && reader->layerData == model->layers.data &&
        !strcmp(reader->layer->name, reader->currentLayer))
        return reader->layer;
    reader->layer = modelFindLayer(model, reader->currentLayer);
    reader->layerData = model->layers.data;
    return reader->layer;
}

static void readPolygon(ModelReader *reader)
{
    int tokens = scriptTokenCount(), type = scriptTokenInt(0);
    int vertices[SHAPE_VERTEX_MAX], count = 0, group = 0;
    switch (type) {
    case 0:
    case 3:
        if (tokens < 4) return readerFail("Bad triangle definition");
        count = 3;
        readVertices(1, 3, vertices);
        // Type 3 is a triangle that carries a group. "3 10 11 12" falls back to group 3, while "3
        // 10 11 12 1" is put in group 1. Type 4 does the same for four vertices, with group 4 as
        // its fallback.
        if (type == 3) group = tokens > 4 ? scriptTokenInt(4) : 3;
        break;
    case 1:
    case 4:
        if (tokens < 5) return readerFail("Bad triangle definition");
        count = 4;
        readVertices(1, 4, vertices);
        if (type == 4) group = tokens > 5 ? scriptTokenInt(5) : 4;
        break;
    case 2:
        // The vertex count follows from the line length and is checked before readVertices fills
        // the fixed array. "2 10 11 12 13" has five tokens and so four vertices; three is the
        // least accepted.
        count = tokens - 1;
        if (tokens < 4 || count > SHAPE_VERTEX_MAX) return readerFail("Bad triangle definition");
        readVertices(1, count, vertices);
        break;
    case 5:
        // Here the group comes before the vertices, so two tokens are not vertices: "5 2 10 11 12"
        // has five tokens and gives three vertices in group 2.
        count = tokens - 2;
        if (tokens < 5 || count > SHAPE_VERTEX_MAX) return readerFail("Bad triangle definition");
        group = scriptTokenInt(1);
        readVertices(2, count, vertices);
        break;
    default:
        return readerFail("Bad triangle definition");
    }
    // A refused polygon only skips the line.
    readerAddPolygon(reader, currentLayer(reader), count, vertices, group);
}

static void readLine(ModelReader *reader)
{
    int tokens = scriptTokenCount(), type = scriptTokenInt(0);
    int vertices[SHAPE_VERTEX_MAX], count, group = 0;
    if (type == 2) {
        count = tokens - 1;
        // Two tokens are enough for type 2, so a line of a single vertex is accepted; type 5 needs
        // at least two vertices after its group.
        if (tokens < 2 || count > SHAPE_VERTEX_MAX) return readerFail("Bad line definition");
        readVertices(1, count, vertices);
    } else if (type == 5) {
        count = tokens - 2;
        if (tokens < 4 || count > SHAPE_VERTEX_MAX) return readerFail("Bad line definition");
        group = scriptTokenInt(1);
        readVertices(2, count, vertices);
    } else {
        return; // other line types are ignored
    }
    readerAddLine(reader, currentLayer(reader), count, vertices, group);
}

static void readUvee(ModelReader *reader)
{
    if (scriptTokenCount() != 3) return readerFail("Bad uvee definition");
    if (!layerAddUvee(reader->model, reader->currentLayer, reader->uveeSet, scriptTokenInt(0),
                      scriptTokenFloat(1), scriptTokenFloat(2)))
        readerFail(nullptr);
}

static void readNormal(ModelReader *reader)
{
    int tokens = scriptTokenCount();
    float x, y, z;
    // Three tokens give the direction as two angles in degrees: a turns around the z axis and b
    // lifts away from the xy plane. Angles 90 and 30 give about (0, 0.866, 0.5).
    if (tokens == 3) {
        double a = scriptTokenFloat(1) / 360.0 * MATH_TWO_PI;
        double b = scriptTokenFloat(2) / 360.0 * MATH_TWO_PI;
        x = (float)cos(a);
        y = (float)sin(a);
        z = (float)sin(b);
        if (z != 0) {
            // Within about 0.08 of a degree of the vertical, x and y are set to exactly zero
            // instead of keeping a tiny remainder of cos(b).
            if (z >= 0.999999f || z <= -0.999999f) {
                x = 0;
                y = 0;
            } else {
                x = (float)(x * cos(b));
                y = (float)(y * cos(b));
            }
        }
    } else if (tokens == 4) {
        x = scriptTokenFloat(1);
        y = scriptTokenFloat(2);
        z = scriptTokenFloat(3);
    } else {
        return readerFail("Bad normal definition");
    }
    if (!modelAddNormal(reader->model, reader->currentLayer, reader->normalKind,
                        scriptTokenInt(0), x, y, z))
        readerFail(nullptr);
}

static void readWeight(ModelReader *reader)
{
    if (scriptTokenCount() != 2) return readerFail("Bad weight definition");
    if (!jointSetWeight(reader->model, reader->currentJoint, scriptTokenInt(0),
                        scriptTokenFloat(1)))
        readerFail(nullptr);
}

void readerDataLine(ModelReader *reader)
{
    // The section decides how a line is understood, since data lines carry no keyword of their
    // own.
    switch (reader->section) {
    case SECTION_POINTS: readPoint(reader); break;
    case SECTION_COLOURS: readColour(reader); break;
    case SECTION_TRIANGLES: readPolygon(reader); break;
    case SECTION_LINES: readLine(reader); break;
    case SECTION_UVEES: readUvee(reader); break;
    case SECTION_NORMALS: readNormal(reader); break;
    case SECTION_WEIGHTS: readWeight(reader); break;
    default: readerFail("Bad point or triangle data"); break;
    }
}
