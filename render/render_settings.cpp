// The twelve render settings and their setters.
#include "render/render.h"

// Each expansion defines one setter that stores the value unchanged, with no range check or clamp,
// so 2 stays 2. It hands back the renderer it was given, so calls can be nested, and a null one
// passes through as null.
#define RENDER_SETTER(function, field) \
    Renderer *function(Renderer *r, int32_t value) \
    { \
        if (!r) return nullptr; \
        r->settings.field = value; \
        return r; \
    }

RENDER_SETTER(renderSetWireframe, wireframe)
RENDER_SETTER(renderSetPoints, points)
RENDER_SETTER(renderSetTriangles, triangles)
RENDER_SETTER(renderSetMirror, mirror)
RENDER_SETTER(renderSetTextures, textures)
RENDER_SETTER(renderSetNormals, normals)
RENDER_SETTER(renderSetTransparency, transparency)
RENDER_SETTER(renderSetBackfaces, backfaces)
RENDER_SETTER(renderSetLighting, lighting)
RENDER_SETTER(renderSetVertexColours, vertexColours)
RENDER_SETTER(renderSetReflect, reflect)
RENDER_SETTER(renderSetLines, lines)

void renderDefaultSettings(Renderer *r)
{
    // Overwrites every field that has a setter above, so call it before applying custom values; a
    // new setting needs a line here too.
    if (!r) return;
    RenderSettings &s = r->settings;
    s.wireframe = 0;
    s.points = 0;
    s.triangles = 1;
    s.mirror = 1;
    s.textures = 1;
    s.normals = 0;
    s.transparency = 1;
    s.backfaces = 1;
    s.lighting = 1;
    s.vertexColours = 0;
    s.reflect = 1;
    s.lines = 1;
}
