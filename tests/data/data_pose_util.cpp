// The scene walk's transforms of every open model, for the data tests.
#include "tests/data/data_pose_util.h"
#include "core/core.h"
#include "model/model.h"
#include "render/render.h"

// The instance placement of the model, when it has one, after `world`.
static void poseApplyInstance(Renderer *r, Model *model, float world[16])
{
    if (model->instanceSlot == -1) return;
    ModelInstance *in = (ModelInstance *)tableAt(&r->instances, model->instanceSlot, 0);
    if (in) matMultiply(in->placement, world, world);
}

// Depth first, parent before children: a piece's instance placement is already in its world
// transform when its children start from it, so it moves the whole subtree.
static void poseWalk(Renderer *r, Model *model, Model *top, const float parent[16],
                     std::map<std::string, PosePiece> &out)
{
    PosePiece piece;
    piece.model = model;
    piece.top = top;
    matCopy(parent, piece.world);
    poseApplyInstance(r, model, piece.world);
    // emplace leaves an existing entry alone, so a later piece of the same name is dropped, though
    // its children are still walked.
    out.emplace(model->name, piece);
    for (int slot = tableNextSlot(&model->children, -1); slot >= 0; slot = tableNextSlot(&model->children, slot)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
        if (!link->model) continue;
        float child[16];
        // A fresh copy for each link keeps one child's transform from leaking into its siblings.
        matCopy(piece.world, child);
        ChildTransform *t = renderChildLinkTransform(r, link);
        if (t) matMultiply(t->matrix, child, child);
        poseWalk(r, link->model, top, child, out);
    }
}

std::map<std::string, PosePiece> poseWorlds(Renderer *r)
{
    std::map<std::string, PosePiece> out;
    float identity[16];
    matIdentity(identity);
    for (int slot = tableNextSlot(&r->models, -1); slot >= 0; slot = tableNextSlot(&r->models, slot)) {
        Model **entry = (Model **)tableAt(&r->models, slot, 0);
        if (*entry) poseWalk(r, *entry, *entry, identity, out);
    }
    return out;
}

void posePlace(const PosePiece &piece, const float in[3], float out[3])
{
    const float *m = piece.world;
    // Column 3 of each row is the shift: an identity matrix with m[7] = 40 takes (1, 2, 3) to (1,
    // 42, 3). in and out must be different arrays, since out[0] is written before in[0] is read
    // again.
    for (int i = 0; i < 3; i++) out[i] = m[i * 4] * in[0] + m[i * 4 + 1] * in[1] + m[i * 4 + 2] * in[2] + m[i * 4 + 3];
}

bool posePoint(const PosePiece &piece, int index, float out[3])
{
    ModelPoint *p = modelFindPointDeep(piece.model, index);
    // On a miss out stays unwritten, so callers test the result first.
    if (!p) return false;
    float in[3] = {p->x, p->y, p->z};
    posePlace(piece, in, out);
    return true;
}
