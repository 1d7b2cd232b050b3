// The kit's actions move the right pieces the right way: each move of
// actions.tcl is applied at a given progress through the renderer's
// selection, the way play mode applies it (pivot and axis from the target's
// points, whole-degree turn texts, "also" repeating the move before it on
// its own target), and probe points of the rover are followed.
#include "tests/data/data_pose_util.h"
#include "tests/data/data_stage_util.h"
#include "kit/kit.h"
#include "render/render.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct Probe { float x, y, z; };

struct DataActions : ::testing::Test {
    KitState kit;
    Renderer *r = nullptr;
    void SetUp() override
    {
        kitInit(&kit);
        kitReadScripts(&kit, kitDir().c_str());
        ASSERT_NE(kit.root, nullptr);
        r = renderInit();
        std::string folder = kitDir() + "/";
        for (KitPart *m = kit.root->first; m; m = m->next) {
            std::string path = folder + m->file + ".mod";
            ASSERT_GT(renderOpenModel(r, path.c_str(), folder.c_str()), 0) << path;
        }
    }
    void TearDown() override
    {
        renderReset(r, 1);
        kitFree(&kit);
    }
    KitMove *action(const char *firstTarget)
    {
        for (int a = 0; a < kit.actionCount; a++)
            for (KitMove *m = kit.actions[a]; m; m = m->next)
                if (m->kind != KIT_NOREVERSE && !strcmp(m->target, firstTarget)) return kit.actions[a];
        return nullptr;
    }
    // Applies every move of an action (or its first `count` moves) at one
    // progress (0..1); a staged action's stages then stand at that share each.
    void apply(KitMove *first, float progress, int count = 1000)
    {
        KitMove *previous = nullptr;
        float pivot[3] = {0, 0, 0}, axisPoint[3] = {0, 0, 0};
        for (KitMove *m = first; m && count > 0; m = m->next, count--) {
            if (m->kind == KIT_NOREVERSE) continue;
            int id = renderFindIdByName(r, m->target);
            ASSERT_GT(id, 0) << m->target;
            renderClearSelection(r);
            renderSelect(r, id);
            KitMove *source = m->kind == KIT_ALSO ? previous : m;
            ASSERT_NE(source, nullptr) << "also first in " << m->target;
            float a = source->amounts[0] * progress, b = source->amounts[1] * progress,
                  c = source->amounts[2] * progress;
            if (m->kind == KIT_ALSO) {
                if (source->kind == KIT_TXYZ || source->kind == KIT_AXIS) renderSetPivot(r, pivot[0], pivot[1], pivot[2]);
                if (source->kind == KIT_AXIS) renderSetAxis(r, axisPoint[0], axisPoint[1], axisPoint[2]);
            } else {
                if (m->kind == KIT_TXYZ || m->kind == KIT_AXIS) {
                    ASSERT_TRUE(renderPivotToPoint(r, (int)m->amounts[6]));
                }
                if (m->kind == KIT_AXIS) {
                    ASSERT_TRUE(renderAxisToPoint(r, (int)m->amounts[7], &axisPoint[0], &axisPoint[1], &axisPoint[2]));
                }
                const float *p = renderGetPivot(r);
                for (int k = 0; k < 3; k++) pivot[k] = p[k];
                previous = m;
            }
            if (source->kind == KIT_MOVE) {
                renderMoveSelected(r, a, b, c, 0);
            } else {
                char ta[32], tb[32], tc[32];
                snprintf(ta, sizeof ta, "%d", (int)a);
                snprintf(tb, sizeof tb, "%d", (int)b);
                snprintf(tc, sizeof tc, "%d", (int)c);
                renderTurnSelected(r, ta, tb, tc, 0);
            }
        }
    }
    // Where a point of the named piece is drawn now, under its own and
    // every enclosing model's placement.
    Probe where(const char *name, Probe p)
    {
        std::map<std::string, PosePiece> pose = poseWorlds(r);
        auto piece = pose.find(name);
        if (piece == pose.end()) return {NAN, NAN, NAN};
        float in[3] = {p.x, p.y, p.z}, out[3];
        posePlace(piece->second, in, out);
        return {out[0], out[1], out[2]};
    }
};

} // namespace

TEST_F(DataActions, DriveTurnsTheWheelsForward)
{
    KitMove *drive = action("wheels_front");
    ASSERT_NE(drive, nullptr);
    // Every stage half way: the wheels turned by the sum of the stages'
    // whole degrees, the rover forward by half its drive.
    const float half = 0.5f;
    float turn = 0, forward = 0;
    for (KitMove *m = drive; m; m = m->next) {
        if (!strncmp(m->target, "wheels_front", 12)) turn += (int)(m->amounts[2] * half);
        if (m->kind == KIT_MOVE) forward += m->amounts[1] * half;
    }
    ASSERT_GT(turn, 90.0f);
    ASSERT_NEAR(forward, 20.0f, 0.1f);
    apply(drive, half);
    float a = turn * 3.14159265f / 180;
    // The top of each tyre turns forward (+y) and down past the axle height.
    for (const char *wheels : {"wheels_front", "wheels_rear"}) {
        float axleY = (!strcmp(wheels, "wheels_front") ? 30 : -30) + forward;
        Probe top = where((std::string(wheels) + "_stage3").c_str(), {29.5f, axleY - forward, 23.6f});
        EXPECT_NEAR(top.y, axleY + 11.8f * std::sin(a), 0.3f) << wheels;
        EXPECT_NEAR(top.z, 11.8f + 11.8f * std::cos(a), 0.3f) << wheels;
        EXPECT_NEAR(top.x, 29.5f, 0.01f) << wheels;
    }
}

TEST_F(DataActions, OpenSwingsTheHatchAndTheDomeUp)
{
    KitMove *open = action("hatch");
    ASSERT_NE(open, nullptr);
    apply(open, 1.0f);
    Probe hatchFront = where("hatch", {0, -10, 38.9f});
    EXPECT_GT(hatchFront.z, 55.0f);
    Probe hinge = where("hatch", {0, -32, 37.8f});
    EXPECT_NEAR(hinge.z, 37.8f, 0.01f);
    Probe domeBack = where("dome", {0, 4, 37.2f});
    EXPECT_GT(domeBack.z, 52.0f);
    EXPECT_GT(domeBack.y, 18.0f) << "the dome swings about its front edge, clear of the mast";
}

TEST_F(DataActions, LiftRaisesTheBoomAndTakesTheClawAlong)
{
    KitMove *lift = action("arm_upper");
    ASSERT_NE(lift, nullptr);
    apply(lift, 1.0f);
    Probe elbow = where("boom", {14, 50, 26.5f});
    EXPECT_NEAR(elbow.z, 26.5f + 12 * std::sin(60 * 3.14159265f / 180), 0.2f);
    Probe clawTip = where("claw", {14, 50, 10.6f});
    EXPECT_GT(clawTip.z, 26.0f);
    EXPECT_NEAR(clawTip.x, 14.0f, 0.01f);
}

TEST_F(DataActions, SurveyTurnsHeadAndDishAboutTheMast)
{
    KitMove *survey = action("camera");
    ASSERT_NE(survey, nullptr);
    // Three quarters of its 120 degrees.
    apply(survey, 0.75f);
    Probe lens = where("camera_head", {2.3f, 5.4f, 57.3f});
    EXPECT_NEAR(std::hypot(lens.x, lens.y), std::hypot(2.3f, 5.4f), 0.05f);
    EXPECT_NEAR(lens.z, 57.3f, 0.01f);
    EXPECT_LT(lens.x, -4.0f) << "a quarter turn about z brings the lenses to -x";
    Probe dish = where("dish_bowl", {-8.4f, 0, 57.3f});
    EXPECT_NEAR(dish.x, 0.0f, 0.05f);
    EXPECT_NEAR(std::fabs(dish.y), 8.4f, 0.05f);
}

TEST_F(DataActions, DriveMovesTheWholeRoverForward)
{
    KitMove *drive = action("chassis");
    ASSERT_NE(drive, nullptr);
    ASSERT_EQ(drive->kind, KIT_MOVE);
    float total = 0;
    for (KitMove *m = drive; m; m = m->next)
        if (m->kind == KIT_MOVE) total += m->amounts[1];
    EXPECT_NEAR(total, 40.0f, 0.1f);
    apply(drive, 1.0f);
    // A part of each top group, under every level the stages shift.
    for (const char *piece : {"frame", "hull", "arm_base", "pole", "panel_left"}) {
        Probe p = where(piece, {1, 2, 3});
        EXPECT_NEAR(p.y, 2 + total, 0.01f) << piece;
        EXPECT_NEAR(p.x, 1.0f, 0.01f) << piece;
    }
}

TEST_F(DataActions, WaveSwingsTheClawForwardAboutItsWrist)
{
    KitMove *wave = action("claw");
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(std::string(wave->target), "claw");
    ASSERT_NEAR(wave->amounts[0], 40.0f, 0.01f);
    apply(wave, 0.75f, 1);
    // Three quarters of its first swing: 30 degrees about the x axis through
    // the elbow it hangs from, the tip swinging forward (+y) and up, so it
    // shows from above.
    Probe finger = where("claw", {15.8f, 50, 12});
    EXPECT_NEAR(finger.y, 57.25f, 0.05f);
    EXPECT_NEAR(finger.z, 13.94f, 0.05f);
    EXPECT_NEAR(finger.x, 15.8f, 0.01f);
    Probe elbow = where("claw", {14, 50, 26.5f});
    EXPECT_NEAR(elbow.x, 14.0f, 0.01f);
    EXPECT_NEAR(elbow.y, 50.0f, 0.01f);
    EXPECT_NEAR(elbow.z, 26.5f, 0.01f);
}
