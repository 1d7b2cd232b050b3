// The clock, sleep and shared random source.
#include "platform/platform_util.h"
#include "platform/platform.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TEST(Clock, CountsFromProcessStartPlusOffsetAndSleepsMonotonic)
{
    float t0 = platformTime();
    EXPECT_GE(t0, 1000.0f);
    EXPECT_LT(t0, 1000.0f + 60000.0f); // counted from process start, not boot
    platformSleepMs(30);
    float t1 = platformTime();
    EXPECT_GE(t1 - t0, 29.0f);
    EXPECT_LT(t1 - t0, 1000.0f);
}

TEST(Random, SharedSourceSequenceAndRange)
{
    // This test owns the process's generator: it runs first in its own binary.
    EXPECT_EQ(41, platformRandomNext());
    EXPECT_EQ(18467, platformRandomNext());
    for (int i = 0; i < 1000; i++) {
        float r = platformRandom(0.5f, 0.9f);
        EXPECT_GE(r, 0.5f);
        EXPECT_LE(r, 0.9f);
    }
    EXPECT_EQ(1.0f, platformRandom(1.0f, 1.0f));
    testing::internal::CaptureStdout();
    EXPECT_EQ(0.0f, platformRandom(2.0f, 1.0f));
    EXPECT_EQ("platformRandom: bad values\n", testing::internal::GetCapturedStdout());
}

TEST(Text, CopyDupAndLower)
{
    char *dup = platformDupString("Name");
    EXPECT_STREQ("Name", dup);
    free(dup);
    EXPECT_EQ(nullptr, platformDupString(nullptr));
    char buf[8] = "xxxxxxx";
    platformCopyString(nullptr, buf);
    EXPECT_STREQ("", buf);
    platformCopyString("abc", buf);
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(0, platformCopyStringN("abcdefghij", buf, sizeof buf)); // cut to fit
    EXPECT_STREQ("abcdefg", buf);
    EXPECT_EQ(1, platformCopyStringN("abcdefg", buf, sizeof buf));     // exactly fits
    EXPECT_STREQ("abcdefg", buf);
    EXPECT_EQ(1, platformCopyStringN(nullptr, buf, sizeof buf));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(0, platformCopyStringN("a", buf, 0));
    EXPECT_EQ(0, platformCopyStringN("a", nullptr, 4));
    char mixed[] = "MiXeD-9_Z";
    EXPECT_STREQ("mixed-9_z", platformLowerString(mixed));
    EXPECT_EQ(nullptr, platformLowerString(nullptr));
}
