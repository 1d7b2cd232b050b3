// The texts of guidance: what each button and icon is called on hover, the
// difficulty explanations, the progress line and the captions of the cues.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char *const kDifficultyText[4] = {
    "parts snap at a click", "one axis displaced", "two axes", "three axes, no ghost"};

const char *guideDifficultyText(int difficulty)
{
    return difficulty >= 0 && difficulty <= 3 ? kDifficultyText[difficulty] : "";
}

const char *guideCaptionText(int cue)
{
    switch (cue) {
    case CUE_SELECT: return "Select";
    case CUE_MOVED: return "Moved";
    case CUE_DONE: return "Done: part placed";
    case CUE_IN_PLACE: return "In place";
    default: return "";
    }
}

const char *guideProgressText()
{
    static char text[64];
    int total = 0, placed = kitPlacedCount(&gApp.kit, &total);
    snprintf(text, sizeof text, "Placed %d of %d", placed, total);
    return text;
}

// Buttons whose purpose does not change with the kit.
struct FixedLabel {
    const char *name, *label;
};
static const FixedLabel kFixedLabels[] = {
    {"menu", "Menu"},
    {"fullscreen", "Full screen"},
    {"cancel", "Exit"},
    {"rotate", "Turn the view"},
    {"pan", "Pan the view"},
    {"zoom", "Zoom the view"},
    {"stickyred", "Move along x"},
    {"stickygreen", "Move along y"},
    {"stickyblue", "Move along z"},
    {"red", "Drag along x"},
    {"green", "Drag along y"},
    {"blue", "Drag along z"},
    {"build", "Build mode"},
    {"paint", "Paint mode"},
    {"play", "Play mode"},
    {"focus", "Focus on the part"},
    {"start", "Start building"},
    {"welcome", "Start building"},
};

// The render menu's toggles: what each shows, and whether it is shown
// while its toggle is off.
struct ChoiceLabel {
    const char *name, *noun;
    int shownByDefault;
};
static const ChoiceLabel kChoiceLabels[] = {
    {"wireframe", "wireframe", 0},   {"textures", "textures", 1}, {"transparency", "transparency", 1},
    {"lighting", "lighting", 1},     {"reflect", "reflections", 1}, {"mirror", "mirrored halves", 1},
    {"normals", "normals", 0},       {"points", "points", 0},     {"triangles", "triangles", 1},
    {"lines", "lines", 1},
};

// "Show ..." or "Hide ..." for a render toggle by what a click does now;
// the difficulty's locked buttons say so. Null for other widgets.
static const char *choiceLabel(const Widget *w, char *text, size_t size)
{
    if (gluiFindWidgetIn(w->name, "bottom") != w) return nullptr;
    for (const ChoiceLabel &c : kChoiceLabels) {
        if (strcmp(w->name, c.name) != 0) continue;
        if (w->kind != GLUI_KIND_TOGGLE) return "Locked: restart at a higher difficulty";
        int shown = w->state ? !c.shownByDefault : c.shownByDefault;
        snprintf(text, size, "%s %s", shown ? "Hide" : "Show", c.noun);
        return text;
    }
    return nullptr;
}

const char *guideLabelFor(const Widget *w)
{
    static char text[160];
    if (!w || !w->name) return nullptr;
    const char *name = w->name;
    // Restart buttons explain their difficulty.
    if (!strncmp(name, "diff", 4) && name[4] >= '0' && name[4] <= '3' && !name[5]) {
        snprintf(text, sizeof text, "Restart at %c: %s", name[4], guideDifficultyText(name[4] - '0'));
        return text;
    }
    for (int i = 0; i < 2; i++)
        if (!strcmp(name, appWebAddress(i))) return "Open the web page";
    if (const char *choice = choiceLabel(w, text, sizeof text)) return choice;
    // The bar's icons are the kit's records, named as the kit names them.
    if (gluiFindWidgetIn(name, "bottom") == w) {
        if (!strcmp(name, "toplevel") && gApp.kit.root) return gApp.kit.root->name;
        KitPart *part = gApp.mode != MODE_PLAY ? findPart(&gApp.kit, name) : nullptr;
        if (part && strcmp(name, "root") != 0) return part->name;
        if (gApp.mode == MODE_PLAY && name[0] >= '0' && name[0] <= '9') {
            snprintf(text, sizeof text, "Action %d", atoi(name) + 1);
            return text;
        }
    }
    for (const FixedLabel &f : kFixedLabels)
        if (!strcmp(name, f.name)) return f.label;
    // Paint icons and the bucket's pictures are named by their files.
    if (gluiFindWidgetIn(name, "paint") == w || gluiFindWidgetIn(name, "bucket") == w) return name;
    return nullptr;
}
