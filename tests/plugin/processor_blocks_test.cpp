// Blocks the processor refuses: whatever a refused block claims, the processor
// writes inside the host's buffers of the set-up's sample size, never past them.
#include "plugin/Veltrane.h"

#include "no_presets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

constexpr int32 kSamples = 64;
constexpr size_t kGuardBytes = kSamples * sizeof(Sample64); // room for a whole 64-bit overrun
constexpr unsigned char kGuard = 0xA5;
// Differs from 0, so a buffer left untouched can be told from one that was silenced.
constexpr float kHostContent = 0.5f;

// A host's channel buffers of 32-bit samples, each between two guard areas.
class GuardedBuffers
{
  public:
    // One block holds all channels at a stride of 512 + 256 + 512 = 1280 bytes; channel 1 has its
    // samples at 1280 + 512 = 1792. The pointers lead into memory, which therefore must not be
    // resized afterwards.
    explicit GuardedBuffers(int32 channels) : pointers(channels)
    {
        const size_t stride = kGuardBytes + kSamples * sizeof(Sample32) + kGuardBytes;
        memory.assign(stride * channels, kGuard);
        for (int32 c = 0; c < channels; ++c)
        {
            unsigned char* start = memory.data() + c * stride + kGuardBytes;
            pointers[c] = reinterpret_cast<Sample32*>(start);
            for (int32 j = 0; j < kSamples; ++j)
                pointers[c][j] = kHostContent;
        }
    }

    // Every guard byte as it was.
    bool guardsIntact() const
    {
        const size_t stride = kGuardBytes + kSamples * sizeof(Sample32) + kGuardBytes;
        for (size_t i = 0; i < memory.size(); ++i)
        {
            // Within a stride, bytes 0 to 511 and 768 to 1279 are guards and 512 to 767 samples.
            // The layout has to match the constructor's.
            const size_t inChannel = i % stride;
            const bool guard =
                inChannel < kGuardBytes || inChannel >= kGuardBytes + kSamples * sizeof(Sample32);
            if (guard && memory[i] != kGuard)
                return false;
        }
        return true;
    }
    // Every sample of every channel is `value`.
    bool allSamplesAre(float value) const
    {
        for (Sample32* channel : pointers)
            for (int32 j = 0; j < kSamples; ++j)
                if (channel[j] != value)
                    return false;
        return true;
    }

    std::vector<Sample32*> pointers;

  private:
    std::vector<unsigned char> memory;
};

class RefusedBlocks : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Has to come before the processor is initialised, so that no preset on the machine
        // affects its start.
        useNoPresets();
        processor = new Veltrane;
        ASSERT_EQ(processor->initialize(nullptr), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, kSamples, 44100.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    }
    void TearDown() override
    {
        processor->terminate();
        processor->release();
    }

    Veltrane* processor = nullptr;
};

} // namespace

TEST_F(RefusedBlocks, ASampleSizeOtherThanTheSetUpsWritesOnlyInsideThe32BitBuffers)
{
    struct Case
    {
        const char* label;
        int32 sampleSize;
    };
    // 7 is neither kSample32 nor kSample64, so a check for the 64-bit size alone would not catch
    // it.
    constexpr Case cases[] = {{"64-bit claimed", kSample64}, {"an unknown size", 7}};
    for (const Case& c : cases)
        for (int32 channels : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << c.label << ", " << channels << " channels");
            SpeakerArrangement arrangement =
                channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
            // Arrangements are changed only while the processor is inactive, which is why each
            // pass ends with setActive(false).
            ASSERT_EQ(processor->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultOk);
            ASSERT_EQ(processor->setActive(true), kResultOk);

            GuardedBuffers in(channels), out(channels);
            AudioBusBuffers input{}, output{};
            input.numChannels = output.numChannels = channels;
            // The 32-bit and 64-bit pointers share a union in AudioBusBuffers. A processor that
            // believed the claim of 64 bits would take these same buffers for doubles and write
            // 512 bytes into 256, which the guard behind them would show.
            input.channelBuffers32 = in.pointers.data();
            output.channelBuffers32 = out.pointers.data();
            ProcessData data;
            data.symbolicSampleSize = c.sampleSize;
            data.numSamples = kSamples;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &output;

            // Refusing a block is not an error to the host: the call still returns kResultOk.
            EXPECT_EQ(processor->process(data), kResultOk);
            EXPECT_TRUE(out.guardsIntact());
            EXPECT_TRUE(in.guardsIntact());
            EXPECT_TRUE(in.allSamplesAre(kHostContent));
            // The buffers are the set-up's: the refused block leaves them silent.
            EXPECT_TRUE(out.allSamplesAre(0.0f));
            // One bit for each channel: 1 for mono, binary 11 = 3 for stereo. The flags started at
            // 0, so the processor set them.
            EXPECT_EQ(output.silenceFlags, channels == 1 ? 1u : 3u);
            processor->setActive(false);
        }
}
