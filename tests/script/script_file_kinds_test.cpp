// File layer and odd entries of a kit folder: FIFOs, folders and devices
// named like kit files are refused without blocking, and the temporary
// files of a save killed before its rename are removed.
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TempDir {
    std::string path = testTempDir();
    ~TempDir() { std::error_code e; fs::remove_all(path, e); }
};

void countLine(void *context) { ++*static_cast<int *>(context); }

// Runs body in a child that an alarm ends after 5 s: a blocked open fails
// the test instead of hanging it. The child's exit code is its failures.
int runBounded(int (*body)(const std::string &), const std::string &dir)
{
    pid_t pid = fork();
    if (pid == 0) {
        alarm(5);
        _exit(body(dir));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int useOddEntries(const std::string &dir)
{
    int failures = 0;
    const std::vector<std::string> odd = {dir + "/fifo.tcl", dir + "/folder.mod", "/dev/zero",
                                          "/dev/null"};
    for (const std::string &p : odd) {
        const char *path = p.c_str();
        for (const char *mode : {"r", "rb", "w", "wb", "a", "r+"}) failures += fileOpen(path, mode) != -1;
        failures += fileExists(path) != 0;
        failures += fileSize(path) != 0;
        long size = 99;
        char *data = fileLoad(path, &size);
        failures += data != nullptr || size != 0;
        free(data);
        int lines = 0;
        failures += scriptRead(path, "#", 1, countLine, &lines) != 0 || lines != 0;
        failures += fileCopy(path, (dir + "/copy.tga").c_str()) != 0;
    }
    // Nothing was left open by the refusals: five slots are still free.
    std::string plain = dir + "/plain.txt";
    int handles[5];
    for (int &h : handles) failures += (h = fileOpen(plain.c_str(), "rb")) < 0;
    for (int h : handles) fileClose(h);
    return failures;
}

TEST(FileKinds, OddEntriesAreRefusedWithoutBlocking)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path + "/fifo.tcl").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir.path + "/folder.mod").c_str(), 0755), 0);
    ASSERT_TRUE(testWriteFile(dir.path + "/plain.txt", "line\n"));
    EXPECT_EQ(runBounded(useOddEntries, dir.path), 0);
    EXPECT_FALSE(fs::exists(dir.path + "/copy.tga"));
    // The FIFO is still a FIFO: no write replaced or opened it.
    EXPECT_TRUE(fs::is_fifo(dir.path + "/fifo.tcl"));
}

TEST(FileKinds, RegularFilesKeepEveryMode)
{
    TempDir dir;
    std::string path = dir.path + "/a.txt";
    ASSERT_TRUE(testWriteFile(path, "old text"));
    int h = fileOpen(path.c_str(), "a");
    ASSERT_GE(h, 0);
    EXPECT_EQ(fileWrite(h, "+", 1, 1), 1);
    fileClose(h);
    EXPECT_EQ(testReadFile(path), "old text+");
    h = fileOpen(path.c_str(), "r+");
    ASSERT_GE(h, 0);
    EXPECT_EQ(fileWrite(h, "N", 1, 1), 1);
    fileClose(h);
    EXPECT_EQ(testReadFile(path), "Nld text+");
    h = fileOpen(path.c_str(), "wb");
    ASSERT_GE(h, 0);
    EXPECT_EQ(fileWrite(h, "new", 1, 3), 3);
    fileClose(h);
    EXPECT_EQ(testReadFile(path), "new");
    // A write mode makes a missing file; a read mode does not.
    std::string fresh = dir.path + "/fresh.txt";
    EXPECT_EQ(fileOpen((dir.path + "/none.txt").c_str(), "r"), -1);
    h = fileOpen(fresh.c_str(), "w");
    ASSERT_GE(h, 0);
    fileClose(h);
    EXPECT_TRUE(fs::is_regular_file(fresh));
    // The stream reads normally after the non-blocking open.
    h = fileOpen(path.c_str(), "r");
    char line[16];
    ASSERT_NE(fileReadLine(line, sizeof line, h), nullptr);
    EXPECT_STREQ(line, "new");
    fileClose(h);
    EXPECT_EQ(fileOpen(path.c_str(), "x"), -1);
}

TEST(FileKinds, StaleTemporaryFilesAreRemoved)
{
    TempDir dir;
    const std::vector<std::string> removed = {"saved_state.dat.tmpAb12Cd", "hull_decal.tga.tmp000000"};
    const std::vector<std::string> kept = {"saved_state.dat", "notes.tmp", "x.tmpABCDE", "x.tmpABCDEFG",
                                           "x.tmpAB-DEF", ".tmpABCDEF", "hull.tga"};
    for (const std::string &n : removed) ASSERT_TRUE(testWriteFile(dir.path + "/" + n, "half"));
    for (const std::string &n : kept) ASSERT_TRUE(testWriteFile(dir.path + "/" + n, "keep"));
    // Only regular files go: a folder or a link with such a name stays.
    ASSERT_EQ(mkdir((dir.path + "/sub.tmpQWERTY").c_str(), 0755), 0);
    ASSERT_EQ(symlink("hull.tga", (dir.path + "/link.tmpQWERTY").c_str()), 0);
    EXPECT_EQ(fileRemoveStaleTemps(dir.path.c_str()), 2);
    std::vector<std::string> names;
    for (auto &e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = kept;
    want.push_back("sub.tmpQWERTY");
    want.push_back("link.tmpQWERTY");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
    EXPECT_EQ(fileRemoveStaleTemps((dir.path + "/missing").c_str()), 0);
    EXPECT_EQ(fileRemoveStaleTemps(nullptr), 0);
}

} // namespace
