// The program's four sound cues, synthesized: a click, a soft tick, a bell
// chime and a two-note rise. Deterministic: no random source but a hash.
#include "tools/assetgen/asset_sound.h"
#include "tools/assetgen/asset_image.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

static const int RATE = 22050;
static const float TWO_PI = 6.2831853f;

static int wavWrite(const std::string &path, const std::vector<float> &samples)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return 0;
    }
    auto u32 = [f](uint32_t v) {
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
        fwrite(b, 1, 2, f);
    };
    uint32_t dataBytes = (uint32_t)samples.size() * 2;
    fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (float s : samples) {
        s = s < -1 ? -1 : s > 1 ? 1 : s;
        u16((uint16_t)(int16_t)std::lround(s * 32000.0f));
    }
    int ok = ferror(f) == 0;
    if (fclose(f) != 0) ok = 0;
    return ok;
}

static float noise(int i) { return (noiseHash((uint32_t)i * 2654435761U) & 0xffff) / 32767.5f - 1; }

// Short fade in and out so no cue starts or ends with a click of its own.
static void fadeEdges(std::vector<float> &s, int inSamples, int outSamples)
{
    for (int i = 0; i < inSamples && i < (int)s.size(); i++) s[i] *= (float)i / inSamples;
    for (int i = 0; i < outSamples && i < (int)s.size(); i++)
        s[s.size() - 1 - i] *= (float)i / outSamples;
}

// A crisp button click: a noise burst and a high, fast-decaying tone.
static std::vector<float> cueSelect()
{
    std::vector<float> s(RATE * 60 / 1000);
    for (size_t i = 0; i < s.size(); i++) {
        float t = (float)i / RATE;
        float tone = std::sin(TWO_PI * 1850 * t) * std::exp(-t * 70) * 0.55f;
        float click = noise((int)i) * std::exp(-t * 600) * 0.35f;
        s[i] = tone + click;
    }
    fadeEdges(s, 8, 40);
    return s;
}

// A soft, short tick for each drag step; quiet so a run of them is pleasant.
static std::vector<float> cueMoved()
{
    std::vector<float> s(RATE * 35 / 1000);
    for (size_t i = 0; i < s.size(); i++) {
        float t = (float)i / RATE;
        s[i] = std::sin(TWO_PI * 3200 * t) * std::exp(-t * 160) * 0.22f +
               std::sin(TWO_PI * 1600 * t) * std::exp(-t * 120) * 0.12f;
    }
    fadeEdges(s, 16, 60);
    return s;
}

// A bell chime (a major triad with inharmonic overtones) for a fixed part.
static std::vector<float> cueDone()
{
    std::vector<float> s(RATE * 900 / 1000);
    const float notes[3] = {1046.5f, 1318.5f, 1568.0f};
    for (size_t i = 0; i < s.size(); i++) {
        float t = (float)i / RATE, v = 0;
        for (int n = 0; n < 3; n++) {
            float start = n * 0.06f;
            if (t < start) continue;
            float u = t - start, f = notes[n];
            v += (std::sin(TWO_PI * f * u) + 0.35f * std::sin(TWO_PI * f * 2.76f * u) * std::exp(-u * 6) +
                  0.2f * std::sin(TWO_PI * f * 5.4f * u) * std::exp(-u * 12)) *
                 std::exp(-u * 4.5f) * 0.22f;
        }
        s[i] = v;
    }
    fadeEdges(s, 20, 400);
    return s;
}

// Two rising notes (G5 then C6) when one axis lands in place.
static std::vector<float> cueInPlace()
{
    std::vector<float> s(RATE * 330 / 1000);
    const float notes[2] = {783.99f, 1046.5f};
    for (size_t i = 0; i < s.size(); i++) {
        float t = (float)i / RATE, v = 0;
        for (int n = 0; n < 2; n++) {
            float start = n * 0.11f;
            if (t < start) continue;
            float u = t - start, f = notes[n];
            float attack = u < 0.008f ? u / 0.008f : 1;
            v += (std::sin(TWO_PI * f * u) + 0.25f * std::sin(TWO_PI * 2 * f * u)) * attack *
                 std::exp(-u * 14) * 0.4f;
        }
        s[i] = v;
    }
    fadeEdges(s, 10, 200);
    return s;
}

int soundWriteCues(const std::string &folder)
{
    int ok = wavWrite(folder + "/select.wav", cueSelect());
    ok &= wavWrite(folder + "/moved.wav", cueMoved());
    ok &= wavWrite(folder + "/done.wav", cueDone());
    ok &= wavWrite(folder + "/inplace.wav", cueInPlace());
    return ok;
}
