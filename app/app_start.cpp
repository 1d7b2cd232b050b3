// The process entry and the start-up sequence: banner, state, command line,
// renderer, window, data folders, kit scripts, screens, progress, and the
// event loop.
#include "app/app.h"
#include "glui/glui_window.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define APP_NOTICE "an interactive 3-D model kit"

void appStart(int argc, char **argv)
{
    // 1. Zero fill and start values.
    appResetState(&gApp);
    // 2. The file layer's handle table.
    fileInit();
    // 3. The command line.
    appScanCommandLine(&gApp, argc, argv);
    // 4. The mobile layout never shows the splash screen.
    if (gApp.mobileLayout) {
        printf("iOS mode enabled\n");
        gApp.splashPanel = nullptr;
    }
    // 5, 6. The render choices and the renderer state, held in gApp. The
    // renderer is created first so that its settings survive the choices.
    renderSetInstance(&gApp.renderer);
    renderInit();
    applyRenderDefaults();
    // 7. The window exists from here on. Without a display there is nothing
    // to show: the toolkit has said why.
    if (!gluiInit(APP_PRODUCT, gApp.width, gApp.height, gApp.fullScreen, appEvent)) exit(1);
    // 8. Zoom limits of the application.
    viewSetZoomLimits(0.6f, 2.0f);
    // 9. The data folders.
    strcpy(gApp.uiFolder, "ui");
    strcpy(gApp.appFolder, ".");
    strcpy(gApp.modelFolder, ".");
    // 10. The real window size.
    gluiGetWindowSize(&gApp.width, &gApp.height);
    // 11. The folder lines.
    printf("App folder %s\n", gApp.appFolder);
    printf("Model folder %s\n", gApp.modelFolder);
    // 12. Without the kit's database.tcl there is nothing to show.
    char folder[APP_PATH_MAX];
    strcpy(folder, kitPath(nullptr));
    if (!kitDataPresent(folder)) {
        kitPrintMissing(stdout, folder);
        exit(1);
    }
    // 13, 14. database.tcl, custom.tcl, actions.tcl, then the delay scale.
    kitReadScripts(&gApp.kit, folder);
}

int appMain(int argc, char **argv)
{
    printf("%s (%s) v%s %s\n", APP_PRODUCT, KIT_TITLE, APP_VERSION, APP_NOTICE);
    printf("\nLeft mouse = Rotate\nMiddle mouse = Pan\nRight mouse = Zoom\n");
    appStart(argc, argv);
    // The splash first; the main screen waits until it is dismissed.
    buildSplash();
    buildMainScreen();
    // Progress after the screens and before the first part list.
    loadProgress();
    // Build mode at the kit's root.
    startOver();
    gluiMainLoop();
    return 0;
}
