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
