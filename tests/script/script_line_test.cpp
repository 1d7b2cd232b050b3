// LineScript: line reading, comments, tokens, classification, values,
// aborting and nested runs.
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs scriptRead over small texts mounted in memory and checks what its callback sees. For each
// line that is neither blank nor a comment, the reader calls back with the context pointer, and
// the callback asks global accessors for the tokens, values and line number. Those answers exist
// only during a run, so the callbacks copy what they need into the context and the tests compare
// it afterwards. Each mounted text has to stay mounted until its run is over.
struct Line {
    int number;
    std::vector<std::string> tokens;
};

// Copies each token into a std::string, because the accessors answer nothing once the run has
// ended.
void collect(void *context)
{
    Line line;
    line.number = scriptLineNumber();
    for (int i = 0; i < scriptTokenCount(); i++) line.tokens.push_back(scriptTokenText(i));
    ((std::vector<Line> *)context)->push_back(line);
}

// The text goes through a mounted file, so callers get the same path as a script on disk.
// Unmounting drops every mounted text, so a test must not keep others mounted across this call.
std::vector<Line> readText(const std::string &text, int *result = nullptr)
{
    fileMountMemory("mem/script.txt", text.data(), (long)text.size());
    std::vector<Line> lines;
    int ok = scriptRead("mem/script.txt", "#", 1, collect, &lines);
    if (result) *result = ok;
    fileUnmountAll();
    return lines;
}

// An empty answer means that the callback was not called for the line, as happens for a comment or
// a line of blanks.
std::vector<std::string> tokensOf(const std::string &line)
{
    std::vector<Line> lines = readText(line + "\n");
    return lines.empty() ? std::vector<std::string>() : lines[0].tokens;
}

} // namespace

TEST(LineScript, TokenizesByBlanksAndQuotes)
{
    struct Case { const char *line; std::vector<std::string> tokens; };
    // The rows fix the less obvious rules. A # starts a comment only in the first column, so "  #
    // x" gives two tokens. A quote opens a token only at its start, and one inside a word is an
    // ordinary character. An empty quoted token ends the line, dropping b, and an unclosed quote
    // runs to the line's end.
    const Case cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"  # x", {"#", "x"}},
        {"a b # c", {"a", "b", "#", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y\"", {"x\"y\""}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"a \"\" b", {"a"}},
        {"a \"open to the end", {"a", "open to the end"}},
        {"trailing   ", {"trailing"}},
        {"# comment", {}},
        {"   ", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(c.tokens, tokensOf(c.line)) << c.line;
}

TEST(LineScript, LineNumbersCountBlankAndCommentLines)
{
    int ok = 0;
    std::vector<Line> lines = readText("# head\r\n\r\none 1\r\n   \r\n  # two\r\nlast", &ok);
    EXPECT_EQ(1, ok);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(3, lines[0].number);
    EXPECT_EQ(5, lines[1].number);
    EXPECT_EQ(6, lines[2].number);
    EXPECT_EQ(std::vector<std::string>({"last"}), lines[2].tokens);
}

TEST(LineScript, LimitsOnTokensLinesAndTokenLength)
{
    std::string many;
    // 300 words take 600 bytes, well under the line limit, so it is the token limit of 256 that
    // cuts the list.
    for (int i = 0; i < 300; i++) many += "w ";
    EXPECT_EQ(256u, tokensOf(many).size());

    // The 45 characters past 255 are dropped and do not become a token of their own, so "next" is
    // still the second token.
    std::vector<std::string> longToken = tokensOf(std::string(300, 'k') + " next");
    ASSERT_EQ(2u, longToken.size());
    EXPECT_EQ(std::string(255, 'k'), longToken[0]);
    EXPECT_EQ("next", longToken[1]);

    // A physical line over 1023 bytes is refused whole: none of it reaches
    // the callback, and the next line keeps its own number.
    std::string longLine;
    while (longLine.size() < 1500) longLine += "abcd ";
    testing::internal::CaptureStderr();
    std::vector<Line> lines = readText("# a comment hiding a record behind it " + longLine +
                                       "\nafter\n" + longLine + "\r\n");
    EXPECT_EQ("mem/script.txt:1: line longer than 1023 bytes, refused\n"
              "mem/script.txt:3: line longer than 1023 bytes, refused\n",
              testing::internal::GetCapturedStderr());
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(2, lines[0].number);
    // Exactly 1023 bytes of text, with CR LF or at the very end, is a line.
    lines = readText(std::string(1023, 'x') + "\r\n" + std::string(1023, 'y'));
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(std::string(255, 'x'), lines[0].tokens[0]);
    EXPECT_EQ(2, lines[1].number);
}

namespace {

struct Value { std::string text; int kind; int i; float f; };

void collectValues(void *context)
{
    for (int k = 0; k < scriptTokenCount(); k++) {
        // The order of the questions decides the kind if more than one would say yes; 0 marks a
        // token that none of them claims.
        int kind = scriptTokenIsInt(k) ? SCRIPT_INT : scriptTokenIsReal(k) ? SCRIPT_REAL : scriptTokenIsWord(k) ? SCRIPT_WORD : 0;
        ((std::vector<Value> *)context)->push_back(Value{scriptTokenText(k), kind, scriptTokenInt(k), scriptTokenFloat(k)});
    }
}

} // namespace

TEST(LineScript, ClassifiesTokensAndConvertsValues)
{
    // Digits and minus signs alone make an integer, even "-" or "1-2", whose value stops at the
    // second minus. One point makes a real, whose scriptTokenInt answer is 0, and a second point
    // or any other character makes a word with both values 0. The last row shows that too large an
    // integer stops at 2147483647.
    const Value expected[] = {
        {"7", SCRIPT_INT, 7, 7.0f},         {"-3", SCRIPT_INT, -3, -3.0f},
        {"-", SCRIPT_INT, 0, 0.0f},         {"1-2", SCRIPT_INT, 1, 1.0f},
        {"--", SCRIPT_INT, 0, 0.0f},        {"1.5", SCRIPT_REAL, 0, 1.5f},
        {".5", SCRIPT_REAL, 0, 0.5f},       {"5.", SCRIPT_REAL, 0, 5.0f},
        {"-.5", SCRIPT_REAL, 0, -0.5f},     {".", SCRIPT_REAL, 0, 0.0f},
        {"2.9", SCRIPT_REAL, 0, 2.9f},      {"-2.9", SCRIPT_REAL, 0, -2.9f},
        {"1.2.3", SCRIPT_WORD, 0, 0.0f},    {"1e3", SCRIPT_WORD, 0, 0.0f},
        {"+5", SCRIPT_WORD, 0, 0.0f},       {"abc", SCRIPT_WORD, 0, 0.0f},
        {"99999999999", SCRIPT_INT, 2147483647, 2147483647.0f},
    };
    // All texts share one line, so token k belongs to row k; the trailing blank adds no token.
    std::string text;
    for (const Value &v : expected) text += v.text + " ";
    fileMountMemory("mem/values", text.data(), (long)text.size());
    std::vector<Value> got;
    ASSERT_EQ(1, scriptRead("mem/values", "#", 1, collectValues, &got));
    fileUnmountAll();
    // Must hold before the loop, which uses got's indexes on expected.
    ASSERT_EQ(sizeof expected / sizeof expected[0], got.size());
    for (size_t k = 0; k < got.size(); k++) {
        EXPECT_EQ(expected[k].kind, got[k].kind) << got[k].text;
        EXPECT_EQ(expected[k].i, got[k].i) << got[k].text;
        EXPECT_FLOAT_EQ(expected[k].f, got[k].f) << got[k].text;
    }
}

namespace {

// The integers start at -1, which neither expected value equals, and each outOfRange entry holds 1
// when its check passed.
struct Probe { int intOf29 = -1, intOfMinus29 = -1; int outOfRange[6]; };

void probe(void *context)
{
    Probe *p = (Probe *)context;
    // The integer value of a real is kept even though scriptTokenInt hides it:
    // it shows through the real's float value truncated toward zero.
    p->intOf29 = (int)scriptTokenFloat(0);
    p->intOfMinus29 = (int)scriptTokenFloat(1);
    // With two tokens n is 2, the first index past the end; -1 tests the other side.
    int n = scriptTokenCount();
    p->outOfRange[0] = scriptTokenText(n) == nullptr;
    p->outOfRange[1] = scriptTokenText(-1) == nullptr;
    p->outOfRange[2] = scriptTokenIs(nullptr, 0) == 0;
    p->outOfRange[3] = scriptTokenIs("2.9", 0) == 1;
    p->outOfRange[4] = scriptTokenInt(n) == 0 && scriptTokenFloat(n) == 0.0f;
    p->outOfRange[5] = scriptTokenIsInt(n) == 0 && scriptTokenIsWord(-1) == 0;
}

} // namespace

TEST(LineScript, AccessorsAnswerNothingOutsideTheLine)
{
    fileMountMemory("mem/probe", "2.9 -2.9\n", 9);
    Probe p;
    ASSERT_EQ(1, scriptRead("mem/probe", "#", 1, probe, &p));
    fileUnmountAll();
    EXPECT_EQ(2, p.intOf29);
    EXPECT_EQ(-2, p.intOfMinus29);
    for (int ok : p.outOfRange) EXPECT_EQ(1, ok);
    // Outside a run.
    EXPECT_EQ(0, scriptTokenCount());
    EXPECT_EQ(nullptr, scriptTokenText(0));
    EXPECT_EQ(0, scriptLineNumber());
    EXPECT_EQ(nullptr, scriptFileName());
    // There is no run to stop here, so the call only has to return.
    scriptAbort();
}

namespace {

void abortOnThree(void *context)
{
    ((std::vector<int> *)context)->push_back(scriptLineNumber());
    if (scriptLineNumber() == 3) scriptAbort();
}

} // namespace

TEST(LineScript, AbortStopsTheRunAndFailures)
{
    std::string text;
    for (int i = 1; i <= 10; i++) text += "line " + std::to_string(i) + "\n";
    fileMountMemory("mem/ten", text.data(), (long)text.size());
    std::vector<int> seen;
    // An abort makes the result 0, the same answer as for a file that cannot be opened.
    EXPECT_EQ(0, scriptRead("mem/ten", "#", 1, abortOnThree, &seen));
    EXPECT_EQ(std::vector<int>({1, 2, 3}), seen);
    // The file was closed: all five handles are free again.
    int h[5];
    for (int &x : h) EXPECT_GE(x = fileOpen("mem/ten", "rb"), 0);
    for (int x : h) fileClose(x);
    fileUnmountAll();

    EXPECT_EQ(0, scriptRead("mem/missing", "#", 1, abortOnThree, &seen));
    EXPECT_EQ(0, scriptRead(nullptr, "#", 1, abortOnThree, &seen));
    EXPECT_EQ(0, scriptRead("mem/ten", nullptr, 1, abortOnThree, &seen));
    EXPECT_EQ(0, scriptRead("mem/ten", "#", 1, nullptr, &seen));
    std::vector<Line> none;
    fileMountMemory("mem/comments", "# a\n\n#b\n", 8);
    // A file with nothing but comments and blanks is still a successful run, just one without
    // callbacks.
    EXPECT_EQ(1, scriptRead("mem/comments", "#", 1, collect, &none));
    EXPECT_TRUE(none.empty());
    fileUnmountAll();
}

namespace {

struct Nested { std::vector<std::string> outer; std::vector<Line> inner; std::string nameDuring; };

void outerLine(void *context)
{
    Nested *n = (Nested *)context;
    // The token is taken before the nested run, since afterwards the accessors no longer describe
    // the outer line.
    n->outer.push_back(scriptTokenText(0));
    if (scriptTokenIs("include", 0)) {
        scriptRead("mem/inner", "#", 1, collect, &n->inner);
        // scriptFileName is null here, as the inner run has ended and the outer line's state does
        // not come back within this callback.
        n->nameDuring = scriptFileName() ? scriptFileName() : "none";
    }
}

} // namespace

TEST(LineScript, NestedRunLeavesTheOuterRunIntact)
{
    fileMountMemory("mem/outer", "a\ninclude\nb\n", 12);
    fileMountMemory("mem/inner", "x 1\ny 2\n", 8);
    Nested n;
    EXPECT_EQ(1, scriptRead("mem/outer", "#", 1, outerLine, &n));
    fileUnmountAll();
    // "b" arrives after the include, so the outer run kept its place in its own file.
    EXPECT_EQ(std::vector<std::string>({"a", "include", "b"}), n.outer);
    EXPECT_EQ(2u, n.inner.size());
    EXPECT_EQ("none", n.nameDuring); // between the inner run's end and the callback's return
}
