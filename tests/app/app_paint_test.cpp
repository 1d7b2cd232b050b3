// Paint mode in the real program state and window: paint icons for a
// part's pictures, the bucket grid by window height, choosing a picture
// (bytes copied, three lines printed, the part redrawn with it), and no
// picture name or planted link in a kit making a write leave its folder.
#include "app/app_local.h"
#include "glui/glui_texture.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include "tests/platform/tree_snapshot.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A 32 x 32 picture of one colour, uncompressed true colour.
std::string tga(int r, int g, int b)
{
    return testTgaSolid(32, 32, TestColour{(uint8_t)r, (uint8_t)g, (uint8_t)b});
}

// A doublesided square layer facing +z from (x0, y0) to (x1, y1), points
// from base on, with a picture projected along x and y.
std::string square(const std::string &layer, int base, int x0, int y0, int x1, int y1,
                   const std::string &picture)
{
    std::string s = "points\n";
    int xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
    for (int i = 0; i < 4; i++)
        s += std::to_string(base + i) + " " + std::to_string(xs[i]) + " " + std::to_string(ys[i]) + " 0\n";
    s += "layer " + layer + " 1 1 1 doublesided\ntriangles\n1";
    for (int i = 0; i < 4; i++) s += " " + std::to_string(base + i);
    return s + "\nimage 1 " + picture + " smooth x y\n";
}

const char *const kTextures[] = {"alpha.tga", "blue.tga", "c3.tga", "c4.tga", "c5.tga",
                                 "c6.tga", "c7.tga", "c8.tga", "c9.tga", "green.tga"};
const char *const kBonus[] = {"flame.tga", "stars.tga"};
// Names a kit's model may carry, each naming a real picture, that must
// never be painted.
const char *const kUnsafe[] = {"../evil.tga", "../../x.tga", "sub/x.tga", "a\\b.tga",
                               ".hidden.tga"};

// The run folder: <root>/a/run with orvalo/ inside, so that "../" and
// "../../" from the kit folder still land inside the test's own tree.
struct Fixture {
    std::string root, run, kit;
    void writeKit()
    {
        root = testTempDir();
        run = root + "/a/run";
        kit = run + "/orvalo";
        fs::create_directories(kit + "/textures");
        fs::create_directories(kit + "/bonus");
        fs::create_directories(kit + "/sub");
        fs::create_directories(kit + "/a");
        testWriteFile(kit + "/database.tcl",
                      "set parts {\n{ {Kit} rover 0 0 0 0 0 0 0 0 0 0 0 0 2 }\n"
                      "{ {Plate} plate 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"
                      "{ {Evil} evil 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n}\n");
        // The plate: zeta (red) left, alpha (green) right, zeta again on a strip above.
        std::string plate = "version 2\n" + square("left", 1, -100, -50, 0, 50, "zeta.tga") +
                            square("right", 5, 0, -50, 100, 50, "alpha.tga") +
                            square("strip", 9, -100, 60, 100, 70, "zeta.tga");
        testWriteFile(kit + "/plate.mod", plate);
        testWriteFile(kit + "/l_plate.mod", plate);
        std::string evil = "version 2\n" + square("good", 1, -50, -50, 50, 50, "ok.tga");
        int base = 5;
        for (const char *name : kUnsafe) {
            evil += square(std::string("bad") + std::to_string(base), base, -50, 60, 50, 70, name);
            base += 4;
        }
        testWriteFile(kit + "/evil.mod", evil);
        testWriteFile(kit + "/l_evil.mod", evil);
        // Every unsafe name names a real picture, so the model reader takes it.
        testWriteFile(run + "/evil.tga", tga(1, 2, 3));
        testWriteFile(root + "/a/x.tga", tga(4, 5, 6));
        testWriteFile(kit + "/sub/x.tga", tga(7, 8, 9));
        testWriteFile(kit + "/a/b.tga", tga(10, 11, 12));
        testWriteFile(kit + "/.hidden.tga", tga(13, 14, 15));
        testWriteFile(kit + "/ok.tga", tga(200, 200, 200));
        testWriteFile(kit + "/zeta.tga", tga(255, 0, 0));
        testWriteFile(kit + "/alpha.tga", tga(0, 255, 0));
        for (const char *t : kTextures) testWriteFile(kit + "/textures/" + t, tga(0, 0, 255));
        testWriteFile(kit + "/textures/alpha.tga", tga(255, 255, 0));
        for (const char *t : kBonus) testWriteFile(kit + "/bonus/" + t, tga(255, 0, 255));
        // Never offered: upper-case ending, too short, not a picture, hidden.
        for (const char *t : {"X.TGA", "tga", "notes.txt", ".dot.tga"})
            testWriteFile(kit + "/textures/" + t, tga(9, 9, 9));
    }
};

Fixture gFix;
bool gStarted;

// Load steps until the scene and the pending bar are done.
void pump()
{
    for (int i = 0; i < 50 && (gApp.loading || gApp.pendingBar != BAR_NONE); i++) buildOpenPart(nullptr, 1);
}

// Paint mode with a part chosen from the root's list.
void openInPaintMode(const char *part)
{
    buildOnPartIcon("rover");
    pump();
    buildOnPartIcon(part);
    pump();
}

class Paint : public testing::Test {
protected:
    void SetUp() override
    {
        if (!gStarted) {
            gFix.writeKit();
            ASSERT_EQ(0, chdir(gFix.run.c_str()));
            char arg0[] = "velmora", arg1[] = "-window";
            char *argv[] = {arg0, arg1, nullptr};
            appStart(2, argv);
            gApp.splashPanel = nullptr;
            screenBuildMain();
            gApp.mode = MODE_PAINT;
            buildStartOver();
            pump();
            gStarted = true;
        }
        ASSERT_EQ(0, chdir(gFix.run.c_str()));
        // Each test starts from the fixture's pictures and window height.
        fs::remove(gFix.kit + "/zeta.tga");
        testWriteFile(gFix.kit + "/zeta.tga", tga(255, 0, 0));
        testWriteFile(gFix.kit + "/alpha.tga", tga(0, 255, 0));
        gApp.height = 768;
        gApp.width = 1024;
        openInPaintMode("plate");
    }
};

// Widgets of a panel in order.
std::vector<Widget *> widgetsOf(const char *panel)
{
    std::vector<Widget *> out;
    Panel *p = gluiFindPanel(panel);
    for (Widget *w = p ? p->widgets : nullptr; w; w = w->next) out.push_back(w);
    return out;
}

// The scene alone (no overlay), read back: the colour at a scene point.
TestRgb sceneColourAt(float x, float y)
{
    Renderer *r = renderGet();
    renderBeginFrame();
    renderDrawView(r);
    glFinish();
    viewApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    viewApplyOffset();
    float p[3] = {x, y, 0.0f}, out[3];
    renderProject(p, out);
    glPopMatrix();
    return testPixel((int)out[0], gApp.height - (int)out[1]);
}

int tempsInKit()
{
    int n = 0;
    for (auto &e : fs::directory_iterator(gFix.kit))
        if (e.path().filename().string().find(".tmp") != std::string::npos) n++;
    return n;
}

TEST_F(Paint, OneIconPerPictureInOrderOfFirstUse)
{
    std::vector<Widget *> icons;
    for (Widget *w : widgetsOf("bottom"))
        if (w->callback == paintOnIcon) icons.push_back(w);
    ASSERT_EQ(2u, icons.size());
    EXPECT_STREQ("zeta.tga", icons[0]->name);
    EXPECT_STREQ("alpha.tga", icons[1]->name);
    // The bar: the root on the first slot, the plate, then the icons at b + g steps.
    EXPECT_EQ(424, gApp.listEndX);
    EXPECT_EQ(424, icons[0]->x);
    EXPECT_EQ(498, icons[1]->x);
    for (Widget *w : icons) {
        EXPECT_EQ(630, w->y);
        EXPECT_EQ(64, w->width);
        EXPECT_EQ(64, w->height);
        EXPECT_FLOAT_EQ(APP_ALPHA_OFF, w->alpha);
        ASSERT_NE(0, w->image); // the picture itself
        const unsigned char *px = gluiTexturePixels(w->image);
        ASSERT_NE(nullptr, px);
    }
    EXPECT_EQ(255, gluiTexturePixels(icons[0]->image)[0]);
    EXPECT_EQ(255, gluiTexturePixels(icons[1]->image)[1]);
}

TEST_F(Paint, BucketGridByWindowHeight)
{
    // Rows grow upward no higher than the 138-pixel top buttons: at 641 only
    // three fit, so each holds four; at 321 and 320 the window has no room
    // above the bar at all and the twelve share one row, which starts four
    // columns left of the icon to end inside the window.
    struct Case { int height, rows, perRow, firstRowY, startX; };
    const Case cases[] = {{768, 4, 3, 482, 424}, {641, 4, 4, 355, 424}, {640, 3, 4, 354, 424},
                          {321, 3, 12, 35, 128}, {320, 2, 12, 34, 128}};
    for (const Case &c : cases) {
        gApp.height = c.height;
        barRebuild(); // the bar at this height, which the bucket stands on
        platformCopyStringN("zeta.tga", gApp.paintTarget, sizeof gApp.paintTarget);
        paintOpenBucket();
        SCOPED_TRACE(c.height);
        EXPECT_EQ(12, gApp.bucket.textureCount);
        EXPECT_EQ(c.rows, gApp.bucket.rows);
        EXPECT_EQ(424, gApp.bucket.originX);
        EXPECT_EQ(c.firstRowY, gApp.bucket.originY);
        EXPECT_EQ(74, gApp.bucket.step);
        EXPECT_EQ(c.startX, gApp.bucket.startX); // the paint icon's own column, or left as needed
        std::vector<Widget *> cells = widgetsOf("bucket");
        ASSERT_EQ(12u, cells.size());
        // Textures in name order, then bonus, filling rows from the bottom up.
        for (int k = 0; k < 12; k++) {
            std::string want = std::string("bucket.") + (k < 10 ? kTextures[k] : kBonus[k - 10]);
            EXPECT_EQ(want, cells[k]->name) << k;
            EXPECT_EQ(c.startX + 74 * (k % c.perRow), cells[k]->x) << k;
            EXPECT_EQ(c.firstRowY - 74 * (k / c.perRow), cells[k]->y) << k;
            EXPECT_EQ(k < 10 ? paintOnTexture : paintOnBonusTexture, cells[k]->callback) << k;
            EXPECT_FLOAT_EQ(APP_ALPHA_OFF, cells[k]->alpha) << k;
        }
    }
    // The 768 grid spelled out: four rows of three, the bonus pair last.
    gApp.height = 768;
    barRebuild();
    paintOpenBucket();
    std::vector<Widget *> cells = widgetsOf("bucket");
    ASSERT_EQ(12u, cells.size());
    EXPECT_EQ(424, cells[0]->x);
    EXPECT_EQ(482, cells[0]->y);
    EXPECT_EQ(572, cells[2]->x);
    EXPECT_EQ(424, cells[3]->x);
    EXPECT_EQ(408, cells[3]->y);
    EXPECT_EQ(498, cells[10]->x);
    EXPECT_EQ(260, cells[10]->y);
    EXPECT_EQ(572, cells[11]->x);
    EXPECT_EQ(260, cells[11]->y);
    // Lit paint icon; the cells carry their pictures.
    EXPECT_FLOAT_EQ(APP_ALPHA_ON, gluiFindWidget("zeta.tga")->alpha);
    EXPECT_EQ(255, gluiTexturePixels(cells[1]->image)[2]);
}

// The bucket opens next to its paint icon; a row that would pass the
// window's right edge starts whole columns further left, never past the
// left edge.
TEST_F(Paint, BucketOpensAtItsIconClampedToTheWindow)
{
    struct Case { int iconX, startX; };
    // In a 1024 wide window rows of three cells are 212 wide from their first
    // column, in steps of 74.
    const Case cases[] = {{424, 424}, {812, 812}, {813, 739}, {950, 802}, {1000, 778}};
    gApp.height = 768;
    Widget *icon = gluiFindWidget("zeta.tga");
    ASSERT_NE(nullptr, icon);
    const int iconX = icon->x;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iconX);
        icon->x = c.iconX;
        platformCopyStringN("zeta.tga", gApp.paintTarget, sizeof gApp.paintTarget);
        paintOpenBucket();
        EXPECT_EQ(c.iconX, gApp.bucket.originX);
        EXPECT_EQ(c.startX, gApp.bucket.startX);
        std::vector<Widget *> cells = widgetsOf("bucket");
        ASSERT_EQ(12u, cells.size());
        EXPECT_EQ(c.startX, cells[0]->x);
        EXPECT_EQ(c.startX + 148, cells[2]->x);
        EXPECT_LE(cells[2]->x + cells[2]->width, 1024);
    }
    // A window too narrow for a row: the rows start at the leftmost column
    // still inside the window.
    gApp.width = 200;
    icon->x = 424;
    paintOpenBucket();
    EXPECT_GE(gApp.bucket.startX, 0);
    EXPECT_LT(gApp.bucket.startX - gApp.bucket.step, 0);
    gApp.width = 1024;
    icon->x = iconX;
}

TEST_F(Paint, FewerPicturesThanRowsEachCellStartsARow)
{
    std::string hold = gFix.root + "/hold";
    fs::create_directories(hold);
    for (int k = 1; k < 10; k++) fs::rename(gFix.kit + "/textures/" + kTextures[k], hold + "/" + kTextures[k]);
    platformCopyStringN("zeta.tga", gApp.paintTarget, sizeof gApp.paintTarget);
    paintOpenBucket();
    std::vector<Widget *> cells = widgetsOf("bucket");
    for (int k = 1; k < 10; k++) fs::rename(hold + "/" + kTextures[k], gFix.kit + "/textures/" + kTextures[k]);
    EXPECT_EQ(3, gApp.bucket.textureCount);
    ASSERT_EQ(3u, cells.size());
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(424, cells[k]->x) << k;
        EXPECT_EQ(482 - 74 * k, cells[k]->y) << k;
    }
    // No folders at all: an empty bucket.
    fs::rename(gFix.kit + "/textures", hold + "/textures");
    fs::rename(gFix.kit + "/bonus", hold + "/bonus");
    paintOpenBucket();
    EXPECT_EQ(0, gApp.bucket.textureCount);
    EXPECT_EQ(0u, widgetsOf("bucket").size());
    fs::rename(hold + "/textures", gFix.kit + "/textures");
    fs::rename(hold + "/bonus", gFix.kit + "/bonus");
}

TEST_F(Paint, OnlyLowerCaseTgaPlainEntriesAreOffered)
{
    EXPECT_EQ(10, paintCountTextures("textures"));
    EXPECT_EQ(2, paintCountTextures("bonus"));
    EXPECT_EQ(0, paintCountTextures("missing"));
    platformCopyStringN("zeta.tga", gApp.paintTarget, sizeof gApp.paintTarget);
    paintOpenBucket();
    for (const char *t : {"bucket.X.TGA", "bucket.tga", "bucket.notes.txt", "bucket..dot.tga"})
        EXPECT_EQ(nullptr, gluiFindWidgetIn(t, "bucket")) << t;
}

// A bucket picture must be a regular file inside the kit that the TGA reader
// accepts: a link to a secret, a link to a picture outside, a file that is no
// picture, a huge sparse file and a folder are neither offered nor copied.
TEST_F(Paint, OnlyRegularTgaFilesInsideTheKitAreOfferedOrCopied)
{
    std::string textures = gFix.kit + "/textures/";
    testWriteFile(gFix.root + "/secret.txt", "the secret");
    testWriteFile(gFix.root + "/outside.tga", tga(1, 1, 1));
    ASSERT_EQ(0, symlink((gFix.root + "/secret.txt").c_str(), (textures + "red.tga").c_str()));
    ASSERT_EQ(0, symlink((gFix.root + "/outside.tga").c_str(), (textures + "far.tga").c_str()));
    ASSERT_EQ(0, symlink("../zeta.tga", (textures + "inside.tga").c_str()));
    testWriteFile(textures + "junk.tga", "not a picture at all");
    testWriteFile(textures + "huge.tga", tga(2, 2, 2));
    ASSERT_EQ(0, truncate((textures + "huge.tga").c_str(), 4LL << 30));
    fs::create_directories(textures + "dir.tga");
    struct Case {
        const char *name;
        const char *why;
    } refused[] = {
        {"red.tga", "the chosen picture lies outside the kit folder"},
        {"far.tga", "the chosen picture lies outside the kit folder"},
        {"junk.tga", "the chosen picture is not a TGA picture the reader accepts"},
        {"huge.tga", "the chosen picture is not a TGA picture the reader accepts"},
        {"dir.tga", "the chosen picture is not a regular file"},
    };
    EXPECT_EQ(11, paintCountTextures("textures")); // the ten pictures and the link inside
    platformCopyStringN("zeta.tga", gApp.paintTarget, sizeof gApp.paintTarget);
    paintOpenBucket();
    EXPECT_NE(nullptr, gluiFindWidgetIn("bucket.inside.tga", "bucket"));
    std::string before = testReadFile(gFix.kit + "/ok.tga");
    for (const Case &c : refused) {
        EXPECT_EQ(nullptr, gluiFindWidgetIn((std::string("bucket.") + c.name).c_str(), "bucket")) << c.name;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        paintApplyTexture("textures", c.name, "ok.tga");
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ("Painting failed, ./orvalo/ok.tga kept as it was: " + std::string(c.why) + "\n", err) << c.name;
        EXPECT_EQ(before, testReadFile(gFix.kit + "/ok.tga")) << c.name;
    }
    for (const char *name : {"red.tga", "far.tga", "inside.tga", "junk.tga", "huge.tga", "dir.tga"})
        fs::remove(textures + name);
    gluiDeletePanel("bucket");
    gApp.bucketPanel = nullptr;
}

TEST_F(Paint, CurrentPictureIsMarkedAboveItsIconAndCopiedOverItself)
{
    // The paint icon at 498; "alpha.tga" is also in the bucket.
    paintOnIcon("alpha.tga");
    EXPECT_STREQ("alpha.tga", gApp.paintTarget);
    std::vector<Widget *> cells = widgetsOf("bucket");
    ASSERT_EQ(13u, cells.size());
    Widget *mark = cells[0];
    EXPECT_STREQ("bucket.alpha.tga", mark->name);
    EXPECT_EQ(498, mark->x);
    EXPECT_EQ(556, mark->y); // one step above the first row, just over the icon at 630
    EXPECT_FLOAT_EQ(APP_ALPHA_ON, mark->alpha);
    EXPECT_STREQ("bucket.alpha.tga", cells[1]->name);
    EXPECT_EQ(498, cells[1]->x); // the grid starts at the icon clicked
    EXPECT_FLOAT_EQ(APP_ALPHA_ON, cells[1]->alpha);
    EXPECT_FLOAT_EQ(APP_ALPHA_OFF, cells[2]->alpha);
    // Choosing it copies the bucket's alpha.tga over the kit's.
    testing::internal::CaptureStdout();
    ASSERT_EQ(1, gluiActivateWidget("bucket.alpha.tga"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Copying alpha.tga\nSource ./orvalo/textures/alpha.tga\n"
                                          "Target ./orvalo/alpha.tga\n")) << out;
    EXPECT_EQ(tga(255, 255, 0), testReadFile(gFix.kit + "/alpha.tga"));
    pump();
    ASSERT_NE(nullptr, gluiFindWidget("alpha.tga")); // the part's icons are back
}

TEST_F(Paint, ChoosingAPictureCopiesItAndTheReloadedPartShowsIt)
{
    TestRgb before = sceneColourAt(-50, 0);
    EXPECT_GT(before.r, 120);
    EXPECT_LT(before.b, 60);
    paintOnIcon("zeta.tga");
    Panel *bucket = gluiFindPanel("bucket");
    ASSERT_NE(nullptr, bucket);
    EXPECT_EQ(1, bucket->visible);
    testing::internal::CaptureStdout();
    ASSERT_EQ(1, gluiActivateWidget("bucket.blue.tga"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Copying blue.tga\nSource ./orvalo/textures/blue.tga\n"
                                          "Target ./orvalo/zeta.tga\n")) << out;
    EXPECT_EQ(testReadFile(gFix.kit + "/textures/blue.tga"), testReadFile(gFix.kit + "/zeta.tga"));
    EXPECT_EQ(0, tempsInKit());
    EXPECT_EQ(0, gluiFindPanel("bucket")->visible);
    pump();
    // The part is drawn again with the new picture; the other one is unchanged.
    TestRgb after = sceneColourAt(-50, 0);
    EXPECT_GT(after.b, 120);
    EXPECT_LT(after.r, 60);
    TestRgb right = sceneColourAt(50, 0);
    EXPECT_GT(right.g, 120);
    EXPECT_LT(right.r, 60);
    Widget *icon = gluiFindWidget("zeta.tga");
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(255, gluiTexturePixels(icon->image)[2]);
    // A bonus picture comes from "bonus".
    paintOnIcon("zeta.tga");
    testing::internal::CaptureStdout();
    ASSERT_EQ(1, gluiActivateWidget("bucket.stars.tga"));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Source ./orvalo/bonus/stars.tga\n")) << out;
    EXPECT_EQ(tga(255, 0, 255), testReadFile(gFix.kit + "/zeta.tga"));
}

TEST_F(Paint, UnsafePictureNamesGetNoIconAndWriteNothing)
{
    openInPaintMode("evil");
    std::vector<std::string> icons;
    for (Widget *w : widgetsOf("bottom"))
        if (w->callback == paintOnIcon) icons.push_back(w->name);
    EXPECT_EQ(std::vector<std::string>{"ok.tga"}, icons);
    // The reader took every unsafe name that stays inside the kit (the rule,
    // not the reader, kept those out) and refused the ones that leave it.
    const char *names0 = modelImageNames(renderFindModel(renderGet(), gApp.placingModel));
    ASSERT_NE(nullptr, names0);
    for (const char *name : kUnsafe) {
        bool leaves = strncmp(name, "../", 3) == 0;
        EXPECT_EQ(!leaves, strstr(names0, name) != nullptr) << name;
    }
    auto before = testTreeSnapshot(gFix.root);
    std::vector<std::string> names(std::begin(kUnsafe), std::end(kUnsafe));
    names.push_back("..");
    names.push_back(".");
    names.push_back("");
    names.push_back(std::string(300, 'p') + ".tga");
    names.push_back("line\nbreak.tga");
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, gluiFindWidgetIn(name.c_str(), "bottom"));
        // No icon, no bucket.
        gluiDeletePanel("bucket");
        gApp.bucketPanel = nullptr;
        platformCopyStringN(name.c_str(), gApp.paintTarget, sizeof gApp.paintTarget);
        paintOpenBucket();
        EXPECT_EQ(nullptr, gluiFindPanel("bucket"));
        // Asked directly, the copy refuses with one line on standard error.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        paintApplyTexture("textures", "blue.tga", name.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, out.find("Copying blue.tga\n"));
        EXPECT_NE(std::string::npos, err.find("Painting failed")) << err;
        EXPECT_NE(std::string::npos, err.find("not a plain file name")) << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')); // control bytes shown as '?'
    }
    // A chosen picture whose name leaves its folder is refused the same way.
    testing::internal::CaptureStderr();
    paintApplyTexture("textures", "../zeta.tga", "ok.tga");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Painting failed"));
    EXPECT_EQ(before, testTreeSnapshot(gFix.root));
}

TEST_F(Paint, APlantedSymbolicLinkIsNotWrittenThrough)
{
    std::string outside = gFix.root + "/outside.tga";
    testWriteFile(outside, tga(255, 0, 0));
    fs::remove(gFix.kit + "/zeta.tga");
    ASSERT_EQ(0, symlink(outside.c_str(), (gFix.kit + "/zeta.tga").c_str()));
    testing::internal::CaptureStderr();
    openInPaintMode("plate");
    std::string read = testing::internal::GetCapturedStderr();
    // The link leads out of the kit: the reader refuses its picture, so it
    // is neither shown nor offered for painting.
    EXPECT_NE(std::string::npos, read.find("image \"zeta.tga\" lies outside the kit folder")) << read;
    EXPECT_EQ(nullptr, gluiFindWidget("zeta.tga"));
    // Asked for directly, the copy still never writes through the link.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    paintApplyTexture("textures", "blue.tga", "zeta.tga");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("Target ./orvalo/zeta.tga\n"));
    EXPECT_EQ("Painting failed, ./orvalo/zeta.tga kept as it was: the target is a symbolic link\n", err);
    EXPECT_EQ(tga(255, 0, 0), testReadFile(outside));
    EXPECT_TRUE(fs::is_symlink(gFix.kit + "/zeta.tga"));
    EXPECT_EQ(0, tempsInKit());
    fs::remove(gFix.kit + "/zeta.tga");
}

TEST_F(Paint, ACopyCutShortByTheFileSizeLimitLeavesTheOldPicture)
{
    int err[2];
    ASSERT_EQ(0, pipe(err));
    pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        paintApplyTexture("textures", "blue.tga", "zeta.tga");
        fflush(stdout);
        _exit(0);
    }
    close(err[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ("Painting failed, ./orvalo/zeta.tga kept as it was: cannot write: File too large\n", text);
    EXPECT_EQ(tga(255, 0, 0), testReadFile(gFix.kit + "/zeta.tga"));
    EXPECT_EQ(0, tempsInKit());
}

} // namespace
