// The kit state's lifetime and the queries on the kit tree. The walks keep
// their own stacks, so a deep tree from a hand-written script cannot run the
// call stack out.
#include "kit/kit.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// For each file name: the one linked record that has it, and how many do.
// With a single record the answer of the pre-order walk is known at once;
// duplicate names fall back to the walk, whose first match decides.
struct KitIndex {
    std::unordered_map<std::string, std::pair<KitPart *, int>> byFile;
};

void kitIndexLinked(KitState *kit, KitPart *part)
{
    if (!kit || !part) return;
    if (!kit->index) kit->index = new KitIndex();
    std::pair<KitPart *, int> &entry = kit->index->byFile[part->file];
    if (entry.second++ == 0) entry.first = part;
}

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
    delete kit->index;
    kit->index = nullptr;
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
    if (kit->index) {
        auto it = kit->index->byFile.find(file);
        if (it == kit->index->byFile.end()) return nullptr;
        if (it->second.second == 1) return it->second.first;
    }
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

void kitAddMember(KitPart *group, KitPart *part)
{
    if (!group || !part) return;
    if (group->last) group->last->next = part;
    else group->first = part;
    group->last = part;
    group->members++;
    part->group = group;
    part->level = group->level + 1;
}

int countMembers(const KitPart *part)
{
    return part ? part->members : 0;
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
    return part->members == part->count;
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
