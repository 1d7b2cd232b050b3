// The application shell's public face: the state record and what needs no
// window (start values, the command line, data paths, saved progress: the
// velmora_app_base library), and the entry points the velmora program and
// the tests start it through. The wiring between the application's own files
// is app_local.h.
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

// Slots of the ten render choices in AppState::renderChoices. The render
// menu shows them in its own order (app_render_menu.cpp).
enum { CHOICE_WIREFRAME, CHOICE_TEXTURES, CHOICE_TRANSPARENCY, CHOICE_LIGHTING,
       CHOICE_NORMALS, CHOICE_REFLECT, CHOICE_MIRROR, CHOICE_POINTS, CHOICE_TRIANGLES,
       CHOICE_LINES, CHOICE_COUNT };

// Layout of the paint bucket's grid while paintOpenBucket builds it.
struct BucketLayout {
    int32_t textureCount;             // pictures in "textures" plus "bonus"
    int32_t rows;                     // 4, 3 when H <= 640, 2 when H <= 320
    int32_t perRow;                   // cells per row: textureCount / rows, more
                                      // when fewer rows fit under the top buttons
    int32_t originX, originY;         // x of the paint icon, y of the first row
    int32_t column;                   // entries placed in the current row
    int32_t edge;                     // cell edge: b, less when rows would not fit
    int32_t step;                     // trunc(edge + g): distance between cells
    int32_t startX;                   // x of the first cell of every row
    int32_t cellX, cellY;             // next cell: paintAddTextures leaves it after its
                                      // last one, so "bonus" continues "textures"
    int32_t reportedModel;            // model whose refused picture names were told
};

// Guidance and forgiveness: the help panel, captions, the hint and banner,
// a restart or exit waiting for its second click, and this session's
// placements. Times are platformTime milliseconds; zero fill is the start.
struct AppGuide {
    int32_t helpOpen;                 // the help panel is up (F1, H)
    int32_t helpSwallow;              // the press that closed the help: its drag and release do nothing
    int32_t captions;                 // cues are shown as text (C; on without a sound device)
    int32_t captionCue;               // the cue captioned last (CUE_*)
    float captionUntil;               // the caption shows until then
    int32_t hintPending;              // a fresh kit: the hint starts with the main screen
    float hintUntil;                  // "F1 for help" shows until then
    float bannerUntil;                // the finish banner shows until then
    int32_t armed;                    // 1..4 restart at 0..3, 5 exit: waits for a second click; 0 none
    float armedUntil;                 // the armed button lapses then
    KitHistory history;               // this session's placements (app_history.cpp)
    int32_t redoing;                  // a placement made again is not recorded anew
};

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
    int32_t dragSnapped;              // an axis snapped in the present drag: motion moves
                                      // nothing until the button is released
    int32_t focus;                    // focus view: while placing, every model but the part
                                      // and its cross is drawn see-through
    Widget *focusButton;              // "focus", beside the view-state buttons while placing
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
    BucketLayout bucket;              // the bucket grid being built (app_paint.cpp)
    // Process-wide values of the event handler and the build sequence.
    float lastEventTime;              // platformTime of the previous event (appEvent)
    int32_t lastX, lastY;             // pointer at the previous drag or button event
    KitPart *loadQueue;               // next member whose model loads (buildOpenPart)
    KitPart *lastShownGroup;          // group of the last part list (barShowPartList)
    char screenshotPath[APP_PATH_MAX];// "-screenshot FILE": picture to write, "" none
    char instructionsPath[APP_PATH_MAX];// "-instructions DIR": folder of the pictures, "" none
    AppGuide guide;                   // help, captions, labels, confirmations, undo
};

// ---- [SECTION] names of the state's numbers ----------------------------------

// View states: what a drag with a button held does.
enum { VIEW_ROTATE = 1, VIEW_PAN = 2, VIEW_ZOOM = 3, VIEW_MOVE_X = 4, VIEW_MOVE_Y = 5,
       VIEW_MOVE_Z = 6 };
// Modes of the mode bar.
enum { MODE_BUILD = 1, MODE_PAINT = 2, MODE_PLAY = 3 };
// Bars a finished load builds.
enum { BAR_NONE = 0, BAR_PART_LIST = 1, BAR_RENDER = 2, BAR_ACTIONS = 3 };
// Sound cues.
enum { CUE_SELECT = 0, CUE_MOVED = 1, CUE_DONE = 2, CUE_IN_PLACE = 3 };
// Keys the handler knows.
enum { KEY_ESCAPE = 27, KEY_SPACE = 32 };
// Alphas of inactive and active buttons.
#define APP_ALPHA_OFF 0.45f
#define APP_ALPHA_ON 1.0f
// Wall milliseconds of a frame the group load step may fill with model loads.
#define APP_LOAD_BUDGET_MS 12.0

// ---- [SECTION] state, command line, paths, progress (velmora_app_base) --------

// The non-null marker of a splash screen still to be shown.
Panel *appSplashPending();
// Zero fill and the start values (difficulty 2, build mode, full screen,
// 1024 x 768, folders ".", "." and "ui", splash pending).
void appResetState(AppState *app);
// Scans every argument (index 0 included) for the exact options
// "-fullscreen", "-window", "-ipad", "-iphone", "-iphone4s", "-iphone5".
void appScanCommandLine(AppState *app, int argc, char **argv);
// The single-dash name of a known option ("--window" and "-window" both
// answer "-window"); "--help" for every spelling of help; null for anything
// that is not an option the program knows.
const char *appOptionName(const char *arg);

// Paths on the app folder: "app/folder/name", or "app/folder" for a null
// name. Alternates between two buffers: a result survives one more call.
// A path that would not fit in 1024 bytes, or a null folder, is "".
const char *appPath(const char *folder, const char *name);
// The same on the model folder, with its own two buffers.
const char *appModelPath(const char *folder, const char *name);
// appPath on the UI folder, on "audio"; appModelPath on the kit folder.
const char *appUiPath(const char *name);
const char *appAudioPath(const char *name);
const char *appKitPath(const char *name);
// appPath("orvalo", "glui/<name>.tga"); "" for a name over 246 characters.
const char *appKitIconPath(const char *name);

// Writes "saved_state.dat" in the kit folder from the application state; 1 when written.
int appSaveProgress();
// Restores difficulty and in-place flags from "saved_state.dat"; 1 when the
// file was used, 0 when missing or refused (nothing changes).
int appLoadProgress();

// ---- [SECTION] entry points (velmora_app) -------------------------------------

struct UiEvent;
// Start-up up to the kit scripts; ends the process with code 1 when the
// kit's database.tcl is missing.
void appStart(int argc, char **argv);
// The process entry: banner, start-up, screens, progress, event loop.
int appMain(int argc, char **argv);
// The application's handler of every toolkit event.
void appEvent(UiEvent *event);
// One frame: spin, actions, the load step, button alphas, the scene, the
// arrow handles, the overlay, swap and the 30 ms pause.
void appDisplay();
