// velmora-manual: writes the program's HTML manual from the kit it ships.
//   velmora-manual --kit KITDIR --out DOCDIR
// DOCDIR/index.html tells how to build, paint and play and lists the keys
// and mouse controls; DOCDIR/orvalo.html is the kit's page: its actions and
// its parts tree, each part with its icon (DOCDIR/icons/<file>.png). The
// menu's two web buttons open these pages.
#include "app/app_program.h"
#include "image/image_tga.h"
#include "kit/kit.h"
#include "tools/manual/manual_text.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

static bool manualWrite(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) fprintf(stderr, "velmora-manual: cannot write %s\n", path.c_str());
    return (bool)out;
}

// The action names of actions.tcl, in button order: the word after the
// brace of each header line ("{ Drive 1 7").
static std::vector<std::string> manualActionNames(const std::string &path)
{
    std::vector<std::string> names;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;) t.push_back(w);
        if (t.size() == 4 && t[0] == "{" && t[3].find_first_not_of("0123456789") == std::string::npos &&
            t[3] != "0")
            names.push_back(t[1]);
    }
    return names;
}

// The part and its members as nested list items, each with its icon.
static void manualPartTree(KitPart *part, const std::string &doc, const std::string &kit, std::string &out,
                           int *failures)
{
    std::string file = part->file;
    std::string icon = "icons/" + file + ".png";
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAPath((kit + "/glui/" + file + ".tga").c_str(), &message);
    bool hasIcon = image && appWritePng((doc + "/" + icon).c_str(), image->pixels, image->width, image->height, 0);
    if (image) gluiFreeTGA(image);
    if (!hasIcon) {
        fprintf(stderr, "velmora-manual: no icon for %s\n", file.c_str());
        (*failures)++;
    }
    out += "<li>";
    if (hasIcon) out += "<img src=\"" + manualEscape(icon) + "\" alt=\"\" width=\"48\" height=\"48\"> ";
    out += "<b>" + manualEscape(part->name) + "</b> <code>" + manualEscape(file) + "</code>";
    if (part->count > 0) out += " (" + std::to_string(part->count) + " members)";
    if (part->first) {
        out += "\n<ul>\n";
        for (KitPart *m = part->first; m; m = m->next) manualPartTree(m, doc, kit, out, failures);
        out += "</ul>\n";
    }
    out += "</li>\n";
}

int main(int argc, char **argv)
{
    std::string kit, doc;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--kit") && i + 1 < argc) kit = argv[++i];
        else if (!strcmp(argv[i], "--out") && i + 1 < argc) doc = argv[++i];
        else kit.clear(), doc.clear(), i = argc;
    }
    if (kit.empty() || doc.empty()) {
        fprintf(stderr, "usage: velmora-manual --kit KITDIR --out DOCDIR\n");
        return 2;
    }
    KitState state;
    kitInit(&state);
    kitReadScripts(&state, kit.c_str());
    if (!state.root) {
        fprintf(stderr, "velmora-manual: no parts in %s/database.tcl\n", kit.c_str());
        return 1;
    }
    mkdir(doc.c_str(), 0755);
    mkdir((doc + "/icons").c_str(), 0755);
    int failures = 0;
    std::vector<std::string> actions = manualActionNames(kit + "/actions.tcl");
    std::string tree;
    manualPartTree(state.root, doc, kit, tree, &failures);
    int parts = kitTreeOrder(&state, nullptr, 0);
    if (!manualWrite(doc + "/index.html", manualIndexPage(actions))) failures++;
    if (!manualWrite(doc + "/orvalo.html", manualKitPage(state.root->name, parts, actions, tree))) failures++;
    kitFree(&state);
    return failures ? 1 : 0;
}
