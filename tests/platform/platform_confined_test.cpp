// Confined, crash-safe writes: the plain-name rule, replacing a picture
// inside its folder only, symbolic and hard links never written through,
// and a write cut short by the file-size limit leaving the old file whole.
#include "platform/platform.h"
#include "tests/platform/tree_snapshot.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TempTree {
    std::string root = testTempDir();
    std::string kit = root + "/kit";
    TempTree() { mkdir(kit.c_str(), 0755); }
    ~TempTree() { std::error_code e; std::filesystem::remove_all(root, e); }
};

// Entries of the folder whose names carry the temporary's ".tmp" marker.
int tempsIn(const std::string &folder)
{
    int n = 0;
    for (auto &e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp") != std::string::npos) n++;
    return n;
}

TEST(PlatformPlainName, Table)
{
    struct Case { std::string name; int plain; };
    const Case cases[] = {
        {"hull_decal.tga", 1}, {"a", 1}, {"x.TGA", 1}, {"with space.tga", 1},
        {"caf\xc3\xa9.tga", 1}, {std::string(245, 'a'), 1},
        {"../evil.tga", 0}, {"../../x.tga", 0}, {"sub/x.tga", 0}, {"a\\b.tga", 0},
        {".hidden.tga", 0}, {".", 0}, {"..", 0}, {"", 0}, {"/etc/passwd", 0},
        {"a\nb.tga", 0}, {"tab\t.tga", 0}, {"del\x7f.tga", 0}, {"esc\x1b.tga", 0},
        {std::string(246, 'a'), 0}, {std::string(300, 'a'), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.plain, platformPlainName(c.name.c_str())) << c.name;
    EXPECT_EQ(0, platformPlainName(nullptr));
}

TEST(PlatformWriteInFolder, ReplacesBytesKeepsModeLeavesNoTemporary)
{
    TempTree t;
    std::string target = t.kit + "/hull.tga";
    ASSERT_TRUE(testWriteFile(target, "old picture"));
    chmod(target.c_str(), 0640);
    const std::string bytes("new\0picture bytes", 17);
    const char *why = "unset";
    ASSERT_EQ(1, platformWriteInFolder(t.kit.c_str(), "hull.tga", bytes.data(), bytes.size(), &why));
    EXPECT_EQ(bytes, testReadFile(target));
    struct stat st;
    ASSERT_EQ(0, stat(target.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(0, tempsIn(t.kit));
    // A picture not there yet is made; an empty one is a valid file too.
    ASSERT_EQ(1, platformWriteInFolder(t.kit.c_str(), "fresh.tga", "", 0, nullptr));
    EXPECT_EQ("", testReadFile(t.kit + "/fresh.tga"));
    EXPECT_EQ(0, tempsIn(t.kit));
}

TEST(PlatformWriteInFolder, UnsafeNamesChangeNothingAnywhere)
{
    TempTree t;
    ASSERT_TRUE(testWriteFile(t.root + "/evil.tga", "outside"));
    ASSERT_TRUE(testWriteFile(t.kit + "/x.tga", "inside"));
    mkdir((t.kit + "/sub").c_str(), 0755);
    ASSERT_TRUE(testWriteFile(t.kit + "/sub/x.tga", "below"));
    auto before = testTreeSnapshot(t.root);
    const std::string names[] = {"../evil.tga", "../../x.tga", "sub/x.tga", "a\\b.tga",
                                 ".hidden.tga", ".", "..", "", std::string(300, 'x'),
                                 "a\nb.tga", "/tmp/x.tga"};
    for (const std::string &name : names) {
        const char *why = nullptr;
        EXPECT_EQ(0, platformWriteInFolder(t.kit.c_str(), name.c_str(), "bad", 3, &why)) << name;
        EXPECT_STREQ("not a plain file name", why) << name;
    }
    EXPECT_EQ(before, testTreeSnapshot(t.root));
}

TEST(PlatformWriteInFolder, LinksAndOtherEntriesAreNotWrittenThrough)
{
    TempTree t;
    std::string outside = t.root + "/outside.tga";
    ASSERT_TRUE(testWriteFile(outside, "outside bytes"));
    // A symbolic link planted as the picture: refused, the link and its target kept.
    ASSERT_EQ(0, symlink(outside.c_str(), (t.kit + "/decal.tga").c_str()));
    ASSERT_EQ(0, symlink("missing.tga", (t.kit + "/dangling.tga").c_str()));
    mkdir((t.kit + "/folder.tga").c_str(), 0755);
    mkfifo((t.kit + "/fifo.tga").c_str(), 0644);
    auto before = testTreeSnapshot(t.root);
    struct Case { const char *name, *why; };
    const Case cases[] = {{"decal.tga", "the target is a symbolic link"},
                          {"dangling.tga", "the target is a symbolic link"},
                          {"folder.tga", "the target is not a regular file"},
                          {"fifo.tga", "the target is not a regular file"}};
    for (const Case &c : cases) {
        const char *why = nullptr;
        EXPECT_EQ(0, platformWriteInFolder(t.kit.c_str(), c.name, "new", 3, &why)) << c.name;
        EXPECT_STREQ(c.why, why) << c.name;
    }
    EXPECT_EQ(before, testTreeSnapshot(t.root));
    EXPECT_FALSE(std::filesystem::exists(t.root + "/missing.tga"));
    // A hard link to an outside file: the entry is replaced, the other name keeps its bytes.
    ASSERT_EQ(0, link(outside.c_str(), (t.kit + "/hard.tga").c_str()));
    ASSERT_EQ(1, platformWriteInFolder(t.kit.c_str(), "hard.tga", "new", 3, nullptr));
    EXPECT_EQ("new", testReadFile(t.kit + "/hard.tga"));
    EXPECT_EQ("outside bytes", testReadFile(outside));
}

TEST(PlatformWriteInFolder, MissingFolderOrDataIsReported)
{
    TempTree t;
    const char *why = nullptr;
    EXPECT_EQ(0, platformWriteInFolder((t.root + "/none").c_str(), "a.tga", "x", 1, &why));
    EXPECT_STREQ("cannot open the folder: No such file or directory", why);
    EXPECT_EQ(0, platformWriteInFolder(nullptr, "a.tga", "x", 1, &why));
    EXPECT_EQ(0, platformWriteInFolder(t.kit.c_str(), "a.tga", nullptr, 1, &why));
    EXPECT_FALSE(std::filesystem::exists(t.kit + "/a.tga"));
}

// Runs the write in a child limited to 1000 bytes per file: the child's
// exit status, or 128 + the signal that ended it.
int limitedWrite(const std::string &folder, size_t size, bool ignoreSignal, std::string *why)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        if (ignoreSignal) signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string data(size, 'n');
        const char *reason = "";
        int ok = platformWriteInFolder(folder.c_str(), "hull.tga", data.data(), data.size(), &reason);
        ssize_t unused = write(pipeFd[1], reason, strlen(reason));
        (void)unused;
        _exit(ok ? 0 : 1);
    }
    close(pipeFd[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeFd[0], buffer, sizeof buffer)) > 0) why->append(buffer, (size_t)n);
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(PlatformWriteInFolder, FileSizeLimitLeavesTheOldPictureWhole)
{
    TempTree t;
    std::string target = t.kit + "/hull.tga";
    std::string old(5000, 'o');
    ASSERT_TRUE(testWriteFile(target, old));
    // The limit reported as an error: failure, the old bytes, no temporary.
    std::string why;
    EXPECT_EQ(1, limitedWrite(t.kit, 50000, true, &why));
    EXPECT_EQ("cannot write: File too large", why);
    EXPECT_EQ(old, testReadFile(target));
    EXPECT_EQ(0, tempsIn(t.kit));
    // A writer that left the limit's signal at its default is not killed
    // mid-write either: the writer ignores the signal itself, so the same
    // failure is reported and no temporary is left.
    why.clear();
    EXPECT_EQ(1, limitedWrite(t.kit, 50000, false, &why));
    EXPECT_EQ("cannot write: File too large", why);
    EXPECT_EQ(old, testReadFile(target));
    EXPECT_EQ(0, tempsIn(t.kit));
    // Within the limit the same child succeeds.
    why.clear();
    EXPECT_EQ(0, limitedWrite(t.kit, 900, true, &why));
    EXPECT_EQ(std::string(900, 'n'), testReadFile(target));
}

} // namespace
