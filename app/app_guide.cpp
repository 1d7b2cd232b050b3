// Guidance and forgiveness: the help panel, captions of the sound cues,
// the "F1 for help" hint, the finish banner, confirmations of restart and
// exit, and the keys that steer the view.
#include "app/app_local.h"
#include "glui/glui_text.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform_sound.h"
#include "platform/platform_util.h"

// How long each timed text stays, in ms.
enum { GUIDE_CAPTION_MS = 1200, GUIDE_HINT_MS = 6000, GUIDE_BANNER_MS = 4000,
       GUIDE_CONFIRM_MS = 3000 };

void guideStart()
{
    gluiLoadFont(GUIDE_FONT, "Arial", 18);
    gluiLoadFont(GUIDE_FONT_LARGE, "Arial", 44);
    gluiSetTopLayer(guideDrawTopLayer);
    // Without a sound device the cues would be lost: show them as text.
    gApp.guide.captions = !platformSoundOpen();
}

// ---- [SECTION] timed texts ---------------------------------------------------------

void guideCaption(int cue)
{
    if (!gApp.guide.captions) return;
    gApp.guide.captionCue = cue;
    gApp.guide.captionUntil = platformTime() + GUIDE_CAPTION_MS;
    // Frames until the one that takes it away.
    appRequestRedrawUntil(gApp.guide.captionUntil + 50.0f);
}

void guideShowHint()
{
    gApp.guide.hintUntil = platformTime() + GUIDE_HINT_MS;
    appRequestRedrawUntil(gApp.guide.hintUntil + 50.0f);
}

void guideShowBanner()
{
    gApp.guide.bannerUntil = platformTime() + GUIDE_BANNER_MS;
    appRequestRedrawUntil(gApp.guide.bannerUntil + 50.0f);
}

int guideKitComplete()
{
    int total = 0, placed = kitPlacedCount(&gApp.kit, &total);
    return total > 0 && placed == total;
}

// ---- [SECTION] help -------------------------------------------------------------------

void guideSetHelp(int open)
{
    gApp.guide.helpOpen = open ? 1 : 0;
    // While the help is up a click only closes it.
    gluiBlockWidgets(gApp.guide.helpOpen);
    gluiHoverReset();
}

int guidePointerEvent(const UiEvent *e)
{
    AppGuide &g = gApp.guide;
    if (e->type == GLUI_BUTTON && e->button != 0 && g.helpOpen) {
        guideSetHelp(0);
        g.helpSwallow = 1;
        gluiBlockWidgets(1); // until the release, which would click what lies under it
        return 1;
    }
    if (!g.helpSwallow) return g.helpOpen && (e->type == GLUI_BUTTON || e->type == GLUI_DRAG);
    if (e->type == GLUI_BUTTON && e->button == 0) {
        g.helpSwallow = 0;
        gluiBlockWidgets(0);
    }
    return 1;
}

// ---- [SECTION] confirmations --------------------------------------------------------------

// The button of an armed state: restart 1..4 (difficulty 0..3), exit 5.
static Widget *armedWidget(int armed)
{
    if (armed >= 1 && armed <= 4) return gApp.restartButtons[armed - 1];
    if (armed == GUIDE_ARMED_EXIT) return gApp.exitButton;
    return nullptr;
}

Widget *guideArmedWidget() { return armedWidget(gApp.guide.armed); }

static void disarm()
{
    gluiSetTint(armedWidget(gApp.guide.armed), 0, 1.0f, 1.0f, 1.0f);
    gApp.guide.armed = 0;
}

int guideConfirm(int which)
{
    AppGuide &g = gApp.guide;
    float now = platformTime();
    if (g.armed == which && now < g.armedUntil) {
        disarm();
        return 1;
    }
    disarm();
    g.armed = which;
    g.armedUntil = now + GUIDE_CONFIRM_MS;
    appRequestRedrawUntil(g.armedUntil + 50.0f); // the frame that lapses it
    // Warmed towards orange: the picture says "not yet".
    gluiSetTint(armedWidget(which), 1, 1.0f, 0.7f, 0.4f);
    return 0;
}

void guideFrame()
{
    AppGuide &g = gApp.guide;
    float now = platformTime();
    // An armed button lapses after its time, or when the menu hides it.
    Widget *armed = armedWidget(g.armed);
    if (g.armed && (now >= g.armedUntil || !armed || !armed->visible)) disarm();
    // The hint of a fresh kit waits for the main screen.
    if (g.hintPending && !gApp.splashPanel) {
        g.hintPending = 0;
        guideShowHint();
    }
}

// ---- [SECTION] keys ---------------------------------------------------------------------

// Without a placement: turn, zoom and the fitted view.
static int steerKey(int key, int modifiers)
{
    float step = (modifiers & GLUI_MOD_SHIFT) ? 15.0f : 5.0f;
    switch (key) {
    case GLUI_KEY_LEFT: viewRotateStill(-step, 0.0f); return 1;
    case GLUI_KEY_RIGHT: viewRotateStill(step, 0.0f); return 1;
    case GLUI_KEY_UP: viewRotateStill(0.0f, -step); return 1;
    case GLUI_KEY_DOWN: viewRotateStill(0.0f, step); return 1;
    default: return 0;
    }
}

int guideKey(int key, int modifiers)
{
    int ctrl = modifiers & GLUI_MOD_CTRL, shift = modifiers & GLUI_MOD_SHIFT;
    // Ctrl with a letter arrives as its control character (Z 26, Y 25).
    int letter = key >= 1 && key <= 26 && ctrl ? 'a' + key - 1 : key;
    if (key == GLUI_KEY_F1 || ((key == 'h' || key == 'H') && !ctrl)) {
        guideSetHelp(!gApp.guide.helpOpen);
    } else if ((key == 'c' || key == 'C') && !ctrl) {
        gApp.guide.captions = !gApp.guide.captions;
        gApp.guide.captionUntil = 0.0f;
    } else if (ctrl && (letter == 'z' || letter == 'Z') && !shift) {
        historyUndo();
    } else if (ctrl && ((letter == 'y' || letter == 'Y') || ((letter == 'z' || letter == 'Z') && shift))) {
        historyRedo();
    } else if (key == GLUI_KEY_HOME) {
        buildFitView();
    } else if (key == GLUI_KEY_PAGE_UP) {
        viewScaleZoom(0.9f);
    } else if (key == GLUI_KEY_PAGE_DOWN) {
        viewScaleZoom(1.0f / 0.9f);
    } else if (gApp.placing || !steerKey(key, modifiers)) {
        return 0;
    }
    return 1;
}
