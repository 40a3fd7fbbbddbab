// CVeltraneEngine: the product's whole signal path in one object.
//
// Two filters (each a left and a right instance) of thirteen types, one LFO, one
// envelope follower, four meter followers, cutoff and modulation smoothing, two
// saturators and three routings ("Series", "Parallel", "Stereo") for three channel
// layouts (mono to mono, mono to stereo, stereo to stereo).
//
// Two rates. Per sample: the inputs' level sums, the saturation and at most two
// filter calls per channel. Once every kControlInterval (32) samples, in
// control_tick(): the followers, the LFO, the modulation and smoothing of both
// cutoffs, and every set_cutoff (so every coefficient update).
//
// The engine embeds four instances of every filter type for its whole life;
// choosing a type moves two pointers and clears and tunes the newly chosen pair,
// never building one. Nothing allocates or locks after construction.
//
// Safety: a NaN, infinite or absurdly large (beyond 1e30) input or key sample counts as 0
// where it enters, and every cutoff handed to a filter lies in 20 Hz .. min(20 kHz, 0.49 x
// the filters' rate) (the VCA, a gain, keeps 20 kHz at any rate). The filters carry their
// state across cutoff changes, so modulation cannot pump energy into them; should a
// filter's state turn non-finite all the same, the run of samples it spoiled is silenced
// and the filters of that side are cleared at once.
//
// Units: frequencies in Hz, resonances normalised 0..1, LFO and envelope depths in
// octaves, times in seconds, phases in cycles. set_parameter_normalized maps the
// host's 0..1 values onto these.
//
// Kept on purpose: only the 52 filters follow the host's sample rate. The LFO, the
// followers, the smoothers and the VCA's gain smoothing stay calibrated at 44.1 kHz,
// so at a rate r the free LFO runs r/44100 times as fast and their times last
// 44100/r times as long.
#pragma once

#include "CVeltraneFrequencyScale.h"
#include "CVeltraneLFO.h"
#include "CVeltrane_filter_4PBPF.h"
#include "CVeltrane_filter_914.h"
#include "CVeltrane_filter_vca.h"

#include "qmsp_block.h"
#include "qmsp_filter_creakbox.h"
#include "qmsp_filter_moog.h"
#include "qmsp_filter_ms20.h"
#include "qmsp_filter_rbj.h"
#include "qmsp_filterpod.h"
#include "qmsp_saturator.h"
#include "qmsp_smoother.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <cstdint>

class CVeltraneEngine : public qmsp_block
{
  public:
    // Parameter ids 0 to 17, the same numbers the processor and the controller use.
    enum ParameterId : int32_t
    {
        kFrequency1Id = 0,
        kResonance1Id,
        kType1Id,
        kLfoAmount1Id,
        kEnvAmount1Id,
        kFrequency2Id,
        kResonance2Id,
        kType2Id,
        kLfoAmount2Id,
        kEnvAmount2Id,
        kLfoRateId,
        kLfoPhaseId,
        kLfoShapeId,
        kLfoSyncId,
        kEnvAttackId,
        kEnvDecayId,
        kSaturationId,
        kRoutingId,
    };

    // Filter types in the order of their names, "2 pole LP" to "-bypassed-".
    enum FilterType : int32_t
    {
        kLowPass2 = 0, // "2 pole LP"
        kLowPass3,     // "3 pole LP"
        kLowPass4,     // "4 pole LP"
        kHighPass2,    // "2 pole HP"
        kHighPass4,    // "4 pole HP"
        kBandPass4,    // "4 pole BP"
        kNotch2,       // "2 pole notch"
        kLP20,         // "LP20"
        kHP20,         // "HP20"
        kBandPass914,  // "914 BP"
        kPodLowPass,   // "'pod LP"
        kVCA,          // "VCA"
        kBypassed,     // "-bypassed-"
        kFilterTypeCount
    };

    enum Routing : int32_t
    {
        kSeries = 0,
        kParallel = 1,
        kStereo = 2,
    };

    // Instances of each type, in the order of currentFilter.
    enum FilterInstance : int32_t
    {
        kF1L = 0,
        kF1R,
        kF2L,
        kF2R,
        kInstanceCount
    };

    static constexpr int32_t kControlInterval = 32;
    static constexpr int32_t kFilterObjectCount = kFilterTypeCount * kInstanceCount;
    static constexpr int32_t kNoteCount = 128;

    CVeltraneEngine();
    ~CVeltraneEngine() override = default;

    // Clears the state of all 52 filters; nothing else.
    void reset() override;
    // Hands the rate to the 52 filters only (see the file comment).
    void set_sample_rate(float rate) override;
    // A parameter in engine units; ids outside 0 to 17 do nothing.
    void set_parameter(int id, float value) override;
    // A parameter as the host's normalised value 0..1.
    void set_parameter_normalized(int32_t id, float v);

    // One host block. Layouts: 1 in 1 out, 1 in 2 out, 2 in 2 out; events may be null.
    void process_buffers(float** in, float** out, int32_t inChannels, int32_t outChannels,
                         int32_t numSamples, Steinberg::Vst::IEventList* events);
    // The same, with the envelope follower keyed by key[0] instead of the main input.
    void process_buffers_side_chain(float** in, float** out, float** key, int32_t inChannels,
                                    int32_t outChannels, int32_t numSamples,
                                    Steinberg::Vst::IEventList* events);
    // Mean absolute level per sample of input L, input R, output L and output R.
    void get_meter_levels(float* inL, float* inR, float* outL, float* outR) const;

    // Run before sample `sampleIndex` of the block: the note step, then the tick.
    void handle_note_events(Steinberg::Vst::IEventList* events, int32_t sampleIndex);
    void control_tick();

    // The objects in use as F1L, F1R, F2L, F2R.
    qmsp_filter* currentFilter[kInstanceCount] = {};

    qmsp_filter_qm_moog moogFilters[kInstanceCount];
    qmsp_filter_4PHP highPass4Filters[kInstanceCount];
    CVeltrane_filter_4PBPF bandPass4Filters[kInstanceCount];
    qmsp_filter_rbj_low_pass lowPass2Filters[kInstanceCount];
    qmsp_filter_rbj_high_pass highPass2Filters[kInstanceCount];
    qmsp_filter_rbj_notch notchFilters[kInstanceCount];
    qmsp_filter_ms20_lp lp20Filters[kInstanceCount];
    qmsp_filter_ms20_hp hp20Filters[kInstanceCount];
    CVeltrane_filter_914 bp914Filters[kInstanceCount];
    qmsp_filterpod podFilters[kInstanceCount];
    qmsp_filter_creakbox creakboxFilters[kInstanceCount];
    CVeltrane_filter_vca vcaFilters[kInstanceCount];
    qmsp_filter bypassFilters[kInstanceCount];

    CVeltraneLFO lfo;

    // All 52 filters by type, then instance: entry 4 * type + instance.
    qmsp_filter* children[kFilterObjectCount] = {};

    float filterFrequency[2] = {2000.0f, 2000.0f}; // set points, Hz
    float filterResonance[2] = {0.0f, 0.0f};       // 0..1
    float lfoRate = 1.0f;                          // Hz
    int32_t routing = kSeries;

    qmsp_smoother_lag_processor meterFollower[4]; // in L, in R, out L, out R
    qmsp_smoother_lag_processor envelopeFollower;
    qmsp_smoother cutoffSmoother[2];
    qmsp_smoother modulationSmoother[2];
    qmsp_saturator_inv_atan saturator[2]; // left (or mono) and right path

    float levelSum[4] = {};   // sums of |sample| since the last tick, as meterFollower
    float envelopeKey = 0.0f; // sum of |key| since the last tick
    float lfoDepth[2] = {};   // octaves
    float envDepth[2] = {};   // octaves per unit of the envelope follower
    int32_t controlCounter = 0;

    // Written by the processor from the host's musical time.
    double syncPhase = 0.0;          // cycles
    double syncPhaseIncrement = 0.0; // cycles per control tick
    double lfoPhaseOffset = 0.0;     // cycles; read by the processor
    float shapeRateFactor = 1.0f;    // 1/16 for the step patterns; read by the processor
    bool lfoSync = false;

    int32_t noteCountdown = 0;  // samples until the pending note-on
    int32_t noteEventIndex = 0; // index of the pending note-on
    float noteFrequency[kNoteCount] = {};

    // The last cutoff handed to each filter pair, within its limits: the tick's
    // modulated one, which a newly chosen pair starts from.
    float appliedCutoff[2] = {2000.0f, 2000.0f};

  private:
    // The engine's own bookkeeping, touched by nothing outside.
    int32_t filterType[2] = {kLowPass4, kLowPass4};
    // Highest cutoff handed to a filter: 20 kHz, and below 0.49 of the filters'
    // rate where that is lower (the VCA, being a gain, keeps 20 kHz).
    float filterCutoffCeiling = 20000.0f;
    int32_t noteEventCount = 0; // events in the current block

    enum Layout
    {
        kMonoToMono,
        kMonoToStereo,
        kStereoToStereo,
    };

    // The filters run over the samples between two control ticks: one indirect call
    // per run instead of one virtual call per sample, so that a filter's state stays
    // in registers. When both filters have one type, all their instances run in one
    // loop, so that their recursions overlap as they do sample by sample.
    using FilterRun = void (*)(qmsp_filter* f, float* buffer, int32_t count);
    using PairRun = void (*)(qmsp_filter* l, qmsp_filter* r, float* left, float* right,
                             int32_t count);
    // Mono: filter 1 and filter 2 in series on wet, or filter 2 on dry in parallel.
    using BothRun = void (*)(qmsp_filter* f1, qmsp_filter* f2, float* wet, float* dry,
                             int32_t count);
    // Stereo: the same on both channels; in parallel the right mirrors the left.
    using AllRun = void (*)(qmsp_filter* const* f, float* wetL, float* wetR, float* dryL,
                            float* dryR, int32_t count);
    struct FilterRuns
    {
        FilterRun one[kInstanceCount];
        PairRun pair[2]; // filter 1 (F1L, F1R), filter 2 (F2L, F2R)
        BothRun both;    // for the routing of the block
        AllRun all;      // null unless both filters have one type with a run of all four
        // "Stereo": F1L on the left and F2R on the right in one paired run; null
        // unless both are of one class with a paired run.
        PairRun across;
    };
    using RunFunction = void (CVeltraneEngine::*)(float**, float**, float**, int32_t, int32_t,
                                                  const FilterRuns&);

    template <bool SideChain>
    void process_block_of(float** in, float** out, float** key, int32_t inChannels,
                          int32_t outChannels, int32_t numSamples,
                          Steinberg::Vst::IEventList* events);
    template <Layout L, int32_t R, bool SideChain>
    void process_run(float** in, float** out, float** key, int32_t start, int32_t count,
                     const FilterRuns& runs);
    template <bool SideChain> RunFunction run_function(Layout layout) const;
    // The runs for the current filters; the type is found from the objects, so a
    // filter the engine does not own is run through its virtual process.
    FilterRuns filter_runs(bool series) const;
    // Resets `filters` of currentFilter from `first` on in steps of two (one side's
    // filter 1 and filter 2) and silences that side's output of the run.
    void clear_broken_side(int32_t first, int32_t filters, float* out, int32_t count);
    int32_t type_of_instance(int32_t instance) const;

    template <class Filter> void add_children(int32_t type, Filter (&filters)[kInstanceCount]);
    void begin_note_events(Steinberg::Vst::IEventList* events);
    int32_t find_note_on(Steinberg::Vst::IEventList* events, int32_t from,
                         Steinberg::Vst::Event& event) const;
    int32_t samples_without_events(int32_t remaining);

    // Control rate: modulates, smooths and hands one filter's cutoff to its pair.
    void update_filter_cutoff(int32_t k, float envelope, float lfoValue);
    // A new type's pair is reset and starts at appliedCutoff; the type in use
    // changes nothing.
    void select_filter_type(int32_t k, float type);
    float limit_cutoff(int32_t k, float hz) const;
};
