// Crash-safe writes: the durable write flushes the new file before the
// rename and the folder after it (seen through wrappers of fsync and rename
// in this program), a failed flush or rename keeps the old file and leaves
// no temporary file, and a copy killed while it is really writing leaves
// the target old or new, never cut short.
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct FileEvent {
    std::string kind;  // "flush" or "rename"
    bool directory;    // flush of a folder
    ino_t inode;       // of the flushed file or folder; of the renamed file
    std::string from, to;
};

std::vector<FileEvent> events;
bool recording = false;
int failFlushWith = 0; // errno for the next file flushes, 0 for none

int realFlush(const char *name, int fd)
{
    using Fn = int (*)(int);
    static Fn sync = (Fn)dlsym(RTLD_NEXT, "fsync");
    static Fn dataSync = (Fn)dlsym(RTLD_NEXT, "fdatasync");
    return (!strcmp(name, "fsync") ? sync : dataSync)(fd);
}

int flush(const char *name, int fd)
{
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (recording && known) events.push_back({"flush", S_ISDIR(st.st_mode), st.st_ino, "", ""});
    if (failFlushWith && known && S_ISREG(st.st_mode)) {
        errno = failFlushWith;
        return -1;
    }
    return realFlush(name, fd);
}

} // namespace

// These wrap the C library's functions for the whole test program, the file
// layer included.
extern "C" int fsync(int fd) { return flush("fsync", fd); }
extern "C" int fdatasync(int fd) { return flush("fdatasync", fd); }
extern "C" int rename(const char *from, const char *to)
{
    using Fn = int (*)(const char *, const char *);
    static Fn real = (Fn)dlsym(RTLD_NEXT, "rename");
    struct stat st;
    if (recording && stat(from, &st) == 0) events.push_back({"rename", false, st.st_ino, from, to});
    return real(from, to);
}

namespace {

std::vector<std::string> listing(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

ino_t inodeOf(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(HardeningFiles, SaveFlushesTheFileBeforeTheRenameAndTheFolderAfter)
{
    std::string dir = testTempDir(), path = dir + "/saved_state.dat";
    ASSERT_TRUE(testWriteFile(path, "old"));
    for (const char *how : {"fileSave", "fileCopy"}) {
        std::string source = dir + "/source.bin";
        ASSERT_TRUE(testWriteFile(source, "new bytes"));
        events.clear();
        recording = true;
        int ok = !strcmp(how, "fileSave") ? fileSave(path.c_str(), "new bytes", 9)
                                          : fileCopy(source.c_str(), path.c_str());
        recording = false;
        ASSERT_EQ(1, ok) << how;
        EXPECT_EQ("new bytes", testReadFile(path)) << how;
        ino_t file = inodeOf(path), folder = inodeOf(dir);
        int fileFlush = -1, renameAt = -1, folderFlush = -1;
        for (int i = 0; i < (int)events.size(); i++) {
            const FileEvent &e = events[i];
            if (e.kind == "flush" && !e.directory && e.inode == file && fileFlush < 0) fileFlush = i;
            if (e.kind == "rename" && e.to == path && e.inode == file) renameAt = i;
            if (e.kind == "flush" && e.directory && e.inode == folder && renameAt >= 0) folderFlush = i;
        }
        EXPECT_GE(fileFlush, 0) << how << ": the new file is never flushed";
        EXPECT_GE(renameAt, 0) << how << ": the new file is not renamed over the target";
        EXPECT_LT(fileFlush, renameAt) << how << ": flushed after the rename";
        EXPECT_GT(folderFlush, renameAt) << how << ": the folder is not flushed after the rename";
        if (renameAt >= 0) {
            // The temporary file lies in the target's folder (rename is atomic
            // only within one file system).
            std::string from = events[renameAt].from;
            EXPECT_EQ(dir + "/", from.substr(0, dir.size() + 1)) << how;
        }
    }
    std::vector<std::string> left = listing(dir);
    EXPECT_EQ(2u, left.size()) << "a temporary file was left behind";
}

TEST(HardeningFiles, FailedFlushOrRenameKeepsTheOldFile)
{
    std::string dir = testTempDir(), path = dir + "/picture.tga";
    ASSERT_TRUE(testWriteFile(path, "old picture"));
    // The flush of the new file fails (a full disk shows up there on some
    // file systems): the save fails, the old file stays.
    for (int error : {EIO, ENOSPC}) {
        failFlushWith = error;
        int ok = fileSave(path.c_str(), "new picture", 11);
        failFlushWith = 0;
        EXPECT_EQ(0, ok) << "a failed flush was reported as success";
        EXPECT_EQ("old picture", testReadFile(path));
        EXPECT_EQ(std::vector<std::string>{"picture.tga"}, listing(dir));
    }
    // The rename fails (the target is a folder that is not empty).
    std::string folder = dir + "/busy";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    ASSERT_TRUE(testWriteFile(folder + "/inside", "x"));
    EXPECT_EQ(0, fileSave(folder.c_str(), "data", 4));
    EXPECT_EQ(2u, listing(dir).size()) << "a temporary file was left behind";
    // A folder that does not exist, a read-only folder.
    EXPECT_EQ(0, fileSave((dir + "/missing/file").c_str(), "data", 4));
    if (geteuid() != 0) { // root writes into read-only folders anyway
        ASSERT_EQ(0, chmod(dir.c_str(), 0555));
        EXPECT_EQ(0, fileSave(path.c_str(), "new", 3));
        chmod(dir.c_str(), 0755);
        EXPECT_EQ("old picture", testReadFile(path));
    }
}

TEST(HardeningFiles, WriteCutByTheFileSizeLimitLeavesNothingNew)
{
    // No old file: a failed save leaves neither the target nor a temporary.
    std::string dir = testTempDir(), path = dir + "/new.dat";
    std::string big(1 << 20, 'x');
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        int saved = fileSave(path.c_str(), big.data(), (long)big.size());
        int copied = fileCopy("/proc/self/exe", path.c_str()); // larger than the limit
        _exit(saved == 0 && copied == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "a cut write was reported as success";
    EXPECT_TRUE(listing(dir).empty()) << listing(dir).size() << " files left";
}

TEST(HardeningFiles, CopyKilledWhileWritingLeavesTheOldFile)
{
    // The kill is sent once the temporary file holds part of the new bytes,
    // so it lands while the copy is really under way.
    std::string dir = testTempDir(), source = dir + "/source", target = dir + "/target";
    const long size = 96L << 20;
    ASSERT_TRUE(testWriteFile(source, std::string((size_t)size, 'n')));
    int midWrite = 0;
    for (long fraction : {8L, 4L, 2L}) {
        ASSERT_TRUE(testWriteFile(target, "old"));
        pid_t child = fork();
        if (child == 0) {
            fileCopy(source.c_str(), target.c_str());
            _exit(0);
        }
        bool sawPartial = false;
        for (int spin = 0; spin < 2000000 && !sawPartial; spin++) {
            for (const std::string &name : listing(dir)) {
                if (name.rfind("target.", 0) != 0) continue; // the temporary file
                struct stat st;
                if (stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size >= size / fraction &&
                    st.st_size < size) {
                    kill(child, SIGKILL);
                    sawPartial = true;
                }
                break;
            }
            if (waitpid(child, nullptr, WNOHANG) == child) {
                child = 0;
                break;
            }
        }
        if (child) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        std::string now = testReadFile(target);
        EXPECT_TRUE(now == "old" || (long)now.size() == size) << "target cut to " << now.size();
        if (sawPartial && now == "old") midWrite++;
        for (const std::string &name : listing(dir))
            if (name.rfind("target.", 0) == 0) unlink((dir + "/" + name).c_str());
    }
    // The machine may be too fast to catch the copy mid-way every time, but
    // not three times over 96 MB.
    EXPECT_GE(midWrite, 1) << "no kill landed while the copy was writing";
    // A copy that is not killed replaces the target whole.
    ASSERT_EQ(1, fileCopy(source.c_str(), target.c_str()));
    EXPECT_EQ(size, fileSize(target.c_str()));
    unlink(source.c_str());
    unlink(target.c_str());
    rmdir(dir.c_str());
}
