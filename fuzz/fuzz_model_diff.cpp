// Differential fuzz target: the model reader's fast path for number lines
// against its general path, and its parallel parse against its one-thread
// path. Each input (split into memory files as for the model target) is
// loaded four times: fast path on line by line, in batches on four threads
// and on one (whatever the file's size), and fast path forced off; the results
// must be the same in every record, table slot, serial, message and line
// number. The chunk size of the fast path varies with the input, so lines
// cross chunk ends, and batches of the parallel parse stop inside their
// chunks, in small inputs too.
#include "fuzz/fuzz_files.h"
#include "model/model.h"
#include "model/model_fast_lines.h"
#include "script/script.h"
#include "tests/model/model_dump.h"
#include <cstdio>
#include <string>

namespace {

std::string loadDump(int fast, int threads, const char *folder)
{
    modelSetFastLines(fast);
    modelSetLoadThreads(threads);
    Model *model = modelLoad("m/top.mod", folder);
    std::string dump = modelDump(model, modelLastError());
    modelFree(model);
    return dump;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<FuzzFile> files = fuzzSplitFiles(data, size, "top.mod", 24);
    fuzzMountFiles(files, "m");
    const char *folder = size & 1 ? "m" : nullptr;
    int chunk = modelSetFastLinesChunk(1024 + (int)(size * 2654435761u % 3072));
    long minBytes = modelSetParallelMinBytes(1L << 40);
    int threads = modelSetLoadThreads(1);
    std::string fast = loadDump(1, 1, folder); // line by line
    modelSetParallelMinBytes(0);
    std::string parallel = loadDump(1, 4, folder);
    std::string single = loadDump(1, 1, folder); // batches of one chunk
    std::string general = loadDump(0, 1, folder);
    modelSetFastLines(1);
    modelSetLoadThreads(threads);
    modelSetFastLinesChunk(chunk);
    modelSetParallelMinBytes(minBytes);
    if (fast != parallel) {
        size_t at = 0;
        while (at < fast.size() && at < parallel.size() && fast[at] == parallel[at]) at++;
        size_t from = at > 200 ? at - 200 : 0;
        fprintf(stderr, "one thread:\n%s\n\nfour threads:\n%s\n", fast.substr(from, 600).c_str(),
                parallel.substr(from, 600).c_str());
        fuzzFail("the one-thread path and the parallel parse loaded different models");
    }
    if (fast != single) fuzzFail("batches on one thread loaded another model than line by line");
    if (fast != general) {
        size_t at = 0;
        while (at < fast.size() && at < general.size() && fast[at] == general[at]) at++;
        size_t from = at > 200 ? at - 200 : 0;
        fprintf(stderr, "fast path:\n%s\n\ngeneral path:\n%s\n", fast.substr(from, 600).c_str(),
                general.substr(from, 600).c_str());
        fuzzFail("the fast path and the general path loaded different models");
    }
    FUZZ_CHECK(imageCacheCount() == 0);
    fileUnmountAll();
    return 0;
}
