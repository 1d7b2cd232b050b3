// Hover: which widget the pointer has rested on, and for how long, so the
// application can name a button after a short delay. No GL here.
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform_util.h"
#include <cstring>

// The widget the pointer came onto and when. The widget is known by its
// name: a bar rebuilt under the pointer (after a click on one of its icons)
// puts a new widget of the same name there, and that is still the one the
// pointer rests on.
struct HoverState {
    int any;                     // 1 while the pointer is on a widget
    char name[256];              // its name
    float since;                 // time the pointer came onto it (ms)
    int pressed;                 // a button went down on it: no name until the pointer leaves
    int presses;                 // gluiPressCount at the last look
};

static HoverState hover;

void gluiHoverReset()
{
    hover.any = 0;
    hover.name[0] = 0;
    hover.since = 0.0f;
    hover.pressed = 0;
}

Widget *gluiHoverWidgetAt(float now, float delayMs)
{
    int x, y;
    Widget *under = nullptr;
    if (gluiPointerPosition(&x, &y)) under = gluiWidgetAt(x, y);
    int same = under && hover.any && !strncmp(under->name, hover.name, sizeof hover.name - 1);
    if (!same) {
        hover.any = under != nullptr;
        platformCopyStringN(under ? under->name : "", hover.name, (int)sizeof hover.name);
        hover.since = now;
        hover.pressed = 0;
    }
    // Nothing is named while a button is held (a drag, a click), and a
    // widget clicked is not named again until the pointer has left it.
    if (gluiHeldButton() || gluiPressCount() != hover.presses) hover.pressed = 1;
    hover.presses = gluiPressCount();
    if (!under || hover.pressed) return nullptr;
    return now - hover.since >= delayMs ? under : nullptr;
}

Widget *gluiHoverWidget(float delayMs) { return gluiHoverWidgetAt(platformTime(), delayMs); }
