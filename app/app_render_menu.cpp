// The ten render choices and the render menu: their defaults, the renderer
// settings behind them, and the bar of toggles that the difficulty unlocks.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include <cstdio>
#include <cstring>

typedef Renderer *(*ChoiceSetter)(Renderer *r, int32_t value);

// One choice of the menu, in menu order.
struct RenderChoice {
    const char *name;    // toggle name and image suffix
    int slot;            // CHOICE_* index in gApp.renderChoices
    int32_t byDefault;   // the choice while its toggle is off
    ChoiceSetter setter;
};

static const RenderChoice kChoices[CHOICE_COUNT] = {
    {"wireframe", CHOICE_WIREFRAME, 0, renderSetWireframe},
    {"textures", CHOICE_TEXTURES, 1, renderSetTextures},
    {"transparency", CHOICE_TRANSPARENCY, 1, renderSetTransparency},
    {"lighting", CHOICE_LIGHTING, 1, renderSetLighting},
    {"reflect", CHOICE_REFLECT, 1, renderSetReflect},
    {"mirror", CHOICE_MIRROR, 1, renderSetMirror},
    {"normals", CHOICE_NORMALS, 0, renderSetNormals},
    {"points", CHOICE_POINTS, 0, renderSetPoints},
    {"triangles", CHOICE_TRIANGLES, 1, renderSetTriangles},
    {"lines", CHOICE_LINES, 1, renderSetLines},
};

void choiceApplyAll()
{
    Renderer *r = renderGet();
    for (const RenderChoice &c : kChoices) c.setter(r, gApp.renderChoices[c.slot]);
}

void choiceApplyDefaults()
{
    for (const RenderChoice &c : kChoices) gApp.renderChoices[c.slot] = c.byDefault;
    choiceApplyAll();
    Renderer *r = renderGet();
    renderSetBackfaces(r, 0);
    renderSetVertexColours(r, 1);
}

// Menu position i is withheld above the difficulty's share of the menu:
// 0 offers wireframe, 1 three choices, 2 six, 3 all ten.
static int choiceWithheld(int i, int difficulty)
{
    return (i > 5 && difficulty < 3) || (i > 2 && difficulty < 2) || (i > 0 && difficulty <= 0);
}

void choiceShowBar()
{
    Panel *panel = barNewFor(1 + CHOICE_COUNT, 0);
    BarGeometry bar = barGeometry();
    const int edge = bar.button;
    // The root's icon reloads the kit; the ten choices drop in from above,
    // each a little less damped than the one before.
    barAddTopLevel(panel, choiceOnToggle);
    int x, y;
    float damping = 0.5f;
    for (int i = 0; i < CHOICE_COUNT; i++) {
        barNextSlot(edge, &x, &y);
        const char *name = kChoices[i].name;
        char image[64], alternate[64];
        Widget *w;
        if (choiceWithheld(i, gApp.difficulty)) {
            snprintf(image, sizeof image, "locked_%s.tga", name);
            // A locked choice opens the menu, as the menu button does.
            w = gluiNewButton(panel, name, x, y, 0, edge, edge, appUiPath(image), nullptr,
                              menuOnButton);
            gluiSetAlpha(w, APP_ALPHA_OFF);
        } else {
            snprintf(image, sizeof image, "off_%s.tga", name);
            snprintf(alternate, sizeof alternate, "on_%s.tga", name);
            char imagePath[APP_PATH_MAX];
            snprintf(imagePath, sizeof imagePath, "%s", appUiPath(image));
            w = gluiNewToggle(panel, name, x, y, 0, edge, edge, imagePath,
                              appUiPath(alternate), choiceOnToggle, 0);
            gluiSetAlpha(w, APP_ALPHA_ON);
        }
        gluiSetMotion(w, 0.0f, -(float)gApp.height * (float)(i + 2), damping);
        damping -= 0.01f;
    }
    gluiLayoutPanel(panel);
}

void choiceOnToggle(const char *name)
{
    if (!name) return;
    soundPlayCue(CUE_SELECT);
    // A toggle sets its choice against the default; every choice is applied.
    for (const RenderChoice &c : kChoices) {
        if (strcmp(name, c.name) != 0) continue;
        gApp.renderChoices[c.slot] = gluiIsSelected(name) ? !c.byDefault : c.byDefault;
    }
    choiceApplyAll();
    // The root's icon reloads the kit with the render bar pending.
    if (!strcmp(name, "toplevel")) {
        choiceApplyDefaults();
        buildReloadGroup(gApp.kit.root, BAR_RENDER);
    }
    appDisplay();
}
