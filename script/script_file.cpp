// File layer: five open-file slots addressed by small handles, whole-file
// load, durable save and copy, and folder listing. Paths may use '/' or '\'.
#include "script/script.h"
#include "platform/platform.h"
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct FileSlot {
    int inUse;
    FILE *stream;
    char *memory; // bytes behind a memory-file stream, owned by the slot
    long mountedSize; // size of a memory file; -1 for a file on disk
};

static FileSlot slots[FILE_MAX_OPEN];
static int openCount = 0;
static int initialised = 0;
static std::map<std::string, std::vector<char>> *mounts = nullptr;

int fileInit()
{
    if (!initialised) {
        memset(slots, 0, sizeof slots);
        openCount = 0;
        initialised = 1;
    }
    return 1;
}

char *fileFixSlashes(char *path)
{
    if (!path) return nullptr;
    for (char *p = path; *p; p++)
        if (*p == '\\') *p = '/';
    return path;
}

// Copies path into buf with Linux separators; 0 when it does not fit.
static int fixedPath(const char *path, char *buf)
{
    size_t n = strlen(path);
    if (n >= FILE_PATH_MAX) return 0;
    memcpy(buf, path, n + 1);
    fileFixSlashes(buf);
    return 1;
}

static const std::vector<char> *mounted(const char *fixed)
{
    if (!mounts) return nullptr;
    auto it = mounts->find(fixed);
    return it == mounts->end() ? nullptr : &it->second;
}

int fileMountMemory(const char *path, const void *data, long size)
{
    char buf[FILE_PATH_MAX];
    if (!path || size < 0 || (!data && size) || !fixedPath(path, buf)) return 0;
    if (!mounts) mounts = new std::map<std::string, std::vector<char>>();
    (*mounts)[buf] = std::vector<char>((const char *)data, (const char *)data + size);
    return 1;
}

void fileUnmountAll()
{
    delete mounts;
    mounts = nullptr;
}

static FILE *openMounted(const std::vector<char> &bytes, char **memory)
{
    if (bytes.empty()) return fopen("/dev/null", "rb");
    *memory = (char *)malloc(bytes.size());
    if (!*memory) return nullptr;
    memcpy(*memory, bytes.data(), bytes.size());
    FILE *f = fmemopen(*memory, bytes.size(), "rb");
    if (!f) {
        free(*memory);
        *memory = nullptr;
    }
    return f;
}

// Opens a regular file only: a FIFO, folder or device named like a kit file
// is refused without blocking (O_NONBLOCK until the type is known), and a
// write mode never truncates anything before the check.
static FILE *openRegular(const char *path, const char *mode)
{
    int flags;
    switch (mode[0]) {
    case 'r': flags = 0; break;
    case 'w': flags = O_CREAT; break;
    case 'a': flags = O_CREAT | O_APPEND; break;
    default: return nullptr;
    }
    bool update = strchr(mode, '+') != nullptr;
    flags |= update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    int ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int status = ok ? fcntl(fd, F_GETFL) : -1;
    ok = ok && status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    if (ok && mode[0] == 'w') ok = ftruncate(fd, 0) == 0;
    FILE *f = ok ? fdopen(fd, mode) : nullptr;
    if (!f) close(fd);
    return f;
}

int fileOpen(const char *path, const char *mode)
{
    if (!path || !mode) return -1;
    fileInit();
    if (openCount >= FILE_MAX_OPEN) return -1;
    char buf[FILE_PATH_MAX];
    if (!fixedPath(path, buf)) return -1;
    char *memory = nullptr;
    FILE *f;
    const std::vector<char> *bytes = mode[0] == 'r' ? mounted(buf) : nullptr;
    f = bytes ? openMounted(*bytes, &memory) : openRegular(buf, mode);
    if (!f) return -1;
    for (int i = 0; i < FILE_MAX_OPEN; i++) {
        if (slots[i].inUse) continue;
        slots[i].inUse = 1;
        slots[i].stream = f;
        slots[i].memory = memory;
        slots[i].mountedSize = bytes ? (long)bytes->size() : -1;
        openCount++;
        return i;
    }
    fclose(f);
    free(memory);
    return -1;
}

static FILE *streamOf(int handle)
{
    if (handle < 0 || handle >= FILE_MAX_OPEN || !slots[handle].inUse) return nullptr;
    return slots[handle].stream;
}

int fileRead(int handle, void *buffer, int recordSize, int recordCount)
{
    FILE *f = streamOf(handle);
    if (!f || !buffer || recordSize <= 0 || recordCount <= 0) return 0;
    return (int)fread(buffer, (size_t)recordSize, (size_t)recordCount, f);
}

int fileWrite(int handle, const void *buffer, int recordSize, int recordCount)
{
    FILE *f = streamOf(handle);
    if (!f || !buffer || recordSize <= 0 || recordCount <= 0) return 0;
    return (int)fwrite(buffer, (size_t)recordSize, (size_t)recordCount, f);
}

int fileAtEnd(int handle)
{
    FILE *f = streamOf(handle);
    return f ? feof(f) : 0;
}

char *fileReadLine(char *buffer, int bufferSize, int handle)
{
    FILE *f = streamOf(handle);
    if (!f || !buffer || bufferSize <= 1) return nullptr;
    // The stream belongs to this thread alone: skip the per-call locking.
    if (!fgets_unlocked(buffer, bufferSize, f)) return nullptr;
    // Drop trailing control bytes (CR, LF, tab ...); trailing spaces stay.
    size_t n = strlen(buffer);
    while (n > 0 && (unsigned char)buffer[n - 1] < 0x20) buffer[--n] = '\0';
    return buffer;
}

char *fileReadWholeLine(char *buffer, int bufferSize, int handle, int *tooLong)
{
    if (tooLong) *tooLong = 0;
    FILE *f = streamOf(handle);
    if (!f || !buffer || bufferSize <= 1) return nullptr;
    int c = getc_unlocked(f);
    if (c == EOF) return nullptr;
    size_t most = (size_t)bufferSize - 1, n = 0;
    int zero = 0, over = 0;
    for (; c != EOF; c = getc_unlocked(f)) {
        if (c == 0) zero = 1; // the line ends here for its reader; the rest is read past
        if (!zero) {
            if (n < most) buffer[n++] = (char)c;
            else if (c >= 0x20) over = 1; // control bytes past the end would be dropped anyway
        }
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    while (n > 0 && (unsigned char)buffer[n - 1] < 0x20) buffer[--n] = '\0';
    // A control byte inside the kept bytes followed by more text is still text.
    if (over) {
        buffer[0] = '\0';
        if (tooLong) *tooLong = 1;
    }
    return buffer;
}

int fileClose(int handle)
{
    FILE *f = streamOf(handle);
    if (!f) return 0;
    fclose(f);
    free(slots[handle].memory);
    slots[handle].inUse = 0;
    slots[handle].stream = nullptr;
    slots[handle].memory = nullptr;
    openCount--;
    return 1;
}

long fileSize(const char *path)
{
    char buf[FILE_PATH_MAX];
    if (!path || !fixedPath(path, buf)) return 0;
    if (const std::vector<char> *bytes = mounted(buf)) return (long)bytes->size();
    struct stat st;
    if (stat(buf, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return (long)st.st_size;
}

int fileExists(const char *path)
{
    int h = fileOpen(path, "r");
    if (h < 0) return 0;
    fileClose(h);
    return 1;
}

long fileHandleSize(int handle)
{
    FILE *f = streamOf(handle);
    if (!f) return -1;
    if (slots[handle].mountedSize >= 0) return slots[handle].mountedSize;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long)st.st_size;
}

static char loadReason[96];

static char *loadRefuse(const char **why, const char *text)
{
    if (why) *why = text;
    return nullptr;
}

char *fileLoadLimit(const char *path, long limit, long *size, const char **why)
{
    if (size) *size = 0;
    int h = fileOpen(path, "rb");
    if (h < 0) return loadRefuse(why, "cannot open the file");
    // The size of the file really opened: a name changed after a look at
    // its status cannot make the read larger.
    long n = fileHandleSize(h);
    if (size) *size = n > 0 ? n : 0;
    if (n < 0) {
        fileClose(h);
        return loadRefuse(why, "cannot read the file's size");
    }
    if (n > limit) {
        fileClose(h);
        snprintf(loadReason, sizeof loadReason, "file larger than %ld bytes (%ld bytes)", limit, n);
        return loadRefuse(why, loadReason);
    }
    // One spare byte keeps an empty file's buffer non-null and ends the text.
    char *data = (char *)malloc((size_t)n + 1);
    if (!data) {
        fileClose(h);
        return loadRefuse(why, "out of memory");
    }
    long got = n > 0 ? (long)fread(data, 1, (size_t)n, streamOf(h)) : 0;
    fileClose(h);
    if (got < n) {
        free(data);
        return loadRefuse(why, "the file ended early");
    }
    data[n] = '\0';
    return data;
}

char *fileLoad(const char *path, long *size)
{
    return fileLoadLimit(path, FILE_LOAD_MAX, size, nullptr);
}

int fileSave(const char *path, const void *data, long size)
{
    char buf[FILE_PATH_MAX];
    if (!path || size < 0 || (!data && size) || !fixedPath(path, buf)) return 0;
    return platformWriteFileAtomic(buf, data, (size_t)size);
}

int fileCopy(const char *source, const char *dest)
{
    long size = 0;
    // A copy the caller asks for has no kind of its own to limit its size.
    char *data = fileLoadLimit(source, LONG_MAX, &size, nullptr);
    if (!data) return 0;
    int ok = fileSave(dest, data, size);
    free(data);
    return ok;
}

char **fileListDir(const char *path)
{
    char buf[FILE_PATH_MAX];
    if (!path || !fixedPath(path, buf)) return nullptr;
    char **list = platformListDir(buf);
    if (list && !list[0]) {
        free(list);
        return nullptr;
    }
    return list;
}

void fileFreeList(char **list)
{
    if (!list) return;
    for (char **p = list; *p; p++) free(*p);
    free(list);
}

// The names mkstemp makes from "<target>.tmpXXXXXX": six letters or digits.
static int isWriterTemp(const char *name)
{
    size_t n = strlen(name);
    if (n < 11) return 0;
    const char *tail = name + n - 10;
    if (memcmp(tail, ".tmp", 4) != 0) return 0;
    for (int i = 4; i < 10; i++) {
        unsigned char c = (unsigned char)tail[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
    }
    return 1;
}

int fileRemoveStaleTemps(const char *folder)
{
    if (!folder) return 0;
    char buf[FILE_PATH_MAX];
    if (!fixedPath(folder, buf)) return 0;
    char **names = platformListDir(buf);
    if (!names) return 0;
    int removed = 0;
    for (char **p = names; *p; p++) {
        if (isWriterTemp(*p)) {
            std::string path = std::string(buf) + "/" + *p;
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0)
                removed++;
        }
        free(*p);
    }
    free(names);
    return removed;
}
