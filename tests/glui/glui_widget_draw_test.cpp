// The widget overlay under Xvfb: textured widgets upright at their pixels,
// alpha, alternate images, colour keying, scrolling, hidden panels, and a
// click at a widget's pixels through the toolkit's event translation.
#include "glui/glui_texture.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "tests/support/test_tga.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <string>

static const int W = 400, H = 300;
static const TestColour RED = {255, 0, 0}, GREEN = {0, 255, 0}, BLUE = {0, 0, 255};

class Overlay : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        if (!testGlWindow(W, H)) GTEST_SKIP() << "no display";
        gluiSetWidgetWindowSize(W, H);
        gluiClearPanels();
        gluiClearMessages();
        dir = testTempDir();
        clear(0, 0, 0);
    }
    void TearDown() override { gluiClearPanels(); }
    static void clear(float r, float g, float b)
    {
        glDisable(GL_BLEND);
        glClearColor(r, g, b, 0);
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Writes a TGA file into the test's folder and answers its path.
    std::string tga(const char *name, int w, int h, std::function<TestColour(int, int)> at)
    {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(testWriteFile(path, testTgaBytes(w, h, 24, at)));
        return path;
    }
    std::string solid(const char *name, TestColour c)
    {
        return tga(name, 2, 2, [c](int, int) { return c; });
    }
    // The pixel at window coordinates with the origin at the top left.
    static TestRgb at(int x, int y) { return testPixel(x, H - 1 - y); }
};

#define EXPECT_RGB(pixel, red, green, blue)                                               \
    do {                                                                                  \
        TestRgb p_ = (pixel);                                                             \
        EXPECT_TRUE(testNear(p_, red, green, blue)) << p_.r << "," << p_.g << "," << p_.b; \
    } while (0)

TEST_F(Overlay, TexturedButtonIsUprightAtItsPixels)
{
    // Top half red, bottom half blue in the picture.
    std::string path = tga("half.tga", 4, 4, [](int, int y) { return y < 2 ? RED : BLUE; });
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *b = gluiNewButton(p, "b", 100, 50, 0, 64, 64, path.c_str(), nullptr, nullptr);
    ASSERT_NE(b->image, 0);
    gluiDrawPanels(gluiPanelList());
    // Texture rows 0-1 (red) cover y 50..82, rows 2-3 (blue) y 82..114;
    // sample away from the edges, where linear filtering mixes neighbours.
    EXPECT_RGB(at(132, 66), 255, 0, 0);
    EXPECT_RGB(at(116, 66), 255, 0, 0);
    EXPECT_RGB(at(132, 98), 0, 0, 255);
    EXPECT_RGB(at(148, 98), 0, 0, 255);
    EXPECT_RGB(at(98, 66), 0, 0, 0);   // left of the widget
    EXPECT_RGB(at(132, 48), 0, 0, 0);  // above it
    EXPECT_RGB(at(166, 98), 0, 0, 0);  // right of it
    EXPECT_RGB(at(132, 116), 0, 0, 0); // below it
}

TEST_F(Overlay, AlphaBlendsOverWhatIsBehind)
{
    std::string path = solid("green.tga", GREEN);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *half = gluiNewImage(p, "half", 10, 10, 0, 40, 40, path.c_str());
    Widget *full = gluiNewImage(p, "full", 60, 10, 0, 40, 40, path.c_str());
    gluiSetAlpha(half, 0.45f);
    clear(0, 0, 1);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(30, 30), 0, 115, 140);   // 0.45 green over 0.55 blue
    EXPECT_RGB(at(80, 30), 0, 255, 0);
    // With alpha 1.0 and an RGB texture blending stays off.
    gluiDrawWidget(full);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Overlay, ToggleShowsItsAlternateImageWhileSelected)
{
    std::string off = solid("off.tga", RED), on = solid("on.tga", GREEN);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *t = gluiNewToggle(p, "t", 20, 20, 0, 30, 30, off.c_str(), on.c_str(), nullptr, 1);
    Widget *single = gluiNewToggle(p, "s", 80, 20, 0, 30, 30, off.c_str(), nullptr, nullptr, 1);
    EXPECT_EQ(single->alternateImage, single->image);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(35, 35), 0, 255, 0);
    EXPECT_RGB(at(95, 35), 255, 0, 0);
    gluiActivateWidget("t");
    EXPECT_EQ(t->state, 0);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(35, 35), 255, 0, 0);
}

TEST_F(Overlay, ColourKeyingMakesExactlyTheKeyPixelsTransparent)
{
    // Pairs of columns: black (the key), near-black, white, black; each
    // colour two texels wide so filtering between them keeps it pure.
    std::string path = tga("key.tga", 8, 1, [](int x, int) {
        const TestColour c[] = {{0, 0, 0}, {1, 0, 0}, {255, 255, 255}, {0, 0, 0}};
        return c[x / 2];
    });
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *w = gluiNewImage(p, "w", 0, 0, 0, 320, 40, path.c_str());
    int before = w->image;
    gluiSetInvisibleColor(w, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(w->image, 0);
    EXPECT_NE(w->image, before);
    EXPECT_EQ(w->alternateImage, w->image); // one copy serves both
    EXPECT_EQ(gluiTextureCount(), 1);       // the widget's source was closed
    clear(0, 0, 1);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(40, 20), 0, 0, 255);   // key pixel: the background shows
    EXPECT_RGB(at(120, 20), 1, 0, 0);    // near-black stays opaque
    EXPECT_RGB(at(200, 20), 255, 255, 255);
    EXPECT_RGB(at(280, 20), 0, 0, 255);
}

TEST_F(Overlay, ScrolledPanelMovesOnlyWidgetsInLayout)
{
    std::string red = solid("red.tga", RED), green = solid("green.tga", GREEN);
    Panel *bar = gluiNewPanel("bar", 0, 0, 0, W, H);
    Widget *pinned = gluiNewImage(bar, "pinned", 10, 200, 0, 30, 30, green.c_str());
    gluiSetInLayout(pinned, 0);
    for (int i = 0; i < 10; i++)
        gluiNewImage(bar, ("i" + std::to_string(i)).c_str(), i * 60, 250, 0, 50, 40, red.c_str());
    ASSERT_EQ(gluiScrollPanel(bar, 40, 0), 1);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(5, 270), 255, 0, 0);   // icon 0 now spans -40..10
    EXPECT_RGB(at(15, 270), 0, 0, 0);    // gap between icons 0 and 1
    EXPECT_RGB(at(25, 215), 0, 255, 0);  // pinned widget did not move
    EXPECT_EQ(gluiWidgetAt(25, 215), pinned);
    EXPECT_EQ(gluiWidgetAt(5, 270), gluiFindWidget("i0"));
}

TEST_F(Overlay, ColourImageFillsItsRectangleAndClosesItsTexture)
{
    int before = gluiTextureCount();
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *band = gluiNewColorImage(p, "band", 20, 30, 0, 100, 40, 0.2f, 0.4f, 0.8f);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->kind, GLUI_KIND_IMAGE);
    EXPECT_EQ(gluiTextureCount(), before + 1);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(21, 31), 51, 102, 204);
    EXPECT_RGB(at(118, 68), 51, 102, 204);
    EXPECT_RGB(at(70, 28), 0, 0, 0);
    EXPECT_RGB(at(122, 50), 0, 0, 0);
    gluiDeletePanel("p");
    EXPECT_EQ(gluiTextureCount(), before);
}

TEST_F(Overlay, HiddenPanelDrawsNothingAndItsFlyInWaits)
{
    std::string red = solid("red.tga", RED);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *w = gluiNewImage(p, "w", 50, 50, 0, 40, 40, red.c_str());
    gluiSetMotion(w, -40.0f, 0.0f, 0.5f);
    gluiShowPanel(p, 0);
    gluiDrawPanels(gluiPanelList());
    EXPECT_EQ(w->lastTime, 0.0f);
    EXPECT_RGB(at(70, 70), 0, 0, 0);
    gluiShowPanel(p, 1);
    gluiDrawPanels(gluiPanelList());
    EXPECT_NE(w->lastTime, 0.0f);
    // The first step does not move: drawn 40 pixels left of its place.
    EXPECT_EQ(w->offsetX, -40.0f);
    EXPECT_RGB(at(30, 70), 255, 0, 0);
    EXPECT_RGB(at(70, 70), 0, 0, 0);
}

// Leftmost red column of row y (window coordinates), or -1.
static int redLeft(int y)
{
    for (int x = 0; x < W; x++)
        if (testNear(testPixel(x, H - 1 - y), 255, 0, 0, 20)) return x;
    return -1;
}

TEST_F(Overlay, FlyInSettlesFrameByFrame)
{
    std::string red = solid("red.tga", RED);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *w = gluiNewImage(p, "w", 250, 100, 0, 40, 40, red.c_str());
    gluiSetMotion(w, -200.0f, 0.0f, 0.5f);
    // Frames 100 ms apart: at -200 (first step does not move), then 0.85
    // of the rest per 30 ms (damping 0.5 x 0.3 taken off each 30 ms).
    const int expected[] = {50, 134, 182, 211, 227, 237, 242, 245, 250};
    float now = 20000.0f;
    for (int left : expected) {
        clear(0, 0, 0);
        gluiDrawPanelsAt(gluiPanelList(), now);
        EXPECT_NEAR(redLeft(120), left, 1) << "at " << now;
        now += 100.0f;
    }
    EXPECT_EQ(w->offsetX, 0.0f);
}

TEST_F(Overlay, UntexturedWidgetDrawsWhite)
{
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *w = gluiNewButton(p, "w", 50, 50, 0, 40, 40, (dir + "/missing.tga").c_str(), nullptr,
                              nullptr);
    EXPECT_EQ(w->image, 0);
    EXPECT_EQ(std::string(gluiMessageAt(0)), "cannot open TGA file: " + dir + "/missing.tga");
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(70, 70), 255, 255, 255);
}

TEST_F(Overlay, TintMultipliesThePictureUntilItIsTakenOff)
{
    std::string path = solid("white.tga", TestColour{255, 255, 255});
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *w = gluiNewButton(p, "w", 50, 50, 0, 40, 40, path.c_str(), nullptr, nullptr);
    gluiSetTint(w, 1, 1.0f, 0.5f, 0.25f);
    gluiDrawPanels(gluiPanelList());
    TestRgb tinted = at(70, 70);
    EXPECT_TRUE(testNear(tinted, 255, 128, 64, 4)) << tinted.r << "," << tinted.g << "," << tinted.b;
    gluiSetTint(w, 0, 0.0f, 0.0f, 0.0f);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(at(70, 70), 255, 255, 255);
    gluiSetTint(nullptr, 1, 0, 0, 0); // no widget: nothing happens
}

TEST_F(Overlay, ArrowOverThePictureAlongItsDirection)
{
    std::string blue = solid("blue.tga", BLUE);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *w = gluiNewButton(p, "w", 100, 50, 0, 64, 64, blue.c_str(), nullptr, nullptr);
    const float cx = 132.0f, cy = 82.0f;
    // A window point a along the direction and b across it from the centre.
    auto along = [&](float ux, float uy, float a, float b) {
        return at((int)std::lround(cx + ux * a - uy * b), (int)std::lround(cy + uy * a + ux * b));
    };
    const float dirs[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0.7071f, -0.7071f}, {-0.6f, 0.8f}};
    for (const auto &d : dirs) {
        SCOPED_TRACE(testing::Message() << d[0] << ", " << d[1]);
        clear(0, 0, 0);
        gluiSetArrow(w, d[0] * 3.0f, d[1] * 3.0f); // any length: a direction
        EXPECT_NEAR(w->arrowX * w->arrowX + w->arrowY * w->arrowY, 1.0f, 1e-5f);
        gluiDrawPanels(gluiPanelList());
        EXPECT_RGB(along(d[0], d[1], 0, 0), 255, 255, 255);      // the shaft
        EXPECT_RGB(along(d[0], d[1], 22, 0), 255, 255, 255);     // both heads
        EXPECT_RGB(along(d[0], d[1], -22, 0), 255, 255, 255);
        EXPECT_RGB(along(d[0], d[1], 0, 22), 0, 0, 255);         // across: the picture
        EXPECT_RGB(along(d[0], d[1], 0, -22), 0, 0, 255);
        EXPECT_RGB(along(d[0], d[1], 24, 13), 0, 0, 255);        // beside a head
        if (d[0] == 0.0f || d[1] == 0.0f) {
            TestRgb rim = along(d[0], d[1], 8, 5);                // the dark rim of the shaft
            EXPECT_LT(rim.r + rim.g + rim.b, 120) << rim.r << "," << rim.g << "," << rim.b;
        }
    }
    // Dimmed with the widget: the picture, the rim and the white each at 0.45.
    clear(0, 0, 0);
    gluiSetArrow(w, 1, 0);
    gluiSetAlpha(w, 0.45f);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(along(1, 0, 0, 0), 120, 120, 156);
    // No direction: no arrow.
    clear(0, 0, 0);
    gluiSetAlpha(w, 1.0f);
    gluiSetArrow(w, 0, 0);
    gluiDrawPanels(gluiPanelList());
    EXPECT_RGB(along(1, 0, 0, 0), 0, 0, 255);
    gluiSetArrow(nullptr, 1, 0);
}

TEST_F(Overlay, DeletingAPanelClosesEachTextureOnce)
{
    std::string red = solid("red.tga", RED), green = solid("green.tga", GREEN);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    gluiNewButton(p, "shared", 0, 0, 0, 10, 10, red.c_str(), nullptr, nullptr);
    gluiNewToggle(p, "pair", 20, 0, 0, 10, 10, red.c_str(), green.c_str(), nullptr, 0);
    EXPECT_EQ(gluiTextureCount(), 3);
    gluiClearMessages();
    EXPECT_EQ(gluiDeletePanel("p"), 1);
    EXPECT_EQ(gluiTextureCount(), 0);
    EXPECT_STREQ(gluiMessageAt(0), ""); // nothing was closed twice
}

// ---- clicks through the event translation ------------------------------------------

static int clicks = 0;
static void countClick(const char *) { clicks++; }

static void mouse(int state, int x, int y)
{
    WindowEvent e = {0, 1, state, x, y, 0};
    gluiTranslateEvent(&e);
}

TEST_F(Overlay, ClickAtAWidgetsPixelsRunsItsCallback)
{
    std::string red = solid("red.tga", RED);
    Panel *p = gluiNewPanel("p", 0, 0, 0, W, H);
    Widget *b = gluiNewButton(p, "b", 200, 100, 0, 50, 50, red.c_str(), nullptr, countClick);
    Widget *fast = gluiNewButton(p, "fast", 300, 100, 0, 50, 50, red.c_str(), nullptr, countClick);
    gluiSetPressAction(fast, 1);
    gluiDrawPanels(gluiPanelList());
    ASSERT_TRUE(testNear(at(225, 125), 255, 0, 0));
    gluiResetPointer();
    clicks = 0;
    mouse(0, 225, 125);
    EXPECT_EQ(clicks, 0); // a plain button acts on release
    mouse(1, 225, 125);
    EXPECT_EQ(clicks, 1);
    clicks = 0;
    mouse(0, 325, 125);
    EXPECT_EQ(clicks, 1); // press action: on press, and again on release
    mouse(1, 325, 125);
    EXPECT_EQ(clicks, 2);
    clicks = 0;
    mouse(0, 225, 125); // released elsewhere: nothing
    mouse(1, 100, 250);
    EXPECT_EQ(clicks, 0);
    (void)b;
}
