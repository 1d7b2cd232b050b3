// Font slots and text under Xvfb: lookup by family name and by path, empty
// slots, measuring, and a centred text widget landing where it should.
#include "glui/glui_text.h"
#include "glui/glui_widget.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>

// Draws text into a real GL window, reads the pixels back and compares where the ink lies with
// what the measuring functions reported. Font slots, panels and the clear colour outlive a single
// test, so SetUp puts them back to a known state and a test may empty or rescale a slot without
// restoring it. The ink search covers the whole back buffer, so a test that draws twice has to
// clear in between. Sizes are measured with the selected slot, which is why tests select a slot
// before they measure.
static const int W = 640, H = 480;

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but TearDown still runs, so clearing the
        // panels has to work without a window.
        if (!testGlWindow(W, H)) GTEST_SKIP() << "no display";
        gluiSetWidgetWindowSize(W, H);
        gluiClearPanels();
        gluiResetFonts();
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        // With GL_LEQUAL, something drawn later at the same depth still shows, so text and grounds
        // that share z = 0 appear in drawing order.
        glDepthFunc(GL_LEQUAL);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { gluiClearPanels(); }
    // Lit columns and rows (window coordinates, top-left origin) of the
    // back buffer: the ink's bounding box; false when nothing is lit.
    static bool inkBox(int *left, int *right, int *top, int *bottom, int threshold = 128)
    {
        // The box starts inside out, so the first lit pixel sets all four sides.
        std::vector<uint8_t> p = testReadPixels(0, 0, W, H);
        *left = W; *right = -1; *top = H; *bottom = -1;
        for (int row = 0; row < H; row++)
            for (int x = 0; x < W; x++) {
                const uint8_t *c = &p[((size_t)row * W + x) * 3];
                // Red alone is enough because the ink is white on black or grey. Faint antialiased
                // edges fall below the threshold, so the box can be slightly tighter than the
                // glyphs.
                if (c[0] < threshold) continue;
                // GL rows count from the bottom: row 0 becomes y = 479 and row 479 becomes y = 0.
                int y = H - 1 - row;
                if (x < *left) *left = x;
                if (x > *right) *right = x;
                if (y < *top) *top = y;
                if (y > *bottom) *bottom = y;
            }
        return *right >= 0;
    }
};

TEST_F(Text, ArialResolvesThroughFontconfigAndPathsWork)
{
    ASSERT_EQ(gluiFontLoaded(0), 1) << "Arial must resolve (fonts-liberation)";
    std::string path = gluiFontPath(0);
    EXPECT_NE(path.find(".ttf"), std::string::npos) << path;
    EXPECT_EQ(gluiFontLoaded(1), 0);
    // The resolved file also loads by its path, and replaces a loaded slot.
    EXPECT_EQ(gluiLoadFont(2, "Arial", 20), 1);
    EXPECT_EQ(gluiLoadFont(2, path.c_str(), 12), 1);
    EXPECT_EQ(path, gluiFontPath(2));
    // Fills slots 0 and 1 again and drops whatever else was loaded, here slot 2.
    gluiLoadDefaultFonts();
    EXPECT_EQ(gluiFontLoaded(0), 1);
    EXPECT_EQ(gluiFontLoaded(1), 1);
    EXPECT_EQ(gluiFontLoaded(2), 0); // the reset released it
}

TEST_F(Text, BadSlotsAndMissingFontsLeaveSlotsEmpty)
{
    std::string dir = testTempDir();
    ASSERT_TRUE(testWriteFile(dir + "/empty.ttf", ""));
    ASSERT_TRUE(testWriteFile(dir + "/junk.ttf", std::string(2000, 'j')));
    EXPECT_EQ(gluiLoadFont(14, "Arial", 36), 0);
    EXPECT_EQ(gluiLoadFont(-1, "Arial", 36), 0);
    EXPECT_EQ(gluiSelectFont(14), 0);
    EXPECT_EQ(gluiSetFontScale(-1, 1, 1, 1), 0);
    // An unload outside the slot range must do nothing, which the check of slot 0 confirms.
    gluiUnloadFont(99);
    EXPECT_EQ(gluiFontLoaded(0), 1);
    const std::string bad[] = {"/nonexistent/font.ttf", dir + "/empty.ttf", dir + "/junk.ttf",
                               std::string(985, 'a'), ""};
    for (const std::string &name : bad) {
        // Refilled on each pass, so the empty slot afterwards shows that a failed load releases
        // the old font rather than keeping it.
        ASSERT_EQ(gluiLoadFont(3, "Arial", 20), 1);
        EXPECT_EQ(gluiLoadFont(3, name.c_str(), 20), 0) << name.substr(0, 40);
        EXPECT_EQ(gluiFontLoaded(3), 0);
    }
    EXPECT_EQ(gluiLoadFont(3, nullptr, 20), 0);
    EXPECT_EQ(gluiSelectFont(3), 0);
    EXPECT_EQ(gluiSetFontScale(3, 2, 2, 2), 0);
}

TEST_F(Text, EmptySelectedSlotMeasuresZeroAndDrawsNothing)
{
    ASSERT_EQ(gluiLoadFont(4, "Arial", 30), 1);
    ASSERT_EQ(gluiSelectFont(4), 1);
    float w = -1, h = -1;
    EXPECT_EQ(gluiTextSize("Hello", &w, &h), 1);
    EXPECT_GT(w, 0.0f);
    // Slot 4 stays selected while empty, so measuring must fail and overwrite the earlier sizes
    // with 0.
    gluiUnloadFont(4);
    EXPECT_EQ(gluiTextSize("Hello", &w, &h), 0);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    gluiSelectFont(0);
    EXPECT_EQ(gluiTextSize(nullptr, &w, &h), 0);
    // Text widgets draw with slot 0; with it empty they draw nothing.
    gluiUnloadFont(0);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *t = gluiNewText(p, "t", 100, 200, 0, 200, 40, "Hello", 1);
    gluiDrawWidget(t);
    int l, r, top, b;
    EXPECT_FALSE(inkBox(&l, &r, &top, &b));
}

TEST_F(Text, ScaleMultipliesTheMeasuredSize)
{
    float w1, h1, w2, h2;
    ASSERT_EQ(gluiSelectFont(0), 1);
    ASSERT_EQ(gluiTextSize("Orvalo", &w1, &h1), 1);
    // Different factors per axis would expose swapped ones: a text of 80 by 30 must become 160 by
    // 15.
    ASSERT_EQ(gluiSetFontScale(0, 2.0f, 0.5f, 1.0f), 1);
    ASSERT_EQ(gluiTextSize("Orvalo", &w2, &h2), 1);
    EXPECT_FLOAT_EQ(w2, 2.0f * w1);
    EXPECT_FLOAT_EQ(h2, 0.5f * h1);
}

TEST_F(Text, CentredTextSpansHalfItsWidthEachSide)
{
    float width, height;
    gluiSelectFont(0);
    ASSERT_EQ(gluiTextSize("Hello", &width, &height), 1);
    // A wide enough text keeps the alignments apart despite the tolerance of 4: at width 60 the
    // ink starts near 270 when centred, 240 when right-aligned and 300 when left-aligned.
    ASSERT_GT(width, 60.0f);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    // The widget's 10 by 10 size is smaller than the text, so the ink is placed by x = 300 and the
    // alignment, not by the widget's width.
    Widget *t = gluiNewText(p, "t", 300, 200, 0, 10, 10, "Hello", 3);
    gluiDrawWidget(t);
    int left, right, top, bottom;
    ASSERT_TRUE(inkBox(&left, &right, &top, &bottom));
    // The ink starts at the first glyph's bearing, a pixel or two in.
    EXPECT_NEAR(left, 300 - width / 2, 4);
    // right is the last lit column, so one is added to compare it with the text's outer edge.
    EXPECT_NEAR(right + 1, 300 + width / 2, 4);
    // Baseline at y = 200 from the top: the capitals stand on it.
    EXPECT_NEAR(bottom, 199, 2);
    // "Hello" has no descenders, so the ink from capital top to baseline can match the measured
    // height.
    EXPECT_NEAR(bottom - top + 1, height, 3);

    // Right alignment ends the text at x; left starts it there.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Changed on the existing widget: drawing must read the alignment each time.
    t->alignment = 2;
    gluiDrawWidget(t);
    ASSERT_TRUE(inkBox(&left, &right, &top, &bottom));
    EXPECT_NEAR(right + 1, 300, 4);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    t->alignment = 1;
    gluiDrawWidget(t);
    ASSERT_TRUE(inkBox(&left, &right, &top, &bottom));
    EXPECT_NEAR(left, 300, 4);
}

TEST_F(Text, TextFieldDrawsTheCursorBarAfterTheText)
{
    float width, height;
    gluiSelectFont(0);
    ASSERT_EQ(gluiTextSize("ab", &width, &height), 1);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    // The plain text is the reference: a field at the same place must start its ink in the same
    // column.
    Widget *plain = gluiNewText(p, "plain", 100, 200, 0, 10, 10, "ab", 1);
    gluiDrawWidget(plain);
    int l1, r1, t1, b1;
    ASSERT_TRUE(inkBox(&l1, &r1, &t1, &b1));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Widget *field = gluiNewTextField(p, "field", 100, 200, 0, 10, 10, "ab", 1);
    gluiDrawWidget(field);
    int l2, r2, t2, b2;
    ASSERT_TRUE(inkBox(&l2, &r2, &t2, &b2));
    EXPECT_EQ(l2, l1);
    // The bar starts 2 pixels after the measured width.
    EXPECT_GT(r2, 100 + width + 2);
    EXPECT_LT(r2, 100 + width + 2 + 15);
}

// A grey scene, so the box's dark ground and its white lines both show.
static void greyScene()
{
    // This clear colour stays set after the call; the next SetUp puts black back.
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Takes y from the top, as widgets do: y = 52 reads GL row 427.
static TestRgb topLeftPixel(int x, int y) { return testPixel(x, H - 1 - y); }

TEST_F(Text, TextBoxDrawsItsGroundAndItsTwoColumnsWhereMeasured)
{
    ASSERT_EQ(gluiLoadFont(2, "Arial", 18), 1);
    const char *lines[] = {"Left drag\tturns the view", "F1\thelp", "one column only"};
    // The caller supplies the corner (60, 50) and the padding 8; measuring fills in the sizes,
    // line height and column.
    GluiTextBox box = {60.0f, 50.0f, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f};
    ASSERT_EQ(gluiMeasureTextBox(2, lines, 3, &box), 1);
    float firstWidth, h, secondWidth;
    gluiSelectFont(2);
    gluiTextSize("Left drag", &firstWidth, &h);
    gluiTextSize("turns the view", &secondWidth, &h);
    // Only lines with a tab widen the first column: "one column only" is longer than "Left drag"
    // but does not move it. The gap between the columns is one line height.
    EXPECT_NEAR(box.column, firstWidth + box.lineHeight, 0.01f);
    EXPECT_NEAR(box.width, box.column + secondWidth + 16.0f, 0.01f);
    EXPECT_NEAR(box.height, 3.0f * box.lineHeight + 16.0f, 0.01f);
    EXPECT_GT(box.lineHeight, 15.0f);
    EXPECT_LT(box.lineHeight, 30.0f);

    greyScene();
    gluiDrawTextBox(2, lines, 3, &box, 0.9f);
    // White ink only inside the box; the ground darkens the grey there.
    int left, right, top, bottom;
    // A threshold of 200 passes the white ink and leaves out the grey scene at about 128.
    ASSERT_TRUE(inkBox(&left, &right, &top, &bottom, 200));
    EXPECT_GE(left, 60 + 8 - 1);
    EXPECT_LE(right, (int)(60 + box.width));
    EXPECT_GE(top, 50 + 8 - 2);
    EXPECT_LE(bottom, (int)(50 + box.height));
    // Two pixels inside the corner, within the padding, so no glyph reaches it. At opacity 0.9 a
    // black ground leaves about 13 of the grey's 128.
    TestRgb ground = topLeftPixel(62, 52);
    EXPECT_LT(ground.r, 40) << "ground inside the padding";
    TestRgb outside = topLeftPixel(55, 45);
    EXPECT_TRUE(testNear(outside, 128, 128, 128, 3)) << outside.r;
    TestRgb past = topLeftPixel((int)(60 + box.width) + 3, 60);
    EXPECT_TRUE(testNear(past, 128, 128, 128, 3)) << past.r;
    // The second column: ink of "helps" starts at the column, not before:
    // the row of the second line has no white between "F1" and the column.
    std::vector<uint8_t> p = testReadPixels(0, 0, W, H);
    // The pixel rows of the second line: with a line height of 20 they run from 78 up to 98.
    int rowTop = (int)(50 + 8 + box.lineHeight), rowBottom = (int)(50 + 8 + 2 * box.lineHeight);
    float f1Width;
    gluiTextSize("F1", &f1Width, &h);
    int gapLeft = (int)(60 + 8 + f1Width + 3), gapRight = (int)(60 + 8 + box.column - 2);
    // Starts at W, so finding no ink at all fails the upper bound below.
    int secondInk = W;
    for (int y = rowTop; y < rowBottom; y++)
        for (int x = gapLeft; x < (int)(60 + box.width); x++) {
            const uint8_t *c = &p[((size_t)(H - 1 - y) * W + x) * 3];
            if (c[0] > 160 && x < secondInk) secondInk = x;
        }
    EXPECT_GE(secondInk, gapRight) << "gap from " << gapLeft;
    EXPECT_LE(secondInk, (int)(60 + 8 + box.column + 4));
}

TEST_F(Text, TopLayerLiesOverEveryWidgetAndAnEmptySlotMeasuresNothing)
{
    // The callback is a lambda without captures, so what it draws has to be static.
    static const char *line[] = {"Over"};
    static GluiTextBox box;
    // Assigned here rather than in the declaration, because a static's initialiser runs only once
    // even if the test is repeated in one process.
    box = GluiTextBox{20.0f, 20.0f, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f};
    ASSERT_EQ(gluiMeasureTextBox(0, line, 1, &box), 1);
    greyScene();
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    gluiNewButton(p, "white", 0, 0, 0, W, H, nullptr, nullptr, nullptr); // untextured: white
    gluiSetTopLayer([] { gluiDrawTextBox(0, line, 1, &box, 1.0f); });
    // The panels go first and the top layer after them; the button fills the window, so a dark
    // pixel proves that the box covered it.
    gluiDrawPanels(gluiPanelList());
    gluiDrawTopLayer();
    gluiSetTopLayer(nullptr);
    EXPECT_LT(topLeftPixel(22, 22).r, 30) << "the ground covers the widget";
    EXPECT_GT(topLeftPixel(10, 10).r, 250) << "the widget beside it";
    // Nothing set: nothing drawn.
    gluiDrawTopLayer();
    EXPECT_LT(topLeftPixel(22, 22).r, 30);
    // The sizes start at 5 so that the zero shows the failed measurement cleared them.
    GluiTextBox empty = {0, 0, 5, 5, 0, 0, 0};
    EXPECT_EQ(gluiMeasureTextBox(9, line, 1, &empty), 0);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(gluiMeasureTextBox(0, line, 0, &empty), 0);
}
