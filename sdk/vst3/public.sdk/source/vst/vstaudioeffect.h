// AudioEffect: the base class of a VST 3 audio processor.
//
// The SDK subset this project builds on ships Component but not the class that
// adds IAudioProcessor on top of it; this is our own version with the SDK's
// names, signatures and default behaviour, so that a processor written against
// the SDK compiles and behaves unchanged:
//   - the stored setup starts at 44100 Hz, 1024 samples, 32-bit, realtime;
//   - setupProcessing stores the setup when canProcessSampleSize accepts its
//     sample size (32-bit only by default), otherwise kResultFalse;
//   - setBusArrangements applies the requested arrangements to the existing
//     audio buses (refusing more buses than exist); getBusArrangement reports
//     the arrangement of an existing audio bus;
//   - latency and tail are 0; setProcessing and process are not implemented.
// IProcessContextRequirements is not offered: a processor that wants it adds it.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vstcomponent.h"

namespace Steinberg
{
namespace Vst
{

class AudioEffect : public Component, public IAudioProcessor
{
  public:
    AudioEffect();

    /** Appends an audio input bus; the bus list keeps the only reference. */
    AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    /** Appends an audio output bus; the bus list keeps the only reference. */
    AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive);
    /** Appends an event input bus. */
    EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    /** Appends an event output bus. */
    EventBus* addEventOutput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive);

    /** The bus at index, or null when there is none. */
    AudioBus* getAudioInput(int32 index);
    AudioBus* getAudioOutput(int32 index);
    EventBus* getEventInput(int32 index);
    EventBus* getEventOutput(int32 index);

    //--- IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                         SpeakerArrangement& arr) SMTG_OVERRIDE;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE { return 0; }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API setProcessing(TBool /*state*/) SMTG_OVERRIDE { return kNotImplemented; }
    tresult PLUGIN_API process(ProcessData& /*data*/) SMTG_OVERRIDE { return kNotImplemented; }
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE { return kNoTail; }

    OBJ_METHODS(AudioEffect, Component)
    DEFINE_INTERFACES
    DEF_INTERFACE(IAudioProcessor)
    END_DEFINE_INTERFACES(Component)
    REFCOUNT_METHODS(Component)

  protected:
    ProcessSetup processSetup;
};

} // namespace Vst
} // namespace Steinberg
