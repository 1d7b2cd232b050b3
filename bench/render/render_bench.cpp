// Frame time of the scene walk over generated models of 10k, 100k and 1M
// triangles (lighting on, one layer or eight), next to a reference drawn in
// the same run: the same vertices as one glDrawArrays(GL_TRIANGLES). The
// per-polygon drawing (merging off) is measured too. Needs a display.
#include "glui/glui_window.h"
#include "render/render.h"
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Each case writes a temporary grid model, opens it in the renderer and times the scene walk and a
// plain array draw in turn within every iteration, so both meet the same machine conditions.
// openScene has to succeed first, since it creates the window and GL context that the draws need
// and sets the view they share. Only the scene time goes to the library as iteration time; the
// reference appears in the counters.
enum { BENCH_W = 640, BENCH_H = 480 };

static void ignoreEvents(UiEvent *) {}

// A wavy grid of about the given number of triangles, split into layers.
static std::string writeModel(int triangles, int layers)
{
    // Rounded up so that the grid holds at least the wanted count: 10,000 gives side 71 and room
    // for 10,082 triangles, and the loops stop at 10,000.
    int side = (int)ceil(sqrt(triangles / 2.0));
    char path[256];
    snprintf(path, sizeof path, "/tmp/velmora_bench_%d_%d_%d.mod", (int)getpid(), triangles, layers);
    FILE *f = fopen(path, "w");
    if (!f) return "";
    fprintf(f, "points\n");
    for (int y = 0; y <= side; y++)
        for (int x = 0; x <= side; x++)
            fprintf(f, "%d %g %g %g\n", 1 + y * (side + 1) + x, 200.0 * x / side - 100.0,
                    200.0 * y / side - 100.0, 5.0 * sin(x * 0.3) * cos(y * 0.2));
    // Rounding up keeps the layer index below layers: 10 triangles in 3 layers make groups of 4, 4
    // and 2, where rounding down would start a fourth. Starting at -1 makes the first triangle
    // open layer 0.
    int written = 0, perLayer = (triangles + layers - 1) / layers, layer = -1;
    for (int y = 0; y < side && written < triangles; y++)
        for (int x = 0; x < side && written < triangles; x++)
            for (int half = 0; half < 2 && written < triangles; half++) {
                if (written / perLayer != layer) {
                    layer = written / perLayer;
                    fprintf(f, "layer l%d %g %g %g doublesided\ntriangles\n", layer,
                            0.3 + 0.7 * (layer % 3) / 2.0, 0.5, 1.0 - 0.1 * layer);
                }
                // Point numbers start at 1 and run row by row, so the next row is side + 1
                // further: with side 71 the first square has a = 1, b = 73, c = 2, d = 74.
                int a = 1 + y * (side + 1) + x, b = a + side + 1, c = a + 1, d = b + 1;
                // Both halves share the edge b-c and wind the same way, which keeps their normals
                // on one side.
                if (half == 0) fprintf(f, "0 %d %d %d\n", a, b, c);
                else fprintf(f, "0 %d %d %d\n", c, b, d);
                written++;
            }
    fclose(f);
    return path;
}

// The window outlives a case: the library calls BM_Scene repeatedly, and later calls reuse it.
static bool windowReady;

static bool openScene(Renderer *r, int triangles, int layers)
{
    if (!windowReady) {
        if (!gluiInit("velmora-render-bench", BENCH_W, BENCH_H, 0, ignoreEvents)) return false;
        // Bounded wait for the requested width; after 20 polls the run goes on with the size it
        // has.
        for (int i = 0; i < 20 && gluiWindowWidth() != BENCH_W; i++) gluiPollEvents();
        windowReady = true;
    }
    renderReset(r, 1);
    std::string path = writeModel(triangles, layers);
    int id = renderOpenModel(r, path.c_str(), nullptr);
    // Removed before the id is checked, so a failed load leaves no file behind either.
    unlink(path.c_str());
    if (!id) return false;
    renderFitView(r);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewRotate(20.0f, -40.0f);
    return true;
}

static void drawScene(Renderer *r)
{
    renderBeginFrame();
    renderDrawView(r);
    renderFinishFrame();
    // Waits until GL has completed the frame; otherwise the clock would mostly measure the queuing
    // of commands.
    glFinish();
}

// The reference: the batch's vertices as one draw in the same GL state.
static void drawReference(Renderer *r)
{
    renderBeginFrame();
    viewApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    // The push and pop keep the view offset from carrying over into the next frame.
    glPushMatrix();
    viewApplyOffset();
    glEnable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glVertexPointer(3, GL_FLOAT, 0, r->batch.positions);
    glColorPointer(4, GL_FLOAT, 0, r->batch.colours);
    glNormalPointer(GL_FLOAT, 0, r->batch.normals);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // The count is in vertices, three per triangle, which is why BM_Scene divides it by 3.
    glDrawArrays(GL_TRIANGLES, 0, r->batch.used);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPopMatrix();
    renderFinishFrame();
    glFinish();
}

static double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// range(0): triangles, range(1): layers, range(2): 1 merged draws, 0 per polygon.
static void BM_Scene(benchmark::State &state)
{
    Renderer *r = renderInit();
    int triangles = (int)state.range(0), layers = (int)state.range(1);
    if (!openScene(r, triangles, layers)) {
        state.SkipWithError("no display or the model did not load");
        return;
    }
    renderSetVertexColours(r, 1);
    // Set ahead of the untimed frames, so that they prepare the same drawing mode that is
    // measured.
    r->mergeDraws = (int)state.range(2);
    drawScene(r); // the fill frame
    drawScene(r); // builds the merged lists
    drawReference(r);
    double scene = 0.0, reference = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        drawScene(r);
        auto t1 = std::chrono::steady_clock::now();
        drawReference(r);
        auto t2 = std::chrono::steady_clock::now();
        scene += seconds(t0, t1);
        reference += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    double n = (double)state.iterations();
    state.counters["scene_ms"] = 1000.0 * scene / n;
    state.counters["reference_ms"] = 1000.0 * reference / n;
    state.counters["ratio"] = reference > 0.0 ? scene / reference : 0.0;
    state.counters["triangles"] = r->batch.used / 3.0;
    renderReset(r, 1);
}

// With manual time the one-second minimum counts scene time alone, so a case takes longer than
// that on the clock.
BENCHMARK(BM_Scene)
    ->ArgNames({"triangles", "layers", "merged"})
    ->Args({10000, 1, 1})->Args({10000, 8, 1})->Args({10000, 1, 0})
    ->Args({100000, 1, 1})->Args({100000, 8, 1})->Args({100000, 1, 0})
    ->Args({1000000, 1, 1})->Args({1000000, 8, 1})->Args({1000000, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
