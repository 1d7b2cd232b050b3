// The clock, sleep and shared random source.
#include "platform/platform_util.h"
#include "platform/platform.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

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

// In a child process (the variable is read once per process): the step the
// variable gives, and a clock that moves by exactly that step per frame and
// not at all with the wall; with no step, the wall clock. 0 when all held.
static int testClockChild(const char *value, int expected)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (value) setenv("VELMORA_TEST_CLOCK", value, 1);
        else unsetenv("VELMORA_TEST_CLOCK");
        if (!freopen("/dev/null", "w", stderr)) _exit(9);
        if (platformTestClockStep() != expected) _exit(1);
        float t0 = platformTime();
        platformSleepMs(20);
        float t1 = platformTime();
        platformFrameDone();
        platformFrameDone();
        float t2 = platformTime();
        if (expected) {
            if (t0 != 1000.0f || t1 != t0 || t2 != t0 + 2.0f * (float)expected) _exit(2);
        } else if (t1 - t0 < 19.0f || t2 < t1) {
            _exit(3);
        }
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(Clock, TestClockStepsExactlyPerFrameAndRefusesBadValues)
{
    struct Row {
        const char *value;
        int step;
    };
    const Row rows[] = {
        {"30", 30}, {"1", 1}, {"1000", 1000}, {nullptr, 0}, {"", 0},
        {"0", 0},   {"-30", 0}, {"1001", 0},  {"30ms", 0}, {"2.5", 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(testClockChild(row.value, row.step), 0) << (row.value ? row.value : "(unset)");
}

TEST(Clock, TestClockFileTellsTheTimeAfterEachFrame)
{
    char path[] = "/tmp/velmora_clock_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("VELMORA_TEST_CLOCK", "25", 1);
        setenv("VELMORA_TEST_CLOCK_FILE", path, 1);
        for (int i = 0; i < 3; i++) platformFrameDone();
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FILE *in = fopen(path, "r");
    ASSERT_NE(in, nullptr);
    char text[32] = "";
    EXPECT_NE(fgets(text, sizeof text, in), nullptr);
    fclose(in);
    unlink(path);
    EXPECT_STREQ(text, "1075\n");
}

TEST(Clock, SetTestClockRestartsAndWallClockReturns)
{
    platformSetTestClock(16);
    EXPECT_EQ(platformTestClockStep(), 16);
    EXPECT_EQ(platformTime(), 1000.0f);
    for (int i = 0; i < 5; i++) platformFrameDone();
    EXPECT_EQ(platformTime(), 1080.0f);
    platformSetTestClock(0);
    EXPECT_EQ(platformTestClockStep(), 0);
    float t0 = platformTime();
    platformFrameDone();
    platformSleepMs(20);
    EXPECT_GE(platformTime() - t0, 19.0f);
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

TEST(Text, CutsNeverSplitAUtf8Character)
{
    // Eight bytes of room: seven and the terminator.
    struct { const char *source, *expected; } cases[] = {
        {"abcdef\xc3\xa9", "abcdef"},             // a two-byte character that would be cut
        {"abcde\xc3\xa9z", "abcde\xc3\xa9"},      // one that fits whole
        {"abcd\xe2\x82\xac!", "abcd\xe2\x82\xac"}, // three bytes, fits
        {"abcde\xe2\x82\xac", "abcde"},           // three bytes, cut after two
        {"a\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80"},
    };
    for (const auto &c : cases) {
        char buf[8];
        platformCopyStringN(c.source, buf, sizeof buf);
        EXPECT_STREQ(c.expected, buf) << c.source;
    }
}

TEST(Text, PrintableShowsControlsAndBadBytesAsQuestionMarks)
{
    struct { const char *text, *shown; } cases[] = {
        {"plain name.tga", "plain name.tga"},
        {"\x1b]0;title\x07", "?]0;title?"},       // retitles a terminal
        {"clear\x1b[2J", "clear?[2J"},
        {"line\nbreak\r", "line?break?"},
        {"del\x7f", "del?"},
        {"c1 \xc2\x9b csi", "c1 ? csi"},           // the UTF-8 form of a C1 control
        {"raw \x9b csi", "raw ? csi"},               // a raw C1 byte is no UTF-8
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"cut \xe2\x82", "cut ??"},
        {"overlong \xc0\xaf", "overlong ??"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.shown, platformPrintable(c.text)) << c.shown;
    EXPECT_EQ("", platformPrintable(nullptr));
}
