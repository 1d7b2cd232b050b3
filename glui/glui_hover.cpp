// Hover: which widget the pointer has rested on, and for how long, so the
// application can name a button after a short delay. No GL here.
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform_util.h"
#include <cstring>

// The widget the pointer came onto and when. The widget is known by its
// address and its name together: a bar rebuilt meanwhile may put a new
// widget at a freed address, which then counts as a new one.
struct HoverState {
    const Widget *widget;        // compared only, never followed
    char name[256];              // its name when noted
    float since;                 // time the pointer came onto it (ms)
};

static HoverState hover;

void gluiHoverReset()
{
    hover.widget = nullptr;
    hover.name[0] = 0;
    hover.since = 0.0f;
}

Widget *gluiHoverWidgetAt(float now, float delayMs)
{
    int x, y;
    Widget *under = nullptr;
    // Nothing is named while a button is held (a drag, a press on a button):
    // the rest starts again after the release.
    if (gluiPointerPosition(&x, &y) && !gluiHeldButton()) under = gluiWidgetAt(x, y);
    int same = under && under == hover.widget && !strncmp(under->name, hover.name, sizeof hover.name - 1);
    if (!same) {
        hover.widget = under;
        platformCopyStringN(under ? under->name : "", hover.name, (int)sizeof hover.name);
        hover.since = now;
        return delayMs <= 0.0f ? under : nullptr;
    }
    return now - hover.since >= delayMs ? under : nullptr;
}

Widget *gluiHoverWidget(float delayMs) { return gluiHoverWidgetAt(platformTime(), delayMs); }
