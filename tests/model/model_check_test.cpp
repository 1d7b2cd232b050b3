// End to end: the built velmora-check over the model fixtures, whole JSON
// documents compared, exit codes included.
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the velmora-check program as a separate process on copies of the model fixtures and
// compares its exit code and entire standard output with expected JSON. The fixture class puts the
// models and a generated texture into a temporary folder, and run() starts the tool through the
// shell. Because that folder's path differs from run to run, the expected texts hold the word DIR,
// which replaceAll exchanges for the real path before comparing.
static std::string toolPath()
{
#ifdef VELMORA_CHECK_BIN
    return VELMORA_CHECK_BIN;
#else
    const char *binary = getenv("VELMORA_BINARY_DIR");
    return std::string(binary ? binary : ".") + "/tools/check/velmora-check";
#endif
}

// Runs the tool; answers its standard output and sets *code to its exit code.
static std::string run(const std::string &arguments, int *code)
{
    // The single quotes keep a tool path with spaces in one piece; callers quote the paths in
    // their arguments themselves.
    std::string command = "'" + toolPath() + "' " + arguments;
    FILE *pipe = popen(command.c_str(), "r");
    std::string out;
    // *code stays as it was here, which is why callers start it at -1, a value no test expects.
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int status = pclose(pipe);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

static std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched word is not replaced again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ModelCheck : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a tool that was not built
        // is reported as such and not as a JSON mismatch.
        ASSERT_EQ(access(toolPath().c_str(), X_OK), 0) << "velmora-check was not built: " << toolPath();
        dir = testTempDir();
        ASSERT_FALSE(dir.empty());
        // frame.mod is needed although no test names it on the command line: panel.mod has it as a
        // child, and its tree appears inside the panel's.
        for (const char *name : {"panel.mod", "frame.mod", "broken.mod"})
            ASSERT_TRUE(testWriteFile(dir + "/" + name, testReadFile(std::string("fixtures/") + name)));
        // cells.tga: 4 x 4, 24 bits.
        ASSERT_TRUE(testWriteFile(dir + "/cells.tga", testTgaSolid(4, 4, TestColour{0x40, 0x40, 0x40})));
    }
    void TearDown() override
    {
        // The path is empty if SetUp stopped before making the folder.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(ModelCheck, PrintsTheWholeModelTree)
{
    // The order of the keys and the form of the numbers count too, since the output is compared as
    // text and not parsed.
    const std::string expected =
        R"j({"ok": true, "error": null, "model": {"id": 1, "name": "panel", "folder": "DIR/", )j"
        R"j("version": 2, "points": 5, "bounds": [[-1, -1, -1], [2, 1, 1]], "layers": [)j"
        R"j({"name": "cells", "colour": [0.1, 0.2, 0.6, 1], "single_sided": 1, "mirrored": 0, )j"
        R"j("mirror_axis": 1, "transparent": 0, "polygons": 1, "lines": 0, )j"
        R"j("box": [[0, 0, 0], [2, 1, 0]], "images": [{"set": 1, "mode": 2, "file": "cells.tga", )j"
        R"j("s_axis": 3, "t_axis": 1, "amount": 1, "keying": 0, "uvees": 5}]}, )j"
        R"j({"name": "wire", "colour": [0.5, 0.5, 0.5, 0.75], "single_sided": 0, "mirrored": 1, )j"
        R"j("mirror_axis": 1, "transparent": 1, "polygons": 0, "lines": 1, )j"
        R"j("box": [[0, 0, 0], [1, 0.5, 1]], "images": []}], )j"
        R"j("joints": [{"name": "hinge", "parent": "world", "weights": 2}], )j"
        R"j("children": [{"name": "frame", "translation": [0, 0, -1], "scale": [1, 1, 1], )j"
        R"j("model": {"id": 2, "name": "frame", "folder": "DIR/", "version": 1, "points": 3, )j"
        R"j("bounds": [[-1, -1, 0], [1, 1, 0]], "layers": [{"name": "rim", )j"
        R"j("colour": [0.8, 0.8, 0.8, 1], "single_sided": 1, "mirrored": 0, "mirror_axis": 1, )j"
        R"j("transparent": 0, "polygons": 1, "lines": 0, "box": [[-1, -1, 0], [1, 1, 0]], )j"
        R"j("images": []}], "joints": [], "children": [], "collide": 0, "triangles": 1, )j"
        R"j("vertex_total": 3}}], "collide": 1, "triangles": 3, "vertex_total": 11}})j"
        "\n";
    int code = -1;
    std::string out = run("'" + dir + "/panel.mod'", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, replaceAll(expected, "DIR", dir));
}

TEST_F(ModelCheck, FailuresNameFileAndLine)
{
    struct Case { std::string arguments, expected; };
    // The j delimiter is required: the messages contain a closing parenthesis followed by a quote,
    // which would end a plain raw string. In the second case cells.tga does exist beside
    // panel.mod, so the failure shows that --folder decides where images are looked for.
    const Case cases[] = {
        {"'" + dir + "/broken.mod'",
         R"j({"ok": false, "error": "duplicate layer name not allowed (file: DIR/broken.mod, line: 4)", "model": null})j"},
        {"'" + dir + "/panel.mod' --folder '" + dir + "/elsewhere'",
         R"j({"ok": false, "error": "cannot open TGA file: DIR/elsewhere/cells.tga (file: DIR/panel.mod, line: 12)", "model": null})j"},
        {"'" + dir + "/absent.mod'",
         R"j({"ok": false, "error": "could not find: DIR/absent.mod", "model": null})j"},
    };
    for (const Case &c : cases) {
        int code = -1;
        std::string out = run(c.arguments, &code);
        EXPECT_EQ(code, 1) << c.arguments;
        // The tool ends its document with a newline, which the expected texts above leave out.
        EXPECT_EQ(out, replaceAll(c.expected, "DIR", dir) + "\n") << c.arguments;
    }
}
