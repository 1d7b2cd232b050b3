// Layer effects beyond a flat surface: the deferred pass of transparent
// layers, image binding and reflection coordinates. This build has no
// image textures yet: binding is refused (untextured passes) and deferred
// layers are drawn in the order they were met.
#include "render/render_local.h"
#include <cstdio>
#include <cstring>

void renderDeferLayer(Renderer *r, Model *model, Layer *layer, int mirrored)
{
    if (!r || !model || !layer) return;
    DeferredLayer *d = (DeferredLayer *)tableInsert(&r->deferred, 0);
    if (!d) return;
    float projection[16], m[16], p[16], pm[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, d->modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    matFromGL(d->modelview, m);
    if (mirrored) {
        float s[3];
        renderMirrorScale(layer, s);
        matScale(m, s[0], s[1], s[2]);
    }
    matFromGL(projection, p);
    matMultiply(m, p, pm); // P x M
    float c[3];
    matTransformPoint(pm, layer->centre, c);
    d->model = model;
    d->layer = layer;
    d->mirrored = mirrored;
    d->depth = c[2];
    d->next = nullptr;
}

int renderDrawDeferred(Renderer *r)
{
    if (!r || tableCount(&r->deferred) == 0) return 0;
    int triangles = 0;
    for (int slot = 0; slot < r->deferred.capacity; slot++) {
        DeferredLayer *d = (DeferredLayer *)tableAt(&r->deferred, slot, 0);
        if (!d) continue;
        glPushMatrix();
        glLoadMatrixf(d->modelview);
        triangles += renderDrawLayer(r, d->model, d->layer, d->mirrored, 2);
        glPopMatrix();
    }
    return triangles;
}

int renderBindImage(Renderer *r, LayerImage *image, int useMirror, float alpha)
{
    (void)r;
    (void)image;
    (void)useMirror;
    (void)alpha;
    // Refused: alpha blending, no texturing; the blending enable stays as
    // the caller set it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    return 0;
}

int batchReflectCoords(Renderer *r, int start, int count, int cube)
{
    (void)cube;
    if (!r || !r->batch.reflectCoords) return 0;
    if (start < 0 || start + count >= r->batch.capacity) {
        printf("woops reflect limit reached = %d\n", r->batch.capacity);
        return 0;
    }
    // The coordinates stay as stored until reflections are computed.
    return count;
}
