// The panel and widget tree: creation, layout, scrolling, hit tests,
// activation, fly-in and deletion. No GL here except through the texture
// registry, so the logic runs in tests without a window.
#include "glui/glui_widget_local.h"
#include "glui/glui_texture.h"
#include "platform/platform_util.h"
#include <cmath>
#include <cstdlib>
#include <cstring>

// Keeps the process-wide tree of panels and widgets and answers questions about it: where things
// lie, what is under a point, what is selected. Panels hang off the first pointer here in creation
// order, and each holds its own linked list of widgets. The constructors append a widget, give it
// textures or text, then lay out its panel; the layout yields the box and content extent from
// which scrolling derives its limits. Hit tests and rectangles combine widget positions with the
// panel's scroll. Name lookups lead to activation, which changes state before running the
// callback. Panels own their widgets, and widgets own their strings and texture ids.
GluiWidgetState gluiWidgets = {nullptr, 0, 0, 0, 0};

// ---- toolkit state ----------------------------------------------------------

void gluiSetWidgetWindowSize(int width, int height)
{
    // Only stores the size: existing panels keep their boxes until they are laid out again, so a
    // resize needs gluiLayoutPanels afterwards.
    gluiWidgets.windowWidth = width;
    gluiWidgets.windowHeight = height;
}

void gluiGetWidgetWindowSize(int *width, int *height)
{
    if (width) *width = gluiWidgets.windowWidth;
    if (height) *height = gluiWidgets.windowHeight;
}

Panel *gluiPanelList()
{
    return gluiWidgets.first;
}

// ---- panels -------------------------------------------------------------------

Panel *gluiFindPanel(const char *name)
{
    if (!name) return nullptr;
    for (Panel *p = gluiWidgets.first; p; p = p->next)
        if (strcmp(p->name, name) == 0) return p;
    return nullptr;
}

// An existing name returns that panel and ignores the other arguments, which keeps names in the
// list unique.
Panel *gluiNewPanel(const char *name, int x, int y, int depth, int width, int height)
{
    if (!name) return nullptr;
    Panel *found = gluiFindPanel(name);
    if (found) return found;
    // The zeroed memory is what gives a new panel no widgets, no scroll, no content extent and a
    // null next pointer.
    Panel *p = (Panel *)calloc(1, sizeof(Panel));
    if (!p) return nullptr;
    p->name = platformDupString(name);
    if (!p->name) { free(p); return nullptr; }
    p->visible = 1;
    // This box holds only until the first layout; creating a widget in the panel replaces it with
    // one computed from the widgets.
    p->x = x;
    p->y = y;
    // Depth is stored unclamped, and gluiPanelAt does not find a panel deeper than GLUI_MAX_DEPTH.
    p->depth = depth;
    p->width = width;
    p->height = height;
    p->margin = 10;
    p->centreX = x + (width >> 1);
    p->centreY = y + (height >> 1);
    // Walking the links rather than the panels lets an empty list and a filled one be appended to
    // by the same assignment.
    Panel **link = &gluiWidgets.first;
    while (*link) link = &(*link)->next;
    *link = p;
    return p;
}

// Closes the widget's textures (once when image and alternate are the same)
// and frees what it owns.
static void widgetDelete(Widget *w)
{
    if (w->image) gluiCloseTGA(w->image);
    if (w->alternateImage && w->alternateImage != w->image) gluiCloseTGA(w->alternateImage);
    free(w->name);
    free(w->group);
    free(w->text);
    free(w);
}

static void panelDelete(Panel *p)
{
    Widget *w = p->widgets;
    while (w) {
        // The next pointer has to be read before the widget is freed.
        Widget *next = w->next;
        widgetDelete(w);
        w = next;
    }
    free(p->name);
    free(p);
}

// Pointers to the panel or to its widgets that a caller still holds dangle after this returns 1.
int gluiDeletePanel(const char *name)
{
    if (!name) return 0;
    for (Panel **link = &gluiWidgets.first; *link; link = &(*link)->next) {
        Panel *p = *link;
        if (strcmp(p->name, name) != 0) continue;
        *link = p->next;
        // The panel is already unlinked here, so the list does not pass through freed memory.
        panelDelete(p);
        return 1;
    }
    return 0;
}

void gluiClearPanels()
{
    Panel *p = gluiWidgets.first;
    // The list is emptied before anything is freed, so a lookup made meanwhile finds no
    // half-deleted panel.
    gluiWidgets.first = nullptr;
    while (p) {
        Panel *next = p->next;
        panelDelete(p);
        p = next;
    }
}

void gluiShowPanel(Panel *panel, int visible)
{
    if (panel) panel->visible = visible;
}

void gluiSetPanelMargin(Panel *panel, int margin)
{
    // The box and content extent take up the new margin at the next layout, while gluiWheelPanel
    // uses it at once for its step.
    if (panel && margin >= 0) panel->margin = margin;
}

void gluiLayoutPanel(Panel *panel)
{
    if (!panel) return;
    // The minimum searches start at the window's far edges and the maximum searches at 0, so the
    // first widget inside the window replaces them.
    int left = gluiWidgets.windowWidth, top = gluiWidgets.windowHeight;
    int right = 0, bottom = 0, contentRight = 0, contentBottom = 0;
    for (Widget *w = panel->widgets; w; w = w->next) {
        // Hidden widgets and those outside the layout take no space, so showing or hiding one
        // changes the box only when the panel is laid out again.
        if (!w->visible || !w->inLayout) continue;
        if (w->x < left) left = w->x;
        if (w->x + w->width > right) right = w->x + w->width;
        if (w->y < top) top = w->y;
        if (w->y + w->height > bottom) bottom = w->y + w->height;
        if (w->x + w->width + panel->margin > contentRight) contentRight = w->x + w->width + panel->margin;
        if (w->y + w->height > contentBottom) contentBottom = w->y + w->height;
    }
    panel->x = left;
    panel->y = top;
    // The margin is added on the right only. Two widgets 64 wide at x 10 and 84 with margin 10
    // give left 10, right 148, width 148 and contentRight 158.
    panel->width = right + panel->margin - left;
    panel->height = bottom - top;
    // The centre is taken from the full extent, before the box is limited to the window below.
    panel->centreX = panel->x + (panel->width >> 1);
    panel->centreY = panel->y + (panel->height >> 1);
    if (panel->width > gluiWidgets.windowWidth) panel->width = gluiWidgets.windowWidth;
    if (panel->height > gluiWidgets.windowHeight) panel->height = gluiWidgets.windowHeight;
    // The content extent is not limited to the window; its excess over the box is what makes a
    // panel scrollable.
    panel->contentRight = contentRight;
    panel->contentBottom = contentBottom;
}

void gluiLayoutPanels()
{
    for (Panel *p = gluiWidgets.first; p; p = p->next) {
        gluiLayoutPanel(p);
        // The offset is reset here and not in gluiLayoutPanel, so adding a widget to a scrolled
        // panel keeps its scroll.
        p->scrollX = 0;
        p->scrollY = 0;
    }
}

// How far the panel's content can scroll in x and in y (0: it fits).
static void scrollLimits(const Panel *panel, int *limitX, int *limitY)
{
    *limitX = panel->contentRight - panel->width;
    *limitY = panel->contentBottom - panel->height;
    if (*limitX < 0) *limitX = 0;
    if (*limitY < 0) *limitY = 0;
    // Content that ends within the box must not scroll, even when the subtraction above leaves a
    // rest. With x 10, width 800 and contentRight 810 the difference is 10, yet everything fits
    // and the limit becomes 0. Cut to a 640 pixel window, the same panel gets a limit of 170.
    if (panel->contentRight <= panel->x + panel->width) *limitX = 0;
    if (panel->contentBottom <= panel->y + panel->height) *limitY = 0;
}

// A call with dx and dy 0 moves nothing but brings an offset left over from an earlier layout back
// within the current limits.
int gluiScrollPanel(Panel *panel, int dx, int dy)
{
    if (!panel) return 0;
    panel->scrollX += dx;
    panel->scrollY += dy;
    if (panel->scrollX < 0) panel->scrollX = 0;
    if (panel->scrollY < 0) panel->scrollY = 0;
    int limitX, limitY;
    scrollLimits(panel, &limitX, &limitY);
    // The limits are at least 0, so applying them after the lower bound leaves each offset between
    // 0 and its limit.
    if (panel->scrollX > limitX) panel->scrollX = limitX;
    if (panel->scrollY > limitY) panel->scrollY = limitY;
    return limitX > 0 || limitY > 0;
}

int gluiWheelPanel(Panel *panel, int notches)
{
    if (!panel || !notches) return 0;
    int limitX, limitY;
    scrollLimits(panel, &limitX, &limitY);
    if (limitX <= 0 && limitY <= 0) return 0;
    // One notch moves the content by its widest (or tallest) widget and the
    // margin: one button of a bar.
    int stepX = 0, stepY = 0;
    for (Widget *w = panel->widgets; w; w = w->next) {
        if (!w->visible || !w->inLayout) continue;
        if (w->width > stepX) stepX = w->width;
        if (w->height > stepY) stepY = w->height;
    }
    // With a widest widget of 64 and margin 10, one notch is 74 pixels and two notches ask for
    // 148; gluiScrollPanel cuts that to the limit.
    stepX += panel->margin;
    stepY += panel->margin;
    // Horizontal scrolling takes precedence: a panel too large both ways moves only along x with
    // the wheel.
    if (limitX > 0) return gluiScrollPanel(panel, notches * stepX, 0);
    return gluiScrollPanel(panel, 0, notches * stepY);
}

// ---- hit tests ----------------------------------------------------------------

Panel *gluiPanelAt(int x, int y)
{
    Panel *best = nullptr;
    int bestDepth = GLUI_MAX_DEPTH;
    for (Panel *p = gluiWidgets.first; p; p = p->next) {
        if (!p->visible) continue;
        // Both edges count as inside, so two panels that touch share a line of pixels, and depth
        // or list order decides there.
        if (x < p->x || x > p->x + p->width || y < p->y || y > p->y + p->height) continue;
        // Starting at GLUI_MAX_DEPTH and accepting equality lets a panel at exactly 1000 be found,
        // and lets a later panel win over an earlier one of equal depth.
        if (p->depth <= bestDepth) {
            best = p;
            bestDepth = p->depth;
        }
    }
    return best;
}

Widget *gluiWidgetAt(int x, int y)
{
    Widget *best = nullptr;
    int bestDepth = GLUI_MAX_DEPTH;
    for (Panel *p = gluiWidgets.first; p; p = p->next) {
        if (!p->visible) continue;
        // The draw offset is shared state that follows the panel being tested; it is set back to
        // 0, 0 before returning.
        gluiSetDrawOffset(p->scrollX, p->scrollY);
        for (Widget *w = p->widgets; w; w = w->next) {
            if (!w->visible) continue;
            // Widgets outside the layout are drawn unscrolled, so they are hit
            // unscrolled too.
            int left = w->inLayout ? w->x - p->scrollX : w->x;
            int top = w->inLayout ? w->y + p->scrollY : w->y;
            if (x < left || x > left + w->width || y < top || y > top + w->height) continue;
            // Depths are compared across all visible panels, and the panel's own depth plays no
            // part, so this can pick a widget from a panel other than the one gluiPanelAt returns.
            if (w->depth <= bestDepth) {
                best = w;
                bestDepth = w->depth;
            }
        }
    }
    gluiSetDrawOffset(0, 0);
    return best;
}

int gluiVisibleWidgetRects(GluiWidgetRect *out, int capacity)
{
    int n = 0;
    for (Panel *p = gluiWidgets.first; p; p = p->next) {
        if (!p->visible) continue;
        for (Widget *w = p->widgets; w; w = w->next) {
            if (!w->visible) continue;
            if (out && n < capacity) {
                GluiWidgetRect *r = &out[n];
                r->panel = p;
                r->widget = w;
                r->x = w->inLayout ? w->x - p->scrollX : w->x;
                r->y = w->inLayout ? w->y + p->scrollY : w->y;
                r->width = w->width;
                r->height = w->height;
            }
            // Counting continues past capacity, so a result larger than capacity tells the caller
            // that entries were left out. A first call with a null out gives the size to allocate.
            n++;
        }
    }
    return n;
}

// ---- widgets --------------------------------------------------------------------

// A new widget with the creation defaults, appended to the panel; the panel
// is laid out again.
static Widget *widgetAdd(Panel *panel, const char *name, int kind, int x, int y,
                         int depth, int width, int height)
{
    if (!panel || !name) return nullptr;
    // Fields not set below rely on the zeroing: no textures, text, group or callback, state 0, no
    // tint, no arrow and no fly-in displacement.
    Widget *w = (Widget *)calloc(1, sizeof(Widget));
    if (!w) return nullptr;
    w->name = platformDupString(name);
    if (!w->name) { free(w); return nullptr; }
    w->visible = 1;
    w->kind = kind;
    w->x = x;
    w->y = y;
    // A depth of 1500 becomes 1000, which keeps the new widget within reach of gluiWidgetAt.
    w->depth = depth > GLUI_MAX_DEPTH ? GLUI_MAX_DEPTH : depth;
    w->width = width;
    w->height = height;
    w->inLayout = 1;
    w->alpha = 1.0f;
    w->alignment = GLUI_ALIGN_LEFT;
    Widget **link = &panel->widgets;
    while (*link) link = &(*link)->next;
    *link = w;
    // The callers run gluiLayoutPanel themselves once they have filled in the rest of the widget.
    return w;
}

// Opens the normal and the alternate image; a null alternate path shares
// the normal texture.
static void widgetOpenImages(Widget *w, const char *image, const char *alternate)
{
    w->image = gluiOpenTGA(image);
    w->alternateImage = alternate ? gluiOpenTGA(alternate) : w->image;
}

static Widget *widgetNewImageKind(Panel *panel, const char *name, int kind, int x, int y,
                                  int depth, int width, int height, const char *image,
                                  const char *alternate, GluiCallback callback, int state)
{
    Widget *w = widgetAdd(panel, name, kind, x, y, depth, width, height);
    if (!w) return nullptr;
    widgetOpenImages(w, image, alternate);
    w->callback = callback;
    // The starting state is stored as given, without touching other radios of a group; exclusivity
    // begins with the first activation.
    w->state = state;
    gluiLayoutPanel(panel);
    return w;
}

Widget *gluiNewImage(Panel *panel, const char *name, int x, int y, int depth,
                     int width, int height, const char *image)
{
    return widgetNewImageKind(panel, name, GLUI_KIND_IMAGE, x, y, depth, width, height,
                              image, nullptr, nullptr, 0);
}

Widget *gluiNewColorImage(Panel *panel, const char *name, int x, int y, int depth,
                          int width, int height, float red, float green, float blue)
{
    Widget *w = widgetAdd(panel, name, GLUI_KIND_IMAGE, x, y, depth, width, height);
    if (!w) return nullptr;
    w->image = gluiNewColorTGA(red, green, blue);
    // Both ids name one texture, which widgetDelete recognises and closes only once.
    w->alternateImage = w->image;
    gluiLayoutPanel(panel);
    return w;
}

Widget *gluiNewButton(Panel *panel, const char *name, int x, int y, int depth,
                      int width, int height, const char *image,
                      const char *alternate, GluiCallback callback)
{
    return widgetNewImageKind(panel, name, GLUI_KIND_BUTTON, x, y, depth, width, height,
                              image, alternate, callback, 0);
}

Widget *gluiNewRadio(Panel *panel, const char *group, const char *name, int x,
                     int y, int depth, int width, int height, const char *image,
                     const char *alternate, GluiCallback callback, int state)
{
    if (!panel || !name) return nullptr;
    Widget *w = widgetNewImageKind(panel, name, GLUI_KIND_RADIO, x, y, depth, width, height,
                                   image, alternate, callback, state);
    if (w) w->group = platformDupString(group);
    return w;
}

Widget *gluiNewToggle(Panel *panel, const char *name, int x, int y, int depth,
                      int width, int height, const char *image,
                      const char *alternate, GluiCallback callback, int state)
{
    return widgetNewImageKind(panel, name, GLUI_KIND_TOGGLE, x, y, depth, width, height,
                              image, alternate, callback, state);
}

static Widget *widgetNewTextKind(Panel *panel, const char *name, int x, int y, int depth,
                                 int width, int height, const char *text, int alignment,
                                 int cursor)
{
    Widget *w = widgetAdd(panel, name, GLUI_KIND_TEXT, x, y, depth, width, height);
    if (!w) return nullptr;
    // The image ids stay 0 for text widgets, so deleting one closes no texture.
    w->text = platformDupString(text);
    w->alignment = alignment;
    w->cursor = cursor;
    gluiLayoutPanel(panel);
    return w;
}

Widget *gluiNewText(Panel *panel, const char *name, int x, int y, int depth,
                    int width, int height, const char *text, int alignment)
{
    return widgetNewTextKind(panel, name, x, y, depth, width, height, text, alignment, 0);
}

Widget *gluiNewTextField(Panel *panel, const char *name, int x, int y, int depth,
                         int width, int height, const char *text, int alignment)
{
    return widgetNewTextKind(panel, name, x, y, depth, width, height, text, alignment, 1);
}

// Widget names are not checked for duplicates at creation. Of two equal names only the first is
// reached here and by activation; gluiFindWidgetIn can reach the other in a different panel.
Widget *gluiFindWidget(const char *name)
{
    if (!name) return nullptr;
    for (Panel *p = gluiWidgets.first; p; p = p->next)
        for (Widget *w = p->widgets; w; w = w->next)
            if (strcmp(w->name, name) == 0) return w;
    return nullptr;
}

Widget *gluiFindWidgetIn(const char *name, const char *panelName)
{
    // A null panelName needs no check here because gluiFindPanel answers null for it.
    Panel *p = gluiFindPanel(panelName);
    if (!p || !name) return nullptr;
    for (Widget *w = p->widgets; w; w = w->next)
        if (strcmp(w->name, name) == 0) return w;
    return nullptr;
}

// Deselects every radio widget of the group, in every panel.
static void radioClearGroup(const char *group)
{
    if (!group) return;
    for (Panel *p = gluiWidgets.first; p; p = p->next)
        for (Widget *w = p->widgets; w; w = w->next)
            if (w->kind == GLUI_KIND_RADIO && w->group && strcmp(w->group, group) == 0)
                w->state = 0;
}

int gluiActivateWidget(const char *name)
{
    Widget *w = gluiFindWidget(name);
    if (!w) return 0;
    if (w->kind == GLUI_KIND_RADIO) {
        // Clearing the group also clears this widget, so the inversion below ends at 1: activating
        // an already selected radio leaves it selected.
        radioClearGroup(w->group);
        // A radio without a group is a group of its own.
        if (!w->group) w->state = 0;
        w->state = !w->state;
    } else if (w->kind == GLUI_KIND_TOGGLE) {
        w->state = !w->state;
    }
    // The callback may delete the widget's panel (screens are rebuilt from
    // their callbacks), so it gets a copy of the name that outlives the widget.
    if (w->callback) {
        // State has changed by now, so the callback sees the new selection through gluiIsSelected.
        // The widget must not be used once the callback has run.
        GluiCallback callback = w->callback;
        char *copy = platformDupString(w->name);
        // Without memory for the copy the callback is skipped, though the state change stands and
        // the result is still 1.
        if (copy) callback(copy);
        free(copy);
    }
    return 1;
}

int gluiIsSelected(const char *name)
{
    Widget *w = gluiFindWidget(name);
    return w && w->state ? 1 : 0;
}

void gluiShowWidget(Widget *widget, int visible)
{
    if (widget) widget->visible = visible;
}

void gluiSetAlpha(Widget *widget, float alpha)
{
    if (widget) widget->alpha = alpha;
}

void gluiSetTint(Widget *widget, int on, float red, float green, float blue)
{
    if (!widget) return;
    widget->tinted = on ? 1 : 0;
    widget->tint[0] = red;
    widget->tint[1] = green;
    widget->tint[2] = blue;
}

void gluiSetPosition(Widget *widget, int x, int y, int depth)
{
    if (!widget) return;
    widget->x = x;
    widget->y = y;
    // Unlike at creation the depth is not clamped; above GLUI_MAX_DEPTH the widget is no longer
    // found by gluiWidgetAt.
    widget->depth = depth;
}

void gluiSetSize(Widget *widget, int width, int height)
{
    if (!widget) return;
    widget->width = width;
    widget->height = height;
}

int gluiGetPosition(Widget *widget, int *x, int *y, int *depth)
{
    if (!widget) return 0;
    if (x) *x = widget->x;
    if (y) *y = widget->y;
    if (depth) *depth = widget->depth;
    return 1;
}

void gluiSetPressAction(Widget *widget, int flag)
{
    if (widget) widget->pressAction = flag;
}

void gluiSetArrow(Widget *widget, float dx, float dy)
{
    if (!widget) return;
    float length = sqrtf(dx * dx + dy * dy);
    // Written as a negated comparison so that a NaN length also ends here and removes the arrow,
    // instead of spreading through the division.
    if (!(length > 1e-6f)) {
        widget->arrowX = widget->arrowY = 0.0f;
        return;
    }
    // Only the direction is kept: 3, 4 has length 5 and is stored as 0.6, 0.8.
    widget->arrowX = dx / length;
    widget->arrowY = dy / length;
}

void gluiSetInLayout(Widget *widget, int flag)
{
    // Hit tests follow the flag at once, while the panel's box changes only at its next layout.
    if (widget) widget->inLayout = flag;
}

void gluiSetText(Widget *widget, const char *text)
{
    if (!widget) return;
    // The copy is made before the old text is freed, so the argument may point into the widget's
    // own text, such as a result of gluiGetText.
    char *copy = platformDupString(text);
    free(widget->text);
    widget->text = copy;
}

const char *gluiGetText(Widget *widget)
{
    // The widget keeps ownership of the string; the pointer is valid until the next gluiSetText or
    // the widget's deletion.
    return widget ? widget->text : nullptr;
}

void gluiSetInvisibleColor(Widget *widget, float red, float green, float blue)
{
    if (!widget) return;
    // Sharing has to be noted before either id is replaced, because afterwards the ids no longer
    // show whether both were one texture.
    int shared = widget->alternateImage == widget->image;
    int image = gluiSetInvisibleColorTGA(widget->image, red, green, blue);
    int alternate = shared ? image
                           : gluiSetInvisibleColorTGA(widget->alternateImage, red, green, blue);
    // The widget owns its textures: a keyed copy replaces its source, which
    // is closed; a source that could not be keyed stays as it was.
    if (image) {
        gluiCloseTGA(widget->image);
        widget->image = image;
    }
    if (shared) {
        widget->alternateImage = widget->image;
    } else if (alternate) {
        gluiCloseTGA(widget->alternateImage);
        widget->alternateImage = alternate;
    }
}

void gluiFlyIn(Widget *widget)
{
    if (!widget) return;
    float w = (float)gluiWidgets.windowWidth, h = (float)gluiWidgets.windowHeight;
    // For a window 800 wide and a widget 100 wide the horizontal displacement lies between -800
    // and 700.
    widget->offsetX = platformRandom(-w, w - (float)widget->width);
    widget->offsetY = platformRandom(-h, h - (float)widget->height);
    widget->damping = platformRandom(0.5f, 0.9f);
    // Zero marks that no step was taken yet, so time before the fly-in started does not count as
    // elapsed.
    widget->lastTime = 0.0f;
}

void gluiSetMotion(Widget *widget, float offsetX, float offsetY, float damping)
{
    if (!widget) return;
    widget->offsetX = offsetX;
    widget->offsetY = offsetY;
    widget->damping = damping;
    widget->lastTime = 0.0f;
}
