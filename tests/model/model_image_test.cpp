// The model image cache and the pixel helpers.
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <vector>

// Checks the image cache, which is keyed by path and counts references, and the functions that
// derive new pixels from an image. The cache tests mount small TGA files, load them directly or
// through models, and follow the counts down to zero. The cache is reached through free functions,
// with no object per test, so every successful load here is paired with a release or a modelFree.
// The pixel tests bypass the cache: they wrap plain vectors in an ImageMap, or pass raw bytes, and
// compare chosen bytes of the result.
TEST(ModelImageCache, ReferencesAreCountedPerPath)
{
    mount("img/shared.tga", tgaSolid(4, 2, {10, 20, 30}));
    int w = 0, h = 0;
    uint8_t *a = imageCacheLoad("img/shared.tga", &w, &h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(a[0], 10);
    // Either separator reaches the same entry.
    uint8_t *b = imageCacheLoad("img\\shared.tga", &w, &h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(imageCacheReferences("img/shared.tga"), 2);
    // A release answers 1 when it finds an entry, even the release that takes the count to 0. The
    // third one below finds nothing and answers 0.
    EXPECT_EQ(imageCacheRelease("img\\shared.tga"), 1);
    EXPECT_EQ(imageCacheReferences("img/shared.tga"), 1);
    EXPECT_EQ(imageCacheRelease("img/shared.tga"), 1);
    EXPECT_EQ(imageCacheReferences("img/shared.tga"), 0);
    EXPECT_EQ(imageCacheRelease("img/shared.tga"), 0);
    EXPECT_EQ(imageCacheNormalMap("img/shared.tga"), nullptr);
    // Letter case makes another path.
    mount("img/Case.tga", tgaSolid(1, 1, {1, 1, 1}));
    mount("img/case.tga", tgaSolid(1, 1, {2, 2, 2}));
    EXPECT_NE(imageCacheLoad("img/Case.tga", &w, &h), imageCacheLoad("img/case.tga", &w, &h));
    imageCacheRelease("img/Case.tga");
    imageCacheRelease("img/case.tga");
}

TEST(ModelImageCache, UnreadableFileRecordsTheReaderMessage)
{
    // The sizes start at 5 so that the zeros checked below must come from the failed load.
    int w = 5, h = 5;
    EXPECT_EQ(imageCacheLoad("img/none.tga", &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(lastError(), "cannot open TGA file: img/none.tga");
}

TEST(ModelImageCache, TwoModelsShareOneEntry)
{
    mount("img/t.tga", tgaSolid(8, 8, {1, 2, 3}));
    // The image name is resolved against the model's folder. Both models sit in img/, so t.tga
    // means img/t.tga for each and they meet in one entry.
    const std::string text = "points\n1 0 0 0\n2 1 0 0\n3 0 1 0\nlayer a 1 1 1 x\ntriangles\n"
                             "0 1 2 3\nimage t.tga x y\n";
    Model *one = loadText("img/one.mod", text), *two = loadText("img/two.mod", text);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(imageCacheReferences("img/t.tga"), 2);
    // Taken while both models are alive and compared only with later counts, so entries left by
    // other tests do not matter.
    int entries = imageCacheCount();
    modelFree(one);
    EXPECT_EQ(imageCacheReferences("img/t.tga"), 1);
    EXPECT_EQ(imageCacheCount(), entries);
    modelFree(two);
    EXPECT_EQ(imageCacheReferences("img/t.tga"), 0);
    EXPECT_EQ(imageCacheCount(), entries - 1);
}

TEST(ModelImageCache, NormalMapFromRedWithClampedEdges)
{
    // Red 0 at the left column, 255 elsewhere, on a 2 x 2 image.
    mount("img/h.tga", tgaBytes(2, 2, [](int x, int) { return Rgb{(uint8_t)(x ? 255 : 0), 9, 9}; }));
    int w, h;
    ASSERT_NE(imageCacheLoad("img/h.tga", &w, &h), nullptr);
    uint8_t *n = imageCacheNormalMap("img/h.tga");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(imageCacheNormalMap("img/h.tga"), n); // made once
    // (0, 0): dx = dy = -1, d = 1/sqrt(3).
    EXPECT_EQ(n[0], (uint8_t)((int)(127.0f * -1.0f * (1.0f / sqrtf(3.0f))) + 128));
    // The product is cut to an integer before 128 is added: 127 / sqrt(3) is 73.3, so byte 0 is
    // -73 + 128 = 55 and byte 1 is 73 + 128 = 201.
    EXPECT_EQ(n[1], (uint8_t)((int)(127.0f * 1.0f * (1.0f / sqrtf(3.0f))) + 128));
    // The bottom-left pixel takes its neighbours from the bottom row.
    EXPECT_EQ(n[8], n[0]);
    EXPECT_EQ(n[9], n[1]);
    // The right column compares with itself: flat.
    for (int i : {1, 3}) {
        // Normal map pixels are four bytes each, so 1 and 3 are the right column. A zero slope is
        // stored as 0 + 128 and a full third component as 127 + 128 = 255.
        EXPECT_EQ(n[i * 4 + 0], 128) << i;
        EXPECT_EQ(n[i * 4 + 1], 128) << i;
        EXPECT_EQ(n[i * 4 + 2], 255) << i;
    }
    imageCacheRelease("img/h.tga");
}

// The map borrows the vector's storage: the vector must outlive it and must not be resized
// meanwhile.
static ImageMap mapOf(std::vector<uint8_t> &pixels, int width, int height)
{
    ImageMap map = {};
    map.width = width;
    map.height = height;
    map.pixels = pixels.data();
    return map;
}

TEST(ModelImagePixels, KeyColourAndAlphaImage)
{
    // Four pixels: magenta, magenta with blue one lower, black and mid grey. The second must stay
    // opaque, which shows that the key needs an exact match.
    std::vector<uint8_t> main = {255, 0, 255, 255, 0, 254, 0, 0, 0, 127, 127, 127};
    ImageMap m = mapOf(main, 2, 2);
    uint8_t *keyed = imageKeyColour(&m, 1, 0, 1);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed[3], 0);
    EXPECT_EQ(keyed[7], 255);
    EXPECT_EQ(keyed[4], 255);
    // The keyed pixels are a separate heap block owned by the caller.
    free(keyed);
    keyed = imageKeyColour(&m, 0.5f, 0.5f, 0.5f); // key byte 127
    EXPECT_EQ(keyed[15], 0);
    EXPECT_EQ(keyed[11], 255);
    free(keyed);
    // The alpha is the whole-number mean of the three components: 181 / 3 gives 60 and 4 / 3 gives
    // 1.
    std::vector<uint8_t> grey = {30, 60, 91, 0, 0, 0, 255, 255, 255, 1, 1, 2};
    ImageMap a = mapOf(grey, 2, 2);
    uint8_t *alpha = imageAlphaFromImage(&m, &a);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha[3], 60);
    EXPECT_EQ(alpha[7], 0);
    EXPECT_EQ(alpha[11], 255);
    EXPECT_EQ(alpha[15], 1);
    EXPECT_EQ(alpha[12], 127);
    free(alpha);
    // The same four pixels as 4 x 1: the shape has to match, not just the pixel count.
    ImageMap wide = mapOf(grey, 4, 1);
    EXPECT_EQ(imageAlphaFromImage(&m, &wide), nullptr);
    ImageMap empty = {};
    EXPECT_EQ(imageAlphaFromImage(&m, &empty), nullptr);
    EXPECT_EQ(imageKeyColour(&empty, 0, 0, 0), nullptr);
}

// An image whose pixel (x, y) holds x, y, 0.
static std::vector<uint8_t> coordinates(int width, int height)
{
    std::vector<uint8_t> p((size_t)width * height * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            p[(y * width + x) * 3] = (uint8_t)x;
            p[(y * width + x) * 3 + 1] = (uint8_t)y;
        }
    return p;
}

TEST(ModelImagePixels, TurnsMoveEachPixelWhereTheTableSays)
{
    const int W = 8, H = 8, x = 6, y = 1;
    struct Case { int from, to, dx, dy; };
    const Case cases[] = {
        {1, 5, x, H - 1 - y}, {2, 1, y, x}, {2, 4, W - 1 - y, x}, {4, 2, W - 1 - x, y},
        {4, 5, W - 1 - x, H - 1 - y}, {5, 1, y, H - 1 - x}, {5, 4, W - 1 - y, H - 1 - x},
        {3, 3, x, y},
    };
    for (const Case &c : cases) {
        // imageTurn works in place, so each case needs a fresh image.
        std::vector<uint8_t> p = coordinates(W, H);
        imageTurn(p.data(), W, H, c.from, c.to);
        // For (1, 5) the target is (6, 6), so the byte offset is (6 * 8 + 6) * 3 = 162.
        int at = (c.dy * W + c.dx) * 3;
        EXPECT_EQ(p[at], x) << c.from << "," << c.to;
        EXPECT_EQ(p[at + 1], y) << c.from << "," << c.to;
    }
    // 256 x 256 with (5, 1): the top-right pixel goes to the top-left corner.
    std::vector<uint8_t> big = coordinates(256, 256);
    imageTurn(big.data(), 256, 256, 5, 1);
    EXPECT_EQ(big[0], 255);
    EXPECT_EQ(big[1], 0);
    // Small faces stay; non-square faces are not quarter-turned.
    std::vector<uint8_t> small = coordinates(4, 4), before = small;
    imageTurn(small.data(), 4, 4, 5, 1);
    EXPECT_EQ(small, before);
    std::vector<uint8_t> oblong = coordinates(16, 8), kept = oblong;
    imageTurn(oblong.data(), 16, 8, 2, 4);
    EXPECT_EQ(oblong, kept);
    imageTurn(oblong.data(), 16, 8, 4, 2); // a flip works on any shape
    EXPECT_EQ(oblong[0], 15);
}
