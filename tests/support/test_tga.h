// TGA files built in memory for tests: the one encoder of the suite.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct TestColour { uint8_t r, g, b; };

// The 18-byte header: image ID length, image type (2 is uncompressed true
// colour), width and height as 16-bit little-endian values (negative sizes
// keep their low 16 bits) and bits per pixel.
inline std::string testTgaHeader(int width, int height, int depth = 24, int idLength = 0,
                                 int type = 2)
{
    std::string b(18, '\0');
    b[0] = (char)idLength;
    b[2] = (char)type;
    b[12] = (char)(width & 255);
    b[13] = (char)((width >> 8) & 255);
    b[14] = (char)(height & 255);
    b[15] = (char)((height >> 8) & 255);
    b[16] = (char)depth;
    return b;
}

// Header, idLength bytes of image ID (idByte), then the pixels: colourAt(x, y)
// gives column x of row y counted from the top; rows are stored bottom row
// first, as the format keeps them, in blue-green-red order with alpha for
// 32 bits.
inline std::string testTgaBytes(int width, int height, int depth,
                                const std::function<TestColour(int, int)> &colourAt,
                                int idLength = 0, int type = 2, uint8_t alpha = 0x80,
                                char idByte = 'I')
{
    std::string b = testTgaHeader(width, height, depth, idLength, type);
    b += std::string(idLength, idByte);
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) {
            TestColour c = colourAt(x, y);
            b += (char)c.b;
            b += (char)c.g;
            b += (char)c.r;
            if (depth == 32) b += (char)alpha;
        }
    return b;
}

// A picture of one colour.
inline std::string testTgaSolid(int width, int height, TestColour colour, int depth = 24)
{
    return testTgaBytes(width, height, depth, [colour](int, int) { return colour; });
}
