// Layer effects beyond a flat surface: the depth-sorted pass of transparent
// layers, the texture block and upload of an image set with the blending
// its mode needs, cube maps, and the per-frame reflection coordinates.
#include "render/render_local.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- [SECTION] depth-sorted pass ------------------------------------------------------

void renderDeferLayer(Renderer *r, Model *model, Layer *layer, int mirrored)
{
    if (!r || !model || !layer) return;
    DeferredLayer *d = (DeferredLayer *)tableInsert(&r->deferred, 0);
    if (!d) return;
    // The model-view as GL holds it now, restored when the layer is drawn.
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

// Bucket of a depth between min and max; NaN and rounding stay in range.
static int depthBucket(float depth, float min, float scale)
{
    float f = (depth - min) * scale;
    if (!(f >= 0.0f)) return 0;
    if (f >= (float)(RENDER_SORT_BUCKETS - 1)) return RENDER_SORT_BUCKETS - 1;
    return (int)f;
}

// Lighting for a deferred layer as its model's walk set it: the walk of
// later models has changed it since the layer was met.
static void modelLighting(Renderer *r, Model *model)
{
    if (r->settings.lighting && renderInstanceLit(r, model)) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
}

int renderDrawDeferred(Renderer *r)
{
    if (!r || tableCount(&r->deferred) == 0) return 0;
    // Empty buckets and the depth range in list order.
    for (int b = 0; b < RENDER_SORT_BUCKETS; b++) r->buckets[b] = nullptr;
    int first = 1;
    float min = 0.0f, max = 0.0f;
    for (int slot = tableNextSlot(&r->deferred, -1); slot >= 0;
         slot = tableNextSlot(&r->deferred, slot)) {
        DeferredLayer *d = (DeferredLayer *)tableAt(&r->deferred, slot, 0);
        if (first) {
            min = max = d->depth;
            first = 0;
        } else if (d->depth < min) {
            min = d->depth;
        } else if (d->depth > max) {
            max = d->depth;
        }
    }
    float range = max - min;
    float scale = range > 0.0f ? (float)(RENDER_SORT_BUCKETS - 1) / range : 0.0f;
    // Append to the end of each bucket's chain so a bucket keeps list order.
    DeferredLayer *tails[RENDER_SORT_BUCKETS] = {};
    for (int slot = tableNextSlot(&r->deferred, -1); slot >= 0;
         slot = tableNextSlot(&r->deferred, slot)) {
        DeferredLayer *d = (DeferredLayer *)tableAt(&r->deferred, slot, 0);
        int b = depthBucket(d->depth, min, scale);
        d->next = nullptr;
        if (tails[b]) tails[b]->next = d;
        else r->buckets[b] = d;
        tails[b] = d;
    }
    // Farthest bucket first. Pass 2 never defers, so the list does not
    // grow (and its records do not move) while it is drawn.
    int triangles = 0;
    for (int b = RENDER_SORT_BUCKETS - 1; b >= 0; b--) {
        for (DeferredLayer *d = r->buckets[b]; d; d = d->next) {
            glPushMatrix();
            glLoadMatrixf(d->modelview);
            modelLighting(r, d->model);
            triangles += renderDrawLayer(r, d->model, d->layer, d->mirrored, 2);
            glPopMatrix();
        }
    }
    return triangles;
}

// ---- [SECTION] image binding -----------------------------------------------------------

// Texture block of an image set: six GL names, all 0 at first; name 0 the
// main map (or cube map), name 1 the mirror map. The registry frees it with
// delete[] when the model is released.
enum { BLOCK_MAIN = 0, BLOCK_MIRROR = 1, BLOCK_NAMES = 6 };

static GLuint *textureBlock(LayerImage *image)
{
    if (image->drawHandle == -1 || image->drawHandle == 0)
        image->drawHandle = (intptr_t) new GLuint[BLOCK_NAMES]();
    return (GLuint *)image->drawHandle;
}

// Refused, or no image: untextured drawing with alpha blending; whether
// blending is enabled stays as the caller set it.
static int refuseBind()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    return 0;
}

// A set that cannot be uploaded (no pixels, or cube faces of unequal
// sizes): the polygon draw may still enable 2-D texturing for the pass, so
// no texture stays bound that would paint another set's picture on it.
static int refuseUnusable()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return refuseBind();
}

static int bindRefused(Renderer *r, LayerImage *image)
{
    const RenderSettings &s = r->settings;
    switch (image->mode) {
    case IMAGE_DECAL:
    case IMAGE_SMOOTH: return !s.textures;
    case IMAGE_REFLECT: return !s.reflect;
    case IMAGE_DISPLACE: return 1;
    default: return 0;
    }
}

static void applyFilters(GLenum target, int mode)
{
    // Decals keep hard-edged pixels; nothing builds mipmaps.
    GLfloat filter = mode == IMAGE_DECAL ? (GLfloat)GL_NEAREST : (GLfloat)GL_LINEAR;
    glTexParameterf(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameterf(target, GL_TEXTURE_MAG_FILTER, filter);
}

// The model (registered or a child) whose layer holds the image set, or null.
static Model *imageOwner(Model *model, const LayerImage *image)
{
    if (!model) return nullptr;
    for (int i = tableNextSlot(&model->layers, -1); i >= 0; i = tableNextSlot(&model->layers, i)) {
        Layer *layer = (Layer *)tableAt(&model->layers, i, 0);
        for (int k = tableNextSlot(&layer->images, -1); k >= 0;
             k = tableNextSlot(&layer->images, k))
            if (tableAt(&layer->images, k, 0) == image) return model;
    }
    for (int i = tableNextSlot(&model->children, -1); i >= 0;
         i = tableNextSlot(&model->children, i)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, i, 0);
        Model *found = imageOwner(link->model, image);
        if (found) return found;
    }
    return nullptr;
}

// The cube map's faces all hold width x height pixels. The map keeps one
// size (that of the last face read), so each face's own size is asked of the
// image cache; faces of another size would be read past their end.
static int cubeFacesMatch(Renderer *r, const LayerImage *image)
{
    const ImageMap &map = image->main;
    for (int i = 0; i < 6; i++)
        if (!map.faces[i]) return 0;
    Model *owner = nullptr;
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0 && !owner;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        owner = imageOwner(*entry, image);
    }
    if (!owner) return 1; // a set outside the registry: its stored size is all there is
    char base[MODEL_PATH_MAX], path[MODEL_PATH_MAX + 16];
    snprintf(base, sizeof base, "%s", modelFilePath(owner, map.file));
    for (int i = 0; i < 6; i++) {
        snprintf(path, sizeof path, modelCubeFaceFormats[i], base);
        int w = 0, h = 0;
        uint8_t *pixels = imageCacheLoad(path, &w, &h);
        if (pixels) imageCacheRelease(path);
        if (pixels != map.faces[i] || w != map.width || h != map.height) return 0;
    }
    return 1;
}

static int uploadCubeMap(Renderer *r, LayerImage *image, GLuint *block)
{
    if (!cubeFacesMatch(r, image)) return 0;
    if (!block[BLOCK_MAIN]) glGenTextures(1, &block[BLOCK_MAIN]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, block[BLOCK_MAIN]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Faces right, left, back, front, top, bottom to +X, -X, +Y, -Y, +Z, -Z.
    for (int i = 0; i < 6; i++) {
        glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, image->main.width,
                     image->main.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image->main.faces[i]);
    }
    return 1;
}

// A "normal" set holds 4-byte normal-map pixels in its main map: it is
// uploaded as RGBA at that stride (read as RGB it would be garbled).
static void upload2D(LayerImage *image, const ImageMap *map, GLuint *name)
{
    GLenum format = GL_RGB;
    const uint8_t *data = map->pixels;
    if (image->keying && map->keyedPixels) {
        format = GL_RGBA;
        data = map->keyedPixels;
    } else if (image->mode == IMAGE_NORMAL && map == &image->main) {
        format = GL_RGBA;
    }
    if (!*name) glGenTextures(1, name);
    glBindTexture(GL_TEXTURE_2D, *name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    applyFilters(GL_TEXTURE_2D, image->mode);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, map->width, map->height, 0, format,
                 GL_UNSIGNED_BYTE, data);
}

int renderBindImage(Renderer *r, LayerImage *image, int useMirror, float alpha)
{
    // Refusals.
    if (!r || !image || bindRefused(r, image)) return refuseBind();
    const RenderSettings &s = r->settings;
    int cube = image->mode == IMAGE_CUBEMAP;
    // The pixel set; nothing to upload or bind without pixels.
    const ImageMap *map = &image->main;
    int which = BLOCK_MAIN;
    if (!cube && useMirror && image->mirror.pixels) {
        map = &image->mirror;
        which = BLOCK_MIRROR;
    }
    if (cube ? !image->main.faces[0] : !map->pixels) return refuseUnusable();
    // Block and blending.
    GLuint *block = textureBlock(image);
    int blendable = s.transparency || image->mode == IMAGE_REFLECT ||
                    image->mode == IMAGE_ADDITIVE;
    float x = alpha * (1.0f - image->amount);
    glDepthMask(GL_TRUE);
    if (blendable && (image->keying || x < 1.0f)) {
        glEnable(GL_BLEND);
        if (image->mode == IMAGE_ADDITIVE) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Upload when new or stored again, else bind what is there.
    GLuint *name = &block[cube ? BLOCK_MAIN : which];
    if (*name == 0 || image->defined) {
        if (image->defined && !cube) {
            // The other pixel set was stored again too: upload it anew at
            // its next bind instead of keeping the old picture.
            GLuint *other = &block[which == BLOCK_MAIN ? BLOCK_MIRROR : BLOCK_MAIN];
            if (*other) glDeleteTextures(1, other);
            *other = 0;
        }
        if (cube) {
            if (!uploadCubeMap(r, image, block)) return refuseUnusable();
        } else {
            upload2D(image, map, name);
        }
        image->defined = 0;
    } else if (cube) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, *name);
    } else {
        glBindTexture(GL_TEXTURE_2D, *name);
    }
    // Texturing on.
    if (cube) {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_CUBE_MAP);
    } else {
        glDisable(GL_TEXTURE_CUBE_MAP);
        glEnable(GL_TEXTURE_2D);
        applyFilters(GL_TEXTURE_2D, image->mode);
    }
    return 1;
}

// ---- [SECTION] reflection coordinates -------------------------------------------------

// The process-wide answer of renderReflectCoords, reused by the next call.
struct ReflectAnswer {
    float *coords;             // three floats per vertex, or null before the first call
    int size;                  // vertices it holds (32 at first, doubling)
};

static ReflectAnswer reflectAnswer;

// Reflection texture coordinates (x, y, z per vertex; z unset for the
// sphere-like lookup) of count vertices under GL's current matrices, in a
// process-wide array that the next call reuses; null when it cannot grow.
static float *renderReflectCoords(const float *positions, const float *normals, int count, int cube)
{
    if (!positions || !normals || count < 0) return nullptr;
    if (!reflectAnswer.coords || count > reflectAnswer.size) {
        int size = reflectAnswer.size ? reflectAnswer.size : 32;
        while (size < count) size *= 2;
        float *grown = (float *)realloc(reflectAnswer.coords, sizeof(float) * 3 * (size_t)size);
        if (!grown) return nullptr;
        reflectAnswer.coords = grown;
        reflectAnswer.size = size;
    }
    // 1. The whole model-view and its rotation part.
    float gl[16], m[16], rot[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    matFromGL(gl, m);
    matCopy(m, rot);
    rot[3] = rot[7] = rot[11] = 0.0f;
    rot[12] = rot[13] = rot[14] = 0.0f;
    rot[15] = 1.0f;
    if (cube) {
        // 2. The normal turned by the view and a quarter turn about x.
        float turned[16];
        matIdentity(turned);
        matRotate(turned, 90.0f, 0.0f, 0.0f);
        matMultiply(rot, turned, turned); // Rx(90) x R
        for (int i = 0; i < count; i++)
            matTransformPoint(turned, normals + 3 * i, reflectAnswer.coords + 3 * i);
        return reflectAnswer.coords;
    }
    // 3. Eye-space normal and the vertex's direction on the screen.
    float p[16], pm[16];
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    matFromGL(gl, p);
    matMultiply(m, p, pm); // P x M
    for (int i = 0; i < count; i++) {
        float e[3], c[3];
        matTransformPoint(rot, normals + 3 * i, e);
        matTransformPoint(pm, positions + 3 * i, c);
        if (c[0] != 0.0f || c[1] != 0.0f) {
            float length = sqrtf(c[0] * c[0] + c[1] * c[1]);
            c[0] /= length;
            c[1] /= length;
        }
        float *out = reflectAnswer.coords + 3 * i;
        out[0] = 1.5f + 0.375f * e[0] + 0.125f * c[0];
        out[1] = 1.5f - (0.375f * e[1] + 0.125f * c[1]);
    }
    return reflectAnswer.coords;
}

int batchReflectCoords(Renderer *r, int start, int count, int cube)
{
    if (!r || !r->batch.reflectCoords) return 0;
    VertexBatch &b = r->batch;
    // Entries start to start + count - 1 must lie in the arrays; a range
    // ending exactly at the capacity still does.
    if (start < 0 || count < 0 || start + count > b.capacity) {
        printf("woops reflect limit reached = %d\n", b.capacity);
        return 0;
    }
    float *coords = renderReflectCoords(b.positions + 3 * start, b.normals + 3 * start,
                                        count, cube);
    if (!coords) return 0;
    for (int i = 0; i < count; i++) {
        b.reflectCoords[2 * (start + i)] = coords[3 * i];
        b.reflectCoords[2 * (start + i) + 1] = coords[3 * i + 1];
    }
    return count;
}
