/*
 * Hosts one VST 2 effect per Vst2Plugin object and records what the effect reports back. load and
 * open both end in start, which calls the plug-in's entry, ties the effect record to the object
 * and sends the opening messages. After that, calls go out through dispatch or the record's
 * function pointers, while the plug-in's own calls arrive in hostCallback and are answered from
 * the object's fields. A caller resumes the plug-in, queues MIDI and processes blocks, then
 * suspends it; the destructor suspends if that is still due.
 */
#include "Vst2Host.h"

#include "vst2/Vst2Strings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <utility>

using namespace vst2;

namespace vst2host {

namespace {

// The plug-in may call back while its entry runs, before the host knows the effect
// record; the instance being loaded answers those calls.
thread_local Vst2Plugin* loadingPlugin = nullptr;

// Text buffers handed to the plug-in are this large, so that a plug-in that ignores
// the interface's limits writes into the guard area instead of past the buffer.
constexpr size_t kTextBufferSize = 512;
// Not zero, so that a plug-in padding its text with zeros past the limit is noticed too.
constexpr unsigned char kGuardByte = 0xA5;

} // namespace

// On failure the half-built object is destroyed, and its destructor closes the library if it was
// opened.
std::unique_ptr<Vst2Plugin> Vst2Plugin::load(const std::string& path, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<Vst2Plugin>();
    };

    std::unique_ptr<Vst2Plugin> plugin(new Vst2Plugin());
    // RTLD_NOW makes unresolved symbols fail here instead of during a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from serving libraries loaded afterwards.
    plugin->library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin->library_)
    {
        const char* reason = dlerror();
        return fail(std::string("cannot load: ") + (reason ? reason : path));
    }

    // Older plug-ins export the entry under the name main only.
    for (const char* name : {"VSTPluginMain", "main"})
        if (void* symbol = dlsym(plugin->library_, name))
        {
            plugin->entryName_ = name;
            return start(std::move(plugin), reinterpret_cast<VstPluginMainProc>(symbol), error);
        }
    return fail("no VSTPluginMain or main entry");
}

// For an entry already linked into the program; no library is opened, so the destructor has none
// to close.
std::unique_ptr<Vst2Plugin> Vst2Plugin::open(VstPluginMainProc entry, std::string* error)
{
    std::unique_ptr<Vst2Plugin> plugin(new Vst2Plugin());
    plugin->entryName_ = "linked entry";
    return start(std::move(plugin), entry, error);
}

std::unique_ptr<Vst2Plugin> Vst2Plugin::start(std::unique_ptr<Vst2Plugin> plugin,
                                              VstPluginMainProc entry, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<Vst2Plugin>();
    };
    loadingPlugin = plugin.get();
    plugin->effect_ = entry(&Vst2Plugin::hostCallback);
    loadingPlugin = nullptr;
    if (!plugin->effect_)
        return fail("the entry returned no effect");
    if (plugin->effect_->magic != kEffectMagic)
    {
        plugin->effect_ = nullptr; // not ours to close
        return fail("the effect record has no VstP magic");
    }
    // From here on hostCallback finds the object through this field, which lets several plug-ins
    // be open together. It is set before effOpen because the plug-in may call back from there.
    plugin->effect_->resvd1 = reinterpret_cast<VstIntPtr>(plugin.get());

    plugin->dispatch(effOpen);
    plugin->setSampleRate(plugin->sampleRate_);
    plugin->setBlockSize(plugin->blockSize_);
    return plugin;
}

// Processing stops first, then the effect closes, and the library goes last because the
// dispatcher's code lives in it.
Vst2Plugin::~Vst2Plugin()
{
    if (effect_)
    {
        if (resumed_)
            suspend();
        dispatch(effClose); // frees the record
        effect_ = nullptr;
    }
    if (library_)
        dlclose(library_);
}

VstIntPtr Vst2Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt)
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// Static because the plug-in is given a plain function pointer. If the record is not tagged yet
// and no load is running on this thread, only the version question gets a real answer.
VstIntPtr Vst2Plugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                   VstIntPtr value, void* ptr, float opt)
{
    Vst2Plugin* host = nullptr;
    if (effect && effect->resvd1)
        host = reinterpret_cast<Vst2Plugin*>(effect->resvd1);
    else
        host = loadingPlugin;
    if (!host)
        return opcode == audioMasterVersion ? kVstVersion : 0;
    return host->answer(opcode, index, value, ptr, opt);
}

// Answers from the host's state and keeps a record of edits, time requests and change notices for
// the caller to inspect. Unknown opcodes get 0.
VstIntPtr Vst2Plugin::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterCurrentId:
        return effect_ ? effect_->uniqueID : 0;
    case audioMasterAutomate:
        automation.push_back({AutomationReport::kAutomate, index, opt});
        return 0;
    case audioMasterBeginEdit:
        automation.push_back({AutomationReport::kBeginEdit, index, 0.0f});
        return 1;
    case audioMasterEndEdit:
        automation.push_back({AutomationReport::kEndEdit, index, 0.0f});
        return 1;
    case audioMasterGetTime:
    {
        ++timeInfoRequests;
        if (!transport.available)
            return 0;
        timeInfo_ = VstTimeInfo{};
        timeInfo_.samplePos = transport.samplePosition;
        timeInfo_.sampleRate = sampleRate_;
        timeInfo_.ppqPos = transport.ppqPosition;
        timeInfo_.tempo = transport.tempo;
        timeInfo_.timeSigNumerator = 4;
        timeInfo_.timeSigDenominator = 4;
        // The start of the current 4/4 bar in quarter notes: position 9.5 divided by 4 is 2.375,
        // cut to 2, so the bar starts at 8.
        timeInfo_.barStartPos = 4.0 * static_cast<long long>(transport.ppqPosition / 4.0);
        timeInfo_.flags = kVstTimeSigValid | kVstBarsValid;
        // These three flags follow the transport, so a caller can withhold each one while the
        // values stay filled in.
        if (transport.playing)
            timeInfo_.flags |= kVstTransportPlaying;
        if (transport.tempoValid)
            timeInfo_.flags |= kVstTempoValid;
        if (transport.ppqValid)
            timeInfo_.flags |= kVstPpqPosValid;
        (void)value; // the wanted flags: this host fills everything it has anyway
        // Points to a member, so the record outlives this call; the next time request overwrites
        // it.
        return reinterpret_cast<VstIntPtr>(&timeInfo_);
    }
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(sampleRate_);
    case audioMasterGetBlockSize:
        return blockSize_;
    case audioMasterGetCurrentProcessLevel:
        // inProcess_ is set just around processReplacing, so calls from elsewhere, event delivery
        // included, see the user level.
        return inProcess_ ? kVstProcessLevelRealtime : kVstProcessLevelUser;
    case audioMasterGetAutomationState:
        return kVstAutomationReadWrite;
    case audioMasterIOChanged:
        ++ioChangedCount;
        return 1;
    case audioMasterUpdateDisplay:
        ++updateDisplayCount;
        return 1;
    case audioMasterGetVendorString:
        copyString(static_cast<char*>(ptr), "Veltrane tests", kVstMaxVendorStrLen);
        return 1;
    case audioMasterGetProductString:
        copyString(static_cast<char*>(ptr), "vst2host", kVstMaxProductStrLen);
        return 1;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
    {
        const char* what = static_cast<const char*>(ptr);
        if (!what)
            return 0;
        for (const char* yes : {HostCanDos::kSendVstEvents, HostCanDos::kSendVstMidiEvent,
                                HostCanDos::kSendVstTimeInfo, HostCanDos::kStartStopProcess})
            if (std::strcmp(what, yes) == 0)
                return 1;
        return 0;
    }
    case audioMasterGetLanguage:
        return 1; // English
    default:
        return 0;
    }
}

// Fetches a text and tells whether the plug-in kept to the limit. The buffer is filled with the
// guard byte beforehand, so a changed byte past the limit shows an overrun even if the text itself
// is short.
BoundedText Vst2Plugin::boundedString(VstInt32 opcode, int32_t index, size_t limit)
{
    unsigned char buffer[kTextBufferSize];
    std::memset(buffer, kGuardByte, sizeof(buffer));
    // Leaves an empty text if the plug-in writes nothing.
    buffer[0] = '\0';
    dispatch(opcode, index, 0, buffer);
    BoundedText result;
    buffer[kTextBufferSize - 1] = '\0';
    result.text = reinterpret_cast<const char*>(buffer);
    // Indexes 0 to limit hold the text and its terminator. With a limit of 8 the check starts at
    // byte 9; it skips the last byte, which was just overwritten above.
    for (size_t i = limit + 1; i < kTextBufferSize - 1; ++i)
        if (buffer[i] != kGuardByte)
        {
            result.withinLimit = false;
            break;
        }
    return result;
}

std::string Vst2Plugin::effectName()
{
    return boundedString(effGetEffectName, 0, kVstMaxEffectNameLen).text;
}
std::string Vst2Plugin::vendorString()
{
    return boundedString(effGetVendorString, 0, kVstMaxVendorStrLen).text;
}
std::string Vst2Plugin::productString()
{
    return boundedString(effGetProductString, 0, kVstMaxProductStrLen).text;
}
int32_t Vst2Plugin::vendorVersion() { return static_cast<int32_t>(dispatch(effGetVendorVersion)); }
int32_t Vst2Plugin::vstVersion() { return static_cast<int32_t>(dispatch(effGetVstVersion)); }
int32_t Vst2Plugin::category() { return static_cast<int32_t>(dispatch(effGetPlugCategory)); }
// Passes the answer on unchanged. In VST 2 a negative one is a definite no, while 0 means the
// plug-in does not know.
int32_t Vst2Plugin::canDo(const char* what)
{
    return static_cast<int32_t>(dispatch(effCanDo, 0, 0, const_cast<char*>(what)));
}
bool Vst2Plugin::hasChunks() const { return (effect_->flags & effFlagsProgramChunks) != 0; }
bool Vst2Plugin::hasEditor() const { return (effect_->flags & effFlagsHasEditor) != 0; }

int32_t Vst2Plugin::numParams() const { return effect_->numParams; }
BoundedText Vst2Plugin::paramName(int32_t index)
{
    return boundedString(effGetParamName, index, kVstMaxParamStrLen);
}
BoundedText Vst2Plugin::paramLabel(int32_t index)
{
    return boundedString(effGetParamLabel, index, kVstMaxParamStrLen);
}
BoundedText Vst2Plugin::paramDisplay(int32_t index)
{
    return boundedString(effGetParamDisplay, index, kVstMaxParamStrLen);
}
float Vst2Plugin::getParameter(int32_t index) { return effect_->getParameter(effect_, index); }
void Vst2Plugin::setParameter(int32_t index, float value)
{
    effect_->setParameter(effect_, index, value);
}
bool Vst2Plugin::canBeAutomated(int32_t index)
{
    return dispatch(effCanBeAutomated, index) != 0;
}

// Stores the rate before telling the plug-in, so a callback made while it handles the message
// already gets the new one.
void Vst2Plugin::setSampleRate(float rate)
{
    sampleRate_ = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void Vst2Plugin::setBlockSize(int32_t frames)
{
    blockSize_ = frames;
    dispatch(effSetBlockSize, 0, frames);
}

// Switches the plug-in on, then announces processing; suspend undoes the two in reverse order.
// resumed_ tells the destructor whether suspend is still due.
void Vst2Plugin::resume()
{
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    resumed_ = true;
}

void Vst2Plugin::suspend()
{
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

// The input layout travels as an address in the value argument, the output layout as the pointer;
// both are locals, valid only during the call. One channel is described as mono, any other count
// as stereo.
bool Vst2Plugin::setSpeakerArrangement(int32_t inputs, int32_t outputs)
{
    auto layout = [](int32_t channels) {
        VstSpeakerArrangement arrangement{};
        arrangement.numChannels = channels;
        arrangement.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        for (int32_t c = 0; c < channels && c < 8; ++c)
            arrangement.speakers[c].type =
                channels == 1 ? kSpeakerM : (c == 0 ? kSpeakerL : kSpeakerR);
        return arrangement;
    };
    VstSpeakerArrangement in = layout(inputs);
    VstSpeakerArrangement out = layout(outputs);
    return dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) != 0;
}

// Appends, so events from several calls go out together, in order, with the next process call.
void Vst2Plugin::queueMidi(const std::vector<VstMidiEvent>& events)
{
    pendingMidi_.insert(pendingMidi_.end(), events.begin(), events.end());
}

// Delivers queued MIDI before the audio because the events apply to the block that follows, then
// moves the transport on if it is set to advance.
void Vst2Plugin::process(float** inputs, float** outputs, int32_t frames)
{
    if (!pendingMidi_.empty())
    {
        // The events must stay valid until this process call has returned.
        sentMidi_.swap(pendingMidi_);
        pendingMidi_.clear();
        const size_t count = sentMidi_.size();
        // VstEvents ends in a pointer array of varying length, so the storage is the part before
        // events plus one pointer for each event.
        eventsStorage_.assign(offsetof(VstEvents, events) + count * sizeof(VstEvent*), 0);
        auto* list = reinterpret_cast<VstEvents*>(eventsStorage_.data());
        list->numEvents = static_cast<VstInt32>(count);
        for (size_t i = 0; i < count; ++i)
            list->events[i] = reinterpret_cast<VstEvent*>(&sentMidi_[i]);
        dispatch(effProcessEvents, 0, 0, list);
    }
    inProcess_ = true;
    effect_->processReplacing(effect_, inputs, outputs, frames);
    inProcess_ = false;
    if (transport.advance)
    {
        transport.samplePosition += frames;
        // Frames become seconds, then quarter notes: 22050 frames at 44100 Hz and a tempo of 120
        // are half a second, so one quarter note.
        transport.ppqPosition += frames / static_cast<double>(sampleRate_) * transport.tempo / 60.0;
    }
}

// Runs a whole signal through process in blocks. The first channel sets the length, so the others
// must be at least as long. Missing inputs get silence, surplus channels are ignored, and resuming
// is left to the caller.
std::vector<std::vector<float>> Vst2Plugin::processAll(const std::vector<std::vector<float>>& input,
                                                       int32_t blockSize)
{
    const int32_t numIn = effect_->numInputs;
    const int32_t numOut = effect_->numOutputs;
    const size_t length = input.empty() ? 0 : input[0].size();
    std::vector<std::vector<float>> output(numOut, std::vector<float>(length, 0.0f));
    std::vector<float> silence(length, 0.0f);
    // At least one slot, so the plug-in gets a usable array address even if it has no inputs.
    std::vector<float*> in(std::max(numIn, 1));
    std::vector<float*> out(std::max(numOut, 1));
    for (size_t start = 0; start < length; start += blockSize)
    {
        const int32_t frames = static_cast<int32_t>(std::min<size_t>(blockSize, length - start));
        for (int32_t c = 0; c < numIn; ++c)
            in[c] = const_cast<float*>(c < static_cast<int32_t>(input.size()) ? input[c].data()
                                                                           : silence.data()) +
                    start;
        for (int32_t c = 0; c < numOut; ++c)
            out[c] = output[c].data() + start;
        process(in.data(), out.data(), frames);
    }
    return output;
}

// Copies the data because the memory stays the plug-in's. Index 1 asks for the current program, 0
// for the whole bank; an empty result means the plug-in gave no data.
std::vector<uint8_t> Vst2Plugin::getChunk(bool program)
{
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || !data)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

bool Vst2Plugin::setChunk(const std::vector<uint8_t>& data, bool program)
{
    return setChunk(data.data(), data.size(), program);
}

// The cast is needed because the dispatcher has one untyped pointer for both directions.
bool Vst2Plugin::setChunk(const void* data, size_t size, bool program)
{
    return dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(size),
                    const_cast<void*>(data)) != 0;
}

// deltaFrames counts from the start of the block the event is sent with. A note-on for middle C on
// the first channel has status 0x90 and data1 60.
VstMidiEvent makeMidiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

std::string fourCharText(int32_t id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

} // namespace vst2host
