// Model files: the in-memory Model and its records, the ".mod"
// reader and the model image cache.
#pragma once
#include "core/core.h"
#include <cstdint>

// ---- [SECTION] records -----------------------------------------------------
// Every record is a plain structure stored by value in a KeyedTable; a
// reused slot keeps old bytes, so the adders set every field.

enum { MODEL_NAME_MAX = 128, MODEL_FOLDER_MAX = 256, MODEL_PATH_MAX = 1024 };

// Axis codes of mirror axes and image projection axes.
enum { AXIS_NONE = 0, AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 3,
       AXIS_NEG_X = 4, AXIS_NEG_Y = 5, AXIS_NEG_Z = 6 };

// Image mode codes; 5 and 6 fill the mirror and alpha maps of a set.
enum { IMAGE_NONE = 0, IMAGE_DECAL = 1, IMAGE_SMOOTH = 2, IMAGE_REFLECT = 3,
       IMAGE_ADDITIVE = 4, IMAGE_MIRROR = 5, IMAGE_ALPHA = 6, IMAGE_CUBEMAP = 7,
       IMAGE_NORMAL = 8, IMAGE_DISPLACE = 9 };

// Keying of an image set.
enum { KEYING_NONE = 0, KEYING_INVISIBLE = 1, KEYING_ALPHA = 2 };

// Cube-map faces, in the order of ImageMap::faces.
enum { FACE_RIGHT = 0, FACE_LEFT = 1, FACE_BACK = 2, FACE_FRONT = 3,
       FACE_TOP = 4, FACE_BOTTOM = 5 };
// File name of each face, formatted with the cube map's base path.
extern const char *const modelCubeFaceFormats[6];

// 1/255 as the reader has always rounded it: byte colour channels to 0..1.
const float MODEL_BYTE_TO_UNIT = 0.003921569f;

// Reader sections.
enum { SECTION_NONE = 0, SECTION_POINTS = 1, SECTION_COLOURS = 2,
       SECTION_TRIANGLES = 4, SECTION_UVEES = 8, SECTION_NORMALS = 16,
       SECTION_LINES = 32, SECTION_WEIGHTS = 64 };

// Shader kinds and collide shapes.
enum { SHADER_VERTEX = 1, SHADER_PIXEL = 2 };
enum { COLLIDE_BOX = 1, COLLIDE_SPHERE = 2, COLLIDE_CAPSULE = 3,
       COLLIDE_CYLINDER = 4, COLLIDE_MESH = 5, COLLIDE_PLANE = 6 };

struct ModelPoint { float x, y, z; };                 // model units
struct PointColour { float red, green, blue, alpha; }; // each 0..1
struct PointNormal { float x, y, z; };                // unit length
struct Uvee { int32_t index; float u, v; };           // 12 bytes

struct Polygon {
    int32_t serial;       // process-wide counter shared with Polyline, from 1
    int16_t vertexCount;  // at least 1
    int16_t group;        // 0..4 as read
    int32_t *vertices;    // vertexCount point indices, owned by the polygon
    int32_t drawHandle;   // -1 when created (renderer)
    int32_t handles[4];   // renderer's batch start per pass slot; 0 when created
};

struct Polyline {
    int32_t serial;       // shared counter with Polygon
    int16_t vertexCount;
    int16_t group;
    int32_t *vertices;    // owned
    int32_t drawHandle;   // -1 when created (renderer)
};

struct ImageMap {
    char file[MODEL_NAME_MAX]; // file name as written in the model file
    int32_t width, height;     // pixels
    uint8_t *pixels;           // RGB (or 4-byte normal map), owned by the image cache
    uint8_t *keyedPixels;      // RGBA derived by keying, owned by the LayerImage
    uint8_t *faces[6];         // cube faces right, left, back, front, top, bottom (cache)
};

struct LayerImage {
    int32_t mode;          // IMAGE_*; 0 for a set made by an invisible colour
    int32_t defined;       // 1 when an image was stored; the renderer clears it
    ImageMap main;         // the set's image or its six cube faces
    int32_t sAxis, tAxis;  // projection axis codes, 0 = none
    KeyedTable uvees;      // point index -> Uvee
    float amount;          // 1.0 when none given
    ImageMap mirror;       // image of a "mirror" image line
    int32_t keying;        // KEYING_*
    float invisibleColour[4]; // red, green, blue, then 1.0
    ImageMap alpha;        // image of an "alpha" image line
    intptr_t drawHandle;   // -1 when created; renderer's texture block (pointer-sized)
};

struct ShaderRef {
    int32_t kind;               // SHADER_VERTEX or SHADER_PIXEL
    char file[MODEL_NAME_MAX];  // also the key
    uint32_t program;           // 0 when created
};

struct Layer {
    char name[MODEL_NAME_MAX]; // also the key
    float colour[4];      // red, green, blue as read; alpha 1 - transparency
    int32_t singleSided;
    int32_t mirrored;
    int32_t mirrorAxis;   // AXIS_*; only 1..3 have an effect
    int32_t transparent;  // anything in the layer needs blending
    float centre[3];      // centre of box
    float box[2][3];      // min, max of the points of its polygons and lines
    KeyedTable polygons;  // serial -> Polygon, file order
    KeyedTable lines;     // serial -> Polyline, file order
    KeyedTable images;    // set number (from 1) -> LayerImage
    KeyedTable colours;   // point index -> PointColour
    KeyedTable normals;   // point index -> PointNormal
    KeyedTable surfaceNormals; // stored only
    int32_t hasPixelShader;
    KeyedTable shaders;   // file name -> ShaderRef
    // Reader bookkeeping (never observable): the points generation the box
    // was last computed against, so adders can grow it instead of redoing it.
    int32_t boxGeneration;
};

struct JointWeight { int32_t index; float weight; }; // weight never 0

struct Joint {
    char name[MODEL_NAME_MAX];   // also the key
    float position[3];
    float colour[4];             // clamped 0..1, alpha 1.0
    char parent[MODEL_NAME_MAX]; // "world" means no parent joint
    KeyedTable weights;          // point index -> JointWeight
};

struct Model;

struct ChildLink {
    char name[MODEL_NAME_MAX];   // child file name without ".mod"
    int32_t serial;              // process-wide counter from 1; the key
    Model *model;                // owned; null until loaded
    float translation[3];
    float scale[3];              // no component 0
    float rotation[9];           // row-major 3 x 3
    char attachJoint[MODEL_NAME_MAX]; // stored only; empty for none
    float attachWeight;          // 1.0; stored only
    int32_t drawHandle;          // -1 when created (renderer)
};

struct CollideObject {
    char name[MODEL_NAME_MAX];
    int32_t serial;              // process-wide counter from 1; the key
    int32_t shape;               // COLLIDE_*
    float position[3];
    float size[3];               // no component 0
    float rotation[9];           // row-major
    float a, b, c;               // defaults 1.0, 0.0, 0.0
    int32_t d;                   // default 1
    int32_t handle;              // -1 when created
};

struct ModelArena; // vertex arrays and recent point lookups of one Model (model_model.cpp)

struct Model {
    Model *parent;               // the Model whose child line loaded this one
    int32_t id;                  // process-wide serial from 1
    float version;               // 1.0 when the file has no version line
    char folder[MODEL_FOLDER_MAX]; // where image and child files are looked up
    char name[MODEL_NAME_MAX];   // file name without folder and extension, lower case
    float bounds[2][3];          // min corner, max corner
    KeyedTable points;           // point index -> ModelPoint
    KeyedTable colours;          // point index -> PointColour (outside layers)
    KeyedTable normals;          // point index -> PointNormal ("normals")
    KeyedTable surfaceNormals;   // point index -> PointNormal ("surface")
    KeyedTable joints;           // name -> Joint
    KeyedTable layers;           // name -> Layer, file order
    KeyedTable children;         // serial -> ChildLink, file order
    KeyedTable collide;          // serial -> CollideObject, file order
    int32_t instanceSlot;        // -1 when created (renderer)
    // Reader bookkeeping (never observable).
    int32_t pointsGeneration;    // bumped when a defined point moves
    ModelArena *arena;           // polygon and line vertex arrays, point lookup cache
};

// ---- [SECTION] loading and freeing --------------------------------

// Loads a ".mod" file and its children; folder (or null) replaces the folder
// derived from the path. Null on failure, with the reason in modelLastError.
Model *modelLoad(const char *path, const char *folder);
// The last error text of the model reader, or null.
const char *modelLastError();
// Records a message as the last error, with file and line while a model
// file is being read; null clears it.
void modelReportError(const char *text);
// Folder + separator + file in a process-wide 1024-byte buffer.
const char *modelFilePath(Model *model, const char *file);
// The folder every file named by model data (children, images, cube maps)
// must lie in: dir for every load from now on; null or "" goes back to the
// default, the folder of each top-level model loaded. While a root is set,
// a top-level model outside it is refused too.
void modelSetRoot(const char *dir);
// 1 when path, named by model data while reading model, lies inside the
// kit's root (no absolute name, no ".." and no symbolic link leading out);
// else 0 after one line on standard error naming the file and line being
// read and what is not loaded.
int modelPathAllowed(Model *model, const char *name, const char *path, const char *what);
// Frees the child Models, every record, the image references and the Model.
void modelFree(Model *model);

// Limits of child loading per top-level modelLoad (besides the loop guard):
// a deeper chain, more child files or more bytes of child files end with a
// last-error message. The byte limit keeps a few large files named many
// times over from filling memory within the count limit; 64 MiB holds a
// mesh of a million and a half triangles as exporters write it.
enum { MODEL_CHILD_DEPTH_MAX = 64, MODEL_CHILD_LOADS_MAX = 4096,
       MODEL_CHILD_BYTES_MAX = 64 << 20 };
// Largest single model file read (its size is checked on the opened file
// before any line is read): the per-load budget of child files.
enum { MODEL_FILE_BYTES_MAX = MODEL_CHILD_BYTES_MAX };

// ---- [SECTION] lookups -------------------------------------------

// The layer, or null; a miss records "layer does not exist".
Layer *modelFindLayer(Model *model, const char *name);
// The joint, or null; "world" is never found.
Joint *modelFindJoint(Model *model, const char *name);
ModelPoint *modelFindPoint(Model *model, int index);
// The point in the Model, else the first found in the child tree (link order).
ModelPoint *modelFindPointDeep(Model *model, int index);
// Layer colour, Model colour, layer colour or grey; never null for a Model.
PointColour *modelPointColour(Model *model, const char *layer, int index);
// The layer's normal for the point, else the Model's; null when none.
PointNormal *modelPointNormal(Model *model, const char *layer, int index);
int modelPointCount(Model *model);
int modelImageCount(Model *model, const char *layer);
// File of the set's main image or null; outputs default to 1, 0, 0, 1.0.
const char *modelImageInfo(Model *model, const char *layer, int set, int *mode,
                           int *sAxis, int *tAxis, float *amount);
int modelHasCollide(Model *model);
// Lines in the layer, or in all layers for a null name.
int modelLineCount(Model *model, const char *layer);

// ---- [SECTION] geometry helpers ------------------------------------

// Bounds under matrix (identity for null) merged with the children's; zero
// for a null Model.
void modelBoxTransformed(Model *model, const float *matrix, float box[2][3]);
// Max minus min of modelBoxTransformed.
void modelSize(Model *model, const float *matrix, float size[3]);
// Bounds from the points, mirror copies, then the children.
void modelComputeBounds(Model *model);
// Box and centre of a layer from its polygons and lines; 0 when it has
// neither or a vertex is undefined.
int layerComputeBox(Model *model, const char *layer);

// ---- [SECTION] renderer support -------------------------------------

// Polygon handle words and line draw handles to -1, through the children.
void modelResetHandles(Model *model);
void modelTriangleStats(Model *model, int *triangles, int *segments, int *children,
                        int *vertices);
int modelVertexTotal(Model *model);
// " a.tga b.tga" of main and mirror images with pixels, or null (1024 bytes).
const char *modelImageNames(Model *model);

// ---- [SECTION] adders: 1 or a serial, 0 when refused -------

int modelAddPoint(Model *model, int index, float x, float y, float z);
int modelAddColour(Model *model, const char *layer, int index, float red, float green,
                   float blue, float alpha);
int layerAddPolygon(Model *model, const char *layer, int count, const int *vertices,
                    int group);
int layerAddLine(Model *model, const char *layer, int count, const int *vertices,
                 int group);
int layerAddUvee(Model *model, const char *layer, int set, int index, float u, float v);
int modelAddNormal(Model *model, const char *layer, int kind, int index, float x,
                   float y, float z);
int jointSetWeight(Model *model, const char *joint, int index, float weight);

int modelAddLayer(Model *model, const char *name, float red, float green, float blue,
                  int singleSided, int mirrored, int mirrorAxis);
int layerSetTransparency(Model *model, const char *layer, float t);
int layerAddShader(Model *model, const char *layer, const char *kind, const char *file);
int layerSetInvisibleColour(Model *model, const char *layer, int set, float red,
                            float green, float blue);
int layerSetImage(Model *model, const char *layer, int set, const char *file, int mode,
                  int sAxis, int tAxis, float amount);
int layerProjectUvees(Model *model, const char *layer, int set);
// Releases the images, keyed pixels and uvees one set holds.
void layerReleaseImage(Model *model, LayerImage *image);

int modelSetJoint(Model *model, const char *name, float x, float y, float z,
                  const char *parent, float red, float green, float blue);
int modelAddChild(Model *model, const char *name, const float translation[3],
                  const float scale[3], const float rotation[9], const char *joint);
int modelAddCollide(Model *model, const char *name, int shape, const float position[3],
                    const float size[3], const float rotation[9], float a, float b,
                    float c, int d);
// Loads the child files of a Model read completely, with the loop guard,
// and merges their boxes into its bounds.
void modelLoadChildren(Model *model);
// Links visited before one named name in the link tree, or -1.
int modelFindChildNamed(Model *model, const char *name);

// ---- [SECTION] image cache and pixels --------------------------------

// Pixels of the TGA file (shared, counted), or null with the reader's message
// as the last error and 0 sizes. '\' in the path counts as '/'.
uint8_t *imageCacheLoad(const char *path, int *width, int *height);
// 1 when the path was cached (one reference dropped), else 0.
int imageCacheRelease(const char *path);
// 4-byte normal map of a cached image, made on first request; null when not cached.
uint8_t *imageCacheNormalMap(const char *path);
// References of a cached path, or 0 (tests and tools).
int imageCacheReferences(const char *path);
// Number of cache entries (tests and tools).
int imageCacheCount();
// New RGBA pixels: alpha 0 where the pixel equals the key colour.
uint8_t *imageKeyColour(const ImageMap *map, float red, float green, float blue);
// New RGBA pixels with alpha from the alpha map's grey, or null.
uint8_t *imageAlphaFromImage(const ImageMap *main, const ImageMap *alpha);
// Flips or turns RGB pixels in place (cube faces); answers pixels.
uint8_t *imageTurn(uint8_t *pixels, int width, int height, int from, int to);
