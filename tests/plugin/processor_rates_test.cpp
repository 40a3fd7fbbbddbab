// Processors at different sample rates in one process: each one's filters and
// tempo-synced LFO follow its own rate, whichever was set up first and whatever
// thread the other renders on.
#include "plugin/Veltrane.h"

#include "no_presets.h"

#include "parameter_changes.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include "qmsp_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// The largest block announced in set_up() and also the size of each block rendered, so process()
// stays within what the processor was told to expect.
constexpr int32 kBlock = 256;
// 40 blocks of 256 make 10240 frames: about 0.46 s at 22050 Hz but only 0.21 s at 48000 Hz,
// because the count is fixed in samples, not in time.
constexpr int32 kBlocks = 40;

struct Patch
{
    double type1, type2; // normalised, n / 12
};
// The types that tuned from one process-wide period, each paired with another.
constexpr Patch kPatches[] = {{7.0 / 12.0, 8.0 / 12.0}, {10.0 / 12.0, 7.0 / 12.0}};

struct RatePair
{
    double first, second;
};
constexpr RatePair kRatePairs[] = {{22050.0, 44100.0}, {48000.0, 44100.0}};

// One processor as a host runs it: set up at its rate, a patch in the first
// block, then blocks of a 1 kHz sine with the transport playing at 120 bpm.
class Instance
{
  public:
    // Only creates and initialises; the processor first hears of the rate in set_up(). Keeping the
    // two apart lets the test vary the order of creation and the order of set-up independently.
    explicit Instance(double rate) : rate(rate)
    {
        processor = new Veltrane;
        EXPECT_EQ(processor->initialize(nullptr), kResultOk);
    }
    // Undoes set_up() and the constructor in reverse. release() comes last because it gives up the
    // reference that new returned, after which the pointer must not be used.
    ~Instance()
    {
        processor->setProcessing(false);
        processor->setActive(false);
        processor->terminate();
        processor->release();
    }
    // A copy would hold the same raw pointer, and both destructors would terminate and release one
    // processor.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void set_up()
    {
        // Setup has to come before setActive(true): VST 3 takes the rate and the block size while
        // the component is inactive.
        ProcessSetup setup{kRealtime, kSample32, kBlock, rate};
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(processor->setActive(true), kResultOk);
        processor->setProcessing(true);
    }

    // Runs on the instance's own thread; no gtest assertion here.
    void render(const Patch& patch)
    {
        // Sized once, before the loop, since the output buffers handed to process() point straight
        // into it. Block b holds 256 left samples from index 512 b, then 256 right ones; 20480
        // floats in all.
        out.assign(2 * kBlock * kBlocks, 0.0f);
        std::vector<float> inL(kBlock), inR(kBlock);
        offlinehost::ParameterChanges changes;
        for (int32 b = 0; b < kBlocks; ++b)
        {
            // Emptied for each block, so the patch arrives with block 0 alone and later blocks
            // carry no changes.
            changes.clear();
            if (b == 0)
            {
                const std::pair<ParamID, double> values[] = {
                    {kFrequency1Id, 1.0}, {kType1Id, patch.type1}, {kLfoAmount1Id, 0.8},
                    {kFrequency2Id, 0.9}, {kResonance2Id, 0.6},    {kType2Id, patch.type2},
                    {kLfoAmount2Id, 0.2}, {kLfoRateId, 0.45},      {kLfoSyncId, 1.0}};
                for (const auto& [id, value] : values)
                    changes.addChange(id, value);
            }
            for (int32 j = 0; j < kBlock; ++j)
            {
                // Counted from the start of the render, not of the block, so the sine runs on
                // without a jump at block edges and stays at 1 kHz at either rate.
                const double t = double(b * kBlock + j) / rate;
                inL[j] = float(0.25 * std::sin(2.0 * M_PI * 1000.0 * t));
                inR[j] = 0.5f * inL[j];
            }
            float* outL = out.data() + 2 * b * kBlock;
            float* outR = outL + kBlock;
            float* inputs[2] = {inL.data(), inR.data()};
            float* outputs[2] = {outL, outR};
            AudioBusBuffers input{}, output{};
            input.numChannels = output.numChannels = 2;
            input.channelBuffers32 = inputs;
            output.channelBuffers32 = outputs;

            ProcessContext context{};
            // The flags tell the processor which context fields hold; the synced LFO needs both
            // the tempo and the musical position.
            context.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                            ProcessContext::kPlaying;
            context.sampleRate = rate;
            context.tempo = 120.0;
            // 120 bpm is 2 quarter notes a second: block 1 starts at 256 * 2 / 44100 = 0.0116
            // quarter notes at 44100 Hz, and at twice that at 22050 Hz.
            context.projectTimeMusic = double(b * kBlock) * 2.0 / rate;

            ProcessData data;
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = kBlock;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &output;
            data.inputParameterChanges = &changes;
            data.processContext = &context;
            // Failures are counted here and checked by the caller, for the paired runs after the
            // join.
            results += processor->process(data) == kResultOk ? 0 : 1;
        }
    }

    double rate;
    Veltrane* processor = nullptr;
    std::vector<float> out;
    int results = 0; // failed process calls
};

// What an instance gives as the only one in a fresh process.
std::vector<float> alone(double rate, const Patch& patch)
{
    // Puts the process-wide rate back to a fixed start, so nothing an earlier run left there can
    // colour the reference.
    qmsp_set_global(kQmspSampleRateId, 44100.0f);
    Instance instance(rate);
    instance.set_up();
    instance.render(patch);
    EXPECT_EQ(instance.results, 0);
    return instance.out;
}

// Needed before outputs are compared: a NaN differs even from itself, so equal renders would look
// different, while matching infinities would pass as equal.
bool finite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

class ProcessorRates : public ::testing::Test
{
  protected:
    void SetUp() override { useNoPresets(); }
    // The global outlives the test, so it is put back for whatever runs next in this process.
    void TearDown() override { qmsp_set_global(kQmspSampleRateId, 44100.0f); }
};

} // namespace

TEST_F(ProcessorRates, EachInstanceSoundsAsItDoesAloneBitForBit)
{
    for (const Patch& patch : kPatches)
        for (const RatePair& rates : kRatePairs)
        {
            // Both references are rendered on this thread, and each instance is destroyed before
            // the next is created, so they never overlap.
            const std::vector<float> soloFirst = alone(rates.first, patch);
            const std::vector<float> soloSecond = alone(rates.second, patch);
            ASSERT_TRUE(finite(soloFirst) && finite(soloSecond));
            for (bool firstCreatedFirst : {true, false})
                for (bool firstSetUpFirst : {true, false})
                {
                    SCOPED_TRACE(
                        testing::Message()
                        << "types " << patch.type1 * 12.0 << ", " << patch.type2 * 12.0
                        << ", rates " << rates.first << " and " << rates.second
                        << (firstCreatedFirst ? ", first created first" : ", second created first")
                        << (firstSetUpFirst ? ", first set up first" : ", second set up first"));
                    qmsp_set_global(kQmspSampleRateId, 44100.0f);
                    // a has the first rate and b the second in all four combinations; only the
                    // order of creation and set-up changes.
                    std::unique_ptr<Instance> a, b;
                    if (firstCreatedFirst)
                    {
                        a = std::make_unique<Instance>(rates.first);
                        b = std::make_unique<Instance>(rates.second);
                    }
                    else
                    {
                        b = std::make_unique<Instance>(rates.second);
                        a = std::make_unique<Instance>(rates.first);
                    }
                    (firstSetUpFirst ? a : b)->set_up();
                    (firstSetUpFirst ? b : a)->set_up();
                    // Each renders on its own thread, both at once.
                    std::thread threadA([&] { a->render(patch); });
                    std::thread threadB([&] { b->render(patch); });
                    // Both joins must precede the checks below: they make the threads' writes to
                    // out and results visible here, and the lambdas use a, b and patch by
                    // reference.
                    threadA.join();
                    threadB.join();
                    EXPECT_EQ(a->results + b->results, 0);
                    // Exact equality, with no tolerance. Comparing inside EXPECT_TRUE reports a
                    // mismatch by rate rather than by printing the sample vectors.
                    EXPECT_TRUE(a->out == soloFirst) << "the instance at " << rates.first << " Hz";
                    EXPECT_TRUE(b->out == soloSecond)
                        << "the instance at " << rates.second << " Hz";
                }
        }
}
