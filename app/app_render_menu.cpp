// The ten render choices: their defaults and the renderer settings behind them.
#include "app/app.h"

void applyRenderDefaults()
{
    static const int32_t defaults[CHOICE_COUNT] = {
        0, // wireframe
        1, // textures
        1, // transparency
        1, // lighting
        0, // normals
        1, // reflect
        1, // mirror
        0, // points
        1, // triangles
        1, // lines
    };
    for (int i = 0; i < CHOICE_COUNT; i++) gApp.renderChoices[i] = defaults[i];
    Renderer *r = renderGet();
    renderSetWireframe(r, defaults[CHOICE_WIREFRAME]);
    renderSetTextures(r, defaults[CHOICE_TEXTURES]);
    renderSetTransparency(r, defaults[CHOICE_TRANSPARENCY]);
    renderSetLighting(r, defaults[CHOICE_LIGHTING]);
    renderSetNormals(r, defaults[CHOICE_NORMALS]);
    renderSetReflect(r, defaults[CHOICE_REFLECT]);
    renderSetMirror(r, defaults[CHOICE_MIRROR]);
    renderSetPoints(r, defaults[CHOICE_POINTS]);
    renderSetTriangles(r, defaults[CHOICE_TRIANGLES]);
    renderSetLines(r, defaults[CHOICE_LINES]);
    renderSetBackfaces(r, 0);
    renderSetVertexColours(r, 1);
}
