// Renderer parts that need no window: settings, camera arithmetic, registry
// order and lookups, instance matrices, scene bounds, batch capacities and
// the selection's placement arithmetic.
#include "render/render.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

static Renderer *fresh()
{
    Renderer *r = renderInit();
    return r;
}

static void placed(const float *m, float x, float y, float z, float *out)
{
    float p[3] = {x, y, z};
    matTransformPoint(m, p, out);
}

// The banner is counted in a new process of this program (the death test's
// thread-safe style starts one), where no earlier test has printed it.
static void countBanners()
{
    testing::internal::CaptureStdout();
    Renderer *r = renderInit();
    renderInit();
    renderReset(r, 1);
    std::string out = testing::internal::GetCapturedStdout();
    int count = 0;
    for (size_t at = out.find("Rendering with OpenGL"); at != std::string::npos;
         at = out.find("Rendering with OpenGL", at + 1))
        count++;
    size_t first = out.find("Rendering with OpenGL (direct mode)\n");
    fprintf(stderr, "banners %d at %d\n", count, first == std::string::npos ? -1 : (int)first);
    exit(0);
}

TEST(RenderObject, BannerOnceAndResetKeepsSettingsWhenAsked)
{
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(countBanners(), testing::ExitedWithCode(0), "banners 1 at 0\n");
    Renderer *r = renderInit();
    renderReset(r, 1);

    EXPECT_EQ(r->sceneRadius, 100.0f);
    EXPECT_EQ(r->sceneCentre[0], 0.0f);
    EXPECT_EQ(r->pointColour[0], 1.0f);
    EXPECT_EQ(r->pointColour[2], 0.0f);
    // Renderer defaults.
    const RenderSettings &s = r->settings;
    int expected[12] = {0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1};
    int got[12] = {s.wireframe, s.points, s.triangles, s.mirror, s.textures, s.normals,
                   s.transparency, s.backfaces, s.lighting, s.vertexColours, s.reflect, s.lines};
    for (int i = 0; i < 12; i++) EXPECT_EQ(got[i], expected[i]) << i;

    renderSetWireframe(r, 7);
    renderSetLighting(r, 0);
    renderSetPivot(r, 1, 2, 3);
    r->selectedId = 5;
    renderReset(r, 0);
    EXPECT_EQ(r->settings.wireframe, 7); // stored unchanged
    EXPECT_EQ(r->settings.lighting, 0);
    EXPECT_EQ(r->selectedId, 0);
    EXPECT_EQ(r->pivot[1], 2.0f);        // pivot survives a reset
    renderReset(r, 1);
    EXPECT_EQ(r->settings.wireframe, 0);
    EXPECT_EQ(renderSetLines(nullptr, 1), nullptr);
    EXPECT_EQ(renderSetLines(r, 0), r);
}

TEST(RenderCamera, DistanceFarPlaneZoomAndPan)
{
    viewResetState();
    Camera *c = viewGetCamera();
    viewFitRadius(100.0f); // S = 210
    EXPECT_NEAR(c->sceneSize, 210.0f, 1e-3);
    EXPECT_NEAR(viewDistance(), 126.0f, 1e-3);
    EXPECT_NEAR(viewFarPlane(), 420.0f, 1e-3);
    c->zoom = 0.6f;
    EXPECT_NEAR(viewDistance(), 0.1f * 210.0f, 1e-3);
    c->zoom = 2.0f;
    EXPECT_NEAR(viewDistance(), 210.0f, 1e-3);
    EXPECT_NEAR(viewFarPlane(), 420.0f, 1e-3);
    c->zoom = 3.0f;
    EXPECT_NEAR(viewFarPlane(), 2.0f * 315.0f, 1e-3);

    viewSetZoomLimits(0.6f, 2.0f);
    c->zoom = 2.0f;
    viewZoom(50.0f);
    EXPECT_EQ(viewGetZoom(), 2.0f);
    viewZoom(-1000.0f);
    EXPECT_EQ(viewGetZoom(), 0.6f);
    c->zoom = 5.0f;
    viewSetZoomLimits(0.6f, 2.0f); // no clamping by the limits alone
    EXPECT_EQ(viewGetZoom(), 5.0f);
    viewZoom(10.0f);               // clamped on the next step
    EXPECT_EQ(viewGetZoom(), 2.0f);

    viewPan(2.0f, 3.0f);
    EXPECT_EQ(c->panX, -10.0f);
    EXPECT_EQ(c->panY, 15.0f);
    viewReset();
    EXPECT_EQ(c->panX, 0.0f);
    EXPECT_EQ(viewGetZoom(), 1.2f);
    EXPECT_EQ(c->zoomMax, 2.0f); // limits kept

    viewInitExtents(800, 600);
    EXPECT_EQ(c->sceneSize, 1200.0f);
    viewInitExtents(0, 600); // ignored
    EXPECT_EQ(c->sceneSize, 1200.0f);
}

TEST(RenderRegistry, OpenCloseReuseAndFind)
{
    Renderer *r = fresh();
    int a = renderOpenModel(r, "fixtures/small.mod", nullptr);
    int b = renderOpenModel(r, "fixtures/quad.mod", nullptr);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(renderOpenModel(r, "fixtures/missing.mod", nullptr), 0);
    EXPECT_NE(modelLastError(), nullptr);
    float radius = renderSceneRadius(r);
    EXPECT_EQ(renderFindIdByName(r, "quad"), b);

    EXPECT_EQ(renderCloseModel(r, a), 1);
    EXPECT_EQ(renderCloseModel(r, a), 0);
    EXPECT_EQ(renderFindModel(r, a), nullptr);
    EXPECT_EQ(renderFindIdByName(r, "small"), 0);
    EXPECT_EQ(renderSceneRadius(r), radius);

    // The freed slot comes back first: the third model is drawn before the second.
    int c = renderOpenModel(r, "fixtures/parent.mod", nullptr);
    ASSERT_GT(c, b);
    Model **first = (Model **)tableAt(&r->models, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)->id, c);

    // A child is found by its name and by its id through the link tree.
    int kid = renderFindIdByName(r, "kid");
    ASSERT_GT(kid, 0);
    EXPECT_NE(kid, c);
    ChildLink *link = renderFindChildLink(r, kid);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->model->id, kid);
    EXPECT_EQ(renderFindModel(r, kid), nullptr); // not registered itself
    EXPECT_EQ(renderFindModel(r, 0), nullptr);

    // The link transform: Translate x Rotation x Scale.
    ChildTransform *t = renderChildLinkTransform(r, link);
    ASSERT_NE(t, nullptr);
    float out[3];
    placed(t->matrix, 10, 0, 0, out);
    EXPECT_NEAR(out[0], 45.0f, 1e-4);
    EXPECT_EQ(renderChildLinkTransform(r, link), t);

    EXPECT_EQ(renderCloseAll(r), 1);
    EXPECT_EQ(renderFindModel(r, b), nullptr);
    const float *centre = renderSceneCentre(r);
    EXPECT_EQ(centre[0], 0.0f);
    EXPECT_EQ(renderSceneRadius(r), 100.0f);
}

TEST(RenderRegistry, RadiusGrowsWithMovesAndCentreFollowsPlacement)
{
    Renderer *r = fresh();
    int id = renderOpenModel(r, "fixtures/small.mod", nullptr);
    ASSERT_GT(id, 0);
    EXPECT_EQ(renderSceneRadius(r), 100.0f); // size 20 on every axis
    const float *centre = renderSceneCentre(r);
    EXPECT_NEAR(centre[0], 10.0f, 1e-4);
    EXPECT_NEAR(centre[1], 10.0f, 1e-4);

    ASSERT_EQ(renderSelect(r, id), 1);
    ASSERT_EQ(renderMoveSelected(r, 300, 0, 0, 1), 1);
    EXPECT_NEAR(renderSceneRadius(r), 2.0f * (20.0f + 300.0f), 1e-3);
    centre = renderSceneCentre(r);
    EXPECT_NEAR(centre[0], 310.0f, 1e-3);
    renderCloseAll(r);
}

TEST(RenderInstance, PlacementIsRotationTranslateScale)
{
    ModelInstance in;
    memset(&in, 0, sizeof in);
    matIdentity(in.rotation);
    matRotate(in.rotation, 0, 0, 90);
    in.translation[0] = 10.0f;
    in.scale[0] = in.scale[1] = in.scale[2] = 2.0f;
    renderUpdateInstance(&in);
    float out[3];
    placed(in.placement, 1, 0, 0, out); // R x (t + s p) = R (12, 0, 0)
    EXPECT_NEAR(out[0], 0.0f, 1e-4);
    EXPECT_NEAR(out[1], 12.0f, 1e-4);
    // The GL copy is the transpose.
    EXPECT_EQ(in.placementGL[12], in.placement[3]);
    EXPECT_EQ(in.placementGL[1], in.placement[4]);
}

TEST(RenderBatch, CapacitiesOfFourAndFiveVertexPolygons)
{
    Renderer *r = fresh();
    ASSERT_GT(renderOpenModel(r, "fixtures/five.mod", nullptr), 0);
    int v = 0, n = 0;
    renderBatchCapacities(r, &v, &n);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(n, 18);
    EXPECT_EQ(r->batch.capacity, 9);
    EXPECT_EQ(r->normalBatch.capacity, 18);
    EXPECT_EQ(r->batch.fill, 1);
    EXPECT_EQ(r->batch.used, 0);

    // Pushes beyond the capacity are refused with a message each time.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 9; i++) EXPECT_EQ(batchPushVertex(r, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0), i);
    EXPECT_EQ(batchPushVertex(r, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(batchPushVertex(r, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0), 0);
    for (int i = 0; i < 18; i++) batchPushNormal(r, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(batchPushNormal(r, 0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(batchPushNormal(r, 0, 0, 0, 1, 1, 1), 0);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "woops vert limit reached = 9\nwoops vert limit reached = 9\n"
                   "woops normal limit reached = 18\n");
    EXPECT_EQ(r->batch.used, 9);
    EXPECT_EQ(r->normalBatch.open, 0);

    // A closed fill flag stores nothing, silently.
    r->batch.fill = 0;
    r->batch.used = 0;
    EXPECT_EQ(batchPushVertex(r, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(r->batch.used, 0);
    renderCloseAll(r);
}

TEST(RenderSelection, MoveScaleAndNoSelection)
{
    Renderer *r = fresh();
    float out[3];
    EXPECT_EQ(renderMoveSelected(r, 1, 0, 0, 1), 0);
    EXPECT_EQ(renderTurnSelected(r, "z90", "0", "0", 0), 0);
    EXPECT_EQ(renderSelectionCentre(r, out)[0], 0.0f);
    EXPECT_EQ(renderPivotToPoint(r, 1), 0);
    int id = renderOpenModel(r, "fixtures/parent.mod", nullptr);
    ASSERT_GT(id, 0);
    EXPECT_EQ(renderSelect(r, 999999), 0);
    EXPECT_EQ(r->selectedId, 0);
    ASSERT_EQ(renderSelect(r, id), 1);
    EXPECT_EQ(renderSelected(r)->id, id);

    renderMoveSelected(r, 10, 0, 0, 1);
    renderMoveSelected(r, 10, 0, 0, 1);
    EXPECT_EQ(renderSelectedTranslation(r, out)[0], 20.0f);
    renderMoveSelected(r, 10, 0, 0, 0);
    renderMoveSelected(r, 10, 0, 0, 0);
    EXPECT_EQ(renderSelectedTranslation(r, out)[0], 10.0f);
    renderScaleSelected(r, 2, 2, 2, 1);
    renderScaleSelected(r, 2, 2, 2, 1);
    ModelInstance *in = renderInstance(r, renderSelected(r));
    EXPECT_EQ(in->scale[1], 4.0f);

    // A child model can be selected; it gets its own instance.
    int kid = renderFindIdByName(r, "kid");
    ASSERT_EQ(renderSelect(r, kid), 1);
    Model *child = renderSelected(r);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->id, kid);
    EXPECT_EQ(renderMoveSelected(r, 0, 5, 0, 1), 1);
    EXPECT_NE(child->instanceSlot, -1);
    // Pivot from a point of the tree: the parent's point 1 is at the origin,
    // the child's point 1 at (-20, -20, 0) in its own coordinates.
    EXPECT_EQ(renderPivotToPoint(r, 1), 1);
    EXPECT_EQ(renderGetPivot(r)[0], -20.0f);
    float ax, ay, az;
    EXPECT_EQ(renderAxisToPoint(r, 4, &ax, &ay, &az), 1);
    EXPECT_EQ(ax, 20.0f);
    EXPECT_NEAR(r->axis[0], 1.0f / sqrtf(2.0f), 1e-5);
    EXPECT_EQ(renderAxisToPoint(r, 77, &ax, &ay, &az), 0);
    renderCloseAll(r);
    // A selection whose model was closed finds nothing.
    EXPECT_EQ(renderSelected(r), nullptr);
    EXPECT_EQ(renderMoveSelected(r, 1, 1, 1, 1), 0);
}

// Turns: about the origin, about a pivot, about a pivot and an axis, and an
// axis along z (which has no frame of its own).
TEST(RenderSelection, TurnsAboutPivotAndAxis)
{
    Renderer *r = fresh();
    int id = renderOpenModel(r, "fixtures/small.mod", nullptr);
    ASSERT_EQ(renderSelect(r, id), 1);
    struct Case {
        float pivot[3];
        float axisPoint[3]; // renderSetAxis target, or all 0 for no axis
        bool axis;
        float point[3], expected[3];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false, {1, 0, 0}, {0, 1, 0}},
        {{10, 0, 0}, {0, 0, 0}, false, {10, 0, 0}, {10, 0, 0}},
        {{10, 0, 0}, {0, 0, 0}, false, {20, 0, 0}, {10, 10, 0}},
        // Axis along x through (0, 5, 0): the frame is left-handed, so the
        // turn runs opposite to the same turn about z.
        {{0, 5, 0}, {10, 5, 0}, true, {0, 5, 1}, {0, 6, 0}},
        // Axis along z: the identity frame, the same as a plain turn about the pivot.
        {{10, 0, 0}, {10, 0, 10}, true, {20, 0, 0}, {10, 10, 0}},
    };
    for (const Case &c : cases) {
        renderClearSelection(r);
        renderSelect(r, id);
        renderSetPivot(r, c.pivot[0], c.pivot[1], c.pivot[2]);
        if (c.axis) renderSetAxis(r, c.axisPoint[0], c.axisPoint[1], c.axisPoint[2]);
        ASSERT_EQ(renderTurnSelected(r, "z90", "0", "0", 0), 1);
        ModelInstance *in = renderInstance(r, renderSelected(r));
        float out[3];
        placed(in->rotation, c.point[0], c.point[1], c.point[2], out);
        for (int i = 0; i < 3; i++) {
            EXPECT_FALSE(std::isnan(out[i]));
            EXPECT_NEAR(out[i], c.expected[i], 1e-4) << "pivot " << c.pivot[0] << "," << c.pivot[1];
        }
    }
    // Relative turns add up: two quarter turns about the origin.
    renderClearSelection(r);
    renderSelect(r, id);
    renderTurnSelected(r, "z90", "0", "0", 0);
    renderTurnSelected(r, "z90", "0", "0", 1);
    float out[3];
    placed(renderInstance(r, renderSelected(r))->rotation, 1, 0, 0, out);
    EXPECT_NEAR(out[0], -1.0f, 1e-4);
    renderCloseAll(r);
}

TEST(RenderSelection, AxisFrameCarriesAxisOntoZ)
{
    // Rows w, u, axis with u = axis x z and w = axis x u, both normalised;
    // an axis along +z or -z has no such u and gets the identity.
    struct Case { float axis[3]; float rows[3][3]; };
    const Case cases[] = {
        {{1, 0, 0}, {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}},
        {{0, 1, 0}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}},
        {{0.6f, 0, 0.8f}, {{0.8f, 0, -0.6f}, {0, -1, 0}, {0.6f, 0, 0.8f}}},
        {{0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{0, 0, -1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const Case &c : cases) {
        const float *a = c.axis;
        float m[16], out[3];
        renderAxisFrame(a, m);
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++) {
                float expected = row < 3 && col < 3 ? c.rows[row][col] : (row == col ? 1.0f : 0.0f);
                EXPECT_NEAR(m[row * 4 + col], expected, 1e-5)
                    << "axis " << a[0] << "," << a[1] << "," << a[2] << " at " << row << "," << col;
            }
        placed(m, a[0], a[1], a[2], out);
        for (int i = 0; i < 3; i++) EXPECT_FALSE(std::isnan(out[i]));
        EXPECT_NEAR(out[2], a[2] >= 0 ? 1.0f : -1.0f, 1e-5); // -z stays -z under the identity
    }
}
