// Helpers of the kit tests: scripts fed from memory.
#pragma once
#include "kit/kit.h"
#include <string>

// Runs the reader over the text as one script file; answers scriptRead's result.
int kitTestRead(KitState *kit, void (*reader)(void *), const std::string &text);
// A record line: the brace, the name words, the file, twelve zeros, the count, "}".
std::string kitTestRecord(const std::string &name, const std::string &file, int count);

// A temporary folder removed with everything in it at the end of its scope.
struct KitTempDir {
    std::string path;
    KitTempDir();
    ~KitTempDir();
};
