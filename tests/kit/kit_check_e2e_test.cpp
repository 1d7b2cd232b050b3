// velmora-check --kit run on the fixture kit: the whole JSON document, the
// progress report and the missing-data exit.
#include "tests/kit/kit_test_util.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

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
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testReadFile(dir + "/out");
    r.err = testReadFile(dir + "/err");
    return r;
}

const std::string kFixture = "fixtures/mini";

TEST(KitCheck, PrintsTheWholeTreeAndActions)
{
    RunResult r = runCheck("--kit " + kFixture);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, testReadFile(kFixture + "/expected.json"));
    EXPECT_EQ(r.err, "");
}

TEST(KitCheck, ReportsTheLoadedProgress)
{
    // Tree order wheel, plate, base, mast, rover; difficulty 1.
    KitTempDir temp;
    const std::string &dir = temp.path;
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
        size_t next = r.out.find(std::string("{\"file\": \"") + n + "\"", at);
        EXPECT_NE(next, std::string::npos) << n;
        if (next != std::string::npos) at = next;
    }
    EXPECT_EQ(r.out.find("rover.mod"), std::string::npos); // the root is never loaded
}

} // namespace
