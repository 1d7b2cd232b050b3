// Placement input: the part under placement follows the pointer along the
// axis as the screen shows it, an axis seen end-on offers no handles, a
// snap ends the drag until the button is released, and keys choose an axis
// and step the part along it. Every move goes through placeMovePart.
#include "app/app_local.h"
#include "glui/glui_window.h"
#include <cmath>

// ---- [SECTION] the axes on the screen ----------------------------------------------

void placeScreenAxes(RenderScreenAxis out[3])
{
    // Between frames the model-view matrix holds the view's rotation only;
    // the view is centred on the part's true place, so the displaced centre
    // is the offset.
    viewApplyProjection();
    for (int k = 0; k < 3; k++) {
        float unit[3] = {0.0f, 0.0f, 0.0f};
        unit[k] = 1.0f;
        renderProjectAxis(gApp.offset, unit, &out[k]);
    }
}

int placeAxisEndOn(const RenderScreenAxis axes[3], int k)
{
    float longest = 0.0f;
    for (int i = 0; i < 3; i++)
        if (axes[i].pixelsPerUnit > longest) longest = axes[i].pixelsPerUnit;
    return !(axes[k].pixelsPerUnit >= PLACE_END_ON_SHARE * longest) || longest <= 0.0f;
}

// Pixels along the axis's screen line, from the centre's projection, of
// the centre moved by t along axis k.
static float screenAlong(int k, float t, const RenderScreenAxis &axis)
{
    float p[3] = {gApp.offset[0], gApp.offset[1], gApp.offset[2]}, w[3];
    p[k] += t;
    renderProject(p, w);
    return (w[0] - axis.point[0]) * axis.direction[0] + (w[1] - axis.point[1]) * axis.direction[1];
}

// The scene amount along axis k whose projection lies the given pixels
// along the axis's screen line from the centre's. Perspective makes that
// line's scale change along it, so secant steps refine the guess from the
// centre's scale.
static float sceneAlong(int k, float pixels, const RenderScreenAxis &axis)
{
    float t0 = 0.0f, f0 = -pixels;
    float t1 = pixels / axis.pixelsPerUnit, f1 = screenAlong(k, t1, axis) - pixels;
    for (int i = 0; i < 6 && std::fabs(f1) > 0.01f && f1 != f0; i++) {
        float t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
        t0 = t1;
        f0 = f1;
        t1 = t2;
        f1 = screenAlong(k, t1, axis) - pixels;
    }
    return t1;
}

// ---- [SECTION] drags ---------------------------------------------------------------

void placeDragAxis(int k, int fromX, int fromY, int toX, int toY)
{
    if (k < 0 || k > 2) return;
    RenderScreenAxis axes[3];
    placeScreenAxes(axes);
    if (placeAxisEndOn(axes, k)) return; // nothing to follow on the screen
    const RenderScreenAxis &a = axes[k];
    // Where the pointer was and is along the axis as drawn: the point of
    // the axis under the pointer then moves to under the pointer now.
    float from = ((float)fromX - a.point[0]) * a.direction[0] + ((float)fromY - a.point[1]) * a.direction[1];
    float to = ((float)toX - a.point[0]) * a.direction[0] + ((float)toY - a.point[1]) * a.direction[1];
    if (from == to) return;
    float amount = sceneAlong(k, to, a) - sceneAlong(k, from, a);
    if (!std::isfinite(amount) || amount == 0.0f) return;
    float d[3] = {0.0f, 0.0f, 0.0f};
    d[k] = amount;
    int wasHome = gApp.inPlace[k];
    placeMovePart(gApp.placingModel, d[0], d[1], d[2]);
    // A snap ends the drag: the next axis waits for a new press.
    if (gApp.inPlace[k] && !wasHome) gApp.dragSnapped = 1;
}

// ---- [SECTION] keys ----------------------------------------------------------------

// The axis of a view state, or -1.
static int axisOfState(int state)
{
    return state >= VIEW_MOVE_X && state <= VIEW_MOVE_Z ? state - VIEW_MOVE_X : -1;
}

// Makes axis k the one the arrow keys and drags move, as its sticky button
// does; nothing for an axis already home.
static int chooseAxis(int k)
{
    if (k < 0 || k > 2 || gApp.inPlace[k]) return 0;
    soundPlayCue(CUE_SELECT);
    gApp.viewState = VIEW_MOVE_X + k;
    gApp.savedViewState = 0;
    return 1;
}

// The next axis not yet in place after the present one (x, y, z, x, ...).
static int nextAxis()
{
    int from = axisOfState(gApp.viewState);
    for (int i = 1; i <= 3; i++) {
        int k = ((from < 0 ? 2 : from) + i) % 3;
        if (!gApp.inPlace[k]) return k;
    }
    return -1;
}

// One step (ten with Shift) of the tolerance along the chosen axis, or the
// first axis not in place when none is chosen.
static void stepAlongAxis(int sign, int modifiers)
{
    int k = axisOfState(gApp.viewState);
    if (k < 0 || gApp.inPlace[k]) {
        k = nextAxis();
        if (!chooseAxis(k)) return;
    }
    float step = gApp.handleReach * PLACE_TOLERANCE * ((modifiers & GLUI_MOD_SHIFT) ? 10.0f : 1.0f);
    float d[3] = {0.0f, 0.0f, 0.0f};
    d[k] = (float)sign * step;
    placeMovePart(gApp.placingModel, d[0], d[1], d[2]);
}

int placeUnderWay() { return gApp.placing && gApp.selected && gApp.mode == MODE_BUILD; }

int placeOnKey(int key, int modifiers)
{
    if (!placeUnderWay()) return 0;
    switch (key) {
    case 'x': case 'X': chooseAxis(0); break;
    case 'y': case 'Y': chooseAxis(1); break;
    case 'z': case 'Z': chooseAxis(2); break;
    case '\t': chooseAxis(nextAxis()); break;
    case 'f': case 'F': placeToggleFocus(); break;
    case GLUI_KEY_LEFT: case GLUI_KEY_DOWN: stepAlongAxis(-1, modifiers); break;
    case GLUI_KEY_RIGHT: case GLUI_KEY_UP: stepAlongAxis(1, modifiers); break;
    default: return 0;
    }
    appDisplay();
    return 1;
}

// ---- [SECTION] focus and the target -------------------------------------------------

void placeToggleFocus()
{
    soundPlayCue(CUE_SELECT);
    gApp.focus = !gApp.focus;
}

void placeOnFocusButton(const char *)
{
    placeToggleFocus();
    appDisplay();
}

void placeApplyFocus()
{
    const int keep[2] = {gApp.placingModel, gApp.axisModel};
    renderSetFocus(renderGet(), gApp.focus && placeUnderWay(), keep, 2);
}

void placeDrawTarget()
{
    // The ghost shows where the part goes; the hardest difficulty has none.
    if (!placeUnderWay() || gApp.difficulty > PLACE_GHOST_DIFFICULTY) return;
    if (gApp.offset[0] == 0.0f && gApp.offset[1] == 0.0f && gApp.offset[2] == 0.0f) return;
    const float home[3] = {-gApp.offset[0], -gApp.offset[1], -gApp.offset[2]};
    const float accent[3] = {KIT_ACCENT_RED, KIT_ACCENT_GREEN, KIT_ACCENT_BLUE};
    renderDrawSeeThrough(renderGet(), gApp.placingModel, home, accent, RENDER_SEE_THROUGH_ALPHA);
}
