// The kit's actions combine without tearing a piece off what holds it: for
// every ordered pair of the six actions, the first runs forward, then the
// second, then both run back, the action engine stepped on a driven clock.
// At every step each joint of the rover is checked: the point where a piece
// is held (a marker point of its model) must be drawn at the same place
// under the piece's transform and under its holder's. When both are back,
// every piece is drawn where it was at rest.
#include "tests/data/data_pose_util.h"
#include "tests/data/data_stage_util.h"
#include "kit/kit.h"
#include "render/render.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace {

const char *const kActionNames[] = {"Drive", "Open", "Lift", "Survey", "Roll", "Wave"};
const int kActions = 6;
const float kStepMs = 20.0f;

// A piece, the marker point of its model where it is held, and its holder.
struct Joint { const char *piece; int point; const char *holder; };
const Joint kJoints[] = {
    {"wheels_front", 1, "beam_front"}, {"wheels_rear", 1, "beam_rear"},
    {"wheel_front_right", 1, "beam_front"}, {"wheel_front_left", 1, "beam_front"},
    {"wheel_rear_right", 1, "beam_rear"}, {"wheel_rear_left", 1, "beam_rear"}, {"beam_front", 1, "frame"},
    {"beam_rear", 1, "frame"},         {"hull", 1, "frame"},             {"hatch", 1, "hull"},
    {"dome", 1, "hull"},               {"arm_base", 1, "frame"},         {"boom", 1, "arm_base"},
    {"claw", 1, "boom"},               {"pole", 1, "hull"},              {"camera", 1, "pole"},
    {"camera_head", 1, "camera"},      {"dish", 1, "camera"},            {"dish_bowl", 1, "camera_head"},
    {"panel_left", 1, "hull"},         {"panel_right", 1, "hull"},
    // The innermost stage pieces, under every level an action moves.
    {"hatch_lid", 1, "hull"},          {"claw_hand", 1, "boom"},         {"camera_head", 1, "pole"},
    {"wheel_front_right_stage3", 1, "beam_front"},
    {"wheel_front_left_stage3", 1, "beam_front"}, {"wheel_rear_right_stage3", 1, "beam_rear"},
    {"wheel_rear_left_stage3", 1, "beam_rear"},
};

struct DataJoints : ::testing::Test {
    KitState kit;
    Renderer *r = nullptr;
    float now = 0;
    void SetUp() override
    {
        kitInit(&kit);
        kitReadScripts(&kit, kitDir().c_str());
        ASSERT_NE(kit.root, nullptr);
        ASSERT_EQ(kit.actionCount, kActions);
        r = renderInit();
    }
    void TearDown() override
    {
        renderReset(r, 1);
        kitFree(&kit);
    }
    // The root's members in place (or all loose, beside the build area),
    // every move at rest.
    void openRover(bool loose = false)
    {
        renderReset(r, 1);
        kitResetActions(&kit);
        std::string folder = kitDir() + "/";
        for (KitPart *m = kit.root->first; m; m = m->next) {
            std::string path = folder + (loose ? "l_" : "") + m->file + ".mod";
            ASSERT_GT(renderOpenModel(r, path.c_str(), folder.c_str()), 0) << path;
        }
    }
    bool running(int action) const
    {
        for (KitMove *m = kit.actions[action]; m; m = m->next)
            if (m->kind != KIT_NOREVERSE && (m->phase == 2 || m->phase == 4)) return true;
        return false;
    }
    // Every joint holds: returns the worst gap and names it in *where. Loose
    // groups lie apart, so a piece and a holder in two of them are not joined.
    float worstGap(std::string *where)
    {
        std::map<std::string, PosePiece> pose = poseWorlds(r);
        float worst = 0;
        for (const Joint &j : kJoints) {
            auto piece = pose.find(j.piece), holder = pose.find(j.holder);
            if (piece == pose.end() || holder == pose.end()) {
                *where = std::string("missing ") + j.piece + " or " + j.holder;
                return INFINITY;
            }
            if (piece->second.top != holder->second.top) continue;
            ModelPoint *p = modelFindPoint(piece->second.model, j.point);
            if (!p) {
                *where = std::string("no point in ") + j.piece;
                return INFINITY;
            }
            float rest[3] = {p->x, p->y, p->z}, a[3], b[3];
            posePlace(piece->second, rest, a);
            posePlace(holder->second, rest, b);
            float gap = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                  (a[2] - b[2]) * (a[2] - b[2]));
            if (gap > worst) {
                worst = gap;
                *where = std::string(j.piece) + " from " + j.holder;
            }
        }
        return worst;
    }
    // Steps the clock until no move of the actions runs, checking the joints
    // at every step; false (with a failure) when a joint tore or time ran out.
    bool runUntilRest(std::initializer_list<int> actions, const char *stage)
    {
        for (int step = 0; step < 1000; step++) {
            bool any = false;
            for (int a : actions) any = any || running(a);
            if (!any) return true;
            now += kStepMs;
            kitAnimateActions(&kit, r, now);
            std::string where;
            float gap = worstGap(&where);
            if (gap > 0.05f) {
                ADD_FAILURE() << stage << " at " << now << " ms: " << where << " apart by " << gap;
                return false;
            }
        }
        ADD_FAILURE() << stage << ": still running after 20 s";
        return false;
    }
};

} // namespace

// The same with every group loose (a kit not yet built plays on the loose
// models): the joints inside each group hold.
TEST_F(DataJoints, EveryOrderedPairKeepsEveryPieceHeldAndReturnsToRest)
{
    for (bool loose : {false, true})
        for (int first = 0; first < kActions; first++)
            for (int second = 0; second < kActions; second++) {
                if (first == second) continue;
                SCOPED_TRACE(std::string(kActionNames[first]) + " then " + kActionNames[second] +
                             (loose ? ", every group loose" : ""));
                openRover(loose);
                std::map<std::string, PosePiece> rest = poseWorlds(r);
                now = 1000;
                kitRunAction(&kit, first, now);
                if (!runUntilRest({first}, "first forward")) continue;
                kitRunAction(&kit, second, now);
                if (!runUntilRest({second}, "second forward")) continue;
                // Both back together; a one-shot action, back at rest by itself, runs once more.
                kitRunAction(&kit, first, now);
                kitRunAction(&kit, second, now);
                if (!runUntilRest({first, second}, "both back")) continue;
                std::map<std::string, PosePiece> after = poseWorlds(r);
                for (const auto &piece : rest) {
                    const float *a = piece.second.world, *b = after.at(piece.first).world;
                    float worst = 0;
                    for (int k = 0; k < 16; k++) worst = std::fmax(worst, std::fabs(a[k] - b[k]));
                    EXPECT_LT(worst, 1e-3f) << piece.first << " is not back at rest";
                }
            }
}

namespace {

// Signed turn of a piece about x or z, in degrees, read from its world transform.
float turnAbout(const PosePiece &p, char axis)
{
    const float *m = p.world;
    // A turn about x leaves the bottom row (0, sin, cos) whatever turns about z follow it.
    return axis == 'x' ? std::atan2(m[9], m[10]) * 180 / 3.14159265f : std::atan2(m[4], m[0]) * 180 / 3.14159265f;
}

float distance(const float a[3], const float b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

// Drive rolls: at every step of all its stages the distance driven equals
// the wheel radius (the farthest point of the wheel model from its axle)
// times the angle the wheels have turned, within 2%, and it ends about 40
// units forward.
TEST_F(DataJoints, DriveMovesAsFarAsItsWheelsRoll)
{
    openRover();
    std::map<std::string, PosePiece> rest = poseWorlds(r);
    const PosePiece &wheels = rest.at("wheel_front_right_stage3");
    float centre[3], along[3];
    ASSERT_TRUE(posePoint(wheels, 1, centre));
    ASSERT_TRUE(posePoint(wheels, 2, along));
    ASSERT_NEAR(centre[1], along[1], 1e-4f);
    ASSERT_NEAR(centre[2], along[2], 1e-4f) << "the axle runs along x";
    float radius = 0;
    for (int slot = tableNextSlot(&wheels.model->points, -1); slot >= 0;
         slot = tableNextSlot(&wheels.model->points, slot)) {
        ModelPoint *p = (ModelPoint *)tableAt(&wheels.model->points, slot, 0);
        radius = std::fmax(radius, std::hypot(p->y - centre[1], p->z - centre[2]));
    }
    ASSERT_GT(radius, 5.0f);
    float hullRest[3];
    ASSERT_TRUE(posePoint(rest.at("hull"), 1, hullRest));
    // A tread point on top of the tyre, followed as it turns.
    float top[3] = {centre[0], centre[1], centre[2] + radius};
    float rolled = 0, lastAngle = 0, worst = 0;
    now = 1000;
    kitRunAction(&kit, 0, now);
    int checked = 0;
    while (running(0)) {
        now += kStepMs;
        kitAnimateActions(&kit, r, now);
        std::map<std::string, PosePiece> pose = poseWorlds(r);
        float hull[3], axle[3], tread[3];
        ASSERT_TRUE(posePoint(pose.at("hull"), 1, hull));
        posePlace(pose.at("wheel_front_right_stage3"), centre, axle);
        posePlace(pose.at("wheel_front_right_stage3"), top, tread);
        // Forward is +y; the top of a wheel rolling forward turns toward +y.
        float angle = std::atan2(tread[1] - axle[1], tread[2] - axle[2]) * 180 / 3.14159265f;
        float step = angle - lastAngle;
        if (step < -180) step += 360;
        if (step > 180) step -= 360;
        rolled += step;
        lastAngle = angle;
        float driven = hull[1] - hullRest[1];
        EXPECT_NEAR(hull[0], hullRest[0], 1e-3f);
        if (driven > 10) {
            float rolledDistance = radius * rolled * 3.14159265f / 180;
            EXPECT_NEAR(rolledDistance, driven, 0.02f * driven) << "at " << now << " ms";
            worst = std::fmax(worst, std::fabs(rolledDistance - driven) / driven);
            checked++;
        }
    }
    EXPECT_GT(checked, 10);
    printf("driven and rolled differ by at most %.2f%% over %d steps\n", worst * 100, checked);
    float hull[3];
    ASSERT_TRUE(posePoint(poseWorlds(r).at("hull"), 1, hull));
    EXPECT_NEAR(hull[1] - hullRest[1], 40.0f, 0.1f);
}

// Each action's end pose differs from rest by its intended turn, read at
// the innermost level its stages move; Wave swings forward by 40 degrees
// and comes home by itself.
TEST_F(DataJoints, EachActionEndsAtItsIntendedPose)
{
    struct Turn { int action; const char *piece; char axis; float peak, end; };
    const Turn turns[] = {
        {1, "hatch_lid", 'x', 100, 100}, {1, "dome", 'x', 80, 80}, {2, "arm_upper_stage3", 'x', 60, 60},
        {2, "claw_hand", 'x', 60, 60}, {3, "camera_head", 'z', 120, 120}, {3, "dish_bowl", 'z', 120, 120},
        {4, "chassis_stage3", 'z', 45, 45}, {4, "mast_stage3", 'z', 45, 45},
        {4, "wheel_front_right_stage3", 'x', 114, 114}, {4, "wheel_rear_left_stage3", 'x', 114, 114},
        {5, "claw_stage3", 'x', 40, 0},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(std::string(kActionNames[t.action]) + " " + t.piece);
        openRover();
        now = 1000;
        kitRunAction(&kit, t.action, now);
        float peak = 0;
        while (running(t.action)) {
            now += kStepMs;
            kitAnimateActions(&kit, r, now);
            peak = std::fmax(peak, std::fabs(turnAbout(poseWorlds(r).at(t.piece), t.axis)));
        }
        float end = std::fabs(turnAbout(poseWorlds(r).at(t.piece), t.axis));
        EXPECT_NEAR(peak, t.peak, 1.5f);
        EXPECT_NEAR(end, t.end, 1.5f);
    }
    // The directions that make them read: the hatch's front edge and the
    // dome's rear rise, the boom's elbow rises, the lenses end looking to the
    // left and back, the rover turns on the spot to its left.
    openRover();
    for (int a : {1, 2, 3, 4}) kitRunAction(&kit, a, 1000);
    for (now = 1000; running(1) || running(2) || running(3) || running(4);) kitAnimateActions(&kit, r, now += kStepMs);
    std::map<std::string, PosePiece> pose = poseWorlds(r);
    float p[3];
    const float hatchFront[3] = {0, -10, 38.9f}, domeBack[3] = {0, 4, 37.2f}, lens[3] = {2.3f, 5.4f, 57.3f};
    posePlace(pose.at("hatch"), hatchFront, p);
    EXPECT_GT(p[2], 55.0f);
    posePlace(pose.at("dome"), domeBack, p);
    EXPECT_GT(p[2], 52.0f);
    float elbow[3];
    ASSERT_TRUE(posePoint(pose.at("boom"), 3, elbow));
    EXPECT_NEAR(elbow[2], 26.5f + 12 * std::sin(60 * 3.14159265f / 180), 0.3f);
    // The lens turned with the head and then with the rover: 120 + 45 degrees to the left.
    posePlace(pose.at("camera_head"), lens, p);
    float bearing = std::atan2(-p[0], p[1]) * 180 / 3.14159265f, restBearing = std::atan2(-2.3f, 5.4f) * 180 / 3.14159265f;
    EXPECT_NEAR(bearing - restBearing, 165.0f, 1.5f);
    const float origin[3] = {0, 0, 19};
    posePlace(pose.at("hull"), origin, p);
    EXPECT_NEAR(distance(p, origin), 0.0f, 1e-3f) << "turned on the spot";
    // Turning to its left, its right wheels roll forward (the way Drive turns
    // them) and its left wheels back.
    // (Drive read half way through its first stage.)
    openRover();
    kitRunAction(&kit, 0, 1000);
    kitAnimateActions(&kit, r, 1000 + 0.5f / 0.0015f);
    float forward = turnAbout(poseWorlds(r).at("wheels_front"), 'x');
    ASSERT_GT(std::fabs(forward), 20.0f);
    openRover();
    kitRunAction(&kit, 4, 1000);
    for (now = 1000; running(4);) kitAnimateActions(&kit, r, now += kStepMs);
    pose = poseWorlds(r);
    for (const char *wheel : {"wheel_front_right", "wheel_rear_right"})
        EXPECT_GT(turnAbout(pose.at(wheel), 'x') * forward, 0) << wheel;
    for (const char *wheel : {"wheel_front_left", "wheel_rear_left"})
        EXPECT_LT(turnAbout(pose.at(wheel), 'x') * forward, 0) << wheel;
}

// Every action lasts long enough to be seen, forward and back: from the
// first move starting to the last one ending at least 1.4 s on the driven
// clock. Its stages run one after another and undo in reverse order: a move
// that starts later going forward starts earlier going back (one-shot
// moves, which run forward on every click, aside).
TEST_F(DataJoints, EachActionRunsItsStagesForAtLeastOnePointFourSecondsBothWays)
{
    for (int a = 0; a < kActions; a++) {
        SCOPED_TRACE(kActionNames[a]);
        openRover();
        std::vector<KitMove *> moves;
        bool oneShot = false;
        std::vector<bool> snaps;
        for (KitMove *m = kit.actions[a]; m; m = m->next) {
            if (m->kind == KIT_NOREVERSE) { oneShot = true; continue; }
            moves.push_back(m);
            snaps.push_back(oneShot);
        }
        std::vector<float> started[2];
        float spans[2];
        now = 1000;
        for (int back = 0; back < 2; back++) {
            started[back].assign(moves.size(), -1);
            kitRunAction(&kit, a, now);
            float first = -1, last = -1;
            for (int step = 0; step < 1000 && running(a); step++) {
                std::vector<float> before;
                std::vector<int> phases;
                for (KitMove *m : moves) {
                    before.push_back(m->progress);
                    phases.push_back(m->phase);
                }
                now += kStepMs;
                kitAnimateActions(&kit, r, now);
                // A move runs in a step when its progress or its phase changed
                // (waiting out a delay changes neither).
                for (size_t i = 0; i < moves.size(); i++) {
                    if (moves[i]->progress == before[i] && moves[i]->phase == phases[i]) continue;
                    if (started[back][i] < 0) started[back][i] = now - kStepMs;
                    if (first < 0) first = now - kStepMs;
                    last = now;
                }
            }
            ASSERT_FALSE(running(a)) << (back ? "back" : "forward") << " still running after 20 s";
            spans[back] = last - first;
            EXPECT_GE(spans[back], 1400.0f) << (back ? "back" : "forward");
        }
        printf("%s runs %.0f ms forward and %.0f ms back\n", kActionNames[a], spans[0], spans[1]);
        for (size_t i = 0; i < moves.size(); i++)
            for (size_t j = 0; j < moves.size(); j++) {
                if (snaps[i] || snaps[j] || started[0][i] + 300 > started[0][j]) continue;
                EXPECT_GT(started[1][i], started[1][j] + 300)
                    << moves[i]->target << " starts before " << moves[j]->target << " forward, so after it back";
            }
    }
}
