// KeyedTable: time per insert and per find at 10k, 100k and 1M keys, for
// integer keys (sequential, as point indices and serials are, and spread)
// and name keys. Each row has a reference row for std::unordered_map in the
// same run. "per_op" is the time of one insert or one find; flat figures
// across sizes show constant-time lookups (the growth at 1M is the memory
// hierarchy, and the reference rows show the same).
#include "core/core_table.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Element { int value[4]; };

KeyedTable freshTable(int kind)
{
    KeyedTable t;
    memset(&t, 0, sizeof t);
    tableInit(&t, sizeof(Element), kind);
    return t;
}

void reportPerOp(benchmark::State &state, double opsPerIteration)
{
    state.counters["per_op"] = benchmark::Counter(opsPerIteration,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Key i for the given pattern: 0 sequential, 1 spread over 31 bits.
intptr_t keyOf(int i, int pattern)
{
    return pattern == 0 ? (intptr_t)i + 1 : (intptr_t)(i * 2654435761u % 2147483647u) + 1;
}

std::vector<std::string> names(int n)
{
    std::vector<std::string> v;
    v.reserve(n);
    for (int i = 0; i < n; i++) v.push_back("part_" + std::to_string(keyOf(i, 1)) + "_layer");
    return v;
}

// Lookup order: a fixed shuffle so that finds do not walk memory in order.
std::vector<int> shuffled(int n)
{
    std::vector<int> order(n);
    for (int i = 0; i < n; i++) order[i] = i;
    unsigned s = 7;
    for (int i = n - 1; i > 0; i--) {
        s = s * 1103515245u + 12345u;
        std::swap(order[i], order[(s >> 8) % (unsigned)(i + 1)]);
    }
    return order;
}

void BM_TableInsert(benchmark::State &state)
{
    const int n = (int)state.range(0), pattern = (int)state.range(1);
    for (auto _ : state) {
        KeyedTable t = freshTable(TABLE_BY_VALUE);
        for (int i = 0; i < n; i++) ((Element *)tableInsert(&t, keyOf(i, pattern)))->value[0] = i;
        state.PauseTiming();
        tableFree(&t);
        state.ResumeTiming();
    }
    reportPerOp(state, n);
}

void BM_TableFind(benchmark::State &state)
{
    const int n = (int)state.range(0), pattern = (int)state.range(1);
    KeyedTable t = freshTable(TABLE_BY_VALUE);
    for (int i = 0; i < n; i++) ((Element *)tableInsert(&t, keyOf(i, pattern)))->value[0] = i;
    std::vector<int> order = shuffled(n);
    for (auto _ : state) {
        long sum = 0;
        for (int i : order) sum += ((Element *)tableFind(&t, keyOf(i, pattern)))->value[0];
        benchmark::DoNotOptimize(sum);
    }
    tableFree(&t);
    reportPerOp(state, n);
}

void BM_ReferenceInsert(benchmark::State &state)
{
    const int n = (int)state.range(0), pattern = (int)state.range(1);
    for (auto _ : state) {
        std::unordered_map<intptr_t, Element> m;
        for (int i = 0; i < n; i++) m[keyOf(i, pattern)].value[0] = i;
        state.PauseTiming();
        m.clear();
        state.ResumeTiming();
    }
    reportPerOp(state, n);
}

void BM_ReferenceFind(benchmark::State &state)
{
    const int n = (int)state.range(0), pattern = (int)state.range(1);
    std::unordered_map<intptr_t, Element> m;
    for (int i = 0; i < n; i++) m[keyOf(i, pattern)].value[0] = i;
    std::vector<int> order = shuffled(n);
    for (auto _ : state) {
        long sum = 0;
        for (int i : order) sum += m.find(keyOf(i, pattern))->second.value[0];
        benchmark::DoNotOptimize(sum);
    }
    reportPerOp(state, n);
}

void BM_TableNameInsertFind(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::vector<std::string> keys = names(n);
    std::vector<int> order = shuffled(n);
    for (auto _ : state) {
        KeyedTable t = freshTable(TABLE_BY_NAME);
        for (int i = 0; i < n; i++) ((Element *)tableInsertName(&t, keys[i].c_str()))->value[0] = i;
        long sum = 0;
        for (int i : order) sum += ((Element *)tableFindName(&t, keys[i].c_str()))->value[0];
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        tableFree(&t);
        state.ResumeTiming();
    }
    reportPerOp(state, 2.0 * n);
}

void BM_ReferenceNameInsertFind(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::vector<std::string> keys = names(n);
    std::vector<int> order = shuffled(n);
    for (auto _ : state) {
        std::unordered_map<std::string, Element> m;
        for (int i = 0; i < n; i++) m[keys[i]].value[0] = i;
        long sum = 0;
        for (int i : order) sum += m.find(keys[i])->second.value[0];
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        m.clear();
        state.ResumeTiming();
    }
    reportPerOp(state, 2.0 * n);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int pattern : {0, 1})
        for (int n : {10000, 100000, 1000000}) b->Args({n, pattern});
    b->ArgNames({"keys", "spread"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_TableInsert)->Apply(sizes);
BENCHMARK(BM_ReferenceInsert)->Apply(sizes);
BENCHMARK(BM_TableFind)->Apply(sizes);
BENCHMARK(BM_ReferenceFind)->Apply(sizes);
BENCHMARK(BM_TableNameInsertFind)->Arg(10000)->Arg(100000)->ArgName("keys")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceNameInsertFind)->Arg(10000)->Arg(100000)->ArgName("keys")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
