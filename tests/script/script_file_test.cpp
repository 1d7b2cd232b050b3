// File layer: handle limits, separators, whole-file helpers, durable saves,
// line trimming, folder listing and memory files.
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Exercises the file layer through its plain functions, on real files in temporary folders and on
// texts mounted in memory. Opens hand out small numbers as handles, while loading and listing hand
// back memory that the test must release. Two tests fork a child whose write fails or is killed,
// and the parent then judges what is left on disk. Temporary folders go away when the process ends
// normally; mounted texts stay until they are unmounted.
TEST(FileLayer, SixthOpenFailsUntilOneCloses)
{
    std::string dir = testTempDir();
    std::string path = dir + "/a.txt";
    ASSERT_TRUE(testWriteFile(path, "x"));
    int handles[5];
    for (int &h : handles) {
        h = fileOpen(path.c_str(), "rb");
        ASSERT_GE(h, 0);
    }
    EXPECT_EQ(-1, fileOpen(path.c_str(), "rb"));
    // Closing the middle handle frees one place and the next open gets the same number back, so
    // handles[] still names five open files for the loop below.
    EXPECT_EQ(1, fileClose(handles[2]));
    EXPECT_EQ(handles[2], fileOpen(path.c_str(), "rb"));
    for (int h : handles) fileClose(h);
    EXPECT_EQ(0, fileClose(handles[0])); // already closed
    EXPECT_EQ(0, fileClose(7));
    EXPECT_EQ(0, fileClose(-1));
}

TEST(FileLayer, BothSeparatorsOpenTheSameFile)
{
    std::string dir = testTempDir();
    mkdir((dir + "/sub").c_str(), 0755);
    ASSERT_TRUE(testWriteFile(dir + "/sub/f.txt", "hello"));
    // The folder and file were made with forward slashes, so this spelling only works if the file
    // layer converts it before asking the system.
    std::string back = dir + "\\sub\\f.txt";
    long size = 0;
    char *data = fileLoad(back.c_str(), &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(5, size);
    EXPECT_EQ(0, memcmp(data, "hello", 5));
    free(data);
    EXPECT_EQ(1, fileExists(back.c_str()));
    EXPECT_EQ(5, fileSize(back.c_str()));
    EXPECT_EQ(dir + "\\sub\\f.txt", back); // the caller's text is unchanged
}

TEST(FileLayer, LoadEmptyAndMissingFiles)
{
    std::string dir = testTempDir();
    ASSERT_TRUE(testWriteFile(dir + "/empty", ""));
    // Starting from 99 shows that fileLoad itself writes the 0, for an empty file and for a
    // missing one. Only the returned pointer tells the two apart.
    long size = 99;
    char *data = fileLoad((dir + "/empty").c_str(), &size);
    EXPECT_NE(nullptr, data);
    EXPECT_EQ(0, size);
    free(data);
    size = 99;
    EXPECT_EQ(nullptr, fileLoad((dir + "/missing").c_str(), &size));
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, fileExists((dir + "/missing").c_str()));
    EXPECT_EQ(0, fileSize(nullptr));
    EXPECT_EQ(nullptr, fileLoad(nullptr, &size));
    EXPECT_EQ(-1, fileOpen(std::string(1100, 'a').c_str(), "rb")); // longer than the path buffer
}

TEST(FileLayer, ReadLineTrimsTrailingControlBytesOnly)
{
    std::string dir = testTempDir();
    // The second line holds just a tab, byte 1 and CR, so it trims to an empty string. The space
    // after abc is not a control byte and stays.
    ASSERT_TRUE(testWriteFile(dir + "/lines", "abc \r\n\t\x01\r\nlast"));
    int h = fileOpen((dir + "/lines").c_str(), "rb");
    char buf[64];
    ASSERT_NE(nullptr, fileReadLine(buf, sizeof buf, h));
    EXPECT_STREQ("abc ", buf);
    ASSERT_NE(nullptr, fileReadLine(buf, sizeof buf, h));
    EXPECT_STREQ("", buf);
    ASSERT_NE(nullptr, fileReadLine(buf, sizeof buf, h));
    EXPECT_STREQ("last", buf);
    // An empty line still gives a non-null result, so null can serve as the end-of-file signal.
    EXPECT_EQ(nullptr, fileReadLine(buf, sizeof buf, h));
    EXPECT_NE(0, fileAtEnd(h));
    fileClose(h);
    EXPECT_EQ(nullptr, fileReadLine(buf, sizeof buf, h)); // bad handle
}

TEST(FileLayer, SaveAndCopyReplaceWholeFiles)
{
    std::string dir = testTempDir();
    std::string a = dir + "/a.bin", b = dir + "/b.bin";
    ASSERT_EQ(1, fileSave(a.c_str(), "new content", 11));
    EXPECT_EQ("new content", testReadFile(a));
    // The old text is longer than the new one, so a copy that overwrote in place without
    // truncating would leave its tail visible.
    ASSERT_TRUE(testWriteFile(b, "old, longer content"));
    ASSERT_EQ(1, fileCopy(a.c_str(), b.c_str()));
    EXPECT_EQ("new content", testReadFile(b));
    // The missing source must be noticed before the destination is touched, which the next line
    // checks.
    EXPECT_EQ(0, fileCopy((dir + "/missing").c_str(), b.c_str()));
    EXPECT_EQ("new content", testReadFile(b));
    EXPECT_EQ(0, fileSave((dir + "/no/such/folder/x").c_str(), "x", 1));
    // No temporary files are left behind.
    char **list = fileListDir(dir.c_str());
    int n = 0;
    // The list has no separate count: a null pointer ends it.
    for (char **p = list; *p; p++) n++;
    EXPECT_EQ(4, n); // ".", "..", a.bin, b.bin
    fileFreeList(list);
}

TEST(FileLayer, FailedWriteKeepsTheOldFile)
{
    std::string dir = testTempDir();
    std::string path = dir + "/progress.dat";
    ASSERT_TRUE(testWriteFile(path, "old"));
    std::string big(1 << 20, 'x');
    pid_t child = fork();
    if (child == 0) {
        // A file size limit makes the write fail part way.
        signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes is far below the 1 MiB being saved. With SIGXFSZ ignored, the write returns
        // an error instead of killing the child, and the limit stays in the child.
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code is the child's only report: 0 when fileSave admitted failure, 1 when it
        // claimed success. _exit skips the exit handlers inherited from the test process.
        _exit(fileSave(path.c_str(), big.data(), (long)big.size()) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the failed write was reported as success";
    EXPECT_EQ("old", testReadFile(path));
    char **list = fileListDir(dir.c_str());
    int n = 0;
    for (char **p = list; *p; p++) n++;
    // The three entries are ".", ".." and progress.dat.
    EXPECT_EQ(3, n) << "a temporary file was left behind";
    fileFreeList(list);
}

TEST(FileLayer, KilledCopyLeavesOldOrNewNeverTruncated)
{
    std::string dir = testTempDir();
    std::string src = dir + "/src", dst = dir + "/dst";
    ASSERT_TRUE(testWriteFile(src, std::string(32 << 20, 'n')));
    ASSERT_TRUE(testWriteFile(dst, "old"));
    // The delays, in microseconds, aim the kill at different moments of the copy. All rounds share
    // dst, so once one copy completes, later rounds start from the new file.
    for (int delayUs : {0, 2000, 20000}) {
        pid_t child = fork();
        if (child == 0) {
            fileCopy(src.c_str(), dst.c_str());
            _exit(0);
        }
        usleep(delayUs);
        kill(child, SIGKILL);
        // Waiting for the child first means that nothing can still be changing dst when its size
        // is read.
        waitpid(child, nullptr, 0);
        long size = fileSize(dst.c_str());
        // 3 is the length of "old" and 32 << 20 that of the whole source; a size in between would
        // be a torn copy.
        EXPECT_TRUE(size == 3 || size == (32 << 20)) << "size " << size;
    }
}

TEST(FileLayer, ListDirIsSortedAndNullForMissingFolders)
{
    std::string dir = testTempDir();
    char **empty = fileListDir(dir.c_str());
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ(".", empty[0]);
    EXPECT_STREQ("..", empty[1]);
    EXPECT_EQ(nullptr, empty[2]);
    fileFreeList(empty);
    // Created out of order on purpose. The expected order is by byte value, capitals before small
    // letters, after the two dot entries.
    for (const char *n : {"b.tga", "A.tga", "a.tga"}) testWriteFile(dir + "/" + n, "");
    char **list = fileListDir(dir.c_str());
    EXPECT_STREQ("A.tga", list[2]);
    EXPECT_STREQ("a.tga", list[3]);
    EXPECT_STREQ("b.tga", list[4]);
    fileFreeList(list);
    EXPECT_EQ(nullptr, fileListDir((dir + "/missing").c_str()));
    EXPECT_EQ(nullptr, fileListDir(nullptr));
    fileFreeList(nullptr);
}

TEST(FileLayer, MemoryFilesReadLikeFiles)
{
    ASSERT_EQ(1, fileMountMemory("mem/kit/a.txt", "line one\nline two", 17));
    ASSERT_EQ(1, fileMountMemory("mem/empty", "", 0));
    EXPECT_EQ(1, fileExists("mem\\kit\\a.txt"));
    EXPECT_EQ(17, fileSize("mem/kit/a.txt"));
    long size = 0;
    char *data = fileLoad("mem/kit/a.txt", &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, memcmp(data, "line one\nline two", 17));
    free(data);
    data = fileLoad("mem/empty", &size);
    EXPECT_NE(nullptr, data);
    EXPECT_EQ(0, size);
    free(data);
    fileUnmountAll();
    EXPECT_EQ(0, fileExists("mem/kit/a.txt"));
}
