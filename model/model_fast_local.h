// Shared parts of the model reader's fast path (model_fast_lines.cpp) and
// its parallel parse of large point and triangle sections
// (model_fast_batch.cpp): the number scanner, the chunked reader's state and
// the triangle forms. Only these two files include it.
#pragma once
#include "model/model_local.h"
#include <charconv>
#include <cstdint>
#include <cstring>

// A chunk holds at least one whole line of 1023 bytes and one byte more.
enum { FAST_CHUNK = 1 << 18, FAST_CHUNK_MIN = 1024, FAST_CHUNK_MAX = 1 << 24 };
enum { FAST_TOKENS = 64, FAST_TOKEN_TEXT = 255 };

struct FastBatch;

struct FastLines {
    ModelReader *reader;
    char comment;       // the reader's comment character
    char *buffer;       // size bytes, and 8 more for the digit reads
    size_t size;
    size_t begin, end;  // unread bytes are buffer[begin, end)
    int atEnd;          // the file gave no more bytes
    Layer *layer;       // the current layer, found since the last general line
    FastBatch *batch;   // the parallel parse, or null for the one-thread path
    long holdBytes;     // bytes to read one line at a time before the next batch
    int32_t seenSection; // the section when the hold was set
};

// Moves the unread bytes to the front and reads more behind them.
void fastRefill(FastLines *fast, int file);

// The current layer as the general path finds it, without its report of a
// missing layer (the general path makes that report itself).
Layer *fastLayer(FastLines *fast);

// ---- [SECTION] numbers ---------------------------------------------------------------

struct FastToken {
    int isInt;    // plain integer; else a plain real
    int intValue; // integers only
    float value;  // the float LineScript gives the token
};

// Exact powers of ten as doubles.
static const double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

static const uint64_t powersOfTenInt[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The run of decimal digits at p (at most 8 and at most limit of them) and
// its value. Reads 8 bytes at p: the buffer has room behind its end.
static inline int digitRun(const char *p, long limit, uint64_t *value)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t w;
    memcpy(&w, p, sizeof w);
    // A byte is a digit when its high nibble is 3 both as it is and plus 6.
    // A carry out of a byte that is no digit only spoils the bytes after it.
    const uint64_t high = 0xF0F0F0F0F0F0F0F0ull, threes = 0x3030303030303030ull;
    uint64_t other = ((w & high) ^ threes) | (((w + 0x0606060606060606ull) & high) ^ threes);
    long n = other ? __builtin_ctzll(other) >> 3 : 8;
    if (n > limit) n = limit;
    if (n <= 0) {
        *value = 0;
        return 0;
    }
    // Digit values, the first digit in the lowest byte; then the digits are
    // moved up so that zeros lead (the bytes after them leave at the top; a
    // borrow from them only runs upwards), and combined in three multiplications.
    uint64_t d = w - threes;
    if (n < 8) d <<= 8 * (8 - n);
    d = d * 10 + (d >> 8);
    d = (((d & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((d >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
    *value = (uint32_t)d;
    return (int)n;
#else
    uint64_t v = 0;
    int n = 0;
    while (n < 8 && n < limit && p[n] >= '0' && p[n] <= '9') v = v * 10 + (uint64_t)(p[n++] - '0');
    *value = v;
    return n;
#endif
}

// Reads the digits at p into *mantissa (which wraps past 19 digits; then
// only from_chars' value is used); answers how many there were.
static inline long digits(const char *&p, const char *end, uint64_t *mantissa)
{
    long count = 0;
    for (;;) {
        uint64_t v;
        int n = digitRun(p, end - p, &v);
        *mantissa = *mantissa * powersOfTenInt[n] + v;
        p += n;
        count += n;
        if (n < 8) return count;
    }
}

// Reads one plain number token at p (ending at a blank or at end); answers
// the position after it, or null when the token is anything else.
static inline const char *fastNumber(const char *p, const char *end, FastToken *token)
{
    const char *start = p;
    int negative = *p == '-';
    p += negative;
    uint64_t mantissa = 0;
    long whole = digits(p, end, &mantissa), fraction = -1;
    if (p < end && *p == '.') {
        p++;
        fraction = digits(p, end, &mantissa);
    }
    if (p < end && *p != ' ' && *p != '\t') return nullptr; // a word, a second dot, ...
    long count = whole + (fraction > 0 ? fraction : 0);
    if (count == 0 || p - start > FAST_TOKEN_TEXT) return nullptr;
    if (fraction < 0) {
        // Up to nine digits: no saturation in LineScript's integer value.
        if (count > 9) return nullptr;
        token->isInt = 1;
        token->intValue = negative ? -(int)mantissa : (int)mantissa;
        token->value = (float)token->intValue;
        return p;
    }
    token->isInt = 0;
    token->intValue = 0;
    double d;
    if (count <= 15 && fraction <= 22) {
        // Both operands exact, so the one division is the correctly rounded
        // value, which is what the decimal conversion gives.
        d = (double)mantissa / powersOfTen[fraction];
        if (negative) d = -d;
    } else {
        std::from_chars_result r = std::from_chars(start, p, d);
        if (r.ec != std::errc() || r.ptr != p) return nullptr;
    }
    token->value = (float)d;
    return p;
}

// Splits the line into plain number tokens; -1 when any token is not one
// (or there are more than FAST_TOKENS), else the token count.
static inline int fastTokens(const char *p, const char *end, FastToken *tokens)
{
    int count = 0;
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (p == end) return count;
        if (count == FAST_TOKENS) return -1;
        p = fastNumber(p, end, &tokens[count]);
        if (!p) return -1;
        count++;
    }
}

// The same split for a line of plain integers of up to seven digits each,
// the form of nearly every triangles line, without fastNumber's checks for
// fractions and long digit runs. -1 for any other line (more tokens than
// FAST_TOKENS included): fastTokens then reads it.
static inline int fastIntTokens(const char *p, const char *end, FastToken *tokens)
{
    int count = 0;
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (p == end) return count;
        if (count == FAST_TOKENS) return -1;
        int negative = *p == '-';
        p += negative;
        uint64_t value;
        int n = digitRun(p, end - p, &value);
        if (n == 0 || n == 8) return -1;
        p += n;
        if (p < end && *p != ' ' && *p != '\t') return -1;
        FastToken &t = tokens[count++];
        t.isInt = 1;
        t.intValue = negative ? -(int)value : (int)value;
        t.value = (float)t.intValue;
    }
}

// fastTokens for a line, trying the integer form first in a triangles section.
static inline int fastLineTokens(const char *p, const char *end, FastToken *tokens, int triangles)
{
    if (triangles) {
        int count = fastIntTokens(p, end, tokens);
        if (count >= 0) return count;
    }
    return fastTokens(p, end, tokens);
}

// ---- [SECTION] triangle forms ----------------------------------------------------------

// The vertices and group of a triangles line of plain integers, read as the
// general path reads them; 0 for a line it would refuse with a message.
static inline int fastPolygonForm(const FastToken *t, int count, int *vertices, int *n, int *group)
{
    for (int i = 0; i < count; i++)
        if (!t[i].isInt) return 0;
    int first = 1;
    *group = 0;
    switch (t[0].intValue) {
    case 0:
    case 3:
        if (count < 4) return 0;
        *n = 3;
        if (t[0].intValue == 3) *group = count > 4 ? t[4].intValue : 3;
        break;
    case 1:
    case 4:
        if (count < 5) return 0;
        *n = 4;
        if (t[0].intValue == 4) *group = count > 5 ? t[5].intValue : 4;
        break;
    case 2:
        if (count < 4) return 0;
        *n = count - 1;
        break;
    case 5:
        if (count < 5) return 0;
        *n = count - 2;
        *group = t[1].intValue;
        first = 2;
        break;
    default:
        return 0;
    }
    for (int i = 0; i < *n; i++) vertices[i] = t[first + i].intValue;
    return 1;
}

// ---- [SECTION] parallel parse ----------------------------------------------------------

// Threads for one file's parallel parse (started at its first batch).
FastBatch *fastBatchCreate(int threads);
void fastBatchFree(FastBatch *batch);
// Reads what follows in the buffer (a points section, or a triangles section
// whose layer exists) on the batch's threads, merges it in file order and
// adds the lines it took to *consumed. Answers 0 when it took nothing: the
// next line is then for the one-thread path.
int fastBatchRun(FastLines *fast, int file, size_t most, int *consumed);
