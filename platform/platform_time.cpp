// Monotonic clock counted from process start, a monotonic sleep and the
// frame pacing.
#include "platform/platform.h"
#include <cerrno>
#include <ctime>

static double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

// Taken during static initialisation, so it marks the process start.
static const double startMs = nowMs();

double platformMilliseconds()
{
    // The offset keeps 0 free as "no time yet".
    return nowMs() - startMs + 1000.0;
}

void platformSleepMs(int ms)
{
    if (ms <= 0) return;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) { ts.tv_sec++; ts.tv_nsec -= 1000000000L; }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

// Start of the current frame period (monotonic milliseconds), 0 before the first.
static double periodStart = 0.0;

void platformPaceFrame(double periodMs)
{
    double now = platformMilliseconds(), deadline = periodStart + periodMs;
    if (periodStart > 0.0 && now < deadline) {
        double until = deadline + startMs - 1000.0; // the deadline on CLOCK_MONOTONIC
        timespec ts;
        ts.tv_sec = (time_t)(until / 1000.0);
        ts.tv_nsec = (long)((until - (double)ts.tv_sec * 1000.0) * 1.0e6);
        if (ts.tv_nsec >= 1000000000L) { ts.tv_sec++; ts.tv_nsec -= 1000000000L; }
        if (ts.tv_nsec < 0) ts.tv_nsec = 0;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
        periodStart = deadline;
        return;
    }
    // Late, or the first frame after a pause: the next period starts now,
    // with no hurried frames to catch up.
    periodStart = now;
}
