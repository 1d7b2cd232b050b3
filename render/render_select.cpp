// The selection: one model (registered or a child) moved, scaled and turned
// through its instance, about a pivot and an axis; and the projection of
// scene points to window coordinates.
#include "render/render_local.h"
#include <GL/glu.h>
#include <cmath>
#include <cstring>

// An unknown id returns 0 and keeps the previous selection. No instance is made yet; the first
// call that needs one creates it.
int renderSelect(Renderer *r, int id)
{
    if (!r || id <= 0) return 0;
    if (!renderFindModel(r, id) && !renderFindChildLink(r, id)) return 0;
    r->selectedId = id;
    return 1;
}

// Only the id is stored and it is looked up on each call, so a selected model that has been closed
// gives null instead of a dangling address.
Model *renderSelected(Renderer *r)
{
    if (!r || r->selectedId <= 0) return nullptr;
    Model *model = renderFindModel(r, r->selectedId);
    if (model) return model;
    ChildLink *link = renderFindChildLink(r, r->selectedId);
    return link ? link->model : nullptr;
}

// Unlike renderReset, this also zeroes the pivot and the axis, which renderTurnSelected reads as
// not set.
int renderClearSelection(Renderer *r)
{
    if (!r) return 0;
    r->selectedId = 0;
    memset(r->pivot, 0, sizeof r->pivot);
    memset(r->axis, 0, sizeof r->axis);
    return 1;
}

int renderSetPivot(Renderer *r, float x, float y, float z)
{
    if (!r) return 0;
    r->pivot[0] = x;
    r->pivot[1] = y;
    r->pivot[2] = z;
    return 1;
}

const float *renderGetPivot(Renderer *r) { return r ? r->pivot : nullptr; }

// Takes a second point on the axis, not a direction, so the pivot must be set first and moving it
// later does not update the axis. Pivot (1, 0, 0) and point (1, 0, 5) give (0, 0, 5), stored as
// (0, 0, 1).
int renderSetAxis(Renderer *r, float x, float y, float z)
{
    if (!r) return 0;
    r->axis[0] = x - r->pivot[0];
    r->axis[1] = y - r->pivot[1];
    r->axis[2] = z - r->pivot[2];
    vecNormalize(r->axis);
    return 1;
}

int renderPivotToPoint(Renderer *r, int index)
{
    ModelPoint *p = modelFindPointDeep(renderSelected(r), index);
    if (!p) return 0;
    return renderSetPivot(r, p->x, p->y, p->z);
}

// Hands back the point, not the resulting axis. Each output may be null, and none is written when
// the point is not found.
int renderAxisToPoint(Renderer *r, int index, float *x, float *y, float *z)
{
    ModelPoint *p = modelFindPointDeep(renderSelected(r), index);
    if (!p) return 0;
    renderSetAxis(r, p->x, p->y, p->z);
    if (x) *x = p->x;
    if (y) *y = p->y;
    if (z) *z = p->z;
    return 1;
}

// The selected model's instance, created when it has none.
static ModelInstance *selectedInstance(Renderer *r, Model **modelOut)
{
    Model *model = renderSelected(r);
    if (modelOut) *modelOut = model;
    return model ? renderInstance(r, model) : nullptr;
}

int renderMoveSelected(Renderer *r, float x, float y, float z, int relative)
{
    Model *model;
    ModelInstance *in = selectedInstance(r, &model);
    if (!in) return 0;
    float v[3] = {x, y, z};
    // From a translation of 5, a value of 3 gives 8 when relative and 3 when not.
    for (int i = 0; i < 3; i++) in->translation[i] = relative ? in->translation[i] + v[i] : v[i];
    renderUpdateInstance(in);
    // The radius grows with the move but does not shrink when the model is moved back.
    renderGrowRadius(r, model);
    return 1;
}

int renderScaleSelected(Renderer *r, float x, float y, float z, int relative)
{
    Model *model;
    ModelInstance *in = selectedInstance(r, &model);
    if (!in) return 0;
    float v[3] = {x, y, z};
    // Relative scales multiply: 2 followed by 1.5 gives 3. After a scale of 0 only an absolute
    // call brings the size back.
    for (int i = 0; i < 3; i++) in->scale[i] = relative ? in->scale[i] * v[i] : v[i];
    renderUpdateInstance(in);
    renderGrowRadius(r, model);
    return 1;
}

// Builds a rotation that carries the axis onto z, its rows being two perpendicular directions and
// the axis itself. The axis must come in with unit length, as renderSetAxis leaves it, because the
// last row is copied from it unnormalised.
void renderAxisFrame(const float axis[3], float out[16])
{
    matIdentity(out);
    float a[3] = {axis[0], axis[1], axis[2]};
    vecNormalize(a);
    // An axis along z (or of no length) has no cross product with z: it
    // already points along z, so the identity serves as the frame.
    float cx = a[1], cy = -a[0]; // a x (0, 0, 1)
    // For a unit axis this length is the sine of its angle to z.
    if (sqrtf(cx * cx + cy * cy) < 1e-6f) return;
    const float origin[3] = {0.0f, 0.0f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f};
    float u[3], w[3];
    faceNormal(u, origin, up, axis);
    faceNormal(w, origin, u, axis);
    const float *rows[3] = {w, u, axis};
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++) out[row * 4 + col] = rows[row][col];
}

int renderTurnSelected(Renderer *r, const char *rx, const char *ry, const char *rz,
                       int relative)
{
    ModelInstance *in = selectedInstance(r, nullptr);
    if (!in) return 0;
    // The rotation; a malformed text ends it there.
    float rot[16];
    matRotateFromText(rot, rx, ry, rz);
    // About the pivot and, when set, the axis.
    const float *pivot = r->pivot, *axis = r->axis;
    // A pivot at the origin counts as not set: the turn is then about the origin and the axis is
    // not used.
    if (pivot[0] != 0.0f || pivot[1] != 0.0f || pivot[2] != 0.0f) {
        int hasAxis = axis[0] != 0.0f || axis[1] != 0.0f || axis[2] != 0.0f;
        float t[16], a[16], m[16];
        matIdentity(t);
        matTranslate(t, -pivot[0], -pivot[1], -pivot[2]);
        if (hasAxis) {
            renderAxisFrame(axis, a);
            matMultiply(t, a, t);           // T = A x T
        }
        // The full product is Translate(pivot) x inverse(A) x R x A x Translate(-pivot). With
        // pivot (5, 0, 0), that point goes to the origin, is unmoved by the turn and returns to
        // (5, 0, 0). The output is also an input here, so matMultiply has to work in place.
        matMultiply(t, rot, rot);           // R = R x T
        if (hasAxis) {
            matInvert(a, m);
            matMultiply(rot, m, rot);       // R = inverse(A) x R
        }
        matIdentity(m);
        matTranslate(m, pivot[0], pivot[1], pivot[2]);
        matMultiply(rot, m, rot);           // R = Translate(pivot) x R
    }
    // Added after the existing rotation, or replacing it.
    if (relative) matMultiply(in->rotation, rot, in->rotation);
    else matCopy(rot, in->rotation);
    // The translation field is not touched. The shift caused by the pivot lives inside the 4x4
    // rotation matrix.
    renderUpdateInstance(in);
    return 1;
}

int renderSetSelectedLit(Renderer *r, int lit)
{
    ModelInstance *in = selectedInstance(r, nullptr);
    if (!in) return 0;
    // No matrix depends on this flag, so the placement need not be rebuilt. It takes effect only
    // while the lighting setting is on.
    in->lit = lit;
    return 1;
}

float *renderSelectedTranslation(Renderer *r, float out[3])
{
    if (!out) return out;
    out[0] = out[1] = out[2] = 0.0f;
    // Even this query creates an instance for a selected model that has none.
    ModelInstance *in = selectedInstance(r, nullptr);
    if (in) memcpy(out, in->translation, sizeof(float) * 3);
    return out;
}

float *renderSelectionCentre(Renderer *r, float out[3])
{
    if (!out) return out;
    out[0] = out[1] = out[2] = 0.0f;
    Model *model;
    ModelInstance *in = selectedInstance(r, &model);
    if (!in) return out;
    float box[2][3];
    modelBoxTransformed(model, in->placement, box);
    // The middle of the axis-aligned box around the placed model, or zeros when nothing is
    // selected.
    for (int i = 0; i < 3; i++) out[i] = box[0][i] + (box[1][i] - box[0][i]) * 0.5f;
    return out;
}

// Works with the matrices and viewport current in GL at the time of the call, so the view has to
// be loaded first for scene points.
float *renderProject(const float point[3], float out[3])
{
    if (!point || !out) return out;
    GLint viewport[4];
    GLfloat viewportF[4];
    GLdouble modelview[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_VIEWPORT, viewportF);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
    gluProject(point[0], point[1], point[2], modelview, projection, viewport, &wx, &wy, &wz);
    out[0] = (float)wx;
    // GL counts y from the bottom, window coordinates from the top: in a viewport 600 high, 450
    // becomes 150.
    out[1] = viewportF[3] - (float)wy;
    out[2] = (float)wz;
    return out;
}

// Fills the result in stages and stops early when a later part cannot be worked out. The rest
// stays zero, so pixelsPerUnit of 0 means there is no usable direction.
RenderScreenAxis *renderProjectAxis(const float point[3], const float direction[3],
                                    RenderScreenAxis *out)
{
    if (!out) return out;
    memset(out, 0, sizeof *out);
    if (!point) return out;
    renderProject(point, out->point);
    if (!direction) return out;
    float length = sqrtf(direction[0] * direction[0] + direction[1] * direction[1] +
                         direction[2] * direction[2]);
    // Written as a negated comparison so that a NaN length is turned away along with zero.
    if (!(length > 0.0f)) return out;
    float tip[3] = {point[0] + direction[0], point[1] + direction[1], point[2] + direction[2]};
    float end[3];
    renderProject(tip, end);
    float dx = end[0] - out->point[0], dy = end[1] - out->point[1];
    float screen = sqrtf(dx * dx + dy * dy);
    // An axis pointing straight at the viewer lands on a single pixel position and has no
    // direction on screen.
    if (!(screen > 0.0f)) return out;
    out->direction[0] = dx / screen;
    out->direction[1] = dy / screen;
    // A direction of length 2 that covers 50 pixels gives 25 pixels per unit.
    out->pixelsPerUnit = screen / length;
    return out;
}
