// The page of the build instructions, DIR/index.html: the cover, then each
// step with its number, the part's name, the group it goes into and its
// picture. Plain HTML with relative links and no scripts; every kit text is
// escaped.
#include "app/app_local.h"
#include "script/script.h"
#include <cstdio>
#include <string>

// Builds the instruction page as one string and saves it with a single call.
// appInstructionsWriteIndex calls appInstructionsPage, which passes the kit, part and group names
// through appInstructionsEscape and takes each picture's name from appInstructionsStepFile. The
// page only refers to the pictures by name, so they must be saved beside it under those same
// names. No state is kept between calls.
void appInstructionsStepFile(int number, char *out, int size)
{
    // Pads to at least two digits: 7 gives step07.png, 100 gives step100.png.
    snprintf(out, (size_t)size, "step%02d.png", number);
}

std::string appInstructionsEscape(const char *text)
{
    std::string out;
    // Read as unsigned, since a UTF-8 byte from 0x80 up would be negative in a signed char and
    // become a space below. Null text yields an empty string.
    for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; p++) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += *p < 0x20 ? ' ' : (char)*p; // control bytes would end no tag, but say nothing
        }
    }
    return out;
}

// A null root or group leaves that name empty, but each step's part must not be null.
std::string appInstructionsPage(const KitPart *root, const InstructionStep *steps, int count,
                                int width, int height)
{
    const std::string size = " width=\"" + std::to_string(width) + "\" height=\"" +
                             std::to_string(height) + "\"";
    // The title also stands inside the cover's quoted alt attribute, so its quotes must be escaped
    // too.
    std::string title = appInstructionsEscape(root ? root->name : "");
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>" + title + ": build instructions</title>\n"
                       "<style>\n"
                       "body { font-family: sans-serif; max-width: 1060px; margin: 1em auto; }\n"
                       "img { max-width: 100%; height: auto; border: 1px solid #ccc; }\n"
                       "li { margin-bottom: 2em; }\n"
                       "</style>\n</head>\n<body>\n"
                       "<h1>" + title + ": build instructions</h1>\n"
                       "<p><img src=\"cover.png\" alt=\"The finished " + title +
                       "\"" + size + "></p>\n"
                       "<p>" + std::to_string(count) + " steps. The members of each group are "
                       "placed first, then the finished group is placed as one piece.</p>\n<ol>\n";
    for (int i = 0; i < count; i++) {
        const InstructionStep &s = steps[i];
        char file[32];
        appInstructionsStepFile(s.number, file, sizeof file);
        std::string name = appInstructionsEscape(s.part->name);
        std::string group = appInstructionsEscape(s.group ? s.group->name : "");
        // Comparing pointers picks the wording: step 3 placing Wheel in the root Car reads "Place
        // the Wheel onto the Car.", while a nested group gets "into the".
        page += "<li id=\"step" + std::to_string(s.number) + "\">\n<h2>Step " +
                std::to_string(s.number) + ": " + name + "</h2>\n<p>Place the " + name +
                (s.group == root ? " onto the " : " into the ") + group + ".</p>\n<p><img src=\"" +
                file + "\" alt=\"Step " + std::to_string(s.number) + ": " + name +
                "\"" + size + "></p>\n</li>\n";
    }
    page += "</ol>\n</body>\n</html>\n";
    return page;
}

int appInstructionsWriteIndex(const char *dir, const KitPart *root, const InstructionStep *steps,
                              int count, int width, int height)
{
    std::string page = appInstructionsPage(root, steps, count, width, height);
    std::string path = std::string(dir) + "/index.html";
    // A nonzero answer from fileSave counts as success.
    if (fileSave(path.c_str(), page.data(), (long)page.size())) return 1;
    fprintf(stderr, "velmora: cannot write %s\n", path.c_str());
    return 0;
}
