// LineScript over lines that its caller reads: a reader with a fast path of
// its own takes the lines it can handle itself and hands every other line
// to the general path, with line numbers kept as the file's.
#pragma once
#include "script/script.h"

// Reads from the run's open file (a file-layer handle) and puts the next
// line for the general path into line, exactly as fileReadWholeLine would
// with this size: one whole line up to and including its line feed, cut at a
// zero byte, trailing control bytes removed, terminated. Answers 1; 2 for a
// line with more than size - 1 bytes, read to its end and refused (line is
// then empty); or 0 when the file has no further line. *consumed receives
// the number of lines the source handled itself before this one (they count
// in the line numbers).
typedef int (*ScriptSourceFn)(void *source, int file, char *line, int size, int *consumed);

// scriptRead with the lines coming from next(source, ...) instead of
// fileReadWholeLine (null next: from the file), and maxBytes instead of
// SCRIPT_FILE_MAX as the size limit; the file is opened, closed and reported
// on as by scriptRead, except that a file over the limit is only recorded
// for scriptRefusal, not printed.
int scriptReadSource(const char *path, const char *commentChars, int commentCount,
                     ScriptSourceFn next, void *source, ScriptLineFn fn, void *context,
                     long maxBytes);
