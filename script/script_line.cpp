// LineScript: reads a text file line by line, drops comment and blank
// lines, splits each line into classified tokens and hands it to a callback.
#include "script/script.h"
#include "script/script_source.h"
#include "platform/platform_util.h"
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

struct ScriptRun {
    int file;                       // handle of the open file
    std::string path;               // path as the caller gave it
    std::string printable;          // the path with control bytes shown as '?' 
    int lineNumber;                 // lines read so far (1-based during a callback)
    int maxLineLength;              // bytes of the line buffer, terminator included
    int tokenCount;                 // tokens on the current line
    char line[SCRIPT_LINE_MAX];     // the current line
    char tokens[SCRIPT_TOKEN_MAX][SCRIPT_TOKEN_TEXT];
    int kinds[SCRIPT_TOKEN_MAX];    // SCRIPT_INT, SCRIPT_REAL or SCRIPT_WORD
    int intValues[SCRIPT_TOKEN_MAX];
    float realValues[SCRIPT_TOKEN_MAX];
    int lengths[SCRIPT_TOKEN_MAX];  // length of each token before any cut
    int aborted;                    // set by scriptAbort
    const char *comments;           // comment characters (not copied)
    int commentCount;
    ScriptSourceFn source;          // reads the lines instead of fileReadLine, or null
    void *sourceContext;
};

static ScriptRun *current = nullptr; // the run the accessors answer for

// Integer text: optional '-', digits up to the first other character.
static int integerValue(const char *t)
{
    long long v = 0;
    int negative = 0;
    if (*t == '-') { negative = 1; t++; }
    while (*t >= '0' && *t <= '9') {
        v = v * 10 + (*t++ - '0');
        if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1; // saturate
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return (int)v;
}

// Real text: decimal conversion in double (independent of the locale),
// rounded to float; the longest prefix that converts.
static float realValue(const char *t, size_t n)
{
    double d = 0.0;
    std::from_chars_result r = std::from_chars(t, t + n, d);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: keep the sign, saturate.
        d = strtod(std::string(t, n).c_str(), nullptr);
    } else if (r.ec != std::errc()) {
        d = 0.0;
    }
    return (float)d;
}

static int truncated(float f)
{
    if (!(f == f)) return 0;
    if (f >= 2147483647.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return (int)f;
}

static void classify(ScriptRun *run, int i, size_t n)
{
    const char *t = run->tokens[i];
    int dots = 0, other = 0;
    for (size_t k = 0; k < n; k++) {
        char c = t[k];
        if (c == '.') dots++;
        else if (c != '-' && (c < '0' || c > '9')) other = 1;
    }
    if (other || dots > 1) {
        run->kinds[i] = SCRIPT_WORD;
        run->intValues[i] = 0;
        run->realValues[i] = 0.0f;
    } else if (dots == 0) {
        run->kinds[i] = SCRIPT_INT;
        run->intValues[i] = integerValue(t);
        run->realValues[i] = (float)run->intValues[i];
    } else {
        run->kinds[i] = SCRIPT_REAL;
        run->realValues[i] = realValue(t, n);
        run->intValues[i] = truncated(run->realValues[i]);
    }
}

static void tokenize(ScriptRun *run)
{
    run->tokenCount = 0;
    const char *p = run->line;
    if (!*p) return;
    for (int c = 0; c < run->commentCount; c++)
        if (p[0] == run->comments[c]) return;
    while (run->tokenCount < SCRIPT_TOKEN_MAX && *p) {
        while (*p == ' ' || *p == '\t') p++;
        const char *start, *end;
        if (*p == '"') {
            start = ++p;
            while (*p && *p != '"') p++;
        } else {
            start = p;
            while (*p && *p != ' ' && *p != '\t') p++;
        }
        end = p;
        if (*p) p++; // past the closing quote or blank
        size_t n = (size_t)(end - start);
        if (n == 0) return;
        int i = run->tokenCount++;
        run->lengths[i] = (int)n;
        if (n > SCRIPT_TOKEN_TEXT - 1) n = SCRIPT_TOKEN_TEXT - 1; // cut long tokens
        memcpy(run->tokens[i], start, n);
        run->tokens[i][n] = '\0';
        classify(run, i, n);
    }
}

// Reads up to the next line with tokens; 0 at the end of the file.
static int nextLine(ScriptRun *run)
{
    for (;;) {
        run->line[0] = '\0';
        int tooLong = 0;
        if (run->source) {
            int consumed = 0;
            int got = run->source(run->sourceContext, run->file, run->line, run->maxLineLength, &consumed);
            run->lineNumber += consumed;
            if (!got) return 0;
            tooLong = got == 2;
        } else {
            if (fileAtEnd(run->file)) return 0;
            // Nothing read: the end, or a read error, which ends the file too
            // (retrying a stream that cannot be read would never finish).
            if (!fileReadWholeLine(run->line, run->maxLineLength, run->file, &tooLong)) return 0;
        }
        run->lineNumber++;
        if (tooLong) {
            // Refused whole: a tail read as a line of its own could carry a
            // record hidden behind a comment.
            fprintf(stderr, "%s:%d: line longer than %d bytes, refused\n", run->printable.c_str(),
                    run->lineNumber, run->maxLineLength - 1);
            continue;
        }
        tokenize(run);
        if (run->tokenCount > 0) return 1;
    }
}

static std::string refusal; // see scriptRefusal

const char *scriptRefusal() { return refusal.empty() ? nullptr : refusal.c_str(); }

int scriptRead(const char *path, const char *commentChars, int commentCount,
               ScriptLineFn fn, void *context)
{
    int ok = scriptReadSource(path, commentChars, commentCount, nullptr, nullptr, fn, context,
                              SCRIPT_FILE_MAX);
    if (!ok && scriptRefusal()) fprintf(stderr, "%s\n", scriptRefusal());
    return ok;
}

int scriptReadSource(const char *path, const char *commentChars, int commentCount,
                     ScriptSourceFn next, void *source, ScriptLineFn fn, void *context,
                     long maxBytes)
{
    refusal.clear();
    if (!path || !fn || (!commentChars && commentCount > 0)) return 0;
    ScriptRun *run = new (std::nothrow) ScriptRun();
    if (!run) return 0;
    run->source = next;
    run->sourceContext = source;
    current = run;
    run->file = fileOpen(path, "rb");
    if (run->file < 0) {
        delete run;
        current = nullptr;
        return 0;
    }
    run->path = path;
    run->printable = platformPrintable(path);
    // The size of the file opened, before a line of it is read.
    long bytes = fileHandleSize(run->file);
    if (bytes < 0 || bytes > maxBytes) {
        refusal = run->printable + (bytes < 0 ? ": cannot read the file's size"
                                              : ": file larger than " + std::to_string(maxBytes) +
                                                    " bytes (" + std::to_string(bytes) + " bytes), not read");
        fileClose(run->file);
        delete run;
        current = nullptr;
        return 0;
    }
    run->lineNumber = 0;
    run->maxLineLength = SCRIPT_LINE_MAX;
    run->tokenCount = 0;
    run->aborted = 0;
    run->comments = commentChars;
    run->commentCount = commentCount > 0 ? commentCount : 0;
    while (!run->aborted && nextLine(run)) {
        fn(context);
        current = run; // a nested run may have ended and cleared it
    }
    int ok = !run->aborted;
    fileClose(run->file);
    delete run;
    current = nullptr;
    return ok;
}

static int validIndex(int index) { return current && index >= 0 && index < current->tokenCount; }

int scriptTokenCount() { return current ? current->tokenCount : 0; }

int scriptTokenIs(const char *text, int index)
{
    return text && validIndex(index) && strcmp(current->tokens[index], text) == 0;
}

int scriptTokenIsInt(int index) { return validIndex(index) && current->kinds[index] == SCRIPT_INT; }
int scriptTokenIsReal(int index) { return validIndex(index) && current->kinds[index] == SCRIPT_REAL; }
int scriptTokenIsWord(int index) { return validIndex(index) && current->kinds[index] == SCRIPT_WORD; }

int scriptTokenInt(int index)
{
    return scriptTokenIsInt(index) ? current->intValues[index] : 0;
}

float scriptTokenFloat(int index)
{
    if (!validIndex(index) || current->kinds[index] == SCRIPT_WORD) return 0.0f;
    return current->realValues[index];
}

int scriptTokenLength(int index) { return validIndex(index) ? current->lengths[index] : 0; }

const char *scriptTokenText(int index) { return validIndex(index) ? current->tokens[index] : nullptr; }
int scriptLineNumber() { return current ? current->lineNumber : 0; }
const char *scriptFileName() { return current ? current->path.c_str() : nullptr; }

void scriptAbort()
{
    if (current) current->aborted = 1;
}
