// The screen fits the window: one table of window sizes by screens of the
// Orvalo kit (splash, main screen, menu, unfolded mode buttons, placing,
// paint bucket, play bar, render bar of the finished kit at difficulty 3).
// On each, every visible widget lies inside the window, no two overlap
// (the splash's start button on its picture excepted), every button of the
// bars and the top is at least 40 pixels; and the loose parts of the group
// opened at the main screen project between the top buttons and the bar.
#include "tests/app/app_test_kit.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Size {
    int w, h;
};

const Size kSizes[] = {{1024, 768}, {1280, 1024}, {1920, 1080}, {800, 600},
                       {480, 720},  {400, 720},   {480, 320},   {320, 320}};

// The staged kit, copied so that nothing of the build's stage changes.
struct OrvaloKit {
    TestKit copy{testFlatKit()};
    bool ok = false;
    OrvaloKit()
    {
        const char *binary = getenv("VELMORA_BINARY_DIR");
        if (!binary) return;
        std::string stage = std::string(binary) + "/stage";
        if (!std::filesystem::exists(stage + "/orvalo/database.tcl")) return;
        std::filesystem::remove_all(copy.dir + "/orvalo");
        std::filesystem::copy(stage, copy.dir, std::filesystem::copy_options::recursive);
        std::filesystem::remove(copy.dir + "/orvalo/saved_state.dat");
        ok = true;
    }
};

// Load steps until the group's models and the bar asked for are there.
void settle()
{
    for (int i = 0; i < 80 && (gApp.loading || gApp.pendingBar != BAR_NONE); i++) testAppFrames(1);
    testAppFrames(2);
}

void setAllInPlace(int inPlace)
{
    int n = kitTreeOrder(&gApp.kit, nullptr, 0);
    std::vector<KitPart *> parts((size_t)n);
    kitTreeOrder(&gApp.kit, parts.data(), n);
    for (KitPart *p : parts) p->inPlace = inPlace;
}

// ---- the screens -------------------------------------------------------------------

void splashScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h, 1);
    for (int i = 0; i < 80 && !testWidget("start", "splash"); i++) testAppFrames(1);
}

void mainScreen(const OrvaloKit &kit, Size s) { testAppStart(kit.copy, s.w, s.h); }

void menuScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h);
    gluiActivateWidget("menu");
}

void modeButtonsScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h);
    gluiActivateWidget("build"); // the current mode's button unfolds the others
}

void placingScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h);
    gApp.difficulty = 3;
    buildOnPartIcon("panels");
    settle();
    buildOnPartIcon("panel_left");
    testAppFrames(3);
}

void bucketScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h);
    gApp.mode = MODE_PAINT;
    buildStartOver();
    settle();
    buildOnPartIcon("chassis");
    settle();
    buildOnPartIcon("frame");
    settle();
    // The first paint icon opens the bucket.
    Panel *bar = gluiFindPanel("bottom");
    for (Widget *w = bar ? bar->widgets : nullptr; w; w = w->next)
        if (w->callback == paintOnIcon) {
            gluiActivateWidget(w->name);
            break;
        }
    testAppFrames(1);
}

void playScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h);
    gApp.mode = MODE_PLAY;
    setAllInPlace(1);
    buildStartOver();
    settle();
}

void renderBarScreen(const OrvaloKit &kit, Size s)
{
    testAppStart(kit.copy, s.w, s.h);
    gApp.difficulty = 3;
    setAllInPlace(1);
    buildStartOver();
    settle();
}

struct Screen {
    const char *name;
    std::function<void(const OrvaloKit &, Size)> show;
    const char *mustShow; // a widget that proves the screen is up
};

const Screen kScreens[] = {
    {"splash", splashScreen, "start"},
    {"main", mainScreen, "panels"},
    {"menu", menuScreen, "diff3"},
    {"mode buttons", modeButtonsScreen, "play"},
    {"placing", placingScreen, "stickyred"},
    {"paint bucket", bucketScreen, "bucket.wood.tga"},
    {"play bar", playScreen, "5"},
    {"render bar", renderBarScreen, "lines"},
};

// ---- the checks -----------------------------------------------------------------------

std::string describe(const GluiWidgetRect &r)
{
    return std::string(r.panel->name) + "/" + r.widget->name + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

std::vector<GluiWidgetRect> visibleRects()
{
    std::vector<GluiWidgetRect> rects((size_t)gluiVisibleWidgetRects(nullptr, 0));
    gluiVisibleWidgetRects(rects.data(), (int)rects.size());
    return rects;
}

bool isPanel(const GluiWidgetRect &r, const char *name) { return !strcmp(r.panel->name, name); }

bool isButtonOfABar(const GluiWidgetRect &r)
{
    return isPanel(r, "bottom") || isPanel(r, "bucket") || isPanel(r, "topleft") ||
           isPanel(r, "topright");
}

// Stacked on purpose: the splash's start button lies on its picture.
bool stackedOnPurpose(const GluiWidgetRect &a, const GluiWidgetRect &b)
{
    auto is = [](const GluiWidgetRect &r, const char *name) {
        return isPanel(r, "splash") && !strcmp(r.widget->name, name);
    };
    return (is(a, "welcome") && is(b, "start")) || (is(a, "start") && is(b, "welcome"));
}

bool overlap(const GluiWidgetRect &a, const GluiWidgetRect &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void checkWidgets(Size s, const char *screen)
{
    std::vector<GluiWidgetRect> rects = visibleRects();
    ASSERT_FALSE(rects.empty());
    for (size_t i = 0; i < rects.size(); i++) {
        const GluiWidgetRect &r = rects[i];
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.w && r.y + r.height <= s.h)
            << screen << ": " << describe(r) << " leaves the window";
        if (isButtonOfABar(r)) {
            EXPECT_TRUE(r.width >= 40 && r.height >= 40) << screen << ": " << describe(r) << " is too small";
        }
        for (size_t j = i + 1; j < rects.size(); j++) {
            if (stackedOnPurpose(r, rects[j])) continue;
            EXPECT_FALSE(overlap(r, rects[j])) << screen << ": " << describe(r) << " and " << describe(rects[j]);
        }
    }
}

// The room between the lowest top button and the highest bar button.
void freeRoom(int *top, int *bottom)
{
    *top = 0;
    *bottom = gApp.height;
    for (const GluiWidgetRect &r : visibleRects()) {
        if ((isPanel(r, "topleft") || isPanel(r, "topright")) && r.y + r.height > *top)
            *top = r.y + r.height;
        if (isPanel(r, "bottom") && r.y < *bottom) *bottom = r.y;
    }
}

// Every corner of every member's model, as placed, drawn where the frame
// draws it, inside the window's width and the free room.
void checkLooseParts(Size s)
{
    int top, bottom;
    freeRoom(&top, &bottom);
    Renderer *r = renderGet();
    viewApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    viewApplyOffset();
    int models = 0;
    for (KitPart *m = gApp.kit.root->first; m; m = m->next) {
        Model *model = renderFindModel(r, m->model);
        ASSERT_NE(model, nullptr) << m->file;
        models++;
        float box[2][3];
        ModelInstance *in = renderInstance(r, model);
        modelBoxTransformed(model, in ? in->placement : nullptr, box);
        for (int k = 0; k < 8; k++) {
            float p[3] = {box[k & 1][0], box[(k >> 1) & 1][1], box[(k >> 2) & 1][2]}, out[3];
            renderProject(p, out);
            EXPECT_TRUE(out[0] >= 0 && out[0] <= s.w && out[1] >= top && out[1] <= bottom)
                << m->file << " corner " << k << " at " << out[0] << "," << out[1]
                << " outside 0.." << s.w << " x " << top << ".." << bottom;
        }
    }
    glPopMatrix();
    EXPECT_EQ(models, 5);
}

TEST(AppLayout, EveryScreenFitsEveryWindowSize)
{
    NEED_DISPLAY();
    OrvaloKit kit;
    ASSERT_TRUE(kit.ok) << "the test script sets VELMORA_BINARY_DIR to a build with its stage";
    for (Size s : kSizes) {
        for (const Screen &screen : kScreens) {
            std::string where = std::to_string(s.w) + "x" + std::to_string(s.h) + " " + screen.name;
            SCOPED_TRACE(where);
            screen.show(kit, s);
            ASSERT_EQ(gApp.width, s.w);
            ASSERT_EQ(gApp.height, s.h);
            Widget *proof = gluiFindWidget(screen.mustShow);
            ASSERT_TRUE(proof && proof->visible) << screen.mustShow << " is not shown";
            checkWidgets(s, where.c_str());
            if (!strcmp(screen.name, "main")) checkLooseParts(s);
        }
    }
}

} // namespace
