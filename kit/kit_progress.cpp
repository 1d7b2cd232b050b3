// The saved-progress layout: version 1, a checksum byte, the difficulty and
// one in-place byte per record in tree order, the root's left out.
#include "kit/kit.h"
#include "platform/platform.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

enum { PROGRESS_VERSION = 1, PROGRESS_HEADER = 2, DIFFICULTY_MAX = 3 };

// Sum modulo 256 of the bytes from the difficulty on.
static uint8_t kitChecksum(const uint8_t *bytes, long size)
{
    unsigned sum = 0;
    for (long i = PROGRESS_HEADER; i < size; i++) sum += bytes[i];
    return (uint8_t)sum;
}

static std::vector<KitPart *> kitOrderList(KitState *kit)
{
    std::vector<KitPart *> order(kitTreeOrder(kit, nullptr, 0));
    if (!order.empty()) kitTreeOrder(kit, order.data(), (int)order.size());
    return order;
}

uint8_t *kitProgressBytes(KitState *kit, int difficulty, long *size)
{
    if (size) *size = 0;
    if (!kit) return nullptr;
    std::vector<KitPart *> order = kitOrderList(kit);
    long n = (long)order.size();
    if (n == 0) return nullptr;
    // Sized to the kit, so a kit of any size fits: n + 2 bytes are saved.
    uint8_t *bytes = (uint8_t *)malloc(n + 2);
    if (!bytes) return nullptr;
    bytes[0] = PROGRESS_VERSION;
    bytes[2] = (uint8_t)difficulty;
    for (long i = 0; i + 1 < n; i++) bytes[3 + i] = (uint8_t)order[i]->inPlace;
    bytes[1] = kitChecksum(bytes, n + 2);
    if (size) *size = n + 2;
    return bytes;
}

int kitProgressApply(KitState *kit, const uint8_t *bytes, long size, int32_t *difficulty)
{
    if (!kit || !bytes || size < 3) return 0;
    if (bytes[0] != PROGRESS_VERSION) return 0;
    if (kitChecksum(bytes, size) != bytes[1]) return 0;
    if (bytes[2] > DIFFICULTY_MAX) return 0;
    std::vector<KitPart *> order = kitOrderList(kit);
    long flags = size - 3;
    long used = flags < (long)order.size() ? flags : (long)order.size();
    // Only values the saver writes are taken; check all before changing any.
    for (long i = 0; i < used; i++)
        if (bytes[3 + i] > 1) return 0;
    if (difficulty) *difficulty = bytes[2];
    for (long i = 0; i < used; i++) order[i]->inPlace = bytes[3 + i];
    return 1;
}

int kitSaveProgress(KitState *kit, int difficulty, const char *path)
{
    if (!path) return 0;
    long size = 0;
    uint8_t *bytes = kitProgressBytes(kit, difficulty, &size);
    if (!bytes) return 0;
    int ok = fileSave(path, bytes, size);
    free(bytes);
    if (!ok)
        fprintf(stderr, "Progress not saved: %s: %s\n", platformPrintable(path).c_str(),
                platformLastWriteError());
    return ok;
}

int kitLoadProgress(KitState *kit, const char *path, int32_t *difficulty)
{
    if (!kit || !path || !fileExists(path)) return 0;
    long size = 0;
    const char *why = nullptr;
    char *bytes = fileLoadLimit(path, KIT_PROGRESS_MAX, &size, &why);
    if (!bytes) {
        fprintf(stderr, "Progress not read: %s: %s\n", platformPrintable(path).c_str(), why);
        return 0;
    }
    int used = kitProgressApply(kit, (const uint8_t *)bytes, size, difficulty);
    free(bytes);
    return used;
}
