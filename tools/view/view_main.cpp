// velmora-view: shows one model file in a window. Left drag turns, middle
// drag pans, right drag zooms; keys: w wire, t triangles, p points,
// l lighting, n normals, space full screen, Escape quits.
// "--screenshot FILE" draws one frame into a picture file (PNG or PPM) and quits;
// "--timing" prints how long the load and the first frame took and quits.
// "--watch" reloads the model whenever its file, a child file or a picture
// it uses is saved, keeping the view; a save that fails keeps the last good
// model on screen with a line saying why.
#include "app/app_program.h"
#include "glui/glui_text.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "image/image_tga.h"
#include "platform/platform.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include "render/render.h"
#include "tools/view/view_watch.h"
#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct Viewer {
    Renderer *renderer;
    int lastX, lastY;   // pointer at the previous drag event
    int dragging;       // a drag is under way (lastX, lastY are valid)
    int wireframe, triangles, points, lighting, normals;
    const char *file;   // the model file shown
    int model;          // its model id, 0 when none is shown
    ViewWatch *watch;   // with --watch: the model's files, else null
    std::string status; // the failure line on screen, empty when the last load worked
    int fitted;         // the view has been fitted to a loaded model
};

// Window pixels of the failure line; the font slot it is drawn with.
enum { STATUS_MARGIN = 10, STATUS_FONT = 2, STATUS_FONT_SIZE = 16 };
// How long a burst of writes must be over before the model is read again.
const double WATCH_QUIET_MS = 150.0;

static Viewer viewer;

static double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static void drawFrame(int swap)
{
    Renderer *r = viewer.renderer;
    // The spin decays per 30 ms of time, as in the program, at any frame rate.
    static float lastFrame = 0.0f;
    float now = platformTime();
    viewSpinFor(0.9f, lastFrame > 0.0f ? now - lastFrame : VIEW_SPIN_STEP_MS);
    lastFrame = now;
    renderBeginFrame();
    renderDrawView(r);
    if (swap) renderEndFrame();
    else renderFinishFrame();
}

static void toggle(int *flag, Renderer *(*setter)(Renderer *, int32_t))
{
    *flag = !*flag;
    setter(viewer.renderer, *flag);
}

enum { KEY_ESCAPE = 27 }; // GLUT's key code of Escape

static void onKey(int key)
{
    switch (key) {
    case KEY_ESCAPE: exit(0);
    case ' ': gluiFullScreen(!gluiIsFullScreen()); break;
    case 'w': toggle(&viewer.wireframe, renderSetWireframe); break;
    case 't': toggle(&viewer.triangles, renderSetTriangles); break;
    case 'p': toggle(&viewer.points, renderSetPoints); break;
    case 'l': toggle(&viewer.lighting, renderSetLighting); break;
    case 'n': toggle(&viewer.normals, renderSetNormals); break;
    default: break;
    }
}

static void onDrag(const UiEvent *e)
{
    if (!viewer.dragging) {
        viewer.dragging = 1;
        viewer.lastX = e->x;
        viewer.lastY = e->y;
        return;
    }
    float dx = (float)(e->x - viewer.lastX), dy = (float)(e->y - viewer.lastY);
    viewer.lastX = e->x;
    viewer.lastY = e->y;
    if (e->button == 1) viewRotate(dx * 0.5f, dy * 0.5f);
    else if (e->button == 2) viewPan(dx * 0.5f, dy * 0.5f);
    else if (e->button == 3) viewZoom(dy * 0.5f);
}

// ---- [SECTION] --watch --------------------------------------------------------

static void drawStatus()
{
    if (viewer.status.empty() || !gluiFontLoaded(STATUS_FONT)) return;
    // The reader's position "(file: ..., line: ...)" goes on a line of its own.
    std::string text = viewer.status, where;
    size_t cut = text.rfind(" (file: ");
    if (cut != std::string::npos) {
        where = text.substr(cut + 1);
        text.erase(cut);
    }
    const char *lines[] = {text.c_str(), where.c_str()};
    int count = where.empty() ? 1 : 2;
    GluiTextBox box;
    box.padding = 6;
    if (!gluiMeasureTextBox(STATUS_FONT, lines, count, &box)) return;
    box.x = box.y = STATUS_MARGIN;
    gluiDrawTextBox(STATUS_FONT, lines, count, &box, 0.75f);
}

// Why the model file would not load now, or "" when it would. The pictures
// are read afresh: the image cache still holds those of the model shown.
static std::string viewLoadProblem(const std::vector<std::string> &files)
{
    Model *trial = modelLoad(viewer.file, nullptr);
    if (!trial) {
        const char *why = modelLastError();
        return why ? why : "the model did not load";
    }
    modelFree(trial);
    for (const std::string &file : files) {
        size_t n = file.size();
        if (n < 4 || file.compare(n - 4, 4, ".tga")) continue;
        const char *why = nullptr;
        TgaImage *image = gluiReadTGAPath(file.c_str(), &why);
        if (image) gluiFreeTGA(image);
        // A missing picture a loaded model names is a cube face left out or
        // a child's picture: the reader decides about those.
        else if (fileExists(file.c_str())) return why ? why : "TGA read failed";
    }
    return "";
}

// Reads the model again: the new one replaces the one shown when it loads,
// else the one shown stays and the failure line says why. The view is kept.
static void viewReload()
{
    std::vector<std::string> files = viewModelFiles(viewer.file);
    viewWatchSetFiles(viewer.watch, files);
    std::string why = viewLoadProblem(files);
    if (why.empty()) {
        if (viewer.model) renderCloseModel(viewer.renderer, viewer.model);
        viewer.model = renderOpenModel(viewer.renderer, viewer.file, nullptr);
        const char *note = modelLastError();
        if (!viewer.model) why = note ? note : "the model did not load";
        else if (!viewer.fitted) {
            renderFitView(viewer.renderer); // the first model that loads is fitted once
            viewer.fitted = 1;
        }
        if (viewer.model) printf("%s: reloaded%s%s\n", viewer.file, note ? ": " : "", note ? note : "");
    }
    if (!why.empty()) {
        printf("%s: not reloaded: %s\n", viewer.file, why.c_str());
        viewer.status = "not reloaded: " + why;
    } else {
        viewer.status.clear();
    }
}

static void onEvent(UiEvent *e)
{
    switch (e->type) {
    case GLUI_DISPLAY:
    case GLUI_IDLE:
        if (viewer.watch && viewWatchDue(viewer.watch, platformMilliseconds())) viewReload();
        drawFrame(1);
        break;
    case GLUI_KEY: onKey(e->key); break;
    case GLUI_DRAG: onDrag(e); break;
    case GLUI_BUTTON:
        viewer.dragging = 0;
        if (e->button) {
            viewer.dragging = 1;
            viewer.lastX = e->x;
            viewer.lastY = e->y;
        }
        break;
    default: break;
    }
}

// Writes the back buffer of the last frame: PNG when the name ends in
// ".png", else a binary PPM, top row first.
static int saveScreenshot(const char *path)
{
    int w = gluiWindowWidth(), h = gluiWindowHeight();
    std::vector<unsigned char> pixels((size_t)w * h * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    size_t length = strlen(path);
    if (length > 4 && !strcmp(path + length - 4, ".png")) {
        if (appWritePng(path, pixels.data(), w, h, 1)) return 1;
        fprintf(stderr, "velmora-view: cannot write %s\n", path);
        return 0;
    }
    FILE *f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "velmora-view: cannot write %s\n", path);
        return 0;
    }
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int row = h - 1; row >= 0; row--) fwrite(&pixels[(size_t)row * w * 3], 1, (size_t)w * 3, f);
    return fclose(f) == 0;
}

static const char kUsage[] =
    "usage: velmora-view FILE.mod [--size WIDTH HEIGHT] [--turn DEGREES TILT] [--screenshot FILE]\n"
    "                   [--watch] [--timing]\n";

static void printHelp()
{
    printf("%s"
           "Shows one model file in a window, drawn as the program draws it.\n"
           "\n"
           "  --size WIDTH HEIGHT     window size in pixels (800 x 600)\n"
           "  --turn DEGREES TILT     turn the view about z, then tilt it\n"
           "  --screenshot FILE       draw one frame into FILE and exit: PNG when FILE ends\n"
           "                          in .png, else PPM\n"
           "  --root DIR              the folder every file the model names must lie in (the\n"
           "                          folder of FILE.mod by default)\n"
           "  --watch                 read the model again whenever it, a child file or a\n"
           "                          picture it uses is saved; the view is kept, and a save\n"
           "                          that fails keeps the last good model with a line why\n"
           "  --timing                print the load's and the first frame's milliseconds\n"
           "                          and exit\n"
           "  --help                  show this text and exit\n"
           "  --version               show the version and exit\n"
           "\n"
           "Left drag turns, middle drag pans, right drag zooms; keys: w wire, t triangles,\n"
           "p points, l lighting, n normals, Space full screen, Escape quits.\n"
           "Exit status: 0 shown, 1 the model or the picture failed, 2 wrong command line.\n",
           kUsage);
}

struct ViewOptions {
    const char *file = nullptr, *screenshot = nullptr, *root = nullptr;
    int width = 800, height = 600;
    float turn = 0.0f, tilt = 0.0f;
    bool watch = false;
    bool timing = false;
};

// One line naming what was wrong with the command line; answers 2.
static int usageError(const char *what, const char *arg)
{
    fprintf(stderr, "velmora-view: %s '%s' (see --help)\n", what, arg);
    return 2;
}

// Reads the command line into o: -1 to go on, else the exit code.
static int parseOptions(int argc, char **argv, ViewOptions *o)
{
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        int values = !strcmp(a, "--size") || !strcmp(a, "--turn")         ? 2
                     : !strcmp(a, "--screenshot") || !strcmp(a, "--root") ? 1
                                                                           : 0;
        if (i + values >= argc) return usageError("missing value for", a);
        if (!strcmp(a, "--help") || !strcmp(a, "-h") || !strcmp(a, "-help") || !strcmp(a, "-?")) {
            printHelp();
            return 0;
        }
        if (!strcmp(a, "--version")) {
            printf("velmora-view %s\n", VELMORA_VERSION);
            return 0;
        }
        if (!strcmp(a, "--size")) {
            o->width = atoi(argv[++i]);
            o->height = atoi(argv[++i]);
            if (o->width < 1 || o->height < 1) return usageError("bad window size for", a);
        } else if (!strcmp(a, "--turn")) {
            o->turn = (float)atof(argv[++i]);
            o->tilt = (float)atof(argv[++i]);
        } else if (!strcmp(a, "--screenshot")) {
            o->screenshot = argv[++i];
        } else if (!strcmp(a, "--root")) {
            o->root = argv[++i];
        } else if (!strcmp(a, "--watch")) {
            o->watch = true;
        } else if (!strcmp(a, "--timing")) {
            o->timing = true;
        } else if (a[0] == '-') {
            return usageError("unknown option", a);
        } else if (o->file) {
            return usageError("more than one file:", a);
        } else {
            o->file = a;
        }
    }
    if (!o->file) {
        fputs(kUsage, stderr);
        return 2;
    }
    return -1;
}

int main(int argc, char **argv)
{
    ViewOptions o;
    int code = parseOptions(argc, argv, &o);
    if (code >= 0) return code;
    const char *file = o.file, *screenshot = o.screenshot;
    int width = o.width, height = o.height;
    float turn = o.turn, tilt = o.tilt;

    if (o.root) modelSetRoot(o.root);
    Renderer *r = renderInit();
    viewer.renderer = r;
    if (!gluiInit("velmora-view", width, height, 0, onEvent)) return 1;
    viewSetZoomLimits(0.1f, 10.0f);
    // The application's own setting defaults.
    renderSetBackfaces(r, 0);
    renderSetVertexColours(r, 1);
    viewer.triangles = viewer.lighting = 1;

    viewer.file = file;
    if (o.watch && !o.screenshot) {
        setvbuf(stdout, nullptr, _IOLBF, 0); // each reload's line as it happens
        viewer.watch = viewWatchNew(WATCH_QUIET_MS);
        if (!viewer.watch) fprintf(stderr, "velmora-view: cannot watch files (inotify)\n");
        viewWatchSetFiles(viewer.watch, viewModelFiles(file));
        gluiLoadFont(STATUS_FONT, "Arial", STATUS_FONT_SIZE);
        gluiSetTopLayer(drawStatus);
    }
    auto loadStart = std::chrono::steady_clock::now();
    viewer.model = renderOpenModel(r, file, nullptr);
    double loadMs = msSince(loadStart);
    if (!viewer.model) {
        const char *why = modelLastError();
        printf("cannot show %s: %s\n", file, why ? why : "the model did not load");
        if (!viewer.watch) return 1;
        // Watching: the window waits for a save that loads.
        viewer.status = std::string("not loaded: ") + (why ? why : "the model did not load");
    }
    renderFitView(r);
    viewer.fitted = viewer.model != 0;
    const float *centre = renderSceneCentre(r);
    printf("%s: radius %.1f, centre %.1f %.1f %.1f\n", file, renderSceneRadius(r), centre[0],
           centre[1], centre[2]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A still turn: the view starts there instead of spinning on from it.
    if (turn != 0.0f || tilt != 0.0f) viewRotateStill(turn, tilt);

    if (o.timing && viewer.model) {
        // The fill frame, finished by the driver too: the first picture a
        // user waits for.
        for (int i = 0; i < 10; i++) gluiPollEvents();
        auto frameStart = std::chrono::steady_clock::now();
        drawFrame(1);
        glFinish();
        printf("load %.1f ms, first frame %.1f ms\n", loadMs, msSince(frameStart));
        fflush(stdout);
        if (!screenshot) return 0;
    }
    if (screenshot) {
        for (int i = 0; i < 10; i++) gluiPollEvents(); // let the window map at its size
        drawFrame(0); // the fill frame
        drawFrame(0);
        return saveScreenshot(screenshot) ? 0 : 1;
    }
    gluiMainLoop();
    return 0;
}
