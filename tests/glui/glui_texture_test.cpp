// The texture registry under Xvfb: loading, colour keying byte by byte,
// upload, bind, close and their log messages.
#include "glui/glui_texture.h"
#include "tests/support/test_tga.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>

// Writes small TGA files into a temporary folder, opens them by path and checks the sizes, pixels
// and log messages that come back. Opening, keying and making a colour each register a separate
// texture under its own id, and the test that asked for it has to close it. SetUp clears the
// message log but closes no textures, so one left open would upset the later tests that count
// them. Message 0 is the newest, so it is read straight after the call under test.
class Textures : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        if (!testGlWindow(64, 64)) GTEST_SKIP() << "no display";
        gluiClearMessages();
        dir = testTempDir();
    }
    // A failed write is recorded without ending the test, and the path is returned anyway. Reusing
    // a name replaces the file, which the loops over bit depths depend on.
    std::string file(const char *name, const std::string &bytes)
    {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(testWriteFile(path, bytes));
        return path;
    }
};

// A 3 x 2 picture with a distinct colour per pixel: (x, y) -> (10x, 100+y, 7).
static TestColour gradient(int x, int y) { return TestColour{(uint8_t)(10 * x), (uint8_t)(100 + y), 7}; }

TEST_F(Textures, TgaFilesBecomeRgbTexturesTopRowFirst)
{
    // Both depths must give the same three-byte pixels, so one set of checks serves them.
    for (int bits : {24, 32}) {
        std::string path = file("g.tga", testTgaBytes(3, 2, bits, gradient));
        int id = gluiOpenTGA(path.c_str());
        ASSERT_GT(id, 0) << gluiMessageAt(0);
        int w = 0, h = 0, alpha = -1;
        ASSERT_EQ(gluiTextureInfo(id, &w, &h, &alpha), 1);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(alpha, 0) << bits; // a 32-bit file's alpha is dropped
        const unsigned char *p = gluiTexturePixels(id);
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                // Pixel (2, 1) starts at byte (1 * 3 + 2) * 3 = 15 and must hold 20, 101, 7.
                const unsigned char *c = p + (y * 3 + x) * 3;
                EXPECT_EQ(c[0], 10 * x);
                EXPECT_EQ(c[1], 100 + y);
                EXPECT_EQ(c[2], 7);
            }
        // The same path again is an independent texture.
        int again = gluiOpenTGA(path.c_str());
        EXPECT_GT(again, 0);
        EXPECT_NE(again, id);
        // Closing the second copy must leave the first one open, which the next close confirms.
        EXPECT_EQ(gluiCloseTGA(again), 1);
        EXPECT_EQ(gluiCloseTGA(id), 1);
    }
    EXPECT_EQ(gluiTextureCount(), 0);
    EXPECT_STREQ(gluiMessageAt(0), "");
}

TEST_F(Textures, ReaderFailuresAreLoggedWithThePath)
{
    std::string good = testTgaBytes(2, 2, 24, gradient);
    std::string rle = good, deep = good;
    // Byte 2 of a TGA header is the image type, where 10 means run-length encoded true colour;
    // byte 16 is the pixel depth. Each variant spoils one property of a good file, so only one
    // check can reject it.
    rle[2] = 10;
    deep[16] = 16;
    struct { const char *name; std::string bytes; const char *message; } cases[] = {
        {"short.tga", good.substr(0, good.size() - 1), "TGA read failed: "},
        {"rle.tga", rle, "TGA file is not type 2 (true color, uncompressed): "},
        {"deep.tga", deep, "TGA image is not 24 or 32 bits per pixel: "},
    };
    for (auto &c : cases) {
        std::string path = file(c.name, c.bytes);
        EXPECT_EQ(gluiOpenTGA(path.c_str()), 0);
        EXPECT_EQ(std::string(gluiMessageAt(0)), c.message + path);
    }
    std::string missing = dir + "/missing.tga";
    EXPECT_EQ(gluiOpenTGA(missing.c_str()), 0);
    EXPECT_EQ(std::string(gluiMessageAt(0)), "cannot open TGA file: " + missing);
    // A failed open must not leave a half-made entry behind.
    EXPECT_EQ(gluiTextureCount(), 0);
}

TEST_F(Textures, ColourKeyingClearsExactlyTheKeyPixels)
{
    // Row 0: black, (0,0,1), grey 127, grey 128; row 1: white, black, 127, black.
    const TestColour pixels[2][4] = {{{0, 0, 0}, {0, 0, 1}, {127, 127, 127}, {128, 128, 128}},
                                     {{255, 255, 255}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}}};
    std::string path = file("k.tga", testTgaBytes(4, 2, 24, [&](int x, int y) { return pixels[y][x]; }));
    int id = gluiOpenTGA(path.c_str());
    ASSERT_GT(id, 0);
    // The pixel (0,0,1) differs from black in one channel and must stay opaque, so all three
    // channels have to match the key.
    struct { float grey; int keyed[2][4]; } cases[] = {
        {0.0f, {{1, 0, 0, 0}, {0, 1, 0, 1}}},
        {0.5f, {{0, 0, 1, 0}, {0, 0, 1, 0}}}, // 0.5 x 255 truncates to 127
    };
    for (auto &c : cases) {
        // Keying makes a new RGBA texture and leaves the source alone, so the second case starts
        // from the original pixels.
        int keyed = gluiSetInvisibleColorTGA(id, c.grey, c.grey, c.grey);
        ASSERT_GT(keyed, 0);
        int w, h, alpha;
        ASSERT_EQ(gluiTextureInfo(keyed, &w, &h, &alpha), 1);
        EXPECT_EQ(alpha, 1);
        const unsigned char *p = gluiTexturePixels(keyed);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++) {
                const unsigned char *q = p + (y * 4 + x) * 4;
                EXPECT_EQ(q[0], pixels[y][x].r);
                EXPECT_EQ(q[2], pixels[y][x].b);
                // Alpha is either 0 or 255: a near match such as grey 128 against key 127 gets no
                // partial transparency.
                EXPECT_EQ(q[3], c.keyed[y][x] ? 0 : 255) << c.grey << " at " << x << "," << y;
            }
        EXPECT_EQ(gluiCloseTGA(keyed), 1);
    }
    // Keying a keyed copy again keeps what it had made transparent.
    int black = gluiSetInvisibleColorTGA(id, 0, 0, 0);
    int both = gluiSetInvisibleColorTGA(black, 0.5f, 0.5f, 0.5f);
    const unsigned char *p = gluiTexturePixels(both);
    ASSERT_NE(p, nullptr);
    // Pixels 0, 5 and 7 come from the black key, 2 and 6 from the grey one.
    const int alphaBoth[2][4] = {{0, 255, 0, 255}, {255, 0, 0, 0}};
    for (int i = 0; i < 8; i++) EXPECT_EQ(p[i * 4 + 3], alphaBoth[i / 4][i % 4]) << i;
    EXPECT_EQ(p[3 * 4], 128); // colours are kept at the RGBA stride
    EXPECT_EQ(gluiCloseTGA(both), 1);
    EXPECT_EQ(gluiCloseTGA(black), 1);
    // Closing the copies must not take the source with them.
    EXPECT_EQ(gluiTextureCount(), 1); // the source stays registered
    EXPECT_EQ(gluiCloseTGA(id), 1);
}

TEST_F(Textures, EdgeColoursAreTheMeansOfTheOutermostRowsAndColumns)
{
    // 3 x 2: left column (0,100,7) over (0,101,7), right (20,100,7) over (20,101,7).
    for (int bits : {24, 32}) {
        std::string path = file("e.tga", testTgaBytes(3, 2, bits, gradient));
        int rgb = gluiOpenTGA(path.c_str());
        // No pixel of the gradient is white, so every pixel stays opaque and the copy differs only
        // in having four bytes per pixel. The same means must come out of both strides.
        int keyed = gluiSetInvisibleColorTGA(rgb, 1, 1, 1); // RGBA stride
        for (int id : {rgb, keyed}) {
            // Left averages greens 100 and 101 to 100.5; top averages reds 0, 10 and 20 to 10.
            struct { int edge; float r, g; } cases[] = {
                {GLUI_EDGE_LEFT, 0.0f, 100.5f}, {GLUI_EDGE_RIGHT, 20.0f, 100.5f},
                {GLUI_EDGE_TOP, 10.0f, 100.0f}, {GLUI_EDGE_BOTTOM, 10.0f, 101.0f}};
            for (auto &c : cases) {
                float out[3] = {-1, -1, -1};
                ASSERT_EQ(gluiEdgeColorTGA(id, c.edge, out), 1) << c.edge;
                // The result is on a scale of 0 to 1. The tolerance is tight enough to catch a
                // mean rounded to a whole byte, such as 100 or 101 in place of 100.5.
                EXPECT_NEAR(out[0] * 255.0f, c.r, 1e-3) << bits << " edge " << c.edge;
                EXPECT_NEAR(out[1] * 255.0f, c.g, 1e-3) << bits << " edge " << c.edge;
                EXPECT_NEAR(out[2] * 255.0f, 7.0f, 1e-3) << bits << " edge " << c.edge;
            }
        }
        float out[3];
        // An edge outside the four, a null output and an unknown id all return 0; the message
        // checked below belongs to the last of them.
        EXPECT_EQ(gluiEdgeColorTGA(rgb, 4, out), 0);
        EXPECT_EQ(gluiEdgeColorTGA(rgb, GLUI_EDGE_TOP, nullptr), 0);
        EXPECT_EQ(gluiEdgeColorTGA(9999, GLUI_EDGE_TOP, out), 0);
        EXPECT_STREQ(gluiMessageAt(0), "Error in gluiEdgeColorTGA (cannot find image)");
        gluiCloseTGA(keyed);
        gluiCloseTGA(rgb);
    }
}

TEST_F(Textures, ColourTexturesAreOnePixelOfTheRoundedColour)
{
    // Here 0.5 * 255 = 127.5 rounds up to 128, while keying truncates it to 127, so key 0.5 does
    // not match a texture made from 0.5. The negative channel is clamped to 0.
    int id = gluiNewColorTGA(1.0f, 0.5f, -0.2f);
    ASSERT_GT(id, 0);
    int w = 0, h = 0, alpha = -1;
    ASSERT_EQ(gluiTextureInfo(id, &w, &h, &alpha), 1);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(alpha, 0);
    const unsigned char *p = gluiTexturePixels(id);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(gluiCloseTGA(id), 1);
}

TEST_F(Textures, BindSetsBlendingByAlphaAndUnknownIdsAreLogged)
{
    std::string path = file("b.tga", testTgaBytes(2, 2, 24, gradient));
    int rgb = gluiOpenTGA(path.c_str());
    // The gradient has blue 7 everywhere, so nothing is black and no pixel turns transparent.
    // Blending therefore has to follow from the alpha channel being there, not from its contents.
    int rgba = gluiSetInvisibleColorTGA(rgb, 0, 0, 0);
    ASSERT_GT(rgba, 0);
    EXPECT_EQ(gluiBindTexture(rgba), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The registry's id is also the GL texture name.
    EXPECT_EQ(bound, rgba);
    // Blending is still on from the previous bind, so this one has to switch it off.
    EXPECT_EQ(gluiBindTexture(rgb), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // For binding, 0 is valid and turns texturing off; initialising and closing reject 0 as bad
    // input.
    EXPECT_EQ(gluiBindTexture(0), 1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(gluiInitTexture(rgb), 1);

    // Far beyond the two ids issued here, so it is positive but not registered.
    int unknown = rgba + 100;
    // The three operations share one signature, so a table can run them. Each has separate
    // messages for an id that cannot be valid and for one that is merely not found.
    struct { int (*op)(int); int id; const char *message; } cases[] = {
        {gluiBindTexture, unknown, "Error in gluiBindTexture (cannot find image)"},
        {gluiBindTexture, -1, "Error in gluiBindTexture (bad input)"},
        {gluiInitTexture, unknown, "Error in gluiInitTexture (cannot find image)"},
        {gluiInitTexture, 0, "Error in gluiInitTexture (bad input)"},
        {gluiCloseTGA, unknown, "Error in gluiCloseTGA (cannot find image)"},
        {gluiCloseTGA, 0, "Error in gluiCloseTGA (bad input)"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(c.op(c.id), 0) << c.message;
        EXPECT_STREQ(gluiMessageAt(0), c.message);
    }
    EXPECT_EQ(gluiSetInvisibleColorTGA(unknown, 0, 0, 0), 0);
    EXPECT_STREQ(gluiMessageAt(0), "Error in gluiSetInvisibleColorTGA (cannot find image)");
    EXPECT_EQ(gluiCloseTGA(rgba), 1);
    // The first close removed the entry, so a second one reports an unknown id.
    EXPECT_EQ(gluiCloseTGA(rgba), 0);
    EXPECT_STREQ(gluiMessageAt(0), "Error in gluiCloseTGA (cannot find image)");
    EXPECT_EQ(gluiCloseTGA(rgb), 1);
}
