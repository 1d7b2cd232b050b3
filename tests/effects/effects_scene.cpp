// Scene and fixture helpers of the effect tests; see effects_scene.h.
#include "tests/effects/effects_scene.h"
#include "tests/render/render_test_scene.h"
#include "tests/support/test_tga.h"
#include "glui/glui_window.h"
#include <GL/gl.h>
#include <cstdio>

// The window, fitting, frames and projection are the render tests' own.
bool effectsOpen(Renderer **r)
{
    if (!sceneOpen(r)) return false;
    renderSetLighting(*r, 0);
    renderSetVertexColours(*r, 1);
    return true;
}

int effectsLoad(Renderer *r, const std::string &path)
{
    int id = renderOpenModel(r, path.c_str(), nullptr);
    // A failed open gives id 0 and skips the fit, so the camera stays where it was.
    if (id) sceneFit(r);
    return id;
}

void effectsDraw(Renderer *r) { sceneDraw(r); }

void effectsProject(float x, float y, float z, int *px, int *py) { sceneProject(x, y, z, px, py); }

TestRgb effectsPixelAt(float x, float y, float z)
{
    int px, py;
    effectsProject(x, y, z, &px, &py);
    return testPixel(px, py);
}

void Picture::set(int x, int y, int r, int g, int b)
{
    // Three bytes per pixel with no row padding: in a picture 4 wide, (1, 2) starts at byte 3 * (2
    // * 4 + 1) = 27. The coordinates must lie inside the picture.
    uint8_t *p = &rgb[3 * ((size_t)y * width + x)];
    p[0] = (uint8_t)r;
    p[1] = (uint8_t)g;
    p[2] = (uint8_t)b;
}

Picture pictureFill(int width, int height, int r, int g, int b)
{
    Picture p{width, height, std::vector<uint8_t>((size_t)width * height * 3)};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) p.set(x, y, r, g, b);
    return p;
}

std::string pictureTga(const Picture &p)
{
    // The lambda borrows p, which works because the bytes are built before this call returns.
    return testTgaBytes(p.width, p.height, 24, [&p](int x, int y) {
        const uint8_t *c = &p.rgb[3 * ((size_t)y * p.width + x)];
        return TestColour{c[0], c[1], c[2]};
    });
}

std::string squarePoints(int first, float x0, float y0, float x1, float y1, float z)
{
    char text[256];
    // The longest line, an 11-character number and three 12-character %g values with separators,
    // takes 51 bytes, so four lines need 204 and fit in 256.
    snprintf(text, sizeof text, "%d %g %g %g\n%d %g %g %g\n%d %g %g %g\n%d %g %g %g\n", first,
             x0, y0, z, first + 1, x0, y1, z, first + 2, x1, y0, z, first + 3, x1, y1, z);
    return text;
}

std::string squarePolygon(int first)
{
    char text[64];
    // The four numbers follow on from first, so pass the same first as to squarePoints.
    snprintf(text, sizeof text, "1 %d %d %d %d\n", first, first + 1, first + 2, first + 3);
    return text;
}

LayerImage *effectsImageSet(Renderer *r, int id, const char *layerName, int set)
{
    Model *model = renderFindModel(r, id);
    Layer *layer = model ? (Layer *)tableFindName(&model->layers, layerName) : nullptr;
    // A missing model or layer falls through as null, so callers need one check.
    return layer ? (LayerImage *)tableFind(&layer->images, set) : nullptr;
}

const unsigned *effectsTextureBlock(const LayerImage *image)
{
    // drawHandle carries an address as an integer; both -1 and 0 stand for no block and must be
    // caught before the cast.
    if (!image || image->drawHandle == -1 || image->drawHandle == 0) return nullptr;
    return (const unsigned *)image->drawHandle;
}
