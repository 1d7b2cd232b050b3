// Bad-input table of the TGA reader: headers that promise more than the file
// holds, impossible sizes, unsupported kinds, truncation; and the smallest
// images decoded pixel by pixel. Every case goes through the memory decoder,
// the path reader on a memory-mounted file, and the path reader on disk.
#include "image/image_tga.h"
#include "script/script.h"
#include "tests/support/alloc_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The reader appends the file name to each of these texts. The three ways of reading use different
// names, so the refusal tests compare only this start.
const char *kReadFailed = "TGA read failed: ";
const char *kNotType2 = "TGA file is not type 2 (true color, uncompressed): ";
const char *kNotDepth = "TGA image is not 24 or 32 bits per pixel: ";

// 18-byte header; pixel bytes follow as given.
std::string header(int type, int width, int height, int depth, int idLength = 0)
{
    // The type comes first here but last in testTgaHeader. Impossible values such as -1 or a depth
    // of 33 are passed on unchanged.
    return testTgaHeader(width, height, depth, idLength, type);
}

// A plain copy of what one read gave, so results from all three ways can be compared after the
// image is freed. Sizes stay 0 and pixels stay empty when the read was refused.
struct Outcome {
    bool accepted;
    std::string message;
    std::vector<uint8_t> pixels; // RGB, top row first
    int width, height, depth;
};

// Takes over the image: its fields and pixels are copied first, then it is freed, so callers must
// not touch the pointer afterwards. A refused read passes null through to gluiFreeTGA as well.
Outcome fromImage(TgaImage *image, const char *message)
{
    // The message is kept only when there is no image. A refusal without a message becomes an
    // empty string, which then fails the prefix check in the tests.
    Outcome o{image != nullptr, message && !image ? message : "", {}, 0, 0, 0};
    if (image) {
        o.width = image->width;
        o.height = image->height;
        o.depth = image->bitsPerPixel;
        // The buffer holds 3 bytes a pixel even for 32-bit files: 2 x 2 gives 12 bytes, not 16.
        // The cast comes first so the product is computed in size_t rather than int.
        o.pixels.assign(image->pixels, image->pixels + (size_t)image->width * image->height * 3);
    }
    gluiFreeTGA(image);
    return o;
}

Outcome readMemory(const std::string &bytes)
{
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAMemory((const uint8_t *)bytes.data(), (long)bytes.size(),
                                        "case.tga", &message);
    return fromImage(image, message);
}

Outcome readMounted(const std::string &bytes)
{
    // The length is passed explicitly because headers contain zero bytes.
    fileMountMemory("hardening/case.tga", bytes.data(), (long)bytes.size());
    // A writable array, because gluiReadTGA turns backslashes into slashes in place. The file is
    // mounted under the slash form, so the read also depends on that conversion.
    char path[] = "hardening\\case.tga";
    const char *message = nullptr;
    TgaImage *image = gluiReadTGA(path, &message);
    // The outcome is copied before the unmount, and the unmount leaves nothing behind for the next
    // case, which mounts the same name.
    Outcome o = fromImage(image, message);
    fileUnmountAll();
    return o;
}

Outcome readDisk(const std::string &bytes)
{
    // Created on the first call and shared by later ones, so each case writes to the same
    // case.tga.
    static std::string dir = testTempDir();
    std::string path = dir + "/case.tga";
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(testWriteFile(path, bytes));
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAPath(path.c_str(), &message);
    return fromImage(image, message);
}

struct RefusedCase {
    const char *what;
    std::string bytes;
    const char *message; // expected start of the message
};

std::vector<RefusedCase> refusedCases()
{
    // One whole 24-bit pixel. With it a 1 x 1 file has enough data, so the field under test is the
    // only reason to refuse it.
    std::string pixel24(3, '\x7f');
    // Several sizes sit at the edges of 32-bit arithmetic. 23169 x 23169 x 4 is 2147210244, just
    // under INT_MAX; 32767 x 32767 x 4 is 4294705156, just under 2^32; -32768 x -32768 x 4 is
    // exactly 2^32 and would wrap to 0. For -2 x -2 at 24 bits the product is 12 and 12 bytes are
    // present, so only a check of each side's sign can refuse it. "ID eats the pixels" needs 18 +
    // 3 + 3 = 24 bytes and has 21.
    return {
        {"23169 x 23169 at 32 bits, header only",
         std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x81\x5a\x81\x5a\x20\x00", 18),
         kReadFailed},
        {"32767 x 32767 at 32 bits, header only", header(2, 32767, 32767, 32), kReadFailed},
        {"32767 x 32767 at 24 bits with a few pixels", header(2, 32767, 32767, 24) + std::string(300, 'p'),
         kReadFailed},
        {"width 0", header(2, 0, 1, 24) + pixel24, kReadFailed},
        {"height 0", header(2, 1, 0, 24) + pixel24, kReadFailed},
        {"width -1", header(2, -1, 1, 24) + pixel24, kReadFailed},
        {"height -1", header(2, 1, -1, 24) + pixel24, kReadFailed},
        {"both -32768", header(2, -32768, -32768, 32), kReadFailed},
        {"negative width times negative height is positive", header(2, -2, -2, 24) + std::string(12, 'p'),
         kReadFailed},
        {"depth 0", header(2, 1, 1, 0) + pixel24, kNotDepth},
        {"depth 8", header(2, 1, 1, 8) + pixel24, kNotDepth},
        {"depth 16", header(2, 1, 1, 16) + pixel24, kNotDepth},
        {"depth 33", header(2, 1, 1, 33) + pixel24 + "x", kNotDepth},
        {"type 0", header(0, 1, 1, 24) + pixel24, kNotType2},
        {"type 1 (colour map)", header(1, 1, 1, 24) + pixel24, kNotType2},
        {"type 3", header(3, 1, 1, 24) + pixel24, kNotType2},
        {"type 10 (run-length)", header(10, 1, 1, 24) + pixel24, kNotType2},
        {"type 255", header(255, 1, 1, 24) + pixel24, kNotType2},
        {"ID longer than the file", header(2, 1, 1, 24, 200) + pixel24 + std::string(20, 'i'), kReadFailed},
        {"ID eats the pixels", header(2, 1, 1, 24, 3) + pixel24, kReadFailed},
        {"one byte short, 24 bits", header(2, 2, 2, 24) + std::string(11, 'p'), kReadFailed},
        {"one byte short, 32 bits", header(2, 2, 2, 32) + std::string(15, 'p'), kReadFailed},
        {"header one byte short", header(2, 1, 1, 24).substr(0, 17), kReadFailed},
        {"empty file", std::string(), kReadFailed},
    };
}

} // namespace

TEST(HardeningTga, RefusesEveryBadHeaderWithItsMessage)
{
    for (const RefusedCase &c : refusedCases()) {
        for (int way = 0; way < 3; way++) {
            Outcome o = way == 0 ? readMemory(c.bytes) : way == 1 ? readMounted(c.bytes) : readDisk(c.bytes);
            EXPECT_FALSE(o.accepted) << c.what << " (way " << way << ")";
            // A result of 0 means the message starts with the expected text; an empty message
            // gives npos and fails.
            EXPECT_EQ(0u, o.message.find(c.message)) << c.what << " (way " << way << "): " << o.message;
        }
    }
}

TEST(HardeningTga, HugeHeadersFailBeforeAnyLargeAllocation)
{
    // Pixel bytes are computed in 64 bits and compared with what the file
    // holds: nothing near width x height x 3 may be requested.
    for (const RefusedCase &c : refusedCases()) {
        for (int way = 0; way < 3; way++) {
            // The measurement spans the whole helper, including its string copies and the mount or
            // disk write. Those stay small because the refused files themselves are at most a few
            // hundred bytes.
            size_t largest = allocProbeLargestDuring([&] {
                way == 0 ? readMemory(c.bytes) : way == 1 ? readMounted(c.bytes) : readDisk(c.bytes);
            });
            // The limit is 1 MiB, while 32767 x 32767 x 3 would be about 3 GB.
            EXPECT_LT(largest, (size_t)1 << 20) << c.what << " (way " << way << ")";
        }
    }
    // The probe itself sees a real image's pixel buffer.
    std::string big = header(2, 1024, 1024, 24) + std::string((size_t)3 << 20, 'p');
    // Guards against a probe that reports nothing, which would let the checks above pass. The
    // input is built outside the lambda so that its own 3 MiB buffer is not what gets measured.
    EXPECT_GE(allocProbeLargestDuring([&] { readMemory(big); }), (size_t)3 << 20);
}

TEST(HardeningTga, SmallImagesDecodeToTheRightPixels)
{
    // Stored bottom row first as B, G, R (and A); read as top-first RGB.
    std::string one24 = header(2, 1, 1, 24) + std::string("\x01\x02\x03", 3);
    // The fourth byte is alpha and must not appear in the result.
    std::string one32 = header(2, 1, 1, 32) + std::string("\x01\x02\x03\x04", 4);
    std::string two24 = header(2, 2, 2, 24) +
        std::string("\x10\x11\x12" "\x20\x21\x22" "\x30\x31\x32" "\x40\x41\x42", 12);
    // The two ID bytes must be skipped, or all colours shift by two bytes. The explicit length of
    // 16 keeps the zero alpha bytes, at which a plain C string would end.
    std::string two32 = header(2, 2, 2, 32, 2) + "ID" +
        std::string("\x10\x11\x12\xff" "\x20\x21\x22\xff" "\x30\x31\x32\x00" "\x40\x41\x42\x00", 16);
    // The second stored row comes first, with each pixel reversed. The first stored pixel 10 11 12
    // is the bottom left one, so it lands at index 6 as 12 11 10.
    std::vector<uint8_t> twoExpected = {0x32, 0x31, 0x30, 0x42, 0x41, 0x40,
                                        0x12, 0x11, 0x10, 0x22, 0x21, 0x20};
    struct { const char *what; std::string bytes; int width, height, depth; std::vector<uint8_t> rgb; } cases[] = {
        {"1 x 1 at 24", one24, 1, 1, 24, {3, 2, 1}},
        {"1 x 1 at 32", one32, 1, 1, 32, {3, 2, 1}},
        {"2 x 2 at 24", two24, 2, 2, 24, twoExpected},
        {"2 x 2 at 32 with an ID", two32, 2, 2, 32, twoExpected},
        {"trailing bytes are ignored", one24 + "extra", 1, 1, 24, {3, 2, 1}},
    };
    for (const auto &c : cases)
        for (int way = 0; way < 3; way++) {
            Outcome o = way == 0 ? readMemory(c.bytes) : way == 1 ? readMounted(c.bytes) : readDisk(c.bytes);
            ASSERT_TRUE(o.accepted) << c.what << ": " << o.message;
            EXPECT_EQ(c.width, o.width) << c.what;
            EXPECT_EQ(c.height, o.height) << c.what;
            EXPECT_EQ(c.depth, o.depth) << c.what;
            // Comparing vectors also checks the length, so a leftover alpha byte or a missing row
            // fails too.
            EXPECT_EQ(c.rgb, o.pixels) << c.what << " (way " << way << ")";
        }
}

TEST(HardeningTga, MessagesNameTheFileAndMissingFilesAreReported)
{
    // readMounted asks with a backslash, yet the message must show the name with a slash.
    Outcome o = readMounted(header(2, 1, 1, 16) + "xxx");
    EXPECT_EQ(std::string(kNotDepth) + "hardening/case.tga", o.message);
    const char *message = nullptr;
    EXPECT_EQ(nullptr, gluiReadTGAPath("hardening/missing.tga", &message));
    ASSERT_NE(nullptr, message);
    EXPECT_STREQ("cannot open TGA file: hardening/missing.tga", message);
    // A null path must give no image rather than crash.
    EXPECT_EQ(nullptr, gluiReadTGA(nullptr, &message));
    // Null data with a non-zero length, and no place for a message: the reader must cope with both
    // at once.
    EXPECT_EQ(nullptr, gluiReadTGAMemory(nullptr, 10, "x", nullptr));
    // A path longer than the file layer takes is refused, never overrun.
    std::string longPath(5000, 'a');
    EXPECT_EQ(nullptr, gluiReadTGAPath(longPath.c_str(), &message));
    EXPECT_EQ(0u, std::string(message).find("cannot open TGA file: "));
}
