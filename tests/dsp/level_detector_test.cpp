#include "qmsp_level_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numeric>

namespace
{

class LevelDetector : public ::testing::Test
{
  protected:
    void SetUp() override { qmsp_level_detector_init(&d); }
    void TearDown() override { qmsp_level_detector_destroy(&d); }
    qmsp_level_detector d;
};

// The plain mean (or root mean square) of the last n values, the window
// starting empty (zeros) at a set of the length.
class NaiveWindow
{
  public:
    NaiveWindow(int n, int mode) : values(size_t(n), 0.0), mode(mode) {}
    double tick(float x)
    {
        const double v = mode == 0 ? x : (mode == 1 ? std::fabs(x) : double(x) * x);
        values.pop_front();
        values.push_back(v);
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
        return mode == 2 ? std::sqrt(std::fmax(mean, 0.0)) : mean;
    }

  private:
    std::deque<double> values;
    int mode;
};

float test_signal(int n)
{
    return 0.8f * std::sin(0.37f * n) + 0.3f * std::sin(0.011f * n) - 0.1f;
}

} // namespace

TEST_F(LevelDetector, AveragesExactlyTheLastWindow)
{
    for (int mode = 0; mode <= 2; ++mode)
        for (int length : {1, 2, 7, 128, 129, 256})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " length " << length);
            qmsp_level_detector_set(&d, kQmspDetectorModeId, float(mode));
            qmsp_level_detector_set(&d, kQmspWindowLengthId, float(length));
            NaiveWindow reference(length, mode);
            for (int n = 0; n < 1500; ++n)
                ASSERT_NEAR(qmsp_level_detector_tick(&d, test_signal(n)),
                            reference.tick(test_signal(n)), 1e-5)
                    << n;
            EXPECT_EQ(qmsp_level_detector_output(&d), d.output);
        }
}

// Shortening the window while the write position lies beyond its new end must
// keep every read and write inside the ring (AddressSanitizer watches).
TEST_F(LevelDetector, ShorterWindowAfterALongOneStaysInTheRing)
{
    for (int shorter : {150, 200, 129, 3})
    {
        SCOPED_TRACE(shorter);
        qmsp_level_detector_set(&d, kQmspWindowLengthId, 256.0f);
        for (int n = 0; n < 200; ++n)
            qmsp_level_detector_tick(&d, test_signal(n));
        qmsp_level_detector_set(&d, kQmspWindowLengthId, float(shorter));
        NaiveWindow reference(shorter, 0);
        for (int n = 0; n < 1000; ++n)
        {
            ASSERT_GE(d.read, d.ring);
            ASSERT_LT(d.write, d.ring + kQmspLevelDetectorRingSize);
            ASSERT_NEAR(qmsp_level_detector_tick(&d, test_signal(n)),
                        reference.tick(test_signal(n)), 1e-5)
                << n;
        }
    }
}

// A NaN or infinite value is gone from the output once it has left the window,
// as it is from the plain mean; so is a sample whose square is too large for a
// float.
TEST_F(LevelDetector, NonFiniteValuesLeaveWithTheWindow)
{
    struct BadValue
    {
        int mode;
        float x;
    };
    constexpr BadValue kBad[] = {{0, NAN}, {0, INFINITY},  {1, -INFINITY}, {1, NAN},
                                 {2, NAN}, {2, -INFINITY}, {2, 1e20f}};
    for (const auto& bad : kBad)
        for (int length : {1, 7, 256})
        {
            SCOPED_TRACE(testing::Message()
                         << "mode " << bad.mode << " length " << length << " value " << bad.x);
            qmsp_level_detector_set(&d, kQmspDetectorModeId, float(bad.mode));
            qmsp_level_detector_set(&d, kQmspWindowLengthId, float(length));
            NaiveWindow reference(length, bad.mode);
            for (int n = 0; n < 700; ++n)
            {
                const float x = n == 300 ? bad.x : test_signal(n);
                const float y = qmsp_level_detector_tick(&d, x);
                const double expected = reference.tick(x);
                if (n < 300 || n >= 300 + length)
                {
                    ASSERT_NEAR(y, expected, 1e-5) << n;
                }
            }
        }
}

TEST_F(LevelDetector, RootMeanSquareOfSilenceAfterLoudnessIsZero)
{
    qmsp_level_detector_set(&d, kQmspDetectorModeId, 2.0f);
    qmsp_level_detector_set(&d, kQmspWindowLengthId, 16.0f);
    for (int n = 0; n < 64; ++n)
        // Loud squares leave rounding in the running sum: after they are gone it
        // sits a little below zero for good.
        qmsp_level_detector_tick(&d, n % 3 == 0 ? 3.3e4f : 0.1f + 0.037f * n);
    for (int n = 0; n < 64; ++n)
        ASSERT_FALSE(std::isnan(qmsp_level_detector_tick(&d, 0.0f))) << n;
    EXPECT_LT(d.sum, 0.0);
    EXPECT_EQ(qmsp_level_detector_output(&d), 0.0f);
}

TEST_F(LevelDetector, WindowLengthBoundaries)
{
    EXPECT_EQ(qmsp_level_detector_get(&d, kQmspWindowLengthId), 1.0f);
    qmsp_level_detector_set(&d, kQmspWindowLengthId, 256.0f);
    EXPECT_EQ(qmsp_level_detector_get(&d, kQmspWindowLengthId), 256.0f);
    for (float ignored : {0.0f, -1.0f, 256.5f, 257.0f, NAN, INFINITY})
    {
        SCOPED_TRACE(ignored);
        qmsp_level_detector_set(&d, kQmspWindowLengthId, ignored);
        EXPECT_EQ(qmsp_level_detector_get(&d, kQmspWindowLengthId), 256.0f);
        EXPECT_EQ(d.scale, 1.0 / 256.0);
    }
    qmsp_level_detector_set(&d, kQmspWindowLengthId, 3.7f);
    EXPECT_EQ(qmsp_level_detector_get(&d, kQmspWindowLengthId), 3.0f);
    EXPECT_EQ(d.scale, double(1.0f / 3.7f));
}

TEST_F(LevelDetector, ModesAndUnknownIds)
{
    EXPECT_EQ(qmsp_level_detector_get(&d, kQmspDetectorModeId), 0.0f);
    qmsp_level_detector_set(&d, kQmspDetectorModeId, 1.0f);
    EXPECT_EQ(qmsp_level_detector_tick(&d, -0.5f), 0.5f);
    EXPECT_EQ(qmsp_level_detector_get(&d, kQmspDetectorModeId), 1.0f);
    for (int id : {kQmspWindowLengthId - 1, kQmspDetectorModeId + 1, 0})
    {
        qmsp_level_detector_set(&d, id, 9.0f);
        EXPECT_EQ(qmsp_level_detector_get(&d, id), 0.0f);
    }
    EXPECT_EQ(d.length, 1);
    EXPECT_EQ(d.mode, 1);
    // An unknown mode lets the window drain to zero.
    qmsp_level_detector_set(&d, kQmspDetectorModeId, 5.0f);
    qmsp_level_detector_tick(&d, 1.0f);
    EXPECT_EQ(qmsp_level_detector_tick(&d, 1.0f), 0.0f);
}

TEST(LevelDetectorLifetime, InitAndDestroyPairUp)
{
    for (int round = 0; round < 3; ++round)
    {
        qmsp_level_detector d;
        qmsp_level_detector_init(&d);
        ASSERT_NE(d.ring, nullptr);
        for (int i = 0; i < kQmspLevelDetectorRingSize; ++i)
            ASSERT_EQ(d.ring[i], 0.0f);
        EXPECT_EQ(qmsp_level_detector_tick(&d, 0.25f), 0.25f);
        qmsp_level_detector_destroy(&d);
        EXPECT_EQ(d.ring, nullptr);
    }
}

// Without its ring (a failed allocation) the detector stays silent instead of
// reading through a null pointer.
TEST(LevelDetectorLifetime, WithoutARingItStaysSilent)
{
    qmsp_level_detector d;
    qmsp_level_detector_init(&d);
    qmsp_free(d.ring, kQmspLevelDetectorRingSize * sizeof(float));
    d.ring = nullptr;
    qmsp_level_detector_set(&d, kQmspWindowLengthId, 8.0f);
    EXPECT_EQ(qmsp_level_detector_get(&d, kQmspWindowLengthId), 8.0f);
    EXPECT_EQ(qmsp_level_detector_tick(&d, 1.0f), 0.0f);
    qmsp_level_detector_destroy(&d);
}
