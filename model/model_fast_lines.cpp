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
// general path, which reports and refuses as always.
#include "model/model_fast_lines.h"
#include "model/model_local.h"
#include "script/script.h"
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

static int fastOn = 1;

int modelSetFastLines(int on)
{
    int before = fastOn;
    fastOn = on ? 1 : 0;
    return before;
}

int modelFastLines() { return fastOn; }

// A chunk holds at least one whole piece (1023 bytes) and one byte more.
enum { FAST_CHUNK = 1 << 18, FAST_CHUNK_MIN = 1024, FAST_CHUNK_MAX = 1 << 24 };
enum { FAST_TOKENS = 64, FAST_TOKEN_TEXT = 255 };

static int chunkBytes = FAST_CHUNK;

int modelSetFastLinesChunk(int bytes)
{
    int before = chunkBytes;
    chunkBytes = bytes < FAST_CHUNK_MIN ? FAST_CHUNK_MIN : bytes > FAST_CHUNK_MAX ? FAST_CHUNK_MAX : bytes;
    return before;
}

struct FastLines {
    ModelReader *reader;
    char comment;       // the reader's comment character
    char *buffer;       // size bytes
    size_t size;
    size_t begin, end;  // unread bytes are buffer[begin, end)
    int atEnd;          // the file gave no more bytes
    Layer *layer;       // the current layer, found since the last general line
};

FastLines *fastLinesCreate(ModelReader *reader, char commentChar)
{
    FastLines *fast = new (std::nothrow) FastLines();
    if (!fast) return nullptr;
    fast->size = (size_t)chunkBytes;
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
    free(fast->buffer);
    delete fast;
}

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
    // moved up so that zeros lead, and combined in three multiplications.
    uint64_t d = w - threes;
    if (n < 8) d = (d & ((1ull << (8 * n)) - 1)) << (8 * (8 - n));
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
static const char *fastNumber(const char *p, const char *end, FastToken *token)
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
static int fastTokens(const char *p, const char *end, FastToken *tokens)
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

// ---- [SECTION] lines -----------------------------------------------------------------

static int fastPoint(ModelReader *reader, const FastToken *t, int count)
{
    if (count != 4 || t[0].intValue <= 0) return 0;
    return modelAddPoint(reader->model, t[0].intValue, t[1].value, t[2].value, t[3].value);
}

// The current layer as the general path finds it, without its report of a
// missing layer (the general path makes that report itself). Only lines of
// the general path change the current layer or move the layer table, so the
// record found stays right until the next of them.
static Layer *fastLayer(FastLines *fast)
{
    if (fast->layer) return fast->layer;
    ModelReader *reader = fast->reader;
    fast->layer = (Layer *)tableFindName(&reader->model->layers, reader->currentLayer);
    return fast->layer;
}

// The forms of the triangles section, read as the general path reads them;
// 0 for a line it would refuse with a message.
static int fastPolygon(FastLines *fast, const FastToken *t, int count)
{
    for (int i = 0; i < count; i++)
        if (!t[i].isInt) return 0;
    int vertices[FAST_TOKENS], n = 0, first = 1, group = 0;
    switch (t[0].intValue) {
    case 0:
    case 3:
        if (count < 4) return 0;
        n = 3;
        if (t[0].intValue == 3) group = count > 4 ? t[4].intValue : 3;
        break;
    case 1:
    case 4:
        if (count < 5) return 0;
        n = 4;
        if (t[0].intValue == 4) group = count > 5 ? t[5].intValue : 4;
        break;
    case 2:
        if (count < 4) return 0;
        n = count - 1;
        break;
    case 5:
        if (count < 5) return 0;
        n = count - 2;
        group = t[1].intValue;
        first = 2;
        break;
    default:
        return 0;
    }
    Layer *layer = fastLayer(fast);
    if (!layer) return 0;
    for (int i = 0; i < n; i++) vertices[i] = t[first + i].intValue;
    // A refused polygon only skips the line, silently, as in the general path.
    readerAddPolygon(fast->reader->model, layer, n, vertices, group);
    return 1;
}

// 1 when the line was handled here.
static int fastLine(FastLines *fast, const char *line, size_t length)
{
    if (length == 0 || line[0] == fast->comment) return 1; // no tokens
    FastToken tokens[FAST_TOKENS];
    int count = fastTokens(line, line + length, tokens);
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

static void refill(FastLines *fast, int file)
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
        refill(fast, file);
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
        size_t left = fast->end - fast->begin;
        const char *piece = fast->buffer + fast->begin;
        const char *feed = (const char *)memchr(piece, '\n', left);
        if (!feed && !fast->atEnd) {
            if (left < fast->size) {
                refill(fast, file);
                continue;
            }
            fast->layer = nullptr;
            return fastLongLine(fast, file, line, most);
        }
        if (left == 0) return 0;
        size_t taken = feed ? (size_t)(feed - piece) + 1 : left;
        fast->begin += taken;
        if (fastOverLong(piece, taken, most)) return 2; // refused whole, never split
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
