// Build mode in the real program: a whole sub-assembly at difficulty 2 by
// dragging each arrow handle home (the handle stays under the pointer and
// a snap ends the drag), the same sub-assembly at difficulty 3 by keys
// alone, a restart at difficulty 0 from the menu and the whole rover by
// clicks alone, progress kept over a restart, the render menu's toggles,
// and the golden pictures of a placement, the finished rover with the
// render menu and the rover in wireframe.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// ---- the kit tree as the part lists show it --------------------------------------------

// One record of database.tcl: its file name, depth and members.
struct Part {
    std::string file;
    int depth = 0;
    Part *parent = nullptr;
    std::vector<Part *> members;
    bool placed = false;
};

struct Tree {
    std::vector<Part> parts; // in file order; parts[0] is the root
    std::map<std::string, int> postOrder; // flag index in saved_state.dat
    Part *root() { return &parts[0]; }
};

// Reads the kit's records: "{ {Name} file ... count }", members following
// their group depth first.
Tree readTree(const std::string &path)
{
    Tree t;
    std::string text = testReadFile(path);
    std::vector<std::pair<std::string, int>> records;
    size_t pos = 0;
    while ((pos = text.find("\n", pos)) != std::string::npos) {
        size_t end = text.find('\n', pos + 1);
        std::string line = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        pos = end == std::string::npos ? text.size() : end;
        size_t a = line.find_first_not_of(' ');
        if (a == std::string::npos || line[a] != '{' || line.find('}') == std::string::npos) continue;
        size_t nameEnd = line.find('}', a);
        std::istringstream rest(line.substr(nameEnd + 1));
        std::string file, word, last;
        rest >> file;
        while (rest >> word) if (word != "}") last = word;
        records.push_back({file, std::atoi(last.c_str())});
    }
    t.parts.resize(records.size());
    // Depth-first: each group takes the next count records as its subtree's heads.
    size_t next = 0;
    std::function<Part *(Part *, int)> take = [&](Part *parent, int depth) -> Part * {
        Part *p = &t.parts[next];
        p->file = records[next].first;
        int count = records[next].second;
        next++;
        p->depth = depth;
        p->parent = parent;
        for (int i = 0; i < count && next < records.size(); i++) p->members.push_back(take(p, depth + 1));
        return p;
    };
    if (!records.empty()) take(nullptr, 0);
    int index = 0;
    std::function<void(Part *)> post = [&](Part *p) {
        for (Part *m : p->members) post(m);
        if (p != t.root()) t.postOrder[p->file] = index++;
    };
    if (!records.empty()) post(t.root());
    return t;
}

int unplacedBelow(const Part *p)
{
    int n = 0;
    for (const Part *m : p->members) n += !m->placed + unplacedBelow(m);
    return n;
}

Part *firstUnplaced(Part *group)
{
    for (Part *m : group->members)
        if (!m->placed) return m;
    return nullptr;
}

// The group whose list shows after a placement: the first ancestor from
// group up that still has members to place.
Part *climb(Part *group, Tree &t)
{
    while (group != t.root() && unplacedBelow(group) == 0) group = group->parent;
    return group;
}

// ---- arrow handles ------------------------------------------------------------------------

// The handles of the axis being moved are drawn opaque, whatever lies
// behind them: the full colours of their pictures.
bool isRed(const uint8_t *c) { return c[0] > 150 && c[0] > c[1] + 80 && c[0] > c[2] + 80; }
bool isGreen(const uint8_t *c) { return c[1] > 110 && c[1] > c[0] + 50 && c[1] > c[2] + 30; }
bool isBlue(const uint8_t *c) { return c[2] > 150 && c[2] > c[0] + 80 && c[2] > c[1] + 40; }
bool (*const kAxisColour[3])(const uint8_t *) = {isRed, isGreen, isBlue};

// The two handles of one colour above the bar: the handle's arrow cuts its
// round picture into pieces, so pieces whose boxes touch and fit in one
// handle count as one; then
// blobs of about the handles' 64-pixel size (the 128-pixel sticky buttons and
// the cross's arrows are larger or smaller).
std::vector<Blob> findHandles(const Picture &p, bool (*match)(const uint8_t *))
{
    std::vector<Blob> pieces = e2eFindBlobs(p, match, 0, 0, 1024, 628);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; i++)
            for (size_t j = i + 1; j < pieces.size() && !merged; j++) {
                Blob &a = pieces[i], &b = pieces[j];
                if (a.x0 > b.x1 + 16 || b.x0 > a.x1 + 16 || a.y0 > b.y1 + 16 || b.y0 > a.y1 + 16) continue;
                Blob u = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                          std::max(a.y1, b.y1), a.count + b.count};
                if (u.x1 - u.x0 >= 72 || u.y1 - u.y0 >= 72) continue; // not one handle
                a = u;
                pieces.erase(pieces.begin() + (long)j);
                merged = true;
            }
    }
    std::vector<Blob> handles;
    for (const Blob &b : pieces) {
        int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
        if (w >= 40 && w <= 72 && h >= 40 && h <= 72 && b.count > 800) handles.push_back(b);
    }
    return handles;
}

// The handles of findHandles that are live: a dimmed handle over the orange
// ghost can still read as red, but only a live one has a white arrow.
size_t liveHandles(const Picture &p, bool (*match)(const uint8_t *))
{
    size_t live = 0;
    for (const Blob &b : findHandles(p, match)) {
        int white = 0;
        for (int y = b.y0; y <= b.y1; y++)
            for (int x = b.x0; x <= b.x1; x++) {
                const uint8_t *c = p.at(x, y);
                white += c[0] > 235 && c[1] > 235 && c[2] > 235;
            }
        live += white > 50;
    }
    return live;
}

std::string keepPicture(const Picture &shot, const char *name)
{
    std::string keep = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/" + name;
    e2eWritePng(keep, shot);
    return keep;
}

// Drags axis k home the way a person aims: its sticky button makes its
// handles the live (opaque) ones; the view is centred on the part's true
// place, so home along the axis is the window's centre seen along the line
// through the two handles. One handle is pressed and the pointer moves that
// far along the line, in small steps: halfway (of a long way) the handle must
// still be under the pointer, and at the end the axis snaps (its handles go). Motion beyond
// the first axis's snap with the button still held moves nothing. False
// with the reason.
bool dragAxisHome(Velmora &v, int k, std::string *why)
{
    bool (*match)(const uint8_t *) = kAxisColour[k];
    v.click(260 + 138 * k, 74);
    Picture shot = v.captureStable();
    std::vector<Blob> h = findHandles(shot, match);
    if (h.size() != 2) {
        *why = "found " + std::to_string(h.size()) + " handles of the axis; the picture is in " +
               keepPicture(shot, "e2e-handles.png");
        return false;
    }
    double ux = h[1].cx() - h[0].cx(), uy = h[1].cy() - h[0].cy();
    double len = std::sqrt(ux * ux + uy * uy);
    if (len < 1.0) {
        *why = "handles on top of each other";
        return false;
    }
    ux /= len;
    uy /= len;
    double midX = (h[0].cx() + h[1].cx()) / 2.0, midY = (h[0].cy() + h[1].cy()) / 2.0;
    double toHome = (512.0 - midX) * ux + (384.0 - midY) * uy;
    double sign = toHome < 0 ? -1.0 : 1.0;
    const int stepPx = 4;
    int steps = (int)(std::fabs(toHome) / stepPx) + 4;
    int x = h[0].cx(), y = h[0].cy();
    double fx = x, fy = y;
    v.press(x, y);
    bool checkedHalfway = false, snapped = false;
    for (int s = 1; s <= steps && !snapped; s++) {
        fx += sign * ux * stepPx;
        fy += sign * uy * stepPx;
        int nx = (int)std::lround(fx), ny = (int)std::lround(fy);
        v.moveBy(nx - x, ny - y);
        x = nx;
        y = ny;
        if (!checkedHalfway && s >= steps / 2 && std::fabs(toHome) > 24.0) {
            checkedHalfway = true;
            Picture mid = v.captureStable(3000, false);
            double best = 1e9;
            for (const Blob &b : findHandles(mid, match))
                best = std::min(best, std::fabs((b.cx() - x) * ux + (b.cy() - y) * uy));
            if (best > 10.0) { // the pointer still on the handle (its blob's box is a rough centre)
                v.release();
                *why = "halfway the handle is " + std::to_string(best) + " px from the pointer along the axis; "
                       "the picture is in " + keepPicture(mid, "e2e-halfway.png");
                return false;
            }
        }
        if (s % 2 == 0 || s == steps) snapped = findHandles(v.capture(), match).empty();
    }
    if (!snapped) snapped = findHandles(v.captureStable(3000, false), match).empty();
    if (!snapped) {
        v.release();
        *why = "the axis did not snap where the pointer brought it home";
        return false;
    }
    // The next axis's handles are live now; held motion must leave them be.
    // (After the last axis the placement ends and the scene changes anyway.)
    if (k != 0) {
        v.release();
        return true;
    }
    Picture before = v.captureStable(3000, false);
    for (int s = 0; s < 6; s++) v.moveBy((int)std::lround(sign * ux * 8), (int)std::lround(sign * uy * 8 + 4));
    Picture after = v.captureStable(3000, false);
    v.release();
    if (e2eChangedShare(before, after, 0, 140, 1024, 625) > 0.001) {
        *why = "motion after the snap moved something; the pictures are in " + keepPicture(before, "e2e-before.png") +
               " and " + keepPicture(after, "e2e-after.png");
        return false;
    }
    return true;
}

// ---- the fixture's steps --------------------------------------------------------------------

class E2eBuild : public E2e {
protected:
    Tree tree;
    std::string progressPath;
    void SetUp() override
    {
        E2e::SetUp();
        tree = readTree(kit.kitFile("database.tcl"));
        ASSERT_EQ(tree.parts.size(), 25u);
        progressPath = kit.kitFile("saved_state.dat");
    }
    // Waits for a valid progress file with that many placed parts.
    ::testing::AssertionResult progressIs(int placed, int difficulty)
    {
        Progress p;
        if (e2eWaitFor([&] { p = e2eReadProgress(progressPath); return p.valid && p.placed == placed; }, 10000))
            if (p.difficulty == difficulty) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "progress: valid " << p.valid << ", placed " << p.placed
                                             << " (want " << placed << "), difficulty " << p.difficulty;
    }
    ::testing::AssertionResult flagSet(const std::string &file)
    {
        Progress p = e2eReadProgress(progressPath);
        size_t at = 3 + tree.postOrder[file];
        if (at < p.bytes.size() && p.bytes[at] == 1) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << file << " not in place in saved_state.dat";
    }
};

// Starts a placement at difficulty 2 and drags both displaced axes home.
void placeByDragging(Velmora &v, int slot, const std::string &file)
{
    EXPECT_TRUE(v.clickChanges(e2eSlotX(slot), e2eBarY())) << file << " did not come under placement";
    std::string why;
    v.captureStable();
    EXPECT_TRUE(dragAxisHome(v, 0, &why)) << file << " x: " << why;
    EXPECT_TRUE(dragAxisHome(v, 1, &why)) << file << " y: " << why;
}

TEST_F(E2eBuild, SubAssemblyByDragsThenTheRoverByClicksAndProgressKept)
{
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable();
    // 1. Difficulty 2: the solar panels, each part dragged home on x and y.
    Part *panels = tree.root()->members.back();
    ASSERT_EQ(panels->file, "panels");
    ASSERT_TRUE(v.clickChanges(e2eSlotX(5), e2eBarY())) << "the panels did not open";
    v.captureStable(8000, true);
    placeByDragging(v, 2, "panel_left");
    ASSERT_TRUE(progressIs(1, 2));
    EXPECT_TRUE(flagSet("panel_left"));
    v.captureStable(8000, true);
    placeByDragging(v, 2, "panel_right");
    ASSERT_TRUE(progressIs(2, 2));
    EXPECT_TRUE(flagSet("panel_right"));
    // The finished sub-assembly hands over to the root, which opens with the
    // panels loose in it; its list comes once the load is done, and the
    // panels go into the rover as one piece from it.
    v.captureStable(8000, true);
    placeByDragging(v, 5, "panels");
    ASSERT_TRUE(progressIs(3, 2));
    EXPECT_TRUE(flagSet("panels"));

    // 2. Restart at difficulty 0 from the menu: the first click asks for a
    // second, which restarts with every part loose again, saved at once.
    v.captureStable(8000, true);
    ASSERT_TRUE(v.clickChanges(74, 74)) << "the menu did not open";
    v.captureStable(3000);
    ASSERT_TRUE(v.clickChanges(212, 74)) << "the restart button did not ask for a second click";
    EXPECT_TRUE(progressIs(3, 2)) << "the first click changed the progress";
    v.click(212, 74);
    EXPECT_TRUE(progressIs(0, 0)) << "the restart is not in the progress file";
    v.captureStable(8000, true);
    // 3. The whole rover with clicks: the first part still to place in each list.
    Part *shown = tree.root();
    int placed = 0;
    for (int guard = 0; guard < 60 && unplacedBelow(tree.root()) > 0; guard++) {
        Part *next = firstUnplaced(shown);
        ASSERT_NE(next, nullptr) << "list of " << shown->file;
        int slot = shown->depth + 1;
        ASSERT_TRUE(v.clickChanges(e2eSlotX(slot), e2eBarY())) << "the click on " << next->file << " took nothing";
        if (!next->members.empty() && unplacedBelow(next) > 0) {
            shown = next; // a group opens with its own list
        } else {
            next->placed = true;
            placed++;
            ASSERT_TRUE(progressIs(placed, 0)) << "after " << next->file;
            EXPECT_TRUE(flagSet(next->file));
            // The list of the group on screen is built in the frame that
            // saved the progress; a placement that finished that group opens
            // the group its climb ends in, the finished one loose in it, and
            // that group's list comes once its models have loaded.
            shown = climb(shown, tree);
        }
        // Loaded, and the members' icons slid into their slots.
        v.captureStable(8000, true);
    }
    EXPECT_EQ(placed, 24);
    // The finished rover shows the render menu: the wireframe toggle in slot 1.
    Picture finished = v.captureStable(8000, true);
    // 4. Escape ends the program; the next start restores the progress.
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
    EXPECT_EQ(v.exitCode, 0);
    Velmora again;
    launch(again);
    ASSERT_TRUE(passSplash(again));
    Picture restored = again.captureStable(8000, true);
    if (const char *keep = getenv("VELMORA_E2E_KEEP")) {
        e2eWritePng(std::string(keep) + "/finished-window.png", finished);
        e2eWritePng(std::string(keep) + "/restored-window.png", restored);
    }
    // The opaque part of the bar (mode button, root icon, wireframe toggle)
    // is the same; the locked choices show the scene through them.
    EXPECT_LT(e2eChangedShare(finished, restored, 14, 636, 410, 754), 0.02)
        << "the restored start does not show the render menu of the finished rover";
    again.key("Escape");
    ASSERT_TRUE(again.waitExit());
    // The finished rover's -screenshot: the render menu under the whole rover.
    std::string shot = kit.dir + "/finished.png";
    Velmora s;
    ASSERT_TRUE(s.start(kit.dir, {"-screenshot", shot}));
    ASSERT_TRUE(s.waitExit(60000));
    Picture p;
    ASSERT_TRUE(e2eReadPng(shot, &p));
    EXPECT_TRUE(e2eMatchesGolden(p, "finished_render_menu"));
}

// ---- placement by keys ------------------------------------------------------------------

// The sticky button of axis k is gone (its axis is home): the left part of
// its disc shows the screen's background, the colour at a free spot.
bool stickyGone(const Picture &p, int k)
{
    if (p.rgb.empty()) return false;
    const uint8_t *bg = p.at(1010, 250);
    int near = 0, all = 0;
    for (int y = 50; y < 100; y += 2)
        for (int x = 260 + 138 * k - 48; x < 260 + 138 * k - 30; x += 2) {
            const uint8_t *c = p.at(x, y);
            near += std::abs(c[0] - bg[0]) < 10 && std::abs(c[1] - bg[1]) < 10 && std::abs(c[2] - bg[2]) < 10;
            all++;
        }
    return near * 10 > all * 9;
}

// Brings axis k home with the arrow keys: ten steps at a time one way, and
// when that does not reach home the other way, until its sticky button
// goes. A step that carries the part across home lands it there, so the
// way back always ends home.
bool keyAxisHome(Velmora &v, int k, std::string *why)
{
    // A part is pushed off by at most 70 steps: eight tens one way pass home
    // or lead away from it, and then eighteen the other way pass it.
    const struct { const char *key; int presses; } ways[2] = {{"shift+Right", 8}, {"shift+Left", 18}};
    for (const auto &way : ways) {
        for (int i = 0; i < way.presses; i++) {
            // Each step moves the part: wait for the picture to show it.
            Picture before = v.capture(), shot;
            v.key(way.key);
            e2eWaitFor([&] {
                shot = v.capture();
                return !shot.rgb.empty() && e2eDifferingPixels(before, shot, 3) > 0;
            }, 1000, 20);
            if (stickyGone(shot, k)) return true;
        }
    }
    *why = "the axis never went home; the picture is in " + keepPicture(v.capture(), "e2e-keys.png");
    return false;
}

TEST_F(E2eBuild, SubAssemblyAtDifficultyThreeByKeysAlone)
{
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable(8000, true);
    // The menu's fourth restart: difficulty 3.
    ASSERT_TRUE(v.clickChanges(74, 74)) << "the menu did not open";
    v.captureStable(3000);
    ASSERT_TRUE(v.clickChanges(212 + 3 * 138, 74)) << "the restart did not ask for a second click";
    v.click(212 + 3 * 138, 74);
    ASSERT_TRUE(progressIs(0, 3)) << "no restart";
    v.captureStable(8000, true);
    ASSERT_TRUE(v.clickChanges(e2eSlotX(5), e2eBarY())) << "the panels did not open";
    v.captureStable(8000, true);
    // Each part: pick it, choose each axis by key (letters, Tab) and step home.
    struct Placement {
        int slot;
        const char *file, *choose[3];
    };
    const Placement placements[] = {{2, "panel_left", {"x", "y", "z"}},
                                    {2, "panel_right", {"Tab", "Tab", "Tab"}},
                                    {5, "panels", {"Z", "X", "Tab"}}};
    // Tab takes the next axis not in place after the present one, and a
    // frame moves the present one on once it is home.
    const int order[3][3] = {{0, 1, 2}, {0, 2, 1}, {2, 0, 1}};
    int placed = 0;
    for (int p = 0; p < 3; p++) {
        const Placement &pl = placements[p];
        ASSERT_TRUE(v.clickChanges(e2eSlotX(pl.slot), e2eBarY())) << pl.file << " did not come under placement";
        Picture start = v.captureStable();
        for (int k = 0; k < 3; k++) EXPECT_FALSE(stickyGone(start, k)) << pl.file << " axis " << k << " not displaced";
        for (int i = 0; i < 3; i++) {
            int k = order[p][i];
            v.key(pl.choose[i]);
            std::string why;
            ASSERT_TRUE(keyAxisHome(v, k, &why)) << pl.file << " axis " << k << ": " << why;
        }
        ASSERT_TRUE(progressIs(++placed, 3)) << pl.file;
        EXPECT_TRUE(flagSet(pl.file));
        v.captureStable(8000, true);
    }
}

// ---- the render menu on the screen ----------------------------------------------------------

const char *const kChoices[10] = {"wireframe", "textures", "transparency", "lighting", "reflect",
                                  "mirror", "normals", "points", "triangles", "lines"};

// A picture of the program's own, as drawn with a toggle's images.
Picture uiPicture(const E2eKit &kit, const std::string &name)
{
    Picture p;
    EXPECT_TRUE(e2eReadTga(kit.dir + "/ui/" + name + ".tga", &p)) << name;
    return p;
}

const double kFound = kE2eFound;

// The edge of the bar's buttons: the root's icon on the first slot, right
// of the build mode's button.
Found findFirstSlot(const E2eKit &kit, const Picture &shot)
{
    Picture mode = uiPicture(kit, "buildmode"), root;
    EXPECT_TRUE(e2eReadTga(kit.kitFile("glui/orvalo.tga"), &root));
    Found modeButton = e2eFindModeButton(shot, mode);
    EXPECT_LT(modeButton.difference, kE2eFound) << "no build mode button in the bottom left corner";
    return e2eFindFirstSlot(shot, modeButton, root);
}

// The ten render choices, each where its "off_" picture matches best in the
// bar's rows (found.difference tells how well).
std::vector<Found> findChoices(const E2eKit &kit, const Picture &shot, int edge)
{
    std::vector<Picture> pictures;
    for (const char *name : kChoices) pictures.push_back(uiPicture(kit, std::string("off_") + name));
    return e2eFindBarButtons(shot, pictures, edge);
}

TEST_F(E2eBuild, EveryRenderChoiceIsOnScreenAndTheLastOneTakesAClick)
{
    ASSERT_TRUE(testWriteFile(progressPath, e2eFinishedProgress(3)));
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable(8000, true);
    const int sizes[2][2] = {{1024, 768}, {480, 720}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        if (size[0] != 1024) {
            ASSERT_TRUE(v.resize(size[0], size[1])) << v.out();
        }
        Picture shot = v.captureStable(8000, true);
        ASSERT_EQ(shot.width, size[0]);
        ASSERT_EQ(shot.height, size[1]);
        Found mode = findFirstSlot(kit, shot);
        ASSERT_LT(mode.difference, kFound) << "no root icon right of the mode button";
        EXPECT_GE(mode.edge, 40);
        std::vector<Found> found = findChoices(kit, shot, mode.edge);
        for (size_t i = 0; i < found.size(); i++) {
            EXPECT_LT(found[i].difference, kFound) << kChoices[i] << " is not on the screen";
            for (size_t j = 0; j < i; j++) {
                EXPECT_TRUE(std::abs(found[i].x - found[j].x) >= mode.edge ||
                            std::abs(found[i].y - found[j].y) >= mode.edge)
                    << kChoices[i] << " found where " << kChoices[j] << " is";
            }
        }
        if (const char *keep = getenv("VELMORA_E2E_KEEP"))
            e2eWritePng(std::string(keep) + "/render-bar-" + std::to_string(size[0]) + ".png", shot);
        // The last choice, lines, takes a click: its toggle shows its "on_" picture.
        const Found &lines = found.back();
        Picture on = uiPicture(kit, "on_lines"), off = uiPicture(kit, "off_lines");
        ASSERT_TRUE(v.clickUntil(lines.cx(), lines.cy(), [&](const Picture &now) {
            return e2eFindPicture(now, on, lines.edge, lines.x, lines.y, lines.x, lines.y).difference < kFound;
        }, 20000)) << "the lines toggle did not switch on";
        Picture after = v.capture();
        EXPECT_GT(e2eFindPicture(after, off, lines.edge, lines.x, lines.y, lines.x, lines.y).difference, kFound);
        // And back off, for the next size.
        ASSERT_TRUE(v.clickUntil(lines.cx(), lines.cy(), [&](const Picture &now) {
            return e2eFindPicture(now, off, lines.edge, lines.x, lines.y, lines.x, lines.y).difference < kFound;
        }, 20000)) << "the lines toggle did not switch off";
    }
    v.key("Escape");
    ASSERT_TRUE(v.waitExit());
}

TEST_F(E2eBuild, RenderTogglesChangeThePictureAndBack)
{
    ASSERT_TRUE(testWriteFile(progressPath, e2eFinishedProgress(2)));
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    Picture before = v.captureStable(8000, true);
    // Wireframe and textures, each on and off again, clicked where their
    // pictures are drawn in the bar.
    Found mode = findFirstSlot(kit, before);
    ASSERT_LT(mode.difference, kFound);
    std::vector<Found> found = findChoices(kit, before, mode.edge);
    struct Toggle {
        int choice;
        const char *name;
        double least; // share of the scene that must change
    };
    const Toggle toggles[] = {{0, "wireframe", 0.05}, {1, "textures", 0.01}};
    for (const Toggle &t : toggles) {
        const Found &at = found[(size_t)t.choice];
        ASSERT_LT(at.difference, kFound) << t.name;
        ASSERT_TRUE(v.clickChanges(at.cx(), at.cy())) << t.name;
        Picture on = v.captureStable(8000, true);
        double changed = e2eChangedShare(before, on, 0, 140, 1024, 625);
        EXPECT_GT(changed, t.least) << t.name << " on did not change the picture";
        if (!strcmp(t.name, "wireframe")) {
            EXPECT_TRUE(e2eMatchesGolden(on, "rover_wireframe"));
        }
        ASSERT_TRUE(v.clickChanges(at.cx(), at.cy())) << t.name;
        Picture off = v.captureStable(8000, true);
        if (const char *keep = getenv("VELMORA_E2E_KEEP")) {
            e2eWritePng(std::string(keep) + "/toggle-before.png", before);
            e2eWritePng(std::string(keep) + "/" + t.name + "-on.png", on);
            e2eWritePng(std::string(keep) + "/" + t.name + "-off.png", off);
        }
        EXPECT_LT(e2eChangedShare(before, off, 0, 0, 1024, 768), 0.002) << t.name << " off did not restore it";
    }
    // Choices are never saved: the progress file is as it was.
    EXPECT_EQ(testReadFile(progressPath), e2eFinishedProgress(2));
}

TEST_F(E2eBuild, PlacementWithItsHandlesMatchesItsGolden)
{
    Velmora v;
    launch(v);
    ASSERT_TRUE(passSplash(v));
    v.captureStable(8000, true);
    ASSERT_TRUE(v.clickChanges(e2eSlotX(5), e2eBarY())); // the solar panels
    v.captureStable(8000, true);
    ASSERT_TRUE(v.clickChanges(e2eSlotX(2), e2eBarY())); // the left panel, pushed off on x and y
    Picture p = v.captureStable(8000, true);
    EXPECT_EQ(liveHandles(p, isRed) + liveHandles(p, isGreen), 0u)
        << "before a sticky button no handle is live";
    EXPECT_TRUE(e2eMatchesGolden(p, "placement_handles"));
}

} // namespace
