// Play-mode actions on a driven clock: forward and back runs, delays,
// "noreverse", reversal mid-run, loose targets, every move kind and "also",
// targets that are not loaded, and the reset. Positions are read from the
// targets' instances and compared with hand-computed ones.
#include "tests/kit/kit_test_util.h"
#include "render/render.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>

namespace {

struct Vec { float x, y, z; };

const float kStep = 10.0f; // ms between driven frames

struct KitPlay : ::testing::Test {
    KitState kit;
    Renderer *r = nullptr;
    float now = 1000.0f;

    void SetUp() override
    {
        kitInit(&kit);
        r = renderInit();
    }
    void TearDown() override
    {
        renderReset(r, 1);
        kitFree(&kit);
    }
    // Reads the actions and opens the fixture models by file name.
    void setUpKit(const std::string &actions, std::initializer_list<const char *> models)
    {
        ASSERT_EQ(kitTestRead(&kit, kitReadActions, actions), 1);
        normaliseDelays(&kit);
        for (const char *m : models) {
            std::string path = std::string("fixtures/play/") + m + ".mod";
            ASSERT_GT(renderOpenModel(r, path.c_str(), nullptr), 0) << path;
        }
    }
    KitMove *move(int action, int n = 0)
    {
        KitMove *m = kit.actions[action];
        while (m && n-- > 0) m = m->next;
        return m;
    }
    void click(int action) { ASSERT_EQ(kitRunAction(&kit, action, now), 1); }
    // Frames every kStep ms for the given time.
    void run(float ms)
    {
        for (float end = now + ms; now < end - 0.001f;) {
            now += kStep;
            kitAnimateActions(&kit, r, now);
        }
    }
    // Frames until the condition holds: the ms it took, or -1 after 5 s.
    float runUntil(const std::function<bool()> &done)
    {
        float start = now;
        while (!done()) {
            if (now - start > 5000.0f) return -1.0f;
            now += kStep;
            kitAnimateActions(&kit, r, now);
        }
        return now - start;
    }
    // Where the named model draws a point of its own now (its instance).
    Vec where(const char *name, Vec p)
    {
        int id = renderFindIdByName(r, name);
        Model *model = renderFindModel(r, id);
        ChildLink *link = model ? nullptr : renderFindChildLink(r, id);
        if (link) model = link->model;
        if (!model) return {NAN, NAN, NAN};
        const float *m = renderInstance(r, model)->placement;
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
};

void expectNear(Vec got, Vec want, const char *what, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// p turned by degrees about the unit axis through c (right-handed).
Vec turned(Vec p, Vec c, Vec axis, float degrees)
{
    float t = degrees * 3.14159265f / 180.0f, cs = cosf(t), sn = sinf(t);
    Vec v = {p.x - c.x, p.y - c.y, p.z - c.z}, k = axis;
    float dot = k.x * v.x + k.y * v.y + k.z * v.z;
    Vec cross = {k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return {c.x + v.x * cs + cross.x * sn + k.x * dot * (1 - cs),
            c.y + v.y * cs + cross.y * sn + k.y * dot * (1 - cs),
            c.z + v.z * cs + cross.z * sn + k.z * dot * (1 - cs)};
}

const char *kQuarterTurn = "{ Turn 1 1\n{ xyz bar 0 0 90 0 0 0 }\n";

} // namespace

TEST_F(KitPlay, QuarterTurnRunsForwardAndBackInAboutTwoThirdsOfASecond)
{
    setUpKit(kQuarterTurn, {"bar"});
    KitMove *m = move(0);
    click(0);
    EXPECT_EQ(m->phase, 2);
    float forward = runUntil([&] { return m->phase == 3; });
    EXPECT_NEAR(forward, 667.0f, kStep);
    EXPECT_EQ(m->progress, 1.0f);
    expectNear(where("bar", {10, 0, 0}), {0, 10, 0}, "a quarter turn about z");

    run(200); // at rest: nothing changes
    expectNear(where("bar", {10, 0, 0}), {0, 10, 0}, "kept at the end");

    click(0);
    EXPECT_EQ(m->phase, 4);
    float back = runUntil([&] { return m->phase == 1; });
    EXPECT_NEAR(back, 667.0f, kStep);
    EXPECT_EQ(m->progress, 0.0f);
    expectNear(where("bar", {10, 0, 0}), {10, 0, 0}, "back at rest");
}

TEST_F(KitPlay, AnglesMoveInWholeDegrees)
{
    setUpKit(kQuarterTurn, {"bar"});
    click(0);
    // 333 ms give progress 0.4995: 44.955 degrees, applied as 44.
    now += 333.0f;
    kitAnimateActions(&kit, r, now);
    EXPECT_NEAR(move(0)->progress, 0.4995f, 1e-4f);
    expectNear(where("bar", {10, 0, 0}), turned({10, 0, 0}, {0, 0, 0}, {0, 0, 1}, 44.0f), "44");
    // A frame without time passing changes nothing.
    kitAnimateActions(&kit, r, now);
    EXPECT_NEAR(move(0)->progress, 0.4995f, 1e-4f);
}

TEST_F(KitPlay, DelaysWaitInTheUnitsOfTheLargestAmount)
{
    struct Case { const char *delay; float forwardWait, backWait; };
    const Case cases[] = {
        {"", 0.0f, 0.0f},
        {"{ delay 45 0 0 0 }\n", 333.0f, 0.0f},
        {"{ delay 0 0 45 0 }\n", 0.0f, 333.0f},
        {"{ delay 90 7 90 7 }\n", 667.0f, 667.0f},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        setUpKit(std::string("{ Turn 1 1\n") + c.delay + "{ xyz bar 0 0 90 0 0 0 }\n", {"bar"});
        KitMove *m = move(0);
        click(0);
        float starts = runUntil([&] { return m->progress > 0.0f; });
        EXPECT_NEAR(starts, c.forwardWait + kStep, kStep) << c.delay;
        float ends = runUntil([&] { return m->phase == 3; });
        EXPECT_NEAR(starts + ends, c.forwardWait + 667.0f, 2 * kStep) << c.delay;
        click(0);
        float turnsBack = runUntil([&] { return m->progress < 1.0f; });
        EXPECT_NEAR(turnsBack, c.backWait + kStep, kStep) << c.delay;
        runUntil([&] { return m->phase == 1; });
        expectNear(where("bar", {10, 0, 0}), {10, 0, 0}, c.delay);
    }
}

TEST_F(KitPlay, NoreverseReturnsToRestAndRunsAgainOnTheNextClick)
{
    setUpKit("{ Wave 1 2\n{ noreverse bar }\n{ xyz bar 0 0 90 0 0 0 }\n", {"bar"});
    KitMove *m = move(0, 1);
    click(0);
    run(333);
    expectNear(where("bar", {10, 0, 0}), turned({10, 0, 0}, {0, 0, 0}, {0, 0, 1}, 44.0f),
               "half way", 0.2f);
    float rest = runUntil([&] { return m->phase == 1; });
    EXPECT_NEAR(333.0f + rest, 667.0f, 2 * kStep);
    EXPECT_EQ(m->progress, 0.0f);
    expectNear(where("bar", {10, 0, 0}), {10, 0, 0}, "untransformed at rest");
    run(200);
    EXPECT_EQ(m->phase, 1);

    // Phase 1 again: the next click runs it forward once more.
    click(0);
    EXPECT_EQ(m->phase, 2);
    run(333);
    EXPECT_GT(where("bar", {10, 0, 0}).y, 6.0f);
}

TEST_F(KitPlay, AClickMidRunReversesFromThePresentProgress)
{
    setUpKit(kQuarterTurn, {"bar"});
    KitMove *m = move(0);
    click(0);
    run(400);
    float reached = m->progress;
    EXPECT_NEAR(reached, 0.6f, 0.02f);
    click(0);
    EXPECT_EQ(m->phase, 4);
    EXPECT_EQ(m->progress, reached);
    float back = runUntil([&] { return m->phase == 1; });
    EXPECT_NEAR(back, 400.0f, kStep);
    expectNear(where("bar", {10, 0, 0}), {10, 0, 0}, "back at rest");

    // And a click while running back runs forward again from there.
    click(0);
    run(200);
    click(0);
    run(100);
    EXPECT_EQ(m->phase, 4);
    click(0);
    EXPECT_EQ(m->phase, 2);
    float forward = runUntil([&] { return m->phase == 3; });
    EXPECT_NEAR(forward, 667.0f - 100.0f, 2 * kStep);
}

// The kit's "Open": the hatch turns at once and waits on its way back for
// the dome, which turns after a delay on the way out. A second click while
// the dome still waits, just starts, runs or has ended brings both back to
// rest; meanwhile the hatch holds still through its back delay.
TEST_F(KitPlay, ASecondClickWhileADelayedMoveWaitsOrRunsEndsAtRest)
{
    const std::string open = "{ Open 1 2\n{ delay 0 0 100 0 }\n{ txyz bar 100 0 0 0 0 0 1 }\n"
                             "{ delay 80 0 0 0 }\n{ txyz peg -80 0 0 0 0 0 1 }\n";
    for (float again : {300.0f, 670.0f, 1000.0f, 1500.0f}) {
        TearDown();
        SetUp();
        setUpKit(open, {"bar", "peg"});
        KitMove *hatch = move(0), *dome = move(0, 1);
        click(0);
        run(again);
        float hatchAt = hatch->progress;
        Vec held = where("bar", {20, 10, 0});
        click(0);
        EXPECT_EQ(hatch->phase, 4) << again;
        EXPECT_EQ(dome->phase, 4) << again;
        run(600); // within the hatch's back delay: it holds its pose
        EXPECT_EQ(hatch->progress, hatchAt) << again;
        expectNear(where("bar", {20, 10, 0}), held, "the hatch waits", 1e-3f);
        float rest = runUntil([&] { return hatch->phase == 1 && dome->phase == 1; });
        EXPECT_GE(rest, 0.0f) << again << ": never at rest";
        EXPECT_LE(600.0f + rest, 667.0f + hatchAt * 667.0f + 2 * kStep) << again;
        EXPECT_EQ(hatch->progress, 0.0f);
        EXPECT_EQ(dome->progress, 0.0f);
        expectNear(where("bar", {20, 10, 0}), {20, 10, 0}, "hatch at rest");
        expectNear(where("peg", {-25, 5, 0}), {-25, 5, 0}, "dome at rest");
    }
}

TEST_F(KitPlay, TargetsAreModelsPiecesOrLooseModels)
{
    setUpKit("{ A 1 1\n{ xyz peg 0 0 90 0 0 0 }\n"
             "{ B 2 1\n{ xyz loose 0 0 90 0 0 0 }\n"
             "{ C 3 1\n{ xyz ghost 0 0 90 0 0 0 }\n",
             {"rig", "l_loose"});
    for (int a = 0; a < 3; a++) click(a);
    run(700);
    // The peg is a piece of the rig; "loose" is only present as l_loose.
    expectNear(where("peg", {-30, 0, 0}), {0, -30, 0}, "piece");
    expectNear(where("l_loose", {5, 0, 0}), {0, 5, 0}, "loose model");
    expectNear(where("rig", {5, 0, 0}), {5, 0, 0}, "the rig itself stays");
    EXPECT_EQ(move(1)->phase, 3);
    // A target that names nothing stays in its phase, untouched.
    KitMove *ghost = move(2);
    EXPECT_EQ(ghost->phase, 2);
    EXPECT_EQ(ghost->progress, 0.0f);
    EXPECT_EQ(ghost->lastTime, 1000.0f);
}

TEST_F(KitPlay, TurnsAboutAPointAndAboutAnAxis)
{
    setUpKit("{ A 1 1\n{ txyz bar 0 0 90 0 0 0 1 }\n"
             "{ B 2 1\n{ axis bar 0 0 90 0 0 0 1 6 }\n"
             "{ C 3 2\n{ axis bar 0 0 90 0 0 0 1 3 }\n{ xyz peg 0 0 90 0 0 0 }\n"
             "{ D 4 1\n{ txyz bar 0 0 90 0 0 0 77 }\n",
             {"bar", "peg"});
    const Vec pivot = {10, 0, 0};
    const float h = 1.0f / sqrtf(2.0f);
    struct Case {
        int action;
        Vec point, expected;
        const char *what;
    } cases[] = {
        // About point 1 (10, 0, 0): it stays, (20, 0, 0) comes to (10, 10, 0).
        {0, {10, 0, 0}, {10, 0, 0}, "pivot stays"},
        {0, {20, 0, 0}, {10, 10, 0}, "about the pivot"},
        // About the axis from point 1 toward point 6, along (1, 1, 0): the
        // turn runs opposite to the same turn about z.
        {1, {10, 0, 5}, turned({10, 0, 5}, pivot, {h, h, 0}, -90.0f), "oblique axis"},
        {1, {15, 5, 0}, {15, 5, 0}, "a point on the axis stays"},
        // Along x, then an "xyz" move turns about its own origin again.
        {2, {10, 0, 5}, {10, 5, 0}, "axis along x"},
        // A point number the target lacks leaves the pivot at its origin.
        {3, {10, 0, 0}, {0, 10, 0}, "missing point"},
    };
    for (const Case &c : cases) {
        kitResetActions(&kit);
        click(c.action);
        run(700);
        expectNear(where("bar", c.point), c.expected, c.what);
        if (c.action == 2) expectNear(where("peg", {-30, 0, 0}), {0, -30, 0}, "xyz after axis");
        // Back to rest before the next case.
        click(c.action);
        run(700);
        expectNear(where("bar", c.point), c.point, c.what);
    }
}

TEST_F(KitPlay, MoveSetsTheTranslation)
{
    setUpKit("{ Roll 1 1\n{ move bar 0 40 0 0 0 0 }\n", {"bar"});
    click(0);
    run(200);
    float p = move(0)->progress;
    expectNear(where("bar", {1, 2, 3}), {1, 2 + 40 * p, 3}, "in proportion");
    run(600);
    expectNear(where("bar", {1, 2, 3}), {1, 42, 3}, "set, not added frame by frame");
    click(0);
    run(700);
    expectNear(where("bar", {1, 2, 3}), {1, 2, 3}, "back");
}

TEST_F(KitPlay, AlsoRepeatsTheMoveAppliedBeforeIt)
{
    setUpKit("{ Roll 1 3\n{ move bar 0 40 0 0 0 0 }\n{ also peg }\n{ also loose }\n"
             "{ Swing 2 2\n{ txyz bar 0 0 90 0 0 0 1 }\n{ also peg }\n"
             "{ Tilt 3 2\n{ axis bar 0 0 90 0 0 0 1 3 }\n{ also peg }\n"
             "{ Alone 4 1\n{ also peg }\n",
             {"bar", "peg", "l_loose"});
    struct Case {
        int action;
        Vec point, expected;
        const char *what;
    } cases[] = {
        {0, {-30, 0, 0}, {-30, 40, 0}, "shift repeated"},
        {0, {5, 0, 0}, {5, 40, 0}, "shift repeated after an also"},
        // The peg turns about the bar's pivot (10, 0, 0), not its own origin.
        {1, {-30, 0, 0}, {10, -40, 0}, "pivot repeated"},
        // About the bar's axis along x through (10, 0, 0).
        {2, {-30, 0, 5}, {-30, 5, 0}, "axis repeated"},
        // First in the walk there is nothing to repeat: the peg stays.
        {3, {-30, 0, 0}, {-30, 0, 0}, "also first in the walk"},
    };
    for (const Case &c : cases) {
        kitResetActions(&kit);
        click(c.action);
        run(700);
        const char *name = c.point.x == 5 ? "l_loose" : "peg";
        expectNear(where(name, c.point), c.expected, c.what);
        click(c.action);
        run(700);
        expectNear(where(name, c.point), c.point, c.what);
    }
    // The lone "also" still runs its course, and leaves the peg in the pose
    // another action gave it.
    kitResetActions(&kit);
    click(2);
    run(700);
    click(3);
    run(700);
    EXPECT_EQ(move(3)->phase, 3);
    expectNear(where("peg", {-30, 0, 5}), {-30, 5, 0}, "pose kept");
}

TEST_F(KitPlay, SeveralActionsRunAtOnce)
{
    setUpKit("{ A 1 1\n{ xyz bar 0 0 90 0 0 0 }\n{ B 2 1\n{ move peg 0 0 10 0 0 0 }\n",
             {"bar", "peg"});
    click(0);
    run(300);
    click(1);
    run(400);
    EXPECT_EQ(move(0)->phase, 3);
    EXPECT_EQ(move(1)->phase, 2);
    run(300);
    expectNear(where("bar", {10, 0, 0}), {0, 10, 0}, "first");
    expectNear(where("peg", {-30, 0, 0}), {-30, 0, 10}, "second");
}

TEST_F(KitPlay, ResetAndClicksOutsideTheActions)
{
    setUpKit("{ A 1 2\n{ xyz bar 0 0 90 0 0 0 }\n{ move bar 1 0 0 0 0 0 }\n", {"bar"});
    EXPECT_EQ(kitRunAction(&kit, -1, now), 0);
    EXPECT_EQ(kitRunAction(&kit, 1, now), 0);
    EXPECT_EQ(kitRunAction(&kit, KIT_ACTION_MAX, now), 0);
    EXPECT_EQ(kitRunAction(nullptr, 0, now), 0);
    EXPECT_EQ(move(0)->phase, 1);
    click(0);
    run(300);
    kitResetActions(&kit);
    for (KitMove *m = kit.actions[0]; m; m = m->next) {
        EXPECT_EQ(m->phase, 1);
        EXPECT_EQ(m->progress, 0.0f);
    }
    // Nothing runs after a reset.
    Vec before = where("bar", {10, 0, 0});
    run(300);
    expectNear(where("bar", {10, 0, 0}), before, "at rest");
    kitAnimateActions(nullptr, r, now);
    kitAnimateActions(&kit, nullptr, now);
    kitResetActions(nullptr);
}
