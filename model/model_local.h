// Shared state and helpers of the model reader's files; only model/ includes it.
#pragma once
#include "model/model.h"
#include "platform/platform_util.h"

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

// layerAddPolygon with the layer's record already found (the reader's fast path).
int readerAddPolygon(Model *model, Layer *layer, int count, const int *vertices, int group);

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
// Brings the layer's box up to date after a polygon or line was added: grows
// it by the new vertices, or recomputes it when points moved since.
void layerUpdateBox(Model *model, Layer *layer, int count, const ModelPoint *const *points);
// Grows the Model's bounds by the mirror copies of vertices of a mirrored layer.
void layerGrowMirrorBounds(Model *model, Layer *layer, int count, const ModelPoint *const *points);

// The image cache's once-only turn of a cached face (see model_image.cpp).
void imageCacheTurnOnce(const char *path, int from, int to);
