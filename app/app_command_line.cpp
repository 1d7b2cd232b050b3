// The command line: exact, case-sensitive options; the last device option
// sets the window size.
#include "app/app.h"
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

static void appApplyOption(AppState *app, const char *arg)
{
    if (!strcmp(arg, "-fullscreen")) { app->fullScreen = 1; return; }
    if (!strcmp(arg, "-window")) { app->fullScreen = 0; return; }
    for (const DeviceOption &d : kDevices) {
        if (!strcmp(arg, d.option)) {
            app->mobileLayout = 1;
            app->width = d.width;
            app->height = d.height;
            return;
        }
    }
}

void appScanCommandLine(AppState *app, int argc, char **argv)
{
    if (!app || !argv) return;
    for (int i = 0; i < argc; i++)
        if (argv[i] && argv[i][0]) appApplyOption(app, argv[i]);
}
