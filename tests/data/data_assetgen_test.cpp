// The asset generator is deterministic: two runs write the same files,
// byte for byte, and refuses a missing output argument.
#include "tests/data/data_stage_util.h"
#include "tests/support/temp_dir.h"
#include <cstdlib>
#include <gtest/gtest.h>

// Drives the built command-line programs through the shell and judges them by exit status and
// captured text. The helper appends its argument straight to the build folder, so paths start with
// a slash. Each path is single-quoted in the command, and 2>&1 folds error text into the output
// that the checks read.
static std::string tool(const char *path)
{
    return binaryDir() + path;
}

TEST(DataAssetgen, TwoRunsWriteTheSameBytes)
{
    std::string gen = tool("/tools/assetgen/velmora-assetgen");
    ASSERT_TRUE(fileExists(gen)) << gen;
    std::string a = testTempDir(), b = testTempDir();
    ASSERT_EQ(runCommand("'" + gen + "' --out '" + a + "' 2>&1", nullptr), 0);
    ASSERT_EQ(runCommand("'" + gen + "' --out '" + b + "' 2>&1", nullptr), 0);
    std::string listing;
    ASSERT_EQ(runCommand("cd '" + a + "' && find . -type f | sort", &listing), 0);
    // Two empty folders would also compare equal, so this first shows that files were written; 100
    // counts characters of the listing, not files.
    EXPECT_GT(listing.size(), 100u);
    std::string diff;
    EXPECT_EQ(runCommand("diff -r '" + a + "' '" + b + "' 2>&1", &diff), 0) << diff;
    // The staged copy came from the same program (unless painted since).
    EXPECT_EQ(runCommand("cmp '" + a + "/ui/button_zarn.tga' '" + stageDir() + "/ui/button_zarn.tga'", nullptr), 0);
    runCommand("rm -rf '" + a + "' '" + b + "'", nullptr);
}

TEST(DataAssetgen, UsageErrorsExitNonZero)
{
    std::string gen = tool("/tools/assetgen/velmora-assetgen");
    std::string output;
    EXPECT_EQ(runCommand("'" + gen + "' 2>&1", &output), 2);
    EXPECT_NE(output.find("usage"), std::string::npos);
    std::string render = tool("/tools/assetgen/velmora-iconrender");
    // Without the icon renderer in the build, the test ends here and passes on the generator's
    // check alone.
    if (!fileExists(render)) return;
    std::string empty = testTempDir();
    output.clear();
    EXPECT_EQ(runCommand("'" + render + "' --kit '" + empty + "' 2>&1", &output), 1);
    EXPECT_NE(output.find("no records"), std::string::npos) << output;
    runCommand("rm -rf '" + empty + "'", nullptr);
}
