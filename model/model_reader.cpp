// The ".mod" reader: loading, keyword dispatch, the last error and the
// path helpers.
#include "model/model_fast_lines.h"
#include "model/model_local.h"
#include "script/script.h"
#include "script/script_source.h"
#include "platform/platform.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ModelState modelState;

// ---- [SECTION] small helpers ------------------------------------------------------

int modelAxisCode(const char *word)
{
    static const char *const words[] = {"x", "y", "z", "-x", "-y", "-z"};
    if (!word) return -1;
    for (int i = 0; i < 6; i++)
        if (!strcmp(word, words[i])) return i + 1;
    return -1;
}

int modelLowByte(float value)
{
    // Truncate toward zero, keep the low 8 bits. A float of 2^31 or more is a
    // multiple of 256, so its low byte is 0; NaN counts as 0.
    if (!(std::fabs(value) < 2147483648.0f)) return 0;
    long long whole = (long long)value;
    return (int)(whole & 255);
}

float modelClampUnit(float value)
{
    if (value > 1.0f) return 1.0f;
    if (value >= 0.0f) return value;
    return 0.0f; // below 0 or not a number
}

void readerFail(const char *message)
{
    if (message) modelReportError(message);
    scriptAbort();
}

// ---- [SECTION] last error ---------------------------------------------------------

const char *modelLastError()
{
    return modelState.lastError;
}

void modelReportError(const char *text)
{
    free(modelState.lastError);
    modelState.lastError = nullptr;
    if (!text) return;
    // Long enough for a message, a full path and the line number.
    char buffer[1536];
    const char *file = scriptFileName();
    int line = scriptLineNumber();
    if (file) snprintf(buffer, sizeof buffer, "%s (file: %s, line: %d)", text, file, line);
    else if (line != 0) snprintf(buffer, sizeof buffer, "%s (line: %d)", text, line);
    else snprintf(buffer, sizeof buffer, "%s", text);
    // Names in the message come from kit files: shown without control bytes
    // wherever the message is printed.
    modelState.lastError = strdup(platformPrintable(buffer).c_str());
}

// ---- [SECTION] names, folders and paths -----------------------------------------

static int isSeparator(char c) { return c == '/' || c == '\\'; }

enum { DERIVE_PATH_MAX = 511 };

void modelDeriveName(const char *path, char *out, int size)
{
    out[0] = 0;
    if (!path) return;
    size_t length = strlen(path);
    if (length > DERIVE_PATH_MAX) return;
    char copy[DERIVE_PATH_MAX + 1];
    memcpy(copy, path, length + 1);
    if (length <= 4) {
        platformCopyStringN(copy, out, size);
        return;
    }
    if (copy[length - 4] == '.') copy[length - 4] = 0;
    const char *start = copy;
    for (const char *c = copy; *c; c++)
        if (isSeparator(*c)) start = c + 1;
    platformCopyStringN(start, out, size);
    for (char *c = out; *c; c++)
        if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
}

// The folder keeps its letter case: lower-casing it would lose every child
// and picture of a model kept in a folder with capitals.
int modelDeriveFolder(const char *path, char *out, int size)
{
    out[0] = 0;
    if (!path) return 1;
    size_t length = strlen(path);
    if (length > DERIVE_PATH_MAX) return 1;
    size_t cut = 0;
    for (size_t i = 0; i < length; i++)
        if (isSeparator(path[i])) cut = i + 1;
    if (cut >= (size_t)size) return 0;
    memcpy(out, path, cut);
    out[cut] = 0;
    return 1;
}

const char *modelFilePath(Model *model, const char *file)
{
    static char buffer[MODEL_PATH_MAX];
    buffer[0] = 0;
    if (!model || !file) return buffer;
    size_t folder = strlen(model->folder), name = strlen(file);
    int slash = folder > 0 && !isSeparator(model->folder[folder - 1]);
    // A path that does not fit answers "", which opens nothing, rather than a
    // cut path that might name another file.
    if (folder + slash + name >= sizeof buffer) return buffer;
    memcpy(buffer, model->folder, folder);
    if (slash) buffer[folder] = '/';
    memcpy(buffer + folder + slash, file, name + 1);
    return buffer;
}

static std::string modelRoot; // set by modelSetRoot; empty: each top-level model's folder

void modelSetRoot(const char *dir) { modelRoot = dir ? dir : ""; }

static const char *modelRootOf(Model *model)
{
    if (!modelRoot.empty()) return modelRoot.c_str();
    Model *top = model;
    while (top && top->parent) top = top->parent;
    return top && top->folder[0] ? top->folder : ".";
}

int modelPathAllowed(Model *model, const char *name, const char *path, const char *what)
{
    if (!model || !name || !path) return 0;
    // A name from the file is relative to the model's folder: an absolute one
    // is refused even when it happens to point inside.
    if (!isSeparator(name[0]) && path[0] && platformPathInside(modelRootOf(model), path)) return 1;
    const char *file = scriptFileName();
    fprintf(stderr, "%s:%d: %s \"%s\" lies outside the kit folder %s; not loaded\n",
            platformPrintable(file ? file : model->name).c_str(), scriptLineNumber(), what,
            platformPrintable(name).c_str(), platformPrintable(modelRootOf(model)).c_str());
    return 0;
}

// ---- [SECTION] the line handler -----------------------------------------------------

static void readerSetSection(ModelReader *reader, int section) { reader->section = section; }

static void readerUveesLine(ModelReader *reader)
{
    reader->section = SECTION_UVEES;
    reader->uveeSet = 1;
    if (scriptTokenCount() == 2) reader->uveeSet = scriptTokenInt(1);
}

static void readerVersionLine(ModelReader *reader)
{
    reader->model->version = scriptTokenFloat(1);
}

typedef void (*KeywordFn)(ModelReader *reader);
struct ReaderKeyword {
    const char *word;
    int section;   // section afterwards; -1 keeps it
    KeywordFn fn;  // null: nothing else
    int normalKind; // for "normals" and "surface"; -1 otherwise
};

// Compared in this order; the first match acts.
static const ReaderKeyword readerKeywords[] = {
    {"points", SECTION_POINTS, nullptr, -1},
    {"normals", SECTION_NORMALS, nullptr, 0},
    {"surface", SECTION_NORMALS, nullptr, 1},
    {"layer", SECTION_NONE, readerLayerLine, -1},
    {"transparency", SECTION_NONE, readerTransparencyLine, -1},
    {"shader", SECTION_NONE, readerShaderLine, -1},
    {"reflect", SECTION_NONE, readerReflectLine, -1},
    {"invisible", SECTION_NONE, readerInvisibleLine, -1},
    {"joint", SECTION_NONE, readerJointLine, -1},
    {"weights", SECTION_WEIGHTS, nullptr, -1},
    {"triangles", SECTION_TRIANGLES, nullptr, -1},
    {"lines", SECTION_LINES, nullptr, -1},
    {"goraud", SECTION_COLOURS, nullptr, -1},
    {"gouraud", SECTION_COLOURS, nullptr, -1},
    {"colors", SECTION_COLOURS, nullptr, -1},
    {"uvees", SECTION_UVEES, readerUveesLine, -1},
    {"image", SECTION_NONE, readerImageLine, -1},
    {"mirrorimage", SECTION_NONE, readerMirrorImageLine, -1},
    {"child", SECTION_NONE, readerChildLine, -1},
    {"collide", SECTION_NONE, readerCollideLine, -1},
    {"path", SECTION_NONE, nullptr, -1},
    {"version", -1, readerVersionLine, -1},
};

static void readerLine(void *context)
{
    ModelReader *reader = (ModelReader *)context;
    if (scriptTokenIsInt(0)) {
        readerDataLine(reader);
        return;
    }
    // Any other line ends the run of data lines of a section.
    readerFlushBox(reader);
    const char *word = scriptTokenText(0);
    if (!word) return;
    for (const ReaderKeyword &keyword : readerKeywords) {
        if (strcmp(word, keyword.word)) continue;
        if (keyword.section >= 0) readerSetSection(reader, keyword.section);
        if (keyword.normalKind >= 0) reader->normalKind = keyword.normalKind;
        if (keyword.fn) keyword.fn(reader);
        return;
    }
}

// ---- [SECTION] loading ------------------------------------------------------------

Model *modelLoadFile(const char *path, Model *parent, const char *folder)
{
    if (!path || !fileExists(path)) {
        char message[1200];
        snprintf(message, sizeof message, "could not find: %s", path ? path : "(null)");
        modelReportError(message);
        return nullptr;
    }
    Model *model = modelCreate(parent);
    if (!model) {
        modelReportError("out of memory");
        return nullptr;
    }
    modelDeriveName(path, model->name, sizeof model->name);
    int folderFits = folder ? platformCopyStringN(folder, model->folder, sizeof model->folder)
                            : modelDeriveFolder(path, model->folder, sizeof model->folder);
    if (!folderFits) {
        char message[1200];
        snprintf(message, sizeof message, "model folder too long: %s", path);
        modelReportError(message);
        modelFree(model);
        return nullptr;
    }
    modelReportError(nullptr);
    ModelReader *reader = (ModelReader *)calloc(1, sizeof(ModelReader));
    if (!reader) {
        modelFree(model);
        return nullptr;
    }
    model->version = 1.0f;
    reader->model = model;
    // Plain number lines take the fast path; the rest, and every line when
    // it is off (or has no memory), the general one.
    FastLines *fast = modelFastLines() ? fastLinesCreate(reader, '#', fileSize(path)) : nullptr;
    int ok = scriptReadSource(path, "#", 1, fast ? fastLinesNext : nullptr, fast, readerLine, reader,
                              MODEL_FILE_BYTES_MAX);
    fastLinesFree(fast);
    if (ok) readerFlushBox(reader);
    if (!ok && scriptRefusal()) modelReportError(scriptRefusal());
    free(reader);
    // Uvees still waiting for an image set name points of this file only:
    // they must not land in the next file's sets (a child's, or another Model's).
    if (modelState.pendingReady) tableClear(&modelState.pendingUvees);
    if (!ok) {
        modelFree(model);
        return nullptr;
    }
    modelLoadChildren(model);
    return model;
}

Model *modelLoad(const char *path, const char *folder)
{
    modelReportError(nullptr);
    if (path && !modelRoot.empty() && !platformPathInside(modelRoot.c_str(), path)) {
        char message[1200];
        snprintf(message, sizeof message, "model lies outside the kit folder %s: %s",
                 platformPrintable(modelRoot.c_str()).c_str(), platformPrintable(path).c_str());
        modelReportError(message);
        return nullptr;
    }
    modelState.childLoads = 0;
    modelState.childBytes = 0;
    modelState.limitError[0] = 0;
    Model *model = modelLoadFile(path, nullptr, folder);
    // A child limit, once hit, stays the last word of this load.
    if (model && modelState.limitError[0]) modelReportError(modelState.limitError);
    return model;
}
