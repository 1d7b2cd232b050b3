// The command line: exact, case-sensitive options, each also accepted with
// two leading dashes; the last device option sets the window size.
#include "app/app.h"
#include <cstdio>
#include <cstring>

struct DeviceOption {
    const char *option;
    int width, height;
};

static const DeviceOption kDevices[] = {
    {"-ipad", 1024, 768},
    {"-iphone", 480, 320},
    {"-iphone4s", 960, 640},
    {"-iphone5", 1136, 640},
};

// Every option the program knows, in its single-dash spelling, and the
// spellings of help.
static const char *const kOptions[] = {"-fullscreen", "-window", "-ipad", "-iphone", "-iphone4s",
                                       "-iphone5", "-screenshot", "-instructions", "--version"};
static const char *const kHelpSpellings[] = {"--help", "-help", "-h", "-?"};

const char *appOptionName(const char *arg)
{
    if (!arg || arg[0] != '-') return nullptr;
    for (const char *help : kHelpSpellings)
        if (!strcmp(arg, help)) return "--help";
    for (const char *option : kOptions) {
        if (!strcmp(arg, option)) return option;
        // "--window" for "-window"; "--version" has only its own spelling.
        if (option[1] != '-' && arg[1] == '-' && !strcmp(arg + 1, option)) return option;
    }
    return nullptr;
}

// 1 when arg was "-fullscreen", 0 for "-window", -1 for anything else.
static int appApplyOption(AppState *app, const char *arg)
{
    if (!strcmp(arg, "-fullscreen")) { app->fullScreen = 1; return 1; }
    if (!strcmp(arg, "-window")) { app->fullScreen = 0; return 0; }
    for (const DeviceOption &d : kDevices) {
        if (!strcmp(arg, d.option)) {
            app->mobileLayout = 1;
            app->width = d.width;
            app->height = d.height;
            return -1;
        }
    }
    return -1;
}

void appScanCommandLine(AppState *app, int argc, char **argv)
{
    if (!app || !argv) return;
    int lastWindowOption = -1;
    for (int i = 0; i < argc; i++) {
        if (!argv[i] || !argv[i][0]) continue;
        const char *option = appOptionName(argv[i]);
        if (!option) continue;
        // "-screenshot FILE": the next argument is the picture's path, never an option.
        if (!strcmp(option, "-screenshot")) {
            if (i + 1 < argc && argv[i + 1] && argv[i + 1][0]) {
                snprintf(app->screenshotPath, sizeof app->screenshotPath, "%s", argv[i + 1]);
                i++;
            }
            continue;
        }
        // "-instructions DIR" likewise takes the folder of the pictures.
        if (!strcmp(option, "-instructions")) {
            if (i + 1 < argc && argv[i + 1] && argv[i + 1][0]) {
                snprintf(app->instructionsPath, sizeof app->instructionsPath, "%s", argv[i + 1]);
                i++;
            }
            continue;
        }
        int kind = appApplyOption(app, option);
        if (kind >= 0) lastWindowOption = kind;
    }
    // A screenshot or the instructions are drawn in a window of the requested size unless
    // "-fullscreen" asks otherwise.
    if ((app->screenshotPath[0] || app->instructionsPath[0]) && lastWindowOption != 1)
        app->fullScreen = 0;
}
