// The program as a user meets it, on a display of its own (Xvfb, Mesa's
// llvmpipe) with a staged copy of the kit:
// - exec to the splash's start button shown (target at most 0.5 s);
// - CPU share of the program sitting on the finished rover with nothing
//   moving, over 5 s (target at most 0.02 of a core);
// - frames per second of the finished rover spinning at 1024 x 768, the
//   program's own frame routine with its pacing (target at least 55);
// - velmora-view's first frame of a 1M-triangle grid against its load time
//   (target at most 2.0).
// Each figure is a median over a few runs, printed again at the end beside
// its target.
#include "app/app_local.h"
#include "glui/glui_widget.h"
#include "glui/glui_window.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/support/temp_dir.h"
#include <cstring>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

E2eDisplay display;
std::map<std::string, double> figures;

double median(std::vector<double> v)
{
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The blue start button's pixels in its corner of the splash.
long startButtonPixels(const Picture &p)
{
    long n = 0;
    if (p.rgb.empty() || p.width < 128 || p.height < 748) return 0;
    for (int y = 640; y < 748; y++)
        for (int x = 20; x < 128; x++) {
            const uint8_t *c = p.at(x, y);
            n += c[2] > c[0] + 80 && c[2] > c[1] + 30;
        }
    return n;
}

// User and system CPU seconds of a process so far.
double cpuSeconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1.0;
    char buffer[1024];
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    buffer[n] = 0;
    const char *after = strrchr(buffer, ')'); // the name may hold blanks
    if (!after) return -1.0;
    unsigned long utime = 0, stime = 0;
    // Fields after the name: state, then 10 more, then utime and stime.
    if (sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1.0;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

void BM_ExecToStartButton(benchmark::State &state)
{
    std::vector<double> runs;
    for (auto _ : state) {
        for (int run = 0; run < 5; run++) {
            E2eKit kit;
            if (!kit.make()) {
                state.SkipWithError("no staged kit");
                return;
            }
            Velmora v;
            v.testClockMs = 0;
            auto start = std::chrono::steady_clock::now();
            if (!v.start(kit.dir, {"-window"}) || !v.waitWindow()) {
                state.SkipWithError("the program did not start");
                return;
            }
            bool shown = e2eWaitFor([&] { return startButtonPixels(v.capture()) > 3000; }, 20000, 5);
            double seconds = secondsSince(start);
            v.key("Escape");
            v.waitExit();
            if (!shown) {
                state.SkipWithError("no start button");
                return;
            }
            runs.push_back(seconds);
        }
        state.SetIterationTime(median(runs));
    }
    figures["exec to start button (s)"] = median(runs);
    state.counters["seconds"] = median(runs);
}

void BM_IdleCpuOnTheFinishedRover(benchmark::State &state)
{
    std::vector<double> runs;
    for (auto _ : state) {
        for (int run = 0; run < 3; run++) {
            E2eKit kit;
            if (!kit.make() || !testWriteFile(kit.kitFile("saved_state.dat"), e2eFinishedProgress(2))) {
                state.SkipWithError("no staged kit");
                return;
            }
            Velmora v;
            v.testClockMs = 0;
            if (!v.start(kit.dir, {"-window"}) || !v.waitWindow()) {
                state.SkipWithError("the program did not start");
                return;
            }
            e2eWaitFor([&] { return startButtonPixels(v.capture()) > 3000; }, 20000, 50);
            v.clickChanges(74, 694);
            v.captureStable(8000, true); // everything has landed
            usleep(500 * 1000);
            double before = cpuSeconds(v.pid);
            auto start = std::chrono::steady_clock::now();
            usleep(5 * 1000 * 1000);
            double cores = (cpuSeconds(v.pid) - before) / secondsSince(start);
            v.key("Escape");
            v.waitExit();
            runs.push_back(cores);
        }
        state.SetIterationTime(5.0);
    }
    figures["idle CPU on the finished rover (cores)"] = median(runs);
    state.counters["cores"] = median(runs);
}

// A k x k grid of two triangles per square, about 1M triangles.
std::string writeGrid()
{
    std::string path = "/tmp/velmora_bench_app_" + std::to_string(getpid()) + ".mod";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return "";
    const int k = 707;
    fprintf(f, "points\n");
    for (int y = 0, n = 1; y <= k; y++)
        for (int x = 0; x <= k; x++, n++)
            fprintf(f, "%d %.4f %.4f %.4f\n", n, x * 0.125, y * 0.125, ((x * 7 + y * 13) % 17) * 0.0625);
    fprintf(f, "layer grid 0.7 0.7 0.7 singlesided\ntriangles\n");
    for (int y = 0; y < k; y++)
        for (int x = 0; x < k; x++) {
            int a = y * (k + 1) + x + 1, c = a + k + 1;
            fprintf(f, "0 %d %d %d\n0 %d %d %d\n", a, a + 1, c + 1, a, c + 1, c);
        }
    fclose(f);
    return path;
}

void BM_ViewFirstFrameAgainstLoad(benchmark::State &state)
{
    std::string grid = writeGrid();
    std::vector<double> ratios, loads, frames;
    for (auto _ : state) {
        for (int run = 0; run < 5; run++) {
            std::string out;
            e2eRun(std::string(E2E_BINARY_DIR) + "/tools/view/velmora-view " + grid +
                       " --size 1024 768 --timing",
                   &out, 120);
            double load = -1, frame = -1;
            const char *line = strstr(out.c_str(), "load ");
            if (!line || sscanf(line, "load %lf ms, first frame %lf ms", &load, &frame) != 2 || load <= 0) {
                state.SkipWithError(("velmora-view gave no timing: " + out).c_str());
                remove(grid.c_str());
                return;
            }
            loads.push_back(load);
            frames.push_back(frame);
            ratios.push_back(frame / load);
        }
        state.SetIterationTime(median(frames) / 1000.0);
    }
    remove(grid.c_str());
    figures["velmora-view first frame / load at 1M"] = median(ratios);
    state.counters["load_ms"] = median(loads);
    state.counters["first_frame_ms"] = median(frames);
    state.counters["ratio"] = median(ratios);
}

// In this process: the program started on a kit copy at 1024 x 768 with the
// finished rover, its frame routine run while the view spins.
void BM_SpinningRoverFramesPerSecond(benchmark::State &state)
{
    E2eKit kit;
    if (!kit.make() || !testWriteFile(kit.kitFile("saved_state.dat"), e2eFinishedProgress(2)) ||
        chdir(kit.dir.c_str()) != 0) {
        state.SkipWithError("no staged kit");
        return;
    }
    static char program[] = "velmora", option[] = "-window";
    char *argv[] = {program, option, nullptr};
    appStart(2, argv);
    gApp.splashPanel = nullptr;
    screenBuildMain();
    appLoadProgress();
    buildStartOver();
    for (int i = 0; i < 100 && (gApp.loading || !gluiFindWidgetIn("build", "bottom")); i++) {
        gluiPollEvents();
        appDisplay();
    }
    std::vector<double> runs;
    Camera *camera = viewGetCamera();
    for (auto _ : state) {
        for (int run = 0; run < 3; run++) {
            int frames = 0;
            auto start = std::chrono::steady_clock::now();
            while (secondsSince(start) < 2.0) {
                // A spin that never dies out: one degree per 30 ms.
                camera->spinTurn = 1.0f;
                camera->spinWaitMs = -1.0f;
                appDisplay(); // the frame asks for the next one itself; no events are read

                frames++;
            }
            runs.push_back(frames / secondsSince(start));
        }
        state.SetIterationTime(2.0);
    }
    camera->spinTurn = 0.0f;
    figures["frames per second, rover spinning"] = median(runs);
    state.counters["fps"] = median(runs);
}

void printTargets()
{
    struct Row { const char *name; const char *sense; double limit; };
    const Row rows[] = {
        {"frames per second, rover spinning", ">=", 55.0},
        {"idle CPU on the finished rover (cores)", "<=", 0.02},
        {"exec to start button (s)", "<=", 0.5},
        {"velmora-view first frame / load at 1M", "<=", 2.0},
    };
    printf("\nFigures and targets (llvmpipe at 1024 x 768):\n");
    for (const Row &row : rows) {
        auto it = figures.find(row.name);
        if (it == figures.end() || it->second < 0) {
            printf("  %-42s not measured (target %s %g)\n", row.name, row.sense, row.limit);
            continue;
        }
        bool met = row.sense[0] == '>' ? it->second >= row.limit : it->second <= row.limit;
        printf("  %-42s %8.3f  target %s %g  %s\n", row.name, it->second, row.sense, row.limit,
               met ? "met" : "NOT MET");
    }
}

} // namespace

BENCHMARK(BM_ExecToStartButton)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCpuOnTheFinishedRover)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFirstFrameAgainstLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Last: it opens the program's window in this process.
BENCHMARK(BM_SpinningRoverFramesPerSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!display.start()) {
        fprintf(stderr, "bench_app: no Xvfb\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTargets();
    fflush(stdout);
    // The program's window is still open on the display: end before the
    // display goes, so no lost connection is reported.
    display.stop();
    _exit(0);
}
