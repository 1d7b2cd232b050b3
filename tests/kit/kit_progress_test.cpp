// Saved progress: the tree order, the byte layout with its checksum, and
// every reason a file is refused.
#include "tests/kit/kit_test_util.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks how a kit's in-place flags and the difficulty become bytes, are applied back, and go to
// disk and return. The tests fill a fresh KitState from record lines, set flags through findPart,
// and compare the outcome with literal values. The layout they pin down is version 1, a checksum,
// the difficulty, then one flag per record in tree order with the root left out. The checksum is
// the sum of the bytes after it, modulo 256, so a hand-written file needs a new one whenever a
// later byte changes. The last tests cover the saved file's mode and the messages of failed saves.
struct KitProgress : ::testing::Test {
    KitState kit;
    void SetUp() override { kitInit(&kit); }
    void TearDown() override { kitFree(&kit); }
    void read(const std::string &text) { ASSERT_EQ(kitTestRead(&kit, kitReadDatabase, text), 1); }
    // A null result gives an empty vector, and the size is then not looked at. The buffer is the
    // caller's to release with free().
    std::vector<uint8_t> bytes(int difficulty)
    {
        long size = -1;
        uint8_t *b = kitProgressBytes(&kit, difficulty, &size);
        std::vector<uint8_t> out(b, b + (b ? size : 0));
        free(b);
        return out;
    }
    std::string order()
    {
        // Called without an array, kitTreeOrder only answers the count; the second call fills the
        // vector sized by it.
        std::vector<KitPart *> parts(kitTreeOrder(&kit, nullptr, 0));
        kitTreeOrder(&kit, parts.data(), (int)parts.size());
        std::string out;
        for (KitPart *p : parts) out += (out.empty() ? "" : " ") + std::string(p->file);
        return out;
    }
    // The root's count of 2 claims the two records after it as children; both are leaves.
    void readThreeRecords() { read(kitTestRecord("Root", "top", 2) + kitTestRecord("A", "a", 0) + kitTestRecord("B", "b", 0)); }
};

TEST_F(KitProgress, ThreeRecordKitGivesTheFiveByteFile)
{
    readThreeRecords();
    EXPECT_EQ(order(), "a b top");
    findPart(&kit, "a")->inPlace = 1;
    // The checksum is 3 + 1 + 0 = 4. The root comes last in the order and has no byte, so three
    // records take 3 + 2 = 5 bytes.
    EXPECT_EQ(bytes(3), (std::vector<uint8_t>{1, 4, 3, 1, 0}));
}

TEST_F(KitProgress, TreeOrderIsPostOrder)
{
    // G is the root's one child and claims G1 and G2 in turn, so the nesting is two levels deep
    // and a flat listing would give another order.
    read(kitTestRecord("Root", "top", 1) + kitTestRecord("G", "g", 2) +
         kitTestRecord("G1", "g1", 0) + kitTestRecord("G2", "g2", 0));
    EXPECT_EQ(order(), "g1 g2 g top");
    findPart(&kit, "g2")->inPlace = 1;
    findPart(&kit, "g")->inPlace = 1;
    // The checksum is 1 + 0 + 1 + 1 = 3, and the flags stand for g1, g2 and g in that order.
    EXPECT_EQ(bytes(1), (std::vector<uint8_t>{1, 3, 1, 0, 1, 1}));
}

TEST_F(KitProgress, ChecksumWrapsModulo256AndDifficultyIsItsLowByte)
{
    std::string text = kitTestRecord("Root", "top", 300);
    for (int i = 0; i < 300; i++) text += kitTestRecord("P", "p" + std::to_string(i), 0);
    read(text);
    for (KitPart *p = kit.root->first; p; p = p->next) p->inPlace = 1;
    // 258 does not fit a byte: its low byte 2 is stored, and that 2 is what enters the checksum.
    // With 300 flags set the sum is 302, stored as 302 - 256 = 46.
    std::vector<uint8_t> b = bytes(2 + 256);
    ASSERT_EQ(b.size(), 303u); // n + 2 for 301 records: a kit of any size fits
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[1], (2 + 300) % 256);
}

TEST_F(KitProgress, EmptyKitHasNoBytes)
{
    // Starting at -1 shows that the size is written as 0 even when no buffer is returned.
    long size = -1;
    EXPECT_EQ(kitProgressBytes(&kit, 2, &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(KitProgress, ApplyRestoresDifficultyAndFlags)
{
    readThreeRecords();
    const uint8_t file[] = {1, 4, 3, 1, 0};
    // Differs from the file's 3, so the check below proves that the value was read from the file.
    int32_t difficulty = 2;
    EXPECT_EQ(kitProgressApply(&kit, file, sizeof file, &difficulty), 1);
    EXPECT_EQ(difficulty, 3);
    EXPECT_EQ(findPart(&kit, "a")->inPlace, 1);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 0);
    EXPECT_EQ(kit.root->inPlace, 0);
}

TEST_F(KitProgress, RefusedFilesChangeNothing)
{
    readThreeRecords();
    struct Case { const char *why; std::vector<uint8_t> bytes; };
    // The two version cases and the last two carry a matching checksum, so only the rule they name
    // can refuse them: 4 + 1 + 0 = 5 and 3 + 2 + 0 = 5. The two bytes {1, 0} also sum correctly
    // over nothing, but lack a difficulty.
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {1}},
        {"two bytes", {1, 0}},
        {"version 2", {2, 4, 3, 1, 0}},
        {"version 0", {0, 4, 3, 1, 0}},
        {"checksum changed", {1, 5, 3, 1, 0}},
        {"flag changed", {1, 4, 3, 0, 0}},
        {"difficulty above 3", {1, 5, 4, 1, 0}},
        {"flag above 1", {1, 5, 3, 2, 0}},
    };
    for (const Case &c : cases) {
        int32_t difficulty = 2;
        EXPECT_EQ(kitProgressApply(&kit, c.bytes.data(), (long)c.bytes.size(), &difficulty), 0) << c.why;
        EXPECT_EQ(difficulty, 2) << c.why;
        EXPECT_EQ(findPart(&kit, "a")->inPlace, 0) << c.why;
        EXPECT_EQ(findPart(&kit, "b")->inPlace, 0) << c.why;
    }
    int32_t difficulty = 2;
    EXPECT_EQ(kitProgressApply(&kit, nullptr, 5, &difficulty), 0);
}

TEST_F(KitProgress, ShortAndLongFilesUseWhatFits)
{
    readThreeRecords();
    // Written for a kit of fewer records: the flags it holds, the rest loose.
    const uint8_t shorter[] = {1, 4, 3, 1};
    int32_t difficulty = 2;
    // The checksum covers the bytes present, 3 + 1 = 4, so a file cut to fewer records needs its
    // own sum to be accepted.
    EXPECT_EQ(kitProgressApply(&kit, shorter, sizeof shorter, &difficulty), 1);
    EXPECT_EQ(difficulty, 3);
    EXPECT_EQ(findPart(&kit, "a")->inPlace, 1);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 0);
    // Header only: the difficulty and no flags.
    findPart(&kit, "a")->inPlace = 0;
    const uint8_t header[] = {1, 1, 1};
    EXPECT_EQ(kitProgressApply(&kit, header, sizeof header, &difficulty), 1);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(findPart(&kit, "a")->inPlace, 0);
    // For a larger kit: bytes left over after the last record are ignored,
    // whatever they hold; the root takes the byte that reaches it.
    const uint8_t longer[] = {1, 246, 0, 0, 1, 1, 250, 250};
    // Ignored as flags, the leftover bytes still count in the checksum: 0 + 0 + 1 + 1 + 250 + 250
    // = 502, and 502 - 256 = 246.
    EXPECT_EQ(kitProgressApply(&kit, longer, sizeof longer, &difficulty), 1);
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 1);
    EXPECT_EQ(kit.root->inPlace, 1);
}

TEST_F(KitProgress, SaveAndLoadThroughAFile)
{
    readThreeRecords();
    KitTempDir temp;
    const std::string &dir = temp.path;
    std::string path = dir + "/saved_state.dat";
    int32_t difficulty = 2;
    EXPECT_EQ(kitLoadProgress(&kit, path.c_str(), &difficulty), 0); // missing
    findPart(&kit, "b")->inPlace = 1;
    ASSERT_EQ(kitSaveProgress(&kit, 1, path.c_str()), 1);
    // The explicit length 5 is needed because the zero flag of a would end a plain C string early.
    // The checksum is 1 + 0 + 1 = 2.
    EXPECT_EQ(testReadFile(path), std::string("\x01\x02\x01\x00\x01", 5));
    findPart(&kit, "b")->inPlace = 0;
    EXPECT_EQ(kitLoadProgress(&kit, path.c_str(), &difficulty), 1);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 1);
    // A save that cannot be written leaves nothing behind and answers 0.
    EXPECT_EQ(kitSaveProgress(&kit, 1, (dir + "/none/saved_state.dat").c_str()), 0);
    // A corrupted file on disk is ignored.
    ASSERT_TRUE(testWriteFile(path, std::string("\x01\x09\x01\x00\x01", 5)));
    difficulty = 2;
    EXPECT_EQ(kitLoadProgress(&kit, path.c_str(), &difficulty), 0);
    EXPECT_EQ(difficulty, 2);
}

// The saved file's mode: a new one is 0644 under the umask; one replacing a
// link or a file with dangerous bits never takes those bits.
TEST_F(KitProgress, SavedFileNeverTakesSetuidOrWorldWritableBits)
{
    readThreeRecords();
    KitTempDir temp;
    const std::string dir = temp.path;
    std::string path = dir + "/saved_state.dat", outside = dir + "/outside";
    // The expected modes depend on this umask: a new file gets 0666 without 022, which is 0644. It
    // belongs to the whole process, so the old value is put back at the end.
    mode_t mask = umask(022);
    // lstat looks at the path itself, so a link left in place would show up here instead of its
    // target's mode. The mask 07777 keeps the setuid, setgid and sticky bits in the comparison.
    auto modeOf = [](const std::string &p) {
        struct stat st;
        return lstat(p.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
    };
    // An ordinary file in the way passes on its permission bits, less the special bits and write
    // for others: 04777 gives 0775, not the 0755 the umask would leave. A link passes on nothing,
    // so the result is that of a new file.
    struct Case {
        const char *what;
        bool link;     // saved_state.dat is a link to outside
        int oldMode;   // mode of the file in the way (outside for a link)
        int expected;
    } cases[] = {
        {"no file yet", false, -1, 0644},
        {"a link to a setuid world-writable file", true, 04777, 0644},
        {"a setuid world-writable file", false, 04777, 0775},
        {"a setgid sticky file", false, 03640, 0640},
        {"a plain private file", false, 0600, 0600},
    };
    for (const Case &c : cases) {
        // Each case starts with neither file; a failure here only means there was nothing to
        // remove.
        unlink(path.c_str());
        unlink(outside.c_str());
        if (c.oldMode >= 0) {
            std::string file = c.link ? outside : path;
            ASSERT_TRUE(testWriteFile(file, "old"));
            // Set explicitly after the write, since the umask limits the mode a file is created
            // with.
            ASSERT_EQ(0, chmod(file.c_str(), (mode_t)c.oldMode));
            if (c.link) {
                ASSERT_EQ(0, symlink(outside.c_str(), path.c_str()));
            }
        }
        ASSERT_EQ(1, kitSaveProgress(&kit, 1, path.c_str())) << c.what;
        EXPECT_EQ(c.expected, modeOf(path)) << c.what;
        if (c.link) {
            EXPECT_EQ("old", testReadFile(outside)) << c.what; // the link is replaced, not followed
            EXPECT_EQ(04777, modeOf(outside)) << c.what;
        }
    }
    umask(mask);
}

// A save that fails says so, once, with the path and the reason.
TEST_F(KitProgress, FailedSaveSaysWhyOnStandardError)
{
    readThreeRecords();
    KitTempDir temp;
    const std::string dir = temp.path;
    struct Case {
        const char *what;
        std::string path;
        std::string reason;
    } cases[] = {
        {"no folder", dir + "/none/saved_state.dat", "cannot create a temporary file: No such file or directory"},
        {"a folder in the way", dir + "/saved_state.dat", "cannot rename: Is a directory"},
        {"control bytes in the name are shown as '?'", dir + "/none\x1b]0;x\x07/s.dat",
         "cannot create a temporary file: No such file or directory"},
    };
    // Makes the second case fail late: the temporary can be created beside the folder, but a file
    // cannot be renamed over a folder.
    ASSERT_EQ(0, mkdir((dir + "/saved_state.dat").c_str(), 0755));
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, kitSaveProgress(&kit, 1, c.path.c_str())) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        std::string shown = c.path;
        // The cast keeps bytes from 0x80 up from counting as negative, and so as control bytes,
        // where char is signed.
        for (char &ch : shown)
            if ((unsigned char)ch < 0x20) ch = '?';
        // Comparing the whole captured text also catches a message printed twice.
        EXPECT_EQ("Progress not saved: " + shown + ": " + c.reason + "\n", err) << c.what;
    }
}

// Under a file-size limit the save is not killed by the limit's signal: it
// fails like a full disk, says so, and leaves the old file and no temporary.
TEST_F(KitProgress, FileSizeLimitFailsTheSaveWithAMessage)
{
    readThreeRecords();
    KitTempDir temp;
    const std::string dir = temp.path;
    std::string path = dir + "/saved_state.dat";
    ASSERT_TRUE(testWriteFile(path, "old"));
    int pipeFd[2];
    ASSERT_EQ(0, pipe(pipeFd));
    // The limit and the redirected standard error would stay with the process, so the save runs in
    // a child and its message comes back through the pipe.
    pid_t child = fork();
    if (child == 0) {
        // Restores the default action, which ends the process, so the child would die if the save
        // did not deal with the signal itself.
        signal(SIGXFSZ, SIG_DFL);
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        // Two bytes is less than the five this kit's file needs, so the write must fail part way.
        struct rlimit limit = {2, 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 7 means the save answered 0 as it should. _exit skips the exit handlers and
        // stream buffers inherited from the test process.
        _exit(kitSaveProgress(&kit, 1, path.c_str()) == 0 ? 7 : 0);
    }
    // The parent's copy of the write end must go first, or the read loop would never see the end
    // of the pipe.
    close(pipeFd[1]);
    std::string err;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0) err.append(buffer, (size_t)n);
    close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(7, WEXITSTATUS(status));
    EXPECT_EQ("Progress not saved: " + path + ": cannot write: File too large\n", err);
    EXPECT_EQ("old", testReadFile(path));
    // The list ends with a null pointer and is released by fileFreeList; only the old
    // saved_state.dat may remain besides the dot entries.
    char **names = fileListDir(dir.c_str());
    int entries = 0;
    for (char **name = names; name && *name; name++)
        if (std::string(*name) != "." && std::string(*name) != "..") entries++;
    fileFreeList(names);
    EXPECT_EQ(1, entries) << "a temporary was left";
}

} // namespace
