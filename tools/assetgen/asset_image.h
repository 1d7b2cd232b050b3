// Asset pictures: a float RGB canvas with anti-aliased shape filling,
// the TGA writer and FreeType text. Used by the asset and icon tools.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgb { float r, g, b; };

// Canvas of width x height RGB pixels (0..1), row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<float> px; // 3 floats per pixel
};

Rgb rgb255(int r, int g, int b);
Rgb rgbMix(Rgb a, Rgb b, float t);
Rgb rgbScale(Rgb a, float s);

Image imageMake(int width, int height, Rgb fill);
Rgb imageGet(const Image &image, int x, int y);
void imageSet(Image &image, int x, int y, Rgb c);
// Blends c over pixel (x, y) with coverage a in 0..1.
void imageBlend(Image &image, int x, int y, Rgb c, float a);
// Box-filtered copy shrunk by an integer factor.
Image imageShrink(const Image &image, int factor);
// Copies src into dst at (x, y), clipped.
void imagePaste(Image &dst, const Image &src, int x, int y);

// ---- [SECTION] shapes --------------------------------------------------
// Every shape is an inside test sampled 4 x 4 times per pixel inside its
// bounding box; colour may vary over the shape.
using ShapeTest = std::function<bool(float x, float y)>;
using ShapeColour = std::function<Rgb(float x, float y)>;
void shapeFill(Image &image, float x0, float y0, float x1, float y1, const ShapeTest &inside,
               const ShapeColour &colour, float alpha = 1.0f);
void shapeFill(Image &image, float x0, float y0, float x1, float y1, const ShapeTest &inside,
               Rgb colour, float alpha = 1.0f);

struct Pt { float x, y; };
bool insidePolygon(const std::vector<Pt> &poly, float x, float y);
float segmentDistance(float px, float py, Pt a, Pt b);

void drawCircle(Image &image, float cx, float cy, float r, Rgb c, float alpha = 1.0f);
void drawRing(Image &image, float cx, float cy, float r0, float r1, Rgb c, float alpha = 1.0f);
// Ring part from angle a0 to a1 (degrees, counter-clockwise on screen from +x).
void drawArc(Image &image, float cx, float cy, float r, float width, float a0, float a1, Rgb c,
             float alpha = 1.0f);
void drawRoundRect(Image &image, float x0, float y0, float x1, float y1, float radius, Rgb c,
                   float alpha = 1.0f);
void drawRoundRectV(Image &image, float x0, float y0, float x1, float y1, float radius, Rgb top,
                    Rgb bottom, float alpha = 1.0f);
void drawPolygon(Image &image, const std::vector<Pt> &poly, Rgb c, float alpha = 1.0f);
void drawLine(Image &image, Pt a, Pt b, float width, Rgb c, float alpha = 1.0f);
void drawPolyline(Image &image, const std::vector<Pt> &pts, float width, Rgb c, float alpha = 1.0f);
// Arrow from a to b with a triangular head of the given length and width.
void drawArrow(Image &image, Pt a, Pt b, float width, float headLength, float headWidth, Rgb c,
               float alpha = 1.0f);

// ---- [SECTION] files -----------------------------------------------------
// Writes an uncompressed 24-bit TGA (type 2, rows bottom first). 1 or 0.
int tgaWrite(const std::string &path, const Image &image);

// ---- [SECTION] text --------------------------------------------------------
// FreeType faces by file; fontFind answers a font file for a family name
// through fontconfig, or the given fallback path.
std::string fontFind(const char *family, const char *style, const char *fallback);
bool textInit(const std::string &regularFile, const std::string &boldFile);
// Command-line set-up shared by the tools: an empty name takes Liberation
// Sans (regular or bold) through fontconfig, else its usual file; then
// textInit.
bool textInitDefaults(std::string regularFile, std::string boldFile);
// Width in pixels of text at a pixel size.
float textWidth(const char *text, float size, bool bold);
// Draws text with its baseline at y; align 0 left, 1 centre, 2 right of x.
void textDraw(Image &image, const char *text, float x, float y, float size, bool bold, Rgb c,
              int align = 1, float alpha = 1.0f);
// Largest size (up to size) at which text fits in width.
float textFit(const char *text, float width, float size, bool bold);

// ---- [SECTION] noise ------------------------------------------------------
// Deterministic value noise in 0..1, tiling with the given period.
float noiseValue(float x, float y, int period, uint32_t seed);
float noiseFractal(float x, float y, int period, int octaves, uint32_t seed);
uint32_t noiseHash(uint32_t x);

// Creates a folder and its parents; 1 on success.
int makeFolders(const std::string &path);
