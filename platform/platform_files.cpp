// Folder listing and durable whole-file writes.
#include "platform/platform.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

// Lists a folder as a sorted, null-terminated array of names, and replaces whole files so that a
// reader finds either the old content or the new. A write goes to a temporary beside the target,
// which is filled, flushed and closed before it is renamed over the target. Failures come back as
// a short phrase plus an errno value, joined into one static text that stays until the next
// failure.
char **platformListDir(const char *path)
{
    if (!path) return nullptr;
    DIR *dir = opendir(path);
    if (!dir) return nullptr;
    std::vector<std::string> names;
    while (dirent *e = readdir(dir)) names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    char **list = (char **)calloc(names.size() + 1, sizeof(char *));
    if (!list) return nullptr;
    for (size_t i = 0; i < names.size(); i++) list[i] = strdup(names[i].c_str());
    return list;
}

static int writeAll(int fd, const char *data, size_t size)
{
    // A short write advances data and goes round again. A write of 0 bytes sets no errno, so EIO
    // stands in to give the caller a reason.
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

// Takes over fd and closes it on success and failure alike. Returns null on success; *error means
// something only when a phrase is returned.
const char *platformFillTemp(int fd, mode_t mode, const void *data, size_t size, int *error)
{
    fchmod(fd, mode);
    const char *what = nullptr;
    if (!writeAll(fd, (const char *)data, size)) what = "cannot write";
    else if (fsync(fd) != 0) what = "cannot flush";
    // Kept before close, which may overwrite errno; the first failure is the one reported.
    int saved = errno;
    if (close(fd) != 0 && !what) {
        what = "cannot close";
        saved = errno;
    }
    if (error) *error = saved;
    return what;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
static std::string folderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

static char gWriteReason[160];

static int writeFailed(const char *what, int error)
{
    snprintf(gWriteReason, sizeof gWriteReason, "%s: %s", what, strerror(error));
    return 0;
}

const char *platformLastWriteError() { return gWriteReason; }

void platformIgnoreFileSizeSignal()
{
    // Past a file-size limit a write then fails with EFBIG, which is reported
    // like a full disk, instead of the process being killed mid-save.
    signal(SIGXFSZ, SIG_IGN);
}

mode_t platformNewFileMode(int hasOld, mode_t oldMode)
{
    // umask can only be read by setting it, so it is 0 for a moment in the whole process. With
    // umask 027 a new file gets 0640.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0644 & ~mask;
    // A replaced file keeps its permission bits, but never a setuid, setgid
    // or sticky bit, nor write or execute for others.
    if (hasOld) mode = oldMode & 0775 & ~(mode_t)0002;
    return mode;
}

int platformWriteFileAtomic(const char *path, const void *data, size_t size)
{
    platformIgnoreFileSizeSignal();
    if (!path || (!data && size)) {
        snprintf(gWriteReason, sizeof gWriteReason, "no file name or no data");
        return 0;
    }
    std::string target(path);
    std::string folder = folderOf(target);
    std::string temp = target + ".tmpXXXXXX";
    // mkstemp writes the chosen letters into its argument, hence a writable, terminated copy.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return writeFailed("cannot create a temporary file", errno);
    struct stat old;
    // A symbolic link in the way is replaced, and its target's mode is not taken.
    int hasOld = lstat(path, &old) == 0 && S_ISREG(old.st_mode);
    int saved = 0;
    const char *what = platformFillTemp(fd, platformNewFileMode(hasOld, hasOld ? old.st_mode : 0), data, size, &saved);
    if (!what && rename(name.data(), path) != 0) {
        what = "cannot rename";
        saved = errno;
    }
    if (what) {
        unlink(name.data());
        return writeFailed(what, saved);
    }
    // Flushing the folder makes the rename itself durable. The new content is already in place, so
    // a failure here is not reported.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 1;
}
