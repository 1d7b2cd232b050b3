// The docs' examples: each model, the example kit and the progress file give
// exactly the velmora-check output kept beside them, and each example a page
// shows is the file itself. VELMORA_UPDATE_EXPECTED=1 rewrites the expected
// outputs (after a deliberate change of the checker's output).
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const std::string kDocs = VELMORA_DOCS_DIR;
const std::string kExamples = kDocs + "/examples";

struct RunResult {
    int code;
    std::string out, err;
};

// Runs velmora-check in folder with the arguments (quoted by the caller).
RunResult runCheck(const std::string &folder, const std::string &args)
{
    TestTempDir temp;
    std::string command = "cd '" + folder + "' && '" VELMORA_CHECK_BIN "' " + args + " >'" +
                          temp.path + "/out' 2>'" + temp.path + "/err'";
    int status = system(command.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testReadFile(temp.path + "/out");
    r.err = testReadFile(temp.path + "/err");
    return r;
}

bool updating()
{
    const char *update = getenv("VELMORA_UPDATE_EXPECTED");
    return update && !strcmp(update, "1");
}

// The output against the expected file; rewritten instead when updating.
void expectOutput(const RunResult &r, const std::string &expectedPath)
{
    if (updating()) {
        ASSERT_TRUE(testWriteFile(expectedPath, r.out)) << expectedPath;
        return;
    }
    std::string expected = testReadFile(expectedPath);
    ASSERT_FALSE(expected.empty()) << "no expected output " << expectedPath;
    EXPECT_EQ(r.out, expected) << expectedPath;
}

std::vector<std::string> listFiles(const std::string &folder, const std::string &suffix)
{
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every model example loads (or, named bad_*, fails) with exactly the
// output of NAME.json beside it.
TEST(DocsExamples, ModelsGiveTheirExpectedOutput)
{
    const std::string folder = kExamples + "/model";
    std::vector<std::string> models = listFiles(folder, ".mod");
    ASSERT_GE(models.size(), 5u) << folder;
    for (const std::string &name : models) {
        SCOPED_TRACE(name);
        RunResult r = runCheck(folder, "'" + name + "'");
        bool bad = name.compare(0, 4, "bad_") == 0;
        EXPECT_EQ(r.code, bad ? 1 : 0) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(bad ? "{\"ok\": false" : "{\"ok\": true, \"error\": null"),
                  std::string::npos) << r.out;
        expectOutput(r, folder + "/" + name.substr(0, name.size() - 4) + ".json");
    }
}

TEST(DocsExamples, ExampleKitLoadsEveryModel)
{
    RunResult r = runCheck(kExamples, "--kit kit --models");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\"model_errors\": [], \"warnings\": []"), std::string::npos) << r.out;
    expectOutput(r, kExamples + "/kit.json");
}

TEST(DocsExamples, ProgressFileIsApplied)
{
    RunResult r = runCheck(kExamples, "--kit kit --progress progress/saved_state.dat");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "") << "the example progress file was refused";
    EXPECT_TRUE(endsWith(r.out, "\"difficulty\": 1, \"warnings\": []}\n")) << r.out;
    expectOutput(r, kExamples + "/progress/progress.json");
}

// ---- the pages show the files themselves ---------------------------------

struct Shown {
    std::string page, marker, file, block;
};

// Each "<!-- example: FILE -->" or "<!-- bytes: FILE -->" line of a page
// with the fenced block that follows it.
std::vector<Shown> shownExamples(const std::string &page)
{
    std::vector<Shown> shown;
    std::string text = testReadFile(kDocs + "/" + page);
    size_t at = 0;
    while ((at = text.find("<!-- ", at)) != std::string::npos) {
        size_t end = text.find(" -->", at);
        if (end == std::string::npos) break;
        std::string marker = text.substr(at + 5, end - at - 5);
        at = end;
        size_t colon = marker.find(": ");
        if (colon == std::string::npos) continue;
        Shown s{page, marker.substr(0, colon), marker.substr(colon + 2), ""};
        size_t open = text.find("```\n", end);
        size_t close = open == std::string::npos ? open : text.find("\n```", open + 4);
        if (close != std::string::npos) s.block = text.substr(open + 4, close - open - 3);
        shown.push_back(s);
    }
    return shown;
}

std::string hexBytes(const std::string &bytes)
{
    std::string out;
    char cell[4];
    for (unsigned char c : bytes) {
        snprintf(cell, sizeof cell, out.empty() ? "%02x" : " %02x", c);
        out += cell;
    }
    return out + "\n";
}

const char *kPages[] = {"model-format.md", "kit-scripts.md", "kit-folder.md",
                        "progress-file.md", "tools.md"};

TEST(DocsExamples, PagesShowTheExampleFilesAsTheyAre)
{
    std::vector<std::string> shownFiles;
    for (const char *page : kPages) {
        for (const Shown &s : shownExamples(page)) {
            SCOPED_TRACE(s.page + ": " + s.file);
            std::string file = testReadFile(kExamples + "/" + s.file);
            ASSERT_FALSE(file.empty()) << "the page names a missing example";
            if (s.marker == "example") EXPECT_EQ(s.block, file);
            else if (s.marker == "bytes") EXPECT_EQ(s.block, hexBytes(file));
            else ADD_FAILURE() << "unknown marker " << s.marker;
            shownFiles.push_back(s.file);
        }
    }
    // The scripts of the example kit and the models a page explains are all shown.
    const char *mustShow[] = {"kit/database.tcl", "kit/custom.tcl", "kit/actions.tcl",
                              "model/box.mod", "model/plate.mod", "model/arm.mod",
                              "progress/saved_state.dat"};
    for (const char *f : mustShow)
        EXPECT_NE(std::find(shownFiles.begin(), shownFiles.end(), f), shownFiles.end()) << f;
}

// Every page of docs/ is linked from the index, and the README links the docs.
TEST(DocsExamples, IndexAndReadmeLinkThePages)
{
    std::string index = testReadFile(kDocs + "/README.md");
    for (const char *page : kPages)
        EXPECT_NE(index.find(std::string("(") + page + ")"), std::string::npos) << page;
    std::string readme = testReadFile(kDocs + "/../README.md");
    EXPECT_NE(readme.find("(docs/README.md)"), std::string::npos);
}

} // namespace
