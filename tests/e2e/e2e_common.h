// Shared pieces of the end-to-end tests: the fixture with its own display
// and kit copy, the splash and bar checks, golden pictures.
#pragma once
#include "tests/e2e/e2e_driver.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

class E2e : public ::testing::Test {
protected:
    E2eDisplay display;
    E2eKit kit;
    void SetUp() override
    {
        ASSERT_TRUE(display.start()) << "no Xvfb";
        ASSERT_TRUE(kit.make()) << "no staged kit at " E2E_STAGE_DIR;
    }
    // Starts velmora -window in the kit copy and waits for its window.
    void launch(Velmora &v, std::vector<std::string> args = {"-window"})
    {
        ASSERT_TRUE(v.start(kit.dir, args));
        ASSERT_TRUE(v.waitWindow()) << v.out() << v.err();
    }
};

// Share of the window in the main screen's grey background (0.25).
inline double greyShare(const Picture &p)
{
    long n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        n += abs(p.rgb[i] - 64) <= 3 && abs(p.rgb[i + 1] - 64) <= 3 && abs(p.rgb[i + 2] - 64) <= 3;
    return p.rgb.empty() ? 0.0 : (double)n / (double)(p.rgb.size() / 3);
}

// Pixels of the blue "start" button in its corner of the splash.
inline long startButtonPixels(const Picture &p)
{
    long n = 0;
    if (p.rgb.empty()) return 0;
    for (int y = 640; y < 748; y++)
        for (int x = 20; x < 128; x++) {
            const uint8_t *c = p.at(x, y);
            n += c[2] > c[0] + 80 && c[2] > c[1] + 30;
        }
    return n;
}

// Waits for the splash's start button and clicks it until the window
// changes (the main screen comes in place of the splash).
inline ::testing::AssertionResult passSplash(Velmora &v)
{
    Picture shot;
    if (!e2eWaitFor([&] { shot = v.capture(); return startButtonPixels(shot) > 3000; }, 20000, 100))
        return ::testing::AssertionFailure() << "no start button on the splash";
    if (!v.clickChanges(74, 694)) return ::testing::AssertionFailure() << "the start button took no click";
    return ::testing::AssertionSuccess();
}

// Compares a picture with golden/NAME.png: per channel tolerance 3, at most
// 0.5% of the pixels differing. VELMORA_UPDATE_GOLDEN=1 rewrites the reference.
::testing::AssertionResult e2eMatchesGolden(const Picture &p, const std::string &name);
