// Large kits, each next to a reference measured in the same run:
// - velmora-check --kit on 200,000 records (past the 65,536-record limit, so
//   the answer includes the refusal) against the same tool on 2,000 records;
//   target: under 2 s.
// - the program started with -screenshot on a 2,000-part kit (40 groups of
//   50 parts, tiny models) until it has drawn its main screen and quit,
//   against the same start on the Orvalo kit; target: under 5 s. Needs a
//   display; without one this figure is skipped with a message.
// Each run is a fresh process; the median of the iterations is reported, and
// the figures are printed again at the end beside their targets.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static std::string gWork; // temporary folder of this run

static std::string work()
{
    if (gWork.empty()) {
        char name[] = "/tmp/velmora_bench_kit_XXXXXX";
        if (mkdtemp(name)) gWork = name;
    }
    return gWork;
}

static bool writeText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

static std::string record(const std::string &file, int count)
{
    return "{ {Part} " + file + " 0 0 0 0 0 0 0 0 0 0 0 0 " + std::to_string(count) + " }\n";
}

// A kit folder of groups x perGroup parts under one root (database.tcl only,
// or with tiny models of every part).
static std::string makeKit(const std::string &name, int groups, int perGroup, bool models)
{
    std::string dir = work() + "/" + name;
    mkdir(dir.c_str(), 0755);
    std::string text = "set parts {\n" + record("big", groups);
    std::vector<std::string> files;
    for (int g = 0; g < groups; g++) {
        files.push_back("g" + std::to_string(g));
        text += record(files.back(), perGroup - 1);
        for (int p = 0; p + 1 < perGroup; p++) {
            files.push_back("p" + std::to_string(g) + "_" + std::to_string(p));
            text += record(files.back(), 0);
        }
    }
    writeText(dir + "/database.tcl", text + "}\n");
    writeText(dir + "/actions.tcl", "set actions {\n}\n");
    if (models) {
        const char *model = "points\n1 0 0 0\n2 10 0 0\n3 0 10 0\nlayer a 1 0 0 singlesided\ntriangles\n0 1 2 3\n";
        files.push_back("big");
        files.push_back("axis");
        for (const std::string &f : files) {
            writeText(dir + "/" + f + ".mod", model);
            writeText(dir + "/l_" + f + ".mod", model);
        }
    }
    return dir;
}

static double secondsOf(const std::string &command)
{
    auto start = std::chrono::steady_clock::now();
    int status = system(command.c_str());
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? s : -1.0;
}

static std::map<std::string, std::vector<double>> gTimes;

static double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

static void runTimed(benchmark::State &state, const std::string &key, const std::string &command)
{
    for (auto _ : state) {
        double s = secondsOf(command);
        if (s < 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        gTimes[key].push_back(s);
        state.SetIterationTime(s);
    }
}

static void BM_CheckRecords(benchmark::State &state)
{
    int records = (int)state.range(0);
    std::string kit = makeKit("check" + std::to_string(records), records / 1000, 1000, false);
    runTimed(state, "check" + std::to_string(records),
             std::string("'") + VELMORA_CHECK_BIN + "' --kit '" + kit + "' >/dev/null 2>&1");
    state.counters["records"] = records;
}
BENCHMARK(BM_CheckRecords)->Arg(2000)->Arg(200000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A run folder: the program's ui/ and audio/ from the staged build and the
// given kit as its kit folder.
static std::string makeRun(const std::string &name, const std::string &kit)
{
    std::string run = work() + "/" + name;
    std::string command = "mkdir -p '" + run + "' && ln -sfn '" + VELMORA_DIST + "/ui' '" + run +
                          "/ui' && ln -sfn '" + VELMORA_DIST + "/audio' '" + run + "/audio' && ln -sfn '" +
                          kit + "' '" + run + "/orvalo'";
    return system(command.c_str()) == 0 ? run : "";
}

static void BM_MainScreen(benchmark::State &state)
{
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display: run under Xvfb (for example xvfb-run) for this figure");
        return;
    }
    bool large = state.range(0) != 0;
    std::string kit = large ? makeKit("screen2000", 40, 50, true) : std::string(VELMORA_DIST) + "/orvalo";
    std::string run = makeRun(large ? "run2000" : "runOrvalo", kit);
    runTimed(state, large ? "screen2000" : "screenOrvalo",
             "cd '" + run + "' && '" + VELMORA_BIN + "' -window -screenshot '" + run +
                 "/shot.png' >/dev/null 2>&1");
}
BENCHMARK(BM_MainScreen)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void printFigure(const char *what, const std::string &key, const std::string &reference,
                        double target)
{
    if (gTimes[key].empty()) {
        printf("%-48s not measured\n", what);
        return;
    }
    double t = median(gTimes[key]), ref = median(gTimes[reference]);
    printf("%-48s %8.3f s  (%.1f x its reference %.3f s)  target < %.0f s: %s\n", what, t,
           ref > 0 ? t / ref : 0.0, ref, target, t < target ? "met" : "NOT met");
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printf("\nFigures with targets (medians):\n");
    printFigure("velmora-check, 200,000 records (ref. 2,000)", "check200000", "check2000", 2.0);
    printFigure("main screen, 2,000-part kit (ref. Orvalo)", "screen2000", "screenOrvalo", 5.0);
    benchmark::Shutdown();
    if (!gWork.empty()) system(("rm -rf '" + gWork + "'").c_str());
    return 0;
}
