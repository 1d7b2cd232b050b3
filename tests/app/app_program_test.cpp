// The velmora program's own parts without a window: the -screenshot option,
// the PNG writer and its path checks, and the user's data folder of an
// installed copy.
#include "app/app.h"
#include "app/app_program.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Removal passes an error_code so that a failed clean-up cannot throw from the destructor. It also
// runs when a failed ASSERT returns early from the test.
struct TempDir {
    std::string path = testTempDir();
    ~TempDir() { std::error_code e; fs::remove_all(path, e); }
};

// An environment variable set for one scope, then put back.
struct ScopedEnv {
    std::string name, old;
    // Tells a variable that was unset from one set to an empty string, because old is empty in
    // both cases and the destructor must restore them differently.
    bool had;
    // A null value unsets the variable for the scope; an empty string sets it to empty.
    ScopedEnv(const char *n, const char *value) : name(n)
    {
        const char *o = getenv(n);
        had = o != nullptr;
        // The text is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer that getenv returned.
        if (o) old = o;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~ScopedEnv()
    {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(AppCommandLine, ScreenshotTakesTheNextArgumentAndAWindow)
{
    struct Case {
        std::vector<const char *> args;
        const char *path;
        // Expected state after the scan. The rows without a usable FILE end with fullScreen 1,
        // while a screenshot gives 0 unless -fullscreen stands on the line without a later
        // -window.
        int fullScreen, mobile, width, height;
    };
    const Case cases[] = {
        {{"velmora", "-screenshot", "a.png"}, "a.png", 0, 0, 1024, 768},
        {{"velmora", "-screenshot", "a.png", "-window"}, "a.png", 0, 0, 1024, 768},
        {{"velmora", "-iphone", "-screenshot", "b.png"}, "b.png", 0, 1, 480, 320},
        {{"velmora", "-screenshot", "c.png", "-fullscreen"}, "c.png", 1, 0, 1024, 768},
        {{"velmora", "-fullscreen", "-window", "-screenshot", "d.png"}, "d.png", 0, 0, 1024, 768},
        // FILE is never read as an option, even when it looks like one.
        {{"velmora", "-screenshot", "-iphone"}, "-iphone", 0, 0, 1024, 768},
        // Without a FILE there is no screenshot (the program refuses it earlier).
        {{"velmora", "-screenshot"}, "", 1, 0, 1024, 768},
        {{"velmora", "-screenshot", ""}, "", 1, 0, 1024, 768},
        {{"velmora", "-Screenshot", "e.png"}, "", 1, 0, 1024, 768},
    };
    for (const Case &c : cases) {
        // A fresh, reset state per row keeps one row's options from leaking into the next.
        AppState *app = new AppState;
        appResetState(app);
        // The array has no null entry after the last argument, unlike main's argv, so the scan
        // must stop at the count. The strings are literals and must not be written to.
        appScanCommandLine(app, (int)c.args.size(), const_cast<char **>(c.args.data()));
        std::string label = std::string(c.args.back());
        // These checks are EXPECT, not ASSERT, so a mismatch still reaches the delete below.
        EXPECT_STREQ(app->screenshotPath, c.path) << label;
        EXPECT_EQ(app->fullScreen, c.fullScreen) << label;
        EXPECT_EQ(app->mobileLayout, c.mobile) << label;
        EXPECT_EQ(app->width, c.width) << label;
        EXPECT_EQ(app->height, c.height) << label;
        delete app;
    }
}

// Reads a PNG back as 8-bit RGB rows, top first.
bool readPng(const std::string &path, int *width, int *height, std::vector<unsigned char> *rgb)
{
    png_image image;
    // libpng's simplified reader requires a zeroed structure with its version set before the first
    // call.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: 3 x 2 pixels in RGB need 18 bytes.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    *width = (int)image.width;
    *height = (int)image.height;
    // A row stride of 0 means tightly packed rows, top first, which is the layout the tests
    // compare against.
    return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

TEST(AppPng, WritesPixelsTopFirstOrBottomUp)
{
    TempDir dir;
    // 3 x 2: distinct pixels so any row or channel mix-up shows.
    const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                    10, 20, 30, 40, 50, 60, 70, 80, 90};
    for (int bottomUp = 0; bottomUp < 2; bottomUp++) {
        std::string path = dir.path + "/p" + std::to_string(bottomUp) + ".png";
        ASSERT_EQ(appWritePng(path.c_str(), pixels, 3, 2, bottomUp), 1);
        int w = 0, h = 0;
        std::vector<unsigned char> got;
        ASSERT_TRUE(readPng(path, &w, &h, &got));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        std::vector<unsigned char> want(pixels, pixels + 18);
        // One row is 3 pixels of 3 bytes, so rotating by 9 swaps the two rows: the picture read
        // back then starts with 10, 20, 30 instead of 255, 0, 0.
        if (bottomUp) std::rotate(want.begin(), want.begin() + 9, want.end());
        EXPECT_EQ(got, want) << "bottomUp " << bottomUp;
    }
    // Nothing is written for pixels that make no picture, and no temporary file stays.
    std::string bad = dir.path + "/bad.png";
    // Zero width, null pixels and an empty path must each be refused with 0.
    EXPECT_EQ(appWritePng(bad.c_str(), pixels, 0, 2, 0), 0);
    EXPECT_EQ(appWritePng(bad.c_str(), nullptr, 3, 2, 0), 0);
    EXPECT_EQ(appWritePng("", pixels, 3, 2, 0), 0);
    std::vector<std::string> names;
    for (auto &e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    // Comparing the whole listing catches both a bad.png and a leftover temporary file under
    // whatever name.
    EXPECT_EQ(names, (std::vector<std::string>{"p0.png", "p1.png"}));
}

TEST(AppPng, PathProblemsAreNamed)
{
    TempDir dir;
    ASSERT_TRUE(testWriteFile(dir.path + "/file", "x"));
    ASSERT_EQ(mkdir((dir.path + "/folder").c_str(), 0755), 0);
    // Opening a FIFO for writing normally blocks until a reader appears, so the check has to
    // recognise its kind without such an open.
    ASSERT_EQ(mkfifo((dir.path + "/fifo").c_str(), 0644), 0);
    struct Case {
        std::string path;
        const char *problem; // null: writable
    };
    // A parent that is a regular file is reported like a missing one. The last row's APP_PATH_MAX
    // characters leave no room for the ending null in a buffer of that size.
    const Case cases[] = {
        {dir.path + "/new.png", nullptr},
        {dir.path + "/file", nullptr},
        {"", "no file name given"},
        {dir.path + "/missing/new.png", "its folder does not exist"},
        {dir.path + "/file/new.png", "its folder does not exist"},
        {dir.path + "/folder", "it is not a regular file"},
        {dir.path + "/fifo", "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {std::string(APP_PATH_MAX, 'a'), "the file name is too long"},
    };
    for (const Case &c : cases) {
        const char *got = appPngPathProblem(c.path.c_str());
        // A null result means writable. In the other branch it becomes text, so a missed problem
        // shows up as "(null)" in the failure.
        if (!c.problem) EXPECT_EQ(got, nullptr) << c.path;
        else EXPECT_STREQ(got ? got : "(null)", c.problem) << c.path;
    }
}

// A fake installed prefix: PREFIX/bin/velmora and PREFIX/share/velmora with a kit.
struct FakePrefix {
    // Must stay the first member: the paths below are built from it in declaration order.
    TempDir dir;
    std::string prefix = dir.path + "/prefix";
    std::string share = prefix + "/share/velmora";
    std::string exe = prefix + "/bin/velmora";
    FakePrefix()
    {
        fs::create_directories(prefix + "/bin");
        fs::create_directories(share + "/orvalo/glui");
        fs::create_directories(share + "/ui");
        testWriteFile(exe, "#!/bin/sh\n");
        // The kit is recognised by this file; the installed-kit test deletes it to make the same
        // prefix count as not installed.
        testWriteFile(share + "/orvalo/database.tcl", "{ {Root} top 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n");
        testWriteFile(share + "/orvalo/top.tga", "picture");
        testWriteFile(share + "/orvalo/glui/top.tga", "icon");
        testWriteFile(share + "/ui/solid_white.tga", "white");
    }
};

TEST(AppUserData, InstalledOnlyFromPrefixBinWithAKit)
{
    FakePrefix f;
    char out[4096];
    EXPECT_EQ(std::string(appInstalledKit(f.exe.c_str(), out, sizeof out)), f.share);
    // A symbolic link to the installed program finds the same kit.
    std::string link = f.dir.path + "/velmora-link";
    // The link lies outside any bin folder, so the kit can be found only by resolving the link
    // first and then going from PREFIX/bin to PREFIX/share/velmora.
    ASSERT_EQ(symlink(f.exe.c_str(), link.c_str()), 0);
    EXPECT_EQ(std::string(appInstalledKit(link.c_str(), out, sizeof out)), f.share);
    // A build folder's program, a prefix without the kit, no path: not installed.
    fs::create_directories(f.dir.path + "/build/app");
    testWriteFile(f.dir.path + "/build/app/velmora", "");
    EXPECT_STREQ(appInstalledKit((f.dir.path + "/build/app/velmora").c_str(), out, sizeof out), "");
    // Done after the successful lookups because it spoils the prefix for the rest of the test. The
    // pictures stay, so their presence alone must not count as a kit.
    fs::remove(f.share + "/orvalo/database.tcl");
    EXPECT_STREQ(appInstalledKit(f.exe.c_str(), out, sizeof out), "");
    EXPECT_STREQ(appInstalledKit(nullptr, out, sizeof out), "");
    EXPECT_STREQ(appInstalledKit(f.dir.path.c_str(), out, 4), "");
}

TEST(AppUserData, FolderFollowsXdgDataHomeThenHome)
{
    char out[4096];
    {
        // Each block restores both variables at its closing brace, so the cases do not affect one
        // another.
        ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
        ScopedEnv home("HOME", "/home/u");
        ASSERT_EQ(appUserDataFolder(out, sizeof out), 1);
        EXPECT_STREQ(out, "/data/home/velmora");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data"); // ignored: not absolute
        ScopedEnv home("HOME", "/home/u");
        ASSERT_EQ(appUserDataFolder(out, sizeof out), 1);
        EXPECT_STREQ(out, "/home/u/.local/share/velmora");
    }
    {
        // An empty value counts as unset, so HOME decides here too.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", "/home/u");
        ASSERT_EQ(appUserDataFolder(out, sizeof out), 1);
        EXPECT_STREQ(out, "/home/u/.local/share/velmora");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // With neither variable there is no base folder, and the call reports failure.
        EXPECT_EQ(appUserDataFolder(out, sizeof out), 0);
    }
}

TEST(AppUserData, FirstStartCopiesLaterStartsCompleteWithoutOverwriting)
{
    FakePrefix f;
    // None of the folders from home downwards exists yet, so the first call must create the whole
    // chain.
    std::string user = f.dir.path + "/home/.local/share/velmora";
    ASSERT_EQ(appCompleteUserData(f.share.c_str(), user.c_str()), 1);
    EXPECT_EQ(testReadFile(user + "/orvalo/top.tga"), "picture");
    EXPECT_EQ(testReadFile(user + "/orvalo/glui/top.tga"), "icon");
    EXPECT_EQ(testReadFile(user + "/ui/solid_white.tga"), "white");
    // The user paints, places a part and loses a file; the next start
    // brings back only what is missing.
    testWriteFile(user + "/orvalo/top.tga", "painted");
    testWriteFile(user + "/orvalo/saved_state.dat", std::string("\x02\x01", 2));
    fs::remove(user + "/ui/solid_white.tga");
    // Removing a whole subfolder checks that the folder itself is made again, not just files in
    // folders that survived.
    fs::remove_all(user + "/orvalo/glui");
    // The user folder already exists now, so its presence must not end the work: each file has to
    // be looked at separately.
    ASSERT_EQ(appCompleteUserData(f.share.c_str(), user.c_str()), 1);
    EXPECT_EQ(testReadFile(user + "/orvalo/top.tga"), "painted");
    EXPECT_EQ(testReadFile(user + "/orvalo/saved_state.dat"), std::string("\x02\x01", 2));
    EXPECT_EQ(testReadFile(user + "/ui/solid_white.tga"), "white");
    EXPECT_EQ(testReadFile(user + "/orvalo/glui/top.tga"), "icon");
    // The installed files were only read.
    EXPECT_EQ(testReadFile(f.share + "/orvalo/top.tga"), "picture");
    EXPECT_FALSE(fs::exists(f.share + "/orvalo/saved_state.dat"));
    // A user folder that cannot be made fails with a message, nothing half-done called done.
    testWriteFile(f.dir.path + "/blocker", "");
    // A regular file stands where the parent folder should be, so creation fails whatever the
    // permissions of the user running the test.
    EXPECT_EQ(appCompleteUserData(f.share.c_str(), (f.dir.path + "/blocker/velmora").c_str()), 0);
    // A missing source is a failure even though the user folder is already complete.
    EXPECT_EQ(appCompleteUserData((f.dir.path + "/nothing").c_str(), user.c_str()), 0);
}

TEST(AppUserData, EnterMakesTheUserFolderTheWorkingFolder)
{
    FakePrefix f;
    char here[4096];
    // The working folder belongs to the whole process, so it is remembered here to be put back
    // below.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", (f.dir.path + "/xdg").c_str());
    ASSERT_EQ(appEnterUserData(f.exe.c_str()), 1);
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // getcwd gives a path without symbolic links, so the expected path is made canonical before
    // comparing.
    EXPECT_EQ(std::string(now), fs::canonical(f.dir.path + "/xdg/velmora").string());
    // The relative name works only while the user folder is the working folder, so this read must
    // come before the chdir back.
    EXPECT_EQ(testReadFile("orvalo/top.tga"), "picture");
    // Leaves the temporary folder before f removes it, and gives the next check a known starting
    // point.
    ASSERT_EQ(chdir(here), 0);
    // Not installed: the working folder stays.
    ASSERT_EQ(appEnterUserData((f.dir.path + "/blocker").c_str()), 1);
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, here);
}

} // namespace
