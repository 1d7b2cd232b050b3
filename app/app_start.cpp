// The process entry and the start-up sequence: banner, state, command line,
// renderer, window, data folders, kit scripts, screens, progress, and the
// event loop.
#include "app/app_local.h"
#include "glui/glui_window.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define APP_NOTICE "an interactive 3-D model kit"

// A folder line of the banner, the folder made absolute so it says where
// the program really runs (an installed copy runs in the user's data folder).
static void printAbsoluteFolder(const char *label, const char *folder)
{
    char real[PATH_MAX];
    printf("%s %s\n", label, realpath(folder, real) ? real : folder);
}

void appStart(int argc, char **argv)
{
    appResetState(&gApp);
    fileInit();
    appScanCommandLine(&gApp, argc, argv);
    // The program's clock reads VELMORA_TEST_CLOCK now, so a bad value is
    // told at start.
    platformTestClockStep();
    if (gApp.mobileLayout) {
        printf("iOS mode enabled\n");
        gApp.splashPanel = nullptr;
    }
    // The renderer is created before the render choices are applied, so
    // that its settings carry them.
    renderSetInstance(&gApp.renderer);
    renderInit();
    choiceApplyDefaults();
    // The window exists from here on. Without a display there is nothing
    // to show: the toolkit has said why.
    if (!gluiInit(APP_PRODUCT, gApp.width, gApp.height, gApp.fullScreen, appEvent)) exit(1);
    // Frames from here on only while something changes.
    redrawStart();
    guideStart();
    viewSetZoomLimits(0.6f, 2.0f);
    viewSetTurnTilt(APP_START_TURN, APP_START_TILT);
    // The window manager may have given another size than asked for.
    gluiGetWindowSize(&gApp.width, &gApp.height);
    printAbsoluteFolder("App folder", gApp.appFolder);
    printAbsoluteFolder("Model folder", gApp.modelFolder);
    // Without the kit's database.tcl there is nothing to show.
    char folder[APP_PATH_MAX];
    strcpy(folder, appKitPath(nullptr));
    if (!kitDataPresent(folder)) {
        kitPrintMissing(stdout, folder);
        exit(1);
    }
    // Every file the kit's data names stays inside the kit folder.
    modelSetRoot(folder);
    // database.tcl, custom.tcl and actions.tcl, then the delay scale.
    kitReadScripts(&gApp.kit, folder);
}

int appMain(int argc, char **argv)
{
    printf("%s (%s) v%s %s\n", APP_PRODUCT, KIT_TITLE, APP_VERSION, APP_NOTICE);
    printf("\nLeft mouse = Rotate\nMiddle mouse = Pan\nRight mouse = Zoom\n");
    appStart(argc, argv);
    // The splash first; the main screen waits until it is dismissed.
    screenBuildSplash();
    screenBuildMain();
    // Progress after the screens and before the first part list. A kit
    // never played before says where the help is.
    gApp.guide.hintPending = !fileExists(appKitPath("saved_state.dat")) && !gApp.screenshotPath[0] &&
                             !gApp.instructionsPath[0];
    appLoadProgress();
    // Build mode at the kit's root.
    buildStartOver();
    gluiMainLoop();
    return 0;
}
