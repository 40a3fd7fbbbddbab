/*
 * Presents a VST 3 processor and its controller to a VST 2 host as one AEffect.
 * Vst2Wrapper::create builds a WrappedEffect, initialises it from the plug-in factory and returns
 * the AEffect embedded in it; the effClose opcode tears it down and frees it. Host calls enter
 * through static procs that find the object again and forward to its members. Parameter values sit
 * in an array of atomics that answers the host, and travel through two mailboxes: one is emptied
 * into the processor's input changes while processing, the other into the controller by
 * flushToController. Set-up and layout changes suspend an active processor and resume it
 * afterwards.
 */
#include "Vst2Wrapper.h"

#include "vst2/FixedProcessLists.h"
#include "vst2/ParameterMailbox.h"
#include "vst2/Vst2StateChunk.h"
#include "vst2/Vst2Strings.h"

#include "runloop/PolledRunLoop.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst2 {

namespace {

// Channels per direction the wrapper hands to the processor: the arrangements it
// offers are mono and stereo.
constexpr int32 kMaxChannels = 2;
// Note events kept between effProcessEvents and the next process call.
constexpr int32 kMaxEvents = 1024;

/** UTF-16 text of the VST 3 interfaces as 8-bit text; characters beyond ASCII become '?'. */
void toAscii(const TChar* text, char* out, size_t outSize)
{
    // The test n + 1 < outSize keeps a place for the terminator, so out must hold at least one
    // byte. With an outSize of 4, "Gain" comes out as "Gai". A null text gives the empty string,
    // and a character stored as a surrogate pair gives two '?', one for each half.
    size_t n = 0;
    for (; text && text[n] != 0 && n + 1 < outSize; ++n)
        out[n] = text[n] < 128 ? static_cast<char>(text[n]) : '?';
    out[n] = '\0';
}

/** "1.2.3.4" as a VST 2 version number, 1234; missing parts count as 0. */
VstInt32 versionNumber(const char* text)
{
    int parts[4] = {0, 0, 0, 0};
    // sscanf stops at the first part it cannot read and leaves the rest at the 0 set above: "2.1"
    // fills two parts and gives 2 * 1000 + 1 * 100 = 2100.
    std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    return parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
}

SpeakerArrangement arrangementForChannels(int32 channels)
{
    return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

// Resets the whole structure before filling it, so that the second speaker of a stereo layout does
// not linger after a change to mono. With 2 channels speaker 0 becomes "L" and speaker 1 "R"; with
// 1 the only speaker is "M".
void describeArrangement(VstSpeakerArrangement& out, int32 channels)
{
    out = VstSpeakerArrangement{};
    out.numChannels = channels;
    out.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
    for (int32 c = 0; c < channels; ++c)
    {
        VstSpeakerProperties& speaker = out.speakers[c];
        speaker.type = channels == 1 ? kSpeakerM : (c == 0 ? kSpeakerL : kSpeakerR);
        // copyString may write one byte more than its limit, for the terminator, hence a limit one
        // below the size of the name array.
        copyString(speaker.name, channels == 1 ? "M" : (c == 0 ? "L" : "R"), kVstMaxNameLen - 1);
    }
}

/** A read-only memory stream over bytes the wrapper does not own. */
IPtr<MemoryStream> streamOver(const uint8_t* bytes, uint32_t size)
{
    // The stream takes a non-const pointer, which is why the const is cast away; the callers here
    // only hand the stream to functions that read a state. The bytes must outlive the stream,
    // which makes no copy of them. A new stream starts at its first byte, so a state that is read
    // twice needs two streams.
    return owned(new MemoryStream(const_cast<uint8_t*>(bytes), static_cast<TSize>(size)));
}

// One running effect: the AEffect the host holds, the VST 3 objects behind it, and the host-side
// interfaces those objects call back. The controller reports edits through IComponentHandler and
// the view reaches its window through IPlugFrame, both implemented here, so the object must stay
// alive until both have let go of it; close sees to that before the delete in effClose.
class WrappedEffect final : public IComponentHandler, public IPlugFrame
{
public:
    // Fills in what needs no plug-in, above all object and dispatcher: create sends effClose
    // through them even when initialise fails. The thread that constructs the effect is remembered
    // as the user-interface thread, and dispatch later relies on it to decide when the controller
    // may be called.
    WrappedEffect(audioMasterCallback audioMaster, VstInt32 uniqueId)
        : audioMaster_(audioMaster), uiThread_(std::this_thread::get_id())
    {
        std::memset(&effect_, 0, sizeof(effect_));
        effect_.magic = kEffectMagic;
        effect_.object = this;
        effect_.uniqueID = uniqueId;
        effect_.dispatcher = &WrappedEffect::dispatcherProc;
        effect_.process = &WrappedEffect::accumulatingProc;
        effect_.processReplacing = &WrappedEffect::processReplacingProc;
        effect_.setParameter = &WrappedEffect::setParameterProc;
        effect_.getParameter = &WrappedEffect::getParameterProc;
        copyString(programName_, "Default", kVstMaxProgNameLen);
        hostContext_ = std::make_unique<HostApplication>();
    }

    bool initialise(IPluginFactory* factory, const TUID processorClassId);
    AEffect* effect() { return &effect_; }

    // IComponentHandler: edits made in the controller go to the processor and the host.
    tresult PLUGIN_API beginEdit(ParamID id) override;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit(ParamID id) override;
    tresult PLUGIN_API restartComponent(int32 flags) override;

    // IPlugFrame: the editor asks for another size.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    // The host owns the effect through effClose, so the references the controller and the view
    // take are not counted and releasing the last one deletes nothing.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    // Private, so that the object cannot be deleted from outside the class; the way to its end is
    // effClose, which runs close first.
    ~WrappedEffect() = default;
    void close();

    // The constructor stored this in object, which lets the plain C function pointers of AEffect
    // find their instance.
    static WrappedEffect* self(AEffect* effect)
    {
        return static_cast<WrappedEffect*>(effect->object);
    }
    static VstIntPtr dispatcherProc(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                    void* ptr, float opt)
    {
        return self(e)->dispatch(opcode, index, value, ptr, opt);
    }
    static void processReplacingProc(AEffect* e, float** in, float** out, VstInt32 frames)
    {
        self(e)->processReplacing(in, out, frames);
    }
    // The deprecated accumulating process: the processor only replaces, and hosts that
    // see effFlagsCanReplacing call processReplacing. Adds nothing.
    static void accumulatingProc(AEffect*, float**, float**, VstInt32) {}
    static void setParameterProc(AEffect* e, VstInt32 index, float value)
    {
        self(e)->setParameter(index, value);
    }
    static float getParameterProc(AEffect* e, VstInt32 index)
    {
        return self(e)->getParameter(index);
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Calls back into the host. Without a callback it returns 0, which the callers here take as no
    // answer: readTimeInfo sees a null time info and resizeView a refused size.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f)
    {
        return audioMaster_ ? audioMaster_(&effect_, opcode, index, value, ptr, opt) : 0;
    }

    // Parameters
    bool validIndex(VstInt32 index) const
    {
        return index >= 0 && index < static_cast<VstInt32>(params_.size());
    }
    int32 indexOf(ParamID id) const;
    void setParameter(VstInt32 index, float value);
    float getParameter(VstInt32 index);
    void parameterText(VstInt32 opcode, VstInt32 index, char* out);
    bool parameterProperties(VstInt32 index, VstParameterProperties* properties);
    bool stringToParameter(VstInt32 index, const char* text);
    void refreshValuesFromController();
    void flushToController();
    bool onUiThread() const { return std::this_thread::get_id() == uiThread_; }

    // Processing
    void applySetup();
    void resume();
    void suspend();
    bool setSpeakerArrangement(const VstSpeakerArrangement* in, const VstSpeakerArrangement* out);
    bool tryBusArrangement(int32 inputs, int32 outputs);
    void readBusLayout();
    void processEvents(const VstEvents* events);
    void readTimeInfo();
    void processReplacing(float** inputs, float** outputs, VstInt32 frames);
    void collectOutputParameters();

    // State
    VstIntPtr getChunk(void** data);
    bool setChunk(const void* data, VstIntPtr size);

    // Editor
    bool getEditorRect(ERect** rect);
    bool openEditor(void* parent);
    void closeEditor();

    // Embedded rather than allocated, so the pointer the host holds is valid exactly as long as
    // this object. The host reads its fields directly, which is why a change of layout or latency
    // writes them here.
    AEffect effect_;
    audioMasterCallback audioMaster_;
    std::thread::id uiThread_;
    // The SDK's host context does not count references: it lives as long as the effect.
    std::unique_ptr<HostApplication> hostContext_;
    IPtr<IPluginFactory> factory_;

    // Written into the chunks getChunk builds and compared by setChunk, so that the state of
    // another class is refused.
    TUID processorClassId_ = {};
    IPtr<IComponent> component_;
    // Obtained from component_ by interface query. controller_ may likewise be the same object as
    // component_, in which case controllerIsComponent_ is true and the object must be initialised
    // and terminated only once.
    IPtr<IAudioProcessor> processor_;
    IPtr<IEditController> controller_;
    IPtr<IConnectionPoint> componentConnection_;
    IPtr<IConnectionPoint> controllerConnection_;
    bool controllerIsComponent_ = false;

    // The interface's limits leave out the terminator, so each of these buffers has one byte more
    // than its limit.
    char effectName_[kVstMaxEffectNameLen + 1] = {};
    char vendor_[kVstMaxVendorStrLen + 1] = {};
    char product_[kVstMaxProductStrLen + 1] = {};
    VstInt32 category_ = kPlugCategEffect;
    char programName_[kVstMaxProgNameLen + 1] = {};

    // A position in this vector is the parameter index the host uses. It is filled once in
    // initialise and not reordered afterwards: values_, both mailboxes and indexById_ depend on
    // those positions.
    std::vector<ParameterInfo> params_;
    std::vector<std::pair<ParamID, int32>> indexById_; // sorted by id
    std::unique_ptr<std::atomic<float>[]> values_;     // what getParameter answers
    // Two mailboxes because the two receivers are served at different times: toProcessor_ is
    // emptied by processReplacing, toController_ by flushToController. Both are addressed by
    // parameter index, not by ParamID.
    std::unique_ptr<ParameterMailbox> toProcessor_;
    std::unique_ptr<ParameterMailbox> toController_;
    bool flushing_ = false;          // flushToController is delivering the host's values
    bool refreshAfterFlush_ = false; // the controller asked for a re-read meanwhile
    std::unique_ptr<FixedParameterChanges> inputChanges_;
    std::unique_ptr<FixedParameterChanges> outputChanges_;
    FixedEventList events_{kMaxEvents};

    double sampleRate_ = 44100.0;
    int32 maxBlockSize_ = 1024;
    // The largest block the processor is ever promised; 64k samples is more than hosts use.
    static constexpr VstIntPtr kLargestBlockSize = 65536;
    bool active_ = false;
    int32 numInputs_ = 2;
    int32 numOutputs_ = 2;
    bool hasEventInput_ = false;
    VstSpeakerArrangement inputArrangement_{};
    VstSpeakerArrangement outputArrangement_{};

    ProcessContext context_{};
    AudioBusBuffers inputBus_{};
    AudioBusBuffers outputBus_{};
    std::array<float*, kMaxChannels> inputPointers_{};
    std::array<float*, kMaxChannels> outputPointers_{};
    // Zeros, maxBlockSize_ of them, which is the longest piece processReplacing works on at once.
    // Several absent channels may share it, as inputs are only read. applySetup resizes it
    // together with the block size.
    std::vector<float> silentInput_; // for a host that passes fewer inputs than announced

    // Holds the bytes getChunk gives the host a pointer to. They stay valid until the next
    // getChunk replaces them or the effect closes.
    std::vector<uint8_t> chunk_;

    bool hasEditor_ = false;
    runloop::PolledRunLoop runLoop_; // the editor's timers and descriptors, beaten by effEditIdle
    IPtr<IPlugView> view_;
    ERect editorRect_{};
    bool editorSizeFixed_ = false; // editorRect_ holds the size of a view that cannot resize
};

// Builds the whole effect in an order where later steps need earlier ones: class description,
// processor, controller, connection, first state, parameters, buses, set-up, and last the fields
// of effect_ the host reads. It takes over the caller's reference to factory. On false some
// members may already be set; the caller then has to close the effect, and close copes with
// whatever was reached.
bool WrappedEffect::initialise(IPluginFactory* factory, const TUID processorClassId)
{
    if (!factory)
        return false;
    factory_ = owned(factory);
    std::memcpy(processorClassId_, processorClassId, sizeof(TUID));

    // Identity from the factory's class description.
    PFactoryInfo factoryInfo;
    if (factory->getFactoryInfo(&factoryInfo) == kResultOk)
        copyString(vendor_, factoryInfo.vendor, kVstMaxVendorStrLen);
    VstInt32 version = 0;
    bool found = false;
    // The second version of the factory interface adds the vendor, version and subcategories of a
    // class. When the factory lacks it or gives no match, the plain class info below still
    // supplies the name, while the version stays 0 and the category stays an effect.
    FUnknownPtr<IPluginFactory2> factory2(factory);
    for (int32 i = 0; i < factory->countClasses() && !found; ++i)
    {
        PClassInfo2 info2;
        if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk &&
            std::memcmp(info2.cid, processorClassId, sizeof(TUID)) == 0)
        {
            copyString(effectName_, info2.name, kVstMaxEffectNameLen);
            copyString(product_, info2.name, kVstMaxProductStrLen);
            if (info2.vendor[0])
                copyString(vendor_, info2.vendor, kVstMaxVendorStrLen);
            version = versionNumber(info2.version);
            if (std::strstr(info2.subCategories, "Instrument"))
                category_ = kPlugCategSynth;
            found = true;
        }
        PClassInfo info;
        if (!found && factory->getClassInfo(i, &info) == kResultOk &&
            std::memcmp(info.cid, processorClassId, sizeof(TUID)) == 0)
        {
            copyString(effectName_, info.name, kVstMaxEffectNameLen);
            copyString(product_, info.name, kVstMaxProductStrLen);
            found = true;
        }
    }
    effect_.version = version;

    // The processor, then its controller: the same object when the component is its
    // own controller, otherwise a new one of its controller class.
    FUnknown* hostContext = static_cast<IHostApplication*>(hostContext_.get());
    void* object = nullptr;
    if (factory->createInstance(processorClassId, IComponent::iid, &object) != kResultOk || !object)
        return false;
    component_ = owned(static_cast<IComponent*>(object));
    if (component_->initialize(hostContext) != kResultOk)
    {
        // Cleared here so that close does not call terminate on a component whose initialize
        // failed. The controller gets the same treatment below.
        component_ = nullptr;
        return false;
    }
    processor_ = FUnknownPtr<IAudioProcessor>(component_);
    // The wrapper passes 32-bit float buffers only, so a processor that cannot take them is
    // refused.
    if (!processor_ || processor_->canProcessSampleSize(kSample32) != kResultOk)
        return false;

    controller_ = FUnknownPtr<IEditController>(component_);
    controllerIsComponent_ = controller_ != nullptr;
    if (!controller_)
    {
        TUID controllerClassId;
        object = nullptr;
        if (component_->getControllerClassId(controllerClassId) == kResultOk &&
            factory->createInstance(controllerClassId, IEditController::iid, &object) ==
                kResultOk &&
            object)
        {
            controller_ = owned(static_cast<IEditController*>(object));
            if (controller_->initialize(hostContext) != kResultOk)
                controller_ = nullptr;
        }
    }
    if (!controller_)
        return false;

    if (!controllerIsComponent_)
    {
        componentConnection_ = FUnknownPtr<IConnectionPoint>(component_);
        controllerConnection_ = FUnknownPtr<IConnectionPoint>(controller_);
        // Connected in both directions, and only when both objects offer a connection point, so
        // that each can send messages to the other. A component that is its own controller needs
        // no such link.
        if (componentConnection_ && controllerConnection_)
        {
            componentConnection_->connect(controllerConnection_);
            controllerConnection_->connect(componentConnection_);
        }
    }
    controller_->setComponentHandler(this);

    // The controller starts from the processor's state, as in a VST 3 host.
    {
        IPtr<MemoryStream> state = owned(new MemoryStream());
        if (component_->getState(state) == kResultOk)
        {
            // getState left the stream's position behind the last byte it wrote; without the
            // rewind the controller would find nothing to read.
            state->seek(0, IBStream::kIBSeekSet, nullptr);
            controller_->setComponentState(state);
        }
    }

    // Parameters in the controller's order.
    const int32 count = controller_->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        // A parameter without info is left out, so a host index can be lower than the controller's
        // own. If the controller's parameter 3 fails, its parameter 4 becomes host index 3. That
        // is why the pair stores the current size of params_ and not i.
        if (controller_->getParameterInfo(i, info) != kResultOk)
            continue;
        indexById_.emplace_back(info.id, static_cast<int32>(params_.size()));
        params_.push_back(info);
    }
    // indexOf searches by halves and needs this order. It must be done before the first lookup by
    // id.
    std::sort(indexById_.begin(), indexById_.end());
    // The values and the mailboxes are sized from the final parameter count, so they can only be
    // made once the loop above is done. The atomics get their first real values from the
    // controller on the next line.
    values_.reset(new std::atomic<float>[params_.size()]);
    refreshValuesFromController();
    toProcessor_ = std::make_unique<ParameterMailbox>(params_.size());
    toController_ = std::make_unique<ParameterMailbox>(params_.size());
    inputChanges_ = std::make_unique<FixedParameterChanges>(static_cast<int32>(params_.size()));
    outputChanges_ = std::make_unique<FixedParameterChanges>(static_cast<int32>(params_.size()));

    hasEventInput_ = component_->getBusCount(kEvent, kInput) > 0;
    if (hasEventInput_)
        component_->activateBus(kEvent, kInput, 0, true);
    readBusLayout();
    // Comes after the bus layout has been read and the buses switched on, and while the processor
    // is still inactive. Activation waits for the host's effMainsChanged.
    applySetup();

    // An editor is announced only when the controller makes one.
    if (IPlugView* probe = controller_->createView(ViewType::kEditor))
    {
        // The view is made only to ask whether it can be embedded in an X11 window, then released.
        // A controller whose view cannot is presented as having no editor, and openEditor refuses
        // to open one.
        hasEditor_ = probe->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultTrue;
        probe->release();
    }

    effect_.numPrograms = 1;
    effect_.numParams = static_cast<VstInt32>(params_.size());
    effect_.flags = effFlagsCanReplacing | effFlagsProgramChunks;
    if (hasEditor_)
        effect_.flags |= effFlagsHasEditor;
    effect_.initialDelay = static_cast<VstInt32>(processor_->getLatencySamples());
    return true;
}

// Undoes initialise in reverse, and also cleans up after one that stopped half way, hence the null
// checks. The view goes first because it belongs to the controller, then processing stops, then
// the controller loses its handler and the two sides are disconnected, and only then are they
// terminated. The factory is released last, after the objects it made.
void WrappedEffect::close()
{
    closeEditor();
    if (active_)
        suspend();
    if (controller_)
        controller_->setComponentHandler(nullptr);
    if (componentConnection_ && controllerConnection_)
    {
        componentConnection_->disconnect(controllerConnection_);
        controllerConnection_->disconnect(componentConnection_);
    }
    componentConnection_ = nullptr;
    controllerConnection_ = nullptr;
    // When both roles are one object, the terminate of the component below is the only one it may
    // get.
    if (controller_ && !controllerIsComponent_)
        controller_->terminate();
    controller_ = nullptr;
    processor_ = nullptr;
    if (component_)
        component_->terminate();
    component_ = nullptr;
    factory_ = nullptr;
}

// The single entry for the host's opcodes. Unknown opcodes answer 0. Pointer arguments arrive
// untyped in ptr, or in value where an opcode needs two of them, and are cast according to the
// opcode.
VstIntPtr WrappedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt)
{
    // Values posted by setParameter reach the controller on the user-interface thread:
    // at the editor's idle call, and at any call the host makes from the thread that
    // created the effect, except effProcessEvents, which belongs to the audio path.
    if (opcode == effEditIdle ||
        (opcode != effClose && opcode != effProcessEvents && onUiThread()))
        flushToController();

    switch (opcode)
    {
    case effOpen:
        return 0;
    case effClose:
        // Nothing may touch a member after the delete, so the result is a constant.
        close();
        delete this;
        return 1;
    case effSetProgram:
    case effGetProgram:
        return 0; // the one program
    case effSetProgramName:
        copyString(programName_, static_cast<const char*>(ptr), kVstMaxProgNameLen);
        return 0;
    case effGetProgramName:
        copyString(static_cast<char*>(ptr), programName_, kVstMaxProgNameLen);
        return 0;
    case effGetProgramNameIndexed:
        if (index != 0 || !ptr)
            return 0;
        copyString(static_cast<char*>(ptr), programName_, kVstMaxProgNameLen);
        return 1;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        parameterText(opcode, index, static_cast<char*>(ptr));
        return 0;
    case effCanBeAutomated:
        return validIndex(index) && (params_[index].flags & ParameterInfo::kCanAutomate) &&
               !(params_[index].flags & ParameterInfo::kIsReadOnly);
    case effString2Parameter:
        return stringToParameter(index, static_cast<const char*>(ptr));
    case effGetParameterProperties:
        return parameterProperties(index, static_cast<VstParameterProperties*>(ptr));
    case effSetSampleRate:
        // Hosts may send this with a value that is no rate, such as 0 or NaN. The set-up is
        // applied again in either case, with the rate now in force.
        if (std::isfinite(opt) && opt > 0.0f) // anything else keeps the rate it has
            sampleRate_ = opt;
        applySetup();
        return 0;
    case effSetBlockSize:
        // Longer host blocks are split anyway, so a cap keeps a wild value (truncated to a
        // negative int32, or a zero buffer of gigabytes) from reaching the processor.
        if (value > 0)
            maxBlockSize_ = static_cast<int32>(std::min<VstIntPtr>(value, kLargestBlockSize));
        applySetup();
        return 0;
    case effMainsChanged:
        // A nonzero value switches the effect on, zero switches it off. Both calls ignore a
        // repeat, so a host that sends the same state twice causes no second activation.
        value ? resume() : suspend();
        return 0;
    case effStartProcess:
    case effStopProcess:
        return 0; // processing follows resume and suspend
    case effEditGetRect:
        return getEditorRect(static_cast<ERect**>(ptr));
    case effEditOpen:
        return openEditor(ptr);
    case effEditClose:
        closeEditor();
        return 0;
    case effEditIdle:
        // Gives the editor's timers and file descriptors their turn. It runs after the flush at
        // the top of dispatch, so the view's callbacks find a controller that already has the
        // host's latest values.
        runLoop_.runOnce(0);
        return 0; // the mailbox was emptied above
    case effIdle:
        return 0;
    case effGetChunk:
        return getChunk(static_cast<void**>(ptr));
    case effSetChunk:
        return setChunk(ptr, value);
    case effProcessEvents:
        processEvents(static_cast<const VstEvents*>(ptr));
        return 1;
    case effGetInputProperties:
    case effGetOutputProperties:
    {
        const bool input = opcode == effGetInputProperties;
        const int32 channels = input ? numInputs_ : numOutputs_;
        auto* pin = static_cast<VstPinProperties*>(ptr);
        if (!pin || index < 0 || index >= channels)
            return 0;
        *pin = VstPinProperties{};
        char label[kVstMaxLabelLen];
        // Pins are labelled from 1 although index counts from 0: index 1 of the inputs reads "In
        // 2".
        std::snprintf(label, sizeof(label), "%s %d", input ? "In" : "Out", index + 1);
        copyString(pin->label, label, kVstMaxLabelLen - 1);
        copyString(pin->shortLabel, label, kVstMaxShortLabelLen - 1);
        pin->flags = kVstPinIsActive | kVstPinUseSpeaker;
        // Marks the first pin of a stereo pair; the second one gets no such flag, as the flag on
        // the first covers both.
        if (channels == 2 && index == 0)
            pin->flags |= kVstPinIsStereo;
        pin->arrangementType = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        return 1;
    }
    case effGetPlugCategory:
        return category_;
    case effSetSpeakerArrangement:
        // The wanted input layout comes in value and the output layout in ptr.
        return setSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                                     static_cast<const VstSpeakerArrangement*>(ptr));
    case effGetSpeakerArrangement:
        if (!value || !ptr)
            return 0;
        *reinterpret_cast<VstSpeakerArrangement**>(value) = &inputArrangement_;
        *static_cast<VstSpeakerArrangement**>(ptr) = &outputArrangement_;
        // The host receives pointers to members, not copies. readBusLayout rewrites them in place,
        // so what the host sees through them changes with the layout.
        return 1;
    case effSetBypass:
        return 0; // no bypass of its own: the host bypasses
    case effGetEffectName:
        copyString(static_cast<char*>(ptr), effectName_, kVstMaxEffectNameLen);
        return 1;
    case effGetVendorString:
        copyString(static_cast<char*>(ptr), vendor_, kVstMaxVendorStrLen);
        return 1;
    case effGetProductString:
        copyString(static_cast<char*>(ptr), product_, kVstMaxProductStrLen);
        return 1;
    case effGetVendorVersion:
        return effect_.version;
    case effCanDo:
    {
        // Yes: MIDI events in (note-on and note-off become note events), the host's
        // time info (tempo and position reach the processor's context) and the
        // layouts mono to mono, mono to stereo and stereo to stereo. No: sending events,
        // offline processing, MIDI program names, a bypass of its own and 2 in 1 out.
        // Anything else: don't know.
        const char* what = static_cast<const char*>(ptr);
        // The answers are 1 for yes, -1 for no and 0 for don't know. The MIDI questions depend on
        // the processor: with an event input the answer is 1, without one -1.
        if (!what)
            return 0;
        for (const char* yes : {PlugCanDos::kReceiveVstTimeInfo, PlugCanDos::k1in1out,
                                PlugCanDos::k1in2out, PlugCanDos::k2in2out})
            if (std::strcmp(what, yes) == 0)
                return 1;
        for (const char* midi : {PlugCanDos::kReceiveVstEvents, PlugCanDos::kReceiveVstMidiEvent})
            if (std::strcmp(what, midi) == 0)
                return hasEventInput_ ? 1 : -1;
        for (const char* no : {PlugCanDos::kSendVstEvents, PlugCanDos::kSendVstMidiEvent,
                               PlugCanDos::kOffline, PlugCanDos::kMidiProgramNames,
                               PlugCanDos::kBypass, PlugCanDos::k2in1out})
            if (std::strcmp(what, no) == 0)
                return -1;
        return 0;
    }
    case effGetTailSize:
    {
        const uint32 tail = processor_->getTailSamples();
        // In VST 2 a tail size of 0 means the plug-in gives no information, while 1 means it has
        // no tail, so a processor that reports no tail has to be answered with 1.
        return tail == kNoTail ? 1 : static_cast<VstIntPtr>(tail);
    }
    case effGetVstVersion:
        return kVstVersion;
    case effSetProcessPrecision:
        return value == kVstProcessPrecision32 ? 1 : 0;
    case effGetNumMidiInputChannels:
        return hasEventInput_ ? 16 : 0;
    case effGetNumMidiOutputChannels:
        return 0;
    default:
        return 0;
    }
}

// ---- Parameters ---------------------------------------------------------------------------

int32 WrappedEffect::indexOf(ParamID id) const
{
    // Indices start at 0, so the pair (id, 0) sorts no later than any entry with that id, and the
    // search lands on the entry itself. With entries (7,1), (42,2), (100,0), id 42 finds (42,2)
    // and gives 2; id 50 lands on (100,0), whose id differs, and gives -1.
    auto it = std::lower_bound(indexById_.begin(), indexById_.end(), std::make_pair(id, int32(0)));
    return (it != indexById_.end() && it->first == id) ? it->second : -1;
}

// Takes a value from the host. It may come from a thread other than the user-interface one, so the
// controller is not called here: the value is stored for getParameter and posted to both sides.
// The processor picks it up in its next active block, the controller at the next flush.
void WrappedEffect::setParameter(VstInt32 index, float value)
{
    if (!validIndex(index) || (params_[index].flags & ParameterInfo::kIsReadOnly))
        return;
    // The argument order matters for NaN: max(0, NaN) keeps its first argument, so a NaN becomes 0
    // and not a stored NaN. Otherwise 1.3 becomes 1 and -0.2 becomes 0.
    value = std::min(1.0f, std::max(0.0f, value));
    values_[index].store(value, std::memory_order_relaxed);
    toProcessor_->post(static_cast<size_t>(index), value);
    toController_->post(static_cast<size_t>(index), value);
}

float WrappedEffect::getParameter(VstInt32 index)
{
    return validIndex(index) ? values_[index].load(std::memory_order_relaxed) : 0.0f;
}

// Serves the name, unit and display opcodes. out is made empty first, so a wrong index still
// leaves the host a terminated string.
void WrappedEffect::parameterText(VstInt32 opcode, VstInt32 index, char* out)
{
    if (!out)
        return;
    out[0] = '\0';
    if (!validIndex(index))
        return;
    const ParameterInfo& info = params_[index];
    char text[128];
    if (opcode == effGetParamName)
        toAscii(info.title, text, sizeof(text));
    else if (opcode == effGetParamLabel)
        toAscii(info.units, text, sizeof(text));
    else
    {
        String128 display = {};
        // The text is made for the stored value, not for the controller's current one, so it
        // agrees with what getParameter answers even while a posted value still waits for the
        // controller.
        const ParamValue value = values_[index].load(std::memory_order_relaxed);
        if (controller_->getParamStringByValue(info.id, value, display) != kResultOk)
            display[0] = 0;
        toAscii(display, text, sizeof(text));
    }
    copyString(out, text, kVstMaxParamStrLen);
}

bool WrappedEffect::parameterProperties(VstInt32 index, VstParameterProperties* properties)
{
    if (!validIndex(index) || !properties)
        return false;
    const ParameterInfo& info = params_[index];
    *properties = VstParameterProperties{};
    char text[128];
    toAscii(info.title, text, sizeof(text));
    copyString(properties->label, text, kVstMaxLabelLen - 1);
    toAscii(info.shortTitle, text, sizeof(text));
    copyString(properties->shortLabel, text, kVstMaxShortLabelLen - 1);
    // A list's steps go out as fractions of the 0 to 1 that setParameter takes: hosts read
    // an integer minimum and maximum as the range of the values they pass, so a list
    // declared as 0 to its step count would be set to values the plug-in clamps to 1.
    if (info.stepCount == 1)
        properties->flags |= kVstParameterIsSwitch;
    else if (info.stepCount > 1)
    {
        // A step count of 4 means five positions, 0, 0.25, 0.5, 0.75 and 1, so the step is 1 / 4 =
        // 0.25. A step count of 0 is a continuous parameter and gets no flag.
        const float step = 1.0f / static_cast<float>(info.stepCount);
        properties->flags |= kVstParameterUsesFloatStep;
        properties->stepFloat = step;
        properties->smallStepFloat = step;
        properties->largeStepFloat = step;
    }
    return true;
}

// Lets the controller interpret the text, then sends the result down the same path as a value set
// by the host. Text the controller cannot read changes nothing.
bool WrappedEffect::stringToParameter(VstInt32 index, const char* text)
{
    if (!validIndex(index) || !text)
        return false;
    String128 wide = {};
    // At most 127 characters are copied, which leaves the last of the 128 at the zero it was
    // initialised with. The step through unsigned char keeps a byte such as 0xB0 at U+00B0; a
    // signed char would be extended to U+FFB0.
    for (size_t n = 0; n < 127 && text[n]; ++n)
        wide[n] = static_cast<TChar>(static_cast<unsigned char>(text[n]));
    ParamValue value = 0.0;
    if (controller_->getParamValueByString(params_[index].id, wide, value) != kResultOk)
        return false;
    setParameter(index, static_cast<float>(value));
    return true;
}

// Overwrites the values the host reads with the controller's. It posts nothing to the processor,
// so it suits cases where the processor already agrees, such as after a state has been restored.
void WrappedEffect::refreshValuesFromController()
{
    for (size_t i = 0; i < params_.size(); ++i)
        values_[i].store(static_cast<float>(controller_->getParamNormalized(params_[i].id)),
                         std::memory_order_relaxed);
}

void WrappedEffect::flushToController()
{
    // A host may call the dispatcher before initialise has made both of these, for instance in
    // answer to a callback.
    if (!controller_ || !toController_)
        return;
    // A value delivered here may make the controller ask for a re-read (LFO Sync switches
    // the LFO Rate's texts) while the host's later values still wait in the mailbox: read
    // then, the controller's older values would replace them. The re-read waits for the
    // last one.
    flushing_ = true;
    toController_->collect([this](size_t index, float value) {
        controller_->setParamNormalized(params_[index].id, value);
    });
    flushing_ = false;
    if (refreshAfterFlush_)
    {
        // Cleared before the re-read, so that one request leads to one re-read and the next flush
        // starts afresh.
        refreshAfterFlush_ = false;
        refreshValuesFromController();
    }
}

// An edit by the user arrives as beginEdit, any number of performEdit calls and endEdit. The three
// translate the ParamID into the host's index and refuse ids that were not listed in initialise.
tresult PLUGIN_API WrappedEffect::beginEdit(ParamID id)
{
    const int32 index = indexOf(id);
    if (index < 0)
        return kInvalidArgument;
    callHost(audioMasterBeginEdit, index);
    return kResultOk;
}

tresult PLUGIN_API WrappedEffect::performEdit(ParamID id, ParamValue valueNormalized)
{
    const int32 index = indexOf(id);
    if (index < 0)
        return kInvalidArgument;
    const float value = static_cast<float>(valueNormalized);
    // Unlike setParameter, this posts to the processor only: the edit comes from the controller,
    // which already has the value. Storing it before the host is told means that a getParameter
    // made from inside the callback sees the new value.
    values_[index].store(value, std::memory_order_relaxed);
    toProcessor_->post(static_cast<size_t>(index), value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
    return kResultOk;
}

tresult PLUGIN_API WrappedEffect::endEdit(ParamID id)
{
    const int32 index = indexOf(id);
    if (index < 0)
        return kInvalidArgument;
    callHost(audioMasterEndEdit, index);
    return kResultOk;
}

// The controller's announcements of changes that VST 2 hosts have to hear about. A change of
// values makes the stored ones be read again, or notes that for the end of a running flush. Flags
// can come combined, so each group is tested on its own.
tresult PLUGIN_API WrappedEffect::restartComponent(int32 flags)
{
    if (flags & (kParamValuesChanged | kParamTitlesChanged))
    {
        if (flags & kParamValuesChanged)
        {
            if (flushing_)
                refreshAfterFlush_ = true;
            else
                refreshValuesFromController();
        }
        callHost(audioMasterUpdateDisplay);
    }
    if (flags & kLatencyChanged)
    {
        // The host reads initialDelay from the AEffect, so the new latency has to be in place
        // before the host is told to look.
        effect_.initialDelay = static_cast<VstInt32>(processor_->getLatencySamples());
        callHost(audioMasterIOChanged);
    }
    return kResultOk;
}

// ---- Processing ---------------------------------------------------------------------------

void WrappedEffect::applySetup()
{
    // The processor takes a new set-up only while inactive.
    const bool wasActive = active_;
    if (wasActive)
        suspend();
    ProcessSetup setup{};
    setup.processMode = kRealtime;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = maxBlockSize_;
    setup.sampleRate = sampleRate_;
    processor_->setupProcessing(setup);
    silentInput_.assign(static_cast<size_t>(maxBlockSize_), 0.0f);
    if (wasActive)
        resume();
}

// Activates the component first and starts processing second; suspend goes the opposite way. The
// active_ flag makes repeats harmless and lets applySetup and setSpeakerArrangement put back the
// state they found.
void WrappedEffect::resume()
{
    if (active_)
        return;
    component_->setActive(true);
    processor_->setProcessing(true);
    active_ = true;
}

void WrappedEffect::suspend()
{
    if (!active_)
        return;
    processor_->setProcessing(false);
    component_->setActive(false);
    active_ = false;
}

// Takes the layout from the processor and spreads it to everything that repeats it: the channel
// counts, the fields of effect_ and the two arrangements handed out by effGetSpeakerArrangement.
// Changing one of these elsewhere would leave them at odds.
void WrappedEffect::readBusLayout()
{
    SpeakerArrangement in = SpeakerArr::kEmpty;
    SpeakerArrangement out = SpeakerArr::kEmpty;
    // A direction without an audio bus, or whose arrangement cannot be read, counts as 0 channels.
    // The cap at kMaxChannels keeps the loops in processReplacing within the two entries of the
    // pointer arrays, whatever the processor reports.
    numInputs_ = component_->getBusCount(kAudio, kInput) > 0 &&
                         processor_->getBusArrangement(kInput, 0, in) == kResultOk
                     ? std::min(SpeakerArr::getChannelCount(in), kMaxChannels)
                     : 0;
    numOutputs_ = component_->getBusCount(kAudio, kOutput) > 0 &&
                          processor_->getBusArrangement(kOutput, 0, out) == kResultOk
                      ? std::min(SpeakerArr::getChannelCount(out), kMaxChannels)
                      : 0;
    if (numInputs_ > 0)
        component_->activateBus(kAudio, kInput, 0, true);
    if (numOutputs_ > 0)
        component_->activateBus(kAudio, kOutput, 0, true);
    effect_.numInputs = numInputs_;
    effect_.numOutputs = numOutputs_;
    describeArrangement(inputArrangement_, numInputs_);
    describeArrangement(outputArrangement_, numOutputs_);
}

bool WrappedEffect::tryBusArrangement(int32 inputs, int32 outputs)
{
    SpeakerArrangement in = arrangementForChannels(inputs);
    SpeakerArrangement out = arrangementForChannels(outputs);
    // The result alone does not decide: a processor may accept and still settle on something else.
    // The layout is read back in either case, and the request counts as met only when the channel
    // counts are the ones asked for.
    const bool accepted = processor_->setBusArrangements(&in, 1, &out, 1) == kResultOk;
    readBusLayout();
    return accepted && numInputs_ == inputs && numOutputs_ == outputs;
}

bool WrappedEffect::setSpeakerArrangement(const VstSpeakerArrangement* in,
                                          const VstSpeakerArrangement* out)
{
    if (!in || !out)
        return false;
    const int32 inputs = in->numChannels;
    const int32 outputs = out->numChannels;
    // Checked before the processor is suspended, so a layout outside mono and stereo is turned
    // down without interrupting the sound.
    if (inputs < 1 || inputs > kMaxChannels || outputs < 1 || outputs > kMaxChannels)
        return false;
    const bool wasActive = active_;
    if (wasActive)
        suspend();
    // A processor may keep parts of its current layout when asked for a smaller one;
    // from the default stereo layout it then takes the request as it is. A request it
    // refuses leaves the layout the host had.
    const int32 previousInputs = numInputs_;
    const int32 previousOutputs = numOutputs_;
    bool accepted = tryBusArrangement(inputs, outputs);
    // Example: from 1 in, 1 out, a refused request for 1 in, 2 out is tried again after a move to
    // 2 in, 2 out. When the layout is already 2 and 2 the detour would change nothing and is
    // skipped. If the second attempt fails as well, the next test sees that the layout has moved
    // and asks for the earlier one.
    if (!accepted && (numInputs_ != 2 || numOutputs_ != 2) && tryBusArrangement(2, 2))
        accepted = tryBusArrangement(inputs, outputs);
    if (!accepted && (numInputs_ != previousInputs || numOutputs_ != previousOutputs))
        tryBusArrangement(previousInputs, previousOutputs);
    if (wasActive)
        resume();
    return accepted;
}

// Turns the host's MIDI events into VST 3 note events and keeps them in events_ for the next
// processReplacing, which clears the list when it is done. Events of other kinds and other MIDI
// messages are passed over. The bytes 0x93, 60, 100 become a note-on on channel 3, pitch 60,
// velocity 100 / 127, about 0.79.
void WrappedEffect::processEvents(const VstEvents* list)
{
    if (!list)
        return;
    for (VstInt32 i = 0; i < list->numEvents; ++i)
    {
        const VstEvent* raw = list->events[i];
        if (!raw || raw->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(raw);
        // midiData holds plain chars, which may be signed; the cast to uint8_t comes first so that
        // 0x90 is not compared as a negative number. The high half of the byte is the message, the
        // low half the channel.
        const uint8_t status = static_cast<uint8_t>(midi->midiData[0]) & 0xF0;
        const int16 channel = static_cast<int16>(static_cast<uint8_t>(midi->midiData[0]) & 0x0F);
        const int16 pitch = static_cast<int16>(midi->midiData[1] & 0x7F);
        const int32 velocity = midi->midiData[2] & 0x7F;

        Event e{};
        e.busIndex = 0;
        // An offset before the start of the block is moved to its first sample.
        e.sampleOffset = std::max(0, midi->deltaFrames);
        e.flags = (midi->flags & kVstMidiEventIsRealtime) ? Event::kIsLive : 0;
        // Note-on and note-off only: the processor maps no MIDI controllers.
        if (status == 0x90 && velocity > 0)
        {
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = channel;
            e.noteOn.pitch = pitch;
            e.noteOn.tuning = static_cast<float>(midi->detune);
            e.noteOn.velocity = velocity / 127.0f;
            e.noteOn.length = midi->noteLength;
            // MIDI gives notes no id of their own. With -1 a note-off finds its note by channel
            // and pitch.
            e.noteOn.noteId = -1;
        }
        else if (status == 0x80 || status == 0x90)
        {
            e.type = Event::kNoteOffEvent;
            e.noteOff.channel = channel;
            e.noteOff.pitch = pitch;
            e.noteOff.velocity = status == 0x80 ? velocity / 127.0f : 0.0f;
            e.noteOff.noteId = -1;
            e.noteOff.tuning = 0.0f;
        }
        else
            continue;
        events_.addEvent(e);
    }
}

// Rebuilds the processor's context from the host's transport, once per host block. The context is
// reset first, so a field the host no longer supplies does not keep its earlier value. With no
// time info from the host, only the sample rate is set and no valid flag is raised.
void WrappedEffect::readTimeInfo()
{
    context_ = ProcessContext{};
    context_.sampleRate = sampleRate_;
    const VstInt32 wanted = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                            kVstCyclePosValid | kVstTimeSigValid | kVstClockValid;
    const auto* time =
        reinterpret_cast<const VstTimeInfo*>(callHost(audioMasterGetTime, 0, wanted));
    if (!time)
        return;
    context_.projectTimeSamples = static_cast<TSamples>(time->samplePos);
    // The three transport flags describe a state and are copied as they come. The groups below are
    // values, and each is copied only when the host marks it as valid, together with the VST 3
    // flag that tells the processor it may read it.
    if (time->flags & kVstTransportPlaying)
        context_.state |= ProcessContext::kPlaying;
    if (time->flags & kVstTransportCycleActive)
        context_.state |= ProcessContext::kCycleActive;
    if (time->flags & kVstTransportRecording)
        context_.state |= ProcessContext::kRecording;
    if (time->flags & kVstNanosValid)
    {
        context_.systemTime = static_cast<int64>(time->nanoSeconds);
        context_.state |= ProcessContext::kSystemTimeValid;
    }
    if (time->flags & kVstPpqPosValid)
    {
        context_.projectTimeMusic = time->ppqPos;
        context_.state |= ProcessContext::kProjectTimeMusicValid;
    }
    if (time->flags & kVstTempoValid)
    {
        context_.tempo = time->tempo;
        context_.state |= ProcessContext::kTempoValid;
    }
    if (time->flags & kVstBarsValid)
    {
        context_.barPositionMusic = time->barStartPos;
        context_.state |= ProcessContext::kBarPositionValid;
    }
    if (time->flags & kVstCyclePosValid)
    {
        context_.cycleStartMusic = time->cycleStartPos;
        context_.cycleEndMusic = time->cycleEndPos;
        context_.state |= ProcessContext::kCycleValid;
    }
    if (time->flags & kVstTimeSigValid)
    {
        context_.timeSigNumerator = time->timeSigNumerator;
        context_.timeSigDenominator = time->timeSigDenominator;
        context_.state |= ProcessContext::kTimeSigValid;
    }
    if (time->flags & kVstClockValid)
    {
        context_.samplesToNextClock = time->samplesToNextClock;
        context_.state |= ProcessContext::kClockValid;
    }
}

// Runs one host block through the processor: time info and waiting parameter values first, then
// one or more pieces of at most maxBlockSize_ samples, with output parameters collected after
// each. The buses, pointer arrays and change lists are members that are reused from call to call.
void WrappedEffect::processReplacing(float** inputs, float** outputs, VstInt32 frames)
{
    if (frames <= 0)
        return;
    if (!active_)
    {
        // A host that plays a suspended effect hears silence.
        for (int32 c = 0; c < numOutputs_; ++c)
            if (outputs && outputs[c])
                std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        // Notes sent while suspended are dropped here and do not sound on resuming. Parameter
        // values are left in toProcessor_, so they reach the processor with the first active
        // block.
        events_.clear();
        return;
    }

    readTimeInfo();
    inputChanges_->clear();
    toProcessor_->collect([this](size_t index, float value) {
        int32 queueIndex = 0;
        if (IParamValueQueue* queue = inputChanges_->addParameterData(params_[index].id, queueIndex))
        {
            int32 pointIndex = 0;
            // The mailbox carries no time, so a value takes effect at offset 0, the start of the
            // block.
            queue->addPoint(0, value, pointIndex);
        }
    });

    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = numInputs_ > 0 ? 1 : 0;
    data.numOutputs = numOutputs_ > 0 ? 1 : 0;
    // The bus addresses are set even for a direction with no channels; the bus count of 0 above
    // tells the processor not to look. Output events stay null, as the wrapper sends none to the
    // host.
    data.inputs = &inputBus_;
    data.outputs = &outputBus_;
    data.inputParameterChanges = inputChanges_.get();
    data.outputParameterChanges = outputChanges_.get();
    data.inputEvents = hasEventInput_ ? &events_ : nullptr;
    data.processContext = &context_;
    inputBus_.numChannels = numInputs_;
    outputBus_.numChannels = numOutputs_;
    inputBus_.channelBuffers32 = inputPointers_.data();
    outputBus_.channelBuffers32 = outputPointers_.data();

    // The processor was promised blocks of at most maxBlockSize_ samples; a longer host
    // block runs as several, the parameter changes with the first.
    for (int32 start = 0; start < frames; start += maxBlockSize_)
    {
        // A host block of 2500 samples with a maxBlockSize_ of 1024 runs as pieces of 1024, 1024
        // and 452, starting at 0, 1024 and 2048.
        const int32 length = std::min(maxBlockSize_, frames - start);
        for (int32 c = 0; c < numInputs_; ++c)
            inputPointers_[c] = (inputs && inputs[c]) ? inputs[c] + start : silentInput_.data();
        // A missing output buffer reaches the processor as a null channel, which it
        // answers with silence on the others; it is never offset or written to.
        for (int32 c = 0; c < numOutputs_; ++c)
            outputPointers_[c] = (outputs && outputs[c]) ? outputs[c] + start : nullptr;
        inputBus_.silenceFlags = 0;
        outputBus_.silenceFlags = 0;
        // Event offsets count from the start of the host block, so the list is told which stretch
        // of it this piece covers.
        events_.selectWindow(start, length);
        outputChanges_->clear();
        data.numSamples = length;
        processor_->process(data);
        collectOutputParameters();

        // The values went out with the piece just processed; left in place they would be applied
        // again at the start of the next one.
        inputChanges_->clear();
        context_.projectTimeSamples += length;
        if (context_.state & ProcessContext::kProjectTimeMusicValid)
        {
            const double tempo =
                (context_.state & ProcessContext::kTempoValid) ? context_.tempo : 120.0;
            // The position counts quarter notes. 480 samples at 48000 Hz last 0.01 s, and at 120
            // beats per minute that is 0.01 * 120 / 60 = 0.02 quarter notes. Without a valid tempo
            // 120 is assumed.
            context_.projectTimeMusic += length / sampleRate_ * tempo / 60.0;
        }
    }
    events_.clear();
}

// Takes what the processor reported in the piece just run. This happens in the process call, so
// the controller is not called directly: the value is stored for the host to read and posted for
// the next flush.
void WrappedEffect::collectOutputParameters()
{
    for (int32 q = 0; q < outputChanges_->getParameterCount(); ++q)
    {
        IParamValueQueue* queue = outputChanges_->getParameterData(q);
        if (!queue || queue->getPointCount() <= 0)
            continue;
        int32 offset = 0;
        ParamValue value = 0.0;
        // Only the last point of a queue counts, as the value the parameter ends on: points of
        // 0.2, 0.5 and 0.9 leave 0.9.
        if (queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
            continue;
        const int32 index = indexOf(queue->getParameterId());
        if (index < 0)
            continue;
        values_[index].store(static_cast<float>(value), std::memory_order_relaxed);
        toController_->post(static_cast<size_t>(index), static_cast<float>(value));
    }
}

// ---- State --------------------------------------------------------------------------------

VstIntPtr WrappedEffect::getChunk(void** data)
{
    if (!data)
        return 0;
    IPtr<MemoryStream> processorState = owned(new MemoryStream());
    IPtr<MemoryStream> controllerState = owned(new MemoryStream());
    if (component_->getState(processorState) != kResultOk)
        return 0;
    // A new stream and not the old one, since a failed getState may have written some bytes before
    // giving up.
    if (controller_->getState(controllerState) != kResultOk)
        controllerState = owned(new MemoryStream()); // an empty controller part
    chunk_ = buildStateChunk(processorClassId_, processorState->getData(),
                             static_cast<uint32_t>(processorState->getSize()),
                             controllerState->getData(),
                             static_cast<uint32_t>(controllerState->getSize()));
    *data = chunk_.data();
    return static_cast<VstIntPtr>(chunk_.size());
}

// Restores a chunk in steps that leave the effect as it was when something is refused: first the
// chunk is parsed whole, then the processor takes its part, and only after that is anything else
// changed.
bool WrappedEffect::setChunk(const void* data, VstIntPtr size)
{
    StateChunkParts parts;
    if (size <= 0 || !parseStateChunk(data, static_cast<size_t>(size), processorClassId_, parts))
        return false;

    // A processor that refuses its part may have read some of it already: it gets its
    // previous state back, and the controller is not touched.
    IPtr<MemoryStream> previous = owned(new MemoryStream());
    // Has to be taken before setState, while the processor still holds its present state.
    const bool havePrevious = component_->getState(previous) == kResultOk;
    if (component_->setState(streamOver(parts.processorState, parts.processorSize)) != kResultOk)
    {
        if (havePrevious)
        {
            previous->seek(0, IBStream::kIBSeekSet, nullptr);
            component_->setState(previous);
        }
        return false;
    }
    // Values posted before the restore belong to the old state and would overwrite the new one at
    // the next block or flush.
    toProcessor_->discard();
    toController_->discard();
    // The controller first takes the processor's state, then its own on top. The processor state
    // gets a fresh stream here, as the one given to setState has already been read.
    controller_->setComponentState(streamOver(parts.processorState, parts.processorSize));
    if (parts.controllerSize > 0)
        controller_->setState(streamOver(parts.controllerState, parts.controllerSize));
    // Needed for getParameter to answer with the restored values, and done before the host is told
    // to update its display and asks for them.
    refreshValuesFromController();
    callHost(audioMasterUpdateDisplay);
    return true;
}

// ---- Editor -------------------------------------------------------------------------------

bool WrappedEffect::getEditorRect(ERect** rect)
{
    if (!hasEditor_ || !rect)
        return false;
    // Hosts ask often, and before every open; a view that cannot be resized keeps the
    // size it first gave, so that no throwaway view is built again to measure it.
    if (editorSizeFixed_)
    {
        *rect = &editorRect_;
        return true;
    }
    ViewRect size{};
    IPtr<IPlugView> view = view_;
    if (!view)
    {
        view = owned(controller_->createView(ViewType::kEditor));
        if (!view)
            return false;
    }
    if (view->getSize(&size) != kResultOk)
        return false;
    editorRect_.top = 0;
    editorRect_.left = 0;
    editorRect_.bottom = static_cast<VstInt16>(size.getHeight());
    editorRect_.right = static_cast<VstInt16>(size.getWidth());
    // Only a view that cannot be resized makes the stored size final; with a resizable one the
    // next call measures again.
    editorSizeFixed_ = view->canResize() != kResultTrue;
    *rect = &editorRect_;
    return true;
}

bool WrappedEffect::openEditor(void* parent)
{
    // A second open while a view exists is refused, so the window already in use is not replaced.
    if (!hasEditor_ || view_)
        return false;
    view_ = owned(controller_->createView(ViewType::kEditor));
    if (!view_)
        return false;
    // The frame comes before attached because a view may need it while attaching, for instance to
    // find the run loop that drives its timers. If attaching fails the frame is taken away again
    // and view_ is cleared, so the host can try once more.
    view_->setFrame(this);
    if (view_->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
    {
        view_->setFrame(nullptr);
        view_ = nullptr;
        return false;
    }
    return true;
}

void WrappedEffect::closeEditor()
{
    if (!view_)
        return;
    // removed runs while the frame is still set, so that the view can take its timers and
    // descriptors out of the run loop on its way out.
    view_->removed();
    view_->setFrame(nullptr);
    view_ = nullptr;
}

tresult PLUGIN_API WrappedEffect::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    // The host's window changes first and the view follows only if the host agrees; a host that
    // answers 0 leaves the view at its present size. Width travels as the index argument and
    // height as the value.
    if (callHost(audioMasterSizeWindow, newSize->getWidth(), newSize->getHeight()) == 0)
        return kResultFalse;
    return view->onSize(newSize);
}

tresult PLUGIN_API WrappedEffect::queryInterface(const TUID iid, void** obj)
{
    // Both bases derive from FUnknown, so the request for it has to settle on one of them; the
    // IComponentHandler side is used each time, which keeps the object's identity the same for
    // every caller.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
    {
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    // On Linux a view asks its frame for the run loop. The request goes to runLoop_, which is
    // driven by effEditIdle.
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        return runLoop_.queryInterface(iid, obj);
    *obj = nullptr;
    return kNoInterface;
}

} // namespace

// Makes an effect and hands its AEffect to the host, which owns it from then on and ends it with
// effClose. Returns null when the factory, the processor or the controller cannot be used.
AEffect* Vst2Wrapper::create(IPluginFactory* factory, const TUID processorClassId,
                             VstInt32 uniqueId, audioMasterCallback audioMaster)
{
    auto* wrapped = new WrappedEffect(audioMaster, uniqueId);
    if (!wrapped->initialise(factory, processorClassId))
    {
        // A failed effect is ended the way a host would do it: effClose releases whatever
        // initialise had already made and then deletes the object, so wrapped must not be used
        // after this.
        wrapped->effect()->dispatcher(wrapped->effect(), effClose, 0, 0, nullptr, 0.0f);
        return nullptr;
    }
    return wrapped->effect();
}

} // namespace vst2
