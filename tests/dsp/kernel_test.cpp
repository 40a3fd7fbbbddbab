/*
 * Checks the process-wide sample rate record, the memory helpers and the gain and text conversions
 * against known results. A rate set through qmsp_set_global also updates three values derived from
 * it, while a qmsp_rate_scope puts its own rate in front of that record for the thread that opened
 * it. Tests that set a rate use a fixture that puts 44100 Hz back, since the record outlives the
 * test.
 */
#include "qmsp_kernel.h"

#include "process_rate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{

// The record is process-wide: every test starts from the 44100 Hz state.
class SampleRateRecord : public AtDefaultSampleRate
{
};

} // namespace

TEST(SampleRateRecordAtLoad, Holds44100)
{
    // Runs in its own process under ctest, before anything sets a rate.
    EXPECT_EQ(qmsp_get_global(kQmspSampleRateId), 44100.0f);
    EXPECT_EQ(float(qmsp_globals::sample_period), 1.0f / 44100.0f);
}

TEST_F(SampleRateRecord, SetterWritesAllFourFieldsInFloat)
{
    qmsp_set_global(kQmspSampleRateId, 48000.0f);
    EXPECT_EQ(float(qmsp_globals::sample_rate), 48000.0f);
    EXPECT_EQ(float(qmsp_globals::sample_period), 1.0f / 48000.0f);
    // 0.001f lies slightly above one thousandth, so 48000 * 0.001f is about 48.0000023 and rounds
    // to 48.000004, the next float above 48. Dividing by 1000 would give exactly 48 and fail here.
    EXPECT_EQ(float(qmsp_globals::samples_per_ms), 48.000004f);
    EXPECT_EQ(float(qmsp_globals::sample_period_ms), (1.0f / 48000.0f) * 0.001f);
    EXPECT_EQ(qmsp_get_global(kQmspSampleRateId), 48000.0f);

    qmsp_set_global(-101, 96000.0f);
    EXPECT_EQ(float(qmsp_globals::sample_rate), 48000.0f);
    EXPECT_EQ(qmsp_get_global(0), 0.0f);
    EXPECT_EQ(qmsp_get_global(kQmspFrequencyId), 0.0f);
}

TEST_F(SampleRateRecord, ScopeGivesItsThreadItsOwnRateUntilItCloses)
{
    qmsp_set_global(kQmspSampleRateId, 96000.0f);
    {
        const qmsp_rate_scope own(22050.0f);
        EXPECT_EQ(float(qmsp_globals::sample_period), 1.0f / 22050.0f);
        EXPECT_EQ(float(qmsp_globals::samples_per_ms), 22050.0f * 0.001f);
        EXPECT_EQ(qmsp_get_global(kQmspSampleRateId), 22050.0f);
        {
            const qmsp_rate_scope inner(48000.0f);
            EXPECT_EQ(float(qmsp_globals::sample_rate), 48000.0f);
        }
        EXPECT_EQ(float(qmsp_globals::sample_rate), 22050.0f);

        // Other threads keep reading the shared record, and writes still go to it.
        float elsewhere = 0.0f;
        std::thread([&] { elsewhere = qmsp_globals::sample_rate; }).join();
        EXPECT_EQ(elsewhere, 96000.0f);
        // The write goes past the open scope: this thread still reads 22050, and 88200 shows once
        // the scope has closed. Closing must therefore not put back the 96000 that was set before
        // it.
        qmsp_set_global(kQmspSampleRateId, 88200.0f);
        EXPECT_EQ(float(qmsp_globals::sample_rate), 22050.0f);
    }
    EXPECT_EQ(float(qmsp_globals::sample_rate), 88200.0f);
    EXPECT_EQ(float(qmsp_globals::sample_period), 1.0f / 88200.0f);
}

TEST(Memory, AllocZeroedClearsEveryByte)
{
    constexpr size_t n = 1000;
    auto* p = static_cast<unsigned char*>(qmsp_alloc_zeroed(n));
    ASSERT_NE(p, nullptr);
    size_t nonzero = 0;
    for (size_t i = 0; i < n; ++i)
        nonzero += p[i] != 0;
    EXPECT_EQ(nonzero, 0u);

    unsigned char pattern[4] = {1, 2, 3, 4};
    EXPECT_EQ(qmsp_copy_memory(p, pattern, 4), p);
    EXPECT_EQ(std::memcmp(p, pattern, 4), 0);
    p = static_cast<unsigned char*>(qmsp_resize_memory(p, 2 * n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, pattern, 4), 0);
    qmsp_free(p, 2 * n);

    qmsp_free(qmsp_alloc_zeroed(0), 0); // whatever malloc(0) gives, nothing is written
}

TEST(Values, GainsAndDecibels)
{
    EXPECT_EQ(qmsp_db_to_gain(20.0f), 10.0f);
    EXPECT_EQ(qmsp_db_to_gain(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(qmsp_db_to_gain(-6.0f), 0.50118723f);
    EXPECT_EQ(qmsp_gain_to_db(1.0f), 0.0f);
    // A negative or NaN gain has no logarithm and reads as 0 dB, the same as unity gain, whereas a
    // gain of exactly 0 gives minus infinity.
    EXPECT_EQ(qmsp_gain_to_db(-1.0f), 0.0f);
    EXPECT_EQ(qmsp_gain_to_db(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(qmsp_gain_to_db(0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(qmsp_gain_to_db(0.5f), -6.0206f);

    EXPECT_EQ(qmsp_abs(-2.5f), 2.5f);
    // -0.0f compares equal to 0.0f, so the sign bit has to be read directly.
    EXPECT_FALSE(std::signbit(qmsp_abs(-0.0f)));
    EXPECT_TRUE(std::isnan(qmsp_abs(-std::numeric_limits<float>::quiet_NaN())));
    EXPECT_FALSE(std::signbit(qmsp_abs(-std::numeric_limits<float>::quiet_NaN())));
}

TEST(Values, Texts)
{
    struct Case
    {
        float value;
        const char* percent;
    };
    // Percentages are cut toward zero: 45.6 gives 45 and -1.9 gives -1, where flooring would give
    // -2. Values outside the int range stop at its limits.
    constexpr Case cases[] = {
        {0.456f, "45"}, {-0.019f, "-1"},       {1.0f, "100"},
        {0.0f, "0"},    {1e30f, "2147483647"}, {-1e30f, "-2147483648"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The longest text, -2147483648, has 11 characters and needs the twelfth for its
        // terminator.
        char text[12];
        // Filling with x makes a missing terminator show up in the string comparison.
        std::memset(text, 'x', sizeof text);
        qmsp_percent_text(text, c.value);
        EXPECT_STREQ(text, c.percent);
    }
    char text[12];
    qmsp_percent_text(text, std::numeric_limits<float>::quiet_NaN());
    EXPECT_STREQ(text, "0");

    char on_off[4];
    qmsp_on_off_text(on_off, -0.0f);
    EXPECT_STREQ(on_off, "Off");
    qmsp_on_off_text(on_off, 0.0f);
    EXPECT_STREQ(on_off, "Off");
    qmsp_on_off_text(on_off, 1e-30f);
    EXPECT_STREQ(on_off, "On");
    qmsp_on_off_text(on_off, std::numeric_limits<float>::quiet_NaN());
    EXPECT_STREQ(on_off, "On");
}
