// When frames are drawn: the program draws only while something changes.
// Each frame takes its elapsed program time (for the rules stated per 30 ms)
// and the wall time its work has taken (for the load step's budget); at
// its end it asks for the next frame while anything still moves, and the
// loop sleeps otherwise. Input, window exposes and resizes ask for frames
// in the window layer.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform.h"
#include "platform/platform_util.h"

// Frame and redraw bookkeeping, written by this file only.
struct AppRedraw {
    float lastFrameTime;  // platformTime() at the previous frame, 0 before the first
    double workStart;     // platformMilliseconds() when the current frame began
    float until;          // frames keep coming until platformTime() reaches it
    int once;             // one more frame asked for
};

static AppRedraw redraw;

float redrawFrameBegin()
{
    float now = platformTime();
    float elapsed = redraw.lastFrameTime > 0.0f ? now - redraw.lastFrameTime : 0.0f;
    redraw.lastFrameTime = now;
    redraw.workStart = platformMilliseconds();
    redraw.once = 0;
    return elapsed > 0.0f ? elapsed : 0.0f;
}

double redrawFrameWorkMs() { return platformMilliseconds() - redraw.workStart; }

void appRequestRedraw()
{
    redraw.once = 1;
    gluiPostRedisplay();
}

void appRequestRedrawUntil(float untilMs)
{
    if (untilMs > redraw.until) redraw.until = untilMs;
    gluiPostRedisplay();
}

int appAnimating()
{
    // The test clock moves on only with frames, so under it frames never stop.
    return platformTestClockStep() || redrawSomethingMoves();
}

int redrawSomethingMoves()
{
    if (redraw.once || platformTime() < redraw.until) return 1;
    // A screenshot or instructions run waits on frames, then ends.
    if (gApp.screenshotPath[0] || gApp.instructionsPath[0]) return 1;
    if (gApp.loading || gApp.loadQueue) return 1;
    if (viewSpinning() || gluiWidgetsMoving()) return 1;
    return kitActionsMoving(&gApp.kit, &gApp.renderer);
}

void redrawFrameEnd()
{
    if (appAnimating()) gluiPostRedisplay();
}

void redrawStart()
{
    // Under the test clock the idle callback keeps drawing as before.
    if (!platformTestClockStep()) gluiSetIdle(0);
    gluiPostRedisplay();
}
