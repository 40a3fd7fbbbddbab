#include "CVeltraneLFO.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct TableEntry
{
    int shape;
    int index;
    float expected;
    float tolerance;
};

// Values at the positions the shapes' definitions single out: peaks, edges and
// the last entries before a step.
constexpr TableEntry kTableEntries[] = {
    {0, 0, 0.5f, 1e-6f},       // sine: (sin(0) + 1) / 2
    {0, 1024, 1.0f, 1e-6f},    // quarter cycle
    {0, 3072, 0.0f, 1e-6f},    // three quarters
    {1, 0, 0.0f, 0.0f},        // triangle
    {1, 2048, 1.0f, 0.0f},     // x = 0.5 belongs to the rising half
    {1, 2049, 1.0f - 2.0f / 4096.0f, 1e-7f},
    {2, 1024, 0.25f, 0.0f},    // ramp up
    {3, 1024, 0.75f, 0.0f},    // ramp down
    {4, 2047, 1.0f, 0.0f},     // square
    {4, 2048, 0.0f, 0.0f},
    {5, 1365, 1.0f, 0.0f},     // 33% pulse: x = 0.333252 < 0.33333
    {5, 1366, 0.0f, 0.0f},     // x = 0.333496
    {6, 1023, 1.0f, 0.0f},     // 25% pulse
    {6, 1024, 0.0f, 0.0f},
    {7, 1024, 0.25f, 1e-7f},   // spike: 4x^2 at x = 0.25
    {7, 2047, 1.0f - 4.0f / 4096.0f, 1e-6f},
    {7, 2048, 1.0f, 1e-7f},    // (1 - 0.25) * 4 / 3
    {7, 3072, (1.0f - 0.5625f) * 4.0f / 3.0f, 1e-7f},
    {8, 0, 1.0f, 0.0f},        // pattern 1, step 0
    {8, 255, 1.0f, 0.0f},
    {8, 256, -0.3f, 0.0f},     // step 1
    {8, 3840, 0.3f, 0.0f},     // step 15
    {8, 4095, 0.3f, 0.0f},
    {9, 0, -0.3f, 0.0f},       // pattern 2
    {9, 3584, 0.64f, 0.0f},    // step 14
    {10, 2816, 1.0f, 0.0f},    // pattern 3, step 11
    {11, 3584, -0.4f, 0.0f},   // pattern 4, step 14
};
} // namespace

TEST(VeltraneLFO, TablesHoldTheShapes)
{
    CVeltraneLFO lfo;
    ASSERT_EQ(lfo.tables.size(), 12u);
    for (const TableEntry& entry : kTableEntries)
    {
        SCOPED_TRACE(testing::Message() << "shape " << entry.shape << " index " << entry.index);
        EXPECT_NEAR(lfo.tables[entry.shape][entry.index], entry.expected, entry.tolerance);
    }
}

TEST(VeltraneLFO, WaveformsStayUnipolar)
{
    CVeltraneLFO lfo;
    for (int shape = 0; shape < kLfoFirstPatternShape; ++shape)
        for (int i = 0; i < kLfoTableLength; ++i)
        {
            ASSERT_GE(lfo.tables[shape][i], 0.0f) << "shape " << shape << " index " << i;
            ASSERT_LE(lfo.tables[shape][i], 1.0f) << "shape " << shape << " index " << i;
        }
}

TEST(VeltraneLFO, SineTableFollowsTheSine)
{
    CVeltraneLFO lfo;
    for (int i = 0; i < kLfoTableLength; i += 97)
        EXPECT_NEAR(lfo.tables[0][i], 0.5 * (std::sin(2.0 * M_PI * i / 4096.0) + 1.0), 1e-6)
            << "index " << i;
}

TEST(VeltraneLFO, FreeStepReadsWithoutInterpolationAndWraps)
{
    CVeltraneLFO lfo;
    lfo.select_table(2); // ramp up: the value shows the index
    lfo.phase = 0.0f;
    lfo.increment = 4096.5f;

    EXPECT_EQ(lfo.tick(), 0.0f); // 4096.5 wraps to entry 0, fraction 0.5
    EXPECT_EQ(lfo.fraction, 0.5f);
    EXPECT_EQ(lfo.tick(), 1.0f / 4096.0f); // 4097.0: entry 1, not between 1 and 2
    EXPECT_EQ(lfo.phase, 1.0f);
    EXPECT_EQ(lfo.currentValue, 1.0f / 4096.0f);
}

TEST(VeltraneLFO, SyncedReadTakesThePhaseInCycles)
{
    CVeltraneLFO lfo;
    lfo.select_table(2);
    EXPECT_EQ(lfo.process(0.999999f), 4095.0f / 4096.0f);
    EXPECT_EQ(lfo.process(1.0f), 0.0f); // one whole cycle reads entry 0
    EXPECT_EQ(lfo.process(0.25f), 0.25f);
    EXPECT_EQ(lfo.phase, 1024.0f);
    EXPECT_EQ(lfo.currentValue, 0.25f);
}
