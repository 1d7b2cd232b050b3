// Text: fourteen font slots of TrueType fonts (FTGL texture fonts) and the
// current text state (font, position, alignment, colour); drawing and
// measuring one line of UTF-8 text.
#pragma once

enum { GLUI_FONT_SLOTS = 14, GLUI_FONT_NAME_MAX = 984, GLUI_FONT_PATH_MAX = 1023 };

// Clears every slot (releasing loaded fonts) and the text state, then loads
// slot 0 with "Arial" at size 36. Needs a GL context.
void gluiResetFonts();
// The toolkit's start-up fonts: resets the fonts (slot 0 "Arial" 36) and
// loads slot 1 as "Arial" 36 with scale 1, 1, 1. Call once the window exists.
void gluiLoadDefaultFonts();
// Loads a font file (the name as a path, else a family name looked up by
// fontconfig) into a slot, replacing what it held: 1, or 0 (slot left empty).
int gluiLoadFont(int slot, const char *name, int size);
// Releases the slot's font.
void gluiUnloadFont(int slot);
// 1 when the slot is loaded and now selected, else 0.
int gluiSelectFont(int slot);
// 1 when the slot is loaded (its scale is set), else 0.
int gluiSetFontScale(int slot, float x, float y, float z);
// Sets where the next text is drawn (window pixels, y downward).
void gluiSetTextPosition(float x, float y, float z);
// 1 left, 2 right, 3 centred on x; other values draw as left.
void gluiSetTextAlignment(int alignment);
// Draws the text with the selected font (nothing for null or an empty slot).
void gluiDrawText(const char *text);
// 1 and the scaled size of the text's box, or 0 with both outputs 0 when
// there is no text or the selected slot is empty.
int gluiTextSize(const char *text, float *width, float *height);
// 1 when the slot holds a font.
int gluiFontLoaded(int slot);
// The selected font's line height and ascender in pixels (its scale
// applied), or 0 when the selected slot is empty.
float gluiLineHeight();
float gluiAscender();
// The file a loaded slot was read from, or null.
const char *gluiFontPath(int slot);

// The font file for a name: the name itself when a file exists there, else
// (for a name without '/') fontconfig's match for it as a family name.
// Writes at most size bytes to path: 1, or 0 when nothing was found.
int gluiFindFontFile(const char *name, char *path, int size);
