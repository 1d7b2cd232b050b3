// The program's clock (platformTime) and the shared pseudo-random source.
#include "platform/platform_util.h"
#include "platform/platform.h"
#include <cstdio>

float platformTime()
{
    return (float)platformMilliseconds();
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
