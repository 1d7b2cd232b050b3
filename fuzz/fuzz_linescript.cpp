// Fuzz target: LineScript over one memory file. Every callback reads every
// token through every accessor and compares the line with a reference
// reading of the same bytes made here; "abort" and "nest" lines exercise
// scriptAbort and a nested run.
#include "fuzz/fuzz_files.h"
#include "script/script.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct RefLine {
    int number;
    std::vector<std::string> tokens;
};

// The lines as fileReadWholeLine hands them out: whole lines up to a line
// feed, cut at a NUL, trailing control bytes dropped; a line whose text is
// longer than 1023 bytes is refused whole and reaches no callback.
std::vector<RefLine> referenceLines(const std::string &bytes)
{
    std::vector<RefLine> lines;
    size_t at = 0;
    int number = 0;
    while (at < bytes.size()) {
        size_t take = 0;
        while (at + take < bytes.size()) {
            take++;
            if (bytes[at + take - 1] == '\n') break;
        }
        std::string line = bytes.substr(at, take);
        at += take;
        line = line.substr(0, strlen(line.c_str()));
        while (!line.empty() && (unsigned char)line.back() < 0x20) line.pop_back();
        number++;
        if (line.size() > SCRIPT_LINE_MAX - 1) continue;
        RefLine ref{number, {}};
        if (!line.empty() && line[0] != '#') {
            size_t p = 0;
            while (ref.tokens.size() < SCRIPT_TOKEN_MAX && p < line.size()) {
                while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) p++;
                size_t start, end;
                if (p < line.size() && line[p] == '"') {
                    start = ++p;
                    while (p < line.size() && line[p] != '"') p++;
                } else {
                    start = p;
                    while (p < line.size() && line[p] != ' ' && line[p] != '\t') p++;
                }
                end = p;
                if (p < line.size()) p++;
                if (end == start) break;
                ref.tokens.push_back(line.substr(start, std::min(end - start, (size_t)SCRIPT_TOKEN_TEXT - 1)));
            }
        }
        if (!ref.tokens.empty()) lines.push_back(ref);
    }
    return lines;
}

int referenceKind(const std::string &t)
{
    int dots = 0;
    for (char c : t) {
        if (c == '.') dots++;
        else if (c != '-' && (c < '0' || c > '9')) return SCRIPT_WORD;
    }
    return dots == 0 ? SCRIPT_INT : dots == 1 ? SCRIPT_REAL : SCRIPT_WORD;
}

struct Run {
    const char *path;
    const std::vector<RefLine> *expected;
    size_t next;       // index of the next expected line
    int aborted;       // an "abort" line was seen
    int depth;         // nesting level of this run
    int *nestedRuns;   // nested runs started for this input
};

void checkTokens(const RefLine &ref)
{
    int count = scriptTokenCount();
    FUZZ_CHECK(count == (int)ref.tokens.size());
    FUZZ_CHECK(scriptLineNumber() == ref.number);
    for (int i = -2; i <= count + 1; i++) {
        const char *text = scriptTokenText(i);
        int valid = i >= 0 && i < count;
        FUZZ_CHECK((text != nullptr) == valid);
        int isInt = scriptTokenIsInt(i), isReal = scriptTokenIsReal(i), isWord = scriptTokenIsWord(i);
        int asInt = scriptTokenInt(i);
        float asFloat = scriptTokenFloat(i);
        FUZZ_CHECK(!scriptTokenIs(nullptr, i));
        if (!valid) {
            FUZZ_CHECK(!isInt && !isReal && !isWord && asInt == 0 && asFloat == 0.0f);
            FUZZ_CHECK(!scriptTokenIs("", i));
            continue;
        }
        FUZZ_CHECK(ref.tokens[i] == text);
        FUZZ_CHECK(scriptTokenIs(text, i));
        FUZZ_CHECK(isInt + isReal + isWord == 1);
        int kind = referenceKind(ref.tokens[i]);
        FUZZ_CHECK(kind == (isInt ? SCRIPT_INT : isReal ? SCRIPT_REAL : SCRIPT_WORD));
        if (isWord) FUZZ_CHECK(asInt == 0 && asFloat == 0.0f);
        if (isReal) FUZZ_CHECK(asInt == 0 && !std::isnan(asFloat));
        if (isInt) FUZZ_CHECK(asFloat == (float)asInt);
    }
}

void onLine(void *context)
{
    Run *run = (Run *)context;
    FUZZ_CHECK(!run->aborted);
    FUZZ_CHECK(run->next < run->expected->size());
    const RefLine &ref = (*run->expected)[run->next++];
    checkTokens(ref);
    FUZZ_CHECK(scriptFileName() && !strcmp(scriptFileName(), run->path));
    int abortHere = scriptTokenIs("abort", 0);
    if (scriptTokenIs("nest", 0) && run->depth < 2 && *run->nestedRuns < 4) {
        (*run->nestedRuns)++;
        Run inner{run->path, run->expected, 0, 0, run->depth + 1, run->nestedRuns};
        int ok = scriptRead(run->path, "#", 1, onLine, &inner);
        FUZZ_CHECK(ok == !inner.aborted);
        // Between the end of the inner run and the return, no run is current.
        FUZZ_CHECK(scriptTokenCount() == 0 && scriptTokenText(0) == nullptr);
    }
    if (abortHere) {
        scriptAbort();
        run->aborted = 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *path = "fuzz/input.txt";
    std::string bytes((const char *)data, size);
    fileMountMemory(path, bytes.data(), (long)bytes.size());
    std::vector<RefLine> expected = referenceLines(bytes);
    int nestedRuns = 0;
    Run run{path, &expected, 0, 0, 0, &nestedRuns};
    int ok = scriptRead(path, "#", 1, onLine, &run);
    FUZZ_CHECK(ok == !run.aborted);
    if (!run.aborted) FUZZ_CHECK(run.next == expected.size());
    FUZZ_CHECK(scriptTokenCount() == 0 && scriptFileName() == nullptr);
    fileUnmountAll();
    return 0;
}
