// Actions read from actions.tcl: headers, the six move shapes, the pending
// delays, the sixteen slots, and the delay rescaling.
#include "tests/kit/kit_test_util.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Short action scripts go in as text through kitReadActions, and the tests inspect the KitState
// that comes out: the open slot, the count, and the linked moves with their amounts and delays.
// The fixture sets up one state per test and frees it afterwards; table tests build a fresh state
// per case, so nothing carries over from row to row. Rescaling through normaliseDelays is a
// separate call made after reading. The closing tests cover the folder reader, path joining and
// the custom script reader without the fixture.
struct KitActions : ::testing::Test {
    KitState kit;
    void SetUp() override { kitInit(&kit); }
    void TearDown() override { kitFree(&kit); }
    void read(const std::string &text) { ASSERT_EQ(kitTestRead(&kit, kitReadActions, text), 1); }
    // Walks the list of one slot; an empty slot gives 0. The index is not checked, so it must lie
    // inside the actions table.
    int moves(int index)
    {
        int n = 0;
        for (KitMove *m = kit.actions[index]; m; m = m->next) n++;
        return n;
    }
};

TEST_F(KitActions, HeaderNeedsFourTokensAndAPositiveInteger)
{
    struct Case { const char *header; int opens; };
    const Case cases[] = {
        {"{ Drive drive 3", 1},
        {"{ Drive drive 3.0", 0},
        {"{ Drive drive 0", 0},
        {"{ Drive drive -2", 0},
        {"{ Drive drive word", 0},
        {"{ Drive drive 3 extra", 0},
        {"x Drive drive 3", 0},
    };
    for (const Case &c : cases) {
        KitState k;
        kitInit(&k);
        // The extra move is needed because actionCount rises with an action's first move, not with
        // its header. After a refused header the index is still -1 and the move has nowhere to go.
        kitTestRead(&k, kitReadActions, std::string(c.header) + "\n{ also hatch }\n");
        EXPECT_EQ(k.actionIndex, c.opens ? 0 : -1) << c.header;
        EXPECT_EQ(k.actionCount, c.opens) << c.header;
        kitFree(&k);
    }
}

TEST_F(KitActions, MoveShapesNeedTheirExactTokenCount)
{
    // A kind of 0 marks a line that must make no move. The braces, the shape word and the target
    // add four tokens to the numbers, so xyz takes 6 + 4 = 10 and axis 8 + 4 = 12.
    struct Case { const char *line; int kind; int numbers; };
    const Case cases[] = {
        {"{ xyz wheel 1 2 3 4 5 6 }", KIT_XYZ, 6},
        {"{ txyz hatch 1 2 3 4 5 6 7 }", KIT_TXYZ, 7},
        {"{ axis boom 1 2 3 4 5 6 7 8 }", KIT_AXIS, 8},
        {"{ also claw }", KIT_ALSO, 0},
        {"{ noreverse claw }", KIT_NOREVERSE, 0},
        {"{ move chassis 1 2 3 4 5 6 }", KIT_MOVE, 6},
        {"{ xyz wheel 1 2 3 4 5 }", 0, 0},          // 9 tokens
        {"{ xyz wheel 1 2 3 4 5 6 7 }", 0, 0},      // 11 tokens
        {"{ axis boom 1 2 3 4 5 6 7 }", 0, 0},
        {"{ also claw extra }", 0, 0},
        {"{ XYZ wheel 1 2 3 4 5 6 }", 0, 0},
        {"{ spin wheel 1 2 3 4 5 6 }", 0, 0},
    };
    for (const Case &c : cases) {
        KitState k;
        kitInit(&k);
        kitTestRead(&k, kitReadActions, std::string("{ A a 1\n") + c.line + "\n");
        KitMove *m = k.actions[0];
        if (!c.kind) {
            EXPECT_EQ(m, nullptr) << c.line;
            EXPECT_EQ(k.actionCount, 0) << c.line;
            kitFree(&k);
            continue;
        }
        ASSERT_NE(m, nullptr) << c.line;
        EXPECT_EQ(m->kind, c.kind) << c.line;
        EXPECT_EQ(m->phase, 1);
        EXPECT_EQ(m->progress, 0.0f);
        EXPECT_EQ(m->delayClock, 0.0f);
        EXPECT_EQ(m->lastTime, 0.0f);
        EXPECT_EQ(m->next, nullptr);
        // The lines count upwards from 1, so a shifted or swapped amount shows: xyz must give 1 to
        // 6, with zero in the slots it does not use.
        for (int i = 0; i < KIT_AMOUNT_MAX; i++)
            EXPECT_EQ(m->amounts[i], i < c.numbers ? (float)(i + 1) : 0.0f) << c.line << " amount " << i;
        kitFree(&k);
    }
}

TEST_F(KitActions, MovesKeepFileOrderAndTheirTargets)
{
    read("set actions {\n"
         "{ xyz early 1 2 3 4 5 6 }\n"         // before the first header: ignored
         "{ Drive drive 1\n"
         "{ axis wheels_front 0 0 1 2 3 4 5 6 }\n"
         "{ axis wheels_rear 0 0 1 2 3 4 5 6 }\n"
         "}\n"
         "{ Open open 2\n"
         "{ txyz hatch 0 -2.5 word 100 0 0 1 }\n"
         "}\n}\n");
    EXPECT_EQ(kit.actionCount, 2);
    ASSERT_EQ(moves(0), 2);
    EXPECT_STREQ(kit.actions[0]->target, "wheels_front");
    EXPECT_STREQ(kit.actions[0]->next->target, "wheels_rear");
    ASSERT_EQ(moves(1), 1);
    KitMove *hatch = kit.actions[1];
    EXPECT_STREQ(hatch->target, "hatch");
    EXPECT_EQ(hatch->amounts[1], -2.5f);
    EXPECT_EQ(hatch->amounts[2], 0.0f); // a word reads as 0
    EXPECT_EQ(hatch->amounts[3], 100.0f);
    EXPECT_EQ(kit.lastMove, hatch);
}

TEST_F(KitActions, AnActionWithoutMovesShiftsTheCount)
{
    // A leaves slot 0 empty and both moves land in slot 1, yet the count rises once, to 1. It is
    // therefore not the highest used index plus one.
    read("{ A a 1\n{ B b 2\n{ also claw }\n{ also boom }\n");
    EXPECT_EQ(kit.actionCount, 1);
    EXPECT_EQ(kit.actions[0], nullptr);
    EXPECT_EQ(moves(1), 2);
}

TEST_F(KitActions, DelaysApplyToTheNextSignificantLineOnly)
{
    read("{ A a 1\n"
         "{ delay 4 9 2 9 }\n"
         "\n# a comment between\n"
         "{ also first }\n"           // gets 4 and 2
         "{ also second }\n"          // pending cleared by the line before
         "{ delay 7 0 8 0 }\n"
         "unrelated words here\n"     // the delay is lost on this line
         "{ also third }\n"
         "{ delay 5 0 6 0 }\n"
         "{ xyz wrong 1 2 3 }\n"      // a wrong count also clears it
         "{ also fourth }\n"
         "{ delay 1 0 3 0 }\n"
         "{ delay 2 0 6 0 }\n"        // a second delay line replaces the first
         "{ also fifth }\n"
         "{ delay 1 2 3 }\n"          // six tokens: not a delay line
         "{ also sixth }\n");
    // One row per move, first to sixth. Of the four delay numbers the first goes forward and the
    // third back, so 4 9 2 9 gives 4 and 2. The refused xyz line has no row because it makes no
    // move.
    const float expected[][2] = {{4, 2}, {0, 0}, {0, 0}, {0, 0}, {2, 6}, {0, 0}};
    KitMove *m = kit.actions[0];
    for (const auto &e : expected) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->forwardDelay, e[0]) << m->target;
        EXPECT_EQ(m->backDelay, e[1]) << m->target;
        m = m->next;
    }
    EXPECT_EQ(m, nullptr);
}

TEST_F(KitActions, SetAndHeaderLinesKeepThePendingDelays)
{
    // Both end their line before the delays are cleared, so a delay written
    // just above a header reaches the header's first move.
    read("{ delay 3 0 5 0 }\n{ A a 1\nset x 1\n{ also first }\n");
    ASSERT_NE(kit.actions[0], nullptr);
    EXPECT_EQ(kit.actions[0]->forwardDelay, 3.0f);
    EXPECT_EQ(kit.actions[0]->backDelay, 5.0f);
}

TEST_F(KitActions, MoreThanSixteenHeadersNeverOverflowTheTable)
{
    std::string text;
    // Numbers start at 1 because a header with 0 is refused. Pieces 0 to 15 fill the table; 16 to
    // 19 must be dropped, not added to the last slot.
    for (int i = 0; i < 20; i++) text += "{ Action a " + std::to_string(i + 1) + "\n{ also piece" + std::to_string(i) + " }\n";
    read(text);
    EXPECT_EQ(kit.actionCount, KIT_ACTION_MAX);
    // The index stops one past the last slot instead of counting on to 19.
    EXPECT_EQ(kit.actionIndex, KIT_ACTION_MAX);
    for (int i = 0; i < KIT_ACTION_MAX; i++) {
        ASSERT_EQ(moves(i), 1) << i;
        EXPECT_EQ(kit.actions[i]->target, "piece" + std::to_string(i));
    }
    normaliseDelays(&kit);
}

TEST_F(KitActions, NormaliseDelaysUsesTheLargestOfTheFirstThreeAmounts)
{
    read("{ A a 1\n"
         "{ delay 2 0 1 0 }\n{ xyz w 0 -4 2 100 0 0 }\n"     // m = 4
         "{ delay 2 0 1 0 }\n{ also w }\n"                    // no amounts
         "{ delay 3 0 3 0 }\n{ xyz w 0 0 0 9 9 9 }\n"         // all of 0..2 zero
         "{ delay 1 0 1 0 }\n{ axis w 0.5 0 0 0 0 0 0 0 }\n"); // m = 0.5
    normaliseDelays(&kit);
    // Both delays are divided by the largest absolute value in amounts 0 to 2: |-4| turns 2 and 1
    // into 0.5 and 0.25, and the 100 in slot 3 is ignored. Where that value is 0 the delays stay
    // as read.
    const float expected[][2] = {{0.5f, 0.25f}, {2, 1}, {3, 3}, {2, 2}};
    KitMove *m = kit.actions[0];
    for (const auto &e : expected) {
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->forwardDelay, e[0]);
        EXPECT_FLOAT_EQ(m->backDelay, e[1]);
        m = m->next;
    }
}

TEST_F(KitActions, NormaliseDelaysLeavesActionsPastTheCount)
{
    // Header, header, move: the move sits at index 1, beyond the count of 1.
    read("{ A a 1\n{ B b 2\n{ delay 8 0 8 0 }\n{ xyz w 4 0 0 0 0 0 }\n");
    // Only slot 0, which is empty, falls below the count. Had slot 1 been visited, its 8 would
    // have become 8 / 4 = 2.
    normaliseDelays(&kit);
    EXPECT_EQ(kit.actions[1]->forwardDelay, 8.0f);
}

TEST(KitScripts, FolderWithoutActionsHasNoActions)
{
    KitTempDir temp;
    const std::string &dir = temp.path;
    ASSERT_TRUE(testWriteFile(dir + "/database.tcl", kitTestRecord("Root", "top", 0)));
    KitState kit;
    kitInit(&kit);
    EXPECT_EQ(kitDataPresent(dir.c_str()), 1);
    kitReadScripts(&kit, dir.c_str());
    ASSERT_NE(kit.root, nullptr);
    EXPECT_STREQ(kit.root->file, "top");
    EXPECT_EQ(kit.actionCount, 0);
    kitFree(&kit);
    EXPECT_EQ(kitDataPresent((dir + "/none").c_str()), 0);
    EXPECT_EQ(kitDataPresent(nullptr), 0);
}

TEST(KitScripts, JoinPathRefusesWhatDoesNotFit)
{
    char out[FILE_PATH_MAX];
    EXPECT_EQ(kitJoinPath(out, "kit", "database.tcl"), 1);
    EXPECT_STREQ(out, "kit/database.tcl");
    // Folder, slash and terminator take FILE_PATH_MAX - 1 bytes, leaving room for one more: "a"
    // fits exactly, "ab" does not.
    std::string folder(FILE_PATH_MAX - 3, 'd');
    EXPECT_EQ(kitJoinPath(out, folder.c_str(), "ab"), 0);
    // A refusal empties the buffer, so the path from the earlier call cannot be mistaken for a
    // result.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(kitJoinPath(out, folder.c_str(), "a"), 1);
    EXPECT_EQ(kitJoinPath(out, nullptr, "a"), 0);
}

TEST(KitScripts, CustomScriptChangesNothing)
{
    KitState kit, fresh;
    kitInit(&kit);
    kitInit(&fresh);
    kitTestRead(&kit, kitReadCustom, kitTestRecord("Root", "top", 2) + "{ A a 1\n{ also w }\n");
    // The comparison covers raw bytes, padding included, so kitInit has to leave two states
    // identical byte for byte.
    EXPECT_EQ(memcmp(&kit, &fresh, sizeof kit), 0);
}

} // namespace
