// Fuzz target: the TGA reader, from memory and through a memory-mounted
// file. Accepted images are compared pixel by pixel with a reference
// decoding made here; refused ones must carry one of the reader's messages.
#include "fuzz/fuzz_files.h"
#include "image/image_tga.h"
#include "script/script.h"
#include <cstring>
#include <string>

static void checkMessage(const char *message)
{
    FUZZ_CHECK(message != nullptr);
    static const char *const starts[] = {
        "cannot open TGA file: ", "TGA read failed: ",
        "TGA file is not type 2 (true color, uncompressed): ",
        "TGA image is not 24 or 32 bits per pixel: "};
    for (const char *s : starts)
        if (!strncmp(message, s, strlen(s))) return;
    fuzzFail("unknown TGA message");
}

static void checkImage(const TgaImage *image, const uint8_t *data, size_t size)
{
    FUZZ_CHECK(size >= 18 && data[2] == 2);
    int width = (int16_t)(data[12] | data[13] << 8);
    int height = (int16_t)(data[14] | data[15] << 8);
    int depth = data[16];
    FUZZ_CHECK(image->width == width && image->height == height);
    FUZZ_CHECK(width > 0 && height > 0 && (depth == 24 || depth == 32));
    FUZZ_CHECK(image->bitsPerPixel == depth && image->pixels);
    size_t stride = (size_t)depth / 8, offset = 18 + (size_t)data[0];
    FUZZ_CHECK(offset + (size_t)width * height * stride <= size);
    const uint8_t *out = image->pixels;
    for (int y = 0; y < height; y++) {
        const uint8_t *row = data + offset + (size_t)(height - 1 - y) * width * stride;
        for (int x = 0; x < width; x++, out += 3) {
            const uint8_t *in = row + (size_t)x * stride;
            FUZZ_CHECK(out[0] == in[2] && out[1] == in[1] && out[2] == in[0]);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAMemory(data, (long)size, "fuzz.tga", &message);
    bool accepted = image != nullptr;
    if (image) checkImage(image, data, size);
    else checkMessage(message);
    gluiFreeTGA(image);

    // The file path of the reader, with a '\' that it turns into '/'.
    fileMountMemory("fuzz/image.tga", data, (long)size);
    char path[] = "fuzz\\image.tga";
    message = nullptr;
    TgaImage *again = gluiReadTGA(path, &message);
    FUZZ_CHECK(!strcmp(path, "fuzz/image.tga"));
    FUZZ_CHECK((again != nullptr) == accepted);
    if (again) checkImage(again, data, size);
    else checkMessage(message);
    gluiFreeTGA(again);
    fileUnmountAll();
    return 0;
}
