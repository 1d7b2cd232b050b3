// TGA images, reader side: the one reader of uncompressed
// true-colour TGA files, used by widget textures and model images. No GL.
#pragma once
#include <cstdint>

// Result of gluiReadTGA, owned by the caller (gluiFreeTGA). A caller that
// keeps the pixels takes the buffer (set the field to null) and frees the rest.
struct TgaImage {
    int width;         // pixels
    int height;        // pixels
    int bitsPerPixel;  // 24 or 32, as stored in the file
    uint8_t *pixels;   // width x height x 3 bytes RGB, top row first (malloc'd)
};

// Reads a type-2, 24- or 32-bit TGA file through the file layer (so memory
// mounted files work). Every '\' of path is turned into '/' in place first.
// Answers a new image, or null with *message (if given) pointing at the
// failure text, one shared buffer valid until the next failure:
//   "cannot open TGA file: %s", "TGA read failed: %s",
//   "TGA file is not type 2 (true color, uncompressed): %s",
//   "TGA image is not 24 or 32 bits per pixel: %s".
TgaImage *gluiReadTGA(char *path, const char **message);
// The same for a path the caller cannot change (converted in a copy).
TgaImage *gluiReadTGAPath(const char *path, const char **message);
// Decodes TGA bytes held in memory; name stands for the path in messages.
TgaImage *gluiReadTGAMemory(const uint8_t *bytes, long size, const char *name,
                            const char **message);
// Frees the record and its pixels (null is ignored).
void gluiFreeTGA(TgaImage *image);
