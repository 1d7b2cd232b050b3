// Monotonic clock counted from process start, and a monotonic sleep.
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
