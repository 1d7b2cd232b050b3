// velmora-check kit mode: reads a kit folder's scripts as start-up does and
// prints the tree and the actions as one JSON document.
#include "tools/check/check.h"
#include "tools/check/check_json.h"
#include "tools/check/check_lint.h"
#include "kit/kit.h"
#include "script/script.h"
#include <string>
#include <vector>

// Structure of the document: braces, commas and keys. JsonWriter formats
// the values (escaped strings, numbers that read back exactly); it is only
// ever called with no container of its own open, so it adds no separators.
struct KitJson {
    JsonWriter values{stdout};
    std::vector<bool> first; // one per open container: nothing written yet
    bool afterKey = false;   // the next value belongs to the key just written

    void separate()
    {
        if (afterKey) { afterKey = false; return; }
        if (first.empty()) return;
        if (!first.back()) fputs(", ", stdout);
        first.back() = false;
    }
    void beginObject() { separate(); fputc('{', stdout); first.push_back(true); }
    void endObject() { first.pop_back(); fputc('}', stdout); }
    void beginArray() { separate(); fputc('[', stdout); first.push_back(true); }
    void endArray() { first.pop_back(); fputc(']', stdout); }
    void key(const char *name) { separate(); values.string(name); fputs(": ", stdout); afterKey = true; }
    void string(const char *text) { separate(); values.string(text); }
    void number(double value) { separate(); values.number(value); }
    void number(int value) { separate(); values.number(value); }
    void null() { separate(); values.null(); }
};

struct ModelError {
    std::string file;
    std::string error;
};

static const char *kMoveKinds[] = {"", "xyz", "txyz", "axis", "also", "noreverse", "move"};

static void checkPartFields(KitJson &json, const KitPart *part)
{
    json.key("name"); json.string(part->name);
    json.key("file"); json.string(part->file);
    json.key("parent"); json.string(part->parent);
    json.key("count"); json.number(part->count);
    json.key("in_place"); json.number(part->inPlace);
}

// Levels of records written nested; the members of a record on the last of
// them are written as one flat list (pre-order, each with its "level"), so
// the document nests at most about twice this deep and any parser reads it.
enum { CHECK_NEST_LEVELS = 16 };

static void checkWriteFlat(KitJson &json, const KitPart *first, int level)
{
    std::vector<std::pair<const KitPart *, int>> later; // next siblings still to write
    const KitPart *p = first;
    while (p) {
        json.beginObject();
        checkPartFields(json, p);
        json.key("level"); json.number(level);
        json.endObject();
        if (p->first) {
            if (p->next) later.push_back({p->next, level});
            p = p->first;
            level++;
        } else if (p->next) {
            p = p->next;
        } else if (!later.empty()) {
            p = later.back().first;
            level = later.back().second;
            later.pop_back();
        } else {
            p = nullptr;
        }
    }
}

// The tree as nested objects down to CHECK_NEST_LEVELS; the walk keeps its
// own stack, so a deep kit cannot run the call stack out.
static void checkWriteTree(KitJson &json, const KitPart *root)
{
    if (!root) { json.null(); return; }
    std::vector<const KitPart *> open; // records whose members are being written
    const KitPart *p = root;
    for (;;) {
        if (p && open.size() + 1 >= CHECK_NEST_LEVELS) {
            json.beginObject();
            checkPartFields(json, p);
            json.key("members");
            json.beginArray();
            checkWriteFlat(json, p->first, (int)open.size() + 1);
            json.endArray();
            json.endObject();
            p = open.empty() ? nullptr : p->next;
            continue;
        }
        if (p) {
            json.beginObject();
            checkPartFields(json, p);
            json.key("members");
            json.beginArray();
            open.push_back(p);
            p = p->first;
            continue;
        }
        if (open.empty()) break;
        const KitPart *done = open.back();
        open.pop_back();
        json.endArray();
        json.endObject();
        p = open.empty() ? nullptr : done->next; // the root's siblings are not members
    }
}

static void checkWriteMove(KitJson &json, const KitMove *m)
{
    json.beginObject();
    json.key("kind");
    json.string(m->kind >= 1 && m->kind <= 6 ? kMoveKinds[m->kind] : "");
    json.key("target"); json.string(m->target);
    json.key("amounts");
    json.beginArray();
    for (float a : m->amounts) json.number((double)a);
    json.endArray();
    json.key("forward_delay"); json.number((double)m->forwardDelay);
    json.key("back_delay"); json.number((double)m->backDelay);
    json.endObject();
}

static void checkWriteActions(KitJson &json, const KitState *kit)
{
    json.beginArray();
    int count = kit->actionCount < KIT_ACTION_MAX ? kit->actionCount : KIT_ACTION_MAX;
    for (int i = 0; i < count; i++) {
        json.beginArray();
        for (const KitMove *m = kit->actions[i]; m; m = m->next) checkWriteMove(json, m);
        json.endArray();
    }
    json.endArray();
}

static void checkOneModel(const char *dir, const std::string &name,
                          std::vector<ModelError> *errors)
{
    char path[FILE_PATH_MAX];
    std::string error;
    if (!kitJoinPath(path, dir, name.c_str())) {
        errors->push_back({name, "path too long"});
        return;
    }
    if (!checkModelLoads(path, dir, &error)) errors->push_back({name, error});
}

// Loads every part's in-place and loose models and "axis.mod". The root is
// left out: it is never placed or painted, so its models are never loaded.
static std::vector<ModelError> checkModels(KitState *kit, const char *dir)
{
    std::vector<ModelError> errors;
    std::vector<KitPart *> order(kitTreeOrder(kit, nullptr, 0));
    if (!order.empty()) kitTreeOrder(kit, order.data(), (int)order.size());
    for (KitPart *p : order) {
        if (p == kit->root) continue;
        checkOneModel(dir, std::string(p->file) + ".mod", &errors);
        checkOneModel(dir, std::string("l_") + p->file + ".mod", &errors);
    }
    checkOneModel(dir, "axis.mod", &errors);
    return errors;
}

static void checkWriteWarnings(KitJson &json, const std::vector<LintWarning> &warnings)
{
    json.beginArray();
    for (const LintWarning &w : warnings) {
        json.beginObject();
        json.key("file"); json.string(w.file.c_str());
        json.key("line"); json.number(w.line);
        json.key("message"); json.string(w.message.c_str());
        json.endObject();
    }
    json.endArray();
}

int checkKit(const char *dir, const char *progress, bool models, bool strict)
{
    fileInit();
    if (!kitDataPresent(dir)) {
        kitPrintMissing(stderr, dir);
        return 1;
    }
    static KitState kit;
    kitInit(&kit);
    kitReadScripts(&kit, dir);

    int32_t difficulty = 2; // the start-up value when no progress is used
    if (progress && !kitLoadProgress(&kit, progress, &difficulty))
        fprintf(stderr, "velmora-check: progress file %s is missing or refused\n", progress);

    std::vector<ModelError> errors;
    if (models) errors = checkModels(&kit, dir);
    std::vector<LintWarning> warnings = checkLint(&kit, dir);

    KitJson json;
    json.beginObject();
    json.key("root");
    checkWriteTree(json, kit.root);
    json.key("action_count"); json.number(kit.actionCount);
    json.key("actions");
    checkWriteActions(json, &kit);
    if (progress) { json.key("difficulty"); json.number(difficulty); }
    if (models) {
        json.key("model_errors");
        json.beginArray();
        for (const ModelError &e : errors) {
            json.beginObject();
            json.key("file"); json.string(e.file.c_str());
            json.key("error"); json.string(e.error.c_str());
            json.endObject();
        }
        json.endArray();
    }
    json.key("warnings");
    checkWriteWarnings(json, warnings);
    json.endObject();
    fputc('\n', stdout);
    kitFree(&kit);
    if (models && !errors.empty()) return 1;
    return strict && !warnings.empty() ? 1 : 0;
}
