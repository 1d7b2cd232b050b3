// The top layer, drawn after every panel, and boxes of text lines on a
// translucent ground: labels, captions, banners and the help panel.
#include "glui/glui_widget_local.h"
#include "glui/glui_text.h"
#include <GL/gl.h>
#include <cstring>
#include <string>

static void (*topLayer)();

void gluiSetTopLayer(void (*draw)()) { topLayer = draw; }

void gluiDrawTopLayer()
{
    if (topLayer) topLayer();
}

// A line cut at its first tab: the first column and the rest (empty when
// the line has no tab).
static void splitLine(const char *line, std::string *first, std::string *second, int *tabbed)
{
    const char *tab = line ? strchr(line, '\t') : nullptr;
    *tabbed = tab != nullptr;
    *first = tab ? std::string(line, (size_t)(tab - line)) : std::string(line ? line : "");
    *second = tab ? std::string(tab + 1) : std::string();
}

static float textWidth(const std::string &text)
{
    float width = 0.0f, height = 0.0f;
    if (!text.empty()) gluiTextSize(text.c_str(), &width, &height);
    return width;
}

int gluiMeasureTextBox(int slot, const char *const *lines, int count, GluiTextBox *box)
{
    if (!box) return 0;
    box->width = box->height = box->lineHeight = box->column = 0.0f;
    if (!gluiSelectFont(slot) || !lines || count <= 0) return 0;
    box->lineHeight = gluiLineHeight();
    // The second column starts one line height right of the widest first one.
    float firstWidest = 0.0f;
    std::string first, second;
    int tabbed;
    for (int i = 0; i < count; i++) {
        splitLine(lines[i], &first, &second, &tabbed);
        if (tabbed && textWidth(first) > firstWidest) firstWidest = textWidth(first);
    }
    box->column = firstWidest + box->lineHeight;
    float widest = 0.0f;
    for (int i = 0; i < count; i++) {
        splitLine(lines[i], &first, &second, &tabbed);
        float w = tabbed ? box->column + textWidth(second) : textWidth(first);
        if (w > widest) widest = w;
    }
    box->width = widest + 2.0f * box->padding;
    box->height = box->lineHeight * (float)count + 2.0f * box->padding;
    return 1;
}

// The ground in the overlay's y-up projection, where (x, y) is (x, -y).
static void drawGround(const GluiTextBox *box, float alpha)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.06f, 0.07f, 0.09f, alpha);
    float left = box->x, right = box->x + box->width;
    float top = -box->y, bottom = -(box->y + box->height);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(left, top, 0.0f);
    glVertex3f(left, bottom, 0.0f);
    glVertex3f(right, top, 0.0f);
    glVertex3f(right, bottom, 0.0f);
    glEnd();
}

void gluiDrawTextBox(int slot, const char *const *lines, int count, const GluiTextBox *box,
                     float groundAlpha)
{
    if (!box || !lines || count <= 0 || !gluiSelectFont(slot)) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gluiOverlayProjection(1);
    if (groundAlpha > 0.0f) drawGround(box, groundAlpha);
    gluiSetTextAlignment(GLUI_ALIGN_LEFT);
    float ascender = gluiAscender();
    std::string first, second;
    int tabbed;
    for (int i = 0; i < count; i++) {
        splitLine(lines[i], &first, &second, &tabbed);
        float x = box->x + box->padding;
        float baseline = box->y + box->padding + ascender + box->lineHeight * (float)i;
        gluiSetTextPosition(x, baseline, 0.0f);
        if (!first.empty()) gluiDrawText(first.c_str());
        gluiSetTextPosition(x + box->column, baseline, 0.0f);
        if (!second.empty()) gluiDrawText(second.c_str());
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
