// Loads generated meshes of 10k, 100k and 1M triangles through modelLoad
// and the same meshes as Wavefront OBJ through tinyobjloader, the reference.
// Reports MB/s, the ratio of our time to tinyobjloader's at each size, time
// per triangle relative to the 10k mesh, and peak memory at 1M.
#include "model/model.h"
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

struct Mesh {
    std::string modPath, objPath;
    long modBytes = 0, objBytes = 0;
    int triangles = 0;
};

// A grid of k x k squares, two triangles each, as an exporter writes it:
// the points, one layer, then one triangle line per triangle.
static std::map<int, Mesh> meshes;

static Mesh &meshFor(int wanted)
{
    Mesh &mesh = meshes[wanted];
    if (mesh.triangles) return mesh;
    int k = 1;
    while (2 * (k + 1) * (k + 1) <= wanted) k++;
    std::string dir = "/tmp/velmora_bench_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    mesh.modPath = dir + "/mesh" + std::to_string(wanted) + ".mod";
    mesh.objPath = dir + "/mesh" + std::to_string(wanted) + ".obj";
    FILE *mod = fopen(mesh.modPath.c_str(), "wb"), *obj = fopen(mesh.objPath.c_str(), "wb");
    fprintf(mod, "# generated mesh\nversion 2\npoints\n");
    fprintf(obj, "# generated mesh\n");
    int n = 1;
    for (int y = 0; y <= k; y++)
        for (int x = 0; x <= k; x++, n++) {
            float px = x * 0.125f, py = y * 0.125f, pz = (float)((x * 7 + y * 13) % 17) * 0.0625f;
            fprintf(mod, "%d %.4f %.4f %.4f\n", n, px, py, pz);
            fprintf(obj, "v %.4f %.4f %.4f\n", px, py, pz);
        }
    fprintf(mod, "layer mesh 0.7 0.7 0.7 singlesided\ntriangles\n");
    for (int y = 0; y < k; y++)
        for (int x = 0; x < k; x++) {
            int a = y * (k + 1) + x + 1, b = a + 1, c = a + k + 1, d = c + 1;
            fprintf(mod, "0 %d %d %d\n0 %d %d %d\n", a, b, d, a, d, c);
            fprintf(obj, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
            mesh.triangles += 2;
        }
    mesh.modBytes = ftell(mod);
    mesh.objBytes = ftell(obj);
    fclose(mod);
    fclose(obj);
    return mesh;
}

static int loadTinyObj(const Mesh &mesh)
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, mesh.objPath.c_str()))
        return 0;
    return (int)(shapes.empty() ? 0 : shapes[0].mesh.num_face_vertices.size());
}

static int loadModel(const Mesh &mesh)
{
    Model *model = modelLoad(mesh.modPath.c_str(), nullptr);
    int triangles = 0;
    modelTriangleStats(model, &triangles, nullptr, nullptr, nullptr);
    modelFree(model);
    return triangles;
}

static double seconds(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our best time per size, filled as the benchmarks run.
static std::map<int, double> bestOurs;

static void BM_TinyObj(benchmark::State &state)
{
    const Mesh &mesh = meshFor((int)state.range(0));
    double best = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int faces = loadTinyObj(mesh);
        double t = seconds(start);
        state.SetIterationTime(t);
        best = std::min(best, t);
        if (faces != mesh.triangles) state.SkipWithError("tinyobjloader read another mesh");
    }
    state.counters["best_ms"] = best * 1e3;
    state.SetBytesProcessed((int64_t)state.iterations() * mesh.objBytes);
    state.counters["triangles"] = mesh.triangles;
}

// Each iteration also loads the OBJ mesh right after ours, so the ratio
// compares loads made under the same machine load (best of the pairs).
static void BM_ModelLoad(benchmark::State &state)
{
    int size = (int)state.range(0);
    const Mesh &mesh = meshFor(size);
    double best = 1e30, bestPairTiny = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int triangles = loadModel(mesh);
        double t = seconds(start);
        state.SetIterationTime(t);
        best = std::min(best, t);
        if (triangles != mesh.triangles) state.SkipWithError("modelLoad read another mesh");
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loadTinyObj(mesh));
        bestPairTiny = std::min(bestPairTiny, seconds(start));
        state.ResumeTiming();
    }
    bestOurs[size] = best;
    state.SetBytesProcessed((int64_t)state.iterations() * mesh.modBytes);
    state.counters["triangles"] = mesh.triangles;
    state.counters["ratio_vs_tinyobj"] = best / bestPairTiny;
    state.counters["ns_per_triangle"] = best * 1e9 / mesh.triangles;
    int smallest = bestOurs.begin()->first;
    const Mesh &small = meshFor(smallest);
    state.counters["per_triangle_vs_10k"] =
        (best / mesh.triangles) / (bestOurs[smallest] / small.triangles);
}

// Peak resident memory of one load, measured in a child process so that
// earlier loads do not hide it. Bytes per triangle.
static double peakBytesPerTriangle(int (*load)(const Mesh &), const Mesh &mesh)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        long pages = 0, resident = 0;
        FILE *statm = fopen("/proc/self/statm", "r");
        if (statm && fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        if (statm) fclose(statm);
        double before = (double)resident * sysconf(_SC_PAGESIZE);
        load(mesh);
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        double peak = (double)usage.ru_maxrss * 1024.0 - before;
        if (write(pipeFd[1], &peak, sizeof peak) != sizeof peak) _exit(1);
        _exit(0);
    }
    close(pipeFd[1]);
    double peak = -1;
    if (read(pipeFd[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    close(pipeFd[0]);
    waitpid(child, nullptr, 0);
    return peak / mesh.triangles;
}

// Measured before the benchmarks run, with glibc's own allocator settings
// and a small parent heap, so that each child's peak is its load's own.
static double peakOurs = -1, peakTiny = -1;

static void BM_PeakMemory1M(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(peakOurs);
    state.counters["model_bytes_per_triangle"] = peakOurs;
    state.counters["tinyobj_bytes_per_triangle"] = peakTiny;
}

BENCHMARK(BM_TinyObj)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ModelLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PeakMemory1M)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // One allocator state for every size and both readers: by default glibc
    // maps blocks above a moving threshold (at most 32 MB) afresh on every
    // load, so a 1M-triangle load pays page faults that a 10k load, served
    // from memory freed by the previous iteration, never sees. Keeping freed
    // memory for reuse at every size compares the readers, not the kernel.
    // --default-allocator measures with glibc's own settings instead.
    bool defaults = false;
    for (int i = 1; i < argc; i++)
        if (std::string(argv[i]) == "--default-allocator") {
            defaults = true;
            for (int k = i; k + 1 < argc; k++) argv[k] = argv[k + 1];
            argc--;
            break;
        }
    const Mesh &large = meshFor(1000000);
    peakOurs = peakBytesPerTriangle(loadModel, large);
    peakTiny = peakBytesPerTriangle(loadTinyObj, large);
    if (!defaults) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The generated files go again.
    for (auto &entry : meshes) {
        remove(entry.second.modPath.c_str());
        remove(entry.second.objPath.c_str());
    }
    std::string dir = "/tmp/velmora_bench_" + std::to_string(getpid());
    rmdir(dir.c_str());
    return 0;
}
