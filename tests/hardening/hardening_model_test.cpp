// Bad-input tables of the model reader: point indices at and past every
// limit, short polygons, over-long lines, names and paths around their field
// sizes, odd line ends, and child graphs from self loops to fan-outs that
// would load millions of files.
#include "model/model.h"
#include "model/model_fast_lines.h"
#include "script/script.h"
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *kQuad = "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\nlayer body 1 1 1 singlesided\n";

Model *load(const std::string &text, const std::string &path = "hm/case.mod")
{
    mount(path, text);
    return modelLoad(path.c_str(), nullptr);
}

const char *kCase = "hm/case.mod";

int polygonCount(Model *model, const char *layer = "body")
{
    Layer *l = modelFindLayer(model, layer);
    return l ? tableCount(&l->polygons) : -1;
}

int lineCount(Model *model, const char *layer = "body")
{
    Layer *l = modelFindLayer(model, layer);
    return l ? tableCount(&l->lines) : -1;
}

// Runs fn in a child process with a 60 s alarm; answers its exit code, or
// -signal when it was killed, and its peak memory in MB.
int inChild(const std::function<int()> &fn, long *peakMb)
{
    pid_t child = fork();
    if (child == 0) {
        alarm(60);
        _exit(fn());
    }
    int status = 0;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    *peakMb = usage.ru_maxrss / 1024;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class HardeningModel : public ::testing::Test {
protected:
    void TearDown() override
    {
        fileUnmountAll();
        modelReportError(nullptr);
    }
};

} // namespace

TEST_F(HardeningModel, PointIndicesAtAndPastTheLimits)
{
    // As point lines: 0 and -1 fail silently; huge integers saturate; a
    // word or a number written with an exponent is no data line at all.
    struct { const char *line; bool loads; int index; } points[] = {
        {"0 1 2 3", false, 0},
        {"-1 1 2 3", false, 0},
        {"2147483647 1 2 3", true, INT_MAX},
        {"99999999999999999999 1 2 3", true, INT_MAX},
        {"1e9999 1 2 3", true, 0},
        {"one 1 2 3", true, 0},
        {"5 1e9999 nan -1e9999", true, 5},
    };
    for (const auto &c : points) {
        Model *m = load(std::string("points\n") + c.line + "\n");
        EXPECT_EQ(c.loads, m != nullptr) << c.line;
        if (!m) {
            EXPECT_EQ("(null)", lastError()) << c.line;
            continue;
        }
        EXPECT_EQ(c.index ? 1 : 0, modelPointCount(m)) << c.line;
        if (c.index) {
            EXPECT_NE(nullptr, modelFindPoint(m, c.index)) << c.line;
        }
        modelFree(m);
    }
    // As polygon and line vertices: an undefined point skips the shape and
    // the load goes on.
    struct { const char *line; int polygons; } vertices[] = {
        {"0 1 2 3", 1},
        {"0 1 2 0", 0},
        {"0 1 2 -1", 0},
        {"0 1 2 2147483647", 0},
        {"0 1 2 5", 0},
        {"0 1 2 1e9999", 0},
        {"0 1 2 three", 0},
        {"0 1 2 3.5", 0},
        {"2 1 2 99999999999", 0},
    };
    for (const auto &c : vertices) {
        Model *m = load(std::string(kQuad) + "triangles\n" + c.line + "\n0 2 3 4\n");
        ASSERT_NE(nullptr, m) << c.line << ": " << lastError();
        EXPECT_EQ(c.polygons + 1, polygonCount(m)) << c.line;
        modelFree(m);
        m = load(std::string(kQuad) + "lines\n" + c.line + "\n");
        ASSERT_NE(nullptr, m) << c.line << ": " << lastError();
        EXPECT_EQ(0, lineCount(m)) << c.line; // type 0 is no line type: ignored
        modelFree(m);
    }
}

TEST_F(HardeningModel, ShortPolygonsAndLines)
{
    struct { const char *section; const char *line; int shapes; const char *error; } cases[] = {
        {"triangles", "2 1", -1, "Bad triangle definition"},
        {"triangles", "2 1 2", -1, "Bad triangle definition"},
        {"triangles", "0 1 2", -1, "Bad triangle definition"},
        {"triangles", "1 1 2 3", -1, "Bad triangle definition"},
        {"triangles", "5 0 1 2", -1, "Bad triangle definition"},
        {"triangles", "2 1 2 3", 1, nullptr},
        {"triangles", "5 0 1 2 3", 1, nullptr},
        {"triangles", "6 1 2 3", -1, "Bad triangle definition"},
        {"triangles", "-1 1 2 3", -1, "Bad triangle definition"},
        {"lines", "2", -1, "Bad line definition"},
        {"lines", "2 4", 1, nullptr},
        {"lines", "2 1 2", 1, nullptr},
        {"lines", "5 0 1", -1, "Bad line definition"},
        {"lines", "5 0 1 2", 1, nullptr},
        {"lines", "5 9 1 2", 0, nullptr},
    };
    for (const auto &c : cases) {
        std::string text = std::string(kQuad) + c.section + "\n" + c.line + "\n";
        Model *m = load(text);
        if (c.shapes < 0) {
            EXPECT_EQ(nullptr, m) << c.line;
            EXPECT_EQ(at(c.error, kCase, 8), lastError()) << c.line;
            continue;
        }
        ASSERT_NE(nullptr, m) << c.line << ": " << lastError();
        EXPECT_EQ(c.shapes, c.section[0] == 't' ? polygonCount(m) : lineCount(m)) << c.line;
        modelFree(m);
    }
}

TEST_F(HardeningModel, LinesOfThreeHundredTokens)
{
    // LineScript keeps 256 tokens: a type 2 polygon gets 255 vertices.
    std::string points = "points\n";
    for (int i = 1; i <= 300; i++) points += std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
    // One-digit tokens keep each line within LineScript's 1023 bytes.
    std::string polygon = "2", line = "2", colour = "1", child = "child k";
    for (int i = 1; i <= 299; i++) {
        polygon += " " + std::to_string(i % 9 + 1);
        line += " " + std::to_string(i % 9 + 1);
    }
    for (int i = 0; i < 299; i++) child += " 1";
    for (int i = 0; i < 299; i++) colour += " 1";
    Model *m = load(points + "layer body 1 1 1 singlesided\ntriangles\n" + polygon +
                    "\nlines\n" + line + "\n");
    ASSERT_NE(nullptr, m) << lastError();
    Layer *layer = modelFindLayer(m, "body");
    ASSERT_NE(nullptr, layer);
    Polygon *p = (Polygon *)tableAt(&layer->polygons, 0, 1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(255, p->vertexCount);
    EXPECT_EQ(255 % 9 + 1, p->vertices[254]);
    Polyline *l = (Polyline *)tableAt(&layer->lines, 0, 1);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(255, l->vertexCount);
    modelFree(m);

    // A colour line must have exactly 5 tokens; a child line of 256 ones is
    // the matrix form with the joint "1" and loads without its missing file.
    m = load(points + "colors\n" + colour + "\n");
    EXPECT_EQ(nullptr, m);
    EXPECT_EQ(at("Bad color definition", kCase, 303), lastError());
    m = load(points + child + "\n");
    ASSERT_NE(nullptr, m) << lastError();
    EXPECT_EQ(0, tableCount(&m->children)); // k.mod does not exist: dropped
    modelFree(m);
}

TEST_F(HardeningModel, NamesAroundTheFieldSize)
{
    for (int length : {127, 128, 129, 255, 256}) {
        std::string name(length, 'n');
        bool fits = length < MODEL_NAME_MAX;
        std::string tag = std::to_string(length) + " bytes";
        // Layer names: cut never, refused with a message.
        Model *m = load("layer " + name + " 1 1 1 singlesided\n");
        EXPECT_EQ(fits, m != nullptr) << tag;
        if (m) {
            EXPECT_NE(nullptr, modelFindLayer(m, name.c_str())) << tag;
        } else {
            EXPECT_EQ(at("Bad layer definition", kCase, 1), lastError()) << tag;
        }
        modelFree(m);
        // Joint names and parents.
        m = load("joint " + name + " 0 0 0 world\njoint j 0 0 0 " + name + "\n");
        EXPECT_EQ(fits, m != nullptr) << tag;
        if (m) {
            EXPECT_NE(nullptr, modelFindJoint(m, name.c_str())) << tag;
        }
        modelFree(m);
        // Child names: 128 and more refuse the line without a message.
        mount("hm/" + name + ".mod", "points\n1 1 1 1\n");
        m = load("child " + name + " 0 0 0 1 1 1 0 0 0\n");
        EXPECT_EQ(fits, m != nullptr) << tag;
        if (m) {
            EXPECT_EQ(1, tableCount(&m->children)) << tag;
        } else {
            EXPECT_EQ("(null)", lastError()) << tag;
        }
        modelFree(m);
        // Collide names likewise.
        m = load("collide " + name + " box 0 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n");
        EXPECT_EQ(fits, m != nullptr) << tag;
        if (m) {
            EXPECT_EQ(1, modelHasCollide(m)) << tag;
        }
        modelFree(m);
        // Picture file names: one that fits its field is looked for (and
        // missing here), a longer one is refused.
        m = load(std::string(kQuad) + "triangles\n1 1 2 3 4\nimage 1 " + name + " smooth x y\n");
        EXPECT_EQ(nullptr, m) << tag;
        EXPECT_EQ(fits ? at("cannot open TGA file: hm/" + name, kCase, 9) : at("Bad image definition", kCase, 9),
                  lastError()) << tag;
        // Shader files: the stored names stay terminated.
        m = load(std::string(kQuad) + "shader pixel " + name + "\n");
        if (m) {
            Layer *layer = modelFindLayer(m, "body");
            ASSERT_NE(nullptr, layer);
            for (int slot = tableNextSlot(&layer->shaders, -1); slot >= 0;
                 slot = tableNextSlot(&layer->shaders, slot)) {
                ShaderRef *s = (ShaderRef *)tableAt(&layer->shaders, slot, 0);
                EXPECT_LT(strlen(s->file), sizeof s->file) << tag;
            }
            modelFree(m);
        }
    }
}

TEST_F(HardeningModel, ModelFileNamesAroundTheFieldSize)
{
    // The derived name is cut to its field; the file still loads.
    for (int length : {123, 124, 125, 127, 128, 129, 300}) {
        std::string path = "hm/" + std::string(length, 'w') + ".mod";
        Model *m = load("points\n1 0 0 0\n", path);
        ASSERT_NE(nullptr, m) << length << ": " << lastError();
        EXPECT_LT(strlen(m->name), sizeof m->name) << length;
        EXPECT_EQ(std::string(std::min(length, MODEL_NAME_MAX - 1), 'w'), m->name) << length;
        EXPECT_STREQ("hm/", m->folder);
        modelFree(m);
    }
}

TEST_F(HardeningModel, PathsAroundTheBufferSize)
{
    // A path of 1023 bytes is the longest the file layer opens.
    for (int length : {1022, 1023}) {
        std::string path = "hm/" + std::string(length - 7, 'p') + ".mod";
        ASSERT_EQ((size_t)length, path.size());
        Model *m = load("points\n1 0 0 0\n", path);
        ASSERT_NE(nullptr, m) << length << ": " << lastError();
        modelFree(m);
    }
    for (int length : {1024, 1025, 4000}) {
        std::string path = "hm/" + std::string(length - 7, 'p') + ".mod";
        EXPECT_EQ(0, fileMountMemory(path.c_str(), "points\n", 7));
        EXPECT_EQ(nullptr, modelLoad(path.c_str(), nullptr)) << length;
        EXPECT_EQ(0u, lastError().find("could not find: ")) << length;
    }
    // Folder plus file name beyond 1024 bytes: refused, never overrun.
    std::string folder(1000, 'f');
    folder += "/";
    Model *m = load("points\n1 0 0 0\n");
    ASSERT_NE(nullptr, m);
    for (int length : {20, 23, 24, 25, 2000}) {
        std::string file(length, 'x');
        const char *joined = modelFilePath(m, (folder + file).c_str());
        ASSERT_NE(nullptr, joined);
        EXPECT_LT(strlen(joined), (size_t)MODEL_PATH_MAX) << length;
    }
    modelFree(m);
    // An image line longer than a line may be is refused whole; the model
    // loads without the picture.
    std::string longName(1100, 'i');
    m = load(std::string(kQuad) + "image 1 " + longName + ".tga smooth x y\n");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(0, modelImageCount(m, "body"));
    modelFree(m);
    m = load(std::string(kQuad) + "child " + std::string(120, 'c') + std::string(" 0 0 0 1 1 1 0 0 0\n"));
    ASSERT_NE(nullptr, m);
    modelFree(m);
}

TEST_F(HardeningModel, LineEndsAndNulBytes)
{
    struct { const char *what; std::string text; int points; } cases[] = {
        {"no final line feed", "points\n1 0 0 0\n2 1 1 1", 2},
        {"CR LF", "points\r\n1 0 0 0\r\n2 1 1 1\r\n", 2},
        {"CR only is no line end", "points\r1 0 0 0\r2 1 1 1\r", 0},
        {"a NUL byte ends the line's text", std::string("points\n1 0 0 0\n2 1 1 1\0 x\n3 2 2 2\n", 34), 3},
        {"NUL at the start of a line", std::string("points\n\0 2 0 0\n1 0 0 0\n", 22), 1},
        {"only NUL bytes", std::string(64, '\0'), 0},
        {"tabs and blanks", "points\n\t1\t0 0\t0 \t\n", 1},
        {"a line over 1023 bytes is refused whole, its tail is no point",
         "points\n" + std::string(1023, ' ') + "1 0 0 0\n", 0},
        {"1023 bytes and a CR LF are one line", "points\n1 0 0 0" + std::string(1016, ' ') + "\r\n", 1},
    };
    for (const auto &c : cases) {
        Model *m = load(c.text);
        ASSERT_NE(nullptr, m) << c.what << ": " << lastError();
        EXPECT_EQ(c.points, modelPointCount(m)) << c.what;
        modelFree(m);
    }
}

TEST_F(HardeningModel, ChildLoopsAndDiamonds)
{
    const char *link = " 0 0 0 1 1 1 0 0 0\n";
    // A -> A: loads without the link; the message names it.
    mount("hm/a.mod", std::string("points\n1 0 0 0\nchild a") + link);
    Model *m = modelLoad("hm/a.mod", nullptr);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(0, tableCount(&m->children));
    EXPECT_EQ("Child in child endless loop: a", lastError());
    modelFree(m);
    // A -> B -> A: a keeps b, b loses its link back.
    mount("hm/a.mod", std::string("child b") + link);
    mount("hm/b.mod", std::string("points\n1 0 0 0\nchild a") + link);
    m = modelLoad("hm/a.mod", nullptr);
    ASSERT_NE(nullptr, m);
    ASSERT_EQ(1, tableCount(&m->children));
    ChildLink *b = (ChildLink *)tableAt(&m->children, 0, 1);
    ASSERT_NE(nullptr, b->model);
    EXPECT_EQ(0, tableCount(&b->model->children));
    EXPECT_EQ("Child in child endless loop: a", lastError());
    modelFree(m);
    // A -> {B, C} -> D is no loop: both links to d load.
    mount("hm/a.mod", std::string("child b") + link + "child c" + link);
    mount("hm/b.mod", std::string("child d") + link);
    mount("hm/c.mod", std::string("child d") + link);
    mount("hm/d.mod", "points\n1 2 3 4\n");
    m = modelLoad("hm/a.mod", nullptr);
    ASSERT_NE(nullptr, m);
    ASSERT_EQ(2, tableCount(&m->children));
    for (int i = 0; i < 2; i++) {
        ChildLink *mid = (ChildLink *)tableAt(&m->children, i, 1);
        ASSERT_NE(nullptr, mid->model);
        ASSERT_EQ(1, tableCount(&mid->model->children));
        ChildLink *d = (ChildLink *)tableAt(&mid->model->children, 0, 1);
        ASSERT_NE(nullptr, d->model);
        EXPECT_STREQ("d", d->model->name);
    }
    EXPECT_EQ("(null)", lastError());
    EXPECT_FLOAT_EQ(4.0f, m->bounds[1][2]);
    modelFree(m);
}

namespace {

int countModels(Model *m, int depth, int *deepest)
{
    if (depth > *deepest) *deepest = depth;
    int n = 1;
    for (int i = 0; i < tableCount(&m->children); i++) {
        ChildLink *c = (ChildLink *)tableAt(&m->children, i, 1);
        if (c && c->model) n += countModels(c->model, depth + 1, deepest);
    }
    return n;
}

} // namespace

TEST_F(HardeningModel, DeepChainEndsWithAMessageInBoundedTimeAndMemory)
{
    // c0 -> c1 -> ... -> c999: loading stops at the nesting limit.
    long peakMb = 0;
    int code = inChild([] {
        for (int i = 0; i < 1000; i++) {
            std::string text = "points\n1 " + std::to_string(i) + " 0 0\n";
            if (i < 999) text += "child c" + std::to_string(i + 1) + " 0 0 0 1 1 1 0 0 0\n";
            std::string path = "hm/c" + std::to_string(i) + ".mod";
            fileMountMemory(path.c_str(), text.data(), (long)text.size());
        }
        Model *m = modelLoad("hm/c0.mod", nullptr);
        if (!m) return 10;
        int deepest = 0;
        int models = countModels(m, 0, &deepest);
        const char *e = modelLastError();
        if (!e || strncmp(e, "Child nesting too deep", 22)) return 11;
        if (deepest != MODEL_CHILD_DEPTH_MAX || models != MODEL_CHILD_DEPTH_MAX + 1) return 12;
        modelFree(m);
        return 0;
    }, &peakMb);
    EXPECT_EQ(0, code) << "10: no model, 11: no limit message, 12: wrong depth; negative: signal";
    EXPECT_LT(peakMb, 2048);
}

TEST_F(HardeningModel, FanOutEndsWithAMessageInBoundedTimeAndMemory)
{
    // Every level names the next 40 times: 40^5 = 102 million loads without
    // a limit on the total.
    long peakMb = 0;
    int code = inChild([] {
        for (int level = 0; level < 6; level++) {
            std::string text = "points\n1 0 0 " + std::to_string(level) + "\n";
            if (level < 5)
                for (int i = 0; i < 40; i++)
                    text += "child f" + std::to_string(level + 1) + " 0 0 0 1 1 1 0 0 0\n";
            std::string path = "hm/f" + std::to_string(level) + ".mod";
            fileMountMemory(path.c_str(), text.data(), (long)text.size());
        }
        Model *m = modelLoad("hm/f0.mod", nullptr);
        if (!m) return 10;
        int deepest = 0;
        int models = countModels(m, 0, &deepest);
        const char *e = modelLastError();
        if (!e || strncmp(e, "Too many child files", 20)) return 11;
        if (models > MODEL_CHILD_LOADS_MAX + 1) return 12;
        modelFree(m);
        // The limit is per top-level load: a second load gets as far again.
        Model *again = modelLoad("hm/f0.mod", nullptr);
        if (!again || countModels(again, 0, &deepest) != models) return 13;
        modelFree(again);
        return 0;
    }, &peakMb);
    EXPECT_EQ(0, code) << "10: no model, 11: no limit message, 12: too many models, "
                          "13: the limit carried over; negative: signal";
    EXPECT_LT(peakMb, 2048);
}

TEST_F(HardeningModel, FanOutOfLargeFilesEndsWithAMessageInBoundedMemory)
{
    // 64 x 64 links to one 300 KB file of 20000 points: within the count
    // limit, this alone would hold 4096 copies (about 8 GB) without a limit
    // on the bytes of child files per top-level load.
    long peakMb = 0;
    int code = inChild([] {
        std::string leaf = "points\n", mid, top;
        for (int i = 1; i <= 20000; i++) leaf += std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
        for (int i = 0; i < 64; i++) mid += "child leaf 0 0 0 1 1 1 0 0 0\n";
        for (int i = 0; i < 64; i++) top += "child mid 0 0 0 1 1 1 0 0 0\n";
        fileMountMemory("hm/leaf.mod", leaf.data(), (long)leaf.size());
        fileMountMemory("hm/mid.mod", mid.data(), (long)mid.size());
        fileMountMemory("hm/top.mod", top.data(), (long)top.size());
        Model *m = modelLoad("hm/top.mod", nullptr);
        if (!m) return 10;
        const char *e = modelLastError();
        if (!e || strncmp(e, "Child files too large", 21)) return 11;
        modelFree(m);
        return 0;
    }, &peakMb);
    EXPECT_EQ(0, code) << "10: no model, 11: no limit message; negative: signal";
    EXPECT_LT(peakMb, 1536);
}

TEST_F(HardeningModel, NumbersPastTheFloatRangeAreRefusedOnBothPaths)
{
    const std::string huge = "1" + std::string(40, '0') + ".5"; // a double, but no float
    const std::string inf = std::string(250, '9') + ".0";        // no double either
    struct { const char *what; std::string text; std::string error; } cases[] = {
        {"a point of 1e40", "points\n1 0 0 0\n2 " + huge + " 0 0\n", "Bad point definition (file: hm/case.mod, line: 3)"},
        {"an infinite point", "points\n1 0 " + inf + " 0\n", "Bad point definition (file: hm/case.mod, line: 2)"},
        {"a child scaled past the range", std::string(kQuad) + "child c 0 0 0 " + huge + " 1 1 0 0 0\n",
         "Bad child data (file: hm/case.mod, line: 7)"},
        {"a child moved to infinity", std::string(kQuad) + "child c " + inf + " 0 0 1 1 1 0 0 0\n",
         "Bad child data (file: hm/case.mod, line: 7)"},
    };
    for (const auto &c : cases) {
        for (int fast : {1, 0}) {
            int before = modelSetFastLines(fast);
            Model *m = load(c.text);
            modelSetFastLines(before);
            EXPECT_EQ(nullptr, m) << c.what << (fast ? " (fast path)" : "");
            EXPECT_EQ(c.error, modelLastError() ? modelLastError() : "") << c.what;
            modelFree(m);
        }
    }
}
