// The bottom bar: the mode selector at its left end, the root's icon, and
// the part list of a group with its ancestors. Bars are rebuilt, never
// patched; deleting the panel deletes its widgets.
#include "app/app.h"
#include "glui/glui_widget.h"
#include <cstring>

static const char *const kModeNames[3] = {"build", "paint", "play"};
static const char *const kModeImages[3] = {"buildmode.tga", "paintmode.tga", "playmode.tga"};

const char *appModeName(int mode) { return mode >= 1 && mode <= 3 ? kModeNames[mode - 1] : ""; }

// Bar row and first slot right of the mode buttons.
static int barY(const AppSizes &z) { return (int)((float)gApp.height - ((float)z.button + z.gap)); }
static int firstSlotX(const AppSizes &z) { return (int)((float)z.button + 2.0f * z.gap); }

Panel *appNewBar()
{
    AppSizes z = appSizes();
    gluiDeletePanel("bottom");
    Panel *panel = gluiNewPanel("bottom", 0, barY(z), 0, gApp.width, gApp.height);
    gluiSetPanelMargin(panel, (int)z.gap);
    addModeButtons(panel);
    gApp.barPanel = panel;
    return panel;
}

void addModeButtons(Panel *panel)
{
    if (!panel) return;
    AppSizes z = appSizes();
    float step = (float)z.button + z.gap;
    int x = (int)z.gap;
    // The current mode sits in the bar's row, the next two above it in turn.
    int y = barY(z);
    for (int k = 0; k < 3; k++) {
        int mode = (gApp.mode - 1 + k) % 3; // 0-based: build, paint, play
        int current = k == 0;
        Widget *w = gluiNewRadio(panel, "playmode", kModeNames[mode], x, y, 0, z.button, z.button,
                                 uiPath(kModeImages[mode]), nullptr, onModeButton, current);
        gluiShowWidget(w, current);
        gluiSetInLayout(w, current);
        gluiSetAlpha(w, current ? APP_ALPHA_ON : APP_ALPHA_OFF);
        gApp.modeButtons[mode] = w;
        y = (int)((float)y - step);
    }
}

// The bar's button of a mode (0-based), looked up afresh: the bar may have
// been rebuilt since the buttons were stored.
static Widget *modeButton(int mode) { return gluiFindWidgetIn(kModeNames[mode], "bottom"); }

void onModeButton(const char *name)
{
    if (!name) return;
    // 1. A mode button leaves the splash; the bucket closes.
    if (gApp.splashPanel) dismissSplash(nullptr);
    gluiShowPanel(gluiFindPanel("bucket"), 0);
    // 2. Fold: only the current mode's button stays.
    if (!strcmp(name, "close")) {
        for (int m = 0; m < 3; m++)
            if (m != gApp.mode - 1) gluiShowWidget(modeButton(m), 0);
        gApp.modeButtonsOpen = 0;
        return;
    }
    // 3. Which mode.
    playCue(CUE_SELECT);
    int d = 0;
    for (int m = 0; m < 3; m++)
        if (!strcmp(name, kModeNames[m])) d = m + 1;
    if (d == 0) return;
    if (d != gApp.mode) {
        // 4. Another mode: switch and start over at the root.
        gApp.mode = d;
        startOver();
        gApp.modeButtonsOpen = 0;
    } else if (!gApp.modeButtonsOpen) {
        // 5. Unfold, the others sliding in from the right.
        static const float slide[3] = {1.0f, 3.0f, 6.0f};
        for (int m = 0; m < 3; m++) {
            gluiShowWidget(modeButton(m), 1);
            if (m != gApp.mode - 1)
                gluiSetMotion(modeButton(m), slide[m] * (float)gApp.width, 0.0f, 0.5f);
        }
        gApp.modeButtonsOpen = 1;
    } else {
        // 6. Fold again.
        for (int m = 0; m < 3; m++)
            if (m != gApp.mode - 1) gluiShowWidget(modeButton(m), 0);
        gApp.modeButtonsOpen = 0;
    }
    // 7. The menu closes.
    menuShow("close");
    appDisplay();
}

static void doNothing(const char *) {}

void showModeBar()
{
    // 1. The menu closes and any placement ends.
    menuShow("close");
    gApp.placing = 0;
    for (Widget *w : gApp.stickyButtons) gluiShowWidget(w, 0);
    // 2. Not while the splash is up.
    if (gApp.splashPanel) return;
    // 3.-5. Mode buttons and the root's icon.
    AppSizes z = appSizes();
    Panel *panel = appNewBar();
    KitPart *root = gApp.kit.root;
    Widget *w = gluiNewButton(panel, "toplevel", firstSlotX(z), barY(z), 0, z.button, z.button,
                              kitIconPath(root ? root->file : ""), nullptr, doNothing);
    gluiSetAlpha(w, APP_ALPHA_ON);
    if (root) root->listWidget = w;
}

// One icon of the part list: a button named by the part's file name.
static Widget *addPartIcon(Panel *panel, KitPart *part, int x, int y, const AppSizes &z,
                           float alpha)
{
    Widget *w = gluiNewButton(panel, part->file, x, y, 0, z.button, z.button,
                              kitIconPath(part->file), nullptr, onPartIcon);
    gluiSetAlpha(w, alpha);
    part->listWidget = w;
    return w;
}

void showPartList(KitPart *group)
{
    // 1. Not under the splash; null means the group shown last.
    if (gApp.splashPanel) return;
    if (!group) group = gApp.lastShownGroup;
    if (!group) return;
    gApp.lastShownGroup = group;
    // 2. The bucket closes.
    gluiShowPanel(gluiFindPanel("bucket"), 0);
    // 3. A finished kit shows the render menu (build) or the actions (play).
    KitPart *root = gApp.kit.root;
    if (countUnplaced(group) == 0 && group == root) {
        if (gApp.mode == MODE_BUILD) {
            showRenderBar();
            return;
        }
        if (gApp.mode == MODE_PLAY) {
            showActionBar();
            return;
        }
    }
    // 4. Play mode has no part list.
    gluiDeletePanel("bottom");
    gApp.barPanel = nullptr;
    if (gApp.mode == MODE_PLAY) {
        showActionBar();
        return;
    }
    // 5. A new bar.
    AppSizes z = appSizes();
    Panel *panel = appNewBar();
    float step = (float)z.button + z.gap;
    int y = barY(z), first = firstSlotX(z);
    // 6. Ancestors right to left: the root lands on the first slot.
    int n = 0;
    for (KitPart *p = group; p && p != root; p = findPart(&gApp.kit, p->parent)) n++;
    int x = (int)(step * (float)(n - 1) + (float)first);
    KitPart *ancestor = group == root ? nullptr : findPart(&gApp.kit, group->parent);
    for (int k = 0; k < n && ancestor; k++) {
        addPartIcon(panel, ancestor, x, y, z, APP_ALPHA_OFF);
        x = (int)((float)x - step);
        ancestor = ancestor == root ? nullptr : findPart(&gApp.kit, ancestor->parent);
    }
    // 7. The group itself.
    x = (int)((float)first + step * (float)n);
    Widget *last = addPartIcon(panel, group, x, y, z, APP_ALPHA_ON);
    // 8. Its members, sliding in from the right; build mode skips those in place.
    for (KitPart *m = group->first; m; m = m->next) {
        if (gApp.mode == MODE_BUILD && m->inPlace) continue;
        x = (int)(step + (float)x);
        last = addPartIcon(panel, m, x, y, z, APP_ALPHA_OFF);
        gluiSetMotion(last, (float)x, 0.0f, 0.85f);
    }
    // 9. Where the paint bar begins.
    gApp.listEndX = (int)(step + (float)last->x);
    gApp.barPanel = panel;
    // 10. Paint mode adds the paint icons.
    if (gApp.mode == MODE_PAINT) showPaintBar();
}
