// The TGA reader: uncompressed true-colour files (type 2), 24 or 32 bits per
// pixel, delivered as top-first RGB rows.
#include "image/image_tga.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { TGA_HEADER_SIZE = 18 };
// A file may hold a little more than its image (a footer, extension data),
// never much more, and never more than TGA_FILE_MAX bytes.
enum { TGA_SLACK = 64 << 10, TGA_FILE_MAX = 64 << 20 };

static char tgaMessage[1300];

static TgaImage *tgaFail(const char **message, const char *format, const char *name)
{
    snprintf(tgaMessage, sizeof tgaMessage, format, name ? name : "");
    if (message) *message = tgaMessage;
    return nullptr;
}

// Checks the header against a file of size bytes: the number of bytes the
// header promises (header, image ID and pixels), or 0 with the message set.
static long long tgaPromised(const uint8_t *bytes, long size, const char *name,
                             const char **message)
{
    if (!bytes || size < TGA_HEADER_SIZE) {
        tgaFail(message, "TGA read failed: %s", name);
        return 0;
    }
    if (bytes[2] != 2) {
        tgaFail(message, "TGA file is not type 2 (true color, uncompressed): %s", name);
        return 0;
    }
    long offset = TGA_HEADER_SIZE + bytes[0]; // the image ID is skipped
    if (offset > size) {
        tgaFail(message, "TGA read failed: %s", name);
        return 0;
    }
    int width = (int16_t)(bytes[12] | bytes[13] << 8);
    int height = (int16_t)(bytes[14] | bytes[15] << 8);
    int depth = bytes[16];
    if (depth != 24 && depth != 32) {
        tgaFail(message, "TGA image is not 24 or 32 bits per pixel: %s", name);
        return 0;
    }
    // 64-bit arithmetic cannot overflow for 16-bit sides.
    if (width <= 0 || height <= 0) {
        tgaFail(message, "TGA read failed: %s", name);
        return 0;
    }
    return offset + (long long)width * height * (depth / 8);
}

TgaImage *gluiReadTGAMemory(const uint8_t *bytes, long size, const char *name,
                            const char **message)
{
    // Sizes are checked against what the file holds before anything large
    // is allocated.
    long long promised = tgaPromised(bytes, size, name, message);
    if (!promised) return nullptr;
    if (promised > size) return tgaFail(message, "TGA read failed: %s", name);
    long offset = TGA_HEADER_SIZE + bytes[0];
    int width = (int16_t)(bytes[12] | bytes[13] << 8);
    int height = (int16_t)(bytes[14] | bytes[15] << 8);
    int depth = bytes[16];
    int stride = depth / 8;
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
    // The header is read first, and the size of the file opened is checked
    // against what it promises before the file is read whole.
    int h = fileOpen(path, "rb");
    if (h < 0) return tgaFail(message, "cannot open TGA file: %s", path);
    long size = fileHandleSize(h);
    uint8_t header[TGA_HEADER_SIZE];
    long got = size >= TGA_HEADER_SIZE ? fileRead(h, header, 1, TGA_HEADER_SIZE) : 0;
    long long promised = tgaPromised(got == TGA_HEADER_SIZE ? header : nullptr, size, path, message);
    if (!promised || promised > size) {
        fileClose(h);
        return promised ? tgaFail(message, "TGA read failed: %s", path) : nullptr;
    }
    if (size > promised + TGA_SLACK || size > TGA_FILE_MAX) {
        fileClose(h);
        return tgaFail(message, "TGA file is larger than its image needs: %s", path);
    }
    uint8_t *bytes = (uint8_t *)malloc((size_t)size);
    int whole = bytes != nullptr;
    if (whole) {
        memcpy(bytes, header, TGA_HEADER_SIZE);
        long rest = size - TGA_HEADER_SIZE;
        whole = rest == 0 || fileRead(h, bytes + TGA_HEADER_SIZE, 1, (int)rest) == rest;
    }
    fileClose(h);
    if (!whole) {
        free(bytes);
        return tgaFail(message, "TGA read failed: %s", path);
    }
    TgaImage *image = gluiReadTGAMemory(bytes, size, path, message);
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
