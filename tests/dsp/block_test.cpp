#include "qmsp_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// A filter that counts its coefficient updates and resets, and remembers the
// last input, so that the base class's calling rules become visible.
struct counting_filter : qmsp_filter
{
    int updates = 0;
    int resets = 0;
    float last = 0.0f;
    void reset() override
    {
        ++resets;
        last = 0.0f;
    }
    void update_coefficients() override { ++updates; }
    float process(float x) override
    {
        float y = x + last;
        last = x;
        return y;
    }
};

} // namespace

TEST(Block, StartsAt44100AndFollowsTheRateInFloat)
{
    qmsp_block b;
    EXPECT_EQ(b.sample_rate, 44100.0f);
    EXPECT_EQ(b.sample_period, 1.0f / 44100.0f);
    EXPECT_FLOAT_EQ(b.sample_period, 2.2675737e-05f);
    EXPECT_EQ(b.samples_per_ms, 44.100002f);

    b.set_sample_rate(48000.0f);
    EXPECT_EQ(b.sample_rate, 48000.0f);
    EXPECT_EQ(b.sample_period, 1.0f / 48000.0f);
    EXPECT_EQ(b.samples_per_ms, 48.000004f);
    EXPECT_EQ(b.process(0.25f), 0.25f);
}

TEST(Block, ProcessBlockRunsInOrderAndInPlace)
{
    counting_filter f;
    std::vector<float> buf = {1, 2, 3, 4};
    f.process_block(buf.data(), buf.data(), buf.size());
    // Each output is the sum of its input and the previous input, so reading an
    // already written output would show up as a wrong sum.
    EXPECT_EQ(buf, (std::vector<float>{1, 3, 5, 7}));

    float out = 42.0f, in = 7.0f;
    f.process_block(&out, &in, 0);
    EXPECT_EQ(out, 42.0f);
    EXPECT_EQ(f.last, 4.0f);
}

TEST(Filter, SettersRecomputeOnlyOnChangeAndAlwaysOnNaN)
{
    counting_filter f;
    f.set_cutoff(2000.0f);
    f.set_resonance(0.0f);
    f.set_resonance(-0.0f);
    EXPECT_EQ(f.updates, 0);

    f.set_cutoff(1500.0f);
    f.set_cutoff(1500.0f);
    EXPECT_EQ(f.updates, 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.set_cutoff(nan);
    f.set_cutoff(nan);
    EXPECT_EQ(f.updates, 3);
    EXPECT_TRUE(std::isnan(f.cutoff));

    f.set_resonance_normalized(0.5f);
    EXPECT_EQ(f.resonance, 0.5f);
    EXPECT_EQ(f.updates, 4);
}

TEST(Filter, SampleRateChangeClearsThenRetunes)
{
    counting_filter f;
    f.process(3.0f);
    f.set_sample_rate(96000.0f);
    EXPECT_EQ(f.resets, 1);
    EXPECT_EQ(f.updates, 1);
    EXPECT_EQ(f.sample_period, 1.0f / 96000.0f);
    EXPECT_EQ(f.process(1.0f), 1.0f); // no trace of the input before the change
}

TEST(Filter, PlainFilterPassesEverySampleThrough)
{
    qmsp_filter f;
    const float inputs[] = {0.0f, -1.0f, 0.3f, 1e-30f, 12345.0f};
    for (float rate : {44100.0f, 96000.0f})
    {
        f.set_sample_rate(rate);
        f.set_cutoff(20.0f);
        f.set_resonance_normalized(1.0f);
        for (float x : inputs)
            EXPECT_EQ(f.process(x), x);
    }
}
