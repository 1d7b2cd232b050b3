// Bad-input tables of the kit scripts and the saved-progress file: names at
// and past their fields, unclosed and bare braces, more action headers than
// the table holds, over-long move lines, deep trees, and progress files that
// are too short, of another version, with a wrong checksum or with more or
// fewer flags than the kit has parts.
#include "kit/kit.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string record(const std::string &name, const std::string &file, int count)
{
    return "{ {" + name + "} " + file + " 0 0 0 0 0 0 0 0 0 0 0 0 " + std::to_string(count) + " }\n";
}

class HardeningKit : public ::testing::Test {
protected:
    KitState kit;
    void SetUp() override { kitInit(&kit); }
    void TearDown() override
    {
        kitFree(&kit);
        fileUnmountAll();
    }
    void read(const std::string &database, const std::string &actions = "")
    {
        kitFree(&kit);
        fileMountMemory("hk/database.tcl", database.data(), (long)database.size());
        fileMountMemory("hk/actions.tcl", actions.data(), (long)actions.size());
        kitReadScripts(&kit, "hk");
    }
    std::vector<KitPart *> order()
    {
        std::vector<KitPart *> parts(kitTreeOrder(&kit, nullptr, 0));
        if (!parts.empty()) kitTreeOrder(&kit, parts.data(), (int)parts.size());
        return parts;
    }
    int moves(int action)
    {
        int n = 0;
        for (KitMove *m = kit.actions[action]; m; m = m->next) n++;
        return n;
    }
};

} // namespace

TEST_F(HardeningKit, DisplayNamesAroundTheirField)
{
    // 253 is the longest that fits one token with its two braces.
    for (int length : {62, 63, 64, 65, 253}) {
        std::string name(length, 'd');
        read(record("Root", "root", 1) + record(name, "part", 0));
        ASSERT_NE(nullptr, kit.root) << length;
        KitPart *part = findPart(&kit, "part");
        ASSERT_NE(nullptr, part) << length;
        // Cut to fit, never overflowing into the fields after it.
        EXPECT_EQ(name.substr(0, KIT_NAME_MAX - 1), part->name) << length;
        EXPECT_STREQ("part", part->file);
        EXPECT_STREQ("root", part->parent);
    }
}

TEST_F(HardeningKit, LongGroupFileNamesStillTakeTheirMembers)
{
    for (int length : {63, 64, 65, 255}) {
        std::string group(length, 'g');
        read(record("Root", "root", 2) + record("G", group, 2) + record("One", "one", 0) +
             record("Two", "two", 0) + record("Last", "last", 0));
        KitPart *g = findPart(&kit, group.c_str());
        ASSERT_NE(nullptr, g) << length;
        EXPECT_EQ(2, countMembers(g)) << length;
        ASSERT_NE(nullptr, findPart(&kit, "one"));
        EXPECT_EQ(group, findPart(&kit, "one")->parent) << length;
        EXPECT_EQ(kit.root, findPart(&kit, "last") ? kit.root : nullptr);
        EXPECT_EQ(2, countMembers(kit.root)) << length << ": the climb back to the root";
    }
}

TEST_F(HardeningKit, UnclosedAndBareBracesAreIgnoredOrReadSafely)
{
    struct { const char *what; const char *line; int records; } cases[] = {
        {"unclosed name, line ends", "{ {Unclosed name\n", 0},
        {"unclosed name, no file after the closing brace", "{ {Unclosed a b }\n", 0},
        {"bare brace as the name's first word", "{ { bare 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n", 0},
        {"bare brace alone", "{\n", 0},
        {"two bare braces", "{ {\n", 0},
        {"empty name", "{ {} file 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n", 1},
        {"no count token", "{ {Short} file\n", 1},
        {"a closing brace only", "}\n", 0},
        {"a quote in the name", "{ {\"quoted name} file 0 }\n", 1},
    };
    for (const auto &c : cases) {
        read(record("Root", "root", 3) + c.line);
        ASSERT_NE(nullptr, kit.root) << c.what;
        EXPECT_EQ(1 + c.records, kit.madeCount) << c.what;
        EXPECT_EQ(c.records, countMembers(kit.root)) << c.what;
        for (KitPart *p : order()) EXPECT_LT(strlen(p->name), sizeof p->name) << c.what;
    }
}

TEST_F(HardeningKit, MoreActionHeadersThanTheTableHolds)
{
    for (int headers : {16, 17, 40}) {
        std::string actions = "set actions {\n";
        for (int i = 0; i < headers; i++)
            actions += "{ Act act" + std::to_string(i) + " 1\n{ also t" + std::to_string(i) + " }\n}\n";
        read(record("Root", "root", 0), actions);
        EXPECT_EQ(16, kit.actionCount) << headers;
        for (int i = 0; i < 16; i++) {
            ASSERT_EQ(1, moves(i)) << headers << " headers, action " << i;
            EXPECT_EQ("t" + std::to_string(i), kit.actions[i]->target);
        }
    }
}

TEST_F(HardeningKit, MoveLinesOfTheWrongLengthOrWithBadNumbers)
{
    std::string huge = "{ xyz far";
    for (int i = 0; i < 297; i++) huge += " 1";
    huge += " }\n";
    std::string actions = "{ Act act 1\n" + huge +
                          "{ xyz words a b c d e f }\n"
                          "{ xyz big 1e9999 99999999999 -99999999999 nan inf 3.5 }\n"
                          "{ delay 1 2 3 4 }\n";
    read(record("Root", "root", 0), actions);
    ASSERT_EQ(1, kit.actionCount);
    ASSERT_EQ(2, moves(0)); // the 300-token line matches no shape
    KitMove *words = kit.actions[0], *big = words->next;
    EXPECT_STREQ("words", words->target);
    for (float a : words->amounts) EXPECT_EQ(0.0f, a);
    EXPECT_STREQ("big", big->target);
    EXPECT_EQ(0.0f, big->amounts[0]);          // a word
    EXPECT_EQ(2147483647.0f, big->amounts[1]); // saturated integers
    EXPECT_EQ(-2147483647.0f, big->amounts[2]);
    EXPECT_EQ(3.5f, big->amounts[5]);
}

TEST_F(HardeningKit, DeepAndWideTreesAreWalkedWithoutRecursion)
{
    // Nested groups of one member each, then as many siblings. The reader
    // climbs the whole chain after every record (each group is full as soon
    // as it has its member) and looks every step up from the root, so the
    // time grows with the cube of the depth: kept at a depth that reads in
    // well under a second, with the process watched by an alarm.
    const int depth = 400;
    pid_t child = fork();
    if (child == 0) {
        alarm(60);
        std::string text = record("Root", "root", 2);
        for (int i = 0; i < depth; i++) text += record("G", "g" + std::to_string(i), i < depth - 1 ? 1 : 0);
        std::string wide = record("Wide", "wide", depth);
        for (int i = 0; i < depth; i++) wide += record("W", "w" + std::to_string(i), 0);
        read(text + wide);
        std::string last = "g" + std::to_string(depth - 1);
        KitPart *bottom = findPart(&kit, last.c_str());
        long size = 0;
        uint8_t *bytes = kitProgressBytes(&kit, 1, &size);
        bool ok = (int)order().size() == 2 * depth + 2 && bottom &&
                  std::string(bottom->parent) == "g" + std::to_string(depth - 2) &&
                  countMembers(findPart(&kit, "wide")) == depth &&
                  bytes && size == 2 * depth + 4;
        free(bytes);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(HardeningKit, ProgressFilesOfEveryBadShape)
{
    // Root with A, G (G1, G2) and B: tree order A, G1, G2, G, B, root.
    read(record("Root", "root", 3) + record("A", "a", 0) + record("G", "g", 2) +
         record("G1", "g1", 0) + record("G2", "g2", 0) + record("B", "b", 0));
    std::vector<KitPart *> parts = order();
    ASSERT_EQ(6u, parts.size());
    auto file = [](int version, int difficulty, std::vector<int> flags, int checksumDelta = 0) {
        std::string b = {(char)version, 0, (char)difficulty};
        unsigned sum = (unsigned)difficulty;
        for (int f : flags) {
            b += (char)f;
            sum += (unsigned)f;
        }
        b[1] = (char)(sum + checksumDelta);
        return b;
    };
    struct { const char *what; std::string bytes; bool used; std::vector<int> flags; int difficulty; } cases[] = {
        {"0 bytes", std::string(), false, {}, 2},
        {"1 byte", std::string("\x01", 1), false, {}, 2},
        {"2 bytes", std::string("\x01\x00", 2), false, {}, 2},
        {"header only", file(1, 3, {}), true, {0, 0, 0, 0, 0, 0}, 3},
        {"version 2", file(2, 1, {1, 1, 1, 1, 1}), false, {}, 2},
        {"version 0", file(0, 1, {1, 1, 1, 1, 1}), false, {}, 2},
        {"checksum one off", file(1, 1, {1, 1, 1, 1, 1}, 1), false, {}, 2},
        {"checksum wraps", file(1, 3, std::vector<int>(5, 1)), true, {1, 1, 1, 1, 1, 0}, 3},
        {"fewer flags", file(1, 0, {1, 0}), true, {1, 0, 0, 0, 0, 0}, 0},
        {"all flags", file(1, 1, {1, 1, 0, 1, 1}), true, {1, 1, 0, 1, 1, 0}, 1},
        {"one more flag", file(1, 1, {1, 1, 1, 1, 1, 1}), true, {1, 1, 1, 1, 1, 1}, 1},
        {"many more flags", file(1, 1, std::vector<int>(900, 0)), true, {0, 0, 0, 0, 0, 0}, 1},
        {"difficulty 4", file(1, 4, {1}), false, {}, 2},
        {"flag 2", file(1, 1, {2}), false, {}, 2},
        {"flag 255 past the parts is ignored", file(1, 1, {1, 1, 1, 1, 1, 1, 255}), true,
         {1, 1, 1, 1, 1, 1}, 1},
    };
    std::string dir = testTempDir();
    for (const auto &c : cases) {
        for (int way = 0; way < 3; way++) {
            for (KitPart *p : parts) p->inPlace = 0;
            int32_t difficulty = 2;
            int used;
            if (way == 0) {
                used = kitProgressApply(&kit, (const uint8_t *)c.bytes.data(), (long)c.bytes.size(),
                                        &difficulty);
            } else if (way == 1) {
                fileMountMemory("hk/saved_state.dat", c.bytes.data(), (long)c.bytes.size());
                used = kitLoadProgress(&kit, "hk/saved_state.dat", &difficulty);
            } else {
                ASSERT_TRUE(testWriteFile(dir + "/saved_state.dat", c.bytes));
                used = kitLoadProgress(&kit, (dir + "/saved_state.dat").c_str(), &difficulty);
            }
            EXPECT_EQ(c.used, used == 1) << c.what << " (way " << way << ")";
            EXPECT_EQ(c.difficulty, difficulty) << c.what;
            for (size_t i = 0; i < parts.size(); i++)
                EXPECT_EQ(c.used ? c.flags[i] : 0, parts[i]->inPlace) << c.what << ", record " << i;
        }
    }
    int32_t difficulty = 2;
    EXPECT_EQ(0, kitLoadProgress(&kit, (dir + "/missing.dat").c_str(), &difficulty));
    EXPECT_EQ(0, kitProgressApply(&kit, nullptr, 5, &difficulty));
    EXPECT_EQ(0, kitProgressApply(&kit, (const uint8_t *)"\x01\x00\x00", -1, &difficulty));
}

TEST_F(HardeningKit, SavedProgressRoundTripsThroughTheDurableWrite)
{
    read(record("Root", "root", 2) + record("A", "a", 0) + record("B", "b", 0));
    std::string dir = testTempDir(), path = dir + "/saved_state.dat";
    ASSERT_TRUE(testWriteFile(path, "old bytes"));
    findPart(&kit, "a")->inPlace = 1;
    ASSERT_EQ(1, kitSaveProgress(&kit, 3, path.c_str()));
    EXPECT_EQ(std::string("\x01\x04\x03\x01\x00", 5), testReadFile(path));
    findPart(&kit, "a")->inPlace = 0;
    int32_t difficulty = 0;
    ASSERT_EQ(1, kitLoadProgress(&kit, path.c_str(), &difficulty));
    EXPECT_EQ(3, difficulty);
    EXPECT_EQ(1, findPart(&kit, "a")->inPlace);
    // A folder that cannot be written: refused, nothing left behind.
    EXPECT_EQ(0, kitSaveProgress(&kit, 3, (dir + "/no/such/folder/x.dat").c_str()));
}
