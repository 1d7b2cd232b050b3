// The screens, bars and the view in the application's own window: the
// splash and its start button, the main screen's widgets at several
// widths, the menu, restarts, mode buttons, part lists, the render menu,
// the view-state rules of the handler, resizes, the web buttons; and the
// real program ending on Escape.
#include "tests/app/app_test_kit.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "platform/platform.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include "glui/glui_texture.h"
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {


struct Box {
    int x, y, w, h;
};

Box box(const Widget *w) { return w ? Box{w->x, w->y, w->width, w->height} : Box{-1, -1, -1, -1}; }

TEST(AppScreens, SplashPictureIsCentredFourByThree)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    struct Case {
        int w, h;
        Box picture;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1023, 768}},
        {768, 1024, {0, 224, 768, 576}},
        {1920, 1080, {240, 0, 1439, 1080}},
    };
    for (const Case &c : cases) {
        testAppStart(kit, c.w, c.h, 1);
        Box b = box(testWidget("welcome", "splash"));
        EXPECT_EQ(b.x, c.picture.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.picture.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.picture.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.picture.h) << c.w << "x" << c.h;
        // Beside the picture, bands in its edge's colour: none at 4:3 (the
        // one column left at 1024 x 768 is too thin to matter).
        for (const char *band : {"bandleft", "bandright", "bandtop", "bandbottom"}) {
            Widget *w = testWidget(band, "splash");
            if (!w) continue;
            EXPECT_TRUE(w->width > 0 && w->height > 0) << band;
            EXPECT_NE(w->image, 0) << band;
        }
        EXPECT_EQ(testWidget("white", "splash"), nullptr);
    }
}

TEST(AppScreens, SplashBandsTakeThePicturesEdgeColoursAndStartSitsOnIt)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    // A 40 x 30 picture: top row dark blue, bottom row brown, left column
    // green, right column grey (the corners belong to the rows).
    testWriteFile(kit.kitFile("glui/splash.tga"), testTgaBytes(40, 30, 24, [](int x, int y) {
        if (y == 0) return TestColour{20, 30, 90};
        if (y == 29) return TestColour{120, 60, 30};
        if (x == 0) return TestColour{0, 200, 0};
        if (x == 39) return TestColour{128, 128, 128};
        return TestColour{255, 255, 255};
    }));
    struct Band {
        const char *name;
        int x, y, w, h;
        int r, g, b; // mean of the picture's edge, 0..255
    };
    struct Case {
        int w, h;
        Box picture;
        Band bands[2];
    };
    // Left and right columns hold two rows' corners each: 28 of 30 pixels
    // are green (grey), 2 are the corner rows' colours.
    const Case cases[] = {
        {480, 720, {0, 180, 480, 360}, {{"bandtop", 0, 0, 480, 180, 20, 30, 90},
                                        {"bandbottom", 0, 540, 480, 180, 120, 60, 30}}},
        {1280, 1024, {0, 32, 1280, 960}, {{"bandtop", 0, 0, 1280, 32, 20, 30, 90},
                                          {"bandbottom", 0, 992, 1280, 32, 120, 60, 30}}},
        {1920, 1080, {240, 0, 1439, 1080}, {{"bandleft", 0, 0, 240, 1080, 5, 190, 4},
                                            {"bandright", 1679, 0, 241, 1080, 124, 122, 123}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        testAppStart(kit, c.w, c.h, 1);
        for (int i = 0; i < 20 && !testWidget("start", "splash"); i++) testAppFrames(1);
        Box p = box(testWidget("welcome", "splash"));
        EXPECT_EQ(p.x, c.picture.x);
        EXPECT_EQ(p.y, c.picture.y);
        EXPECT_EQ(p.w, c.picture.w);
        EXPECT_EQ(p.h, c.picture.h);
        for (const Band &b : c.bands) {
            Widget *w = testWidget(b.name, "splash");
            ASSERT_NE(w, nullptr) << b.name;
            EXPECT_EQ(box(w).x, b.x) << b.name;
            EXPECT_EQ(box(w).y, b.y) << b.name;
            EXPECT_EQ(box(w).w, b.w) << b.name;
            EXPECT_EQ(box(w).h, b.h) << b.name;
            const unsigned char *px = gluiTexturePixels(w->image);
            ASSERT_NE(px, nullptr) << b.name;
            EXPECT_NEAR(px[0], b.r, 1) << b.name;
            EXPECT_NEAR(px[1], b.g, 1) << b.name;
            EXPECT_NEAR(px[2], b.b, 1) << b.name;
        }
        // The start button lies on the picture, at its lower left corner.
        Box start = box(testWidget("start", "splash"));
        AppSizes z = appSizes();
        EXPECT_EQ(start.x, p.x + (int)z.gap);
        EXPECT_EQ(start.y, (int)((float)(p.y + p.h) - ((float)z.button + z.gap)));
        EXPECT_GE(start.x, p.x);
        EXPECT_GE(start.y, p.y);
        EXPECT_LE(start.x + start.w, p.x + p.w);
        EXPECT_LE(start.y + start.h, p.y + p.h);
    }
}

TEST(AppScreens, StartComesWhenTheRootHasLoadedAndThePictureStartsEarlier)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit, 1024, 768, 1);
    ASSERT_NE(gApp.splashPanel, nullptr);
    // The window's first size arrives during the load: still no start.
    testAppEvent(GLUI_RESHAPE);
    EXPECT_NE(testWidget("welcome", "splash"), nullptr);
    for (int frame = 1; frame <= 5; frame++) {
        testAppFrames(1);
        EXPECT_EQ(testWidget("start", "splash"), nullptr) << "frame " << frame;
    }
    testAppFrames(1);
    Box start = box(testWidget("start", "splash"));
    EXPECT_EQ(start.x, 10);
    EXPECT_EQ(start.y, 768 - 138);
    EXPECT_EQ(start.w, 128);
    // A resize after the load rebuilds the splash with its start button.
    testAppEvent(GLUI_RESHAPE);
    EXPECT_NE(testWidget("start", "splash"), nullptr);
    // No part list under the splash.
    EXPECT_EQ(gluiFindPanel("bottom"), nullptr);
    // A click on the picture before the load ends still starts.
    testAppStart(kit, 1024, 768, 1);
    testAppFrames(2);
    ASSERT_TRUE(gluiActivateWidget("welcome"));
    EXPECT_EQ(gApp.splashPanel, nullptr);
    EXPECT_EQ(gluiFindPanel("splash"), nullptr);
    EXPECT_NE(gluiFindPanel("topleft"), nullptr);
    EXPECT_EQ(gApp.loading, 1); // the root loads again
    testAppFrames(6);
    std::vector<std::string> list = {"build", "top", "a", "b", "c", "d", "e"};
    EXPECT_EQ(testVisibleWidgets("bottom"), list);
}

TEST(AppScreens, MainScreenWidgetsFollowTheWidth)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    // The menu button and six view buttons share the top row: at 400 pixels
    // they shrink from B = 64 to 52 so that the sticky buttons stay on the
    // screen and clear of the menu button; the bar's six buttons right of
    // the mode button shrink alike (to 51) to fit the width.
    struct Case {
        int width, B, b, g;
        int top;        // edge of the top buttons
        int column[4];  // y of menu, full screen, web 1, web 2 (x = g)
        int row[5];     // x of diff0..diff3 and exit (y = g)
        int right[6];   // x of zoom, pan, rotate, stickyblue, stickygreen, stickyred
        int bar[2];     // x and y of the root's icon on the bar's first slot
    };
    const Case cases[] = {
        {1024, 128, 64, 10, 128, {10, 148, 286, 424}, {148, 286, 424, 562, 700},
         {886, 748, 610, 472, 334, 196}, {148, 630}},
        {800, 100, 64, 7, 100, {7, 114, 221, 328}, {115, 222, 329, 436, 543},
         {692, 584, 476, 368, 260, 152}, {115, 660}},
        {400, 64, 64, 3, 52, {3, 58, 113, 168}, {58, 113, 168, 223, 278},
         {344, 288, 232, 176, 120, 64}, {71, 713}},
        {1920, 128, 120, 18, 128, {18, 164, 310, 456}, {165, 311, 457, 603, 749},
         {1773, 1626, 1479, 1332, 1185, 1038}, {165, 621}},
    };
    for (const Case &c : cases) {
        testAppStart(kit, c.width, 768);
        AppSizes z = appSizes();
        EXPECT_EQ(z.button, c.B) << c.width;
        EXPECT_EQ(z.icon, c.b) << c.width;
        EXPECT_EQ((int)z.gap, c.g) << c.width;
        Widget *column[4] = {gApp.menuButton, gApp.fullScreenButton, gApp.webButtons[0],
                             gApp.webButtons[1]};
        gluiActivateWidget("menu"); // the column is laid out when the menu opens
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(box(column[i]).x, c.g) << c.width << " column " << i;
            EXPECT_EQ(box(column[i]).y, c.column[i]) << c.width << " column " << i;
            EXPECT_EQ(box(column[i]).w, c.top) << c.width << " column " << i;
        }
        gluiActivateWidget("menu");
        Widget *row[5] = {gApp.restartButtons[0], gApp.restartButtons[1], gApp.restartButtons[2],
                          gApp.restartButtons[3], gApp.exitButton};
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(box(row[i]).x, c.row[i]) << c.width << " row " << i;
            EXPECT_EQ(box(row[i]).y, c.g) << c.width << " row " << i;
        }
        const char *right[6] = {"zoom", "pan", "rotate", "stickyblue", "stickygreen", "stickyred"};
        for (int i = 0; i < 6; i++) {
            Widget *w = testWidget(right[i], "topright");
            EXPECT_EQ(box(w).x, c.right[i]) << c.width << " " << right[i];
            EXPECT_EQ(box(w).y, c.g) << c.width << " " << right[i];
            EXPECT_EQ(box(w).w, c.top) << c.width << " " << right[i];
            // The current view state, rotate, is lit by the frames drawn.
            EXPECT_FLOAT_EQ(w->alpha, i == 2 ? 1.0f : 0.45f) << right[i];
        }
        for (Widget *a : gApp.arrows) {
            EXPECT_EQ(a->width, c.b) << c.width;
            EXPECT_EQ(a->pressAction, 1);
        }
        // The bar: the mode button and the root's icon on the first slot.
        Widget *top = testWidget("top", "bottom");
        EXPECT_EQ(box(top).x, c.bar[0]) << c.width;
        EXPECT_EQ(box(top).y, c.bar[1]) << c.width;
    }
}

TEST(AppScreens, MenuSwapsButtonsAndKeepsAPlacementsStickyButtons)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.difficulty = 3;
    buildOnPartIcon("c");
    ASSERT_EQ(gApp.placing, 1);
    auto visible = [](Widget *const *w, int n) {
        int v = 0;
        for (int i = 0; i < n; i++) v += w[i]->visible;
        return v;
    };
    Widget *view[3] = {gApp.rotateButton, gApp.panButton, gApp.zoomButton};
    Widget *outer[3] = {gApp.fullScreenButton, gApp.webButtons[0], gApp.webButtons[1]};
    EXPECT_EQ(visible(gApp.stickyButtons, 3), 3);
    EXPECT_EQ(visible(gApp.restartButtons, 4), 0);
    gluiActivateWidget("menu");
    EXPECT_EQ(gApp.menuOpen, 1);
    EXPECT_EQ(visible(view, 3), 0);
    EXPECT_EQ(visible(gApp.restartButtons, 4), 4);
    EXPECT_EQ(visible(outer, 3), 3);
    EXPECT_EQ(gApp.exitButton->visible, 1);
    EXPECT_EQ(visible(gApp.stickyButtons, 3), 0);
    gluiActivateWidget("menu");
    EXPECT_EQ(gApp.menuOpen, 0);
    EXPECT_EQ(visible(view, 3), 3);
    EXPECT_EQ(visible(gApp.restartButtons, 4), 0);
    EXPECT_EQ(visible(outer, 3), 0);
    EXPECT_EQ(visible(gApp.stickyButtons, 3), 3);
}

TEST(AppScreens, RestartActsAtTheSecondClickAndIsSavedAtOnce)
{
    NEED_DISPLAY();
    TestKit kit(testSmallKit());
    testAppStart(kit);
    gApp.difficulty = 0;
    buildOnPartIcon("s");
    testAppFrames(2);
    ASSERT_EQ(findPart(&gApp.kit, "s")->inPlace, 1);
    std::string saved = testReadFile(kit.kitFile("saved_state.dat"));
    ASSERT_EQ(saved.size(), 7u);
    findPart(&gApp.kit, "g1")->inPlace = 1;
    gluiActivateWidget("menu");
    // The first click only asks for a second: nothing changes, anywhere.
    gluiActivateWidget("diff3");
    testAppFrames(1);
    EXPECT_EQ(gApp.difficulty, 0);
    EXPECT_EQ(gApp.menuOpen, 1);
    EXPECT_EQ(findPart(&gApp.kit, "g1")->inPlace, 1);
    EXPECT_EQ(testReadFile(kit.kitFile("saved_state.dat")), saved);
    EXPECT_EQ(gApp.restartButtons[3]->tinted, 1);
    EXPECT_STREQ(guideLabelShown(), "Click again to restart");
    // Left for longer than 3 s, it lapses: the next click asks again.
    gApp.guide.armedUntil = platformTime() - 1.0f;
    testAppFrames(1);
    EXPECT_EQ(gApp.restartButtons[3]->tinted, 0);
    EXPECT_STREQ(guideLabelShown(), "");
    gluiActivateWidget("diff3");
    EXPECT_EQ(gApp.difficulty, 0);
    // A click on another restart button asks for that one instead.
    gluiActivateWidget("diff2");
    EXPECT_EQ(gApp.restartButtons[3]->tinted, 0);
    EXPECT_EQ(gApp.restartButtons[2]->tinted, 1);
    gluiActivateWidget("diff3");
    EXPECT_EQ(gApp.difficulty, 0);
    // The second click on the same button within its time restarts, and the
    // fresh progress is in the file at once.
    gluiActivateWidget("diff3");
    EXPECT_EQ(gApp.difficulty, 3);
    EXPECT_EQ(gApp.menuOpen, 0);
    for (const char *p : {"top", "g", "g1", "g2", "s"}) EXPECT_EQ(findPart(&gApp.kit, p)->inPlace, 0) << p;
    EXPECT_EQ(testReadFile(kit.kitFile("saved_state.dat")), std::string("\x01\x03\x03\x00\x00\x00\x00", 7));
    testAppFrames(4);
    std::vector<std::string> list = {"build", "top", "g", "s"};
    EXPECT_EQ(testVisibleWidgets("bottom"), list);
    // The exit button asks too: after one click the program is still here.
    gluiActivateWidget("menu");
    gluiActivateWidget("cancel");
    testAppFrames(1);
    EXPECT_EQ(gApp.exitButton->tinted, 1);
    EXPECT_STREQ(guideLabelShown(), "Click again to exit");
    // Closing the menu hides it, and it lapses.
    gluiActivateWidget("menu");
    testAppFrames(1);
    EXPECT_EQ(gApp.exitButton->tinted, 0);
    EXPECT_EQ(gApp.guide.armed, 0);
}

TEST(AppScreens, ModeButtonsUnfoldFoldAndSwitch)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    auto shown = [] {
        std::string s;
        for (const char *m : {"build", "paint", "play"}) {
            Widget *w = testWidget(m, "bottom");
            s += w && w->visible ? m[0] : '-';
        }
        return s;
    };
    EXPECT_EQ(shown(), "b--");
    gluiActivateWidget("build");
    EXPECT_EQ(shown(), "bpp");
    EXPECT_EQ(gApp.modeButtonsOpen, 1);
    // The others slide in from the right.
    EXPECT_FLOAT_EQ(testWidget("paint", "bottom")->offsetX, 3.0f * 1024.0f);
    EXPECT_FLOAT_EQ(testWidget("play", "bottom")->offsetX, 6.0f * 1024.0f);
    // Stacked upward: the next mode one step above the current one.
    EXPECT_EQ(testWidget("paint", "bottom")->y, testWidget("build", "bottom")->y - 138);
    EXPECT_EQ(testWidget("play", "bottom")->y, testWidget("build", "bottom")->y - 276);
    gluiActivateWidget("build");
    EXPECT_EQ(shown(), "b--");
    gluiActivateWidget("build");
    gluiActivateWidget("paint");
    EXPECT_EQ(gApp.mode, MODE_PAINT);
    EXPECT_EQ(gApp.modeButtonsOpen, 0);
    testAppFrames(7);
    EXPECT_EQ(shown(), "-p-");
    EXPECT_FLOAT_EQ(testWidget("paint", "bottom")->alpha, 1.0f);
    // The paint button sits in the bar's row now, play above it, build above that.
    EXPECT_EQ(testWidget("paint", "bottom")->y, 768 - 138);
    EXPECT_EQ(testWidget("play", "bottom")->y, 768 - 276);
    EXPECT_EQ(testWidget("build", "bottom")->y, 768 - 414);
    // The menu folds them.
    gluiActivateWidget("paint");
    EXPECT_EQ(shown(), "bpp");
    gluiActivateWidget("menu");
    EXPECT_EQ(shown(), "-p-");
}

TEST(AppScreens, PartListOfAGroupThreeLevelsDown)
{
    NEED_DISPLAY();
    TestKit kit(testDeepKit());
    testAppStart(kit);
    buildOnPartIcon("g");
    testAppFrames(4);
    buildOnPartIcon("h");
    testAppFrames(4);
    std::vector<std::string> all = {"build", "g", "top", "h", "h1", "h2"};
    EXPECT_EQ(testVisibleWidgets("bottom"), all);
    int first = 128 + 20;
    EXPECT_EQ(testWidget("top", "bottom")->x, first);
    EXPECT_EQ(testWidget("g", "bottom")->x, first + 138);
    EXPECT_EQ(testWidget("h", "bottom")->x, first + 276);
    EXPECT_EQ(testWidget("h1", "bottom")->x, first + 414);
    EXPECT_FLOAT_EQ(testWidget("top", "bottom")->alpha, 0.45f);
    EXPECT_FLOAT_EQ(testWidget("h", "bottom")->alpha, 1.0f);
    EXPECT_EQ(gApp.listEndX, first + 138 * 5);
    // Build mode leaves out what is in place; paint mode shows every member.
    findPart(&gApp.kit, "h1")->inPlace = 1;
    barShowPartList(findPart(&gApp.kit, "h"));
    // Widgets in the order they were added: ancestors right to left.
    std::vector<std::string> unplaced = {"build", "g", "top", "h", "h2"};
    EXPECT_EQ(testVisibleWidgets("bottom"), unplaced);
    gApp.mode = MODE_PAINT;
    barShowPartList(findPart(&gApp.kit, "h"));
    std::vector<std::string> paint = {"paint", "g", "top", "h", "h1", "h2"};
    EXPECT_EQ(testVisibleWidgets("bottom"), paint);
}

void startFinished(const TestKit &kit, int difficulty) { testAppStartFinished(kit, difficulty); }

TEST(AppScreens, RenderMenuOffersWhatTheDifficultyUnlocks)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    const char *menu[10] = {"wireframe", "textures", "transparency", "lighting", "reflect",
                            "mirror", "normals", "points", "triangles", "lines"};
    for (int difficulty : {0, 1, 2, 3}) {
        startFinished(kit, difficulty);
        const int offeredAt[4] = {1, 3, 6, 10};
        int offered = offeredAt[difficulty];
        ASSERT_NE(testWidget("toplevel", "bottom"), nullptr);
        for (int i = 0; i < 10; i++) {
            Widget *w = testWidget(menu[i], "bottom");
            ASSERT_NE(w, nullptr) << menu[i];
            int available = i < offered;
            EXPECT_EQ(w->kind, available ? GLUI_KIND_TOGGLE : GLUI_KIND_BUTTON)
                << difficulty << " " << menu[i];
            EXPECT_FLOAT_EQ(w->alpha, available ? 1.0f : 0.45f) << difficulty << " " << menu[i];
            // Eleven buttons (the root and ten choices) shrink from 128 to
            // 74 pixels to share the 1024-pixel row right of the mode
            // button; the gap shrinks alike; the row stands on the mode
            // button's bottom line.
            EXPECT_EQ(w->x, 227 + 79 * i) << menu[i];
            EXPECT_EQ(w->y, 630 + 128 - 74) << menu[i];
            EXPECT_EQ(w->width, 74) << menu[i];
        }
        EXPECT_EQ(testWidget("toplevel", "bottom")->x, 148);
        EXPECT_EQ(testWidget("build", "bottom")->width, 128); // the mode button keeps its size
        if (difficulty == 1) {
            // A locked choice opens the menu with its restart buttons.
            EXPECT_EQ(gApp.menuOpen, 0);
            gluiActivateWidget("lighting");
            EXPECT_EQ(gApp.menuOpen, 1);
            EXPECT_EQ(gApp.restartButtons[0]->visible, 1);
        }
    }
    // Toggles change their choice from the default and back.
    gluiActivateWidget("normals");
    EXPECT_EQ(gApp.renderChoices[CHOICE_NORMALS], 1);
    EXPECT_EQ(renderGet()->settings.normals, 1);
    gluiActivateWidget("lighting");
    EXPECT_EQ(renderGet()->settings.lighting, 0);
    gluiActivateWidget("normals");
    EXPECT_EQ(renderGet()->settings.normals, 0);
    EXPECT_EQ(renderGet()->settings.lighting, 0);
    // The root's icon reloads the kit with the render bar pending.
    gluiActivateWidget("toplevel");
    EXPECT_EQ(renderGet()->settings.lighting, 1);
    EXPECT_EQ(gApp.pendingBar, BAR_RENDER);
    EXPECT_EQ(gApp.loading, 1);
    testAppFrames(7);
    EXPECT_EQ(testWidget("wireframe", "bottom")->state, 0);
}

// Pixels of the whole window after one frame (the overlay hidden).
std::vector<uint8_t> scenePixels()
{
    for (Panel *p = gluiPanelList(); p; p = p->next) gluiShowPanel(p, 0);
    renderBeginFrame();
    renderDrawView(renderGet());
    std::vector<uint8_t> pixels = testReadPixels(0, 0, gApp.width, gApp.height);
    for (Panel *p = gluiPanelList(); p; p = p->next) gluiShowPanel(p, 1);
    return pixels;
}

int differingPixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (abs(a[i] - b[i]) > 3 || abs(a[i + 1] - b[i + 1]) > 3 || abs(a[i + 2] - b[i + 2]) > 3) n++;
    return n;
}

TEST(AppScreens, TexturesToggleChangesTheOrvaloRoverAndBack)
{
    NEED_DISPLAY();
    const char *binary = getenv("VELMORA_BINARY_DIR");
    ASSERT_NE(binary, nullptr) << "the test script sets VELMORA_BINARY_DIR";
    std::string stage = std::string(binary) + "/dist";
    ASSERT_TRUE(std::filesystem::exists(stage + "/orvalo/database.tcl")) << stage;
    // The kit as authored, in a copy.
    TestKit copy(testFlatKit());
    std::filesystem::remove_all(copy.dir + "/orvalo");
    std::filesystem::copy(stage, copy.dir, std::filesystem::copy_options::recursive);
    startFinished(copy, 3);
    viewRotate(0.0f, -55.0f);
    viewZoom(-120.0f); // from fully out (2.0) to 0.8
    viewGetCamera()->spinTurn = viewGetCamera()->spinTilt = 0.0f; // no spin between pictures
    std::vector<uint8_t> before = scenePixels();
    gluiActivateWidget("textures");
    EXPECT_EQ(renderGet()->settings.textures, 0);
    std::vector<uint8_t> off = scenePixels();
    gluiActivateWidget("textures");
    std::vector<uint8_t> on = scenePixels();
    EXPECT_GT(differingPixels(before, off), 2000);
    EXPECT_LT(differingPixels(before, on), 50);
}

// ---- the handler's view states ----

TEST(AppEvents, RotateIsClampedByTheTimeBetweenEvents)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    testAppEvent(GLUI_BUTTON, 100, 100, 1);
    gApp.lastEventTime = platformTime() - 30.0f; // 30 ms: step 0.45, at most 54 degrees
    testAppEvent(GLUI_DRAG, 1100, 100, 1);
    float m[16];
    viewGetModelview(m);
    float degrees = std::atan2(m[4], m[0]) * 180.0f / 3.14159265f;
    EXPECT_GE(std::fabs(degrees), 54.0f);
    EXPECT_LT(std::fabs(degrees), 55.0f);
}

TEST(AppEvents, HeldButtonsPanAndZoomButNeverInterruptAnAxisMove)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    float zoom = viewGetZoom();
    testAppEvent(GLUI_BUTTON, 100, 100, 3);
    EXPECT_EQ(gApp.viewState, VIEW_ZOOM);
    testAppEvent(GLUI_DRAG, 100, 90, 3);
    EXPECT_NEAR(viewGetZoom(), zoom - 0.05f, 1e-5f); // viewZoom(-5.0): 10 pixels up
    testAppEvent(GLUI_BUTTON, 100, 90, 0);
    EXPECT_EQ(gApp.viewState, VIEW_ROTATE);
    EXPECT_EQ(gApp.savedViewState, 0);
    // During a sticky axis move the middle button does not pan.
    gApp.difficulty = 3;
    buildOnPartIcon("c");
    gluiActivateWidget("stickyred");
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_X);
    float pan = viewGetCamera()->panX, offset = gApp.offset[0];
    testAppEvent(GLUI_BUTTON, 100, 100, 2);
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_X);
    testAppEvent(GLUI_DRAG, 110, 100, 2);
    EXPECT_EQ(viewGetCamera()->panX, pan);
    EXPECT_NE(gApp.offset[0], offset);
    testAppEvent(GLUI_BUTTON, 110, 100, 0);
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_X);
    // A held handle returns to the former state on release.
    gluiActivateWidget("rotate");
    gluiActivateWidget("green");
    EXPECT_EQ(gApp.viewState, VIEW_MOVE_Y);
    EXPECT_EQ(gApp.savedViewState, VIEW_ROTATE);
    testAppEvent(GLUI_BUTTON, 0, 0, 0);
    EXPECT_EQ(gApp.viewState, VIEW_ROTATE);
}

TEST(AppEvents, ResizeKeepsThePlacementAndResetsTheRenderChoices)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    testAppStart(kit);
    gApp.difficulty = 3;
    buildOnPartIcon("c");
    testAppFrames(1);
    gApp.renderChoices[CHOICE_WIREFRAME] = 1;
    choiceApplyAll();
    testAppResize(800, 600);
    EXPECT_EQ(gApp.width, 800);
    EXPECT_EQ(gApp.placing, 1);
    EXPECT_EQ(gApp.selected, findPart(&gApp.kit, "c"));
    EXPECT_EQ(gApp.renderChoices[CHOICE_WIREFRAME], 0);
    EXPECT_EQ(renderGet()->settings.wireframe, 0);
    for (Widget *w : gApp.stickyButtons) EXPECT_EQ(w->visible, 1);
    testAppFrames(1);
    for (Widget *w : gApp.arrows) EXPECT_EQ(w->visible, 1);
    EXPECT_EQ(appSizes().button, 100);
    EXPECT_NE(testWidget("c", "bottom"), nullptr);
}

// ---- web buttons ----

struct FakeOpener {
    std::string dir = testTempDir();
    std::string record = dir + "/args";
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    FakeOpener()
    {
        // Records its arguments, one per line, with their count first.
        testWriteFile(dir + "/xdg-open", "#!/bin/sh\n{ echo $#; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                                             record + ".tmp\" && mv \"" + record + ".tmp\" \"" + record + "\"\n");
        chmod((dir + "/xdg-open").c_str(), 0755);
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    }
    ~FakeOpener()
    {
        setenv("PATH", oldPath.c_str(), 1);
        std::error_code e;
        std::filesystem::remove_all(dir, e);
    }
    std::string wait()
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(record); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string got = testReadFile(record);
        std::filesystem::remove(record);
        return got;
    }
};

TEST(AppWeb, AddressesArriveAsOneArgumentAndNothingElseIsOpened)
{
    FakeOpener fake;
    std::string marker = fake.dir + "/touched";
    const std::string accepted[] = {
        "https://example.com/velmora", "http://example.com/a?b=c&d=e",
        "https://x;touch " + marker, "https://x/$(touch " + marker + ")",
        "https://x/`touch " + marker + "`", "https://x/'quoted' \"double\"",
    };
    for (const std::string &a : accepted) {
        EXPECT_EQ(platformOpenAddress(a.c_str()), 1) << a;
        EXPECT_EQ(fake.wait(), "1\n" + a + "\n") << a;
    }
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell ran part of an address";
    const char *refused[] = {"file:///etc/passwd", "javascript:x", "-https://x", " https://x",
                             "https://x\nhttps://y", "\nhttps://x", "ftp://x", "", "HTTPS://x"};
    for (const char *r : refused) EXPECT_EQ(platformOpenAddress(r), 0) << r;
    EXPECT_EQ(platformOpenAddress(nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(fake.record)) << "a refused address was opened";
    // The opener is reaped: no zombie child is left.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// A page of the program's own manual opens as one percent-encoded file://
// argument; anything that is not an existing .html file by absolute path
// is refused and nothing is started.
TEST(AppWeb, ManualPagesOpenAsFileAddressesAndNothingElseLocal)
{
    FakeOpener fake;
    std::string dir = testTempDir();
    std::string page = dir + "/my manual;$(x).html";
    ASSERT_TRUE(testWriteFile(page, "<html></html>"));
    ASSERT_TRUE(testWriteFile(dir + "/notes.txt", "x"));
    EXPECT_EQ(platformOpenLocalPage(page.c_str()), 1);
    EXPECT_EQ(fake.wait(), "1\nfile://" + dir + "/my%20manual%3B%24%28x%29.html\n");
    const std::string refused[] = {dir + "/missing.html", dir + "/notes.txt", "relative.html", dir,
                                   dir + "/my manual;$(x).html\n", ""};
    for (const std::string &r : refused) EXPECT_EQ(platformOpenLocalPage(r.c_str()), 0) << r;
    EXPECT_EQ(platformOpenLocalPage(nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(fake.record)) << "a refused page was opened";
    std::filesystem::remove_all(dir);
}

TEST(AppWeb, WebButtonsLeaveFullScreenAndUseTheSettings)
{
    NEED_DISPLAY();
    FakeOpener fake;
    setenv("VELMORA_WEB2", "https://example.org/second", 1);
    TestKit kit(testFlatKit());
    // The program's manual in its run folder: the first button opens it.
    std::filesystem::create_directories(kit.dir + "/doc");
    ASSERT_TRUE(testWriteFile(kit.dir + "/doc/index.html", "<html></html>"));
    testAppStart(kit);
    char real[PATH_MAX];
    ASSERT_NE(realpath((kit.dir + "/doc/index.html").c_str(), real), nullptr);
    EXPECT_EQ(std::string(gApp.webButtons[0]->name), std::string("file://") + real);
    EXPECT_STREQ(gApp.webButtons[1]->name, "https://example.org/second");
    gluiActivateWidget("menu");
    gluiActivateWidget(gApp.webButtons[0]->name);
    EXPECT_EQ(fake.wait(), std::string("1\nfile://") + real + "\n");
    gApp.fullScreen = 1;
    gluiActivateWidget("menu");
    gluiActivateWidget("https://example.org/second");
    EXPECT_EQ(gApp.fullScreen, 0);
    EXPECT_EQ(gApp.menuOpen, 0);
    EXPECT_EQ(fake.wait(), "1\nhttps://example.org/second\n");
    unsetenv("VELMORA_WEB2");
}

// ---- the real program ----

int runUntilEscape(const std::string &dir, const std::string &args, const std::string &before)
{
    std::string command = "cd '" + dir + "' && timeout 20 sh -c '\"" VELMORA_BIN "\" " + args +
                          " >out.txt 2>err.txt & pid=$!; "
                          // A search can fail while other tests' windows come and go on
                          // the shared display: searched again until the window is found.
                          "w=; while [ -z \"$w\" ] && kill -0 $pid 2>/dev/null; do "
                          "w=$(xdotool search --pid $pid 2>/dev/null | head -n 1); [ -n \"$w\" ] || sleep 0.1; done; " +
                          before +
                          "while kill -0 $pid 2>/dev/null; do xdotool key --window $w Escape; sleep 0.2; done; "
                          "wait $pid'";
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppProgram, EscapeEndsTheProgramFromTheSplashAndTheMainScreen)
{
    NEED_DISPLAY();
    TestKit kit(testFlatKit());
    EXPECT_EQ(runUntilEscape(kit.dir, "-window", ""), 0);
    // The mobile layout starts on the main screen; wait for the part list.
    EXPECT_EQ(runUntilEscape(kit.dir, "-window -iphone", "sleep 1; "), 0);
    EXPECT_NE(testReadFile(kit.dir + "/out.txt").find("iOS mode enabled"), std::string::npos);
}

} // namespace
