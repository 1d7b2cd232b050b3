// Files and scripts: the file layer (five handles, whole-file helpers,
// folder listing) and LineScript, the reader of every text file.
#pragma once
#include <cstdio>

// ---- file layer ----------------------------------------------------------
enum { FILE_MAX_OPEN = 5, FILE_PATH_MAX = 1024 };

int fileInit();
// Handle 0..4, or -1 (null arguments, five files open, open failed, not a
// regular file: FIFOs, folders and devices are refused without blocking).
int fileOpen(const char *path, const char *mode);
int fileRead(int handle, void *buffer, int recordSize, int recordCount);
int fileWrite(int handle, const void *buffer, int recordSize, int recordCount);
int fileAtEnd(int handle);
// One line with trailing control bytes removed, or null at end of file.
char *fileReadLine(char *buffer, int bufferSize, int handle);
// One whole line, up to and including its line feed, cut at a zero byte,
// trailing control bytes removed; null at end of file. A line with more than
// bufferSize - 1 bytes before its trailing control bytes is read to its end
// and given as empty with *tooLong set to 1 (else 0), so its tail never
// reads as a line of its own.
char *fileReadWholeLine(char *buffer, int bufferSize, int handle, int *tooLong);
// Size of the open file from its status (fstat of the opened regular file,
// the byte count of a memory file); -1 for a bad handle.
long fileHandleSize(int handle);
int fileClose(int handle);
// Size in bytes, 0 when missing, null or not a regular file.
long fileSize(const char *path);
int fileExists(const char *path);
// Largest file fileLoad reads (64 MiB); larger ones are refused unread.
enum { FILE_LOAD_MAX = 64 << 20 };
// New buffer with the whole file (free() it), or null; *size is always set.
char *fileLoad(const char *path, long *size);
// fileLoad with a size limit for the file's kind: the opened file's size is
// checked before anything is allocated. Null with *why (when given) set to
// a short reason, which lasts until the next failure, when the file cannot
// be opened or read or is larger than limit bytes.
char *fileLoadLimit(const char *path, long limit, long *size, const char **why);
// Writes through a temporary file renamed over the target: 1, or 0 with the
// old file untouched.
int fileSave(const char *path, const void *data, long size);
int fileCopy(const char *source, const char *dest);
// Sorted entry names, null-terminated; free with fileFreeList. Null on failure.
char **fileListDir(const char *path);
void fileFreeList(char **list);
// Removes the temporary files ("<name>.tmpXXXXXX", regular files only) that
// a save killed before its rename left in folder; answers how many.
int fileRemoveStaleTemps(const char *folder);
// Turns every '\' into '/' in place (Linux separator); answers the text.
char *fileFixSlashes(char *path);

// Memory files: a mounted path is read from the given bytes by fileOpen
// (read modes), fileExists, fileSize and fileLoad, so readers can be fed
// from buffers (tests, fuzzers). The bytes are copied.
int fileMountMemory(const char *path, const void *data, long size);
void fileUnmountAll();

// ---- LineScript ------------------------------------------------------------
enum { SCRIPT_LINE_MAX = 1024, SCRIPT_TOKEN_MAX = 256, SCRIPT_TOKEN_TEXT = 256 };
enum { SCRIPT_INT = 1, SCRIPT_REAL = 2, SCRIPT_WORD = 3 };

// Largest text file scriptRead reads (16 MiB).
enum { SCRIPT_FILE_MAX = 16 << 20 };

typedef void (*ScriptLineFn)(void *context);

// Reads the file, calling fn once per significant line. 1 when the whole
// file was read and nothing aborted, else 0. A file over SCRIPT_FILE_MAX
// bytes is not read: 0, with one line on standard error. A line over
// SCRIPT_LINE_MAX - 1 bytes is refused whole (never split into lines) with
// "<file>:<line>: ..." on standard error, and reading goes on after it.
int scriptRead(const char *path, const char *commentChars, int commentCount,
               ScriptLineFn fn, void *context);
// Why the last run did not read its file because of its size ("<path>: file
// larger than ..."), or null when it did or failed for another reason.
const char *scriptRefusal();
int scriptTokenCount();
int scriptTokenIs(const char *text, int index);
int scriptTokenIsInt(int index);
int scriptTokenIsReal(int index);
int scriptTokenIsWord(int index);
int scriptTokenInt(int index);
float scriptTokenFloat(int index);
const char *scriptTokenText(int index);
// Length of the token as written, before a cut to SCRIPT_TOKEN_TEXT - 1
// bytes (so a reader can refuse a name too long for its field); 0 when the
// token does not exist.
int scriptTokenLength(int index);
int scriptLineNumber();
const char *scriptFileName();
void scriptAbort();
