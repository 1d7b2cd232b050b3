// Application shell: the one application state record, the command line,
// data paths, saved progress and the start-up sequence.
#pragma once
#include "kit/kit.h"
#include "render/render.h"
#include <cstdint>

struct Widget; // toolkit widget (glui)
struct Panel;  // toolkit panel (glui)

// Edition constants.
#define APP_PRODUCT "Velmora"
#define APP_VERSION "6.2"

enum { APP_PATH_MAX = 1024, APP_FOLDER_MAX = 256, APP_ICON_NAME_MAX = 256 };

// Render choices of the render menu, in menu order.
enum { CHOICE_WIREFRAME, CHOICE_TEXTURES, CHOICE_TRANSPARENCY, CHOICE_LIGHTING,
       CHOICE_NORMALS, CHOICE_REFLECT, CHOICE_MIRROR, CHOICE_POINTS, CHOICE_TRIANGLES,
       CHOICE_LINES, CHOICE_COUNT };

// The application's one state record. Start values are set by appResetState.
struct AppState {
    char appFolder[APP_FOLDER_MAX];   // base of UI images, sounds, kit icons: "."
    char modelFolder[APP_FOLDER_MAX]; // base of the kit's data files: "."
    char uiFolder[APP_FOLDER_MAX];    // the program's own button images: "ui"
    float background[3];              // clear colour of the main screen
    int32_t axisModel;                // model id of "axis.mod", 0 none
    int32_t placingModel;             // in-place model of the part under placement
    Widget *arrows[6];                // -x, +x, -y, +y, -z, +z handles
    Widget *menuButton;
    Widget *rotateButton, *panButton, *zoomButton;
    Widget *webButtons[2];
    Widget *restartButtons[4];        // restart at difficulty 0..3
    Widget *exitButton;
    Widget *fullScreenButton;
    Widget *stickyButtons[3];         // "stickyred", "stickygreen", "stickyblue"
    Widget *modeButtons[3];           // build, paint, play
    int32_t placing;                  // a part is under placement
    int32_t fullScreen;               // the window is (to be) full screen
    int32_t menuOpen;
    int32_t modeButtonsOpen;          // the mode bar shows all three buttons
    int32_t mobileLayout;             // set by a device-size option
    float handleReach;                // part centre to each arrow handle
    float offset[3];                  // present displacement from the true place
    float viewCentre[3];              // scene point at the centre of the view
    int32_t inPlace[3];               // x, y, z within tolerance
    int32_t loading;                  // a group's models are loading
    int32_t width, height;            // window size in pixels
    int32_t listEndX;                 // x just right of the part list
    int32_t difficulty;               // 0..3
    int32_t viewState;                // 1 rotate, 2 pan, 3 zoom, 4..6 move x, y, z
    int32_t savedViewState;           // state to return to; 0 none
    int32_t renderChoices[CHOICE_COUNT];
    KitState kit;                     // root, the tree, action count, actions
    KitPart *currentGroup;            // group being assembled
    KitPart *selected;                // part under placement or painting
    char paintTarget[APP_FOLDER_MAX]; // paint icon whose bucket is open
    Renderer renderer;                // the renderer state, held here
    Panel *splashPanel;               // appSplashPending() until shown, null after
    Panel *screenPanel, *topLeftPanel, *topRightPanel;
    Panel *barPanel;                  // bottom bar last built
    int32_t mode;                     // 1 build, 2 paint, 3 play
    int32_t pendingBar;               // 1 part list, 2 render bar, 3 action bar
    KitPart *pendingGroup;            // group for a pending part list
    Panel *bucketPanel;               // texture bucket of paint mode
    int32_t bucketLayout[7];
};

// The process-wide application state.
extern AppState gApp;

// The non-null marker of a splash screen still to be shown.
Panel *appSplashPending();
// Zero fill and the start values (difficulty 2, build mode, full screen,
// 1024 x 768, folders ".", "." and "ui", splash pending).
void appResetState(AppState *app);
// Scans every argument (index 0 included) for the exact options
// "-fullscreen", "-window", "-ipad", "-iphone", "-iphone4s", "-iphone5".
void appScanCommandLine(AppState *app, int argc, char **argv);

// Paths on the app folder: "app/folder/name", or "app/folder" for a null
// name. Alternates between two buffers: a result survives one more call.
// A path that would not fit in 1024 bytes, or a null folder, is "".
const char *appPath(const char *folder, const char *name);
// The same on the model folder, with its own two buffers.
const char *modelPath(const char *folder, const char *name);
// appPath on the UI folder, on "audio"; modelPath on the kit folder.
const char *uiPath(const char *name);
const char *audioPath(const char *name);
const char *kitPath(const char *name);
// appPath("orvalo", "glui/<name>.tga"); "" for a name over 246 characters.
const char *kitIconPath(const char *name);

// Writes "saved_state.dat" in the kit folder from gApp; 1 when written.
int saveProgress();
// Restores difficulty and in-place flags from "saved_state.dat"; 1 when the
// file was used, 0 when missing or refused (nothing changes).
int loadProgress();

// Sets every render choice to its default and applies the renderer
// settings behind them (backfaces off, per-point colours on).
void applyRenderDefaults();
// One frame: spin decay, the scene, the widget overlay, swap and pause.
void appDisplay();
// Opens the kit root's in-place model and fits the view to it.
void appShowKit();
// The application's handler of every toolkit event.
struct UiEvent;
void appEvent(UiEvent *event);

// Start-up up to the kit scripts; ends the process with code 1 when the
// kit's database.tcl is missing.
void appStart(int argc, char **argv);
// The process entry: banner, start-up, screens, progress, event loop.
int appMain(int argc, char **argv);
