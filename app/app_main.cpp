// The velmora program: its own options, the user's data folder of an
// installed copy, then the application.
#include "app/app.h"
#include "app/app_keys.h"
#include "app/app_program.h"
#include "script/script.h"
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static void printHelp()
{
    printf("Usage: velmora [option ...]\n"
           "Runs %s with the %s kit from the folders ui/, audio/ and %s/ of the working folder\n"
           "(an installed copy runs in the user's data folder, ~/.local/share/velmora).\n"
           "\n"
           "  -fullscreen        start full screen (the default)\n"
           "  -window            start in a window: 1024 x 768, or the device option's size\n"
           "  -ipad              mobile layout, 1024 x 768\n"
           "  -iphone            mobile layout, 480 x 320\n"
           "  -iphone4s          mobile layout, 960 x 640\n"
           "  -iphone5           mobile layout, 1136 x 640\n"
           "  -screenshot FILE   load the kit, write the main screen to FILE as PNG and exit\n"
           "                     (a 1024 x 768 window unless -fullscreen is given)\n"
           "  -instructions DIR  write the build instructions into DIR (made when missing): one\n"
           "                     picture per placement, a cover and index.html; then exit\n"
           "  --help, -h         show this text and exit\n"
           "  --version          show the version and exit\n"
           "Each option may also be written with two dashes (--window, --screenshot FILE).\n"
           "\n"
           "Mouse and keys:\n",
           APP_PRODUCT, KIT_TITLE, KIT_FOLDER);
    appKeysPrint(stdout);
}

// Unknown options are told and ignored; --help and --version end the
// program at once; -screenshot needs a FILE that can be written. Answers -1
// to go on, else the exit code.
static int checkOwnOptions(int argc, char **argv)
{
    int code = -1;
    for (int i = 1; i < argc; i++) {
        if (!argv[i] || argv[i][0] != '-') continue;
        const char *option = appOptionName(argv[i]);
        if (!option) {
            fprintf(stderr, "velmora: unknown option '%s' (ignored; see --help)\n", argv[i]);
            continue;
        }
        if (code >= 0) continue;
        if (!strcmp(option, "--help")) { printHelp(); code = 0; continue; }
        if (!strcmp(option, "--version")) { printf("%s %s\n", APP_PRODUCT, APP_VERSION); code = 0; continue; }
        if (!strcmp(option, "-instructions")) {
            const char *dir = i + 1 < argc ? argv[i + 1] : nullptr;
            if (!dir || !dir[0]) {
                fprintf(stderr, "velmora: %s needs a folder name (%s DIR)\n", argv[i], argv[i]);
                code = 1;
            }
            i++;
            continue;
        }
        if (strcmp(option, "-screenshot")) continue;
        const char *file = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!file || !file[0]) {
            fprintf(stderr, "velmora: %s needs a file name (%s FILE)\n", argv[i], argv[i]);
            code = 1;
            continue;
        }
        if (const char *problem = appPngPathProblem(file)) {
            fprintf(stderr, "velmora: cannot write the screenshot %s: %s\n", file, problem);
            code = 1;
        }
        i++;
    }
    return code;
}

// The options whose next argument names a file or folder the run writes.
static bool isOutputOption(const char *arg)
{
    const char *option = appOptionName(arg);
    return option && (!strcmp(option, "-screenshot") || !strcmp(option, "-instructions"));
}

// The screenshot's FILE and the instructions' DIR made absolute, so they
// name the same place after the program enters the user's data folder.
static std::vector<std::string> absoluteArguments(int argc, char **argv)
{
    std::vector<std::string> args(argv, argv + argc);
    char here[PATH_MAX];
    for (int i = 1; i + 1 < argc; i++) {
        if (!isOutputOption(argv[i])) continue;
        if (args[i + 1][0] != '/' && getcwd(here, sizeof here)) args[i + 1] = std::string(here) + "/" + args[i + 1];
        i++;
    }
    return args;
}

int main(int argc, char **argv)
{
    // Console lines appear as they are printed, also into a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    int code = checkOwnOptions(argc, argv);
    if (code >= 0) return code;
    std::vector<std::string> args = absoluteArguments(argc, argv);
    std::vector<char *> pointers;
    for (std::string &a : args) pointers.push_back(&a[0]);
    pointers.push_back(nullptr);
    if (!appEnterUserData("/proc/self/exe")) return 1;
    // Leftovers of a save killed before its rename; a screenshot or
    // instructions run leaves the kit folder as it is.
    bool output = false;
    for (int i = 1; i < argc; i++) output = output || isOutputOption(argv[i]);
    if (!output) fileRemoveStaleTemps(KIT_FOLDER);
    return appMain(argc, pointers.data());
}
