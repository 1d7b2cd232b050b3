// The parallel parse of points and triangles sections (on four threads,
// and in batches of one chunk on one) against the line-by-line path: the same records, slots, serials, boxes, messages and
// line numbers for every fixture, the kit's models and generated files that
// stop a batch in every way (keywords, refused polygons, long lines, moved
// points, mirrored layers, errors deep in a section); and which files get
// threads at all.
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

// Restores the reader's settings when a test ends.
struct Settings {
    int threads = modelSetLoadThreads(4);
    long minBytes = modelSetParallelMinBytes(0);
    int chunk = modelSetFastLinesChunk(1 << 18);
    ~Settings()
    {
        modelSetLoadThreads(threads);
        modelSetParallelMinBytes(minBytes);
        modelSetFastLinesChunk(chunk);
        modelSetFastLines(1);
    }
};

struct Load {
    std::string dump;
    int threads;
};

Load loadWith(const std::string &path, int threads, int chunk, int fast = 1, const char *folder = nullptr)
{
    modelSetLoadThreads(threads);
    modelSetFastLinesChunk(chunk);
    modelSetFastLines(fast);
    Model *model = modelLoad(path.c_str(), folder);
    Load load{modelDump(model, modelLastError()), modelLoadThreadsUsed()};
    modelFree(model);
    modelSetFastLines(1);
    return load;
}

std::string firstDifference(const std::string &a, const std::string &b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    size_t from = a.rfind('\n', at);
    from = from == std::string::npos ? 0 : from;
    return "one thread: " + a.substr(from, 200) + "\nfour threads: " + b.substr(from, 200);
}

// Loads the file with one and with four threads at each chunk size; the
// dumps must agree, and with the general path too.
void expectSameEveryWay(const std::string &path, const std::string &what, std::vector<int> chunks,
                        const char *folder = nullptr)
{
    std::string general = loadWith(path, 1, 1 << 18, 0, folder).dump;
    for (int chunk : chunks) {
        // Line by line (every file under the batch size), then in batches on
        // four threads and on one.
        long minBytes = modelSetParallelMinBytes(1L << 40);
        Load one = loadWith(path, 1, chunk, 1, folder);
        modelSetParallelMinBytes(minBytes);
        Load four = loadWith(path, 4, chunk, 1, folder), single = loadWith(path, 1, chunk, 1, folder);
        EXPECT_EQ(1, one.threads);
        EXPECT_TRUE(one.dump == four.dump) << what << " chunk " << chunk << "\n"
                                           << firstDifference(one.dump, four.dump);
        EXPECT_TRUE(one.dump == single.dump) << what << " chunk " << chunk << " (batches of one chunk)\n"
                                             << firstDifference(one.dump, single.dump);
        EXPECT_TRUE(one.dump == general) << what << " chunk " << chunk << " (general path)\n"
                                         << firstDifference(general, one.dump);
    }
}

std::string sourceDir()
{
    const char *dir = getenv("VELMORA_SOURCE_DIR");
    return dir ? dir : "../..";
}

std::vector<std::string> modFiles(const std::string &folder)
{
    std::vector<std::string> out;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".mod") out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A k x k grid: points, then one layer's triangles, with the twists a
// case asks for. Every twist is placed deep inside a section, where
// batches of small chunks meet it in their middle.
struct Twist {
    const char *name;
    bool mirrored = false;      // the layer has a mirror copy
    bool comments = false;      // comment and blank lines, CR LF ends
    bool gaps = false;          // point numbers with gaps and one given twice
    bool longLine = false;      // a 2000-byte comment in each section
    bool refused = false;       // triangles with an undefined point or group 7
    bool keywords = false;      // a version line in each section, a second layer
    bool moved = false;         // a later points section moves a point, then more triangles
    bool mixedTypes = false;    // types 1 to 5 and long polygons
    bool lines = false;         // a lines section in the layer after its triangles
    const char *badPoint = nullptr;    // a bad points line near the end of the points
    const char *badTriangle = nullptr; // a bad triangles line in the middle of the triangles
};

std::string twistedGrid(int k, const Twist &t)
{
    const char *end = t.comments ? "\r\n" : "\n";
    std::string s = std::string("# grid") + end + "points" + end;
    char b[256];
    auto line = [&](const std::string &text) { s += text + end; };
    int n = 0, points = (k + 1) * (k + 1);
    auto number = [&](int i) { return t.gaps ? i * 2 + (i > points / 2 ? 7 : 0) : i; };
    for (int y = 0; y <= k; y++)
        for (int x = 0; x <= k; x++) {
            n++;
            snprintf(b, sizeof b, "%d %.4f %.3f %.5f", number(n), x * 0.25 - 3, y * -0.5 + 1,
                     ((x * 7 + y * 13) % 17) * 0.0625 - 0.5);
            line(b);
            if (t.comments && n % 37 == 0) {
                line("# note");
                line("");
            }
            if (t.gaps && n == points / 3) line(std::to_string(number(2)) + " 0 0 0");
            if (t.longLine && n == points / 2) line("#" + std::string(2000, 'x'));
            if (t.keywords && n == points / 2) line("version 3");
            if (t.badPoint && n == points * 3 / 4) line(t.badPoint);
        }
    line(t.mirrored ? "layer grid 0.7 0.7 0.7 singlesided mirror x" : "layer grid 0.7 0.7 0.7 singlesided");
    line("triangles");
    int shapes = 0;
    for (int y = 0; y < k; y++)
        for (int x = 0; x < k; x++) {
            int a = number(y * (k + 1) + x + 1), bb = number(y * (k + 1) + x + 2);
            int c = number((y + 1) * (k + 1) + x + 1), d = number((y + 1) * (k + 1) + x + 2);
            shapes++;
            if (t.mixedTypes && shapes % 5 != 0) {
                switch (shapes % 5) {
                case 1: snprintf(b, sizeof b, "1 %d %d %d %d", a, bb, d, c); break;
                case 2: snprintf(b, sizeof b, "3 %d %d %d %d", a, bb, d, shapes % 4); break;
                case 3: snprintf(b, sizeof b, "5 %d %d %d %d %d %d", shapes % 5, a, bb, d, c, a); break;
                default: snprintf(b, sizeof b, "2 %d %d %d %d %d", a, bb, d, c, bb); break;
                }
                line(b);
                continue;
            }
            snprintf(b, sizeof b, "0 %d %d %d", a, bb, d);
            line(b);
            snprintf(b, sizeof b, "0 %d %d %d", a, d, c);
            line(b);
            if (t.refused && shapes % 29 == 0) line("0 1 2 999999");
            if (t.refused && shapes % 31 == 0) line("3 " + std::to_string(a) + " " + std::to_string(bb) + " " +
                                                   std::to_string(d) + " 7");
            if (t.comments && shapes % 41 == 0) line("#");
            if (t.longLine && shapes == k * k / 2) line("#" + std::string(2000, 'y'));
            if (t.keywords && shapes == k * k / 3) line("version 4");
            if (t.keywords && shapes == k * k / 2) {
                line("layer second 0.1 0.2 0.3 singlesided");
                line("triangles");
            }
            if (t.badTriangle && shapes == k * k / 2) line(t.badTriangle);
        }
    if (t.lines) {
        line("lines");
        for (int i = 1; i < k; i++) line("2 " + std::to_string(number(i)) + " " + std::to_string(number(i + 1)));
    }
    if (t.moved) {
        line("points");
        line(std::to_string(number(points)) + " 40 -40 9");
        line("layer grid 0.7 0.7 0.7 singlesided");
        line("triangles");
        for (int i = 1; i + 2 <= points; i += 3)
            line("0 " + std::to_string(number(i)) + " " + std::to_string(number(i + 1)) + " " +
                 std::to_string(number(points)));
    }
    return s;
}

} // namespace

TEST(ModelParallel, FixturesAndKitModelsLoadTheSameOnFourThreads)
{
    Settings settings;
    std::vector<std::string> files = modFiles(sourceDir() + "/tests");
    for (const char *folder : {"/fuzz/seeds", "/data/orvalo"}) {
        std::vector<std::string> more = modFiles(sourceDir() + folder);
        files.insert(files.end(), more.begin(), more.end());
    }
    ASSERT_GT(files.size(), 60u) << "the models were not found under " << sourceDir();
    for (const std::string &f : files) expectSameEveryWay(f, f, {1024, 1500});
}

TEST(ModelParallel, EveryWayOfStoppingABatchKeepsTheOneThreadResult)
{
    Settings settings;
    std::vector<Twist> twists(14);
    twists[0].name = "plain";
    twists[1].name = "mirrored";
    twists[1].mirrored = true;
    twists[2].name = "comments and CR LF";
    twists[2].comments = true;
    twists[3].name = "gaps and a repeated point";
    twists[3].gaps = true;
    twists[4].name = "long lines";
    twists[4].longLine = true;
    twists[5].name = "refused polygons";
    twists[5].refused = true;
    twists[6].name = "keywords inside sections";
    twists[6].keywords = true;
    twists[7].name = "a moved point";
    twists[7].moved = true;
    twists[8].name = "every polygon type";
    twists[8].mixedTypes = true;
    twists[8].mirrored = true;
    twists[9].name = "lines after triangles";
    twists[9].lines = true;
    twists[9].gaps = true;
    twists[10].name = "a short points line";
    twists[10].badPoint = "12 1 1";
    twists[11].name = "a point numbered 0";
    twists[11].badPoint = "0 1 1 1";
    twists[12].name = "a bad triangle type";
    twists[12].badTriangle = "8 1 2 3";
    twists[13].name = "everything";
    twists[13].mirrored = twists[13].comments = twists[13].gaps = twists[13].longLine = true;
    twists[13].refused = twists[13].keywords = twists[13].moved = twists[13].mixedTypes = true;
    for (const Twist &t : twists) {
        std::string path = std::string("mem/twist_") + std::to_string(&t - twists.data()) + ".mod";
        mount(path, twistedGrid(70, t));
        expectSameEveryWay(path, t.name, {1024, 3000, 1 << 16});
    }
    // The loads above are worth comparing: the plain grid loads whole, the
    // bad lines fail with their messages.
    Model *model = modelLoad("mem/twist_0.mod", nullptr);
    ASSERT_NE(nullptr, model) << lastError();
    int triangles = 0;
    modelTriangleStats(model, &triangles, nullptr, nullptr, nullptr);
    EXPECT_EQ(2 * 70 * 70, triangles);
    Layer *layer = modelFindLayer(model, "grid");
    ASSERT_NE(nullptr, layer);
    EXPECT_FLOAT_EQ(-3.0f, layer->box[0][0]);
    EXPECT_FLOAT_EQ(70 * 0.25f - 3, layer->box[1][0]);
    EXPECT_FLOAT_EQ((70 * 0.25f - 3 + -3) * 0.5f, layer->centre[0]);
    modelFree(model);
    EXPECT_EQ(nullptr, modelLoad("mem/twist_10.mod", nullptr));
    EXPECT_NE(std::string::npos, lastError().find("Bad point definition")) << lastError();
    EXPECT_EQ(nullptr, modelLoad("mem/twist_12.mod", nullptr));
    EXPECT_NE(std::string::npos, lastError().find("Bad triangle definition")) << lastError();
    fileUnmountAll();
}

TEST(ModelParallel, OnlyLargeFilesGetThreads)
{
    Settings settings;
    modelSetParallelMinBytes(1 << 20);
    Twist plain;
    plain.name = "plain";
    std::string big = twistedGrid(260, plain), small = twistedGrid(20, plain);
    ASSERT_GT(big.size(), (size_t)(1 << 20));
    mount("mem/big.mod", big);
    mount("mem/small.mod", small);
    EXPECT_EQ(4, loadWith("mem/big.mod", 4, 1 << 18).threads);
    EXPECT_EQ(3, loadWith("mem/big.mod", 3, 1 << 18).threads);
    EXPECT_EQ(1, loadWith("mem/small.mod", 4, 1 << 18).threads) << "a file under 1 MiB";
    EXPECT_EQ(1, loadWith("mem/big.mod", 1, 1 << 18).threads);
    EXPECT_EQ(loadWith("mem/big.mod", 1, 1 << 18).dump, loadWith("mem/big.mod", 4, 1 << 18).dump);
    fileUnmountAll();
}
