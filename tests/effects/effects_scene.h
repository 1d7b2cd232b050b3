// Scene helpers for the effect tests: a real window, one frame drawn the way
// the application's display routine draws it, pixels of scene points, and
// small model and TGA fixtures written into a temporary folder.
#pragma once
#include "render/render.h"
#include "tests/support/gl_window.h"
#include <string>
#include <vector>

enum { EFFECTS_W = 200, EFFECTS_H = 200 }; // the render tests' scene window

// Opens (once) the toolkit window, resets the renderer, the camera and the
// model-view; lighting off and per-point colours on, so layer colours show
// exactly. False without a display.
bool effectsOpen(Renderer **r);
// Opens a model file and fits the camera to the scene: its id, or 0.
int effectsLoad(Renderer *r, const std::string &path);
// One frame: clear, projection, offset, scene, frame end without the swap.
void effectsDraw(Renderer *r);
// The pixel colour at a scene point under the current camera.
TestRgb effectsPixelAt(float x, float y, float z = 0.0f);
// Window pixel (origin bottom left) of a scene point.
void effectsProject(float x, float y, float z, int *px, int *py);

// A picture as RGB rows from the top, and its bytes as an uncompressed
// 24-bit TGA file (rows stored bottom first).
struct Picture {
    int width, height;
    std::vector<uint8_t> rgb;
    void set(int x, int y, int r, int g, int b);
};
Picture pictureFill(int width, int height, int r, int g, int b);
std::string pictureTga(const Picture &picture);

// A square from (x0, y0) to (x1, y1) at height z, wound clockwise as seen
// from +z: its "points" lines numbered from first, and its polygon line.
std::string squarePoints(int first, float x0, float y0, float x1, float y1, float z);
std::string squarePolygon(int first);

// The layer's image set, or null.
LayerImage *effectsImageSet(Renderer *r, int id, const char *layer, int set);
// The GL texture names of an image set's block (null before its first bind).
const unsigned *effectsTextureBlock(const LayerImage *image);
