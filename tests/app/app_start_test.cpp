// Start values of the application state, the command line, the path
// composers with their alternating buffers, and the progress file.
#include "app/app_local.h"
#include "app/app_keys.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A temporary folder removed with everything in it at the end of its scope.
struct AppTempDir {
    std::string path = testTempDir();
    // The error_code overload of remove_all reports a failure instead of throwing, since an
    // exception leaving a destructor would end the whole test run.
    ~AppTempDir() { std::error_code e; std::filesystem::remove_all(path, e); }
};

TEST(AppState, StartValues)
{
    AppState *app = new AppState;
    memset(app, 0x5a, sizeof *app); // a reset must not depend on earlier bytes
    appResetState(app);
    EXPECT_STREQ(app->appFolder, ".");
    EXPECT_STREQ(app->modelFolder, ".");
    EXPECT_STREQ(app->uiFolder, "ui");
    // 0.25 has an exact binary form, so the plain comparison needs no tolerance.
    for (float c : app->background) EXPECT_EQ(c, 0.25f);
    EXPECT_EQ(app->axisModel, 0);
    EXPECT_EQ(app->placingModel, 0);
    EXPECT_EQ(app->kit.root, nullptr);
    EXPECT_EQ(app->kit.actionCount, 0);
    EXPECT_STREQ(app->kit.currentParent, "root");
    EXPECT_EQ(app->kit.actionIndex, -1);
    // A zero fill alone is not a valid reset: viewState, the window size, fullScreen, difficulty
    // and mode start at other values, and actionIndex starts at -1, in front of the first index.
    EXPECT_EQ(app->viewState, 1);
    EXPECT_EQ(app->savedViewState, 0);
    EXPECT_EQ(app->width, 1024);
    EXPECT_EQ(app->height, 768);
    EXPECT_EQ(app->fullScreen, 1);
    EXPECT_EQ(app->difficulty, 2);
    EXPECT_EQ(app->mode, 1);
    EXPECT_EQ(app->placing, 0);
    EXPECT_EQ(app->mobileLayout, 0);
    EXPECT_EQ(app->menuOpen, 0);
    EXPECT_EQ(app->pendingBar, 0);
    EXPECT_EQ(app->menuButton, nullptr);
    EXPECT_EQ(app->screenPanel, nullptr);
    EXPECT_STREQ(app->paintTarget, "");
    // The null check comes first because two null pointers would also compare equal on the next
    // line.
    ASSERT_NE(appSplashPending(), nullptr);
    EXPECT_EQ(app->splashPanel, appSplashPending());
    delete app;
}

TEST(AppCommandLine, ExactOptionsAndTheLastDeviceWins)
{
    // The numbers of a row are the expected values after the scan, and the first row shows what
    // the reset alone leaves. A device option sets the mobile flag together with a size, and the
    // window and full screen options change only fullScreen.
    struct Case {
        std::vector<const char *> args;
        int fullScreen, mobile, width, height;
    };
    // An option counts with one or two dashes and an exact spelling. Other case, a third dash, a
    // trailing space, a missing dash or an unknown suffix leaves the start values. The size of
    // -ipad equals the default 1024 x 768, so only the mobile flag tells that option from none at
    // all. Null and empty entries are passed over, and the scan goes on behind them.
    const Case cases[] = {
        {{"velmora"}, 1, 0, 1024, 768},
        {{"velmora", "-iphone"}, 1, 1, 480, 320},
        {{"velmora", "-iphone4s"}, 1, 1, 960, 640},
        {{"velmora", "-iphone5"}, 1, 1, 1136, 640},
        {{"velmora", "-iphone", "-ipad"}, 1, 1, 1024, 768},
        {{"velmora", "-ipad", "-iphone5"}, 1, 1, 1136, 640},
        {{"velmora", "-IPAD", "---ipad", "-ipad ", "ipad", "-iphone6", "--IPAD"}, 1, 0, 1024, 768},
        {{"velmora", "--ipad"}, 1, 1, 1024, 768},
        {{"velmora", "--window", "--iphone5"}, 0, 1, 1136, 640},
        {{"velmora", "-window", "--fullscreen"}, 1, 0, 1024, 768},
        {{"velmora", "-window"}, 0, 0, 1024, 768},
        {{"velmora", "-window", "-iphone"}, 0, 1, 480, 320},
        {{"velmora", "-window", "-fullscreen"}, 1, 0, 1024, 768},
        {{"velmora", "-fullscreen", "-window"}, 0, 0, 1024, 768},
        {{"-iphone5"}, 1, 1, 1136, 640},          // index 0 is looked at too
        {{"velmora", nullptr, "", "-iphone"}, 1, 1, 480, 320},
    };
    for (const Case &c : cases) {
        AppState *app = new AppState;
        appResetState(app);
        // The vector holds exactly argc entries with no null entry behind them, so the scan has to
        // stop by the count. The texts are string literals behind a const_cast and must not be
        // written to.
        appScanCommandLine(app, (int)c.args.size(), const_cast<char **>(c.args.data()));
        // The label names the failing row. A null entry is replaced because appending a null
        // pointer to a std::string is undefined.
        std::string label = std::to_string(c.args.size()) + " args, last " +
                            (c.args.back() ? c.args.back() : "(null)");
        EXPECT_EQ(app->fullScreen, c.fullScreen) << label;
        EXPECT_EQ(app->mobileLayout, c.mobile) << label;
        EXPECT_EQ(app->width, c.width) << label;
        EXPECT_EQ(app->height, c.height) << label;
        delete app;
    }
    // With no state and no arguments the call has to return without touching either pointer;
    // reaching the end of the test is the check.
    appScanCommandLine(nullptr, 0, nullptr);
}

// The composers take no state argument and work from the global gApp, so each test resets it
// first. The expected paths rely on the start folder ".".
struct AppPaths : ::testing::Test {
    void SetUp() override { appResetState(&gApp); }
};

TEST_F(AppPaths, Composition)
{
    EXPECT_STREQ(appPath("ui", "button.tga"), "./ui/button.tga");
    // A null file name gives the folder alone, without a trailing slash.
    EXPECT_STREQ(appPath("ui", nullptr), "./ui");
    EXPECT_STREQ(appUiPath("on_wireframe.tga"), "./ui/on_wireframe.tga");
    EXPECT_STREQ(appAudioPath("select.wav"), "./audio/select.wav");
    EXPECT_STREQ(appModelPath("orvalo", "hull.mod"), "./orvalo/hull.mod");
    EXPECT_STREQ(appKitPath("database.tcl"), "./orvalo/database.tcl");
    EXPECT_STREQ(appKitPath(nullptr), "./orvalo");
    // The icon composer adds the glui folder and the .tga ending itself, so callers pass the bare
    // name.
    EXPECT_STREQ(appKitIconPath("frame"), "./orvalo/glui/frame.tga");
    // A null folder gives an empty string and not a null pointer, which EXPECT_STREQ would tell
    // apart from "".
    EXPECT_STREQ(appPath(nullptr, "x"), "");
}

TEST_F(AppPaths, TwoBuffersEach)
{
    // The results point into storage owned by the composer. A caller that needs a path beyond one
    // further call has to copy it.
    const char *first = appPath("a", "1");
    const char *second = appPath("b", "2");
    EXPECT_STREQ(first, "./a/1"); // survives one further call
    EXPECT_STREQ(second, "./b/2");
    EXPECT_NE(first, second);
    const char *third = appPath("c", "3");
    EXPECT_EQ(third, first);      // the third call overwrites the first
    EXPECT_STREQ(first, "./c/3");
    EXPECT_STREQ(second, "./b/2");
    // appModelPath has buffers of its own: app paths survive model paths.
    const char *model1 = appModelPath("m", "1");
    const char *model2 = appModelPath("m", "2");
    const char *model3 = appModelPath("m", "3");
    EXPECT_EQ(model1, model3);
    EXPECT_NE(model1, model2);
    EXPECT_STREQ(second, "./b/2");
    EXPECT_STREQ(third, "./c/3");
    // The wrappers use the buffers of the composer they call.
    const char *ui = appUiPath("u");
    const char *kit = appKitPath("k");
    // "u" went into the buffer of second and "k" into that of model2, the older one of each pair,
    // so the newer results still hold their text.
    EXPECT_STREQ(third, "./c/3");
    EXPECT_STREQ(model3, "./m/3");
    EXPECT_STREQ(ui, "./ui/u");
    EXPECT_STREQ(kit, "./orvalo/k");
}

TEST_F(AppPaths, LongNamesGiveAnEmptyPathNotACutOne)
{
    // "glui/", 246 letters and ".tga" make 255 characters, or 256 with the terminating zero. One
    // letter more is refused although the whole path is still far below APP_PATH_MAX, so icon
    // names have a tighter limit than paths.
    std::string icon(246, 'i');
    EXPECT_EQ(std::string(appKitIconPath(icon.c_str())), "./orvalo/glui/" + icon + ".tga");
    icon += 'i';
    EXPECT_STREQ(appKitIconPath(icon.c_str()), "");
    std::string name(APP_PATH_MAX - 4, 'n'); // "./a/" and the name: 1024 characters, too long
    EXPECT_STREQ(appPath("a", name.c_str()), "");
    // Now 4 + 1019 characters and the terminating zero fill the 1024 bytes exactly.
    name.pop_back();
    EXPECT_EQ(std::string(appPath("a", name.c_str())), "./a/" + name);
}

TEST(AppProgress, SavedStateFileInTheKitFolder)
{
    // The kit is found through paths that begin with ".", so the test has to move into the
    // temporary folder and needs the former one to return to.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    AppTempDir temp;
    const std::string &dir = temp.path;
    ASSERT_EQ(mkdir((dir + "/orvalo").c_str(), 0755), 0);
    // The last number of a record is its member count: the root announces 2, and the two records
    // after it become its members.
    ASSERT_TRUE(testWriteFile(dir + "/orvalo/database.tcl",
                              "{ {Root} top 0 0 0 0 0 0 0 0 0 0 0 0 2 }\n"
                              "{ {A} a 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"
                              "{ {B} b 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    appResetState(&gApp);
    fileInit();
    kitReadScripts(&gApp.kit, appKitPath(nullptr));
    EXPECT_EQ(appLoadProgress(), 0); // no file yet
    gApp.difficulty = 3;
    findPart(&gApp.kit, "a")->inPlace = 1;
    EXPECT_EQ(appSaveProgress(), 1);
    // The length 5 is given because the last byte is zero; built from the bare literal, the string
    // would end before it.
    EXPECT_EQ(testReadFile(dir + "/orvalo/saved_state.dat"), std::string("\x01\x04\x03\x01\x00", 5));
    // The kit is freed before the reset, which sets the root to null and would leave the records
    // out of reach. The reset also puts the difficulty back to 2, so the 3 expected below can only
    // come from the file.
    kitFree(&gApp.kit);
    appResetState(&gApp);
    kitReadScripts(&gApp.kit, appKitPath(nullptr));
    EXPECT_EQ(appLoadProgress(), 1);
    EXPECT_EQ(gApp.difficulty, 3);
    // The parts are looked up again because the pointers from before kitFree are no longer valid.
    EXPECT_EQ(findPart(&gApp.kit, "a")->inPlace, 1);
    EXPECT_EQ(findPart(&gApp.kit, "b")->inPlace, 0);
    kitFree(&gApp.kit);
    // Leaving the folder comes before temp goes out of scope and removes it; later tests would
    // otherwise run in a deleted folder.
    ASSERT_EQ(chdir(cwd), 0);
}

} // namespace

TEST(AppKeys, OneTablePrintedInTwoColumns)
{
    char *text = nullptr;
    size_t size = 0;
    // open_memstream allocates the text and brings the pointer and size up to date on a flush or
    // close, so both are read only after fclose, and the text is freed here.
    FILE *out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    appKeysPrint(out);
    fclose(out);
    std::string printed(text, size);
    free(text);
    // One line per row; every description starts in the same column.
    std::vector<std::string> lines;
    // Only text that ends in a newline becomes a line. If the last row lacked its newline, the
    // count below would be one short.
    for (size_t at = 0, end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(printed.substr(at, end - at));
    ASSERT_EQ((int)lines.size(), appKeyRowCount);
    size_t column = std::string::npos;
    for (int i = 0; i < appKeyRowCount; i++) {
        const std::string &line = lines[(size_t)i];
        EXPECT_EQ(line.find(std::string("  ") + appKeyRows[i].keys), 0u) << line;
        // The search runs from the end, so a description whose words also occur among the keys is
        // still found in its own column. The first row sets that column for the rest.
        size_t does = line.rfind(appKeyRows[i].does);
        ASSERT_NE(does, std::string::npos) << line;
        if (column == std::string::npos) column = does;
        EXPECT_EQ(does, column) << line;
    }
    // The placement keys are listed.
    for (const char *keys : {"X, Y, Z", "Tab", "Shift + arrow", "F"}) {
        bool found = false;
        // The whole keys text has to match, so "F" needs a row of its own and is not found inside
        // another entry.
        for (int i = 0; i < appKeyRowCount; i++) found = found || !strcmp(appKeyRows[i].keys, keys);
        EXPECT_TRUE(found) << keys;
    }
    appKeysPrint(nullptr); // nothing to print to: nothing happens
}
