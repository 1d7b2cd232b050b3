// The renderer: one Renderer record holding the registry of open models,
// their placements, the render settings, the vertex batches and the
// selection; the process-wide Camera; and the fixed-function drawing of
// the scene. Every operation runs on the window's GL thread.
#pragma once
#include "core/core.h"
#include "model/model.h"
#include <cstdint>

// ---- [SECTION] records --------------------------------------------------------

enum { RENDER_SORT_BUCKETS = 2048, RENDER_FOCUS_KEEP = 4 };
// Opacity of models drawn see-through (a placement's target, focus).
#define RENDER_SEE_THROUGH_ALPHA 0.3f
// The frame period renderEndFrame paces to (60 frames a second).
#define RENDER_FRAME_PERIOD_MS (1000.0 / 60.0)

// Placement of one model in the scene; one per registered model (and per
// child model that was moved or had its normal lines built).
struct ModelInstance {
    int32_t modelId;         // the key, repeated
    int32_t lit;             // 0 draws the model without lighting
    float translation[3];
    float scale[3];
    float placement[16];     // row-major Rotation x Translate x Scale
    float rotation[16];      // row-major accumulated rotation
    float placementGL[16];   // column-major placement for glMultMatrixf
    int32_t normalsPending;  // 1 until the normal lines are built
    int32_t normalFirst;     // first normal-line batch entry
    int32_t normalCount;     // normal-line batch entries
};

// Cached transform of one child link, keyed by the child model's id.
struct ChildTransform {
    int32_t modelId;
    float matrix[16];        // row-major Translate x Rotation x Scale
    float matrixGL[16];      // column-major
};

// One transparent layer (or mirrored copy) waiting for the depth-sorted pass.
struct DeferredLayer {
    Model *model;
    Layer *layer;
    int32_t mirrored;
    float depth;             // projected depth of the layer's centre
    float modelview[16];     // column-major, as GL gave it
    DeferredLayer *next;     // next in the same sort bucket
};

// The twelve on/off switches; 0 off, anything else on.
struct RenderSettings {
    int32_t wireframe;
    int32_t points;
    int32_t triangles;
    int32_t mirror;
    int32_t textures;
    int32_t normals;
    int32_t transparency;
    int32_t backfaces;
    int32_t lighting;
    int32_t vertexColours;
    int32_t reflect;
    int32_t lines;
};

// Client-side vertex arrays shared by every open model.
struct VertexBatch {
    int32_t fill;            // 1 from a rebuild to the end of the next scene draw
    int32_t used;            // entries stored
    int32_t capacity;        // entries allocated
    float *positions;        // capacity x 3
    float *colours;          // capacity x 4
    float *normals;          // capacity x 3
    float *texCoords;        // capacity x 2
    float *reflectCoords;    // capacity x 2
};

// Arrays of the short lines that show point normals.
struct NormalBatch {
    int32_t open;            // 1 from a rebuild until the batch overflows
    int32_t used;
    int32_t capacity;
    float *positions;        // capacity x 3, two entries per line
    float *colours;          // capacity x 4
};

struct RenderDrawList; // merged draw ranges of one layer pass (render_batch_merge.cpp)

// The one renderer record.
struct Renderer {
    KeyedTable models;       // model id -> Model *, owned
    KeyedTable deferred;     // DeferredLayer records of this frame, no keys
    DeferredLayer *buckets[RENDER_SORT_BUCKETS]; // depth-sort list heads
    KeyedTable instances;    // model id -> ModelInstance
    KeyedTable childLinks;   // child model id -> ChildTransform
    RenderSettings settings;
    float sceneRadius;       // 100.0 after a reset
    float sceneCentre[3];    // 0, 0, 0 after a reset
    float pointColour[4];    // opaque yellow
    VertexBatch batch;
    NormalBatch normalBatch;
    int32_t selectedId;      // 0 = nothing selected
    float pivot[3];          // centre of turning
    float axis[3];           // unit turning axis; 0, 0, 0 = none
    // Drawing speed-up: consecutive batched polygons of one layer pass are
    // drawn with one call instead of one per polygon. mergeDraws 0 draws
    // polygon by polygon (tests compare both).
    int32_t mergeDraws;      // 1 after renderInit
    KeyedTable drawLists;    // layer pass key -> RenderDrawList *
    int32_t drawing;         // 1 while renderDrawScene runs (a nested call returns)
    int32_t focus;           // 1: models not in focusKeep are drawn see-through
    int32_t focusKeep[RENDER_FOCUS_KEEP]; // ids drawn as usual while focus is on; 0 unused
};

// Process-wide view values; the rotation itself lives in GL's model-view
// stack.
struct Camera {
    float panX, panY;        // sideways shift in scene units
    float zoom;              // distance factor
    float zoomMin, zoomMax;  // clamp of viewZoom
    float sceneSize;         // S: the diameter the view is fitted to
    int32_t width, height;   // window size
    float offset[3];         // point moved to the origin before drawing
    float spinTurn, spinTilt;// last rotation step, replayed with decay
    int32_t justRotated;     // set when a step differs from the stored spin
    float spinWaitMs;        // time since the frame after the last step, until the
                             // spin replays (after one 30 ms step); -1 while it replays
    // The part of the window the view is fitted into (window pixels, top
    // left origin), such as the room between an overlay's top and bottom
    // buttons; a width or height of 0 means the whole window.
    int32_t freeX, freeY, freeWidth, freeHeight;
};

// ---- [SECTION] renderer object and frame (render_main.cpp) ----------------------

// The one renderer of the process (zero-filled until renderInit).
Renderer *renderGet();
// Makes place the record renderInit and renderGet work on (the application
// holds its renderer inside its own state); null returns to the built-in one.
void renderSetInstance(Renderer *place);
// Creates the renderer state, prints the banner once, resets with defaults.
// Call before gluiInit: it hands the toolkit the camera, clear-colour and
// light set-up that the window's start callback runs.
Renderer *renderInit();
// Closes every model and empties the tables; withDefaults applies the
// renderer's setting defaults. Null is ignored.
void renderReset(Renderer *r, int withDefaults);
// Fixed light and material state; run once when the window exists.
void renderSetupLights();
// Keeps the colour and applies it as glClearColor(r, g, b, 0).
void renderSetClearColour(float r, float g, float b);
// The colour kept by renderSetClearColour (three floats).
const float *renderGetClearColour();
// Clears colour and depth, disables blending.
void renderBeginFrame();
// Restores fill and culling, draws the widget overlay, flushes, swaps and
// sleeps 30 ms.
void renderEndFrame();
// renderEndFrame without the swap and the pause (tests, benchmarks).
void renderFinishFrame();

// ---- [SECTION] settings (render_settings.cpp): each answers r, null for null ----

Renderer *renderSetWireframe(Renderer *r, int32_t value);
Renderer *renderSetPoints(Renderer *r, int32_t value);
Renderer *renderSetTriangles(Renderer *r, int32_t value);
Renderer *renderSetMirror(Renderer *r, int32_t value);
Renderer *renderSetTextures(Renderer *r, int32_t value);
Renderer *renderSetNormals(Renderer *r, int32_t value);
Renderer *renderSetTransparency(Renderer *r, int32_t value);
Renderer *renderSetBackfaces(Renderer *r, int32_t value);
Renderer *renderSetLighting(Renderer *r, int32_t value);
Renderer *renderSetVertexColours(Renderer *r, int32_t value);
Renderer *renderSetReflect(Renderer *r, int32_t value);
Renderer *renderSetLines(Renderer *r, int32_t value);
// Stores the renderer defaults of every setting.
void renderDefaultSettings(Renderer *r);

// ---- [SECTION] camera (render_view.cpp) -------------------------------------------

// The process-wide camera values.
Camera *viewGetCamera();
// Window-creation defaults: pan 0, zoom 1.2, limits 0.01 and 10, offset 0,
// the whole window as the free rectangle.
void viewResetState();
// S = 2 x min(width, height) when both are positive.
void viewInitExtents(int32_t width, int32_t height);
// Stores the window size the aspect is computed from.
void viewSetWindowSize(int32_t width, int32_t height);
// S = 2 x 1.05 x radius.
void viewFitRadius(float radius);
// Eye distance d for the current zoom and S.
float viewDistance();
// Far plane for the current zoom and S.
float viewFarPlane();
// Loads the projection: perspective, pan and distance. With a free
// rectangle, the 30 degree view spans that rectangle (centred on it, its
// aspect) instead of the whole window; what lies outside it is still drawn.
void viewApplyProjection();
// Sets the free rectangle (a width or height of 0: the whole window).
void viewSetFreeRect(int32_t x, int32_t y, int32_t width, int32_t height);
// 0: the projection spans the whole window although a free rectangle is
// kept; 1 (the start): the free rectangle is in force.
void viewUseFreeRect(int use);
// Sets S so that, at the largest zoom and without pan, every corner of the
// box (scene coordinates), turned by GL's current model-view rotation about
// the scene offset, projects inside the free rectangle with a 5% margin.
// Needs the GL context; an empty box (min above max) changes nothing.
void viewFitBox(const float box[2][3]);
void viewSetOffset(float x, float y, float z);
// glTranslatef by minus the scene offset.
void viewApplyOffset();
// One rotation step in GL's model-view matrix (degrees).
void viewRotate(float turn, float tilt);
// Replays and decays the last rotation step: one step of 30 ms.
void viewSpin(float decay);
// Replaces the rotation with the top-down view turned about the scene's
// vertical axis, then tilted about the screen's horizontal one (degrees),
// leaving no spin.
void viewSetTurnTilt(float turn, float tilt);
// Length of one spin step: the spin is degrees per step, and decay applies
// per step of elapsed time.
#define VIEW_SPIN_STEP_MS 30.0f
// viewSpin over elapsedMs of time: the view and the spin as steps of 30 ms
// would leave them, whatever the frame length.
void viewSpinFor(float decay, float elapsedMs);
// 1 while the view still spins.
int viewSpinning();
// Pan (0, 0) and zoom 1.2; rotation and limits are kept.
void viewReset();
void viewPan(float dx, float dy);
// Pans so that the scene point at the view centre (the scene offset) moves
// by dx, dy window pixels (y downward), as far as the pointer moved.
void viewPanPixels(float dx, float dy);
// zoom + 0.01 x dz, clamped to the limits.
void viewZoom(float dz);
// zoom x factor, clamped to the limits.
void viewScaleZoom(float factor);
// One rotation step as viewRotate, with no spin left after it.
void viewRotateStill(float turn, float tilt);
float viewGetZoom();
// Stores the limits without clamping the current zoom.
void viewSetZoomLimits(float minimum, float maximum);
// GL's model-view matrix as a row-major matrix into out; answers out.
float *viewGetModelview(float *out);

// ---- [SECTION] registry and instances (render_registry.cpp) ------------------------

// Loads and registers a model file: its id, or 0 when the load failed
// (modelLastError tells why).
int renderOpenModel(Renderer *r, const char *path, const char *folder);
// Registers a Model built elsewhere (the registry then owns it): its id, or 0.
int renderAddModel(Renderer *r, Model *model);
// 1 when the id was registered and is now closed and freed, else 0.
int renderCloseModel(Renderer *r, int id);
// Closes every model and resets the scene bounds; 1.
int renderCloseAll(Renderer *r);
// The registered Model with that id, or null.
Model *renderFindModel(Renderer *r, int id);
// The first child link in any registered tree whose child has the id, or null.
ChildLink *renderFindChildLink(Renderer *r, int id);
// Id of the first model (registered or child, depth first) with the exact name, or 0.
int renderFindIdByName(Renderer *r, const char *name);
// The model's instance, created on first use; null for null arguments.
ModelInstance *renderInstance(Renderer *r, Model *model);
// Placement = Rotation x Translate(translation) x Scale(scale), and its transpose.
void renderUpdateInstance(ModelInstance *instance);
// The link's cached transform, created on first use.
ChildTransform *renderChildLinkTransform(Renderer *r, ChildLink *link);
// Releases textures, instances and cached transforms of the model's tree; 0 for null.
int renderReleaseModel(Renderer *r, Model *model);
void renderResetBounds(Renderer *r, float radius);
// Grows the scene radius to cover the model and its instance's translation.
void renderGrowRadius(Renderer *r, Model *model);
// Radius from scratch over every registered model.
void renderRecomputeRadius(Renderer *r);
// Recomputes, stores and answers the scene centre (three floats in the Renderer).
const float *renderSceneCentre(Renderer *r);
float renderSceneRadius(Renderer *r);
// The box around every registered model as placed into box (min, max):
// 1, or 0 (box untouched) when no model is registered.
int renderSceneBox(Renderer *r, float box[2][3]);
void renderSetSceneCentre(Renderer *r, float x, float y, float z);

// ---- [SECTION] scene drawing (render_scene.cpp) -------------------------------------

// Draws every registered model, then the deferred transparent layers.
void renderDrawScene(Renderer *r);
// The camera's view of the scene: the projection, then the scene under the
// scene offset, leaving GL's model-view matrix as it was.
void renderDrawView(Renderer *r);
// Fits the camera to the registered models: the radius from scratch, the
// view sized to it and the scene offset at their centre.
void renderFitView(Renderer *r);
// One model and its child tree: triangles drawn.
int renderDrawModel(Renderer *r, Model *model);
// Yellow points at the model's origin and every point.
void renderDrawPoints(Renderer *r, Model *model);
// One layer (mirrored 1: its mirrored copy); pass 1 in the walk, 2 deferred.
int renderDrawLayer(Renderer *r, Model *model, Layer *layer, int mirrored, int pass);
// The layer's lines, vertex by vertex.
void renderDrawLines(Renderer *r, Model *model, Layer *layer);
// Mirror scale of a layer: 1, 1, 1 with -1 on its mirror axis.
void renderMirrorScale(const Layer *layer, float out[3]);

// ---- [SECTION] see-through drawing and focus (render_see_through.cpp) ----------------

// Draws the registered model (with its mirrored copies and child tree) at
// its placement moved by shift (scene units; null for none), blended at
// alpha over what is drawn, depth tested without writing depth, unlit and
// untextured: in colour (three floats) when given, else in its own vertex
// colours. Call after the opaque pass. 1, or 0 when no such model.
int renderDrawSeeThrough(Renderer *r, int id, const float shift[3], const float *colour,
                         float alpha);
// Focus on: every registered model but the kept ids (at most
// RENDER_FOCUS_KEEP) is left out of the opaque pass and drawn see-through
// after it; off draws every model as usual. Null is ignored.
void renderSetFocus(Renderer *r, int on, const int *keep, int count);
// 1 when focus is on and the id is not kept, else 0.
int renderFocusSeeThrough(Renderer *r, int id);
// The see-through pass of focus (renderDrawScene runs it last).
void renderDrawFocusSeeThrough(Renderer *r);

// ---- [SECTION] batches and normal lines (render_batch.cpp) --------------------------

// Vertex capacity V and normal-line capacity N for the registered models.
void renderBatchCapacities(Renderer *r, int *vertices, int *normals);
// Sizes and allocates both batches and marks everything for refilling.
void renderBuildBatches(Renderer *r);
// The entry's index, or 0 when nothing was stored ("woops vert limit reached").
int batchPushVertex(Renderer *r, float x, float y, float z, float red, float green,
                    float blue, float alpha, float nx, float ny, float nz, float u, float v);
// The entry's index, or 0 ("woops normal limit reached", once per build).
int batchPushNormal(Renderer *r, float x, float y, float z, float red, float green,
                    float blue);
// Every polygon of the layer for one pass: triangles drawn.
int renderDrawPolygons(Renderer *r, Model *model, Layer *layer, LayerImage *image,
                       int slot);
// One polygon for one pass: vertex count - 2, or 0 when skipped.
int renderDrawPolygon(Renderer *r, Model *model, Layer *layer, Polygon *polygon,
                      LayerImage *image, int slot);
// Builds the model's normal lines the first time, draws them afterwards.
void renderDrawNormals(Renderer *r, Model *model);
// Normal-line entries attempted for the layer (2 per vertex).
int renderBuildNormals(Renderer *r, Model *model, Layer *layer);
// Drops the merged draw ranges (after a rebuild or a close).
void renderClearDrawLists(Renderer *r);

// ---- [SECTION] effects (render_effects.cpp) -------------------------------------------

// Records a transparent layer for the depth-sorted pass.
void renderDeferLayer(Renderer *r, Model *model, Layer *layer, int mirrored);
// The depth-sorted pass: triangles drawn.
int renderDrawDeferred(Renderer *r);
// Prepares texturing and blending for one pass: 1 when a texture was bound.
int renderBindImage(Renderer *r, LayerImage *image, int useMirror, float alpha);
// Reflection coordinates for the batch entries start..start+count-1: count, or 0.
int batchReflectCoords(Renderer *r, int start, int count, int cube);

// ---- [SECTION] selection and projection (render_select.cpp) ---------------------------

// 1 when the id names a registered or child model, which becomes selected.
int renderSelect(Renderer *r, int id);
// The selected Model, or null.
Model *renderSelected(Renderer *r);
// Selected id, pivot and axis to 0; 1.
int renderClearSelection(Renderer *r);
int renderSetPivot(Renderer *r, float x, float y, float z);
// The pivot (three floats), or null for null.
const float *renderGetPivot(Renderer *r);
// Axis = unit vector from the pivot toward the point; 1.
int renderSetAxis(Renderer *r, float x, float y, float z);
// Pivot = the selected model's point (deep search); 0 without one.
int renderPivotToPoint(Renderer *r, int index);
// Axis toward the selected model's point, its position in the outputs; 0 without one.
int renderAxisToPoint(Renderer *r, int index, float *x, float *y, float *z);
// Adds to (relative) or replaces the translation; 0 without a selection.
int renderMoveSelected(Renderer *r, float x, float y, float z, int relative);
// Multiplies (relative) or replaces the scale; 0 without a selection.
int renderScaleSelected(Renderer *r, float x, float y, float z, int relative);
// Turns by a rotation from three texts, about the pivot and axis; 0 without one.
int renderTurnSelected(Renderer *r, const char *rx, const char *ry, const char *rz,
                       int relative);
// Sets the selected instance's lit flag; 0 without a selection.
int renderSetSelectedLit(Renderer *r, int lit);
// The selected instance's translation into out (0s without one); answers out.
float *renderSelectedTranslation(Renderer *r, float out[3]);
// Centre of the selected model's placed box into out (0s without one); answers out.
float *renderSelectionCentre(Renderer *r, float out[3]);
// Window coordinates (y down from the top) of a scene point; answers out.
float *renderProject(const float point[3], float out[3]);
// A scene direction at a scene point as the screen shows it, under the
// current GL matrices.
struct RenderScreenAxis {
    float point[3];          // renderProject of the point
    float direction[2];      // unit window direction (y down); 0, 0 when the
                             // direction shows as no length at all
    float pixelsPerUnit;     // window pixels per scene unit along the direction
};
// Projects the point and the point plus the direction: the direction's
// screen heading and its pixels per scene unit (the screen length divided
// by the direction's length). Answers out; a null or zero direction gives
// 0 pixels per unit.
RenderScreenAxis *renderProjectAxis(const float point[3], const float direction[3],
                                    RenderScreenAxis *out);
// The turn frame A that carries the axis onto +z; the identity for an axis
// along z or of zero length.
void renderAxisFrame(const float axis[3], float out[16]);
