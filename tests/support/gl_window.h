// A real GLUT window for tests that draw: opened once per test process on
// the display the test script started, with pixel read-back helpers.
#pragma once
#include <cstdint>
#include <vector>

// Opens (once) a double-buffered RGB window with depth of the given size
// and makes it current; later calls resize it. False without a display.
bool testGlWindow(int width, int height);
// Reads the back buffer (after glFinish) as RGB rows, bottom row first.
std::vector<uint8_t> testReadPixels(int x, int y, int width, int height);
// One pixel's RGB at window coordinates (origin bottom left).
struct TestRgb { int r, g, b; };
TestRgb testPixel(int x, int y);
// True when each channel is within tolerance of the expected value.
bool testNear(TestRgb got, int r, int g, int b, int tolerance = 3);
// Writes the current back buffer to a binary PPM file for a person to see.
bool testSavePPM(const char *path, int width, int height);
