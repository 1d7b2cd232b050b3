// The parts tree read from database.tcl: record lines, groups of groups,
// the climb back up, ignored shapes, unlinked records and the queries.
#include "tests/kit/kit_test_util.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct KitFixture : ::testing::Test {
    KitState kit;
    void SetUp() override { kitInit(&kit); }
    void TearDown() override { kitFree(&kit); }
    void read(const std::string &text) { ASSERT_EQ(kitTestRead(&kit, kitReadDatabase, text), 1); }
    // File names of a record's direct members, joined by spaces.
    std::string members(const char *file)
    {
        std::string out;
        KitPart *p = findPart(&kit, file);
        for (KitPart *m = p ? p->first : nullptr; m; m = m->next) out += (out.empty() ? "" : " ") + std::string(m->file);
        return out;
    }
};

using KitDatabase = KitFixture;

TEST_F(KitDatabase, EighteenTokenRecordLine)
{
    read("set parts {\n{ {Front Panel} front 0 0 0 0 0 0 0 0 0 0 0 0 3 }\n}\n");
    ASSERT_NE(kit.root, nullptr);
    EXPECT_STREQ(kit.root->name, "Front Panel");
    EXPECT_STREQ(kit.root->file, "front");
    EXPECT_STREQ(kit.root->parent, "root");
    EXPECT_EQ(kit.root->count, 3);
    EXPECT_EQ(kit.root->inPlace, 0);
    EXPECT_EQ(kit.root->model, 0);
    EXPECT_EQ(kit.root->listWidget, nullptr);
    EXPECT_STREQ(kit.currentParent, "front");
}

TEST_F(KitDatabase, CountIsTheThirteenthTokenAfterTheFileName)
{
    // Numbers in the twelve unread slots must not be taken for the count;
    // a real or a missing count token reads as 0.
    read("{ {A} a 9 9 9 9 9 9 9 9 9 9 9 9 2 }\n"
         "{ {B} b 5 5 5 5 5 5 5 5 5 5 5 5 1.5 }\n"
         "{ {C} c 7 }\n");
    EXPECT_EQ(kit.root->count, 2);
    EXPECT_EQ(findPart(&kit, "b")->count, 0);
    EXPECT_EQ(findPart(&kit, "c")->count, 0);
    EXPECT_EQ(members("a"), "b c");
}

TEST_F(KitDatabase, GroupsOfGroupsClimbBackUp)
{
    read(kitTestRecord("Root", "top", 2) + kitTestRecord("A", "a", 2) +
         kitTestRecord("A1", "a1", 0) + kitTestRecord("A2", "a2", 0) +
         kitTestRecord("B", "b", 0));
    EXPECT_EQ(members("top"), "a b");
    EXPECT_EQ(members("a"), "a1 a2");
    EXPECT_STREQ(findPart(&kit, "b")->parent, "top");
    EXPECT_STREQ(findPart(&kit, "a2")->parent, "a");
}

TEST_F(KitDatabase, FourLevelKitClimbsTwoLevelsAtOnce)
{
    // Upper arm is the last member of the arm: after its claw the reader
    // climbs past the arm to the root, so the mast joins the root.
    read(kitTestRecord("Rover", "rover", 3) + kitTestRecord("Chassis", "chassis", 2) +
         kitTestRecord("Frame", "frame", 0) + kitTestRecord("Front Axle", "axle", 2) +
         kitTestRecord("Beam", "beam", 0) + kitTestRecord("Wheels", "wheels", 0) +
         kitTestRecord("Arm", "arm", 2) + kitTestRecord("Arm Base", "arm_base", 0) +
         kitTestRecord("Upper Arm", "arm_upper", 2) + kitTestRecord("Boom", "boom", 0) +
         kitTestRecord("Claw", "claw", 0) + kitTestRecord("Mast", "mast", 0));
    EXPECT_EQ(members("rover"), "chassis arm mast");
    EXPECT_EQ(members("chassis"), "frame axle");
    EXPECT_EQ(members("axle"), "beam wheels");
    EXPECT_EQ(members("arm"), "arm_base arm_upper");
    EXPECT_EQ(members("arm_upper"), "boom claw");
    EXPECT_EQ(findPart(&kit, "Mast"), nullptr); // names are case-sensitive
    EXPECT_EQ(kit.madeCount, 12);
}

TEST_F(KitDatabase, LinesOfOtherShapesAreIgnored)
{
    read(kitTestRecord("Root", "top", 3) +
         "set anything { at all }\n"
         "}\n"
         "{\n"                                   // a lone brace
         "{ {Never closed name 0 0 0\n"           // display name not closed
         "{ {Name}\n"                             // no file name
         "  {Name} x 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n" // token 0 is not the brace
         "# { {Comment} c 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n" +
         kitTestRecord("Only", "only", 0));
    EXPECT_EQ(members("top"), "only");
    EXPECT_EQ(kit.madeCount, 2);
}

TEST_F(KitDatabase, DisplayNameForms)
{
    struct Case { const char *line; const char *name; const char *file; };
    const Case cases[] = {
        {"{ {Base Plate} base 0 }", "Base Plate", "base"},
        {"{ {Lid} lid 0 }", "Lid", "lid"},
        {"{ {} empty 0 }", "", "empty"},
        {"{ { Bare Brace} bare 0 }", "Bare Brace", "bare"},   // bare "{": no leading space
        {"{ {Three Word Name} three 0 }", "Three Word Name", "three"},
    };
    for (const Case &c : cases) {
        KitState k;
        kitInit(&k);
        kitTestRead(&k, kitReadDatabase, std::string(c.line) + "\n");
        ASSERT_NE(k.root, nullptr) << c.line;
        EXPECT_STREQ(k.root->name, c.name) << c.line;
        EXPECT_STREQ(k.root->file, c.file) << c.line;
        kitFree(&k);
    }
}

TEST_F(KitDatabase, LongNamesAreRefusedAndLongGroupNamesStillLink)
{
    std::string fullName(KIT_NAME_MAX - 1, 'n');
    std::string longFile(200, 'f');
    read(kitTestRecord("Root", "top", 1) + kitTestRecord(fullName, longFile, 2) +
         kitTestRecord("Member One", "m1", 0) + kitTestRecord("Member Two", "m2", 0));
    KitPart *group = findPart(&kit, longFile.c_str());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(std::string(group->name), fullName); // the longest name that fits, whole
    EXPECT_EQ(members(longFile.c_str()), "m1 m2");
    EXPECT_STREQ(findPart(&kit, "m2")->parent, longFile.c_str());
    // One byte more is refused rather than cut; the record is not made.
    kitFree(&kit);
    testing::internal::CaptureStderr();
    read(kitTestRecord("Root", "top", 1) + kitTestRecord(fullName + "n", "part", 0));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(findPart(&kit, "part"), nullptr);
    EXPECT_EQ(kit.madeCount, 1);
    EXPECT_NE(err.find(":2: display name longer than 63 bytes; the record is refused"), std::string::npos) << err;
}

TEST_F(KitDatabase, RecordOfAnUnknownGroupStaysUnlinked)
{
    read(kitTestRecord("Root", "top", 2) + kitTestRecord("A", "a", 0));
    // A current parent that names no record: the next record is made but
    // not linked, and as a group it still becomes the current parent.
    strcpy(kit.currentParent, "nowhere");
    read(kitTestRecord("Lost", "lost", 1) + kitTestRecord("Lost Child", "child", 0));
    EXPECT_EQ(kit.madeCount, 4);
    EXPECT_EQ(findPart(&kit, "lost"), nullptr);
    EXPECT_EQ(findPart(&kit, "child"), nullptr);
    EXPECT_STREQ(kit.currentParent, "lost");
    EXPECT_EQ(members("top"), "a");
}

TEST_F(KitDatabase, ThreeFilesShareTheReaderState)
{
    // The current parent carries over from one file to the next.
    read(kitTestRecord("Root", "top", 2) + kitTestRecord("A", "a", 0));
    read(kitTestRecord("B", "b", 0));
    EXPECT_EQ(members("top"), "a b");
}

TEST_F(KitDatabase, FindPart)
{
    read(kitTestRecord("Root", "top", 3) + kitTestRecord("G", "dup", 1) +
         kitTestRecord("Inner", "dup", 0) + kitTestRecord("Named Root", "root", 0) +
         kitTestRecord("Second", "dup", 0));
    // "root" always answers the tree's root, whatever its file name.
    EXPECT_EQ(findPart(&kit, "root"), kit.root);
    EXPECT_STREQ(findPart(&kit, "root")->file, "top");
    // The first in pre-order: the group before its own member and before
    // the later sibling of the same name.
    KitPart *first = findPart(&kit, "dup");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "G");
    EXPECT_EQ(findPart(&kit, "missing"), nullptr);
    EXPECT_EQ(findPart(&kit, nullptr), nullptr);
    EXPECT_EQ(findPart(nullptr, "top"), nullptr);
}

TEST(KitQueries, GroupFullAndCounts)
{
    KitPart group = {}, a = {}, b = {};
    kitAddMember(&group, &a);
    kitAddMember(&group, &b);
    b.inPlace = 1;
    struct Case { int count; int full; };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {-1, 0}};
    for (const Case &c : cases) {
        group.count = c.count;
        EXPECT_EQ(groupFull(&group), c.full) << c.count;
    }
    EXPECT_EQ(groupFull(nullptr), 0);
    EXPECT_EQ(countMembers(&group), 2);
    EXPECT_EQ(countUnplaced(&group), 1);
    EXPECT_EQ(countMembers(&a), 0);
    EXPECT_EQ(countMembers(nullptr), 0);
    EXPECT_EQ(countUnplaced(nullptr), 0);
}

TEST(KitQueries, DeepTreeWalksDoNotUseTheCallStack)
{
    // A chain of a million nested records, built by hand.
    const int depth = 1000000;
    std::vector<KitPart> parts(depth);
    for (int i = 0; i < depth; i++) {
        snprintf(parts[i].file, sizeof parts[i].file, "p%d", i);
        if (i + 1 < depth) parts[i].first = &parts[i + 1];
    }
    KitState kit;
    kitInit(&kit);
    kit.root = &parts[0];
    EXPECT_EQ(findPart(&kit, "p999999"), &parts[depth - 1]);
    std::vector<KitPart *> order(depth);
    EXPECT_EQ(kitTreeOrder(&kit, order.data(), depth), depth);
    EXPECT_EQ(order[0], &parts[depth - 1]);
    EXPECT_EQ(order[depth - 1], &parts[0]);
}

} // namespace
