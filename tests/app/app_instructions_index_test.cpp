// The instructions' page: kit texts escaped wherever they land, one entry
// per step in order with its picture, the command line's -instructions DIR.
#include "app/app_local.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Zeroing the whole struct first leaves every field not set here null or zero; snprintf cuts a
// text too long for its array instead of running past it.
KitPart record(const char *name, const char *file)
{
    KitPart p;
    memset(&p, 0, sizeof p);
    snprintf(p.name, sizeof p.name, "%s", name);
    snprintf(p.file, sizeof p.file, "%s", file);
    return p;
}

TEST(InstructionsPage, KitTextsAreEscaped)
{
    // Quotes are escaped as well as angle brackets because names also land inside alt="..."
    // attributes, where a bare double quote would end the value.
    const struct { const char *text, *escaped; } cases[] = {
        {"Plain Name", "Plain Name"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"Tom & Jerry's \"cart\"", "Tom &amp; Jerry&#39;s &quot;cart&quot;"},
        {"tab\there", "tab here"},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(appInstructionsEscape(c.text), c.escaped) << c.text;
    EXPECT_EQ(appInstructionsEscape(nullptr), "");
}

TEST(InstructionsPage, ListsEveryStepWithItsPictureInOrder)
{
    KitPart root = record("Cart <Deluxe>", "cart"), base = record("Base", "base"),
            deck = record("Deck", "deck"), flag = record("Flag \"Red\"", "flag");
    // The Deck joins the Base before the Base joins the root, so the expected wording differs:
    // "into" for a part, "onto" for the root.
    const InstructionStep steps[] = {{&deck, &base, 1}, {&base, &root, 2}, {&flag, &root, 3}};
    std::string page = appInstructionsPage(&root, steps, 3, 480, 320);
    EXPECT_EQ(page.compare(0, 16, "<!DOCTYPE html>\n"), 0);
    EXPECT_NE(page.find("<title>Cart &lt;Deluxe&gt;: build instructions</title>"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"cover.png\" alt=\"The finished Cart &lt;Deluxe&gt;\" width=\"480\" height=\"320\">"),
              std::string::npos);
    const char *entries[] = {
        "<h2>Step 1: Deck</h2>\n<p>Place the Deck into the Base.</p>\n<p><img src=\"step01.png\"",
        "<h2>Step 2: Base</h2>\n<p>Place the Base onto the Cart &lt;Deluxe&gt;.</p>\n<p><img src=\"step02.png\"",
        "<h2>Step 3: Flag &quot;Red&quot;</h2>\n<p>Place the Flag &quot;Red&quot; onto the Cart &lt;Deluxe&gt;.</p>\n"
        "<p><img src=\"step03.png\" alt=\"Step 3: Flag &quot;Red&quot;\" width=\"480\" height=\"320\"></p>",
    };
    size_t at = 0;
    for (const char *e : entries) {
        // Searching from the previous match is what checks the order: an entry standing earlier on
        // the page is not found.
        size_t found = page.find(e, at);
        ASSERT_NE(found, std::string::npos) << e;
        at = found;
    }
    // No name in this kit contains a script tag, so this checks the page's own markup.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("\"Red\""), std::string::npos);
}

TEST(InstructionsPage, CommandLineTakesTheFolderAndAWindow)
{
    // The word after the option is taken as the folder even with a leading dash, so "-window"
    // becomes a path. A folder gives fullScreen 0 unless a later -fullscreen sets 1; without a
    // folder the path stays empty.
    const struct { std::vector<const char *> args; const char *dir; int fullScreen; } cases[] = {
        {{"velmora", "-instructions", "out"}, "out", 0},
        {{"velmora", "--instructions", "out"}, "out", 0},
        {{"velmora", "-instructions", "-window"}, "-window", 0},
        {{"velmora", "-instructions", "out", "-fullscreen"}, "out", 1},
        {{"velmora", "-instructions"}, "", 1},
    };
    for (const auto &c : cases) {
        AppState app;
        appResetState(&app);
        // Unlike main's argv, this array has no null pointer after its last entry, so the scan
        // must stop by the count.
        appScanCommandLine(&app, (int)c.args.size(), const_cast<char **>(c.args.data()));
        EXPECT_STREQ(app.instructionsPath, c.dir);
        EXPECT_EQ(app.fullScreen, c.fullScreen) << c.dir;
    }
}

} // namespace
