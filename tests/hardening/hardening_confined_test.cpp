// Reads confined to the kit: every file a model names (children, pictures,
// cube-map faces) must lie inside the kit's root folder. Absolute names,
// ".." that leaves the root and symbolic links that lead out of it are
// refused with one line naming the file and line; the model loads without
// them. A folder inside the root, and a link that stays inside, still load.
#include "model/model.h"
#include "script/script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_tga.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *kQuad = "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\nlayer body 1 1 1 singlesided\n"
                    "uvees\n1 0 0\n2 1 0\n3 1 1\n4 0 1\ntriangles\n1 1 2 3 4\n";

std::string tga()
{
    return testTgaBytes(2, 2, 24, [](int, int) { return TestColour{9, 8, 7}; });
}

struct Tree {
    TestTempDir temp;
    std::string kit = temp.path + "/kit", outside = temp.path + "/outside";
    Tree()
    {
        mkdir(kit.c_str(), 0755);
        mkdir((kit + "/sub").c_str(), 0755);
        mkdir(outside.c_str(), 0755);
        std::string child = "points\n1 5 5 5\n";
        testWriteFile(kit + "/sub/wheel.mod", child);
        testWriteFile(outside + "/evil.mod", child);
        testWriteFile(kit + "/pic.tga", tga());
        testWriteFile(outside + "/secret.tga", tga());
        const char *faces[] = {"rt", "lf", "up", "dn", "bk", "ft"};
        for (const char *f : faces) testWriteFile(outside + "/sky_" + f + ".tga", tga());
        symlink((kit + "/pic.tga").c_str(), (kit + "/link_in.tga").c_str());
        symlink("../outside/secret.tga", (kit + "/link_out.tga").c_str());
        symlink("../outside", (kit + "/linkdir").c_str());
    }
};

struct Load {
    bool loaded;
    int children, images;
    std::string err;
};

Load loadWith(const Tree &t, const std::string &line)
{
    std::string path = t.kit + "/main.mod";
    testWriteFile(path, std::string(kQuad) + line + "\n");
    testing::internal::CaptureStderr();
    Model *m = modelLoad(path.c_str(), nullptr);
    Load r{m != nullptr, m ? tableCount(&m->children) : 0, m ? modelImageCount(m, "body") : 0,
           testing::internal::GetCapturedStderr()};
    modelFree(m);
    return r;
}

TEST(HardeningConfined, PathsFromModelDataStayInsideTheKit)
{
    Tree t;
    const int line = 14; // the case's line in main.mod
    struct Case {
        const char *what;
        std::string line;
        int children, images;
        std::string refused; // what the message names; "" when nothing is refused
    } cases[] = {
        {"a child in a sub-folder", "child sub/wheel 0 0 0 1 1 1 0 0 0", 1, 0, ""},
        {"a child up and out", "child ../outside/evil 0 0 0 1 1 1 0 0 0", 0, 0, "child \"../outside/evil\""},
        {"a child far up and out", "child ../../../outside/evil 0 0 0 1 1 1 0 0 0", 0, 0,
         "child \"../../../outside/evil\""},
        {"a child by absolute path", "child " + t.outside + "/evil 0 0 0 1 1 1 0 0 0", 0, 0,
         "child \"" + t.outside + "/evil\""},
        {"a child through a linked folder", "child linkdir/evil 0 0 0 1 1 1 0 0 0", 0, 0,
         "child \"linkdir/evil\""},
        {"a child down and back up, inside", "child sub/../sub/wheel 0 0 0 1 1 1 0 0 0", 1, 0, ""},
        {"a picture", "image 1 pic.tga smooth x y", 0, 1, ""},
        {"a link that stays inside", "image 1 link_in.tga smooth x y", 0, 1, ""},
        {"a link that leads out", "image 1 link_out.tga smooth x y", 0, 0, "image \"link_out.tga\""},
        {"the password file", "image 1 ../../../../etc/passwd smooth x y", 0, 0,
         "image \"../../../../etc/passwd\""},
        {"a picture by absolute path", "image " + t.outside + "/secret.tga x y", 0, 0,
         "image \"" + t.outside + "/secret.tga\""},
        {"cube-map faces outside", "image 1 ../outside/sky cubemap", 0, 0, "cube map face \"../outside/sky\""},
    };
    for (const Case &c : cases) {
        Load r = loadWith(t, c.line);
        ASSERT_TRUE(r.loaded) << c.what << ": " << (modelLastError() ? modelLastError() : "");
        EXPECT_EQ(c.children, r.children) << c.what;
        EXPECT_EQ(c.images, r.images) << c.what;
        if (c.refused.empty()) {
            EXPECT_EQ("", r.err) << c.what;
        } else {
            EXPECT_EQ(t.kit + "/main.mod:" + std::to_string(line) + ": " + c.refused +
                          " lies outside the kit folder " + t.kit + "/; not loaded\n",
                      r.err)
                << c.what;
        }
    }
}

TEST(HardeningConfined, AnExplicitRootWidensOrNarrowsTheKit)
{
    Tree t;
    // With the root one folder up, the outside folder is part of the kit.
    modelSetRoot(t.temp.path.c_str());
    Load wide = loadWith(t, "child ../outside/evil 0 0 0 1 1 1 0 0 0");
    EXPECT_EQ(1, wide.children) << wide.err;
    EXPECT_EQ("", wide.err);
    // With the root in the sub-folder, a top-level model outside it is refused.
    modelSetRoot((t.kit + "/sub").c_str());
    testing::internal::CaptureStderr();
    Model *m = modelLoad((t.kit + "/pic.tga").c_str(), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, m);
    ASSERT_NE(nullptr, modelLastError());
    EXPECT_NE(std::string::npos, std::string(modelLastError()).find("model lies outside the kit folder"));
    m = modelLoad((t.kit + "/sub/wheel.mod").c_str(), nullptr);
    EXPECT_NE(nullptr, m);
    modelFree(m);
    modelSetRoot(nullptr);
    // Back to the default: the folder of each top-level model.
    Load narrow = loadWith(t, "child ../outside/evil 0 0 0 1 1 1 0 0 0");
    EXPECT_EQ(0, narrow.children);
}

TEST(HardeningConfined, MemoryFilesAreConfinedByTheirNames)
{
    // Mounted files exist only by name: ".." and absolute names are judged
    // on the text alone.
    const std::string child = "points\n1 5 5 5\n";
    fileMountMemory("mk/kit/sub/in.mod", child.data(), (long)child.size());
    fileMountMemory("mk/out.mod", child.data(), (long)child.size());
    for (auto [line, kept] : {std::pair<const char *, int>{"child sub/in 0 0 0 1 1 1 0 0 0", 1},
                              {"child ../out 0 0 0 1 1 1 0 0 0", 0},
                              {"child /mk/out 0 0 0 1 1 1 0 0 0", 0}}) {
        std::string text = std::string(kQuad) + line + "\n";
        fileMountMemory("mk/kit/main.mod", text.data(), (long)text.size());
        testing::internal::CaptureStderr();
        Model *m = modelLoad("mk/kit/main.mod", nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(nullptr, m) << line;
        EXPECT_EQ(kept, tableCount(&m->children)) << line;
        EXPECT_EQ(kept ? std::string::npos : 0u, err.find("mk/kit/main.mod:14: child")) << line << err;
        modelFree(m);
    }
    fileUnmountAll();
}

} // namespace
