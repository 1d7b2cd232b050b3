// Guidance and forgiveness in the real program: placements taken back and
// placed again through the progress file, a restart that asks for a second
// click and is saved at once, the exit button's second click, and the help
// panel opened and closed.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include <cstring>

namespace {

// Fresh progress at a difficulty: version 1, the checksum, no part placed.
std::string freshProgress(int difficulty)
{
    std::string bytes = {1, (char)difficulty, (char)difficulty};
    bytes += std::string(24, '\0');
    return bytes;
}

// The progress file once it differs from before (at most 10 s).
std::string progressAfter(const E2eKit &kit, const std::string &before)
{
    std::string now;
    e2eWaitFor([&] { now = testReadFile(kit.kitFile("saved_state.dat")); return now != before; }, 10000);
    return now;
}

TEST_F(E2e, UndoRedoAndTheConfirmedRestartGoThroughTheProgressFile)
{
    std::string progress = kit.kitFile("saved_state.dat");
    ASSERT_TRUE(testWriteFile(progress, freshProgress(0))); // parts snap at a click
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable(8000, true);
    // The chassis opens and its frame snaps home; then the front axle opens
    // and its beam snaps home.
    std::vector<std::string> files = {testReadFile(progress)};
    const int clicks[4][2] = {{1, 0}, {2, 1}, {2, 0}, {3, 1}}; // slot, places a part
    for (const auto &c : clicks) {
        if (!c[1]) {
            ASSERT_TRUE(v.clickChanges(e2eSlotX(c[0]), e2eBarY())) << "slot " << c[0] << " did not open";
        } else {
            v.click(e2eSlotX(c[0]), e2eBarY());
            files.push_back(progressAfter(kit, files.back()));
            ASSERT_NE(files.back(), files[files.size() - 2]) << "placement " << files.size() - 1 << " not saved";
        }
        v.captureStable(8000, true);
    }
    Progress p = e2eReadProgress(progress);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.placed, 2);
    // Ctrl+Z twice: the file goes back step by step; a third does nothing.
    v.key("ctrl+z");
    EXPECT_EQ(progressAfter(kit, files[2]), files[1]);
    v.key("ctrl+z");
    EXPECT_EQ(progressAfter(kit, files[1]), files[0]);
    v.key("ctrl+z");
    e2eWaitFor([] { return false; }, 500);
    EXPECT_EQ(testReadFile(progress), files[0]);
    // Ctrl+Y and Ctrl+Shift+Z place them again.
    v.key("ctrl+y");
    EXPECT_EQ(progressAfter(kit, files[0]), files[1]);
    v.key("ctrl+shift+z");
    EXPECT_EQ(progressAfter(kit, files[1]), files[2]);
    v.captureStable(8000, true);
    // Restart at difficulty 1 from the menu: the first click changes no file
    // and the program runs on; after 3 s of the program's clock it has
    // lapsed; two clicks in a row restart and save at once.
    ASSERT_TRUE(v.clickChanges(74, 74)) << "the menu did not open";
    v.captureStable(3000);
    ASSERT_TRUE(v.clickChanges(350, 74)) << "the restart button did not ask for a second click";
    EXPECT_EQ(testReadFile(progress), files[2]);
    EXPECT_TRUE(v.running());
    ASSERT_TRUE(v.runProgramMs(3500));
    v.click(350, 74); // asks again
    EXPECT_TRUE(v.runProgramMs(300));
    EXPECT_EQ(testReadFile(progress), files[2]) << "a click after the lapse restarted";
    v.click(350, 74);
    EXPECT_EQ(progressAfter(kit, files[2]), freshProgress(1));
    // Quitting at once keeps the restart.
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(testReadFile(progress), freshProgress(1));

    // The exit button asks too: one click and the program is still there.
    Velmora again;
    launch(again);
    ASSERT_TRUE(passSplash(again));
    again.captureStable(8000, true);
    ASSERT_TRUE(again.clickChanges(74, 74)) << "the menu did not open";
    again.captureStable(3000);
    ASSERT_TRUE(again.clickChanges(764, 74)) << "the exit button did not ask for a second click";
    ASSERT_TRUE(again.runProgramMs(500));
    EXPECT_TRUE(again.running()) << "one click on exit ended the program";
    again.click(764, 74);
    ASSERT_TRUE(again.waitExit(5000)) << "the second click on exit did not end the program";
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(testReadFile(progress), freshProgress(1));
}

TEST_F(E2e, HelpPanelOpensWithF1OrHAndClosesWithEitherOrAClick)
{
    ASSERT_TRUE(testWriteFile(kit.kitFile("saved_state.dat"), freshProgress(2))); // no hint
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    Picture before = v.captureStable(8000, true);
    // The panel covers the middle of the window.
    auto covered = [&](const Picture &now) { return e2eChangedShare(before, now, 300, 250, 724, 500) > 0.3; };
    auto clear = [&](const Picture &now) { return e2eChangedShare(before, now, 0, 140, 1024, 625) < 0.002; };
    struct Step {
        const char *key; // null: a click in the window
        bool open;
    };
    const Step steps[] = {{"F1", true}, {"F1", false}, {"h", true}, {"H", false}, {"F1", true}, {nullptr, false}};
    for (const Step &s : steps) {
        if (s.key) v.key(s.key);
        else v.click(900, 400);
        Picture now;
        bool ok = e2eWaitFor([&] { now = v.capture(); return s.open ? covered(now) : clear(now); }, 5000);
        EXPECT_TRUE(ok) << (s.key ? s.key : "click") << (s.open ? " did not open" : " did not close") << " the help";
    }
    // The click that closed the help did nothing else: the view did not turn
    // and the program runs on.
    EXPECT_TRUE(v.running());
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
}

TEST_F(E2e, WithoutASoundDeviceEachCueShowsItsCaptionUntilCTurnsThemOff)
{
    ASSERT_TRUE(testWriteFile(kit.kitFile("saved_state.dat"), freshProgress(2)));
    Velmora v;
    v.audioDriver = "velmora-no-such-driver"; // no sound device opens
    launch(v);
    ASSERT_TRUE(passSplash(v));
    // The caption line sits above the bar, in the middle.
    auto captionShown = [&](const Picture &before, const Picture &now) {
        return e2eChangedShare(before, now, 412, 590, 612, 628) > 0.2;
    };
    // The menu button plays the select cue.
    Picture before = v.captureStable(8000, true);
    v.click(74, 74);
    Picture now;
    EXPECT_TRUE(e2eWaitFor([&] { now = v.capture(); return captionShown(before, now); }, 5000))
        << "no caption for the menu button's cue";
    // It goes after about a second.
    ASSERT_TRUE(v.runProgramMs(2000));
    Picture later = v.captureStable(8000, true);
    EXPECT_FALSE(captionShown(before, later)) << "the caption stayed";
    // C turns captions off: the next cue shows none.
    v.key("c");
    v.click(74, 74);
    ASSERT_TRUE(v.runProgramMs(300));
    EXPECT_FALSE(captionShown(later, v.capture())) << "a caption with captions off";
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
}

} // namespace
