// velmora-check: command line of the kit authors' checking tool.
//   velmora-check --kit DIR [--progress FILE] [--models] [--strict]
//   velmora-check FILE.mod [--folder DIR]
#include "tools/check/check.h"
#include "model/model.h"
#include <cstdio>
#include <cstring>

// Turns the command line into one of two checks, checkKit for a kit folder or checkModel for a
// single model file, and passes that check's result back as the exit status. main gathers the
// options into locals, sets the root folder for files the data names, and only then picks the
// mode, so the options may come in any order. Help and version answer as soon as they are reached,
// and a command line that fits neither mode ends with status 2.
static const char kUsage[] =
    "usage: velmora-check --kit DIR [--progress FILE] [--models] [--strict]\n"
    "       velmora-check FILE.mod [--folder DIR]\n";

static void printHelp()
{
    printf("%s"
           "Checks a Velmora kit or one model file the way the program reads it and prints\n"
           "what was read as JSON on standard output; refusals name the file and line.\n"
           "\n"
           "  --kit DIR          the kit folder: its records, tree and actions\n"
           "  --progress FILE    with --kit: load FILE as the kit's saved progress\n"
           "  --models           with --kit: load every part's two models and axis.mod\n"
           "  --strict           with --kit: exit 1 when the lint gives any warning\n"
           "  --folder DIR       with FILE.mod: the folder its pictures and children are in\n"
           "  --root DIR         the folder every file named by the data must lie in (by\n"
           "                     default the kit folder, or the folder of FILE.mod)\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Exit status: 0 read, 1 refused or missing data (or, with --strict, a warning),\n"
           "2 wrong command line.\n",
           kUsage);
}

// One line naming what was wrong with the command line, then exit 2.
static int usageError(const char *what, const char *arg)
{
    // Goes to stderr, so standard output never holds anything but the JSON, help or version text a
    // caller may be parsing.
    fprintf(stderr, "velmora-check: %s '%s' (see --help)\n", what, arg);
    return 2;
}

int main(int argc, char **argv)
{
    const char *kit = nullptr, *progress = nullptr, *folder = nullptr, *file = nullptr;
    const char *root = nullptr;
    bool models = false, strict = false;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        bool takesValue = !strcmp(a, "--kit") || !strcmp(a, "--progress") || !strcmp(a, "--folder") ||
                          !strcmp(a, "--root");
        // Tested before any argv[++i] below. Without it a trailing "--kit" would store the null at
        // argv[argc] and look as if the option had not been given.
        if (takesValue && i + 1 >= argc) return usageError("missing value for", a);
        if (!strcmp(a, "--help") || !strcmp(a, "-h") || !strcmp(a, "-help") || !strcmp(a, "-?")) {
            printHelp();
            return 0;
        }
        if (!strcmp(a, "--version")) { printf("velmora-check %s\n", VELMORA_VERSION); return 0; }
        if (!strcmp(a, "--kit")) kit = argv[++i];
        else if (!strcmp(a, "--progress")) progress = argv[++i];
        else if (!strcmp(a, "--folder")) folder = argv[++i];
        else if (!strcmp(a, "--root")) root = argv[++i];
        else if (!strcmp(a, "--models")) models = true;
        else if (!strcmp(a, "--strict")) strict = true;
        else if (a[0] == '-') return usageError("unknown option", a);
        else if (!file) file = a;
        else return usageError("more than one file:", a);
    }
    // Files named by the data stay inside the kit: the given root, else the
    // kit folder (else the folder of each model loaded).
    if (root || kit) modelSetRoot(root ? root : kit);
    // A kit and a model file exclude each other, and --progress, --models and --strict need a kit.
    // So "a.mod --strict" matches neither line and falls through to the usage text.
    if (kit && !file) return checkKit(kit, progress, models, strict);
    if (file && !kit && !progress && !models && !strict) return checkModel(file, folder);
    fputs(kUsage, stderr);
    return 2;
}
