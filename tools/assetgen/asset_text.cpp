// Text for the asset pictures: FreeType glyphs rendered with anti-aliasing,
// fonts found through fontconfig.
#include "tools/assetgen/asset_image.h"
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// Finds the regular and bold font files, opens each as a shared face, and measures or blends text
// with them. textInitDefaults must succeed first: while a face is null, its text has width 0 and
// draws nothing. Measuring and drawing both go through textWalk, so an aligned text lands where
// its measured width says. Each walk changes the face's pixel size and its one glyph slot, so two
// walks must not use a face at the same time.
static FT_Library textLibrary;
static FT_Face textFaces[2]; // regular, bold

// fontconfig answers its nearest match, which may be another family; the fallback serves only when
// no file name comes back.
std::string fontFind(const char *family, const char *style, const char *fallback)
{
    std::string found;
    if (FcInit()) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)family);
        FcPatternAddString(pattern, FC_STYLE, (const FcChar8 *)style);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        FcChar8 *file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = (const char *)file;
        // The file name belongs to the match, so it had to be copied into found before this.
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    if (found.empty() && fallback) found = fallback;
    return found;
}

bool textInit(const std::string &regularFile, const std::string &boldFile)
{
    if (FT_Init_FreeType(&textLibrary)) return false;
    if (FT_New_Face(textLibrary, regularFile.c_str(), 0, &textFaces[0])) {
        fprintf(stderr, "cannot load font %s\n", regularFile.c_str());
        return false;
    }
    if (FT_New_Face(textLibrary, boldFile.c_str(), 0, &textFaces[1])) {
        fprintf(stderr, "cannot load font %s\n", boldFile.c_str());
        return false;
    }
    return true;
}

// Walks the glyphs of text, calling draw with each rendered bitmap and its
// pen position; answers the advance width.
template <class F> static float textWalk(const char *text, float size, bool bold, F draw)
{
    FT_Face face = textFaces[bold ? 1 : 0];
    if (!face) return 0;
    // Sizes round to whole pixels, so 6.5 renders as 7.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)(size + 0.5f));
    float pen = 0;
    FT_UInt previous = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        // UTF-8: two- and three-byte sequences give their code point.
        unsigned long code = *p;
        // The bytes c2 b7 give (2 << 6) | 0x37 = 183, the middle dot. Testing the following bytes
        // keeps a cut-off sequence from stepping past the terminator.
        if ((code & 0xe0) == 0xc0 && p[1]) code = ((code & 0x1f) << 6) | (*++p & 0x3f);
        else if ((code & 0xf0) == 0xe0 && p[1] && p[2]) {
            code = ((code & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f);
            p += 2;
        }
        FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (previous && glyph && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
            // FreeType counts in 64ths of a pixel here, so 96 moves the pen by 1.5.
            pen += kern.x / 64.0f;
        }
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER)) continue;
        // The next load overwrites the slot, so draw must use the bitmap at once.
        draw(face->glyph, pen);
        pen += face->glyph->advance.x / 64.0f;
        previous = glyph;
    }
    return pen;
}

float textWidth(const char *text, float size, bool bold)
{
    return textWalk(text, size, bold, [](FT_GlyphSlot, float) {});
}

void textDraw(Image &image, const char *text, float x, float y, float size, bool bold, Rgb c,
              int align, float alpha)
{
    float width = textWidth(text, size, bold);
    // y is the baseline. With x = 128 and width 40, align 1 starts at 108, align 2 at 88 and other
    // values at 128.
    float left = align == 1 ? x - width / 2 : align == 2 ? x - width : x;
    textWalk(text, size, bold, [&](FT_GlyphSlot slot, float pen) {
        const FT_Bitmap &bm = slot->bitmap;
        int gx = (int)(left + pen + 0.5f) + slot->bitmap_left;
        int gy = (int)(y + 0.5f) - slot->bitmap_top;
        for (unsigned row = 0; row < bm.rows; row++)
            for (unsigned col = 0; col < bm.width; col++) {
                float a = bm.buffer[row * bm.pitch + col] / 255.0f;
                imageBlend(image, gx + (int)col, gy + (int)row, c, a * alpha);
            }
    });
}

// Stops at 6 or just below even if the text is still too wide: 8.5 can go down to 5.5.
float textFit(const char *text, float width, float size, bool bold)
{
    while (size > 6 && textWidth(text, size, bold) > width) size -= 1;
    return size;
}

bool textInitDefaults(std::string regularFile, std::string boldFile)
{
    const std::string liberation = "/usr/share/fonts/truetype/liberation/";
    if (regularFile.empty())
        regularFile = fontFind("Liberation Sans", "Regular", (liberation + "LiberationSans-Regular.ttf").c_str());
    if (boldFile.empty())
        boldFile = fontFind("Liberation Sans", "Bold", (liberation + "LiberationSans-Bold.ttf").c_str());
    return textInit(regularFile, boldFile);
}
