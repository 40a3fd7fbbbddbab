// The plug-in as hosts stress it: odd block sizes and rates, flushes, broken
// process data, crowded parameter queues, activation cycles, state calls from
// the main thread while audio runs, and two instances on two threads.
#include "e2e_support.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using e2e::Bytes;
using offlinehost::AudioBuffers;
using offlinehost::PluginInstance;

namespace
{

// A setting that keeps every stage busy: resonant filters, LFO and envelope
// modulation, saturation, parallel routing.
const std::vector<std::pair<ParamID, double>> kBusySetting = {
    {0, 0.6},  {1, 0.7},        {2, 10.0 / 12.0}, {3, 0.8},  {4, 0.3},  {5, 0.4},
    {6, 0.5},  {7, 1.0 / 12.0}, {8, 0.2},         {9, 0.9},  {10, 0.3}, {12, 0.2},
    {13, 0.0}, {14, 0.2},       {15, 0.4},        {16, 0.5}, {17, 0.5}};

// Depends only on the absolute sample number and the channel, so a stream cut into blocks in
// different ways gets the same input, and a test can recompute a sample later to check it. The
// channel shifts the first sine by one radian, which makes left and right differ.
float inputSample(int64 n, int32 ch)
{
    // The second sine's phase grows with n times n % 97 and so drops back every 97 samples, which
    // adds changing, broadband content to the steady tone. The two amplitudes keep the sum within
    // ±0.4.
    return 0.3f * static_cast<float>(std::sin(0.031 * double(n) + ch)) +
           0.1f * static_cast<float>(std::sin(0.0007 * double(n) * double(n % 97)));
}

// Renders total samples in blocks cut by the sizes given (cycled), after the busy
// setting, and returns both output channels interleaved.
std::vector<float> renderInBlocks(PluginInstance& instance, const std::vector<int32>& sizes,
                                  int32 total, double rate = 44100.0)
{
    // The set-up is given the largest size in the list, so no later process call exceeds the
    // announced maximum: {100, 1, 13} announces 100.
    int32 largest = 1;
    for (int32 s : sizes)
        largest = std::max(largest, s);
    AudioBuffers in, out;
    e2e::startProcessing(instance, rate, largest, in, out);
    for (const auto& [id, value] : kBusySetting)
        instance.setParameter(id, value);
    std::vector<float> result;
    int64 done = 0;
    // The last block is shortened to fit the total. With sizes {4095, 97} and a total of 8192, the
    // blocks are 4095, 97 and 4000. The list must not be empty, and its sizes must be positive for
    // done to advance.
    for (size_t b = 0; done < total; ++b)
    {
        const int32 n = std::min<int32>(sizes[b % sizes.size()], total - int32(done));
        for (int32 ch = 0; ch < in.channelCount(0); ++ch)
            for (int32 i = 0; i < n; ++i)
                in.channel(0, ch)[i] = inputSample(done + i, ch);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion needs a function that
        // returns void.
        EXPECT_EQ(instance.process(in, out, n), kResultOk);
        // Interleaving frame by frame makes the result's order independent of the block size, so
        // renders with different cuts compare index by index.
        for (int32 i = 0; i < n; ++i)
            for (int32 ch = 0; ch < out.channelCount(0); ++ch)
                result.push_back(out.channel(0, ch)[i]);
        done += n;
    }
    return result;
}

// ASSERT stops at the first bad sample, but it leaves only this helper; the calling test goes on.
void expectFinite(const std::vector<float>& samples)
{
    for (float s : samples)
        ASSERT_TRUE(std::isfinite(s));
}

// A length mismatch is recorded as a failure by itself, and the comparison then covers the samples
// both vectors have.
double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double largest = 0.0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, double(std::fabs(a[i] - b[i])));
    return largest;
}

} // namespace

// One render in blocks of 32 is the reference. The other cuts lie below it, right beside it at 31
// and 33, and far above it, and two lists change size from block to block. Each cut gets a new
// instance, since filter and LFO state left by an earlier render would change the result.
TEST(Stress, BlockSizesDoNotChangeTheOutput)
{
    auto reference = e2e::makeInstance();
    ASSERT_TRUE(reference);
    const std::vector<float> expected = renderInBlocks(*reference, {32}, 8192);
    expectFinite(expected);

    const std::vector<std::vector<int32>> cuts = {{1},          {7},   {31},   {33},
                                                  {100, 1, 13}, {511}, {4096}, {4095, 97}};
    for (const auto& sizes : cuts)
    {
        // Only the first size goes into the trace, so a failure of {100, 1, 13} is reported under
        // 100.
        SCOPED_TRACE(sizes.front());
        auto instance = e2e::makeInstance();
        ASSERT_TRUE(instance);
        // A small tolerance, not equality: a different cut may round differently but may not be
        // audible as a change.
        EXPECT_LT(largestDifference(renderInBlocks(*instance, sizes, 8192), expected), 1e-6);
    }
}

TEST(Stress, HostSampleRates)
{
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        auto instance = e2e::makeInstance();
        ASSERT_TRUE(instance);
        // 9600 samples in blocks of 480 are 20 full blocks at each rate.
        const std::vector<float> out = renderInBlocks(*instance, {480}, 9600, rate);
        expectFinite(out);
        // Finite output could still be all zeros; the sum of squares is above zero only if
        // something was heard.
        double energy = 0.0;
        for (float s : out)
            energy += double(s) * s;
        EXPECT_GT(energy, 0.0);
    }
}

// The instance gets a valid 48 kHz set-up, then a series of bad ones, and must afterwards render
// exactly what an undisturbed instance renders with the same block size, parameters and input.
TEST(Stress, UnusableSampleRatesAreRefusedAndChangeNothing)
{
    auto reference = e2e::makeInstance();
    const std::vector<float> expected = renderInBlocks(*reference, {256}, 2048, 48000.0);

    auto instance = e2e::makeInstance();
    ASSERT_EQ(instance->setupProcessing(48000.0, 256), kResultOk);
    for (double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e300,
                        1e-50 /* positive, but 0 as the engine's float */})
    {
        SCOPED_TRACE(rate);
        // Goes straight to the processor interface, so the result checked is the plug-in's own
        // answer. The initialiser follows the order of ProcessSetup: mode, sample size, largest
        // block, rate.
        ProcessSetup setup{kRealtime, kSample32, 256, rate};
        EXPECT_EQ(instance->processor()->setupProcessing(setup), kResultFalse);
    }
    // The refused set-ups left the 48 kHz one in place.
    std::vector<float> after;
    {
        // Rendered by hand because renderInBlocks takes a rate and starts with a set-up of its
        // own, which would hide any damage done by the refused ones.
        ASSERT_EQ(instance->startProcessing(), kResultOk);
        AudioBuffers in, out;
        instance->prepareBuffers(in, out);
        for (const auto& [id, value] : kBusySetting)
            instance->setParameter(id, value);
        // Eight blocks of 256, the same cut as the reference, so that the comparison below can
        // demand a difference of exactly zero.
        for (int64 done = 0; done < 2048; done += 256)
        {
            for (int32 ch = 0; ch < 2; ++ch)
                for (int32 i = 0; i < 256; ++i)
                    in.channel(0, ch)[i] = inputSample(done + i, ch);
            ASSERT_EQ(instance->process(in, out, 256), kResultOk);
            for (int32 i = 0; i < 256; ++i)
                for (int32 ch = 0; ch < 2; ++ch)
                    after.push_back(out.channel(0, ch)[i]);
        }
    }
    EXPECT_EQ(largestDifference(after, expected), 0.0);
}

// Three kinds of call without audio each carry one parameter change: no buses, buses with zero
// samples, and a negative sample count. The saved state then has to hold all three values.
TEST(Stress, FlushesApplyParametersWithoutAudio)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 64, in, out);

    // No buses at all, and buses with no samples: parameters only, no meters.
    instance->inputParameterChanges().addChange(16, 0.25);
    ASSERT_EQ(instance->process(nullptr, 0, nullptr, 0, 0), kResultOk);
    instance->inputParameterChanges().addChange(1, 0.75);
    ASSERT_EQ(instance->process(in, out, 0), kResultOk);
    // Meter values would appear here as output parameter changes; a call without samples has
    // nothing to measure.
    EXPECT_EQ(instance->outputParameterChanges().getParameterCount(), 0);
    instance->inputParameterChanges().addChange(6, 0.5);
    // A negative count is accepted like zero, and its change to id 6 must still arrive.
    ASSERT_EQ(instance->process(in, out, -5), kResultOk);

    Bytes state;
    ASSERT_TRUE(instance->getProcessorState(state));
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(16)), 0.25);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(1)), 0.75);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(6)), 0.5);
}

// Each case damages one thing in otherwise valid process data. One running instance serves all
// cases, so a broken block must not keep it from handling the next one.
TEST(Stress, BrokenBuffersAreNeverTouchedAndValidOutputsGetSilence)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->setupProcessing(44100.0, 64), kResultOk);
    ASSERT_EQ(instance->startProcessing(), kResultOk);

    struct Case
    {
        const char* label;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*breakIt)(AudioBuffers& in, AudioBuffers& out);
    };
    const Case cases[] = {
        {"no input channels", [](AudioBuffers& in, AudioBuffers&) { in.bus(0).numChannels = 0; }},
        {"too many input channels",
         [](AudioBuffers& in, AudioBuffers&) { in.bus(0).numChannels = 3; }},
        {"one output channel",
         [](AudioBuffers&, AudioBuffers& out) { out.bus(0).numChannels = 1; }},
        {"null input array",
         [](AudioBuffers& in, AudioBuffers&) { in.bus(0).channelBuffers32 = nullptr; }},
        {"null input channel",
         [](AudioBuffers& in, AudioBuffers&) { in.bus(0).channelBuffers32[1] = nullptr; }},
        {"null output channel",
         [](AudioBuffers&, AudioBuffers& out) { out.bus(0).channelBuffers32[0] = nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // New buffers for every case, because breakIt alters the bus structures themselves.
        AudioBuffers in, out;
        instance->prepareBuffers(in, out);
        for (int32 ch = 0; ch < 2; ++ch)
            for (int32 i = 0; i < 64; ++i)
            {
                // Non-zero fill values make both checks meaningful: 0.9 left in an output means it
                // was not silenced, and an input other than 0.5 means it was written to.
                in.channel(0, ch)[i] = 0.5f;
                out.channel(0, ch)[i] = 0.9f;
            }
        c.breakIt(in, out);
        ASSERT_EQ(instance->process(in, out, 64), kResultOk);
        EXPECT_EQ(instance->outputParameterChanges().getParameterCount(), 0);
        AudioBusBuffers& bus = out.bus(0);
        // Only channels the bus still declares are checked. With numChannels cut to 1, the loop
        // looks at channel 0 alone.
        for (int32 ch = 0; ch < std::min(bus.numChannels, 2); ++ch)
        {
            // The bus pointer tells whether the plug-in could reach the channel. channel() still
            // finds the memory after that pointer is cleared, which is why the input check further
            // down can read every channel.
            if (!bus.channelBuffers32[ch])
                continue;
            for (int32 i = 0; i < 64; ++i)
                ASSERT_EQ(out.channel(0, ch)[i], 0.0f);
        }
        // The silence flags are examined only if the first and last declared channels exist. With
        // one channel both indexes are 0; in the null output channel case the check is skipped.
        if (bus.channelBuffers32[0] && bus.channelBuffers32[bus.numChannels - 1])
        {
            EXPECT_NE(bus.silenceFlags, 0u);
        }
        for (int32 ch = 0; ch < 2; ++ch)
            for (int32 i = 0; i < 64; ++i)
                ASSERT_EQ(in.channel(0, ch)[i], 0.5f);
    }

    // Outputs but no inputs: silence too.
    AudioBuffers in, out;
    instance->prepareBuffers(in, out);
    for (int32 i = 0; i < 64; ++i)
        out.channel(0, 0)[i] = 0.9f;
    ASSERT_EQ(instance->process(nullptr, 0, out.data(), 1, 64), kResultOk);
    EXPECT_EQ(out.channel(0, 0)[10], 0.0f);
}

TEST(Stress, InputsAreNeverWritten)
{
    for (auto layout : {SpeakerArr::kMono, SpeakerArr::kStereo})
    {
        auto instance = e2e::makeInstance();
        ASSERT_TRUE(instance);
        // The layout has to be settled before processing starts, and it decides how many input
        // channels the loops below fill and compare.
        ASSERT_EQ(instance->setBusArrangements({layout}, {SpeakerArr::kStereo}), kResultOk);
        AudioBuffers in, out;
        e2e::startProcessing(*instance, 44100.0, 128, in, out);
        for (const auto& [id, value] : kBusySetting)
            instance->setParameter(id, value);
        for (int block = 0; block < 8; ++block)
        {
            for (int32 ch = 0; ch < in.channelCount(0); ++ch)
                for (int32 i = 0; i < 128; ++i)
                    in.channel(0, ch)[i] = inputSample(block * 128 + i, ch);
            ASSERT_EQ(instance->process(in, out, 128), kResultOk);
            // Recomputing inputSample with the same arguments gives the identical float, so exact
            // equality works without keeping a copy of the input.
            for (int32 ch = 0; ch < in.channelCount(0); ++ch)
                for (int32 i = 0; i < 128; ++i)
                    ASSERT_EQ(in.channel(0, ch)[i], inputSample(block * 128 + i, ch));
        }
    }
}

TEST(Stress, InPlaceBuffersGiveTheSameOutput)
{
    // Hosts often hand the input's own memory as the output. Every layout and
    // routing must sound as it does with separate output buffers.
    struct Case
    {
        SpeakerArrangement input;
        double routing;
    };
    const Case cases[] = {
        {SpeakerArr::kMono, 0.0},   {SpeakerArr::kMono, 0.5},   {SpeakerArr::kMono, 1.0},
        {SpeakerArr::kStereo, 0.0}, {SpeakerArr::kStereo, 0.5}, {SpeakerArr::kStereo, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.input) + " at routing " + std::to_string(c.routing));
        // Each call renders 20 blocks with a new instance, so the two runs differ only in where
        // the output pointers lead.
        auto render = [&](bool inPlace)
        {
            auto instance = e2e::makeInstance();
            EXPECT_EQ(instance->setBusArrangements({c.input}, {SpeakerArr::kStereo}), kResultOk);
            AudioBuffers in, out;
            e2e::startProcessing(*instance, 44100.0, 100, in, out);
            for (const auto& [id, value] : kBusySetting)
                instance->setParameter(id, value);
            // Must come after the loop: kBusySetting also sets id 17, to 0.5, and the later value
            // has to win.
            instance->setParameter(17, c.routing); // Routing
            std::vector<float> result;
            for (int block = 0; block < 20; ++block)
            {
                // Refilled for every block, since an in-place run has overwritten the input with
                // the previous output.
                for (int32 ch = 0; ch < in.channelCount(0); ++ch)
                    for (int32 i = 0; i < 100; ++i)
                        in.channel(0, ch)[i] = inputSample(block * 100 + i, ch);
                // The output's first channel, and its second for a stereo input, is
                // the input channel itself.
                float* outputs[2] = {in.channel(0, 0),
                                     in.channelCount(0) > 1 ? in.channel(0, 1) : out.channel(0, 1)};
                // outputs is a local array, so the bus may point to it only within this iteration.
                if (inPlace)
                    out.bus(0).channelBuffers32 = outputs;
                EXPECT_EQ(instance->process(in, out, 100), kResultOk);
                // Read through the bus pointers, not out.channel(): in place, the result lies in
                // the input's memory.
                for (int32 i = 0; i < 100; ++i)
                    for (int32 ch = 0; ch < 2; ++ch)
                        result.push_back(out.bus(0).channelBuffers32[ch][i]);
                // Puts the buffers' own pointers back before outputs goes out of scope.
                out.restore();
            }
            return result;
        };
        EXPECT_EQ(largestDifference(render(true), render(false)), 0.0);
    }
}

// Six queues receive 200 points each, then two of them one final point. The saved state must show
// just those final values.
TEST(Stress, OnlyTheLastOfManyPointsCounts)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 256, in, out);
    auto& changes = instance->inputParameterChanges();
    // The values run from -0.1 to just under 1.2, so some fall outside 0..1: point 3 gives 1.01
    // and point 4 gives 0.08. Ids 19 and 1000 lie past the 19 values, ids 0 to 18, that this
    // file's states are built from.
    for (int32 point = 0; point < 200; ++point)
        for (ParamID id : {0u, 12u, 16u, 17u, 19u, 1000u})
            changes.addChange(id, std::fmod(point * 0.37, 1.3) - 0.1, point);
    // Offset 255 is the last sample of the block and later than the loop's last point at 199.
    changes.addChange(16, 0.8, 255);
    changes.addChange(12, 7.0, 255); // outside 0..1 from a careless host
    ASSERT_EQ(instance->process(in, out, 256), kResultOk);
    Bytes state;
    ASSERT_TRUE(instance->getProcessorState(state));
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(16)), 0.8);
    // The 7.0 sent above is limited to the top of the range before it is stored.
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(12)), 1.0);
}

TEST(Stress, ActivationCyclesAndStateRoundTripsMidStream)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->setupProcessing(44100.0, 128), kResultOk);
    AudioBuffers in, out;
    instance->prepareBuffers(in, out);
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        // stopProcessing runs only after odd cycles, so cycle 1 calls this on an instance still
        // running from cycle 0, while cycle 2 calls it on a stopped one. Both must succeed.
        ASSERT_EQ(instance->startProcessing(), kResultOk);
        instance->setParameter(0, cycle / 30.0);
        for (int32 i = 0; i < 128; ++i)
            in.channel(0, 0)[i] = in.channel(0, 1)[i] = inputSample(cycle * 128 + i, 0);
        ASSERT_EQ(instance->process(in, out, 128), kResultOk);

        Bytes saved;
        ASSERT_TRUE(instance->getProcessorState(saved));
        // Exact equality, as the normalized double has to reach the state without a detour through
        // float.
        EXPECT_EQ(e2e::doubleAt(saved, e2e::recordOffset(0)), cycle / 30.0);
        // Restoring the state just saved must be neutral: the next save has to match it byte for
        // byte, and the following block must still be finite.
        ASSERT_EQ(instance->setProcessorState(saved), kResultOk);
        Bytes again;
        ASSERT_TRUE(instance->getProcessorState(again));
        EXPECT_EQ(again, saved);
        ASSERT_EQ(instance->process(in, out, 128), kResultOk);
        for (int32 i = 0; i < 128; ++i)
            ASSERT_TRUE(std::isfinite(out.channel(0, 0)[i]));
        if (cycle % 2)
        {
            ASSERT_EQ(instance->stopProcessing(), kResultOk);
        }
    }
}

TEST(Stress, ActivationResetsNothing)
{
    // Deactivating and activating between blocks leaves the filters, followers and
    // LFO where they were: the stream sounds as if nothing had happened.
    auto render = [](bool cycle)
    {
        auto instance = e2e::makeInstance();
        AudioBuffers in, out;
        e2e::startProcessing(*instance, 44100.0, 128, in, out);
        for (const auto& [id, value] : kBusySetting)
            instance->setParameter(id, value);
        std::vector<float> result;
        for (int block = 0; block < 16; ++block)
        {
            // Blocks 2, 6, 10 and 14 are preceded by a stop and a start, with no new set-up
            // between them.
            if (cycle && block % 4 == 2)
            {
                EXPECT_EQ(instance->stopProcessing(), kResultOk);
                EXPECT_EQ(instance->startProcessing(), kResultOk);
            }
            for (int32 ch = 0; ch < 2; ++ch)
                for (int32 i = 0; i < 128; ++i)
                    in.channel(0, ch)[i] = inputSample(block * 128 + i, ch);
            EXPECT_EQ(instance->process(in, out, 128), kResultOk);
            // Only the left output is kept; both runs are compared on that channel.
            result.insert(result.end(), out.channel(0, 0), out.channel(0, 0) + 128);
        }
        return result;
    };
    EXPECT_EQ(largestDifference(render(true), render(false)), 0.0);
}

TEST(Stress, StateCallsFromTheMainThreadWhileAudioRuns)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    // Set before the second thread exists, as in the other tests here that process away from the
    // main thread.
    instance->setForwardOutputParameters(false);
    ASSERT_EQ(instance->setupProcessing(44100.0, 64), kResultOk);
    ASSERT_EQ(instance->startProcessing(), kResultOk);

    // Each state holds one value in all its slots, so a save that mixed the two would equal
    // neither.
    std::vector<double> a(19, 0.25), b(19, 0.75);
    const Bytes stateA = e2e::recordBytes(a, 1);
    const Bytes stateB = e2e::recordBytes(b, 2);

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            AudioBuffers in, out;
            instance->prepareBuffers(in, out);
            for (int64 n = 0; !done.load(); n += 64)
            {
                for (int32 i = 0; i < 64; ++i)
                    in.channel(0, 0)[i] = in.channel(0, 1)[i] = inputSample(n + i, 0);
                instance->process(in, out, 64);
            }
        });
    int torn = 0;
    for (int round = 0; round < 400; ++round)
    {
        // Round 0 sends stateB, round 1 stateA and so on. As neighbouring rounds always differ, a
        // save that still shows the previous restore is caught as well.
        const Bytes& sent = round % 2 ? stateA : stateB;
        // Straight to the processor: the host's controller stays on this thread.
        auto stream = offlinehost::makeReadStream(sent);
        ASSERT_EQ(instance->component()->setState(stream), kResultOk);
        Bytes reported;
        ASSERT_TRUE(instance->getProcessorState(reported));
        // Nothing waits for an audio block between restore and save, so a save must report the
        // newest restore even if the audio thread has not run since.
        if (reported != sent)
            ++torn;
    }
    // The audio thread uses the instance and the flag by reference, so it has to be joined before
    // either is destroyed.
    done = true;
    audio.join();
    EXPECT_EQ(torn, 0);
}

TEST(Stress, RestoresWhileTheAudioThreadAutomates)
{
    // The audio thread changes the record slot without a parameter (id 18) in
    // every block while the main thread restores and saves. Each saved state is
    // one restore whole, with id 18 either as restored or as the audio thread set
    // it after that restore; and the audio thread's changes keep counting.
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    instance->setForwardOutputParameters(false);
    ASSERT_EQ(instance->setupProcessing(44100.0, 64), kResultOk);
    ASSERT_EQ(instance->startProcessing(), kResultOk);
    // Yields 0.0005 to 0.9995 in steps of 0.001 and repeats after 1000 blocks. The neighbours of
    // 0.25 are 0.2495 and 0.2505, so a sent value never equals a restored 0.25 or 0.75.
    auto automated = [](int64 block) { return (double(block % 1000) + 0.5) / 1000.0; };
    // Exactly the values the audio thread sends: (k + 0.5) / 1000 times 1000 is not
    // always k + 0.5 again, so no arithmetic test recognises them all.
    std::set<double> sentByAudio;
    for (int64 block = 0; block < 1000; ++block)
        sentByAudio.insert(automated(block));

    const Bytes states[2] = {e2e::recordBytes(std::vector<double>(19, 0.25), 1),
                             e2e::recordBytes(std::vector<double>(19, 0.75), 2)};
    std::atomic<bool> done{false};
    std::atomic<int64> blocks{0};
    std::thread audio(
        [&]
        {
            AudioBuffers in, out;
            instance->prepareBuffers(in, out);
            for (int64 n = 0; !done.load(); ++n)
            {
                instance->inputParameterChanges().addChange(18, automated(n));
                instance->process(in, out, 64);
                // Published after process returns, so the main thread counts finished blocks only.
                blocks = n + 1;
            }
        });
    int wrong = 0;
    const size_t slot18 = e2e::recordOffset(18);
    // Runs for at least 300 rounds and until 300 blocks are done, so the two threads overlap even
    // if the audio thread starts late.
    for (int round = 0; round < 300 || blocks.load() < 300; ++round)
    {
        const Bytes& sent = states[round % 2];
        ASSERT_EQ(instance->component()->setState(offlinehost::makeReadStream(sent)), kResultOk);
        Bytes reported;
        ASSERT_TRUE(instance->getProcessorState(reported));
        const double value18 = e2e::doubleAt(reported, slot18);
        // The size is compared first, which keeps std::equal from reading past a shorter state.
        // Bytes before slot 18 must match the restore exactly; the slot itself is judged by value
        // below.
        const bool whole = reported.size() == sent.size() &&
                           std::equal(sent.begin(), sent.begin() + long(slot18), reported.begin());
        const bool valid18 =
            value18 == e2e::doubleAt(sent, slot18) || sentByAudio.count(value18) == 1;
        if (!whole || !valid18)
            ++wrong;
    }
    // After the last restore, blocks the audio thread processes still count.
    const int64 seen = blocks.load();
    while (blocks.load() < seen + 3)
        std::this_thread::yield();
    // Saved while the audio thread still runs; id 18 must now hold a value that thread sent, not
    // the restored one.
    Bytes last;
    ASSERT_TRUE(instance->getProcessorState(last));
    done = true;
    audio.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(sentByAudio.count(e2e::doubleAt(last, slot18)), 1u);
}

// Each instance is first rendered alone, then both at once. Any state shared between instances
// would show up as a difference from the solo renders.
TEST(Stress, TwoInstancesOnTwoThreadsMatchOneAtATime)
{
    auto renderAlone = [](std::vector<int32> sizes)
    {
        auto instance = e2e::makeInstance();
        return renderInBlocks(*instance, sizes, 16384);
    };
    // Each block size has its own reference, because different cuts are only promised to agree
    // within a tolerance, while this test demands equality. 16384 samples in blocks of 333 end
    // with a short block of 67.
    const std::vector<float> expectedA = renderAlone({64});
    const std::vector<float> expectedB = renderAlone({333});

    auto first = e2e::makeInstance();
    auto second = e2e::makeInstance();
    ASSERT_TRUE(first && second);
    first->setForwardOutputParameters(false);
    second->setForwardOutputParameters(false);
    std::vector<float> a, b;
    // Each thread writes its own vector, and the main thread reads them only after the joins.
    std::thread threadA([&] { a = renderInBlocks(*first, {64}, 16384); });
    std::thread threadB([&] { b = renderInBlocks(*second, {333}, 16384); });
    threadA.join();
    threadB.join();
    EXPECT_EQ(largestDifference(a, expectedA), 0.0);
    EXPECT_EQ(largestDifference(b, expectedB), 0.0);
}
