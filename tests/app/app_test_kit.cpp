// Fixture kits and the application started on them; see app_test_kit.h.
#include "tests/app/app_test_kit.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

// A closed box as a model: eight points, six faces of two triangles.
std::string boxModel(const float c[3], float size, float shiftX, const float colour[3])
{
    std::ostringstream m;
    float h = size * 0.5f;
    m << "points\n";
    // Points are numbered from 1, as the face table below expects.
    int n = 1;
    // The three low bits of i choose the side along x, y and z. For i = 5, which is point 6, that
    // gives +x, -y and +z.
    for (int i = 0; i < 8; i++) {
        float x = c[0] + shiftX + ((i & 1) ? h : -h);
        float y = c[1] + ((i & 2) ? h : -h);
        float z = c[2] + ((i & 4) ? h : -h);
        m << n++ << " " << x << " " << y << " " << z << "\n";
    }
    // Opposite faces in the table run the same way round, so one of each pair is wound inwards.
    // With "doublesided" the winding does not matter.
    m << "layer body " << colour[0] << " " << colour[1] << " " << colour[2] << " doublesided\ntriangles\n";
    // Corners in strip order (a four-sided polygon is drawn as a strip).
    static const int faces[6][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 5, 6},
                                    {3, 4, 7, 8}, {1, 3, 5, 7}, {2, 4, 6, 8}};
    // Type 1: a four-sided polygon.
    for (const auto &f : faces) m << "1 " << f[0] << " " << f[1] << " " << f[2] << " " << f[3] << "\n";
    return m.str();
}

// A part "a" without members and without a display name becomes "{ {a} a", thirteen zeros and "
// }": twelve fixed ones and the member count.
std::string record(const TestPart &p)
{
    std::string line = "{ {" + (p.name.empty() ? p.file : p.name) + "} " + p.file;
    for (int i = 0; i < 12; i++) line += " 0";
    return line + " " + std::to_string(p.members) + " }\n";
}

// Set by the first testAppStart and not cleared again, so appStart runs once per process however
// many tests follow.
bool windowOpen = false;

} // namespace

TestKit::TestKit(const std::vector<TestPart> &parts, const std::string &actions)
{
    dir = testTempDir();
    // Creates the kit folder and its glui folder in one call, before the first file is written
    // into them.
    std::filesystem::create_directories(dir + "/orvalo/glui");
    std::string database = "set kit \"Test\"\n";
    for (const TestPart &p : parts) {
        database += record(p);
        testWriteFile(kitFile(p.file + ".mod"), boxModel(p.centre, p.size, 0.0f, p.colour));
        // The loose model is the same box moved 300 along x, under the file name with "l_" in
        // front.
        testWriteFile(kitFile("l_" + p.file + ".mod"), boxModel(p.centre, p.size, 300.0f, p.colour));
    }
    testWriteFile(kitFile("database.tcl"), database);
    if (!actions.empty()) testWriteFile(kitFile("actions.tcl"), actions);
    // The arrow cross: three thin bars reaching 10 from the origin.
    testWriteFile(kitFile("axis.mod"), "points\n1 -10 -0.5 -0.5\n2 10 -0.5 -0.5\n3 10 0.5 0.5\n"
                                       "4 -0.5 -10 -0.5\n5 0.5 10 0.5\n6 -0.5 0.5 -10\n"
                                       "7 0.5 -0.5 10\nlayer bars 1 1 1 doublesided\n"
                                       "triangles\n0 1 2 3\n0 4 5 1\n0 6 7 1\n");
}

TestKit::~TestKit()
{
    // Leave the folder before it goes, so later child processes have a cwd.
    char cwd[4096];
    // Only a current folder that begins with dir is left. If the move to /tmp fails, the temporary
    // folder stays on disk.
    if (getcwd(cwd, sizeof cwd) && std::string(cwd).rfind(dir, 0) == 0 && chdir("/tmp") != 0) return;
    std::error_code e;
    std::filesystem::remove_all(dir, e);
}

// The boxes are 8 wide and 10 apart, so neighbours keep a gap of 2: "a" ends at x = -16 and "b"
// begins at -14.
std::vector<TestPart> testFlatKit()
{
    return {{"top", 5, {0, 0, 0}, 40},  {"a", 0, {-20, 0, 0}, 8}, {"b", 0, {-10, 0, 0}, 8},
            {"c", 0, {0, 0, 0}, 8},     {"d", 0, {10, 0, 0}, 8},  {"e", 0, {20, 0, 0}, 8}};
}

// The box of "g" runs from x = -20 to 0 and is filled by g1 up to -10 and g2 from there on.
std::vector<TestPart> testSmallKit()
{
    return {{"top", 2, {0, 0, 0}, 40},   {"g", 2, {-10, 0, 0}, 20}, {"g1", 0, {-15, 0, 0}, 10},
            {"g2", 0, {-5, 0, 0}, 10},   {"s", 0, {15, 0, 0}, 10}};
}

// A member count covers direct members only, and the order of the records does the rest. "h" takes
// the next two, h1 and h2, so g2 falls to "g" as its second member, and "s" is then the second of
// "top".
std::vector<TestPart> testDeepKit()
{
    return {{"top", 2, {0, 0, 0}, 40}, {"g", 2, {-10, 0, 0}, 20},  {"h", 2, {-12, 0, 0}, 12},
            {"h1", 0, {-14, 0, 0}, 5}, {"h2", 0, {-10, 0, 0}, 5}, {"g2", 0, {-2, 0, 0}, 5},
            {"s", 0, {15, 0, 0}, 10}};
}

// A window may take its new size some time after the request, so events are polled until the
// window and gApp both show it. After 200 rounds of 2 ms the wait ends without a report, and a
// wrong size shows up only in the checks of the test.
static void pollUntilSize(int width, int height)
{
    for (int i = 0; i < 200; i++) {
        gluiPollEvents();
        int w = 0, h = 0;
        gluiGetWindowSize(&w, &h);
        if (w == width && h == height && gApp.width == width && gApp.height == height) return;
        usleep(2000);
    }
}

void testAppStart(const TestKit &kit, int width, int height, int splash)
{
    // The kit is found relative to the current folder. If the change fails, nothing is started.
    if (chdir(kit.dir.c_str()) != 0) return;
    if (!windowOpen) {
        char arg0[] = "velmora", arg1[] = "-window";
        char *argv[] = {arg0, arg1, nullptr};
        appStart(2, argv);
        windowOpen = true;
    } else {
        // A fresh start in the same window: everything but the renderer's
        // record and the window starts again.
        gluiClearPanels();
        // The renderer's record lies inside gApp, which appResetState overwrites, so its bytes are
        // set aside and copied back after the reset.
        Renderer *r = renderGet();
        renderReset(r, 1);
        // Has to come before the reset, which sets the root to null without the records being
        // freed here.
        kitFree(&gApp.kit);
        historyClear();
        gluiBlockWidgets(0);
        gluiHoverReset();
        gluiResetPointer();
        Renderer saved;
        memcpy(&saved, r, sizeof saved);
        appResetState(&gApp);
        memcpy(&gApp.renderer, &saved, sizeof saved);
        // The reset turns full screen on, but the shared window was opened with "-window".
        gApp.fullScreen = 0;
        viewResetState();
        viewSetZoomLimits(0.6f, 2.0f);
        viewSetTurnTilt(APP_START_TURN, APP_START_TILT);
        kitReadScripts(&gApp.kit, appKitPath(nullptr));
    }
    gluiRestoreWindow(width, height);
    gApp.width = width;
    gApp.height = height;
    pollUntilSize(width, height);
    if (splash) screenBuildSplash();
    else {
        // The first size of a new window may have built the splash already.
        gluiDeletePanel("splash");
        // The panel is gone, so the pointer to it must not stay behind.
        gApp.splashPanel = nullptr;
    }
    screenBuildMain();
    appLoadProgress();
    // One model per frame, as on a slow machine: the tests count frames.
    buildSetLoadBudgetMs(0.0);
    buildStartOver();
    // One model is loaded per frame, so the number of frames grows with the kit. With the splash
    // wanted, no frame is drawn and the test sees the start from its first one.
    if (!splash) testAppFrames(countMembers(gApp.kit.root) + 2);
}

void testAppStartFinished(const TestKit &kit, int difficulty)
{
    testAppStart(kit);
    gApp.difficulty = difficulty;
    // The first call, without an array, only returns the count; the second fills the array sized
    // from it.
    int n = kitTreeOrder(&gApp.kit, nullptr, 0);
    std::vector<KitPart *> parts((size_t)n);
    kitTreeOrder(&gApp.kit, parts.data(), n);
    for (KitPart *p : parts) p->inPlace = 1;
    // testAppStart has already built the screen with the parts not in place, so the build starts
    // over and the frames run again for the new marks to show.
    buildStartOver();
    testAppFrames(countMembers(gApp.kit.root) + 2);
}

void testAppFrames(int n)
{
    for (int i = 0; i < n; i++) appDisplay();
}

// gApp is not given the size here, unlike in testAppStart, so the wait ends only when the
// application itself has taken it over.
void testAppResize(int width, int height)
{
    gluiRestoreWindow(width, height);
    pollUntilSize(width, height);
}

Widget *testWidget(const char *name, const char *panel) { return gluiFindWidgetIn(name, panel); }

std::vector<std::string> testVisibleWidgets(const char *panel)
{
    std::vector<std::string> names;
    Panel *p = gluiFindPanel(panel);
    // A panel that does not exist gives an empty list, the same as one with no visible widget.
    for (Widget *w = p ? p->widgets : nullptr; w; w = w->next)
        if (w->visible) names.push_back(w->name);
    return names;
}

void testAppEvent(int type, int x, int y, int button, int key)
{
    UiEvent e;
    // Fields of the event that are not set below reach the handler as zero.
    memset(&e, 0, sizeof e);
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    e.key = key;
    appEvent(&e);
}
