// KeyedTable: the one general container, a growable array of fixed-size
// element slots with an in-use flag and a key per slot.
#pragma once
#include <cstdint>

enum TableKind { TABLE_UNKEYED = 0, TABLE_BY_VALUE = 1, TABLE_BY_NAME = 2 };

struct TableIndex; // lookup index kept beside the slots (core_table.cpp)

struct KeyedTable {
    int32_t kind;       // 0 unkeyed, 1 keyed by value, 2 keyed by name
    void *keys;         // key array, one entry per slot
    int32_t cursor;     // slot of the current tableFirst/tableNext step
    int32_t count;      // slots in use
    int32_t elementSize;// bytes per element
    int32_t capacity;   // slots allocated, 0 until the first insert
    uint8_t *data;      // element array, capacity x elementSize bytes
    TableIndex *index;  // hash index and free-slot heap; never observable
};

// Longest name key kept (the slot's name buffer holds it and a zero).
enum { TABLE_NAME_MAX = 255 };

// 1, or 0 for an element size <= 0 or a kind outside 0..2. Allocates nothing.
int tableInit(KeyedTable *t, int elementSize, int kind);
// The element for the key (found or newly taken), or null. Kind 2 keys are
// name pointers cast to intptr_t; see the *Name wrappers below.
void *tableInsert(KeyedTable *t, intptr_t key);
// tableInsert for a caller that writes every byte of a new element at once:
// a never-used slot is not zeroed first, so its bytes are undefined until
// written. A found key answers its element as it is.
void *tableInsertOverwrite(KeyedTable *t, intptr_t key);
// n new elements for the keys first, first + 1, ... at once, in a value
// table that is still a plain run of consecutive keys (nothing removed)
// which first continues: answers the element of the first, the others
// following it in memory, their bytes undefined until written. Null, with
// the table unchanged, when it is in no such state or memory runs out.
void *tableAppendRun(KeyedTable *t, intptr_t first, int n);
// The first in-use element whose key matches, or null (always null for kind 0).
void *tableFind(KeyedTable *t, intptr_t key);
// Frees the matching slot: 1, or 0 when nothing matches or the key is <= 0.
int tableRemove(KeyedTable *t, intptr_t key);
// Iteration in slot order; keyOut receives the key value or the stored name.
void *tableFirst(KeyedTable *t, intptr_t *keyOut);
void *tableNext(KeyedTable *t, intptr_t *keyOut);
int tableCount(const KeyedTable *t);
// For a table keyed by value whose keys still run on by one from its first
// (no element ever freed out of order): 1, with the first key; the element
// of key first + i (0 <= i < count) is then slot i. Else 0.
int tableDenseFirst(const KeyedTable *t, intptr_t *first);
// Slot index (ordinal 0) or number of in-use slots before it, or -1.
int tableIndexOf(KeyedTable *t, intptr_t key, int ordinal);
// Element of slot n (ordinal 0) or the n-th in-use element, or null.
void *tableAt(KeyedTable *t, int n, int ordinal);
// Destination gets the header and its own copies of both arrays; 1.
int tableCopy(const KeyedTable *src, KeyedTable *dst);
// Releases both arrays and zeroes the header; 1.
int tableFree(KeyedTable *t);
// tableFree then tableInit with the old element size and kind; 1.
int tableClear(KeyedTable *t);

// The first in-use slot after slot (-1 starts), or -1 past the last one.
// Keeps no state, so loops over one table may nest; the element of a slot is
// tableAt(t, slot, 0):
//   for (int s = tableNextSlot(t, -1); s >= 0; s = tableNextSlot(t, s)) ...
int tableNextSlot(const KeyedTable *t, int slot);

// Name-key conveniences for kind 2 tables.
inline intptr_t tableNameKey(const char *name) { return (intptr_t)name; }
inline void *tableInsertName(KeyedTable *t, const char *n) { return tableInsert(t, (intptr_t)n); }
inline void *tableFindName(KeyedTable *t, const char *n) { return tableFind(t, (intptr_t)n); }
inline int tableRemoveName(KeyedTable *t, const char *n) { return tableRemove(t, (intptr_t)n); }
inline int tableIndexOfName(KeyedTable *t, const char *n, int ordinal) { return tableIndexOf(t, (intptr_t)n, ordinal); }
