// Fuzz target: the model reader with its child models and pictures. The
// input is split into memory files ("@@ name" lines; the first file is
// top.mod), so child lines, loops and images all reach real bytes. A loaded
// Model is walked through every record and query, then freed, after which
// the image cache must be empty again.
#include "fuzz/fuzz_files.h"
#include "model/model.h"
#include "script/script.h"
#include <cstring>

namespace {

// Walks a loaded model tree from the root down and fails the run on a broken rule. walkModel takes
// one model's layers, joints and child links, hands each layer to walkLayer, and then calls itself
// for the children. walkLayer in turn sends polygons and lines through walkShape and picture
// records through walkMap. Query results that no check looks at are still worth the call, since
// the call itself runs the query over the loaded data. The entry point must mount the files before
// loading, and free the model before it counts cached images.
int depthOf(const Model *model)
{
    int depth = 0;
    for (const Model *m = model->parent; m; m = m->parent) depth++;
    return depth;
}

// A count of 0 returns before either index is read, as count - 1 would wrap around.
uint8_t touch(const uint8_t *bytes, size_t count)
{
    // First and last byte: an allocation shorter than its sizes is caught.
    return count ? (uint8_t)(bytes[0] ^ bytes[count - 1]) : 0;
}

// pixels holds 3 bytes per pixel and keyedPixels holds channels bytes, so a 2 by 2 map with 4
// channels has its last bytes read at 11 and 15. The size_t cast comes first to keep the product
// out of int arithmetic.
unsigned walkMap(const ImageMap &map, size_t channels)
{
    FUZZ_CHECK(memchr(map.file, 0, sizeof map.file) != nullptr);
    unsigned sum = 0;
    if (map.pixels) {
        FUZZ_CHECK(map.width > 0 && map.height > 0);
        sum += touch(map.pixels, (size_t)map.width * map.height * 3);
    }
    if (map.keyedPixels) sum += touch(map.keyedPixels, (size_t)map.width * map.height * channels);
    return sum;
}

// Each vertex number must resolve both to a point of the model and to a colour under this layer's
// name; the normal is only asked for.
void walkShape(Model *model, const char *layer, int count, const int32_t *vertices, int group)
{
    FUZZ_CHECK(count >= 1 && count <= 512 && vertices);
    FUZZ_CHECK(group >= 0 && group <= 4);
    for (int i = 0; i < count; i++) {
        FUZZ_CHECK(modelFindPoint(model, vertices[i]) != nullptr);
        FUZZ_CHECK(modelPointColour(model, layer, vertices[i]) != nullptr);
        modelPointNormal(model, layer, vertices[i]);
    }
}

unsigned walkLayer(Model *model, Layer *layer)
{
    unsigned sum = 0;
    FUZZ_CHECK(memchr(layer->name, 0, sizeof layer->name) != nullptr);
    // Slot walks start from -1 and end at the first negative slot, so gaps in the numbering are
    // skipped.
    for (int pSlot = tableNextSlot(&layer->polygons, -1); pSlot >= 0;
         pSlot = tableNextSlot(&layer->polygons, pSlot)) {
        Polygon *p = (Polygon *)tableAt(&layer->polygons, pSlot, 0);
        walkShape(model, layer->name, p->vertexCount, p->vertices, p->group);
    }
    for (int lSlot = tableNextSlot(&layer->lines, -1); lSlot >= 0;
         lSlot = tableNextSlot(&layer->lines, lSlot)) {
        Polyline *l = (Polyline *)tableAt(&layer->lines, lSlot, 0);
        walkShape(model, layer->name, l->vertexCount, l->vertices, l->group);
    }
    // Receives the key of each image as the cursor moves on; image keys start at 1.
    intptr_t set = 0;
    for (LayerImage *image = (LayerImage *)tableFirst(&layer->images, &set); image;
         image = (LayerImage *)tableNext(&layer->images, &set)) {
        FUZZ_CHECK(set >= 1);
        sum += walkMap(image->main, 4) + walkMap(image->mirror, 4) + walkMap(image->alpha, 4);
        for (int uSlot = tableNextSlot(&image->uvees, -1); uSlot >= 0;
             uSlot = tableNextSlot(&image->uvees, uSlot)) {
            Uvee *u = (Uvee *)tableAt(&image->uvees, uSlot, 0);
            sum += (unsigned)u->index;
        }
    }
    for (int sSlot = tableNextSlot(&layer->shaders, -1); sSlot >= 0;
         sSlot = tableNextSlot(&layer->shaders, sSlot)) {
        ShaderRef *s = (ShaderRef *)tableAt(&layer->shaders, sSlot, 0);
        FUZZ_CHECK(s->kind == SHADER_VERTEX || s->kind == SHADER_PIXEL);
    }
    int mode = 0, sAxis = 0, tAxis = 0;
    float amount = 0;
    // The range is fixed, whatever number of images the layer has, so the query also meets a
    // negative index and ones past the end.
    for (int i = -1; i <= 10; i++) modelImageInfo(model, layer->name, i, &mode, &sAxis, &tAxis, &amount);
    modelImageCount(model, layer->name);
    modelLineCount(model, layer->name);
    layerComputeBox(model, layer->name);
    return sum;
}

void walkModel(Model *model)
{
    // Checked before any recursion, so a chain of children that is too deep stops here.
    FUZZ_CHECK(depthOf(model) <= MODEL_CHILD_DEPTH_MAX);
    FUZZ_CHECK(memchr(model->name, 0, sizeof model->name) != nullptr);
    FUZZ_CHECK(memchr(model->folder, 0, sizeof model->folder) != nullptr);
    for (int lSlot = tableNextSlot(&model->layers, -1); lSlot >= 0;
         lSlot = tableNextSlot(&model->layers, lSlot)) {
        Layer *l = (Layer *)tableAt(&model->layers, lSlot, 0);
        walkLayer(model, l);
    }
    for (int jSlot = tableNextSlot(&model->joints, -1); jSlot >= 0;
         jSlot = tableNextSlot(&model->joints, jSlot)) {
        Joint *j = (Joint *)tableAt(&model->joints, jSlot, 0);
        FUZZ_CHECK(memchr(j->name, 0, sizeof j->name) && memchr(j->parent, 0, sizeof j->parent));
        for (int wSlot = tableNextSlot(&j->weights, -1); wSlot >= 0;
             wSlot = tableNextSlot(&j->weights, wSlot)) {
            JointWeight *w = (JointWeight *)tableAt(&j->weights, wSlot, 0);
            // A joint keeps no record for a weight of zero.
            FUZZ_CHECK(w->weight != 0.0f);
        }
    }
    for (int cSlot = tableNextSlot(&model->children, -1); cSlot >= 0;
         cSlot = tableNextSlot(&model->children, cSlot)) {
        ChildLink *c = (ChildLink *)tableAt(&model->children, cSlot, 0);
        // The back link matters because depthOf counts levels by following parent.
        FUZZ_CHECK(c->model != nullptr && c->model->parent == model);
        FUZZ_CHECK(c->scale[0] != 0 && c->scale[1] != 0 && c->scale[2] != 0);
    }
    // The child walk comes after the loop above: the tables' cursors are
    // per table, and a child has tables of its own.
    int n = tableCount(&model->children);
    // Here i is a running position from 0 to n - 1, not a slot number, hence the last argument of
    // 1 instead of 0.
    for (int i = 0; i < n; i++) {
        ChildLink *c = (ChildLink *)tableAt(&model->children, i, 1);
        FUZZ_CHECK(c != nullptr);
        walkModel(c->model);
    }
    modelHasCollide(model);
    modelPointCount(model);
    modelFindPointDeep(model, 1);
    modelFindChildNamed(model, "a");
    modelFindChildNamed(model, model->name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<FuzzFile> files = fuzzSplitFiles(data, size, "top.mod", 24);
    fuzzMountFiles(files, "m");
    // Odd sizes name the folder explicitly (no separator at its end), even
    // sizes let the reader derive it from the path.
    Model *model = modelLoad("m/top.mod", size & 1 ? "m" : nullptr);
    // Read whether or not a model came back, so a message left by a successful load is measured
    // too.
    const char *error = modelLastError();
    if (error) FUZZ_CHECK(strlen(error) < 4096);
    if (model) {
        walkModel(model);
        float box[2][3], size3[3], matrix[16];
        matIdentity(matrix);
        // The negative y factor mirrors the model, which swaps the low and high ends of that axis.
        matScale(matrix, 2, -1, 0.5f);
        modelBoxTransformed(model, nullptr, box);
        modelSize(model, matrix, size3);
        modelComputeBounds(model);
        int triangles, segments, children, vertices;
        modelTriangleStats(model, &triangles, &segments, &children, &vertices);
        modelVertexTotal(model);
        const char *names = modelImageNames(model);
        if (names) FUZZ_CHECK(strlen(names) < 1024);
        modelResetHandles(model);
        // back() needs at least one file in the list.
        modelFilePath(model, files.back().name.c_str());
        modelFree(model);
    }
    // Holds for a refused load as well: pictures cached before the failure must have been
    // released.
    FUZZ_CHECK(imageCacheCount() == 0);
    fileUnmountAll();
    return 0;
}
