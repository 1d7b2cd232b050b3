// The widget overlay: panels and widgets drawn over the scene in window
// pixels, and the fly-in step that lets displaced widgets settle.
#include "glui/glui_widget_local.h"
#include "glui/glui_texture.h"
#include "glui/glui_text.h"
#include "platform/platform_util.h"
#include <GL/gl.h>
#include <cmath>

// ---- fly-in steps ---------------------------------------------------------------

float gluiElapsedAt(Widget *widget, float now)
{
    if (!widget) return 0.0f;
    float elapsed = widget->lastTime != 0.0f ? now - widget->lastTime : 0.0f;
    widget->lastTime = now;
    return elapsed;
}

float gluiElapsed(Widget *widget)
{
    return gluiElapsedAt(widget, platformTime());
}

// Share of a displacement that a 30 ms step takes off: damping x 30 / 100.
static const float FLY_STEP_MS = 30.0f;

// The displacement left after elapsedMs: each 30 ms step takes off the
// share damping x 0.3, as a continuous decay, so frames of any length see
// the widget at the same place. A share of 1 or more lands it at once;
// the last 3 pixels land too.
static float flyStep(float offset, float damping, float elapsedMs)
{
    if (offset == 0.0f) return 0.0f;
    float share = damping * FLY_STEP_MS * 0.01f;
    if (share >= 1.0f) return 0.0f;
    if (elapsedMs > 0.0f) offset *= powf(1.0f - share, elapsedMs / FLY_STEP_MS);
    if (offset > -3.0f && offset < 3.0f) offset = 0.0f;
    return offset;
}

void gluiAnimateWidgetsAt(Widget *first, float now)
{
    for (Widget *w = first; w; w = w->next) {
        float elapsed = gluiElapsedAt(w, now);
        w->offsetX = flyStep(w->offsetX, w->damping, elapsed);
        w->offsetY = flyStep(w->offsetY, w->damping, elapsed);
    }
}

int gluiWidgetsMoving()
{
    for (Panel *p = gluiPanelList(); p; p = p->next) {
        if (!p->visible) continue;
        for (Widget *w = p->widgets; w; w = w->next)
            if (w->offsetX != 0.0f || w->offsetY != 0.0f) return 1;
    }
    return 0;
}

void gluiAnimateWidgets(Widget *first)
{
    gluiAnimateWidgetsAt(first, platformTime());
}

// ---- drawing ----------------------------------------------------------------------

void gluiSetDrawOffset(int x, int y)
{
    gluiWidgets.drawOffsetX = x;
    gluiWidgets.drawOffsetY = y;
}

// Overlay projection: window pixels from the top left; for text (yUp) the
// y axis points up and text is placed at -y.
void gluiOverlayProjection(int yUp)
{
    float w = (float)gluiWidgets.windowWidth, h = (float)gluiWidgets.windowHeight;
    if (w < 1.0f) w = 1.0f;
    if (h < 1.0f) h = 1.0f;
    float hh = yUp ? h : -h;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f / w, 2.0f / hh, 1.0f);
    glTranslatef(-w / 2.0f, hh / 2.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

static void drawImageWidget(Widget *w, float px, float py)
{
    gluiBindTexture(w->state ? w->alternateImage : w->image);
    if (w->alpha < 1.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    float right = px + (float)w->width, bottom = py + (float)w->height;
    if (w->tinted) glColor4f(w->tint[0], w->tint[1], w->tint[2], w->alpha);
    else glColor4f(1.0f, 1.0f, 1.0f, w->alpha);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(px, py, 0.0f);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(px, bottom, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(right, py, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(right, bottom, 0.0f);
    glEnd();
}

// A point of the arrow: a along the direction, b across it, from the centre.
static void arrowVertex(float cx, float cy, float ux, float uy, float a, float b)
{
    glVertex3f(cx + ux * a - uy * b, cy + uy * a + ux * b, 0.0f);
}

// The double arrow, grown by m on every side: a shaft and a head at each end.
static void arrowShape(float cx, float cy, float ux, float uy, float size, float m)
{
    float shaft = 0.26f * size + m, thick = 0.06f * size + m;
    float base = 0.22f * size - m, tip = 0.44f * size + m * 1.5f, wing = 0.17f * size + m;
    glBegin(GL_TRIANGLE_STRIP);
    arrowVertex(cx, cy, ux, uy, -shaft, -thick);
    arrowVertex(cx, cy, ux, uy, -shaft, thick);
    arrowVertex(cx, cy, ux, uy, shaft, -thick);
    arrowVertex(cx, cy, ux, uy, shaft, thick);
    glEnd();
    glBegin(GL_TRIANGLES);
    for (int end = 0; end < 2; end++) {
        float sign = end == 0 ? 1.0f : -1.0f;
        arrowVertex(cx, cy, ux, uy, sign * tip, 0.0f);
        arrowVertex(cx, cy, ux, uy, sign * base, -wing);
        arrowVertex(cx, cy, ux, uy, sign * base, wing);
    }
    glEnd();
}

// The widget's arrow: white on a dark rim, so it reads on any picture.
static void drawArrow(Widget *w, float px, float py)
{
    if (w->arrowX == 0.0f && w->arrowY == 0.0f) return;
    float size = (float)(w->width < w->height ? w->width : w->height);
    float cx = px + (float)w->width * 0.5f, cy = py + (float)w->height * 0.5f;
    gluiBindTexture(0);
    if (w->alpha < 1.0f) glEnable(GL_BLEND);
    glColor4f(0.08f, 0.08f, 0.1f, w->alpha);
    arrowShape(cx, cy, w->arrowX, w->arrowY, size, 0.04f * size);
    glColor4f(1.0f, 1.0f, 1.0f, w->alpha);
    arrowShape(cx, cy, w->arrowX, w->arrowY, size, 0.0f);
}

static void drawTextWidget(Widget *w, float px, float py)
{
    gluiSelectFont(0);
    gluiSetTextPosition(px, py, 0.0f);
    gluiSetTextAlignment(w->alignment);
    if (w->text) gluiDrawText(w->text);
    if (!w->cursor) return;
    float width = 0.0f, height = 0.0f;
    gluiTextSize(w->text, &width, &height);
    if (w->alignment == GLUI_ALIGN_RIGHT) width = 0.0f;
    else if (w->alignment == GLUI_ALIGN_CENTRE) width = width / 2.0f;
    gluiSetTextPosition(px + width + 2.0f, py, 0.0f);
    gluiDrawText("|");
}

void gluiDrawWidget(Widget *widget)
{
    if (!widget || !widget->visible) return;
    float px = (float)widget->x + widget->offsetX;
    float py = (float)widget->y + widget->offsetY;
    if (widget->inLayout) {
        px -= (float)gluiWidgets.drawOffsetX;
        py += (float)gluiWidgets.drawOffsetY;
    }
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    int text = widget->kind == GLUI_KIND_TEXT;
    gluiOverlayProjection(text);
    if (text) drawTextWidget(widget, px, py);
    else {
        drawImageWidget(widget, px, py);
        drawArrow(widget, px, py);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The overlay of one panel list with the fly-in stepped at now.
static void drawWidgetsAt(Widget *first, float now)
{
    gluiAnimateWidgetsAt(first, now);
    for (Widget *w = first; w; w = w->next) gluiDrawWidget(w);
}

static void drawPanelAt(Panel *panel, float now)
{
    if (!panel || !panel->visible) return;
    gluiSetDrawOffset(panel->scrollX, panel->scrollY);
    drawWidgetsAt(panel->widgets, now);
    gluiSetDrawOffset(0, 0);
}

void gluiDrawWidgets(Widget *first)
{
    drawWidgetsAt(first, platformTime());
}

void gluiDrawPanel(Panel *panel)
{
    drawPanelAt(panel, platformTime());
}

void gluiDrawPanelsAt(Panel *first, float now)
{
    for (Panel *p = first; p; p = p->next) drawPanelAt(p, now);
}

void gluiDrawPanels(Panel *first)
{
    gluiDrawPanelsAt(first, platformTime());
}
