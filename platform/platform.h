// The Linux layer: clock, sleep, folder listing and durable file writes.
// Everything above calls these plain functions and never the OS directly.
#pragma once
#include <cstddef>

// Milliseconds on the monotonic clock since process start, plus 1000.
double platformMilliseconds();
// Sleeps on the monotonic clock.
void platformSleepMs(int ms);
// Entry names of a folder sorted by byte order ("." and ".." included);
// a new null-terminated array of new strings, or null when it cannot be read.
char **platformListDir(const char *path);
// Writes data to a temporary file beside path, flushes it, renames it over
// path and flushes the folder. 1 on success; on failure the old file stays
// as it was and no temporary file is left.
int platformWriteFileAtomic(const char *path, const void *data, size_t size);

// ---- opening web addresses (platform_open.cpp) ----
// 1 when the address may be opened: it begins with "http://" or "https://"
// and holds no control characters.
int platformAddressAllowed(const char *address);
// Starts xdg-open with the address as its one argument, without a shell,
// and reaps it in the background: 1 when started; 0 with one line on
// standard error when the address is refused or xdg-open cannot start.
int platformOpenAddress(const char *address);
