// velmora-iconrender: gathering a model tree into triangles and rasterizing
// them with a z-buffer.
#include "tools/assetgen/iconrender.h"
#include "core/core.h"
#include "model/model.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns model trees into world-space triangles and line segments, then draws them over the picture
// the caller passes in. gatherModel walks layers and child links, multiplying transforms on the
// way down, and fills one Scene that the later steps read. iconRender needs that list complete
// before it places the camera, because framing comes from the bounds of what was gathered. Drawing
// then runs in a fixed order on one enlarged picture and one z-buffer: opaque triangles, lines,
// sorted transparent triangles, and an optional highlight pass. The enlarged picture is finally
// shrunk back into the caller's image.
struct Vec { float x, y, z; };
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dotv(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec unitv(Vec a)
{
    float l = std::sqrt(dotv(a, a));
    // A zero-length vector becomes +z, so callers get a unit vector without a division by zero.
    return l > 0 ? a * (1 / l) : Vec{0, 0, 1};
}

// Row-major 4 x 4 transform acting on column vectors.
struct Mat { float m[16]; };
Mat matId()
{
    Mat r;
    // Indices 0, 5, 10 and 15 are the diagonal, and those are the multiples of 5 below 16.
    for (int i = 0; i < 16; i++) r.m[i] = (i % 5) == 0 ? 1.0f : 0.0f;
    return r;
}
// The product applies b first and a second, so a parent transform goes on the left.
Mat matMul(const Mat &a, const Mat &b)
{
    Mat r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            float s = 0;
            for (int k = 0; k < 4; k++) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}
// Adds the translation held in m[3], m[7] and m[11]. The bottom row is ignored, so the matrix must
// be affine.
Vec matPoint(const Mat &a, Vec p)
{
    return {a.m[0] * p.x + a.m[1] * p.y + a.m[2] * p.z + a.m[3], a.m[4] * p.x + a.m[5] * p.y + a.m[6] * p.z + a.m[7],
            a.m[8] * p.x + a.m[9] * p.y + a.m[10] * p.z + a.m[11]};
}
// Leaves the translation out, as directions must not move with the model. The result is not unit
// length when the matrix scales, so gatherModel normalizes it.
Vec matVector(const Mat &a, Vec p)
{
    return {a.m[0] * p.x + a.m[1] * p.y + a.m[2] * p.z, a.m[4] * p.x + a.m[5] * p.y + a.m[6] * p.z,
            a.m[8] * p.x + a.m[9] * p.y + a.m[10] * p.z};
}

// The pictures a triangle samples.
struct Texture {
    // Borrowed from the model's image maps and not freed here, so the models must outlive the
    // Scene.
    const uint8_t *pixels = nullptr; // RGB or RGBA
    int width = 0, height = 0, channels = 3;
    int mode = 0;                    // image mode of the set
    // Strength of the picture against the lit colour for cube map, reflect and additive modes;
    // decal and smooth modes ignore it.
    float amount = 1;
    const uint8_t *faces[6] = {};    // cube faces right, left, back, front, top, bottom
};

struct Corner {
    Vec world, normal;   // world position and unit normal (of the drawn copy)
    float r, g, b, a;
    float u, v;
};

struct Triangle {
    Corner c[3];
    // Null means plain lit colour. The object belongs to Scene::textures.
    const Texture *texture;
    // These steer drawTriangle and the pass order: singleSided enables culling, mirrored reverses
    // the winding test, and transparent postpones the triangle to the sorted pass.
    bool singleSided, mirrored, transparent;
};

struct Segment {
    Vec a, b;
    // Blue is b2 because b is already the end point.
    float r, g, b2;
};

struct Scene {
    std::vector<Triangle> triangles;
    std::vector<Segment> segments;
    // Allocated by layerTexture and deleted at the end of iconRender, after the last triangle that
    // points at them is drawn.
    std::vector<Texture *> textures;
};

// Builds the picture record for one drawn copy of a layer from entry 1 of its image table. The set
// is handed back through setOut even when the result is null, so the caller must test the two
// separately.
Texture *layerTexture(Scene &scene, Layer *layer, bool mirrored, LayerImage **setOut)
{
    LayerImage *set = (LayerImage *)tableFind(&layer->images, 1);
    *setOut = set;
    if (!set || set->mode == 0) return nullptr;
    Texture *t = new Texture();
    t->mode = set->mode;
    t->amount = set->amount;
    // A mirrored copy uses its own picture when there is one and otherwise shares the main
    // picture.
    const ImageMap *map = (mirrored && set->mirror.pixels) ? &set->mirror : &set->main;
    if (set->mode == IMAGE_CUBEMAP) {
        // Cube faces come from the main map for both copies, and pixels stays null in this mode.
        for (int i = 0; i < 6; i++) t->faces[i] = set->main.faces[i];
        t->width = set->main.width;
        t->height = set->main.height;
    } else {
        t->pixels = map->pixels;
        t->width = map->width;
        t->height = map->height;
        // The keyed version carries a fourth channel, which drawTriangle reads as the cut-out
        // mask.
        if (set->keying && map->keyedPixels) {
            t->pixels = map->keyedPixels;
            t->channels = 4;
        }
    }
    scene.textures.push_back(t);
    return t;
}

// The pale colour of the rover drawn around a highlighted part.
const float GHOST[3] = {0.8f, 0.83f, 0.88f};

// Gathers the model's tree. With a flat colour every surface and line takes
// it and no picture is drawn; skip leaves out the child of that name.
void gatherModel(Scene &scene, Model *model, const Mat &placement, const float *flat = nullptr,
                 const char *skip = nullptr)
{
    // True for any flat colour, so a highlighted part takes this path as well as the surrounding
    // rover.
    const bool ghost = flat != nullptr;
    for (int li = tableNextSlot(&model->layers, -1); li >= 0;
         li = tableNextSlot(&model->layers, li)) {
        Layer *layer = (Layer *)tableAt(&model->layers, li, 0);
        // An axis outside 1..3 yields just the plain copy, which also keeps the matrix index below
        // in range.
        int copies = (layer->mirrored && layer->mirrorAxis >= 1 && layer->mirrorAxis <= 3) ? 2 : 1;
        for (int copy = 0; copy < copies; copy++) {
            Mat m = placement;
            if (copy == 1) {
                Mat s = matId();
                // Axis 1, 2 or 3 negates x, y or z: axis 2 gives index (2 - 1) * 5 = 5, the y
                // scale. Multiplying on the right of placement mirrors in the model's own space,
                // before it is placed.
                s.m[(layer->mirrorAxis - 1) * 5] = -1;
                m = matMul(placement, s);
            }
            LayerImage *set = nullptr;
            const Texture *texture = ghost ? nullptr : layerTexture(scene, layer, copy == 1, &set);
            bool transparent = !ghost && layer->colour[3] < 0.999f;
            for (int pi = tableNextSlot(&layer->polygons, -1); pi >= 0;
                 pi = tableNextSlot(&layer->polygons, pi)) {
                Polygon *poly = (Polygon *)tableAt(&layer->polygons, pi, 0);
                std::vector<Corner> corners;
                for (int k = 0; k < poly->vertexCount; k++) {
                    int index = poly->vertices[k];
                    ModelPoint *p = modelFindPoint(model, index);
                    // Stopping early leaves corners short, and the size check after the loop then
                    // drops the whole polygon.
                    if (!p) break;
                    PointNormal *n = modelPointNormal(model, layer->name, index);
                    PointColour *c = modelPointColour(model, layer->name, index);
                    Corner corner;
                    corner.world = matPoint(m, {p->x, p->y, p->z});
                    // A point without a stored normal takes the model's local +z, turned by the
                    // same matrix.
                    corner.normal = unitv(matVector(m, n ? Vec{n->x, n->y, n->z} : Vec{0, 0, 1}));
                    corner.r = ghost ? flat[0] : c->red;
                    corner.g = ghost ? flat[1] : c->green;
                    corner.b = ghost ? flat[2] : c->blue;
                    corner.a = ghost ? 1.0f : layer->colour[3];
                    corner.u = corner.v = 0;
                    // set stays null for flat colours, so no texture coordinates are looked up and
                    // u and v remain 0.
                    if (set) {
                        Uvee *uv = (Uvee *)tableFind(&set->uvees, index);
                        if (uv) {
                            corner.u = uv->u;
                            corner.v = uv->v;
                        }
                    }
                    corners.push_back(corner);
                }
                if ((int)corners.size() != poly->vertexCount) continue;
                // A strip of n corners gives n - 2 triangles. Five corners give (0,1,2), (2,1,3)
                // and (2,3,4), all wound the same way. Writing k + 2 < size avoids the unsigned
                // wraparound that size - 2 would have with fewer than two corners.
                for (size_t k = 0; k + 2 < corners.size(); k++) {
                    Triangle t;
                    // Strip order: odd triangles swap their first two corners.
                    t.c[0] = corners[(k & 1) ? k + 1 : k];
                    t.c[1] = corners[(k & 1) ? k : k + 1];
                    t.c[2] = corners[k + 2];
                    t.texture = texture;
                    t.singleSided = layer->singleSided != 0;
                    t.mirrored = copy == 1;
                    t.transparent = transparent;
                    scene.triangles.push_back(t);
                }
            }
            for (int si = tableNextSlot(&layer->lines, -1); si >= 0;
                 si = tableNextSlot(&layer->lines, si)) {
                Polyline *line = (Polyline *)tableAt(&layer->lines, si, 0);
                for (int k = 0; k + 1 < line->vertexCount; k++) {
                    ModelPoint *a = modelFindPoint(model, line->vertices[k]);
                    ModelPoint *b = modelFindPoint(model, line->vertices[k + 1]);
                    // A missing point removes only the segments that touch it; the rest of the
                    // polyline is kept.
                    if (!a || !b) continue;
                    // Lines take the layer colour rather than the per-point colours used for
                    // polygons, and its alpha is not used.
                    const float *c = ghost ? flat : layer->colour;
                    scene.segments.push_back({matPoint(m, {a->x, a->y, a->z}), matPoint(m, {b->x, b->y, b->z}),
                                              c[0], c[1], c[2]});
                }
            }
        }
    }
    for (int ci = tableNextSlot(&model->children, -1); ci >= 0;
         ci = tableNextSlot(&model->children, ci)) {
        ChildLink *link = (ChildLink *)tableAt(&model->children, ci, 0);
        // Skipping a child also drops everything below it. The name is passed down the recursion,
        // so it is matched at every depth.
        if (!link->model || (skip && !strcmp(link->model->name, skip))) continue;
        Mat t = matId(), r = matId(), s = matId();
        t.m[3] = link->translation[0];
        t.m[7] = link->translation[1];
        t.m[11] = link->translation[2];
        // Widens a 3 x 3 row-major rotation to the 4 x 4 layout: row 1, column 2 moves from index
        // 5 to index 6.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) r.m[i * 4 + j] = link->rotation[i * 3 + j];
        s.m[0] = link->scale[0];
        s.m[5] = link->scale[1];
        s.m[10] = link->scale[2];
        // Read from the right: scale, rotate, translate, then the parent's placement. Changing
        // this order would make the child's scale or rotation act on its offset too.
        gatherModel(scene, link->model, matMul(placement, matMul(t, matMul(r, s))), flat, skip);
    }
}

// ---- [SECTION] sampling ---------------------------------------------------

void sampleMap(const uint8_t *px, int w, int h, int channels, float u, float v, float out[4])
{
    u = u - std::floor(u);
    v = v - std::floor(v);
    // Texel centres lie at half positions. With w = 4 and u = 0, x is -0.5, so x0 is -1 and fx is
    // 0.5: an even mix of texels 3 and 0 across the seam.
    float x = u * w - 0.5f, y = v * h - 0.5f;
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float fx = x - x0, fy = y - y0;
    for (int c = 0; c < 4; c++) out[c] = 0;
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
            // The remainder of a negative number is negative in C++, hence the second step: -1 % 4
            // is -1, plus 4 is 3.
            int xi = ((x0 + i) % w + w) % w, yi = ((y0 + j) % h + h) % h;
            float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const uint8_t *p = px + ((size_t)yi * w + xi) * channels;
            out[0] += p[0] / 255.0f * wgt;
            out[1] += p[1] / 255.0f * wgt;
            out[2] += p[2] / 255.0f * wgt;
            out[3] += (channels == 4 ? p[3] / 255.0f : 1.0f) * wgt;
        }
}

// A direction looked up in a cube map, faces as the model reader keeps them.
void sampleCube(const Texture *t, Vec d, float out[4])
{
    float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face;
    float u, v;
    // The component of largest size picks the face, with ties going to x and then y. Dividing by
    // it brings u and v into -1..1.
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        u = (d.x > 0 ? -d.y : d.y) / ax;
        v = -d.z / ax;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        u = (d.y > 0 ? d.x : -d.x) / ay;
        v = -d.z / ay;
    } else {
        face = d.z > 0 ? 4 : 5;
        u = d.x / az;
        v = (d.z > 0 ? d.y : -d.y) / az;
    }
    // A face without a picture reflects a plain light grey.
    if (!t->faces[face]) {
        out[0] = out[1] = out[2] = 0.7f;
        out[3] = 1;
        return;
    }
    // Shifts -1..1 to the 0..1 that sampleMap expects: a direction of (0.5, 1, 0) lands on face 2
    // at u = 0.75, v = 0.5.
    sampleMap(t->faces[face], t->width, t->height, 3, u * 0.5f + 0.5f, v * 0.5f + 0.5f, out);
}

} // namespace

// ---- [SECTION] rasterizing ----------------------------------------------------

int iconRender(Image &image, const std::vector<Model *> &models, const IconView &view, int supersample,
               Model *ghost, const float *highlight)
{
    Scene scene;
    for (Model *m : models)
        if (m) gatherModel(scene, m, matId(), highlight);
    // Triangles below this index come from models and the rest from ghost. The highlight pass
    // relies on it, so scene.triangles must keep its order.
    const size_t own = scene.triangles.size();
    // Leaves the child named like the first model out of the ghost, so the part is not also drawn
    // in the pale colour.
    if (ghost) gatherModel(scene, ghost, matId(), GHOST, models.empty() || !models[0] ? nullptr : models[0]->name);
    if (scene.triangles.empty() && scene.segments.empty()) return 0;
    const int W = image.width * supersample, H = image.height * supersample;
    // Camera: orbit about the scene's box centre.
    Vec lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    auto grow = [&](Vec p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (const Triangle &t : scene.triangles)
        for (const Corner &c : t.c) grow(c.world);
    for (const Segment &s : scene.segments) {
        grow(s.a);
        grow(s.b);
    }
    Vec centre = (lo + hi) * 0.5f;
    // Half the box diagonal, which is a sphere around the whole scene. The small addition keeps
    // the camera off the centre when the box is a single point.
    float radius = std::sqrt(dotv(hi - lo, hi - lo)) * 0.5f + 1e-3f;
    float az = view.azimuth * 0.01745329f, el = view.elevation * 0.01745329f;
    // z is up. Azimuth 0 at elevation 0 looks from +y, and azimuth 90 from +x.
    Vec eyeDir = {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
    // Far enough for the view cone to hold the whole sphere: a 60 degree fov gives radius / sin
    // 30, or twice the radius.
    float distance = radius / std::sin(view.fov * 0.5f * 0.01745329f);
    Vec eye = centre + eyeDir * distance;
    Vec forward = unitv(centre - eye);
    // right = forward x z, up = right x forward: a right-handed camera as GL's.
    Vec right = unitv(Vec{forward.y, -forward.x, 0});
    Vec up = {right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
              right.x * forward.y - right.y * forward.x};
    float focal = 1.0f / std::tan(view.fov * 0.5f * 0.01745329f);
    // depth is the distance along forward, not the straight-line distance to the eye. sx and sy
    // have y pointing up; toScreen turns that round.
    auto project = [&](Vec p, float &sx, float &sy, float &depth) {
        Vec d = p - eye;
        float z = dotv(d, forward);
        depth = z;
        sx = dotv(d, right) * focal / z;
        sy = dotv(d, up) * focal / z;
    };
    // Fit the projected box into the picture.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    auto fitPoint = [&](Vec p) {
        float sx, sy, d;
        project(p, sx, sy, d);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    };
    // Only triangles decide the framing. Lines may reach past the picture and are clipped pixel by
    // pixel when drawn.
    for (const Triangle &t : scene.triangles)
        for (const Corner &c : t.c) fitPoint(c.world);
    // The margin is a fraction taken from both sides, so 0.1 leaves 80 percent of the width and
    // height.
    float usableW = W * (1 - 2 * view.margin), usableH = H * (1 - 2 * view.margin);
    // The smaller ratio is used for both axes, which keeps proportions. The lower bound avoids a
    // division by zero when the projection has no width or height.
    float scale = std::min(usableW / std::max(1e-6f, maxX - minX), usableH / std::max(1e-6f, maxY - minY));
    // Puts the middle of the projected box at centreX, centreY. The y offset adds where x
    // subtracts, because toScreen subtracts sy to make rows run downward.
    float offX = W * view.centreX - (minX + maxX) * 0.5f * scale;
    float offY = H * view.centreY + (minY + maxY) * 0.5f * scale;
    auto toScreen = [&](Vec p, float &x, float &y, float &depth) {
        float sx, sy;
        project(p, sx, sy, depth);
        x = offX + sx * scale;
        y = offY - sy * scale;
    };
    // Background at the supersampled size.
    Image big = imageMake(W, H, {0, 0, 0});
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) imageSet(big, x, y, imageGet(image, x / supersample, y / supersample));
    // Holds the depth of the nearest opaque surface per pixel; 1e30 stands for nothing drawn yet.
    std::vector<float> zbuf((size_t)W * H, 1e30f);
    // Both lights are built from the camera axes, so they follow the view: the key light comes
    // from the upper left on the viewer's side, and the fill from the right.
    Vec light = unitv(right * -0.45f + up * 0.7f + forward * -0.55f);
    Vec fill = unitv(right * 0.6f + up * 0.1f + forward * -0.8f);
    auto shade = [&](const Corner &c, Vec n, float out[3]) {
        float key = std::max(0.0f, dotv(n, light)), soft = std::max(0.0f, dotv(n, fill));
        Vec half = unitv(light + forward * -1.0f);
        float shine = std::pow(std::max(0.0f, dotv(n, half)), 24.0f) * 0.25f;
        // Ambient, key and fill add up to more than 1 at the brightest: a normal straight at the
        // key light gives about 1.05. No clamping happens here.
        float k = 0.28f + 0.72f * key + 0.22f * soft;
        out[0] = c.r * k + shine;
        out[1] = c.g * k + shine;
        out[2] = c.b * k + shine;
    };
    int drawn = 0;
    // Rasterizes one triangle against the shared z-buffer. Both modes test depth, but only the
    // opaque one writes it, so blended triangles do not hide one another.
    auto drawTriangle = [&](const Triangle &t, bool blend) {
        float sx[3], sy[3], sz[3];
        for (int i = 0; i < 3; i++) toScreen(t.c[i].world, sx[i], sy[i], sz[i]);
        // There is no near-plane clipping: one corner level with or behind the eye drops the whole
        // triangle.
        if (sz[0] <= 0 || sz[1] <= 0 || sz[2] <= 0) return;
        // Signed area with y up: clockwise (negative) faces front, as in GL
        // with front faces wound clockwise; a mirrored copy turns it round.
        float area = (sx[1] - sx[0]) * (-(sy[2] - sy[0])) - (sx[2] - sx[0]) * (-(sy[1] - sy[0]));
        bool front = t.mirrored ? area > 0 : area < 0;
        if (t.singleSided && !front) return;
        if (std::fabs(area) < 1e-9f) return;
        float lit[3][3];
        for (int i = 0; i < 3; i++) {
            Vec n = t.c[i].normal;
            // A two-sided surface seen from behind is lit as if its normal faced the viewer;
            // otherwise its back would mostly miss the lights.
            if (dotv(n, forward) > 0 && !t.singleSided) n = n * -1.0f;
            shade(t.c[i], n, lit[i]);
        }
        // The bounding box is clipped to the picture, so the pixel loops need no range checks.
        int x0 = std::max(0, (int)std::floor(std::min({sx[0], sx[1], sx[2]})));
        int x1 = std::min(W - 1, (int)std::ceil(std::max({sx[0], sx[1], sx[2]})));
        int y0 = std::max(0, (int)std::floor(std::min({sy[0], sy[1], sy[2]})));
        int y1 = std::min(H - 1, (int)std::ceil(std::max({sy[0], sy[1], sy[2]})));
        float denom = (sy[1] - sy[2]) * (sx[0] - sx[2]) + (sx[2] - sx[1]) * (sy[0] - sy[2]);
        if (std::fabs(denom) < 1e-12f) return;
        drawn++;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) {
                // Coverage is tested at the pixel's centre.
                float px = x + 0.5f, py = y + 0.5f;
                float w0 = ((sy[1] - sy[2]) * (px - sx[2]) + (sx[2] - sx[1]) * (py - sy[2])) / denom;
                float w1 = ((sy[2] - sy[0]) * (px - sx[2]) + (sx[0] - sx[2]) * (py - sy[2])) / denom;
                float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Perspective-correct weights.
                float q0 = w0 / sz[0], q1 = w1 / sz[1], q2 = w2 / sz[2], qs = q0 + q1 + q2;
                q0 /= qs;
                q1 /= qs;
                q2 /= qs;
                // 1/z is what varies linearly on screen, so depth is interpolated through it:
                // halfway between corners at depths 1 and 3 the result is 1.5, not 2.
                float depth = 1 / (w0 / sz[0] + w1 / sz[1] + w2 / sz[2]);
                size_t at = (size_t)y * W + x;
                // On equal depth the pixel already there stays, so the earlier of two coinciding
                // surfaces wins.
                if (depth >= zbuf[at]) continue;
                float c[3], alpha = t.c[0].a * q0 + t.c[1].a * q1 + t.c[2].a * q2;
                for (int k = 0; k < 3; k++) c[k] = lit[0][k] * q0 + lit[1][k] * q1 + lit[2][k] * q2;
                if (t.texture) {
                    float s[4] = {1, 1, 1, 1};
                    const Texture *tx = t.texture;
                    Vec n = unitv(t.c[0].normal * q0 + t.c[1].normal * q1 + t.c[2].normal * q2);
                    if ((tx->mode == IMAGE_DECAL || tx->mode == IMAGE_SMOOTH) && tx->pixels) {
                        float u = t.c[0].u * q0 + t.c[1].u * q1 + t.c[2].u * q2;
                        float v = t.c[0].v * q0 + t.c[1].v * q1 + t.c[2].v * q2;
                        sampleMap(tx->pixels, tx->width, tx->height, tx->channels, u, v, s);
                        // Leaving before the depth write lets whatever lies behind the hole show,
                        // even if it is drawn later.
                        if (s[3] < 0.5f) continue; // keyed out
                        for (int k = 0; k < 3; k++) c[k] *= s[k];
                    } else if (tx->mode == IMAGE_CUBEMAP) {
                        Vec in = unitv((t.c[0].world * q0 + t.c[1].world * q1 + t.c[2].world * q2) - eye);
                        // Mirrors the view ray about the normal. The sign of n cancels out, so
                        // either side of a surface reflects alike.
                        Vec r = in - n * (2 * dotv(in, n));
                        sampleCube(tx, r, s);
                        // With amount 0.25 the result is 0.75 of the lit colour plus 0.275 of the
                        // reflection.
                        for (int k = 0; k < 3; k++) c[k] = c[k] * (1 - tx->amount) + s[k] * tx->amount * 1.1f;
                    } else if ((tx->mode == IMAGE_REFLECT || tx->mode == IMAGE_ADDITIVE) && tx->pixels) {
                        // The normal's direction on screen picks the spot: one facing the camera
                        // samples the middle, and the extremes reach 0.125 and 0.875, so the
                        // lookup does not wrap.
                        float u = 0.5f + 0.375f * dotv(n, right), v = 0.5f - 0.375f * dotv(n, up);
                        sampleMap(tx->pixels, tx->width, tx->height, 3, u, v, s);
                        for (int k = 0; k < 3; k++) c[k] = c[k] * (1 - tx->amount * 0.6f) + s[k] * tx->amount * 0.6f;
                    }
                }
                if (blend) {
                    Rgb under = imageGet(big, x, y);
                    imageSet(big, x, y,
                             {under.r + (c[0] - under.r) * alpha, under.g + (c[1] - under.g) * alpha,
                              under.b + (c[2] - under.b) * alpha});
                } else {
                    zbuf[at] = depth;
                    imageSet(big, x, y, {c[0], c[1], c[2]});
                }
            }
    };
    for (const Triangle &t : scene.triangles)
        if (!t.transparent) drawTriangle(t, false);
    // Lines: short depth-tested steps, slightly in front of surfaces.
    for (const Segment &s : scene.segments) {
        float ax, ay, ad, bx, by, bd;
        toScreen(s.a, ax, ay, ad);
        toScreen(s.b, bx, by, bd);
        // About one step per pixel along the longer axis. The extra 1 keeps steps above zero when
        // both ends land on the same spot, as it divides below.
        int steps = (int)std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay))) + 1;
        for (int k = 0; k <= steps; k++) {
            float f = (float)k / steps, x = ax + (bx - ax) * f, y = ay + (by - ay) * f, d = ad + (bd - ad) * f;
            // The brush widens with the supersampling so lines survive the shrink: a factor of 4
            // covers -2..2, five pixels, and a factor of 1 covers a single pixel.
            for (int oy = -supersample / 2; oy <= supersample / 2; oy++)
                for (int ox = -supersample / 2; ox <= supersample / 2; ox++) {
                    int xi = (int)x + ox, yi = (int)y + oy;
                    if (xi < 0 || yi < 0 || xi >= W || yi >= H) continue;
                    size_t at = (size_t)yi * W + xi;
                    // The 0.3 is in world units of depth and lets an edge lying on a surface win
                    // over it. Lines do not write depth themselves.
                    if (d - 0.3f > zbuf[at]) continue;
                    imageSet(big, xi, yi, {s.r, s.g, s.b2});
                }
        }
    }
    // Transparent triangles last, farthest first, without depth writes.
    std::vector<const Triangle *> glass;
    // Pointers into scene.triangles hold only because nothing is added to it after gathering.
    for (const Triangle &t : scene.triangles)
        if (t.transparent) glass.push_back(&t);
    // Orders by the depth of the triangle's centroid, one value for the whole triangle.
    auto depthOf = [&](const Triangle *t) {
        Vec c = (t->c[0].world + t->c[1].world + t->c[2].world) * (1.0f / 3);
        return dotv(c - eye, forward);
    };
    std::sort(glass.begin(), glass.end(), [&](const Triangle *a, const Triangle *b) { return depthOf(a) > depthOf(b); });
    for (const Triangle *t : glass) drawTriangle(*t, true);
    // A highlighted part is drawn once more over everything, so it shows
    // through the ghost around it.
    if (highlight) {
        // Clearing the depth makes the part win over everything drawn so far, while its own
        // triangles still hide each other properly. They were gathered with a flat colour and so
        // are opaque.
        std::fill(zbuf.begin(), zbuf.end(), 1e30f);
        for (size_t i = 0; i < own; i++) drawTriangle(scene.triangles[i], false);
    }
    image = imageShrink(big, supersample);
    // Frees the records only; the pixels they point to stay with the models.
    for (Texture *t : scene.textures) delete t;
    return drawn;
}
