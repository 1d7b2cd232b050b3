// The toolkit's screen furniture: an ordered list of named panels, each
// holding an ordered list of widgets, with layout, hit tests, scrolling,
// activation and fly-in; and the overlay that draws them.
// Coordinates are window pixels, origin at the top left, y downward.
#pragma once

// Widget kinds.
enum { GLUI_KIND_IMAGE = 0, GLUI_KIND_BUTTON = 1, GLUI_KIND_RADIO = 2, GLUI_KIND_TOGGLE = 3,
       GLUI_KIND_TEXT = 4 };
// Text alignments (also used by the text layer).
enum { GLUI_ALIGN_LEFT = 1, GLUI_ALIGN_RIGHT = 2, GLUI_ALIGN_CENTRE = 3 };
// Largest depth a widget gets at creation; hit tests ignore anything deeper.
enum { GLUI_MAX_DEPTH = 1000 };

// Called on activation with the widget's name.
typedef void (*GluiCallback)(const char *name);

struct Widget {
    char *name;          // owned copy; passed to the callback, key of the by-name operations
    int visible;         // 1 at creation
    int kind;            // GLUI_KIND_*
    char *group;         // radio only: the group name (owned copy), else null
    float offsetX;       // fly-in displacement in pixels, decays while drawn
    float offsetY;
    float damping;       // fly-in damping factor
    int x, y;            // top-left corner
    int depth;           // hit-test priority, smaller wins
    int width, height;
    int pressAction;     // 1: acts already when the mouse button goes down
    int state;           // radio, toggle: 1 selected; non-zero draws the alternate image
    int inLayout;        // 1: counts in the panel's layout and moves with its scroll
    int image;           // texture id, 0 = untextured
    int alternateImage;  // texture id shown while state is non-zero (may equal image)
    float alpha;         // opacity, 1.0 at creation
    char *text;          // text kind: owned copy, may be null
    int cursor;          // text kind: 1 draws a "|" after the text
    float lastTime;      // time of the last fly-in step in ms, 0 = none yet
    int alignment;       // text kind: GLUI_ALIGN_*
    GluiCallback callback; // may be null
    int tinted;          // 1: the picture is drawn multiplied by tint (gluiSetTint)
    float tint[3];       // red, green, blue from 0 to 1 while tinted
    Widget *next;        // next widget of the panel
    float arrowX, arrowY;// unit window direction (y down) of a double arrow drawn
                         // over the picture; 0, 0 (at creation) draws none
};

struct Panel {
    char *name;          // owned copy; first match wins
    int visible;         // 1 at creation
    int x, y;            // box, computed by the layout
    int depth;           // hit-test priority among panels, smaller wins
    int width, height;   // never larger than the window after a layout
    int contentRight;    // right edge of the laid-out widgets plus the margin
    int contentBottom;   // bottom edge of the laid-out widgets
    int margin;          // extra width on the right; 10 at creation
    int scrollX, scrollY;// scroll offset, 0 at creation
    int centreX, centreY;// middle of the box
    Widget *widgets;     // insertion order
    Panel *next;         // creation order
};

// ---- toolkit state shared with the window layer ---------------------------

// Keeps the toolkit's window size, used by the layout, the fly-in and the
// overlay; the window layer calls it at start-up, start and every reshape.
void gluiSetWidgetWindowSize(int width, int height);
// Writes the window size last given to gluiSetWidgetWindowSize (0, 0 before).
void gluiGetWidgetWindowSize(int *width, int *height);
// The first panel of the process-wide list (creation order), or null.
Panel *gluiPanelList();
// Deletes every panel with its widgets; the list is empty afterwards.
void gluiClearPanels();

// ---- panels ---------------------------------------------------------------

// The panel of that name if it exists (unchanged), else a new one at the end
// of the list; null for a null name.
Panel *gluiNewPanel(const char *name, int x, int y, int depth, int width, int height);
// Deletes the first panel of that name with its widgets and their textures:
// 1 when found, else 0.
int gluiDeletePanel(const char *name);
// The first panel of that name, or null.
Panel *gluiFindPanel(const char *name);
// Shows (1) or hides (0) a panel.
void gluiShowPanel(Panel *panel, int visible);
// Sets the margin; a negative margin is ignored.
void gluiSetPanelMargin(Panel *panel, int margin);
// Recomputes the box and content extent from the visible widgets in layout.
void gluiLayoutPanel(Panel *panel);
// Lays out every panel and sets every scroll offset to 0, 0.
void gluiLayoutPanels();
// Scrolls by dx, dy within the content: 1 when the panel has anything to
// scroll, else 0 (the offset then stays 0, 0).
int gluiScrollPanel(Panel *panel, int dx, int dy);
// One mouse-wheel step of notches (positive: toward the content's end):
// scrolls along x when the content is wider than the box, else along y,
// by the widest (tallest) widget in layout plus the margin per notch. The
// result of gluiScrollPanel; 0 for null, no notches or nothing to scroll.
int gluiWheelPanel(Panel *panel, int notches);
// The visible panel under the point with the smallest depth (later wins a
// tie), or null.
Panel *gluiPanelAt(int x, int y);
// The visible widget under the point with the smallest depth (later wins a
// tie), with its panel's scroll applied to widgets in layout; or null.
Widget *gluiWidgetAt(int x, int y);

// Where a visible widget of a visible panel sits on the screen at rest: its
// panel's scroll applied when it is in layout, no fly-in displacement.
struct GluiWidgetRect {
    const Panel *panel;
    const Widget *widget;
    int x, y, width, height;
};
// Fills out (up to capacity entries, in drawing order) with the rectangles
// of every visible widget of every visible panel and answers how many
// there are; a null out only counts them.
int gluiVisibleWidgetRects(GluiWidgetRect *out, int capacity);

// ---- widgets --------------------------------------------------------------
// Constructors append to the panel (depth clamped to 1000) and lay it out
// again; they answer the widget, or null for a null panel or name. An image
// path that cannot be opened leaves the texture id 0 (untextured); a null
// second path makes the alternate image the same texture as the image.

// Image (kind 0): shows its picture, has no callback.
Widget *gluiNewImage(Panel *panel, const char *name, int x, int y, int depth,
                     int width, int height, const char *image);
// Image (kind 0) filled with one colour (0..1 each), from a texture of its own.
Widget *gluiNewColorImage(Panel *panel, const char *name, int x, int y, int depth,
                          int width, int height, float red, float green, float blue);
// Button (kind 1): runs the callback when activated.
Widget *gluiNewButton(Panel *panel, const char *name, int x, int y, int depth,
                      int width, int height, const char *image,
                      const char *alternate, GluiCallback callback);
// Radio (kind 2): activation selects it and deselects its group in every
// panel; the group name is copied.
Widget *gluiNewRadio(Panel *panel, const char *group, const char *name, int x,
                     int y, int depth, int width, int height, const char *image,
                     const char *alternate, GluiCallback callback, int state);
// Toggle (kind 3): activation inverts its state.
Widget *gluiNewToggle(Panel *panel, const char *name, int x, int y, int depth,
                      int width, int height, const char *image,
                      const char *alternate, GluiCallback callback, int state);
// Text widget drawn with font 0; alignment GLUI_ALIGN_*.
Widget *gluiNewText(Panel *panel, const char *name, int x, int y, int depth,
                    int width, int height, const char *text, int alignment);
// Text widget with the cursor bar on.
Widget *gluiNewTextField(Panel *panel, const char *name, int x, int y, int depth,
                         int width, int height, const char *text, int alignment);

// First widget of that name (panels in list order, widgets in order), or null.
Widget *gluiFindWidget(const char *name);
// The same within the first panel named panelName, or null.
Widget *gluiFindWidgetIn(const char *name, const char *panelName);
// Activates the first widget of that name (radio groups, toggles, callback):
// 1 when it exists, else 0.
int gluiActivateWidget(const char *name);
// 1 when the widget exists and its state is non-zero, else 0.
int gluiIsSelected(const char *name);
// Shows (1) or hides (0) a widget; the panel is not laid out again.
void gluiShowWidget(Widget *widget, int visible);
// Sets the opacity (below 1.0 the widget is blended).
void gluiSetAlpha(Widget *widget, float alpha);
// Tints the picture (on 1: multiplied by red, green, blue from 0 to 1) or
// draws it as it is again (on 0).
void gluiSetTint(Widget *widget, int on, float red, float green, float blue);
// Sets x, y and depth as given (no clamping, no new layout).
void gluiSetPosition(Widget *widget, int x, int y, int depth);
// Sets width and height as given (no new layout).
void gluiSetSize(Widget *widget, int width, int height);
// Copies x, y and depth out (null outputs are skipped): 1, or 0 for null.
int gluiGetPosition(Widget *widget, int *x, int *y, int *depth);
// 1: the widget acts already when the mouse button goes down.
void gluiSetPressAction(Widget *widget, int flag);
// A double arrow over the widget's picture along the window direction
// (dx, dy), y down, through the widget's centre; a zero direction removes it.
void gluiSetArrow(Widget *widget, float dx, float dy);
// 1: the widget counts in the layout and moves with the panel's scroll.
void gluiSetInLayout(Widget *widget, int flag);
// Replaces the text with a copy of the new one (null clears it).
void gluiSetText(Widget *widget, const char *text);
// The widget's text, or null.
const char *gluiGetText(Widget *widget);
// Replaces image and alternate image by colour-keyed copies (one copy when
// both are the same texture); colour components from 0 to 1.
void gluiSetInvisibleColor(Widget *widget, float red, float green, float blue);
// Starts a fly-in from a random displacement within the window.
void gluiFlyIn(Widget *widget);
// Sets the displacement and damping and clears the last step time.
void gluiSetMotion(Widget *widget, float offsetX, float offsetY, float damping);

// ---- overlay drawing (needs a GL context) ---------------------------------

// Sets the draw offset: the scroll of the panel being drawn (0, 0 outside).
void gluiSetDrawOffset(int x, int y);
// Draws every visible panel from first on, in list order.
void gluiDrawPanels(Panel *first);
// The same with the fly-in stepped at an explicit time now (tests).
void gluiDrawPanelsAt(Panel *first, float now);
// Draws one visible panel's widgets with its scroll as the draw offset.
void gluiDrawPanel(Panel *panel);
// One fly-in step for the list, then every widget in list order.
void gluiDrawWidgets(Widget *first);
// Draws one visible widget in the overlay projection.
void gluiDrawWidget(Widget *widget);

// ---- fly-in steps (no GL) --------------------------------------------------

// Milliseconds since the widget's last fly-in step (0 for the first step);
// the step time becomes platformTime().
float gluiElapsed(Widget *widget);
// The same at an explicit time now.
float gluiElapsedAt(Widget *widget, float now);
// One fly-in step for every widget of the list, visible or not, at
// platformTime(): the displacement shrinks by damping x 0.3 per 30 ms of
// elapsed time, continuously, so it is the same at any frame rate.
void gluiAnimateWidgets(Widget *first);
// The same at an explicit time now (tests drive the clock this way).
void gluiAnimateWidgetsAt(Widget *first, float now);
// 1 while a widget of a visible panel is still displaced (flying in).
int gluiWidgetsMoving();

// ---- hover (glui_hover.cpp, no GL) ------------------------------------------------

// The widget under the pointer once the pointer has rested on it for
// delayMs, else null (no pointer in the window, no widget there, a mouse
// button held or pressed on it since the pointer came onto it, or not yet
// long enough). Call it every frame: each call notes when the pointer came
// onto the widget it finds, and whether a button went down on it.
Widget *gluiHoverWidgetAt(float now, float delayMs);
// The same at platformTime().
Widget *gluiHoverWidget(float delayMs);
// Forgets the widget the pointer rests on.
void gluiHoverReset();

// ---- top layer and text boxes (glui_text_box.cpp, need a GL context) ---------------

// Drawn after every panel, so it lies above all widgets: null for none.
void gluiSetTopLayer(void (*draw)());
// Runs the top layer's drawing (the renderer calls it after the panels).
void gluiDrawTopLayer();

// A box of text lines: a tab in a line starts its second column, aligned
// across the lines. Window pixels, y downward.
struct GluiTextBox {
    float x, y;           // top-left corner of the box
    float width, height;  // the whole box, padding included (gluiMeasureTextBox)
    float padding;        // between the ground's edge and the text
    float lineHeight;     // distance of two baselines
    float column;         // x of the second column from the text's left edge
};
// Measures lines in the font slot: width, height, line height and column
// (padding as given; x, y unchanged). 1, or 0 (sizes 0) for an empty slot.
int gluiMeasureTextBox(int slot, const char *const *lines, int count, GluiTextBox *box);
// Draws the box measured before: a dark ground of the opacity (0 for none)
// and the lines in white over it, above the scene and every widget.
void gluiDrawTextBox(int slot, const char *const *lines, int count, const GluiTextBox *box,
                     float groundAlpha);
