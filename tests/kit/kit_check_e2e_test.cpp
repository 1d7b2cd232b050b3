// velmora-check --kit run on the fixture kit: the whole JSON document, the
// progress report and the missing-data exit.
#include "tests/kit/kit_test_util.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// These tests start velmora-check as a separate process through the shell and judge it by its exit
// code and its two output streams. Tests that need their own input write it to a temporary folder
// first, pass the path on the command line, then search the printed JSON or compare the messages
// exactly. One test also has Python parse the JSON, and is skipped where Python is absent.
// RunResult carries the results of one run back to the test.
struct RunResult {
    int code;
    std::string out, err;
};

// Runs velmora-check with the arguments (quoted by the caller).
RunResult runCheck(const std::string &args)
{
    KitTempDir temp;
    const std::string &dir = temp.path;
    std::string command = std::string("'") + VELMORA_CHECK_BIN + "' " + args + " >'" + dir +
                          "/out' 2>'" + dir + "/err'";
    int status = system(command.c_str());
    RunResult r;
    // system answers a wait status, not the exit code, so it has to be unpacked. A shell that did
    // not exit normally gives -1, which no exit code from 0 to 255 can match.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testReadFile(dir + "/out");
    r.err = testReadFile(dir + "/err");
    return r;
}

// Relative, so the tests have to start in the directory that holds fixtures.
const std::string kFixture = "fixtures/mini";

TEST(KitCheck, PrintsTheWholeTreeAndActions)
{
    RunResult r = runCheck("--kit " + kFixture);
    EXPECT_EQ(r.code, 0) << r.err;
    // Compared byte for byte: a change in spacing or key order fails too, and expected.json must
    // change with it.
    EXPECT_EQ(r.out, testReadFile(kFixture + "/expected.json"));
    EXPECT_EQ(r.err, "");
}

TEST(KitCheck, ReportsTheLoadedProgress)
{
    // Tree order wheel, plate, base, mast, rover; difficulty 1.
    KitTempDir temp;
    const std::string &dir = temp.path;
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // before the first one, at four bytes.
    ASSERT_TRUE(testWriteFile(dir + "/saved_state.dat", std::string("\x01\x03\x01\x01\x00\x01\x00", 7)));
    RunResult r = runCheck("--kit " + kFixture + " --progress '" + dir + "/saved_state.dat'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"file\": \"wheel\", \"parent\": \"base\", \"count\": 0, \"in_place\": 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"file\": \"plate\", \"parent\": \"base\", \"count\": 0, \"in_place\": 0"), std::string::npos);
    EXPECT_NE(r.out.find("\"file\": \"base\", \"parent\": \"rover\", \"count\": 2, \"in_place\": 1"), std::string::npos);
    EXPECT_NE(r.out.find("\"file\": \"mast\", \"parent\": \"rover\", \"count\": 0, \"in_place\": 0"), std::string::npos);
    EXPECT_NE(r.out.find("}]], \"difficulty\": 1, \"warnings\": ["), std::string::npos) << r.out;
}

TEST(KitCheck, RefusedProgressKeepsTheStartValues)
{
    KitTempDir temp;
    const std::string &dir = temp.path;
    // Only the first byte differs from the file accepted in the test above. That file put parts in
    // place, so finding none here shows that the refused one left nothing behind.
    ASSERT_TRUE(testWriteFile(dir + "/saved_state.dat", std::string("\x02\x03\x01\x01\x00\x01\x00", 7)));
    RunResult r = runCheck("--kit " + kFixture + " --progress '" + dir + "/saved_state.dat'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.find("\"in_place\": 1"), std::string::npos);
    EXPECT_NE(r.out.find("}]], \"difficulty\": 2, \"warnings\": ["), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("refused"), std::string::npos);
}

TEST(KitCheck, MissingDatabaseExitsWithTheStartUpMessage)
{
    KitTempDir temp;
    const std::string &dir = temp.path;
    RunResult r = runCheck("--kit '" + dir + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Orvalo data files are not found...\n" + dir + "/database.tcl\n");
}

TEST(KitCheck, ModelFailuresAreListedAndExitOne)
{
    // The fixture kit ships no models, so every load fails.
    RunResult r = runCheck("--kit " + kFixture + " --models");
    EXPECT_EQ(r.code, 1);
    size_t list = r.out.find("\"model_errors\": [{\"file\": \"wheel.mod\", \"error\": ");
    ASSERT_NE(list, std::string::npos) << r.out;
    const char *names[] = {"l_wheel.mod", "plate.mod", "l_plate.mod", "base.mod", "l_base.mod",
                           "mast.mod", "l_mast.mod", "axis.mod"};
    size_t at = list;
    for (const char *n : names) {
        // Each search starts at the last hit, so the order is tested as well as the presence. The
        // opening quote keeps plate.mod from matching inside l_plate.mod.
        size_t next = r.out.find(std::string("{\"file\": \"") + n + "\"", at);
        EXPECT_NE(next, std::string::npos) << n;
        if (next != std::string::npos) at = next;
    }
    EXPECT_EQ(r.out.find("rover.mod"), std::string::npos); // the root is never loaded
}

// Reads the document with a strict JSON parser (UTF-8 decoding that fails
// on any invalid byte) and answers its deepest nesting, or -1 when it does
// not parse.
int parsedDepth(const std::string &json)
{
    KitTempDir temp;
    std::string file = temp.path + "/doc.json", out = temp.path + "/depth";
    testWriteFile(file, json);
    // An object or list counts as one level and a plain value as none, so {"a": [1]} gives 2; the
    // added [0] lets max work on empty containers. The shell holds the script in single quotes, so
    // its own strings need double quotes.
    std::string command = "/usr/bin/python3 -c '"
                          "import json,sys\n"
                          "d=json.loads(open(sys.argv[1],\"rb\").read().decode(\"utf-8\",\"strict\"))\n"
                          "def depth(v):\n"
                          " if isinstance(v,dict): return 1+max([depth(x) for x in v.values()]+[0])\n"
                          " if isinstance(v,list): return 1+max([depth(x) for x in v]+[0])\n"
                          " return 0\n"
                          "print(depth(d))' '" + file + "' >'" + out + "' 2>/dev/null";
    if (system(command.c_str()) != 0) return -1;
    return atoi(testReadFile(out).c_str());
}

std::string checkRecord(const std::string &name, const std::string &file, int count)
{
    return "{ {" + name + "} " + file + " 0 0 0 0 0 0 0 0 0 0 0 0 " + std::to_string(count) + " }\n";
}

TEST(KitCheck, HostileTextStaysValidUtf8AndTheTreeStaysShallow)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no JSON parser to read the document with";
    KitTempDir temp;
    const std::string &dir = temp.path;
    // Names with invalid bytes, a character cut short, an escape sequence,
    // and a chain of groups as deep as the kit may be.
    std::string db = checkRecord("Caf\xc3\xa9 \xff\xfe", "root", 2) +
                     checkRecord("cut \xe2\x82", "a\x1b]0;title\x07", 0) + checkRecord("Chain", "g0", 1);
    // The loop ends at KIT_LEVELS_MAX - 2 because the root and g0 already take two levels. Each
    // group holds the next one, and the last has a count of 0, which closes the chain.
    for (int i = 1; i < KIT_LEVELS_MAX - 1; i++)
        db += checkRecord("Chain", "g" + std::to_string(i), i + 1 < KIT_LEVELS_MAX - 1 ? 1 : 0);
    ASSERT_TRUE(testWriteFile(dir + "/database.tcl", db));
    ASSERT_TRUE(testWriteFile(dir + "/actions.tcl", "{ Act act 1\n{ xyz t 1e45 0 0 0 0 0 }\n"
                                                    "{ xyz t " + std::string(200, '9') + ".0 0 0 0 0 0 }\n"
                                                    "{ xyz t 90 0 0 0 0 0 }\n"));
    RunResult r = runCheck("--kit '" + dir + "'");
    EXPECT_EQ(0, r.code) << r.err;
    int depth = parsedDepth(r.out);
    EXPECT_GT(depth, 0) << "not valid JSON:\n" << r.out;
    // The chain of groups is deeper than 40, so this holds only if the parts are not printed
    // nested all the way down.
    EXPECT_LE(depth, 40) << "nests too deep for some parsers";
    EXPECT_NE(std::string::npos, r.out.find("\"name\": \"Caf\xc3\xa9 \\ufffd\\ufffd\"")) << r.out;
    // One replacement per bad byte: the cut three-byte character leaves two bytes and gives two.
    EXPECT_NE(std::string::npos, r.out.find("\"name\": \"cut \\ufffd\\ufffd\"")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\"file\": \"a\\u001b]0;title\\u0007\""));
    EXPECT_EQ(std::string::npos, r.out.find("null")) << r.out;
    // Every record is there once: the deepest by its level in the flat part.
    EXPECT_NE(std::string::npos, r.out.find("\"file\": \"g62\", \"parent\": \"g61\", \"count\": 0, \"in_place\": 0, \"level\": 63"))
        << r.out;
    // The refused amount is named by file and line; the terminal sees no escape.
    EXPECT_NE(std::string::npos, r.err.find(dir + "/actions.tcl:3: number 1")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find('\x1b'));
}

TEST(KitCheck, TwoHundredThousandRecordsAnswerWithTheRefusal)
{
    KitTempDir temp;
    const std::string &dir = temp.path;
    // The root asks for 1000 members and gets 200 groups, so it never fills up and each finished
    // group returns the reader to it.
    std::string db = checkRecord("Root", "root", 1000);
    for (int g = 0; g < 200; g++) {
        db += checkRecord("G", "g" + std::to_string(g), 999);
        for (int m = 0; m < 999; m++) db += checkRecord("P", "p" + std::to_string(g) + "_" + std::to_string(m), 0);
    }
    ASSERT_TRUE(testWriteFile(dir + "/database.tcl", db));
    RunResult r = runCheck("--kit '" + dir + "'");
    EXPECT_EQ(0, r.code);
    // Each record takes one line, so the first one refused stands on line KIT_RECORDS_MAX + 1. The
    // exact match also shows one message for all the refused records, not one each.
    EXPECT_EQ(dir + "/database.tcl:" + std::to_string(KIT_RECORDS_MAX + 1) +
                  ": more than 65536 records in the kit; the record is refused\n",
              r.err);
    // The root and groups 0 to 64 use 1 + 65 * 1000 = 65001 records; g65 and its first 534 members
    // fill the rest, so p66_ never appears.
    EXPECT_NE(std::string::npos, r.out.find("\"file\": \"p65_" )) << "records before the limit are kept";
    EXPECT_EQ(std::string::npos, r.out.find("\"file\": \"p66_"));
}

TEST(KitCheck, FilesOutsideTheRootAreRefusedUnlessTheRootSaysOtherwise)
{
    KitTempDir temp;
    const std::string &dir = temp.path;
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "/kit' '" + dir + "/other'").c_str()));
    ASSERT_TRUE(testWriteFile(dir + "/other/evil.mod", "points\n1 9 9 9\n"));
    ASSERT_TRUE(testWriteFile(dir + "/kit/main.mod", "points\n1 0 0 0\nchild ../other/evil 0 0 0 1 1 1 0 0 0\n"));
    RunResult r = runCheck("'" + dir + "/kit/main.mod'");
    EXPECT_EQ(0, r.code) << r.err;
    // Without --root the limit is the model's own folder. The child is left out with a message and
    // the run still succeeds.
    EXPECT_EQ(dir + "/kit/main.mod:3: child \"../other/evil\" lies outside the kit folder " + dir +
                  "/kit/; not loaded\n",
              r.err);
    EXPECT_EQ(std::string::npos, r.out.find("evil")) << r.out;
    // The parent of both folders as root brings the same child inside the limit.
    r = runCheck("'" + dir + "/kit/main.mod' --root '" + dir + "'");
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_NE(std::string::npos, r.out.find("evil")) << r.out;
}

} // namespace
