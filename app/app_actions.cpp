// Play mode: the action bar with one toggle per kit action, its clicks, and
// the per-frame run of the actions on the program's clock.
#include "app/app_local.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

void actionReset() { kitResetActions(&gApp.kit); }

// A one-shot action (one with a "noreverse" line) has ended once none of
// its moves runs: its one-shot moves are back at their start, and moves
// before the line may rest at their end (a swing that came home in stages).
static int actionOneShotEnded(int index)
{
    int oneShot = 0;
    for (KitMove *m = gApp.kit.actions[index]; m; m = m->next) {
        if (m->kind == KIT_NOREVERSE) oneShot = 1;
        else if (m->phase == 2 || m->phase == 4) return 0;
    }
    return oneShot;
}

void actionAnimate()
{
    kitAnimateActions(&gApp.kit, &gApp.renderer, platformTime());
    if (gApp.mode != MODE_PLAY || !gApp.barPanel) return;
    // The button of a one-shot action goes back to off when its move has
    // ended, so the next click runs it again from a button that shows off.
    for (int i = 0; i < gApp.kit.actionCount && i < KIT_ACTION_MAX; i++) {
        char name[16];
        snprintf(name, sizeof name, "%d", i);
        Widget *button = gluiFindWidgetIn(name, "bottom");
        if (button && button->kind == GLUI_KIND_TOGGLE && button->state && actionOneShotEnded(i)) button->state = 0;
    }
}

void actionShowBar()
{
    int actions = gApp.kit.actionCount < KIT_ACTION_MAX ? gApp.kit.actionCount : KIT_ACTION_MAX;
    Panel *panel = barNewFor(1 + (actions > 0 ? actions : 0), 0);
    BarGeometry bar = barGeometry();
    actionReset();
    // The root's icon reloads the kit in its own pose; then one toggle per
    // action, named from 0 and pictured from 1.
    barAddTopLevel(panel, actionOnButton);
    for (int i = 0; i < actions; i++) {
        char name[16], off[32], on[32];
        snprintf(name, sizeof name, "%d", i);
        snprintf(off, sizeof off, "off_action%d", i + 1);
        snprintf(on, sizeof on, "on_action%d", i + 1);
        // appKitIconPath keeps its last two answers, so both paths hold here.
        int x, y;
        barNextSlot(bar.button, &x, &y);
        Widget *w = gluiNewToggle(panel, name, x, y, 0, bar.button, bar.button,
                                  appKitIconPath(off), appKitIconPath(on), actionOnButton, 0);
        gluiSetAlpha(w, APP_ALPHA_ON);
        gluiFlyIn(w);
    }
    gluiLayoutPanel(panel);
}

// The action index a button name gives, or -1 for a name that is not a
// plain decimal number.
static int actionIndex(const char *name)
{
    if (!name || !name[0]) return -1;
    char *end = nullptr;
    long value = strtol(name, &end, 10);
    if (*end || value < 0 || value >= KIT_ACTION_MAX) return -1;
    return (int)value;
}

void actionOnButton(const char *name)
{
    if (!name) return;
    soundPlayCue(CUE_SELECT);
    // The root's icon stops everything and reloads the top level; the
    // action bar comes back once it has loaded.
    if (!strcmp(name, "toplevel")) {
        actionReset();
        buildReloadGroup(gApp.kit.root, BAR_ACTIONS);
        return;
    }
    // An action toggles between running forward and back.
    kitRunAction(&gApp.kit, actionIndex(name), platformTime());
    appDisplay();
}
