// The two screens: the splash with the kit's picture and its start button,
// and the main screen's three panels (menu, view-state buttons, arrow
// handles), with the menu that opens and closes over them. Every position
// follows the window width and is rebuilt from scratch on each resize.
#include "app/app_local.h"
#include "glui/glui_texture.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- [SECTION] sizes ------------------------------------------------------------

int screenScaledSize(float x)
{
    if (x > 128.0f) return 128;
    if (x < 64.0f) return 64;
    return (int)x;
}

AppSizes appSizes()
{
    float s = (float)gApp.width / 1024.0f;
    AppSizes z;
    z.button = screenScaledSize(s * 128.0f);
    z.icon = screenScaledSize(s * 64.0f);
    z.gap = s * 10.0f;
    return z;
}

// ---- [SECTION] splash screen ------------------------------------------------------

// The splash picture's rectangle in the window: 4 by 3, centred.
static void splashPicture(int *x, int *y, int *width, int *height)
{
    int w = gApp.width, h = gApp.height;
    float pw, ph;
    // Narrower than 4:3 (not only narrower than high): the picture takes
    // the width, so that no part of it leaves the window.
    if ((float)w < 1.3333f * (float)h) {
        pw = (float)w;
        ph = 0.75f * (float)w;
    } else {
        pw = 1.3333f * (float)h;
        ph = (float)h;
    }
    *x = (int)((float)(w / 2) - pw / 2.0f);
    *y = (int)((float)(h / 2) - ph / 2.0f);
    *width = (int)pw;
    *height = (int)ph;
}

// A band of the splash beside the picture, in the colour of the picture's
// edge it touches (white when the picture has none); nothing when empty.
static void addBand(Panel *panel, const char *name, int x, int y, int w, int h, int picture,
                    int edge)
{
    if (w <= 0 || h <= 0) return;
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    if (picture) gluiEdgeColorTGA(picture, edge, rgb);
    gluiNewColorImage(panel, name, x, y, 0, w, h, rgb[0], rgb[1], rgb[2]);
}

void screenBuildSplash()
{
    gluiGetWindowSize(&gApp.width, &gApp.height);
    if (gApp.mobileLayout) return;
    int w = gApp.width, h = gApp.height;
    gluiDeletePanel("splash");
    Panel *panel = gluiNewPanel("splash", 0, 0, 0, w, h);
    gluiSetPanelMargin(panel, 0);
    gApp.splashPanel = panel;
    // The kit's 4:3 picture, centred; where the window has another shape,
    // bands in the colours of the picture's own edges fill the rest.
    int x, y, pw, ph;
    splashPicture(&x, &y, &pw, &ph);
    Widget *picture = gluiNewButton(panel, "welcome", x, y, 0, pw, ph, appKitIconPath("splash"),
                                    nullptr, screenDismissSplash);
    int id = picture ? picture->image : 0;
    if (pw < w) {
        addBand(panel, "bandleft", 0, 0, x, h, id, GLUI_EDGE_LEFT);
        addBand(panel, "bandright", x + pw, 0, w - (x + pw), h, id, GLUI_EDGE_RIGHT);
    } else {
        addBand(panel, "bandtop", 0, 0, w, y, id, GLUI_EDGE_TOP);
        addBand(panel, "bandbottom", 0, y + ph, w, h - (y + ph), id, GLUI_EDGE_BOTTOM);
    }
}

void screenAddStartButton()
{
    Panel *panel = gluiFindPanel("splash");
    if (!gApp.splashPanel || !panel) return;
    // At the picture's lower left corner, on the picture.
    AppSizes z = appSizes();
    int x, y, pw, ph;
    splashPicture(&x, &y, &pw, &ph);
    gluiNewButton(panel, "start", x + (int)z.gap, (int)((float)(y + ph) - ((float)z.button + z.gap)),
                  0, z.button, z.button, appUiPath("buildmode.tga"), nullptr, screenDismissSplash);
}

void screenDismissSplash(const char *)
{
    gluiDeletePanel("splash");
    gApp.splashPanel = nullptr;
    screenBuildMain();
    buildStartOver();
}

static void menuApply();

// ---- [SECTION] main screen ----------------------------------------------------------

// A button of the screen with its alpha, or null.
static Widget *addButton(Panel *panel, const char *name, int x, int y, int edge,
                         const char *image, GluiCallback callback, float alpha)
{
    Widget *w = gluiNewButton(panel, name, x, y, 0, edge, edge, image, nullptr, callback);
    gluiSetAlpha(w, alpha);
    return w;
}

// Only a second click within its time ends the program (Escape ends it at once).
static void exitProgram(const char *)
{
    if (guideConfirm(GUIDE_ARMED_EXIT)) exit(0);
}

// The menu button, the full-screen and web buttons below it (or beside, see
// layoutMenuColumn), the restart buttons and the exit button to its right.
static void buildTopLeft(const TopGeometry &t)
{
    Panel *panel = gluiNewPanel("topleft", 0, 0, 0, gApp.width, t.bottom + (int)t.gap);
    gluiSetPanelMargin(panel, (int)t.gap);
    gApp.topLeftPanel = panel;
    gApp.menuButton = addButton(panel, "menu", layoutTopLeftX(t, 0), t.y, t.button,
                                appUiPath("button_zarn.tga"), menuOnButton, APP_ALPHA_ON);
    if (!gApp.mobileLayout) {
        int x, y;
        layoutMenuColumn(0, &x, &y);
        gApp.fullScreenButton = gluiNewToggle(panel, "fullscreen", x, y, 0, t.button, t.button,
                                              appUiPath("on_fullscreen.tga"),
                                              appUiPath("off_fullscreen.tga"), menuOnFullScreen,
                                              gApp.fullScreen);
        static const char *webImages[2] = {"button_velmora.tga", "button_tolvik.tga"};
        for (int i = 0; i < 2; i++) {
            layoutMenuColumn(1 + i, &x, &y);
            gApp.webButtons[i] = addButton(panel, appWebAddress(i), x, y, t.button,
                                           appUiPath(webImages[i]), menuOnWebButton, APP_ALPHA_ON);
        }
    }
    for (int i = 0; i < 4; i++) {
        char name[8], image[32];
        snprintf(name, sizeof name, "diff%d", i);
        snprintf(image, sizeof image, "button_restart_d%d.tga", i);
        gApp.restartButtons[i] = addButton(panel, name, layoutTopLeftX(t, 1 + i), t.y, t.button,
                                           appUiPath(image), menuOnRestart, APP_ALPHA_ON);
    }
    if (!gApp.mobileLayout)
        gApp.exitButton = addButton(panel, "cancel", layoutTopLeftX(t, 5), t.y, t.button,
                                    appUiPath("button_exit.tga"), exitProgram, APP_ALPHA_ON);
}

// The focus switch: small, centred below the view-state button anchor; the
// frame shows it while a part is under placement.
static void buildFocusButton(Panel *panel, const TopGeometry &t, const Widget *anchor)
{
    // The icon edge, no wider than the top buttons it hangs under.
    int edge = appSizes().icon < t.button ? appSizes().icon : t.button;
    Widget *w = gluiNewButton(panel, "focus", anchor->x + ((anchor->width - edge) >> 1),
                              anchor->y + anchor->height + (int)t.gap, 0, edge, edge,
                              appUiPath("button_focus.tga"), nullptr, placeOnFocusButton);
    gluiSetInvisibleColor(w, 0.0f, 0.0f, 0.0f);
    gluiSetAlpha(w, APP_ALPHA_OFF);
    gluiShowWidget(w, 0);
    gApp.focusButton = w;
}

// The view-state radios, right to left from the window's right edge.
static void buildTopRight(const TopGeometry &t)
{
    struct ViewRadio {
        const char *name, *image;
        int state;
        Widget **slot;
    };
    const ViewRadio radios[6] = {
        {"zoom", "button_zoom.tga", 0, &gApp.zoomButton},
        {"pan", "button_pan.tga", 0, &gApp.panButton},
        {"rotate", "button_rotate.tga", 1, &gApp.rotateButton},
        {"stickyblue", "button_move_blue.tga", 0, &gApp.stickyButtons[2]},
        {"stickygreen", "button_move_green.tga", 0, &gApp.stickyButtons[1]},
        {"stickyred", "button_move_red.tga", 0, &gApp.stickyButtons[0]},
    };
    Panel *panel = gluiNewPanel("topright", 0, 0, 5, gApp.width, t.bottom + (int)t.gap);
    gApp.topRightPanel = panel;
    for (int i = 0; i < 6; i++) {
        const ViewRadio &v = radios[i];
        Widget *w = gluiNewRadio(panel, "touchmode", v.name, layoutTopRightX(t, i), t.y, 0,
                                 t.button, t.button, appUiPath(v.image), nullptr,
                                 eventOnViewButton, v.state);
        gluiSetAlpha(w, APP_ALPHA_OFF);
        gluiSetInvisibleColor(w, 0.0f, 0.0f, 0.0f);
        *v.slot = w;
    }
    buildFocusButton(panel, t, gApp.zoomButton);
}

// The six arrow handles: -x, +x, -y, +y, -z, +z; placed every frame.
static void buildHandles(Panel *screen, const AppSizes &z)
{
    static const char *names[3] = {"red", "green", "blue"};
    static const char *images[3] = {"handle_red.tga", "handle_green.tga", "handle_blue.tga"};
    for (int i = 0; i < 6; i++) {
        Widget *w = gluiNewButton(screen, names[i / 2], 0, 0, 0, z.icon, z.icon,
                                  appUiPath(images[i / 2]), nullptr, eventOnViewButton);
        gluiSetPressAction(w, 1);
        gluiSetInvisibleColor(w, 0.0f, 0.0f, 0.0f);
        gluiSetAlpha(w, APP_ALPHA_OFF);
        gluiShowWidget(w, 0);
        gApp.arrows[i] = w;
    }
}

void screenBuildMain()
{
    if (gApp.splashPanel) return;
    gluiGetWindowSize(&gApp.width, &gApp.height);
    // A rebuild starts from nothing.
    if (gluiFindPanel("screen")) {
        gluiDeletePanel("screen");
        gluiDeletePanel("topleft");
        gluiDeletePanel("topright");
    }
    AppSizes z = appSizes();
    TopGeometry top = layoutTop();
    gApp.screenPanel = gluiNewPanel("screen", 0, 0, 10, gApp.width, gApp.height);
    buildTopLeft(top);
    gluiSetInvisibleColor(gApp.menuButton, 0.0f, 0.0f, 0.0f);
    renderSetClearColour(gApp.background[0], gApp.background[1], gApp.background[2]);
    buildTopRight(top);
    // The arrow handles and the sticky buttons start hidden.
    buildHandles(gApp.screenPanel, z);
    for (Widget *w : gApp.stickyButtons) gluiShowWidget(w, 0);
    menuApply();
    gluiLayoutPanels();
}

// ---- [SECTION] menu ------------------------------------------------------------------

static void showAll(Widget *const *widgets, int count, int visible, int flyIn)
{
    for (int i = 0; i < count; i++) {
        gluiShowWidget(widgets[i], visible);
        if (flyIn) gluiFlyIn(widgets[i]);
    }
}

// Shows the menu as gApp.menuOpen says (the caller lays the panels out);
// any use of the menu also closes the paint bucket.
static void menuApply()
{
    gluiDeletePanel("paint");
    gluiShowPanel(gluiFindPanel("bucket"), 0);
    Widget *view[3] = {gApp.rotateButton, gApp.panButton, gApp.zoomButton};
    Widget *outer[3] = {gApp.fullScreenButton, gApp.webButtons[0], gApp.webButtons[1]};
    if (gApp.menuOpen) {
        // Restart and exit buttons fly in over the view buttons.
        showAll(view, 3, 0, 0);
        showAll(gApp.restartButtons, 4, 1, 1);
        showAll(&gApp.exitButton, 1, 1, 1);
        showAll(gApp.stickyButtons, 3, 0, 0);
        if (!gApp.mobileLayout) {
            // Column or row, as the present bar leaves room.
            for (int i = 0; i < 3; i++) {
                int x, y;
                layoutMenuColumn(i, &x, &y);
                gluiSetPosition(outer[i], x, y, 0);
            }
            showAll(outer, 3, 1, 1);
        }
    } else {
        // Back to the view buttons; a placement keeps its sticky buttons.
        showAll(view, 3, 1, 0);
        showAll(gApp.restartButtons, 4, 0, 0);
        showAll(&gApp.exitButton, 1, 0, 0);
        if (gApp.placing) showAll(gApp.stickyButtons, 3, 1, 0);
        if (!gApp.mobileLayout) showAll(outer, 3, 0, 0);
    }
}

void menuSetOpen(int open)
{
    gApp.menuOpen = open ? 1 : 0;
    menuApply();
    if (open) foldModeButtons();
    gluiLayoutPanels();
}

void menuOnButton(const char *)
{
    soundPlayCue(CUE_SELECT);
    gApp.menuOpen = !gApp.menuOpen;
    menuApply();
    foldModeButtons();
    gluiLayoutPanels();
}
