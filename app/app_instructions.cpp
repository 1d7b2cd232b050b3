// "-instructions DIR": the kit's build instructions as pictures. Once the
// window is up, every placement is drawn in the order the program guides a
// builder (a sub-assembly's members first, then the sub-assembly placed as
// one piece into its parent): the step's group as it stands after the step,
// from a three-quarter view, the new part in full colour and the parts
// placed before it dimmed, with the part's icon and name. A cover shows the
// finished kit, and DIR/index.html lists the steps. Nothing is placed, so
// no progress is written; the program then ends, with exit code 1 when a
// model did not load (its pictures are written without it).
#include "app/app_local.h"
#include "app/app_program.h"
#include "glui/glui_text.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "script/script.h"
#include <GL/gl.h>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

// The instructions' own view: turned 35 degrees about the vertical, tilted
// 30 degrees from straight down.
const float INSTRUCTIONS_TURN = 35.0f, INSTRUCTIONS_TILT = -30.0f;
// Room around a group in its pictures, beyond the program's own fit, so the
// caption at the foot does not cover it.
const float INSTRUCTIONS_ROOM = 1.15f;
// Frames drawn before the pictures, so the window has its size.
enum { INSTRUCTIONS_WAIT_FRAMES = 3 };
// Caption layout in window pixels; the font slot of the captions.
enum { CAPTION_MARGIN = 20, CAPTION_ICON = 128, CAPTION_FONT = 3, CAPTION_FONT_SIZE = 26 };
// Clear colour of the pictures: a light ground that prints well.
const float INSTRUCTIONS_GROUND[3] = {0.92f, 0.93f, 0.95f};

// Where the view looks and how far it reaches for one group.
struct InstructionFit {
    float centre[3];
    float radius;
};

static int gInstructionsFrames;                   // frames drawn so far
static std::vector<std::string> gCaptionLines;    // the caption of the picture being drawn
static std::map<KitPart *, InstructionFit> gFits; // per group, made once
static std::set<std::string> gLeftOut;            // models that did not load, each told once

// ---- [SECTION] steps --------------------------------------------------------

// The group a record is placed into: its parent record (the root's members
// go into the root).
static KitPart *instructionsGroupOf(KitPart *part)
{
    KitPart *group = findPart(&gApp.kit, part->parent);
    return group ? group : gApp.kit.root;
}

// Every record but the root in tree order: members before their group, the
// members of a group in file order.
static std::vector<InstructionStep> instructionsSteps()
{
    std::vector<KitPart *> order(kitTreeOrder(&gApp.kit, nullptr, 0));
    if (!order.empty()) kitTreeOrder(&gApp.kit, order.data(), (int)order.size());
    std::vector<InstructionStep> steps;
    for (KitPart *p : order)
        if (p != gApp.kit.root) steps.push_back({p, instructionsGroupOf(p), (int)steps.size() + 1});
    return steps;
}

// ---- [SECTION] scene ---------------------------------------------------------

static int instructionsOpen(KitPart *part)
{
    char path[APP_PATH_MAX], folder[APP_PATH_MAX];
    std::string name = std::string(part->file) + ".mod";
    snprintf(path, sizeof path, "%s", appKitPath(name.c_str()));
    snprintf(folder, sizeof folder, "%s", appKitPath(nullptr));
    int id = renderOpenModel(renderGet(), path, folder);
    if (!id && gLeftOut.insert(name).second) {
        const char *why = modelLastError();
        fprintf(stderr, "velmora: the instructions leave out %s: %s\n", name.c_str(),
                why ? why : "it did not load");
    }
    return id;
}

static void instructionsEmptyScene()
{
    Renderer *r = renderGet();
    renderSetFocus(r, 0, nullptr, 0);
    renderReset(r, 1);
    choiceApplyDefaults();
}

// The view of a group: fitted to all its members in place, so every step of
// the group is seen from the same place.
static InstructionFit instructionsFitOf(KitPart *group)
{
    auto found = gFits.find(group);
    if (found != gFits.end()) return found->second;
    instructionsEmptyScene();
    Renderer *r = renderGet();
    for (KitPart *m = group->first; m; m = m->next) instructionsOpen(m);
    renderRecomputeRadius(r);
    InstructionFit fit;
    const float *c = renderSceneCentre(r);
    for (int i = 0; i < 3; i++) fit.centre[i] = c[i];
    fit.radius = renderSceneRadius(r);
    gFits[group] = fit;
    return fit;
}

static void instructionsSetView(const InstructionFit &fit)
{
    viewReset();
    viewFitRadius(fit.radius * INSTRUCTIONS_ROOM);
    viewSetOffset(fit.centre[0], fit.centre[1], fit.centre[2]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewRotateStill(INSTRUCTIONS_TURN, INSTRUCTIONS_TILT);
}

// ---- [SECTION] caption ---------------------------------------------------------

// The caption box right of the icon, above the scene and every widget.
static void instructionsDrawCaption()
{
    if (gCaptionLines.empty() || !gluiFontLoaded(CAPTION_FONT)) return;
    std::vector<const char *> lines;
    for (const std::string &l : gCaptionLines) lines.push_back(l.c_str());
    GluiTextBox box;
    box.padding = 12;
    if (!gluiMeasureTextBox(CAPTION_FONT, lines.data(), (int)lines.size(), &box)) return;
    box.x = CAPTION_MARGIN * 2 + CAPTION_ICON;
    box.y = gApp.height - CAPTION_MARGIN - box.height;
    gluiDrawTextBox(CAPTION_FONT, lines.data(), (int)lines.size(), &box, 0.8f);
}

// Hides every panel of the program and shows only the part's icon in the
// lower left corner (none for null).
static void instructionsShowIcon(KitPart *part)
{
    for (Panel *p = gluiPanelList(); p; p = p->next)
        if (strcmp(p->name, "instructions")) gluiShowPanel(p, 0);
    gluiDeletePanel("instructions");
    if (!part) return;
    int y = gApp.height - CAPTION_MARGIN - CAPTION_ICON;
    Panel *panel = gluiNewPanel("instructions", CAPTION_MARGIN, y, 0, CAPTION_ICON, CAPTION_ICON);
    if (!panel) return;
    // Widgets are placed in window pixels, like their panel.
    gluiNewButton(panel, part->file, CAPTION_MARGIN, y, 0, CAPTION_ICON, CAPTION_ICON,
                  appKitIconPath(part->file), nullptr, nullptr);
    gluiLayoutPanels();
}

// ---- [SECTION] pictures ---------------------------------------------------------

// Draws the scene and the overlay and writes the frame as a PNG.
static int instructionsWritePicture(const std::string &path)
{
    renderBeginFrame();
    renderDrawView(renderGet());
    renderFinishFrame();
    int width = 0, height = 0;
    gluiGetWindowSize(&width, &height);
    if (width <= 0 || height <= 0) return 0;
    std::vector<unsigned char> rgb((size_t)width * (size_t)height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (appWritePng(path.c_str(), rgb.data(), width, height, 1)) return 1;
    const char *why = appPngPathProblem(path.c_str());
    fprintf(stderr, "velmora: cannot write %s: %s\n", path.c_str(), why ? why : "the write failed");
    return 0;
}

// The group after the step: its members up to the step's part in place,
// the part itself kept in full colour and the others dimmed.
static int instructionsDrawStep(const InstructionStep &s, int total, const std::string &dir)
{
    InstructionFit fit = instructionsFitOf(s.group);
    instructionsEmptyScene();
    int newId = 0;
    for (KitPart *m = s.group->first; m; m = m->next) {
        int id = instructionsOpen(m);
        if (m == s.part) {
            newId = id;
            break;
        }
    }
    if (newId) renderSetFocus(renderGet(), 1, &newId, 1);
    instructionsSetView(fit);
    instructionsShowIcon(s.part);
    gCaptionLines = {"Step " + std::to_string(s.number) + " of " + std::to_string(total),
                     s.part->name,
                     s.group == gApp.kit.root ? std::string("onto the ") + s.group->name
                                              : std::string("into the ") + s.group->name};
    char name[32];
    appInstructionsStepFile(s.number, name, sizeof name);
    return instructionsWritePicture(dir + "/" + name);
}

// The finished kit: every member of the root in place.
static int instructionsDrawCover(const std::string &dir, int total)
{
    InstructionFit fit = instructionsFitOf(gApp.kit.root);
    instructionsEmptyScene();
    for (KitPart *m = gApp.kit.root->first; m; m = m->next) instructionsOpen(m);
    instructionsSetView(fit);
    instructionsShowIcon(gApp.kit.root);
    gCaptionLines = {gApp.kit.root->name, "Build instructions: " + std::to_string(total) + " steps"};
    return instructionsWritePicture(dir + "/cover.png");
}

// ---- [SECTION] the run ---------------------------------------------------------

static int instructionsMakeFolder(const char *dir)
{
    struct stat st;
    if (stat(dir, &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(dir, 0755) == 0;
}

static void instructionsRun()
{
    const std::string dir = gApp.instructionsPath;
    if (!gApp.kit.root || !instructionsMakeFolder(dir.c_str())) {
        fprintf(stderr, "velmora: cannot write the instructions into %s: %s\n", dir.c_str(),
                gApp.kit.root ? strerror(errno) : "the kit has no parts");
        exit(1);
    }
    gluiLoadFont(CAPTION_FONT, "Arial", CAPTION_FONT_SIZE);
    gluiSetTopLayer(instructionsDrawCaption);
    renderSetClearColour(INSTRUCTIONS_GROUND[0], INSTRUCTIONS_GROUND[1], INSTRUCTIONS_GROUND[2]);
    std::vector<InstructionStep> steps = instructionsSteps();
    int ok = instructionsDrawCover(dir, (int)steps.size());
    for (const InstructionStep &s : steps) ok = ok && instructionsDrawStep(s, (int)steps.size(), dir);
    int width = 0, height = 0;
    gluiGetWindowSize(&width, &height);
    ok = ok && appInstructionsWriteIndex(dir.c_str(), gApp.kit.root, steps.data(), (int)steps.size(),
                                         width, height);
    if (!ok) exit(1);
    printf("Instructions: %d steps and a cover in %s\n", (int)steps.size(), dir.c_str());
    // Pictures with a part missing are written for a look, but not called done.
    exit(gLeftOut.empty() ? 0 : 1);
}

int appInstructionsFrame()
{
    if (!gApp.instructionsPath[0]) return 0;
    renderFinishFrame();
    if (++gInstructionsFrames >= INSTRUCTIONS_WAIT_FRAMES) instructionsRun();
    return 1;
}
