// KeyedTable: slots with in-use flags, filled lowest-free-first. Every
// observable behaviour (slot order, reuse of freed slots with their old
// bytes, doubling from 16) is that of a plain slot scan, but lookups and
// inserts take constant time:
// - While nothing was removed and each value key was the first key plus
//   the number of keys before it (point numbers and serials as files and
//   adders make them), slot i holds key first + i: lookups are arithmetic
//   and there is no index at all. Unkeyed tables always stay this way.
// - Otherwise a hash index and a min-heap of freed slots sit beside the
//   slots (built the first time a key breaks the pattern or an entry is
//   removed; name tables have one from their first insert).
// Slots at or above the high-water mark have never been used: the arrays
// grow without filling them, and a slot's element is zeroed when it is
// first taken, so a new element still reads as zero bytes.
#include "core/core_table.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

struct ValueKey { int32_t inUse; intptr_t key; };
struct NameKey { int32_t inUse; char name[TABLE_NAME_MAX + 1]; };

} // namespace

// Open-addressing hash from key to slot: linear probing over a power-of-two
// array, one cache line per lookup in the common case. The keys themselves
// stay in the table's key array; the index holds a hash and the slot.
struct IndexEntry {
    intptr_t key;  // kind 1: the key value itself, so a hit needs no other memory
    uint32_t hash; // 0 marks an empty bucket (real hashes are forced non-zero)
    int32_t slot;  // -1 marks a removed entry (tombstone)
};

struct TableIndex {
    std::vector<IndexEntry> buckets; // size is a power of two, or 0
    int32_t used = 0;                // live entries plus tombstones
    std::vector<int32_t> freed;      // min-heap of free slots below highWater
    int32_t highWater = 0;           // slots >= highWater have never been used
};

// Slots below this have been used; the rest hold whatever memory held.
// Without an index the in-use slots are exactly 0 .. count - 1.
static int32_t usedSlots(const KeyedTable *t) { return t->index ? t->index->highWater : t->count; }

static size_t entrySize(int kind) { return kind == TABLE_BY_NAME ? sizeof(NameKey) : sizeof(ValueKey); }

static int32_t *slotFlag(const KeyedTable *t, int slot)
{
    return (int32_t *)((uint8_t *)t->keys + entrySize(t->kind) * slot);
}

static ValueKey *valueEntry(const KeyedTable *t, int slot) { return (ValueKey *)t->keys + slot; }
static NameKey *nameEntry(const KeyedTable *t, int slot) { return (NameKey *)t->keys + slot; }
static uint8_t *element(const KeyedTable *t, int slot) { return t->data + (size_t)t->elementSize * slot; }

static uint32_t mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    uint32_t h = (uint32_t)x;
    return h ? h : 1;
}

// Name keys are kept cut to the buffer; lookups cut the same way.
static uint32_t hashName(const char *name, size_t *length)
{
    uint64_t h = 1469598103934665603ull;
    size_t n = 0;
    for (; n < TABLE_NAME_MAX && name[n]; n++) h = (h ^ (unsigned char)name[n]) * 1099511628211ull;
    *length = n;
    return mix(h);
}

// Integer keys keep their order in the low bits, so runs of sequential keys
// (point indices, serials) sit in neighbouring buckets; the shifted terms
// break up strides of powers of two.
static uint32_t hashKey(const KeyedTable *t, intptr_t key, size_t *length)
{
    if (t->kind == TABLE_BY_NAME) return hashName((const char *)key, length);
    uint64_t k = (uint64_t)key;
    uint32_t h = (uint32_t)(k ^ (k >> 32));
    h ^= (h >> 11) ^ (h >> 22);
    return h ? h : 1;
}

static bool slotMatches(const KeyedTable *t, int slot, intptr_t key, size_t length)
{
    if (t->kind == TABLE_BY_NAME) {
        const char *stored = nameEntry(t, slot)->name;
        return memcmp(stored, (const char *)key, length) == 0 && stored[length] == '\0';
    }
    return valueEntry(t, slot)->key == key;
}

// Bucket holding the key, or -1.
static int64_t indexLookup(const KeyedTable *t, intptr_t key)
{
    TableIndex *ix = t->index;
    if (!ix || ix->buckets.empty()) return -1;
    size_t length = 0;
    uint32_t h = hashKey(t, key, &length);
    size_t mask = ix->buckets.size() - 1;
    for (size_t b = h & mask;; b = (b + 1) & mask) {
        const IndexEntry &e = ix->buckets[b];
        if (e.hash == 0) return -1;
        if (e.hash != h || e.slot < 0) continue;
        if (t->kind == TABLE_BY_VALUE ? e.key == key : slotMatches(t, e.slot, key, length)) return (int64_t)b;
    }
}

static void indexPlace(TableIndex *ix, intptr_t key, uint32_t h, int32_t slot)
{
    size_t mask = ix->buckets.size() - 1;
    size_t b = h & mask;
    while (ix->buckets[b].hash != 0) b = (b + 1) & mask;
    ix->buckets[b] = IndexEntry{key, h, slot};
}

static void indexRehash(TableIndex *ix, size_t size)
{
    std::vector<IndexEntry> old;
    old.swap(ix->buckets);
    ix->buckets.assign(size, IndexEntry{0, 0, 0});
    ix->used = 0;
    for (const IndexEntry &e : old)
        if (e.hash != 0 && e.slot >= 0) {
            indexPlace(ix, e.key, e.hash, e.slot);
            ix->used++;
        }
}

static void indexAdd(const KeyedTable *t, intptr_t key, int32_t slot)
{
    TableIndex *ix = t->index;
    size_t size = ix->buckets.size();
    if ((size_t)(ix->used + 1) * 4 > size * 3) { // load above 3/4: grow or sweep tombstones
        size_t live = 0;
        for (const IndexEntry &e : ix->buckets) live += e.hash != 0 && e.slot >= 0;
        size_t want = 64;
        while (want < (live + 1) * 2) want *= 2;
        indexRehash(ix, want);
    }
    size_t length = 0;
    indexPlace(ix, t->kind == TABLE_BY_VALUE ? key : 0, hashKey(t, key, &length), slot);
    ix->used++;
}

static void indexPushFree(TableIndex *ix, int32_t slot)
{
    ix->freed.push_back(slot);
    std::push_heap(ix->freed.begin(), ix->freed.end(), std::greater<int32_t>());
}

// Builds the index over slots 0 .. high - 1 (after a copy, or when a table
// leaves the dense pattern); where two slots hold one key the lowest wins.
static int indexBuild(KeyedTable *t, int32_t high)
{
    t->index = new (std::nothrow) TableIndex();
    if (!t->index) return 0;
    t->index->highWater = high;
    for (int i = 0; i < high; i++) {
        if (!*slotFlag(t, i)) { indexPushFree(t->index, i); continue; }
        if (t->kind == TABLE_UNKEYED) continue;
        intptr_t key = t->kind == TABLE_BY_NAME ? (intptr_t)nameEntry(t, i)->name : valueEntry(t, i)->key;
        if (indexLookup(t, key) < 0) indexAdd(t, key, i);
    }
    return 1;
}

// Dense value table: slot of the key by arithmetic, or -1.
static int denseSlot(const KeyedTable *t, intptr_t key)
{
    if (t->count == 0) return -1;
    uintptr_t offset = (uintptr_t)key - (uintptr_t)valueEntry(t, 0)->key;
    return offset < (uintptr_t)t->count ? (int)offset : -1;
}

// A value key that continues the dense pattern goes into slot count.
static bool continuesDense(const KeyedTable *t, intptr_t key)
{
    return t->count == 0 || (uintptr_t)key - (uintptr_t)valueEntry(t, 0)->key == (uintptr_t)t->count;
}

int tableInit(KeyedTable *t, int elementSize, int kind)
{
    if (!t || elementSize <= 0 || kind < 0 || kind > 2) return 0;
    memset(t, 0, sizeof *t);
    t->elementSize = elementSize;
    t->kind = kind;
    return 1;
}

static int findSlot(const KeyedTable *t, intptr_t key)
{
    if (t->kind == TABLE_UNKEYED || (t->kind == TABLE_BY_NAME && !key)) return -1;
    if (!t->index) return t->kind == TABLE_BY_VALUE ? denseSlot(t, key) : -1;
    int64_t b = indexLookup(t, key);
    return b < 0 ? -1 : t->index->buckets[(size_t)b].slot;
}

// Doubles the arrays (16 at first). The new slots are left as they come:
// they lie above the high-water mark, and a slot is filled when first taken.
static int grow(KeyedTable *t)
{
    int32_t old = t->capacity;
    if (old > INT32_MAX / 2) return 0;
    int32_t cap = old ? old * 2 : 16;
    size_t es = entrySize(t->kind);
    uint8_t *data = (uint8_t *)realloc(t->data, (size_t)cap * t->elementSize);
    if (!data) return 0;
    t->data = data;
    void *keys = realloc(t->keys, es * cap);
    if (!keys) return 0;
    t->keys = keys;
    t->capacity = cap;
    return 1;
}

// Marks the slot in use with the key; a never-used slot's element is zeroed
// unless the caller writes all of it.
static void *takeSlot(KeyedTable *t, int32_t slot, intptr_t key, bool fresh, bool zeroFresh = true)
{
    if (fresh && zeroFresh) memset(element(t, slot), 0, (size_t)t->elementSize);
    if (t->kind == TABLE_BY_NAME) {
        NameKey *e = nameEntry(t, slot);
        size_t n = strnlen((const char *)key, TABLE_NAME_MAX);
        e->inUse = 1;
        memcpy(e->name, (const char *)key, n);
        e->name[n] = '\0';
        if (fresh) memset(e->name + n + 1, 0, TABLE_NAME_MAX - n);
        indexAdd(t, key, slot);
    } else {
        ValueKey *e = valueEntry(t, slot);
        e->inUse = 1;
        e->key = key;
        if (t->index && t->kind == TABLE_BY_VALUE) indexAdd(t, key, slot);
    }
    t->count++;
    return element(t, slot);
}

static void *insertSlot(KeyedTable *t, intptr_t key, bool zeroFresh)
{
    if (!t || t->elementSize <= 0) return nullptr;
    if (!t->data) {
        if (!grow(t)) return nullptr;
        // Name keys are hashed from the start; the other kinds begin dense.
        if (t->kind == TABLE_BY_NAME && !t->index && !indexBuild(t, 0)) return nullptr;
    } else {
        int found = findSlot(t, key);
        if (found >= 0) return element(t, found);
    }
    if (t->kind == TABLE_BY_NAME && !key) return nullptr;
    if (!t->index && t->kind == TABLE_BY_VALUE && !continuesDense(t, key) && !indexBuild(t, t->count))
        return nullptr;
    TableIndex *ix = t->index;
    if (!ix) { // dense: the next slot
        if (t->count >= t->capacity && !grow(t)) return nullptr;
        return takeSlot(t, t->count, key, true, zeroFresh);
    }
    if (!ix->freed.empty()) {
        std::pop_heap(ix->freed.begin(), ix->freed.end(), std::greater<int32_t>());
        int32_t slot = ix->freed.back();
        ix->freed.pop_back();
        return takeSlot(t, slot, key, false);
    }
    if (ix->highWater >= t->capacity && !grow(t)) return nullptr;
    return takeSlot(t, ix->highWater++, key, true, zeroFresh);
}

void *tableInsert(KeyedTable *t, intptr_t key) { return insertSlot(t, key, true); }

void *tableInsertOverwrite(KeyedTable *t, intptr_t key) { return insertSlot(t, key, false); }

void *tableAppendRun(KeyedTable *t, intptr_t first, int n)
{
    if (!t || t->elementSize <= 0 || t->kind != TABLE_BY_VALUE || t->index || n <= 0) return nullptr;
    if (!continuesDense(t, first) || (uintptr_t)first + (uintptr_t)n < (uintptr_t)first) return nullptr;
    if (t->count > INT32_MAX - n) return nullptr;
    while (t->capacity < t->count + n)
        if (!grow(t)) return nullptr;
    int32_t start = t->count;
    for (int i = 0; i < n; i++) {
        ValueKey *e = valueEntry(t, start + i);
        e->inUse = 1;
        e->key = first + i;
    }
    t->count += n;
    return element(t, start);
}

void *tableFind(KeyedTable *t, intptr_t key)
{
    if (!t || t->elementSize <= 0 || !t->data) return nullptr;
    int slot = findSlot(t, key);
    return slot >= 0 ? element(t, slot) : nullptr;
}

int tableRemove(KeyedTable *t, intptr_t key)
{
    if (!t || key <= 0 || !t->data || t->elementSize <= 0 || t->kind == TABLE_UNKEYED) return 0;
    if (t->kind == TABLE_BY_NAME && !key) return 0;
    // A dense table gets its index at the first removal that frees a slot.
    if (!t->index && (findSlot(t, key) < 0 || !indexBuild(t, t->count))) return 0;
    int64_t bucket = indexLookup(t, key);
    if (bucket < 0) return 0;
    int slot = t->index->buckets[(size_t)bucket].slot;
    t->index->buckets[(size_t)bucket].slot = -1; // tombstone
    if (t->kind == TABLE_BY_VALUE) {
        valueEntry(t, slot)->inUse = 0;
        valueEntry(t, slot)->key = 0;
    } else {
        nameEntry(t, slot)->inUse = 0;
    }
    indexPushFree(t->index, slot);
    t->count--;
    return 1;
}

static void *handOut(KeyedTable *t, intptr_t *keyOut)
{
    if (t->cursor >= t->capacity) return nullptr;
    if (keyOut) {
        if (t->kind == TABLE_BY_NAME) *keyOut = (intptr_t)nameEntry(t, t->cursor)->name;
        else *keyOut = valueEntry(t, t->cursor)->key;
    }
    return element(t, t->cursor);
}

static void advance(KeyedTable *t)
{
    int32_t limit = usedSlots(t);
    while (t->cursor < limit && !*slotFlag(t, t->cursor)) t->cursor++;
    if (t->cursor >= limit) t->cursor = t->capacity;
}

void *tableFirst(KeyedTable *t, intptr_t *keyOut)
{
    if (!t || t->elementSize <= 0 || !t->data || t->count == 0) return nullptr;
    t->cursor = 0;
    advance(t);
    return handOut(t, keyOut);
}

void *tableNext(KeyedTable *t, intptr_t *keyOut)
{
    if (!t || t->elementSize <= 0 || !t->data) return nullptr;
    if (t->cursor < t->capacity) t->cursor++;
    advance(t);
    return handOut(t, keyOut);
}

int tableCount(const KeyedTable *t)
{
    if (!t || !t->data || t->elementSize <= 0) return 0;
    return t->count;
}

int tableDenseFirst(const KeyedTable *t, intptr_t *first)
{
    if (!t || t->kind != TABLE_BY_VALUE || t->index || !t->data || t->elementSize <= 0 || t->count == 0)
        return 0;
    *first = valueEntry(t, 0)->key;
    return 1;
}

// Without freed slots the in-use slots are exactly 0 .. usedSlots - 1.
static bool noHoles(const KeyedTable *t) { return !t->index || t->index->freed.empty(); }

int tableIndexOf(KeyedTable *t, intptr_t key, int ordinal)
{
    if (!t || !t->data || t->elementSize <= 0) return -1;
    int slot = findSlot(t, key);
    if (slot < 0) return -1;
    if (!ordinal || noHoles(t)) return slot;
    int before = 0;
    for (int i = 0; i < slot; i++)
        if (*slotFlag(t, i)) before++;
    return before;
}

void *tableAt(KeyedTable *t, int n, int ordinal)
{
    if (!t || !t->data || t->elementSize <= 0 || n < 0 || n > t->capacity - 1 || t->count == 0) return nullptr;
    int32_t used = usedSlots(t);
    if (!ordinal) return n < used && *slotFlag(t, n) ? element(t, n) : nullptr;
    if (noHoles(t)) return n < used ? element(t, n) : nullptr;
    for (int i = 0; i < used; i++)
        if (*slotFlag(t, i) && n-- == 0) return element(t, i);
    return nullptr;
}

int tableCopy(const KeyedTable *src, KeyedTable *dst)
{
    if (!src || !dst) return 0;
    *dst = *src;
    dst->index = nullptr;
    dst->data = nullptr;
    dst->keys = nullptr;
    if (src->capacity > 0 && src->data) {
        // Slots above the high-water mark were never used: they are not read.
        size_t used = (size_t)usedSlots(src);
        dst->data = (uint8_t *)malloc((size_t)src->capacity * src->elementSize);
        dst->keys = malloc(entrySize(src->kind) * src->capacity);
        if (!dst->data || !dst->keys) {
            free(dst->data);
            free(dst->keys);
            memset(dst, 0, sizeof *dst);
            return 0;
        }
        memcpy(dst->data, src->data, used * src->elementSize);
        memcpy(dst->keys, src->keys, used * entrySize(src->kind));
        if (src->index && !indexBuild(dst, src->index->highWater)) {
            tableFree(dst);
            return 0;
        }
    }
    return 1;
}

int tableFree(KeyedTable *t)
{
    if (!t) return 0;
    free(t->data);
    free(t->keys);
    delete t->index;
    memset(t, 0, sizeof *t);
    return 1;
}

int tableClear(KeyedTable *t)
{
    if (!t) return 0;
    int size = t->elementSize, kind = t->kind;
    tableFree(t);
    tableInit(t, size, kind);
    return 1;
}

int tableNextSlot(const KeyedTable *t, int slot)
{
    if (!t || !t->data || t->elementSize <= 0 || t->count == 0) return -1;
    int32_t limit = usedSlots(t);
    for (int i = slot < 0 ? 0 : slot + 1; i < limit; i++)
        if (*slotFlag(t, i)) return i;
    return -1;
}
