// Reader of actions.tcl (the play-mode actions and their moves) and the
// delay rescaling done once all kit scripts are read.
#include "kit/kit.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct KitMoveShape {
    const char *keyword;
    int tokens;   // exact token count, the brackets included
    int numbers;  // amounts from token 3 on
    int kind;
};

static const KitMoveShape kMoveShapes[] = {
    {"xyz", 10, 6, KIT_XYZ},
    {"txyz", 11, 7, KIT_TXYZ},
    {"axis", 12, 8, KIT_AXIS},
    {"also", 4, 0, KIT_ALSO},
    {"noreverse", 4, 0, KIT_NOREVERSE},
    {"move", 10, 6, KIT_MOVE},
};

// The shape of a move line, or null.
static const KitMoveShape *kitMoveShape()
{
    int count = scriptTokenCount();
    for (const KitMoveShape &s : kMoveShapes)
        if (scriptTokenIs(s.keyword, 1) && count == s.tokens) return &s;
    return nullptr;
}

static int kitIsActionHeader()
{
    return scriptTokenCount() == 4 && scriptTokenIs("{", 0) && scriptTokenInt(3) > 0;
}

// 1 when every number of the line from token first on (count of them) is
// finite and within +-KIT_AMOUNT_LIMIT, and the point indexes (tokens from
// pointFirst on, to the end of the numbers) are small whole numbers; else
// 0 after a message naming the file and line.
static int kitNumbersAllowed(int first, int count, int pointFirst)
{
    for (int i = 0; i < count; i++) {
        float v = scriptTokenFloat(first + i);
        const char *why = nullptr;
        if (!std::isfinite(v) || std::fabs(v) > KIT_AMOUNT_LIMIT) why = "is not a finite number within 1000000";
        else if (pointFirst >= 0 && first + i >= pointFirst && (v < 0 || v != std::floor(v)))
            why = "is not a whole point number from 0 to 1000000";
        if (why) {
            fprintf(stderr, "%s:%d: number %d (\"%s\") %s; the line is refused\n",
                    platformPrintable(scriptFileName()).c_str(), scriptLineNumber(), i + 1,
                    platformPrintable(scriptTokenText(first + i)).c_str(), why);
            return 0;
        }
    }
    return 1;
}

static KitMove *kitNewMove(KitState *kit, const KitMoveShape *shape)
{
    KitMove *move = (KitMove *)calloc(1, sizeof(KitMove));
    if (!move) return nullptr;
    move->kind = shape->kind;
    move->phase = 1;
    for (int i = 0; i < shape->numbers; i++) move->amounts[i] = scriptTokenFloat(3 + i);
    move->forwardDelay = kit->pendingDelays[0];
    move->backDelay = kit->pendingDelays[2];
    platformCopyStringN(scriptTokenText(2), move->target, KIT_FILE_MAX);
    return move;
}

// Adds the move line to the current action; ignored before the first header
// and after the table's sixteen slots are used.
static void kitAddMove(KitState *kit, const KitMoveShape *shape)
{
    int index = kit->actionIndex;
    if (index < 0 || index >= KIT_ACTION_MAX) return;
    KitMove *move = kitNewMove(kit, shape);
    if (!move) return;
    if (!kit->actions[index]) {
        kit->actions[index] = move;
        kit->actionCount++;
    } else {
        // Actions are read in order, so the last move belongs to this one.
        KitMove *last = kit->lastMove;
        if (!last) for (last = kit->actions[index]; last->next; last = last->next) {}
        last->next = move;
    }
    kit->lastMove = move;
}

void kitReadActions(void *context)
{
    KitState *kit = (KitState *)context;
    if (!kit) return;
    if (scriptTokenIs("set", 0)) return;
    if (kitIsActionHeader()) {
        // Headers past the sixteenth open no slot; their moves are ignored.
        if (kit->actionIndex < KIT_ACTION_MAX) kit->actionIndex++;
        return;
    }
    const KitMoveShape *shape = kitMoveShape();
    if (shape) {
        // txyz and axis name their pivot (and axis) point by number.
        int points = shape->kind == KIT_TXYZ || shape->kind == KIT_AXIS ? 3 + 6 : -1;
        if (kitNumbersAllowed(3, shape->numbers, points)) kitAddMove(kit, shape);
    } else if (scriptTokenIs("delay", 1) && scriptTokenCount() == 7) {
        if (kitNumbersAllowed(2, 4, -1)) {
            for (int i = 0; i < 4; i++) kit->pendingDelays[i] = scriptTokenFloat(2 + i);
            return;
        }
    }
    // A delay applies to the one line after it.
    for (float &d : kit->pendingDelays) d = 0.0f;
}

void normaliseDelays(KitState *kit)
{
    if (!kit) return;
    int count = kit->actionCount < KIT_ACTION_MAX ? kit->actionCount : KIT_ACTION_MAX;
    for (int i = 0; i < count; i++) {
        for (KitMove *m = kit->actions[i]; m; m = m->next) {
            float largest = 0.0f;
            for (int k = 0; k < 3; k++) largest = fmaxf(largest, fabsf(m->amounts[k]));
            if (largest > 0.0f) {
                float scale = 1.0f / largest;
                m->forwardDelay *= scale;
                m->backDelay *= scale;
            }
        }
    }
}
