// Engines at different sample rates in one process: each keeps its own tuning,
// whatever the others were given and whichever thread they run on.
#include "engine_harness.h"

#include "qmsp_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kBlock = 256;
constexpr int32_t kLength = 40 * kBlock;

struct Patch
{
    int32_t type1, type2;
};
// The three types that tuned from the process-wide period, each paired with another.
constexpr Patch kPatches[] = {
    {E::kLP20, E::kHP20}, {E::kPodLowPass, E::kLP20}, {E::kHP20, E::kPodLowPass}};

struct RatePair
{
    float first, second;
};
constexpr RatePair kRatePairs[] = {{22050.0f, 44100.0f}, {48000.0f, 44100.0f}};

// Frequency 1.0 under a deep LFO, both synced and free: the cutoffs sweep up to
// the ceiling, where a period from another rate detunes or breaks a filter.
void set_patch(CVeltraneEngine& e, const Patch& p, bool sync)
{
    set_neutral(e);
    set_normalized(e, {{E::kType1Id, p.type1 / 12.0f},
                       {E::kType2Id, p.type2 / 12.0f},
                       {E::kFrequency1Id, 1.0f},
                       {E::kFrequency2Id, 0.8f},
                       {E::kResonance1Id, 0.5f},
                       {E::kResonance2Id, 0.2f},
                       {E::kLfoAmount1Id, 0.8f},
                       {E::kLfoAmount2Id, 0.3f},
                       {E::kEnvAmount1Id, 0.7f},
                       {E::kLfoRateId, 0.0199f},
                       {E::kLfoSyncId, sync ? 1.0f : 0.0f}});
    // What the processor derives from musical time at 120 bpm, one cycle per beat.
    e.syncPhase = 0.0;
    e.syncPhaseIncrement = 2.0 / 44100.0 * E::kControlInterval;
}

Signals sine_input()
{
    Signals s{std::vector<float>(kLength), std::vector<float>(kLength)};
    for (int32_t i = 0; i < kLength; ++i)
    {
        s.left[i] = 0.25f * std::sin(2.0f * 3.1415927f * 1000.0f * float(i) / 44100.0f);
        s.right[i] = 0.5f * s.left[i];
    }
    return s;
}

struct Instance
{
    explicit Instance(float rate) : rate(rate) {}
    void set_up(const Patch& p, bool sync)
    {
        engine.set_sample_rate(rate);
        set_patch(engine, p, sync);
    }
    void render() { out = run_blocks(engine, Layout::kStereoToStereo, sine_input(), kBlock); }

    float rate;
    CVeltraneEngine engine;
    Outputs out;
};

// The output an engine gives as the only one in the process, whose record then
// holds the start-up rate until its own filters are given theirs.
Outputs alone(float rate, const Patch& p, bool sync)
{
    qmsp_set_global(kQmspSampleRateId, 44100.0f);
    auto instance = std::make_unique<Instance>(rate);
    instance->set_up(p, sync);
    instance->render();
    return instance->out;
}

} // namespace

TEST(InstanceRates, EachEngineSoundsAsItDoesAloneWhateverTheOtherRuns)
{
    for (const Patch& p : kPatches)
        for (const RatePair& rates : kRatePairs)
            for (bool sync : {true, false})
            {
                const Outputs soloFirst = alone(rates.first, p, sync);
                const Outputs soloSecond = alone(rates.second, p, sync);
                for (bool firstIsOlder : {true, false})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "types " << p.type1 << ", " << p.type2 << ", rates "
                                 << rates.first << " and " << rates.second << ", sync " << sync
                                 << (firstIsOlder ? ", first made first" : ", second made first"));
                    qmsp_set_global(kQmspSampleRateId, 44100.0f);
                    // Created and set up one after the other, then rendered at once.
                    std::unique_ptr<Instance> a, b;
                    if (firstIsOlder)
                    {
                        a = std::make_unique<Instance>(rates.first);
                        a->set_up(p, sync);
                        b = std::make_unique<Instance>(rates.second);
                        b->set_up(p, sync);
                    }
                    else
                    {
                        b = std::make_unique<Instance>(rates.second);
                        b->set_up(p, sync);
                        a = std::make_unique<Instance>(rates.first);
                        a->set_up(p, sync);
                    }
                    std::thread threadA([&] { a->render(); });
                    std::thread threadB([&] { b->render(); });
                    threadA.join();
                    threadB.join();
                    EXPECT_TRUE(a->out.left == soloFirst.left && a->out.right == soloFirst.right)
                        << "the instance at " << rates.first << " Hz";
                    EXPECT_TRUE(b->out.left == soloSecond.left && b->out.right == soloSecond.right)
                        << "the instance at " << rates.second << " Hz";
                }
            }
    qmsp_set_global(kQmspSampleRateId, 44100.0f);
}
