// KeyedTable: slot order, reuse of freed slots, growth, key kinds,
// iteration with removal, ordinals, copy, free and clear.
#include "core/core_table.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Item { int value; int other; };

// Zeroes the struct first and then initialises it, and hands it back by value. The init check is
// an EXPECT because gtest's ASSERT macros return without a value and so need a void function.
KeyedTable makeTable(int kind)
{
    KeyedTable t;
    memset(&t, 0, sizeof t);
    EXPECT_EQ(1, tableInit(&t, sizeof(Item), kind));
    return t;
}

// Turns an element pointer into its slot: the byte distance from the start of data divided by the
// element size, so with 8-byte elements a pointer 24 bytes in is slot 3. The element must belong
// to this table and be current. In calls such as slotOf(&t, tableInsert(...)) the insert runs
// before data is read here, so a growth during that insert is already accounted for.
int slotOf(KeyedTable *t, void *element)
{
    return (int)(((uint8_t *)element - t->data) / t->elementSize);
}

} // namespace

TEST(KeyedTable, InitRefusesBadArgumentsAndAllocatesNothing)
{
    // Indeterminate bytes until the init that succeeds, so the fields checked below must come from
    // that init.
    KeyedTable t;
    EXPECT_EQ(0, tableInit(&t, 0, 1));
    EXPECT_EQ(0, tableInit(&t, 4, 3));
    EXPECT_EQ(0, tableInit(&t, 4, -1));
    EXPECT_EQ(0, tableInit(nullptr, 4, 1));
    ASSERT_EQ(1, tableInit(&t, 4, 1));
    EXPECT_EQ(nullptr, t.data);
    EXPECT_EQ(0, t.capacity);
    EXPECT_EQ(0, tableCount(&t));
    // With no arrays allocated yet, iteration and lookup must still answer null. The key output of
    // tableFirst may be null.
    EXPECT_EQ(nullptr, tableFirst(&t, nullptr));
    EXPECT_EQ(nullptr, tableFind(&t, 1));
    tableFree(&t);
}

TEST(KeyedTable, NullTableAnswersFailureValues)
{
    EXPECT_EQ(nullptr, tableInsert(nullptr, 1));
    EXPECT_EQ(nullptr, tableFind(nullptr, 1));
    EXPECT_EQ(0, tableRemove(nullptr, 1));
    EXPECT_EQ(nullptr, tableFirst(nullptr, nullptr));
    EXPECT_EQ(nullptr, tableNext(nullptr, nullptr));
    EXPECT_EQ(0, tableCount(nullptr));
    // The failure value is -1 here because 0 is a valid index.
    EXPECT_EQ(-1, tableIndexOf(nullptr, 1, 0));
    EXPECT_EQ(nullptr, tableAt(nullptr, 0, 0));
    EXPECT_EQ(0, tableCopy(nullptr, nullptr));
    EXPECT_EQ(0, tableFree(nullptr));
    EXPECT_EQ(0, tableClear(nullptr));
}

TEST(KeyedTable, GrowsFrom16ByDoublingAndKeepsContents)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    // Each returned pointer is used at once and then dropped, since a later insert may grow the
    // table. Sixteen inserts fill the first allocation exactly; the next one has to double it.
    for (int k = 1; k <= 16; k++) ((Item *)tableInsert(&t, k))->value = k * 10;
    EXPECT_EQ(16, t.capacity);
    Item *seventeenth = (Item *)tableInsert(&t, 17);
    EXPECT_EQ(32, t.capacity);
    EXPECT_EQ(16, slotOf(&t, seventeenth));
    EXPECT_EQ(0, seventeenth->value); // new slots are zero bytes
    // Looks the elements up again instead of keeping pointers from before the growth.
    for (int k = 1; k <= 16; k++) EXPECT_EQ(k * 10, ((Item *)tableFind(&t, k))->value);
    EXPECT_EQ(17, tableCount(&t));
    tableFree(&t);
}

TEST(KeyedTable, InsertOfExistingKeyAnswersSameElement)
{
    KeyedTable byValue = makeTable(TABLE_BY_VALUE);
    void *a = tableInsert(&byValue, 42);
    // The second insert finds the key and hands back the same element, so callers can use insert
    // as find-or-add.
    EXPECT_EQ(a, tableInsert(&byValue, 42));
    EXPECT_EQ(1, tableCount(&byValue));
    tableFree(&byValue);

    KeyedTable unkeyed = makeTable(TABLE_UNKEYED);
    void *x = tableInsert(&unkeyed, 42);
    // In an unkeyed table the key identifies nothing: the same 42 takes a second slot, and find,
    // remove and index by key all answer their failure values below.
    EXPECT_NE(x, tableInsert(&unkeyed, 42));
    EXPECT_EQ(2, tableCount(&unkeyed));
    EXPECT_EQ(nullptr, tableFind(&unkeyed, 42));
    EXPECT_EQ(0, tableRemove(&unkeyed, 42));
    EXPECT_EQ(-1, tableIndexOf(&unkeyed, 42, 0));
    tableFree(&unkeyed);
}

TEST(KeyedTable, FreedSlotIsReusedFirstWithItsOldBytes)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    // With no slot freed yet, key k lands in slot k - 1.
    for (int k = 1; k <= 5; k++) ((Item *)tableInsert(&t, k))->value = k;
    EXPECT_EQ(1, tableRemove(&t, 4)); // slot 3
    EXPECT_EQ(0, tableRemove(&t, 4));
    EXPECT_EQ(nullptr, tableFind(&t, 4));
    Item *reused = (Item *)tableInsert(&t, 99);
    EXPECT_EQ(3, slotOf(&t, reused));
    // Insert does not clear a reused slot, so the value 4 of the removed element shows through. A
    // caller that wants zeroes must write them itself.
    EXPECT_EQ(4, reused->value);
    // Lowest free slot first, whatever the order of removal.
    tableRemove(&t, 5);
    // Slots 4 and 1 are now free, released in that order. The next inserts take 1, then 4, and
    // then slot 5, which has not been used before.
    tableRemove(&t, 2);
    EXPECT_EQ(1, slotOf(&t, tableInsert(&t, 100)));
    EXPECT_EQ(4, slotOf(&t, tableInsert(&t, 101)));
    EXPECT_EQ(5, slotOf(&t, tableInsert(&t, 102)));
    tableFree(&t);
}

// Zero and negative keys can be inserted and found, but remove answers 0 and leaves them in place.
// A loop that empties a table by removing whatever tableFirst reports would therefore not end on
// such keys.
TEST(KeyedTable, RemoveRefusesKeysZeroAndNegative)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    tableInsert(&t, 0);
    tableInsert(&t, -3);
    EXPECT_NE(nullptr, tableFind(&t, 0));
    EXPECT_NE(nullptr, tableFind(&t, -3));
    EXPECT_EQ(0, tableRemove(&t, 0));
    EXPECT_EQ(0, tableRemove(&t, -3));
    EXPECT_EQ(2, tableCount(&t));
    tableFree(&t);
}

TEST(KeyedTable, NameKeysAreExactAndCaseSensitive)
{
    KeyedTable t = makeTable(TABLE_BY_NAME);
    void *upper = tableInsertName(&t, "Wing");
    void *lower = tableInsertName(&t, "wing");
    // Both inserts stay within the first 16 slots, so the two pointers can be compared without a
    // growth in between.
    EXPECT_NE(upper, lower);
    EXPECT_EQ(upper, tableFindName(&t, "Wing"));
    EXPECT_EQ(nullptr, tableFindName(&t, "WING"));
    EXPECT_EQ(nullptr, tableInsertName(&t, nullptr));
    EXPECT_EQ(0, tableRemoveName(&t, nullptr));
    // For name keys the iteration writes the address of the stored name into this integer, hence
    // the cast back to a string below and the comparison of text, not of addresses.
    intptr_t key = 0;
    tableFirst(&t, &key);
    EXPECT_STREQ("Wing", (const char *)key);
    // A name longer than the buffer is cut, and finds the same slot again.
    std::string longName(300, 'n');
    // The 300 characters are cut the same way on both calls, which is why the second finds the
    // first one's slot.
    void *cut = tableInsertName(&t, longName.c_str());
    EXPECT_EQ(cut, tableInsertName(&t, longName.c_str()));
    // The iteration begun by tableFirst goes on after the inserts above: one step reaches "wing",
    // the second reaches the cut name in slot 2.
    tableNext(&t, &key);
    tableNext(&t, &key);
    EXPECT_EQ((size_t)TABLE_NAME_MAX, strlen((const char *)key));
    EXPECT_EQ(3, tableCount(&t));
    tableFree(&t);
}

TEST(KeyedTable, FirstInsertOfNullNameKeepsArrays)
{
    KeyedTable t = makeTable(TABLE_BY_NAME);
    // The null name is refused, yet the call still allocates the first 16 slots, and they stay
    // with the table. Hence a capacity of 16 with a count of 0, and something for tableFree to
    // release.
    EXPECT_EQ(nullptr, tableInsertName(&t, nullptr));
    EXPECT_EQ(16, t.capacity);
    EXPECT_EQ(0, tableCount(&t));
    tableFree(&t);
}

TEST(KeyedTable, IterationToleratesRemovingTheCurrentElement)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    for (int k = 1; k <= 6; k++) ((Item *)tableInsert(&t, k))->value = k;
    std::string seen;
    intptr_t key;
    // The position is kept by the table, not by the caller: key is just an output, refreshed at
    // each step, and may be null as in the calls after the loop.
    for (Item *e = (Item *)tableFirst(&t, &key); e; e = (Item *)tableNext(&t, &key)) {
        seen += std::to_string(e->value);
        // Removes the element the iteration stands on. Keys 2, 4 and 6 go, yet every value is
        // still seen once, because the next step continues from the slot and does not need it to
        // be in use.
        if (key % 2 == 0) tableRemove(&t, key);
    }
    EXPECT_EQ("123456", seen);
    // Once past the end, further steps keep answering null and do not start over.
    EXPECT_EQ(nullptr, tableNext(&t, nullptr));
    EXPECT_EQ(nullptr, tableNext(&t, nullptr));
    EXPECT_EQ(3, tableCount(&t));
    // The emptying idiom.
    while (tableFirst(&t, &key)) tableRemove(&t, key);
    EXPECT_EQ(0, tableCount(&t));
    tableFree(&t);
}

TEST(KeyedTable, OrdinalsSkipFreeSlots)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    tableInsert(&t, 10);
    tableInsert(&t, 11);
    ((Item *)tableInsert(&t, 12))->value = 7;
    tableRemove(&t, 11); // slots 0 and 2 in use
    // The last argument chooses the numbering: 1 counts elements in use, 0 gives the raw slot. Key
    // 12 lies in slot 2 with one used slot before it, so it is ordinal 1 but slot 2.
    EXPECT_EQ(1, tableIndexOf(&t, 12, 1));
    EXPECT_EQ(2, tableIndexOf(&t, 12, 0));
    EXPECT_EQ(-1, tableIndexOf(&t, 11, 0));
    EXPECT_EQ(7, ((Item *)tableAt(&t, 1, 1))->value);
    // Slot 1 is free and answers null, although ordinal 1 exists. Ordinal 2 on the next line is
    // null because just two elements are left.
    EXPECT_EQ(nullptr, tableAt(&t, 1, 0));
    EXPECT_EQ(nullptr, tableAt(&t, 2, 1));
    EXPECT_EQ(nullptr, tableAt(&t, 16, 0)); // beyond capacity - 1
    EXPECT_EQ(nullptr, tableAt(&t, -1, 1));
    tableFree(&t);
}

TEST(KeyedTable, CopyOwnsItsArraysAndIndex)
{
    KeyedTable t = makeTable(TABLE_BY_NAME);
    ((Item *)tableInsertName(&t, "a"))->value = 1;
    ((Item *)tableInsertName(&t, "b"))->value = 2;
    // Leaves slot 0 free before the copy, so that the copy has to carry over the free slot as well
    // as the elements.
    tableRemoveName(&t, "a");
    KeyedTable c;
    // The junk bytes show that tableCopy does not read its destination. A destination that already
    // holds arrays must be freed beforehand, or they are lost.
    memset(&c, 0xAB, sizeof c); // overwritten, not released
    ASSERT_EQ(1, tableCopy(&t, &c));
    EXPECT_NE(t.data, c.data);
    EXPECT_EQ(2, ((Item *)tableFindName(&c, "b"))->value);
    EXPECT_EQ(nullptr, tableFindName(&c, "a"));
    EXPECT_EQ(0, slotOf(&c, tableInsertName(&c, "z"))); // the copy reuses slot 0 too
    // The insert into the copy must not reach the source, neither through shared slots nor through
    // a shared index.
    EXPECT_EQ(nullptr, tableFindName(&t, "z"));
    tableFree(&t);
    tableFree(&c);
}

TEST(KeyedTable, FreeRefusesInsertsUntilInitAndClearKeepsKind)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    tableInsert(&t, 1);
    // Free also resets the kind and the element size, and inserts are refused until tableInit sets
    // them again.
    EXPECT_EQ(1, tableFree(&t));
    EXPECT_EQ(0, t.kind);
    EXPECT_EQ(0, t.elementSize);
    EXPECT_EQ(nullptr, tableInsert(&t, 1));
    tableInit(&t, sizeof(Item), TABLE_BY_VALUE);
    tableInsert(&t, 1);
    // Clear drops the elements but keeps size and kind, so the insert below works without another
    // init.
    EXPECT_EQ(1, tableClear(&t));
    EXPECT_EQ((int)sizeof(Item), t.elementSize);
    EXPECT_EQ(TABLE_BY_VALUE, t.kind);
    EXPECT_EQ(0, tableCount(&t));
    EXPECT_NE(nullptr, tableInsert(&t, 1));
    tableFree(&t);
}

TEST(KeyedTable, MatchesAPlainSlotScanUnderRandomOperations)
{
    // A reference model of the documented behaviour: slots scanned linearly.
    struct Ref { bool used; intptr_t key; int value; };
    std::vector<Ref> ref;
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    // A fixed seed makes every run replay the same operations, so a failure can be repeated.
    unsigned s = 12345;
    for (int step = 0; step < 20000; step++) {
        s = s * 1103515245u + 12345u;
        // Keys run from 1 to 300, all positive because remove refuses the others. So few keys over
        // 20000 steps give many repeats and reused slots.
        intptr_t key = 1 + (s >> 16) % 300;
        // Two bits of the state, zero in one case of four, so about three operations in four are
        // inserts.
        bool insert = ((s >> 8) & 3) != 0;
        int refSlot = -1;
        for (size_t i = 0; i < ref.size(); i++)
            if (ref[i].used && ref[i].key == key) { refSlot = (int)i; break; }
        if (insert) {
            Item *e = (Item *)tableInsert(&t, key);
            // A key not yet held takes the lowest free slot of the model, or a new one at its end.
            // The value is written just in this case, so a repeated insert must leave the older
            // step number in the element.
            if (refSlot < 0) {
                for (size_t i = 0; i < ref.size(); i++)
                    if (!ref[i].used) { refSlot = (int)i; break; }
                if (refSlot < 0) { ref.push_back(Ref{false, 0, 0}); refSlot = (int)ref.size() - 1; }
                ref[refSlot].used = true;
                ref[refSlot].key = key;
                ref[refSlot].value = step;
                e->value = step;
            }
            // Compares the exact slot, not just whether the key is present, so a change in the
            // order of reuse fails here.
            ASSERT_EQ(refSlot, slotOf(&t, e));
        } else {
            ASSERT_EQ(refSlot >= 0 ? 1 : 0, tableRemove(&t, key));
            if (refSlot >= 0) ref[refSlot].used = false;
        }
    }
    int n = 0;
    std::vector<int> refSlots, slots;
    for (size_t i = 0; i < ref.size(); i++)
        if (ref[i].used) {
            // The n-th used slot of the model must be ordinal n of the table, whatever free slots
            // lie between.
            Item *e = (Item *)tableAt(&t, n++, 1);
            ASSERT_NE(nullptr, e);
            EXPECT_EQ(ref[i].value, e->value);
            refSlots.push_back((int)i);
        }
    EXPECT_EQ(n, tableCount(&t));
    for (int slot = tableNextSlot(&t, -1); slot >= 0; slot = tableNextSlot(&t, slot))
        slots.push_back(slot);
    EXPECT_EQ(refSlots, slots);
    tableFree(&t);
}

TEST(KeyedTable, NextSlotVisitsInUseSlotsInOrderAndNests)
{
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    EXPECT_EQ(-1, tableNextSlot(nullptr, -1));
    EXPECT_EQ(-1, tableNextSlot(&t, -1)); // nothing allocated yet
    for (int k = 1; k <= 20; k++) ((Item *)tableInsert(&t, k))->value = k;
    // Key k sits in slot k - 1, so the multiples of 3 that stay are in slots 2, 5 and so on up to
    // 17.
    for (int k = 1; k <= 20; k++)
        if (k % 3) tableRemove(&t, k); // slots 2, 5, 8, 11, 14, 17 stay
    std::string seen;
    // The position lives in the caller's variable, so loops can nest, which tableFirst and
    // tableNext with their one position per table do not allow. Starting the inner loop at a gives
    // each pair once: six slots make 5 + 4 + 3 + 2 + 1 = 15 pairs.
    for (int a = tableNextSlot(&t, -1); a >= 0; a = tableNextSlot(&t, a))
        for (int b = tableNextSlot(&t, a); b >= 0; b = tableNextSlot(&t, b))
            seen += std::to_string(((Item *)tableAt(&t, a, 0))->value) + "-" +
                    std::to_string(((Item *)tableAt(&t, b, 0))->value) + " ";
    EXPECT_EQ("3-6 3-9 3-12 3-15 3-18 6-9 6-12 6-15 6-18 9-12 9-15 9-18 12-15 12-18 15-18 ",
              seen);
    // Any start below -1 starts at the beginning; the last slot and beyond end.
    EXPECT_EQ(2, tableNextSlot(&t, -7));
    // Slot 17 is the last one in use, and 1000 lies beyond the capacity of 32; both end the walk.
    EXPECT_EQ(-1, tableNextSlot(&t, 17));
    EXPECT_EQ(-1, tableNextSlot(&t, 1000));
    // Removing the current slot does not disturb the step to the next one.
    std::string kept;
    for (int s = tableNextSlot(&t, -1); s >= 0; s = tableNextSlot(&t, s)) {
        int value = ((Item *)tableAt(&t, s, 0))->value;
        kept += std::to_string(value) + " ";
        if (value % 2 == 0) tableRemove(&t, value);
    }
    EXPECT_EQ("3 6 9 12 15 18 ", kept);
    EXPECT_EQ(3, tableCount(&t));
    // Keys 6, 12 and 18 were removed above, so the step from slot 2 passes the freed slot 5 and
    // lands on 8.
    EXPECT_EQ(8, tableNextSlot(&t, 2));
    tableClear(&t);
    EXPECT_EQ(-1, tableNextSlot(&t, -1));
    tableFree(&t);
}

namespace {

// A reference of the documented behaviour: slots scanned linearly, freed
// slots reused lowest first with their old bytes, new slots all zero.
struct RefTable {
    // Removal just clears used. The bytes stay, because a reused slot has to show them again.
    struct Slot { bool used; intptr_t key; std::string bytes; };
    std::vector<Slot> slots;
    int find(intptr_t key) const
    {
        for (size_t i = 0; i < slots.size(); i++)
            if (slots[i].used && slots[i].key == key) return (int)i;
        return -1;
    }
};

// An array of bytes has no padding, so whole elements can be compared byte for byte.
struct Wide { unsigned char bytes[40]; };

// The explicit length matters: without it the string would stop at the first zero byte, and a new
// element is all zeroes.
std::string bytesOf(const void *e) { return std::string((const char *)e, sizeof(Wide)); }

// Every observable answer of the table against the reference.
void expectLikeReference(KeyedTable *t, const RefTable &ref, const std::vector<intptr_t> &probes,
                         const std::string &where)
{
    int count = 0;
    std::vector<int> refSlots;
    for (size_t i = 0; i < ref.slots.size(); i++)
        if (ref.slots[i].used) {
            refSlots.push_back((int)i);
            count++;
        }
    // A failed ASSERT leaves this function but not its caller, so later steps still run and
    // report.
    ASSERT_EQ(count, tableCount(t)) << where;
    std::vector<int> slots;
    intptr_t key = 0;
    for (void *e = tableFirst(t, &key); e; e = tableNext(t, &key)) {
        int slot = (int)(((uint8_t *)e - t->data) / t->elementSize);
        slots.push_back(slot);
        // Guards the indexing of the reference on the next lines.
        ASSERT_LT((size_t)slot, ref.slots.size()) << where;
        EXPECT_EQ(ref.slots[slot].key, key) << where;
        EXPECT_EQ(ref.slots[slot].bytes, bytesOf(e)) << where << " slot " << slot;
    }
    EXPECT_EQ(refSlots, slots) << where;
    // The n-th used slot must give the same element pointer by raw slot and by ordinal.
    for (size_t n = 0; n < refSlots.size(); n++) {
        EXPECT_EQ(tableAt(t, refSlots[n], 0), tableAt(t, (int)n, 1)) << where;
    }
    // Runs to the table's capacity, so slots the reference has not reached yet must read as free.
    for (int s = 0; s < t->capacity; s++) {
        bool used = s < (int)ref.slots.size() && ref.slots[s].used;
        EXPECT_EQ(used, tableAt(t, s, 0) != nullptr) << where << " slot " << s;
    }
    EXPECT_EQ(nullptr, tableAt(t, (int)refSlots.size(), 1)) << where;
    for (intptr_t probe : probes) {
        int slot = ref.find(probe);
        void *e = tableFind(t, probe);
        EXPECT_EQ(slot, e ? (int)(((uint8_t *)e - t->data) / t->elementSize) : -1) << where << " key " << probe;
        EXPECT_EQ(slot, tableIndexOf(t, probe, 0)) << where;
        // The ordinal of a key is the number of used slots before its own: with slots 0 and 2 in
        // use, the key in slot 2 has ordinal 1.
        int before = 0;
        for (int s : refSlots)
            if (s < slot) before++;
        EXPECT_EQ(slot < 0 ? -1 : before, tableIndexOf(t, probe, 1)) << where;
    }
}

struct Op { char what; intptr_t key; }; // 'i' insert, 'r' remove

// Replays the operations on a table and on the reference together. Do not remove a held key of 0
// or below in such a list: the reference would drop it, while the table refuses.
void runAgainstReference(const char *name, const std::vector<Op> &ops)
{
    KeyedTable t;
    memset(&t, 0, sizeof t);
    ASSERT_EQ(1, tableInit(&t, sizeof(Wide), TABLE_BY_VALUE));
    RefTable ref;
    std::vector<intptr_t> probes;
    for (const Op &op : ops) {
        // Each key is probed with both its neighbours, so lookups just outside a run of keys are
        // tested too. The neighbours are computed unsigned because signed overflow is undefined.
        probes.push_back(op.key);
        probes.push_back((intptr_t)((uintptr_t)op.key + 1)); // keys wrap around as the table's do
        probes.push_back((intptr_t)((uintptr_t)op.key - 1));
    }
    int step = 0;
    for (const Op &op : ops) {
        // The label counts from 0, but step is already one higher afterwards, which is what the
        // comparison with ops.size() below relies on.
        std::string where = std::string(name) + " step " + std::to_string(step++);
        int refSlot = ref.find(op.key);
        if (op.what == 'i') {
            void *e = tableInsert(&t, op.key);
            ASSERT_NE(nullptr, e) << where;
            if (refSlot < 0) {
                for (size_t i = 0; i < ref.slots.size() && refSlot < 0; i++)
                    if (!ref.slots[i].used) refSlot = (int)i;
                if (refSlot < 0) {
                    ref.slots.push_back(RefTable::Slot{false, 0, std::string(sizeof(Wide), '\0')});
                    refSlot = (int)ref.slots.size() - 1;
                }
                ref.slots[refSlot].used = true;
                ref.slots[refSlot].key = op.key;
                // Checked before the element is filled: zeroes in a new slot, the former bytes in
                // a reused one.
                ASSERT_EQ(ref.slots[refSlot].bytes, bytesOf(e)) << where << ": new or reused bytes";
                // The fill byte lies between 1 and 250, so a used element cannot be mistaken for a
                // new one.
                memset(e, 1 + step % 250, sizeof(Wide)); // the caller fills it
                ref.slots[refSlot].bytes = bytesOf(e);
            }
            ASSERT_EQ(refSlot, (int)(((uint8_t *)e - t.data) / t.elementSize)) << where;
            // The reference does not shrink on removal, so its size is the highest slot count
            // reached. With 17 slots the loop gives 32.
            int capacity = 16;
            while (capacity < (int)ref.slots.size()) capacity *= 2;
            EXPECT_EQ(capacity, t.capacity) << where;
        } else {
            EXPECT_EQ(refSlot >= 0 ? 1 : 0, tableRemove(&t, op.key)) << where;
            if (refSlot >= 0) ref.slots[refSlot].used = false;
        }
        // The full comparison costs every probe times every slot, so long lists are compared less
        // often. The last step is compared in either case.
        int every = ops.size() > 500 ? 97 : 7;
        if (step % every == 0 || step == (int)ops.size()) expectLikeReference(&t, ref, probes, where);
    }
    // A copy answers the same and is independent of its source.
    KeyedTable copy;
    ASSERT_EQ(1, tableCopy(&t, &copy));
    expectLikeReference(&copy, ref, probes, std::string(name) + " copy");
    // No list below uses this key, so finding it in the source would mean that the two tables
    // share something.
    tableInsert(&copy, 123456789);
    EXPECT_EQ(nullptr, tableFind(&t, 123456789)) << name;
    tableFree(&copy);
    tableFree(&t);
}

std::vector<Op> sequence(intptr_t first, int n)
{
    std::vector<Op> ops;
    // Unsigned addition lets a run pass the largest key: starting at INTPTR_MAX - 2, the fourth
    // key is INTPTR_MIN.
    for (int i = 0; i < n; i++) ops.push_back(Op{'i', (intptr_t)((uintptr_t)first + (uintptr_t)i)});
    return ops;
}

std::vector<Op> operator+(std::vector<Op> a, const std::vector<Op> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(KeyedTable, RunsOfDenseKeysBehaveAsAPlainSlotScan)
{
    // Keys that follow the pattern (the n-th key is the first plus n) and
    // every way of leaving it: a gap, a key below the first, a repeat, a
    // removal, sizes across the doublings; then the same table goes on.
    runAgainstReference("from 1", sequence(1, 300));
    runAgainstReference("from -5 through 0", sequence(-5, 40));
    runAgainstReference("repeats stay dense", sequence(1, 20) + sequence(1, 20) + sequence(21, 20));
    // Key 40 takes slot 17 ahead of its turn. The run from 18 to 67 then meets it again and must
    // find it there, so 41 lands in slot 40.
    runAgainstReference("a gap", sequence(1, 17) + std::vector<Op>{{'i', 40}} + sequence(18, 50));
    runAgainstReference("below the first", sequence(10, 33) + std::vector<Op>{{'i', 9}, {'i', 1}} +
                                               sequence(43, 10));
    // Removing 5 and 1 frees slots 4 and 0. Then 65 takes slot 0, 66 takes slot 4 and 67 opens
    // slot 64; of the keys 1 to 6, just 1 and 5 are new again and take slots 65 and 66.
    runAgainstReference("a removal", sequence(1, 64) + std::vector<Op>{{'r', 5}, {'r', 1}, {'r', 99}} +
                                         sequence(65, 3) + sequence(1, 6));
    // The first removal meets a table without arrays, the second a key one past the end of the
    // run.
    runAgainstReference("removing a missing key first", std::vector<Op>{{'r', 3}} + sequence(1, 5) +
                                                            std::vector<Op>{{'r', 6}} + sequence(6, 30));
    runAgainstReference("around the largest key",
                        sequence(INTPTR_MAX - 2, 6) + std::vector<Op>{{'r', INTPTR_MAX}} + sequence(1, 3));
    std::vector<Op> mixed;
    unsigned s = 99;
    for (int i = 0; i < 3000; i++) {
        s = s * 1103515245u + 12345u;
        int r = (s >> 16) % 100;
        // Nine operations in ten insert a key that rises by one every second step, so i = 2 and i
        // = 3 both give key 2. The rest use a scattered key up to 2000, half of them to insert and
        // half to remove.
        intptr_t key = r < 90 ? 1 + i / 2 : 1 + (intptr_t)((s >> 8) % 2000);
        mixed.push_back(Op{r < 95 ? 'i' : 'r', key});
    }
    runAgainstReference("mostly dense with removals", mixed);
}

TEST(KeyedTable, NewSlotsReadAsZeroOverReusedMemory)
{
    // Memory freed by earlier tables comes back dirty; a new slot's element
    // must still be all zero bytes, through every growth, for every kind.
    for (int round = 0; round < 3; round++) {
        std::vector<KeyedTable> dirty(4);
        for (KeyedTable &d : dirty) {
            memset(&d, 0, sizeof d);
            tableInit(&d, sizeof(Wide), TABLE_BY_VALUE);
            for (int k = 1; k <= 5000; k++) memset(tableInsert(&d, k * 3), 0xEE, sizeof(Wide));
        }
        // Freed before the tables under test allocate, so the allocator can hand the filled blocks
        // back to them.
        for (KeyedTable &d : dirty) tableFree(&d);
        for (int kind : {TABLE_UNKEYED, TABLE_BY_VALUE, TABLE_BY_NAME}) {
            KeyedTable t;
            memset(&t, 0, sizeof t);
            tableInit(&t, sizeof(Wide), kind);
            for (int k = 1; k <= 3000; k++) {
                intptr_t key = round == 1 ? k * 7 : k; // dense, then scattered keys
                std::string name = "n" + std::to_string(key);
                void *e = kind == TABLE_BY_NAME ? tableInsertName(&t, name.c_str()) : tableInsert(&t, key);
                ASSERT_NE(nullptr, e);
                ASSERT_EQ(std::string(sizeof(Wide), '\0'), bytesOf(e)) << "kind " << kind << " key " << key;
                // Filled with non-zero bytes, so a growth that spilled old contents into new slots
                // would show at a later insert.
                memset(e, 0x5A, sizeof(Wide));
                if (kind == TABLE_BY_NAME) {
                    EXPECT_EQ(k - 1, tableIndexOfName(&t, name.c_str(), 0));
                }
            }
            EXPECT_EQ(3000, tableCount(&t));
            // 3000 elements do not fit in 2048 slots, so the doubling from 16 stops at 4096.
            EXPECT_EQ(4096, t.capacity);
            tableFree(&t);
        }
    }
}

TEST(KeyedTable, AppendRunMatchesInsertingEachKeyInTurn)
{
    // Runs of new keys appended at once against the same keys inserted one
    // by one: count, capacity, slot of every key, iteration order; and a
    // table that the run does not continue is left as it was.
    struct Case { intptr_t start; int before; int run; };
    // The runs end below, at and just past the first 16 slots, cross several doublings, follow
    // negative keys, and start on a table that is exactly full.
    const Case cases[] = {{1, 0, 1}, {1, 0, 16}, {1, 0, 17}, {1, 5, 300}, {-3, 12, 20}, {7, 16, 16}};
    for (const Case &c : cases) {
        KeyedTable a = makeTable(TABLE_BY_VALUE), b = makeTable(TABLE_BY_VALUE);
        for (int i = 0; i < c.before; i++) {
            tableInsert(&a, c.start + i);
            tableInsert(&b, c.start + i);
        }
        // Answers the first element of the run, with the others directly behind it: run[i] belongs
        // to key start + before + i. The pointer is used up before the next insert into a, which
        // may move the array.
        Item *run = (Item *)tableAppendRun(&a, c.start + c.before, c.run);
        ASSERT_NE(nullptr, run) << c.start << " " << c.before << " " << c.run;
        for (int i = 0; i < c.run; i++) {
            run[i] = Item{i, -i};
            *(Item *)tableInsert(&b, c.start + c.before + i) = Item{i, -i};
        }
        EXPECT_EQ(tableCount(&b), tableCount(&a));
        EXPECT_EQ(b.capacity, a.capacity);
        for (int i = 0; i < c.before + c.run; i++) {
            intptr_t key = c.start + i;
            EXPECT_EQ(tableIndexOf(&b, key, 0), tableIndexOf(&a, key, 0)) << key;
            if (i >= c.before) {
                EXPECT_EQ(i - c.before, ((Item *)tableFind(&a, key))->value) << key;
            }
        }
        // The table goes on as a plain one: the next key and a gap.
        EXPECT_EQ(slotOf(&b, tableInsert(&b, 1000)), slotOf(&a, tableInsert(&a, 1000)));
        tableFree(&a);
        tableFree(&b);
    }
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    for (int k = 1; k <= 10; k++) tableInsert(&t, k);
    // After keys 1 to 10 the run must start at 11, the last key plus one. A refused run adds
    // nothing, as the count of 10 below confirms.
    EXPECT_EQ(nullptr, tableAppendRun(&t, 12, 3)) << "a gap";
    EXPECT_EQ(nullptr, tableAppendRun(&t, 5, 3)) << "keys it holds";
    EXPECT_EQ(nullptr, tableAppendRun(&t, 11, 0)) << "an empty run";
    EXPECT_EQ(10, tableCount(&t));
    tableRemove(&t, 10);
    // Key 10 would follow 9 again, but a table that has had a removal takes no run.
    EXPECT_EQ(nullptr, tableAppendRun(&t, 10, 2)) << "after a removal";
    KeyedTable names = makeTable(TABLE_BY_NAME);
    EXPECT_EQ(nullptr, tableAppendRun(&names, 1, 2)) << "name keys";
    EXPECT_EQ(nullptr, tableAppendRun(nullptr, 1, 2));
    tableFree(&t);
    tableFree(&names);
}

TEST(KeyedTable, InsertOverwriteFindsKeysAndTakesSlotsLikeInsert)
{
    // The same slots and elements as tableInsert; a found key keeps its
    // element's bytes; a freed slot is reused first.
    KeyedTable a = makeTable(TABLE_BY_VALUE), b = makeTable(TABLE_BY_VALUE);
    for (intptr_t key : {3, 4, 5, 9, 4, 100}) {
        // A rise in the count is how the caller tells a new element from a found one. A new
        // element is written whole here, and nothing is assumed about its earlier bytes.
        int before = tableCount(&b);
        Item *x = (Item *)tableInsert(&a, key), *y = (Item *)tableInsertOverwrite(&b, key);
        ASSERT_NE(nullptr, y);
        EXPECT_EQ(slotOf(&a, x), slotOf(&b, y)) << key;
        if (tableCount(&b) > before) *y = Item{(int)key, 0};
        else EXPECT_EQ((int)key, y->value) << "a found key keeps its element";
    }
    EXPECT_EQ(5, tableCount(&b));
    EXPECT_EQ(4, ((Item *)tableInsertOverwrite(&b, 4))->value);
    // Key 5 held slot 2 in both tables, so 77 must take slot 2 in both.
    tableRemove(&a, 5);
    tableRemove(&b, 5);
    EXPECT_EQ(slotOf(&a, tableInsert(&a, 77)), slotOf(&b, tableInsertOverwrite(&b, 77)));
    tableFree(&a);
    tableFree(&b);
}

TEST(KeyedTable, DenseFirstAnswersWhileKeysRunOnByOne)
{
    intptr_t first = -1;
    KeyedTable t = makeTable(TABLE_BY_VALUE);
    // An empty table has no first key to report.
    EXPECT_EQ(0, tableDenseFirst(&t, &first)); // empty
    for (intptr_t key = 5; key < 45; key++) ASSERT_NE(nullptr, tableInsert(&t, key));
    ASSERT_EQ(1, tableDenseFirst(&t, &first));
    EXPECT_EQ(5, first);
    // Key first + i is slot i, as the lookup finds it.
    for (int i = 0; i < tableCount(&t); i++) EXPECT_EQ(i, slotOf(&t, tableFind(&t, first + i))) << i;
    // The run covered keys 5 to 44, so 100 breaks the rule that key first + i is in slot i.
    ASSERT_NE(nullptr, tableInsert(&t, 100)); // a gap ends the run
    EXPECT_EQ(0, tableDenseFirst(&t, &first));
    tableFree(&t);

    KeyedTable removed = makeTable(TABLE_BY_VALUE);
    for (intptr_t key = 1; key <= 10; key++) ASSERT_NE(nullptr, tableInsert(&removed, key));
    // Slot 2 is now free in the middle of the run, so its keys no longer stand for slots without a
    // gap.
    ASSERT_EQ(1, tableRemove(&removed, 3));
    EXPECT_EQ(0, tableDenseFirst(&removed, &first));
    tableFree(&removed);

    KeyedTable names = makeTable(TABLE_BY_NAME);
    // The plain insert takes a name as well when its address is passed as the key.
    ASSERT_NE(nullptr, tableInsert(&names, (intptr_t) "a"));
    EXPECT_EQ(0, tableDenseFirst(&names, &first));
    tableFree(&names);
    EXPECT_EQ(0, tableDenseFirst(nullptr, &first));
}
