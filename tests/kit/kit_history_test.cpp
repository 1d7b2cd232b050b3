// The placement history (take back, place again, a new placement ending
// what could be placed again), the group that is current after a
// placement, and the count of placements on the real Orvalo kit.
#include "tests/kit/kit_test_util.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct KitHistoryTest : ::testing::Test {
    KitState kit;
    KitHistory history;
    void SetUp() override
    {
        kitInit(&kit);
        kitHistoryInit(&history);
        // top > g > (g1, g2), and s beside g.
        ASSERT_EQ(kitTestRead(&kit, kitReadDatabase,
                              kitTestRecord("Top", "top", 2) + kitTestRecord("G", "g", 2) +
                                  kitTestRecord("G1", "g1", 0) + kitTestRecord("G2", "g2", 0) +
                                  kitTestRecord("S", "s", 0)),
                  1);
    }
    void TearDown() override
    {
        kitHistoryClear(&history);
        kitFree(&kit);
    }
    KitPart *part(const char *file) { return findPart(&kit, file); }
    void push(const char *file, float scatter = 0.0f)
    {
        KitPart *p = part(file);
        KitPlacement placement = {p, findPart(&kit, p->parent), {scatter, -scatter, 0.0f}};
        ASSERT_EQ(kitHistoryPush(&history, &placement), 1) << file;
    }
    // Files of the placements answered by a run of undo (-1) and redo (+1)
    // steps; "-" where a step answered nothing.
    std::string steps(const std::vector<int> &moves)
    {
        std::string out;
        for (int move : moves) {
            const KitPlacement *p = move < 0 ? kitHistoryUndo(&history) : kitHistoryRedo(&history);
            out += (out.empty() ? "" : " ") + std::string(p ? p->part->file : "-");
        }
        return out;
    }
};

TEST_F(KitHistoryTest, UndoWalksBackRedoForwardAndBothStopAtTheEnds)
{
    // Two members, then their finished group placed as one piece, then s.
    push("g1", 1.5f);
    push("g2");
    push("g");
    push("s");
    EXPECT_EQ(steps({-1, -1, -1, -1, -1, -1}), "s g g2 g1 - -");
    EXPECT_EQ(steps({+1, +1, +1, +1, +1}), "g1 g2 g s -");
    EXPECT_EQ(steps({-1, -1, +1, -1}), "s g g g");
    // The entry keeps what it was given: the group and the displacement.
    const KitPlacement *first = history.entries;
    EXPECT_EQ(first->group, part("g"));
    EXPECT_FLOAT_EQ(first->scatter[0], 1.5f);
    EXPECT_FLOAT_EQ(first->scatter[1], -1.5f);
}

TEST_F(KitHistoryTest, ANewPlacementEndsWhatCouldBePlacedAgain)
{
    push("g1");
    push("g2");
    push("s");
    EXPECT_EQ(steps({-1, -1}), "s g2");
    push("g2");
    EXPECT_EQ(history.count, 2);
    EXPECT_EQ(steps({+1}), "-");
    EXPECT_EQ(steps({-1, -1, -1}), "g2 g1 -");
}

TEST_F(KitHistoryTest, ClearedHistoryHasNothingEitherWayAndRefusesNoPart)
{
    for (int i = 0; i < 100; i++) push(i % 2 ? "g1" : "s"); // grows past its first block
    EXPECT_EQ(history.count, 100);
    kitHistoryClear(&history);
    EXPECT_EQ(steps({-1, +1}), "- -");
    KitPlacement none = {nullptr, nullptr, {0, 0, 0}};
    EXPECT_EQ(kitHistoryPush(&history, &none), 0);
    EXPECT_EQ(kitHistoryPush(nullptr, &none), 0);
    EXPECT_EQ(kitHistoryUndo(nullptr), nullptr);
    EXPECT_EQ(kitHistoryRedo(nullptr), nullptr);
}

TEST_F(KitHistoryTest, TheGroupAfterAPlacementClimbsPastFinishedGroups)
{
    struct Case {
        std::vector<const char *> placed;
        const char *group, *after;
    };
    const Case cases[] = {
        {{}, "g", "g"},                    // g still has both members to place
        {{"g1"}, "g", "g"},                // one left
        {{"g1", "g2"}, "g", "top"},        // finished: its parent, to place it there
        {{"g1", "g2", "g"}, "top", "top"}, // s is left at the top
        {{"g1", "g2", "g", "s"}, "top", "top"}, // the root is never left
        {{"s"}, "s", "top"},               // a single part is finished at once
    };
    for (const Case &c : cases) {
        for (const char *f : {"g1", "g2", "g", "s"}) part(f)->inPlace = 0;
        for (const char *f : c.placed) part(f)->inPlace = 1;
        KitPart *after = kitGroupAfterPlacement(&kit, part(c.group));
        ASSERT_NE(after, nullptr) << c.group;
        EXPECT_STREQ(after->file, c.after) << c.group << " after " << c.placed.size();
    }
    EXPECT_EQ(kitGroupAfterPlacement(&kit, nullptr), kit.root);
}

TEST_F(KitHistoryTest, PlacementsCountEveryRecordButTheRoot)
{
    int total = -1;
    EXPECT_EQ(kitPlacedCount(&kit, &total), 0);
    EXPECT_EQ(total, 4);
    part("g1")->inPlace = 1;
    part("g")->inPlace = 1;
    EXPECT_EQ(kitPlacedCount(&kit, &total), 2);
    kit.root->inPlace = 1; // never counted, even when set
    EXPECT_EQ(kitPlacedCount(&kit, nullptr), 2);
    KitState empty;
    kitInit(&empty);
    EXPECT_EQ(kitPlacedCount(&empty, &total), 0);
    EXPECT_EQ(total, 0);
}

TEST(KitPlacedCount, OrvaloHasTwentyFourPlacements)
{
    KitState kit;
    kitInit(&kit);
    kitReadScripts(&kit, KIT_SOURCE_DIR "/data/orvalo");
    ASSERT_NE(kit.root, nullptr);
    int total = 0;
    EXPECT_EQ(kitPlacedCount(&kit, &total), 0);
    EXPECT_EQ(total, 24);
    kitFree(&kit);
}

} // namespace
