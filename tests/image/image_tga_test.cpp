// The TGA reader: the supported subset, row order, and every failure.
#include "image/image_tga.h"
#include "script/script.h"
#include "tests/support/alloc_probe.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <string>

// Header, image ID and pixel bytes; pixel (x, y), y from the top, is red
// 200 + x, green 100 + y, blue 10 x + y, alpha 0x55.
static std::string tga(int width, int height, int depth = 24, int idLength = 0, int type = 2)
{
    // Red depends only on x, green only on y and blue on both, so swapped channels, rows or
    // columns show up. The values fit a byte for the small sizes used here: at 4 x 4 the largest
    // are 203, 103 and 33.
    return testTgaBytes(
        width, height, depth,
        [](int x, int y) { return TestColour{(uint8_t)(200 + x), (uint8_t)(100 + y), (uint8_t)(10 * x + y)}; },
        idLength, type, 0x55, '#');
}

static void mount(const char *path, const std::string &bytes)
{
    // The size is passed because the bytes contain zeros and are no C string.
    fileMountMemory(path, bytes.data(), (long)bytes.size());
}

// Expects a refusal and returns its message, or "(none)" if the reader set none. An image that is
// accepted by mistake fails the test but is still freed.
static std::string readFails(const char *path)
{
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAPath(path, &message);
    EXPECT_EQ(image, nullptr) << path;
    gluiFreeTGA(image);
    return message ? message : "(none)";
}

TEST(GluiTga, RowsComeTopFirstAsRgb)
{
    for (int depth : {24, 32})
        for (int id : {0, 5}) {
            // Mounts the same name for each combination of depth and ID length, so each pass must
            // read the newly mounted bytes.
            mount("tga/ok.tga", tga(3, 2, depth, id));
            const char *message = nullptr;
            TgaImage *image = gluiReadTGAPath("tga/ok.tga", &message);
            ASSERT_NE(image, nullptr) << depth << " " << id;
            EXPECT_EQ(image->width, 3);
            EXPECT_EQ(image->height, 2);
            // This is the depth of the file; the decoded pixels are 3 bytes each in both cases.
            EXPECT_EQ(image->bitsPerPixel, depth);
            for (int y = 0; y < 2; y++)
                for (int x = 0; x < 3; x++) {
                    // Rows are packed without padding, from the top. Pixel (2, 1) starts at byte
                    // (1 * 3 + 2) * 3 = 15 and must read 202, 101, 21.
                    const uint8_t *p = image->pixels + (y * 3 + x) * 3;
                    EXPECT_EQ(p[0], 200 + x);
                    EXPECT_EQ(p[1], 100 + y);
                    EXPECT_EQ(p[2], 10 * x + y);
                }
            gluiFreeTGA(image);
        }
}

TEST(GluiTga, EveryFailureMessage)
{
    // 18 header bytes and 4 x 4 x 3 = 48 pixel bytes. The variants below patch the size fields:
    // width in bytes 12 and 13, height in 14 and 15, low byte first.
    std::string good = tga(4, 4);
    std::string wide = good, negative = good, zero = good, huge = good;
    // 5 x 4 x 3 asks for 60 bytes where 48 follow.
    wide[12] = 5; // one pixel more per row than the data holds
    negative[15] = (char)0x80; // height -32768 + 4
    // The high byte is already 0, so clearing the low one makes the width 0.
    zero[12] = 0;
    huge[12] = huge[14] = (char)0xff;
    huge[13] = huge[15] = 0x7f; // 32767 x 32767
    struct Case { const char *path; std::string bytes, message; };
    // The id.tga case is cut to 100 of its 18 + 200 + 3 = 221 bytes, so the file ends inside the
    // image ID.
    const Case cases[] = {
        {"tga/short.tga", good.substr(0, good.size() - 1), "TGA read failed: tga/short.tga"},
        {"tga/header.tga", good.substr(0, 10), "TGA read failed: tga/header.tga"},
        {"tga/empty.tga", "", "TGA read failed: tga/empty.tga"},
        {"tga/id.tga", tga(1, 1, 24, 200).substr(0, 100), "TGA read failed: tga/id.tga"},
        {"tga/rle.tga", tga(4, 4, 24, 0, 10),
         "TGA file is not type 2 (true color, uncompressed): tga/rle.tga"},
        {"tga/mapped.tga", tga(4, 4, 24, 0, 1),
         "TGA file is not type 2 (true color, uncompressed): tga/mapped.tga"},
        {"tga/16.tga", tga(4, 4, 16), "TGA image is not 24 or 32 bits per pixel: tga/16.tga"},
        {"tga/wide.tga", wide, "TGA read failed: tga/wide.tga"},
        {"tga/negative.tga", negative, "TGA read failed: tga/negative.tga"},
        {"tga/zero.tga", zero, "TGA read failed: tga/zero.tga"},
        {"tga/huge.tga", huge, "TGA read failed: tga/huge.tga"},
    };
    for (const Case &c : cases) {
        mount(c.path, c.bytes);
        // The whole text is compared, so the path at the end of each message is checked too.
        EXPECT_EQ(readFails(c.path), c.message);
    }
    // This path was not mounted. A file that cannot be opened has its own message, distinct from
    // one that opens but cannot be read.
    EXPECT_EQ(readFails("tga/missing.tga"), "cannot open TGA file: tga/missing.tga");
}

TEST(GluiTga, NonsenseSizesFailBeforeAnyLargeAllocation)
{
    // The header claims 32767 x 32767 while the data still holds a single 3-byte pixel.
    std::string huge = tga(1, 1);
    huge[12] = huge[14] = (char)0xff;
    huge[13] = huge[15] = 0x7f;
    mount("tga/huge.tga", huge);
    auto start = std::chrono::steady_clock::now();
    size_t largest = allocProbeLargestDuring([] {
        // 200 refusals within the 2 seconds below allow about 10 ms for each one.
        for (int i = 0; i < 200; i++) readFails("tga/huge.tga");
    });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
    // The pixels would take 3 GB; the refusal comes before anything near it
    // (with overcommit a large malloc alone would be quick, so time says little).
    EXPECT_LT(largest, (size_t)1 << 20);
}

TEST(GluiTga, BackslashesBecomeSlashesInTheCallersText)
{
    mount("tga/dir/pic.tga", tga(2, 2));
    // An array rather than a literal, since the reader writes into it. Each backslash is replaced
    // by one slash, so the text keeps its length.
    char path[] = "tga\\dir\\pic.tga";
    TgaImage *image = gluiReadTGA(path, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(path, "tga/dir/pic.tga");
    gluiFreeTGA(image);
    char missing[] = "tga\\no.tga";
    const char *message = nullptr;
    EXPECT_EQ(gluiReadTGA(missing, &message), nullptr);
    // The conversion comes before the open, so even a failed read reports the path with slashes.
    EXPECT_STREQ(message, "cannot open TGA file: tga/no.tga");
    EXPECT_EQ(gluiReadTGA(nullptr, nullptr), nullptr);
}

TEST(GluiTga, ReadsFromMemoryAndFromDisk)
{
    std::string bytes = tga(2, 1);
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAMemory((const uint8_t *)bytes.data(), (long)bytes.size(),
                                        "buffer", &message);
    ASSERT_NE(image, nullptr);
    // Index 3 is the red byte of the second pixel, 200 + 1. With a single row this does not depend
    // on the row order.
    EXPECT_EQ(image->pixels[3], 201);
    gluiFreeTGA(image);
    // Empty input counts as a failed read, and the message carries the name given by the caller.
    EXPECT_EQ(gluiReadTGAMemory(nullptr, 0, "buffer", &message), nullptr);
    EXPECT_STREQ(message, "TGA read failed: buffer");
    // A real file goes through the same file layer.
    std::string path = std::string(testing::TempDir()) + "velmora_tga_test.tga";
    // Binary mode, so that no byte of the image is altered as a line end.
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes; the reader opens the file by its path and could
    // otherwise find it short.
    fclose(f);
    image = gluiReadTGAPath(path.c_str(), &message);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    gluiFreeTGA(image);
    remove(path.c_str());
}
