// See-through drawing: a model blended over the opaque scene without
// writing depth, unlit and untextured (the target of a placement, and the
// parts around it while focus is on), and the focus that keeps a few
// models opaque and shows every other one that way.
#include "render/render_local.h"

// Surface colour of one vertex as the batch gives it: the point's own
// colour when per-point colours are on and it has one, else mid grey.
static void seeThroughColour(Renderer *r, Model *model, Layer *layer, int index, float alpha)
{
    PointColour *pc = r->settings.vertexColours ? modelPointColour(model, layer->name, index) : nullptr;
    if (pc) glColor4f(pc->red, pc->green, pc->blue, alpha);
    else glColor4f(0.5f, 0.5f, 0.5f, alpha);
}

// Every polygon of the layer as the strip the batch would draw.
static void seeThroughLayer(Renderer *r, Model *model, Layer *layer, const float *colour,
                            float alpha)
{
    for (int slot = tableNextSlot(&layer->polygons, -1); slot >= 0;
         slot = tableNextSlot(&layer->polygons, slot)) {
        Polygon *polygon = (Polygon *)tableAt(&layer->polygons, slot, 0);
        if (polygon->vertexCount < 3) continue;
        glBegin(GL_TRIANGLE_STRIP);
        for (int k = 0; k < polygon->vertexCount; k++) {
            int index = polygon->vertices[k];
            if (!colour) seeThroughColour(r, model, layer, index, alpha);
            ModelPoint *p = modelFindPoint(model, index);
            if (p) glVertex3f(p->x, p->y, p->z);
        }
        glEnd();
    }
}

// The model at its placement with its mirrored copies and child tree.
static void seeThroughTree(Renderer *r, Model *model, const float *colour, float alpha)
{
    glPushMatrix();
    if (model->instanceSlot != -1) {
        ModelInstance *in = (ModelInstance *)tableAt(&r->instances, model->instanceSlot, 0);
        if (in) glMultMatrixf(in->placementGL);
    }
    for (int slot = tableNextSlot(&model->layers, -1); slot >= 0;
         slot = tableNextSlot(&model->layers, slot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, slot, 0);
        seeThroughLayer(r, model, layer, colour, alpha);
        if (!layer->mirrored || !r->settings.mirror) continue;
        float m[3];
        renderMirrorScale(layer, m);
        glPushMatrix();
        glScalef(m[0], m[1], m[2]);
        seeThroughLayer(r, model, layer, colour, alpha);
        glPopMatrix();
    }
    for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
         slot = tableNextSlot(&model->children, slot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
        if (!link->model) continue;
        ChildTransform *t = renderChildLinkTransform(r, link);
        glPushMatrix();
        if (t) glMultMatrixf(t->matrixGL);
        seeThroughTree(r, link->model, colour, alpha);
        glPopMatrix();
    }
    glPopMatrix();
}

int renderDrawSeeThrough(Renderer *r, int id, const float shift[3], const float *colour,
                         float alpha)
{
    Model *model = renderFindModel(r, id);
    if (!model) return 0;
    GLint lighting = 0;
    glGetIntegerv(GL_LIGHTING, &lighting);
    // Blended over what is drawn, hidden behind it, leaving depth alone.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (colour) glColor4f(colour[0], colour[1], colour[2], alpha);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (shift) glTranslatef(shift[0], shift[1], shift[2]);
    seeThroughTree(r, model, colour, alpha);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (lighting) glEnable(GL_LIGHTING);
    return 1;
}

// ---- [SECTION] focus ----------------------------------------------------------------

void renderSetFocus(Renderer *r, int on, const int *keep, int count)
{
    if (!r) return;
    r->focus = on ? 1 : 0;
    for (int i = 0; i < RENDER_FOCUS_KEEP; i++)
        r->focusKeep[i] = keep && i < count ? keep[i] : 0;
}

int renderFocusSeeThrough(Renderer *r, int id)
{
    if (!r || !r->focus || id <= 0) return 0;
    for (int kept : r->focusKeep)
        if (kept == id) return 0;
    return 1;
}

void renderDrawFocusSeeThrough(Renderer *r)
{
    if (!r || !r->focus) return;
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0;
         slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (*entry && renderFocusSeeThrough(r, (*entry)->id))
            renderDrawSeeThrough(r, (*entry)->id, nullptr, nullptr, RENDER_SEE_THROUGH_ALPHA);
    }
}
