// The VST 3 audio processors: Veltrane and its side-chain variant.
//
// The processor translates host data for the engine: parameter queues become
// record values and engine settings, the host's musical position becomes the
// tempo-synced LFO phase, the engine runs over the block and its four levels go
// back as output parameters 19 to 22. Its state is the ParameterRecord.
//
// setState and getState run on the host's main thread while audio runs; they
// meet the audio thread only through the StateHandoff, never through the engine.
#pragma once

#include "plugin/ParameterRecord.h"
#include "plugin/StateHandoff.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include "CVeltraneEngine.h"

namespace Steinberg
{
namespace Vst
{

class Veltrane : public AudioEffect
{
  public:
    Veltrane();
    ~Veltrane() override;

    static FUnknown* createInstance(void*);

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;
    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    // kInfiniteTail: some settings ring for tens of seconds and a filter at high
    // resonance may go on oscillating for ever, so the host is asked to keep calling
    // process; the processor itself stops the work once the output has died away.
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

  protected:
    // The record every new processor starts from when no "Default" preset reads.
    static ParameterRecord builtInDefaults();

    // Bus set-up shared with the side-chain variant; hasSideChain adds the mono
    // auxiliary input behind the main one.
    tresult arrangeBuses(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                         int32 numOuts, bool hasSideChain);

    // The phases of process, in their order.
    void takeRestoredState();
    void applyParameterChanges(IParameterChanges* changes);
    void applyMusicalTime(const ProcessContext* context);
    bool isValidBlock(const ProcessData& data);
    void writeSilence(ProcessData& data);
    // Silence: a block whose main input is flagged silent on every channel, with no
    // events and no live key, either runs the engine on zeros while the last sound
    // dies away, or, once it has, passes as silence with the engine standing still.
    bool isSilentBlock(const ProcessData& data);
    virtual bool hasLiveKey(const ProcessData& data);
    bool hasDiedAway();
    void restEngine();
    void runEngineOnSilence(ProcessData& data);
    void passSilentBlock(ProcessData& data) const;
    virtual void runEngine(ProcessData& data);
    void followOutputLevel(const ProcessData& data);
    void writeMeters(ProcessData& data);

    void applyRecordToEngine();
    void updateSyncFactor(ParamValue lfoRate);

    double syncFactor = 1.0; // LFO cycles per quarter note while synced
    CVeltraneEngine engine;
    ParameterRecord paramRecord; // audio thread's record (and the constructor's)
    StateHandoff stateHandoff;

    // Output below -120 dBFS counts as died away once it has lasted a whole period of
    // the lowest cutoff (20 Hz): a slow ring passing through zero is not its end.
    static constexpr float kRestLevel = 1e-6f;
    static constexpr float kLowestCutoff = 20.0f;
    int64 quietSamples = kMaxInt64;  // trailing output samples below kRestLevel
    int64 quietSamplesToRest = 2205; // one period of kLowestCutoff at the set-up's rate
    bool resting = false;            // the engine stood still in the last block
    // The input the engine reads while a flagged-silent input dies away, in runs of
    // this length, whatever the host's buffers hold.
    static constexpr int32 kSilenceRun = 256;
    float silence[kSilenceRun] = {};
};

class VeltraneWithSideChain : public Veltrane
{
  public:
    ~VeltraneWithSideChain() override;

    static FUnknown* createInstance(void*);

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;

  protected:
    // A key the host keeps active and does not flag silent moves the envelope, so
    // the engine runs although the main input is silent.
    bool hasLiveKey(const ProcessData& data) override;
    // The auxiliary input keys the envelope while the host keeps it active.
    void runEngine(ProcessData& data) override;

  private:
    // The host keeps the auxiliary bus active and the block carries its buffer.
    bool hasKey(const ProcessData& data);
};

} // namespace Vst
} // namespace Steinberg
