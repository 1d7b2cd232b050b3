// Play mode: the action bar with one toggle per kit action, its clicks, and
// the per-frame run of the actions on the program's clock.
#include "app/app.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

void resetActions() { kitResetActions(&gApp.kit); }

void animateActions() { kitAnimateActions(&gApp.kit, &gApp.renderer, gluiTime()); }

void showActionBar()
{
    AppSizes z = appSizes();
    float B = (float)z.button, g = z.gap;
    // 1.-2. A fresh bar starting right of the mode buttons.
    int x = (int)(B + 2.0f * g);
    int y = (int)((float)gApp.height - (B + g));
    gluiDeletePanel("bottom");
    Panel *panel = gluiNewPanel("bottom", x, y, 0, z.button, z.button);
    gluiSetPanelMargin(panel, (int)g);
    // 3. The mode buttons; every action at rest.
    addModeButtons(panel);
    resetActions();
    // 4. The root's icon: reloads the kit in its own pose.
    KitPart *root = gApp.kit.root;
    Widget *top = gluiNewButton(panel, "toplevel", x, y, 0, z.button, z.button,
                                kitIconPath(root ? root->file : ""), nullptr, onActionButton);
    gluiSetAlpha(top, APP_ALPHA_ON);
    if (root) root->listWidget = top;
    x = (int)(B + g + (float)x);
    // 5. One toggle per action, named from 0, pictured from 1.
    for (int i = 0; i < gApp.kit.actionCount && i < KIT_ACTION_MAX; i++) {
        char name[16], off[32], on[32];
        snprintf(name, sizeof name, "%d", i);
        snprintf(off, sizeof off, "off_action%d", i + 1);
        snprintf(on, sizeof on, "on_action%d", i + 1);
        // kitIconPath keeps its last two answers, so both paths hold here.
        Widget *w = gluiNewToggle(panel, name, x, y, 0, z.button, z.button, kitIconPath(off),
                                  kitIconPath(on), onActionButton, 0);
        gluiSetAlpha(w, APP_ALPHA_ON);
        gluiFlyIn(w);
        x = (int)(B + g + (float)x);
    }
    // 6. Layout.
    gluiLayoutPanel(panel);
    gApp.barPanel = panel;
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

void onActionButton(const char *name)
{
    if (!name) return;
    // 1. The cue.
    playCue(CUE_SELECT);
    // 2. The root's icon: everything stops and the top level reloads; the
    // action bar comes back once it has loaded.
    if (!strcmp(name, "toplevel")) {
        resetActions();
        showModeBar();
        gApp.pendingBar = BAR_ACTIONS;
        openPart(gApp.kit.root, 1);
        return;
    }
    // 3. An action toggles between running forward and back.
    kitRunAction(&gApp.kit, actionIndex(name), gluiTime());
    // 4. Redraw.
    appDisplay();
}
