// Shared state and helpers of the model reader's files; only model/ includes it.
#pragma once
#include "model/model.h"
#include "platform/platform_util.h"

// The box of points added one after another, as growing a box point by
// point would make it: per axis the first value that is a number, replaced
// only by strictly smaller (larger) ones; NaN while nothing was added. The
// first point is kept as it came, for a box that it starts.
struct BoxGrowth {
    float box[2][3];
    float first[3];
    int32_t hasFirst;
};
void boxGrowthInit(BoxGrowth *growth);
inline void boxGrowthAdd(BoxGrowth *growth, const float p[3])
{
    if (!growth->hasFirst) {
        for (int i = 0; i < 3; i++) growth->first[i] = p[i];
        growth->hasFirst = 1;
    }
    for (int i = 0; i < 3; i++) {
        float &lo = growth->box[0][i], &hi = growth->box[1][i];
        if (p[i] < lo || lo != lo) lo = p[i];
        if (p[i] > hi || hi != hi) hi = p[i];
    }
}
// Adds the points of later, which came after those of growth.
void boxGrowthMerge(BoxGrowth *growth, const BoxGrowth *later);
// Grows box as growing it by each of the points in turn would.
void boxGrowthApply(const BoxGrowth *growth, float box[2][3]);

// Shapes the reader added to one layer since the current section began; the
// layer's box and centre take them in when the section ends.
struct ReaderBox {
    Layer *layer;       // null when nothing waits
    int32_t hadShapes;  // the layer had shapes before the first of them
    BoxGrowth growth;   // their vertices
};

// Reader state of one file being read; all zero when reading starts.
struct ModelReader {
    Model *model;          // the Model being filled
    int32_t section;       // SECTION_*
    int32_t normalKind;    // 0 after "normals", 1 after "surface"
    int32_t uveeSet;       // image set that uvee data lines fill
    char currentLayer[256]; // name from the last "layer" line
    char currentJoint[256]; // name from the last "joint" line
    Layer *layer;          // the current layer's record, found last
    const uint8_t *layerData; // the layer table's storage when it was found
    ReaderBox pendingBox;  // shapes whose box waits for the end of the section
};

// Process-wide state of the model reader, written by model_reader.cpp and
// the adders.
struct ModelState {
    int32_t nextModelId;     // next Model id (from 1)
    int32_t nextShapeSerial; // polygons and lines share it (from 1)
    int32_t nextChildSerial; // child links (from 1)
    int32_t nextCollideSerial; // collide objects (from 1)
    char *lastError;         // owned text, or null
    KeyedTable pendingUvees; // uvees waiting for the next image set
    int32_t pendingReady;    // pendingUvees initialised
    // Per top-level modelLoad: child files loaded, their bytes, and the first
    // limit hit.
    int32_t childLoads;
    long childBytes;
    char limitError[512];
};
extern ModelState modelState;

// Loads one file with a parent (null for top level) and an optional folder.
Model *modelLoadFile(const char *path, Model *parent, const char *folder);
// A new empty Model with every table initialised.
Model *modelCreate(Model *parent);
// Name and folder derivation; out is cut to size. Folder answers 0 when the
// folder does not fit.
void modelDeriveName(const char *path, char *out, int size);
int modelDeriveFolder(const char *path, char *out, int size);

// Line handlers of the sections and keywords (model_geometry.cpp,
// model_layer.cpp, model_child.cpp). Each reports and aborts on errors.
void readerDataLine(ModelReader *reader);
void readerLayerLine(ModelReader *reader);
void readerTransparencyLine(ModelReader *reader);
void readerShaderLine(ModelReader *reader);
void readerReflectLine(ModelReader *reader);
void readerInvisibleLine(ModelReader *reader);
void readerImageLine(ModelReader *reader);
void readerMirrorImageLine(ModelReader *reader);
void readerJointLine(ModelReader *reader);
void readerChildLine(ModelReader *reader);
void readerCollideLine(ModelReader *reader);

// layerAddPolygon and layerAddLine for the reader: the layer's record
// already found, and its box left for readerFlushBox.
int readerAddPolygon(ModelReader *reader, Layer *layer, int count, const int *vertices, int group);
int readerAddLine(ModelReader *reader, Layer *layer, int count, const int *vertices, int group);
// Notes that shapes were added to the layer (before they are); hadShapes
// says whether it had any before them.
void readerBoxBegin(ModelReader *reader, Layer *layer, int hadShapes);
// Brings the waiting layer's box and centre up to date: once per section,
// where adding the shapes one at a time would have updated them every time.
void readerFlushBox(ModelReader *reader);

// Reports a message and aborts the current run.
void readerFail(const char *message);
// Axis code of an axis word, or -1.
int modelAxisCode(const char *word);
// Low 8 bits of a float truncated toward zero (0 for NaN and huge values).
int modelLowByte(float value);
// Clamped to 0..1; not a number gives 0.
float modelClampUnit(float value);

// modelFindPoint through a small cache of recent lookups (meshes name each
// point several times in nearby lines); valid while the points do not move.
ModelPoint *modelFindPointCached(Model *model, int index);

// The placement of a child link in its parent: Translate x Rotation x Scale.
void modelChildPlacement(const ChildLink *link, float *m);

// Vertex storage of a Model's polygons and lines, freed with the Model.
int32_t *modelArenaAlloc(Model *model, int count);
void modelArenaFree(Model *model);
// A block of vertex storage filled apart from any Model (by a parse thread)
// and handed to one later; capacity and the used count are in vertex indices.
struct ModelArenaBlock;
ModelArenaBlock *modelArenaBlockCreate(int capacity);
int32_t *modelArenaBlockData(ModelArenaBlock *block);
int modelArenaBlockCapacity(const ModelArenaBlock *block);
// Gives back the room beyond used; answers the block, which may have moved.
ModelArenaBlock *modelArenaBlockShrink(ModelArenaBlock *block, int used);
void modelArenaBlockFree(ModelArenaBlock *block);
// The Model owns the block from now on (freed with it); 0 when it cannot.
int modelArenaAdopt(Model *model, ModelArenaBlock *block);
// Brings the layer's box up to date after a polygon or line was added: grows
// it by the new vertices, or recomputes it when points moved since.
void layerUpdateBox(Model *model, Layer *layer, int count, const ModelPoint *const *points);
// The same for shapes added since the box was last brought up to date, whose
// vertices growth holds; hadShapes as for ReaderBox.
void layerUpdateBoxGrowth(Model *model, Layer *layer, int hadShapes, const BoxGrowth *growth);
// Grows the Model's bounds by the mirror copies of vertices of a mirrored layer.
void layerGrowMirrorBounds(Model *model, Layer *layer, int count, const ModelPoint *const *points);

// The image cache's once-only turn of a cached face (see model_image.cpp).
void imageCacheTurnOnce(const char *path, int from, int to);
