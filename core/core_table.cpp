// KeyedTable: slots with in-use flags, filled lowest-free-first. A hash
// index and a min-heap of freed slots sit beside the slots so that lookups
// and inserts take constant expected time; every observable behaviour
// (slot order, reuse of freed slots with their old bytes, doubling from 16)
// is that of a plain slot scan.
#include "core/core_table.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct ValueKey { int32_t inUse; intptr_t key; };
struct NameKey { int32_t inUse; char name[TABLE_NAME_MAX + 1]; };

} // namespace

struct TableIndex {
    std::unordered_map<intptr_t, int32_t> byValue;   // kind 1: key -> slot
    std::unordered_map<std::string, int32_t> byName; // kind 2: name -> slot
    std::vector<int32_t> freed;  // min-heap of free slots below highWater
    int32_t highWater = 0;       // slots >= highWater have never been used
};

static size_t entrySize(int kind) { return kind == TABLE_BY_NAME ? sizeof(NameKey) : sizeof(ValueKey); }

static int32_t *slotFlag(const KeyedTable *t, int slot)
{
    return (int32_t *)((uint8_t *)t->keys + entrySize(t->kind) * slot);
}

static ValueKey *valueEntry(const KeyedTable *t, int slot) { return (ValueKey *)t->keys + slot; }
static NameKey *nameEntry(const KeyedTable *t, int slot) { return (NameKey *)t->keys + slot; }
static uint8_t *element(const KeyedTable *t, int slot) { return t->data + (size_t)t->elementSize * slot; }

// Name keys are kept cut to the buffer; lookups cut the same way.
static std::string nameOf(const char *name)
{
    return std::string(name, strnlen(name, TABLE_NAME_MAX));
}

static void indexPushFree(TableIndex *ix, int32_t slot)
{
    ix->freed.push_back(slot);
    std::push_heap(ix->freed.begin(), ix->freed.end(), std::greater<int32_t>());
}

// Rebuilds the index from the slots (after a copy); the lowest slot wins.
static void indexBuild(KeyedTable *t)
{
    t->index = new TableIndex();
    int32_t high = 0;
    for (int i = 0; i < t->capacity; i++)
        if (*slotFlag(t, i)) high = i + 1;
    t->index->highWater = high;
    for (int i = 0; i < high; i++) {
        if (!*slotFlag(t, i)) { indexPushFree(t->index, i); continue; }
        if (t->kind == TABLE_BY_VALUE) t->index->byValue.emplace(valueEntry(t, i)->key, i);
        if (t->kind == TABLE_BY_NAME) t->index->byName.emplace(nameOf(nameEntry(t, i)->name), i);
    }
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
    if (!t->index) return -1;
    if (t->kind == TABLE_BY_VALUE) {
        auto it = t->index->byValue.find(key);
        return it == t->index->byValue.end() ? -1 : it->second;
    }
    if (t->kind == TABLE_BY_NAME && key) {
        auto it = t->index->byName.find(nameOf((const char *)key));
        return it == t->index->byName.end() ? -1 : it->second;
    }
    return -1;
}

static int grow(KeyedTable *t)
{
    int32_t old = t->capacity;
    int32_t cap = old ? old * 2 : 16;
    size_t es = entrySize(t->kind);
    uint8_t *data = (uint8_t *)realloc(t->data, (size_t)cap * t->elementSize);
    if (!data) return 0;
    t->data = data;
    void *keys = realloc(t->keys, es * cap);
    if (!keys) return 0;
    t->keys = keys;
    memset(t->data + (size_t)old * t->elementSize, 0, (size_t)(cap - old) * t->elementSize);
    memset((uint8_t *)t->keys + es * old, 0, es * (cap - old));
    t->capacity = cap;
    return 1;
}

void *tableInsert(KeyedTable *t, intptr_t key)
{
    if (!t || t->elementSize <= 0) return nullptr;
    if (!t->data) {
        if (!grow(t)) return nullptr;
        if (!t->index) t->index = new TableIndex();
    } else {
        int found = findSlot(t, key);
        if (found >= 0) return element(t, found);
    }
    if (t->kind == TABLE_BY_NAME && !key) return nullptr;
    TableIndex *ix = t->index;
    int32_t slot;
    if (!ix->freed.empty()) {
        std::pop_heap(ix->freed.begin(), ix->freed.end(), std::greater<int32_t>());
        slot = ix->freed.back();
        ix->freed.pop_back();
    } else {
        if (ix->highWater >= t->capacity && !grow(t)) return nullptr;
        slot = ix->highWater++;
    }
    if (t->kind == TABLE_BY_NAME) {
        NameKey *e = nameEntry(t, slot);
        std::string name = nameOf((const char *)key);
        e->inUse = 1;
        memcpy(e->name, name.c_str(), name.size() + 1);
        ix->byName[name] = slot;
    } else {
        ValueKey *e = valueEntry(t, slot);
        e->inUse = 1;
        e->key = key;
        if (t->kind == TABLE_BY_VALUE) ix->byValue[key] = slot;
    }
    t->count++;
    return element(t, slot);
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
    int slot = findSlot(t, key);
    if (slot < 0) return 0;
    if (t->kind == TABLE_BY_VALUE) {
        valueEntry(t, slot)->inUse = 0;
        valueEntry(t, slot)->key = 0;
        t->index->byValue.erase(key);
    } else {
        nameEntry(t, slot)->inUse = 0;
        t->index->byName.erase(nameOf((const char *)key));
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
    int32_t limit = t->index ? std::min(t->index->highWater, t->capacity) : t->capacity;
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

// Without freed slots the in-use slots are exactly 0 .. highWater - 1.
static bool noHoles(const KeyedTable *t) { return t->index && t->index->freed.empty(); }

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
    if (!ordinal) return *slotFlag(t, n) ? element(t, n) : nullptr;
    if (noHoles(t)) return n < t->index->highWater ? element(t, n) : nullptr;
    for (int i = 0; i < t->capacity; i++)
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
        size_t dataBytes = (size_t)src->capacity * src->elementSize;
        size_t keyBytes = entrySize(src->kind) * src->capacity;
        dst->data = (uint8_t *)malloc(dataBytes);
        dst->keys = malloc(keyBytes);
        if (!dst->data || !dst->keys) {
            free(dst->data);
            free(dst->keys);
            memset(dst, 0, sizeof *dst);
            return 0;
        }
        memcpy(dst->data, src->data, dataBytes);
        memcpy(dst->keys, src->keys, keyBytes);
        indexBuild(dst);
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
