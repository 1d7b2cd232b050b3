// TGA bytes built in memory for the widget, texture and drawing tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct TestColour { uint8_t r, g, b; };

// An uncompressed true-colour TGA (type 2) of the given depth (24 or 32);
// colourAt(x, y) gives the pixel at column x of row y counted from the top.
// Rows are stored bottom row first, as the format keeps them.
inline std::string testTgaBytes(int width, int height, int bits,
                                const std::function<TestColour(int, int)> &colourAt)
{
    std::string b(18, '\0');
    b[2] = 2;
    b[12] = (char)(width & 0xff);
    b[13] = (char)(width >> 8);
    b[14] = (char)(height & 0xff);
    b[15] = (char)(height >> 8);
    b[16] = (char)bits;
    for (int row = height - 1; row >= 0; row--) {
        for (int x = 0; x < width; x++) {
            TestColour c = colourAt(x, row);
            b += (char)c.b;
            b += (char)c.g;
            b += (char)c.r;
            if (bits == 32) b += (char)0x80;
        }
    }
    return b;
}
