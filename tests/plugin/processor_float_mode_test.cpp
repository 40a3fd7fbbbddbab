// The floating-point mode of the audio callback: process flushes subnormal numbers
// for its own duration whatever mode the host runs it in, gives the host's mode back
// as it found it, and so sounds the same in every host; "914 BP" rings into exact
// zeros.
#include "processor_driver.h"

#include "plugin/VeltraneIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <xmmintrin.h>

using namespace processortest;

namespace
{

constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x0040;
constexpr unsigned int kRoundTowardZero = 0x6000;
// The control bits of the register: the exception masks, rounding and the two
// flush bits; below them the sticky status flags that any arithmetic raises.
constexpr unsigned int kControlBits = 0xffc0;

// Runs the test's own code in a host's floating-point mode and puts the test
// runner's mode back afterwards.
class HostMode
{
  public:
    explicit HostMode(unsigned int controlBits) : saved(_mm_getcsr())
    {
        _mm_setcsr((saved & ~kControlBits) | controlBits);
    }
    ~HostMode() { _mm_setcsr(saved); }
    static unsigned int current() { return _mm_getcsr() & kControlBits; }

  private:
    const unsigned int saved;
};

// The default mode of a Linux process: every exception masked, rounding to nearest,
// no flushing.
constexpr unsigned int kPlainMode = 0x1f80;

bool isSubnormal(float x)
{
    return x != 0.0f && std::fabs(x) < std::numeric_limits<float>::min();
}

} // namespace

TEST(FloatingPointMode, ProcessGivesTheHostsModeBackUnchanged)
{
    struct Case
    {
        const char* label;
        unsigned int mode;
    };
    constexpr Case cases[] = {
        {"no flushing", kPlainMode},
        {"the host flushes", kPlainMode | kFlushToZero | kDenormalsAreZero},
        {"flush-to-zero only", kPlainMode | kFlushToZero},
        {"rounding toward zero", kPlainMode | kRoundTowardZero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProcessorDriver<> driver(256);
        const HostMode host(c.mode);
        // Audio, a block passed as silence and a parameter flush without audio.
        driver.set(kType1Id, 9.0 / 12.0);
        driver.fill(saw110);
        driver.process();
        EXPECT_EQ(HostMode::current(), c.mode);
        driver.fillZeros();
        for (int32 block = 0; block < 800; ++block)
            driver.process(0x3);
        EXPECT_NE(driver.outputSilenceFlags, 0u);
        EXPECT_EQ(HostMode::current(), c.mode);
        ProcessData flush;
        offlinehost::ParameterChanges changes;
        changes.addChange(kFrequency1Id, 0.3);
        flush.inputParameterChanges = &changes;
        EXPECT_EQ(driver.processor->process(flush), kResultOk);
        EXPECT_EQ(HostMode::current(), c.mode);
    }
}

TEST(FloatingPointMode, EveryTypeSoundsTheSameWhetherOrNotTheHostFlushes)
{
    // A saw with subnormal samples mixed in, then a long decay into zeros: the
    // stretches where an unflushed recursion meets subnormal numbers.
    auto input = [](int64 n)
    {
        if (n >= int64(kRate))
            return 0.0f;
        return n % 3 == 0 ? (n % 2 ? 3e-39f : -1e-40f) : 0.5f * saw110(n);
    };
    for (int32 type = 0; type < 13; ++type)
        for (double frequency : {0.2, 0.8})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << ", frequency " << frequency);
            ProcessorDriver<> plain(256), flushing(256);
            for (auto* driver : {&plain, &flushing})
            {
                driver->set(kType1Id, type / 12.0);
                driver->set(kFrequency1Id, frequency);
                driver->set(kResonance1Id, 0.9);
                driver->set(kType2Id, type / 12.0);
                driver->set(kResonance2Id, 0.5);
                driver->set(kLfoSyncId, 0.0);
                driver->set(kLfoAmount1Id, 0.7);
                driver->set(kLfoRateId, 0.05);
            }
            for (int32 block = 0; block < int32(4.0 * kRate) / 256; ++block)
            {
                {
                    const HostMode host(kPlainMode);
                    plain.fill(input);
                    plain.process();
                }
                {
                    const HostMode host(kPlainMode | kFlushToZero | kDenormalsAreZero);
                    flushing.fill(input);
                    flushing.process();
                }
                const size_t bytes = sizeof(float) * 256;
                ASSERT_EQ(std::memcmp(plain.outL.data(), flushing.outL.data(), bytes), 0)
                    << "block " << block;
                ASSERT_EQ(std::memcmp(plain.outR.data(), flushing.outR.data(), bytes), 0)
                    << "block " << block;
            }
        }
}

TEST(FloatingPointMode, The914BandPassRingsIntoExactZeros)
{
    for (unsigned int mode : {kPlainMode, kPlainMode | kFlushToZero | kDenormalsAreZero})
        for (double frequency : {0.3, 0.415, 0.8})
        {
            SCOPED_TRACE(testing::Message() << "host mode " << std::hex << mode << std::dec
                                            << ", frequency " << frequency);
            const HostMode host(mode);
            ProcessorDriver<> driver(256);
            driver.set(kType1Id, 9.0 / 12.0);
            driver.set(kFrequency1Id, frequency);
            driver.set(kResonance1Id, 0.9);
            driver.set(kType2Id, 1.0); // "-bypassed-"
            for (int32 block = 0; block < int32(kRate) / 256; ++block)
            {
                driver.fill(saw110);
                driver.process();
            }
            // Zeros the host does not flag: the filter itself has to reach 0.
            int32 subnormals = 0;
            int32 zeroBlocks = 0;
            for (int32 block = 0; block < int32(8.0 * kRate) / 256; ++block)
            {
                driver.fillZeros();
                driver.process();
                for (int32 i = 0; i < 256; ++i)
                    subnormals += isSubnormal(driver.outL[i]) + isSubnormal(driver.outR[i]);
                zeroBlocks = driver.outputIsZeros() ? zeroBlocks + 1 : 0;
            }
            EXPECT_EQ(subnormals, 0);
            // The last second at least is exact zeros.
            EXPECT_GE(zeroBlocks, int32(kRate) / 256);
        }
}
