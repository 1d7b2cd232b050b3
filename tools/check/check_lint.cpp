// velmora-check lint: walks the kit as the program will use it (records,
// their models and everything the models name, icons, buttons, actions,
// paint pictures, sounds) and warns about what is missing, refused or unused.
#include "tools/check/check_lint.h"
#include "tools/check/check_model_refs.h"
#include "image/image_tga.h"
#include "kit/kit.h"
#include "model/model.h"
#include "platform/platform.h"
#include "platform/platform_sound.h"
#include "script/script.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>

// Models a kit may hold beyond this many are not scanned: a hostile kit
// cannot make the lint run without end.
enum { LINT_MODELS_MAX = 4096 };

struct Lint {
    std::string dir;                      // the kit folder
    std::vector<LintWarning> warnings;
    std::set<std::string> used;           // kit-relative paths something uses
    std::set<std::string> modelNames;     // lower-case names of the models the kit loads
    std::set<std::string> scanned;        // model files already scanned
    std::vector<std::string> pending;     // model files (".mod" names) to scan, in order found

    void warn(const std::string &file, int line, const std::string &message)
    {
        warnings.push_back({file, line, message});
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
};

static bool lintIsFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool lintIsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string lintLower(std::string text)
{
    for (char &c : text) c = (char)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return text;
}

// Reads a TGA through the program's reader: null when it is accepted, else
// the reader's message.
static std::string lintTgaProblem(const std::string &path)
{
    const char *why = nullptr;
    TgaImage *image = gluiReadTGAPath(path.c_str(), &why);
    if (image) {
        gluiFreeTGA(image);
        return "";
    }
    return why ? why : "TGA read failed";
}

// A picture a model, an icon or a button names: missing, or refused.
static void lintPicture(Lint &lint, const std::string &name, const std::string &file, int line,
                        const char *what)
{
    lint.used.insert(name);
    std::string full = lint.path(name);
    if (!lintIsFile(full)) {
        lint.warn(file, line, std::string(what) + " " + name + " is missing");
        return;
    }
    std::string problem = lintTgaProblem(full);
    if (!problem.empty())
        lint.warn(file, line, std::string(what) + " " + name + " is not a TGA the reader accepts (" +
                                  problem + ")");
}

// ---- [SECTION] models and what they name ---------------------------------

static void lintModelPicture(Lint &lint, const std::string &file, const ModelRef &ref)
{
    if (!platformPlainName(ref.name.c_str())) {
        lint.warn(file, ref.line, "picture name " + ref.name +
                                      " is not a plain file name: paint mode leaves it out");
        return;
    }
    if (ref.kind == MODEL_REF_PICTURE) {
        lintPicture(lint, ref.name, file, ref.line, "picture");
        return;
    }
    for (const char *format : modelCubeFaceFormats) {
        char face[FILE_PATH_MAX];
        snprintf(face, sizeof face, format, ref.name.c_str());
        lintPicture(lint, face, file, ref.line, "cube-map face");
    }
}

// The pictures, children and shaders one model file names.
static void lintModelRefs(Lint &lint, const std::string &file)
{
    for (const ModelRef &ref : checkModelRefs(lint.path(file).c_str())) {
        if (ref.kind == MODEL_REF_PICTURE || ref.kind == MODEL_REF_CUBE) {
            lintModelPicture(lint, file, ref);
        } else if (ref.kind == MODEL_REF_SHADER) {
            lint.used.insert(ref.name);
        } else {
            std::string child = ref.name + ".mod";
            if (lintIsFile(lint.path(child))) lint.pending.push_back(child);
            else lint.warn(file, ref.line, "child model " + child + " is missing");
        }
    }
}

// Scans the model files still pending, each once: their pictures and child
// files. The name of every model found counts as an action target.
static void lintScanModels(Lint &lint)
{
    for (size_t next = 0; next < lint.pending.size() && lint.scanned.size() < LINT_MODELS_MAX;
         next++) {
        std::string file = lint.pending[next];
        if (!lint.scanned.insert(file).second) continue;
        lint.used.insert(file);
        lint.modelNames.insert(lintLower(file.substr(0, file.size() - 4)));
        lintModelRefs(lint, file);
    }
}

// ---- [SECTION] records, icons and buttons --------------------------------

struct RecordLines {
    std::map<std::string, int> line; // file name -> line of its first record
};

// The line of each record of database.tcl, for the warnings about records.
static void lintRecordLine(void *context)
{
    RecordLines *records = (RecordLines *)context;
    if (!scriptTokenIs("{", 0)) return;
    int count = scriptTokenCount();
    for (int i = 1; i + 1 < count; i++) {
        const char *t = scriptTokenText(i);
        size_t n = strlen(t);
        if (n && t[n - 1] == '}') {
            records->line.emplace(scriptTokenText(i + 1), scriptLineNumber());
            return;
        }
    }
}

static void lintRecords(Lint &lint, KitState *kit)
{
    RecordLines records;
    scriptRead(lint.path("database.tcl").c_str(), "#", 1, lintRecordLine, &records);
    std::vector<KitPart *> order(kitTreeOrder(kit, nullptr, 0));
    if (!order.empty()) kitTreeOrder(kit, order.data(), (int)order.size());
    for (KitPart *p : order) {
        std::string file = p->file;
        int line = records.line.count(file) ? records.line[file] : 0;
        std::string models[2] = {file + ".mod", "l_" + file + ".mod"};
        for (int i = 0; i < 2; i++) {
            if (lintIsFile(lint.path(models[i]))) lint.pending.push_back(models[i]);
            else if (p != kit->root) // the root's models are never loaded
                lint.warn("database.tcl", line, std::string(i ? "loose" : "in-place") +
                                                    " model " + models[i] + " of " + file +
                                                    " is missing");
        }
        lintPicture(lint, "glui/" + file + ".tga", "database.tcl", line, "icon");
    }
    if (lintIsFile(lint.path("axis.mod"))) lint.pending.push_back("axis.mod");
    else lint.warn("axis.mod", 0, "the arrow cross axis.mod is missing");
}

static void lintButtons(Lint &lint, KitState *kit)
{
    lintPicture(lint, "glui/splash.tga", "glui/splash.tga", 0, "splash picture");
    int count = std::min<int>(kit->actionCount, KIT_ACTION_MAX);
    for (int i = 1; i <= count; i++)
        for (const char *state : {"off", "on"})
            lintPicture(lint, "glui/" + std::string(state) + "_action" + std::to_string(i) + ".tga",
                        "actions.tcl", 0, "button picture");
}

// ---- [SECTION] actions ---------------------------------------------------

struct ActionScan {
    Lint *lint;
};

// Move lines as the kit reader takes them: keyword in token 1 with its
// exact token count; the target is token 2.
static void lintActionLine(void *context)
{
    static const struct { const char *word; int tokens; } kMoves[] = {
        {"xyz", 10}, {"txyz", 11}, {"axis", 12}, {"also", 4}, {"noreverse", 4}, {"move", 10}};
    Lint &lint = *((ActionScan *)context)->lint;
    for (const auto &m : kMoves) {
        if (!scriptTokenIs(m.word, 1) || scriptTokenCount() != m.tokens) continue;
        std::string target = scriptTokenText(2);
        if (!lint.modelNames.count(target) && !lint.modelNames.count("l_" + target))
            lint.warn("actions.tcl", scriptLineNumber(),
                      "target " + target + " names no model of the kit");
        return;
    }
}

// ---- [SECTION] paint pictures, sounds, unused files ----------------------

static std::vector<std::string> lintList(const std::string &folder)
{
    std::vector<std::string> names;
    char **list = fileListDir(folder.c_str());
    if (!list) return names;
    for (char **p = list; *p; p++)
        if (strcmp(*p, ".") && strcmp(*p, "..")) names.push_back(*p);
    fileFreeList(list);
    return names;
}

static void lintPaintPictures(Lint &lint)
{
    for (const char *folder : {"textures", "bonus"}) {
        if (!lintIsFolder(lint.path(folder))) continue;
        lint.used.insert(folder);
        for (const std::string &name : lintList(lint.path(folder))) {
            std::string file = std::string(folder) + "/" + name;
            size_t n = name.size();
            // Paint mode offers plain names ending in "tga"; the rest is left alone.
            if (n <= 3 || name.compare(n - 3, 3, "tga") || !platformPlainName(name.c_str()))
                continue;
            lint.used.insert(file);
            std::string problem = lintTgaProblem(lint.path(file));
            if (!problem.empty())
                lint.warn(file, 0, "paint picture is not a TGA the reader accepts (" + problem + ")");
        }
    }
}

// The program's cues in its audio folder, which lies beside the kit folder.
static void lintSounds(Lint &lint)
{
    for (const char *cue : {"select.wav", "moved.wav", "done.wav", "inplace.wav"}) {
        std::string name = std::string("../audio/") + cue;
        std::string path = lint.path(name);
        if (!lintIsFile(path)) continue; // a missing cue plays nothing
        long size = 0;
        char *bytes = fileLoad(path.c_str(), &size);
        const char *why = bytes ? nullptr : "cannot be read";
        if (bytes) {
            PlatformSound *sound = platformSoundFromWav(bytes, (size_t)size, &why);
            platformSoundFree(sound);
        }
        if (why) lint.warn(name, 0, std::string("sound fails the wave check (") + why + ")");
    }
}

static void lintUnused(Lint &lint)
{
    for (const char *f : {"database.tcl", "custom.tcl", "actions.tcl", "saved_state.dat"})
        lint.used.insert(f);
    for (const char *folder : {"", "glui", "textures", "bonus"}) {
        std::string prefix = *folder ? std::string(folder) + "/" : "";
        if (*folder && !lintIsFolder(lint.path(folder))) continue;
        for (const std::string &name : lintList(*folder ? lint.path(folder) : lint.dir)) {
            std::string file = prefix + name;
            if (!*folder && (name == "glui" || name == "textures" || name == "bonus") &&
                lintIsFolder(lint.path(file)))
                continue;
            if (lint.used.count(file)) continue;
            lint.warn(file, 0, lintIsFolder(lint.path(file)) ? "folder is not used by the kit"
                                                             : "file is not used by the kit");
        }
    }
}

std::vector<LintWarning> checkLint(KitState *kit, const char *dir)
{
    Lint lint;
    lint.dir = dir ? dir : ".";
    if (!kit) return lint.warnings;
    lintRecords(lint, kit);
    lintScanModels(lint);
    lintButtons(lint, kit);
    ActionScan actions{&lint};
    scriptRead(lint.path("actions.tcl").c_str(), "#", 1, lintActionLine, &actions);
    lintPaintPictures(lint);
    lintSounds(lint);
    lintUnused(lint);
    return lint.warnings;
}
