// Deterministic tiling value noise for the paint pictures.
#include "tools/assetgen/asset_image.h"
#include <cmath>

// Hashes whole-number grid points into repeatable values, blends them smoothly inside each cell
// and sums octaves of halving strength.
uint32_t noiseHash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

static float lattice(int x, int y, int period, uint32_t seed)
{
    // The C++ remainder can be negative, so the period is added: -1 with period 4 becomes 3.
    // period must be positive.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (noiseHash((uint32_t)x * 73856093U ^ (uint32_t)y * 19349663U ^ seed * 83492791U) &
            0xffffff) / 16777215.0f;
}

float noiseValue(float x, float y, int period, uint32_t seed)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

float noiseFractal(float x, float y, int period, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, amp = 1;
    for (int i = 0; i < octaves; i++) {
        sum += noiseValue(x, y, period, seed + i) * amp;
        weight += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // The period doubles along with the coordinates, so the finer octaves still tile over the
        // original span.
        period *= 2;
    }
    // Dividing by the summed weights keeps the result in 0..1; octaves must be at least 1.
    return sum / weight;
}
