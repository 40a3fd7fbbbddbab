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
    void passSilentBlock(ProcessData& data) const;
    virtual void runEngine(ProcessData& data);
    void writeMeters(ProcessData& data);

    void applyRecordToEngine();
    void updateSyncFactor(ParamValue lfoRate);

    double syncFactor = 1.0; // LFO cycles per quarter note while synced
    CVeltraneEngine engine;
    ParameterRecord paramRecord; // audio thread's record (and the constructor's)
    StateHandoff stateHandoff;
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
    // The auxiliary input keys the envelope while the host keeps it active.
    void runEngine(ProcessData& data) override;
};

} // namespace Vst
} // namespace Steinberg
