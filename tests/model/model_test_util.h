// Helpers of the model tests: files mounted from memory, TGA bytes, loads.
#pragma once
#include "model/model.h"
#include "script/script.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>

using Rgb = TestColour;

// TGA file bytes (the suite's encoder): pixel(x, y) with y from the top.
inline std::string tgaBytes(int width, int height, const std::function<Rgb(int, int)> &pixel,
                            int depth = 24, int idLength = 0, int type = 2)
{
    return testTgaBytes(width, height, depth, pixel, idLength, type);
}

inline std::string tgaSolid(int width, int height, Rgb c) { return testTgaSolid(width, height, c); }

inline void mount(const std::string &path, const std::string &bytes)
{
    ASSERT_EQ(1, fileMountMemory(path.c_str(), bytes.data(), (long)bytes.size())) << path;
}

// Mounts text at path and loads it.
inline Model *loadText(const std::string &path, const std::string &text,
                       const char *folder = nullptr)
{
    mount(path, text);
    return modelLoad(path.c_str(), folder);
}

// The model reader's last error, "(null)" for none.
inline std::string lastError()
{
    const char *e = modelLastError();
    return e ? e : "(null)";
}

// The reader's error text for a message at a line of a file.
inline std::string at(const std::string &message, const std::string &file, int line)
{
    return message + " (file: " + file + ", line: " + std::to_string(line) + ")";
}
