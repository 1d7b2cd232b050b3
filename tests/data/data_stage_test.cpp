// The staged run folder holds every file the program asks for, each one
// readable by the program's own readers: ui pictures, sounds, the kit
// scripts, both models of every record, "axis.mod", every picture a model
// names, kit icons, the splash and the action buttons, and paint pictures.
#include "tests/data/data_stage_util.h"
#include "app/app_keys.h"
#include "tests/support/temp_dir.h"
#include "image/image_tga.h"
#include "kit/kit.h"
#include "model/model.h"
#include "platform/platform.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// One decoded picture. A failed read leaves ok false and the reason in message; a picture that
// reads but has neither 24 nor 32 bits per pixel also has ok false, with an empty message.
struct Picture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string message;
};

Picture readPicture(const std::string &path)
{
    Picture p;
    const char *message = nullptr;
    // The reader may return null without setting a message, so a fixed word stands in and a
    // failing test still prints something.
    TgaImage *image = gluiReadTGAPath(path.c_str(), &message);
    if (!image) {
        p.message = message ? message : "unreadable";
        return p;
    }
    p.ok = image->bitsPerPixel == 24 || image->bitsPerPixel == 32;
    p.width = image->width;
    p.height = image->height;
    // Three bytes are copied per pixel for both accepted depths. The copy has to come before the
    // image is freed, and the cast to size_t makes the whole product size_t arithmetic.
    p.rgb.assign(image->pixels, image->pixels + (size_t)image->width * image->height * 3);
    gluiFreeTGA(image);
    return p;
}

// Points at the three colour bytes of a pixel in row order: at width 128, pixel (5, 5) starts at
// byte (5 * 128 + 5) * 3 = 1935. There is no range check, and the pointer lasts only as long as
// the picture's buffer.
const uint8_t *pixelAt(const Picture &p, int x, int y) { return &p.rgb[((size_t)y * p.width + x) * 3]; }

// Names of the ui pictures the screens and bars open.
std::vector<std::string> uiPictures()
{
    std::vector<std::string> names = {"button_zarn", "on_fullscreen", "off_fullscreen", "button_velmora",
                                      "button_tolvik", "button_restart_d0", "button_restart_d1",
                                      "button_restart_d2", "button_restart_d3", "button_exit", "button_zoom",
                                      "button_pan", "button_rotate", "button_move_red", "button_move_green",
                                      "button_move_blue", "solid_white", "buildmode", "paintmode", "playmode",
                                      "button_tick", "handle_red", "handle_green", "handle_blue",
                                      "button_focus"};
    const char *choices[] = {"wireframe", "textures", "transparency", "lighting", "reflect",
                             "mirror", "normals", "points", "triangles", "lines"};
    // Three prefixes times ten choices add 30 names, such as "locked_mirror", to the 25 fixed ones
    // above.
    for (const char *prefix : {"on_", "off_", "locked_"})
        for (const char *c : choices) names.push_back(std::string(prefix) + c);
    return names;
}

// Reads the staged kit afresh for every test that uses it, so no test sees another's changes. The
// entries of records are borrowed pointers: nothing here frees them one by one, and they must not
// be used after TearDown.
struct DataKit : ::testing::Test {
    KitState kit;
    std::vector<KitPart *> records;
    void SetUp() override
    {
        kitInit(&kit);
        kitReadScripts(&kit, kitDir().c_str());
        KitPart *order[64];
        int n = kitTreeOrder(&kit, order, 64);
        // The clamp keeps the copy inside the array even if the returned count is larger than 64.
        records.assign(order, order + std::min(n, 64));
    }
    // GoogleTest also runs this after an ASSERT has ended the test body early, so the kit is
    // released either way.
    void TearDown() override { kitFree(&kit); }
};

// Counts the steps up the parent names until a part whose parent is "root", which itself has depth
// 0. A part below two nested groups under that record gives 3. A parent name that finds no part
// ends the walk as well.
int depthOf(KitState *kit, KitPart *part)
{
    int depth = 0;
    while (part && strcmp(part->parent, "root") != 0) {
        part = findPart(kit, part->parent);
        depth++;
    }
    return depth;
}

} // namespace

TEST(DataStage, UiPicturesAreSquareTrueColourAndKeyedOnesOnBlack)
{
    // Only names that uiPictures() also lists are tested, so a keyed picture must be added in both
    // places.
    const std::set<std::string> keyed = {"button_zarn", "button_zoom", "button_pan", "button_rotate",
                                         "button_move_red", "button_move_green", "button_move_blue",
                                         "handle_red", "handle_green", "handle_blue", "button_focus"};
    for (const std::string &name : uiPictures()) {
        Picture p = readPicture(stageDir() + "/ui/" + name + ".tga");
        // This has to be fatal: the pixel reads below need a filled buffer.
        ASSERT_TRUE(p.ok) << name << ": " << p.message;
        EXPECT_EQ(p.width, p.height) << name;
        EXPECT_GE(p.width, 128) << name;
        if (!keyed.count(name)) continue;
        // The program makes black transparent on these: the corners are pure
        // black and the symbol in the middle is not.
        for (int corner : {0, p.width - 1}) {
            // One value serves as both x and y, which suits a square picture: the two corners
            // tested are the ends of one diagonal.
            const uint8_t *c = pixelAt(p, corner, corner);
            EXPECT_EQ(c[0] + c[1] + c[2], 0) << name;
        }
        const uint8_t *mid = pixelAt(p, p.width / 2, p.height / 2);
        EXPECT_GT(mid[0] + mid[1] + mid[2], 60) << name;
    }
    // Its readability is already established, since "solid_white" is among the names asserted in
    // the loop. One channel of one pixel is sampled here.
    Picture white = readPicture(stageDir() + "/ui/solid_white.tga");
    EXPECT_EQ(pixelAt(white, 5, 5)[1], 255);
}

TEST(DataStage, RenderTogglePicturesDifferByState)
{
    // on_, off_ and locked_ of one choice must be told apart at a glance.
    for (const char *choice : {"wireframe", "lighting", "lines"}) {
        Picture on = readPicture(stageDir() + "/ui/on_" + choice + ".tga");
        Picture off = readPicture(stageDir() + "/ui/off_" + choice + ".tga");
        Picture locked = readPicture(stageDir() + "/ui/locked_" + choice + ".tga");
        ASSERT_TRUE(on.ok && off.ok && locked.ok) << choice;
        // Whole pixel buffers are compared, so a single different byte is enough to pass.
        EXPECT_NE(on.rgb, off.rgb) << choice;
        EXPECT_NE(off.rgb, locked.rgb) << choice;
    }
}

TEST(DataStage, SoundCuesAreShortDistinctPcmWaves)
{
    std::set<std::string> contents;
    for (const char *name : {"select.wav", "moved.wav", "done.wav", "inplace.wav"}) {
        std::ifstream in(stageDir() + "/audio/" + name, std::ios::binary);
        // The extra parentheses around the first iterator stop the line from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The checks below index the 44 header bytes directly, so a shorter file must end the test
        // here.
        ASSERT_GT(bytes.size(), 44u) << name;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << name;
        // Reads four bytes, lowest first: 44 AC 00 00 in hex gives 44100. Each goes through
        // uint8_t because a signed char above 7F would otherwise spread its sign over the higher
        // bytes.
        auto u32 = [&](size_t at) {
            return (uint32_t)(uint8_t)bytes[at] | (uint32_t)(uint8_t)bytes[at + 1] << 8 |
                   (uint32_t)(uint8_t)bytes[at + 2] << 16 | (uint32_t)(uint8_t)bytes[at + 3] << 24;
        };
        EXPECT_EQ((uint8_t)bytes[20], 1) << name << ": PCM";
        uint32_t rate = u32(24), byteRate = u32(28), dataBytes = u32(40);
        EXPECT_EQ(bytes.substr(36, 4), "data") << name;
        // The sample data must run exactly to the end of the file, so an additional chunk after it
        // or a truncated file fails.
        EXPECT_EQ(dataBytes + 44, bytes.size()) << name;
        ASSERT_GT(rate, 8000u);
        // Length in seconds is bytes over bytes per second: 44100 bytes at 88200 per second last
        // 0.5 s.
        double seconds = (double)dataBytes / byteRate;
        EXPECT_GT(seconds, 0.02) << name;
        EXPECT_LT(seconds, 1.5) << name;
        // Not silent: some sample reaches a tenth of full scale.
        int peak = 0;
        // Samples are taken as 16-bit, low byte first. Widening to int before abs lets -32768
        // become 32768, and the i + 1 test skips an odd last byte.
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            peak = std::max(peak, std::abs((int)(int16_t)((uint8_t)bytes[i] | (uint8_t)bytes[i + 1] << 8)));
        EXPECT_GT(peak, 3200) << name;
        contents.insert(bytes);
    }
    // The set merges identical files, so a size of four proves that no two cues have the same
    // bytes.
    EXPECT_EQ(contents.size(), 4u);
}

TEST_F(DataKit, TreeHasTwentyFiveRecordsFourLevelsDeep)
{
    // Fatal because the next line reads through the pointer.
    ASSERT_NE(kit.root, nullptr) << "database.tcl not read from " << kitDir();
    EXPECT_STREQ(kit.root->file, "orvalo");
    EXPECT_EQ(records.size(), 25u);
    int deepest = 0;
    for (KitPart *p : records) {
        deepest = std::max(deepest, depthOf(&kit, p));
        EXPECT_TRUE(groupFull(p)) << p->file << " declares " << p->count << " members";
    }
    EXPECT_EQ(deepest, 3) << "root, group, group, part";
}

TEST_F(DataKit, EveryRecordHasBothModelsAndAnIcon)
{
    ASSERT_FALSE(records.empty());
    for (KitPart *p : records) {
        // The in-place model is the record's file name plus ".mod"; the loose one has "l_" in
        // front.
        for (const std::string &file : {std::string(p->file) + ".mod", "l_" + std::string(p->file) + ".mod"}) {
            std::string error;
            Model *m = loadKitModel(file, &error);
            // Not fatal, so one broken model does not hide the results for the others; the block
            // below is skipped on null.
            EXPECT_NE(m, nullptr) << error;
            if (m) {
                float size[3];
                modelSize(m, nullptr, size);
                // The largest of the three extents is tested, so a flat or thin part still passes.
                EXPECT_GT(std::max({size[0], size[1], size[2]}), 1.0f) << file << " is empty";
                modelFree(m);
            }
        }
        Picture icon = readPicture(kitDir() + "/glui/" + p->file + ".tga");
        ASSERT_TRUE(icon.ok) << p->file << ": " << icon.message;
        EXPECT_EQ(icon.width, icon.height) << p->file;
        // Drawn, not blank: the icon holds many colours.
        std::set<int> colours;
        // Each channel is cut to its top five bits before counting, so faint shading does not pass
        // for many colours. The pixel 255, 8, 0 becomes 31, 1, 0 and is stored as 31 * 1024 + 32 =
        // 31776.
        for (size_t i = 0; i + 2 < icon.rgb.size(); i += 3)
            colours.insert((icon.rgb[i] >> 3) << 10 | (icon.rgb[i + 1] >> 3) << 5 | (icon.rgb[i + 2] >> 3));
        EXPECT_GT(colours.size(), 30u) << p->file;
    }
    std::string error;
    Model *axis = loadKitModel("axis.mod", &error);
    ASSERT_NE(axis, nullptr) << error;
    float box[2][3];
    modelBoxTransformed(axis, nullptr, box);
    // The low and high corner of a centred box cancel out on each axis: -3 and 3 add up to 0.
    for (int k = 0; k < 3; k++) EXPECT_NEAR(box[0][k] + box[1][k], 0.0f, 0.01f) << "axis.mod is centred";
    EXPECT_EQ(tableCount(&axis->layers), 4);
    modelFree(axis);
}

// No two part icons look alike: every pair differs plainly (some channel by
// more than 25 of 255) in at least 3% of its pixels, the front and rear
// axles, beams and wheels among them.
TEST_F(DataKit, EveryIconDiffersFromEveryOther)
{
    std::vector<Picture> icons;
    for (KitPart *p : records) {
        icons.push_back(readPicture(kitDir() + "/glui/" + p->file + ".tga"));
        // Stopping at the first unreadable icon keeps icons and records in step, so the same index
        // names the right part in the messages below.
        ASSERT_TRUE(icons.back().ok) << p->file;
    }
    double least = 1;
    std::string leastPair;
    // Starting j after i visits each pair once and never an icon with itself; 25 icons make 300
    // pairs.
    for (size_t i = 0; i < icons.size(); i++)
        for (size_t j = i + 1; j < icons.size(); j++) {
            const Picture &a = icons[i], &b = icons[j];
            ASSERT_EQ(a.rgb.size(), b.rgb.size());
            size_t differ = 0;
            for (size_t k = 0; k + 2 < a.rgb.size(); k += 3) {
                int d = 0;
                // A pixel is judged by its largest channel difference, not the sum: 20, 20, 20
                // does not count, while 0, 0, 26 does.
                for (int c = 0; c < 3; c++) d = std::max(d, std::abs(a.rgb[k + c] - b.rgb[k + c]));
                differ += d > 25;
            }
            // The divisor is the number of pixels, not bytes. An icon of 128 by 128 has 16384
            // pixels, so 492 of them must differ to reach 3%.
            double share = (double)differ / (a.rgb.size() / 3);
            EXPECT_GE(share, 0.03) << records[i]->file << " and " << records[j]->file << " look alike";
            if (share < least) {
                least = share;
                leastPair = std::string(records[i]->file) + " and " + records[j]->file;
            }
        }
    // Printed on success too, so the remaining margin above 3% can be seen before it is used up.
    printf("the two icons most alike, %s, differ in %.1f%% of their pixels\n", leastPair.c_str(), least * 100);
}

// The manual the web buttons open: how to build, paint and play, the keys
// and the actions by name; the kit's page lists every record with its
// display name, file name and icon, and the two pages link each other.
TEST_F(DataKit, ManualTellsHowToPlayAndListsEveryPart)
{
    std::string doc = stageDir() + "/doc";
    std::string index = testReadFile(doc + "/index.html"), page = testReadFile(doc + "/orvalo.html");
    ASSERT_FALSE(index.empty()) << doc;
    ASSERT_FALSE(page.empty()) << doc;
    for (const char *heading : {"How to build", "How to paint", "How to play", "Keys and mouse"})
        EXPECT_NE(index.find(std::string("<h2>") + heading + "</h2>"), std::string::npos) << heading;
    // The action names are repeated on both pages as plain list items, so renaming one means
    // editing both pages and this list.
    for (const char *action : {"Drive", "Open", "Lift", "Survey", "Roll", "Wave"}) {
        EXPECT_NE(index.find(std::string("<li>") + action + "</li>"), std::string::npos) << action;
        EXPECT_NE(page.find(std::string("<li>") + action + "</li>"), std::string::npos) << action;
    }
    // Every row of the program's own table of keys, as --help prints it.
    auto html = [](std::string t) {
        std::string out;
        // Works on the source text one character at a time, so the ampersand of an entity just
        // written is not escaped again: "<" gives "&lt;", not "&amp;lt;".
        for (char c : t) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
        return out;
    };
    ASSERT_GT(appKeyRowCount, 3);
    for (int i = 0; i < appKeyRowCount; i++) {
        // The row is searched for as one exact string, so an attribute or a space between the
        // cells in the page makes it fail.
        std::string row = "<tr><td>" + html(appKeyRows[i].keys) + "</td><td>" + html(appKeyRows[i].does) + "</td></tr>";
        EXPECT_NE(index.find(row), std::string::npos) << row;
    }
    EXPECT_NE(index.find("href=\"orvalo.html\""), std::string::npos);
    EXPECT_NE(page.find("href=\"index.html\""), std::string::npos);
    for (KitPart *p : records) {
        EXPECT_NE(page.find(std::string("<b>") + p->name + "</b> <code>" + p->file + "</code>"), std::string::npos)
            << p->file;
        std::string icon = "icons/" + std::string(p->file) + ".png";
        EXPECT_NE(page.find("src=\"" + icon + "\""), std::string::npos) << icon;
        // A PNG file starts with the byte 89 hex and the letters PNG. A missing or empty icon
        // yields a string that does not match, so it fails here as well.
        EXPECT_EQ(testReadFile(doc + "/" + icon).substr(0, 4), "\x89PNG") << icon;
    }
}

TEST_F(DataKit, SplashIsFourByThree)
{
    Picture splash = readPicture(kitDir() + "/glui/splash.tga");
    ASSERT_TRUE(splash.ok) << splash.message;
    // Multiplying crosswise avoids the rounding of integer division: 640 by 480 gives 1920 on both
    // sides, while 641 by 480 is refused.
    EXPECT_EQ(splash.width * 3, splash.height * 4);
}

TEST_F(DataKit, ActionsUseEveryMoveKindAndDelaysOnRealTargets)
{
    ASSERT_GE(kit.actionCount, 5);
    // Named pieces: the child models, at any depth, of a record's in-place
    // model that are no record of their own (each wheel of a pair, the
    // stage pieces nested in a part or group).
    std::set<std::string> pieces;
    // A std::function rather than a plain lambda, because the body calls itself by name. Slots are
    // visited from -1 until the table answers a negative one.
    std::function<void(Model *)> collect = [&](Model *m) {
        for (int slot = tableNextSlot(&m->children, -1); slot >= 0; slot = tableNextSlot(&m->children, slot)) {
            ChildLink *link = (ChildLink *)tableAt(&m->children, slot, 0);
            // The name is stored as a std::string, which keeps it usable after the model is freed
            // below.
            if (!findPart(&kit, link->name)) pieces.insert(link->name);
            if (link->model) collect(link->model);
        }
    };
    for (KitPart *p : records) {
        Model *m = loadKitModel(std::string(p->file) + ".mod", nullptr);
        ASSERT_NE(m, nullptr) << p->file;
        collect(m);
        modelFree(m);
    }
    std::set<int> kinds;
    bool delayed = false;
    for (int a = 0; a < kit.actionCount; a++) {
        for (const char *state : {"on_action", "off_action"}) {
            // Actions are counted from 0 in the kit but from 1 in the file names: action 0 needs
            // on_action1.tga and off_action1.tga.
            std::string name = kitDir() + "/glui/" + state + std::to_string(a + 1) + ".tga";
            Picture p = readPicture(name);
            EXPECT_TRUE(p.ok) << name << ": " << p.message;
        }
        for (KitMove *m = kit.actions[a]; m; m = m->next) {
            kinds.insert(m->kind);
            delayed |= m->forwardDelay > 0 || m->backDelay > 0;
            // A move may target either a kit record or one of the pieces collected above; a name
            // found in neither ends the test.
            bool known = findPart(&kit, m->target) || pieces.count(m->target);
            ASSERT_TRUE(known) << "action " << a + 1 << " names " << m->target;
            // For the other kinds the point lookups below do not apply, so they are done once
            // their target is known.
            if (m->kind != KIT_TXYZ && m->kind != KIT_AXIS) continue;
            // Pivot and axis points exist in the target's in-place model.
            Model *model = loadKitModel(std::string(m->target) + ".mod", nullptr);
            ASSERT_NE(model, nullptr) << m->target;
            // Entry 6 of the amounts is used as a point number, for which the cast to int is
            // needed. KIT_AXIS uses entry 7 as a second point.
            EXPECT_NE(modelFindPointDeep(model, (int)m->amounts[6]), nullptr) << m->target;
            if (m->kind == KIT_AXIS) {
                EXPECT_NE(modelFindPointDeep(model, (int)m->amounts[7]), nullptr) << m->target;
            }
            modelFree(model);
        }
    }
    // The sets must be equal, so a kind that no action uses fails, and so does an extra one.
    EXPECT_EQ(kinds, (std::set<int>{KIT_XYZ, KIT_TXYZ, KIT_AXIS, KIT_ALSO, KIT_NOREVERSE, KIT_MOVE}));
    EXPECT_TRUE(delayed);
}

TEST_F(DataKit, EveryPictureAModelNamesIsInTheKitFolder)
{
    std::set<std::string> named;
    for (KitPart *p : records) {
        Model *m = loadKitModel(std::string(p->file) + ".mod", nullptr);
        ASSERT_NE(m, nullptr) << p->file;
        // A null result means there are no names to add. The words are copied into the set before
        // the model is freed.
        if (const char *names = modelImageNames(m)) {
            std::istringstream words(names);
            std::string n;
            while (words >> n) named.insert(n);
        }
        // Cube maps name a base of six faces, which the reader does not list;
        // they are looked for in the part's file and its pieces' files, at
        // any depth.
        std::vector<std::string> files = {std::string(p->file) + ".mod"};
        // Adds the file of each nested piece and goes down further only where the link carries a
        // model.
        std::function<void(Model *)> childFiles = [&](Model *model) {
            for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
                 slot = tableNextSlot(&model->children, slot)) {
                ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
                files.push_back(std::string(link->name) + ".mod");
                if (link->model) childFiles(link->model);
            }
        };
        childFiles(m);
        modelFree(m);
        for (const std::string &file : files) {
            std::ifstream in(kitDir() + "/" + file);
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream words(line);
                std::vector<std::string> t;
                std::string w;
                while (words >> w) t.push_back(w);
                // The fourth word marks a cube map and the third is its base name: a base of "sky"
                // adds sky_right.tga, sky_left.tga and four more.
                if (t.size() >= 4 && t[0] == "image" && t[3] == "cubemap")
                    for (const char *face : {"right", "left", "back", "front", "top", "bottom"})
                        named.insert(t[2] + "_" + face + ".tga");
            }
        }
    }
    // The hull decals, the solar cells, the deck, the dome's
    // reflection and the dish: at least these.
    EXPECT_GE(named.size(), 10u);
    for (const std::string &n : named) {
        // Names must be bare file names, since each is looked up directly in the kit folder.
        EXPECT_EQ(n.find('/'), std::string::npos) << n;
        Picture p = readPicture(kitDir() + "/" + n);
        EXPECT_TRUE(p.ok) << n << ": " << p.message;
    }
    // One decal picture per side of the hull, the same picture: the model
    // makes both read the right way round, none is flipped by hand.
    EXPECT_TRUE(named.count("orvalo_decal_left.tga"));
    EXPECT_TRUE(named.count("orvalo_decal_right.tga"));
    // Compares the raw file bytes, not decoded pixels, so saving one of the two again with another
    // encoding breaks this.
    EXPECT_EQ(testReadFile(kitDir() + "/orvalo_decal_left.tga"), testReadFile(kitDir() + "/orvalo_decal_right.tga"));
    EXPECT_TRUE(named.count("solar_cells.tga"));
}

TEST(DataStage, PaintFoldersOfferPictures)
{
    struct Folder {
        const char *name;
        // Both limits are inclusive: 8 to 16 pictures in "textures" and 2 to 4 in "bonus".
        size_t least, most;
    } folders[] = {{"textures", 8, 16}, {"bonus", 2, 4}};
    for (const Folder &f : folders) {
        std::string dir = kitDir() + "/" + f.name;
        char **entries = platformListDir(dir.c_str());
        ASSERT_NE(entries, nullptr) << dir;
        size_t pictures = 0;
        // The list ends at a null entry. Each name is freed in the loop, after its last use, and
        // the array itself afterwards.
        for (char **e = entries; *e; e++) {
            std::string n = *e;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "tga") == 0) {
                pictures++;
                Picture p = readPicture(dir + "/" + n);
                EXPECT_TRUE(p.ok && p.width == 128 && p.height == 128) << n;
            }
            free(*e);
        }
        free(entries);
        EXPECT_GE(pictures, f.least) << f.name;
        EXPECT_LE(pictures, f.most) << f.name;
    }
}

TEST_F(DataKit, LooseModelsLieOnTheGroundApartFromEachOtherAndTheBuildArea)
{
    // While a group is open its members stand loose beside the spots they
    // take in place: no loose model may cover such a spot or another one.
    auto apart = [](const float a[2][3], const float b[2][3]) {
        // Boxes hold the low corner first and the high corner second. A gap along x or y is
        // enough: x ranges 0 to 2 and 3 to 5 are apart. Height is ignored, so a model above
        // another still counts as covering it, and so do boxes that merely touch.
        return a[1][0] < b[0][0] || b[1][0] < a[0][0] || a[1][1] < b[0][1] || b[1][1] < a[0][1];
    };
    int groups = 0;
    for (KitPart *group : records) {
        // A record without members is a single part and has nothing to lay out.
        if (group->count == 0) continue;
        groups++;
        std::vector<std::array<float, 6>> loose, spots;
        for (KitPart *m = group->first; m; m = m->next) {
            Model *inPlace = loadKitModel(std::string(m->file) + ".mod", nullptr);
            Model *looseModel = loadKitModel("l_" + std::string(m->file) + ".mod", nullptr);
            ASSERT_TRUE(inPlace && looseModel) << m->file;
            float a[3], b[3], box[2][3], spot[2][3];
            modelSize(inPlace, nullptr, a);
            modelSize(looseModel, nullptr, b);
            // Sorting makes the comparison independent of how the loose model is turned: extents
            // 4, 1, 2 and 1, 2, 4 both become 1, 2, 4.
            std::sort(a, a + 3);
            std::sort(b, b + 3);
            for (int k = 0; k < 3; k++) EXPECT_NEAR(a[k], b[k], 0.05f) << m->file << ": same part, moved";
            modelBoxTransformed(looseModel, nullptr, box);
            modelBoxTransformed(inPlace, nullptr, spot);
            // Index 2 is the height, and the lowest point may lie up to half a unit above or below
            // zero.
            EXPECT_NEAR(box[0][2], 0.0f, 0.5f) << m->file << " rests on the ground";
            // Flattened to six floats, low corner then high corner, because a vector cannot hold
            // plain two-dimensional arrays; unpack turns them back.
            loose.push_back({box[0][0], box[0][1], box[0][2], box[1][0], box[1][1], box[1][2]});
            spots.push_back({spot[0][0], spot[0][1], spot[0][2], spot[1][0], spot[1][1], spot[1][2]});
            modelFree(inPlace);
            modelFree(looseModel);
        }
        auto unpack = [](const std::array<float, 6> &v, float out[2][3]) {
            for (int k = 0; k < 3; k++) {
                out[0][k] = v[k];
                out[1][k] = v[3 + k];
            }
        };
        for (size_t i = 0; i < loose.size(); i++) {
            float a[2][3], b[2][3];
            unpack(loose[i], a);
            for (size_t j = 0; j < spots.size(); j++) {
                unpack(spots[j], b);
                EXPECT_TRUE(apart(a, b)) << group->file << ": loose member " << i << " covers the spot of " << j;
                // A loose member is tested against every spot, its own included, but against
                // another loose member only once, when j is the later one.
                if (j <= i) continue;
                unpack(loose[j], b);
                EXPECT_TRUE(apart(a, b)) << group->file << ": loose members " << i << " and " << j << " overlap";
            }
        }
    }
    EXPECT_EQ(groups, 9);
}

TEST_F(DataKit, SingleSidedPolygonsFaceTheirNormals)
{
    // Single-sided layers are culled on their back faces: every polygon's
    // strip must be wound clockwise as seen from the side its normals face.
    std::vector<std::string> files = {"axis.mod"};
    for (KitPart *p : records) {
        // Groups are left out here; the files gathered come from single parts and the pieces
        // inside them.
        if (p->count > 0) continue;
        files.push_back(std::string(p->file) + ".mod");
        // With the named pieces inside the part's model, at any depth.
        Model *m = loadKitModel(files.back(), nullptr);
        ASSERT_NE(m, nullptr) << files.back();
        std::function<void(Model *)> pieceFiles = [&](Model *model) {
            for (int slot = tableNextSlot(&model->children, -1); slot >= 0;
                 slot = tableNextSlot(&model->children, slot)) {
                ChildLink *link = (ChildLink *)tableAt(&model->children, slot, 0);
                files.push_back(std::string(link->name) + ".mod");
                if (link->model) pieceFiles(link->model);
            }
        };
        pieceFiles(m);
        modelFree(m);
    }
    int checked = 0;
    for (const std::string &file : files) {
        Model *m = loadKitModel(file, nullptr);
        ASSERT_NE(m, nullptr) << file;
        for (int li = 0; li < tableCount(&m->layers); li++) {
            Layer *layer = (Layer *)tableAt(&m->layers, li, 1);
            if (!layer->singleSided) continue;
            for (int pi = 0; pi < tableCount(&layer->polygons); pi++) {
                Polygon *poly = (Polygon *)tableAt(&layer->polygons, pi, 1);
                // Each strip triangle against its own corners' normals.
                for (int k = 0; k + 2 < poly->vertexCount; k++) {
                    int a = poly->vertices[k], b = poly->vertices[k + 1], c = poly->vertices[k + 2];
                    // Winding alternates along a strip, so every second triangle has its first two
                    // corners swapped. For vertices 1, 2, 3, 4 the triangles tested are 1, 2, 3
                    // and then 3, 2, 4.
                    if (k & 1) std::swap(a, b);
                    ModelPoint *pa = modelFindPoint(m, a), *pb = modelFindPoint(m, b), *pc = modelFindPoint(m, c);
                    ASSERT_TRUE(pa && pb && pc);
                    // Towards a viewer who sees a, b, c clockwise: (c - a) x (b - a).
                    double u[3] = {pc->x - pa->x, pc->y - pa->y, pc->z - pa->z};
                    double v[3] = {pb->x - pa->x, pb->y - pa->y, pb->z - pa->z};
                    // With a at the origin, b at (0, 1, 0) and c at (1, 0, 0), the corners run
                    // clockwise seen from +z, and this product is (0, 0, 1), towards that viewer.
                    double t[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                    double facing = 0, size = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
                    for (int corner : {a, b, c}) {
                        // Normals are looked up by layer name as well as by point.
                        PointNormal *n = modelPointNormal(m, layer->name, corner);
                        ASSERT_NE(n, nullptr) << file << " layer " << layer->name << ": a point without a normal";
                        facing += t[0] * n->x + t[1] * n->y + t[2] * n->z;
                    }
                    // The sum over three corners lets one strongly tilted normal be outweighed by
                    // the others. The tolerance grows with the triangle's cross product, so it
                    // means the same at any size; a triangle without area gives 0 on both sides
                    // and passes.
                    EXPECT_GE(facing, -1e-3 * size) << file << " layer " << layer->name << " polygon " << pi
                                                    << " triangle " << k;
                    checked++;
                }
            }
        }
        modelFree(m);
    }
    // Keeps the test from passing because few or no single-sided triangles were found.
    EXPECT_GT(checked, 5000);
}

TEST_F(DataKit, ModelNumbersArePlainDecimals)
{
    // A number the line reader takes for a word (such as 1e-05) would read
    // as 0 without a message; kit files use plain decimals only.
    auto plain = [](const std::string &t) {
        if (t.empty()) return false;
        for (char ch : t)
            if (!isdigit((unsigned char)ch) && ch != '-' && ch != '.') return false;
        // Accepts "-3.5" and "12" but not "1.2.3"; the letter in "1e-05" has already been refused
        // by the loop.
        return std::count(t.begin(), t.end(), '.') <= 1;
    };
    std::vector<std::string> files = {"axis.mod"};
    for (KitPart *p : records) {
        files.push_back(std::string(p->file) + ".mod");
        files.push_back("l_" + std::string(p->file) + ".mod");
    }
    for (const std::string &file : files) {
        std::ifstream in(kitDir() + "/" + file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            number++;
            std::istringstream words(line);
            std::vector<std::string> t;
            std::string w;
            while (words >> w) t.push_back(w);
            // A line with at least one word cannot be empty, so looking at its first character is
            // valid here.
            if (t.empty() || line[0] == '#') continue;
            // A line counts as data when its first word is a whole number, such as "12"; a first
            // word like "1.5" does not make it one.
            bool data = plain(t[0]) && t[0].find('.') == std::string::npos;
            // Data lines are checked from the first word to the last. A "child" line is checked
            // from word 2 to word 7, leaving out the keyword and the word after it. For other
            // lines the start equals the word count, so nothing is checked.
            size_t from = data ? 0 : t[0] == "child" ? 2 : t.size();
            for (size_t k = from; k < t.size() && (data || k < 8); k++)
                EXPECT_TRUE(plain(t[k])) << file << ":" << number << ": " << t[k];
        }
    }
}
