/*
 * Brings a VST 3 processor and its controller to life, feeds them audio blocks and takes them down
 * again. create fills a PluginInstance step by step, and any early return destroys the half-built
 * object, whose release undoes just the steps that were reached. Between blocks, callers and the
 * component handler fill queues; process hands them to the plug-in, empties them and moves the
 * time context on. Parameter calls go to the controller, while state and preset calls keep both
 * halves in step. Interface pointers are raw and counted by hand, so each one stored in create has
 * its matching release in the teardown.
 */
#include "plugin_instance.h"

#include "text_conversion.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

namespace
{

// An id of sixteen zero bytes counts as no class at all; one non-zero byte is enough to make it
// usable. create uses this to tell a named controller class from none.
bool isValidClassId(const ClassId& cid)
{
    for (uint8_t byte : cid)
        if (byte != 0)
            return true;
    return false;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // Lengths are compared first, so the loop can index both strings with one counter.
    if (a.size() != b.size())
        return false;
    // std::tolower is undefined for negative values other than EOF, and a plain char above 0x7F
    // may be negative, hence the casts. The comparison goes byte by byte, so it does not fold
    // multi-byte UTF-8 letters as characters.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(std::shared_ptr<PluginModule> module,
                                                       std::string& error)
{
    if (!module)
    {
        error = "no module";
        return nullptr;
    }
    const ClassDescription* description = module->findClass(kVstAudioEffectClass);
    if (!description)
    {
        error = "the factory offers no audio-effect class";
        return nullptr;
    }
    // description points into the module's own class list. It stays valid after the move because
    // the callee's parameter keeps the module alive.
    return create(std::move(module), description->cid, error);
}

std::unique_ptr<PluginInstance> PluginInstance::create(std::shared_ptr<PluginModule> module,
                                                       const ClassId& processorClass,
                                                       std::string& error)
{
    if (!module || !module->factory())
    {
        error = "no module";
        return nullptr;
    }
    // From here on each failure just returns: the destructor runs release, which accepts members
    // that are still null.
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    PluginInstance& self = *instance;
    // The instance shares ownership of the module, so the library stays loaded for as long as
    // plug-in objects from it exist.
    self.module = module;
    self.processorClass = processorClass;
    self.host = std::make_unique<HostApplication>();
    self.handler = std::make_unique<ComponentHandler>();
    self.messageLog = std::make_shared<MessageLog>();
    IPluginFactory* factory = module->factory();

    void* object = nullptr;
    TUID cid;
    std::memcpy(cid, processorClass.data(), sizeof(TUID));
    if (factory->createInstance(cid, IComponent::iid, &object) != kResultOk || !object)
    {
        error = "the factory cannot create the class " + classIdToString(processorClass);
        return nullptr;
    }
    self.componentPtr = static_cast<IComponent*>(object);
    // Terminated on every way out once initialize was called, even when it
    // failed, so that the plug-in lets go of the host context in time.
    self.componentInitialized = true;
    if (self.componentPtr->initialize(self.host.get()) != kResultOk)
    {
        error = "the processor's initialize failed";
        return nullptr;
    }

    // Cleared before reuse, so that a stale pointer from the previous call cannot pass the null
    // check below.
    object = nullptr;
    if (self.componentPtr->queryInterface(IAudioProcessor::iid, &object) != kResultOk || !object)
    {
        error = "the component is no audio processor";
        return nullptr;
    }
    // queryInterface added a reference of its own, which release gives back separately from the
    // one in componentPtr, even though both may belong to the same object.
    self.processorPtr = static_cast<IAudioProcessor*>(object);

    // The controller: its own class when the processor names one, else the
    // component itself when it is its own controller.
    TUID controllerCid = {};
    // If the call fails, controllerClass keeps its zero bytes and the branch for a component that
    // is its own controller is taken. The same happens when the call succeeds but delivers a zero
    // id.
    if (self.componentPtr->getControllerClassId(controllerCid) == kResultOk)
        std::memcpy(self.controllerClass.data(), controllerCid, sizeof(TUID));
    if (isValidClassId(self.controllerClass))
    {
        object = nullptr;
        if (factory->createInstance(controllerCid, IEditController::iid, &object) != kResultOk ||
            !object)
        {
            error = "the factory cannot create the controller class " +
                    classIdToString(self.controllerClass);
            return nullptr;
        }
        self.controllerPtr = static_cast<IEditController*>(object);
        // Set before the call for the same reason as on the processor's side: a failed initialize
        // is still followed by terminate.
        self.controllerInitialized = true;
        if (self.controllerPtr->initialize(self.host.get()) != kResultOk)
        {
            error = "the controller's initialize failed";
            return nullptr;
        }
    }
    else
    {
        // Finding no controller here is no error: controllerPtr stays null and the instance works
        // with the processor alone.
        object = nullptr;
        if (self.componentPtr->queryInterface(IEditController::iid, &object) == kResultOk && object)
        {
            self.controllerPtr = static_cast<IEditController*>(object);
            // controllerInitialized stays false in this case. The object was already initialised
            // as the component, and release must not terminate it a second time.
            self.controllerIsComponent = true;
        }
    }

    if (self.controllerPtr)
    {
        self.controllerPtr->setComponentHandler(self.handler.get());
        // A single object that plays both roles needs no messages to itself, so it gets no
        // proxies.
        if (!self.controllerIsComponent)
        {
            FUnknownPtr<IConnectionPoint> processorPoint(self.componentPtr);
            FUnknownPtr<IConnectionPoint> controllerPoint(self.controllerPtr);
            // Messages can flow only when both sides offer a connection point. Otherwise both
            // proxies stay null, which release checks for.
            if (processorPoint && controllerPoint)
            {
                self.toController = std::make_unique<ConnectionProxy>(MessageRecord::kToController,
                                                                      self.messageLog);
                self.toProcessor =
                    std::make_unique<ConnectionProxy>(MessageRecord::kToProcessor, self.messageLog);
                self.toController->link(processorPoint, controllerPoint);
                self.toProcessor->link(controllerPoint, processorPoint);
            }
        }
        // This also runs when the component is its own controller. A processor that cannot deliver
        // its state does not stop creation; the controller then simply keeps its own defaults.
        Bytes state;
        if (self.getProcessorState(state))
        {
            auto stream = makeReadStream(state);
            self.controllerPtr->setComponentState(stream);
        }
    }

    // Hosts switch on the buses the plug-in marks as active by default.
    for (MediaType type : {MediaType(kAudio), MediaType(kEvent)})
        for (BusDirection dir : {BusDirection(kInput), BusDirection(kOutput)})
            for (int32 i = 0; i < self.busCount(type, dir); ++i)
            {
                // A bus whose info cannot be read is left as it is, and the answer of activateBus
                // does not decide whether creation succeeds.
                BusInfo info{};
                if (self.busInfo(type, dir, i, info) && (info.flags & BusInfo::kDefaultActive))
                    self.activateBus(type, dir, i, true);
            }

    // Starting values that hold until setupProcessing is accepted; prepareBuffers called before
    // that sizes its buffers for 1024 samples.
    self.setup.processMode = kOffline;
    self.setup.symbolicSampleSize = kSample32;
    self.setup.maxSamplesPerBlock = 1024;
    self.setup.sampleRate = 44100.0;
    self.context.sampleRate = self.setup.sampleRate;
    return instance;
}

PluginInstance::~PluginInstance()
{
    release();
}

// Takes everything down in the reverse sense of create. Processing stops first, then the message
// paths are cut, then both sides are terminated, and only afterwards are the references dropped.
// It must cope with an instance that create abandoned halfway, so each pointer is checked.
void PluginInstance::release()
{
    // On an instance that was never started this returns before it touches componentPtr, which may
    // still be null here.
    stopProcessing();
    // Unlinking comes before terminate, so no proxy still joins the two sides while they shut
    // down.
    if (toController)
        toController->unlink();
    if (toProcessor)
        toProcessor->unlink();
    if (controllerPtr)
    {
        // The controller lets go of the handler while both still exist.
        controllerPtr->setComponentHandler(nullptr);
        if (controllerInitialized)
            controllerPtr->terminate();
    }
    if (componentPtr && componentInitialized)
        componentPtr->terminate();
    // Each pointer holds one reference, even when all three lead to the same object, so three
    // releases are right in that case too.
    if (controllerPtr)
        controllerPtr->release();
    if (processorPtr)
        processorPtr->release();
    if (componentPtr)
        componentPtr->release();
    controllerPtr = nullptr;
    processorPtr = nullptr;
    componentPtr = nullptr;
    toController.reset();
    toProcessor.reset();
    host.reset();   // after terminate: the plug-in no longer holds it
    module.reset(); // last: the library may go away with it
}

IPtr<IMessage> PluginInstance::createMessage(const char* id)
{
    // The host context takes the interface id of IMessage both as the class to create and as the
    // interface to return.
    TUID cid;
    std::memcpy(cid, IMessage::iid.toTUID(), sizeof(TUID));
    void* object = nullptr;
    if (host->createInstance(cid, cid, &object) != kResultOk || !object)
        return nullptr;
    // owned takes over the reference that createInstance handed out without adding another, so the
    // message is freed with its last IPtr.
    auto message = owned(static_cast<IMessage*>(object));
    if (id)
        message->setMessageID(id);
    return message;
}

// The smart pointer drops its reference on return, so the caller gets a borrowed pointer: it must
// not release it, nor use it after this instance is gone. Null means that the component has no
// connection point.
IConnectionPoint* PluginInstance::processorConnection() const
{
    FUnknownPtr<IConnectionPoint> point(componentPtr);
    return point.getInterface();
}

IConnectionPoint* PluginInstance::controllerConnection() const
{
    FUnknownPtr<IConnectionPoint> point(controllerPtr);
    return point.getInterface();
}

int32 PluginInstance::busCount(MediaType type, BusDirection dir) const
{
    return componentPtr ? componentPtr->getBusCount(type, dir) : 0;
}

bool PluginInstance::busInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) const
{
    return componentPtr && componentPtr->getBusInfo(type, dir, index, info) == kResultOk;
}

tresult PluginInstance::activateBus(MediaType type, BusDirection dir, int32 index, bool state)
{
    return componentPtr ? componentPtr->activateBus(type, dir, index, state) : kResultFalse;
}

tresult PluginInstance::setBusArrangements(std::vector<SpeakerArrangement> inputs,
                                           std::vector<SpeakerArrangement> outputs)
{
    // An empty list is passed as a null pointer with count 0. processorPtr needs no check, since
    // create fails for a component without IAudioProcessor. The vectors are taken by value because
    // the interface expects pointers to mutable arrays.
    return processorPtr->setBusArrangements(
        inputs.empty() ? nullptr : inputs.data(), static_cast<int32>(inputs.size()),
        outputs.empty() ? nullptr : outputs.data(), static_cast<int32>(outputs.size()));
}

std::vector<SpeakerArrangement> PluginInstance::busArrangements(BusDirection dir) const
{
    std::vector<SpeakerArrangement> list;
    for (int32 i = 0; i < busCount(kAudio, dir); ++i)
    {
        SpeakerArrangement arr = SpeakerArr::kEmpty;
        // A bus that does not answer still gets an entry, kEmpty, so that positions in the list
        // remain bus indices.
        if (processorPtr->getBusArrangement(dir, i, arr) != kResultOk)
            arr = SpeakerArr::kEmpty;
        list.push_back(arr);
    }
    return list;
}

// Each speaker in an arrangement counts as one channel. A stereo bus followed by one that reports
// nothing gives {2, 0}.
std::vector<int32> PluginInstance::channelCounts(BusDirection dir) const
{
    std::vector<int32> counts;
    for (SpeakerArrangement arr : busArrangements(dir))
        counts.push_back(SpeakerArr::getChannelCount(arr));
    return counts;
}

// Uses the arrangements and block size as they are now, so call it again after either has changed.
void PluginInstance::prepareBuffers(AudioBuffers& inputs, AudioBuffers& outputs) const
{
    inputs.configure(channelCounts(kInput), setup.maxSamplesPerBlock);
    outputs.configure(channelCounts(kOutput), setup.maxSamplesPerBlock);
}

tresult PluginInstance::setupProcessing(double sampleRate, int32 maxSamplesPerBlock,
                                        int32 processMode)
{
    ProcessSetup request{};
    request.processMode = processMode;
    request.symbolicSampleSize = kSample32;
    request.maxSamplesPerBlock = maxSamplesPerBlock;
    request.sampleRate = sampleRate;
    const tresult result = processorPtr->setupProcessing(request);
    // A refused request leaves the previous setup in place, so process and prepareBuffers go on
    // with the values the plug-in last accepted.
    if (result == kResultOk)
    {
        setup = request;
        context.sampleRate = sampleRate;
    }
    return result;
}

tresult PluginInstance::startProcessing()
{
    if (active)
        return kResultOk;
    tresult result = componentPtr->setActive(true);
    if (result != kResultOk)
        return result;
    // Set before setProcessing is tried: if that fails, stopProcessing still knows that it has to
    // deactivate the component.
    active = true;
    result = processorPtr->setProcessing(true);
    // On kNotImplemented this is false although the start counts as a success, and stopProcessing
    // then leaves out setProcessing(false).
    processing = result == kResultOk;
    return result == kNotImplemented ? kResultOk : result;
}

tresult PluginInstance::stopProcessing()
{
    if (!active)
        return kResultOk;
    if (processing)
        processorPtr->setProcessing(false);
    // Both flags fall before setActive(false) is answered, so a second call does nothing, whatever
    // the plug-in returned. The result of setProcessing(false) is not reported.
    processing = false;
    active = false;
    return componentPtr->setActive(false);
}

void PluginInstance::setTempo(double bpm)
{
    context.tempo = bpm;
    context.state |= ProcessContext::kTempoValid;
    contextEnabled = true;
}

void PluginInstance::setMusicalPosition(double quarterNotes)
{
    // The position moves on with later blocks only if a tempo is marked valid too; see
    // advanceTime.
    context.projectTimeMusic = quarterNotes;
    context.state |= ProcessContext::kProjectTimeMusicValid | ProcessContext::kPlaying;
    contextEnabled = true;
}

tresult PluginInstance::process(AudioBuffers& inputs, AudioBuffers& outputs, int32 numSamples)
{
    return process(inputs.data(), inputs.busCount(), outputs.data(), outputs.busCount(),
                   numSamples);
}

tresult PluginInstance::process(AudioBusBuffers* inputs, int32 numInputs, AudioBusBuffers* outputs,
                                int32 numOutputs, int32 numSamples)
{
    // Values the controller sent through performEdit reach the processor with
    // the next block, the way a host forwards them.
    for (const PendingEdit& edit : handler->takePendingEdits())
        inputChanges.addChange(edit.id, edit.value, 0);
    // Cleared before the block and not after it, so that callers can read the processor's output
    // until the next call.
    outputChanges.clear();

    // Mode and sample size repeat the accepted setup. The block length comes from the caller and
    // is not compared with maxSamplesPerBlock here, so keeping within it is up to the caller.
    ProcessData data;
    data.processMode = setup.processMode;
    data.symbolicSampleSize = setup.symbolicSampleSize;
    data.numSamples = numSamples;
    data.numInputs = numInputs;
    data.numOutputs = numOutputs;
    data.inputs = inputs;
    data.outputs = outputs;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &events;
    // With no list to write to, events that the processor produces are not collected.
    data.outputEvents = nullptr;
    data.processContext = contextEnabled ? &context : nullptr;

    const tresult result = processorPtr->process(data);

    // The queues are emptied even when process failed, so a change is sent once and is not
    // repeated with the next block.
    inputChanges.clear();
    events.clear();
    if (forwardOutputs)
        forwardOutputParameters();
    // Time advances whatever the result was, but after the call, so the plug-in sees the position
    // of the block's first sample.
    advanceTime(numSamples);
    return result;
}

void PluginInstance::forwardOutputParameters()
{
    if (!controllerPtr)
        return;
    for (int32 i = 0; i < outputChanges.getParameterCount(); ++i)
    {
        IParamValueQueue* queue = outputChanges.getParameterData(i);
        int32 offset = 0;
        ParamValue value = 0.0;
        // Only the last point of a queue matters to the controller: of three points in a block,
        // the one at index 2 is passed on.
        if (queue && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultTrue)
            controllerPtr->setParamNormalized(queue->getParameterId(), value);
    }
}

void PluginInstance::advanceTime(int32 numSamples)
{
    // A block of zero samples can still carry parameter changes, but it takes no time.
    if (numSamples <= 0)
        return;
    context.projectTimeSamples += numSamples;
    context.continousTimeSamples += numSamples;
    // Samples become seconds, then quarter notes: 22050 samples at 44100 Hz are 0.5 s, which at
    // 120 bpm is 0.5 * 120 / 60 = 1 quarter note. Without a valid tempo the musical position
    // stands still while the sample counters go on.
    if ((context.state & ProcessContext::kProjectTimeMusicValid) &&
        (context.state & ProcessContext::kTempoValid) && context.sampleRate > 0.0)
        context.projectTimeMusic += numSamples / context.sampleRate * context.tempo / 60.0;
}

std::vector<ParameterDescription> PluginInstance::parameters() const
{
    std::vector<ParameterDescription> list;
    if (!controllerPtr)
        return list;
    const int32 count = controllerPtr->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        // Parameters without info are skipped, so the list can be shorter than count, and a
        // position in it need not be the controller's index.
        if (controllerPtr->getParameterInfo(i, info) != kResultOk)
            continue;
        ParameterDescription d;
        d.id = info.id;
        d.title = toUtf8(info.title);
        d.shortTitle = toUtf8(info.shortTitle);
        d.units = toUtf8(info.units);
        d.stepCount = info.stepCount;
        d.defaultValue = info.defaultNormalizedValue;
        d.unitId = info.unitId;
        d.flags = info.flags;
        list.push_back(d);
    }
    return list;
}

// Tries the id, then the exact title, then the title without regard to case, and takes the first
// match of each pass. id is written only on success.
bool PluginInstance::findParameter(const std::string& idOrTitle, ParamID& id) const
{
    const auto list = parameters();
    if (!idOrTitle.empty() && std::isdigit(static_cast<unsigned char>(idOrTitle[0])))
    {
        char* end = nullptr;
        const unsigned long number = std::strtoul(idOrTitle.c_str(), &end, 10);
        // The whole text must be digits to count as an id: "12" is looked up as id 12, while "2nd
        // Gain" stops at the n and is treated as a title. A number that matches no id is tried as
        // a title too.
        if (end && *end == 0)
        {
            for (const auto& p : list)
                if (p.id == number)
                {
                    id = p.id;
                    return true;
                }
        }
    }
    for (const auto& p : list)
        if (p.title == idOrTitle)
        {
            id = p.id;
            return true;
        }
    for (const auto& p : list)
        if (equalIgnoringCase(p.title, idOrTitle))
        {
            id = p.id;
            return true;
        }
    return false;
}

std::string PluginInstance::valueText(ParamID id, ParamValue value) const
{
    String128 text = {};
    if (!controllerPtr || controllerPtr->getParamStringByValue(id, value, text) != kResultOk)
        return {};
    // The plug-in may have filled all 128 units without a terminator, so the last one is forced to
    // zero before the conversion.
    text[127] = 0;
    return toUtf8(text, 128);
}

bool PluginInstance::valueFromText(ParamID id, const std::string& text, ParamValue& value) const
{
    if (!controllerPtr)
        return false;
    String128 wide = {};
    toUtf16(text, wide, 128);
    return controllerPtr->getParamValueByString(id, wide, value) == kResultOk;
}

ParamValue PluginInstance::parameterValue(ParamID id) const
{
    return controllerPtr ? controllerPtr->getParamNormalized(id) : 0.0;
}

// Without a controller the change is still queued for the processor. sampleOffset counts from the
// start of the next block.
void PluginInstance::setParameter(ParamID id, ParamValue value, int32 sampleOffset)
{
    if (controllerPtr)
        controllerPtr->setParamNormalized(id, value);
    inputChanges.addChange(id, value, sampleOffset);
}

bool PluginInstance::getProcessorState(Bytes& bytes) const
{
    auto stream = makeWriteStream();
    if (componentPtr->getState(stream) != kResultOk)
        return false;
    // bytes is written only on success, so on failure the caller keeps what it had.
    bytes = streamBytes(*stream);
    return true;
}

tresult PluginInstance::setProcessorState(const Bytes& bytes)
{
    auto stream = makeReadStream(bytes);
    const tresult result = componentPtr->setState(stream);
    if (result == kResultOk && controllerPtr)
    {
        // The processor has already read from the first stream, so the controller gets a fresh one
        // that starts at the beginning.
        auto controllerStream = makeReadStream(bytes);
        controllerPtr->setComponentState(controllerStream);
    }
    return result;
}

bool PluginInstance::getControllerState(Bytes& bytes) const
{
    if (!controllerPtr)
        return false;
    auto stream = makeWriteStream();
    if (controllerPtr->getState(stream) != kResultOk)
        return false;
    bytes = streamBytes(*stream);
    return true;
}

tresult PluginInstance::setControllerState(const Bytes& bytes)
{
    if (!controllerPtr)
        return kResultFalse;
    auto stream = makeReadStream(bytes);
    return controllerPtr->setState(stream);
}

bool PluginInstance::savePreset(const std::string& path, std::string& error) const
{
    auto stream = makeWriteStream();
    const FUID cid = FUID::fromTUID(reinterpret_cast<const char*>(processorClass.data()));
    // The preset is built in memory first, so the file is not touched when the plug-in fails to
    // deliver its state.
    if (!PresetFile::savePreset(stream, cid, componentPtr, controllerPtr))
    {
        error = "the plug-in could not write its state";
        return false;
    }
    return writeFile(path, streamBytes(*stream), error);
}

bool PluginInstance::loadPreset(const std::string& path, std::string& error)
{
    Bytes bytes;
    if (!readFile(path, bytes, error))
        return false;
    auto stream = makeReadStream(bytes);
    const FUID cid = FUID::fromTUID(reinterpret_cast<const char*>(processorClass.data()));
    // The SDK's loader hands the processor its chunk before the controller sees its
    // own: when the controller then refuses, both sides get their states back.
    Bytes processorBefore, controllerBefore;
    const bool haveProcessor = getProcessorState(processorBefore);
    const bool haveController = getControllerState(controllerBefore);
    if (!PresetFile::loadPreset(stream, cid, componentPtr, controllerPtr))
    {
        // The order matters: setProcessorState also calls the controller's setComponentState, so
        // the controller's own state has to follow or it could be overwritten. A state that could
        // not be read beforehand is not put back.
        if (haveProcessor)
            setProcessorState(processorBefore);
        if (haveController)
            setControllerState(controllerBefore);
        error = "not a preset of this plug-in, or the plug-in refused it: " + path;
        return false;
    }
    return true;
}

IPtr<IPlugView> PluginInstance::createView(const char* name)
{
    if (!controllerPtr)
        return nullptr;
    // createView returns a reference that belongs to the caller; owned takes it over without
    // adding one.
    return owned(controllerPtr->createView(name));
}

} // namespace offlinehost
