// Confined, crash-safe writes: one plain entry of a folder is replaced
// through a temporary file made in that same folder, relative to one open
// handle of the folder, so no name and no symbolic link can lead the write
// anywhere else.
#include "platform/platform.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The temporary is "<name>.tmpXXXXXX", like platformWriteFileAtomic's, so
// platformRemoveStaleTemps also finds those that a kill left behind.
enum { TEMP_SUFFIX = 10, NAME_LIMIT = 255 };

int platformPlainName(const char *name)
{
    if (!name || !name[0] || name[0] == '.') return 0; // also "." and ".."
    size_t n = 0;
    for (const unsigned char *p = (const unsigned char *)name; *p; p++, n++) {
        if (*p == '/' || *p == '\\' || *p < 0x20 || *p == 0x7f) return 0;
    }
    return n <= (size_t)PLATFORM_PLAIN_NAME_MAX;
}

// Reasons that need errno's text live here until the next failure.
static char gReason[160];

static int fail(const char **why, const char *what)
{
    if (why) {
        snprintf(gReason, sizeof gReason, "%s: %s", what, strerror(errno));
        *why = gReason;
    }
    return 0;
}

static int refuse(const char **why, const char *what)
{
    if (why) *why = what;
    return 0;
}

// Creates "<name>.tmpXXXXXX" in the folder, never through an existing
// entry: the descriptor, or -1 with errno set.
static int createTemp(int dirFd, const char *name, char *temp, size_t tempSize)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned long counter;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long seed = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 16);
    for (int attempt = 0; attempt < 100; attempt++) {
        unsigned long v = seed + 7919ul * ++counter;
        char tail[7];
        for (int i = 0; i < 6; i++) {
            tail[i] = letters[v % 62];
            v = v / 62 + 2654435761ul * (unsigned long)(i + 1);
        }
        tail[6] = 0;
        snprintf(temp, tempSize, "%s.tmp%s", name, tail);
        int fd = openat(dirFd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes, flushes and renames the temporary over the entry; the temporary
// goes again on any failure.
static int replaceEntry(int dirFd, const char *name, const struct stat *old, const void *data,
                        size_t size, const char **why)
{
    char temp[NAME_LIMIT + 1];
    int fd = createTemp(dirFd, name, temp, sizeof temp);
    if (fd < 0) return fail(why, "cannot create a temporary file");
    // The new picture keeps the permission bits of the one it replaces, less
    // setuid, setgid and write for others; a new one gets 0644 & ~umask.
    int saved = 0;
    const char *what = platformFillTemp(fd, platformNewFileMode(old != nullptr, old ? old->st_mode : 0), data,
                                        size, &saved);
    if (!what && renameat(dirFd, temp, dirFd, name) != 0) {
        what = "cannot rename";
        saved = errno;
    }
    if (what) {
        unlinkat(dirFd, temp, 0);
        errno = saved;
        return fail(why, what);
    }
    fsync(dirFd); // the rename itself survives a crash
    return 1;
}

int platformWriteInFolder(const char *folder, const char *name, const void *data, size_t size,
                          const char **why)
{
    platformIgnoreFileSizeSignal();
    if (!folder || !folder[0] || (!data && size)) return refuse(why, "no folder or no data");
    if (!platformPlainName(name)) return refuse(why, "not a plain file name");
    int dirFd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail(why, "cannot open the folder");
    // Only a regular file is replaced: a symbolic link (to anywhere), a
    // folder or a device under that name is left alone.
    struct stat old;
    int exists = fstatat(dirFd, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    int ok;
    if (exists && S_ISLNK(old.st_mode)) ok = refuse(why, "the target is a symbolic link");
    else if (exists && !S_ISREG(old.st_mode)) ok = refuse(why, "the target is not a regular file");
    else if (!exists && errno != ENOENT) ok = fail(why, "cannot inspect the target");
    else ok = replaceEntry(dirFd, name, exists ? &old : nullptr, data, size, why);
    close(dirFd);
    return ok;
}

// ---- [SECTION] confined reads ----------------------------------------------------------

// The path as absolute components, "." and ".." taken out; false when the
// working folder is needed and cannot be had.
static bool lexicalParts(const char *path, std::vector<std::string> *parts)
{
    std::string text(path);
    for (char &c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        text = std::string(cwd) + "/" + text;
    }
    parts->clear();
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('/', at);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(at, end - at);
        if (part == "..") {
            if (!parts->empty()) parts->pop_back();
        } else if (!part.empty() && part != ".") {
            parts->push_back(part);
        }
        at = end + 1;
    }
    return true;
}

static bool partsInside(const std::vector<std::string> &root, const std::vector<std::string> &path)
{
    if (path.size() < root.size()) return false;
    for (size_t i = 0; i < root.size(); i++)
        if (root[i] != path[i]) return false;
    return true;
}

int platformPathInside(const char *root, const char *path)
{
    if (!root || !path || !path[0]) return 0;
    std::vector<std::string> rootParts, pathParts;
    if (!lexicalParts(root[0] ? root : ".", &rootParts) || !lexicalParts(path, &pathParts)) return 0;
    if (!partsInside(rootParts, pathParts)) return 0;
    // On disk the real paths decide: a link inside root may lead anywhere.
    std::string fixed(path);
    for (char &c : fixed)
        if (c == '\\') c = '/';
    char *realPath = realpath(fixed.c_str(), nullptr);
    if (!realPath) return 1; // nothing there to be read (or a memory file)
    char *realRoot = realpath(root[0] ? root : ".", nullptr);
    int inside = 0;
    if (realRoot) {
        std::vector<std::string> a, b;
        inside = lexicalParts(realRoot, &a) && lexicalParts(realPath, &b) && partsInside(a, b);
    }
    free(realRoot);
    free(realPath);
    return inside;
}
