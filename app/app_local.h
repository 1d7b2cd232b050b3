// Wiring between the application's files: the process-wide state record and
// the functions one app file calls in another. Only app/ and the white-box
// tests of tests/app include it; the program and everything else use app.h.
#pragma once
#include "app/app.h"
#include <string>

typedef void (*GluiCallback)(const char *name);

// The process-wide application state.
extern AppState gApp;

// ---- [SECTION] event handler and frame (app_event.cpp, app_frame.cpp) --------

// Callback of rotate, pan, zoom, the sticky buttons and the arrow handles.
void eventOnViewButton(const char *name);
// The view state after a frame: an axis move whose axis is home moves on to
// the next axis not in place (x, y, z, x, ...), or to rotate when all are;
// any other state stays.
int frameNextViewState(int state, const int32_t inPlace[3]);
// The scene of one frame under the view offset, with this frame's focus,
// then the ghost of the part under placement at its true place.
void frameDrawScene();
// v within -limit..limit (limit >= 0).
float eventClamp(float v, float limit);

// ---- [SECTION] redraws (app_redraw.cpp) ------------------------------------------
// The program draws only while something changes. Anything that changes the
// picture without an input event (a caption that times out, a ghost that
// moves, a hover label after its delay) asks for frames with one of these;
// input events, exposes and resizes ask by themselves.

// One more frame, soon.
void appRequestRedraw();
// Frames until platformTime() reaches untilMs (later asks extend it).
void appRequestRedrawUntil(float untilMs);
// 1 while another frame is needed: a spin, a fly-in, a running action, a
// group loading, a screenshot or instructions run, a request above, or the
// test clock.
int appAnimating();
// The same without the test clock: what the picture still waits for.
int redrawSomethingMoves();
// The frame's bookkeeping: its start answers the program time elapsed since
// the previous frame in ms (0 for the first); the work time is wall ms since
// that start; the end asks for the next frame while appAnimating.
float redrawFrameBegin();
double redrawFrameWorkMs();
void redrawFrameEnd();
// Switches idle drawing off (unless under the test clock) and asks for the first frame.
void redrawStart();

// ---- [SECTION] screens (app_screens.cpp, app_buttons.cpp) ------------------------

// The size rule of buttons and icons: trunc(x) within 64..128.
int screenScaledSize(float x);
// Button edge B, icon edge b and gap g for the window width in gApp.
struct AppSizes {
    int button;                       // B
    int icon;                         // b
    float gap;                        // g, truncated where stored
};
AppSizes appSizes();
void screenBuildSplash();
// Adds "start" to the splash screen; nothing without a splash panel.
void screenAddStartButton();
// Leaves the splash screen for the main screen and starts over.
void screenDismissSplash(const char *name);
void screenBuildMain();
// Opens (1) or closes (0) the menu over the view buttons; opening also folds
// the mode buttons. Either way the paint bucket closes.
void menuSetOpen(int open);
// Callback of the menu button (and of a locked render choice): the cue,
// then the menu toggles.
void menuOnButton(const char *name);
void menuOnWebButton(const char *name);
void menuOnFullScreen(const char *name);
void menuOnRestart(const char *name);
// The two web addresses: VELMORA_WEB1 and VELMORA_WEB2, else the file://
// addresses of the program's manual and the kit's page.
const char *appWebAddress(int index);

// ---- [SECTION] bars and the render menu (app_bars.cpp, app_render_menu.cpp) ---

// "build", "paint" or "play" for modes 1 to 3: the mode buttons' names.
const char *barModeName(int mode);
// The bottom bar's geometry (app_layout.cpp). A bar whose buttons do not
// fit the window width shrinks them, keeping B:b and the gap's proportion,
// until one row holds them, but no edge below 40 pixels; past that its
// items wrap into rows above the first, from the first slot on. The mode
// buttons keep their size and their column, where they unfold upward.
struct BarGeometry {
    int y;                            // top of the items' first (lowest) row
    int firstX;                       // x of the first slot after the mode buttons
    float step;                       // item edge plus gap: slots and rows apart
    int button;                       // edge of its buttons (B, or shrunk)
    int icon;                         // edge of its icons (b, or shrunk alike)
    float gap;                        // gap (g, or shrunk alike)
    int rows;                         // rows its items take
    int top;                          // top of its highest button (row or mode button)
    int modeButton;                   // edge of the mode buttons: B
    int modeY;                        // top of the current mode's button
    float modeStep;                   // B + g: the mode buttons' unfolding step
};
// The geometry of the bar present now (of the last barNewFor; before any,
// the natural one-row bar).
BarGeometry barGeometry();
// The geometry a bar of that many buttons (the root's icon included, the
// mode button not) followed by that many icons gets in the present window.
BarGeometry barGeometryFor(int buttons, int icons);
// A fresh "bottom" panel with the mode buttons, fitted to hold buttons and
// then icons; it becomes the bar panel, its geometry the present one, and
// the 3-D view is fitted between the top buttons and its topmost row.
Panel *barNewFor(int buttons, int icons);
// barNewFor(1, 0): room for the root's icon.
Panel *barNew();
// The place of the next item of the bar being built (edge: the present
// geometry's button or icon), left to right, row after row.
void barNextSlot(int edge, int *x, int *y);
// Where the next item would go, without taking the slot.
void barPeekSlot(int edge, int *x, int *y);

// The menu row and the view buttons at the top, laid out from one size
// (app_layout.cpp): shrunk like a bar's buttons when the menu button and
// LAYOUT_TOP_SLOTS - 1 view buttons would not share the window width.
enum { LAYOUT_TOP_SLOTS = 7 };
struct TopGeometry {
    int button;                       // edge of every top button
    float gap;
    int y;                            // top of the row
    int bottom;                       // y + button
};
TopGeometry layoutTop();
// x of a top-left slot: 0 the menu button, 1 to 5 the restart and exit buttons.
int layoutTopLeftX(const TopGeometry &top, int slot);
// x of a top-right slot: 0 zoom, 1 pan, 2 rotate, 3 to 5 the sticky buttons,
// 6 the next free one.
int layoutTopRightX(const TopGeometry &top, int slot);
// Place of the menu's full-screen (0) and web buttons (1, 2): a column
// under the menu button while it clears the bar, else a row under the
// restart buttons.
void layoutMenuColumn(int index, int *x, int *y);
// The free rectangle of the 3-D view (window pixels): between the top
// buttons and the bar's topmost row.
void layoutFreeRect(int *x, int *y, int *width, int *height);
// Fits the view to every model of the scene inside the free rectangle,
// about the present view centre.
void layoutFitScene();
// The arrow handles' centres (window pixels), given where the part's centre
// and the six axis ends (-x, +x, -y, +y, -z, +z) project: kept there, the
// handles smaller (down to 20 pixels) where shown ones would cover each
// other, moved apart along their directions only past that, and kept in
// the free rectangle. The live axis's handles (0 to 2, or -1), which a drag
// may hold, are never moved. Answers the handles' edge: the icon
// edge, less in a small free rectangle or between close ends.
int layoutArrowHandles(const float centre[2], float at[6][2], const int shown[6], int live);
// The root's icon on the bar's first slot, lit, calling callback.
Widget *barAddTopLevel(Panel *panel, GluiCallback callback);
void barAddModeButtons(Panel *panel);
void barOnModeButton(const char *name);
// Folds the mode bar back to the current mode's button (and leaves a splash
// still up, as every mode button does).
void foldModeButtons();
// Ends any placement and builds a bar with the mode buttons and the root's
// icon only (nothing while the splash is up).
void barShowModeBar();
// The part list of a group (null: the last shown group).
void barShowPartList(KitPart *group);
void choiceShowBar();
void choiceOnToggle(const char *name);
// Sets every render choice to its default and applies the renderer
// settings behind them (backfaces off, per-point colours on).
void choiceApplyDefaults();
// Applies the ten render choices of gApp through the renderer's setters.
void choiceApplyAll();

// ---- [SECTION] placement and build sequence (app_place.cpp, app_build.cpp) ------
// Wall milliseconds of a frame that the group load step fills with model
// loads (APP_LOAD_BUDGET_MS; at least one model loads per frame, so 0
// loads one per frame). Answers the previous budget.
double buildSetLoadBudgetMs(double ms);

// Loads the part's loose or in-place model and refits the view.
void placeLoadPartModel(KitPart *part);
// Starts the placement (build mode) or shows the part alone (paint mode).
void placeSelectPart(KitPart *part);
// Moves the part under placement along the axes, snapping home.
void placeMovePart(int model, float dx, float dy, float dz);
// Fixes the selected part in place and saves progress.
void placeFinishPart();
// A float in [min(a, b), max(a, b)] from the shared random source.
float placeRandomBetween(float a, float b);
// Moves a model by (x, y, z) from where it is; model 0 moves nothing.
void placeTranslateModel(int model, float x, float y, float z);
// The first view: the top-down view turned and tilted to three quarters,
// so the kit reads as a solid and no axis is seen end-on. The rotation is
// then kept for the whole process.
#define APP_START_TURN 35.0f
#define APP_START_TILT -30.0f

// Share of the snap window in the handle reach; one key step is that much.
#define PLACE_TOLERANCE 0.01f
// An axis whose screen length per unit is under this share of the longest
// axis's is seen end-on: its handles are hidden and drags along it do nothing.
#define PLACE_END_ON_SHARE 0.15f
// Difficulties up to this one show the ghost of the part at its true place.
enum { PLACE_GHOST_DIFFICULTY = 2 };

// ---- [SECTION] placement input (app_place_input.cpp) ----------------------------

// The three scene axes at the part's displaced centre as the screen shows
// them (applies the view's projection).
void placeScreenAxes(RenderScreenAxis out[3]);
// 1 when axis k is seen end-on among the three.
int placeAxisEndOn(const RenderScreenAxis axes[3], int k);
// Moves the part along axis k so that the point of the axis under the
// pointer at (fromX, fromY) stays under it at (toX, toY); sets dragSnapped
// when the axis snaps home.
void placeDragAxis(int k, int fromX, int fromY, int toX, int toY);
// 1 while a part is under placement in build mode.
int placeUnderWay();
// The placement keys (X, Y, Z, Tab, the arrows with or without Shift, F):
// 1 when the key was one of them and a part is under placement.
int placeOnKey(int key, int modifiers);
void placeToggleFocus();
// Callback of the focus button.
void placeOnFocusButton(const char *name);
// Hands the renderer this frame's focus: the part and its cross opaque.
void placeApplyFocus();
// The ghost of the part at its true place, see-through in the kit's
// accent, at difficulties up to PLACE_GHOST_DIFFICULTY; after the scene.
void placeDrawTarget();

// Opens a part or group; with null, one load step.
void buildOpenPart(KitPart *part, int reset);
// Reloads group with the mode bar showing meanwhile; the bar (BAR_*) is built
// once its models have loaded (BAR_PART_LIST lists group itself).
void buildReloadGroup(KitPart *group, int bar);
void buildStartOver();
void buildReselectPart();
void buildOnPartIcon(const char *name);
// Builds the bar of the present mode again (after a resize).
void barRebuild();

// ---- [SECTION] paint mode (app_paint.cpp) ---------------------------------------

void paintShowBar();
// Paint icons paintShowBar offers for the selected part (0 for none).
int paintIconCount();
void paintOnIcon(const char *name);
void paintOpenBucket();
int paintCountTextures(const char *folder);
void paintAddTextures(const char *folder, int x, int y);
void paintOnTexture(const char *name);
void paintOnBonusTexture(const char *name);
void paintApplyTexture(const char *folder, const char *file, const char *target);

// ---- [SECTION] play mode (app_actions.cpp) ---------------------------------------

void actionShowBar();
void actionOnButton(const char *name);
// Advances every running move by the time since its last update.
void actionAnimate();
// Every move of every action back to phase 1, progress 0.
void actionReset();

// ---- [SECTION] sound cues (app_sound.cpp) ----------------------------------------

// Plays cue 0..3 (select, moved, done, in place); other numbers do nothing.
void soundPlayCue(int cue);
// Plays a wave file, from the cache when cache is 1.
void soundPlayFile(const char *path, int cache);
// Stops whatever sound is playing.
void soundStop();
// The cue last asked for (0..3), -1 before the first.
int soundLastCue();

// ---- [SECTION] screenshots (app_screenshot.cpp) ----------------------------------

// Ends the frame in place of renderEndFrame while "-screenshot FILE" runs:
// 1 when it ended the frame itself (and may end the process), 0 when the
// caller ends the frame as usual.
int appScreenshotFrame();

// ---- [SECTION] build instructions (app_instructions.cpp, app_instructions_index.cpp)

// One placement of the build instructions.
struct InstructionStep {
    KitPart *part;   // the record placed
    KitPart *group;  // the group it is placed into
    int number;      // from 1
};
// Ends the frame in place of renderEndFrame while "-instructions DIR" runs:
// after a few frames it writes every picture and the page, then ends the
// process (exit code 1 when something could not be written). 0 otherwise.
int appInstructionsFrame();
// The picture file of a step: "step01.png" ...
void appInstructionsStepFile(int number, char *out, int size);
// Text with the five HTML special characters as entities and control bytes
// as spaces.
std::string appInstructionsEscape(const char *text);
// DIR/index.html: the cover and every step with its number, names and
// picture (of width x height pixels).
std::string appInstructionsPage(const KitPart *root, const InstructionStep *steps, int count,
                                int width, int height);
// Writes the page into dir/index.html: 1, or 0 after a line on standard error.
int appInstructionsWriteIndex(const char *dir, const KitPart *root, const InstructionStep *steps,
                              int count, int width, int height);

// ---- [SECTION] guidance (app_guide.cpp, app_guide_labels.cpp, app_guide_draw.cpp) ---

// Font slots of the guidance texts: labels, lines and help; the banner.
enum { GUIDE_FONT = 2, GUIDE_FONT_LARGE = 3 };
// The armed state of the exit button (1..4 are the restart buttons).
enum { GUIDE_ARMED_EXIT = 5 };
// Fonts, the top layer, and captions on when there is no sound device.
void guideStart();
// Shows the caption of a cue being played, when captions are on.
void guideCaption(int cue);
// Starts the "F1 for help" hint and the finish banner.
void guideShowHint();
void guideShowBanner();
// 1 when every record that can be placed is in place.
int guideKitComplete();
// Opens (1) or closes (0) the help panel.
void guideSetHelp(int open);
// A button or drag event that the help panel takes: 1 when consumed.
int guidePointerEvent(const UiEvent *e);
// A click on a restart (1..4) or the exit button (5): 1 when it is the
// second click within 3 s and acts; else the button waits for it (0).
int guideConfirm(int which);
// The button waiting for its second click, or null.
Widget *guideArmedWidget();
// Once per frame: an armed button lapses, the hint starts.
void guideFrame();
// The keys of help, captions, undo and redo, and steering the view: 1
// when the key was taken.
int guideKey(int key, int modifiers);
// The label of a widget under the pointer, or null.
const char *guideLabelFor(const Widget *w);
// "parts snap at a click" ... for difficulty 0..3.
const char *guideDifficultyText(int difficulty);
// The caption of a cue.
const char *guideCaptionText(int cue);
// "Placed 12 of 24".
const char *guideProgressText();
// The text of the hover or "click again" label drawn last, "" for none.
const char *guideLabelShown();
// Draws the guidance over everything (the toolkit's top layer).
void guideDrawTopLayer();

// ---- [SECTION] undo and redo (app_history.cpp) ----------------------------------

// Records a placement just made (not while placing it again).
void historyRecord(KitPart *part);
// Forgets this session's placements (a restart).
void historyClear();
// Takes the last placement back: 1, or 0 when there is none.
int historyUndo();
// Places the placement last taken back again: 1, or 0 when there is none.
int historyRedo();

// ---- [SECTION] view steering (app_build.cpp) --------------------------------------

// The fitted view: pan 0, zoomed fully out as a group opens, sized to the
// scene and centred on the view centre; the rotation stays.
void buildFitView();
// placeSelectPart with the displacement given (null: drawn at random).
void placeSelectPartAt(KitPart *part, const float *scatter);
