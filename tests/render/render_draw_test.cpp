// Drawing in a real window: colours and places, lighting, wireframe,
// points, back faces, children, the batch fill and its overflow, the
// camera's projection and spin, and screen projection.
#include "tests/render/render_test_scene.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#define OPEN_SCENE(r) \
    Renderer *r = nullptr; \
    if (!sceneOpen(&r)) GTEST_SKIP() << "no display"

static int openFit(Renderer *r, const char *file)
{
    int id = renderOpenModel(r, file, nullptr);
    sceneFit(r);
    return id;
}

static void pixelOf(float x, float y, int *px, int *py) { sceneProject(x, y, 0, px, py); }

TEST(RenderDraw, LayerColourAtItsPlaceWithAndWithoutLighting)
{
    OPEN_SCENE(r);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    sceneDraw(r);
    int x, y;
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 255, 0, 0));
    pixelOf(45, 45, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 255, 0, 0));
    pixelOf(-45, -45, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 255, 0, 0));
    pixelOf(56, 0, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));
    pixelOf(0, -56, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));

    // Lit from the viewing direction: full diffuse red plus the ambient
    // terms (0.2 x 0.25 + 0.1 x 0.25 = 0.075) on every channel. The batch
    // keeps normals from the fill frame, so lighting is on at the load.
    renderCloseAll(r);
    renderSetLighting(r, 1);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 255, 19, 19, 3));
    // An instance marked unlit is drawn without lighting.
    renderSelect(r, renderFindIdByName(r, "quad"));
    renderSetSelectedLit(r, 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 255, 0, 0, 3));

    // Without per-point colours the batched vertices are mid grey.
    renderCloseAll(r);
    renderSetLighting(r, 0);
    renderSetVertexColours(r, 0);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 128, 128, 128, 3));
    // ... and turning them on after the load changes nothing until the next load.
    renderSetVertexColours(r, 1);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 128, 128, 128, 3));
}

TEST(RenderDraw, WireframeDrawsPolygonsAsLineStrips)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    ASSERT_GT(openFit(r, "fixtures/five.mod"), 0);
    int x, y;
    sceneDraw(r);
    pixelOf(-30, -20, &x, &y); // inside the first triangle of the strip
    EXPECT_TRUE(sceneAll(x, y, 1, 255, 255, 255));

    renderSetWireframe(r, 1);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));
    pixelOf(-50, 0, &x, &y);  // first to second vertex: drawn
    EXPECT_TRUE(sceneFind(x, y, 2, 255, 255, 255));
    pixelOf(-25, 0, &x, &y);  // second to third vertex: drawn
    EXPECT_TRUE(sceneFind(x, y, 2, 255, 255, 255));
    pixelOf(-25, -50, &x, &y); // first to third vertex: not drawn
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 0, 0));
    pixelOf(25, -50, &x, &y);  // third to fifth: not drawn either
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 0, 0));
    renderSetWireframe(r, 0);
}

TEST(RenderDraw, PointsInYellowAndBatchedVerticesInTheirColours)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    renderSetTriangles(r, 0);
    renderSetPoints(r, 1);
    int quad = openFit(r, "fixtures/quad.mod");
    ASSERT_GT(quad, 0);
    sceneDraw(r);
    int x, y;
    // The origin (no point there) and the loose point 9 in yellow.
    EXPECT_TRUE(sceneFind(SCENE_W / 2, SCENE_H / 2, 1, 255, 255, 0));
    pixelOf(30, 20, &x, &y);
    EXPECT_TRUE(sceneFind(x, y, 1, 255, 255, 0));
    // Polygon vertices: the batched 3-pixel points in the vertex colour.
    pixelOf(-50, -50, &x, &y);
    EXPECT_TRUE(sceneFind(x, y, 1, 255, 0, 0));
    // No surface.
    pixelOf(-20, 10, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 0, 0));

    // With another model selected, this model's points are not shown.
    int small = renderOpenModel(r, "fixtures/small.mod", nullptr);
    ASSERT_EQ(renderSelect(r, small), 1);
    sceneDraw(r);
    sceneDraw(r);
    pixelOf(30, 20, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));
    renderClearSelection(r);
    sceneDraw(r);
    EXPECT_TRUE(sceneFind(x, y, 1, 255, 255, 0));
    renderSetPoints(r, 0);
    renderSetTriangles(r, 1);
}

TEST(RenderDraw, SingleSidedBackFacesCulledOrOutlined)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    ASSERT_GT(openFit(r, "fixtures/back.mod"), 0);
    int x, y, ix, iy;
    pixelOf(-50, 0, &x, &y);     // on the left edge
    pixelOf(-20, -10, &ix, &iy); // inside, off the strip's diagonal
    renderSetBackfaces(r, 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(ix, iy, 2, 0, 0, 0));
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 0, 0));
    // Outlines: every triangle of the strip, so the diagonal too.
    renderSetBackfaces(r, 1);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(ix, iy, 2, 0, 0, 0));
    EXPECT_TRUE(sceneFind(x, y, 2, 0, 255, 0));
    EXPECT_TRUE(sceneFind(SCENE_W / 2, SCENE_H / 2, 1, 0, 255, 0));

    // The same square facing the camera is filled with either setting.
    renderCloseAll(r);
    ASSERT_GT(openFit(r, "fixtures/front.mod"), 0);
    renderSetBackfaces(r, 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 0, 255, 0));
}

TEST(RenderDraw, ChildAtItsLinkTransform)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    ASSERT_GT(renderOpenModel(r, "fixtures/parent.mod", nullptr), 0);
    viewFitRadius(200.0f); // S = 420: the child at x = 40 is well inside the view
    viewSetOffset(0, 0, 0);
    sceneDraw(r);
    int x, y;
    pixelOf(40, 0, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 2, 0, 0, 255));
    pixelOf(40, 8, &x, &y); // half-size child: its edge is at 10
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 255));
    pixelOf(40, 13, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 0, 0, 0));

    // A moved child adds its own instance to the link transform.
    ASSERT_EQ(renderSelect(r, renderFindIdByName(r, "kid")), 1);
    renderMoveSelected(r, 0, 30, 0, 0);
    sceneDraw(r);
    pixelOf(40, 0, &x, &y);
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));
    pixelOf(40, 15, &x, &y); // 40 + 0.5 x 0, 0 + 0.5 x 30
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 255));
}

TEST(RenderDraw, TransparentLayerDeferredAndBlended)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    ASSERT_GT(openFit(r, "fixtures/glass.mod"), 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 128, 0, 0, 4));
    // Off: drawn opaque in model order.
    renderSetTransparency(r, 0);
    sceneDraw(r);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 255, 0, 0, 4));
    EXPECT_EQ(tableCount(&r->deferred), 0);
    renderSetTransparency(r, 1);
}

TEST(RenderBatch, FilledInTheFirstFrameOnly)
{
    OPEN_SCENE(r);
    ASSERT_GT(openFit(r, "fixtures/five.mod"), 0);
    EXPECT_EQ(r->batch.fill, 1);
    sceneDraw(r);
    EXPECT_EQ(r->batch.fill, 0);
    EXPECT_EQ(r->batch.used, 9);
    sceneDraw(r);
    EXPECT_EQ(r->batch.used, 9);
}

TEST(RenderBatch, OverflowReportsAndNeverDrawsUnstoredEntries)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    ASSERT_GT(openFit(r, "fixtures/five.mod"), 0);
    r->batch.capacity = 6; // room for the quad and two vertices of the pentagon
    testing::internal::CaptureStdout();
    sceneDraw(r);
    sceneDraw(r);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "woops vert limit reached = 6\nwoops vert limit reached = 6\n"
                   "woops vert limit reached = 6\n");
    int x, y;
    pixelOf(75, 75, &x, &y); // the quad is drawn
    EXPECT_TRUE(sceneAll(x, y, 1, 255, 255, 255));
    pixelOf(-30, -20, &x, &y); // the pentagon is not
    EXPECT_TRUE(sceneAll(x, y, 1, 0, 0, 0));
}

// A pass that was not drawn in the fill frame is stored when it is first
// drawn, instead of being drawn from a start of -1.
TEST(RenderBatch, PassMissedInTheFillFrameIsStoredOnDemand)
{
    OPEN_SCENE(r);
    renderSetVertexColours(r, 1);
    renderSetLighting(r, 0);
    renderSetTriangles(r, 0);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0);
    sceneDraw(r);
    EXPECT_EQ(r->batch.used, 0);
    renderSetTriangles(r, 1);
    sceneDraw(r);
    EXPECT_EQ(r->batch.used, 4);
    EXPECT_TRUE(sceneAll(SCENE_W / 2, SCENE_H / 2, 2, 255, 0, 0));
}

TEST(RenderNormals, LinesBuiltInOneFrameDrawnFromTheNext)
{
    OPEN_SCENE(r);
    renderSetNormals(r, 1);
    int id = openFit(r, "fixtures/five.mod");
    ASSERT_GT(id, 0);
    sceneDraw(r);
    ModelInstance *in = renderInstance(r, renderFindModel(r, id));
    EXPECT_EQ(in->normalsPending, 0);
    EXPECT_EQ(in->normalCount, 18); // one line per vertex: 4 + 5
    EXPECT_EQ(r->normalBatch.used, 18);
    sceneDraw(r);
    EXPECT_EQ(r->normalBatch.used, 18);
    // Seen from +z the lines along +z are points of the normal's colour
    // (0, 0, 1): blue at a vertex.
    int x, y;
    pixelOf(-50, 50, &x, &y);
    EXPECT_TRUE(sceneFind(x, y, 2, 0, 0, 255, 10));

    // After an overflow the recorded lines are the whole lines stored, not
    // the entries attempted; a new load builds them again.
    testing::internal::CaptureStdout();
    renderBuildBatches(r);
    r->normalBatch.capacity = 7;
    sceneDraw(r);
    sceneDraw(r);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "woops normal limit reached = 7\n");
    in = renderInstance(r, renderFindModel(r, id));
    EXPECT_EQ(in->normalFirst, 0);
    EXPECT_EQ(in->normalCount, 6);
    renderSetNormals(r, 0);
}

TEST(RenderCamera, DistanceAndPanOnTheScreen)
{
    OPEN_SCENE(r);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0); // radius 200: S = 420, d = 252
    int x, y;
    sceneProject(0, 0, 0, &x, &y);
    EXPECT_NEAR(x, SCENE_W / 2, 1);
    EXPECT_NEAR(y, SCENE_H / 2, 1);
    float p[3] = {50, 0, 0}, out[3];
    viewApplyProjection();
    renderProject(p, out);
    double expected = 100.0 + 50.0 / (252.0 * tan(15.0 * M_PI / 180.0)) * 100.0;
    EXPECT_NEAR(out[0], expected, 0.5);
    EXPECT_NEAR(out[1], 100.0, 0.5); // y measured from the top
    // Pan moves the view: a positive pan x moves the scene left.
    viewPan(-2.0f, 0.0f); // pan x = 10
    viewApplyProjection();
    float o[3] = {0, 0, 0};
    renderProject(o, out);
    EXPECT_LT(out[0], 100.0f - 1.0f);
    viewReset();
    // Zooming out draws smaller.
    viewZoom(100.0f); // zoom 2.2
    viewApplyProjection();
    renderProject(p, out);
    EXPECT_LT(out[0], expected - 5.0);
    viewReset();
    // A window of no height keeps a finite projection.
    viewSetWindowSize(SCENE_W, 0);
    viewApplyProjection();
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    for (float v : m) EXPECT_TRUE(std::isfinite(v));
    viewSetWindowSize(SCENE_W, SCENE_H);
}

TEST(RenderCamera, PixelPanMovesTheViewCentreAsFarAsThePointerAndZoomStepsStayInLimits)
{
    OPEN_SCENE(r);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0);
    float centre[3] = {0, 0, 0}, before[3], after[3];
    // At several zooms (distances) and tilts, a pan of (40, -25) pixels
    // moves the point at the view centre by (40, -25) pixels.
    struct Case {
        float zoom, tilt;
    };
    for (Case c : {Case{1.2f, 0.0f}, Case{0.6f, 30.0f}, Case{2.0f, -50.0f}}) {
        viewReset();
        viewScaleZoom(c.zoom / 1.2f);
        EXPECT_NEAR(viewGetZoom(), c.zoom, 1e-5f);
        glLoadIdentity();
        viewRotateStill(20.0f, c.tilt);
        viewApplyProjection();
        renderProject(centre, before);
        viewPanPixels(40.0f, -25.0f);
        viewApplyProjection();
        renderProject(centre, after);
        EXPECT_NEAR(after[0] - before[0], 40.0f, 0.05f) << c.zoom;
        EXPECT_NEAR(after[1] - before[1], -25.0f, 0.05f) << c.zoom;
    }
    viewReset();
    // Zoom steps stop at the limits.
    viewSetZoomLimits(0.6f, 2.0f);
    for (int i = 0; i < 30; i++) viewScaleZoom(0.9f);
    EXPECT_FLOAT_EQ(viewGetZoom(), 0.6f);
    for (int i = 0; i < 30; i++) viewScaleZoom(1.0f / 0.9f);
    EXPECT_FLOAT_EQ(viewGetZoom(), 2.0f);
    viewSetZoomLimits(0.01f, 10.0f);
    viewReset();
}

TEST(RenderCamera, FittedBoxLandsInTheFreeRectangleAtEveryTurn)
{
    OPEN_SCENE(r);
    ASSERT_GT(openFit(r, "fixtures/quad.mod"), 0);
    float box[2][3];
    ASSERT_EQ(renderSceneBox(r, box), 1);
    // A box three times as deep as the quad, off the scene centre.
    box[0][2] -= 40.0f;
    box[1][2] += 80.0f;
    viewSetZoomLimits(0.6f, 2.0f);
    struct Case {
        int x, y, w, h;   // free rectangle, top-left origin
        float turn, tilt; // view rotation before the fit
    };
    const Case cases[] = {
        {20, 60, 160, 100, 0.0f, 0.0f},
        {20, 60, 160, 100, 35.0f, 30.0f},
        {0, 30, 200, 120, -60.0f, 75.0f},
        {60, 10, 80, 170, 10.0f, -20.0f},
    };
    for (const Case &c : cases) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        viewRotate(c.turn, c.tilt);
        viewSetFreeRect(c.x, c.y, c.w, c.h);
        viewReset();
        viewZoom(1.0e6f); // fully out, as groups open
        viewFitBox(box);
        // Every corner inside; the widest one near an edge (the fit is tight).
        float reach = 0.0f;
        for (int k = 0; k < 8; k++) {
            int px, py;
            sceneProject(box[k & 1][0], box[(k >> 1) & 1][1], box[(k >> 2) & 1][2], &px, &py);
            int top = SCENE_H - py; // sceneProject gives a bottom-left origin
            EXPECT_GE(px, c.x) << c.turn << " corner " << k;
            EXPECT_LE(px, c.x + c.w) << c.turn << " corner " << k;
            EXPECT_GE(top, c.y) << c.turn << " corner " << k;
            EXPECT_LE(top, c.y + c.h) << c.turn << " corner " << k;
            float fx = fabsf((float)px - (c.x + c.w * 0.5f)) / (c.w * 0.5f);
            float fy = fabsf((float)top - (c.y + c.h * 0.5f)) / (c.h * 0.5f);
            reach = fmaxf(reach, fmaxf(fx, fy));
        }
        EXPECT_GT(reach, 0.85f) << "the box fills too little of the rectangle, turn " << c.turn;
        // The scene offset lands on the rectangle's centre.
        const Camera *cam = viewGetCamera();
        int cx, cy;
        sceneProject(cam->offset[0], cam->offset[1], cam->offset[2], &cx, &cy);
        EXPECT_NEAR(cx, c.x + c.w / 2, 1);
        EXPECT_NEAR(SCENE_H - cy, c.y + c.h / 2, 1);
        // A pan in pixels stays pixel-true inside the rectangle.
        viewPanPixels(40.0f, -25.0f);
        int mx, my;
        sceneProject(cam->offset[0], cam->offset[1], cam->offset[2], &mx, &my);
        EXPECT_NEAR(mx - cx, 40, 1) << c.turn;
        EXPECT_NEAR(cy - my, -25, 1) << c.turn;
        viewReset();
    }
    // An empty box changes nothing.
    float before = viewGetCamera()->sceneSize;
    float empty[2][3] = {{1, 1, 1}, {0, 0, 0}};
    viewFitBox(empty);
    EXPECT_EQ(viewGetCamera()->sceneSize, before);
    viewSetFreeRect(0, 0, 0, 0);
    glLoadIdentity();
}

static float modelviewTurn()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return (float)(atan2(m[1], m[0]) * 180.0 / M_PI);
}

// The spin over frames of any length: the view and the spin left after
// 300 ms are those of ten 30 ms steps, for a turn and a tilt together.
TEST(RenderCamera, SpinIsTheSameAtAnyFrameRate)
{
    OPEN_SCENE(r);
    (void)r;
    Camera *c = viewGetCamera();
    const float frames[] = {30.0f, 1000.0f / 60.0f, 1000.0f / 30.0f, 7.5f};
    float first[16] = {0}, firstSpin = 0.0f;
    for (float ms : frames) {
        SCOPED_TRACE(testing::Message() << ms << " ms frames");
        c->spinTurn = c->spinTilt = 0.0f;
        glLoadIdentity();
        viewRotate(6.0f, 4.0f);
        viewSpinFor(0.9f, ms); // the drag's own frame: no replay
        double t = 0.0;
        float at[16];
        for (int sample = 1; sample <= 3; sample++) {
            while (t < 100.0 * sample - 1e-3) {
                viewSpinFor(0.9f, ms);
                t += ms;
            }
        }
        glGetFloatv(GL_MODELVIEW_MATRIX, at);
        if (ms == 30.0f) {
            memcpy(first, at, sizeof first);
            firstSpin = c->spinTurn;
            // Ten steps of the per-step rule: the spin decayed ten times.
            EXPECT_NEAR(c->spinTurn, 6.0f * powf(0.9f, 10.0f), 1e-3f);
            EXPECT_NEAR(c->spinTilt, 4.0f * powf(0.9f, 10.0f), 1e-3f);
            continue;
        }
        for (int i = 0; i < 16; i++) EXPECT_NEAR(at[i], first[i], 2e-4f) << i;
        EXPECT_NEAR(c->spinTurn, firstSpin, 1e-3f);
    }
    c->spinTurn = c->spinTilt = 0.0f;
    glLoadIdentity();
}

TEST(RenderCamera, SpinReplaysTheLastStepWithDecay)
{
    OPEN_SCENE(r);
    (void)r;
    Camera *c = viewGetCamera();
    c->spinTurn = c->spinTilt = 0.0f;
    glLoadIdentity();
    viewRotate(10.0f, 0.0f);
    EXPECT_NEAR(modelviewTurn(), 10.0f, 1e-3);
    viewSpin(0.9f); // the drag's own frame: no replay
    EXPECT_NEAR(modelviewTurn(), 10.0f, 1e-3);
    float expected = 10.0f, step = 10.0f;
    for (int frame = 0; frame < 3; frame++) {
        viewSpin(0.9f);
        expected += step;
        step *= 0.9f;
        EXPECT_NEAR(modelviewTurn(), expected, 1e-3) << frame;
    }
    // A still step turns as far and leaves no spin.
    float turned = modelviewTurn();
    viewRotateStill(5.0f, 0.0f);
    EXPECT_NEAR(modelviewTurn(), turned + 5.0f, 1e-3);
    for (int frame = 0; frame < 5; frame++) viewSpin(0.9f);
    EXPECT_NEAR(modelviewTurn(), turned + 5.0f, 1e-3);
    viewRotate(10.0f, 0.0f);
    viewSpin(0.9f);
    // It ends once the decayed step falls under 0.01 degree.
    for (int frame = 0; frame < 200 && c->spinTurn != 0.0f; frame++) viewSpin(0.9f);
    EXPECT_EQ(c->spinTurn, 0.0f);
    float before = modelviewTurn();
    viewSpin(0.9f);
    EXPECT_EQ(modelviewTurn(), before);

    // A tilt then a turn: the turn is about the model's own z axis.
    glLoadIdentity();
    viewRotate(0.0f, 90.0f);
    viewRotate(90.0f, 0.0f);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Column 0 is the image of the model's x axis: Rx(90) Rz(90) x = +z.
    EXPECT_NEAR(m[0], 0.0f, 1e-5);
    EXPECT_NEAR(m[1], 0.0f, 1e-5);
    EXPECT_NEAR(m[2], 1.0f, 1e-5);
    glLoadIdentity();
    c->spinTurn = c->spinTilt = 0.0f;
}
