// Helpers of the kit tests; see kit_test_util.h.
#include "tests/kit/kit_test_util.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include <filesystem>

// Feeds script text to a kit reader by mounting it in memory under a made-up path just for the
// scriptRead call, builds matching record lines, and ties a temporary folder to a scope.
int kitTestRead(KitState *kit, void (*reader)(void *), const std::string &text)
{
    const char *path = "/memory/kit_test.tcl";
    fileMountMemory(path, text.data(), (long)text.size());
    int ok = scriptRead(path, "#", 1, reader, kit);
    fileUnmountAll();
    return ok;
}

std::string kitTestRecord(const std::string &name, const std::string &file, int count)
{
    std::string line = "{ {" + name + "} " + file;
    for (int i = 0; i < 12; i++) line += " 0";
    return line + " " + std::to_string(count) + " }\n";
}

KitTempDir::KitTempDir() : path(testTempDir()) {}

KitTempDir::~KitTempDir()
{
    // With an error code remove_all reports failure without throwing filesystem errors out of the
    // destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
