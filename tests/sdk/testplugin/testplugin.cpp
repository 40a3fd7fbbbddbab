// A tiny VST 3 plug-in built only to exercise the SDK layer and the offline host:
// a gain processor with one parameter, a side-chain input that adds to the output,
// an event input, a read-only level output parameter, and a controller that owns
// the parameters and stores a short name after the processor's state.
//
//   gain (id 0)      output = input * 2 * gain; 0.5 is unity
//   mode (id 1)      list "Off", "Half", "Full"; "Half" halves the output once more
//   level (id 2)     read-only: the block's peak output before note marks, at the block end
// A note-on event writes its pitch / 127 into the output sample at its offset, so
// tests can see that events arrive with their sample offsets. setActive sends the
// text message "TestGain active" / "TestGain inactive" to the controller.
#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstaudioeffect.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// The two IDs must differ, and the processor hands out the second so that a host can find its
// controller.
const FUID processorUID(0x1F2E3D4C, 0x5B6A7988, 0x97A6B5C4, 0xD3E2F101);
const FUID controllerUID(0x0A1B2C3D, 0x4E5F6071, 0x8293A4B5, 0xC6D7E8F9);

// These numbers are part of what the tests rely on: the renderer's tests set parameters by bare id
// and look for them in the listing.
enum : ParamID
{
    kGainId = 0,
    kModeId = 1,
    kLevelId = 2
};

// The audio half. It holds its own copies of gain and mode, which change through setState or
// through parameter changes in process; it shares no memory with the controller.
class TestProcessor : public AudioEffect
{
  public:
    // Set in the constructor so that a host can ask for the controller's ID before initialize.
    TestProcessor() { setControllerClass(controllerUID); }

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        tresult result = AudioEffect::initialize(context);
        if (result != kResultOk)
            return result;
        // The order of the calls fixes the bus indices: the main input is 0 and the side-chain is
        // 1, as process expects. The side-chain's flags of 0 leave out default-active, so it stays
        // off until the host activates it.
        addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
        addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
        addAudioInput(STR16("Side In"), SpeakerArr::kMono, kAux, 0);
        addEventInput(STR16("Event In"), 1);
        return kResultOk;
    }

    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE
    {
        // Main buses follow the request when both are mono or both stereo.
        if (numIns < 1 || numOuts != 1 || inputs[0] != outputs[0])
            return kResultFalse;
        if (inputs[0] != SpeakerArr::kMono && inputs[0] != SpeakerArr::kStereo)
            return kResultFalse;
        // At most one input arrangement is passed on, so a request for the side-chain is dropped
        // and that bus stays mono: {stereo, stereo} to {stereo} is accepted but changes the main
        // buses only.
        return AudioEffect::setBusArrangements(inputs, std::min(numIns, int32(1)), outputs, 1);
    }

    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE
    {
        IBStreamer s(state, kLittleEndian);
        double g = 0, m = 0;
        // Both values are read before either is stored, so a stream that is too short leaves the
        // current settings as they were.
        if (!s.readDouble(g) || !s.readDouble(m))
            return kResultFalse;
        gain = g;
        mode = m;
        return kResultOk;
    }

    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE
    {
        IBStreamer s(state, kLittleEndian);
        // Gain first and then mode, 16 bytes in all; setState here and setComponentState in the
        // controller read the same order.
        return s.writeDouble(gain) && s.writeDouble(mode) ? kResultOk : kResultFalse;
    }

    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE
    {
        sendTextMessage(state ? "TestGain active" : "TestGain inactive");
        return AudioEffect::setActive(state);
    }

    // The base class answers kNotImplemented, which a host could take for a failure.
    tresult PLUGIN_API setProcessing(TBool) SMTG_OVERRIDE { return kResultOk; }

    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE
    {
        // Changes are taken before the check for empty buffers, so a call without samples still
        // updates the parameters.
        if (auto* changes = data.inputParameterChanges)
        {
            for (int32 i = 0; i < changes->getParameterCount(); ++i)
            {
                IParamValueQueue* queue = changes->getParameterData(i);
                ParamValue value;
                int32 offset;
                // Only the last point of each queue counts, and its value holds for the whole
                // block, including the samples before its offset. A queue without a readable point
                // is skipped.
                if (!queue ||
                    queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
                    continue;
                if (queue->getParameterId() == kGainId)
                    gain = value;
                else if (queue->getParameterId() == kModeId)
                    mode = value;
            }
        }
        if (data.numInputs == 0 || data.numOutputs == 0 || data.numSamples <= 0)
            return kResultOk;

        AudioBusBuffers& in = data.inputs[0];
        AudioBusBuffers& out = data.outputs[0];
        // The three list entries arrive as 0, 0.5 and 1, so the window from 0.25 to 0.75 picks out
        // Half. Gain 0.5 with Half gives 2 * 0.5 * 0.5 = 0.5; Off and Full sound the same.
        const float factor =
            static_cast<float>(2.0 * gain * (mode > 0.25 && mode < 0.75 ? 0.5 : 1.0));
        // A host may pass buffers for a bus that it has not activated, so the bus's own active
        // flag is checked as well.
        const bool side =
            data.numInputs > 1 && data.inputs[1].numChannels > 0 && getAudioInput(1)->isActive();
        float peak = 0.f;
        for (int32 c = 0; c < out.numChannels; ++c)
        {
            // An output channel beyond the input's last one reads that last one: with a mono
            // input, channel 1 takes index min(1, 0) = 0.
            const float* src = in.channelBuffers32[std::min(c, in.numChannels - 1)];
            float* dst = out.channelBuffers32[c];
            for (int32 n = 0; n < data.numSamples; ++n)
            {
                float x = src[n] * factor;
                // The side-chain joins after the gain, so neither gain nor mode scales it, and its
                // one channel goes to each output channel.
                if (side)
                    x += data.inputs[1].channelBuffers32[0][n];
                dst[n] = x;
                peak = std::max(peak, std::fabs(x));
            }
        }
        // This must follow the audio loop, which would otherwise overwrite the marks. The mark
        // replaces the sample, so pitch 127 reads as exactly 1 at any gain.
        if (auto* events = data.inputEvents)
        {
            for (int32 i = 0; i < events->getEventCount(); ++i)
            {
                Event e;
                if (events->getEvent(i, e) == kResultOk && e.type == Event::kNoteOnEvent &&
                    e.sampleOffset >= 0 && e.sampleOffset < data.numSamples)
                    for (int32 c = 0; c < out.numChannels; ++c)
                        out.channelBuffers32[c][e.sampleOffset] = e.noteOn.pitch / 127.f;
            }
        }
        out.silenceFlags = in.silenceFlags;
        if (auto* outChanges = data.outputParameterChanges)
        {
            int32 index = 0;
            // A normalised value may not exceed 1, so a peak of 1.5 is reported as 1. The point
            // sits on the block's last sample.
            if (IParamValueQueue* queue = outChanges->addParameterData(kLevelId, index))
                queue->addPoint(data.numSamples - 1, std::min(1.f, peak), index);
        }
        return kResultOk;
    }

    // The class reaches FUnknown through several interfaces, so the cast has to name one of them.
    // The new object's first reference passes to the caller.
    static FUnknown* create(void*) { return static_cast<IAudioProcessor*>(new TestProcessor); }

    // Normalised values, which must equal the defaults the controller registers, or the two halves
    // would disagree until a state or a change arrives.
    double gain = 0.5;
    double mode = 0.0;
};

class TestController : public EditController
{
  public:
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        tresult result = EditController::initialize(context);
        if (result != kResultOk)
            return result;
        parameters.addParameter(STR16("Gain"), STR16("x2"), 0, 0.5, ParameterInfo::kCanAutomate,
                                kGainId);
        // Each appended string adds a step, so three entries give a step count of 2 and the values
        // 0, 0.5 and 1 that process tells apart. The container takes over the pointer.
        auto* mode = new StringListParameter(STR16("Mode"), kModeId, nullptr,
                                             ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
        mode->appendString(STR16("Off"));
        mode->appendString(STR16("Half"));
        mode->appendString(STR16("Full"));
        parameters.addParameter(mode);
        parameters.addParameter(STR16("Level"), nullptr, 0, 0, ParameterInfo::kIsReadOnly,
                                kLevelId);
        return kResultOk;
    }

    // Brings the controller in line with a processor state that the host loaded, by reading the
    // bytes that TestProcessor::getState wrote.
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE
    {
        IBStreamer s(state, kLittleEndian);
        double g = 0, m = 0;
        if (!s.readDouble(g) || !s.readDouble(m))
            return kResultFalse;
        setParamNormalized(kGainId, g);
        setParamNormalized(kModeId, m);
        return kResultOk;
    }

    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE
    {
        char buffer[sizeof(name)] = {};
        int32 read = 0;
        // One byte less than the buffer is read, so the text keeps a closing zero and a name has
        // at most 31 characters. As the whole buffer is copied, a shorter name leaves no tail of
        // the old one.
        if (state->read(buffer, sizeof(buffer) - 1, &read) != kResultOk)
            return kResultFalse;
        std::memcpy(name, buffer, sizeof(name));
        return kResultOk;
    }

    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE
    {
        int32 written = 0;
        // Written without the closing zero, so the default name takes 4 bytes.
        const int32 size = static_cast<int32>(std::strlen(name));
        return state->write(name, size, &written) == kResultOk && written == size ? kResultOk
                                                                                  : kResultFalse;
    }

    static FUnknown* create(void*) { return static_cast<IEditController*>(new TestController); }

    char name[32] = "test";
};

} // namespace

// The SDK's module entry calls this and fails the load on false. There is nothing to prepare, as
// the factory is made on first request.
bool InitModule()
{
    return true;
}
bool DeinitModule()
{
    return true;
}

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // A later caller gets a reference of its own; the first one receives the reference from
    // creation. The SDK clears this pointer when the factory is destroyed, so a request after the
    // last release builds a new one.
    if (gPluginFactory)
    {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    static const PFactoryInfo factoryInfo("Test Maker", "https://example.org", "",
                                          PFactoryInfo::kUnicode);
    gPluginFactory = new CPluginFactory(factoryInfo);

    // The renderer's listing test looks for this name, category and version, so a change here
    // needs one there.
    static const PClassInfo2 processorClass(processorUID, PClassInfo::kManyInstances,
                                            kVstAudioEffectClass, "Test Gain", Vst::kDistributable,
                                            "Fx", "", "1.2.3.4", "VST 3.5.0");
    static const PClassInfo2 controllerClass(controllerUID, PClassInfo::kManyInstances,
                                             kVstComponentControllerClass, "Test Gain Controller",
                                             0, "", "", "1.2.3.4", "VST 3.5.0");
    gPluginFactory->registerClass(&processorClass, TestProcessor::create);
    gPluginFactory->registerClass(&controllerClass, TestController::create);
    return gPluginFactory;
}
