// Splitting of fuzz inputs into memory files (see fuzz_files.h).
#include "fuzz/fuzz_files.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Walks the input once, line by line; content goes to the last file in the list, which a marker
// line replaces with a new, empty one.
std::vector<FuzzFile> fuzzSplitFiles(const uint8_t *data, size_t size,
                                     const char *defaultName, int maxFiles)
{
    std::vector<FuzzFile> files;
    files.push_back({defaultName, std::string()});
    const char *p = (const char *)data, *end = p + size;
    while (p < end) {
        const char *lineEnd = (const char *)memchr(p, '\n', (size_t)(end - p));
        const char *next = lineEnd ? lineEnd + 1 : end;
        size_t length = (size_t)((lineEnd ? lineEnd : end) - p);
        // The default file counts towards maxFiles, so with 3 a third marker is content. A bare
        // "@@ " has length 3 and is content too.
        if ((int)files.size() < maxFiles && length > 3 && !memcmp(p, "@@ ", 3)) {
            files.push_back({std::string(p + 3, length - 3), std::string()});
        } else {
            // Up to next, not lineEnd, so the newline is kept.
            files.back().bytes.append(p, (size_t)(next - p));
        }
        p = next;
    }
    return files;
}

int fuzzMountFiles(const std::vector<FuzzFile> &files, const char *folder)
{
    int mounted = 0;
    for (const FuzzFile &f : files) {
        std::string path = std::string(folder) + "/" + f.name;
        mounted += fileMountMemory(path.c_str(), f.bytes.data(), (long)f.bytes.size());
    }
    return mounted;
}

void fuzzFail(const char *what)
{
    // stderr is unbuffered, so the message is out before abort, which need not flush streams.
    fprintf(stderr, "fuzz invariant broken: %s\n", what);
    abort();
}
