// Button pictures of the program and the kit: backgrounds, symbols and labels.
#pragma once
#include "tools/assetgen/asset_image.h"
#include <string>

// Looks of a 128 x 128 button.
enum ButtonLook {
    LOOK_PLAIN,     // dark slate button with a light symbol
    LOOK_ON,        // lit amber button: a toggle that is selected
    LOOK_LOCKED,    // greyed button with a padlock: withheld
    LOOK_KEYED      // symbol on pure black, which the program makes transparent
};

struct ButtonStyle {
    ButtonLook look;
    Rgb top, bottom;  // background gradient (plain looks)
    Rgb symbol;       // colour of the symbol
};

// Symbols draw themselves centred at (cx, cy) with a size of about s pixels.
using SymbolDraw = void (*)(Image &image, float cx, float cy, float s, Rgb c);

Image buttonMake(const ButtonStyle &style, SymbolDraw symbol, const char *label);

// ---- [SECTION] symbols ----------------------------------------------------
void symbolMenu(Image &, float, float, float, Rgb);
void symbolFullOn(Image &, float, float, float, Rgb);
void symbolFullOff(Image &, float, float, float, Rgb);
void symbolGlobe(Image &, float, float, float, Rgb);
void symbolRestart(Image &, float, float, float, Rgb);
void symbolPower(Image &, float, float, float, Rgb);
void symbolZoom(Image &, float, float, float, Rgb);
void symbolPan(Image &, float, float, float, Rgb);
void symbolRotate(Image &, float, float, float, Rgb);
void symbolDoubleArrow(Image &, float, float, float, Rgb);
void symbolWrench(Image &, float, float, float, Rgb);
void symbolBrush(Image &, float, float, float, Rgb);
void symbolPlay(Image &, float, float, float, Rgb);
void symbolTick(Image &, float, float, float, Rgb);
void symbolWireframe(Image &, float, float, float, Rgb);
void symbolTextures(Image &, float, float, float, Rgb);
void symbolTransparency(Image &, float, float, float, Rgb);
void symbolLighting(Image &, float, float, float, Rgb);
void symbolReflect(Image &, float, float, float, Rgb);
void symbolMirror(Image &, float, float, float, Rgb);
void symbolNormals(Image &, float, float, float, Rgb);
void symbolPoints(Image &, float, float, float, Rgb);
void symbolTriangles(Image &, float, float, float, Rgb);
void symbolLines(Image &, float, float, float, Rgb);
void symbolDrive(Image &, float, float, float, Rgb);
void symbolOpen(Image &, float, float, float, Rgb);
void symbolLift(Image &, float, float, float, Rgb);
void symbolSurvey(Image &, float, float, float, Rgb);
void symbolRoll(Image &, float, float, float, Rgb);
void symbolWave(Image &, float, float, float, Rgb);
void symbolPadlock(Image &, float, float, float, Rgb);
void symbolFocus(Image &, float, float, float, Rgb);

// The second colour of the symbols (orange on plain buttons, darker on lit
// ones, grey on locked ones); buttonMake sets it for each button.
Rgb symbolAccent();

// A big glyph (digit or letter) as a symbol's centre, drawn with the bold face.
void symbolText(Image &image, const char *text, float cx, float cy, float size, Rgb c);
