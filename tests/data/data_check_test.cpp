// velmora-check loads every model of the staged kit with no error, and its
// lint finds nothing to warn about in the shipped kit.
#include "tests/data/data_stage_util.h"
#include <cstdlib>
#include <gtest/gtest.h>

TEST(DataCheck, StagedKitModelsLoadWithoutError)
{
    std::string check = binaryDir() + "/tools/check/velmora-check";
    ASSERT_TRUE(fileExists(check)) << "velmora-check is not built (" << check << ")";
    std::string output;
    int status = runCommand("'" + check + "' --kit '" + kitDir() + "' --models --strict 2>&1", &output);
    EXPECT_EQ(status, 0) << output.substr(0, 2000);
    EXPECT_NE(output.find("\"model_errors\": [], \"warnings\": []}"), std::string::npos)
        << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    EXPECT_NE(output.find("\"action_count\": 6"), std::string::npos);
}
