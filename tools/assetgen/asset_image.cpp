// Canvas and anti-aliased shapes of the asset tools.
#include "tools/assetgen/asset_image.h"
#include <algorithm>
#include <cmath>

// Holds an RGB float canvas and fills anti-aliased shapes on it. Each draw function describes its
// shape as an inside test plus a bounding box and hands both to shapeFill, which counts sample
// hits per pixel and passes the coverage to imageBlend. Reads outside the canvas take the nearest
// edge pixel while writes outside are dropped, so shapes may hang over the border. Drawing changes
// the pixels at once, so later shapes cover earlier ones.
Rgb rgb255(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// t is not clamped: 0 gives a, 1 gives b, and values beyond that range extrapolate past the two
// colours.
Rgb rgbMix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb rgbScale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

Image imageMake(int width, int height, Rgb fill)
{
    Image image;
    image.width = width;
    image.height = height;
    // Widening to size_t before multiplying keeps a large canvas from overflowing int.
    image.px.resize((size_t)width * height * 3);
    for (size_t i = 0; i < image.px.size(); i += 3) {
        image.px[i] = fill.r;
        image.px[i + 1] = fill.g;
        image.px[i + 2] = fill.b;
    }
    return image;
}

Rgb imageGet(const Image &image, int x, int y)
{
    // The image needs at least one pixel, because with width 0 the upper bound would be -1, which
    // std::clamp does not allow.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const float *p = &image.px[((size_t)y * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

void imageSet(Image &image, int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    float *p = &image.px[((size_t)y * image.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void imageBlend(Image &image, int x, int y, Rgb c, float a)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || a <= 0) return;
    if (a > 1) a = 1;
    float *p = &image.px[((size_t)y * image.width + x) * 3];
    // Moves the old value the fraction a of the way to the new one: from 0.2 towards 1.0 with a =
    // 0.25 gives 0.4.
    p[0] += (c.r - p[0]) * a;
    p[1] += (c.g - p[1]) * a;
    p[2] += (c.b - p[2]) * a;
}

// Averages blocks of factor x factor pixels. The division drops a remainder: width 10 with factor
// 4 gives 2 columns, and source columns 8 and 9 are not used. factor must be at least 1.
Image imageShrink(const Image &image, int factor)
{
    Image out = imageMake(image.width / factor, image.height / factor, {0, 0, 0});
    float norm = 1.0f / (factor * factor);
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++) {
            Rgb sum = {0, 0, 0};
            for (int j = 0; j < factor; j++)
                for (int i = 0; i < factor; i++) {
                    Rgb c = imageGet(image, x * factor + i, y * factor + j);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            imageSet(out, x, y, rgbScale(sum, norm));
        }
    return out;
}

void imagePaste(Image &dst, const Image &src, int x, int y)
{
    for (int j = 0; j < src.height; j++)
        for (int i = 0; i < src.width; i++) imageSet(dst, x + i, y + j, imageGet(src, i, j));
}

// ---- [SECTION] shapes --------------------------------------------------

void shapeFill(Image &image, float x0, float y0, float x1, float y1, const ShapeTest &inside,
               const ShapeColour &colour, float alpha)
{
    // The box grows by a pixel for partly covered edges and is cut to the canvas. A box wholly
    // outside leaves an end below its start, so the loops do not run.
    int ix0 = std::max(0, (int)std::floor(x0) - 1), iy0 = std::max(0, (int)std::floor(y0) - 1);
    int ix1 = std::min(image.width - 1, (int)std::ceil(x1) + 1);
    int iy1 = std::min(image.height - 1, (int)std::ceil(y1) + 1);
    for (int y = iy0; y <= iy1; y++)
        for (int x = ix0; x <= ix1; x++) {
            // The 16 samples sit at offsets 0.125, 0.375, 0.625 and 0.875 on both axes of the
            // pixel.
            int hits = 0;
            for (int j = 0; j < 4; j++)
                for (int i = 0; i < 4; i++)
                    if (inside(x + (i + 0.5f) / 4, y + (j + 0.5f) / 4)) hits++;
            // Colour is asked for once, at the pixel centre, and only for touched pixels. With 8
            // hits and alpha 0.5 the blend weight is 0.5 * 8 / 16 = 0.25.
            if (hits) imageBlend(image, x, y, colour(x + 0.5f, y + 0.5f), alpha * hits / 16.0f);
        }
}

void shapeFill(Image &image, float x0, float y0, float x1, float y1, const ShapeTest &inside,
               Rgb colour, float alpha)
{
    shapeFill(image, x0, y0, x1, y1, inside, [colour](float, float) { return colour; }, alpha);
}

// Even-odd rule: counts the edges crossed by a ray from the point towards +x, so an area enclosed
// twice by a self-crossing outline counts as outside.
bool insidePolygon(const std::vector<Pt> &poly, float x, float y)
{
    bool in = false;
    // j trails i and starts at the last point, which closes the outline. For an empty list j wraps
    // round, but the loop never runs and the answer is false.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt &a = poly[i], &b = poly[j];
        // The two y tests must differ, which skips horizontal edges and so keeps the divisor from
        // being zero. It also counts a vertex shared by a rising pair of edges once.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float segmentDistance(float px, float py, Pt a, Pt b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // t is the projection of the point along the segment; a segment of zero length uses 0, which
    // gives the distance to a.
    float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    // Clamping measures to the end point beyond either end, which gives lines round caps. From
    // (0,0) to (10,0), the point (13,4) has t = 1.3, cut to 1, and distance 5.
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = a.x + dx * t - px, ey = a.y + dy * t - py;
    return std::sqrt(ex * ex + ey * ey);
}

void drawCircle(Image &image, float cx, float cy, float r, Rgb c, float alpha)
{
    shapeFill(image, cx - r, cy - r, cx + r, cy + r,
              [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
              c, alpha);
}

void drawRing(Image &image, float cx, float cy, float r0, float r1, Rgb c, float alpha)
{
    shapeFill(image, cx - r1, cy - r1, cx + r1, cy + r1,
              [=](float x, float y) {
                  float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                  return d <= r1 * r1 && d >= r0 * r0;
              },
              c, alpha);
}

// Shifts a by full turns into a0..a0+360, so a1 may exceed 360. For the range 110 to 400, an angle
// of 20 becomes 380 and is inside, while 100 becomes 460 and is outside.
static bool angleBetween(float a, float a0, float a1)
{
    while (a < a0) a += 360;
    while (a >= a0 + 360) a -= 360;
    return a <= a1;
}

void drawArc(Image &image, float cx, float cy, float r, float width, float a0, float a1, Rgb c,
             float alpha)
{
    // r is the middle of the stroke, so width extends half to each side.
    float r0 = r - width / 2, r1 = r + width / 2;
    shapeFill(image, cx - r1, cy - r1, cx + r1, cy + r1,
              [=](float x, float y) {
                  float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                  if (d > r1 * r1 || d < r0 * r0) return false;
                  // Rows grow downwards, so y is negated to make angles run counter-clockwise on
                  // screen.
                  float a = std::atan2(-(y - cy), x - cx) * 57.29578f;
                  return angleBetween(a, a0, a1);
              },
              c, alpha);
}

// Clamps the point into the rectangle shrunk by r and measures from there, so r must not exceed
// half the shorter side. For a 10 x 10 box with r = 3, (1,1) clamps to (3,3) and its squared
// distance 8 is within 9.
static bool insideRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r)
{
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

void drawRoundRect(Image &image, float x0, float y0, float x1, float y1, float radius, Rgb c,
                   float alpha)
{
    shapeFill(image, x0, y0, x1, y1,
              [=](float x, float y) { return insideRoundRect(x, y, x0, y0, x1, y1, radius); }, c,
              alpha);
}

// The gradient runs over the full height, so y1 must differ from y0.
void drawRoundRectV(Image &image, float x0, float y0, float x1, float y1, float radius, Rgb top,
                    Rgb bottom, float alpha)
{
    shapeFill(image, x0, y0, x1, y1,
              [=](float x, float y) { return insideRoundRect(x, y, x0, y0, x1, y1, radius); },
              [=](float, float y) { return rgbMix(top, bottom, (y - y0) / (y1 - y0)); }, alpha);
}

void drawPolygon(Image &image, const std::vector<Pt> &poly, Rgb c, float alpha)
{
    // Starts as an inverted box, so an empty polygon fills nothing; 1e9 still fits the int
    // conversion in shapeFill.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt &p : poly) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    shapeFill(image, x0, y0, x1, y1, [&](float x, float y) { return insidePolygon(poly, x, y); },
              c, alpha);
}

void drawLine(Image &image, Pt a, Pt b, float width, Rgb c, float alpha)
{
    float h = width / 2;
    shapeFill(image, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
              std::max(a.y, b.y) + h,
              [=](float x, float y) { return segmentDistance(x, y, a, b) <= h; }, c, alpha);
}

// All segments form one shape, so a translucent line is blended once where they meet. A single
// point has no segment and draws nothing.
void drawPolyline(Image &image, const std::vector<Pt> &pts, float width, Rgb c, float alpha)
{
    float h = width / 2, x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt &p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    shapeFill(image, x0 - h, y0 - h, x1 + h, y1 + h,
              [&](float x, float y) {
                  for (size_t i = 1; i < pts.size(); i++)
                      if (segmentDistance(x, y, pts[i - 1], pts[i]) <= h) return true;
                  return false;
              },
              c, alpha);
}

void drawArrow(Image &image, Pt a, Pt b, float width, float headLength, float headWidth, Rgb c,
               float alpha)
{
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Equal end points give no direction, and the division below would be by zero.
    if (len <= 0) return;
    dx /= len;
    dy /= len;
    Pt base = {b.x - dx * headLength, b.y - dy * headLength};
    // The head's corners lie square to the direction. From (0,0) to (10,0) with head length 4 and
    // width 6, base is (6,0) and the corners are (6,3) and (6,-3).
    std::vector<Pt> head = {b, {base.x - dy * headWidth / 2, base.y + dx * headWidth / 2},
                            {base.x + dy * headWidth / 2, base.y - dx * headWidth / 2}};
    // The shaft runs one pixel into the head so no seam shows between them.
    Pt shaftEnd = {base.x + dx * 1.0f, base.y + dy * 1.0f};
    float h = width / 2;
    float x0 = std::min({a.x, b.x, head[1].x, head[2].x}) - h;
    float x1 = std::max({a.x, b.x, head[1].x, head[2].x}) + h;
    float y0 = std::min({a.y, b.y, head[1].y, head[2].y}) - h;
    float y1 = std::max({a.y, b.y, head[1].y, head[2].y}) + h;
    shapeFill(image, x0, y0, x1, y1,
              [&](float x, float y) {
                  return segmentDistance(x, y, a, shaftEnd) <= h || insidePolygon(head, x, y);
              },
              c, alpha);
}
