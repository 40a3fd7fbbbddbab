/*
 * Supplies a small VST 3 gain effect inside the test program and wraps it as a VST 2 effect, so
 * that tests can watch what the wrapper does to it. The processor, controller and view write the
 * calls they receive into one shared probe, which also holds the processor's gain. Audio and
 * parameter changes reach the probe through process, controller values through setParamNormalized,
 * and edits start from editInController. Since the probe outlives the effects, a test that needs a
 * clean record has to reset it first.
 */
#include "FakeVst3Effect.h"

#include "vst2/Vst2Wrapper.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstaudioeffect.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace fakeeffect {

const TUID kProcessorUID = INLINE_UID(0x1A2B3C4D, 0x11112222, 0x33334444, 0x55556666);
static const TUID kControllerUID = INLINE_UID(0x1A2B3C4D, 0x77778888, 0x9999AAAA, 0xBBBBCCCC);

// Built on first use and returned by reference, so the effect and the tests work on the same
// object.
Probe& probe()
{
    static Probe instance;
    return instance;
}

// Also puts the gain back to the probe's initial value, as the processor keeps no copy. The
// pointer to the live controller is not touched.
void resetProbe() { probe() = Probe{}; }

namespace {

// The audio half. Its gain lives in the probe, so two processors alive at once would share one
// gain.
class FakeProcessor : public AudioEffect
{
public:
    FakeProcessor() { setControllerClass(FUID::fromTUID(kControllerUID)); }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        const tresult result = AudioEffect::initialize(context);
        if (result != kResultOk)
            return result;
        addAudioInput(STR16("In"), SpeakerArr::kStereo);
        addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
        addEventInput(STR16("Events"), 1);
        return kResultOk;
    }

    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) override
    {
        // Mono to mono, mono to stereo and stereo to stereo, as the wrapper offers them.
        if (numIns != 1 || numOuts != 1)
            return kResultFalse;
        const int32 in = SpeakerArr::getChannelCount(inputs[0]);
        const int32 out = SpeakerArr::getChannelCount(outputs[0]);
        // Only channel counts are compared. 1 to 1, 1 to 2 and 2 to 2 pass; 2 to 1 fails because
        // in exceeds out.
        if (in < 1 || in > 2 || out < 1 || out > 2 || in > out)
            return kResultFalse;
        return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
    }

    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override
    {
        // Noted before the base class sees it, so the setup is on record even if the base refuses
        // it.
        probe().setup = setup;
        ++probe().setupCalls;
        return AudioEffect::setupProcessing(setup);
    }

    tresult PLUGIN_API setActive(TBool state) override
    {
        probe().activations.push_back(state != 0);
        // The message goes to the connected controller, where notify records it.
        sendTextMessage(state ? "active" : "inactive");
        return AudioEffect::setActive(state);
    }

    tresult PLUGIN_API process(ProcessData& data) override
    {
        Probe& p = probe();
        // Taken before the push, so it is this call's own index: 0 for the first block after a
        // reset. Events are stored with it to show which block carried them.
        const size_t block = p.blockLengths.size();
        p.blockLengths.push_back(data.numSamples);
        // An entry is added even when no parameter changes, so that index i means the same call
        // here as in blockLengths.
        p.changesPerBlock.emplace_back();
        if (IParameterChanges* changes = data.inputParameterChanges)
            for (int32 i = 0; i < changes->getParameterCount(); ++i)
            {
                IParamValueQueue* queue = changes->getParameterData(i);
                int32 offset = 0;
                ParamValue value = 0.0;
                // Only the last point of a queue is recorded and applied, so earlier points in the
                // same block do not show in the probe.
                if (!queue || queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
                    continue;
                // Changes to other ids are recorded too, though only the gain has an effect.
                p.changesPerBlock.back().emplace_back(queue->getParameterId(), value);
                if (queue->getParameterId() == kGainId)
                    p.processorGain = value;
            }
        if (IEventList* events = data.inputEvents)
            for (int32 i = 0; i < events->getEventCount(); ++i)
            {
                Event e{};
                if (events->getEvent(i, e) == kResultOk)
                    p.events.emplace_back(block, e);
            }
        p.contextPresent.push_back(data.processContext != nullptr);
        // The context is copied, as the pointer belongs to the host. A missing one leaves an empty
        // entry to keep the indices in step, and contextPresent tells it from a real context of
        // zeros.
        p.contexts.push_back(data.processContext ? *data.processContext : ProcessContext{});

        // Checked after the recording, so a call that brings only parameters or events still shows
        // in the probe.
        if (data.numInputs < 1 || data.numOutputs < 1)
            return kResultOk;
        const AudioBusBuffers& in = data.inputs[0];
        AudioBusBuffers& out = data.outputs[0];
        p.inputChannels = in.numChannels;
        p.outputChannels = out.numChannels;
        const float gain = static_cast<float>(p.processorGain);
        for (int32 c = 0; c < out.numChannels; ++c)
        {
            // For mono to stereo, output channel 1 has no input of its own and reads channel 0.
            const float* source = in.channelBuffers32[c < in.numChannels ? c : 0];
            for (int32 n = 0; n < data.numSamples; ++n)
                out.channelBuffers32[c][n] = source[n] * gain;
        }
        if (IParameterChanges* outputs = data.outputParameterChanges)
        {
            int32 index = 0;
            if (IParamValueQueue* queue = outputs->addParameterData(kMeterId, index))
                queue->addPoint(data.numSamples, p.processorGain, index);
        }
        return kResultOk;
    }

    // State: the gain, then "GAIN". The gain is read first, so a stream with a wrong
    // tag has already changed it when the read fails.
    tresult PLUGIN_API setState(IBStream* state) override
    {
        IBStreamer streamer(state, kLittleEndian);
        double gain = 0.0;
        char tag[4] = {};
        // A stream of fewer than 8 bytes fails here, before the gain is touched.
        if (!streamer.readDouble(gain))
            return kResultFalse;
        probe().processorGain = gain;
        if (streamer.readRaw(tag, 4) != 4 || std::memcmp(tag, "GAIN", 4) != 0)
            return kResultFalse;
        return kResultOk;
    }

    tresult PLUGIN_API getState(IBStream* state) override
    {
        IBStreamer streamer(state, kLittleEndian);
        // 8 bytes of gain and 4 of tag make a state of 12 bytes.
        streamer.writeDouble(probe().processorGain);
        streamer.writeRaw("GAIN", 4);
        return kResultOk;
    }

    static FUnknown* create(void*) { return static_cast<IAudioProcessor*>(new FakeProcessor()); }
};

// Like a VSTGUI editor on Linux: it needs its frame's run loop and keeps a timer there
// while it is attached.
class FakeView : public CPluginView, public Linux::ITimerHandler
{
public:
    // The view has a fixed starting size of 320 by 200 from its creation, so a host can ask for it
    // before attaching.
    FakeView() : CPluginView(nullptr) { rect = ViewRect(0, 0, 320, 200); }

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        return std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
    }

    tresult PLUGIN_API attached(void* parent, FIDString type) override
    {
        Linux::IRunLoop* loop = nullptr;
        // The host must have set a frame that offers a run loop; otherwise attaching fails and the
        // probe keeps no parent.
        if (!plugFrame ||
            plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) !=
                kResultOk ||
            !loop)
            return kResultFalse;
        // queryInterface has already counted a reference for us. owned takes it over without
        // adding another, which would never be released.
        runLoop = owned(loop);
        runLoop->registerTimer(this, 0);
        probe().editorParent = parent;
        return CPluginView::attached(parent, type);
    }

    tresult PLUGIN_API removed() override
    {
        // The timer goes while the loop is still held; the other way round there would be no loop
        // left to unregister from. The check lets a view that never attached pass through.
        if (runLoop)
            runLoop->unregisterTimer(this);
        runLoop = nullptr;
        probe().editorParent = nullptr;
        return CPluginView::removed();
    }

    void PLUGIN_API onTimer() override { ++probe().editorTimerTicks; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // The base view does not know the timer interface, so it is answered here. The caller owns
        // the result, hence the addRef.
        if (FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid))
        {
            addRef();
            *obj = static_cast<Linux::ITimerHandler*>(this);
            return kResultOk;
        }
        return CPluginView::queryInterface(iid, obj);
    }
    // The view and the timer handler each bring their own addRef and release. Sending both to
    // FObject gives the object a single count.
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

private:
    IPtr<Linux::IRunLoop> runLoop;
};

// Declared ahead because the pointer stands before the class. It names the controller that was
// initialized last and is null when that one has terminated.
class FakeController;
FakeController* liveController = nullptr;

class FakeController : public EditController
{
public:
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        const tresult result = EditController::initialize(context);
        if (result != kResultOk)
            return result;
        liveController = this;
        // This title, the unit and the entry "Alphabetical" are longer than the 8 characters that
        // VST 2 allots to parameter strings.
        parameters.addParameter(STR16("Gain Amount"), STR16("percentage"), 0, kDefaultGain,
                                ParameterInfo::kCanAutomate, kGainId);
        auto* mode = new StringListParameter(STR16("Mode"), kModeId, nullptr,
                                             ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
        mode->appendString(STR16("Alphabetical"));
        mode->appendString(STR16("Beta"));
        mode->appendString(STR16("Gamma"));
        parameters.addParameter(mode);
        parameters.addParameter(STR16("Meter"), nullptr, 0, 0.0, ParameterInfo::kIsReadOnly,
                                kMeterId);
        return kResultOk;
    }

    tresult PLUGIN_API terminate() override
    {
        // With two controllers alive, the end of the older one must not clear the pointer to the
        // newer.
        if (liveController == this)
            liveController = nullptr;
        return EditController::terminate();
    }

    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        IBStreamer streamer(state, kLittleEndian);
        double gain = 0.0;
        if (!streamer.readDouble(gain))
            return kResultFalse;
        // The qualified call goes past the override below, so loading a state leaves no entry in
        // controllerSets.
        EditController::setParamNormalized(kGainId, gain);
        return kResultOk;
    }

    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) override
    {
        // The value and its thread are added together, so the same index in both lists belongs to
        // one call.
        probe().controllerSets.emplace_back(tag, value);
        probe().controllerThreads.push_back(std::this_thread::get_id());
        return EditController::setParamNormalized(tag, value);
    }

    tresult PLUGIN_API notify(IMessage* message) override
    {
        // This stores the message's ID and not its text, so "active" and "inactive" from the
        // processor look alike here. The base class still handles the message afterwards.
        if (message && message->getMessageID())
            probe().messagesReceived.emplace_back(message->getMessageID());
        return EditController::notify(message);
    }

    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        // Returns null unless the test has switched the editor on in the probe, so one controller
        // serves for effects with and without an editor.
        if (probe().controllerHasEditor && name && std::strcmp(name, ViewType::kEditor) == 0)
        {
            ++probe().editorViewsMade;
            return new FakeView();
        }
        return nullptr;
    }

    static FUnknown* create(void*) { return static_cast<IEditController*>(new FakeController()); }
};

} // namespace

// Plays the part of a user moving a control in the plug-in's own editor. Does nothing when no
// controller is initialized.
void editInController(ParamID id, double value)
{
    if (!liveController)
        return;
    liveController->beginEdit(id);
    // The controller holds the new value before performEdit tells the host, so a host that reads
    // it back at once sees it. This call also leaves an entry in controllerSets.
    liveController->setParamNormalized(id, value);
    liveController->performEdit(id, value);
    liveController->endEdit(id);
}

// Returns a borrowed pointer: the one reference from creation stays with the static, so a caller
// that gives the factory away must add its own.
IPluginFactory* factory()
{
    static CPluginFactory* instance = nullptr;
    if (!instance)
    {
        static const PFactoryInfo info("Fake Audio Makers", "", "", PFactoryInfo::kUnicode);
        instance = new CPluginFactory(info);
        static const PClassInfo2 processor(kProcessorUID, PClassInfo::kManyInstances,
                                           kVstAudioEffectClass, "Fake Gain", 0, "Fx", nullptr,
                                           "2.3.4.5", "VST 3.5.0");
        static const PClassInfo2 controller(kControllerUID, PClassInfo::kManyInstances,
                                            kVstComponentControllerClass, "Fake Gain Controller",
                                            0, "", nullptr, "2.3.4.5", "VST 3.5.0");
        instance->registerClass(&processor, &FakeProcessor::create);
        instance->registerClass(&controller, &FakeController::create);
    }
    return instance;
}

vst2::AEffect* entry(vst2::audioMasterCallback audioMaster)
{
    // Without it, the wrapper's release would use up the static's reference and leave the next
    // call to factory() with a destroyed object.
    factory()->addRef(); // the wrapper takes this reference over
    return vst2::Vst2Wrapper::create(factory(), kProcessorUID,
                                     vst2::fourCharCode('F', 'k', '2', '3'), audioMaster);
}

} // namespace fakeeffect
