#include "CVeltraneEngine.h"

#include <cmath>

using Steinberg::kResultOk;
using Steinberg::Vst::Event;
using Steinberg::Vst::IEventList;

namespace
{
constexpr float kMinCutoff = 20.0f;
constexpr float kMaxCutoff = 20000.0f;
// Share of the filters' sample rate that no cutoff may exceed: above half the rate
// the biquad and MS-20 coefficients turn unstable.
constexpr float kNyquistShare = 0.49f;
// 2^127 is the largest power of two a float holds: a larger modulation exponent
// (a hot signal at full Env Amount) would give an infinite factor, which turns the
// modulation smoother into NaN for good. Beyond it the cutoff sits at its ceiling
// either way.
constexpr float kMaxModulationOctaves = 127.0f;
constexpr float kParallelWeight = 0.707f;
constexpr float kMeterScale = 0.03125f; // one over the samples of a control period

// A NaN or infinity entering the engine counts as silence: held in a follower or a
// filter history it would otherwise silence the engine for the rest of the session.
// So does a finite sample beyond 1e30 (some 600 dB above full scale, never audio):
// a control period's sum or a resonant filter's gain would overflow it to infinity.
constexpr float kLargestAudible = 1e30f;

inline float audible(float x)
{
    return std::fabs(x) <= kLargestAudible ? x : 0.0f; // false for a NaN as well
}

inline bool is_note_on(const Event& event)
{
    return event.type == Event::kNoteOnEvent && event.noteOn.pitch >= 0 &&
           event.noteOn.pitch < CVeltraneEngine::kNoteCount;
}
} // namespace

CVeltraneEngine::CVeltraneEngine()
{
    add_children(kLowPass2, lowPass2Filters);
    add_children(kLowPass3, creakboxFilters);
    add_children(kLowPass4, moogFilters);
    add_children(kHighPass2, highPass2Filters);
    add_children(kHighPass4, highPass4Filters);
    add_children(kBandPass4, bandPass4Filters);
    add_children(kNotch2, notchFilters);
    add_children(kLP20, lp20Filters);
    add_children(kHP20, hp20Filters);
    add_children(kBandPass914, bp914Filters);
    add_children(kPodLowPass, podFilters);
    add_children(kVCA, vcaFilters);
    add_children(kBypassed, bypassFilters);

    for (int32_t i = 0; i < kInstanceCount; ++i)
        currentFilter[i] = &moogFilters[i];
    routing = kSeries;

    for (CVeltrane_filter_vca& vca : vcaFilters)
        vca.set_range(kMinCutoff, kMaxCutoff);
    for (qmsp_filter* filter : children)
    {
        filter->set_cutoff(2000.0f);
        filter->set_resonance_normalized(0.0f);
    }

    for (int32_t n = 0; n < kNoteCount; ++n)
    {
        float hz = std::pow(2.0f, (float)(n - 69) / 12.0f) * 440.0f;
        if (hz < kMinCutoff)
            hz = kMinCutoff;
        else if (hz > kMaxCutoff)
            hz = kMaxCutoff;
        noteFrequency[n] = hz;
    }

    for (qmsp_smoother_lag_processor& meter : meterFollower)
    {
        meter.set_interval(kControlInterval);
        meter.set_rise_time(0.0001f);
        meter.set_fall_time(0.3f);
    }
    envelopeFollower.set_interval(kControlInterval);
    for (int32_t k = 0; k < 2; ++k)
    {
        cutoffSmoother[k].set_interval(kControlInterval);
        cutoffSmoother[k].set_rise_time(0.025f);
        modulationSmoother[k].set_interval(kControlInterval);
        modulationSmoother[k].set_rise_time(0.005f);
    }
}

template <class Filter>
void CVeltraneEngine::add_children(int32_t type, Filter (&filters)[kInstanceCount])
{
    for (int32_t i = 0; i < kInstanceCount; ++i)
        children[kInstanceCount * type + i] = &filters[i];
}

void CVeltraneEngine::reset()
{
    for (qmsp_filter* filter : children)
        filter->reset();
}

void CVeltraneEngine::set_sample_rate(float rate)
{
    for (qmsp_filter* filter : children)
        filter->set_sample_rate(rate);

    const float nyquistLimit = kNyquistShare * rate;
    filterCutoffCeiling = nyquistLimit < kMaxCutoff ? nyquistLimit : kMaxCutoff;
    // A lower rate may leave the filters in use tuned above their new Nyquist
    // frequency until the next tick; hand them the ceiling at once instead.
    for (int32_t k = 0; k < 2; ++k)
    {
        const float hz = limit_cutoff(k, appliedCutoff[k]);
        if (hz != appliedCutoff[k])
        {
            currentFilter[2 * k]->set_cutoff(hz);
            currentFilter[2 * k + 1]->set_cutoff(hz);
            appliedCutoff[k] = hz;
        }
    }
}

void CVeltraneEngine::set_parameter_normalized(int32_t id, float v)
{
    float value = v;
    switch (id)
    {
    case kFrequency1Id:
    case kFrequency2Id:
        value = (float)frequencyScale.to_plain(v);
        break;
    case kType1Id:
    case kType2Id:
        value = std::trunc(12.0f * v + 0.5f);
        break;
    case kLfoAmount1Id:
    case kEnvAmount1Id:
    case kLfoAmount2Id:
    case kEnvAmount2Id:
        value = (v - 0.5f) * 2.0f;
        break;
    case kLfoRateId:
        value = 99.99f * v + 0.01f;
        break;
    case kLfoShapeId:
        value = std::trunc(11.0f * v + 0.5f);
        break;
    case kLfoSyncId:
        value = v > 0.5f ? 1.0f : 0.0f;
        break;
    case kRoutingId:
        value = std::trunc(2.0f * v);
        break;
    default:
        break;
    }
    set_parameter(id, value);
}

void CVeltraneEngine::set_parameter(int id, float x)
{
    switch (id)
    {
    case kFrequency1Id:
    case kFrequency2Id:
    {
        const int32_t k = id == kFrequency1Id ? 0 : 1;
        filterFrequency[k] = x;
        update_filter_cutoff(k, envelopeFollower.get_value(), lfo.currentValue);
        break;
    }
    case kResonance1Id:
    case kResonance2Id:
    {
        const int32_t k = id == kResonance1Id ? 0 : 1;
        filterResonance[k] = x;
        currentFilter[2 * k]->set_resonance_normalized(x);
        currentFilter[2 * k + 1]->set_resonance_normalized(x);
        break;
    }
    case kType1Id:
        select_filter_type(0, x);
        break;
    case kType2Id:
        select_filter_type(1, x);
        break;
    case kLfoAmount1Id:
        lfoDepth[0] = 5.0f * x;
        break;
    case kLfoAmount2Id:
        lfoDepth[1] = 5.0f * x;
        break;
    case kEnvAmount1Id:
        envDepth[0] = x * 0.03125f * 11.0f;
        break;
    case kEnvAmount2Id:
        envDepth[1] = x * 0.03125f * 11.0f;
        break;
    case kLfoRateId:
        lfoRate = x;
        // 32 samples per LFO step: one step per control tick covers a control period.
        lfo.set_frequency((x * shapeRateFactor) * (float)kControlInterval);
        break;
    case kLfoPhaseId:
        lfoPhaseOffset = x;
        break;
    case kLfoShapeId:
        // A shape outside the twelve tables keeps the current one.
        if (x > -1.0f && x < (float)kLfoShapeCount)
        {
            const int32_t shape = (int32_t)x;
            lfo.select_table(shape);
            // A pattern's 16 steps each last one nominal LFO period.
            shapeRateFactor = shape >= kLfoFirstPatternShape ? 0.0625f : 1.0f;
            lfo.set_frequency((lfoRate * shapeRateFactor) * (float)kControlInterval);
        }
        break;
    case kLfoSyncId:
        lfoSync = x > 0.5f;
        break;
    case kEnvAttackId:
        envelopeFollower.set_rise_time(0.2f * x);
        break;
    case kEnvDecayId:
        envelopeFollower.set_fall_time(x + 0.04f);
        break;
    case kSaturationId:
    {
        const float drive = (7.0f * x) * x + 0.0001f;
        saturator[0].set_drive(drive);
        saturator[1].set_drive(drive);
        break;
    }
    case kRoutingId:
        // A routing outside the three keeps the current one.
        if (x > -1.0f && x < 3.0f)
            routing = (int32_t)x;
        break;
    default:
        break;
    }
}

void CVeltraneEngine::select_filter_type(int32_t k, float type)
{
    // Truncation toward zero; anything outside 0..11 (NaN too) is the pass-through pair.
    const int32_t t = (type > -1.0f && type < (float)kBypassed) ? (int32_t)type : kBypassed;
    qmsp_filter* const left = children[kInstanceCount * t + 2 * k];
    qmsp_filter* const right = children[kInstanceCount * t + 2 * k + 1];
    // The pair in use, sent again (a restored state, a host re-sending its patch),
    // keeps running untouched.
    if (currentFilter[2 * k] == left && currentFilter[2 * k + 1] == right)
        return;
    filterType[k] = t;

    // The new pair starts clean at the cutoff the running pair has now, what the
    // modulation and the smoothers hold. Whatever it kept from its last use, or a
    // cutoff jump at the next tick, would meet its recursion with a state charged
    // for another cutoff: ladders and resonant sections answer that with bursts of
    // thousands of times full scale.
    left->reset();
    right->reset();
    const float hz = limit_cutoff(k, appliedCutoff[k]);
    left->set_cutoff(hz);
    right->set_cutoff(hz);
    left->set_resonance_normalized(filterResonance[k]);
    right->set_resonance_normalized(filterResonance[k]);
    currentFilter[2 * k] = left;
    currentFilter[2 * k + 1] = right;
    appliedCutoff[k] = hz;
}

float CVeltraneEngine::limit_cutoff(int32_t k, float hz) const
{
    // The VCA maps 20..20000 Hz onto its gain and is stable at any value.
    const float ceiling = filterType[k] == kVCA ? kMaxCutoff : filterCutoffCeiling;
    if (!(hz >= kMinCutoff)) // NaN included
        return kMinCutoff;
    return hz > ceiling ? ceiling : hz;
}

void CVeltraneEngine::update_filter_cutoff(int32_t k, float envelope, float lfoValue)
{
    float octaves = envelope * envDepth[k] + lfoValue * lfoDepth[k];
    if (octaves > kMaxModulationOctaves)
        octaves = kMaxModulationOctaves;
    const float modulation = modulationSmoother[k].process(std::pow(2.0f, octaves));
    const float setPoint = cutoffSmoother[k].process(filterFrequency[k]);
    const float hz = limit_cutoff(k, setPoint * modulation);
    currentFilter[2 * k]->set_cutoff(hz);
    currentFilter[2 * k + 1]->set_cutoff(hz);
    appliedCutoff[k] = hz;
}

void CVeltraneEngine::control_tick()
{
    if (++controlCounter != kControlInterval)
        return;

    for (int32_t i = 0; i < 4; ++i)
        meterFollower[i].process(levelSum[i]);
    envelopeFollower.process(envelopeKey);
    const float envelope = envelopeFollower.get_value();

    float lfoValue;
    if (lfoSync)
    {
        double p = syncPhase;
        if (!std::isfinite(p))
            p = 0.0;
        else if (p > 1.0)
            p -= std::ceil(p - 1.0); // what subtracting 1 until p <= 1 leaves, in one step
        else if (p < 0.0)
            p -= std::floor(p);
        syncPhase = p;
        lfoValue = lfo.process((float)p);
        syncPhase = p + syncPhaseIncrement;
    }
    else
    {
        lfoValue = lfo.tick();
    }

    update_filter_cutoff(0, envelope, lfoValue);
    update_filter_cutoff(1, envelope, lfoValue);

    envelopeKey = 0.0f;
    controlCounter = 0;
    for (float& sum : levelSum)
        sum = 0.0f;
}

int32_t CVeltraneEngine::find_note_on(IEventList* events, int32_t from, Event& event) const
{
    for (int32_t index = from; index < noteEventCount; ++index)
        if (events->getEvent(index, event) == kResultOk && is_note_on(event))
            return index;
    return noteEventCount;
}

void CVeltraneEngine::begin_note_events(IEventList* events)
{
    noteCountdown = 0;
    if (!events)
    {
        noteEventCount = 0; // nothing pending; noteEventIndex stays as it was
        return;
    }
    noteEventCount = events->getEventCount();
    Event event{};
    noteEventIndex = find_note_on(events, 0, event);
    if (noteEventIndex < noteEventCount)
        noteCountdown = event.sampleOffset;
}

void CVeltraneEngine::handle_note_events(IEventList* events, int32_t sampleIndex)
{
    if (!events || noteEventIndex >= noteEventCount)
        return;
    if (noteCountdown != 0)
    {
        // A negative countdown (a note-on offset before the block) never comes due, and
        // counting it down further could only overflow.
        if (noteCountdown > 0)
            --noteCountdown;
        return;
    }

    Event event{};
    if (events->getEvent(noteEventIndex, event) == kResultOk && is_note_on(event))
    {
        // Filter 1 follows the note; filter 2 keeps its interval to filter 1.
        const float ratio = filterFrequency[1] / filterFrequency[0];
        filterFrequency[0] = noteFrequency[event.noteOn.pitch];
        float hz = ratio * filterFrequency[0];
        if (hz > kMaxCutoff)
            hz = kMaxCutoff;
        else if (hz < kMinCutoff)
            hz = kMinCutoff;
        filterFrequency[1] = hz;
    }

    noteEventIndex = find_note_on(events, noteEventIndex + 1, event);
    if (noteEventIndex < noteEventCount)
    {
        // Due at the sample whose index is its offset, or at the next one if that passed.
        // Wide arithmetic: a host's offset may lie anywhere in the int32 range.
        const int64_t countdown = int64_t(event.sampleOffset) - (int64_t(sampleIndex) + 1);
        noteCountdown = countdown < 0 ? 0 : int32_t(countdown);
    }
}

int32_t CVeltraneEngine::samples_without_events(int32_t remaining)
{
    // The samples after this one that neither tick nor take a note; their note and
    // tick steps only count down, so they are counted here in one go.
    int32_t quiet = remaining - 1;
    int32_t untilTick = kControlInterval - 1 - controlCounter;
    // A run never spans more than one control period (the runs' buffers hold one),
    // and always moves on, even with a counter written out of step from outside.
    if (untilTick < 0)
        untilTick = 0;
    else if (untilTick > kControlInterval - 1)
        untilTick = kControlInterval - 1;
    if (untilTick < quiet)
        quiet = untilTick;
    // A negative countdown (a note-on with a negative offset) never comes due.
    const bool notePending = noteEventIndex < noteEventCount && noteCountdown >= 0;
    if (notePending && noteCountdown < quiet)
        quiet = noteCountdown;
    controlCounter += quiet;
    if (notePending)
        noteCountdown -= quiet;
    return quiet + 1;
}

void CVeltraneEngine::process_buffers(float** in, float** out, int32_t inChannels,
                                      int32_t outChannels, int32_t numSamples, IEventList* events)
{
    process_block_of<false>(in, out, nullptr, inChannels, outChannels, numSamples, events);
}

void CVeltraneEngine::process_buffers_side_chain(float** in, float** out, float** key,
                                                 int32_t inChannels, int32_t outChannels,
                                                 int32_t numSamples, IEventList* events)
{
    process_block_of<true>(in, out, key, inChannels, outChannels, numSamples, events);
}

void CVeltraneEngine::get_meter_levels(float* inL, float* inR, float* outL, float* outR) const
{
    // The stored values, with the followers' small offset in them.
    *inL = meterFollower[0].value * kMeterScale;
    *inR = meterFollower[1].value * kMeterScale;
    *outL = meterFollower[2].value * kMeterScale;
    *outR = meterFollower[3].value * kMeterScale;
}

// Filter runs: each loop calls one concrete class's process, so the compiler
// inlines the step and keeps the state in registers for the run. __restrict tells
// it that the sample buffers do not alias that state.
namespace
{
template <class Filter> void run_one(qmsp_filter* f, float* __restrict buffer, int32_t count)
{
    Filter& filter = static_cast<Filter&>(*f);
    for (int32_t j = 0; j < count; ++j)
        buffer[j] = filter.Filter::process(buffer[j]);
}

// Left and right interleaved: two independent recursions overlap in the pipeline.
template <class Filter>
void run_pair(qmsp_filter* l, qmsp_filter* r, float* __restrict left, float* __restrict right,
              int32_t count)
{
    Filter& a = static_cast<Filter&>(*l);
    Filter& b = static_cast<Filter&>(*r);
    for (int32_t j = 0; j < count; ++j)
    {
        left[j] = a.Filter::process(left[j]);
        right[j] = b.Filter::process(right[j]);
    }
}

template <class Filter, bool Series>
void run_both(qmsp_filter* f1, qmsp_filter* f2, float* __restrict wet, float* __restrict dry,
              int32_t count)
{
    Filter& a = static_cast<Filter&>(*f1);
    Filter& b = static_cast<Filter&>(*f2);
    for (int32_t j = 0; j < count; ++j)
    {
        if constexpr (Series)
        {
            wet[j] = b.Filter::process(a.Filter::process(wet[j]));
        }
        else
        {
            wet[j] = a.Filter::process(wet[j]);
            dry[j] = b.Filter::process(dry[j]);
        }
    }
}

template <class Filter, bool Series>
void run_all(qmsp_filter* const* f, float* __restrict wetL, float* __restrict wetR,
             float* __restrict dryL, float* __restrict dryR, int32_t count)
{
    Filter& f1l = static_cast<Filter&>(*f[CVeltraneEngine::kF1L]);
    Filter& f1r = static_cast<Filter&>(*f[CVeltraneEngine::kF1R]);
    Filter& f2l = static_cast<Filter&>(*f[CVeltraneEngine::kF2L]);
    Filter& f2r = static_cast<Filter&>(*f[CVeltraneEngine::kF2R]);
    for (int32_t j = 0; j < count; ++j)
    {
        if constexpr (Series)
        {
            wetL[j] = f2l.Filter::process(f1l.Filter::process(wetL[j]));
            wetR[j] = f2r.Filter::process(f1r.Filter::process(wetR[j]));
        }
        else
        {
            wetL[j] = f1l.Filter::process(wetL[j]);
            dryL[j] = f2l.Filter::process(dryL[j]);
            dryR[j] = f1r.Filter::process(dryR[j]);
            wetR[j] = f2r.Filter::process(wetR[j]);
        }
    }
}

// Classes with a paired run: a stage's left and right filter, two independent
// recursions on the same run of samples, are stepped together, each bit for bit
// as by its own process.
// "3 pole LP": both filters' extended-precision state stays in x87 registers.
template <>
void run_pair<qmsp_filter_creakbox>(qmsp_filter* l, qmsp_filter* r, float* __restrict left,
                                    float* __restrict right, int32_t count)
{
    qmsp_filter_creakbox_process_pair(static_cast<qmsp_filter_creakbox&>(*l),
                                      static_cast<qmsp_filter_creakbox&>(*r), left, right, count);
}

// "'pod LP": the two filters in the two lanes of SSE2 registers.
template <>
void run_pair<qmsp_filterpod>(qmsp_filter* l, qmsp_filter* r, float* __restrict left,
                              float* __restrict right, int32_t count)
{
    qmsp_filterpod_process_pair(static_cast<qmsp_filterpod&>(*l), static_cast<qmsp_filterpod&>(*r),
                                left, right, count);
}

// All four filters in one loop, each stage's left and right filter stepped
// together by the class's Pair, which holds their state for the run: the two
// stages' recursions overlap too.
template <class Filter, class Pair, bool Series>
void run_all_by_pairs(qmsp_filter* const* f, float* __restrict wetL, float* __restrict wetR,
                      float* __restrict dryL, float* __restrict dryR, int32_t count)
{
    using E = CVeltraneEngine;
    Pair stage1(static_cast<Filter&>(*f[E::kF1L]), static_cast<Filter&>(*f[E::kF1R]));
    Pair stage2(static_cast<Filter&>(*f[E::kF2L]), static_cast<Filter&>(*f[E::kF2R]));
    for (int32_t j = 0; j < count; ++j)
    {
        if constexpr (Series)
        {
            float l = wetL[j], r = wetR[j];
            stage1.process_into(stage2, l, r);
            wetL[j] = l;
            wetR[j] = r;
        }
        else
        {
            stage1.process(wetL[j], dryR[j]);
            stage2.process(dryL[j], wetR[j]);
        }
    }
    stage1.store();
    stage2.store();
}

// Filters of classes the engine does not know go through the virtual process.
void run_one_virtual(qmsp_filter* f, float* buffer, int32_t count)
{
    for (int32_t j = 0; j < count; ++j)
        buffer[j] = f->process(buffer[j]);
}

void run_pair_virtual(qmsp_filter* l, qmsp_filter* r, float* left, float* right, int32_t count)
{
    for (int32_t j = 0; j < count; ++j)
    {
        left[j] = l->process(left[j]);
        right[j] = r->process(right[j]);
    }
}

// Two filters of different classes, sample by sample: the calls of one sample
// overlap, which two separate runs would not allow.
template <bool Series>
void run_both_virtual(qmsp_filter* f1, qmsp_filter* f2, float* wet, float* dry, int32_t count)
{
    for (int32_t j = 0; j < count; ++j)
    {
        if constexpr (Series)
        {
            wet[j] = f2->process(f1->process(wet[j]));
        }
        else
        {
            wet[j] = f1->process(wet[j]);
            dry[j] = f2->process(dry[j]);
        }
    }
}

using AllRunFunction = void (*)(qmsp_filter* const*, float*, float*, float*, float*, int32_t);

struct TypeRuns
{
    void (*one)(qmsp_filter*, float*, int32_t);
    void (*pair)(qmsp_filter*, qmsp_filter*, float*, float*, int32_t);
    void (*both[2])(qmsp_filter*, qmsp_filter*, float*, float*, int32_t); // parallel, series
    AllRunFunction all[2];                                                // parallel, series
    // Whether pair steps its two filters together (a run of its own, not two plain
    // loops), so that it also pays for two filters of the class on two channels.
    bool pairsAcross;
};

template <class Filter> constexpr TypeRuns runs_of()
{
    return {&run_one<Filter>,
            &run_pair<Filter>,
            {&run_both<Filter, false>, &run_both<Filter, true>},
            {&run_all<Filter, false>, &run_all<Filter, true>},
            false};
}

// A class with a paired run, whose four filters go through all (parallel, series),
// or through its pair stage after stage where all is null.
constexpr TypeRuns paired_runs(TypeRuns runs, AllRunFunction parallel, AllRunFunction series)
{
    runs.all[0] = parallel;
    runs.all[1] = series;
    runs.pairsAcross = true;
    return runs;
}

// Its four filters stage after stage, for a class whose pair fills the registers: no
// run of all four, so that process_run steps the first stage's pair over the run,
// then the second's.
template <class Filter> constexpr TypeRuns runs_by_stages_of()
{
    return paired_runs(runs_of<Filter>(), nullptr, nullptr);
}

// Its four filters both stages in one loop, through the class's Pair.
template <class Filter, class Pair> constexpr TypeRuns runs_by_pairs_of()
{
    return paired_runs(runs_of<Filter>(), &run_all_by_pairs<Filter, Pair, false>,
                       &run_all_by_pairs<Filter, Pair, true>);
}

// In FilterType order.
constexpr TypeRuns kTypeRuns[CVeltraneEngine::kFilterTypeCount] = {
    runs_of<qmsp_filter_rbj_low_pass>(),
    runs_by_stages_of<qmsp_filter_creakbox>(),
    runs_of<qmsp_filter_qm_moog>(),
    runs_of<qmsp_filter_rbj_high_pass>(),
    runs_of<qmsp_filter_4PHP>(),
    runs_of<CVeltrane_filter_4PBPF>(),
    runs_of<qmsp_filter_rbj_notch>(),
    runs_of<qmsp_filter_ms20_lp>(),
    runs_of<qmsp_filter_ms20_hp>(),
    runs_of<CVeltrane_filter_914>(),
    runs_by_pairs_of<qmsp_filterpod, qmsp_filterpod_pair>(),
    runs_of<CVeltrane_filter_vca>(),
    runs_of<qmsp_filter>(),
};
} // namespace

void CVeltraneEngine::clear_broken_side(int32_t first, int32_t filters, float* out, int32_t count)
{
    // Filters first, first + 2 (the side's filter 1 and filter 2), as many as fed it.
    for (int32_t i = 0; i < filters; ++i)
        currentFilter[first + 2 * i]->reset();
    for (int32_t j = 0; j < count; ++j)
        out[j] = 0.0f;
}

int32_t CVeltraneEngine::type_of_instance(int32_t instance) const
{
    for (int32_t t = 0; t < kFilterTypeCount; ++t)
        if (currentFilter[instance] == children[kInstanceCount * t + instance])
            return t;
    return -1;
}

CVeltraneEngine::FilterRuns CVeltraneEngine::filter_runs(bool series) const
{
    FilterRuns runs;
    int32_t types[kInstanceCount];
    for (int32_t i = 0; i < kInstanceCount; ++i)
    {
        types[i] = type_of_instance(i);
        runs.one[i] = types[i] < 0 ? &run_one_virtual : kTypeRuns[types[i]].one;
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        const int32_t t = types[2 * k];
        runs.pair[k] = t >= 0 && t == types[2 * k + 1] ? kTypeRuns[t].pair : &run_pair_virtual;
    }
    const int32_t t = types[kF1L];
    runs.across =
        t >= 0 && types[kF2R] == t && kTypeRuns[t].pairsAcross ? kTypeRuns[t].pair : nullptr;
    const bool oneType = t >= 0 && types[kF1R] == t && types[kF2L] == t && types[kF2R] == t;
    if (oneType)
    {
        runs.both = kTypeRuns[t].both[series];
        runs.all = kTypeRuns[t].all[series];
    }
    else
    {
        runs.both = series ? &run_both_virtual<true> : &run_both_virtual<false>;
        runs.all = nullptr;
    }
    return runs;
}

template <bool SideChain>
void CVeltraneEngine::process_block_of(float** in, float** out, float** key, int32_t inChannels,
                                       int32_t outChannels, int32_t numSamples, IEventList* events)
{
    begin_note_events(events);
    if (numSamples <= 0)
        return;

    // Layout, routing and the filters' runs are chosen once per block, outside the
    // sample loop. Other channel counts have no path: nothing is read or written.
    Layout layout;
    if (inChannels == 1 && outChannels == 1)
        layout = kMonoToMono;
    else if (inChannels == 1 && outChannels >= 2)
        layout = kMonoToStereo;
    else if (inChannels >= 2 && outChannels >= 2)
        layout = kStereoToStereo;
    else
        return;
    const RunFunction run = run_function<SideChain>(layout);
    const FilterRuns runs = filter_runs(routing == kSeries);

    for (int32_t i = 0; i < numSamples;)
    {
        handle_note_events(events, i);
        control_tick();
        const int32_t count = samples_without_events(numSamples - i);
        (this->*run)(in, out, key, i, count, runs);
        i += count;
    }
}

template <bool SideChain>
CVeltraneEngine::RunFunction CVeltraneEngine::run_function(Layout layout) const
{
    static constexpr RunFunction functions[3][3] = {
        {&CVeltraneEngine::process_run<kMonoToMono, kSeries, SideChain>,
         &CVeltraneEngine::process_run<kMonoToMono, kParallel, SideChain>,
         &CVeltraneEngine::process_run<kMonoToMono, kStereo, SideChain>},
        {&CVeltraneEngine::process_run<kMonoToStereo, kSeries, SideChain>,
         &CVeltraneEngine::process_run<kMonoToStereo, kParallel, SideChain>,
         &CVeltraneEngine::process_run<kMonoToStereo, kStereo, SideChain>},
        {&CVeltraneEngine::process_run<kStereoToStereo, kSeries, SideChain>,
         &CVeltraneEngine::process_run<kStereoToStereo, kParallel, SideChain>,
         &CVeltraneEngine::process_run<kStereoToStereo, kStereo, SideChain>},
    };
    return functions[layout][routing];
}

// One run of samples between two control ticks or note-ons (at most a control
// period). Every filter sees the same sample sequence as when called sample by
// sample; only the order of calls between different filters changes.
template <CVeltraneEngine::Layout L, int32_t R, bool SideChain>
void CVeltraneEngine::process_run(float** in, float** out, float** key, int32_t start,
                                  int32_t count, const FilterRuns& runs)
{
    constexpr bool kStereoIn = L == kStereoToStereo;
    constexpr bool kStereoOut = L != kMonoToMono;
    // Whether the right output has its own signal, rather than a copy of the left.
    constexpr bool kRightPath = kStereoIn || R == kStereo;

    // wet: the saturated input, then the filters' output; dry: the plain input.
    float wetL[kControlInterval], dryL[kControlInterval];
    [[maybe_unused]] float wetR[kControlInterval], dryR[kControlInterval];

    // The saturators' own step, called without the virtual dispatch.
    qmsp_saturator_inv_atan& saturator1 = saturator[0];
    [[maybe_unused]] qmsp_saturator_inv_atan& saturator2 = saturator[1];
    float sumInL = levelSum[0], sumInR = levelSum[1];
    float sumOutL = levelSum[2], sumOutR = levelSum[3];
    float keySum = envelopeKey;

    // 1. Inputs: level sums, dry and saturated copies. All of the run is read
    // before anything is written, so the buffers may be processed in place.
    const float* inL = in[0] + start;
    for (int32_t j = 0; j < count; ++j)
    {
        const float x = audible(inL[j]);
        sumInL += std::fabs(x);
        dryL[j] = x;
        wetL[j] = saturator1.qmsp_saturator_inv_atan::process(x);
    }
    if constexpr (kStereoIn)
    {
        const float* inR = in[1] + start;
        for (int32_t j = 0; j < count; ++j)
        {
            const float x = audible(inR[j]);
            sumInR += std::fabs(x);
            dryR[j] = x;
            wetR[j] = saturator2.qmsp_saturator_inv_atan::process(x);
        }
    }
    else if constexpr (L == kMonoToStereo && R == kStereo)
    {
        // Filter 2 on the right hears the mono input, which In R counts too.
        for (int32_t j = 0; j < count; ++j)
        {
            sumInR += std::fabs(dryL[j]);
            wetR[j] = saturator2.qmsp_saturator_inv_atan::process(dryL[j]);
        }
    }
    if constexpr (SideChain)
    {
        const float* keyIn = key[0] + start;
        for (int32_t j = 0; j < count; ++j)
            keySum += std::fabs(audible(keyIn[j]));
    }

    // 2. Filters.
    qmsp_filter* const* const f = currentFilter;
    if constexpr (R == kSeries || R == kParallel)
    {
        if constexpr (kStereoIn)
        {
            if (runs.all)
            {
                runs.all(f, wetL, wetR, dryL, dryR, count);
            }
            else if constexpr (R == kSeries)
            {
                runs.pair[0](f[kF1L], f[kF1R], wetL, wetR, count);
                runs.pair[1](f[kF2L], f[kF2R], wetL, wetR, count);
            }
            else
            {
                // Filter 2 hears the dry input on the left; the right is the mirror.
                runs.pair[0](f[kF1L], f[kF1R], wetL, dryR, count);
                runs.pair[1](f[kF2L], f[kF2R], dryL, wetR, count);
            }
        }
        else
        {
            runs.both(f[kF1L], f[kF2L], wetL, dryL, count);
        }
        if constexpr (R == kParallel)
        {
            for (int32_t j = 0; j < count; ++j)
                wetL[j] = (wetL[j] + dryL[j]) * kParallelWeight;
            if constexpr (kStereoIn)
                for (int32_t j = 0; j < count; ++j)
                    wetR[j] = (dryR[j] + wetR[j]) * kParallelWeight;
        }
    }
    else
    {
        if constexpr (kStereoOut)
        {
            if (runs.across)
            {
                runs.across(f[kF1L], f[kF2R], wetL, wetR, count);
            }
            else
            {
                runs.one[kF1L](f[kF1L], wetL, count);
                runs.one[kF2R](f[kF2R], wetR, count);
            }
        }
        else
        {
            runs.one[kF1L](f[kF1L], wetL, count);
        }
    }

    // 3. Outputs and their level sums.
    float* outL = out[0] + start;
    for (int32_t j = 0; j < count; ++j)
    {
        outL[j] = wetL[j];
        sumOutL += std::fabs(wetL[j]);
    }
    if constexpr (kStereoOut)
    {
        float* outR = out[1] + start;
        if constexpr (kRightPath)
        {
            for (int32_t j = 0; j < count; ++j)
            {
                outR[j] = wetR[j];
                sumOutR += std::fabs(wetR[j]);
            }
        }
        else
        {
            for (int32_t j = 0; j < count; ++j)
                outR[j] = wetL[j];
            sumOutR = sumOutL; // both outputs carry the same signal
        }
    }

    // 4. A filter whose state is no longer finite gives nothing but NaN from then on,
    // and a NaN in the sums would stay in the meters for good. The run's output on
    // that side is silenced and the filters that fed it start clean, so the output is
    // finite again at once. The sums are finite unless the run's output was not.
    if (!std::isfinite(sumOutL)) [[unlikely]]
    {
        clear_broken_side(0, R == kStereo ? 1 : 2, outL, count);
        if constexpr (kStereoOut && !kRightPath)
            clear_broken_side(0, 0, out[1] + start, count);
        sumOutL = levelSum[2];
        if constexpr (kStereoOut && !kRightPath)
            sumOutR = sumOutL;
    }
    if constexpr (kRightPath)
    {
        if (!std::isfinite(sumOutR)) [[unlikely]]
        {
            clear_broken_side(R == kStereo ? kF2R : kF1R, R == kStereo ? 1 : 2, out[1] + start,
                              count);
            sumOutR = levelSum[3];
        }
    }

    levelSum[0] = sumInL;
    levelSum[1] = sumInR;
    levelSum[2] = sumOutL;
    levelSum[3] = sumOutR;
    envelopeKey = SideChain ? keySum : sumInL + sumInR;
}
