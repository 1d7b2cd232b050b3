// kitgen: the geometry of kit models before they are written as ".mod"
// text: layers of vertices (position, normal, optional colour and uvee),
// polygons and lines, and the builders for the shapes the kit uses.
#pragma once
#include <string>
#include <vector>

struct V3 { float x, y, z; };
V3 v3(float x, float y, float z);
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float s);
float dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);
V3 unit(V3 a);
float length(V3 a);

struct Colour { float r, g, b; };

struct Vertex {
    V3 p, n;
    bool hasColour = false;
    Colour c{1, 1, 1};
    bool hasUv = false;
    float u = 0, v = 0;
};

// A polygon is written as one triangle strip. Loops (convex outlines) are
// turned into zigzag strips when written; either kind is turned to face the
// way its vertex normals point.
struct Polygon {
    bool loop;
    std::vector<int> v; // indices into the layer's vertices
};

struct KitLayer {
    std::string name;
    Colour colour{1, 1, 1};
    bool singleSided = false;
    char mirror = 0;                 // 'x', 'y', 'z' or 0
    std::vector<Vertex> verts;
    std::vector<Polygon> polys;
    std::vector<std::vector<int>> lines;
    std::vector<std::string> extra;  // image, transparency, reflect ... lines
    int uveeSet = 0;                 // > 0: write the vertices' uvees for that set
};

struct KitJoint {
    std::string name, parent;
    V3 position;
    Colour colour;
    std::string layer;               // weights go to this layer's vertices
    float weight;
};

struct KitChild {
    std::string name;
    V3 translation{0, 0, 0};
    std::string rotation[3] = {"0", "0", "0"};
};

struct KitModel {
    std::string name, title;         // file name and a line saying what it is
    std::vector<V3> markers;         // points 1, 2 ...: pivots and axes of actions
    std::vector<KitLayer> layers;
    std::vector<KitJoint> joints;
    std::vector<KitChild> children;
    // Pieces: models of their own, written beside this one and named by its
    // child lines at the identity placement, so an action can move each.
    std::vector<KitModel> pieces;
};

KitLayer &modelLayer(KitModel &model, const std::string &name, Colour colour, bool singleSided = false,
                     char mirror = 0);

// ---- [SECTION] builders ---------------------------------------------------
int layerVertex(KitLayer &layer, V3 p, V3 n);
// A flat convex outline facing normal n.
void addFace(KitLayer &layer, const std::vector<V3> &outline, V3 n);
// A box between two corners.
void addBox(KitLayer &layer, V3 lo, V3 hi);
// A hexahedron from 8 corners (bottom four, then top four, both in order
// around); faces get normals pointing away from its centre.
void addHexahedron(KitLayer &layer, const V3 corners[8]);

// Frame of a surface of revolution: centre, axis and two perpendiculars.
struct Frame { V3 origin, axis, u, w; };
Frame frameAlong(V3 origin, char axis);
Frame frameToward(V3 origin, V3 axis);
// Profile points (r, a): radius and distance along the axis. A polyline is
// smooth; separate polylines meet at hard edges. The outward side is on the
// left of travel when a grows to the right and r upward.
struct RA { float r, a; };
void addRevolve(KitLayer &layer, const Frame &frame, const std::vector<RA> &profile, int segments);
void addCylinder(KitLayer &layer, const Frame &frame, float radius, float a0, float a1, int segments,
                 bool caps = true);
void addSphere(KitLayer &layer, V3 centre, float radius, int segments, int rings);
// A prism along x: a convex outline in (y, z) extruded from x0 to x1, with
// the outline's edges split at the z levels; colour by z when given.
void addPrismX(KitLayer &layer, const std::vector<std::pair<float, float>> &yz, float x0, float x1,
               bool capLow, bool capHigh, const std::vector<float> &zCuts = {},
               Colour (*colourAt)(float z) = nullptr);
// A rounded beam (capsule-like box) from a to b: a cylinder with caps.
void addRod(KitLayer &layer, V3 a, V3 b, float radius, int segments);
// A polyline of the layer (the antenna wire).
void addLine(KitLayer &layer, const std::vector<V3> &points);

// Bounding box of a model's own vertices and markers and of its pieces.
void modelBox(const KitModel &model, V3 &lo, V3 &hi);
