// Font slots and the current text state; drawing and measuring text with
// FTGL texture fonts.
#include "glui/glui_text.h"
#include "platform/platform_util.h"
#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <cstring>

// Keeps a fixed array of font slots and one shared text state, and draws and measures strings
// through whichever slot that state selects. A load fills a slot and resets its scale to 1, so a
// custom scale has to be set after loading. Selecting, placing and aligning only store values,
// which the next draw reads. Drawing and measuring both get their font from selectedFont, and do
// nothing or give zeros when that slot is empty.
struct FontSlot {
    int loaded;                          // 1 when font holds a font
    char path[GLUI_FONT_PATH_MAX + 1];   // file the font was loaded from
    float size;                          // face size given when loading
    FTTextureFont *font;                 // owned
    float scaleX, scaleY, scaleZ;        // applied when drawing and measuring
};

struct TextState {
    int slot;                   // selected slot
    float x, y, z;              // position (y downward; drawn at -y)
    int alignment;              // 1 left, 2 right, 3 centred
    float red, green, blue;     // colour, white
};

static FontSlot fonts[GLUI_FONT_SLOTS];
static TextState text = {0, 0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f};

static int slotValid(int slot)
{
    return slot >= 0 && slot < GLUI_FONT_SLOTS;
}

// The selection and the slot's scale stay as they were. If this slot is the selected one, drawing
// stops until it is loaded again. Unloading an empty slot is harmless, since deleting null does
// nothing.
void gluiUnloadFont(int slot)
{
    if (!slotValid(slot)) return;
    FontSlot *f = &fonts[slot];
    delete f->font;
    f->font = nullptr;
    f->loaded = 0;
    f->path[0] = 0;
}

void gluiResetFonts()
{
    for (int i = 0; i < GLUI_FONT_SLOTS; i++) gluiUnloadFont(i);
    text = TextState{0, 0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f};
    gluiLoadFont(0, "Arial", 36);
}

void gluiLoadDefaultFonts()
{
    gluiResetFonts();
    gluiLoadFont(1, "Arial", 36);
    gluiSetFontScale(1, 1.0f, 1.0f, 1.0f);
}

int gluiLoadFont(int slot, const char *name, int size)
{
    if (!slotValid(slot)) return 0;
    // The old font goes before the name is checked, so even a null name empties the slot. The name
    // must not be this slot's own gluiFontPath text, which unloading has just cut to "".
    if (fonts[slot].loaded) gluiUnloadFont(slot);
    if (!name || strlen(name) > GLUI_FONT_NAME_MAX) return 0;
    char path[GLUI_FONT_PATH_MAX + 1];
    if (!gluiFindFontFile(name, path, (int)sizeof path)) return 0;
    FTTextureFont *font = new FTTextureFont(path);
    if (font->Error()) {
        delete font;
        return 0;
    }
    FontSlot *f = &fonts[slot];
    f->loaded = 1;
    platformCopyStringN(path, f->path, (int)sizeof f->path);
    f->size = (float)size;
    f->font = font;
    // At 72 dots per inch a point is one pixel, so size 36 gives a 36-pixel em. A negative size
    // becomes 0 rather than wrapping to a huge unsigned value.
    font->FaceSize((unsigned int)(size > 0 ? size : 0), 72);
    // Faces without a Latin-1 map keep their Unicode map (text is UTF-8).
    font->CharMap(FT_ENCODING_ADOBE_LATIN_1);
    f->scaleX = f->scaleY = f->scaleZ = 1.0f;
    return 1;
}

int gluiSelectFont(int slot)
{
    if (!slotValid(slot) || !fonts[slot].loaded) return 0;
    text.slot = slot;
    return 1;
}

int gluiSetFontScale(int slot, float x, float y, float z)
{
    if (!slotValid(slot) || !fonts[slot].loaded) return 0;
    fonts[slot].scaleX = x;
    fonts[slot].scaleY = y;
    fonts[slot].scaleZ = z;
    return 1;
}

void gluiSetTextPosition(float x, float y, float z)
{
    text.x = x;
    text.y = y;
    text.z = z;
}

void gluiSetTextAlignment(int alignment)
{
    text.alignment = alignment;
}

// Indexing needs no range check: text.slot starts at 0 and gluiSelectFont stores only valid slots.
// A slot unloaded since its selection gives null.
static FontSlot *selectedFont()
{
    FontSlot *f = &fonts[text.slot];
    return f->loaded ? f : nullptr;
}

void gluiDrawText(const char *string)
{
    FontSlot *f = selectedFont();
    if (!string || !f) return;
    glColor4f(text.red, text.green, text.blue, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Issued before the scale, so the position itself is not scaled: y = 40 lands at -40 whatever
    // scaleY is.
    glTranslatef(text.x, -text.y, text.z);
    glScalef(f->scaleX, f->scaleY, f->scaleZ);
    if (text.alignment == 2 || text.alignment == 3) {
        FTBBox box = f->font->BBox(string, -1, FTPoint(), FTPoint());
        float width = (float)(box.Upper().X() - box.Lower().X());
        float shift = text.alignment == 2 ? width : width / 2.0f;
        glTranslatef(-shift * f->scaleX, 0.0f, 0.0f);
    }
    f->font->Render(string, -1, FTPoint(), FTPoint(), FTGL::RENDER_FRONT);
    glPopMatrix();
    glFlush();
}

int gluiTextSize(const char *string, float *width, float *height)
{
    // Zeroed first so that the early return below leaves defined results; either pointer may be
    // null.
    if (width) *width = 0.0f;
    if (height) *height = 0.0f;
    FontSlot *f = selectedFont();
    if (!string || !f) return 0;
    FTBBox box = f->font->BBox(string, -1, FTPoint(), FTPoint());
    if (width) *width = (float)(box.Upper().X() - box.Lower().X()) * f->scaleX;
    if (height) *height = (float)(box.Upper().Y() - box.Lower().Y()) * f->scaleY;
    return 1;
}

float gluiLineHeight()
{
    FontSlot *f = selectedFont();
    return f ? f->font->LineHeight() * f->scaleY : 0.0f;
}

float gluiAscender()
{
    FontSlot *f = selectedFont();
    return f ? f->font->Ascender() * f->scaleY : 0.0f;
}

int gluiFontLoaded(int slot)
{
    return slotValid(slot) && fonts[slot].loaded;
}

// Points into the slot itself, so the text changes when the slot is unloaded or reloaded; copy it
// to keep it.
const char *gluiFontPath(int slot)
{
    return gluiFontLoaded(slot) ? fonts[slot].path : nullptr;
}
