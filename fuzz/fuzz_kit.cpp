// Fuzz target: the three kit-script readers. The input is split into
// database.tcl and, after "@@ custom.tcl" / "@@ actions.tcl" lines, the other
// two scripts. The kit is then walked as velmora-check --kit walks it: the
// tree, every record's lookups and counts, the actions, and a saved-progress
// round trip.
#include "fuzz/fuzz_files.h"
#include "kit/kit.h"
#include "script/script.h"
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

void checkText(const char *field, size_t size) { FUZZ_CHECK(memchr(field, 0, size) != nullptr); }

// Pre-order walk with its own stack; answers the records reached.
std::vector<KitPart *> walkTree(KitState *kit)
{
    std::vector<KitPart *> seen, open;
    if (kit->root) open.push_back(kit->root);
    while (!open.empty()) {
        KitPart *p = open.back();
        open.pop_back();
        FUZZ_CHECK((int)seen.size() < kit->madeCount); // a cycle would run past it
        seen.push_back(p);
        checkText(p->name, sizeof p->name);
        checkText(p->file, sizeof p->file);
        checkText(p->parent, sizeof p->parent);
        FUZZ_CHECK(countUnplaced(p) <= countMembers(p));
        FUZZ_CHECK(groupFull(p) == (p->count == 0 || countMembers(p) == p->count));
        std::vector<KitPart *> members;
        for (KitPart *m = p->first; m; m = m->next) members.push_back(m);
        // The kept counts and links agree with the walk, and the limits hold.
        FUZZ_CHECK((int)members.size() == countMembers(p));
        FUZZ_CHECK(members.empty() ? !p->last : p->last == members.back());
        FUZZ_CHECK(countMembers(p) <= KIT_MEMBERS_MAX && p->level < KIT_LEVELS_MAX);
        for (KitPart *m : members) FUZZ_CHECK(m->group == p && m->level == p->level + 1);
        for (size_t i = members.size(); i-- > 0;) open.push_back(members[i]);
    }
    return seen;
}

void checkActions(KitState *kit)
{
    FUZZ_CHECK(kit->actionCount >= 0);
    int count = kit->actionCount < KIT_ACTION_MAX ? kit->actionCount : KIT_ACTION_MAX;
    for (int i = 0; i < count; i++)
        for (KitMove *m = kit->actions[i]; m; m = m->next) {
            FUZZ_CHECK(m->kind >= KIT_XYZ && m->kind <= KIT_MOVE);
            for (float a : m->amounts) FUZZ_CHECK(std::isfinite(a) && std::fabs(a) <= KIT_AMOUNT_LIMIT);
            FUZZ_CHECK(std::isfinite(m->forwardDelay) && std::isfinite(m->backDelay));
            checkText(m->target, sizeof m->target);
        }
}

void checkProgressRoundTrip(KitState *kit, const std::vector<KitPart *> &reached)
{
    std::vector<KitPart *> order(kitTreeOrder(kit, nullptr, 0));
    FUZZ_CHECK(order.size() == reached.size());
    if (order.empty()) return;
    kitTreeOrder(kit, order.data(), (int)order.size());
    FUZZ_CHECK(order.back() == kit->root);
    for (size_t i = 0; i < order.size(); i++) order[i]->inPlace = (int)(i % 3 == 1);
    long size = 0;
    uint8_t *bytes = kitProgressBytes(kit, 3, &size);
    FUZZ_CHECK(bytes && size == (long)order.size() + 2);
    for (KitPart *p : order) p->inPlace = 0;
    int32_t difficulty = 0;
    FUZZ_CHECK(kitProgressApply(kit, bytes, size, &difficulty) == 1 && difficulty == 3);
    for (size_t i = 0; i + 1 < order.size(); i++) FUZZ_CHECK(order[i]->inPlace == (int)(i % 3 == 1));
    free(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<FuzzFile> files = fuzzSplitFiles(data, size, "database.tcl", 3);
    fuzzMountFiles(files, "kit");
    static KitState kit;
    kitInit(&kit);
    kitReadScripts(&kit, "kit");
    std::vector<KitPart *> reached = walkTree(&kit);
    for (KitPart *p : reached) {
        KitPart *found = findPart(&kit, p->file);
        FUZZ_CHECK(found != nullptr);
        if (strcmp(p->file, "root")) FUZZ_CHECK(!strcmp(found->file, p->file));
    }
    FUZZ_CHECK(findPart(&kit, "root") == kit.root);
    checkActions(&kit);
    checkProgressRoundTrip(&kit, reached);
    kitFree(&kit);
    fileUnmountAll();
    return 0;
}
