// Widget tree logic without a window: creation, layout, scrolling, hit
// tests, activation, fly-in steps and deletion.
#include "glui/glui_widget.h"
#include "glui/glui_texture.h"
#include "glui/glui_window.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

static std::vector<std::string> calls;
static void record(const char *name) { calls.push_back(name); }

class WidgetTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        gluiClearPanels();
        gluiClearMessages();
        gluiSetWidgetWindowSize(800, 600);
        calls.clear();
    }
    void TearDown() override { gluiClearPanels(); }
    // A button without an image (untextured): no GL needed.
    static Widget *button(Panel *p, const char *name, int x, int y, int depth, int w, int h)
    {
        return gluiNewButton(p, name, x, y, depth, w, h, nullptr, nullptr, record);
    }
};

TEST_F(WidgetTree, PanelsKeepCreationOrderAndFirstNameWins)
{
    Panel *a = gluiNewPanel("a", 1, 2, 3, 40, 50);
    Panel *b = gluiNewPanel("b", 0, 0, 0, 10, 10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(gluiPanelList(), a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(a->margin, 10);
    EXPECT_EQ(a->visible, 1);
    EXPECT_EQ(a->centreX, 1 + 20);
    // An existing name answers the existing panel and ignores the new values.
    EXPECT_EQ(gluiNewPanel("a", 100, 100, 9, 5, 5), a);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->depth, 3);
    EXPECT_EQ(gluiFindPanel("b"), b);
    EXPECT_EQ(gluiNewPanel(nullptr, 0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(gluiFindPanel(nullptr), nullptr);
    EXPECT_EQ(gluiDeletePanel("a"), 1);
    EXPECT_EQ(gluiDeletePanel("a"), 0);
    EXPECT_EQ(gluiDeletePanel(nullptr), 0);
    EXPECT_EQ(gluiPanelList(), b);
}

TEST_F(WidgetTree, LayoutCoversVisibleLaidOutWidgetsWithMargin)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    button(p, "one", 100, 50, 0, 40, 30);
    Widget *two = button(p, "two", 200, 70, 0, 60, 20);
    Widget *hidden = button(p, "hidden", 700, 500, 0, 50, 50);
    gluiShowWidget(hidden, 0);
    Widget *outside = button(p, "outside", 0, 0, 0, 10, 10);
    gluiSetInLayout(outside, 0);
    gluiLayoutPanel(p);
    EXPECT_EQ(p->x, 100);
    EXPECT_EQ(p->y, 50);
    EXPECT_EQ(p->width, 260 + 10 - 100);
    EXPECT_EQ(p->height, 90 - 50);
    EXPECT_EQ(p->centreX, 100 + 85);
    EXPECT_EQ(p->centreY, 50 + 20);
    EXPECT_EQ(p->contentRight, 270);
    EXPECT_EQ(p->contentBottom, 90);
    // Moving a widget alone does not lay the panel out again.
    gluiSetPosition(two, 900, 70, 0);
    EXPECT_EQ(p->contentRight, 270);
    gluiSetPanelMargin(p, -5);
    EXPECT_EQ(p->margin, 10);
    gluiSetPanelMargin(p, 0);
    gluiLayoutPanel(p);
    // The box is clamped to the window; the content extent is not.
    EXPECT_EQ(p->width, 800);
    EXPECT_EQ(p->contentRight, 960);
}

TEST_F(WidgetTree, EmptyPanelContainsNoPoint)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *w = button(p, "w", 10, 10, 0, 10, 10);
    gluiShowWidget(w, 0);
    gluiLayoutPanel(p);
    EXPECT_LT(p->width, 0);
    EXPECT_LT(p->height, 0);
    EXPECT_EQ(gluiPanelAt(400, 300), nullptr);
    EXPECT_EQ(gluiPanelAt(800, 600), nullptr);
}

TEST_F(WidgetTree, DepthIsClampedAtCreationOnly)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *w = button(p, "deep", 10, 10, 1500, 20, 20);
    EXPECT_EQ(w->depth, 1000);
    EXPECT_EQ(gluiWidgetAt(15, 15), w);
    gluiSetPosition(w, 10, 10, 1500);
    EXPECT_EQ(w->depth, 1500);
    EXPECT_EQ(gluiWidgetAt(15, 15), nullptr);
}

TEST_F(WidgetTree, WidgetHitTestTieBreaks)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Panel *q = gluiNewPanel("q", 0, 0, 0, 800, 600);
    Widget *a = button(p, "a", 10, 10, 5, 50, 50);
    Widget *b = button(p, "b", 30, 30, 5, 50, 50);
    Widget *front = button(q, "front", 100, 100, 2, 20, 20);
    Widget *later = button(q, "later", 100, 100, 3, 20, 20);
    EXPECT_EQ(gluiWidgetAt(40, 40), b);   // equal depth: added later wins
    EXPECT_EQ(gluiWidgetAt(15, 15), a);
    EXPECT_EQ(gluiWidgetAt(60, 20), a);   // bounds included
    EXPECT_EQ(gluiWidgetAt(61, 20), nullptr);
    EXPECT_EQ(gluiWidgetAt(80, 80), b);
    EXPECT_EQ(gluiWidgetAt(81, 81), nullptr);
    EXPECT_EQ(gluiWidgetAt(110, 110), front); // smaller depth beats later
    (void)later;
    gluiShowWidget(b, 0);
    EXPECT_EQ(gluiWidgetAt(40, 40), a);   // hidden widgets are not hit
    gluiShowPanel(p, 0);
    EXPECT_EQ(gluiWidgetAt(40, 40), nullptr);
}

TEST_F(WidgetTree, PanelHitTestTieBreaks)
{
    Panel *a = gluiNewPanel("a", 0, 0, 4, 800, 600);
    button(a, "wa", 0, 0, 0, 100, 100);
    Panel *b = gluiNewPanel("b", 0, 0, 4, 800, 600);
    button(b, "wb", 50, 50, 0, 100, 100);
    Panel *deep = gluiNewPanel("deep", 0, 0, 1001, 800, 600);
    button(deep, "wd", 0, 0, 0, 300, 300);
    Panel *limit = gluiNewPanel("limit", 0, 0, 1000, 800, 600);
    button(limit, "wl", 250, 250, 0, 10, 10);
    EXPECT_EQ(gluiPanelAt(10, 10), a);
    EXPECT_EQ(gluiPanelAt(60, 60), b);      // equal depth: later panel wins
    EXPECT_EQ(gluiPanelAt(160, 150), b);    // width includes the margin, bounds included
    EXPECT_EQ(gluiPanelAt(161, 150), nullptr);
    EXPECT_EQ(gluiPanelAt(200, 200), nullptr); // deeper than 1000 never qualifies
    EXPECT_EQ(gluiPanelAt(255, 255), limit);
    a->depth = 1;
    EXPECT_EQ(gluiPanelAt(60, 60), a);
    gluiShowPanel(a, 0);
    EXPECT_EQ(gluiPanelAt(60, 60), b);
}

TEST_F(WidgetTree, ScrollingStaysWithinTheContent)
{
    Panel *fits = gluiNewPanel("fits", 0, 0, 0, 800, 600);
    button(fits, "small", 100, 500, 0, 50, 50);
    EXPECT_EQ(gluiScrollPanel(fits, 40, 40), 0);
    EXPECT_EQ(fits->scrollX, 0);
    EXPECT_EQ(fits->scrollY, 0);

    // A bar of twenty 60-pixel icons, wider than the 800-pixel window.
    Panel *bar = gluiNewPanel("bar", 0, 0, 0, 800, 600);
    Widget *pinned = button(bar, "pinned", 5, 500, 0, 40, 40);
    gluiSetInLayout(pinned, 0);
    for (int i = 0; i < 20; i++) button(bar, ("icon" + std::to_string(i)).c_str(), i * 70, 540, 0, 60, 60);
    EXPECT_EQ(bar->width, 800);
    EXPECT_EQ(bar->contentRight, 19 * 70 + 60 + 10);
    const int limitX = bar->contentRight - 800;
    EXPECT_EQ(gluiScrollPanel(bar, 100, 0), 1);
    EXPECT_EQ(bar->scrollX, 100);
    EXPECT_EQ(gluiScrollPanel(bar, -300, -10), 1);
    EXPECT_EQ(bar->scrollX, 0);
    EXPECT_EQ(bar->scrollY, 0);
    EXPECT_EQ(gluiScrollPanel(bar, 5000, 0), 1);
    EXPECT_EQ(bar->scrollX, limitX);

    // Widgets in layout are hit where they are drawn; the pinned one stays.
    Widget *last = gluiFindWidget("icon19");
    EXPECT_EQ(gluiWidgetAt(19 * 70 - limitX + 30, 570), last);
    EXPECT_EQ(gluiWidgetAt(20, 520), pinned);
    gluiLayoutPanels();
    EXPECT_EQ(bar->scrollX, 0);
    EXPECT_EQ(gluiWidgetAt(30, 570), gluiFindWidget("icon0"));
    EXPECT_EQ(gluiScrollPanel(nullptr, 1, 1), 0);
}

TEST_F(WidgetTree, WheelScrollsOneWidgetAndTheMarginPerNotch)
{
    // A bar wider than the window scrolls along x, 60 + 10 per notch.
    Panel *bar = gluiNewPanel("bar", 0, 0, 0, 800, 600);
    for (int i = 0; i < 20; i++) button(bar, ("icon" + std::to_string(i)).c_str(), i * 70, 540, 0, 60, 60);
    const int limitX = bar->contentRight - 800;
    EXPECT_EQ(gluiWheelPanel(bar, 1), 1);
    EXPECT_EQ(bar->scrollX, 70);
    EXPECT_EQ(gluiWheelPanel(bar, 2), 1);
    EXPECT_EQ(bar->scrollX, 210);
    EXPECT_EQ(gluiWheelPanel(bar, -1), 1);
    EXPECT_EQ(bar->scrollX, 140);
    EXPECT_EQ(gluiWheelPanel(bar, -5), 1);
    EXPECT_EQ(bar->scrollX, 0);
    EXPECT_EQ(gluiWheelPanel(bar, 100), 1);
    EXPECT_EQ(bar->scrollX, limitX);
    EXPECT_EQ(bar->scrollY, 0);

    // A column taller than the window scrolls along y.
    Panel *column = gluiNewPanel("column", 0, 0, 0, 800, 600);
    for (int i = 0; i < 12; i++) button(column, ("cell" + std::to_string(i)).c_str(), 0, i * 70, 0, 40, 60);
    gluiSetPanelMargin(column, 0);
    gluiLayoutPanel(column);
    EXPECT_EQ(gluiWheelPanel(column, 1), 1);
    EXPECT_EQ(column->scrollX, 0);
    EXPECT_EQ(column->scrollY, 60);

    // Content that fits, no notches and no panel scroll nothing.
    Panel *fits = gluiNewPanel("fits", 0, 0, 0, 800, 600);
    button(fits, "small", 100, 500, 0, 50, 50);
    EXPECT_EQ(gluiWheelPanel(fits, 1), 0);
    EXPECT_EQ(fits->scrollX, 0);
    EXPECT_EQ(gluiWheelPanel(bar, 0), 0);
    EXPECT_EQ(gluiWheelPanel(nullptr, 1), 0);
}

TEST_F(WidgetTree, VisibleRectsAreWhereWidgetsRestOnScreen)
{
    Panel *bar = gluiNewPanel("bar", 0, 0, 0, 800, 600);
    Widget *pinned = button(bar, "pinned", 5, 500, 0, 40, 40);
    gluiSetInLayout(pinned, 0);
    for (int i = 0; i < 20; i++) button(bar, ("icon" + std::to_string(i)).c_str(), i * 70, 540, 0, 60, 60);
    gluiShowWidget(gluiFindWidget("icon3"), 0);
    gluiSetMotion(gluiFindWidget("icon4"), 300.0f, -20.0f, 0.5f); // flying in: counted at rest
    Panel *hidden = gluiNewPanel("hidden", 0, 0, 0, 800, 600);
    button(hidden, "unseen", 0, 0, 0, 10, 10);
    gluiShowPanel(hidden, 0);
    Panel *top = gluiNewPanel("top", 0, 0, 0, 800, 600);
    button(top, "menu", 10, 10, 0, 128, 64);
    ASSERT_EQ(gluiScrollPanel(bar, 100, 0), 1);

    EXPECT_EQ(gluiVisibleWidgetRects(nullptr, 0), 1 + 19 + 1);
    std::vector<GluiWidgetRect> rects(21);
    ASSERT_EQ(gluiVisibleWidgetRects(rects.data(), 21), 21);
    std::vector<std::string> names;
    for (const GluiWidgetRect &r : rects) names.push_back(r.widget->name);
    EXPECT_EQ(names[0], "pinned");
    EXPECT_EQ(names[3], "icon2");
    EXPECT_EQ(names[4], "icon4");
    EXPECT_EQ(names[20], "menu");
    // The pinned widget stays put; the scrolled ones move left; none flies.
    EXPECT_EQ(rects[0].x, 5);
    EXPECT_EQ(rects[0].y, 500);
    EXPECT_EQ(rects[1].x, -100);
    EXPECT_EQ(rects[4].x, 4 * 70 - 100);
    EXPECT_EQ(rects[4].y, 540);
    EXPECT_EQ(rects[4].width, 60);
    EXPECT_EQ(rects[4].panel, bar);
    EXPECT_EQ(rects[20].width, 128);
    EXPECT_EQ(rects[20].height, 64);
    EXPECT_EQ(rects[20].panel, top);
    // A short buffer gets what fits and the full count.
    GluiWidgetRect two[2];
    EXPECT_EQ(gluiVisibleWidgetRects(two, 2), 21);
    EXPECT_STREQ(two[1].widget->name, "icon0");
}

TEST_F(WidgetTree, RadioGroupsSpanPanels)
{
    static const char *group = "mode";
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Panel *q = gluiNewPanel("q", 0, 0, 0, 800, 600);
    Widget *a = gluiNewRadio(p, group, "a", 0, 0, 0, 10, 10, nullptr, nullptr, record, 1);
    Widget *b = gluiNewRadio(q, group, "b", 20, 0, 0, 10, 10, nullptr, nullptr, record, 0);
    Widget *other = gluiNewRadio(q, "other", "c", 40, 0, 0, 10, 10, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(gluiIsSelected("a"), 1);
    EXPECT_EQ(gluiActivateWidget("b"), 1);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(other->state, 1);
    EXPECT_EQ(gluiActivateWidget("b"), 1); // already selected stays selected
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(gluiActivateWidget("c"), 1); // no callback: still activates
    EXPECT_EQ(other->state, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "b"}));
}

TEST_F(WidgetTree, TogglesInvertAndOtherKindsKeepTheirState)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *t = gluiNewToggle(p, "t", 0, 0, 0, 10, 10, nullptr, nullptr, record, 0);
    Widget *b = button(p, "b", 20, 0, 0, 10, 10);
    Widget *text = gluiNewText(p, "label", 40, 0, 0, 10, 10, "hello", 1);
    EXPECT_EQ(gluiActivateWidget("t"), 1);
    EXPECT_EQ(t->state, 1);
    EXPECT_EQ(gluiActivateWidget("t"), 1);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(gluiActivateWidget("b"), 1);
    EXPECT_EQ(gluiActivateWidget("label"), 1);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(text->state, 0);
    EXPECT_EQ(gluiIsSelected("b"), 0);
    EXPECT_EQ(gluiActivateWidget("missing"), 0);
    EXPECT_EQ(gluiActivateWidget(nullptr), 0);
    EXPECT_EQ(gluiIsSelected(nullptr), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"t", "t", "b"}));
}

// A callback that rebuilds its own screen, as the application's bars do.
static std::string rebuiltWith;
static void rebuild(const char *name)
{
    gluiDeletePanel("bar");
    Panel *p = gluiNewPanel("bar", 0, 0, 0, 800, 600);
    gluiNewButton(p, "again", 0, 0, 0, 10, 10, nullptr, nullptr, rebuild);
    rebuiltWith = name; // still readable after its widget was deleted
}

TEST_F(WidgetTree, CallbackMayDeleteItsOwnWidget)
{
    Panel *p = gluiNewPanel("bar", 0, 0, 0, 800, 600);
    gluiNewButton(p, "icon.mod", 0, 0, 0, 10, 10, nullptr, nullptr, rebuild);
    EXPECT_EQ(gluiActivateWidget("icon.mod"), 1);
    EXPECT_EQ(rebuiltWith, "icon.mod");
    EXPECT_EQ(gluiFindWidget("icon.mod"), nullptr);
    EXPECT_NE(gluiFindWidgetIn("again", "bar"), nullptr);
}

TEST_F(WidgetTree, FindAndSettersIgnoreNull)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Panel *q = gluiNewPanel("q", 0, 0, 0, 800, 600);
    Widget *first = button(p, "same", 0, 0, 0, 10, 10);
    Widget *second = button(q, "same", 0, 0, 0, 10, 10);
    EXPECT_EQ(gluiFindWidget("same"), first);
    EXPECT_EQ(gluiFindWidgetIn("same", "q"), second);
    EXPECT_EQ(gluiFindWidgetIn("same", "none"), nullptr);
    EXPECT_EQ(gluiFindWidgetIn(nullptr, "q"), nullptr);
    EXPECT_EQ(button(nullptr, "x", 0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(button(p, nullptr, 0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(gluiNewText(p, nullptr, 0, 0, 0, 1, 1, "t", 1), nullptr);
    int x = -1, y = -1, depth = -1;
    EXPECT_EQ(gluiGetPosition(nullptr, &x, &y, &depth), 0);
    gluiSetPosition(first, 3, 4, 5);
    EXPECT_EQ(gluiGetPosition(first, &x, &y, &depth), 1);
    EXPECT_EQ(x * 100 + y * 10 + depth, 345);
    gluiSetText(nullptr, "x");
    gluiShowWidget(nullptr, 0);
    gluiSetAlpha(nullptr, 0.5f);
    gluiSetPressAction(nullptr, 1);
    gluiSetInLayout(nullptr, 0);
    gluiFlyIn(nullptr);
    gluiSetMotion(nullptr, 1, 1, 1);
    gluiSetInvisibleColor(nullptr, 0, 0, 0);
    gluiShowPanel(nullptr, 0);
    gluiLayoutPanel(nullptr);
    EXPECT_EQ(gluiGetText(nullptr), nullptr);
    Widget *t = gluiNewTextField(p, "field", 0, 0, 0, 10, 10, "abc", 3);
    EXPECT_EQ(t->cursor, 1);
    EXPECT_EQ(t->alignment, 3);
    EXPECT_STREQ(gluiGetText(t), "abc");
    gluiSetText(t, "new");
    EXPECT_STREQ(gluiGetText(t), "new");
    gluiSetText(t, nullptr);
    EXPECT_EQ(gluiGetText(t), nullptr);
}

TEST_F(WidgetTree, MissingImagesGiveUntexturedWidgetsAndMessages)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *w = gluiNewButton(p, "b", 0, 0, 0, 10, 10, "/nonexistent/a.tga", nullptr, record);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->image, 0);
    EXPECT_EQ(w->alternateImage, 0);
    EXPECT_STREQ(gluiMessageAt(0), "cannot open TGA file: /nonexistent/a.tga");
    Widget *v = gluiNewImage(p, "i", 0, 0, 0, 10, 10, nullptr);
    EXPECT_EQ(v->image, 0);
    EXPECT_STREQ(gluiMessageAt(0), "Error in gluiOpenTGA (no name) ");
    // Deleting the panel closes no texture of untextured widgets.
    gluiClearMessages();
    EXPECT_EQ(gluiDeletePanel("p"), 1);
    EXPECT_STREQ(gluiMessageAt(0), "");
}

// ---- hover ----------------------------------------------------------------------

// The pointer moved to (x, y) with no button, as passive motion arrives.
static void pointerTo(int x, int y)
{
    WindowEvent e = {0, 0, 0, x, y, 0};
    gluiTranslateEvent(&e);
}

static void button1(int state, int x, int y)
{
    WindowEvent e = {0, 1, state, x, y, 0};
    gluiTranslateEvent(&e);
}

TEST_F(WidgetTree, HoverNamesTheWidgetOnlyAfterThePointerRestedOnItForTheDelay)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *a = button(p, "a", 0, 0, 0, 50, 50);
    Widget *b = button(p, "b", 100, 0, 0, 50, 50);
    gluiSetHandler(nullptr);
    gluiResetPointer();
    gluiHoverReset();
    gluiPointerLeft();
    struct Step {
        int x, y;         // pointer, -1 = left the window
        float now;        // ms
        const Widget *expected;
    };
    const Step steps[] = {
        {-1, -1, 1000, nullptr},  // no pointer
        {10, 10, 1000, nullptr},  // came onto a
        {20, 20, 1499, nullptr},  // moving within a does not restart the rest
        {20, 20, 1500, a},        // half a second on a
        {120, 10, 1600, nullptr}, // onto b: the rest starts again
        {120, 10, 2099, nullptr},
        {121, 11, 2100, b},
        {300, 300, 2200, nullptr}, // off every widget
        {300, 300, 9000, nullptr},
        {10, 10, 9000, nullptr},   // back on a: a fresh rest
        {10, 10, 9500, a},
        {-1, -1, 9600, nullptr},   // left the window
    };
    for (const Step &s : steps) {
        if (s.x < 0) gluiPointerLeft();
        else pointerTo(s.x, s.y);
        EXPECT_EQ(gluiHoverWidgetAt(s.now, 500.0f), s.expected) << s.x << "," << s.y << " at " << s.now;
    }
    // A hidden widget is not under the pointer.
    pointerTo(10, 10);
    gluiHoverWidgetAt(10000.0f, 500.0f);
    EXPECT_EQ(gluiHoverWidgetAt(10500.0f, 500.0f), a);
    gluiShowWidget(a, 0);
    EXPECT_EQ(gluiHoverWidgetAt(10600.0f, 500.0f), nullptr);
}

TEST_F(WidgetTree, NoHoverWhileAButtonIsHeldNorOnAClickedWidgetUntilThePointerLeavesIt)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *a = button(p, "a", 0, 0, 0, 50, 50);
    gluiSetHandler(nullptr);
    gluiResetPointer();
    gluiHoverReset();
    pointerTo(10, 10);
    gluiHoverWidgetAt(0.0f, 500.0f);
    EXPECT_EQ(gluiHoverWidgetAt(600.0f, 500.0f), a);
    button1(0, 10, 10); // pressed: a drag or a click is under way
    EXPECT_EQ(gluiHoverWidgetAt(700.0f, 500.0f), nullptr);
    EXPECT_EQ(gluiHoverWidgetAt(5000.0f, 500.0f), nullptr);
    button1(1, 10, 10);
    // Clicked: the pointer resting on it does not name it again...
    EXPECT_EQ(gluiHoverWidgetAt(5100.0f, 500.0f), nullptr);
    EXPECT_EQ(gluiHoverWidgetAt(9000.0f, 500.0f), nullptr);
    // ...until it has left and come back and rested again.
    pointerTo(400, 400);
    EXPECT_EQ(gluiHoverWidgetAt(9100.0f, 500.0f), nullptr);
    pointerTo(10, 10);
    EXPECT_EQ(gluiHoverWidgetAt(9200.0f, 500.0f), nullptr);
    EXPECT_EQ(gluiHoverWidgetAt(9700.0f, 500.0f), a);
    // A click between two looks counts as well.
    pointerTo(400, 400);
    gluiHoverWidgetAt(9750.0f, 500.0f);
    pointerTo(10, 10);
    gluiHoverWidgetAt(9760.0f, 500.0f);
    button1(0, 10, 10);
    button1(1, 10, 10);
    EXPECT_EQ(gluiHoverWidgetAt(9770.0f, 500.0f), nullptr);
    EXPECT_EQ(gluiHoverWidgetAt(10300.0f, 500.0f), nullptr);
    // A drag that ends on a widget counts as a press on it.
    pointerTo(400, 400);
    gluiHoverWidgetAt(10400.0f, 500.0f);
    button1(0, 400, 400);
    gluiHoverWidgetAt(10500.0f, 500.0f);
    pointerTo(10, 10);
    EXPECT_EQ(gluiHoverWidgetAt(11100.0f, 500.0f), nullptr);
    button1(1, 10, 10);
    EXPECT_EQ(gluiHoverWidgetAt(12100.0f, 500.0f), nullptr);
    // A bar rebuilt under a resting pointer: its new widget needs its own rest.
    gluiClearPanels();
    Panel *q = gluiNewPanel("q", 0, 0, 0, 800, 600);
    Widget *c = button(q, "c", 0, 0, 0, 50, 50);
    EXPECT_EQ(gluiHoverWidgetAt(12200.0f, 500.0f), nullptr);
    EXPECT_EQ(gluiHoverWidgetAt(12700.0f, 500.0f), c);
    calls.clear(); // the release clicked a
}

// ---- fly-in ---------------------------------------------------------------------

TEST_F(WidgetTree, FlyInLosesDampingTimesThreeTenthsOfTheOffsetEvery30Ms)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *w = button(p, "w", 100, 100, 0, 10, 10);
    gluiSetMotion(w, -200.0f, 0.0f, 0.5f);
    gluiAnimateWidgetsAt(w, 5000.0f);  // first step: no move
    EXPECT_EQ(w->offsetX, -200.0f);
    float t = 5000.0f;
    for (float expected : {-170.0f, -144.5f, -122.825f}) {
        gluiAnimateWidgetsAt(w, t += 30.0f);
        EXPECT_NEAR(w->offsetX, expected, 1e-3f);
    }
    EXPECT_EQ(w->offsetY, 0.0f);
    // On to home: every value outside (-3, 3) until it lands.
    float last = w->offsetX;
    for (int i = 0; i < 100 && w->offsetX != 0.0f; i++) {
        last = w->offsetX;
        gluiAnimateWidgetsAt(w, t += 30.0f);
    }
    EXPECT_EQ(w->offsetX, 0.0f);
    EXPECT_LE(last, -3.0f);
    EXPECT_GT(last, -3.0f / 0.85f);
    // gluiSetMotion clears the step time: the next step does not move.
    gluiSetMotion(w, 0.0f, 80.0f, 0.5f);
    EXPECT_EQ(w->lastTime, 0.0f);
    gluiAnimateWidgetsAt(w, t += 1000.0f);
    EXPECT_EQ(w->offsetY, 80.0f);
    EXPECT_EQ(gluiElapsedAt(w, t + 30.0f), 30.0f);
}

// A step of any length takes off (1 - damping x 0.3) ^ (elapsed / 30) of
// what is left; other dampings and step lengths tell damping from
// 1 - damping and the time scale.
TEST_F(WidgetTree, FlyInStepDecaysPer30MsOfElapsedTime)
{
    struct Case { float damping, step, start; float expected[3]; };
    const Case cases[] = {
        {0.8f, 100.0f, -200.0f, {-80.1202f, -32.0962f, -12.8578f}},
        {0.25f, 100.0f, 400.0f, {308.4602f, 237.8692f, 183.4329f}},
        {0.8f, 50.0f, -200.0f, {-126.5861f, -80.1202f, -50.7105f}},
    };
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *w = button(p, "w", 100, 100, 0, 10, 10);
    for (const Case &c : cases) {
        gluiSetMotion(w, c.start, c.start, c.damping);
        float t = 1000.0f;
        gluiAnimateWidgetsAt(w, t); // first step: no move
        EXPECT_EQ(w->offsetX, c.start);
        for (float expected : c.expected) {
            gluiAnimateWidgetsAt(w, t += c.step);
            EXPECT_NEAR(w->offsetX, expected, 2e-3f) << c.damping << " " << c.step;
            EXPECT_NEAR(w->offsetY, expected, 2e-3f) << c.damping << " " << c.step;
        }
    }
}

// Frames of 33.3 ms (30 a second), 16.7 ms (60) and 10 ms see the widget at
// the same place at the same time, all the way home.
TEST_F(WidgetTree, FlyInIsTheSameAtAnyFrameRate)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    const float steps[] = {1000.0f / 30.0f, 1000.0f / 60.0f, 10.0f};
    const float damping[] = {0.5f, 0.9f};
    for (float d : damping) {
        std::vector<float> at[3];
        for (int k = 0; k < 3; k++) {
            Widget *w = button(p, "w", 100, 100, 0, 10, 10);
            gluiSetMotion(w, -700.0f, 500.0f, d);
            double t = 2000.0;
            gluiAnimateWidgetsAt(w, (float)t);
            // Sample every 100 ms, a common multiple of the three frame lengths.
            for (int sample = 1; sample <= 12; sample++) {
                while (t < 2000.0 + 100.0 * sample - 1e-3) gluiAnimateWidgetsAt(w, (float)(t += steps[k]));
                at[k].push_back(w->offsetX);
                at[k].push_back(w->offsetY);
            }
        }
        for (size_t i = 0; i < at[0].size(); i++) {
            EXPECT_NEAR(at[0][i], at[1][i], 0.05f) << "damping " << d << " sample " << i;
            EXPECT_NEAR(at[0][i], at[2][i], 0.05f) << "damping " << d << " sample " << i;
        }
        EXPECT_NE(at[0][0], -700.0f) << "the widget moved";
    }
}

TEST_F(WidgetTree, LongFrameLandsTheWidgetInsteadOfThrowingIt)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    Widget *w = button(p, "w", 100, 100, 0, 10, 10);
    gluiSetMotion(w, 500.0f, -400.0f, 0.9f);
    gluiAnimateWidgetsAt(w, 1000.0f);
    gluiAnimateWidgetsAt(w, 1500.0f); // a stalled 500 ms frame
    EXPECT_EQ(w->offsetX, 0.0f);
    EXPECT_EQ(w->offsetY, 0.0f);
}

TEST_F(WidgetTree, FlyInStartsWithinTheWindow)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, 800, 600);
    for (int i = 0; i < 50; i++) {
        Widget *w = button(p, "w", 100, 100, 0, 40, 30);
        w->lastTime = 7.0f;
        gluiFlyIn(w);
        EXPECT_GE(w->offsetX, -800.0f);
        EXPECT_LE(w->offsetX, 760.0f);
        EXPECT_GE(w->offsetY, -600.0f);
        EXPECT_LE(w->offsetY, 570.0f);
        EXPECT_GE(w->damping, 0.5f);
        EXPECT_LE(w->damping, 0.9f);
        EXPECT_EQ(w->lastTime, 0.0f);
    }
}

// ---- message log -------------------------------------------------------------------

TEST(MessageLog, NineSlotsNewestFirstWithoutRepeats)
{
    gluiClearMessages();
    EXPECT_EQ(gluiMessageFlag(), 0);
    gluiMessage("one");
    gluiMessage("one");
    EXPECT_EQ(gluiMessageFlag(), 1);
    EXPECT_STREQ(gluiMessageAt(0), "one");
    EXPECT_STREQ(gluiMessageAt(1), "");
    gluiClearMessageFlag();
    gluiMessage("one");
    EXPECT_EQ(gluiMessageFlag(), 1); // set on every call, repeat or not
    for (int i = 2; i <= 10; i++) gluiMessage(("m" + std::to_string(i)).c_str());
    EXPECT_STREQ(gluiMessageAt(0), "m10");
    EXPECT_STREQ(gluiMessageAt(8), "m2"); // "one" was dropped
    EXPECT_STREQ(gluiMessageAt(9), "");
    EXPECT_STREQ(gluiMessageAt(-1), "");
    gluiMessage("m9"); // equal to an older slot, not the newest: stored again
    EXPECT_STREQ(gluiMessageAt(0), "m9");
    EXPECT_STREQ(gluiMessageAt(1), "m10");
    std::string longText(400, 'x');
    gluiMessage(longText.c_str());
    EXPECT_EQ(std::string(gluiMessageAt(0)), std::string(255, 'x'));
    gluiMessage(longText.c_str()); // the same text again keeps one slot
    EXPECT_STREQ(gluiMessageAt(1), "m9");
    gluiMessage(nullptr);
    EXPECT_STREQ(gluiMessageAt(1), "m9");
}

TEST(TextureRegistry, BadIdsAreLogged)
{
    gluiClearMessages();
    struct { int (*op)(int); int id; const char *message; } cases[] = {
        {gluiCloseTGA, 0, "Error in gluiCloseTGA (bad input)"},
        {gluiInitTexture, -1, "Error in gluiInitTexture (bad input)"},
        {gluiBindTexture, -2, "Error in gluiBindTexture (bad input)"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(c.op(c.id), 0) << c.message;
        EXPECT_STREQ(gluiMessageAt(0), c.message);
    }
    EXPECT_EQ(gluiSetInvisibleColorTGA(0, 0, 0, 0), 0);
    EXPECT_STREQ(gluiMessageAt(0), "Error in gluiSetInvisibleColorTGA (bad input)");
    EXPECT_EQ(gluiOpenTGA(nullptr), 0);
    EXPECT_STREQ(gluiMessageAt(0), "Error in gluiOpenTGA (no name) ");
}
