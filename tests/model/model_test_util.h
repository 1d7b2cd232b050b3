// Helpers of the model tests: files mounted from memory, TGA bytes, loads.
#pragma once
#include "model/model.h"
#include "script/script.h"
#include <cstdint>
#include <functional>
#include <string>

struct Rgb { uint8_t r, g, b; };

// TGA file bytes: pixel(x, y) with y from the top; rows are stored bottom first.
inline std::string tgaBytes(int width, int height, const std::function<Rgb(int, int)> &pixel,
                            int depth = 24, int idLength = 0, int type = 2)
{
    std::string bytes(18, '\0');
    bytes[0] = (char)idLength;
    bytes[2] = (char)type;
    bytes[12] = (char)(width & 255);
    bytes[13] = (char)((width >> 8) & 255);
    bytes[14] = (char)(height & 255);
    bytes[15] = (char)((height >> 8) & 255);
    bytes[16] = (char)depth;
    bytes += std::string(idLength, 'I');
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) {
            Rgb c = pixel(x, y);
            bytes += (char)c.b;
            bytes += (char)c.g;
            bytes += (char)c.r;
            if (depth == 32) bytes += (char)0x80;
        }
    return bytes;
}

inline std::string tgaSolid(int width, int height, Rgb c)
{
    return tgaBytes(width, height, [c](int, int) { return c; });
}

inline void mount(const std::string &path, const std::string &bytes)
{
    fileMountMemory(path.c_str(), bytes.data(), (long)bytes.size());
}

// Mounts text at path and loads it.
inline Model *loadText(const std::string &path, const std::string &text,
                       const char *folder = nullptr)
{
    mount(path, text);
    return modelLoad(path.c_str(), folder);
}

inline std::string lastError()
{
    const char *e = modelLastError();
    return e ? e : "(null)";
}

inline std::string at(const std::string &message, const std::string &file, int line)
{
    return message + " (file: " + file + ", line: " + std::to_string(line) + ")";
}
