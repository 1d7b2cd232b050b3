// The command lines of velmora, velmora-check and velmora-view as people
// type them: every option's spellings, help and version without a display,
// unknown options and missing values with their one line; and the manual
// pages rendered without a single warning.
#include "app/app_keys.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the three installed programs through the shell and compares exit code, standard output and
// standard error with what a user should see. The first four tests go through one helper that
// removes DISPLAY and captures both streams in files, so they also run on a machine without X. The
// last two call the viewer directly with the inherited DISPLAY, because they need a drawn picture,
// and skip when it is unset. Program, manual and kit paths come in as string macros set by the
// build.
struct ProgramRun {
    int code;
    std::string out, err;
};

// Runs command in its own temporary folder without a display, so nothing
// here may need one.
ProgramRun runWithoutDisplay(const std::string &command)
{
    TestTempDir temp;
    // The redirections belong to the last command, after the cd, so out and err land in the
    // temporary folder. For the same reason the program and manual paths must be absolute: a
    // relative one would be looked up in that folder. Input from /dev/null keeps a program that
    // reads its input from waiting for ever.
    std::string line = "cd '" + temp.path + "' && env -u DISPLAY " + command + " >out 2>err </dev/null";
    int status = system(line.c_str());
    // -1 stands for a shell that did not exit normally, and equals none of the codes expected
    // below. Both files are read while temp is still in scope.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testReadFile(temp.path + "/out"),
            testReadFile(temp.path + "/err")};
}

// The macros must expand to string literals, since they are joined to the quotes at compile time.
// The single quotes keep a path with spaces one shell word.
const std::string kVelmora = "'" VELMORA_BIN "'", kCheck = "'" VELMORA_CHECK_BIN "'",
                  kView = "'" VELMORA_VIEW_BIN "'";
const std::string kNoDisplay = "No display: DISPLAY is not set (run under X or Xvfb)\n";

TEST(ToolsOptions, EveryProgramsCommandLine)
{
    struct Case {
        std::string command;
        int code;
        // outStart is only a prefix of the output, while err must match in full, so one extra line
        // on standard error fails the case.
        std::string outStart, err;
    };
    // '-?' is quoted so that the shell does not take it as a file pattern. The expected codes
    // differ by program: velmora goes on after an unknown option, so --bogus alone ends with 1 for
    // want of a display, while velmora-check and velmora-view stop at a bad command line with 2.
    const Case cases[] = {
        // velmora: help and version spellings need no display.
        {kVelmora + " --help", 0, "Usage: velmora [option ...]\n", ""},
        {kVelmora + " -h", 0, "Usage: velmora [option ...]\n", ""},
        {kVelmora + " -help", 0, "Usage: velmora [option ...]\n", ""},
        {kVelmora + " '-?'", 0, "Usage: velmora [option ...]\n", ""},
        {kVelmora + " -window -h", 0, "Usage: velmora [option ...]\n", ""},
        {kVelmora + " --version", 0, "Velmora 6.2\n", ""},
        // Unknown options are told and ignored; the program goes on.
        {kVelmora + " --bogus --version", 0, "Velmora 6.2\n",
         "velmora: unknown option '--bogus' (ignored; see --help)\n"},
        {kVelmora + " -Window -x --version", 0, "Velmora 6.2\n",
         "velmora: unknown option '-Window' (ignored; see --help)\n"
         "velmora: unknown option '-x' (ignored; see --help)\n"},
        {kVelmora + " --bogus", 1, "Velmora (Orvalo) v6.2",
         "velmora: unknown option '--bogus' (ignored; see --help)\n"},
        // Arguments without a dash are ignored silently.
        {kVelmora + " stray --version", 0, "Velmora 6.2\n", ""},
        // The design's options and their double-dash forms are known.
        {kVelmora + " -window -fullscreen -ipad -iphone -iphone4s -iphone5 --version", 0, "Velmora 6.2\n", ""},
        {kVelmora + " --window --fullscreen --ipad --iphone --iphone4s --iphone5 --version", 0,
         "Velmora 6.2\n", ""},
        {kVelmora + " -screenshot", 1, "", "velmora: -screenshot needs a file name (-screenshot FILE)\n"},
        {kVelmora + " --screenshot", 1, "", "velmora: --screenshot needs a file name (--screenshot FILE)\n"},
        {kVelmora + " --screenshot no/such/folder/x.png", 1, "",
         "velmora: cannot write the screenshot no/such/folder/x.png: its folder does not exist\n"},
        // Without a display the window cannot open: said on the console.
        {kVelmora + " --window", 1, "Velmora (Orvalo) v6.2", ""},

        // velmora-check
        {kCheck + " --help", 0, "usage: velmora-check --kit DIR", ""},
        {kCheck + " -h", 0, "usage: velmora-check --kit DIR", ""},
        {kCheck + " -help", 0, "usage: velmora-check --kit DIR", ""},
        {kCheck + " '-?'", 0, "usage: velmora-check --kit DIR", ""},
        {kCheck + " --version", 0, "velmora-check 6.2\n", ""},
        {kCheck + " --bogus", 2, "", "velmora-check: unknown option '--bogus' (see --help)\n"},
        {kCheck + " --kit", 2, "", "velmora-check: missing value for '--kit' (see --help)\n"},
        {kCheck + " a.mod b.mod", 2, "", "velmora-check: more than one file: 'b.mod' (see --help)\n"},
        {kCheck, 2, "",
         "usage: velmora-check --kit DIR [--progress FILE] [--models] [--strict]\n"
         "       velmora-check FILE.mod [--folder DIR]\n"},

        // velmora-view
        {kView + " --help", 0, "usage: velmora-view FILE.mod", ""},
        {kView + " -h", 0, "usage: velmora-view FILE.mod", ""},
        {kView + " -help", 0, "usage: velmora-view FILE.mod", ""},
        {kView + " '-?'", 0, "usage: velmora-view FILE.mod", ""},
        {kView + " --version", 0, "velmora-view 6.2\n", ""},
        {kView + " --bogus", 2, "", "velmora-view: unknown option '--bogus' (see --help)\n"},
        {kView + " a.mod --screenshot", 2, "", "velmora-view: missing value for '--screenshot' (see --help)\n"},
        {kView + " a.mod --size 640", 2, "", "velmora-view: missing value for '--size' (see --help)\n"},
        {kView + " a.mod --size 0 480", 2, "", "velmora-view: bad window size for '--size' (see --help)\n"},
        {kView + " a.mod b.mod", 2, "", "velmora-view: more than one file: 'b.mod' (see --help)\n"},
        {kView, 2, "",
         "usage: velmora-view FILE.mod [--size WIDTH HEIGHT] [--turn DEGREES TILT] [--screenshot FILE]\n"
         "                   [--watch] [--timing]\n"},
        {kView + " a.mod", 1, "Rendering with OpenGL (direct mode)\n" + kNoDisplay, ""},
    };
    for (const Case &c : cases) {
        ProgramRun r = runWithoutDisplay(c.command);
        EXPECT_EQ(r.code, c.code) << c.command;
        // For "Velmora 6.2\n" the first 12 characters are compared. Output shorter than that fails
        // the comparison rather than throwing, and an empty outStart matches whatever was printed,
        // so those cases leave standard output unchecked.
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << c.command;
        EXPECT_EQ(r.err, c.err) << c.command;
    }
}

TEST(ToolsOptions, HelpNamesEveryOption)
{
    struct Case {
        std::string command;
        // Kept by hand: an option added to a program is covered only once its name is added to the
        // row here.
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {kVelmora + " --help", {"-fullscreen", "-window", "-ipad", "-iphone", "-iphone4s", "-iphone5",
                                "-screenshot FILE", "--help", "--version", "-h"}},
        {kCheck + " --help", {"--kit DIR", "--progress FILE", "--models", "--strict", "--folder DIR", "--root DIR",
                              "--help", "--version"}},
        {kView + " --help", {"--size WIDTH HEIGHT", "--turn DEGREES TILT", "--screenshot FILE", "--watch",
                             "--root DIR", "--help", "--version"}},
    };
    for (const Case &c : cases) {
        std::string out = runWithoutDisplay(c.command).out;
        for (const std::string &name : c.names) EXPECT_NE(out.find(name), std::string::npos) << c.command << ": " << name;
    }
}

TEST(ToolsOptions, VelmoraHelpPrintsTheOneKeyTable)
{
    std::string out = runWithoutDisplay(kVelmora + " --help").out;
    char *table = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&table, &size);
    ASSERT_NE(f, nullptr);
    appKeysPrint(f);
    // The buffer and size of a memory stream can be relied on only after a flush or close, so this
    // must come before expected is built. The buffer then belongs to the caller, who frees it
    // after the copy.
    fclose(f);
    std::string expected(table, size);
    free(table);
    // With no rows the search below would shrink to the heading alone and prove nothing about the
    // keys.
    ASSERT_GT(appKeyRowCount, 0);
    // The table must follow its heading directly and match byte for byte, so help that prints its
    // own copy of the keys fails as soon as the two differ.
    EXPECT_NE(out.find("Mouse and keys:\n" + expected), std::string::npos) << out;
    // The rows of help, undo and steering are in it.
    for (const char *key : {"Ctrl+Z", "Ctrl+Y, Ctrl+Shift+Z", "F1, H", "Home", "Page Up", "Escape"})
        EXPECT_NE(out.find(key), std::string::npos) << key;
}

TEST(ToolsOptions, ManualPagesRenderWithoutWarnings)
{
    for (const char *page : {"velmora.1", "velmora-check.1", "velmora-view.1"}) {
        std::string path = std::string(VELMORA_MAN_DIR) + "/" + page;
        // groff with every warning on, and man as a reader runs it.
        ProgramRun groff = runWithoutDisplay("groff -man -Tutf8 -ww -z '" + path + "'");
        EXPECT_EQ(groff.code, 0) << page;
        // A groff warning does not change the exit code, so the empty error output is the check
        // that catches it; -z drops the rendered page and leaves only messages.
        EXPECT_EQ(groff.err, "") << page;
        // The helper puts this text after env, which takes MANWIDTH=80 as a setting for man. -l
        // reads the given file instead of searching the installed pages.
        ProgramRun man = runWithoutDisplay("MANWIDTH=80 man --warnings -l '" + path + "'");
        EXPECT_EQ(man.code, 0) << page;
        EXPECT_EQ(man.err, "") << page;
        // Finding the first and a later heading shows that a page was really rendered, not just
        // that man stayed quiet.
        EXPECT_NE(man.out.find("NAME"), std::string::npos) << page;
        EXPECT_NE(man.out.find("EXIT STATUS"), std::string::npos) << page;
    }
}

} // namespace

namespace {

// velmora-view writes the picture its name asks for: PNG for ".png", else PPM.
TEST(ToolsOptions, ViewScreenshotFormatFollowsTheName)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TestTempDir temp;
    const std::string model = VELMORA_DIST_KIT "/hull.mod";
    struct Case {
        const char *name;
        // The PPM header carries the size, so "P6\n320 200\n255\n" also checks that --size 320 200
        // was obeyed; the PNG case compares only the 8 signature bytes.
        std::string magic;
    };
    for (const Case &c : {Case{"hull.png", "\x89PNG\r\n\x1a\n"}, Case{"hull.ppm", "P6\n320 200\n255\n"}}) {
        std::string picture = temp.path + "/" + c.name;
        std::string command = "'" VELMORA_VIEW_BIN "' '" + model + "' --size 320 200 --screenshot '" + picture +
                              "' >/dev/null 2>&1";
        int status = system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_EQ(testReadFile(picture).substr(0, c.magic.size()), c.magic) << c.name;
    }
}

} // namespace

namespace {

// velmora-view reads only files inside the model's folder, or inside --root.
TEST(ToolsOptions, ViewReadsOnlyInsideItsRoot)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TestTempDir temp;
    ASSERT_EQ(0, system(("mkdir -p '" + temp.path + "/kit' '" + temp.path + "/other'").c_str()));
    // Ten times the size of the main triangle, so that drawing it moves the printed centre: the
    // main model alone spans 0 to 5 and gives 2.5, with this child it spans 0 to 50.
    testWriteFile(temp.path + "/other/evil.mod", "points\n1 0 0 0\n2 50 0 0\n3 0 50 0\nlayer e 1 0 0 singlesided\n"
                                                 "triangles\n0 1 2 3\n");
    std::string model = temp.path + "/kit/main.mod";
    testWriteFile(model, "points\n1 0 0 0\n2 5 0 0\n3 0 5 0\nlayer m 0 1 0 singlesided\ntriangles\n0 1 2 3\n"
                         "child ../other/evil 0 0 0 1 1 1 0 0 0\n");
    // The child line is the eighth of main.mod: points, three points, layer, triangles, one
    // triangle, child.
    std::string refused = model + ":8: child \"../other/evil\" lies outside the kit folder";
    // The same model runs twice, first with the default root and then with --root set to the
    // common parent of kit and other. Each run truncates out and err, so the second never sees
    // text from the first.
    for (bool wide : {false, true}) {
        std::string command = "'" VELMORA_VIEW_BIN "' '" + model + "' --size 160 120 --screenshot '" + temp.path +
                              "/shot.ppm'" + (wide ? " --root '" + temp.path + "'" : std::string()) + " 2>'" +
                              temp.path + "/err' >'" + temp.path + "/out'";
        int status = system(command.c_str());
        // Both runs must succeed: a refused child is reported, but the rest of the model is still
        // drawn.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << wide;
        std::string err = testReadFile(temp.path + "/err");
        // The message must be there exactly when the root is narrow; comparing two bools checks
        // both directions in one line.
        EXPECT_EQ(!wide, err.find(refused) != std::string::npos) << err;
        // The centre printed shows whether the outside model was drawn.
        std::string out = testReadFile(temp.path + "/out");
        EXPECT_EQ(wide, out.find("centre 2.5 2.5 0.0") == std::string::npos) << out;
    }
}

} // namespace
