// The model reader's fast path for number lines against its general path:
// every model fixture, the kit's models and generated grids load to the same
// records, slots, messages and line numbers both ways, at several chunk
// sizes; and lines the fast path must hand on keep their exact messages.
#include "model/model_fast_lines.h"
#include "tests/model/model_dump.h"
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Loads one file twice, with the fast path on and then off, and holds the two dumps as text so
// that equality of strings means equality of the loads. A test gets the pair from loadBoth, which
// calls dumpOne once per setting, and passes it to expectSame. Since two loads that fail alike
// would also match, the tests add checks on counts, values or messages from an ordinary load. The
// two reader settings are global, so dumpOne puts back what it found.
struct Loads {
    std::string fast, general;
};

std::string dumpOne(const std::string &path, const char *folder, int fast, int chunk)
{
    // The setters return the previous value, which is restored below; otherwise the ordinary loads
    // in the tests would run with the last setting tried here.
    int oldFast = modelSetFastLines(fast);
    int oldChunk = modelSetFastLinesChunk(chunk);
    Model *model = modelLoad(path.c_str(), folder);
    // Taken straight after the load and before modelFree, as the dump walks the live tables. The
    // Model may be null here, and the dump then holds the message and a mark for no Model.
    std::string dump = modelDump(model, modelLastError());
    modelFree(model);
    modelSetFastLines(oldFast);
    modelSetFastLinesChunk(oldChunk);
    return dump;
}

Loads loadBoth(const std::string &path, const char *folder = nullptr, int chunk = 1 << 18)
{
    // Members in braces are evaluated from left to right, so the fast load comes first. The second
    // load gets higher serials, which the dump evens out by writing them relative to the first.
    return Loads{dumpOne(path, folder, 1, chunk), dumpOne(path, folder, 0, chunk)};
}

std::string sourceDir()
{
    // Without the variable, the tests expect to run two folders below the top of the source tree.
    const char *dir = getenv("VELMORA_SOURCE_DIR");
    return dir ? dir : "../..";
}

// Every ".mod" file under folder and its sub-folders, sorted.
std::vector<std::string> modFiles(const std::string &folder)
{
    std::vector<std::string> out;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception. The callers check the number of files found for that reason.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".mod") out.push_back(it->path().string());
    // Directory order is unspecified; sorting makes failures come in the same order on every
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

// The first line where two dumps differ, for a readable failure.
std::string firstDifference(const std::string &a, const std::string &b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    // Steps back to the start of the line that differs. Both texts are equal up to that point, so
    // a position found in one is valid in the other, and it never exceeds either length, as substr
    // requires.
    size_t from = a.rfind('\n', at);
    from = from == std::string::npos ? 0 : from;
    return "fast: " + a.substr(from, 160) + "\ngeneral: " + b.substr(from, 160);
}

void expectSame(const Loads &loads, const std::string &what)
{
    // Compares inside EXPECT_TRUE so that a failure prints two short extracts and not both dumps,
    // which are huge for the large grids. The extracts are built only on failure.
    EXPECT_TRUE(loads.fast == loads.general) << what << "\n" << firstDifference(loads.fast, loads.general);
}

// A k x k grid of squares as an exporter writes it, with the layout
// variations of real files.
struct GridStyle {
    const char *name;
    const char *lineEnd;
    bool comments;   // comment and blank lines between the data
    bool indent;     // blanks and tabs before and between the numbers
    bool finalFeed;  // a line feed after the last line
    bool quads;      // type 1 squares instead of two type 0 triangles
};

std::string grid(int k, const GridStyle &style)
{
    std::string s = "# generated grid";
    auto line = [&](const std::string &text) {
        // The line end goes before the text, not after it, so the last line stays open until
        // finalFeed closes it.
        s += style.lineEnd;
        s += text;
    };
    line("version 2");
    line("points");
    char b[128];
    // Points are numbered from 1, row by row, so the point at x, y has number y * (k + 1) + x + 1.
    // The triangles below rely on this.
    int n = 1;
    for (int y = 0; y <= k; y++)
        for (int x = 0; x <= k; x++, n++) {
            snprintf(b, sizeof b, style.indent ? "  %d\t%.4f  %.3f %.5f " : "%d %.4f %.3f %.5f", n,
                     x * 0.125, y * -0.1, ((x * 7 + y * 13) % 17) * 0.0625);
            line(b);
            // 97 is not tied to the row length, so the extra lines fall at changing places in the
            // rows.
            if (style.comments && n % 97 == 0) {
                line("# a note");
                line("");
                line("   ");
            }
        }
    line("layer grid 0.7 0.7 0.7 singlesided");
    line("triangles");
    for (int y = 0; y < k; y++)
        for (int x = 0; x < k; x++) {
            // These are the square's corner in this row and the one above it in the next. With k =
            // 7, x = 0 and y = 1 they are 9 and 17, and the square is 9, 10, 18, 17.
            int a = y * (k + 1) + x + 1, c = a + k + 1;
            if (style.quads) {
                snprintf(b, sizeof b, "1 %d %d %d %d", a, a + 1, c + 1, c);
                line(b);
            } else {
                // Both triangles use the diagonal from a to c + 1. With indent set, just the first
                // gets odd spacing, so the two layouts alternate from line to line.
                snprintf(b, sizeof b, style.indent ? "0  %d\t%d %d" : "0 %d %d %d", a, a + 1, c + 1);
                line(b);
                snprintf(b, sizeof b, "0 %d %d %d", a, c + 1, c);
                line(b);
            }
            if (style.comments && (x + y) % 53 == 0) line("#");
        }
    if (style.finalFeed) s += style.lineEnd;
    return s;
}

// The first style is the plain case, the next three each vary the layout in their own way, and the
// last mixes every variation with squares.
const GridStyle gridStyles[] = {
    {"plain", "\n", false, false, true, false},
    {"crlf", "\r\n", false, false, true, false},
    {"comments", "\n", true, false, true, false},
    {"indented", "\n", false, true, false, false},
    {"quads", "\r\n", true, true, false, true},
};

} // namespace

TEST(ModelFastPath, EveryFixtureAndKitModelLoadsTheSameBothWays)
{
    std::vector<std::string> files = modFiles(sourceDir() + "/tests");
    // An empty list would let the comparison loop pass without loading anything, so the test stops
    // here instead. The second count below does the same for the other folders.
    ASSERT_GT(files.size(), 10u) << "the model fixtures were not found under " << sourceDir();
    for (const char *folder : {"/fuzz/seeds", "/data/orvalo"}) {
        std::vector<std::string> more = modFiles(sourceDir() + folder);
        files.insert(files.end(), more.begin(), more.end());
    }
    ASSERT_GT(files.size(), 60u) << "the kit's models were not found under " << sourceDir();
    const std::string kitFolder = sourceDir() + "/data/orvalo";
    for (const std::string &f : files)
        for (int chunk : {1024, 1500, 4096, 1 << 18}) {
            // Different chunk sizes move the chunk ends to other places in the same text, so a
            // line that is cut in one run is whole in another.
            expectSame(loadBoth(f, nullptr, chunk), f + " chunk " + std::to_string(chunk));
            // The load with a given folder is repeated at one chunk size only, to keep the run
            // short.
            if (chunk == 1500) expectSame(loadBoth(f, kitFolder.c_str(), chunk), f + " with a folder");
        }
}

TEST(ModelFastPath, KitModelsStillLoadWithTheirChildren)
{
    // The comparison above is only as good as the loads: the kit's top model
    // has children, layers and polygons in both.
    Model *model = modelLoad((sourceDir() + "/data/orvalo/arm.mod").c_str(), nullptr);
    ASSERT_NE(nullptr, model) << lastError();
    int triangles = 0, children = 0;
    // Statistics that are not wanted may be passed as null.
    modelTriangleStats(model, &triangles, nullptr, &children, nullptr);
    EXPECT_GT(triangles, 100);
    EXPECT_GT(children, 1);
    modelFree(model);
}

TEST(ModelFastPath, GeneratedGridsLoadTheSameBothWays)
{
    for (const GridStyle &style : gridStyles)
        for (int k : {1, 7, 60, 230}) {
            // The style and the size are part of the name, so no grid replaces another while the
            // test runs.
            std::string path = std::string("mem/grid_") + style.name + std::to_string(k) + ".mod";
            mount(path, grid(k, style));
            for (int chunk : {1024, 1111, 65536}) {
                if (k > 100 && chunk != 1111) continue; // one size suffices for the large grid
                Loads loads = loadBoth(path, nullptr, chunk);
                expectSame(loads, path + " chunk " + std::to_string(chunk));
            }
            // Loads once more with the normal settings and checks against the grid itself, which
            // the comparison of two dumps cannot do.
            Model *model = modelLoad(path.c_str(), nullptr);
            ASSERT_NE(nullptr, model) << path << ": " << lastError();
            EXPECT_EQ((k + 1) * (k + 1), modelPointCount(model)) << path;
            int triangles = 0;
            modelTriangleStats(model, &triangles, nullptr, nullptr, nullptr);
            // A square counts as two triangles, so the formula holds for the quads style too: k =
            // 230 gives 105800 either way.
            EXPECT_EQ(2 * k * k, triangles) << path;
            modelFree(model);
        }
    fileUnmountAll();
}

// Lines the fast path must hand to the general path: the load ends (or goes
// on) with the general path's message and line number, counted over the
// lines the fast path skipped.
TEST(ModelFastPath, UnusualLinesKeepTheirMessagesAndLineNumbers)
{
    // Long enough to take any line it is added to past 1023 bytes.
    const std::string pad(1100, ' ');
    struct Case {
        const char *what;
        std::string text;
        bool loads;
        std::string error; // "" for none; else message and line
        int line;
        // Checked only when the load succeeds, so the failing cases leave it at 0.
        int points;
    };
    // Many cases put a point that is too short after the unusual line. Its error proves two things
    // at once: the unusual line was passed without stopping the load, and it was counted once. In
    // the case with control bytes, the 7 characters of the point and 1016 blanks make exactly 1023
    // bytes before the carriage returns start.
    const Case cases[] = {
        {"point index 0 fails silently", "points\n# c\n\n1 0 0 0\n0 0 0 0\n", false, "", 0, 0},
        {"too few tokens", "points\n1 0 0 0\n\n  \n2 1 1\n", false, "Bad point definition", 5, 0},
        {"too many tokens are ignored", "points\n1 0 0 0 5\n2 1 2 3\n", true, "", 0, 2},
        {"a word", "points\n1 0 abc 0\n2 1 1\n", false, "Bad point definition", 3, 0},
        {"1.2.3 and 1e9 are words", "points\n1 1.2.3 1e9 0\n2 1\n", false, "Bad point definition", 3, 0},
        {"1e9999 is a word", "points\n1 1e9999 0 0\n", true, "", 0, 1},
        {"quotes", "points\n1 \"2\" 0 0\n2 \"3 4\" 0\n", false, "Bad point definition", 3, 0},
        {"a real first token is no data line", "points\n1.5 0 0 0\n2 0 0 0\n", true, "", 0, 1},
        {"a line over 1023 bytes is refused whole", "points\n1 0 0 0" + pad + "\n2 1\n", false,
         "Bad point definition", 3, 0},
        {"trailing control bytes past 1023 bytes are no excess",
         "points\n1 0 0 0" + std::string(1016, ' ') + std::string(40, '\r') + "\n2 1\n", false,
         "Bad point definition", 3, 0},
        {"a long line behind a zero byte is its text before the zero",
         std::string("points\n1 0 0 0") + '\0' + pad + "\n2 1\n", false, "Bad point definition", 3, 0},
        {"a zero byte ends the line", std::string("points\n1 0 0 0") + '\0' + " junk\n2 1\n", false,
         "Bad point definition", 3, 0},
        {"a data line before any section", "# top\n\n1 0 0 0\n", false, "Bad point or triangle data", 3, 0},
        {"triangles before any layer go on",
         "points\n1 0 0 0\n2 1 0 0\n3 0 1 0\ntriangles\n\n0 1 2 3\n", true, "layer does not exist", 7, 3},
        {"a bad triangle type", "points\n1 0 0 0\nlayer a 1 1 1 singlesided\ntriangles\n#\n7 1 2 3\n", false,
         "Bad triangle definition", 6, 0},
        {"a short triangle", "points\n1 0 0 0\nlayer a 1 1 1 singlesided\ntriangles\n0 1 1\n", false,
         "Bad triangle definition", 5, 0},
        {"CR LF ends", "points\r\n1 0 0 0\r\n\r\n2 1 1\r\n", false, "Bad point definition", 4, 0},
        {"no line feed at the end", "points\n1 0 0 0\n2 5 5 5", true, "", 0, 2},
    };
    for (const Case &c : cases) {
        mount("mem/case.mod", c.text);
        // The small chunk is shorter than the padded lines and the large one holds a whole case,
        // so both situations are covered.
        for (int chunk : {1024, 1 << 18}) {
            Loads loads = loadBoth("mem/case.mod", nullptr, chunk);
            expectSame(loads, c.what);
        }
        Model *model = modelLoad("mem/case.mod", nullptr);
        EXPECT_EQ(c.loads, model != nullptr) << c.what << ": " << lastError();
        // "(null)" is how lastError reports that there is no message. The point with index 0 needs
        // this: its load fails and yet leaves none.
        EXPECT_EQ(c.error.empty() ? "(null)" : at(c.error, "mem/case.mod", c.line), lastError()) << c.what;
        if (model) {
            EXPECT_EQ(c.points, modelPointCount(model)) << c.what;
        }
        modelFree(model);
    }
    fileUnmountAll();
}

TEST(ModelFastPath, NumbersConvertAsTheGeneralPathConvertsThem)
{
    // Values either side of float rounding, long mantissas, signs and zeros.
    const char *numbers[] = {"0.1", "-0.0", "-0", ".5", "-.5", "5.", "0.30000001192092896",
                             "16777217", "123456789", "0.000001", "3.4028235", "1234567890123456.75",
                             "0.12345678901234567890123", "999999999.5", "-2147483.648", "7"};
    // Pairs each of the 16 values with every other and itself, which makes 256 points with the
    // first value in x and z and the second in y. Among them 16777217 is the first whole number a
    // float cannot hold, so it has to be rounded.
    std::string text = "points\n";
    int n = 0;
    for (const char *x : numbers)
        for (const char *y : numbers) text += std::to_string(++n) + " " + x + " " + y + " " + x + "\n";
    mount("mem/numbers.mod", text);
    Loads loads = loadBoth("mem/numbers.mod");
    // The dump holds bit patterns, so a last digit rounded differently or a lost minus sign on
    // zero is enough to fail.
    expectSame(loads, "numbers");
    Model *model = modelLoad("mem/numbers.mod", nullptr);
    ASSERT_NE(nullptr, model) << lastError();
    EXPECT_EQ(n, modelPointCount(model));
    ModelPoint *p = modelFindPoint(model, 1); // 0.1 0.1 0.1
    ASSERT_NE(nullptr, p);
    // An exact comparison on purpose: the text 0.1 must become the same float that the compiler
    // makes of the literal.
    EXPECT_EQ(0.1f, p->x);
    modelFree(model);
    fileUnmountAll();
}
