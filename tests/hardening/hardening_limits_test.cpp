// Size limits before reading: every reader looks at the size of the file it
// opened (a sparse 4 GiB file costs nothing on disk) and refuses one too large
// for its kind before it allocates for it, with one line on standard error
// or a reader message naming the file. Files just within the limits are read.
#include "image/image_tga.h"
#include "kit/kit.h"
#include "model/model.h"
#include "script/script.h"
#include "tests/support/alloc_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const long long kHuge = 4LL << 30; // 4 GiB

// Writes bytes, then stretches the file to size with a hole (no disk used).
bool writeSparse(const std::string &path, const std::string &bytes, long long size)
{
    if (!testWriteFile(path, bytes)) return false;
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, (off_t)size) == 0;
    close(fd);
    return ok;
}

struct Refusal {
    bool refused;
    size_t largest; // largest single allocation while reading
    std::string err;
};

template <typename Fn> Refusal probe(Fn fn)
{
    Refusal r{false, 0, ""};
    testing::internal::CaptureStderr();
    r.largest = allocProbeLargestDuring([&] { r.refused = fn(); });
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

const size_t kSmall = 4u << 20; // far below any of the huge files

TEST(HardeningLimits, HugeTgaFilesAreRefusedFromTheirHeader)
{
    TestTempDir t;
    struct Case {
        const char *what;
        std::string head;
        long long size;
        const char *message;
    } cases[] = {
        {"a 2 x 2 image in a 4 GiB file", testTgaHeader(2, 2, 24) + std::string(12, 'p'), kHuge,
         "TGA file is larger than its image needs: "},
        {"a refused type in a 4 GiB file", testTgaHeader(2, 2, 24, 0, 10), kHuge,
         "TGA file is not type 2 (true color, uncompressed): "},
        {"more than 64 KiB past the pixels", testTgaHeader(2, 2, 24) + std::string(12, 'p'),
         18 + 12 + (64 << 10) + 1, "TGA file is larger than its image needs: "},
        {"the largest image, which would need more than 64 MiB", testTgaHeader(32767, 32767, 32),
         kHuge, "TGA file is larger than its image needs: "},
        {"shorter than the header promises", testTgaHeader(100, 100, 24), 18 + 29999,
         "TGA read failed: "},
    };
    for (const Case &c : cases) {
        std::string path = t.path + "/icon.tga";
        ASSERT_TRUE(writeSparse(path, c.head, c.size)) << c.what;
        const char *message = nullptr;
        Refusal r = probe([&] {
            TgaImage *image = gluiReadTGAPath(path.c_str(), &message);
            gluiFreeTGA(image);
            return image == nullptr;
        });
        EXPECT_TRUE(r.refused) << c.what;
        EXPECT_LT(r.largest, kSmall) << c.what;
        ASSERT_NE(nullptr, message) << c.what;
        EXPECT_EQ(std::string(c.message) + path, message) << c.what;
    }
    // Within the slack (a footer) the picture reads as before.
    std::string path = t.path + "/ok.tga";
    std::string bytes = testTgaBytes(2, 2, 24, [](int, int) { return TestColour{1, 2, 3}; });
    ASSERT_TRUE(writeSparse(path, bytes, (long long)bytes.size() + (64 << 10)));
    const char *message = nullptr;
    TgaImage *image = gluiReadTGAPath(path.c_str(), &message);
    ASSERT_NE(nullptr, image) << (message ? message : "");
    EXPECT_EQ(2, image->width);
    EXPECT_EQ(1, image->pixels[0]);
    gluiFreeTGA(image);
}

TEST(HardeningLimits, HugeProgressScriptAndModelFilesAreRefusedUnread)
{
    TestTempDir t;
    // A kit of one part, so progress has something to apply to.
    ASSERT_TRUE(testWriteFile(t.path + "/database.tcl", "{ {Root} root 0 0 0 0 0 0 0 0 0 0 0 0 1 }\n"
                                                        "{ {Part} part 0 0 0 0 0 0 0 0 0 0 0 0 0 }\n"));
    KitState kit;
    kitInit(&kit);
    kitReadScripts(&kit, t.path.c_str());
    ASSERT_NE(nullptr, kit.root);

    std::string progress = t.path + "/saved_state.dat";
    ASSERT_TRUE(writeSparse(progress, std::string("\x01\x01\x00\x01", 4), kHuge));
    int32_t difficulty = 2;
    Refusal r = probe([&] { return kitLoadProgress(&kit, progress.c_str(), &difficulty) == 0; });
    EXPECT_TRUE(r.refused);
    EXPECT_LT(r.largest, kSmall);
    EXPECT_EQ(0u, r.err.find("Progress not read: " + progress + ": file larger than")) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ(0, kit.root->first->inPlace);
    // A progress file at the limit's edge is still read (and refused for its bytes only).
    ASSERT_TRUE(writeSparse(progress, std::string("\x01\x01\x00\x01", 4), KIT_PROGRESS_MAX));
    r = probe([&] { return kitLoadProgress(&kit, progress.c_str(), &difficulty) == 0; });
    EXPECT_EQ(std::string::npos, r.err.find("larger")) << r.err;

    // A kit script over 16 MiB: not read, one line naming it.
    std::string script = t.path + "/actions.tcl";
    ASSERT_TRUE(writeSparse(script, "{ Action a 1\n", kHuge));
    r = probe([&] { return scriptRead(script.c_str(), "#", 1, kitReadActions, &kit) == 0; });
    EXPECT_TRUE(r.refused);
    EXPECT_LT(r.largest, kSmall);
    EXPECT_EQ(script + ": file larger than 16777216 bytes (4294967296 bytes), not read\n", r.err);
    EXPECT_EQ(-1, kit.actionIndex);
    kitFree(&kit);

    // A model file over the per-load budget: the load fails with the reason.
    std::string model = t.path + "/big.mod";
    ASSERT_TRUE(writeSparse(model, "points\n1 0 0 0\n", kHuge));
    r = probe([&] {
        Model *m = modelLoad(model.c_str(), nullptr);
        modelFree(m);
        return m == nullptr;
    });
    EXPECT_TRUE(r.refused);
    EXPECT_LT(r.largest, kSmall);
    ASSERT_NE(nullptr, modelLastError());
    EXPECT_EQ(model + ": file larger than 67108864 bytes (4294967296 bytes), not read",
              modelLastError());
}

TEST(HardeningLimits, FileLoadChecksTheOpenedFile)
{
    TestTempDir t;
    std::string path = t.path + "/big";
    ASSERT_TRUE(writeSparse(path, "x", kHuge));
    long size = -1;
    const char *why = nullptr;
    Refusal r = probe([&] { return fileLoadLimit(path.c_str(), 1000, &size, &why) == nullptr; });
    EXPECT_TRUE(r.refused);
    EXPECT_LT(r.largest, kSmall);
    EXPECT_EQ(kHuge, size);
    ASSERT_NE(nullptr, why);
    EXPECT_EQ("file larger than 1000 bytes (4294967296 bytes)", std::string(why));
    // The plain load has a limit too.
    r = probe([&] { return fileLoad(path.c_str(), &size) == nullptr; });
    EXPECT_TRUE(r.refused);
    EXPECT_LT(r.largest, kSmall);
    // At the limit the bytes are read.
    ASSERT_TRUE(writeSparse(path, "x", 1000));
    char *data = fileLoadLimit(path.c_str(), 1000, &size, &why);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(1000, size);
    EXPECT_EQ('x', data[0]);
    free(data);
}

} // namespace
