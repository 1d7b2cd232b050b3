// Merged drawing of batched polygons: once every polygon of a layer pass
// has its batch start, the pass is drawn with a few calls instead of one
// glDrawArrays per polygon. The calls keep the order of the per-polygon
// draws and their primitive types, so the pixels are the same.
#include "render/render_local.h"
#include <cstdlib>

static intptr_t listKey(Layer *layer, int slot) { return (intptr_t)layer + slot; }

void renderFreeDrawList(RenderDrawList *list)
{
    if (!list) return;
    free(list->ops);
    free(list->stripFirst);
    free(list->stripVertices);
    free(list);
}

void renderClearDrawLists(Renderer *r)
{
    if (!r || !r->drawLists.elementSize) return;
    for (int slot = tableNextSlot(&r->drawLists, -1); slot >= 0;
         slot = tableNextSlot(&r->drawLists, slot)) {
        RenderDrawList **entry = (RenderDrawList **)tableAt(&r->drawLists, slot, 0);
        renderFreeDrawList(*entry);
    }
    tableClear(&r->drawLists);
}

// The ranges of one pass, from the polygons' starts in table order; null
// when its arrays cannot be allocated (the pass is then drawn polygon by
// polygon, which gives the same pixels).
static RenderDrawList *buildList(Renderer *r, Model *model, Layer *layer, LayerImage *image,
                                 int kind, int slot)
{
    int total = tableCount(&layer->polygons);
    RenderDrawList *list = (RenderDrawList *)calloc(1, sizeof *list);
    if (!list) return nullptr;
    list->ops = (RenderDrawOp *)malloc(sizeof(RenderDrawOp) * (size_t)(total + 1));
    list->stripFirst = (GLint *)malloc(sizeof(GLint) * (size_t)(total + 1));
    list->stripVertices = (GLsizei *)malloc(sizeof(GLsizei) * (size_t)(total + 1));
    if (!list->ops || !list->stripFirst || !list->stripVertices) {
        renderFreeDrawList(list);
        return nullptr;
    }
    for (int i = tableNextSlot(&layer->polygons, -1); i >= 0;
         i = tableNextSlot(&layer->polygons, i)) {
        Polygon *polygon = (Polygon *)tableAt(&layer->polygons, i, 0);
        int start = renderPolygonStart(r, model, layer, polygon, image, kind, slot);
        if (start < 0) continue;
        int n = polygon->vertexCount;
        int strip = list->stripCount++;
        list->stripFirst[strip] = start;
        list->stripVertices[strip] = n;
        if (n > 2) list->triangles += n - 2;
        if (n < 3) continue; // a strip this short fills nothing
        RenderDrawOp *last = list->opCount ? &list->ops[list->opCount - 1] : nullptr;
        if (n == 3) {
            if (last && last->kind == DRAW_OP_TRIANGLES && last->first + last->count == start) {
                last->count += 3;
                continue;
            }
            list->ops[list->opCount++] = {DRAW_OP_TRIANGLES, start, 3};
        } else {
            if (last && last->kind == DRAW_OP_STRIPS && last->first + last->count == strip) {
                last->count++;
                continue;
            }
            list->ops[list->opCount++] = {DRAW_OP_STRIPS, strip, 1};
        }
    }
    return list;
}

RenderDrawList *renderDrawListFor(Renderer *r, Model *model, Layer *layer, LayerImage *image,
                                  int slot)
{
    // In the fill frame, building the list stores the pass's vertices in the
    // order drawing them one polygon at a time would, so the batch is the
    // same and the merged draw follows in the same frame.
    if (!r || !layer || !r->mergeDraws || !r->batch.positions) return nullptr;
    int kind = renderPassKind(r, image);
    if (kind != PASS_PLAIN && kind != PASS_UVEE) return nullptr;
    intptr_t key = listKey(layer, slot);
    RenderDrawList **entry = (RenderDrawList **)tableFind(&r->drawLists, key);
    if (entry) return *entry;
    RenderDrawList *list = buildList(r, model, layer, image, kind, slot);
    if (!list) return nullptr;
    entry = (RenderDrawList **)tableInsert(&r->drawLists, key);
    if (!entry) {
        renderFreeDrawList(list);
        return nullptr;
    }
    *entry = list;
    return list;
}

int renderDrawListDraw(Renderer *r, RenderDrawList *list)
{
    const RenderSettings &s = r->settings;
    if (s.triangles && s.points) {
        // Surfaces and points interleave polygon by polygon, as drawn one
        // at a time, because a point and a later surface may share depths.
        GLenum mode = s.wireframe ? GL_LINE_STRIP : GL_TRIANGLE_STRIP;
        for (int i = 0; i < list->stripCount; i++) {
            if (s.lighting) glEnableClientState(GL_NORMAL_ARRAY);
            glDrawArrays(mode, list->stripFirst[i], list->stripVertices[i]);
            glDisableClientState(GL_NORMAL_ARRAY);
            glPointSize(3.0f);
            glDrawArrays(GL_POINTS, list->stripFirst[i], list->stripVertices[i]);
        }
        return list->triangles;
    }
    if (s.triangles && s.wireframe) {
        glMultiDrawArrays(GL_LINE_STRIP, list->stripFirst, list->stripVertices, list->stripCount);
    } else if (s.triangles) {
        for (int i = 0; i < list->opCount; i++) {
            const RenderDrawOp &op = list->ops[i];
            if (op.kind == DRAW_OP_TRIANGLES) glDrawArrays(GL_TRIANGLES, op.first, op.count);
            else glMultiDrawArrays(GL_TRIANGLE_STRIP, list->stripFirst + op.first,
                                   list->stripVertices + op.first, op.count);
        }
    } else if (s.points && list->stripCount) {
        glDisableClientState(GL_NORMAL_ARRAY);
        glPointSize(3.0f);
        glMultiDrawArrays(GL_POINTS, list->stripFirst, list->stripVertices, list->stripCount);
    }
    return list->triangles;
}
