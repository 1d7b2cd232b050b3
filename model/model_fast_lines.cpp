// Fast path of the model reader: the file is read in large chunks, split
// into the same lines fileReadWholeLine makes (whole lines up to and
// including a line feed; one longer than 1023 bytes is refused whole), and
// each line is either handled here or handed
// to LineScript's general path. Handled here: lines without tokens (empty,
// blank, comments) and the data lines of the points and triangles sections
// whose tokens are all plain numbers (-?digits, or -?digits.digits with
// one dot). Such tokens are converted straight from the line, to the values
// LineScript's classification would give them, and passed to the same
// adders the general path calls. Anything else (a keyword, a word, "1.2.3",
// "1e9", a quote, a control byte, a long token, too few or too many tokens,
// a point index that the adder refuses, a missing layer) goes to the
// general path, which reports and refuses as always. In files of 1 MiB and
// more, runs of such lines are parsed on several threads at once
// (model_fast_batch.cpp) with the same results.
#include "model/model_fast_lines.h"
#include "model/model_fast_local.h"
#include "script/script.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

static int fastOn = 1;

int modelSetFastLines(int on)
{
    int before = fastOn;
    fastOn = on ? 1 : 0;
    return before;
}

int modelFastLines() { return fastOn; }

static int chunkBytes = FAST_CHUNK;

enum { LOAD_THREADS_MAX = 4 };
enum : long { PARALLEL_MIN_BYTES = 1 << 20 };

static int machineThreads()
{
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores > LOAD_THREADS_MAX ? LOAD_THREADS_MAX : (int)cores;
}

static int loadThreads = -1; // -1: as many as the machine has, at most 4
static long parallelMinBytes = PARALLEL_MIN_BYTES;
static int threadsUsed = 1;

int modelSetLoadThreads(int threads)
{
    int before = loadThreads < 0 ? machineThreads() : loadThreads;
    loadThreads = threads < 1 ? 1 : threads > LOAD_THREADS_MAX ? LOAD_THREADS_MAX : threads;
    return before;
}

long modelSetParallelMinBytes(long bytes)
{
    long before = parallelMinBytes;
    parallelMinBytes = bytes < 0 ? 0 : bytes;
    return before;
}

int modelLoadThreadsUsed() { return threadsUsed; }

int modelSetFastLinesChunk(int bytes)
{
    int before = chunkBytes;
    chunkBytes = bytes < FAST_CHUNK_MIN ? FAST_CHUNK_MIN : bytes > FAST_CHUNK_MAX ? FAST_CHUNK_MAX : bytes;
    return before;
}

FastLines *fastLinesCreate(ModelReader *reader, char commentChar, long fileBytes)
{
    FastLines *fast = new (std::nothrow) FastLines();
    if (!fast) return nullptr;
    int threads = loadThreads < 0 ? machineThreads() : loadThreads;
    // Small files keep the line-by-line path; large ones are read in
    // batches of a chunk per thread (on one core, one chunk on this thread:
    // storing a batch's records at once is faster than one by one).
    if (fileBytes >= parallelMinBytes) fast->batch = fastBatchCreate(threads);
    threadsUsed = fast->batch ? threads : 1;
    // Several threads share three quarters of a chunk each: more text at
    // once would cost more memory than it saves time.
    fast->size = threads > 1 && fast->batch ? (size_t)chunkBytes * (size_t)threads * 3 / 4 : (size_t)chunkBytes;
    // Eight bytes of room behind the end for the digit reads.
    fast->buffer = (char *)calloc(fast->size + 8, 1);
    if (!fast->buffer) {
        delete fast;
        return nullptr;
    }
    fast->reader = reader;
    fast->comment = commentChar;
    return fast;
}

void fastLinesFree(FastLines *fast)
{
    if (!fast) return;
    fastBatchFree(fast->batch);
    free(fast->buffer);
    delete fast;
}

// ---- [SECTION] lines -----------------------------------------------------------------

static int fastPoint(ModelReader *reader, const FastToken *t, int count)
{
    if (count != 4 || t[0].intValue <= 0) return 0;
    return modelAddPoint(reader->model, t[0].intValue, t[1].value, t[2].value, t[3].value);
}

// Only lines of the general path change the current layer or move the
// layer table, so the record found stays right until the next of them.
Layer *fastLayer(FastLines *fast)
{
    if (fast->layer) return fast->layer;
    ModelReader *reader = fast->reader;
    fast->layer = (Layer *)tableFindName(&reader->model->layers, reader->currentLayer);
    return fast->layer;
}

static int fastPolygon(FastLines *fast, const FastToken *t, int count)
{
    int vertices[FAST_TOKENS], n, group;
    if (!fastPolygonForm(t, count, vertices, &n, &group)) return 0;
    Layer *layer = fastLayer(fast);
    if (!layer) return 0;
    // A refused polygon only skips the line, silently, as in the general path.
    readerAddPolygon(fast->reader, layer, n, vertices, group);
    return 1;
}

// 1 when the line was handled here.
static int fastLine(FastLines *fast, const char *line, size_t length)
{
    if (length == 0 || line[0] == fast->comment) return 1; // no tokens
    FastToken tokens[FAST_TOKENS];
    int count = fastLineTokens(line, line + length, tokens, fast->reader->section == SECTION_TRIANGLES);
    if (count < 0) return 0;
    if (count == 0) return 1; // blanks only
    if (!tokens[0].isInt) return 0;
    ModelReader *reader = fast->reader;
    switch (reader->section) {
    case SECTION_POINTS: return fastPoint(reader, tokens, count);
    case SECTION_TRIANGLES: return fastPolygon(fast, tokens, count);
    default: return 0;
    }
}

void fastRefill(FastLines *fast, int file)
{
    size_t left = fast->end - fast->begin;
    memmove(fast->buffer, fast->buffer + fast->begin, left);
    fast->begin = 0;
    fast->end = left;
    int got = fileRead(file, fast->buffer + left, 1, (int)(fast->size - left));
    if (got <= 0) fast->atEnd = 1;
    else fast->end += (size_t)got;
}

// 1 when the line of n bytes at p would be refused as too long: a byte that
// is no control byte at index most or later, before the first zero byte.
static int fastOverLong(const char *p, size_t n, size_t most)
{
    if (n <= most) return 0;
    size_t z = strnlen(p, n);
    for (size_t i = most; i < z; i++)
        if ((unsigned char)p[i] >= 0x20) return 1;
    return 0;
}

// A line that does not fit in the whole buffer: read on to its line feed,
// keeping its first most bytes (up to a zero byte) in line. 2 when it is too
// long, else 1 with line holding it as the general path takes it.
static int fastLongLine(FastLines *fast, int file, char *line, size_t most)
{
    size_t index = 0, kept = 0;
    int zero = 0, over = 0;
    for (;;) {
        size_t left = fast->end - fast->begin;
        const char *p = fast->buffer + fast->begin;
        const char *feed = (const char *)memchr(p, '\n', left);
        size_t n = feed ? (size_t)(feed - p) + 1 : left;
        for (size_t i = 0; i < n; i++, index++) {
            unsigned char c = (unsigned char)p[i];
            if (c == 0) zero = 1;
            if (zero) continue;
            if (index < most) line[kept++] = (char)c;
            else if (c >= 0x20) over = 1;
        }
        fast->begin += n;
        if (feed) break;
        fastRefill(fast, file);
        if (fast->atEnd && fast->begin == fast->end) break;
    }
    while (kept > 0 && (unsigned char)line[kept - 1] < 0x20) kept--;
    line[kept] = '\0';
    if (over) line[0] = '\0';
    return over ? 2 : 1;
}

int fastLinesNext(void *source, int file, char *line, int size, int *consumed)
{
    FastLines *fast = (FastLines *)source;
    *consumed = 0;
    if (size <= 1) return 0;
    size_t most = (size_t)size - 1;
    if (most >= fast->size) return 0; // no caller asks for more than a line of 1023 bytes
    for (;;) {
        // A new section ends the hold of a batch that stopped early.
        if (fast->reader->section != fast->seenSection) {
            fast->seenSection = fast->reader->section;
            fast->holdBytes = 0;
        }
        if (fast->batch && fast->holdBytes <= 0 && fastBatchRun(fast, file, most, consumed)) continue;
        size_t left = fast->end - fast->begin;
        const char *piece = fast->buffer + fast->begin;
        const char *feed = (const char *)memchr(piece, '\n', left);
        if (!feed && !fast->atEnd) {
            if (left < fast->size) {
                fastRefill(fast, file);
                continue;
            }
            fast->layer = nullptr;
            return fastLongLine(fast, file, line, most);
        }
        if (left == 0) return 0;
        size_t taken = feed ? (size_t)(feed - piece) + 1 : left;
        fast->begin += taken;
        if (fastOverLong(piece, taken, most)) return 2; // refused whole, never split
        fast->holdBytes -= (long)taken;
        size_t length = taken;
        while (length > 0 && (unsigned char)piece[length - 1] < 0x20) length--;
        if (fastLine(fast, piece, length)) {
            (*consumed)++;
            continue;
        }
        // The general path gets the line as fileReadWholeLine gives it: cut at
        // a zero byte, trailing control bytes removed. It may change the layer.
        fast->layer = nullptr;
        length = strnlen(piece, taken);
        while (length > 0 && (unsigned char)piece[length - 1] < 0x20) length--;
        memcpy(line, piece, length);
        line[length] = '\0';
        return 1;
    }
}
