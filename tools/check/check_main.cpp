// velmora-check: command line of the kit authors' checking tool.
//   velmora-check --kit DIR [--progress FILE] [--models]
//   velmora-check FILE.mod [--folder DIR]
#include "tools/check/check.h"
#include <cstdio>
#include <cstring>

static int usage()
{
    fprintf(stderr, "usage: velmora-check --kit DIR [--progress FILE] [--models]\n"
                    "       velmora-check FILE.mod [--folder DIR]\n");
    return 2;
}

int main(int argc, char **argv)
{
    const char *kit = nullptr, *progress = nullptr, *folder = nullptr, *file = nullptr;
    bool models = false;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--kit") && i + 1 < argc) kit = argv[++i];
        else if (!strcmp(argv[i], "--progress") && i + 1 < argc) progress = argv[++i];
        else if (!strcmp(argv[i], "--folder") && i + 1 < argc) folder = argv[++i];
        else if (!strcmp(argv[i], "--models")) models = true;
        else if (argv[i][0] != '-' && !file) file = argv[i];
        else return usage();
    }
    if (kit && !file) return checkKit(kit, progress, models);
    if (file && !kit && !progress && !models) return checkModel(file, folder);
    return usage();
}
