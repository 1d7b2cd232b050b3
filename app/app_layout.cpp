// The screen's geometry in one place: the top buttons (menu row, view
// buttons and the menu's column) from one size, the bottom bar's rows that
// shrink and wrap to the window width, and the free rectangle between them
// that the 3-D view is fitted into.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include <cmath>
#include <cstring>
#include <vector>

// No shrunk button or icon gets smaller than this.
enum { LAYOUT_LEAST_EDGE = 40 };
// Room kept over the bar for the guide's one line of text.
enum { LAYOUT_LINE_ROOM = 40 };

// An edge scaled by k: itself at k = 1, else at least LAYOUT_LEAST_EDGE.
static int scaledEdge(int edge, float k)
{
    if (k >= 1.0f) return edge;
    int e = (int)((float)edge * k + 0.001f);
    return e < LAYOUT_LEAST_EDGE ? LAYOUT_LEAST_EDGE : e;
}

// ---- [SECTION] top buttons ------------------------------------------------------

int layoutTopLeftX(const TopGeometry &top, int slot)
{
    if (slot <= 0) return (int)top.gap;
    float x = (float)(int)((float)top.button + 2.0f * top.gap);
    for (int i = 1; i < slot; i++) x = (float)(int)((float)top.button + top.gap + x);
    return (int)x;
}

int layoutTopRightX(const TopGeometry &top, int slot)
{
    float x = (float)gApp.width;
    for (int i = 0; i <= slot; i++) x = (float)(int)(x - ((float)top.button + top.gap));
    return (int)x;
}

static TopGeometry topAt(float k)
{
    AppSizes z = appSizes();
    TopGeometry t;
    t.button = scaledEdge(z.button, k);
    t.gap = k >= 1.0f ? z.gap : z.gap * k;
    t.y = (int)t.gap;
    t.bottom = t.y + t.button;
    return t;
}

// 1 when the leftmost view button keeps a gap to the menu button.
static int topFits(const TopGeometry &t)
{
    return layoutTopRightX(t, LAYOUT_TOP_SLOTS - 2) >= layoutTopLeftX(t, 0) + t.button + (int)t.gap;
}

TopGeometry layoutTop()
{
    TopGeometry t = topAt(1.0f);
    for (float k = 0.995f; !topFits(t) && t.button > LAYOUT_LEAST_EDGE && k > 0.0f; k -= 0.005f)
        t = topAt(k);
    return t;
}

void layoutMenuColumn(int index, int *x, int *y)
{
    TopGeometry t = layoutTop();
    float step = (float)t.button + t.gap;
    float column[4];
    column[0] = (float)t.y;
    for (int i = 1; i < 4; i++) column[i] = (float)(int)(step + column[i - 1]);
    if ((int)column[3] + t.button + (int)t.gap <= barGeometry().top) {
        *x = (int)t.gap;
        *y = (int)column[index + 1];
    } else {
        *x = layoutTopLeftX(t, index);
        *y = (int)column[1];
    }
}

// ---- [SECTION] bottom bar ----------------------------------------------------------

// The bar being built and its next slot.
struct BarCursor {
    BarGeometry geometry;
    float x;                          // x of the next slot
    int row;                          // its row, 0 the lowest
    int inRow;                        // items already in that row
};

static BarCursor gBar;
static int gBarPlanned;               // 1 once a bar was fitted

static int rowY(const BarGeometry &g, int row)
{
    return row == 0 ? g.y : (int)((float)g.y - (float)row * g.step);
}

static void cursorStart(BarCursor *c, const BarGeometry &g)
{
    c->geometry = g;
    c->x = (float)g.firstX;
    c->row = 0;
    c->inRow = 0;
}

// An item that would reach into the right margin starts the next row, above
// this one, at the first slot.
static void cursorNext(BarCursor *c, int edge, int *x, int *y)
{
    const BarGeometry &g = c->geometry;
    if (c->inRow > 0 && (int)c->x + edge + (int)g.gap > gApp.width) {
        c->row++;
        c->x = (float)g.firstX;
        c->inRow = 0;
    }
    *x = (int)c->x;
    *y = rowY(g, c->row);
    c->x = (float)(int)(c->x + (float)edge + g.gap);
    c->inRow++;
}

// The mode buttons keep the natural size, so that the mode selector stays
// put; the other buttons and icons are scaled by k, their first row
// standing on the mode button's bottom line.
static BarGeometry barAt(float k)
{
    AppSizes z = appSizes();
    BarGeometry g;
    g.modeButton = z.button;
    g.modeY = (int)((float)gApp.height - ((float)z.button + z.gap));
    g.modeStep = (float)z.button + z.gap;
    g.button = scaledEdge(z.button, k);
    g.icon = scaledEdge(z.icon, k);
    g.gap = k >= 1.0f ? z.gap : z.gap * k;
    g.step = (float)g.button + g.gap;
    g.y = g.modeY + z.button - g.button;
    g.firstX = (int)((float)z.button + 2.0f * z.gap);
    g.rows = 1;
    g.top = g.modeY;
    return g;
}

// The geometry with the rows that buttons, then icons take in it.
static BarGeometry withRows(BarGeometry g, int buttons, int icons)
{
    BarCursor c;
    cursorStart(&c, g);
    int x, y;
    for (int i = 0; i < buttons + icons; i++) cursorNext(&c, i < buttons ? g.button : g.icon, &x, &y);
    g.rows = c.row + 1;
    int highest = rowY(g, g.rows - 1);
    g.top = highest < g.modeY ? highest : g.modeY;
    return g;
}

BarGeometry barGeometryFor(int buttons, int icons)
{
    BarGeometry natural = withRows(barAt(1.0f), buttons, icons);
    if (natural.rows == 1) return natural;
    // The largest shrink that still lets one row hold everything, searched
    // between the smallest allowed one and none.
    AppSizes z = appSizes();
    int least = icons > 0 && z.icon < z.button ? z.icon : z.button;
    float low = (float)LAYOUT_LEAST_EDGE / (float)least;
    if (low >= 1.0f) return natural;
    BarGeometry smallest = withRows(barAt(low), buttons, icons);
    if (smallest.rows > 1) return smallest;
    float high = 1.0f;
    for (int i = 0; i < 20; i++) {
        float mid = 0.5f * (low + high);
        if (withRows(barAt(mid), buttons, icons).rows == 1) low = mid;
        else high = mid;
    }
    return withRows(barAt(low), buttons, icons);
}

BarGeometry barGeometry()
{
    return gBarPlanned ? gBar.geometry : barGeometryFor(0, 0);
}

void barNextSlot(int edge, int *x, int *y)
{
    if (!gBarPlanned) {
        cursorStart(&gBar, barGeometryFor(0, 0));
        gBarPlanned = 1;
    }
    cursorNext(&gBar, edge, x, y);
}

void barPeekSlot(int edge, int *x, int *y)
{
    BarCursor copy = gBar;
    if (!gBarPlanned) cursorStart(&copy, barGeometryFor(0, 0));
    cursorNext(&copy, edge, x, y);
}

// Sets the free rectangle from the top buttons and the present bar, and
// fits the scene again when it changed.
static void applyFreeRect()
{
    int x, y, w, h;
    layoutFreeRect(&x, &y, &w, &h);
    const Camera *c = viewGetCamera();
    if (c->freeX == x && c->freeY == y && c->freeWidth == w && c->freeHeight == h) return;
    viewSetFreeRect(x, y, w, h);
    if (!gApp.placing) layoutFitScene(); // a placement keeps its own view
}

Panel *barNewFor(int buttons, int icons)
{
    cursorStart(&gBar, barGeometryFor(buttons, icons));
    gBarPlanned = 1;
    const BarGeometry &g = gBar.geometry;
    gluiDeletePanel("bottom");
    Panel *panel = gluiNewPanel("bottom", 0, g.top, 0, gApp.width, gApp.height);
    gluiSetPanelMargin(panel, (int)g.gap);
    barAddModeButtons(panel);
    gApp.barPanel = panel;
    applyFreeRect();
    return panel;
}

Panel *barNew() { return barNewFor(1, 0); }

// ---- [SECTION] the 3-D view's rectangle ------------------------------------------------

void layoutFreeRect(int *x, int *y, int *width, int *height)
{
    TopGeometry t = layoutTop();
    BarGeometry b = barGeometry();
    // In build mode the progress line and captions stand over the bar.
    int lineRoom = gApp.mode == MODE_BUILD ? LAYOUT_LINE_ROOM : 0;
    int top = t.bottom + (int)t.gap, bottom = b.top - (int)b.gap - lineRoom;
    if (bottom <= top) bottom = top + 1;
    *x = 0;
    *y = top;
    *width = gApp.width;
    *height = bottom - top;
}

void layoutFitScene()
{
    float box[2][3];
    if (renderSceneBox(renderGet(), box)) viewFitBox(box);
}

// ---- [SECTION] arrow handles ------------------------------------------------------------

int layoutArrowHandles(const float centre[2], float at[6][2], const int shown[6], int live)
{
    int x, y, w, h;
    layoutFreeRect(&x, &y, &w, &h);
    // The icon edge, smaller in a small free rectangle (six handles around
    // the part must fit in it), never below 24 pixels.
    int edge = appSizes().icon, cap = (w < h ? w : h) / 5;
    if (cap < 24) cap = 24;
    if (edge > cap) edge = cap;
    float v[6][2];
    for (int i = 0; i < 6; i++) {
        v[i][0] = at[i][0] - centre[0];
        v[i][1] = at[i][1] - centre[1];
    }
    auto apart = [&](int i, int j) {
        float dx = v[i][0] - v[j][0], dy = v[i][1] - v[j][1];
        return fmaxf(fabsf(dx), fabsf(dy));
    };
    // Handles stay where their axis ends project (a held one under the
    // pointer), smaller when they would cover one another, down to 20
    // pixels; only past that are they moved apart.
    float closest = 1e9f;
    for (int i = 0; i < 6; i++)
        for (int j = i + 1; j < 6; j++)
            if (shown[i] && shown[j]) closest = fminf(closest, apart(i, j));
    if (closest - 2.0f < (float)edge) edge = closest - 2.0f > 20.0f ? (int)(closest - 2.0f) : 20;
    // The two handles of an axis seen nearly end-on go apart along it (or,
    // when it points straight at the eye, along a diagonal).
    for (int k = 0; k < 3; k++) {
        int a = 2 * k, b = a + 1;
        float d = apart(a, b), need = (float)edge + 2.0f;
        if (!shown[a] || k == live || d >= need) continue;
        float ux = v[b][0] - v[a][0], uy = v[b][1] - v[a][1], len = sqrtf(ux * ux + uy * uy);
        if (len < 0.5f) {
            ux = 0.7071f;
            uy = 0.7071f;
        } else {
            ux /= len;
            uy /= len;
        }
        float half = 0.5f * need / fmaxf(fabsf(ux), fabsf(uy));
        float mx = 0.5f * (v[a][0] + v[b][0]), my = 0.5f * (v[a][1] + v[b][1]);
        v[a][0] = mx - ux * half;
        v[a][1] = my - uy * half;
        v[b][0] = mx + ux * half;
        v[b][1] = my + uy * half;
    }
    // Handles of different axes that still cover one another: one of them
    // moves outward along its own direction, a few pixels at a time; never
    // one of the live axis, which must stay under the pointer that drags it.
    for (int pass = 0; pass < 200; pass++) {
        int moved = 0;
        for (int i = 0; i < 6; i++)
            for (int j = i + 1; j < 6; j++) {
                if (!shown[i] || !shown[j] || apart(i, j) >= (float)edge + 2.0f) continue;
                int m = j / 2 == live ? i : j;
                if (m / 2 == live) continue;
                float len = sqrtf(v[m][0] * v[m][0] + v[m][1] * v[m][1]);
                float ux = len > 0.5f ? v[m][0] / len : 0.7071f, uy = len > 0.5f ? v[m][1] / len : -0.7071f;
                v[m][0] += 3.0f * ux;
                v[m][1] += 3.0f * uy;
                moved = 1;
            }
        if (!moved) break;
    }
    // Each square stays inside the free rectangle, and below any top button
    // that hangs into it (the focus switch).
    float half = 0.5f * (float)edge;
    std::vector<GluiWidgetRect> tops((size_t)gluiVisibleWidgetRects(nullptr, 0));
    gluiVisibleWidgetRects(tops.data(), (int)tops.size());
    for (int i = 0; i < 6; i++) {
        float px = centre[0] + v[i][0], py = centre[1] + v[i][1];
        if (i / 2 == live) { // under the pointer that may hold it, wherever that is
            at[i][0] = px;
            at[i][1] = py;
            continue;
        }
        px = fminf(fmaxf(px, (float)x + half), (float)(x + w) - half);
        py = fminf(fmaxf(py, (float)y + half), (float)(y + h) - half);
        for (const GluiWidgetRect &r : tops) {
            if (strcmp(r.panel->name, "topleft") != 0 && strcmp(r.panel->name, "topright") != 0) continue;
            int covers = px + half > (float)r.x && px - half < (float)(r.x + r.width) &&
                         py + half > (float)r.y && py - half < (float)(r.y + r.height);
            if (covers) py = (float)(r.y + r.height) + half + 2.0f;
        }
        at[i][0] = px;
        at[i][1] = py;
    }
    return edge;
}
