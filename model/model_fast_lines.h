// The model reader's fast path for number-only data lines. The file is read
// in large chunks and split with memchr; plain point and polygon lines go
// straight to their adders, and every other line (keywords, comments with
// content, anything unusual) is handed to LineScript's general path, so
// messages, line numbers and refusals are those of the general path.
#pragma once

struct ModelReader;

// On by default. Off makes every line take the general path (tests and the
// differential fuzz target compare both ways). Answers the previous setting.
int modelSetFastLines(int on);
int modelFastLines();
// Bytes read per chunk (default 256 KiB; kept within 1024 .. 16 MiB); tests
// make it small so that lines cross chunk ends. Answers the previous size.
int modelSetFastLinesChunk(int bytes);

// Threads that parse large points and triangles sections (1 to 4; the
// default is the machine's cores, at most 4; 1 keeps every file on the
// one-thread path). Answers the previous setting.
int modelSetLoadThreads(int threads);
// Files smaller than this many bytes keep the one-thread path (default
// 1 MiB; tests make it small). Answers the previous setting.
long modelSetParallelMinBytes(long bytes);
// Threads that read the file loaded last (1: the one-thread path).
int modelLoadThreadsUsed();

// One file's chunked reader; created and freed around its LineScript run.
// fileBytes decides whether it parses on several threads.
struct FastLines;
FastLines *fastLinesCreate(ModelReader *reader, char commentChar, long fileBytes);
void fastLinesFree(FastLines *fast);
// The LineScript source (script/script_source.h) over a FastLines.
int fastLinesNext(void *fast, int file, char *line, int size, int *consumed);
