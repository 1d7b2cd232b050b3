// velmora-assetgen: writes the generated part of a run folder.
//   velmora-assetgen --out STAGE [--font REGULAR.ttf --bold BOLD.ttf]
// Writes STAGE/ui, STAGE/audio, STAGE/orvalo/{glui,textures,bonus} and the
// kit's model pictures. Output depends only on the program and the fonts.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/asset_image.h"
#include "tools/assetgen/asset_sound.h"
#include <cstdio>
#include <cstring>


int main(int argc, char **argv)
{
    std::string out, regular, bold;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!strcmp(argv[i], "--font") && i + 1 < argc) regular = argv[++i];
        else if (!strcmp(argv[i], "--bold") && i + 1 < argc) bold = argv[++i];
        else {
            fprintf(stderr, "usage: velmora-assetgen --out STAGE [--font FILE --bold FILE]\n");
            return 2;
        }
    }
    if (out.empty()) {
        fprintf(stderr, "usage: velmora-assetgen --out STAGE [--font FILE --bold FILE]\n");
        return 2;
    }
    if (!textInitDefaults(regular, bold)) return 1;
    const std::string kit = out + "/orvalo";
    const char *folders[] = {"/ui", "/audio", "/orvalo/glui", "/orvalo/textures", "/orvalo/bonus"};
    for (const char *f : folders)
        if (!makeFolders(out + f)) return 1;
    int ok = assetWriteUi(out + "/ui");
    ok &= soundWriteCues(out + "/audio");
    ok &= assetWriteActionIcons(kit + "/glui");
    ok &= assetWriteTextures(kit + "/textures");
    ok &= assetWriteBonus(kit + "/bonus");
    ok &= assetWriteKitPictures(kit);
    if (!ok) {
        fprintf(stderr, "velmora-assetgen: some files could not be written\n");
        return 1;
    }
    return 0;
}
