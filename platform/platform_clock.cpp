// The program's clock (platformTime), its test clock, and the shared
// pseudo-random source.
#include "platform/platform_util.h"
#include "platform/platform.h"
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The test clock: its step (0: the wall clock) and its present time.
struct TestClock {
    int read;      // the environment has been read
    int stepMs;
    double nowMs;
    int file;      // VELMORA_TEST_CLOCK_FILE opened for writing, -1 none
};

static TestClock testClock;

// VELMORA_TEST_CLOCK as a step: a whole number 1..1000, else 0 with a line
// on standard error (an unset or empty variable says nothing).
static int stepFromEnvironment()
{
    const char *text = getenv("VELMORA_TEST_CLOCK");
    if (!text || !text[0]) return 0;
    char *end = nullptr;
    long value = strtol(text, &end, 10);
    if (*end || value < 1 || value > 1000) {
        fprintf(stderr,
                "VELMORA_TEST_CLOCK=%s ignored: it takes whole milliseconds per frame, 1 to 1000; "
                "the clock follows the wall\n",
                text);
        return 0;
    }
    return (int)value;
}

static TestClock &clockState()
{
    if (!testClock.read) {
        testClock.read = 1;
        testClock.stepMs = stepFromEnvironment();
        testClock.nowMs = 1000.0;
        testClock.file = -1;
        const char *path = getenv("VELMORA_TEST_CLOCK_FILE");
        if (testClock.stepMs && path && path[0]) {
            testClock.file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (testClock.file < 0)
                fprintf(stderr, "VELMORA_TEST_CLOCK_FILE=%s cannot be written: %s\n", path,
                        strerror(errno));
        }
    }
    return testClock;
}

float platformTime()
{
    TestClock &c = clockState();
    return (float)(c.stepMs ? c.nowMs : platformMilliseconds());
}

void platformFrameDone()
{
    TestClock &c = clockState();
    if (!c.stepMs) return;
    c.nowMs += c.stepMs;
    if (c.file < 0) return;
    // One write at offset 0: the time only grows, so the text never shrinks.
    char text[32];
    int n = snprintf(text, sizeof text, "%.0f\n", c.nowMs);
    if (pwrite(c.file, text, (size_t)n, 0) != n) {
        close(c.file);
        c.file = -1;
    }
}

int platformTestClockStep() { return clockState().stepMs; }

void platformSetTestClock(int stepMs)
{
    clockState();
    testClock.read = 1;
    testClock.stepMs = stepMs > 0 ? stepMs : 0;
    testClock.nowMs = 1000.0;
}

// One linear congruential generator for the whole process, never reseeded,
// so every run draws the same sequence.
static unsigned int randomState = 1;

int platformRandomNext()
{
    randomState = randomState * 214013u + 2531011u;
    return (int)((randomState >> 16) & 0x7FFF);
}

float platformRandom(float low, float high)
{
    if (low > high) {
        printf("platformRandom: bad values\n");
        return 0.0f;
    }
    return (float)(low + (high - low) * (platformRandomNext() / 32767.0));
}
