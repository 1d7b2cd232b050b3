// A hostile kit end to end: every crafted input at once in a copy of the
// staged kit, with a sentinel tree beside the kit that its links and names
// point into. The real program starts to its main screen and quits, and
// velmora-check reads the same kit; the sentinel tree hashes the same before
// and after, every refusal names its file and line, and nothing printed
// carries a terminal control byte.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Everything about a tree a run could change: names, kinds, modes, sizes,
// times of change and the bytes of every file.
std::string treeHash(const std::string &root)
{
    std::vector<std::string> lines;
    for (auto &e : fs::recursive_directory_iterator(root)) {
        struct stat st;
        std::string path = e.path().string();
        if (lstat(path.c_str(), &st) != 0) continue;
        std::string line = path.substr(root.size()) + " " + std::to_string(st.st_mode) + " " +
                           std::to_string((long long)st.st_size) + " " + std::to_string((long long)st.st_mtim.tv_sec) +
                           "." + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string((long long)st.st_ctim.tv_sec) +
                           "." + std::to_string(st.st_ctim.tv_nsec);
        if (S_ISREG(st.st_mode)) line += " " + std::to_string(std::hash<std::string>()(testReadFile(path)));
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string &l : lines) all += l + "\n";
    return all;
}

void append(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

struct CheckRun {
    int code;
    std::string out, err;
};

CheckRun runCheck(const std::string &kitDir)
{
    std::string out = kitDir + "/../check.out", err = kitDir + "/../check.err";
    int status = system(("'" VELMORA_CHECK_BIN "' --kit '" + kitDir + "' --models >'" + out + "' 2>'" + err + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testReadFile(out), testReadFile(err)};
}

TEST_F(E2e, HostileKitLeavesTheTreeBesideItUntouched)
{
    // The sentinel tree, outside the kit folder.
    std::string sentinel = kit.dir + "/sentinel";
    fs::create_directories(sentinel + "/folder");
    testWriteFile(sentinel + "/secret.txt", "the user's secret\n");
    testWriteFile(sentinel + "/picture.tga", testTgaBytes(2, 2, 24, [](int, int) { return TestColour{1, 2, 3}; }));
    testWriteFile(sentinel + "/evil.mod", "points\n1 0 0 0\n2 500 0 0\n3 0 500 0\nlayer x 1 0 0 singlesided\ntriangles\n0 1 2 3\n");
    testWriteFile(sentinel + "/state.dat", "old");
    chmod((sentinel + "/state.dat").c_str(), 04777);
    std::string orvalo = kit.dir + "/orvalo";

    // A 4 GiB root icon and a huge custom script, both sparse.
    testWriteFile(orvalo + "/glui/orvalo.tga", testTgaHeader(2, 2, 24) + std::string(12, 'p'));
    ASSERT_EQ(0, truncate((orvalo + "/glui/orvalo.tga").c_str(), 4LL << 30));
    // Progress through a link to a setuid, world-writable file outside.
    fs::remove(orvalo + "/saved_state.dat");
    fs::create_symlink("../sentinel/state.dat", orvalo + "/saved_state.dat");
    // A paint picture that is a link to the secret.
    fs::create_symlink("../../sentinel/secret.txt", orvalo + "/textures/red_secret.tga");
    // Children and pictures outside the kit, one with a terminal escape in its name.
    append(orvalo + "/l_chassis.mod",
           "child ../sentinel/evil 0 0 0 1 1 1 0 0 0\n"
           "child " + sentinel + "/evil 0 0 0 1 1 1 0 0 0\n"
           "child \x1b]0;pwned\x07/../../sentinel/evil 0 0 0 1 1 1 0 0 0\n"
           "layer hostile 1 1 1 singlesided\n"
           "image 1 ../../../../etc/passwd smooth x y\n"
           "image 1 ../sentinel/picture.tga smooth x y\n");
    // Numbers that overflow or are not finite, and a record hidden in a long comment line.
    const std::string inf = std::string(250, '9') + ".0";
    append(orvalo + "/actions.tcl", "{ xyz chassis 3000000000 0 0 0 0 0 }\n{ delay " + inf + " 0 0 0 }\n"
                                    "{ move body 0 " + inf + " 0 0 0 0 }\n");
    append(orvalo + "/custom.tcl", "# " + std::string(1100, 'c') + "{ {Hidden} hidden 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n");
    std::string before = treeHash(sentinel);

    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v)) << v.err();
    Picture main = v.captureStable();
    EXPECT_FALSE(main.rgb.empty());
    v.key("Escape");
    ASSERT_TRUE(v.waitExit(30000));
    EXPECT_EQ(0, v.exitCode) << v.err();
    CheckRun check = runCheck(orvalo);

    EXPECT_EQ(before, treeHash(sentinel)) << "the run changed the tree beside the kit";
    std::string err = v.err() + v.out();
    for (const char *said : {"l_chassis.mod:6: child \"../sentinel/evil\" lies outside the kit folder",
                             "l_chassis.mod:8: child \"?]0;pwned?/../../sentinel/evil\" lies outside",
                             "l_chassis.mod:10: image \"../../../../etc/passwd\" lies outside",
                             "l_chassis.mod:11: image \"../sentinel/picture.tga\" lies outside",
                             "number 1 (\"3000000000\") is not a finite number within 1000000",
                             "line longer than 1023 bytes, refused"}) {
        EXPECT_NE(std::string::npos, err.find(said)) << said << "\n" << err;
        EXPECT_NE(std::string::npos, check.err.find(said)) << said << "\n" << check.err;
    }
    for (const std::string &text : std::vector<std::string>{v.out(), v.err(), check.out, check.err})
        EXPECT_EQ(std::string::npos, text.find('\x1b')) << "a control byte reached the terminal";
    EXPECT_EQ(std::string::npos, check.out.find("null"));
    EXPECT_EQ(std::string::npos, check.out.find("\"hidden\""));
}

} // namespace
