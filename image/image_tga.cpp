// The TGA reader: uncompressed true-colour files (type 2), 24 or 32 bits per
// pixel, delivered as top-first RGB rows.
#include "image/image_tga.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { TGA_HEADER_SIZE = 18 };

static char tgaMessage[1300];

static TgaImage *tgaFail(const char **message, const char *format, const char *name)
{
    snprintf(tgaMessage, sizeof tgaMessage, format, name ? name : "");
    if (message) *message = tgaMessage;
    return nullptr;
}

TgaImage *gluiReadTGAMemory(const uint8_t *bytes, long size, const char *name,
                            const char **message)
{
    if (!bytes || size < TGA_HEADER_SIZE) return tgaFail(message, "TGA read failed: %s", name);
    if (bytes[2] != 2)
        return tgaFail(message, "TGA file is not type 2 (true color, uncompressed): %s", name);
    long offset = TGA_HEADER_SIZE + bytes[0]; // the image ID is skipped
    if (offset > size) return tgaFail(message, "TGA read failed: %s", name);
    int width = (int16_t)(bytes[12] | bytes[13] << 8);
    int height = (int16_t)(bytes[14] | bytes[15] << 8);
    int depth = bytes[16];
    if (depth != 24 && depth != 32)
        return tgaFail(message, "TGA image is not 24 or 32 bits per pixel: %s", name);
    // Sizes are checked against what the file holds before anything large
    // is allocated; 64-bit arithmetic cannot overflow for 16-bit sides.
    if (width <= 0 || height <= 0) return tgaFail(message, "TGA read failed: %s", name);
    int stride = depth / 8;
    long long needed = (long long)width * height * stride;
    if (needed > (long long)size - offset) return tgaFail(message, "TGA read failed: %s", name);
    TgaImage *image = (TgaImage *)calloc(1, sizeof(TgaImage));
    uint8_t *pixels = (uint8_t *)malloc((size_t)width * (size_t)height * 3);
    if (!image || !pixels) {
        free(image);
        free(pixels);
        return tgaFail(message, "TGA read failed: %s", name);
    }
    const uint8_t *data = bytes + offset;
    uint8_t *out = pixels;
    for (int row = height - 1; row >= 0; row--) {
        const uint8_t *in = data + (size_t)row * (size_t)width * (size_t)stride;
        for (int x = 0; x < width; x++, in += stride, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    image->width = width;
    image->height = height;
    image->bitsPerPixel = depth;
    image->pixels = pixels;
    return image;
}

TgaImage *gluiReadTGA(char *path, const char **message)
{
    if (!path) return tgaFail(message, "cannot open TGA file: %s", "");
    for (char *c = path; *c; c++)
        if (*c == '\\') *c = '/';
    long size = 0;
    char *bytes = fileLoad(path, &size);
    if (!bytes) return tgaFail(message, "cannot open TGA file: %s", path);
    TgaImage *image = gluiReadTGAMemory((const uint8_t *)bytes, size, path, message);
    free(bytes);
    return image;
}

TgaImage *gluiReadTGAPath(const char *path, const char **message)
{
    if (!path) return tgaFail(message, "cannot open TGA file: %s", "");
    size_t length = strlen(path);
    char *copy = (char *)malloc(length + 1);
    if (!copy) return tgaFail(message, "cannot open TGA file: %s", path);
    memcpy(copy, path, length + 1);
    TgaImage *image = gluiReadTGA(copy, message);
    free(copy);
    return image;
}

void gluiFreeTGA(TgaImage *image)
{
    if (!image) return;
    free(image->pixels);
    free(image);
}
