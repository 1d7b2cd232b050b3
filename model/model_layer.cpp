// Layers and what decorates them: the "layer", "transparency", "shader",
// "invisible", "image", "mirrorimage" and "reflect" lines, image sets and
// the planar projection of uvees.
#include "model/model_local.h"
#include "script/script.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Creates layers and sets what decorates them: transparency, shaders and numbered image sets. A
// line handler reads the current tokens and passes them to an adder with the name in
// reader->currentLayer, which the "layer" line sets; the adders find the layer by that name again.
// Most image lines end in layerSetImage, which empties the old map, loads the new one, renews
// keyed pixels and projects uvees. Pictures belong to the image cache and are given back by path,
// so a map's file name must stay unchanged while it holds pixels or faces. Keyed pixels belong to
// the map itself.
const char *const modelCubeFaceFormats[6] = {
    "%s_right.tga", "%s_left.tga", "%s_back.tga", "%s_front.tga", "%s_top.tga", "%s_bottom.tga"};

// The turns that bring each cube face as drawn into the orientation the
// cube map expects, as imageTurn (from, to) pairs; {0, 0} leaves a face.
struct FaceTurn { int from, to; };
// loadCubeMap recognises "no turn" by from being 0.
static const FaceTurn TURN_NONE = {0, 0};
static const FaceTurn TURN_QUARTER_COUNTER_CLOCKWISE = {5, 1};
static const FaceTurn TURN_QUARTER_CLOCKWISE = {2, 4};
static const FaceTurn TURN_HALF = {4, 5};
// Indexed in the same order as modelCubeFaceFormats; reordering one without the other would turn
// the wrong faces.
static const FaceTurn faceTurns[6] = {
    TURN_QUARTER_COUNTER_CLOCKWISE, // right
    TURN_QUARTER_CLOCKWISE,         // left
    TURN_HALF,                      // back
    TURN_NONE,                      // front
    TURN_NONE,                      // top
    TURN_HALF,                      // bottom
};

// ---- [SECTION] adders --------------------------------------------------------------

int modelAddLayer(Model *model, const char *name, float red, float green, float blue,
                  int singleSided, int mirrored, int mirrorAxis)
{
    // A name that is too long is refused rather than cut, since two long names could become equal
    // once shortened.
    if (!model || !name || strlen(name) >= MODEL_NAME_MAX) return 0;
    if (modelFindLayer(model, name)) {
        modelReportError("duplicate layer name not allowed");
        return 0;
    }
    modelReportError(nullptr); // the lookup recorded "layer does not exist"
    Layer *layer = (Layer *)tableInsertName(&model->layers, name);
    if (!layer) return 0;
    // Clears the flags, box and counters of the new record. The tables inside it are set up
    // afterwards, as clearing them later would lose their setup.
    memset(layer, 0, sizeof *layer);
    platformCopyStringN(name, layer->name, sizeof layer->name);
    layer->colour[0] = red;
    layer->colour[1] = green;
    layer->colour[2] = blue;
    layer->colour[3] = 1.0f;
    layer->singleSided = singleSided;
    layer->mirrored = mirrored;
    layer->mirrorAxis = mirrorAxis;
    tableInit(&layer->polygons, sizeof(Polygon), TABLE_BY_VALUE);
    tableInit(&layer->lines, sizeof(Polyline), TABLE_BY_VALUE);
    tableInit(&layer->images, sizeof(LayerImage), TABLE_BY_VALUE);
    tableInit(&layer->colours, sizeof(PointColour), TABLE_BY_VALUE);
    tableInit(&layer->normals, sizeof(PointNormal), TABLE_BY_VALUE);
    tableInit(&layer->surfaceNormals, sizeof(PointNormal), TABLE_BY_VALUE);
    tableInit(&layer->shaders, sizeof(ShaderRef), TABLE_BY_NAME);
    return 1;
}

int layerSetTransparency(Model *model, const char *layerName, float t)
{
    Layer *layer = modelFindLayer(model, layerName);
    // The range test is written so that a value that is not a number fails it as well.
    if (!layer || !(t >= 0.0f && t <= 1.0f)) return 0;
    layer->colour[3] = 1.0f - t;
    // The flag is only ever raised here. Point colours and keyed images raise it too, so going
    // back to a transparency of 0 must not clear it. A transparency of 0.25 gives an alpha of
    // 0.75.
    if (layer->colour[3] != 1.0f) layer->transparent = 1;
    return 1;
}

int layerAddShader(Model *model, const char *layerName, const char *kind, const char *file)
{
    Layer *layer = modelFindLayer(model, layerName);
    if (!layer || !kind || !file || strlen(file) >= MODEL_NAME_MAX) return 0;
    int code;
    // Only these two words are accepted, and they are checked before the insert so that an unknown
    // kind leaves no record.
    if (!strcmp(kind, "pixel")) code = SHADER_PIXEL;
    else if (!strcmp(kind, "vertex")) code = SHADER_VERTEX;
    else return 0;
    ShaderRef *shader = (ShaderRef *)tableInsertName(&layer->shaders, file);
    if (!shader) return 0;
    shader->kind = code;
    platformCopyStringN(file, shader->file, sizeof shader->file);
    shader->program = 0;
    if (code == SHADER_PIXEL) layer->hasPixelShader = 1;
    return 1;
}

// A new, empty image set (all bytes zero, draw handle -1).
static LayerImage *imageSetCreate(Layer *layer, int set)
{
    // The set must not exist yet: clearing an existing record would lose its uvees and the
    // pictures it still holds. Both callers look the set up first.
    LayerImage *image = (LayerImage *)tableInsert(&layer->images, set);
    if (!image) return nullptr;
    memset(image, 0, sizeof *image);
    tableInit(&image->uvees, sizeof(Uvee), TABLE_BY_VALUE);
    image->drawHandle = -1;
    return image;
}

static void replaceKeyed(ImageMap *map, uint8_t *pixels)
{
    // Takes ownership of the new buffer and frees the old one. Passing null just empties the map.
    free(map->keyedPixels);
    map->keyedPixels = pixels;
}

int layerSetInvisibleColour(Model *model, const char *layerName, int set, float red,
                            float green, float blue)
{
    // Stated as what is allowed and then negated, so values that are not numbers are refused as
    // well.
    if (!(red >= 0 && red <= 1 && green >= 0 && green <= 1 && blue >= 0 && blue <= 1)) {
        modelReportError("invisible color out of range (should be 0.0 to 1.0)");
        return 0;
    }
    Layer *layer = modelFindLayer(model, layerName);
    if (!layer || set < 1) return 0;
    LayerImage *image = (LayerImage *)tableFind(&layer->images, set);
    int existed = image != nullptr;
    // The colour may be given before the picture. The set is then created without a file, and
    // layerSetImage applies the stored colour once a picture is loaded.
    if (!image) image = imageSetCreate(layer, set);
    if (!image) return 0;
    image->keying = KEYING_INVISIBLE;
    image->invisibleColour[0] = red;
    image->invisibleColour[1] = green;
    image->invisibleColour[2] = blue;
    image->invisibleColour[3] = 1.0f;
    // A set just created has no pixels to key. For an existing one the keyed copies are remade
    // with the new colour; if the main map is still empty, imageKeyColour returns null and the
    // copy stays empty.
    if (existed) {
        replaceKeyed(&image->main, imageKeyColour(&image->main, red, green, blue));
        if (image->mirror.pixels)
            replaceKeyed(&image->mirror, imageKeyColour(&image->mirror, red, green, blue));
    }
    layer->transparent = 1;
    return 1;
}

static void releaseFaces(Model *model, ImageMap *map)
{
    char path[MODEL_PATH_MAX + 16];
    // The paths are rebuilt from map->file, so this has to run before a new file name is stored in
    // the map.
    const char *base = modelFilePath(model, map->file);
    char copy[MODEL_PATH_MAX];
    platformCopyStringN(base, copy, sizeof copy);
    // Release order: right, left, top, bottom, back, front.
    static const int order[6] = {FACE_RIGHT, FACE_LEFT, FACE_TOP, FACE_BOTTOM, FACE_BACK, FACE_FRONT};
    for (int face : order) {
        // Faces that were not loaded are skipped: the same file may be in use elsewhere, and
        // releasing it here would take away a reference this map does not hold.
        if (!map->faces[face]) continue;
        snprintf(path, sizeof path, modelCubeFaceFormats[face], copy);
        imageCacheRelease(path);
        map->faces[face] = nullptr;
    }
}

static void releaseMap(Model *model, ImageMap *map)
{
    // Releases by path and not by pointer, so it also works when pixels points to the normal map
    // of the entry. Cube maps leave pixels null and are handled by releaseFaces.
    if (map->pixels) imageCacheRelease(modelFilePath(model, map->file));
    map->pixels = nullptr;
}

static int loadCubeMap(Model *model, ImageMap *map, const char *path)
{
    char face[MODEL_PATH_MAX + 16];
    int missing = 0;
    // Loading goes on after a missing face. The check below then gives back whatever was loaded,
    // so a cube map holds either all six faces or none.
    for (int i = 0; i < 6; i++) {
        snprintf(face, sizeof face, modelCubeFaceFormats[i], path);
        map->faces[i] = imageCacheLoad(face, &map->width, &map->height);
        if (!map->faces[i]) missing = 1;
    }
    if (missing) {
        releaseFaces(model, map);
        return 0;
    }
    // Turning waits until all six faces are there, so an incomplete cube map leaves the shared
    // pixels as they were.
    for (int i = 0; i < 6; i++) {
        if (!faceTurns[i].from) continue;
        snprintf(face, sizeof face, modelCubeFaceFormats[i], path);
        imageCacheTurnOnce(face, faceTurns[i].from, faceTurns[i].to);
    }
    return 1;
}

// 1 when the picture (each face of a cube map) lies inside the kit.
static int imagePathsAllowed(Model *model, const char *file, int mode)
{
    char path[MODEL_PATH_MAX], face[MODEL_PATH_MAX + 16];
    platformCopyStringN(modelFilePath(model, file), path, sizeof path);
    if (mode != IMAGE_CUBEMAP) return modelPathAllowed(model, file, path, "image");
    // Uses the same formats as loadCubeMap, so the names checked here are the names loaded later.
    // One refused face refuses the whole cube map.
    for (int i = 0; i < 6; i++) {
        snprintf(face, sizeof face, modelCubeFaceFormats[i], path);
        if (!modelPathAllowed(model, file, face, "cube map face")) return 0;
    }
    return 1;
}

static void movePendingUvees(LayerImage *image)
{
    if (!modelState.pendingReady) return;
    for (int uveeSlot = tableNextSlot(&modelState.pendingUvees, -1); uveeSlot >= 0;
         uveeSlot = tableNextSlot(&modelState.pendingUvees, uveeSlot)) {
        Uvee *uvee = (Uvee *)tableAt(&modelState.pendingUvees, uveeSlot, 0);
        Uvee *copy = (Uvee *)tableInsert(&image->uvees, uvee->index);
        if (copy) *copy = *uvee;
    }
    // Without this the next new set would receive the same uvees again. The table stays ready for
    // use.
    tableClear(&modelState.pendingUvees);
}

int layerSetImage(Model *model, const char *layerName, int set, const char *file, int mode,
                  int sAxis, int tAxis, float amount)
{
    // Refusals.
    if (!model || !layerName || !file || !file[0] || strlen(file) >= MODEL_NAME_MAX) return 0;
    if (mode < 0 || mode > 9 || set < 1) return 0;
    Layer *layer = modelFindLayer(model, layerName);
    if (!layer) return 0;
    // A picture outside the kit is refused with its line and changes nothing.
    if (!imagePathsAllowed(model, file, mode)) return 1;
    // The set, new ones taking the pending uvees.
    LayerImage *image = (LayerImage *)tableFind(&layer->images, set);
    // Only a newly made set takes the waiting uvees; an existing set has been receiving its own
    // directly from layerAddUvee.
    if (!image) {
        image = imageSetCreate(layer, set);
        if (!image) return 0;
        movePendingUvees(image);
    }
    // 3 and 4. The target map, emptied; the main keyed pixels go too.
    ImageMap *target = mode == IMAGE_MIRROR ? &image->mirror
                       : mode == IMAGE_ALPHA ? &image->alpha : &image->main;
    // Releasing comes before loading and uses the old file name still stored in the target. If the
    // new picture then fails to load, the map is left empty and does not go back to the old
    // picture.
    releaseMap(model, target);
    releaseFaces(model, target);
    replaceKeyed(&image->main, nullptr);
    // 5 to 7. Load.
    char path[MODEL_PATH_MAX];
    platformCopyStringN(modelFilePath(model, file), path, sizeof path);
    // The name is stored before loading because loadCubeMap, when a face is missing, calls
    // releaseFaces, which builds its paths from this field.
    platformCopyStringN(file, target->file, sizeof target->file);
    if (mode == IMAGE_CUBEMAP) {
        if (!loadCubeMap(model, target, path)) return 0;
    } else {
        target->pixels = imageCacheLoad(path, &target->width, &target->height);
        if (!target->pixels) return 0;
        // The load above took the one reference this map holds. The normal map belongs to the same
        // cache entry, so only the pointer changes and a single release by path still balances.
        if (mode == IMAGE_NORMAL) target->pixels = imageCacheNormalMap(path);
    }
    // 8 and 9. Mode, axes, amount.
    if ((mode >= IMAGE_DECAL && mode <= IMAGE_ADDITIVE) || mode >= IMAGE_CUBEMAP) image->mode = mode;
    else if (mode == IMAGE_ALPHA) image->keying = KEYING_ALPHA;
    // An axis of 0 means that none was given, and the set keeps the one it had. The amount has no
    // such marker and is overwritten each time.
    if (sAxis) image->sAxis = sAxis;
    if (tAxis) image->tAxis = tAxis;
    image->amount = amount;
    // Keying.
    const float *key = image->invisibleColour;
    if (image->keying == KEYING_INVISIBLE) {
        replaceKeyed(target, imageKeyColour(target, key[0], key[1], key[2]));
        layer->transparent = 1;
    } else if (image->keying == KEYING_ALPHA) {
        // Needs both pictures at equal size. Whichever of main and alpha arrives first gives null
        // here, and the second one produces the combined pixels.
        replaceKeyed(&image->main, imageAlphaFromImage(&image->main, &image->alpha));
        layer->transparent = 1;
    }
    // 11 and 12.
    image->defined = 1;
    image->drawHandle = -1;
    // The result is ignored on purpose: a layer without polygons has nothing to project yet, and
    // that is no reason to refuse the image.
    layerProjectUvees(model, layerName, set);
    return 1;
}

// Gives a point's position along one side of the box as 0 to 1. With x from 2 to 6, a point at x =
// 3 gives 0.25 for AXIS_X and 0.75 for AXIS_NEG_X. For Y and Z it is the positive axis that is
// reversed.
static float project(const ModelPoint *p, int axis, float box[2][3])
{
    int i;
    switch (axis) {
    case AXIS_X: case AXIS_NEG_X: i = 0; break;
    case AXIS_Y: case AXIS_NEG_Y: i = 1; break;
    case AXIS_Z: case AXIS_NEG_Z: i = 2; break;
    // An axis never set, such as 0 from a line without axes, gives coordinate 0 for all points.
    default: return 0.0f;
    }
    float extent = box[1][i] - box[0][i];
    if (extent == 0.0f) return 0.0f; // a flat box gives no coordinate along it
    const float value[3] = {p->x, p->y, p->z};
    float f = (value[i] - box[0][i]) / extent;
    switch (axis) {
    case AXIS_X: case AXIS_NEG_Y: case AXIS_NEG_Z: return f;
    default: return 1.0f - f;
    }
}

int layerProjectUvees(Model *model, const char *layerName, int set)
{
    Layer *layer = modelFindLayer(model, layerName);
    if (!layer || tableCount(&layer->polygons) == 0) return 0;
    LayerImage *image = (LayerImage *)tableFind(&layer->images, set);
    if (!image) return 0;
    // The projection divides by the box, so the box is computed afresh before the first vertex is
    // looked at.
    layerComputeBox(model, layerName);
    for (int polySlot = tableNextSlot(&layer->polygons, -1); polySlot >= 0;
         polySlot = tableNextSlot(&layer->polygons, polySlot)) {
        Polygon *poly = (Polygon *)tableAt(&layer->polygons, polySlot, 0);
        for (int i = 0; i < poly->vertexCount; i++) {
            ModelPoint *point = modelFindPoint(model, poly->vertices[i]);
            if (!point) return 0;
            // Uvees are keyed by point, so polygons sharing a point share one entry. Writing it
            // again is harmless, as the same point, axes and box give the same numbers.
            Uvee *uvee = (Uvee *)tableInsert(&image->uvees, poly->vertices[i]);
            if (!uvee) return 0;
            uvee->index = poly->vertices[i];
            uvee->u = project(point, image->sAxis, layer->box);
            uvee->v = project(point, image->tAxis, layer->box);
        }
    }
    return 1;
}

void layerReleaseImage(Model *model, LayerImage *image)
{
    if (!model || !image) return;
    releaseMap(model, &image->main);
    replaceKeyed(&image->main, nullptr);
    releaseMap(model, &image->mirror);
    replaceKeyed(&image->mirror, nullptr);
    releaseMap(model, &image->alpha);
    replaceKeyed(&image->alpha, nullptr);
    // Only the main map can hold cube faces, since the mirror and alpha modes load a single
    // picture.
    releaseFaces(model, &image->main);
    tableFree(&image->uvees);
}

// ---- [SECTION] line handlers ---------------------------------------------------------

void readerLayerLine(ModelReader *reader)
{
    int tokens = scriptTokenCount();
    if (tokens < 6) return readerFail("Bad layer definition");
    const char *name = scriptTokenText(1);
    // Set before the remaining checks, so that lines following a refused layer refer to its name
    // and not to the layer before it.
    platformCopyStringN(name, reader->currentLayer, sizeof reader->currentLayer);
    if (strlen(name) >= MODEL_NAME_MAX) return readerFail("Bad layer definition");
    int singleSided = scriptTokenIs("singlesided", 5);
    int mirrored = 0, axis = AXIS_X;
    // The mirror part counts only on a line of exactly eight tokens; otherwise the layer is not
    // mirrored and the axis stays AXIS_X.
    if (tokens == 8 && scriptTokenIs("mirror", 6)) {
        axis = modelAxisCode(scriptTokenText(7));
        if (axis < 0) return readerFail("Bad image axis definition");
        mirrored = 1;
    }
    if (!modelAddLayer(reader->model, name, scriptTokenFloat(2), scriptTokenFloat(3),
                       scriptTokenFloat(4), singleSided, mirrored, axis))
        readerFail(nullptr);
}

void readerTransparencyLine(ModelReader *reader)
{
    if (scriptTokenCount() != 2) return readerFail("Bad transparency data");
    if (!layerSetTransparency(reader->model, reader->currentLayer, scriptTokenFloat(1)))
        readerFail(nullptr);
}

void readerShaderLine(ModelReader *reader)
{
    if (scriptTokenCount() != 3) return readerFail("Bad shader definition");
    if (!layerAddShader(reader->model, reader->currentLayer, scriptTokenText(1),
                        scriptTokenText(2)))
        readerFail(nullptr);
}

void readerInvisibleLine(ModelReader *reader)
{
    int tokens = scriptTokenCount();
    if (tokens < 4) return readerFail("Bad invisible data");
    // Without a fifth token the colour applies to set 1.
    int set = tokens >= 5 ? scriptTokenInt(4) : 1;
    float c[3] = {scriptTokenFloat(1), scriptTokenFloat(2), scriptTokenFloat(3)};
    // One channel above 1 makes all three bytes: 255 0 255 becomes 1 0 1. A line of 1 1 1 is
    // therefore white and not nearly black.
    if (c[0] > 1 || c[1] > 1 || c[2] > 1)
        for (float &v : c) v *= MODEL_BYTE_TO_UNIT; // given as bytes 0..255
    if (set < 1) return readerFail("Bad invisible data");
    if (!layerSetInvisibleColour(reader->model, reader->currentLayer, set, c[0], c[1], c[2]))
        readerFail(nullptr);
}

// Axis word of a token; reports and answers -1 for an invalid one.
static int readAxis(int index)
{
    int axis = modelAxisCode(scriptTokenText(index));
    if (axis < 0) readerFail("Bad image axis definition");
    return axis;
}

static int fileFits(const char *file)
{
    // Reports the failure itself, so callers simply return.
    if (strlen(file) < MODEL_NAME_MAX) return 1;
    readerFail("Bad image definition");
    return 0;
}

static void readImageSetForm(ModelReader *reader, int set)
{
    int tokens = scriptTokenCount();
    const char *file = scriptTokenText(2);
    if (!strcmp(file, "none")) return; // accepted; changes nothing
    if (!strcmp(file, "invisible")) {
        if (tokens < 6) return readerFail("Bad image definition");
        // Colours on this form are passed on as they stand, without the byte scaling of
        // readerInvisibleLine, so a channel above 1 is refused.
        if (!layerSetInvisibleColour(reader->model, reader->currentLayer, set,
                                     scriptTokenFloat(3), scriptTokenFloat(4),
                                     scriptTokenFloat(5)))
            readerFail(nullptr);
        return;
    }
    if (!fileFits(file)) return;
    // The place of a word plus one is its mode number, so "decal" is 1 and "displace" is 9. The
    // order must follow the IMAGE_ codes.
    static const char *const modes[] = {"decal", "smooth", "reflect", "additive", "mirror",
                                        "alpha", "cubemap", "normal", "displace"};
    int mode = 0, s = 0, t = 0;
    float amount = 1.0f;
    for (int i = 0; i < 9 && !mode; i++)
        if (scriptTokenIs(modes[i], 3)) mode = i + 1;
    if (!mode) {
        mode = IMAGE_SMOOTH; // an unknown word: smooth, without axes
    } else if (mode == IMAGE_DECAL || mode == IMAGE_SMOOTH || mode == IMAGE_DISPLACE) {
        // Displacement needs its amount as a seventh token, while decal and smooth may leave it
        // out and get 1.
        if (tokens < (mode == IMAGE_DISPLACE ? 7 : 6)) return readerFail("Bad image definition");
        // readAxis has already reported the bad word, so the line is dropped without a second
        // message.
        if ((s = readAxis(4)) < 0 || (t = readAxis(5)) < 0) return;
        if (tokens > 6) amount = scriptTokenFloat(6);
    } else if (mode != IMAGE_MIRROR && mode != IMAGE_ALPHA) {
        if (tokens > 4) amount = scriptTokenFloat(4);
    }
    if (!layerSetImage(reader->model, reader->currentLayer, set, file, mode, s, t, amount))
        readerFail(nullptr);
}

static void readImageShortForm(ModelReader *reader)
{
    const char *file = scriptTokenText(1);
    // Both axes are checked before the name, so a bad axis is reported even when the file is
    // "none".
    int s = readAxis(2);
    if (s < 0) return;
    int t = readAxis(3);
    if (t < 0) return;
    if (!strcmp(file, "none")) return; // accepted; changes nothing
    if (!fileFits(file)) return;
    Model *model = reader->model;
    const char *layerName = reader->currentLayer;
    Layer *layer = modelFindLayer(model, layerName);
    if (!layer) return readerFail(nullptr);
    // The number after the last set, which relies on the sets being numbered from 1 without gaps.
    int set = tableCount(&layer->images) + 1;
    if (set > 1) {
        LayerImage *below = (LayerImage *)tableFind(&layer->images, set - 1);
        if (below && !below->main.file[0]) {
            set--; // the set an invisible colour made
        } else if (below && below->mode == IMAGE_REFLECT) {
            // The new image takes the reflection's place; the reflection moves up.
            char reflection[MODEL_NAME_MAX];
            // The name, axes and amount must be copied out first, because the first call below
            // overwrites this very set. With a reflection in set 1, the new picture goes to set 1
            // and the reflection is loaded again as set 2.
            platformCopyStringN(below->main.file, reflection, sizeof reflection);
            int mode = below->mode, rs = below->sAxis, rt = below->tAxis;
            float amount = below->amount;
            if (!layerSetImage(model, layerName, set - 1, file, IMAGE_SMOOTH, s, t, 1.0f) ||
                !layerSetImage(model, layerName, set, reflection, mode, rs, rt, amount))
                readerFail(nullptr);
            return;
        }
    }
    if (!layerSetImage(model, layerName, set, file, IMAGE_SMOOTH, s, t, 1.0f))
        readerFail(nullptr);
}

void readerImageLine(ModelReader *reader)
{
    if (scriptTokenCount() < 4) return readerFail("Bad image definition");
    int set = scriptTokenInt(1);
    // A whole number from 1 to 9 after the keyword selects the numbered form; anything else in
    // that place is taken as a file name.
    if (scriptTokenIsInt(1) && set >= 1 && set <= 9) readImageSetForm(reader, set);
    else readImageShortForm(reader);
}

void readerMirrorImageLine(ModelReader *reader)
{
    const char *file = scriptTokenText(1);
    // The token count is not checked here. A missing name comes through as null, which
    // layerSetImage refuses.
    if (file && !fileFits(file)) return;
    // Mirror pictures go to set 1. The zero axes leave that set's own axes alone, and its mode is
    // not changed either.
    if (!layerSetImage(reader->model, reader->currentLayer, 1, file, IMAGE_MIRROR, 0, 0, 1.0f))
        readerFail(nullptr);
}

void readerReflectLine(ModelReader *reader)
{
    if (scriptTokenCount() < 3) return readerFail("Bad reflection map definition");
    const char *file = scriptTokenText(1);
    if (!fileFits(file)) return;
    Layer *layer = modelFindLayer(reader->model, reader->currentLayer);
    if (!layer) return readerFail(nullptr);
    // A reflection goes on top as a new set. A later short "image" line moves it up again if its
    // mode is IMAGE_REFLECT, but not if it was added with "add".
    int set = tableCount(&layer->images) + 1;
    int mode = scriptTokenIs("add", 3) ? IMAGE_ADDITIVE : IMAGE_REFLECT;
    if (!layerSetImage(reader->model, reader->currentLayer, set, file, mode, 0, 0,
                       scriptTokenFloat(2)))
        readerFail(nullptr);
}
