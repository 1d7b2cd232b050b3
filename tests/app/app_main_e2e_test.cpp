// The velmora program started in a temporary folder under the test display:
// without the kit's data it opens the window, says so and exits 1; with it,
// it reads the kit, shows its window and ends with code 0 on Escape.
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct RunResult {
    int code;
    std::string out;
};

RunResult runVelmora(const std::string &dir, const std::string &args)
{
    std::string command = "cd '" + dir + "' && '" VELMORA_BIN "' " + args + " >out.txt 2>err.txt";
    int status = system(command.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testReadFile(dir + "/out.txt");
    return r;
}

const std::string kBanner = "Velmora (Orvalo) v6.2 an interactive 3-D model kit\n"
                            "\nLeft mouse = Rotate\nMiddle mouse = Pan\nRight mouse = Zoom\n";
const std::string kRenderer = "Rendering with OpenGL (direct mode)\n";
// The banner's folder lines name the folder the program runs in, absolute.
std::string folderLines(const std::string &dir)
{
    char real[PATH_MAX];
    std::string folder = realpath(dir.c_str(), real) ? real : dir;
    return "App folder " + folder + "\nModel folder " + folder + "\n";
}

TEST(VelmoraMain, MissingKitDataExitsOne)
{
    TestTempDir temp;
    const std::string &dir = temp.path;
    RunResult r = runVelmora(dir, "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, kBanner + kRenderer + folderLines(dir) +
                         "Orvalo data files are not found...\n./orvalo/database.tcl\n");
    // An orvalo folder without database.tcl is missing data too.
    ASSERT_EQ(mkdir((dir + "/orvalo").c_str(), 0755), 0);
    ASSERT_TRUE(testWriteFile(dir + "/orvalo/actions.tcl", "{ A a 1\n"));
    EXPECT_EQ(runVelmora(dir, "-iphone").code, 1);
}

TEST(VelmoraMain, DeviceOptionPrintsTheMobileLine)
{
    TestTempDir temp;
    const std::string &dir = temp.path;
    RunResult r = runVelmora(dir, "-iphone");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, kBanner.size() + 17), kBanner + "iOS mode enabled\n");
}

TEST(VelmoraMain, WithKitDataShowsTheWindowUntilEscape)
{
    TestTempDir temp;
    const std::string &dir = temp.path;
    ASSERT_EQ(mkdir((dir + "/orvalo").c_str(), 0755), 0);
    ASSERT_TRUE(testWriteFile(dir + "/orvalo/database.tcl",
                              "{ {Root} top 0 0 0 0 0 0 0 0 0 0 0 0 1 }\n"
                              "{ {A} a 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"));
    ASSERT_TRUE(testWriteFile(dir + "/orvalo/top.mod", "points\n1 -5 -5 0\n2 -5 5 0\n3 5 -5 0\n"
                                                       "layer body 1 0 0 doublesided\ntriangles\n1 1 2 3\n"));
    ASSERT_TRUE(testWriteFile(dir + "/orvalo/saved_state.dat", std::string("\x01\x01\x00\x01", 4)));
    // Started in the background; a second job finds the program's own window
    // by its process id (searched again while a search fails, as it can while
    // other tests' windows come and go on the shared display) and presses Escape until the program has ended, so a
    // key lost while the window is still coming up is sent again. The whole
    // run is bounded: a program that never shows its window or never ends
    // fails with the timeout's status 124 instead of holding the suite.
    std::string command =
        "cd '" + dir + "' && timeout 20 sh -c '"
        "\"$0\" -window >out.txt 2>err.txt & pid=$!; "
        "(win=; while [ -z \"$win\" ] && kill -0 $pid 2>/dev/null; do "
        "   win=$(xdotool search --pid $pid 2>/dev/null | head -n 1); [ -n \"$win\" ] || sleep 0.1; done; "
        " echo \"window $win\" >>keys.txt; "
        " while [ -n \"$win\" ] && [ ! -e ended ]; do "
        "   xdotool key --window \"$win\" Escape 2>>keys.txt && echo escape >>keys.txt; "
        "   sleep 0.2; done) & "
        "wait $pid; code=$?; touch ended; wait; exit $code' '" VELMORA_BIN "'";
    int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 124)
        << "the program did not end within 20 s\nkeys:\n" << testReadFile(dir + "/keys.txt")
        << "out:\n" << testReadFile(dir + "/out.txt") << "err:\n" << testReadFile(dir + "/err.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string out = testReadFile(dir + "/out.txt");
    EXPECT_EQ(out.substr(0, (kBanner + kRenderer + folderLines(dir)).size()), kBanner + kRenderer + folderLines(dir));
    EXPECT_NE(out.find("Width: 1024, Height: 768"), std::string::npos) << out;
    // Reading progress never writes it.
    EXPECT_EQ(testReadFile(dir + "/orvalo/saved_state.dat"), std::string("\x01\x01\x00\x01", 4));
}

} // namespace
