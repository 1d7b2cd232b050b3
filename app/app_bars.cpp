// The bottom bar: the mode selector at its left end, the root's icon, and
// the part list of a group with its ancestors. Bars are rebuilt, never
// patched; deleting the panel deletes its widgets.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include <cstring>
#include <vector>

static const char *const kModeNames[3] = {"build", "paint", "play"};
static const char *const kModeImages[3] = {"buildmode.tga", "paintmode.tga", "playmode.tga"};

const char *barModeName(int mode) { return mode >= 1 && mode <= 3 ? kModeNames[mode - 1] : ""; }

Widget *barAddTopLevel(Panel *panel, GluiCallback callback)
{
    BarGeometry bar = barGeometry();
    KitPart *root = gApp.kit.root;
    int x, y;
    barNextSlot(bar.button, &x, &y);
    Widget *w = gluiNewButton(panel, "toplevel", x, y, 0, bar.button, bar.button,
                              appKitIconPath(root ? root->file : ""), nullptr, callback);
    gluiSetAlpha(w, APP_ALPHA_ON);
    if (root) root->listWidget = w;
    return w;
}

void barAddModeButtons(Panel *panel)
{
    if (!panel) return;
    BarGeometry bar = barGeometry();
    float step = bar.modeStep;
    int x = (int)appSizes().gap;
    // The current mode sits in the bar's row, the next two above it in turn.
    int y = bar.modeY;
    for (int k = 0; k < 3; k++) {
        int mode = (gApp.mode - 1 + k) % 3; // 0-based: build, paint, play
        int current = k == 0;
        Widget *w = gluiNewRadio(panel, "playmode", kModeNames[mode], x, y, 0, bar.modeButton, bar.modeButton,
                                 appUiPath(kModeImages[mode]), nullptr, barOnModeButton, current);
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

// Hides the mode buttons other than the current one.
static void hideOtherModes()
{
    for (int m = 0; m < 3; m++)
        if (m != gApp.mode - 1) gluiShowWidget(modeButton(m), 0);
    gApp.modeButtonsOpen = 0;
}

// Any mode button leaves the splash, and the bucket closes under it.
static void leaveSplashAndBucket()
{
    if (gApp.splashPanel) screenDismissSplash(nullptr);
    gluiShowPanel(gluiFindPanel("bucket"), 0);
}

void foldModeButtons()
{
    leaveSplashAndBucket();
    hideOtherModes();
}

void barOnModeButton(const char *name)
{
    if (!name) return;
    leaveSplashAndBucket();
    soundPlayCue(CUE_SELECT);
    int d = 0;
    for (int m = 0; m < 3; m++)
        if (!strcmp(name, kModeNames[m])) d = m + 1;
    if (d == 0) return;
    if (d != gApp.mode) {
        // Another mode starts over at the root.
        gApp.mode = d;
        buildStartOver();
        gApp.modeButtonsOpen = 0;
    } else if (!gApp.modeButtonsOpen) {
        // The current mode's button unfolds the others, sliding in from the right.
        static const float slide[3] = {1.0f, 3.0f, 6.0f};
        for (int m = 0; m < 3; m++) {
            gluiShowWidget(modeButton(m), 1);
            if (m != gApp.mode - 1)
                gluiSetMotion(modeButton(m), slide[m] * (float)gApp.width, 0.0f, 0.5f);
        }
        gApp.modeButtonsOpen = 1;
    } else {
        hideOtherModes();
    }
    menuSetOpen(0);
    appDisplay();
}

static void doNothing(const char *) {}

void barShowModeBar()
{
    menuSetOpen(0);
    gApp.placing = 0;
    for (Widget *w : gApp.stickyButtons) gluiShowWidget(w, 0);
    if (gApp.splashPanel) return;
    barAddTopLevel(barNew(), doNothing);
}

// One icon of the part list: a button named by the part's file name.
static Widget *addPartIcon(Panel *panel, KitPart *part, int x, int y, int edge, float alpha)
{
    Widget *w = gluiNewButton(panel, part->file, x, y, 0, edge, edge,
                              appKitIconPath(part->file), nullptr, buildOnPartIcon);
    gluiSetAlpha(w, alpha);
    part->listWidget = w;
    return w;
}

// Members the part list of a group shows: build mode leaves out those in place.
static int listedMembers(KitPart *group)
{
    int n = 0;
    for (KitPart *m = group->first; m; m = m->next) n += !(gApp.mode == MODE_BUILD && m->inPlace);
    return n;
}

void barShowPartList(KitPart *group)
{
    // Not under the splash; null means the group shown last.
    if (gApp.splashPanel) return;
    if (!group) group = gApp.lastShownGroup;
    if (!group) return;
    gApp.lastShownGroup = group;
    gluiShowPanel(gluiFindPanel("bucket"), 0);
    // A finished kit shows the render menu (build) or the actions (play);
    // play mode never has a part list.
    KitPart *root = gApp.kit.root;
    if (countUnplaced(group) == 0 && group == root && gApp.mode == MODE_BUILD) {
        choiceShowBar();
        return;
    }
    gluiDeletePanel("bottom");
    gApp.barPanel = nullptr;
    if (gApp.mode == MODE_PLAY) {
        actionShowBar();
        return;
    }
    // The ancestors from the root on, the group, its members; in paint mode
    // a single part's paint icons follow.
    int n = 0;
    for (KitPart *p = group; p && p != root; p = findPart(&gApp.kit, p->parent)) n++;
    int icons = gApp.mode == MODE_PAINT ? paintIconCount() : 0;
    Panel *panel = barNewFor(n + 1 + listedMembers(group), icons);
    BarGeometry bar = barGeometry();
    // Slots from the root on; the ancestors go in from the parent back to
    // the root, then the group itself, lit.
    std::vector<KitPart *> line((size_t)n + 1);
    std::vector<int> slotX((size_t)n + 1), slotY((size_t)n + 1);
    line[(size_t)n] = group;
    for (int k = n - 1; k >= 0; k--)
        line[(size_t)k] = line[(size_t)k + 1] ? findPart(&gApp.kit, line[(size_t)k + 1]->parent) : nullptr;
    for (int k = 0; k <= n; k++) barNextSlot(bar.button, &slotX[(size_t)k], &slotY[(size_t)k]);
    for (int k = n - 1; k >= 0; k--) {
        size_t i = (size_t)k;
        if (line[i]) addPartIcon(panel, line[i], slotX[i], slotY[i], bar.button, APP_ALPHA_OFF);
    }
    int x = slotX[(size_t)n], y = slotY[(size_t)n];
    Widget *last = addPartIcon(panel, group, x, y, bar.button, APP_ALPHA_ON);
    // The members slide in from the right.
    for (KitPart *m = group->first; m; m = m->next) {
        if (gApp.mode == MODE_BUILD && m->inPlace) continue;
        barNextSlot(bar.button, &x, &y);
        last = addPartIcon(panel, m, x, y, bar.button, APP_ALPHA_OFF);
        gluiSetMotion(last, (float)x, 0.0f, 0.85f);
    }
    gApp.listEndX = last ? (int)(bar.step + (float)last->x) : bar.firstX;
    gApp.barPanel = panel;
    if (gApp.mode == MODE_PAINT) paintShowBar();
}

void barRebuild()
{
    switch (gApp.mode) {
    case MODE_BUILD: barShowPartList(gApp.selected); break;
    case MODE_PAINT:
        barShowPartList(gApp.selected);
        paintShowBar();
        break;
    case MODE_PLAY: actionShowBar(); break;
    default: break;
    }
}
