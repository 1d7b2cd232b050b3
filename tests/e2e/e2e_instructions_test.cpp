// velmora -instructions DIR on the Orvalo kit: one picture per placement in
// the order a builder is guided, a cover, and an index whose every link
// resolves; each step's picture changes where its part is drawn; no
// progress is written.
#include "tests/e2e/e2e_common.h"
#include "tests/support/temp_dir.h"
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// The records in the order a builder places them: a group's members, then
// the group.
const char *const kOrder[] = {
    "Frame", "Front Beam", "Front Wheels", "Front Axle", "Rear Beam", "Rear Wheels",
    "Rear Axle", "Chassis", "Hull", "Hatch", "Glass Dome", "Body", "Arm Base", "Boom",
    "Claw", "Upper Arm", "Robotic Arm", "Pole", "Camera Head", "Dish", "Camera Mast",
    "Left Panel", "Right Panel", "Solar Panels"};
const int kSteps = sizeof kOrder / sizeof kOrder[0];
// The caption band at the foot of every picture (icon and text box).
const int kCaptionTop = 768 - 20 - 128;

// The values of every attribute called name (src="...", href="...").
std::vector<std::string> attributes(const std::string &html, const std::string &name)
{
    std::vector<std::string> values;
    std::string key = " " + name + "=\"";
    for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
        size_t start = at + key.size(), end = html.find('"', start);
        if (end == std::string::npos) break;
        values.push_back(html.substr(start, end - start));
    }
    return values;
}

// An attribute such as onload="..." anywhere in a tag.
bool hasEventAttribute(const std::string &html)
{
    for (size_t at = html.find(" on"); at != std::string::npos; at = html.find(" on", at + 1)) {
        size_t end = at + 3;
        while (end < html.size() && isalpha((unsigned char)html[end])) end++;
        if (end > at + 3 && html.compare(end, 2, "=\"") == 0) return true;
    }
    return false;
}

// Tags balance (void elements aside) and the page has the parts of a document.
std::string structureProblem(const std::string &html)
{
    if (html.compare(0, 16, "<!DOCTYPE html>\n") != 0) return "no doctype";
    static const std::set<std::string> voids = {"meta", "img", "br", "link"};
    std::vector<std::string> open;
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html[at + 1] == '!') continue;
        bool closing = html[at + 1] == '/';
        size_t start = at + (closing ? 2 : 1);
        size_t end = html.find_first_of(" >", start);
        if (end == std::string::npos) return "unclosed tag";
        std::string tag = html.substr(start, end - start);
        if (closing) {
            if (open.empty() || open.back() != tag) return "</" + tag + "> closes nothing open";
            open.pop_back();
        } else if (!voids.count(tag)) {
            open.push_back(tag);
        }
    }
    if (!open.empty()) return "<" + open.back() + "> left open";
    for (const char *part : {"<html lang=", "<head>", "<meta charset=\"utf-8\">", "<title>", "<body>"})
        if (html.find(part) == std::string::npos) return std::string("no ") + part;
    return "";
}

TEST_F(E2e, InstructionsHaveAPicturePerPlacementACoverAndAnIndex)
{
    const std::string dir = kit.dir + "/manual";
    Velmora v;
    ASSERT_TRUE(v.start(kit.dir, {"-instructions", dir}));
    ASSERT_TRUE(v.waitExit(120000));
    EXPECT_EQ(v.exitCode, 0) << v.err();
    EXPECT_EQ(v.err(), "");
    EXPECT_NE(v.out().find("Instructions: 24 steps and a cover in " + dir), std::string::npos) << v.out();
    EXPECT_FALSE(fs::exists(kit.kitFile("saved_state.dat"))) << "the run wrote progress";

    // Exactly the pictures and the page.
    std::set<std::string> files, expected = {"index.html", "cover.png"};
    for (int i = 1; i <= kSteps; i++) {
        char name[32];
        snprintf(name, sizeof name, "step%02d.png", i);
        expected.insert(name);
    }
    for (const auto &e : fs::directory_iterator(dir)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, expected);

    // The page: a document, no scripts, every link and picture resolving
    // inside the folder, the steps in the builder's order.
    std::string html = testReadFile(dir + "/index.html");
    EXPECT_EQ(structureProblem(html), "");
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_FALSE(hasEventAttribute(html));
    std::vector<std::string> links = attributes(html, "src"), hrefs = attributes(html, "href");
    links.insert(links.end(), hrefs.begin(), hrefs.end());
    EXPECT_EQ(links.size(), (size_t)kSteps + 1);
    for (const std::string &link : links) {
        EXPECT_TRUE(link.find('/') == std::string::npos && link.find(':') == std::string::npos)
            << "not a relative link in the folder: " << link;
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + link)) << link;
    }
    size_t at = 0;
    for (int i = 0; i < kSteps; i++) {
        std::string heading = "<h2>Step " + std::to_string(i + 1) + ": " + kOrder[i] + "</h2>";
        size_t found = html.find(heading, at);
        EXPECT_NE(found, std::string::npos) << heading;
        if (found != std::string::npos) at = found;
    }

    // Every picture at the window's size; each step changes the scene where
    // its part is drawn, and the cover is the whole rover.
    Picture cover, last;
    ASSERT_TRUE(e2eReadPng(dir + "/cover.png", &cover));
    EXPECT_EQ(cover.width, 1024);
    EXPECT_EQ(cover.height, 768);
    for (int i = 1; i <= kSteps; i++) {
        char name[32];
        snprintf(name, sizeof name, "step%02d.png", i);
        SCOPED_TRACE(name);
        Picture p;
        ASSERT_TRUE(e2eReadPng(dir + "/" + name, &p));
        ASSERT_EQ(p.width, 1024);
        ASSERT_EQ(p.height, 768);
        if (i > 1) {
            EXPECT_GT(e2eChangedShare(last, p, 0, 0, 1024, kCaptionTop), 0.005);
        }
        EXPECT_GT(e2eChangedShare(p, cover, 0, 0, 1024, kCaptionTop), 0.005) << "a step shows the finished rover";
        last = p;
    }
    // The last step places the last group of the rover: the scene above the
    // caption is the cover's rover with the panels in full colour.
    EXPECT_LT(e2eChangedShare(last, cover, 0, 0, 1024, kCaptionTop), 0.25);
}

// A model that does not load is named on standard error and the run does
// not call itself done, though every picture is still written.
TEST_F(E2e, InstructionsWithABrokenModelSayWhichAndExitOne)
{
    ASSERT_TRUE(testWriteFile(kit.kitFile("hatch.mod"), "points\n1 0 0\n"));
    const std::string dir = kit.dir + "/manual";
    Velmora v;
    ASSERT_TRUE(v.start(kit.dir, {"--instructions", dir}));
    ASSERT_TRUE(v.waitExit(120000));
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_EQ(v.err(), "velmora: the instructions leave out hatch.mod: Bad point definition "
                       "(file: ./orvalo/hatch.mod, line: 2)\n");
    for (const char *name : {"cover.png", "step10.png", "step24.png", "index.html"})
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + name)) << name;
}

} // namespace
