// Paint pictures (textures/, bonus/) and the pictures the kit's models use.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/asset_image.h"
#include <cmath>
#include <functional>

// Computes the paint, bonus and kit pictures from formulas and writes them as TGA files. Nearly
// all of them give paint a colour function of u and v, which grow with x and y across the picture;
// the decal is drawn directly with text and shapes, so the fonts must be loaded before it. The
// noise seeds are constants, or constants plus a face number, which keeps the output the same from
// run to run. Each writer gathers its results with &=, which does not stop early, so one failed
// file does not keep the rest from being tried.
static const int SIZE = 128;
static const float PI = 3.14159265f;

static Image paint(int size, const std::function<Rgb(float u, float v)> &f)
{
    // Four samples per pixel keep hard pattern edges smooth.
    Image image = imageMake(size, size, {0, 0, 0});
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            Rgb sum = {0, 0, 0};
            for (int j = 0; j < 2; j++)
                for (int i = 0; i < 2; i++) {
                    // Samples sit a quarter and three quarters into the pixel. At size 128 u runs
                    // from 0.25/128 to 127.75/128 and never reaches 1, so (int)(u * 8) stays
                    // within 0..7.
                    Rgb c = f((x + 0.25f + 0.5f * i) / size, (y + 0.25f + 0.5f * j) / size);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            imageSet(image, x, y, rgbScale(sum, 0.25f));
        }
    return image;
}

// A plain colour with a gentle sheen and grain, so it reads as paint.
static Image plainPaint(Rgb c, uint32_t seed)
{
    return paint(SIZE, [=](float u, float v) {
        float grain = noiseFractal(u * 16, v * 16, 16, 3, seed) - 0.5f;
        // Brightness falls from about 1.08 at v = 0 to 0.92 at v = 1.
        float sheen = 1.08f - 0.16f * v;
        return rgbScale(c, sheen + grain * 0.06f);
    });
}

static int save(const std::string &folder, const char *name, const Image &image)
{
    return tgaWrite(folder + "/" + name, image);
}

int assetWriteTextures(const std::string &folder)
{
    int ok = 1;
    ok &= save(folder, "red.tga", plainPaint(rgb255(200, 36, 32), 1));
    ok &= save(folder, "yellow.tga", plainPaint(rgb255(240, 196, 40), 2));
    ok &= save(folder, "teal.tga", plainPaint(rgb255(30, 150, 150), 3));
    ok &= save(folder, "white.tga", plainPaint(rgb255(235, 235, 230), 4));
    ok &= save(folder, "stripes.tga", paint(SIZE, [](float u, float v) {
        // Diagonal bands: u + v = 0.30 leaves 0.05, so t = 0.2 and the pixel is orange. One whole
        // step in u or v is four full periods, so the stripes meet when the picture repeats.
        float t = std::fmod(u + v, 0.25f) / 0.25f;
        return t < 0.5f ? rgb255(240, 120, 20) : rgb255(245, 242, 235);
    }));
    ok &= save(folder, "checker.tga", paint(SIZE, [](float u, float v) {
        // Squares are 16 pixels wide. At u = 0.2, v = 0 the sum is 1, which is odd, so the square
        // is dark.
        int c = ((int)(u * 8) + (int)(v * 8)) & 1;
        return c ? rgb255(25, 25, 28) : rgb255(238, 238, 238);
    }));
    ok &= save(folder, "camouflage.tga", paint(SIZE, [](float u, float v) {
        float a = noiseFractal(u * 4, v * 4, 4, 3, 11), b = noiseFractal(u * 4, v * 4, 4, 3, 23);
        // The order of the tests is the layering: dark patches cover tan ones, and tan covers both
        // greens.
        if (a > 0.62f) return rgb255(56, 48, 34);
        if (b > 0.58f) return rgb255(120, 100, 64);
        if (a < 0.4f) return rgb255(70, 92, 50);
        return rgb255(104, 124, 72);
    }));
    ok &= save(folder, "brushed_metal.tga", paint(SIZE, [](float u, float v) {
        // Noise that changes slowly along u and quickly along v gives streaks lying along u.
        float streak = noiseFractal(u * 2, v * 64, 2, 4, 31);
        float g = 0.62f + (streak - 0.5f) * 0.3f + 0.08f * std::sin(v * PI * 2);
        return Rgb{g, g * 1.01f, g * 1.04f};
    }));
    ok &= save(folder, "wood.tga", paint(SIZE, [](float u, float v) {
        float warp = noiseFractal(u * 4, v * 2, 4, 3, 41) * 0.6f;
        float ring = std::fmod((u + warp) * 9, 1.0f);
        float grain = noiseFractal(u * 32, v * 4, 32, 2, 43);
        Rgb light = rgb255(196, 140, 84), dark = rgb255(128, 76, 38);
        // The cube keeps most of a ring light and darkens it towards its end: ring 0.5 mixes in
        // 0.125 of the dark colour, 0.9 about 0.73. The drop back to 0 makes the sharp ring edge.
        return rgbScale(rgbMix(light, dark, std::pow(ring, 3.0f)), 0.92f + grain * 0.16f);
    }));
    ok &= save(folder, "carbon.tga", paint(SIZE, [](float u, float v) {
        int cx = (int)(u * 16), cy = (int)(v * 16);
        float fu = u * 16 - cx, fv = v * 16 - cy;
        // Integer halving groups the cells in two by two blocks, and neighbouring blocks run their
        // threads in opposite directions. The sine below makes each thread brightest along its
        // middle.
        bool across = ((cx / 2 + cy / 2) & 1) != 0;
        float t = across ? fv : fu;
        float shade = 0.35f + 0.65f * std::sin(t * PI);
        Rgb base = across ? rgb255(46, 48, 54) : rgb255(30, 31, 36);
        return rgbScale(base, 0.6f + shade * 0.7f);
    }));
    return ok;
}

int assetWriteBonus(const std::string &folder)
{
    int ok = 1;
    ok &= save(folder, "starfield.tga", paint(SIZE, [](float u, float v) {
        float neb = noiseFractal(u * 3, v * 3, 3, 4, 51);
        // Noise up to 0.45 leaves the plain night colour; 0.70 mixes in 0.4 of the violet.
        Rgb c = rgbMix(rgb255(6, 8, 24), rgb255(70, 30, 90), std::max(0.0f, neb - 0.45f) * 1.6f);
        int cell = (int)(u * 32) + 32 * (int)(v * 32);
        uint32_t h = noiseHash((uint32_t)cell * 7919U + 5);
        // One hash value in sixteen puts a star in its cell of the 32 by 32 grid; higher bits of
        // the same hash place it.
        if ((h & 15) == 0) {
            float sx = ((h >> 8) & 255) / 255.0f * 0.6f + 0.2f, sy = ((h >> 16) & 255) / 255.0f * 0.6f + 0.2f;
            float dx = u * 32 - (int)(u * 32) - sx, dy = v * 32 - (int)(v * 32) - sy;
            float d = std::sqrt(dx * dx + dy * dy);
            // A star's radius is 0.2 of a cell and its centre lies within 0.2..0.8, so it stays
            // inside its own cell and neighbouring cells need no look.
            float star = std::max(0.0f, 1 - d * 5);
            c = rgbMix(c, {1, 1, 0.9f}, star);
        }
        return c;
    }));
    ok &= save(folder, "flames.tga", paint(SIZE, [](float u, float v) {
        float lick = 0.5f + 0.3f * std::sin(v * PI * 6 + noiseFractal(u * 4, v * 4, 4, 2, 61) * 3);
        // lick lies between 0.2 and 0.8, so the division below cannot meet zero, and past this
        // test t stays within 0..1.
        if (u > lick) return rgb255(20, 20, 24);
        float t = u / lick;
        return t < 0.5f ? rgbMix(rgb255(255, 236, 120), rgb255(255, 140, 20), t * 2)
                        : rgbMix(rgb255(255, 140, 20), rgb255(200, 30, 10), (t - 0.5f) * 2);
    }));
    ok &= save(folder, "chrome.tga", paint(SIZE, [](float u, float v) {
        // The sine bends the horizon by up to 0.05 and comes back to its start across the width,
        // so left and right edges meet.
        float t = v + 0.05f * std::sin(u * PI * 2);
        Rgb sky = rgbMix(rgb255(250, 252, 255), rgb255(120, 150, 190), t / 0.5f);
        Rgb ground = rgbMix(rgb255(60, 50, 44), rgb255(210, 200, 190), (t - 0.5f) / 0.5f);
        return t < 0.5f ? sky : ground;
    }));
    return ok;
}

// ---- [SECTION] the models' own pictures -------------------------------------

static Image decalPicture()
{
    Rgb key = rgb255(DECAL_KEY_R, DECAL_KEY_G, DECAL_KEY_B);
    // Whatever is not drawn over keeps the key colour.
    Image image = imageMake(256, 64, key);
    Rgb ink = rgb255(44, 48, 58), orange = rgb255(240, 110, 20);
    // Text is drawn with anti-aliasing over the key colour; the blended edge
    // pixels are not keyed and so fade into the hull.
    textDraw(image, "ORVALO", 128, 44, 46, true, ink);
    drawRoundRect(image, 22, 51, 234, 57, 3, orange);
    drawPolygon(image, {{8, 20}, {20, 20}, {14, 44}, {2, 44}}, orange);
    // The left bar moved 228 pixels to the right, not mirrored, so both lean the same way.
    drawPolygon(image, {{236, 20}, {248, 20}, {242, 44}, {230, 44}}, orange);
    return image;
}

static Image solarCells()
{
    return paint(SIZE, [](float u, float v) {
        float fu = std::fmod(u * 2, 1.0f), fv = std::fmod(v * 2, 1.0f);
        // Distance to the nearest border of one of the four cells. A cell is 64 pixels wide, so
        // the 0.035 below is about 2 pixels on each side; tested first, the frame cuts across the
        // busbars.
        float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        if (edge < 0.035f) return rgb255(200, 205, 215);
        Rgb cell = rgbMix(rgb255(26, 52, 130), rgb255(12, 26, 74), fv);
        // Thin busbars and a faint crystal pattern.
        if (std::fabs(fu - 0.33f) < 0.008f || std::fabs(fu - 0.66f) < 0.008f) return rgb255(150, 160, 185);
        float crystal = noiseFractal(u * 16, v * 16, 16, 2, 71);
        return rgbScale(cell, 0.85f + crystal * 0.35f);
    });
}

// A planet sky seen in a shiny surface: sky above, dusty ground below and a
// bright sun, laid out as a reflection lookup centred on the picture.
static Image domeSky()
{
    return paint(SIZE, [](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        // r is 1 on the circle that touches the picture's edges, so only the corners exceed it and
        // are dimmed at the end.
        float r = std::sqrt(dx * dx + dy * dy) * 2;
        // The horizon is at dy = 0.05. The divisors 0.55 and 0.45 are the heights above and below
        // it, so each blend runs from 0 to 1.
        Rgb c = dy < 0.05f ? rgbMix(rgb255(120, 170, 230), rgb255(235, 225, 215), (dy + 0.5f) / 0.55f)
                           : rgbMix(rgb255(190, 120, 80), rgb255(110, 60, 40), (dy - 0.05f) / 0.45f);
        float sx = u - 0.32f, sy = v - 0.28f;
        float sun = std::max(0.0f, 1 - std::sqrt(sx * sx + sy * sy) * 8);
        c = rgbMix(c, {1, 1, 0.95f}, sun);
        return rgbScale(c, r > 1 ? 0.8f : 1.0f);
    });
}

static Image skyFace(int face)
{
    // Faces right, left, back, front: horizon across the middle; top: sky;
    // bottom: ground. Each side has its own hue so the dish shows motion.
    static const Rgb horizon[4] = {rgb255(240, 200, 170), rgb255(230, 215, 190), rgb255(245, 190, 150),
                                   rgb255(235, 220, 200)};
    return paint(SIZE, [=](float u, float v) {
        // Faces 4 and 5 must return before horizon is read, since it has entries for 0 to 3 only.
        if (face == 4) {
            float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
            return rgbMix(rgb255(40, 80, 170), rgb255(110, 160, 225), std::min(1.0f, d * 1.6f));
        }
        if (face == 5) return rgbScale(rgb255(150, 88, 52), 0.8f + 0.3f * noiseFractal(u * 8, v * 8, 8, 3, 81));
        if (v < 0.55f) {
            Rgb c = rgbMix(rgb255(110, 160, 225), horizon[face], v / 0.55f);
            // Only one side carries the sun, with a radius of a seventh of the picture.
            if (face == 0) {
                float sx = u - 0.6f, sy = v - 0.3f;
                c = rgbMix(c, {1, 1, 0.9f}, std::max(0.0f, 1 - std::sqrt(sx * sx + sy * sy) * 7));
            }
            return c;
        }
        // With the second coordinate held at 0 the height depends on u alone, which gives a
        // skyline. Adding face to the seed gives each side its own hills.
        float hill = 0.55f + 0.06f * noiseFractal(u * 4, 0, 4, 2, 90 + face);
        if (v < hill) return rgbMix(horizon[face], rgb255(170, 110, 70), 0.5f);
        return rgbScale(rgb255(160, 96, 58), 0.8f + 0.3f * noiseFractal(u * 8, v * 8, 8, 3, 85 + face));
    });
}

static Image deckPlate()
{
    return paint(SIZE, [](float u, float v) {
        float fu = std::fmod(u * 8, 1.0f), fv = std::fmod(v * 8, 1.0f);
        bool odd = (((int)(u * 8) + (int)(v * 8)) & 1) != 0;
        // a is zero along one diagonal in odd cells and along the other in even cells, so the
        // ridges alternate. The 0.15 and 0.85 limits below end each ridge short of the cell
        // border.
        float a = odd ? fu - fv : fu + fv - 1;
        float ridge = std::fabs(a) < 0.16f && fu > 0.15f && fu < 0.85f && fv > 0.15f && fv < 0.85f ? 1.0f : 0.0f;
        float grain = noiseFractal(u * 16, v * 16, 16, 2, 95);
        Rgb base = rgbScale(rgb255(66, 70, 78), 0.9f + grain * 0.2f);
        return rgbMix(base, rgb255(120, 126, 136), ridge * 0.8f);
    });
}

static Image dishMetal()
{
    return paint(SIZE, [](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float a = std::atan2(dy, dx);
        // Noise changes quickly with the angle and slowly with the radius, so the streaks run
        // outward from the centre. Adding 40 keeps the first coordinate positive, from about 8.6
        // to 71.4.
        float streak = noiseFractal(a * 10 + 40, std::sqrt(dx * dx + dy * dy) * 2, 64, 3, 97);
        float g = 0.7f + (streak - 0.5f) * 0.25f;
        return Rgb{g, g, g * 1.03f};
    });
}

int assetWriteKitPictures(const std::string &folder)
{
    int ok = 1;
    Image decal = decalPicture();
    // One picture for each side of the hull; the model's uvees make both
    // read the right way round.
    ok &= save(folder, "orvalo_decal_left.tga", decal);
    ok &= save(folder, "orvalo_decal_right.tga", decal);
    ok &= save(folder, "solar_cells.tga", solarCells());
    ok &= save(folder, "dome_sky.tga", domeSky());
    ok &= save(folder, "deck_plate.tga", deckPlate());
    ok &= save(folder, "dish_metal.tga", dishMetal());
    // The order must match the face numbers in skyFace: four sides, then top as 4 and bottom as 5.
    const char *faces[6] = {"right", "left", "back", "front", "top", "bottom"};
    for (int i = 0; i < 6; i++) ok &= save(folder, (std::string("sky_") + faces[i] + ".tga").c_str(), skyFace(i));
    return ok;
}
