// Loads generated meshes of 10k, 100k and 1M triangles through modelLoad
// and the same meshes as Wavefront OBJ through tinyobjloader, the reference,
// in the same run. Every measured load is a first load: it runs in a child
// process forked from the benchmark before it loaded anything, with glibc's
// default allocator settings, so no load is served from memory that an
// earlier load warmed (the files themselves are in the page cache). Each
// iteration loads the mesh once with each reader, in alternating order.
// Per size and thread count of our reader (1, or 4 for the parallel parse
// of files of 1 MiB and more): median time of each reader and their ratio,
// our time per triangle relative to the 10k mesh, and peak resident memory
// per triangle of each reader and their ratio. The figures with targets are
// printed again at the end, each beside its target.
#include "model/model.h"
#include "model/model_fast_lines.h"
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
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

struct Sample {
    double seconds = -1;   // the load alone
    double peakBytes = -1; // resident memory the load added at its peak
    int triangles = -1;    // what the reader read
};

// One load in a fresh child process, whose allocator is the untouched one
// of the benchmark process.
static Sample firstLoad(int (*load)(const Mesh &), const Mesh &mesh)
{
    Sample sample;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return sample;
    pid_t child = fork();
    if (child == 0) {
        close(pipeFd[0]);
        long pages = 0, resident = 0;
        FILE *statm = fopen("/proc/self/statm", "r");
        if (statm && fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        if (statm) fclose(statm);
        double before = (double)resident * sysconf(_SC_PAGESIZE);
        Sample s;
        auto start = std::chrono::steady_clock::now();
        s.triangles = load(mesh);
        s.seconds = seconds(start);
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        s.peakBytes = (double)usage.ru_maxrss * 1024.0 - before;
        if (write(pipeFd[1], &s, sizeof s) != sizeof s) _exit(1);
        _exit(0);
    }
    close(pipeFd[1]);
    if (child < 0 || read(pipeFd[0], &sample, sizeof sample) != sizeof sample) sample = Sample();
    close(pipeFd[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return sample;
}

static double median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Our median time per triangle at each size and thread count, for the
// growth figure; the ratios for the summary.
static std::map<std::pair<int, int>, double> oursPerTriangle, timeRatio, memoryRatio;

static int loadThreads = 1;

static int loadModelThreads(const Mesh &mesh)
{
    modelSetLoadThreads(loadThreads);
    return loadModel(mesh);
}

static void BM_FirstLoad(benchmark::State &state)
{
    int size = (int)state.range(0);
    loadThreads = (int)state.range(1);
    const Mesh &mesh = meshFor(size);
    std::vector<double> ours, tiny, oursPeak, tinyPeak;
    int round = 0;
    for (auto _ : state) {
        Sample a, b;
        if (round++ % 2 == 0) {
            a = firstLoad(loadModelThreads, mesh);
            b = firstLoad(loadTinyObj, mesh);
        } else {
            b = firstLoad(loadTinyObj, mesh);
            a = firstLoad(loadModelThreads, mesh);
        }
        if (a.triangles != mesh.triangles) state.SkipWithError("modelLoad read another mesh");
        if (b.triangles != mesh.triangles) state.SkipWithError("tinyobjloader read another mesh");
        state.SetIterationTime(a.seconds);
        ours.push_back(a.seconds);
        tiny.push_back(b.seconds);
        oursPeak.push_back(a.peakBytes);
        tinyPeak.push_back(b.peakBytes);
    }
    double t = median(ours), r = median(tiny);
    double perTriangle = t / mesh.triangles;
    std::pair<int, int> key(size, loadThreads);
    oursPerTriangle[key] = perTriangle;
    double peakOurs = median(oursPeak) / mesh.triangles, peakTiny = median(tinyPeak) / mesh.triangles;
    state.SetBytesProcessed((int64_t)state.iterations() * mesh.modBytes);
    state.counters["triangles"] = mesh.triangles;
    state.counters["ours_ms"] = t * 1e3;
    state.counters["tinyobj_ms"] = r * 1e3;
    state.counters["ratio_vs_tinyobj"] = t / r;
    state.counters["ns_per_triangle"] = perTriangle * 1e9;
    std::pair<int, int> small(10000, loadThreads);
    state.counters["threads"] = loadThreads;
    state.counters["per_triangle_vs_10k"] =
        oursPerTriangle.count(small) ? perTriangle / oursPerTriangle[small] : 0;
    state.counters["bytes_per_triangle"] = peakOurs;
    state.counters["tinyobj_bytes_per_triangle"] = peakTiny;
    state.counters["memory_vs_tinyobj"] = peakOurs / peakTiny;
    timeRatio[key] = t / r;
    memoryRatio[key] = peakOurs / peakTiny;
}

static void printTargets()
{
    struct Row { const char *what; double value; const char *target; double limit; };
    auto get = [](std::map<std::pair<int, int>, double> &m, int size, int threads) {
        auto it = m.find({size, threads});
        return it == m.end() ? -1.0 : it->second;
    };
    auto growth = [&](int threads) {
        double big = get(oursPerTriangle, 1000000, threads), small = get(oursPerTriangle, 10000, threads);
        return big > 0 && small > 0 ? big / small : -1.0;
    };
    const Row rows[] = {
        {"1M-triangle load vs tinyobjloader, 4 threads", get(timeRatio, 1000000, 4), "<=", 0.30},
        {"1M-triangle load vs tinyobjloader, 1 thread", get(timeRatio, 1000000, 1), "<=", 0.40},
        {"peak memory vs tinyobjloader, 1M, 4 threads", get(memoryRatio, 1000000, 4), "<=", 0.45},
        {"peak memory vs tinyobjloader, 1M, 1 thread", get(memoryRatio, 1000000, 1), "<=", 0.45},
        {"time per triangle 1M vs 10k, 1 thread", growth(1), "<=", 1.0},
        {"time per triangle 1M vs 10k, 4 threads", growth(4), "<=", 1.0},
    };
    printf("\nFigures and targets (ratios measured in this run):\n");
    for (const Row &row : rows) {
        if (row.value < 0) {
            printf("  %-48s not measured (target %s %.2f)\n", row.what, row.target, row.limit);
            continue;
        }
        printf("  %-48s %6.3f  target %s %.2f  %s\n", row.what, row.value, row.target, row.limit,
               row.value <= row.limit ? "met" : "NOT MET");
    }
}

// Fixed iteration counts: every iteration is two child processes.
// Arguments: triangles, threads of our reader.
BENCHMARK(BM_FirstLoad)->Args({10000, 1})->Args({10000, 4})->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Args({100000, 1})->Args({100000, 4})->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Args({1000000, 1})->Args({1000000, 4})->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The meshes are written before any measurement; the children inherit
    // nothing of them but the files, which the writing left in the page cache.
    for (int size : {10000, 100000, 1000000}) meshFor(size);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTargets();
    // The generated files go again.
    for (auto &entry : meshes) {
        remove(entry.second.modPath.c_str());
        remove(entry.second.objPath.c_str());
    }
    std::string dir = "/tmp/velmora_bench_" + std::to_string(getpid());
    rmdir(dir.c_str());
    return 0;
}
