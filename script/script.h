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
int fileClose(int handle);
// Size in bytes, 0 when missing, null or not a regular file.
long fileSize(const char *path);
int fileExists(const char *path);
// New buffer with the whole file (free() it), or null; *size is always set.
char *fileLoad(const char *path, long *size);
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

typedef void (*ScriptLineFn)(void *context);

// Reads the file, calling fn once per significant line. 1 when the whole
// file was read and nothing aborted, else 0.
int scriptRead(const char *path, const char *commentChars, int commentCount,
               ScriptLineFn fn, void *context);
int scriptTokenCount();
int scriptTokenIs(const char *text, int index);
int scriptTokenIsInt(int index);
int scriptTokenIsReal(int index);
int scriptTokenIsWord(int index);
int scriptTokenInt(int index);
float scriptTokenFloat(int index);
const char *scriptTokenText(int index);
int scriptLineNumber();
const char *scriptFileName();
void scriptAbort();
