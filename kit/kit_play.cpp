// Play-mode actions: starting and reversing an action's moves, and the
// per-frame walk that advances every running move and applies it to its
// target through the renderer's selection. The clock is passed in, so the
// same code runs under the program's clock and a test's.
#include "kit/kit.h"
#include "render/render.h"
#include <cstdio>
#include <cstring>

// Progress gained per millisecond: a whole move takes about 667 ms.
static const float kPlayRate = 0.0015f;

// What the last applied move of the present walk did, for an "also" after it.
struct PlayWalk {
    int kind;            // KIT_XYZ, KIT_TXYZ, KIT_AXIS or KIT_MOVE; 0 none yet
    float amounts[3];    // its angles or shift at its progress
    float pivot[3];      // the pivot it turned about
    float axisPoint[3];  // the point its axis ran toward (KIT_AXIS)
    int hasAxisPoint;    // 1 when axisPoint was found
};

// Actions the table really holds: below the count and the slots.
static int playActionLimit(const KitState *kit)
{
    return kit->actionCount < KIT_ACTION_MAX ? kit->actionCount : KIT_ACTION_MAX;
}

void kitResetActions(KitState *kit)
{
    if (!kit) return;
    int count = playActionLimit(kit);
    for (int i = 0; i < count; i++)
        for (KitMove *m = kit->actions[i]; m; m = m->next) {
            m->phase = 1;
            m->progress = 0.0f;
        }
}

int kitRunAction(KitState *kit, int index, float now)
{
    if (!kit || index < 0 || index >= playActionLimit(kit)) return 0;
    for (KitMove *m = kit->actions[index]; m; m = m->next) {
        if (m->phase == 1 || m->phase == 4) m->phase = 2;
        else if (m->phase == 2 || m->phase == 3) m->phase = 4;
        m->lastTime = now;
        m->delayClock = 0.0f;
    }
    return 1;
}

// The target's model id: the name itself, else its loose model "l_" + name;
// 0 when neither is loaded.
static int playFindTarget(Renderer *r, const char *target)
{
    if (!target[0]) return 0;
    int id = renderFindIdByName(r, target);
    if (id) return id;
    char loose[KIT_FILE_MAX + 2];
    snprintf(loose, sizeof loose, "l_%s", target);
    return renderFindIdByName(r, loose);
}

// Steps the move's delay clock or progress by the time since its last
// update; 0 when no time has passed (nothing to apply).
static int playAdvance(KitMove *m, float now, int noreverse)
{
    float dt = (now - m->lastTime) * kPlayRate;
    m->lastTime = now;
    if (dt == 0.0f) return 0;
    int forward = m->phase == 2;
    dt *= forward ? 1.0f : -1.0f;
    // The delay clock counts up in both directions.
    float delay = forward ? m->forwardDelay : m->backDelay;
    if (m->delayClock < delay) m->delayClock += forward ? dt : -dt;
    else m->progress += dt;
    if (m->progress > 1.0f) {
        m->progress = noreverse ? 0.0f : 1.0f;
        m->phase = noreverse ? 1 : 3;
    } else if (m->progress < 0.0f) {
        m->progress = 0.0f;
        m->phase = 1;
    }
    return 1;
}

// A value truncated toward zero as an int without undefined behaviour:
// the reader keeps amounts within +-KIT_AMOUNT_LIMIT, and anything else (not
// a number, a progress gone wrong) is held to that range.
static int playWhole(float value)
{
    if (!(value == value)) return 0;
    if (value > (float)KIT_AMOUNT_LIMIT) return KIT_AMOUNT_LIMIT;
    if (value < -(float)KIT_AMOUNT_LIMIT) return -KIT_AMOUNT_LIMIT;
    return (int)value;
}

// Sets the selection's rotation (whole degrees) or translation.
static void playApply(Renderer *r, int kind, const float amounts[3])
{
    if (kind == KIT_MOVE) {
        renderMoveSelected(r, amounts[0], amounts[1], amounts[2], 0);
        return;
    }
    char text[3][16];
    for (int i = 0; i < 3; i++) snprintf(text[i], sizeof text[i], "%d", playWhole(amounts[i]));
    renderTurnSelected(r, text[0], text[1], text[2], 0);
}

// A move of its own kind at its progress; the walk remembers it.
static void playApplyOwn(Renderer *r, const KitMove *m, PlayWalk *walk)
{
    float amounts[3];
    for (int i = 0; i < 3; i++) amounts[i] = m->amounts[i] * m->progress;
    walk->hasAxisPoint = 0;
    if (m->kind == KIT_TXYZ || m->kind == KIT_AXIS) renderPivotToPoint(r, playWhole(m->amounts[6]));
    if (m->kind == KIT_AXIS) {
        float *p = walk->axisPoint;
        walk->hasAxisPoint = renderAxisToPoint(r, playWhole(m->amounts[7]), &p[0], &p[1], &p[2]);
    }
    playApply(r, m->kind, amounts);
    walk->kind = m->kind;
    memcpy(walk->amounts, amounts, sizeof amounts);
    memcpy(walk->pivot, renderGetPivot(r), sizeof walk->pivot);
}

// An "also": the move applied before it in this walk, again, on its own
// target. With nothing applied yet there is nothing to repeat.
static void playApplyAlso(Renderer *r, const PlayWalk *walk)
{
    if (!walk->kind) return;
    if (walk->kind == KIT_TXYZ || walk->kind == KIT_AXIS)
        renderSetPivot(r, walk->pivot[0], walk->pivot[1], walk->pivot[2]);
    if (walk->kind == KIT_AXIS && walk->hasAxisPoint)
        renderSetAxis(r, walk->axisPoint[0], walk->axisPoint[1], walk->axisPoint[2]);
    playApply(r, walk->kind, walk->amounts);
}

void kitAnimateActions(KitState *kit, Renderer *r, float now)
{
    if (!kit || !r) return;
    PlayWalk walk;
    memset(&walk, 0, sizeof walk);
    int count = playActionLimit(kit);
    for (int i = 0; i < count; i++) {
        int noreverse = 0;
        for (KitMove *m = kit->actions[i]; m; m = m->next) {
            // 1-3. Markers, moves at rest and targets not loaded are passed over.
            if (m->kind == KIT_NOREVERSE) { noreverse = 1; continue; }
            if (m->phase != 2 && m->phase != 4) continue;
            int id = playFindTarget(r, m->target);
            if (!id) continue;
            // 4-7. Select the target and advance the move.
            renderClearSelection(r);
            renderSelect(r, id);
            if (!playAdvance(m, now, noreverse)) continue;
            // 8. Apply it.
            if (m->kind == KIT_ALSO) playApplyAlso(r, &walk);
            else playApplyOwn(r, m, &walk);
        }
    }
}

int kitActionsMoving(const KitState *kit, Renderer *r)
{
    if (!kit || !r) return 0;
    int count = playActionLimit(kit);
    for (int i = 0; i < count; i++)
        for (KitMove *m = kit->actions[i]; m; m = m->next)
            if ((m->phase == 2 || m->phase == 4) && m->kind != KIT_NOREVERSE &&
                playFindTarget(r, m->target))
                return 1;
    return 0;
}
