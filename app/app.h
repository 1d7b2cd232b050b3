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

// Layout of the paint bucket's grid while openBucket builds it.
struct BucketLayout {
    int32_t textureCount;             // pictures in "textures" plus "bonus"
    int32_t rows;                     // 4, 3 when H <= 640, 2 when H <= 320
    int32_t originX, originY;         // x of the paint icon, y of the first row
    int32_t column;                   // entries placed in the current row
    int32_t step;                     // trunc(b + g): distance between cells
    int32_t startX;                   // x of the first cell of every row
    int32_t cellX, cellY;             // next cell: addTextures leaves it after its
                                      // last one, so "bonus" continues "textures"
    int32_t reportedModel;            // model whose refused picture names were told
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
    float lastEventTime;              // gluiTime of the previous event (appEvent)
    int32_t lastX, lastY;             // pointer at the previous drag or button event
    KitPart *loadQueue;               // next member whose model loads (openPart)
    KitPart *lastShownGroup;          // group of the last part list (showPartList)
    char screenshotPath[APP_PATH_MAX];// "-screenshot FILE": picture to write, "" none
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

// ---- [SECTION] event handler and frame (app_event.cpp, app_frame.cpp) --------

// The application's handler of every toolkit event.
struct UiEvent;
void appEvent(UiEvent *event);
// One frame: spin, actions, the load step, button alphas, the scene, the
// arrow handles, the overlay, swap and the 30 ms pause.
void appDisplay();
// Callback of rotate, pan, zoom, the sticky buttons and the arrow handles.
void onViewButton(const char *name);

// ---- [SECTION] screens (app_screens.cpp, app_buttons.cpp) ------------------------

// The size rule of buttons and icons: trunc(x) within 64..128.
int scaledSize(float x);
// Button edge B, icon edge b and gap g for the window width in gApp.
struct AppSizes {
    int button;                       // B
    int icon;                         // b
    float gap;                        // g, truncated where stored
};
AppSizes appSizes();
void buildSplash();
// Adds "start" to the splash screen; nothing without a splash panel.
void addStartButton();
// Leaves the splash screen for the main screen and starts over.
void dismissSplash(const char *name);
void buildMainScreen();
// "open", "close", null (apply the present state) or anything else (toggle).
void menuShow(const char *name);
void onWebButton(const char *name);
void onFullScreenButton(const char *name);
void onRestart(const char *name);
// The two web addresses: VELMORA_WEB1 and VELMORA_WEB2, else the defaults.
const char *appWebAddress(int index);

// ---- [SECTION] bars and the render menu (app_bars.cpp, app_render_menu.cpp) ---

// "build", "paint" or "play" for modes 1 to 3: the mode buttons' names.
const char *appModeName(int mode);
// A fresh "bottom" panel across the bar's row with the mode buttons; it
// becomes the bar panel.
Panel *appNewBar();
void addModeButtons(Panel *panel);
void onModeButton(const char *name);
void showModeBar();
// The part list of a group (null: the last shown group).
void showPartList(KitPart *group);
void showRenderBar();
void onRenderToggle(const char *name);
// Sets every render choice to its default and applies the renderer
// settings behind them (backfaces off, per-point colours on).
void applyRenderDefaults();
// Applies the ten render choices of gApp through the renderer's setters.
void applyRenderChoices();

// ---- [SECTION] placement and build sequence (app_place.cpp, app_build.cpp) ------

// Loads the part's loose or in-place model and refits the view.
void loadPartModel(KitPart *part);
// Starts the placement (build mode) or shows the part alone (paint mode).
void selectPart(KitPart *part);
// Moves the part under placement along the axes, snapping home.
void movePart(int model, float dx, float dy, float dz);
// Fixes the selected part in place and saves progress.
void partPlaced();
// A float in [min(a, b), max(a, b)] from the shared random source.
float randomBetween(float a, float b);
// Moves a model by (x, y, z) from where it is; model 0 moves nothing.
void translateModel(int model, float x, float y, float z);
// Opens a part or group; with null, one load step.
void openPart(KitPart *part, int reset);
void startOver();
void reselectPart();
void onPartIcon(const char *name);
void rebuildBar();

// ---- [SECTION] paint mode (app_paint.cpp) ---------------------------------------

void showPaintBar();
void onPaintIcon(const char *name);
void openBucket();
int countTextures(const char *folder);
void addTextures(const char *folder, int x, int y);
void onTexture(const char *name);
void onBonusTexture(const char *name);
void applyTexture(const char *folder, const char *file, const char *target);

// ---- [SECTION] play mode (app_actions.cpp) ---------------------------------------

void showActionBar();
void onActionButton(const char *name);
// Advances every running move by the time since its last update.
void animateActions();
// Every move of every action back to phase 1, progress 0.
void resetActions();

// ---- [SECTION] sound cues (app_sound.cpp) ----------------------------------------

// Plays cue 0..3 (select, moved, done, in place); other numbers do nothing.
void playCue(int cue);
// Plays a wave file, from the cache when cache is 1.
void playSound(const char *path, int cache);
// Stops whatever sound is playing.
void stopSound();

// ---- [SECTION] screenshots (app_screenshot.cpp) ----------------------------------

// Ends the frame in place of renderEndFrame while "-screenshot FILE" runs:
// 1 when it ended the frame itself (and may end the process), 0 when the
// caller ends the frame as usual.
int appScreenshotFrame();

// ---- [SECTION] start-up (app_start.cpp) -------------------------------------------

// Start-up up to the kit scripts; ends the process with code 1 when the
// kit's database.tcl is missing.
void appStart(int argc, char **argv);
// The process entry: banner, start-up, screens, progress, event loop.
int appMain(int argc, char **argv);
