// The kit state's lifetime and the queries on the kit tree. The walks keep
// their own stacks, so a deep tree from a hand-written script cannot run the
// call stack out.
#include "kit/kit.h"
#include <cstdlib>
#include <cstring>
#include <vector>

void kitInit(KitState *kit)
{
    if (!kit) return;
    memset(kit, 0, sizeof *kit);
    strcpy(kit->currentParent, "root");
    kit->actionIndex = -1;
}

void kitFree(KitState *kit)
{
    if (!kit) return;
    for (KitPart *p = kit->made; p;) {
        KitPart *older = p->made;
        free(p);
        p = older;
    }
    for (int i = 0; i < KIT_ACTION_MAX; i++) {
        for (KitMove *m = kit->actions[i]; m;) {
            KitMove *next = m->next;
            free(m);
            m = next;
        }
    }
    kitInit(kit);
}

KitPart *findPart(KitState *kit, const char *file)
{
    if (!kit || !file) return nullptr;
    if (!strcmp(file, "root")) return kit->root;
    // Pre-order: a record, its sub-parts, then its next sibling.
    std::vector<KitPart *> later;
    KitPart *p = kit->root;
    while (p) {
        if (!strcmp(p->file, file)) return p;
        if (p->first) {
            if (p->next) later.push_back(p->next);
            p = p->first;
        } else if (p->next) {
            p = p->next;
        } else if (!later.empty()) {
            p = later.back();
            later.pop_back();
        } else {
            p = nullptr;
        }
    }
    return nullptr;
}

int countMembers(const KitPart *part)
{
    int n = 0;
    if (part)
        for (const KitPart *m = part->first; m; m = m->next) n++;
    return n;
}

int countUnplaced(const KitPart *part)
{
    int n = 0;
    if (part)
        for (const KitPart *m = part->first; m; m = m->next)
            if (m->inPlace == 0) n++;
    return n;
}

int groupFull(const KitPart *part)
{
    if (!part) return 0;
    if (part->count == 0) return 1;
    return countMembers(part) == part->count;
}

int kitTreeOrder(KitState *kit, KitPart **out, int max)
{
    if (!kit) return 0;
    // Post-order over first/next links: go down the first sub-parts, emit a
    // record when its sub-parts are done, then continue with its sibling.
    std::vector<KitPart *> open;
    int n = 0;
    KitPart *p = kit->root;
    for (;;) {
        for (; p; p = p->first) open.push_back(p);
        if (open.empty()) break;
        KitPart *done = open.back();
        open.pop_back();
        if (out && n < max) out[n] = done;
        n++;
        p = done->next;
    }
    return n;
}
