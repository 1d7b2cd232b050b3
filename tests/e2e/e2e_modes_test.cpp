// Paint and play mode in the real program: a part repainted from the
// bucket (the file, the console lines, the picture, a restart), and every
// action of the rover run forward and back in a view from the front.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include <algorithm>
#include <cstring>

namespace {

// Unfolds the mode buttons and picks one: 1 above the current is the next
// mode, 2 above the one after.
void chooseMode(Velmora &v, int above)
{
    EXPECT_TRUE(v.clickChanges(74, 694)) << "the mode buttons did not unfold";
    v.captureStable(4000);
    EXPECT_TRUE(v.clickChanges(74, 694 - 138 * above)) << "no mode change";
    v.captureStable(8000, true);
}

// Share of pure red (the "red" paint picture, lit) inside the box.
double redShare(const Picture &p, int x0, int y0, int x1, int y1)
{
    long n = 0, all = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++, all++) {
            const uint8_t *c = p.at(x, y);
            n += c[0] > 150 && c[1] < 70 && c[2] < 70;
        }
    return all ? (double)n / (double)all : 0.0;
}

// Paint mode, the solar panels' group, the left panel alone (drawn in the
// middle of the scene, about x 457..565, y 293..474, zoomed fully out).
void openLeftPanelForPainting(Velmora &v)
{
    chooseMode(v, 1);                  // build -> paint
    EXPECT_TRUE(v.clickChanges(e2eSlotX(5), e2eBarY()));   // the solar panels
    v.captureStable(8000, true);
    EXPECT_TRUE(v.clickChanges(e2eSlotX(2), e2eBarY()));   // the left panel, with its paint icon after the list
    v.captureStable(8000, true);
}

TEST_F(E2e, PaintCopiesThePictureShowsItAndKeepsIt)
{
    const std::string target = kit.kitFile("solar_cells.tga"), red = kit.kitFile("textures/red.tga");
    ASSERT_NE(testReadFile(target), testReadFile(red));
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable();
    openLeftPanelForPainting(v);
    Picture before = v.captureStable(8000, true);
    EXPECT_LT(redShare(before, 450, 283, 572, 484), 0.01);
    // The part's one paint icon opens the bucket next to it; "red" is its
    // fifth cell, the second of the second row.
    ASSERT_TRUE(v.clickChanges(594, 662)) << "no bucket";
    v.captureStable(8000, true);
    ASSERT_TRUE(v.clickChanges(668, 440)) << "no painting";
    Picture after = v.captureStable(8000, true);
    if (const char *keep = getenv("VELMORA_E2E_KEEP")) {
        e2eWritePng(std::string(keep) + "/paint-before.png", before);
        e2eWritePng(std::string(keep) + "/paint-after.png", after);
    }
    EXPECT_EQ(testReadFile(target), testReadFile(red)) << "the target does not hold the picture's bytes";
    std::string out = v.out();
    EXPECT_NE(out.find("Copying red.tga\nSource ./orvalo/textures/red.tga\nTarget ./orvalo/solar_cells.tga\n"),
              std::string::npos) << out;
    EXPECT_GT(redShare(after, 450, 283, 572, 484), 0.5) << "the part does not show the new picture";
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    // After a restart the part shows the painted picture again.
    Velmora again;
    launch(again);
    ASSERT_TRUE(passSplash(again));
    again.captureStable();
    openLeftPanelForPainting(again);
    Picture restarted = again.captureStable();
    EXPECT_GT(redShare(restarted, 450, 283, 572, 484), 0.5) << "the painting did not survive a restart";
    EXPECT_EQ(testReadFile(target), testReadFile(red));
}

TEST_F(E2e, EveryActionRunsForwardAndBack)
{
    ASSERT_TRUE(testWriteFile(kit.kitFile("saved_state.dat"), e2eFinishedProgress(2)));
    // On the test clock every frame of a motion is drawn however busy the
    // machine is: the claw's half-second wave is fifty frames.
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable();
    chooseMode(v, 2);                  // build -> play
    // Turned to a view from the front and above, where lifting and waving show.
    v.dragSettled(700, 450, 0, -12);
    v.dragSettled(950, 250, -40, 0);
    if (const char *keep = getenv("VELMORA_E2E_KEEP")) e2eWritePng(std::string(keep) + "/play.png", v.captureStable());
    const char *names[6] = {"drive", "open", "lift", "survey", "roll", "wave"};
    // The action buttons where their pictures are drawn in the play bar.
    Picture bar = v.captureStable();
    Picture mode;
    ASSERT_TRUE(e2eReadTga(kit.dir + "/ui/playmode.tga", &mode));
    Found modeButton = e2eFindModeButton(bar, mode);
    ASSERT_LT(modeButton.difference, kE2eFound) << "no play mode button";
    std::vector<Picture> pictures(6);
    for (int a = 0; a < 6; a++)
        ASSERT_TRUE(e2eReadTga(kit.kitFile("glui/off_action" + std::to_string(a + 1) + ".tga"), &pictures[a]));
    Picture root;
    ASSERT_TRUE(e2eReadTga(kit.kitFile("glui/orvalo.tga"), &root));
    Found first = e2eFindFirstSlot(bar, modeButton, root);
    ASSERT_LT(first.difference, kE2eFound) << "no root icon right of the mode button";
    std::vector<Found> buttons = e2eFindBarButtons(bar, pictures, first.edge);
    for (int a = 0; a < 6; a++) {
        ASSERT_LT(buttons[a].difference, kE2eFound) << names[a] << "'s button is not on the screen";
        int x = buttons[a].cx(), y = buttons[a].cy();
        Picture rest = v.captureStable();
        // While it runs the picture changes (a click that changed nothing,
        // not even its button, is sent again): at least about 35 pixels, the
        // claw's wave in the rover as drawn zoomed fully out.
        double most = 0.0;
        bool moved = v.clickUntil(x, y, [&](const Picture &now) {
            most = std::max(most, e2eChangedShare(rest, now, 0, 140, 1024, 625));
            return most > 0.00007;
        }, 5000);
        EXPECT_TRUE(moved) << names[a] << " forward did not change the picture (at most " << most << ")";
        v.captureStable(15000);
        // Back: the action runs in reverse to where it began.
        Picture ended = v.capture();
        EXPECT_TRUE(v.clickUntil(x, y, [&](const Picture &now) {
            return e2eChangedShare(ended, now, 0, 0, 1024, 768) > 0.0;
        }, 5000)) << names[a] << " back took no click";
        EXPECT_TRUE(v.runProgramMs(2500)) << names[a] << ": the program's clock stood still"; // the longest action's run
        Picture back = v.captureStable(15000);
        // At most about 400 pixels of the scene differ from rest.
        EXPECT_LT(e2eChangedShare(rest, back, 0, 140, 1024, 625), 0.0008)
            << names[a] << " back did not restore the picture";
    }
}

} // namespace
