// The scene walk: every registered model in registry order with its layers,
// lines, points and child models, then the deferred transparent layers, in
// a fixed order and GL state per step.
#include "render/render_local.h"

int renderInstanceLit(Renderer *r, Model *model)
{
    if (model->instanceSlot == -1) return 1;
    ModelInstance *in = (ModelInstance *)tableAt(&r->instances, model->instanceSlot, 0);
    return in ? in->lit : 1;
}

void renderMirrorScale(const Layer *layer, float out[3])
{
    out[0] = out[1] = out[2] = 1.0f;
    if (layer && layer->mirrorAxis >= AXIS_X && layer->mirrorAxis <= AXIS_Z)
        out[layer->mirrorAxis - 1] = -1.0f;
}

void renderDrawScene(Renderer *r)
{
    if (!r || r->drawing) return;
    r->drawing = 1;
    tableClear(&r->deferred);
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (*entry && !renderFocusSeeThrough(r, (*entry)->id)) renderDrawModel(r, *entry);
    }
    renderDrawDeferred(r);
    renderDrawFocusSeeThrough(r);
    // Only the first frame after a load stores vertices.
    r->batch.fill = 0;
    r->drawing = 0;
}

int renderDrawModel(Renderer *r, Model *model)
{
    if (!r || !model) return 0;
    const RenderSettings &s = r->settings;
    int triangles = 0;
    // The instance placement, when the model has one.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (model->instanceSlot != -1) {
        ModelInstance *in = (ModelInstance *)tableAt(&r->instances, model->instanceSlot, 0);
        if (in) glMultMatrixf(in->placementGL);
    }
    // Plain state, then the point display.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    if (s.points && (r->selectedId == 0 || r->selectedId == model->id)) renderDrawPoints(r, model);
    // Lighting.
    if (s.lighting && renderInstanceLit(r, model)) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    // Layers in table order, each followed by its mirrored copy.
    for (int slot = tableNextSlot(&model->layers, -1); slot >= 0;
         slot = tableNextSlot(&model->layers, slot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, slot, 0);
        triangles += renderDrawLayer(r, model, layer, 0, 1);
        if (layer->mirrored) triangles += renderDrawLayer(r, model, layer, 1, 1);
    }
    // Child models at their link transforms.
    for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
         slot = tableNextSlot(&model->children, slot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
        if (!link->model) continue;
        ChildTransform *t = renderChildLinkTransform(r, link);
        glPushMatrix();
        if (t) glMultMatrixf(t->matrixGL);
        triangles += renderDrawModel(r, link->model);
        glPopMatrix();
    }
    // Normal lines without the instance placement.
    glPopMatrix();
    if (s.normals && r->selectedId == 0) renderDrawNormals(r, model);
    return triangles;
}

void renderDrawPoints(Renderer *r, Model *model)
{
    if (!r || !model || !r->settings.points) return;
    glDisable(GL_LIGHTING);
    glPointSize(2.0f);
    glBegin(GL_POINTS);
    glColor4f(r->pointColour[0], r->pointColour[1], r->pointColour[2], r->pointColour[3]);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (int slot = tableNextSlot(&model->points, -1); slot >= 0;
         slot = tableNextSlot(&model->points, slot)) {
        ModelPoint *p = (ModelPoint *)tableAt(&model->points, slot, 0);
        glVertex3f(p->x, p->y, p->z);
    }
    glEnd();
    glPointSize(1.0f);
    glEnable(GL_LIGHTING);
}

// The image set with that key, or null; a set without a mode counts as none.
static LayerImage *imageSet(Layer *layer, int key)
{
    LayerImage *image = (LayerImage *)tableFind(&layer->images, key);
    return image && image->mode != IMAGE_NONE ? image : nullptr;
}

// One pass of a layer's surface: colour, blending, image and polygons.
static int drawPass(Renderer *r, Model *model, Layer *layer, int mirrored, LayerImage *image,
                    int slot)
{
    const RenderSettings &s = r->settings;
    float a = s.transparency ? layer->colour[3] : 1.0f;
    glColor4f(layer->colour[0], layer->colour[1], layer->colour[2], a);
    glDisable(GL_BLEND);
    if (s.transparency && (a < 1.0f || layer->transparent)) glEnable(GL_BLEND);
    int triangles;
    if (mirrored) {
        float m[3];
        renderMirrorScale(layer, m);
        glPushMatrix();
        glScalef(m[0], m[1], m[2]);
        glColor4f(layer->colour[0], layer->colour[1], layer->colour[2], a);
        renderBindImage(r, image, 1, a);
        triangles = renderDrawPolygons(r, model, layer, image, slot);
        glPopMatrix();
    } else {
        renderBindImage(r, image, 0, a);
        triangles = renderDrawPolygons(r, model, layer, image, slot);
    }
    return triangles;
}

// Steps 6 to 9: culling and polygon modes, the base pass and the image passes.
static int drawSurface(Renderer *r, Model *model, Layer *layer, int mirrored)
{
    const RenderSettings &s = r->settings;
    int triangles = 0;
    // The first "displace" set (at most five looked at) and whether any
    // set of another mode exists.
    LayerImage *firstDisplace = nullptr;
    int otherModes = 0, displaceSeen = 0;
    for (int slot = tableNextSlot(&layer->images, -1); slot >= 0 && displaceSeen < 5;
         slot = tableNextSlot(&layer->images, slot)) {
        LayerImage *set = (LayerImage *)tableAt(&layer->images, slot, 0);
        if (set->mode == IMAGE_DISPLACE) {
            if (!firstDisplace) firstDisplace = set;
            displaceSeen++;
        } else {
            otherModes = 1;
        }
    }
    // Depth writes, fill mode and culling.
    glDepthMask(GL_TRUE);
    GLenum fill = s.wireframe ? GL_LINE : GL_FILL;
    if (layer->singleSided) {
        glPolygonMode(GL_FRONT, fill);
        glPolygonMode(GL_BACK, GL_LINE);
        if (s.backfaces) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, fill);
    }
    // The untextured base pass under an image that lets it show.
    int k = 1;
    LayerImage *image = imageSet(layer, 1);
    if (image && image->amount < 1.0f && image->mode != IMAGE_DISPLACE)
        triangles += drawPass(r, model, layer, mirrored, nullptr, 0);
    // Image passes by set key.
    do {
        int draw;
        if (otherModes) draw = !(image && image->mode == IMAGE_DISPLACE);
        else draw = (image && image == firstDisplace) || (!image && !firstDisplace);
        if (draw) triangles += drawPass(r, model, layer, mirrored, image, k);
        k++;
        image = imageSet(layer, k);
    } while (image);
    return triangles;
}

int renderDrawLayer(Renderer *r, Model *model, Layer *layer, int mirrored, int pass)
{
    if (!r || !model || !layer) return 0;
    const RenderSettings &s = r->settings;
    // A mirrored copy only of a mirrored layer, with mirror on.
    if (mirrored && (!layer->mirrored || !s.mirror)) return 0;
    // Clockwise fronts, reversed by the mirror scale.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    int triangles = 0;
    if (s.triangles || s.wireframe || s.points) {
        // Transparent layers wait for the depth-sorted pass.
        if (s.transparency && pass == 1 && layer->transparent) {
            renderDeferLayer(r, model, layer, mirrored);
            return 0;
        }
        triangles = drawSurface(r, model, layer, mirrored);
    }
    // Lines.
    if (s.lines && modelLineCount(model, layer->name) > 0) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        float a = 1.0f;
        if (s.transparency) {
            a = layer->colour[3];
            glEnable(GL_BLEND);
        }
        if (s.vertexColours) glColor4f(layer->colour[0], layer->colour[1], layer->colour[2], a);
        else glColor4f(0.0f, 0.0f, 0.0f, a);
        if (mirrored) {
            float m[3];
            renderMirrorScale(layer, m);
            glPushMatrix();
            glScalef(m[0], m[1], m[2]);
            renderDrawLines(r, model, layer);
            glPopMatrix();
        } else {
            renderDrawLines(r, model, layer);
        }
    }
    // Cube-map texturing off again for whatever is drawn next.
    glDisable(GL_TEXTURE_CUBE_MAP);
    return triangles;
}

void renderDrawLines(Renderer *r, Model *model, Layer *layer)
{
    if (!r || !model || !layer) return;
    GLint lighting = 0, texturing = 0;
    glGetIntegerv(GL_LIGHTING, &lighting);
    glGetIntegerv(GL_TEXTURE_2D, &texturing);
    glDepthRange(0.0, 1.0);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    for (int slot = tableNextSlot(&layer->lines, -1); slot >= 0;
         slot = tableNextSlot(&layer->lines, slot)) {
        Polyline *line = (Polyline *)tableAt(&layer->lines, slot, 0);
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < line->vertexCount; k++) {
            int index = line->vertices[k];
            if (r->settings.vertexColours) {
                PointColour *c = modelPointColour(model, layer->name, index);
                if (c) glColor4f(c->red, c->green, c->blue, c->alpha);
            }
            ModelPoint *p = modelFindPoint(model, index);
            if (p) glVertex3f(p->x, p->y, p->z);
        }
        glEnd();
    }
    if (lighting) glEnable(GL_LIGHTING);
    if (texturing) glEnable(GL_TEXTURE_2D);
    glDepthRange(0.0, 1.0);
}

void renderDrawView(Renderer *r)
{
    viewApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    viewApplyOffset();
    renderDrawScene(r);
    glPopMatrix();
}

void renderFitView(Renderer *r)
{
    if (!r) return;
    renderRecomputeRadius(r);
    viewFitRadius(renderSceneRadius(r));
    const float *c = renderSceneCentre(r);
    viewSetOffset(c[0], c[1], c[2]);
}
