// The texture registry (TGA files as OpenGL textures, colour keying, upload
// and bind) and the toolkit's message log, where the registry's errors go.
// A texture id is the OpenGL texture name; 0 means no texture.
#pragma once

// A new texture from a TGA file, or 0 (the reason goes to the message log).
int gluiOpenTGA(const char *path);
// Deletes the texture and its pixels: 1, or 0 for a bad or unknown id.
int gluiCloseTGA(int id);
// A new RGBA texture where the pixels equal to the colour (0..1 each) are
// transparent; the source stays registered. 0 on failure.
int gluiSetInvisibleColorTGA(int id, float red, float green, float blue);
// A new one-pixel RGB texture of the colour (0..1 each), or 0.
int gluiNewColorTGA(float red, float green, float blue);
// Edges of a picture for gluiEdgeColorTGA.
enum { GLUI_EDGE_LEFT = 0, GLUI_EDGE_RIGHT = 1, GLUI_EDGE_TOP = 2, GLUI_EDGE_BOTTOM = 3 };
// The mean colour (0..1 each) of the texture's outermost column or row on
// that edge into rgb: 1, or 0 for a bad id or edge.
int gluiEdgeColorTGA(int id, int edge, float rgb[3]);
// Uploads the texture's pixels to OpenGL: 1, or 0 for a bad or unknown id.
int gluiInitTexture(int id);
// Prepares drawing with the texture (0: untextured): 1, or 0 on failure.
int gluiBindTexture(int id);
// Number of textures registered now.
int gluiTextureCount();
// Width, height and alpha flag of a texture (null outputs skipped): 1, or 0.
int gluiTextureInfo(int id, int *width, int *height, int *hasAlpha);
// The registered pixels (RGB or RGBA, top row first), or null.
const unsigned char *gluiTexturePixels(int id);

// ---- message log -----------------------------------------------------------
enum { GLUI_MESSAGE_SLOTS = 9, GLUI_MESSAGE_MAX = 255 };

// Records a text as the newest of nine slots (cut to 255 characters); the
// same text as the newest keeps one slot. Null is ignored.
void gluiMessage(const char *text);
// The message in slot n (0 newest .. 8 oldest); "" when empty or out of range.
const char *gluiMessageAt(int slot);
// 1 when a message arrived since the last gluiClearMessageFlag.
int gluiMessageFlag();
void gluiClearMessageFlag();
// Empties every slot and clears the flag.
void gluiClearMessages();
