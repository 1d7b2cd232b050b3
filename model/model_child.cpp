// Joints, child links with the loading of child files and their loop guard,
// and collide objects.
#include "model/model_local.h"
#include "script/script.h"
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- [SECTION] adders --------------------------------------------------------------

int modelSetJoint(Model *model, const char *name, float x, float y, float z,
                  const char *parent, float red, float green, float blue)
{
    // Refusals here and at the length check leave no message; the caller only sees 0. A joint
    // named as its own parent is the one case this function reports itself.
    if (!model || !name || !name[0] || !parent) return 0;
    // Tested before the lengths, so an overlong name that is its own parent still gets this
    // message. readerJointLine counts on that and lets equal names through its own length check.
    if (!strcmp(parent, name)) {
        modelReportError("Bad joint parent");
        return 0;
    }
    // The longest name that fits is 127 characters plus the terminator. A cut copy in the record
    // would no longer equal the key it is stored under.
    if (strlen(name) >= MODEL_NAME_MAX || strlen(parent) >= MODEL_NAME_MAX) return 0;
    // Defining a joint a second time replaces its parent, position and colour but keeps the
    // weights gathered so far.
    Joint *joint = modelFindJoint(model, name);
    if (!joint) {
        // "world" is never found, so its record starts afresh each time.
        joint = (Joint *)tableFindName(&model->joints, name);
        // Must come before the memset below, which would wipe the table's own pointers and lose
        // its storage.
        if (joint) tableFree(&joint->weights);
        else joint = (Joint *)tableInsertName(&model->joints, name);
        if (!joint) return 0;
        memset(joint, 0, sizeof *joint);
        platformCopyStringN(name, joint->name, sizeof joint->name);
        joint->colour[3] = 1.0f;
        tableInit(&joint->weights, sizeof(JointWeight), TABLE_BY_VALUE);
    }
    platformCopyStringN(parent, joint->parent, sizeof joint->parent);
    joint->position[0] = x;
    joint->position[1] = y;
    joint->position[2] = z;
    joint->colour[0] = modelClampUnit(red);
    joint->colour[1] = modelClampUnit(green);
    joint->colour[2] = modelClampUnit(blue);
    return 1;
}

// Only records the link: its Model stays null until modelLoadChildren runs. The key is the serial,
// not the name, so one file can be placed several times in a model, each with its own placement.
int modelAddChild(Model *model, const char *name, const float translation[3],
                  const float scale[3], const float rotation[9], const char *joint)
{
    if (!model || !name || !name[0] || strlen(name) >= MODEL_NAME_MAX) return 0;
    if (!translation || !scale || !rotation) return 0;
    // Only an exact 0 is refused, as it would flatten the child along that axis. Negative factors
    // pass and mirror it.
    if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0) return 0;
    // The counter itself moves on only at the end, so an insert that fails uses up no serial and 0
    // stays free to mean refused.
    int serial = modelState.nextChildSerial + 1;
    ChildLink *link = (ChildLink *)tableInsert(&model->children, serial);
    if (!link) return 0;
    memset(link, 0, sizeof *link);
    platformCopyStringN(name, link->name, sizeof link->name);
    link->serial = serial;
    memcpy(link->translation, translation, sizeof link->translation);
    memcpy(link->scale, scale, sizeof link->scale);
    memcpy(link->rotation, rotation, sizeof link->rotation);
    if (joint) platformCopyStringN(joint, link->attachJoint, sizeof link->attachJoint);
    link->attachWeight = 1.0f;
    link->drawHandle = -1;
    modelState.nextChildSerial = serial;
    return serial;
}

// Works like modelAddChild but with a counter of its own, so a child and a collide object may
// carry the same serial. The shape code is stored as given; readerCollideLine passes only 1 to 6.
int modelAddCollide(Model *model, const char *name, int shape, const float position[3],
                    const float size[3], const float rotation[9], float a, float b,
                    float c, int d)
{
    if (!model || !name || !name[0] || strlen(name) >= MODEL_NAME_MAX) return 0;
    if (!position || !size || !rotation) return 0;
    if (size[0] == 0 || size[1] == 0 || size[2] == 0) return 0;
    int serial = modelState.nextCollideSerial + 1;
    CollideObject *object = (CollideObject *)tableInsert(&model->collide, serial);
    if (!object) return 0;
    memset(object, 0, sizeof *object);
    platformCopyStringN(name, object->name, sizeof object->name);
    object->serial = serial;
    object->shape = shape;
    memcpy(object->position, position, sizeof object->position);
    memcpy(object->size, size, sizeof object->size);
    memcpy(object->rotation, rotation, sizeof object->rotation);
    object->a = a;
    object->b = b;
    object->c = c;
    object->d = d;
    object->handle = -1;
    modelState.nextCollideSerial = serial;
    return serial;
}

// ---- [SECTION] child loading ---------------------------------------------------------

int modelFindChildNamed(Model *model, const char *name)
{
    // Since 0 is a real answer (the very first link matches), a miss has to be -1 and callers must
    // compare with that.
    if (!model || !name) return -1;
    int visited = 0;
    // Depth first over the link tree, counting every link visited.
    struct Walk {
        // The count is shared through the pointer across the recursion. With links A and B, where
        // A's model links to C, looking for C gives 1 and looking for B gives 2.
        static int find(Model *m, const char *name, int *visited)
        {
            for (int linkSlot = tableNextSlot(&m->children, -1); linkSlot >= 0;
                 linkSlot = tableNextSlot(&m->children, linkSlot)) {
                ChildLink *link = (ChildLink *)tableAt(&m->children, linkSlot, 0);
                if (!strcmp(link->name, name)) return *visited;
                (*visited)++;
                // A link not loaded yet is counted but has nothing below it to search.
                if (link->model) {
                    int found = find(link->model, name, visited);
                    if (found >= 0) return found;
                }
            }
            return -1;
        }
    };
    return Walk::find(model, name, &visited);
}

static void reportChild(const char *message, const char *name)
{
    char text[512];
    snprintf(text, sizeof text, "%s: %s", message, name);
    modelReportError(text);
}

// A limit of child loading: reported now and kept for the end of the load.
static void reportLimit(const char *message, const char *name)
{
    reportChild(message, name);
    // The first limit hit is the one kept; later ones are still reported but do not replace it.
    if (!modelState.limitError[0])
        snprintf(modelState.limitError, sizeof modelState.limitError, "%s: %s", message, name);
}

// A top-level model has depth 0, its direct children depth 1.
static int modelDepth(Model *model)
{
    int depth = 0;
    for (Model *m = model->parent; m; m = m->parent) depth++;
    return depth;
}

// Step a of the loop: gives the link its Model; 0 when the link is dropped.
static int childLoad(Model *model, ChildLink *link)
{
    char path[MODEL_PATH_MAX];
    const char *base = modelFilePath(model, link->name);
    // Leaves room for ".mod" and the terminator: a base of 1019 characters still fits the 1024
    // bytes, one of 1020 does not. The base lies in modelFilePath's process-wide buffer, so it is
    // copied into path before anything else can reuse that buffer.
    if (!base[0] || strlen(base) + 4 >= sizeof path) return 0;
    snprintf(path, sizeof path, "%s.mod", base);
    if (!fileExists(path)) return 0;
    // The name the child would get: a link written with capitals or a folder
    // still names the same model, so the guard compares that name.
    char childName[MODEL_NAME_MAX];
    modelDeriveName(path, childName, sizeof childName);
    // Starts at the model itself, so a file naming itself is caught as well as a longer cycle, and
    // before the file is opened.
    for (Model *m = model; m; m = m->parent)
        if (!strcmp(link->name, m->name) || !strcmp(childName, m->name)) {
            reportChild("Child in child endless loop", link->name);
            return 0;
        }
    // A model at depth 63 may still load children, which land at 64; the children of those are
    // refused.
    if (modelDepth(model) + 1 > MODEL_CHILD_DEPTH_MAX) {
        reportLimit("Child nesting too deep", link->name);
        return 0;
    }
    if (modelState.childLoads >= MODEL_CHILD_LOADS_MAX) {
        reportLimit("Too many child files", link->name);
        return 0;
    }
    long bytes = fileSize(path);
    // Compares with what is left of the budget instead of adding first, so the sum cannot
    // overflow. With 60 MiB used, a 4 MiB file is accepted and a larger one refused.
    if (bytes > MODEL_CHILD_BYTES_MAX - modelState.childBytes) {
        reportLimit("Child files too large", link->name);
        return 0;
    }
    // Both counters go up before the load, so a file that then fails to load has still used its
    // share.
    modelState.childLoads++;
    modelState.childBytes += bytes;
    link->model = modelLoadFile(path, model, nullptr);
    return link->model != nullptr;
}

// Step b: a loaded child whose links reach back to an ancestor is dropped.
static int childLoops(Model *model, ChildLink *link)
{
    // Complements the check in childLoad, which sees only the link's own name: here the links
    // inside the loaded child are searched for the model and each of its ancestors.
    for (Model *m = model; m; m = m->parent)
        if (modelFindChildNamed(link->model, m->name) != -1) {
            reportChild("Child in child endless loop", link->name);
            modelFree(link->model);
            link->model = nullptr;
            return 1;
        }
    return 0;
}

void modelLoadChildren(Model *model)
{
    if (!model) return;
    // 1. Load every link, dropping those that cannot be kept. Links kept
    // before a drop would pass the check again unchanged, so one pass in
    // slot order gives the same result as starting over after each drop.
    for (int i = tableNextSlot(&model->children, -1); i >= 0;
         i = tableNextSlot(&model->children, i)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, i, 0);
        // A link that already has its Model is not loaded again, but still goes through the loop
        // check.
        int kept = link->model ? 1 : childLoad(model, link);
        link = (ChildLink *)tableAt(&model->children, i, 0);
        if (kept && childLoops(model, link)) kept = 0;
        // The walk continues from slot i although its entry is now gone, so tableNextSlot has to
        // work from an emptied slot. Links that survive this pass all have a Model, which the
        // merge below relies on.
        if (!kept) tableRemove(&model->children, link->serial);
    }
    // 2. Merge the children's boxes into the bounds.
    int first = 1;
    for (int i = tableNextSlot(&model->children, -1); i >= 0;
         i = tableNextSlot(&model->children, i)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, i, 0);
        float m[16], lo[3], hi[3];
        modelChildPlacement(link, m);
        matTransformPoint(m, link->model->bounds[0], lo);
        matTransformPoint(m, link->model->bounds[1], hi);
        // A model without points has no box of its own, so its bounds start at the first child's
        // corner; otherwise whatever they held before would be counted in.
        if (first && tableCount(&model->points) == 0)
            for (int k = 0; k < 3; k++) model->bounds[0][k] = model->bounds[1][k] = lo[k];
        first = 0;
        // Rotation or a negative scale can swap the corners, so both are tested against both
        // bounds. If the placement takes x from 1..3 to -2..-6, the minimum -6 comes from hi and
        // the maximum -2 from lo.
        for (int k = 0; k < 3; k++) {
            if (lo[k] < model->bounds[0][k]) model->bounds[0][k] = lo[k];
            if (hi[k] < model->bounds[0][k]) model->bounds[0][k] = hi[k];
            if (lo[k] > model->bounds[1][k]) model->bounds[1][k] = lo[k];
            if (hi[k] > model->bounds[1][k]) model->bounds[1][k] = hi[k];
        }
    }
}

// ---- [SECTION] line handlers ---------------------------------------------------------

void readerJointLine(ModelReader *reader)
{
    int tokens = scriptTokenCount();
    if (tokens < 6) return readerFail("Bad joint definition");
    const char *name = scriptTokenText(1), *parent = scriptTokenText(5);
    // Checked here because modelSetJoint refuses long names without a message.
    if (strcmp(parent, name) &&
        (strlen(name) >= MODEL_NAME_MAX || strlen(parent) >= MODEL_NAME_MAX))
        return readerFail("Bad joint definition");
    float colour[3] = {1, 1, 1};
    if (tokens >= 7)
        for (int i = 0; i < 3; i++) colour[i] = scriptTokenFloat(6 + i);
    if (!modelSetJoint(reader->model, name, scriptTokenFloat(2), scriptTokenFloat(3),
                       scriptTokenFloat(4), parent, colour[0], colour[1], colour[2]))
        return readerFail(nullptr);
    // Reached only on success, so a refused line leaves the current joint as it was.
    platformCopyStringN(name, reader->currentJoint, sizeof reader->currentJoint);
}

void readerChildLine(ModelReader *reader)
{
    // Two forms are read: 11 tokens hold translation, scale and three rotation texts; 17 or more
    // hold translation, nine matrix values, scale and an optional joint name. Counts from 12 to 16
    // fit neither.
    int tokens = scriptTokenCount();
    if (tokens < 11) return readerFail("Bad child data");
    // These six are numbers in both forms. Tokens 8 to 10 are left out because the short form
    // passes them on as text.
    for (int i = 2; i <= 7; i++)
        if (scriptTokenIsWord(i)) return readerFail("Bad child data");
    // Placements past the float range would make the parent's box infinite.
    for (int i = 2; i < tokens && i <= 16; i++)
        if (!scriptTokenIsWord(i) && !std::isfinite(scriptTokenFloat(i))) return readerFail("Bad child data");
    float translation[3], scale[3], rotation[9];
    const char *joint = nullptr;
    for (int i = 0; i < 3; i++) translation[i] = scriptTokenFloat(2 + i);
    if (tokens == 11) {
        for (int i = 0; i < 3; i++) scale[i] = scriptTokenFloat(5 + i);
        float m[16];
        if (!matRotateFromText(m, scriptTokenText(8), scriptTokenText(9), scriptTokenText(10)))
            return readerFail("Bad child data");
        // Takes the upper left 3 x 3 of the 4 x 4 matrix: row 2, column 1 goes from m[9] to
        // rotation[7].
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) rotation[r * 3 + c] = m[r * 4 + c];
    } else {
        if (tokens <= 16) return readerFail("Bad child data");
        for (int i = 0; i < 9; i++) rotation[i] = scriptTokenFloat(5 + i);
        for (int i = 0; i < 3; i++) scale[i] = scriptTokenFloat(14 + i);
        if (tokens >= 18) joint = scriptTokenText(17);
    }
    // A child outside the kit is refused with its line; the model loads without it.
    const char *name = scriptTokenText(1);
    char path[MODEL_PATH_MAX];
    snprintf(path, sizeof path, "%s.mod", modelFilePath(reader->model, name));
    // An overlong name skips this check so that modelAddChild refuses it and the line fails. A
    // path that is not allowed returns quietly, as modelPathAllowed has already written its line.
    if (strlen(name) < MODEL_NAME_MAX && !modelPathAllowed(reader->model, name, path, "child"))
        return;
    if (!modelAddChild(reader->model, name, translation, scale, rotation, joint))
        readerFail(nullptr);
}

void readerCollideLine(ModelReader *reader)
{
    // The order must follow the COLLIDE_ codes, as the code is the index plus one: "capsule" at
    // index 2 gives 3.
    static const char *const shapes[] = {"box", "sphere", "capsule", "cylinder", "mesh", "plane"};
    int tokens = scriptTokenCount(), shape = 0;
    for (int i = 0; i < 6 && !shape; i++)
        if (scriptTokenIs(shapes[i], 2)) shape = i + 1;
    if (tokens < 18 || !shape) return readerFail("Bad collide object definition");
    float position[3], size[3], rotation[9];
    for (int i = 0; i < 3; i++) position[i] = scriptTokenFloat(3 + i);
    for (int i = 0; i < 3; i++) size[i] = scriptTokenFloat(6 + i);
    for (int i = 0; i < 9; i++) rotation[i] = scriptTokenFloat(9 + i);
    // The four trailing values are optional from the right: a line of 20 tokens sets a and b and
    // leaves c at 0 and d at 1.
    float a = tokens > 18 ? scriptTokenFloat(18) : 1.0f;
    float b = tokens > 19 ? scriptTokenFloat(19) : 0.0f;
    float c = tokens > 20 ? scriptTokenFloat(20) : 0.0f;
    int d = tokens > 21 ? scriptTokenInt(21) : 1;
    if (!modelAddCollide(reader->model, scriptTokenText(1), shape, position, size, rotation,
                         a, b, c, d))
        readerFail(nullptr);
}
