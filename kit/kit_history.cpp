// This session's placements, for taking them back and placing them again,
// and the count of placed records that the progress line shows.
#include "kit/kit.h"
#include <cstdlib>
#include <vector>

void kitHistoryInit(KitHistory *history)
{
    if (!history) return;
    history->entries = nullptr;
    history->count = history->cursor = history->capacity = 0;
}

void kitHistoryClear(KitHistory *history)
{
    if (!history) return;
    free(history->entries);
    kitHistoryInit(history);
}

int kitHistoryPush(KitHistory *history, const KitPlacement *placement)
{
    if (!history || !placement || !placement->part) return 0;
    // A new placement ends what could be placed again.
    history->count = history->cursor;
    if (history->count == history->capacity) {
        int capacity = history->capacity ? history->capacity * 2 : 32;
        void *grown = realloc(history->entries, (size_t)capacity * sizeof(KitPlacement));
        if (!grown) return 0;
        history->entries = (KitPlacement *)grown;
        history->capacity = capacity;
    }
    history->entries[history->count++] = *placement;
    history->cursor = history->count;
    return 1;
}

const KitPlacement *kitHistoryUndo(KitHistory *history)
{
    if (!history || history->cursor <= 0) return nullptr;
    return &history->entries[--history->cursor];
}

const KitPlacement *kitHistoryRedo(KitHistory *history)
{
    if (!history || history->cursor >= history->count) return nullptr;
    return &history->entries[history->cursor++];
}

KitPart *kitGroupAfterPlacement(KitState *kit, KitPart *group)
{
    if (!kit || !kit->root) return nullptr;
    KitPart *root = kit->root;
    if (!group) return root;
    // A group with nothing left to place hands over to its parent.
    while (group != root && countUnplaced(group) == 0) {
        group = findPart(kit, group->parent);
        if (!group) return root;
    }
    return group;
}

int kitPlacedCount(KitState *kit, int *total)
{
    if (total) *total = 0;
    if (!kit || !kit->root) return 0;
    std::vector<KitPart *> order((size_t)kitTreeOrder(kit, nullptr, 0));
    kitTreeOrder(kit, order.data(), (int)order.size());
    // Every record but the root is placed once: a single part, or a
    // sub-assembly as one piece into its parent.
    int placed = 0, n = 0;
    for (KitPart *p : order) {
        if (p == kit->root) continue;
        n++;
        if (p->inPlace) placed++;
    }
    if (total) *total = n;
    return placed;
}
