// Start-up and faults in the real program: the splash with the kit's
// picture and its start button, the main screen, the -screenshot picture
// of it, the program's own options, an empty folder, garbage progress and a
// kill right after a placement.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The splash picture of the kit (24-bit TGA) scaled to a grid of cell means.
std::vector<double> cellMeans(const Picture &p, int cols, int rows)
{
    std::vector<double> means;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            double sum[3] = {0, 0, 0};
            long n = 0;
            for (int y = r * p.height / rows; y < (r + 1) * p.height / rows; y++)
                for (int x = c * p.width / cols; x < (c + 1) * p.width / cols; x++, n++)
                    for (int k = 0; k < 3; k++) sum[k] += p.at(x, y)[k];
            for (double s : sum) means.push_back(n ? s / (double)n : 0.0);
        }
    return means;
}


TEST_F(E2e, StartShowsTheSplashThenTheMainScreen)
{
    Velmora v;
    launch(v);
    // The splash shows the kit's picture over the window.
    Picture splash;
    ASSERT_TRUE(e2eWaitFor([&] { splash = v.capture(); return startButtonPixels(splash) > 3000; }, 20000, 100))
        << "the start button never appeared";
    Picture picture;
    ASSERT_TRUE(e2eReadTga(kit.kitFile("glui/splash.tga"), &picture));
    std::vector<double> want = cellMeans(picture, 8, 6), got = cellMeans(splash, 8, 6);
    int far = 0;
    for (size_t i = 0; i < want.size(); i++) far += std::abs(want[i] - got[i]) > 30.0;
    // Only the start button's cell may differ from the kit's picture.
    EXPECT_LE(far, 3) << "the splash does not show the kit's picture";
    EXPECT_LT(greyShare(splash), 0.01);
    // The console lines are there while the program runs, although its
    // output is a file (line-buffered), and nothing else is printed.
    std::string out = v.out();
    EXPECT_NE(out.find("Velmora (Orvalo) v6.2"), std::string::npos) << out;
    std::string folder = fs::canonical(kit.dir).string();
    EXPECT_NE(out.find("App folder " + folder + "\nModel folder " + folder + "\n"), std::string::npos) << out;
    // A click on start shows the main screen with the bar of the root's parts.
    ASSERT_TRUE(v.clickChanges(74, 694)) << "the start button took no click";
    Picture main = v.captureStable(8000, true);
    EXPECT_GT(greyShare(main), 0.2) << "no main screen";
    EXPECT_GT(e2eChangedShare(splash, main, 0, 0, 1024, 768), 0.5);
    // The root's five members sit in the bar: slots 1 to 5 are icons, the 6th is grey.
    for (int slot = 0; slot <= 5; slot++)
        EXPECT_LT(greyShare([&] {
            Picture cell;
            cell.width = 100;
            cell.height = 100;
            for (int y = 0; y < 100; y++)
                for (int x = 0; x < 100; x++) {
                    const uint8_t *c = main.at(e2eSlotX(slot) - 50 + x, e2eBarY() - 50 + y);
                    cell.rgb.insert(cell.rgb.end(), c, c + 3);
                }
            return cell;
        }()), 0.5) << "slot " << slot;
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_FALSE(fs::exists(kit.kitFile("saved_state.dat"))) << "starting wrote progress";
    EXPECT_EQ(v.err(), "") << "chatter on standard error";
}

TEST_F(E2e, ScreenshotOfTheMainScreenMatchesItsGolden)
{
    std::string shot = kit.dir + "/main.png";
    Velmora v;
    ASSERT_TRUE(v.start(kit.dir, {"-screenshot", shot}));
    ASSERT_TRUE(v.waitExit(60000));
    EXPECT_EQ(v.exitCode, 0) << v.err();
    EXPECT_EQ(v.err(), "");
    Picture p;
    ASSERT_TRUE(e2eReadPng(shot, &p));
    EXPECT_EQ(p.width, 1024);
    EXPECT_EQ(p.height, 768);
    EXPECT_TRUE(e2eMatchesGolden(p, "main_start"));
    // Nothing was written into the kit folder.
    EXPECT_FALSE(fs::exists(kit.kitFile("saved_state.dat")));
    // The double-dash spellings as people type them.
    std::string dashes = kit.dir + "/dashes.png";
    Velmora typed;
    ASSERT_TRUE(typed.start(kit.dir, {"--window", "--screenshot", dashes}));
    ASSERT_TRUE(typed.waitExit(60000));
    EXPECT_EQ(typed.exitCode, 0) << typed.err();
    Picture same;
    ASSERT_TRUE(e2eReadPng(dashes, &same));
    EXPECT_EQ(same.width, 1024);
    EXPECT_EQ(same.height, 768);
    // A file that cannot be written: one line on standard error, exit 1.
    Velmora bad;
    ASSERT_TRUE(bad.start(kit.dir, {"-screenshot", kit.dir + "/no/such/folder/shot.png"}));
    ASSERT_TRUE(bad.waitExit());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err(), "velmora: cannot write the screenshot " + kit.dir +
                             "/no/such/folder/shot.png: its folder does not exist\n");
}

TEST_F(E2e, OwnOptionsAndTheEmptyFolder)
{
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string outStart, err;
    };
    const Case cases[] = {
        {{"--version"}, 0, "Velmora 6.2\n", ""},
        {{"--help"}, 0, "Usage: velmora [option ...]\n", ""},
        {{"-window", "--help"}, 0, "Usage: velmora [option ...]\n", ""},
        {{"-screenshot"}, 1, "", "velmora: -screenshot needs a file name (-screenshot FILE)\n"},
    };
    for (const Case &c : cases) {
        Velmora v;
        ASSERT_TRUE(v.start(kit.dir, c.args));
        ASSERT_TRUE(v.waitExit());
        EXPECT_EQ(v.exitCode, c.code) << c.args.back();
        EXPECT_EQ(v.out().substr(0, c.outStart.size()), c.outStart) << c.args.back();
        EXPECT_EQ(v.err(), c.err) << c.args.back();
    }
    // Help names every option.
    Velmora help;
    ASSERT_TRUE(help.start(kit.dir, {"--help"}));
    ASSERT_TRUE(help.waitExit());
    for (const char *o : {"-fullscreen", "-window", "-ipad", "-iphone", "-iphone4s", "-iphone5",
                          "-screenshot FILE", "--help", "--version"})
        EXPECT_NE(help.out().find(o), std::string::npos) << o;
    // An empty folder: the missing-data lines and exit 1, printed as they
    // happen although the output is a file.
    std::string empty = testTempDir();
    Velmora v;
    ASSERT_TRUE(v.start(empty, {"-window"}));
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 1);
    std::string out = v.out();
    EXPECT_NE(out.find("Orvalo data files are not found...\n./orvalo/database.tcl\n"), std::string::npos) << out;
    fs::remove_all(empty);
}

// Restarts at difficulty 0 from the menu and places the chassis's frame
// with one click; answers the progress file after the placement.
Progress placeFrameAtDifficultyZero(Velmora &v, const std::string &progressPath)
{
    EXPECT_TRUE(v.clickChanges(74, 74));                  // menu
    v.captureStable(3000);
    EXPECT_TRUE(v.clickChanges(212, 74));                 // restart at difficulty 0 asks...
    v.click(212, 74);                                     // ...for the second click
    e2eWaitFor([&] { Progress p = e2eReadProgress(progressPath); return p.valid && p.difficulty == 0; }, 10000);
    v.captureStable(8000, true);
    EXPECT_TRUE(v.clickChanges(e2eSlotX(1), e2eBarY()));  // the chassis group
    v.captureStable(8000, true);
    EXPECT_TRUE(v.clickChanges(e2eSlotX(2), e2eBarY()));  // its frame: fixed at once
    Progress p;
    e2eWaitFor([&] { p = e2eReadProgress(progressPath); return p.valid && p.placed == 1; }, 10000);
    return p;
}

TEST_F(E2e, GarbageProgressStartsFromScratchAndIsOverwritten)
{
    std::string path = kit.kitFile("saved_state.dat");
    const std::string garbage = "\x07garbage that is no progress file\xff";
    ASSERT_TRUE(testWriteFile(path, garbage));
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable();
    EXPECT_EQ(testReadFile(path), garbage) << "reading progress wrote it";
    Progress p = placeFrameAtDifficultyZero(v, path);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.size, 27);
    EXPECT_EQ(p.difficulty, 0);
    EXPECT_EQ(p.placed, 1);
    EXPECT_EQ(p.bytes[3], 1) << "the frame is the first record in tree order";
}

TEST_F(E2e, KilledRightAfterAPlacementLeavesValidProgress)
{
    std::string path = kit.kitFile("saved_state.dat");
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable();
    Progress first = placeFrameAtDifficultyZero(v, path);
    ASSERT_TRUE(first.valid);
    // The next placement, killed the moment its click is sent.
    v.click(e2eSlotX(2), e2eBarY());
    v.kill(SIGKILL);
    ASSERT_TRUE(v.waitExit());
    Progress after = e2eReadProgress(path);
    EXPECT_TRUE(after.valid) << "progress file damaged by the kill";
    EXPECT_TRUE(after.placed == 1 || after.placed == 2) << after.placed;
    // A temporary file left by a killed save goes at the next start.
    ASSERT_TRUE(testWriteFile(path + ".tmpAbC123", "half a save"));
    Velmora again;
    launch(again);
    ASSERT_TRUE(passSplash(again));
    again.captureStable();
    EXPECT_FALSE(fs::exists(path + ".tmpAbC123"));
    EXPECT_EQ(e2eReadProgress(path).bytes, after.bytes) << "a start changed the progress";
}

TEST_F(E2e, FifosFoldersAndDevicesNamedLikeKitFilesNeverBlock)
{
    // A script, a model, a picture and an icon replaced by odd entries.
    fs::remove(kit.kitFile("custom.tcl"));
    ASSERT_EQ(mkfifo(kit.kitFile("custom.tcl").c_str(), 0644), 0);
    fs::remove(kit.kitFile("l_frame.mod"));
    fs::create_directory(kit.kitFile("l_frame.mod"));
    fs::remove(kit.kitFile("solar_cells.tga"));
    ASSERT_EQ(mkfifo(kit.kitFile("solar_cells.tga").c_str(), 0644), 0);
    fs::remove(kit.kitFile("glui/chassis.tga"));
    fs::create_symlink("/dev/zero", kit.kitFile("glui/chassis.tga"));
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v)) << "the start blocked";
    Picture main = v.captureStable();
    EXPECT_GT(greyShare(main), 0.2) << "no main screen";
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 0);
    // A FIFO for database.tcl is no kit: the missing-data lines, exit 1.
    fs::remove(kit.kitFile("database.tcl"));
    ASSERT_EQ(mkfifo(kit.kitFile("database.tcl").c_str(), 0644), 0);
    Velmora none;
    ASSERT_TRUE(none.start(kit.dir, {"-window"}));
    ASSERT_TRUE(none.waitExit());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.out().find("Orvalo data files are not found..."), std::string::npos);
}

} // namespace
