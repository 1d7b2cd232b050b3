// velmora-check model mode: loads a model file through the model reader and
// prints what it holds as one JSON document.
#include "tools/check/check.h"
#include "tools/check/check_json.h"
#include "model/model.h"
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Commas and keys of the document; JsonWriter, called with none of its own
// containers open, only formats the values (its key() writes a comma too many).
class ModelJson {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(const char *name)
    {
        // The comma goes before the key, and afterKey then keeps the value from adding another.
        // For {"a": 1, "b": 2} the key "b" writes ", ", while 1 and 2 write no separator of their
        // own.
        separate();
        values.string(name);
        fputs(": ", stdout);
        afterKey = true;
    }
    // Like each value method here, it calls separate() before formatting; values knows nothing of
    // the open container and would leave the comma out.
    void string(const char *text) { separate(); values.string(text); }
    void number(long long value) { separate(); values.number(value); }
    void number(int value) { separate(); values.number(value); }
    void number(double value) { separate(); values.number(value); }
    void boolean(bool value) { separate(); values.boolean(value); }
    void null() { separate(); values.null(); }
    void newline() { values.newline(); }
private:
    void separate()
    {
        // Returns without touching first, because key() has already marked the container as having
        // content.
        if (afterKey) { afterKey = false; return; }
        // At the top level no container is open, and back() on an empty vector is undefined, hence
        // the empty tests.
        if (!first.empty() && !first.back()) fputs(", ", stdout);
        if (!first.empty()) first.back() = false;
    }
    // separate() must run before the push so that it acts on the enclosing container. The other
    // way round, the comma due in the outer container would be lost and the first member of the
    // new one would get a stray comma.
    void open(char c) { separate(); fputc(c, stdout); first.push_back(true); }
    // Needs a matching open(), since pop_back() on an empty vector is undefined. The outer
    // container was marked as non-empty when this one opened, so the next sibling gets its comma.
    void close(char c) { first.pop_back(); fputc(c, stdout); }
    JsonWriter values{stdout};
    std::vector<bool> first; // per open container: nothing written in it yet
    bool afterKey = false;
};

// Floats are written with the fewest digits that give the float back.
static void writeFloat(ModelJson &json, float value)
{
    // Widening the float directly would show its rounding: 0.1f as a double prints as
    // 0.10000000149011612. Going through the shortest float text "0.1" and back gives the double
    // 0.1, which prints as 0.1.
    char text[32];
    // to_chars writes no terminator, so one byte is held back for the zero that strtod needs. The
    // shortest form of a float is far below 31 characters, so the result's error code is not
    // tested.
    std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, value);
    *r.ptr = 0;
    json.number(strtod(text, nullptr));
}

static void writeVector(ModelJson &json, const float *v, int n)
{
    json.beginArray();
    for (int i = 0; i < n; i++) writeFloat(json, v[i]);
    json.endArray();
}

static void writeBox(ModelJson &json, const float box[2][3])
{
    json.beginArray();
    writeVector(json, box[0], 3);
    writeVector(json, box[1], 3);
    json.endArray();
}

static void writeImages(ModelJson &json, Layer *layer)
{
    json.beginArray();
    // Filled in by tableFirst and tableNext with the key of the image they return, so it is only
    // meaningful inside the loop.
    intptr_t set;
    for (LayerImage *image = (LayerImage *)tableFirst(&layer->images, &set); image;
         image = (LayerImage *)tableNext(&layer->images, &set)) {
        json.beginObject();
        // The cast picks the long long overload. Where intptr_t is a plain long, the call would be
        // ambiguous between the int, long long and double versions.
        json.key("set"); json.number((long long)set);
        json.key("mode"); json.number(image->mode);
        json.key("file"); json.string(image->main.file);
        json.key("s_axis"); json.number(image->sAxis);
        json.key("t_axis"); json.number(image->tAxis);
        json.key("amount"); writeFloat(json, image->amount);
        json.key("keying"); json.number(image->keying);
        json.key("uvees"); json.number(tableCount(&image->uvees));
        json.endObject();
    }
    json.endArray();
}

static void writeLayers(ModelJson &json, Model *model)
{
    json.beginArray();
    // The search starts from -1 so that slot 0 is included, and a negative result ends it. Slot
    // numbers are not written, so a layer's place in the array need not equal its slot.
    for (int layerSlot = tableNextSlot(&model->layers, -1); layerSlot >= 0;
         layerSlot = tableNextSlot(&model->layers, layerSlot)) {
        Layer *layer = (Layer *)tableAt(&model->layers, layerSlot, 0);
        json.beginObject();
        json.key("name"); json.string(layer->name);
        json.key("colour"); writeVector(json, layer->colour, 4);
        json.key("single_sided"); json.number(layer->singleSided);
        json.key("mirrored"); json.number(layer->mirrored);
        json.key("mirror_axis"); json.number(layer->mirrorAxis);
        json.key("transparent"); json.number(layer->transparent);
        json.key("polygons"); json.number(tableCount(&layer->polygons));
        json.key("lines"); json.number(tableCount(&layer->lines));
        json.key("box"); writeBox(json, layer->box);
        json.key("images"); writeImages(json, layer);
        json.endObject();
    }
    json.endArray();
}

static void writeJoints(ModelJson &json, Model *model)
{
    json.beginArray();
    // Joints come out as a flat list in slot order; the hierarchy is given only by each joint's
    // parent name.
    for (int jointSlot = tableNextSlot(&model->joints, -1); jointSlot >= 0;
         jointSlot = tableNextSlot(&model->joints, jointSlot)) {
        Joint *joint = (Joint *)tableAt(&model->joints, jointSlot, 0);
        json.beginObject();
        json.key("name"); json.string(joint->name);
        json.key("parent"); json.string(joint->parent);
        json.key("weights"); json.number(tableCount(&joint->weights));
        json.endObject();
    }
    json.endArray();
}

// Declared ahead because writeModel and writeChildren call each other.
static void writeModel(ModelJson &json, Model *model);

static void writeChildren(ModelJson &json, Model *model)
{
    json.beginArray();
    for (int i = tableNextSlot(&model->children, -1); i >= 0;
         i = tableNextSlot(&model->children, i)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, i, 0);
        json.beginObject();
        json.key("name"); json.string(link->name);
        json.key("translation"); writeVector(json, link->translation, 3);
        json.key("scale"); writeVector(json, link->scale, 3);
        json.key("model");
        // Recurses into the linked model, so the document nests as deep as the children do. A link
        // without a model keeps its name and placement and gets null here, so a reader still sees
        // that the child was named.
        if (link->model) writeModel(json, link->model);
        else json.null();
        json.endObject();
    }
    json.endArray();
}

static void writeModel(ModelJson &json, Model *model)
{
    int triangles = 0;
    // Only the first result is wanted; the null pointers stand for the statistics that are not
    // printed.
    modelTriangleStats(model, &triangles, nullptr, nullptr, nullptr);
    json.beginObject();
    json.key("id"); json.number(model->id);
    json.key("name"); json.string(model->name);
    json.key("folder"); json.string(model->folder);
    json.key("version"); writeFloat(json, model->version);
    json.key("points"); json.number(modelPointCount(model));
    json.key("bounds"); writeBox(json, model->bounds);
    json.key("layers"); writeLayers(json, model);
    json.key("joints"); writeJoints(json, model);
    json.key("children"); writeChildren(json, model);
    json.key("collide"); json.number(tableCount(&model->collide));
    json.key("triangles"); json.number(triangles);
    json.key("vertex_total"); json.number(modelVertexTotal(model));
    json.endObject();
}

int checkModel(const char *file, const char *folder)
{
    // The document has the same three keys whatever happens: a refused file gives "ok" false, the
    // reader's message and a null "model", so a script can test "ok" without looking for missing
    // keys.
    Model *model = modelLoad(file, folder);
    ModelJson json;
    json.beginObject();
    json.key("ok"); json.boolean(model != nullptr);
    json.key("error"); json.string(modelLastError());
    json.key("model");
    if (model) writeModel(json, model);
    else json.null();
    json.endObject();
    json.newline();
    // Worked out before modelFree, as the pointer must not be used afterwards. These are exit
    // statuses, 0 for loaded, the reverse of what checkModelLoads returns.
    int code = model ? 0 : 1;
    modelFree(model);
    return code;
}

// Answers 1 when the model loads and 0 when it does not, and prints nothing, so kit mode can call
// it for model after model while building its own document.
int checkModelLoads(const char *file, const char *folder, std::string *error)
{
    Model *model = modelLoad(file, folder);
    if (error) {
        // The text is stored on success too, so callers must go by the return value and not by
        // whether error is empty. A null message becomes "", because a std::string cannot be
        // assigned from null.
        const char *text = modelLastError();
        *error = text ? text : "";
    }
    if (!model) return 0;
    modelFree(model);
    return 1;
}
