// Shared internals of render/: only files of this folder include it.
#pragma once
#include "render/render.h"

// GL entry points beyond 1.1 (glMultiDrawArrays) come from the GL headers.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// The model's instance's lit flag; 1 for a model without an instance.
int renderInstanceLit(Renderer *r, Model *model);

// Pass kinds of an image (or none) as the polygon draw classifies them.
enum { PASS_PLAIN = 0, PASS_UVEE = 1, PASS_CUBE = 2, PASS_REFLECT = 3, PASS_SKIP = -1 };
int renderPassKind(Renderer *r, LayerImage *image);

// Merged draw ranges of one layer pass, built once every polygon of the pass
// has its batch start; later frames draw from them instead of one call per
// polygon. Drawing order is kept exactly, so the pixels are the same.
enum { DRAW_OP_TRIANGLES = 0, DRAW_OP_STRIPS = 1 };

struct RenderDrawOp {
    int kind;            // DRAW_OP_TRIANGLES: contiguous 3-vertex polygons as
                         // one GL_TRIANGLES range; DRAW_OP_STRIPS: a run of
                         // longer polygons as one multi-draw of strips
    int first;           // TRIANGLES: first batch entry; STRIPS: first strip
    int count;           // TRIANGLES: entries; STRIPS: strips
};

struct RenderDrawList {
    int opCount;
    RenderDrawOp *ops;
    int stripCount;      // one strip per drawn polygon, in polygon order
    GLint *stripFirst;
    GLsizei *stripVertices;
    int triangles;       // vertex count - 2 summed over the drawn polygons
};

// Makes sure the polygon's pass slot has its vertices in the batch (filling
// or storing on demand); answers its start, or -1 when it cannot be drawn.
int renderPolygonStart(Renderer *r, Model *model, Layer *layer, Polygon *polygon,
                       LayerImage *image, int kind, int slot);

// The draw list of a layer pass, or null when merging is off, the pass is
// not ready (a fill frame, or a polygon still without its start) or its
// arrays cannot be allocated; a null list means drawing polygon by polygon.
RenderDrawList *renderDrawListFor(Renderer *r, Model *model, Layer *layer, LayerImage *image,
                                  int slot);
// Draws a layer pass from its list with the batch pointers already set.
int renderDrawListDraw(Renderer *r, RenderDrawList *list);
// Frees one list.
void renderFreeDrawList(RenderDrawList *list);
// Releases both batches' arrays (their sizes stay until the next build).
void renderFreeBatches(Renderer *r);


// The renderer's start-up hooks handed to the toolkit's window layer.
void renderViewStart(int width, int height);
void renderViewResize(int width, int height);

// Widget overlay of the frame end (the widget tree's drawing when built).
void renderDrawOverlay();
