// Fuzz target: appLoadProgress, the start-up reader of "saved_state.dat", on a
// fixed kit of seven records (root with A, a group G of G1 and G2, and B).
// A used file must be valid by the saved layout and set exactly the flags it
// holds; a refused one must change nothing.
#include "fuzz/fuzz_files.h"
#include "app/app_local.h"
#include "kit/kit.h"
#include "script/script.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kDatabase[] =
    "set kit {\n"
    "{ {Root} root 0 0 0 0 0 0 0 0 0 0 0 0 3 }\n"
    "{ {Part A} a 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"
    "{ {Group} g 0 0 0 0 0 0 0 0 0 0 0 0 2 }\n"
    "{ {G one} g1 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"
    "{ {G two} g2 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"
    "{ {Part B} b 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"
    "}\n";

std::vector<KitPart *> order;

void setUp()
{
    appResetState(&gApp);
    kitInit(&gApp.kit);
    std::string dir = appKitPath(nullptr);
    std::string database = dir + "/database.tcl";
    fileMountMemory(database.c_str(), kDatabase, (long)strlen(kDatabase));
    kitReadScripts(&gApp.kit, dir.c_str());
    order.resize(kitTreeOrder(&gApp.kit, nullptr, 0));
    FUZZ_CHECK(order.size() == 6);
    kitTreeOrder(&gApp.kit, order.data(), (int)order.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int ready = 0;
    if (!ready) {
        setUp();
        ready = 1;
    }
    for (size_t i = 0; i < order.size(); i++) order[i]->inPlace = (int)(i & 1);
    gApp.difficulty = 2;
    std::string path = appKitPath("saved_state.dat");
    fileMountMemory(path.c_str(), data, (long)size);
    int used = appLoadProgress();

    unsigned sum = 0;
    for (size_t i = 2; i < size; i++) sum += data[i];
    int valid = size >= 3 && data[0] == 1 && (uint8_t)sum == data[1] && data[2] <= 3;
    for (size_t i = 3; valid && i < size && i - 3 < order.size(); i++) valid = data[i] <= 1;
    FUZZ_CHECK(used == valid);
    FUZZ_CHECK(gApp.difficulty == (used ? data[2] : 2));
    for (size_t i = 0; i < order.size(); i++) {
        int expected = used && i + 3 < size ? data[i + 3] : (int)(i & 1);
        FUZZ_CHECK(order[i]->inPlace == expected);
    }
    return 0;
}
