// The program's own pictures in ui/: menu, screen, view, mode and render
// buttons.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/asset_button.h"

// Builds the interface buttons and the action icons and writes them as TGA files. A style from
// plain or keyed, or one written out in place, goes to buttonMake together with a symbol function
// and a label; the restart and move buttons then get a character drawn on top before save writes
// them. Buttons with several states share one symbol and label and differ only in the look of
// their style. A failed save clears the result but the remaining files are still written.
static const Rgb WHITE = {0.96f, 0.97f, 0.98f};

static ButtonStyle plain(Rgb top, Rgb bottom, Rgb symbol = WHITE)
{
    return {LOOK_PLAIN, top, bottom, symbol};
}

// Only the symbol colour varies; the dark background is the same for each keyed button.
static ButtonStyle keyed(Rgb symbol)
{
    return {LOOK_KEYED, rgb255(44, 52, 66), rgb255(18, 22, 30), symbol};
}

// static keeps this apart from the function of the same name in the paint pictures.
static int save(const std::string &folder, const char *name, const Image &image)
{
    return tgaWrite(folder + "/" + name, image);
}

// level picks from four colours unchecked, so it must be 0 to 3; the digit below also relies on it
// being a single figure.
static Image restartButton(int level)
{
    static const Rgb tops[4] = {rgb255(70, 170, 90), rgb255(60, 150, 170), rgb255(220, 140, 40),
                                rgb255(200, 60, 60)};
    Rgb top = tops[level], bottom = rgbScale(top, 0.5f);
    Image image = buttonMake(plain(top, bottom), symbolRestart, "RESTART");
    char digit[2] = {(char)('0' + level), 0};
    // Drawn after buttonMake so that the digit lies over the restart symbol: level 2 shows a 2.
    symbolText(image, digit, 64, 54, 34, WHITE);
    return image;
}

static Image moveButton(Rgb colour, const char *letter)
{
    ButtonStyle style = {LOOK_KEYED, colour, rgbScale(colour, 0.55f), WHITE};
    Image image = buttonMake(style, symbolDoubleArrow, nullptr);
    // The axis letter is added here because buttonMake gets a null label.
    symbolText(image, letter, 64, 34, 22, WHITE);
    return image;
}

// An arrow handle: a round badge in the axis colour; the program draws its
// arrow over it along the axis as the screen shows it.
static void noSymbol(Image &, float, float, float, Rgb) {}

static Image handleButton(Rgb colour)
{
    ButtonStyle style = {LOOK_KEYED, colour, rgbScale(colour, 0.55f), WHITE};
    // An empty function takes the symbol's place and the label is null, so neither adds anything
    // to the badge.
    return buttonMake(style, noSymbol, nullptr);
}

// name becomes part of the file names, while label is the text on the button; changing name
// renames the files.
struct RenderButton {
    const char *name, *label;
    SymbolDraw symbol;
};

int assetWriteUi(const std::string &folder)
{
    const Rgb slateTop = rgb255(72, 84, 104), slateBottom = rgb255(32, 38, 50);
    int ok = 1;
    ok &= save(folder, "button_zarn.tga", buttonMake(keyed(rgb255(255, 170, 60)), symbolMenu, "MENU"));
    ok &= save(folder, "on_fullscreen.tga", buttonMake(plain(slateTop, slateBottom), symbolFullOn, "FULL SCREEN"));
    ok &= save(folder, "off_fullscreen.tga", buttonMake(plain(slateTop, slateBottom), symbolFullOff, "WINDOW"));
    ok &= save(folder, "button_velmora.tga",
               buttonMake(plain(rgb255(60, 120, 200), rgb255(24, 50, 100)), symbolGlobe, "VELMORA"));
    ok &= save(folder, "button_tolvik.tga",
               buttonMake(plain(rgb255(40, 150, 140), rgb255(16, 66, 64)), symbolGlobe, "TOLVIK"));
    // Writes button_restart_d0.tga to button_restart_d3.tga, one for each colour in restartButton.
    for (int level = 0; level < 4; level++) {
        std::string name = "button_restart_d" + std::to_string(level) + ".tga";
        ok &= save(folder, name.c_str(), restartButton(level));
    }
    ok &= save(folder, "button_exit.tga",
               buttonMake(plain(rgb255(210, 60, 50), rgb255(110, 24, 20)), symbolPower, "EXIT"));
    ok &= save(folder, "button_zoom.tga", buttonMake(keyed(WHITE), symbolZoom, "ZOOM"));
    ok &= save(folder, "button_pan.tga", buttonMake(keyed(WHITE), symbolPan, "PAN"));
    ok &= save(folder, "button_rotate.tga", buttonMake(keyed(WHITE), symbolRotate, "ROTATE"));
    ok &= save(folder, "button_move_red.tga", moveButton(rgb255(225, 50, 45), "X"));
    ok &= save(folder, "button_move_green.tga", moveButton(rgb255(40, 175, 60), "Y"));
    ok &= save(folder, "button_move_blue.tga", moveButton(rgb255(45, 100, 230), "Z"));
    // The handles repeat the colours of the move buttons above; change both together or an axis
    // shows two different colours.
    ok &= save(folder, "handle_red.tga", handleButton(rgb255(225, 50, 45)));
    ok &= save(folder, "handle_green.tga", handleButton(rgb255(40, 175, 60)));
    ok &= save(folder, "handle_blue.tga", handleButton(rgb255(45, 100, 230)));
    ok &= save(folder, "button_focus.tga", buttonMake(keyed(WHITE), symbolFocus, "FOCUS"));
    ok &= save(folder, "solid_white.tga", imageMake(128, 128, {1, 1, 1}));
    ok &= save(folder, "buildmode.tga",
               buttonMake(plain(rgb255(60, 130, 220), rgb255(22, 56, 120)), symbolWrench, "BUILD"));
    ok &= save(folder, "paintmode.tga",
               buttonMake(plain(rgb255(160, 80, 200), rgb255(70, 30, 100)), symbolBrush, "PAINT"));
    ok &= save(folder, "playmode.tga",
               buttonMake(plain(rgb255(60, 180, 80), rgb255(22, 84, 34)), symbolPlay, "PLAY"));
    ok &= save(folder, "button_tick.tga",
               buttonMake(plain(rgb255(60, 180, 80), rgb255(22, 84, 34)), symbolTick, "PLACE"));
    // Keep the size equal to the number of entries: a spare record would have a null name, which
    // cannot be joined to the file name below.
    const RenderButton renders[10] = {
        {"wireframe", "WIREFRAME", symbolWireframe}, {"textures", "TEXTURES", symbolTextures},
        {"transparency", "TRANSPARENCY", symbolTransparency}, {"lighting", "LIGHTING", symbolLighting},
        {"reflect", "REFLECT", symbolReflect}, {"mirror", "MIRROR", symbolMirror},
        {"normals", "NORMALS", symbolNormals}, {"points", "POINTS", symbolPoints},
        {"triangles", "TRIANGLES", symbolTriangles}, {"lines", "LINES", symbolLines}};
    for (const RenderButton &b : renders) {
        ButtonStyle off = plain(slateTop, slateBottom);
        // Both start as copies of off, so a change to the slate colours reaches all three states.
        ButtonStyle on = off, locked = off;
        on.look = LOOK_ON;
        locked.look = LOOK_LOCKED;
        // The joined name is a temporary that lives until the whole statement ends, so its c_str()
        // stays valid during save.
        ok &= save(folder, (std::string("off_") + b.name + ".tga").c_str(), buttonMake(off, b.symbol, b.label));
        ok &= save(folder, (std::string("on_") + b.name + ".tga").c_str(), buttonMake(on, b.symbol, b.label));
        ok &= save(folder, (std::string("locked_") + b.name + ".tga").c_str(),
                   buttonMake(locked, b.symbol, b.label));
    }
    return ok;
}

int assetWriteActionIcons(const std::string &folder)
{
    struct Action {
        const char *label;
        SymbolDraw symbol;
    };
    // The position decides the file number: DRIVE is action 1 and WAVE action 6, so reordering the
    // entries moves pictures to other buttons.
    const Action actions[6] = {{"DRIVE", symbolDrive}, {"OPEN", symbolOpen}, {"LIFT", symbolLift},
                               {"SURVEY", symbolSurvey}, {"ROLL", symbolRoll}, {"WAVE", symbolWave}};
    int ok = 1;
    for (int i = 0; i < 6; i++) {
        // The third colour replaces the default white, so the action symbols are orange in both
        // states.
        ButtonStyle off = plain(rgb255(80, 86, 98), rgb255(36, 40, 48), rgb255(255, 160, 50));
        ButtonStyle on = off;
        on.look = LOOK_ON;
        // Files count from 1 and the array from 0, so i = 0 writes off_action1.tga and
        // on_action1.tga.
        std::string n = std::to_string(i + 1);
        ok &= save(folder, ("off_action" + n + ".tga").c_str(), buttonMake(off, actions[i].symbol, actions[i].label));
        ok &= save(folder, ("on_action" + n + ".tga").c_str(), buttonMake(on, actions[i].symbol, actions[i].label));
    }
    return ok;
}
