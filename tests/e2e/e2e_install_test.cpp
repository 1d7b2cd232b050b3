// Installed like a Linux program: cmake --install into a temporary prefix,
// the kit as authored (not the played run folder), the desktop entry, icon
// and manual pages in place, and the installed velmora run with a temporary
// HOME: the kit copied into the user's data folder on the first start,
// completed without overwriting on the next, the installed files never
// written; -screenshot in every device size; uninstall removes it all.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include <filesystem>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int shell(const std::string &command)
{
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(E2e, InstalledProgramRunsInTheUserDataFolder)
{
    std::string root = testTempDir(), prefix = root + "/prefix", home = root + "/home";
    // A developer played in the run folder: a painted picture and progress.
    // The tests' kits come from build/dist, so painting build/stage here
    // changes nothing for them; the stage is put back afterwards.
    const std::string stage = E2E_BINARY_DIR "/stage/orvalo/", dist = E2E_BINARY_DIR "/dist/orvalo/";
    const std::string authored = testReadFile(dist + "solar_cells.tga");
    ASSERT_FALSE(authored.empty());
    const std::string played = testReadFile(stage + "solar_cells.tga");
    const bool hadProgress = fs::exists(stage + "saved_state.dat");
    ASSERT_TRUE(testWriteFile(stage + "solar_cells.tga", testReadFile(dist + "textures/red.tga")));
    if (!hadProgress) {
        ASSERT_TRUE(testWriteFile(stage + "saved_state.dat", std::string("\x02\x00", 2)));
    }
    int installed = shell("'" E2E_CMAKE "' --install '" E2E_BINARY_DIR "' --prefix '" + prefix + "' >/dev/null");
    testWriteFile(stage + "solar_cells.tga", played);
    if (!hadProgress) fs::remove(stage + "saved_state.dat");
    ASSERT_EQ(installed, 0);
    EXPECT_EQ(testReadFile(prefix + "/share/velmora/orvalo/solar_cells.tga"), authored) << "the played stage was installed";
    for (const char *f : {"bin/velmora", "bin/velmora-check", "bin/velmora-view",
                          "share/velmora/orvalo/database.tcl", "share/velmora/ui/buildmode.tga",
                          "share/velmora/audio/select.wav", "share/applications/velmora.desktop",
                          "share/icons/hicolor/128x128/apps/velmora.png", "share/man/man1/velmora.1",
                          "share/man/man1/velmora-check.1", "share/man/man1/velmora-view.1",
                          "share/doc/velmora/index.html", "share/doc/velmora/orvalo.html",
                          "share/doc/velmora/icons/axle_front.png"})
        EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;
    EXPECT_FALSE(fs::exists(prefix + "/share/velmora/orvalo/saved_state.dat"));
    EXPECT_EQ(shell("desktop-file-validate '" + prefix + "/share/applications/velmora.desktop'"), 0);
    Picture icon;
    EXPECT_TRUE(e2eReadPng(prefix + "/share/icons/hicolor/128x128/apps/velmora.png", &icon));
    EXPECT_EQ(icon.width, 128);

    // First start: the kit is copied into ~/.local/share/velmora and the
    // picture lands where it was asked for, relative to the caller's folder.
    fs::create_directories(home);
    std::string run = "cd '" + root + "' && env -u XDG_DATA_HOME HOME='" + home + "' SDL_AUDIODRIVER=dummy '" +
                      prefix + "/bin/velmora' ";
    ASSERT_EQ(shell(run + "--screenshot first.png >first.out 2>&1"), 0);
    std::string user = home + "/.local/share/velmora";
    // The banner says where the installed copy really runs.
    const std::string realUser = fs::canonical(user).string();
    EXPECT_NE(testReadFile(root + "/first.out").find("App folder " + realUser + "\nModel folder " + realUser + "\n"),
              std::string::npos) << testReadFile(root + "/first.out");
    EXPECT_TRUE(fs::exists(user + "/orvalo/database.tcl"));
    EXPECT_TRUE(fs::exists(user + "/ui/buildmode.tga"));
    Picture first;
    ASSERT_TRUE(e2eReadPng(root + "/first.png", &first));
    EXPECT_EQ(first.width, 1024);
    EXPECT_EQ(first.height, 768);

    // The user paints a picture and loses another; the next start brings
    // back only what is missing.
    std::string painted = user + "/orvalo/solar_cells.tga", lost = user + "/orvalo/glui/orvalo.tga";
    ASSERT_TRUE(testWriteFile(painted, testReadFile(user + "/orvalo/textures/red.tga")));
    fs::remove(lost);
    ASSERT_EQ(shell(run + "-iphone -screenshot small.png >/dev/null 2>&1"), 0);
    EXPECT_EQ(testReadFile(painted), testReadFile(user + "/orvalo/textures/red.tga"));
    EXPECT_EQ(testReadFile(lost), testReadFile(prefix + "/share/velmora/orvalo/glui/orvalo.tga"));
    EXPECT_NE(testReadFile(prefix + "/share/velmora/orvalo/solar_cells.tga"), testReadFile(painted));
    Picture small;
    ASSERT_TRUE(e2eReadPng(root + "/small.png", &small));
    EXPECT_EQ(small.width, 480);
    EXPECT_EQ(small.height, 320);
    // XDG_DATA_HOME, when set, names the folder instead.
    ASSERT_EQ(shell("cd '" + root + "' && XDG_DATA_HOME='" + root + "/xdg' HOME='" + home +
                    "' SDL_AUDIODRIVER=dummy '" + prefix + "/bin/velmora' -screenshot xdg.png >/dev/null 2>&1"),
              0);
    EXPECT_TRUE(fs::exists(root + "/xdg/velmora/orvalo/database.tcl"));

    // Uninstall removes every installed file; only empty standard folders
    // of the prefix are left.
    ASSERT_EQ(shell("'" E2E_CMAKE "' --build '" E2E_BINARY_DIR "' --target uninstall >/dev/null"), 0);
    for (const auto &entry : fs::recursive_directory_iterator(prefix))
        EXPECT_TRUE(entry.is_directory()) << entry.path() << " is left after uninstall";
    EXPECT_FALSE(fs::exists(prefix + "/share/velmora"));
    fs::remove_all(root);
}

} // namespace
