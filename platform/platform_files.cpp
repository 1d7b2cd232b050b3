// Folder listing and durable whole-file writes.
#include "platform/platform.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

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
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

static std::string folderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int platformWriteFileAtomic(const char *path, const void *data, size_t size)
{
    if (!path || (!data && size)) return 0;
    std::string target(path);
    std::string folder = folderOf(target);
    std::string temp = target + ".tmpXXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return 0;
    // Keep the mode of the file being replaced; new files get the usual 0666 & ~umask.
    struct stat old;
    if (stat(path, &old) == 0) fchmod(fd, old.st_mode & 07777);
    else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    int ok = writeAll(fd, (const char *)data, size) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(name.data(), path) != 0) {
        unlink(name.data());
        return 0;
    }
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 1;
}
