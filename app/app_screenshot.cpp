// "-screenshot FILE": the program starts as usual, leaves the splash once the
// kit has loaded, waits for the main screen's bar and for its widgets to
// land, draws one more frame and writes it as a PNG instead of showing it,
// then ends.
#include "app/app_local.h"
#include "app/app_program.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

enum { SHOT_WAIT_START = 0, SHOT_WAIT_BAR = 1, SHOT_TAKE = 2 };

static int gShotPhase = SHOT_WAIT_START;
static float gShotBarTime;     // platformTime when the bar was built, 0 before

// Widgets flying in would make the picture depend on the frame timing:
// 1 when every visible widget of every visible panel has landed.
static int widgetsLanded()
{
    for (Panel *p = gluiPanelList(); p; p = p->next) {
        if (!p->visible) continue;
        for (Widget *w = p->widgets; w; w = w->next)
            if (w->visible && (w->offsetX != 0.0f || w->offsetY != 0.0f)) return 0;
    }
    return 1;
}

// The frame just drawn, read from the back buffer before any swap.
static void takeScreenshot()
{
    renderFinishFrame();
    int width = 0, height = 0;
    gluiGetWindowSize(&width, &height);
    std::vector<unsigned char> rgb((size_t)(width > 0 ? width : 1) * (size_t)(height > 0 ? height : 1) * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (width > 0 && height > 0) glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const char *path = gApp.screenshotPath;
    if (width <= 0 || height <= 0 || !appWritePng(path, rgb.data(), width, height, 1)) {
        const char *reason = appPngPathProblem(path);
        fprintf(stderr, "velmora: cannot write the screenshot %s: %s\n", path,
                reason ? reason : "the write failed");
        exit(1);
    }
    exit(0);
}

int appScreenshotFrame()
{
    if (!gApp.screenshotPath[0]) return 0;
    switch (gShotPhase) {
    case SHOT_WAIT_START:
        // The splash has its start button once the first group has loaded;
        // dismiss it as a click would. Without a splash the root's load
        // started at start-up.
        if (!gApp.splashPanel) gShotPhase = SHOT_WAIT_BAR;
        else if (gApp.splashPanel != appSplashPending() && gluiFindWidgetIn("start", "splash")) {
            screenDismissSplash(nullptr);
            gShotPhase = SHOT_WAIT_BAR;
        }
        return 0;
    case SHOT_WAIT_BAR:
        // The bar of the root's load, then its icons landed (at most 10 s).
        if (gApp.splashPanel || gApp.loading || gApp.pendingBar != BAR_NONE) return 0;
        if (!gShotBarTime) gShotBarTime = platformTime();
        if (widgetsLanded() || platformTime() - gShotBarTime > 10000.0f) gShotPhase = SHOT_TAKE;
        return 0;
    default:
        takeScreenshot();
        return 1;
    }
}
