// Geometry sections: points, colours, polygons, lines, normals, weights, and
// the lookups and helpers over them.
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <cmath>

// Loads small texts through the one path P and checks the records they give, the values worked out
// from them, and the lookups that fall back from a layer to its Model. The sections of a text are
// read in order and the current layer or joint decides where the data goes, so the order of lines
// in these strings is part of each test. Boxes in particular depend on when a point moved: some
// follow at once, some at the next polygon and some on an explicit call. Every Model is freed
// before the same variable takes the next one.
static const std::string P = "geo/g.mod";
// Corners of a unit square at z = 0, numbered in order around it, so 1 2 3 4 is a proper outline.
static const std::string SQUARE = "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n";

// Picks by order in the file and not by key, as the keys are serials that depend on what was
// loaded earlier.
static Polygon *polygonAt(Layer *layer, int n) { return (Polygon *)tableAt(&layer->polygons, n, 1); }

TEST(ModelGeometry, PointsAndBounds)
{
    // Point 1 carries a fifth value, which is ignored, and point 2 is given twice, so two records
    // remain from three lines.
    Model *m = loadText(P, "points\n1 0 0 0 5\n2 -1 2 3\n2 4 4 4\n");
    ASSERT_NE(m, nullptr);
    ModelPoint *p1 = modelFindPoint(m, 1), *p2 = modelFindPoint(m, 2);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->x, 0);
    EXPECT_EQ(p1->z, 0);
    EXPECT_EQ(p2->x, 4);
    EXPECT_EQ(modelPointCount(m), 2);
    // A redefined point moves, but the bounds keep its old position too.
    EXPECT_EQ(m->bounds[0][0], -1);
    EXPECT_EQ(m->bounds[1][0], 4);
    EXPECT_EQ(m->bounds[0][2], 0);
    EXPECT_EQ(m->bounds[1][2], 4);
    modelFree(m);
    // The only point, redefined, sets the bounds afresh.
    m = loadText(P, "points\n1 5 5 5\n1 1 1 1\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bounds[0][0], 1);
    EXPECT_EQ(m->bounds[1][0], 1);
    modelFree(m);
}

TEST(ModelGeometry, ColourValuesAreBytesScaledOnlyAboveOne)
{
    struct Case { const char *line; float r, g, b, a; };
    // Each value is cut to a whole number and then to its low 8 bits. All four are divided by 255
    // if red, green or blue is above 1, and the results end at 1 at most. So 255 128 0 255 gives
    // 128 / 255 for green, while 256 0 0 255 has no such colour left, is not divided, and its
    // alpha of 255 ends as 1.
    const Case cases[] = {
        {"1 255 0 0 255", 1, 0, 0, 1},
        {"1 255 128 0 255", 1, 128 / 255.0f, 0, 1},
        {"1 1 0 0 128", 1, 0, 0, 1},       // no component above 1: alpha 128 clamps
        {"1 256 0 0 255", 0, 0, 0, 1},     // low 8 bits of 256
        {"1 -1 0 0 255", 1, 0, 0, 1},      // -1 is 255
        {"1 0.5 0.5 0.5 1", 0, 0, 0, 1},   // 0.5 truncates to 0
        {"1 9999999999 0 0 1", 0, 0, 0, 1}, // saturated: a multiple of 256
        {"1 1e5 0 0 1", 0, 0, 0, 1},       // a word reads 0
    };
    for (const Case &c : cases) {
        Model *m = loadText(P, "points\n1 0 0 0\ncolors\n" + std::string(c.line) + "\n");
        ASSERT_NE(m, nullptr) << c.line;
        PointColour *colour = (PointColour *)tableFind(&m->colours, 1);
        ASSERT_NE(colour, nullptr) << c.line;
        EXPECT_NEAR(colour->red, c.r, 1e-6) << c.line;
        EXPECT_NEAR(colour->green, c.g, 1e-6) << c.line;
        EXPECT_NEAR(colour->blue, c.b, 1e-6) << c.line;
        EXPECT_NEAR(colour->alpha, c.a, 1e-6) << c.line;
        modelFree(m);
    }
}

TEST(ModelGeometry, LayerColoursAndPointColourFallbacks)
{
    // The section before any layer fills the Model's table with point 2, the one after layer a
    // fills that layer's own table with point 1, and both spellings of the section name work.
    // Point 3 has no entry at all, which leaves the fallbacks to be tested.
    Model *m = loadText(P, SQUARE + "gouraud\n2 0 255 0 255\nlayer a 0.2 0.3 0.4 x\n"
                                    "transparency 0.5\ngoraud\n1 255 0 0 128\nlayer b 1 1 1 x\n");
    ASSERT_NE(m, nullptr);
    Layer *a = modelFindLayer(m, "a");
    EXPECT_EQ(a->transparent, 1);
    EXPECT_EQ(modelFindLayer(m, "b")->transparent, 0);
    PointColour *c = modelPointColour(m, "a", 1); // the layer's own entry
    EXPECT_FLOAT_EQ(c->red, 1);
    // Red is 255, so the whole entry is scaled, and alpha becomes 128 / 255 instead of stopping at
    // 1.
    EXPECT_NEAR(c->alpha, 128 / 255.0f, 1e-6);
    c = modelPointColour(m, "a", 2); // the Model's entry
    EXPECT_FLOAT_EQ(c->green, 1);
    c = modelPointColour(m, "a", 3); // the layer's colour, alpha included
    EXPECT_FLOAT_EQ(c->red, 0.2f);
    EXPECT_FLOAT_EQ(c->alpha, 0.5f);
    c = modelPointColour(m, nullptr, 3); // grey
    EXPECT_FLOAT_EQ(c->red, 0.5f);
    EXPECT_FLOAT_EQ(c->alpha, 1.0f);
    c = modelPointColour(m, "nope", 2); // no such layer: the Model's
    EXPECT_FLOAT_EQ(c->green, 1);
    // The lookup still returned a colour, but it left this message behind, so a message alone does
    // not mean that the call failed.
    EXPECT_EQ(lastError(), "layer does not exist");
    EXPECT_EQ(modelPointColour(nullptr, nullptr, 1), nullptr);
    modelFree(m);
}

TEST(ModelGeometry, PolygonTypesVerticesAndGroups)
{
    struct Case { const char *line; int count, group; int first, last; };
    // Types 0 and 3 read three corners, types 1, 2, 4 and 5 read four. Types 3 and 4 take an
    // optional group after the corners and otherwise use 3 and 4 as the group; a written 0 counts
    // as given. Type 5 has its group before the corners: 5 2 1 2 3 4 is group 2 with corners 1 to
    // 4. Values left over, as in the last case, are ignored.
    const Case cases[] = {
        {"0 1 2 3", 3, 0, 1, 3},     {"1 1 2 3 4", 4, 0, 1, 4},
        {"2 4 3 2 1", 4, 0, 4, 1},   {"3 1 2 3", 3, 3, 1, 3},
        {"3 1 2 3 1", 3, 1, 1, 3},   {"4 1 2 3 4", 4, 4, 1, 4},
        {"4 1 2 3 4 0", 4, 0, 1, 4}, {"5 2 1 2 3 4", 4, 2, 1, 4},
        {"0 1 2 3 4 4", 3, 0, 1, 3},
    };
    for (const Case &c : cases) {
        Model *m = loadText(P, SQUARE + "layer a 1 1 1 x\ntriangles\n" + c.line + "\n");
        ASSERT_NE(m, nullptr) << c.line;
        Layer *layer = modelFindLayer(m, "a");
        ASSERT_EQ(tableCount(&layer->polygons), 1) << c.line;
        Polygon *poly = polygonAt(layer, 0);
        EXPECT_EQ(poly->vertexCount, c.count) << c.line;
        EXPECT_EQ(poly->group, c.group) << c.line;
        EXPECT_EQ(poly->vertices[0], c.first) << c.line;
        EXPECT_EQ(poly->vertices[c.count - 1], c.last) << c.line;
        EXPECT_EQ(poly->drawHandle, -1);
        // After a load these are 0, whereas modelResetHandles sets them to -1; drawHandle is -1 in
        // both situations.
        for (int i = 0; i < 4; i++) EXPECT_EQ(poly->handles[i], 0);
        modelFree(m);
    }
}

TEST(ModelGeometry, LinesAndTheSharedSerial)
{
    // A line of type 2 lists its points at once, so 2 4 is a line with the single point 4. Type 5
    // puts the group first, so 5 3 1 2 3 is group 3 with three points. Type 7 adds no record and
    // does not stop the load.
    Model *m = loadText(P, SQUARE + "layer a 1 1 1 x\ntriangles\n0 1 2 3\nlines\n2 4\n"
                                    "5 3 1 2 3\n7 1 2\ntriangles\n0 2 3 4\n");
    ASSERT_NE(m, nullptr);
    Layer *layer = modelFindLayer(m, "a");
    ASSERT_EQ(tableCount(&layer->lines), 2);
    Polyline *one = (Polyline *)tableAt(&layer->lines, 0, 1);
    Polyline *two = (Polyline *)tableAt(&layer->lines, 1, 1);
    EXPECT_EQ(one->vertexCount, 1);
    EXPECT_EQ(one->vertices[0], 4);
    EXPECT_EQ(two->vertexCount, 3);
    EXPECT_EQ(two->group, 3);
    Polygon *first = polygonAt(layer, 0), *last = polygonAt(layer, 1);
    EXPECT_EQ(one->serial, first->serial + 1);
    EXPECT_EQ(two->serial, first->serial + 2);
    // Polygon, two lines and polygon take four serials in a row, which also shows that the line of
    // type 7 used none up.
    EXPECT_EQ(last->serial, first->serial + 3);
    EXPECT_EQ(modelLineCount(m, "a"), 2);
    EXPECT_EQ(modelLineCount(m, nullptr), 2);
    modelFree(m);
}

TEST(ModelGeometry, LayerBoxFollowsItsShapes)
{
    // Point 5 belongs to no triangle, so it widens the Model's bounds but must not widen the
    // layer's box.
    Model *m = loadText(P, SQUARE + "5 9 9 9\nlayer a 1 1 1 x\ntriangles\n0 1 2 3\n");
    ASSERT_NE(m, nullptr);
    Layer *layer = modelFindLayer(m, "a");
    EXPECT_EQ(layer->box[1][0], 1);
    EXPECT_EQ(layer->box[1][1], 1);
    EXPECT_FLOAT_EQ(layer->centre[0], 0.5f);
    modelFree(m);
    // A point moved between two polygons: the box is that of the current
    // positions at the second polygon; moved after the last one, it stays.
    m = loadText(P, SQUARE + "layer a 1 1 1 x\ntriangles\n0 1 2 3\npoints\n3 5 5 0\n"
                             "triangles\n0 1 2 4\npoints\n4 0 -7 0\n");
    ASSERT_NE(m, nullptr);
    layer = modelFindLayer(m, "a");
    // The second polygon does not use point 3, yet the box reaches its new place at 5 5 0. Adding
    // a polygon thus measures the earlier ones again as well.
    EXPECT_EQ(layer->box[1][0], 5);
    EXPECT_EQ(layer->box[1][1], 5);
    // Point 4 moved to y = -7 after the last polygon, so the stored box is out of date until
    // layerComputeBox is called. That call returns 1, or 0 for an unknown layer.
    EXPECT_EQ(layer->box[0][1], 0);
    EXPECT_EQ(layerComputeBox(m, "a"), 1);
    EXPECT_EQ(layer->box[0][1], -7);
    EXPECT_EQ(layerComputeBox(m, "nope"), 0);
    modelFree(m);
}

TEST(ModelGeometry, MirroredLayersGrowTheBounds)
{
    Model *m = loadText(P, "points\n1 1 2 3\n2 2 2 3\n3 2 3 3\n"
                           "layer a 1 1 1 singlesided mirror y\ntriangles\n0 1 2 3\n");
    ASSERT_NE(m, nullptr);
    // The points span y 2..3 and their mirror images -3..-2, so the merged box is -3..3. Since the
    // mirroring is in y, x keeps its range of 1..2.
    EXPECT_EQ(m->bounds[0][1], -3);
    EXPECT_EQ(m->bounds[1][1], 3);
    EXPECT_EQ(m->bounds[0][0], 1);
    int t, s, c, v;
    modelTriangleStats(m, &t, &s, &c, &v);
    // The mirrored copy counts as well: one triangle in the file gives two, with six vertices.
    EXPECT_EQ(t, 2);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(modelVertexTotal(m), 6);
    // modelComputeBounds gives the same box from scratch.
    modelComputeBounds(m);
    EXPECT_EQ(m->bounds[0][1], -3);
    EXPECT_EQ(m->bounds[1][2], 3);
    modelFree(m);
}

TEST(ModelGeometry, NormalsFromAnglesOrComponents)
{
    struct Case { const char *line; float x, y, z; };
    // Two values after the point number are angles in degrees, the first turning from x towards y
    // and the second lifting towards z. Three values are a vector that is brought to length 1: 3 4
    // 0 has length 5 and gives 0.6 0.8 0. A zero vector has no direction and becomes 0 0 1.
    const Case cases[] = {
        {"1 90 0", 0, 1, 0}, {"1 0 90", 0, 0, 1}, {"1 0 -90", 0, 0, -1},
        {"1 180 0", -1, 0, 0}, {"1 3 4 0", 0.6f, 0.8f, 0}, {"1 0 0 0", 0, 0, 1},
        {"1 0 0 -2", 0, 0, -1},
    };
    for (const Case &c : cases) {
        Model *m = loadText(P, "normals\n" + std::string(c.line) + "\n");
        ASSERT_NE(m, nullptr) << c.line;
        PointNormal *n = modelPointNormal(m, nullptr, 1); // no point 1 needed
        ASSERT_NE(n, nullptr) << c.line;
        EXPECT_NEAR(n->x, c.x, 1e-5) << c.line;
        EXPECT_NEAR(n->y, c.y, 1e-5) << c.line;
        EXPECT_NEAR(n->z, c.z, 1e-5) << c.line;
        modelFree(m);
    }
    // Layer normals win over the Model's; surface normals are kept apart.
    Model *m = loadText(P, "normals\n1 1 0 0\n2 1 0 0\nlayer a 1 1 1 x\nnormals\n1 0 1 0\n"
                           "surface\n1 0 0 1\n");
    ASSERT_NE(m, nullptr);
    // Point 1 has a normal in both tables and point 2 just in the Model's, so these lines show the
    // layer's entry winning and then the fallback.
    EXPECT_FLOAT_EQ(modelPointNormal(m, "a", 1)->y, 1);
    EXPECT_FLOAT_EQ(modelPointNormal(m, "a", 2)->x, 1);
    EXPECT_FLOAT_EQ(modelPointNormal(m, nullptr, 1)->x, 1);
    Layer *layer = modelFindLayer(m, "a");
    EXPECT_EQ(tableCount(&layer->surfaceNormals), 1);
    // With no entry in any table the result is null. Colours differ here, as their lookup ends in
    // a default grey.
    EXPECT_EQ(modelPointNormal(m, nullptr, 3), nullptr);
    modelFree(m);
}

TEST(ModelGeometry, WeightsBelongToTheCurrentJoint)
{
    // A weight of 0 deletes the entry for its point, which is why 3 is given twice. Naming hinge
    // again updates its position in place and does not start a new joint.
    Model *m = loadText(P, "joint hinge 0 0 0 world\nweights\n2 1.0\n3 0.5\n4 0.25\n3 0\n"
                           "joint hinge 1 1 1 world\njoint other 0 0 0 hinge\nweights\n2 2\n");
    ASSERT_NE(m, nullptr);
    Joint *hinge = modelFindJoint(m, "hinge");
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(tableCount(&hinge->weights), 2); // 3 removed; the second joint line kept them
    EXPECT_FLOAT_EQ(((JointWeight *)tableFind(&hinge->weights, 4))->weight, 0.25f);
    EXPECT_EQ(tableFind(&hinge->weights, 3), nullptr);
    EXPECT_EQ(hinge->position[0], 1);
    EXPECT_EQ(tableCount(&modelFindJoint(m, "other")->weights), 1);
    modelFree(m);
    // A "world" joint is stored but never found.
    m = loadText(P, "joint world 0 0 0 root\njoint world 1 2 3 root\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelFindJoint(m, "world"), nullptr);
    EXPECT_EQ(tableCount(&m->joints), 1);
    modelFree(m);
    m = loadText(P, "joint world 0 0 0 root\nweights\n1 1\n");
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(lastError(), at("cannot find joint", P, 3));
}

TEST(ModelGeometry, DeepPointLookupAndHandleReset)
{
    // The child has its own point 1 at 5 5 5, so the number exists in both Models, while 7 exists
    // in the child alone.
    mount("geo/kid.mod", "points\n7 1 1 1\n1 5 5 5\nlayer k 1 1 1 x\ntriangles\n0 7 1 7\n"
                         "lines\n2 7 1\n");
    Model *m = loadText(P, "points\n1 0 0 0\nchild kid 0 0 0 1 1 1 0 0 0\n");
    ASSERT_NE(m, nullptr);
    // The Model's own points are searched before those of its children, so this is 0 and not 5.
    EXPECT_EQ(modelFindPointDeep(m, 1)->x, 0);
    EXPECT_EQ(modelFindPointDeep(m, 7)->x, 1);
    EXPECT_EQ(modelFindPointDeep(m, 8), nullptr);
    modelResetHandles(m);
    // The parent has no shapes of its own, so the -1 values checked here show that the reset
    // reaches into children.
    Model *kid = ((ChildLink *)tableAt(&m->children, 0, 1))->model;
    Layer *layer = modelFindLayer(kid, "k");
    Polygon *poly = polygonAt(layer, 0);
    EXPECT_EQ(poly->drawHandle, -1);
    for (int i = 0; i < 4; i++) EXPECT_EQ(poly->handles[i], -1);
    EXPECT_EQ(((Polyline *)tableAt(&layer->lines, 0, 1))->drawHandle, -1);
    int t, s, c, v;
    modelTriangleStats(m, &t, &s, &c, &v);
    // The triangle names point 7 twice and has no area, but it is counted like any other.
    EXPECT_EQ(t, 1);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(v, 3);
    // Three polygon vertices plus the two points of the line, both from the child. The vertex
    // figure above covers the polygon alone.
    EXPECT_EQ(modelVertexTotal(m), 5);
    modelFree(m);
}
