// Bad-input tables of the kit scripts and the saved-progress file: names at
// and past their fields, unclosed and bare braces, more action headers than
// the table holds, over-long move lines, deep trees, and progress files that
// are too short, of another version, with a wrong checksum or with more or
// fewer flags than the kit has parts.
#include "kit/kit.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds one database line: the braced display name, the file name, twelve zeros, then the number
// of members the record declares. Nesting comes only from that count and the order of the lines,
// so record("Root", "root", 1) followed by record("Part", "part", 0) puts part inside root. Each
// call adds exactly one newline, so the n-th record stands on line n, and the line numbers in the
// expected messages rest on that. The name is not escaped, so a brace in it would change the shape
// of the line.
std::string record(const std::string &name, const std::string &file, int count)
{
    return "{ {" + name + "} " + file + " 0 0 0 0 0 0 0 0 0 0 0 0 " + std::to_string(count) + " }\n";
}

// Holds one kit per test and feeds it scripts from memory. A test calls read() as often as it
// likes, then looks at the tree through order() and at the actions through moves().
class HardeningKit : public ::testing::Test {
protected:
    KitState kit;
    void SetUp() override { kitInit(&kit); }
    // Mounted files belong to no fixture, so they are dropped here along with the kit; otherwise
    // the next test could still open hk/ names from this one.
    void TearDown() override
    {
        kitFree(&kit);
        fileUnmountAll();
    }
    // Replaces the whole kit with the one the two texts describe. The scripts are read before
    // returning because callers pass temporary strings that die at the end of their statement. An
    // empty actions text is mounted as well, so a loop that passes actions once does not see them
    // again in a later call.
    void read(const std::string &database, const std::string &actions = "")
    {
        // The kit is read again with no kitInit() in between, so the tests rely on kitFree()
        // leaving a state that can be filled anew. The loops would otherwise add up records and
        // refusals across their cases.
        kitFree(&kit);
        fileMountMemory("hk/database.tcl", database.data(), (long)database.size());
        fileMountMemory("hk/actions.tcl", actions.data(), (long)actions.size());
        kitReadScripts(&kit, "hk");
    }
    // Lists the records with members before their group and the root last, the order in which the
    // progress flags are stored.
    std::vector<KitPart *> order()
    {
        // The first call has no room to write and only yields the count; the second fills a vector
        // of exactly that size.
        std::vector<KitPart *> parts(kitTreeOrder(&kit, nullptr, 0));
        if (!parts.empty()) kitTreeOrder(&kit, parts.data(), (int)parts.size());
        return parts;
    }
    // Walks the linked list of one action. An action without moves has a null head and counts 0,
    // which the refusal tests rely on. The index must lie within the table, as nothing checks it
    // here.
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
    // 253 is the longest that fits one token with its two braces; 5000 makes
    // the line itself too long.
    for (int length : {62, 63, 64, 65, 253, 5000}) {
        std::string name(length, 'd');
        testing::internal::CaptureStderr();
        // The record under test is the second line, hence the ":2:" in both messages below.
        read(record("Root", "root", 1) + record(name, "part", 0));
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(nullptr, kit.root) << length;
        KitPart *part = findPart(&kit, "part");
        // 62 and 63 are kept and 64 is refused, as the field also holds the terminating zero. The
        // tested lengths sit on both sides of that edge.
        if (length < KIT_NAME_MAX) {
            ASSERT_NE(nullptr, part) << length;
            EXPECT_EQ(name, part->name) << length;
            EXPECT_STREQ("part", part->file);
            // The parent is recorded by file name, not by display name: "root", not "Root".
            EXPECT_STREQ("root", part->parent);
            EXPECT_EQ("", err) << length;
            continue;
        }
        // Too long for its field: refused with the file and line, never cut
        // and never silently gone.
        EXPECT_EQ(nullptr, part) << length;
        // Only the root was made, although it declares one member; a refused record does not count
        // as made.
        EXPECT_EQ(1, kit.madeCount) << length;
        // At 253 the line is still short enough to be split, so the name check speaks. At 5000 the
        // line is refused before its fields are looked at, so the message speaks of the line.
        const char *expected = length > 1000 ? "hk/database.tcl:2: line longer than 1023 bytes, refused\n"
                                             : "hk/database.tcl:2: display name longer than 63 bytes; the record is refused\n";
        EXPECT_EQ(expected, err) << length;
    }
}

TEST_F(HardeningKit, FileNamesLongerThanTheirFieldAreRefused)
{
    // Even at 600 the line stays below 1023 bytes, so it is the file name check that refuses it
    // and not the line check.
    for (int length : {255, 256, 600}) {
        std::string file(length, 'f');
        testing::internal::CaptureStderr();
        read(record("Root", "root", 1) + record("Part", file, 0));
        std::string err = testing::internal::GetCapturedStderr();
        // Taken as the root's first member and not looked up by name, so that a part kept under a
        // shortened name would be found here and fail the test.
        KitPart *part = kit.root ? kit.root->first : nullptr;
        if (length < KIT_FILE_MAX) {
            ASSERT_NE(nullptr, part) << length;
            EXPECT_EQ(file, part->file);
            EXPECT_EQ("", err);
        } else {
            EXPECT_EQ(nullptr, part) << length << ": a cut name would name another file";
            EXPECT_EQ("hk/database.tcl:2: file name longer than 255 bytes; the record is refused\n", err);
        }
    }
}

TEST_F(HardeningKit, FileNamesThatLeaveTheKitAreRefused)
{
    // A part's file name is the base of its models and its icon.
    struct { const char *file; bool kept; } cases[] = {
        {"../../../outside/evil", false}, {"/etc/passwd", false}, {"sub/../../x", false},
        {"..", false}, {"a\\..\\..\\x", false}, {"sub/part", true}, {"a..b", true}, {"..x", true},
    };
    // Only a whole path component ".." leads out, with a backslash counting as a separator too.
    // That is why "a..b" and "..x" are kept while "a\..\..\x" is not, and why a plain subfolder
    // such as "sub/part" is allowed.
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        read(record("Root", "root", 1) + record("Part", c.file, 0));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.kept, findPart(&kit, c.file) != nullptr) << c.file;
        if (c.kept) EXPECT_EQ("", err) << c.file;
        else
            EXPECT_EQ("hk/database.tcl:2: file name \"" + std::string(c.file) +
                          "\" leads out of the kit folder; the record is refused\n",
                      err);
    }
}

TEST_F(HardeningKit, TreeLimitsRefuseWithOneMessageEach)
{
    struct Case {
        const char *what;
        std::string database;
        int made;        // records kept
        int refused;     // records refused
        std::string err; // the one message
    };
    auto chain = [](int depth) {
        std::string text = record("Root", "root", 1);
        for (int i = 0; i < depth; i++) text += record("G", "g" + std::to_string(i), i + 1 < depth ? 1 : 0);
        return text;
    };
    std::string many = record("Root", "root", 64);
    for (int g = 0; g < 65; g++) {
        many += record("G", "g" + std::to_string(g), 1024);
        for (int m = 0; m < 1024; m++) many += record("M", "m" + std::to_string(g) + "_" + std::to_string(m), 0);
    }
    // A group declared with 1025 members is refused; its members then join
    // the root, which takes 1024 of them and refuses the last.
    std::string wide = record("Root", "root", 1) + record("W", "w", 1025);
    for (int m = 0; m < 1025; m++) wide += record("M", "m" + std::to_string(m), 0);
    const Case cases[] = {
        {"63 levels below the root", chain(63), 64, 0, ""},
        {"64 levels below the root", chain(64), 64, 1,
         "hk/database.tcl:65: more than 64 levels of groups; the record is refused\n"},
        {"a chain of 400", chain(400), 64, 337,
         "hk/database.tcl:65: more than 64 levels of groups; the record is refused\n"},
        {"more records than the kit may hold", many, KIT_RECORDS_MAX, 65 + 65 * 1024 - KIT_RECORDS_MAX + 1,
         "hk/database.tcl:" + std::to_string(KIT_RECORDS_MAX + 1) +
             ": more than 65536 records in the kit; the record is refused\n"},
        {"a group of 1025 members", wide, 1025, 2,
         "hk/database.tcl:2: a group of 1025 members (at most 1024); the record is refused\n"
         "hk/database.tcl:1027: more than 1024 members in group \"root\"; the record is refused\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        read(c.database);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.made, kit.madeCount) << c.what;
        EXPECT_EQ(c.refused, kit.refused) << c.what;
        // The whole output is compared, so a message repeated for each further refused record
        // would fail here, not only a wrong one.
        EXPECT_EQ(c.err, err) << c.what;
        // Every record kept is within the limits.
        for (KitPart *p : order()) {
            // Levels count from 0 at the root, so 63 is the deepest allowed.
            EXPECT_LT(p->level, KIT_LEVELS_MAX) << c.what;
            EXPECT_LE(countMembers(p), KIT_MEMBERS_MAX) << c.what;
        }
    }
}

TEST_F(HardeningKit, LongGroupFileNamesStillTakeTheirMembers)
{
    for (int length : {63, 64, 65, 255}) {
        std::string group(length, 'g');
        // The expected tree is root with G and Last, and G with One and Two. A group name
        // shortened on its way into the members' parent field would break the link between G and
        // its members, so the lengths run from just below 64 up to the longest file name allowed.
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
    // The records column tells how many records the line adds below the root. Missing numbers
    // after the file name do not cost the record, while a line without a closed name and a file
    // name adds none.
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
        // The root declares room for three members, so a line that adds nothing was dropped for
        // its shape and not for want of a place.
        read(record("Root", "root", 3) + c.line);
        ASSERT_NE(nullptr, kit.root) << c.what;
        EXPECT_EQ(1 + c.records, kit.madeCount) << c.what;
        EXPECT_EQ(c.records, countMembers(kit.root)) << c.what;
        // A name that filled its field without a terminating zero would give a length of at least
        // the field's size.
        for (KitPart *p : order()) EXPECT_LT(strlen(p->name), sizeof p->name) << c.what;
    }
}

TEST_F(HardeningKit, MoreActionHeadersThanTheTableHolds)
{
    for (int headers : {16, 17, 40}) {
        std::string actions = "set actions {\n";
        // Each action gets one move whose target carries the action's number, so a move that
        // landed in the wrong action shows by its name.
        for (int i = 0; i < headers; i++)
            actions += "{ Act act" + std::to_string(i) + " 1\n{ also t" + std::to_string(i) + " }\n}\n";
        read(record("Root", "root", 0), actions);
        EXPECT_EQ(16, kit.actionCount) << headers;
        for (int i = 0; i < 16; i++) {
            // The moves of a header past the sixteenth must go nowhere. Were they added to the
            // last action instead, action 15 would hold two moves with 17 headers.
            ASSERT_EQ(1, moves(i)) << headers << " headers, action " << i;
            EXPECT_EQ("t" + std::to_string(i), kit.actions[i]->target);
        }
    }
}

TEST_F(HardeningKit, MoveLinesOfTheWrongLengthOrWithBadNumbers)
{
    // Many tokens but only about 600 bytes, so the line passes the length check and is dropped for
    // its shape, without a message.
    std::string huge = "{ xyz far";
    for (int i = 0; i < 297; i++) huge += " 1";
    huge += " }\n";
    std::string actions = "{ Act act 1\n" + huge +
                          "{ xyz words a b c d e f }\n"
                          "{ xyz big 1e9999 99999999999 -99999999999 nan inf 3.5 }\n"
                          "{ xyz edge 1e9999 1000000 -1000000 nan inf 3.5 }\n"
                          "{ delay 1 2 3 4 }\n";
    testing::internal::CaptureStderr();
    read(record("Root", "root", 0), actions);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(1, kit.actionCount);
    ASSERT_EQ(2, moves(0)); // the 300-token line matches no shape; "big" is refused
    // Moves are linked in the order of their lines, so "edge" follows "words" directly once "big"
    // is refused.
    KitMove *words = kit.actions[0], *edge = words->next;
    EXPECT_STREQ("words", words->target);
    for (float a : words->amounts) EXPECT_EQ(0.0f, a);
    EXPECT_STREQ("edge", edge->target);
    // A number with an exponent is not read as a number but as a word, and words count as 0. This
    // is also why "big" is refused for its second amount and not for 1e9999, its first.
    EXPECT_EQ(0.0f, edge->amounts[0]); // a word
    EXPECT_EQ(1000000.0f, edge->amounts[1]);
    EXPECT_EQ(-1000000.0f, edge->amounts[2]);
    EXPECT_EQ(3.5f, edge->amounts[5]);
    // Reading stops at the first bad number: the third amount of "big" is out of range too, yet
    // only number 2 is reported.
    EXPECT_EQ("hk/actions.tcl:4: number 2 (\"99999999999\") is not a finite number within 1000000; "
              "the line is refused\n",
              err);
}

TEST_F(HardeningKit, ActionNumbersMustBeFiniteAndSmall)
{
    // Written out in digits because an exponent would make it a word, worth 0. At 252 characters
    // it still fits one token.
    const std::string inf = std::string(250, '9') + ".0"; // beyond a float: infinite
    struct Case {
        const char *what;
        std::string line;
        bool kept;
        // Numbers are counted from 1, starting after the target name, so the pivot point of a txyz
        // line is number 7 and the last value of an axis line number 8.
        std::string reason; // of the message, "" when kept
    } cases[] = {
        {"an amount of 3e9", "{ xyz t 3000000000 0 0 0 0 0 }", false, "number 1 (\"3000000000\") is not a finite number within 1000000"},
        {"an amount of 1e45", "{ move t 0 " + std::string("1") + std::string(45, '0') + " 0 0 0 0 }", false,
         "number 2 (\"1" + std::string(45, '0') + "\") is not a finite number within 1000000"},
        {"an infinite amount", "{ xyz t 0 0 " + inf + " 0 0 0 }", false,
         "number 3 (\"" + inf + "\") is not a finite number within 1000000"},
        {"just past the limit", "{ xyz t 1000000.5 0 0 0 0 0 }", false, "number 1 (\"1000000.5\") is not a finite number within 1000000"},
        {"at the limit", "{ xyz t -1000000 1000000 0.5 0 0 0 }", true, ""},
        {"a fractional pivot point", "{ txyz t 0 0 90 0 0 0 3.5 }", false,
         "number 7 (\"3.5\") is not a whole point number from 0 to 1000000"},
        {"a negative pivot point", "{ txyz t 0 0 90 0 0 0 -1 }", false,
         "number 7 (\"-1\") is not a whole point number from 0 to 1000000"},
        {"a whole pivot point", "{ txyz t 0 0 90 0 0 0 7 }", true, ""},
        {"a huge axis point", "{ axis t 0 0 90 0 0 0 1 2000000 }", false,
         "number 8 (\"2000000\") is not a finite number within 1000000"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        read(record("Root", "root", 0), "{ Act act 1\n" + c.line + "\n");
        std::string err = testing::internal::GetCapturedStderr();
        // The action header itself stays; only the bad line is lost, so the list is empty rather
        // than the action missing.
        EXPECT_EQ(c.kept ? 1 : 0, moves(0)) << c.what;
        EXPECT_EQ(c.kept ? "" : "hk/actions.tcl:2: " + c.reason + "; the line is refused\n", err) << c.what;
        for (KitMove *m = kit.actions[0]; m; m = m->next)
            for (float a : m->amounts) EXPECT_TRUE(std::isfinite(a)) << c.what;
    }
    // A delay that is not finite is refused, and the next move waits not at all.
    testing::internal::CaptureStderr();
    read(record("Root", "root", 0), "{ Act act 1\n{ delay " + inf + " 0 0 0 }\n{ xyz t 0 0 90 0 0 0 }\n");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(1, moves(0));
    EXPECT_EQ(0.0f, kit.actions[0]->forwardDelay);
    EXPECT_NE(std::string::npos, err.find("hk/actions.tcl:2: number 1")) << err;
}

TEST_F(HardeningKit, DeepAndWideTreesAreReadInLinearTime)
{
    // The deepest chain the limits allow, then a group of the most members.
    // The reader keeps each group's member count and last member, so this
    // reads in a moment; the process is watched by an alarm all the same.
    const int depth = KIT_LEVELS_MAX - 1, width = KIT_MEMBERS_MAX;
    // The work runs in a child process, so that a reader that hangs is ended by the alarm's signal
    // without taking the test program along. The child fills its own copy of the kit; the parent's
    // stays as SetUp() left it.
    pid_t child = fork();
    if (child == 0) {
        alarm(60);
        // The root declares two members: g0, which starts the chain, and wide. The chain must
        // close fully for wide to land beside g0, so this also tests the climb from the deepest
        // level back to the root.
        std::string text = record("Root", "root", 2);
        for (int i = 0; i < depth; i++) text += record("G", "g" + std::to_string(i), i < depth - 1 ? 1 : 0);
        std::string wide = record("Wide", "wide", width);
        for (int i = 0; i < width; i++) wide += record("W", "w" + std::to_string(i), 0);
        read(text + wide);
        std::string last = "g" + std::to_string(depth - 1);
        KitPart *bottom = findPart(&kit, last.c_str());
        long size = 0;
        uint8_t *bytes = kitProgressBytes(&kit, 1, &size);
        // With depth 63 and width 1024 there are 1089 records, counting the root and wide. The
        // progress bytes are three of header and one flag for each record but the root: 3 + 1088 =
        // 1091, which is depth + width + 4.
        bool ok = (int)order().size() == depth + width + 2 && bottom &&
                  std::string(bottom->parent) == "g" + std::to_string(depth - 2) &&
                  countMembers(findPart(&kit, "wide")) == width &&
                  groupFull(findPart(&kit, "wide")) && bytes && size == depth + width + 4 &&
                  kit.refused == 0;
        // The buffer from kitProgressBytes() belongs to the caller and comes from the C heap.
        free(bytes);
        // Leaves without running exit handlers or flushing buffers copied from the parent, so the
        // child reports nothing itself; its exit status is the only result.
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
    // Builds a progress file: version, checksum, difficulty, then one byte per flag. The checksum
    // is the low byte of difficulty plus flags, so difficulty 1 with flags 1 1 0 1 1 gives 5.
    // Seven flags 1 1 1 1 1 1 255 sum to 262 with it and store 6, so flags past the last part
    // still count. checksumDelta spoils the sum on purpose.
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
    // flags lists the expected state in tree order, the root last, and is looked at only when the
    // file is used. Records beyond the file's flags end up 0. The byte strings give their length,
    // since they would otherwise end at their first zero byte.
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
        // The same bytes go in three ways: straight from memory, through a mounted file and from a
        // file on disk. All must judge them alike.
        for (int way = 0; way < 3; way++) {
            // Clears what the case before left, so a flag found set below can only come from this
            // file.
            for (KitPart *p : parts) p->inPlace = 0;
            // No usable file in the table has difficulty 2, so finding 2 afterwards shows that the
            // value was left alone.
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
            // A refused file must not be half applied: "difficulty 4" carries a set flag for the
            // first part, which has to stay 0.
            for (size_t i = 0; i < parts.size(); i++)
                EXPECT_EQ(c.used ? c.flags[i] : 0, parts[i]->inPlace) << c.what << ", record " << i;
        }
    }
    int32_t difficulty = 2;
    EXPECT_EQ(0, kitLoadProgress(&kit, (dir + "/missing.dat").c_str(), &difficulty));
    EXPECT_EQ(0, kitProgressApply(&kit, nullptr, 5, &difficulty));
    // The bytes form a valid header with a matching checksum, so the negative size is the only
    // ground for refusing them.
    EXPECT_EQ(0, kitProgressApply(&kit, (const uint8_t *)"\x01\x00\x00", -1, &difficulty));
}

TEST_F(HardeningKit, SavedProgressRoundTripsThroughTheDurableWrite)
{
    read(record("Root", "root", 2) + record("A", "a", 0) + record("B", "b", 0));
    std::string dir = testTempDir(), path = dir + "/saved_state.dat";
    // Starts from an existing, longer file, so the exact comparison below also shows that none of
    // the old bytes remain.
    ASSERT_TRUE(testWriteFile(path, "old bytes"));
    findPart(&kit, "a")->inPlace = 1;
    ASSERT_EQ(1, kitSaveProgress(&kit, 3, path.c_str()));
    // Version 1, checksum 3 + 1 = 4, difficulty 3, then the flags of a and b. The root's flag is
    // not saved.
    EXPECT_EQ(std::string("\x01\x04\x03\x01\x00", 5), testReadFile(path));
    // Both the flag and the difficulty are reset to values other than the saved ones, so the load
    // has to bring them back.
    findPart(&kit, "a")->inPlace = 0;
    int32_t difficulty = 0;
    ASSERT_EQ(1, kitLoadProgress(&kit, path.c_str(), &difficulty));
    EXPECT_EQ(3, difficulty);
    EXPECT_EQ(1, findPart(&kit, "a")->inPlace);
    // A folder that cannot be written: refused, nothing left behind.
    EXPECT_EQ(0, kitSaveProgress(&kit, 3, (dir + "/no/such/folder/x.dat").c_str()));
}
