// The engine runs its filters over runs of samples between two control ticks or
// note-ons, with layout, routing and the filters' concrete classes chosen once per
// block. Here the same block is computed the plain way, one sample at a time: the
// note step, the control tick, the saturation, the routing's filter calls and the
// level sums in their documented order, through the filters' virtual process. Both
// must agree bit for bit, in output and in state.
#include "engine_harness.h"

#include "qmsp_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using Steinberg::kResultOk;
using Steinberg::Vst::Event;
using Steinberg::Vst::IEventList;

namespace
{
// Drives the public state of an engine sample by sample.
struct PerSampleEngine
{
    // Held by reference, so the plain engine's own fields are advanced and can afterwards be
    // compared one by one with the block engine's.
    CVeltraneEngine& e;
    float ceiling; // 20 kHz, or 0.49 of the filters' rate where that is lower

    // The range check on the pitch comes here because note_step uses the pitch unchecked as an
    // index into noteFrequency. A failed getEvent gives false before the event is looked at.
    static bool note_on_at(IEventList* events, int32_t index, Event& event)
    {
        return events->getEvent(index, event) == kResultOk && event.type == Event::kNoteOnEvent &&
               event.noteOn.pitch >= 0 && event.noteOn.pitch < 128;
    }
    // Leaves noteEventIndex on the first usable note-on at or after `from`, or on the event count
    // when none is left. Check the index before reading `found`, which otherwise holds some
    // rejected event.
    void find_note_on(IEventList* events, int32_t from)
    {
        Event event{};
        e.noteEventIndex = from;
        while (e.noteEventIndex < events->getEventCount() &&
               !note_on_at(events, e.noteEventIndex, event))
            ++e.noteEventIndex;
        found = event;
    }

    void note_step(IEventList* events, int32_t i)
    {
        if (!events || e.noteEventIndex >= events->getEventCount())
            return;
        // The countdown is the number of samples still to pass before the note. An offset of 3 is
        // counted down on samples 0, 1 and 2, and the note takes effect on sample 3.
        if (e.noteCountdown != 0)
        {
            --e.noteCountdown;
            return;
        }
        Event event{};
        if (events->getEvent(e.noteEventIndex, event) == kResultOk)
        {
            // The ratio must be taken before the first frequency is overwritten, since it carries
            // the interval between the filters over to the new note: 500 and 1000 Hz become 440
            // and 880 Hz. Only the second is clamped here.
            const float ratio = e.filterFrequency[1] / e.filterFrequency[0];
            e.filterFrequency[0] = e.noteFrequency[event.noteOn.pitch];
            e.filterFrequency[1] =
                std::fmin(std::fmax(ratio * e.filterFrequency[0], 20.0f), 20000.0f);
        }
        find_note_on(events, e.noteEventIndex + 1);
        // The current sample is already used up, hence i + 1. After a note on sample 3, one at
        // offset 5 waits for one sample; one at offset 3 or earlier gives 0 and sounds on sample
        // 4, so at most one note is taken per sample.
        if (e.noteEventIndex < events->getEventCount())
            e.noteCountdown = std::max(found.sampleOffset - (i + 1), 0);
    }

    void control_tick()
    {
        // The counter carries over from block to block, so block lengths don't shift the ticks. As
        // the tick runs before its sample is measured, that sample's level counts towards the next
        // interval.
        if (++e.controlCounter != 32)
            return;
        for (int32_t i = 0; i < 4; ++i)
            e.meterFollower[i].process(e.levelSum[i]);
        e.envelopeFollower.process(e.envelopeKey);
        const float envelope = e.envelopeFollower.get_value();

        CVeltraneLFO& lfo = e.lfo;
        float w;
        if (e.lfoSync)
        {
            // A phase of exactly 1.0 is left alone; it gives a position of table_size, which the
            // mask turns into entry 0. The stored phase is read first and advanced afterwards for
            // the next tick.
            double p = e.syncPhase;
            while (p > 1.0)
                p -= 1.0;
            const float pos = (float)lfo.table_size * (float)p;
            lfo.phase = pos;
            w = lfo.table[(int32_t)pos & lfo.table_mask];
            e.syncPhase = p + e.syncPhaseIncrement;
        }
        else
        {
            // Unlike the synced branch, this one advances before it reads. The mask wraps only the
            // whole part and the fraction is put back: with 4096 entries, 4095.75 + 0.5 reads
            // entry 0 and leaves a phase of 0.25.
            const float pos = lfo.phase + lfo.increment;
            int32_t index = (int32_t)pos;
            lfo.fraction = pos - (float)index;
            index &= lfo.table_mask;
            lfo.phase = (float)index + lfo.fraction;
            w = lfo.table[index];
        }
        lfo.currentValue = w;

        for (int32_t k = 0; k < 2; ++k)
        {
            // The depths add up as octaves: an exponent of 2 multiplies the cutoff by 4. The
            // factor and the base frequency are smoothed separately and multiplied only after
            // that.
            const float m = std::pow(2.0f, envelope * e.envDepth[k] + w * e.lfoDepth[k]);
            const float d = e.modulationSmoother[k].process(m);
            const float c = e.cutoffSmoother[k].process(e.filterFrequency[k]);
            // The left filter's pointer decides for both channels. At 32 kHz a VCA filter may
            // still be set to 20000 Hz, while the others stop at 15680.
            const bool vca = e.currentFilter[2 * k] == &e.vcaFilters[2 * k];
            const float f = std::fmin(std::fmax(c * d, 20.0f), vca ? 20000.0f : ceiling);
            e.currentFilter[2 * k]->set_cutoff(f);
            e.currentFilter[2 * k + 1]->set_cutoff(f);
        }
        // With a side chain the key is a running sum and must restart here. Without one it is
        // rebuilt from the level sums, which is why those are cleared at the same tick.
        e.envelopeKey = 0.0f;
        e.controlCounter = 0;
        for (float& sum : e.levelSum)
            sum = 0.0f;
    }

    float sat(int32_t k, float x) const
    {
        // The curve rises to its peak near u = 1.9 and then falls again: u = 1 gives 0.78, u = 2
        // gives 0.94, u = 10 only 0.34. Regrouping the arithmetic could change the last bits and
        // fail the comparison.
        const float u = x * e.saturator[k].drive;
        return e.saturator[k].makeup_gain * (u / (u * u * 0.28f + 1.0f));
    }
    // One channel of the left (or mono) kind: F1 on the saturated input, F2 after
    // it or beside it on the plain input.
    float left_path(float x) const
    {
        qmsp_filter* const* f = e.currentFilter;
        switch (e.routing)
        {
        case E::kSeries:
            return f[E::kF2L]->process(f[E::kF1L]->process(sat(0, x)));
        case E::kParallel:
        {
            const float a = f[E::kF1L]->process(sat(0, x));
            return (a + f[E::kF2L]->process(x)) * 0.707f;
        }
        // Stereo routing leaves F1 alone on this channel, also when a mono output means that F2 is
        // not heard at all.
        default:
            return f[E::kF1L]->process(sat(0, x));
        }
    }

    void process(float** in, float** out, float** key, int32_t inChannels, int32_t outChannels,
                 int32_t n, IEventList* events)
    {
        // Event offsets count from the start of the block, so a countdown left from the block
        // before must not carry over.
        e.noteCountdown = 0;
        if (events)
        {
            find_note_on(events, 0);
            if (e.noteEventIndex < events->getEventCount())
                e.noteCountdown = found.sampleOffset;
        }
        qmsp_filter* const* f = e.currentFilter;
        float* sum = e.levelSum;
        for (int32_t i = 0; i < n; ++i)
        {
            // Notes go before the tick, so a note falling on a tick's sample already moves that
            // tick's cutoffs.
            note_step(events, i);
            control_tick();
            // Input is read before the same index is written, which lets the caller pass one set
            // of buffers as both input and output.
            const float x = in[0][i];
            sum[0] += std::fabs(x);
            if (inChannels == 2)
            {
                out[0][i] = left_path(x);
                sum[2] += std::fabs(out[0][i]);
                const float xR = in[1][i];
                sum[1] += std::fabs(xR);
                float y;
                if (e.routing == E::kSeries)
                    y = f[E::kF2R]->process(f[E::kF1R]->process(sat(1, xR)));
                else if (e.routing == E::kParallel)
                {
                    // The mirror image of the left channel: here F1 gets the plain input and F2
                    // the saturated one.
                    const float a = f[E::kF1R]->process(xR);
                    y = (a + f[E::kF2R]->process(sat(1, xR))) * 0.707f;
                }
                else
                    y = f[E::kF2R]->process(sat(1, xR));
                out[1][i] = y;
                sum[3] += std::fabs(y);
            }
            else if (outChannels == 2 && e.routing == E::kStereo)
            {
                out[0][i] = f[E::kF1L]->process(sat(0, x));
                out[1][i] = f[E::kF2R]->process(sat(1, x));
                sum[2] += std::fabs(out[0][i]);
                // The one input is counted for both sides, so without a side chain the envelope
                // key sees it twice, as it would two equal channels.
                sum[1] += std::fabs(x);
                sum[3] += std::fabs(out[1][i]);
            }
            else
            {
                out[0][i] = left_path(x);
                sum[2] += std::fabs(out[0][i]);
                if (outChannels == 2)
                {
                    out[1][i] = out[0][i];
                    // Both outputs are the same signal, so the sum is copied instead of added up
                    // again.
                    sum[3] = sum[2];
                }
            }
            // The key is summed since the last tick, while the other branch overwrites it with
            // sums that are running totals already.
            if (key)
                e.envelopeKey += std::fabs(key[0][i]);
            else
                e.envelopeKey = sum[0] + sum[1];
        }
    }

    Event found{};
};

void configure(CVeltraneEngine& e, int32_t type1, int32_t type2, int32_t routing)
{
    set_neutral(e);
    set_normalized(e, {{E::kType1Id, type1 / 12.0f},
                       {E::kType2Id, type2 / 12.0f},
                       {E::kResonance1Id, 0.6f},
                       {E::kResonance2Id, 0.3f},
                       {E::kLfoAmount1Id, 0.8f},
                       {E::kLfoAmount2Id, 0.3f},
                       {E::kEnvAmount1Id, 0.9f},
                       {E::kEnvAmount2Id, 0.2f},
                       {E::kLfoRateId, 0.05f},
                       {E::kSaturationId, 0.6f},
                       {E::kEnvAttackId, 0.1f},
                       {E::kLfoShapeId, (type1 % 12) / 11.0f},
                       {E::kRoutingId, routing * 0.5f},
                       {E::kLfoSyncId, type1 % 2 ? 1.0f : 0.0f}});
    // Set directly and alike on both engines, as the synced phase has to start from the same value
    // for the outputs to match.
    e.syncPhase = 0.3;
    e.syncPhaseIncrement = 0.013;
}

// One engine and its per-sample reference through blocks of uneven lengths, with
// note events in every other block.
void expect_same_blocks(int32_t type1, int32_t type2, Layout layout, int32_t routing,
                        bool sideChain)
{
    // A fixed seed gives every combination the same input, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-0.8f, 0.8f);
    // Every third type at 32 kHz, where the ceiling is 0.49 of the rate.
    const float rate = type1 % 3 == 2 ? 32000.0f : 44100.0f;
    qmsp_set_global(kQmspSampleRateId, rate);
    CVeltraneEngine engine, plain;
    for (CVeltraneEngine* e : {&engine, &plain})
    {
        e->set_sample_rate(rate);
        configure(*e, type1, type2, routing);
    }
    PerSampleEngine reference{plain, std::fmin(20000.0f, 0.49f * rate)};
    const int32_t inChannels = input_channels(layout);
    const int32_t outChannels = output_channels(layout);
    // The engine processes in place in half of the cases, as hosts may ask.
    const bool inPlace = (type1 + routing) % 2 == 0;

    // State runs on through all the blocks. From a counter of 0, the block of 31 stops just short
    // of a tick, which then falls on the block of one sample.
    for (int32_t n : {31, 1, 64, 13, 100, 256, 7, 33})
    {
        SCOPED_TRACE(testing::Message() << "block of " << n);
        std::vector<float> a[2], b[2], out[2], key(n);
        for (int32_t c = 0; c < 2; ++c)
        {
            a[c].resize(n);
            out[c].resize(n);
            for (float& x : a[c])
                x = sample(random);
            b[c] = a[c];
        }
        for (float& x : key)
            x = sample(random);
        // Note-ons sharing one offset with a note-off and a pitch out of range among
        // them, and one behind its offset.
        TestEventList events;
        // With n = 31, pitch 71 sounds on sample 10, 50 on 11, 90 on 15 and 40 on 16; the note-off
        // and pitch 200 are passed over.
        events.add_note_on(n / 3, (int16_t)(60 + n % 20));
        events.add_note_off(n / 3, 1);
        events.add_note_on(n / 3, 200);
        events.add_note_on(n / 3, 50);
        events.add_note_on(n / 2, 90);
        events.add_note_on(1, 40);
        // Odd lengths get the events; even ones pass null, which covers the path without a list.
        IEventList* list = n % 2 ? &events : nullptr;

        float* engineIn[2] = {a[0].data(), a[1].data()};
        float* engineOut[2] = {out[0].data(), out[1].data()};
        float** engineTo = inPlace ? engineIn : engineOut;
        float* plainIO[2] = {b[0].data(), b[1].data()};
        float* keys[1] = {key.data()};
        if (sideChain)
            engine.process_buffers_side_chain(engineIn, engineTo, keys, inChannels, outChannels, n,
                                              list);
        else
            engine.process_buffers(engineIn, engineTo, inChannels, outChannels, n, list);
        reference.process(plainIO, plainIO, sideChain ? keys : nullptr, inChannels, outChannels, n,
                          list);

        // A mono layout writes no second channel, so only the outputs in use are compared. A
        // failure leaves this function, as later blocks would start from states that already
        // differ.
        for (int32_t c = 0; c < outChannels; ++c)
            ASSERT_EQ(inPlace ? a[c] : out[c], b[c]) << "channel " << c;
        // Comparing the state after each block shows a drift in the block where it begins, even if
        // the output doesn't reveal it yet.
        for (int32_t j = 0; j < 4; ++j)
            ASSERT_EQ(engine.levelSum[j], plain.levelSum[j]) << "sum " << j;
        ASSERT_EQ(engine.envelopeKey, plain.envelopeKey);
        ASSERT_EQ(engine.controlCounter, plain.controlCounter);
        ASSERT_EQ(engine.filterFrequency[0], plain.filterFrequency[0]);
        ASSERT_EQ(engine.filterFrequency[1], plain.filterFrequency[1]);
        ASSERT_EQ(engine.noteEventIndex, plain.noteEventIndex);
        ASSERT_EQ(engine.lfo.phase, plain.lfo.phase);
        ASSERT_EQ(engine.syncPhase, plain.syncPhase);
    }
}
} // namespace

// Each type with itself (the engine's one-class loops) and with another type.
TEST(EngineBlockLoop, EqualsThePlainPerSampleLoop)
{
    for (int32_t type1 = 0; type1 < E::kFilterTypeCount; ++type1)
        for (int32_t type2 : {type1, (type1 + 5) % E::kFilterTypeCount})
            for (Layout layout :
                 {Layout::kMonoToMono, Layout::kMonoToStereo, Layout::kStereoToStereo})
                for (int32_t routing : {E::kSeries, E::kParallel, E::kStereo})
                    for (bool sideChain : {false, true})
                    {
                        SCOPED_TRACE(testing::Message() << "types " << type1 << ", " << type2
                                                        << " layout " << (int)layout << " routing "
                                                        << routing << " key " << sideChain);
                        expect_same_blocks(type1, type2, layout, routing, sideChain);
                    }
    // The rate is shared by the whole process, so it is put back for later tests. A failed ASSERT
    // returns only from expect_same_blocks, so this still runs.
    qmsp_set_global(kQmspSampleRateId, 44100.0f);
}
