// The README's demo (tools/render/demo.sh) through the built Veltrane bundle:
// it renders, and what it renders is two seconds of finite, audible, unclipped
// stereo whose brightness moves as the LFO sweeps the low-pass cutoff.
#include "render_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace rendertest;

namespace
{

TEST(Demo, TheReadmeDemoRendersASweptSaw)
{
    TempFolder temp;
    const std::string out = temp.file("demo.wav");
    // An empty preset root, so that no "Default" of the user's or the machine's counts.
    const CommandRun run = runCommand("VELTRANE_PRESET_ROOT='" + temp.path + "' '" DEMO_SCRIPT
                                      "' '" BUILD_DIR "' '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;

    const FloatWav wav = parseWav(readBytes(out));
    EXPECT_EQ(wav.format, 3);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100u);
    ASSERT_EQ(wav.samples.size(), 2u * 88200u);

    float peak = 0.f;
    for (float x : wav.samples)
    {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);

    // Brightness of 25 ms windows of the left channel: the mean step between
    // samples over the mean level, which grows with the cutoff.
    constexpr size_t kWindow = 1102;
    double darkest = 1e9, brightest = 0.0;
    for (size_t start = 0; start + kWindow <= 88200; start += kWindow)
    {
        double level = 0.0, steps = 0.0;
        for (size_t n = start; n < start + kWindow; ++n)
        {
            level += std::fabs(wav.samples[2 * n]);
            if (n > start)
                steps += std::fabs(wav.samples[2 * n] - wav.samples[2 * (n - 1)]);
        }
        const double brightness = steps / (level + 1e-9);
        darkest = std::min(darkest, brightness);
        brightest = std::max(brightest, brightness);
    }
    EXPECT_GT(brightest, 1.3 * darkest) << "the cutoff does not move";
}

} // namespace
