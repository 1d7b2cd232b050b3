// kitgen: the parts of the Orvalo rover. z is up, y forward, x right; the
// finished rover stands on z = 0, centred on the origin, with the mast on
// the z axis.
#include "tools/kitgen/kitgen_rover.h"
#include <cmath>
#include <cstdio>

static const float PI = 3.14159265f;

// ---- [SECTION] palette --------------------------------------------------------
static const Colour GRAPHITE = {0.2f, 0.21f, 0.24f};
static const Colour GRAPHITE_LIGHT = {0.3f, 0.31f, 0.34f};
static const Colour TYRE = {0.09f, 0.09f, 0.1f};
static const Colour HUB = {0.62f, 0.63f, 0.66f};
static const Colour HULL_WHITE = {0.93f, 0.91f, 0.86f};
static const Colour ORANGE = {0.95f, 0.45f, 0.08f};
static const Colour LIGHT_GREY = {0.78f, 0.8f, 0.82f};
static const Colour DARK = {0.22f, 0.22f, 0.25f};
static const Colour LENS = {0.08f, 0.1f, 0.16f};
static const Colour SILVER = {0.75f, 0.77f, 0.8f};
static const Colour GLASS = {0.62f, 0.82f, 1.0f};
static const Colour WHITE = {1, 1, 1};

// A piece of its own inside the model, linked at the identity placement.
static KitModel &addPiece(KitModel &m, const std::string &name)
{
    KitChild link;
    link.name = name;
    m.children.push_back(link);
    m.pieces.emplace_back();
    m.pieces.back().name = name;
    return m.pieces.back();
}

void nestPieces(KitModel &m, const std::vector<std::string> &names)
{
    if (names.empty()) return;
    KitModel inner;
    inner.name = names.back();
    inner.markers = m.markers;
    inner.layers = std::move(m.layers);
    inner.joints = std::move(m.joints);
    inner.children = std::move(m.children);
    inner.pieces = std::move(m.pieces);
    for (int i = (int)names.size() - 2; i >= 0; i--) {
        KitModel outer;
        outer.name = names[i];
        outer.markers = m.markers;
        KitChild link;
        link.name = inner.name;
        outer.children.push_back(link);
        outer.pieces.push_back(std::move(inner));
        inner = std::move(outer);
    }
    m.layers.clear();
    m.joints.clear();
    m.children.clear();
    m.pieces.clear();
    KitChild link;
    link.name = inner.name;
    m.children.push_back(link);
    m.pieces.push_back(std::move(inner));
}

std::vector<std::string> stagePieceNames(const std::string &name, int stages)
{
    std::vector<std::string> names;
    for (int k = 2; k <= stages; k++) names.push_back(name + "_stage" + std::to_string(k));
    return names;
}

// ---- [SECTION] wheels and axles ----------------------------------------------
// The tyres touch the ground: the axle height is the wheel radius.
const float ROVER_WHEEL_RADIUS = 11.8f;
const float ROVER_WHEEL_TRACK = 29.5f;
const int ROVER_STAGES = 3;
static const float WHEEL_Z = ROVER_WHEEL_RADIUS, WHEEL_X = ROVER_WHEEL_TRACK, AXLE_FRONT = 30, AXLE_REAR = -30;

// One wheel, on the right end of the axle at y.
static void buildWheel(KitModel &m, float y)
{
    V3 centre = v3(WHEEL_X, y, WHEEL_Z);
    Frame f = frameAlong(centre, 'x');
    // Tyre: a rounded cross-section revolved about the axle, then tread blocks.
    KitLayer &tyre = modelLayer(m, "tyre", TYRE, true);
    addRevolve(tyre, f,
               {{7.0f, -4.2f}, {9.4f, -4.5f}, {10.5f, -4.1f}, {11.0f, -3.2f}, {11.0f, 3.2f}, {10.5f, 4.1f},
                {9.4f, 4.5f}, {7.0f, 4.2f}},
               32);
    const int BLOCKS = 24;
    for (int row = 0; row < 2; row++)
        for (int k = 0; k < BLOCKS; k++) {
            float centreAngle = 2 * PI * (k + row * 0.5f) / BLOCKS, half = PI / BLOCKS * 0.55f;
            float a0 = row == 0 ? -3.6f : 0.25f, a1 = row == 0 ? -0.25f : 3.6f;
            V3 c[8];
            for (int i = 0; i < 8; i++) {
                float ang = centreAngle + ((i == 1 || i == 2 || i == 5 || i == 6) ? half : -half);
                float a = (i == 2 || i == 3 || i == 6 || i == 7) ? a1 : a0;
                float r = i < 4 ? 10.9f : ROVER_WHEEL_RADIUS;
                c[i] = centre + v3(a, r * std::cos(ang), r * std::sin(ang));
            }
            addHexahedron(tyre, c);
        }
    // Hub: the rim disc, a raised cap and five bolts.
    KitLayer &hub = modelLayer(m, "hub", HUB, true);
    addRevolve(hub, f, {{7.05f, 3.7f}, {5.5f, 3.9f}, {3.0f, 3.9f}}, 32);
    addRevolve(hub, f, {{3.0f, 3.9f}, {3.0f, 4.9f}}, 24);
    addRevolve(hub, f, {{3.0f, 4.9f}, {2.2f, 5.3f}, {0.0f, 5.4f}}, 24);
    addRevolve(hub, f, {{0.0f, -3.8f}, {7.05f, -3.8f}}, 32);
    for (int k = 0; k < 5; k++) {
        float ang = 2 * PI * k / 5;
        V3 bolt = centre + v3(3.9f, 4.3f * std::cos(ang), 4.3f * std::sin(ang));
        addCylinder(hub, frameAlong(bolt, 'x'), 0.55f, 0, 0.6f, 8);
    }
}

// The pair on the axle at y: the right wheel, and the same wheel turned
// half round about the upright through the axle's middle for the left one
// (a turn, not a mirror, so every face keeps its winding). Each wheel is a
// piece of its own, so Roll can turn the two sides opposite ways; points 1
// to 2 of the pair and of each wheel are the axle's axis.
static void buildWheels(KitModel &m, float y)
{
    V3 centre = v3(WHEEL_X, y, WHEEL_Z);
    m.markers = {centre, centre + v3(6, 0, 0)};
    const char *axle = y > 0 ? "front" : "rear";
    for (float side : {1.0f, -1.0f}) {
        KitModel &wheel = addPiece(m, std::string("wheel_") + axle + (side > 0 ? "_right" : "_left"));
        buildWheel(wheel, y);
        if (side < 0)
            for (KitLayer &layer : wheel.layers)
                for (Vertex &v : layer.verts) {
                    v.p = v3(-v.p.x, 2 * y - v.p.y, v.p.z);
                    v.n = v3(-v.n.x, -v.n.y, v.n.z);
                }
        V3 own = v3(side * WHEEL_X, y, WHEEL_Z);
        wheel.markers = {own, own + v3(6, 0, 0)};
        // Roll turns each wheel in three stages, one level each.
        nestPieces(wheel, stagePieceNames(wheel.name, ROVER_STAGES));
    }
    // Drive turns the pair in three stages, one level each.
    nestPieces(m, stagePieceNames(m.name, ROVER_STAGES));
}

static void buildWheelsFront(KitModel &m) { buildWheels(m, AXLE_FRONT); }
static void buildWheelsRear(KitModel &m) { buildWheels(m, AXLE_REAR); }

static void buildBeam(KitModel &m, float y)
{
    // Where the right strut meets the deck.
    m.markers = {v3(16, y, 15.2f)};
    KitLayer &beam = modelLayer(m, "beam", GRAPHITE, true);
    addCylinder(beam, frameAlong(v3(0, y, WHEEL_Z), 'x'), 2.0f, -25.6f, 25.6f, 20);
    addSphere(beam, v3(0, y, WHEEL_Z), 3.8f, 20, 10);
    for (float s : {-1.0f, 1.0f}) {
        addCylinder(beam, frameAlong(v3(s * 24.6f, y, WHEEL_Z), 'x'), 3.0f, -0.8f, 0.8f, 20);
        addBox(beam, v3(s * 16 - 1.6f, y - 1.6f, WHEEL_Z), v3(s * 16 + 1.6f, y + 1.6f, 15.2f));
    }
    KitLayer &ring = modelLayer(m, "joint", ORANGE, true);
    for (float s : {-1.0f, 1.0f})
        addCylinder(ring, frameAlong(v3(s * 16, y, 15.0f), 'z'), 2.2f, 0, 0.6f, 16);
}

static void buildBeamFront(KitModel &m) { buildBeam(m, AXLE_FRONT); }
static void buildBeamRear(KitModel &m) { buildBeam(m, AXLE_REAR); }

// ---- [SECTION] frame ---------------------------------------------------------

static void buildFrame(KitModel &m)
{
    KitLayer &frame = modelLayer(m, "frame", GRAPHITE, true);
    // Deck with chamfered long edges, bumpers front and back.
    addPrismX(frame, {{-44, 15.2f}, {44, 15.2f}, {44, 18.0f}, {43, 19.0f}, {-43, 19.0f}, {-44, 18.0f}}, -21, 21,
              true, true);
    for (float side : {-1.0f, 1.0f}) {
        // A bumper bar on two brackets from the deck's end.
        addCylinder(frame, frameAlong(v3(0, side * 45.5f, 17.0f), 'x'), 1.6f, -19, 19, 16);
        float y0 = std::min(side * 43.7f, side * 45.5f), y1 = std::max(side * 43.7f, side * 45.5f);
        for (float x : {-14.0f, 14.0f}) addBox(frame, v3(x - 1.2f, y0, 16), v3(x + 1.2f, y1, 18));
    }
    KitLayer &lights = modelLayer(m, "lights", {1.0f, 0.85f, 0.4f}, true, 'x');
    addCylinder(lights, frameAlong(v3(17, 44, 17.2f), 'y'), 1.3f, 0, 0.5f, 16);
    // Diamond-plate deck visible in front of and behind the hull.
    KitLayer &deck = modelLayer(m, "deck", WHITE, true);
    for (float y0 : {-42.0f, 31.0f}) {
        float y1 = y0 + 11;
        int first = (int)deck.verts.size();
        addFace(deck, {v3(-19, y0, 19.05f), v3(19, y0, 19.05f), v3(19, y1, 19.05f), v3(-19, y1, 19.05f)}, v3(0, 0, 1));
        for (int i = first; i < (int)deck.verts.size(); i++) {
            deck.verts[i].hasUv = true;
            deck.verts[i].u = (deck.verts[i].p.x + 19) / 38 * 3;
            deck.verts[i].v = (y1 - deck.verts[i].p.y) / 11 * 1;
        }
    }
    deck.extra = {"image 1 deck_plate.tga smooth x y"};
    deck.uveeSet = 1;
}

// ---- [SECTION] body ------------------------------------------------------------

static Colour hullColour(float z)
{
    // White with an orange stripe from z 23.5 to 27; soft edges 1 unit wide.
    auto smooth = [](float t) { return t < 0 ? 0.0f : t > 1 ? 1.0f : t * t * (3 - 2 * t); };
    float t = smooth((z - 22.5f) / 1.0f) * (1 - smooth((z - 27.0f) / 1.0f));
    return {HULL_WHITE.r + (ORANGE.r - HULL_WHITE.r) * t, HULL_WHITE.g + (ORANGE.g - HULL_WHITE.g) * t,
            HULL_WHITE.b + (ORANGE.b - HULL_WHITE.b) * t};
}

// The first view looks at the rover's left side (from the rear left, above).
static const float FIRST_DECAL_SIDE = -1;

// The name decal on one side (-1 left, 1 right), just off the shell and
// keyed so the hull shows around the letters. Each side is its own face
// with its own uvees, the picture's left edge toward the rear on the right
// side and toward the front on the left, so the same picture reads the
// right way round from outside on both; a mirrored copy would show it
// reversed on one of them.
static void addDecal(KitModel &m, float side)
{
    bool right = side > 0;
    KitLayer &decal = modelLayer(m, right ? "decal_right" : "decal_left", WHITE, false);
    float x = side * 22.06f, y0 = -9, y1 = 23, z0 = 28.6f, z1 = 36.6f;
    addFace(decal, {v3(x, y0, z0), v3(x, y1, z0), v3(x, y1, z1), v3(x, y0, z1)}, v3(side, 0, 0));
    for (Vertex &v : decal.verts) {
        float along = (v.p.y - y0) / (y1 - y0);
        v.hasUv = true;
        v.u = right ? along : 1 - along;
        v.v = (z1 - v.p.z) / (z1 - z0);
    }
    decal.extra = {std::string("image 1 ") + (right ? "orvalo_decal_right.tga smooth -y z" : "orvalo_decal_left.tga smooth y z"),
                   "invisible 0.9314 0.9118 0.8608"};
    decal.uveeSet = 1;
}

static void buildHull(KitModel &m)
{
    // The middle of the shell's floor, on the deck.
    m.markers = {v3(0, 0, 19)};
    // The right half of the shell, mirrored to the left; a sloped nose.
    KitLayer &hull = modelLayer(m, "hull", HULL_WHITE, true, 'x');
    std::vector<std::pair<float, float>> profile = {{-36, 19}, {30, 19}, {30, 30}, {24, 37}, {-34, 37}, {-36, 35}};
    addPrismX(hull, profile, 0, 22, false, true, {22.5f, 23.5f, 27.0f, 28.0f}, hullColour);
    // The name on both sides, the side the first view looks at first, so
    // paint mode offers its picture first.
    addDecal(m, FIRST_DECAL_SIDE);
    addDecal(m, -FIRST_DECAL_SIDE);
    // Vents and a grille on the nose.
    KitLayer &trim = modelLayer(m, "trim", GRAPHITE_LIGHT, true, 'x');
    for (int i = 0; i < 4; i++) {
        float y = -30 + i * 3.2f;
        addBox(trim, v3(21.9f, y, 30), v3(22.4f, y + 1.8f, 34));
    }
    addBox(trim, v3(3, 30, 21), v3(14, 30.5f, 27));
}

static void buildHatch(KitModel &m)
{
    m.markers = {v3(0, -32, 37.8f)};
    KitLayer &lid = modelLayer(m, "lid", {0.86f, 0.85f, 0.81f}, true);
    addPrismX(lid, {{-32, 37.05f}, {-10, 37.05f}, {-10, 38.2f}, {-11, 38.9f}, {-31, 38.9f}, {-32, 38.2f}}, -13, 13,
              true, true);
    KitLayer &handle = modelLayer(m, "handle", ORANGE, true);
    addCylinder(handle, frameAlong(v3(0, -12.5f, 39.5f), 'x'), 0.6f, -5, 5, 12);
    for (float x : {-5.0f, 5.0f}) addBox(handle, v3(x - 0.5f, -13, 38.8f), v3(x + 0.5f, -12, 39.6f));
    KitLayer &hinge = modelLayer(m, "hinge", GRAPHITE, true);
    addCylinder(hinge, frameAlong(v3(0, -32, 37.8f), 'x'), 0.9f, -12, 12, 14);
    // Open swings the hatch up in two stages, the lid on the hatch second.
    nestPieces(m, {"hatch_lid"});
}

static void buildDome(KitModel &m)
{
    m.markers = {v3(0, 24, 37.5f)};
    V3 centre = v3(0, 14, 37.2f);
    KitLayer &glass = modelLayer(m, "glass", GLASS, false);
    std::vector<RA> profile;
    for (int k = 8; k >= 0; k--) {
        float t = PI / 2 * k / 8;
        profile.push_back({10 * std::cos(t), 10 * std::sin(t) * 0.95f});
    }
    // Running from the rim up to the top keeps the outside on the left of travel.
    addRevolve(glass, frameAlong(centre, 'z'), {profile.rbegin(), profile.rend()}, 32);
    glass.extra = {"transparency 0.6", "reflect dome_sky.tga 0.5"};
    KitLayer &rim = modelLayer(m, "rim", LIGHT_GREY, true);
    addRevolve(rim, frameAlong(centre, 'z'), {{9.6f, -0.2f}, {10.9f, -0.2f}, {10.9f, 0.5f}, {9.6f, 0.5f}}, 32);
    KitLayer &latch = modelLayer(m, "latch", ORANGE, true);
    addCylinder(latch, frameAlong(v3(0, 24.2f, 37.5f), 'x'), 0.8f, -3, 3, 12);
}

// ---- [SECTION] mast -----------------------------------------------------------

static void buildPole(KitModel &m)
{
    // The foot on the hull's roof.
    m.markers = {v3(0, 0, 37)};
    KitLayer &pole = modelLayer(m, "pole", LIGHT_GREY, true);
    addCylinder(pole, frameAlong(v3(0, 0, 0), 'z'), 2.6f, 37, 39.2f, 20);
    addCylinder(pole, frameAlong(v3(0, 0, 0), 'z'), 1.3f, 39.2f, 53.6f, 16);
    KitLayer &ring = modelLayer(m, "collar", ORANGE, true);
    addCylinder(ring, frameAlong(v3(0, 0, 0), 'z'), 1.8f, 45.5f, 46.7f, 16);
    // The antenna wire coils up the pole and ends in a whip beside the head.
    KitLayer &wire = modelLayer(m, "wire", {0.85f, 0.5f, 0.2f}, true);
    std::vector<V3> coil;
    for (int k = 0; k <= 96; k++) {
        float t = (float)k / 96, ang = t * 2 * PI * 6;
        coil.push_back(v3(1.75f * std::cos(ang), 1.75f * std::sin(ang), 39.6f + t * 13.5f));
    }
    coil.push_back(v3(3.2f, 0.4f, 54.0f));
    coil.push_back(v3(6.5f, 1.2f, 63.0f));
    addLine(wire, coil);
}

// The pan ring on the pole, and the head above it as a piece of its own:
// Survey turns the camera, then the head further on it (point 1 of each is
// where it sits).
static void buildCamera(KitModel &m)
{
    m.markers = {v3(0, 0, 53.6f)};
    KitLayer &pan = modelLayer(m, "pan", ORANGE, true);
    addCylinder(pan, frameAlong(v3(0, 0, 0), 'z'), 2.3f, 53.6f, 54.6f, 20);
    KitModel &top = addPiece(m, "camera_head");
    top.markers = {v3(0, 0, 54.6f)};
    KitLayer &head = modelLayer(top, "head", LIGHT_GREY, true);
    addPrismX(head, {{-3.2f, 54.6f}, {3.0f, 54.6f}, {3.8f, 55.4f}, {3.8f, 59.2f}, {3.0f, 60}, {-3.2f, 60}}, -5, 5,
              true, true);
    KitLayer &lens = modelLayer(top, "lens", LENS, true);
    for (float x : {-2.3f, 2.3f}) {
        addCylinder(lens, frameAlong(v3(x, 3.8f, 57.3f), 'y'), 1.5f, 0, 1.6f, 20);
        addCylinder(lens, frameAlong(v3(x, 3.8f, 57.3f), 'y'), 1.85f, 0, 0.5f, 20, false);
    }
    KitLayer &visor = modelLayer(top, "visor", GRAPHITE, true);
    addBox(visor, v3(-4.6f, 3.6f, 59.2f), v3(4.6f, 5.8f, 59.7f));
    // Survey turns the camera, a swivel in it and the head on that.
    nestPieces(m, {"camera_stage2"});
}

static void buildDish(KitModel &m)
{
    V3 mount = v3(-5, 0, 57.3f);
    // The arm's end on the left face of the camera head (point 1); the whole
    // dish is a piece of its own, which Survey turns on with the head.
    m.markers = {mount};
    KitModel &bowlPiece = addPiece(m, "dish_bowl");
    bowlPiece.markers = {mount};
    V3 axis = unit(v3(-0.45f, 0.35f, 0.82f));
    V3 centre = mount + v3(-3.4f, 0, 0);
    Frame f = frameToward(centre, axis);
    std::vector<RA> bowl;
    for (int k = 0; k <= 8; k++) {
        float r = 6.0f * k / 8;
        bowl.push_back({r, r * r / 16});
    }
    // Inside of the bowl (facing along the axis) carries the cube map.
    KitLayer &face = modelLayer(bowlPiece, "dishface", {0.85f, 0.87f, 0.9f}, true);
    addRevolve(face, f, {bowl.rbegin(), bowl.rend()}, 28);
    face.extra = {"image 1 sky cubemap 0.85"};
    KitLayer &back = modelLayer(bowlPiece, "dishback", WHITE, true);
    std::vector<RA> shell;
    for (const RA &p : bowl) shell.push_back({p.r, p.a - 0.25f});
    addRevolve(back, f, shell, 28);
    back.extra = {"image 1 dish_metal.tga smooth x z"};
    KitLayer &feed = modelLayer(bowlPiece, "feed", GRAPHITE, true);
    addRod(feed, centre + axis * 0.2f, centre + axis * 4.2f, 0.3f, 8);
    addSphere(feed, centre + axis * 4.4f, 0.6f, 12, 6);
    addRod(feed, mount, centre - axis * 0.2f, 0.7f, 12);
    // Turned with the camera, level for level.
    nestPieces(m, {"dish_stage2"});
}

// ---- [SECTION] arm -------------------------------------------------------------

static const V3 SHOULDER = {14, 38, 26.5f}, ELBOW = {14, 50, 26.5f};

static void buildArmBase(KitModel &m)
{
    // The turret's foot on the deck.
    m.markers = {v3(14, 38, 19)};
    KitLayer &base = modelLayer(m, "turret", LIGHT_GREY, true);
    addCylinder(base, frameAlong(v3(14, 38, 0), 'z'), 4.5f, 19.0f, 22.8f, 24);
    addBox(base, v3(10.4f, 36.2f, 22.8f), v3(11.6f, 39.8f, 27.8f));
    addBox(base, v3(16.4f, 36.2f, 22.8f), v3(17.6f, 39.8f, 27.8f));
    KitLayer &ring = modelLayer(m, "swivel", ORANGE, true);
    addCylinder(ring, frameAlong(v3(14, 38, 0), 'z'), 4.8f, 21.6f, 22.4f, 24);
}

static void buildBoom(KitModel &m)
{
    // The shoulder axis (points 1 to 2) and the elbow the claw hangs from.
    m.markers = {SHOULDER, SHOULDER + v3(6, 0, 0), ELBOW};
    KitLayer &hubs = modelLayer(m, "hubs", ORANGE, true);
    addCylinder(hubs, frameAlong(SHOULDER, 'x'), 2.5f, -2.3f, 2.3f, 20);
    addCylinder(hubs, frameAlong(ELBOW, 'x'), 2.1f, -2.0f, 2.0f, 20);
    KitLayer &beam = modelLayer(m, "boom", LIGHT_GREY, true);
    addBox(beam, v3(12.6f, 38.5f, 25.2f), v3(15.4f, 49.5f, 27.8f));
    addRod(beam, v3(14, 40, 28.6f), v3(14, 48, 28.6f), 0.5f, 10);
    m.joints = {{"shoulder", "world", SHOULDER, ORANGE, "hubs", 1.0f},
                {"elbow", "shoulder", ELBOW, ORANGE, "boom", 0.5f}};
}

static void buildClaw(KitModel &m)
{
    // The claw hangs from the elbow and swings about it.
    m.markers = {ELBOW};
    KitLayer &wrist = modelLayer(m, "wrist", DARK, true);
    addCylinder(wrist, frameAlong(v3(14, 50, 0), 'z'), 1.3f, 18.6f, 25.6f, 16);
    addBox(wrist, v3(11.6f, 48.6f, 17.2f), v3(16.4f, 51.4f, 18.8f));
    KitLayer &fingers = modelLayer(m, "fingers", {0.3f, 0.3f, 0.33f}, true);
    for (float s : {-1.0f, 1.0f}) {
        float x = 14 + s * 1.8f;
        V3 upper[8] = {{x - 0.5f, 49.4f, 13.6f}, {x + 0.5f, 49.4f, 13.6f}, {x + 0.5f, 50.6f, 13.6f}, {x - 0.5f, 50.6f, 13.6f},
                       {x - 0.5f, 49.4f, 17.2f}, {x + 0.5f, 49.4f, 17.2f}, {x + 0.5f, 50.6f, 17.2f}, {x - 0.5f, 50.6f, 17.2f}};
        for (int i = 0; i < 4; i++) upper[i].x += s * 0.8f;
        addHexahedron(fingers, upper);
        float tip = x + s * 0.8f;
        V3 lower[8] = {{tip - 0.4f - s * 0.9f, 49.5f, 10.6f}, {tip + 0.4f - s * 0.9f, 49.5f, 10.6f},
                       {tip + 0.4f - s * 0.9f, 50.5f, 10.6f}, {tip - 0.4f - s * 0.9f, 50.5f, 10.6f},
                       {tip - 0.5f, 49.4f, 13.6f}, {tip + 0.5f, 49.4f, 13.6f}, {tip + 0.5f, 50.6f, 13.6f},
                       {tip - 0.5f, 50.6f, 13.6f}};
        addHexahedron(fingers, lower);
    }
    KitLayer &band = modelLayer(m, "band", ORANGE, true);
    addCylinder(band, frameAlong(v3(14, 50, 0), 'z'), 1.6f, 23.0f, 24.0f, 16);
    // Wave swings the claw forward, back past its rest and home, one level
    // each, and the hand, innermost, twists a full turn on its own axis.
    nestPieces(m, {"claw_stage2", "claw_stage3", "claw_hand"});
}

// The upper arm turns as one about the shoulder axis (points 1 to 2).
static void buildArmUpper(KitModel &m) { m.markers = {SHOULDER, SHOULDER + v3(6, 0, 0)}; }

// ---- [SECTION] solar panels ---------------------------------------------------

static void buildPanel(KitModel &m, float side)
{
    // The rear strut's foot on the hull's roof.
    m.markers = {v3(side * 19.5f, -28, 36.9f)};
    float xin = side * 17.5f, xout = side * 35.0f, y0 = -34, y1 = -6, z = 40.2f;
    KitLayer &frame = modelLayer(m, "frame", SILVER, true);
    addBox(frame, v3(std::min(xin, xout), y0, z - 0.7f), v3(std::max(xin, xout), y1, z));
    KitLayer &cells = modelLayer(m, "cells", WHITE, true);
    float inset = 0.8f;
    float xa = xin + side * inset, xb = xout - side * inset;
    addFace(cells, {v3(xa, y0 + inset, z + 0.05f), v3(xb, y0 + inset, z + 0.05f), v3(xb, y1 - inset, z + 0.05f),
                    v3(xa, y1 - inset, z + 0.05f)},
            v3(0, 0, 1));
    // Explicit uvees tile the cell picture 2 across and 3 along the panel.
    for (Vertex &v : cells.verts) {
        v.hasUv = true;
        v.u = std::fabs(v.p.x - xa) < 0.01f ? 0.0f : 2.0f;
        v.v = std::fabs(v.p.y - (y1 - inset)) < 0.01f ? 0.0f : 3.0f;
    }
    cells.extra = {"image 1 solar_cells.tga smooth x y"};
    cells.uveeSet = 1;
    KitLayer &strut = modelLayer(m, "strut", GRAPHITE, true);
    for (float y : {-28.0f, -12.0f}) addRod(strut, v3(side * 19.5f, y, 36.9f), v3(side * 19.5f, y, z - 0.7f), 0.7f, 10);
    KitLayer &hinge = modelLayer(m, "hinge", ORANGE, true);
    addCylinder(hinge, frameAlong(v3(side * 18.2f, 0, z - 0.9f), 'y'), 0.8f, y0 + 1, y1 - 1, 12);
}

static void buildPanelLeft(KitModel &m) { buildPanel(m, -1); }
static void buildPanelRight(KitModel &m) { buildPanel(m, 1); }

// ---- [SECTION] the tree -------------------------------------------------------

std::vector<KitRecord> roverRecords()
{
    std::vector<KitRecord> r = {
        {"Orvalo Rover", "orvalo", {1, 9, 13, 18, 22}, nullptr},
        {"Chassis", "chassis", {2, 3, 6}, nullptr, false, ROVER_STAGES},
        {"Frame", "frame", {}, buildFrame},
        {"Front Axle", "axle_front", {4, 5}, nullptr},
        {"Front Beam", "beam_front", {}, buildBeamFront},
        {"Front Wheels", "wheels_front", {}, buildWheelsFront},
        {"Rear Axle", "axle_rear", {7, 8}, nullptr},
        {"Rear Beam", "beam_rear", {}, buildBeamRear},
        {"Rear Wheels", "wheels_rear", {}, buildWheelsRear},
        {"Body", "body", {10, 11, 12}, nullptr, false, ROVER_STAGES},
        {"Hull", "hull", {}, buildHull},
        {"Hatch", "hatch", {}, buildHatch},
        {"Glass Dome", "dome", {}, buildDome},
        {"Robotic Arm", "arm", {14, 15}, nullptr, false, ROVER_STAGES},
        {"Arm Base", "arm_base", {}, buildArmBase},
        {"Upper Arm", "arm_upper", {16, 17}, buildArmUpper, false, ROVER_STAGES},
        {"Boom", "boom", {}, buildBoom},
        {"Claw", "claw", {}, buildClaw},
        {"Camera Mast", "mast", {19, 20, 21}, nullptr, false, ROVER_STAGES},
        {"Pole", "pole", {}, buildPole, true},
        {"Camera Head", "camera", {}, buildCamera},
        {"Dish", "dish", {}, buildDish},
        {"Solar Panels", "panels", {23, 24}, nullptr, false, ROVER_STAGES},
        {"Left Panel", "panel_left", {}, buildPanelLeft},
        {"Right Panel", "panel_right", {}, buildPanelRight},
    };
    return r;
}

// ---- [SECTION] arrow cross -------------------------------------------------

void buildAxis(KitModel &m)
{
    // Three double-headed arrows through the origin: red x, green y, blue z.
    const struct {
        const char *name;
        char axis;
        Colour colour;
    } arrows[3] = {{"xaxis", 'x', {0.9f, 0.15f, 0.12f}}, {"yaxis", 'y', {0.15f, 0.75f, 0.2f}},
                   {"zaxis", 'z', {0.2f, 0.4f, 0.95f}}};
    for (const auto &a : arrows) {
        KitLayer &layer = modelLayer(m, a.name, a.colour, true);
        Frame f = frameAlong(v3(0, 0, 0), a.axis);
        addCylinder(layer, f, 0.6f, -16, 16, 12);
        addRevolve(layer, f, {{0.0f, 16.0f}, {1.9f, 16.0f}}, 16);
        addRevolve(layer, f, {{1.9f, 16.0f}, {0.0f, 21.0f}}, 16);
        addRevolve(layer, f, {{0.0f, -21.0f}, {1.9f, -16.0f}}, 16);
        addRevolve(layer, f, {{1.9f, -16.0f}, {0.0f, -16.0f}}, 16);
    }
    KitLayer &hub = modelLayer(m, "centre", {0.95f, 0.95f, 0.95f}, true);
    addSphere(hub, v3(0, 0, 0), 1.6f, 16, 8);
}
