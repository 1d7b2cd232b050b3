// Helpers shared by the fuzz targets: one input split into several memory
// files, so a reader that opens more than one file can be fed from a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzFile {
    std::string name;  // as written after "@@ " (or the default name)
    std::string bytes; // content, without the marker line
};

// Splits data at lines of the form "@@ name": the bytes before the first
// marker are the file defaultName, each marker starts the file it names.
// At most maxFiles files are made; later markers stay part of the last file.
std::vector<FuzzFile> fuzzSplitFiles(const uint8_t *data, size_t size,
                                     const char *defaultName, int maxFiles);
// Mounts every file under folder ("folder/name"); answers the number mounted.
int fuzzMountFiles(const std::vector<FuzzFile> &files, const char *folder);
// The libFuzzer entry point each target defines: one input, answers 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Aborts with a message: a broken invariant is a finding like a crash.
[[noreturn]] void fuzzFail(const char *what);
#define FUZZ_CHECK(condition) \
    do { if (!(condition)) fuzzFail(#condition); } while (0)
