// Reading a kit folder's three scripts, shared by start-up and the checker.
#include "kit/kit.h"
#include "script/script.h"
#include <cstdio>

int kitJoinPath(char *out, const char *folder, const char *name)
{
    if (!out) return 0;
    out[0] = 0;
    if (!folder || !name) return 0;
    int n = snprintf(out, FILE_PATH_MAX, "%s/%s", folder, name);
    if (n < 0 || n >= FILE_PATH_MAX) {
        out[0] = 0; // a cut path would name another file
        return 0;
    }
    return 1;
}

int kitDataPresent(const char *folder)
{
    char path[FILE_PATH_MAX];
    return kitJoinPath(path, folder, "database.tcl") && fileExists(path);
}

void kitPrintMissing(FILE *out, const char *folder)
{
    char path[FILE_PATH_MAX];
    kitJoinPath(path, folder, "database.tcl");
    fprintf(out, "%s data files are not found...\n", KIT_TITLE);
    fprintf(out, "%s\n", path);
}

// Reads one script of the folder; a missing file is skipped.
static void kitReadScript(KitState *kit, const char *folder, const char *name, ScriptLineFn fn)
{
    char path[FILE_PATH_MAX];
    if (kitJoinPath(path, folder, name)) scriptRead(path, "#", 1, fn, kit);
}

void kitReadScripts(KitState *kit, const char *folder)
{
    if (!kit || !folder) return;
    kitReadScript(kit, folder, "database.tcl", kitReadDatabase);
    kitReadScript(kit, folder, "custom.tcl", kitReadCustom);
    kitReadScript(kit, folder, "actions.tcl", kitReadActions);
    normaliseDelays(kit);
}
