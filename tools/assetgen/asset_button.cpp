// Button backgrounds and labels: every button is 128 x 128 and says what
// it does with a symbol and a short label.
#include "tools/assetgen/asset_button.h"
#include <cmath>
#include <cstring>

// Paints a button in layers, background first, then the symbol through a function pointer, then
// the label, and returns the finished image. The look picks the colours, and the keyed look takes
// a path of its own. The accent colour is shared file state: it is set for each button before the
// symbol is drawn, and symbol functions read it back, so two buttons must not be made at the same
// time.
static const int EDGE = 128;
static Rgb accent = {1.0f, 150 / 255.0f, 40 / 255.0f};

// Outside a buttonMake call this still holds the colour of the last button made.
Rgb symbolAccent() { return accent; }
static const Rgb SCREEN_GREY = {0.25f, 0.25f, 0.25f}; // the view's clear colour

Image buttonMake(const ButtonStyle &style, SymbolDraw symbol, const char *label)
{
    // A null or empty label counts as none; the symbol then moves to the middle at 64 and grows
    // from 66 to 80.
    bool hasLabel = label && *label;
    accent = style.look == LOOK_ON ? rgb255(170, 50, 10)
             : style.look == LOOK_LOCKED ? rgb255(150, 140, 128)
                                         : rgb255(255, 150, 40);
    float symbolY = hasLabel ? 54 : 64, symbolSize = hasLabel ? 66 : 80;
    if (style.look == LOOK_KEYED) {
        // Pure black around a round dark badge; only the black goes transparent.
        Image image = imageMake(EDGE, EDGE, {0, 0, 0});
        drawCircle(image, 64, 64, 61, rgbScale(style.symbol, 0.55f));
        drawCircle(image, 64, 64, 57, style.top);
        // The gradient runs over the disc's own height, 7 to 121, so (y - 7) / 114 goes from 0 to
        // 1. The ring between radius 57 and 61 keeps the darker colour.
        shapeFill(image, 7, 7, 121, 121,
                  [](float x, float y) { return (x - 64) * (x - 64) + (y - 64) * (y - 64) <= 57 * 57; },
                  [&](float, float y) { return rgbMix(style.top, style.bottom, (y - 7) / 114); });
        symbol(image, 64, hasLabel ? 56 : 64, hasLabel ? 58 : 70, style.symbol);
        if (hasLabel) {
            // Tighter than the 104 used for square buttons: at y 103 the disc of radius 57 is only
            // about 83 pixels wide.
            float size = textFit(label, 78, 15, true);
            textDraw(image, label, 64, 103, size, true, {0.92f, 0.94f, 0.96f});
        }
        return image;
    }
    Image image = imageMake(EDGE, EDGE, SCREEN_GREY);
    Rgb top = style.top, bottom = style.bottom, rim = rgbMix(style.top, {1, 1, 1}, 0.35f);
    Rgb ink = style.symbol, text = {0.93f, 0.95f, 0.97f};
    if (style.look == LOOK_ON) {
        top = rgb255(255, 196, 70);
        bottom = rgb255(226, 118, 14);
        rim = rgb255(255, 240, 190);
        ink = rgb255(40, 30, 20);
        text = rgb255(40, 30, 20);
    } else if (style.look == LOOK_LOCKED) {
        top = rgb255(92, 92, 96);
        bottom = rgb255(60, 60, 64);
        rim = rgb255(120, 120, 124);
        ink = rgb255(128, 128, 132);
        text = rgb255(150, 150, 154);
    }
    // Each rectangle covers the middle of the one before, leaving an edge of 2 pixels and a rim of
    // 3. The radii 20, 18 and 15 shrink by the same steps, which keeps the corners concentric.
    drawRoundRect(image, 3, 3, 125, 125, 20, rgbScale(bottom, 0.6f));
    drawRoundRectV(image, 5, 5, 123, 123, 18, rim, rgbScale(bottom, 0.9f));
    drawRoundRectV(image, 8, 8, 120, 120, 15, top, bottom);
    // A soft gloss over the upper half.
    drawRoundRectV(image, 10, 10, 118, 60, 13, {1, 1, 1}, top, 0.12f);
    symbol(image, 64, symbolY, symbolSize, ink);
    // Drawn after the symbol so that the padlock stays on top where they overlap.
    if (style.look == LOOK_LOCKED) symbolPadlock(image, 90, 34, 30, rgb255(230, 200, 120));
    if (style.look == LOOK_ON) drawCircle(image, 104, 24, 6, rgb255(255, 255, 235));
    if (hasLabel) {
        float size = textFit(label, 104, 17, true);
        textDraw(image, label, 64, 110, size, true, text);
    }
    return image;
}

void symbolText(Image &image, const char *text, float cx, float cy, float size, Rgb c)
{
    // Centre the glyphs on cy using the cap height of the digits.
    textDraw(image, text, cx, cy + size * 0.36f, size, true, c);
}
