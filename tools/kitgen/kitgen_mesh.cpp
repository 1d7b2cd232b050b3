// kitgen: shape builders over the kit's layer records.
#include "tools/kitgen/kitgen_mesh.h"
#include <algorithm>
#include <cmath>

// Builds kit shapes by appending vertices, polygons and lines to a layer, then measures finished
// models. Polygons and lines hold indices handed out by layerVertex, so a layer's vertices may be
// added to but not reordered or removed. Flat shapes go through addFace, which gives each face its
// own vertices and so hard edges, while addRevolve shares ring vertices between strips and so
// shades smoothly. Cylinders, spheres and rods reduce to addRevolve with a suitable frame and
// profile.
static const float PI = 3.14159265f;

V3 v3(float x, float y, float z) { return {x, y, z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(V3 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back as +z instead of dividing by zero, so a face without area still gets a
// usable normal.
V3 unit(V3 a)
{
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : v3(0, 0, 1);
}

// The reference points into model.layers, and adding another layer can move that storage. Finish
// with one layer before asking for the next, or fetch it again.
KitLayer &modelLayer(KitModel &model, const std::string &name, Colour colour, bool singleSided, char mirror)
{
    KitLayer layer;
    layer.name = name;
    layer.colour = colour;
    layer.singleSided = singleSided;
    layer.mirror = mirror;
    model.layers.push_back(layer);
    return model.layers.back();
}

int layerVertex(KitLayer &layer, V3 p, V3 n)
{
    Vertex v;
    v.p = p;
    v.n = unit(n);
    layer.verts.push_back(v);
    return (int)layer.verts.size() - 1;
}

void addFace(KitLayer &layer, const std::vector<V3> &outline, V3 n)
{
    Polygon poly;
    poly.loop = true;
    for (const V3 &p : outline) poly.v.push_back(layerVertex(layer, p, n));
    layer.polys.push_back(poly);
}

void addBox(KitLayer &layer, V3 lo, V3 hi)
{
    V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
               {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    addHexahedron(layer, c);
}

void addHexahedron(KitLayer &layer, const V3 c[8])
{
    V3 centre = {0, 0, 0};
    for (int i = 0; i < 8; i++) centre = centre + c[i] * 0.125f;
    auto face = [&](int a, int b, int d, int e) {
        // The cross product of the two diagonals serves all four corners, but its sign depends on
        // the order they are listed in. The test against the hexahedron's centre below settles the
        // sign, so callers of face need not care about winding.
        V3 n = unit(cross(c[d] - c[a], c[e] - c[b]));
        V3 mid = (c[a] + c[b] + c[d] + c[e]) * 0.25f;
        if (dot(n, mid - centre) < 0) n = n * -1.0f;
        addFace(layer, {c[a], c[b], c[d], c[e]}, n);
    };
    face(0, 1, 2, 3);
    face(4, 5, 6, 7);
    // Side i joins a bottom edge to the top edge above it, wrapping at the end: i = 3 gives
    // corners 3, 0, 4, 7.
    for (int i = 0; i < 4; i++) face(i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i);
}

Frame frameToward(V3 origin, V3 axis)
{
    axis = unit(axis);
    // An axis close to z would make the cross product with z nearly vanish, so x takes over as
    // helper there. The result has u cross w equal to the axis, the same handedness as frameAlong.
    V3 helper = std::fabs(axis.z) < 0.9f ? v3(0, 0, 1) : v3(1, 0, 0);
    V3 u = unit(cross(helper, axis));
    V3 w = unit(cross(axis, u));
    return {origin, axis, u, w};
}

Frame frameAlong(V3 origin, char axis)
{
    if (axis == 'x') return {origin, v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
    if (axis == 'y') return {origin, v3(0, 1, 0), v3(0, 0, 1), v3(1, 0, 0)};
    return {origin, v3(0, 0, 1), v3(1, 0, 0), v3(0, 1, 0)};
}

// The profile needs at least two points, and the points on either side of any point must differ,
// because the slope's length is a divisor below.
void addRevolve(KitLayer &layer, const Frame &f, const std::vector<RA> &profile, int segments)
{
    int n = (int)profile.size();
    std::vector<std::vector<int>> rings(n);
    for (int i = 0; i < n; i++) {
        // The slope at an inner point runs from its previous to its next neighbour, which smooths
        // the normal across the joint. The two end points use their single adjoining segment.
        RA prev = profile[i > 0 ? i - 1 : i], next = profile[i < n - 1 ? i + 1 : i];
        float ta = next.a - prev.a, tr = next.r - prev.r;
        // The normal is the slope turned a quarter. Going from (r 5, a 0) to (r 5, a 8) gives ta =
        // 8 and tr = 0, so it points straight out along the radius; listing the points the other
        // way round turns it inward.
        float na = -tr, nr = ta, l = std::sqrt(na * na + nr * nr);
        na /= l;
        nr /= l;
        // The ring repeats its first position at the end, so the strips close without wrapping an
        // index: 12 segments make 13 vertices per ring and 26 indices per strip.
        for (int j = 0; j <= segments; j++) {
            float phi = 2 * PI * j / segments;
            V3 radial = f.u * std::cos(phi) + f.w * std::sin(phi);
            V3 p = f.origin + f.axis * profile[i].a + radial * profile[i].r;
            rings[i].push_back(layerVertex(layer, p, f.axis * na + radial * nr));
        }
    }
    for (int i = 0; i + 1 < n; i++) {
        Polygon strip;
        strip.loop = false;
        for (int j = 0; j <= segments; j++) {
            strip.v.push_back(rings[i][j]);
            strip.v.push_back(rings[i + 1][j]);
        }
        layer.polys.push_back(strip);
    }
}

void addCylinder(KitLayer &layer, const Frame &f, float radius, float a0, float a1, int segments, bool caps)
{
    addRevolve(layer, f, {{radius, a0}, {radius, a1}}, segments);
    if (!caps) return;
    std::vector<V3> low, high;
    // Unlike a ring, the cap outline leaves out the closing point, since a loop closes itself.
    // Caps have vertices of their own, which keeps the rim a hard edge.
    for (int j = 0; j < segments; j++) {
        float phi = 2 * PI * j / segments;
        V3 radial = (f.u * std::cos(phi) + f.w * std::sin(phi)) * radius;
        low.push_back(f.origin + f.axis * a0 + radial);
        high.push_back(f.origin + f.axis * a1 + radial);
    }
    addFace(layer, low, f.axis * -1.0f);
    addFace(layer, high, f.axis);
}

void addSphere(KitLayer &layer, V3 centre, float radius, int segments, int rings)
{
    std::vector<RA> profile;
    for (int k = 0; k <= rings; k++) {
        // The profile climbs from the -z pole to the +z pole, the direction that makes
        // addRevolve's normals point outward. Radius 10 with 2 rings gives (0, -10), (10, 0), (0,
        // 10) as radius and height.
        float t = PI * k / rings;
        profile.push_back({radius * std::sin(t), -radius * std::cos(t)});
    }
    addRevolve(layer, frameAlong(centre, 'z'), profile, segments);
}

// The ends must differ, as a rod of no length leaves addRevolve a profile without a slope.
void addRod(KitLayer &layer, V3 a, V3 b, float radius, int segments)
{
    addCylinder(layer, frameToward(a, b - a), radius, 0, length(b - a), segments);
}

void addLine(KitLayer &layer, const std::vector<V3> &points)
{
    std::vector<int> line;
    for (const V3 &p : points) line.push_back(layerVertex(layer, p, v3(0, 0, 1)));
    layer.lines.push_back(line);
}

// ---- [SECTION] prisms --------------------------------------------------------

using YZ = std::pair<float, float>;

// Keeps the part of a convex outline on one side of level z by walking its edges. The small
// tolerance counts points on the level as inside for both directions, so neighbouring bands meet
// there.
static std::vector<YZ> clipZ(const std::vector<YZ> &poly, float z, bool keepAbove)
{
    std::vector<YZ> out;
    for (size_t i = 0; i < poly.size(); i++) {
        YZ a = poly[i], b = poly[(i + 1) % poly.size()];
        bool ina = keepAbove ? a.second >= z - 1e-4f : a.second <= z + 1e-4f;
        bool inb = keepAbove ? b.second >= z - 1e-4f : b.second <= z + 1e-4f;
        if (ina) out.push_back(a);
        if (ina != inb) {
            // The ends lie on different sides here, so their z values differ and the division is
            // defined. From (0, 0) to (4, 10) with z = 5, t is 0.5 and the new point is (2, 5).
            float t = (z - a.second) / (b.second - a.second);
            out.push_back({a.first + (b.first - a.first) * t, z});
        }
    }
    return out;
}

void addPrismX(KitLayer &layer, const std::vector<YZ> &outline, float x0, float x1, bool capLow, bool capHigh,
               const std::vector<float> &zCuts, Colour (*colourAt)(float z))
{
    // Split the outline's edges where they cross a cut level.
    std::vector<YZ> split;
    for (size_t i = 0; i < outline.size(); i++) {
        YZ a = outline[i], b = outline[(i + 1) % outline.size()];
        split.push_back(a);
        std::vector<float> ts;
        // The strict test passes over edges that only touch a level or lie in it, which would
        // otherwise add a duplicate point.
        for (float z : zCuts)
            if ((a.second - z) * (b.second - z) < 0) ts.push_back((z - a.second) / (b.second - a.second));
        // Sorted by position along the edge, not by z, because an edge may run downward: from z 10
        // to 0, cuts at 2 and 8 give t = 0.8 and 0.2, and 8 has to come first.
        std::sort(ts.begin(), ts.end());
        for (float t : ts) split.push_back({a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t});
    }
    // The average of the points lies inside a convex outline, so the walls can be turned away from
    // it whichever way round the outline was given.
    YZ centre = {0, 0};
    for (const YZ &p : split) centre = {centre.first + p.first / split.size(), centre.second + p.second / split.size()};
    auto colourVertex = [&](int index) {
        if (!colourAt) return;
        layer.verts[index].hasColour = true;
        layer.verts[index].c = colourAt(layer.verts[index].p.z);
    };
    // Walls.
    for (size_t i = 0; i < split.size(); i++) {
        YZ a = split[i], b = split[(i + 1) % split.size()];
        V3 n = unit(v3(0, b.second - a.second, -(b.first - a.first)));
        YZ mid = {(a.first + b.first) / 2 - centre.first, (a.second + b.second) / 2 - centre.second};
        if (n.y * mid.first + n.z * mid.second < 0) n = n * -1.0f;
        // addFace appends its vertices at the end, so remembering the old size marks exactly the
        // new ones for colouring.
        size_t first = layer.verts.size();
        addFace(layer, {v3(x0, a.first, a.second), v3(x1, a.first, a.second), v3(x1, b.first, b.second),
                        v3(x0, b.first, b.second)},
                n);
        for (size_t k = first; k < layer.verts.size(); k++) colourVertex((int)k);
    }
    // Caps, in bands between the cut levels so colours can change per band.
    std::vector<float> levels = zCuts;
    // Each band lies between neighbouring levels, so they must be in ascending order. Cuts at 3
    // and 7 give three bands: up to 3, 3 to 7, and from 7 up.
    std::sort(levels.begin(), levels.end());
    for (int side = 0; side < 2; side++) {
        if ((side == 0 && !capLow) || (side == 1 && !capHigh)) continue;
        float x = side == 0 ? x0 : x1;
        V3 n = side == 0 ? v3(-1, 0, 0) : v3(1, 0, 0);
        for (size_t band = 0; band <= levels.size(); band++) {
            std::vector<YZ> piece = split;
            if (band > 0) piece = clipZ(piece, levels[band - 1], true);
            if (band < levels.size()) piece = clipZ(piece, levels[band], false);
            // A band that misses the outline, or meets it only in an edge or a point, leaves too
            // few points for a face.
            if (piece.size() < 3) continue;
            std::vector<V3> pts;
            for (const YZ &p : piece) pts.push_back(v3(x, p.first, p.second));
            size_t first = layer.verts.size();
            addFace(layer, pts, n);
            for (size_t k = first; k < layer.verts.size(); k++) colourVertex((int)k);
        }
    }
}

void modelBox(const KitModel &model, V3 &lo, V3 &hi)
{
    // The box starts inside out so that the first point sets both corners; a model without points
    // leaves lo above hi.
    lo = v3(1e9f, 1e9f, 1e9f);
    hi = v3(-1e9f, -1e9f, -1e9f);
    auto grow = [&](V3 p) {
        lo = v3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = v3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    };
    for (const V3 &m : model.markers) grow(m);
    for (const KitLayer &layer : model.layers)
        for (const Vertex &v : layer.verts) {
            grow(v.p);
            // A mirrored layer stores one half only, so the reflected point counts too: x = 3 also
            // grows the box to -3.
            if (layer.mirror == 'x') grow(v3(-v.p.x, v.p.y, v.p.z));
            if (layer.mirror == 'y') grow(v3(v.p.x, -v.p.y, v.p.z));
            if (layer.mirror == 'z') grow(v3(v.p.x, v.p.y, -v.p.z));
        }
    // Pieces sit at the identity placement, so their boxes merge without a transform. Entries in
    // children are not measured here.
    for (const KitModel &piece : model.pieces) {
        V3 a, b;
        modelBox(piece, a, b);
        grow(a);
        grow(b);
    }
}
