// The texture registry: TGA files become OpenGL textures kept with their
// pixels, colour-keyed RGBA copies, upload and bind. Errors go to the
// toolkit's message log.
#include "glui/glui_texture.h"
#include "image/image_tga.h"
#include "core/core.h"
#include <GL/gl.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct TextureEntry {
    unsigned int textureName; // from glGenTextures; also the key and the id
    int width, height;        // pixels
    int hasAlpha;             // 0: pixels are RGB, 1: RGBA
    uint8_t *pixels;          // owned
};

// The process's texture registry.
struct TextureRegistry {
    KeyedTable entries;       // TextureEntry keyed by texture name
    int ready;                // 1 once the first gluiOpenTGA created the table
};

static TextureRegistry registry;

static void texturesCreate()
{
    if (registry.ready) return;
    tableInit(&registry.entries, (int)sizeof(TextureEntry), TABLE_BY_VALUE);
    registry.ready = 1;
}

static TextureEntry *textureFind(int id)
{
    if (!registry.ready || id < 1) return nullptr;
    return (TextureEntry *)tableFind(&registry.entries, (intptr_t)id);
}

// Logs "Error in <operation> (<reason>)" and answers 0.
static int textureFail(const char *operation, const char *reason)
{
    char text[GLUI_MESSAGE_MAX + 1];
    snprintf(text, sizeof text, "Error in %s (%s)", operation, reason);
    gluiMessage(text);
    return 0;
}

// Checks the id the way every operation does: 1 for a registered texture.
static int textureCheck(const char *operation, int id)
{
    if (id < 1 || !registry.ready) return textureFail(operation, "bad input");
    if (!textureFind(id)) return textureFail(operation, "cannot find image");
    return 1;
}

// A new texture name, or 0 when OpenGL gave none (no context).
static unsigned int textureNewName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

// Registers pixels (taken over) under a new texture name and uploads them.
static int textureRegister(const char *operation, int width, int height, int hasAlpha,
                           uint8_t *pixels)
{
    unsigned int name = textureNewName();
    if (!name || name > 0x7fffffffu) {
        free(pixels);
        return textureFail(operation, "no texture name");
    }
    TextureEntry *e = (TextureEntry *)tableInsert(&registry.entries, (intptr_t)name);
    if (!e) {
        glDeleteTextures(1, &name);
        free(pixels);
        return textureFail(operation, "out of memory");
    }
    e->textureName = name;
    e->width = width;
    e->height = height;
    e->hasAlpha = hasAlpha;
    e->pixels = pixels;
    gluiInitTexture((int)name);
    return (int)name;
}

int gluiOpenTGA(const char *path)
{
    if (!path) {
        gluiMessage("Error in gluiOpenTGA (no name) ");
        return 0;
    }
    texturesCreate();
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAPath(path, &message);
    if (!image) {
        gluiMessage(message ? message : "TGA read failed");
        return 0;
    }
    uint8_t *pixels = image->pixels;
    int width = image->width, height = image->height;
    image->pixels = nullptr;
    gluiFreeTGA(image);
    return textureRegister("gluiOpenTGA", width, height, 0, pixels);
}

int gluiCloseTGA(int id)
{
    if (!textureCheck("gluiCloseTGA", id)) return 0;
    TextureEntry *e = textureFind(id);
    GLuint name = e->textureName;
    glDeleteTextures(1, &name);
    free(e->pixels);
    e->pixels = nullptr;
    tableRemove(&registry.entries, (intptr_t)id);
    return 1;
}

int gluiSetInvisibleColorTGA(int id, float red, float green, float blue)
{
    if (!textureCheck("gluiSetInvisibleColorTGA", id)) return 0;
    TextureEntry *src = textureFind(id);
    uint8_t keyBytes[3] = {(uint8_t)(int)(red * 255.0f), (uint8_t)(int)(green * 255.0f),
                           (uint8_t)(int)(blue * 255.0f)};
    size_t count = (size_t)src->width * (size_t)src->height;
    uint8_t *pixels = (uint8_t *)malloc(count > 0 ? count * 4 : 1);
    if (!pixels) return textureFail("gluiSetInvisibleColorTGA", "out of memory");
    // An RGBA source (a keyed copy keyed again) is read at its own stride
    // and keeps the pixels it already made transparent.
    const uint8_t *in = src->pixels;
    size_t stride = src->hasAlpha ? 4 : 3;
    for (size_t i = 0; i < count; i++) {
        const uint8_t *s = in + i * stride;
        uint8_t *d = pixels + i * 4;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        int key = s[0] == keyBytes[0] && s[1] == keyBytes[1] && s[2] == keyBytes[2];
        d[3] = key || (stride == 4 && s[3] == 0) ? 0 : 255;
    }
    // The insertion may move entries: nothing of src is used past this point.
    return textureRegister("gluiSetInvisibleColorTGA", src->width, src->height, 1, pixels);
}

// A colour component 0..1 as a byte, rounded; outside values clamped.
static uint8_t colorByte(float c)
{
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return (uint8_t)(int)(c * 255.0f + 0.5f);
}

int gluiNewColorTGA(float red, float green, float blue)
{
    texturesCreate();
    uint8_t *pixels = (uint8_t *)malloc(3);
    if (!pixels) return textureFail("gluiNewColorTGA", "out of memory");
    pixels[0] = colorByte(red);
    pixels[1] = colorByte(green);
    pixels[2] = colorByte(blue);
    return textureRegister("gluiNewColorTGA", 1, 1, 0, pixels);
}

int gluiEdgeColorTGA(int id, int edge, float rgb[3])
{
    if (!rgb || edge < GLUI_EDGE_LEFT || edge > GLUI_EDGE_BOTTOM)
        return textureFail("gluiEdgeColorTGA", "bad input");
    if (!textureCheck("gluiEdgeColorTGA", id)) return 0;
    TextureEntry *e = textureFind(id);
    if (e->width < 1 || e->height < 1 || !e->pixels) return textureFail("gluiEdgeColorTGA", "no pixels");
    // The pixels along the edge: a column for left and right, a row for top
    // and bottom (row 0 is the top row).
    int vertical = edge == GLUI_EDGE_LEFT || edge == GLUI_EDGE_RIGHT;
    int count = vertical ? e->height : e->width;
    size_t stride = e->hasAlpha ? 4 : 3;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; i++) {
        int x = vertical ? (edge == GLUI_EDGE_LEFT ? 0 : e->width - 1) : i;
        int y = vertical ? i : (edge == GLUI_EDGE_TOP ? 0 : e->height - 1);
        const uint8_t *p = e->pixels + ((size_t)y * (size_t)e->width + (size_t)x) * stride;
        for (int c = 0; c < 3; c++) sum[c] += p[c];
    }
    for (int c = 0; c < 3; c++) rgb[c] = (float)(sum[c] / (255.0 * count));
    return 1;
}

int gluiInitTexture(int id)
{
    if (!textureCheck("gluiInitTexture", id)) return 0;
    TextureEntry *e = textureFind(id);
    GLenum format = e->hasAlpha ? GL_RGBA : GL_RGB;
    glBindTexture(GL_TEXTURE_2D, e->textureName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, e->width, e->height, 0, format,
                 GL_UNSIGNED_BYTE, e->pixels);
    return 1;
}

int gluiBindTexture(int id)
{
    if (id == 0) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_TEXTURE_2D);
        return 1;
    }
    if (!textureCheck("gluiBindTexture", id)) return 0;
    TextureEntry *e = textureFind(id);
    if (e->hasAlpha) {
        glEnable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, e->textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return 1;
}

int gluiTextureCount()
{
    return registry.ready ? tableCount(&registry.entries) : 0;
}

int gluiTextureInfo(int id, int *width, int *height, int *hasAlpha)
{
    TextureEntry *e = textureFind(id);
    if (!e) return 0;
    if (width) *width = e->width;
    if (height) *height = e->height;
    if (hasAlpha) *hasAlpha = e->hasAlpha;
    return 1;
}

const unsigned char *gluiTexturePixels(int id)
{
    TextureEntry *e = textureFind(id);
    return e ? e->pixels : nullptr;
}
