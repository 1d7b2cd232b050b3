// velmora-manual: the text of the manual's pages.
#include "tools/manual/manual_text.h"
#include "app/app_keys.h"

// Builds the manual's two HTML pages as strings; no file is read or written here. Each page
// function starts with the shared head, which leaves the body element open, appends its sections
// in reading order and closes body and html itself. Plain text such as titles, action names and
// key rows is escaped at the point where it enters the markup, so callers pass it raw. The parts
// tree is the exception: it goes in as it comes.
std::string manualEscape(const std::string &text)
{
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    // Running the result through a second time would escape it, so text must pass here once.
    // Single quotes go through unchanged, so an attribute holding the result needs double quotes.
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Takes the title unescaped and ends just after the opening body tag, so the caller must close
// body and html.
static std::string manualHead(const std::string &title)
{
    // The parts class sits on the outermost list only: nested lists carry no class and keep the
    // browser's own bullets, while the image rule reaches icons at every depth.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + manualEscape(title) +
           "</title>\n<style>\nbody { font-family: sans-serif; max-width: 46em; margin: 2em auto; padding: 0 1em;"
           " line-height: 1.45; color: #222; }\nh1, h2 { color: #1f3b66; }\ncode, kbd { background: #eef1f5;"
           " padding: 0 0.25em; border-radius: 3px; }\ntable { border-collapse: collapse; }\ntd, th { border-bottom:"
           " 1px solid #dde; padding: 0.3em 0.8em; text-align: left; vertical-align: top; }\nul.parts { list-style:"
           " none; padding-left: 1.2em; }\nul.parts img { vertical-align: middle; }\n</style>\n</head>\n<body>\n";
}

// The list is numbered by the browser from 1 in vector order, so the order of the names matters.
// An empty vector gives a list with no items.
static std::string manualActionList(const std::vector<std::string> &actions)
{
    std::string out = "<ol>\n";
    for (const std::string &a : actions) out += "<li>" + manualEscape(a) + "</li>\n";
    return out + "</ol>\n";
}

std::string manualIndexPage(const std::vector<std::string> &actions)
{
    std::string out = manualHead("Velmora manual");
    // The link is relative and must match the name under which main writes the kit's page in the
    // same folder.
    out += "<h1>Velmora</h1>\n<p>Velmora is a 3-D model kit: build the Orvalo rover part by part, repaint its "
           "parts and play its scripted motions, in one window. The kit's own page lists its parts: "
           "<a href=\"orvalo.html\">the Orvalo kit</a>.</p>\n";
    out += "<p>The program starts full screen (<kbd>Space</kbd> leaves and re-enters full screen; "
           "<code>velmora -window</code> starts in a window). A splash picture comes first; its start button shows "
           "the main screen. The three mode buttons at the bottom left choose what you do; the menu button at the "
           "top left holds the restarts, full screen and the two buttons that open this manual and the kit's "
           "page.</p>\n";
    // This prose is fixed text: nothing here checks it against the program, so a change to how
    // building works needs a change here too.
    out += "<h2>How to build</h2>\n<p>In build mode the bottom bar lists the parts of the group being built. Click "
           "a part icon: the part comes in beside its true place, pushed away along one to three axes, with arrow "
           "handles at the ends of each pushed axis. Drag a handle with the left button to move the part along "
           "that axis; close to home it snaps there, and a part home along every axis is in place. When every "
           "member of a sub-assembly is in place, the sub-assembly is placed as one piece in its parent. The rover "
           "is complete when every group is in place.</p>\n<p>The difficulty decides along how many axes a part "
           "is pushed away: 0 (a click places it), 1, 2 or 3. The menu's restart buttons start the kit again at "
           "the difficulty chosen; progress is saved after every part placed.</p>\n";
    out += "<h2>How to paint</h2>\n<p>In paint mode, pick a part from the part list: the bar shows the part's "
           "pictures as paint icons. Click one: a bucket of pictures opens beside it; the picture you choose "
           "replaces that picture of the part, for good (it is written into the kit folder). The hull carries its name "
           "on both sides; its first paint icon is the side the first view shows.</p>\n";
    out += "<h2>How to play</h2>\n<p>In play mode the bottom bar offers one button per action of the kit. A click "
           "runs the action; a second click brings it back. An action that comes back by itself (a wave) turns "
           "its button off again when it ends. The kit's actions:</p>\n" +
           manualActionList(actions) + "<p>Actions can run together: each moves its own pieces, and every piece "
           "stays on what holds it.</p>\n";
    // The table opened here stays open through the loop, which adds one row per key entry, and is
    // closed by the next append.
    out += "<h2>Keys and mouse</h2>\n<table>\n<tr><th>Keys and mouse</th><th>What they do</th></tr>\n";
    // The program's own table of keys, which its help and --help print too.
    for (int i = 0; i < appKeyRowCount; i++)
        out += "<tr><td>" + manualEscape(appKeyRows[i].keys) + "</td><td>" + manualEscape(appKeyRows[i].does) +
               "</td></tr>\n";
    out += "</table>\n<p><code>velmora --help</code> lists the program's options.</p>\n";
    out += "<h2>The kit</h2>\n<p><a href=\"orvalo.html\">The Orvalo kit's page</a> lists every part and "
           "sub-assembly with its icon.</p>\n</body>\n</html>\n";
    return out;
}

// The tree must be list items with their text already escaped; the part count is printed as given
// and not compared with the tree.
std::string manualKitPage(const std::string &title, int parts, const std::vector<std::string> &actions,
                          const std::string &tree)
{
    // The raw title is joined first and escaped inside manualHead; the heading below escapes it
    // separately, so each copy is escaped once.
    std::string out = manualHead("The " + title + " kit");
    out += "<h1>" + manualEscape(title) + "</h1>\n<p>A small planetary rover in " + std::to_string(parts) +
           " parts and sub-assemblies. Sub-assemblies are built first and then placed into their parents as one "
           "piece. <a href=\"index.html\">The manual</a> tells how to build, paint and play.</p>\n";
    out += "<h2>Actions</h2>\n" + manualActionList(actions);
    // Supplies the outer list that the tree's top item needs around it, with the class the style
    // rules select.
    out += "<h2>Parts</h2>\n<ul class=\"parts\">\n" + tree + "</ul>\n</body>\n</html>\n";
    return out;
}
