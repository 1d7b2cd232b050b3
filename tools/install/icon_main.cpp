// velmora-icon IN.tga OUT.png: the desktop icon, a TGA picture of the kit
// written as PNG.
#include "app/app_program.h"
#include "image/image_tga.h"
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: velmora-icon IN.tga OUT.png\n");
        return 2;
    }
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAPath(argv[1], &message);
    if (!image) {
        fprintf(stderr, "velmora-icon: %s\n", message ? message : argv[1]);
        return 1;
    }
    int ok = appWritePng(argv[2], image->pixels, image->width, image->height, 0);
    gluiFreeTGA(image);
    if (!ok) {
        fprintf(stderr, "velmora-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
