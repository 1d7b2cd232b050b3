// The guidance drawn over everything (the toolkit's top layer): the
// progress line, captions, the difficulty in the menu, hover labels, the
// "click again" notes, the hint, the finish banner and the help panel.
#include "app/app_keys.h"
#include "app/app_local.h"
#include "glui/glui_text.h"
#include "glui/glui_widget.h"
#include "platform/platform_util.h"
#include <string>
#include <vector>

// Which point of a box lies at the place it is drawn at.
enum { ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_LEFT, ANCHOR_TOP_CENTRE, ANCHOR_BOTTOM_CENTRE, ANCHOR_CENTRE };

// The box of the lines measured in the slot, placed by its anchor and kept
// inside the window; false when the slot has no font.
static bool placeBox(int slot, const char *const *lines, int count, float x, float y, int anchor,
                     GluiTextBox *box, float padding = 6.0f)
{
    *box = GluiTextBox{0.0f, 0.0f, 0.0f, 0.0f, padding, 0.0f, 0.0f};
    if (!gluiMeasureTextBox(slot, lines, count, box)) return false;
    if (anchor == ANCHOR_BOTTOM_LEFT || anchor == ANCHOR_BOTTOM_CENTRE) y -= box->height;
    if (anchor == ANCHOR_CENTRE) y -= box->height / 2.0f;
    if (anchor >= ANCHOR_TOP_CENTRE) x -= box->width / 2.0f;
    float right = (float)gApp.width - box->width - 2.0f, bottom = (float)gApp.height - box->height;
    box->x = x > right ? right : x;
    box->y = y > bottom ? bottom : y;
    if (box->x < 2.0f) box->x = 2.0f;
    if (box->y < 0.0f) box->y = 0.0f;
    return true;
}

static void drawLines(int slot, const char *const *lines, int count, float x, float y, int anchor,
                      float alpha, float padding = 6.0f)
{
    GluiTextBox box;
    if (placeBox(slot, lines, count, x, y, anchor, &box, padding))
        gluiDrawTextBox(slot, lines, count, &box, alpha);
}

static void drawLine(const char *text, float x, float y, int anchor)
{
    if (text && text[0]) drawLines(GUIDE_FONT, &text, 1, x, y, anchor, 0.75f);
}

// A widget's box as drawn: its fly-in offset, and its panel's scroll when
// it is in the layout.
static void widgetCorner(const Widget *w, float *x, float *y)
{
    *x = (float)w->x + w->offsetX;
    *y = (float)w->y + w->offsetY;
    if (!w->inLayout) return;
    for (Panel *p = gluiPanelList(); p; p = p->next)
        for (Widget *v = p->widgets; v; v = v->next)
            if (v == w) {
                *x -= (float)p->scrollX;
                *y += (float)p->scrollY;
                return;
            }
}

// A small label centred over a widget, or under it without room above.
static void labelWidget(const Widget *w, const char *text)
{
    GluiTextBox box;
    if (!w || !text || !placeBox(GUIDE_FONT, &text, 1, 0.0f, 0.0f, ANCHOR_TOP_LEFT, &box)) return;
    float x, y;
    widgetCorner(w, &x, &y);
    float centre = x + (float)w->width / 2.0f;
    if (y - box.height - 4.0f >= 0.0f) drawLine(text, centre, y - 4.0f, ANCHOR_BOTTOM_CENTRE);
    else drawLine(text, centre, y + (float)w->height + 4.0f, ANCHOR_TOP_CENTRE);
}

// ---- [SECTION] the pieces ------------------------------------------------------------

static void drawProgress(const BarGeometry &bar)
{
    if (gApp.mode != MODE_BUILD) return;
    drawLine(guideProgressText(), (float)bar.firstX, (float)bar.top - 6.0f, ANCHOR_BOTTOM_LEFT);
}

static void drawCaption(const BarGeometry &bar, float now)
{
    const AppGuide &g = gApp.guide;
    if (!g.captions || now >= g.captionUntil) return;
    drawLine(guideCaptionText(g.captionCue), (float)gApp.width / 2.0f, (float)bar.top - 6.0f,
             ANCHOR_BOTTOM_CENTRE);
}

// Under the restart buttons while the menu is open, one line lower than
// the labels of those buttons.
static void drawDifficulty()
{
    Widget *first = gApp.restartButtons[0];
    GluiTextBox label;
    const char *probe = "Restart";
    if (!gApp.menuOpen || !first || !first->visible ||
        !placeBox(GUIDE_FONT, &probe, 1, 0.0f, 0.0f, ANCHOR_TOP_LEFT, &label))
        return;
    char text[96];
    snprintf(text, sizeof text, "Difficulty %d: %s", gApp.difficulty,
             guideDifficultyText(gApp.difficulty));
    float top = (float)(first->y + first->height) + 8.0f + label.height;
    drawLine(text, (float)first->x, top, ANCHOR_TOP_LEFT);
}

// The text of the label drawn last (tests and the caption check read it).
static std::string labelShown;

const char *guideLabelShown() { return labelShown.c_str(); }

// The armed button's note, else the name of what the pointer rests on
// (after half a second, and not while a button is held).
static void drawLabels(float now)
{
    const AppGuide &g = gApp.guide;
    Widget *hovered = gluiHoverWidgetAt(now, 500.0f);
    labelShown.clear();
    // The pointer came onto a widget: frames until its label is due.
    if (!hovered && gluiHoverWidgetAt(now, 0.0f)) appRequestRedrawUntil(now + 550.0f);
    if (g.armed) {
        Widget *w = guideArmedWidget();
        const char *note = g.armed == GUIDE_ARMED_EXIT ? "Click again to exit" : "Click again to restart";
        labelWidget(w, note);
        labelShown = note;
        return;
    }
    const char *label = guideLabelFor(hovered);
    if (!label) return;
    labelWidget(hovered, label);
    labelShown = label;
}

static void drawHelp()
{
    std::vector<std::string> rows;
    rows.push_back(std::string(APP_PRODUCT) + " help");
    rows.push_back("");
    for (int i = 0; i < appKeyRowCount; i++)
        rows.push_back(std::string(appKeyRows[i].keys) + "\t" + appKeyRows[i].does);
    rows.push_back("");
    for (int i = 0; i < appModeRowCount; i++)
        rows.push_back(std::string(appModeRows[i].keys) + "\t" + appModeRows[i].does);
    rows.push_back("");
    rows.push_back("F1, H or a click closes this help");
    std::vector<const char *> lines;
    for (const std::string &r : rows) lines.push_back(r.c_str());
    drawLines(GUIDE_FONT, lines.data(), (int)lines.size(), (float)gApp.width / 2.0f,
              (float)gApp.height / 2.0f, ANCHOR_CENTRE, 0.85f, 16.0f);
}

void guideDrawTopLayer()
{
    // The splash is the whole screen; the pictures of the build
    // instructions show the kit alone.
    if (gApp.splashPanel || gApp.instructionsPath[0]) return;
    float now = platformTime();
    const AppGuide &g = gApp.guide;
    BarGeometry bar = barGeometry();
    drawProgress(bar);
    drawCaption(bar, now);
    drawDifficulty();
    if (!g.helpOpen) drawLabels(now);
    else labelShown.clear();
    AppSizes z = appSizes();
    if (now < g.hintUntil)
        drawLine("F1 for help", (float)gApp.width / 2.0f, (float)z.button + 2.0f * z.gap, ANCHOR_TOP_CENTRE);
    if (now < g.bannerUntil) {
        char text[96];
        snprintf(text, sizeof text, "%s complete", KIT_TITLE);
        const char *line = text;
        drawLines(GUIDE_FONT_LARGE, &line, 1, (float)gApp.width / 2.0f, (float)gApp.height * 0.4f,
                  ANCHOR_CENTRE, 0.75f, 18.0f);
    }
    if (g.helpOpen) drawHelp();
}
