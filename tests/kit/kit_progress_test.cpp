// Saved progress: the tree order, the byte layout with its checksum, and
// every reason a file is refused.
#include "tests/kit/kit_test_util.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct KitProgress : ::testing::Test {
    KitState kit;
    void SetUp() override { kitInit(&kit); }
    void TearDown() override { kitFree(&kit); }
    void read(const std::string &text) { ASSERT_EQ(kitTestRead(&kit, kitReadDatabase, text), 1); }
    std::vector<uint8_t> bytes(int difficulty)
    {
        long size = -1;
        uint8_t *b = kitProgressBytes(&kit, difficulty, &size);
        std::vector<uint8_t> out(b, b + (b ? size : 0));
        free(b);
        return out;
    }
    std::string order()
    {
        std::vector<KitPart *> parts(kitTreeOrder(&kit, nullptr, 0));
        kitTreeOrder(&kit, parts.data(), (int)parts.size());
        std::string out;
        for (KitPart *p : parts) out += (out.empty() ? "" : " ") + std::string(p->file);
        return out;
    }
    void readThreeRecords() { read(kitTestRecord("Root", "top", 2) + kitTestRecord("A", "a", 0) + kitTestRecord("B", "b", 0)); }
};

TEST_F(KitProgress, ThreeRecordKitGivesTheFiveByteFile)
{
    readThreeRecords();
    EXPECT_EQ(order(), "a b top");
    findPart(&kit, "a")->inPlace = 1;
    EXPECT_EQ(bytes(3), (std::vector<uint8_t>{1, 4, 3, 1, 0}));
}

TEST_F(KitProgress, TreeOrderIsPostOrder)
{
    read(kitTestRecord("Root", "top", 1) + kitTestRecord("G", "g", 2) +
         kitTestRecord("G1", "g1", 0) + kitTestRecord("G2", "g2", 0));
    EXPECT_EQ(order(), "g1 g2 g top");
    findPart(&kit, "g2")->inPlace = 1;
    findPart(&kit, "g")->inPlace = 1;
    EXPECT_EQ(bytes(1), (std::vector<uint8_t>{1, 3, 1, 0, 1, 1}));
}

TEST_F(KitProgress, ChecksumWrapsModulo256AndDifficultyIsItsLowByte)
{
    std::string text = kitTestRecord("Root", "top", 300);
    for (int i = 0; i < 300; i++) text += kitTestRecord("P", "p" + std::to_string(i), 0);
    read(text);
    for (KitPart *p = kit.root->first; p; p = p->next) p->inPlace = 1;
    std::vector<uint8_t> b = bytes(2 + 256);
    ASSERT_EQ(b.size(), 303u); // n + 2 for 301 records: a kit of any size fits
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[1], (2 + 300) % 256);
}

TEST_F(KitProgress, EmptyKitHasNoBytes)
{
    long size = -1;
    EXPECT_EQ(kitProgressBytes(&kit, 2, &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(KitProgress, ApplyRestoresDifficultyAndFlags)
{
    readThreeRecords();
    const uint8_t file[] = {1, 4, 3, 1, 0};
    int32_t difficulty = 2;
    EXPECT_EQ(kitProgressApply(&kit, file, sizeof file, &difficulty), 1);
    EXPECT_EQ(difficulty, 3);
    EXPECT_EQ(findPart(&kit, "a")->inPlace, 1);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 0);
    EXPECT_EQ(kit.root->inPlace, 0);
}

TEST_F(KitProgress, RefusedFilesChangeNothing)
{
    readThreeRecords();
    struct Case { const char *why; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {1}},
        {"two bytes", {1, 0}},
        {"version 2", {2, 4, 3, 1, 0}},
        {"version 0", {0, 4, 3, 1, 0}},
        {"checksum changed", {1, 5, 3, 1, 0}},
        {"flag changed", {1, 4, 3, 0, 0}},
        {"difficulty above 3", {1, 5, 4, 1, 0}},
        {"flag above 1", {1, 5, 3, 2, 0}},
    };
    for (const Case &c : cases) {
        int32_t difficulty = 2;
        EXPECT_EQ(kitProgressApply(&kit, c.bytes.data(), (long)c.bytes.size(), &difficulty), 0) << c.why;
        EXPECT_EQ(difficulty, 2) << c.why;
        EXPECT_EQ(findPart(&kit, "a")->inPlace, 0) << c.why;
        EXPECT_EQ(findPart(&kit, "b")->inPlace, 0) << c.why;
    }
    int32_t difficulty = 2;
    EXPECT_EQ(kitProgressApply(&kit, nullptr, 5, &difficulty), 0);
}

TEST_F(KitProgress, ShortAndLongFilesUseWhatFits)
{
    readThreeRecords();
    // Written for a kit of fewer records: the flags it holds, the rest loose.
    const uint8_t shorter[] = {1, 4, 3, 1};
    int32_t difficulty = 2;
    EXPECT_EQ(kitProgressApply(&kit, shorter, sizeof shorter, &difficulty), 1);
    EXPECT_EQ(difficulty, 3);
    EXPECT_EQ(findPart(&kit, "a")->inPlace, 1);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 0);
    // Header only: the difficulty and no flags.
    findPart(&kit, "a")->inPlace = 0;
    const uint8_t header[] = {1, 1, 1};
    EXPECT_EQ(kitProgressApply(&kit, header, sizeof header, &difficulty), 1);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(findPart(&kit, "a")->inPlace, 0);
    // For a larger kit: bytes left over after the last record are ignored,
    // whatever they hold; the root takes the byte that reaches it.
    const uint8_t longer[] = {1, 246, 0, 0, 1, 1, 250, 250};
    EXPECT_EQ(kitProgressApply(&kit, longer, sizeof longer, &difficulty), 1);
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 1);
    EXPECT_EQ(kit.root->inPlace, 1);
}

TEST_F(KitProgress, SaveAndLoadThroughAFile)
{
    readThreeRecords();
    KitTempDir temp;
    const std::string &dir = temp.path;
    std::string path = dir + "/saved_state.dat";
    int32_t difficulty = 2;
    EXPECT_EQ(kitLoadProgress(&kit, path.c_str(), &difficulty), 0); // missing
    findPart(&kit, "b")->inPlace = 1;
    ASSERT_EQ(kitSaveProgress(&kit, 1, path.c_str()), 1);
    EXPECT_EQ(testReadFile(path), std::string("\x01\x02\x01\x00\x01", 5));
    findPart(&kit, "b")->inPlace = 0;
    EXPECT_EQ(kitLoadProgress(&kit, path.c_str(), &difficulty), 1);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(findPart(&kit, "b")->inPlace, 1);
    // A save that cannot be written leaves nothing behind and answers 0.
    EXPECT_EQ(kitSaveProgress(&kit, 1, (dir + "/none/saved_state.dat").c_str()), 0);
    // A corrupted file on disk is ignored.
    ASSERT_TRUE(testWriteFile(path, std::string("\x01\x09\x01\x00\x01", 5)));
    difficulty = 2;
    EXPECT_EQ(kitLoadProgress(&kit, path.c_str(), &difficulty), 0);
    EXPECT_EQ(difficulty, 2);
}

} // namespace
