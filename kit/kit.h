// Kit assembly: the kit tree and action records, the readers of the three
// kit scripts, tree queries and the saved-progress layout.
#pragma once
#include <cstdint>
#include <cstdio>

struct Widget; // a toolkit widget (glui); the kit only keeps the reference

// The kit this edition carries: its title and its data folder name.
#define KIT_TITLE "Orvalo"
#define KIT_FOLDER "orvalo"
// The kit's accent colour (the orange of its joints and stripe), 0..1.
#define KIT_ACCENT_RED 1.0f
#define KIT_ACCENT_GREEN 0.59f
#define KIT_ACCENT_BLUE 0.16f

enum {
    KIT_NAME_MAX = 64,    // display name field (63 characters and a zero)
    KIT_FILE_MAX = 256,   // file names, parents and targets: a whole script token
    KIT_ACTION_MAX = 16,  // slots of the action table
    KIT_AMOUNT_MAX = 8,   // numbers of one move line
    // Largest magnitude of an action amount or delay; pivot and axis point
    // numbers are whole numbers from 0 to this. A line outside is refused.
    KIT_AMOUNT_LIMIT = 1000000
};

// One record of the kit tree: a single part, or a group of sub-parts.
struct KitPart {
    char name[KIT_NAME_MAX];    // display name from the braces; stored only
    char file[KIT_FILE_MAX];    // base name of models and icon; findPart key
    char parent[KIT_FILE_MAX];  // file name of the group it was read into
    Widget *listWidget;         // icon in the part list now shown, or null
    float scatter[3];           // random displacement at selection
    int32_t inPlace;            // 1 once put in place
    int32_t model;              // model id while its group is shown, 0 none
    int32_t count;              // declared number of direct sub-parts
    KitPart *first;             // first direct sub-part
    KitPart *next;              // next record with the same parent
    KitPart *made;              // the record made before this one (kitFree)
    // Kept by kitAddMember, so adding a member and asking whether a group is
    // full take the same short time in a group of any size.
    KitPart *last;              // last direct sub-part
    KitPart *group;             // the group this record was linked into, or null
    int32_t members;            // direct sub-parts linked
    int32_t level;              // 0 for the root, 1 for its members, ...
};

// Limits of a kit tree, far above any real kit; a record past one is refused
// with a message naming the file and line.
enum { KIT_RECORDS_MAX = 65536, KIT_MEMBERS_MAX = 1024, KIT_LEVELS_MAX = 64 };

// Kinds of move lines.
enum { KIT_XYZ = 1, KIT_TXYZ = 2, KIT_AXIS = 3, KIT_ALSO = 4, KIT_NOREVERSE = 5, KIT_MOVE = 6 };

// One move of a play-mode action.
struct KitMove {
    int32_t kind;                   // KIT_XYZ .. KIT_MOVE
    int32_t phase;                  // 1 rest at start, 2 forward, 3 rest at end, 4 back
    float amounts[KIT_AMOUNT_MAX];  // the line's numbers in order, the rest 0
    float lastTime;                 // ms of the last update
    float progress;                 // 0 at the start, 1 at the end
    float delayClock;               // share of the current delay passed
    float forwardDelay;             // wait before running forward
    float backDelay;                // wait before running back
    char target[KIT_FILE_MAX];      // model or model piece moved
    KitMove *next;                  // next move of the same action
};

// Everything the kit script readers fill, and the reader's own state, which
// the three files share. The application embeds one of these.
struct KitIndex; // file name -> linked records, so findPart needs no walk

struct KitState {
    KitPart *root;                        // first record of database.tcl
    int32_t actionCount;                  // actions that received a move
    KitMove *actions[KIT_ACTION_MAX];     // first move of each action
    // reader state: set by kitInit, carried from file to file
    char currentParent[KIT_FILE_MAX];     // group that takes the next record
    int32_t actionIndex;                  // -1 before the first header
    KitMove *lastMove;                    // move most recently made
    float pendingDelays[4];               // from a delay line, for the next line
    KitPart *made;                        // newest record, linked by made
    int32_t madeCount;                    // records made, linked or not
    KitIndex *index;                      // linked records by file name (kit_tree.cpp)
    int32_t refused;                      // lines refused past a limit (one message each kind)
    int32_t limitsSaid;                   // bit per kind of refusal already reported
};

// Start values of the kit state: empty tree and table, current parent
// "root", action index -1. Nothing is allocated.
void kitInit(KitState *kit);
// Frees every record and move of the kit and starts it afresh (kitInit).
void kitFree(KitState *kit);
// Records a record just linked into the tree (the root included) for findPart.
void kitIndexLinked(KitState *kit, KitPart *part);
// Appends part as the last direct member of group, keeping the group's
// member count and last member and the part's group and level.
void kitAddMember(KitPart *group, KitPart *part);

// LineScript callbacks for database.tcl, custom.tcl and actions.tcl; the
// context is the KitState. Lines of no known shape are ignored.
void kitReadDatabase(void *context);
void kitReadCustom(void *context);
void kitReadActions(void *context);

// The record with this file name ("root" always answers the root), first
// in pre-order; null when there is none.
KitPart *findPart(KitState *kit, const char *file);
// 1 when the part is single (count 0) or has exactly count direct members.
int groupFull(const KitPart *part);
// Number of direct members (kept, no walk); of direct members not in place
// (a walk over at most KIT_MEMBERS_MAX members). 0 for null.
int countMembers(const KitPart *part);
int countUnplaced(const KitPart *part);
// Scales each move's delays by 1 / the largest of |amount 0..2| (when above
// 0), for the actions below the action count.
void normaliseDelays(KitState *kit);

// Composes folder/name into out (1024 bytes): 1, or 0 (empty text) when the
// path does not fit or an argument is null.
int kitJoinPath(char *out, const char *folder, const char *name);
// 1 when folder/database.tcl can be opened for reading.
int kitDataPresent(const char *folder);
// Prints the missing-data lines for the kit folder: the title line and
// the path of database.tcl.
void kitPrintMissing(FILE *out, const char *folder);
// Reads database.tcl, custom.tcl and actions.tcl of the folder in this
// order into the kit, then normaliseDelays. Missing files are skipped.
void kitReadScripts(KitState *kit, const char *folder);

// Records in tree order (post-order: sub-parts, the record, the next
// sibling; the root last). Writes at most max pointers; answers the total.
int kitTreeOrder(KitState *kit, KitPart **out, int max);

// Saved progress bytes of the kit at this difficulty: version 1, checksum,
// difficulty, the in-place flags in tree order without the root's. A new
// buffer (free() it) of n + 2 bytes; null for an empty kit.
uint8_t *kitProgressBytes(KitState *kit, int difficulty, long *size);
// Applies saved progress bytes: 1 when used (difficulty and flags set), 0
// when refused (shorter than 3 bytes, version not 1, checksum wrong,
// difficulty above 3, a used flag above 1); then nothing changes.
int kitProgressApply(KitState *kit, const uint8_t *bytes, long size, int32_t *difficulty);
// Writes the kit's progress to path through the durable fileSave: 1, or 0
// with "Progress not saved: <path>: <reason>" on standard error.
int kitSaveProgress(KitState *kit, int difficulty, const char *path);
// Largest progress file read: 64 KiB and the few bytes more that a kit at
// the record limit saves (n + 2); a larger one is refused unread with one
// line on standard error.
enum { KIT_PROGRESS_MAX = (64 << 10) + 16 };
// Reads and applies the progress file at path: 1 used, 0 ignored.
int kitLoadProgress(KitState *kit, const char *path, int32_t *difficulty);

// ---- [SECTION] placement history and count (kit_history.cpp) -------------------

// One placement of this session: what was placed, where, and how it had
// been pushed off its place when it was picked.
struct KitPlacement {
    KitPart *part;      // the record put in place (a single part or a sub-assembly)
    KitPart *group;     // the group it was placed into, current again when it is taken back
    float scatter[3];   // its displacement when it was picked
};

// The placements in order; those before the cursor are in place, those
// from it on were taken back and can be placed again.
struct KitHistory {
    KitPlacement *entries;  // owned (kitHistoryClear frees)
    int count;              // entries held
    int cursor;             // entries in effect
    int capacity;           // entries allocated
};

// An empty history (nothing allocated).
void kitHistoryInit(KitHistory *history);
// Frees the entries: nothing to take back or place again.
void kitHistoryClear(KitHistory *history);
// Records a placement after the ones in effect, dropping those that were
// taken back: 1, or 0 for a null part or no memory.
int kitHistoryPush(KitHistory *history, const KitPlacement *placement);
// The last placement in effect, now taken back; null when there is none
// (undo past the first placement does nothing).
const KitPlacement *kitHistoryUndo(KitHistory *history);
// The placement last taken back, now in effect again; null when none.
const KitPlacement *kitHistoryRedo(KitHistory *history);
// The group to work on once something in group was placed: the group
// itself while it has members to place, else the first ancestor that has;
// the root at the top (and for a null group or a broken parent link).
KitPart *kitGroupAfterPlacement(KitState *kit, KitPart *group);
// Records in place, counted as placements are: every record but the root,
// a sub-assembly as one. *total (when given) gets the number of records
// that can be placed.
int kitPlacedCount(KitState *kit, int *total);

// ---- [SECTION] play-mode actions (kit_play.cpp) ---------------------------
// Times are milliseconds on one clock (the program passes platformTime()).

struct Renderer; // the renderer whose selection moves the targets

// Every move of every action below the action count to phase 1, progress 0.
void kitResetActions(KitState *kit);
// A click on action index: moves at rest at the start or running back run
// forward, the others run back, each from its present progress, with the
// delay clock restarted. 1, or 0 (nothing changes) for an index outside the
// actions.
int kitRunAction(KitState *kit, int index, float now);
// Advances every running move to now and sets its target's rotation or
// translation. A target is found by its name, else as "l_" + name; a move
// whose target is not loaded keeps its phase. An "also" repeats the move
// applied before it in the same walk; first in a walk it does nothing.
void kitAnimateActions(KitState *kit, Renderer *r, float now);
// 1 while a move runs (forward or back, its delay included) whose target is
// loaded: the next kitAnimateActions will move something.
int kitActionsMoving(const KitState *kit, Renderer *r);
