// The Linux layer: clock, sleep, folder listing and durable file writes.
// Everything above calls these plain functions and never the OS directly.
#pragma once
#include <cstddef>
#include <sys/types.h>

// Milliseconds on the monotonic clock since process start, plus 1000.
double platformMilliseconds();
// Sleeps on the monotonic clock.
void platformSleepMs(int ms);
// Ends a frame on its deadline: sleeps what is left of periodMs since the
// previous frame's deadline, or nothing when the work took longer (or the
// previous frame lies further back, after a pause); the next period starts then.
void platformPaceFrame(double periodMs);
// Entry names of a folder sorted by byte order ("." and ".." included);
// a new null-terminated array of new strings, or null when it cannot be read.
char **platformListDir(const char *path);
// Writes data to a temporary file beside path, flushes it, renames it over
// path and flushes the folder. 1 on success; on failure the old file stays
// as it was, no temporary file is left and platformLastWriteError says why.
int platformWriteFileAtomic(const char *path, const void *data, size_t size);
// Reason of the last failed platformWriteFileAtomic ("cannot write: File too
// large", ...), until the next failure.
const char *platformLastWriteError();
// SIGXFSZ ignored: a write past the file-size limit fails with EFBIG and is
// reported like a full disk instead of killing the process mid-save. Every
// writer calls it; calling it again changes nothing.
void platformIgnoreFileSizeSignal();
// Mode of a file a write creates: 0644 masked by the umask; replacing a
// regular file, that file's permission bits without setuid, setgid, sticky
// or write-for-others (so a crafted target never makes the new file one).
mode_t platformNewFileMode(int hasOld, mode_t oldMode);
// Gives a freshly created temporary file its mode, writes data whole,
// flushes and closes it (the descriptor is closed in every case). Null when
// all of that went well, else what failed ("cannot write", "cannot flush",
// "cannot close") with its errno in *error.
const char *platformFillTemp(int fd, mode_t mode, const void *data, size_t size, int *error);

// ---- opening web addresses (platform_open.cpp) ----
// 1 when the address may be opened: it begins with "http://" or "https://"
// and holds no control characters.
int platformAddressAllowed(const char *address);
// Starts xdg-open with the address as its one argument, without a shell,
// and reaps it in the background: 1 when started; 0 with one line on
// standard error when the address is refused or xdg-open cannot start.
int platformOpenAddress(const char *address);
// Opens a page of the program's own manual: an absolute path of an existing
// regular ".html" file without control characters, handed to xdg-open as a
// percent-encoded file:// address the same way. 1 when started, else 0 with
// one line on standard error.
int platformOpenLocalPage(const char *path);

// ---- confined writes (platform_confined.cpp) ----
// Longest plain name: its temporary "<name>.tmpXXXXXX" must still fit in a
// file name of 255 bytes.
enum { PLATFORM_PLAIN_NAME_MAX = 245 };
// 1 when name is a plain entry name that a confined write may replace: not
// empty, not "." or "..", not beginning with '.', no '/' or '\', no control
// character, at most PLATFORM_PLAIN_NAME_MAX bytes; else 0.
int platformPlainName(const char *name);
// Replaces the entry name of folder with data, crash-safe and confined: the
// folder is opened once; a temporary beside the entry is created in it
// (O_EXCL, O_NOFOLLOW), written, flushed and renamed over the entry, and the
// folder is flushed. A name that is not plain, or an entry that is not a
// regular file (a symbolic link to anywhere, a folder, a device), is refused.
// 1 on success; 0 with *why (when why is given) set to a short reason that
// lasts until the next failure; the old file then stays as it was and no
// temporary is left.
int platformWriteInFolder(const char *folder, const char *name, const void *data, size_t size,
                          const char **why);

// ---- confined reads (platform_confined.cpp) ----
// 1 when path lies inside the folder root: compared as absolute paths with
// "." and ".." taken out (relative ones from the working folder), and, when
// path exists, also as real paths, so a symbolic link leading out of root
// leaves it. An empty root is the working folder. '\' counts as '/'.
int platformPathInside(const char *root, const char *path);
