#include "plugin/Veltrane.h"

#include "plugin/PresetFiles.h"
#include "plugin/ScopedFlushDenormals.h"
#include "plugin/VeltraneParameters.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Steinberg
{
namespace Vst
{

namespace
{

// Quarter notes per synced LFO cycle, indexed like kSyncDivisionNames.
constexpr float kSyncDivisions[kNumSyncDivisions] = {
    0.125f, 1.0f / 6.0f,  0.25f,       1.0f / 3.0f, 0.375f, 0.5f,        2.0f / 3.0f,
    0.75f,  1.0f,         4.0f / 3.0f, 1.5f,        2.0f,   8.0f / 3.0f, 3.0f,
    4.0f,   16.0f / 3.0f, 6.0f,        8.0f,        8.0f,
};

bool isMono(SpeakerArrangement arr)
{
    return SpeakerArr::getChannelCount(arr) == 1;
}
bool isStereo(SpeakerArrangement arr)
{
    return SpeakerArr::getChannelCount(arr) == 2;
}

// One bit per channel, lowest first, as in the host's silence flags: 2 channels give binary 11.
// Shifting a 64-bit value by 64 is undefined, so 64 or more channels take the all-ones branch.
uint64 channelMask(int32 channels)
{
    return channels >= 64 ? ~uint64(0) : (uint64(1) << channels) - 1;
}

} // namespace

//------------------------------------------------------------------------------
Veltrane::Veltrane()
{
    setControllerClass(VeltraneControllerUID);

    // The preset is read into a local record because a failed read may leave it partly
    // overwritten; paramRecord then takes the built-in values instead.
    ParameterRecord fromPreset{};
    if (readDefaultPreset(fromPreset))
    {
        // A preset file can hold any double, so the values are limited before the engine or the
        // sync factor sees them.
        clampRecordValues(fromPreset);
        paramRecord = fromPreset;
        updateSyncFactor(getRecordValue(paramRecord, kLfoRateId));
    }
    else
    {
        paramRecord = builtInDefaults();
        // A factor of 1 means one LFO cycle per quarter note. It holds until a restored record or
        // an edit of the LFO rate or sync parameter recomputes it.
        syncFactor = 1.0;
    }
    applyRecordToEngine();
    // This comes last so that both directions of the handoff start from the final record: a
    // getState before the first block already reports the values the engine was given.
    stateHandoff.reset(paramRecord);
}

Veltrane::~Veltrane() = default;

FUnknown* Veltrane::createInstance(void*)
{
    // The cast picks one interface, since the class inherits FUnknown along more than one path and
    // a direct conversion would be ambiguous. The caller receives the initial reference and must
    // release it.
    return static_cast<IAudioProcessor*>(new Veltrane);
}

ParameterRecord Veltrane::builtInDefaults()
{
    // The controller declares the same table as the parameters' defaults.
    ParameterRecord record{};
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        setRecordValue(record, id, kBuiltInDefaultValues[id]);
    return record;
}

void Veltrane::applyRecordToEngine()
{
    // The engine receives just the ids below kNumEngineParams, narrowed to float; paramRecord
    // keeps the full double, which is what getState writes.
    for (ParamID id = 0; id < kNumEngineParams; ++id)
        engine.set_parameter_normalized(static_cast<int32>(id),
                                        static_cast<float>(getRecordValue(paramRecord, id)));
}

void Veltrane::updateSyncFactor(ParamValue lfoRate)
{
    // The table gives quarter notes per cycle and the factor is its inverse, cycles per quarter
    // note: a division of 0.125 gives 8 and one of 4 gives 0.25. No table entry is 0, so the
    // division is always finite.
    syncFactor = 1.0 / static_cast<double>(kSyncDivisions[syncDivisionIndex(lfoRate)]);
}

//------------------------------------------------------------------------------
tresult PLUGIN_API Veltrane::initialize(FUnknown* context)
{
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;
    // The order of these calls fixes the bus indices: the main input and output are fetched
    // elsewhere as bus 0, and the side-chain class appends its key input as bus 1.
    addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    addEventInput(STR16("Event In"), 1, kMain, BusInfo::kDefaultActive);
    return kResultOk;
}

tresult PLUGIN_API Veltrane::terminate()
{
    return AudioEffect::terminate();
}

tresult PLUGIN_API Veltrane::setActive(TBool state)
{
    // The texts go out as UTF-16 literals: the SDK's sendTextMessage converts them
    // through one converter shared by the whole process, which two instances
    // activated on two threads would use at the same time.
    if (IMessage* message = allocateMessage())
    {
        // The message is a notification only: when none can be allocated, activation goes on
        // without it. The reference from allocateMessage is ours and is released after sending.
        message->setMessageID("TextMessage");
        if (IAttributeList* attributes = message->getAttributes())
            attributes->setString("Text", state ? STR16("Veltrane::setActive (true)")
                                                : STR16("Veltrane::setActive (false)"));
        sendMessage(message);
        message->release();
    }
    return AudioEffect::setActive(state);
}

tresult PLUGIN_API Veltrane::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    if (id && attributes)
    {
        // A recognised id whose attribute is missing is not treated as handled; it drops out of
        // this chain and reaches the base class like an unknown message.
        if (std::strcmp(id, "BinaryMessage") == 0)
        {
            const void* data = nullptr;
            uint32 size = 0;
            if (attributes->getBinary("MyData", data, size) == kResultOk)
                return kResultOk;
        }
        else if (std::strcmp(id, "BeginMIDILearn") == 0)
        {
            int64 paramId = 0;
            if (attributes->getInt("ParamID", paramId) == kResultOk)
            {
                // The reply goes straight to the connected peer, with a CC number of twice the
                // parameter id, so id 5 is answered with 10. Without a peer or a message object no
                // reply is sent, yet the request still counts as handled.
                if (peerConnection)
                {
                    if (IMessage* reply = allocateMessage())
                    {
                        reply->setMessageID("MIDICCAssignment");
                        if (IAttributeList* replyAttributes = reply->getAttributes())
                        {
                            replyAttributes->setInt("ParamID", paramId);
                            // Wrapping arithmetic: a host's id may be any int64.
                            replyAttributes->setInt(
                                "CC", static_cast<int64>(static_cast<uint64>(paramId) * 2u));
                        }
                        peerConnection->notify(reply);
                        reply->release();
                    }
                }
                return kResultOk;
            }
        }
    }
    return AudioEffect::notify(message);
}

//------------------------------------------------------------------------------
tresult PLUGIN_API Veltrane::getState(IBStream* state)
{
    // current() returns the restored record until the audio thread publishes one based on that
    // restore, so a getState directly after setState gives back the new state even if no block has
    // run in between.
    return writeRecord(stateHandoff.current(), state);
}

tresult PLUGIN_API Veltrane::setState(IBStream* state)
{
    // A short stream must not leave a half-overwritten state behind.
    ParameterRecord incoming{};
    if (readRecord(incoming, state) != kResultOk)
        return kResultFalse;
    // Limiting happens before the handoff, so the audio thread can pass the record to the engine
    // unchecked.
    clampRecordValues(incoming);
    // Neither paramRecord nor the engine is touched here, since process may be using them on
    // another thread; the next process call picks the record up.
    stateHandoff.restore(incoming);
    return kResultOk;
}

//------------------------------------------------------------------------------
tresult PLUGIN_API Veltrane::setupProcessing(ProcessSetup& setup)
{
    // The engine works in single precision: the rate must be a finite, positive float
    // whose reciprocal (the sample period) is finite too.
    const auto rate = static_cast<float>(setup.sampleRate);
    if (!(setup.sampleRate > 0.0 && setup.sampleRate <= FLT_MAX && std::isnormal(rate)))
        return kResultFalse;
    const tresult result = AudioEffect::setupProcessing(setup);
    // Every accepted set-up hands its rate to the engine, the one the processor held
    // before included: the filters then hold this instance's rate whatever any other
    // instance was given.
    if (result == kResultOk)
    {
        engine.set_sample_rate(rate);
        quietSamplesToRest = static_cast<int64>(std::ceil(setup.sampleRate / kLowestCutoff));
    }
    return result;
}

tresult PLUGIN_API Veltrane::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts)
{
    return arrangeBuses(inputs, numIns, outputs, numOuts, false);
}

tresult Veltrane::arrangeBuses(SpeakerArrangement* inputs, int32 numIns,
                               SpeakerArrangement* outputs, int32 numOuts, bool hasSideChain)
{
    // The side-chain variant must be asked for exactly two inputs, main then key, and the plain
    // one for exactly one. The count is settled before the arrays are read, so inputs[1] is
    // touched only when the host supplied it.
    if (numIns != (hasSideChain ? 2 : 1) || numOuts != 1 || !inputs || !outputs)
        return kResultFalse;
    AudioBus* currentIn = getAudioInput(0);
    AudioBus* currentOut = getAudioOutput(0);
    if (!currentIn || !currentOut)
        return kResultFalse;

    const SpeakerArrangement in = inputs[0];
    const SpeakerArrangement out = outputs[0];
    // The key is read from one channel; any other request would be reported back
    // differently from how it was asked for.
    if (hasSideChain && !isMono(inputs[1]))
        return kResultFalse;

    // Mono may go to mono or stereo, while stereo goes only to stereo. Stereo to mono is refused,
    // as is any main bus with more than two channels.
    const bool accepted =
        isMono(in) ? (isMono(out) || isStereo(out)) : (isStereo(in) && isStereo(out));
    if (!accepted)
    {
        // With a side chain, refusing a main input that is not mono also puts the buses back to
        // stereo in and out unless the input is stereo already. The call still reports failure;
        // the host can query the buses to see what it has now.
        if (hasSideChain && !isMono(in) && currentIn->getArrangement() != SpeakerArr::kStereo)
        {
            removeAudioBusses();
            addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
            addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo, kMain,
                           BusInfo::kDefaultActive);
            addAudioInput(STR16("Mono Aux In"), SpeakerArr::kMono, kAux, 0);
        }
        return kResultFalse;
    }

    // Asking again for what is already there keeps the buses, and with them
    // whatever the host activated.
    AudioBus* currentAux = hasSideChain ? getAudioInput(1) : nullptr;
    if (currentIn->getArrangement() == in && currentOut->getArrangement() == out &&
        (!hasSideChain || (currentAux && currentAux->getArrangement() == inputs[1])))
        return kResultOk;

    // This drops inputs and outputs alike, so the bus pointers fetched above must not be used from
    // here on. Every bus is added again below, the main input before the key, to keep indices 0
    // and 1.
    removeAudioBusses();
    if (isMono(in))
    {
        // The host's own arrangement value is passed on rather than a fixed mono constant, because
        // isMono accepts any arrangement with one channel and the bus has to report back what was
        // asked for.
        addAudioInput(STR16("Mono In"), in, kMain, BusInfo::kDefaultActive);
        if (isMono(out))
            addAudioOutput(STR16("Mono Out"), out, kMain, BusInfo::kDefaultActive);
        else
            addAudioOutput(STR16("Stereo Out"), out, kMain, BusInfo::kDefaultActive);
    }
    else
    {
        addAudioInput(STR16("Stereo In"), in, kMain, BusInfo::kDefaultActive);
        addAudioOutput(STR16("Stereo Out"), out, kMain, BusInfo::kDefaultActive);
    }
    // The key bus is added without the default-active flag, so it stays inactive until the host
    // activates it; until then runEngine ignores it.
    if (hasSideChain)
        addAudioInput(STR16("Mono Aux In"), inputs[1], kAux, 0);
    return kResultOk;
}

//------------------------------------------------------------------------------
tresult PLUGIN_API Veltrane::process(ProcessData& data)
{
    // Parameter changes compute coefficients too: the whole call runs in the mode.
    const ScopedFlushDenormals flushDenormals;
    takeRestoredState();
    applyParameterChanges(data.inputParameterChanges);
    applyMusicalTime(data.processContext);

    // A parameter flush: no audio, no meters.
    if ((data.numInputs == 0 && data.numOutputs == 0) || data.numSamples <= 0)
        return kResultOk;

    if (!isValidBlock(data))
    {
        writeSilence(data);
        return kResultOk;
    }

    // The output is sound unless the block passes as silence below; an input that
    // is silent on some channels only is still audio.
    data.outputs[0].silenceFlags = 0;
    if (isSilentBlock(data))
    {
        if (hasDiedAway())
        {
            restEngine();
            passSilentBlock(data);
            return kResultOk;
        }
        runEngineOnSilence(data);
    }
    else
    {
        runEngine(data);
    }
    resting = false;
    followOutputLevel(data);
    writeMeters(data);
    return kResultOk;
}

uint32 PLUGIN_API Veltrane::getTailSamples()
{
    return kInfiniteTail;
}

void Veltrane::takeRestoredState()
{
    // When nothing was restored paramRecord is left as it is. Otherwise it is replaced whole, and
    // the engine and sync factor, both derived from it, have to follow at once.
    if (!stateHandoff.takeRestored(paramRecord))
        return;
    applyRecordToEngine();
    updateSyncFactor(getRecordValue(paramRecord, kLfoRateId));
}

void Veltrane::applyParameterChanges(IParameterChanges* changes)
{
    if (!changes)
        return;
    bool changed = false;
    const int32 count = changes->getParameterCount();
    for (int32 index = 0; index < count; ++index)
    {
        IParamValueQueue* queue = changes->getParameterData(index);
        if (!queue)
            continue;
        // Only the last point counts; it applies from the block's first sample.
        ParamValue value = 0.0;
        int32 sampleOffset = 0;
        if (queue->getPoint(queue->getPointCount() - 1, sampleOffset, value) != kResultOk)
            continue;
        value = clampNormalized(value);
        const ParamID id = queue->getParameterId();
        // Ids beyond the record are ignored by this call, and the next line keeps them from
        // causing a publish.
        setRecordValue(paramRecord, id, value);
        changed = changed || id < kNumRecordParams;
        // The result does not depend on which queue comes first. If sync precedes a rate edit, the
        // factor is first computed from the old rate and then again from the new one; if it
        // follows, the record already holds the new rate.
        if (id == kLfoSyncId)
            updateSyncFactor(getRecordValue(paramRecord, kLfoRateId));
        else if (id == kLfoRateId)
            updateSyncFactor(value);
        if (id < kNumEngineParams)
            engine.set_parameter_normalized(static_cast<int32>(id), static_cast<float>(value));
    }
    // One publish after the loop hands over all the block's edits together, so getState cannot see
    // half of them.
    if (changed)
        stateHandoff.publish(paramRecord);
}

void Veltrane::applyMusicalTime(const ProcessContext* context)
{
    // Without a valid song position the sync phase and its increment keep their last values.
    if (!context || !(context->state & ProcessContext::kProjectTimeMusicValid))
        return;
    // This instance's own period, in float as its filters have it.
    const double samplePeriod = 1.0f / static_cast<float>(processSetup.sampleRate);
    // Quarter notes per sample; 120 beats per minute when the host gives no tempo.
    const double quartersPerSample = (context->state & ProcessContext::kTempoValid)
                                         ? context->tempo / 60.0 * samplePeriod
                                         : 2.0 * samplePeriod;
    const double shapeRate = engine.shapeRateFactor;

    // The position in quarter notes times cycles per quarter note gives cycles since the song
    // start. At position 2.75 with a factor of 1, a shape rate of 1 and no offset, this is 2.75
    // and the phase is 0.75.
    const double cycles =
        engine.lfoPhaseOffset + shapeRate * (context->projectTimeMusic * syncFactor);
    double whole = 0.0;
    double phase = std::modf(cycles, &whole);
    // modf keeps the sign, and the position can be negative, as in a pre-roll. Cycles of -0.25
    // leave a phase of -0.25, which becomes 0.75, so the LFO runs on evenly through the song
    // start.
    if (phase < 0.0)
        phase = 1.0 - std::fabs(phase);
    engine.syncPhase = phase;
    // The increment covers one control interval, not one sample. At 120 beats per minute, 48 kHz,
    // factor 1 and shape rate 1, an interval of 32 samples advances the phase by 2 / 48000 * 32,
    // about 0.00133 cycles.
    engine.syncPhaseIncrement =
        shapeRate * (quartersPerSample * syncFactor) * CVeltraneEngine::kControlInterval;
}

bool Veltrane::isValidBlock(const ProcessData& data)
{
    // The checks go from the outside in, each making the next dereference possible. Only the main
    // buses are examined; the key input is checked in the side-chain runEngine.
    if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
        return false;
    if (data.symbolicSampleSize != kSample32)
        return false;
    AudioBus* inBus = getAudioInput(0);
    AudioBus* outBus = getAudioOutput(0);
    if (!inBus || !outBus)
        return false;
    const AudioBusBuffers& in = data.inputs[0];
    const AudioBusBuffers& out = data.outputs[0];
    // The channel counts must equal those of the agreed arrangement, which also limits the pointer
    // loops below to one or two channels.
    if (in.numChannels != SpeakerArr::getChannelCount(inBus->getArrangement()) ||
        out.numChannels != SpeakerArr::getChannelCount(outBus->getArrangement()))
        return false;
    if (!in.channelBuffers32 || !out.channelBuffers32)
        return false;
    for (int32 c = 0; c < in.numChannels; ++c)
        if (!in.channelBuffers32[c])
            return false;
    for (int32 c = 0; c < out.numChannels; ++c)
        if (!out.channelBuffers32[c])
            return false;
    return true;
}

void Veltrane::writeSilence(ProcessData& data)
{
    if (!data.outputs || data.numSamples <= 0)
        return;
    // Never trust a channel count beyond what the bus has: the host's pointer
    // array is only known to be that long.
    for (int32 b = 0; b < data.numOutputs; ++b)
    {
        const AudioBus* bus = getAudioOutput(b);
        if (!bus)
            break;
        AudioBusBuffers& out = data.outputs[b];
        // The smaller count wins: a block claiming 8 channels on a stereo bus has 2 cleared and
        // flagged.
        const int32 channels =
            std::min(out.numChannels, SpeakerArr::getChannelCount(bus->getArrangement()));
        if (channels <= 0)
            continue;
        // The buffers are those of the set-up, which only takes 32-bit samples,
        // whatever sample size the block claims: clearing by the claimed size
        // (64-bit through the union's other pointer) would write past their end.
        if (!out.channelBuffers32)
            continue;
        const auto samples = static_cast<size_t>(data.numSamples);
        for (int32 c = 0; c < channels; ++c)
            if (out.channelBuffers32[c])
                std::memset(out.channelBuffers32[c], 0, samples * sizeof(Sample32));
        out.silenceFlags = channelMask(channels);
    }
}

bool Veltrane::isSilentBlock(const ProcessData& data)
{
    const AudioBusBuffers& input = data.inputs[0];
    const uint64 all = channelMask(input.numChannels);
    // A note in a silent block retunes the filters for what follows, as it would
    // in a block of zeros.
    const bool hasEvents = data.inputEvents && data.inputEvents->getEventCount() > 0;
    return (input.silenceFlags & all) == all && !hasEvents && !hasLiveKey(data);
}

bool Veltrane::hasLiveKey(const ProcessData&)
{
    return false;
}

bool Veltrane::hasDiedAway()
{
    if (resting)
        return true;
    if (quietSamples < quietSamplesToRest)
        return false;
    // The meters and the envelope fall slower than most rings: they have to reach
    // the rest level too, so that the meters left standing read silence and the
    // envelope a later sound starts from is the one silence leaves.
    float levels[4] = {};
    engine.get_meter_levels(&levels[0], &levels[1], &levels[2], &levels[3]);
    for (float level : levels)
        if (!(level < kRestLevel))
            return false;
    return engine.envelopeFollower.get_value() < kRestLevel;
}

void Veltrane::restEngine()
{
    // What is left in the filters lies below the rest level at the output, but a
    // filter behind a closed one in series may still hold a ring: cleared here, it
    // cannot come back when the other opens or sound resumes.
    if (!resting)
        engine.reset();
    resting = true;
}

void Veltrane::runEngineOnSilence(ProcessData& data)
{
    // Zeros, not the host's buffers: whatever a flagged-silent buffer holds, the
    // tail is that of silence. The block goes to the engine as the host's block
    // would, key included (silent too, or it would have counted as live), in runs
    // that give what one call over the block gives when it carries no events.
    float* zeros[2] = {silence, silence};
    AudioBusBuffers inputs[2] = {data.inputs[0], {}};
    inputs[0].channelBuffers32 = zeros;
    const int32 numInputs = std::min(data.numInputs, int32(2));
    if (numInputs == 2)
    {
        inputs[1] = data.inputs[1];
        if (inputs[1].channelBuffers32 && inputs[1].channelBuffers32[0])
            inputs[1].channelBuffers32 = zeros;
    }
    AudioBusBuffers output = data.outputs[0];
    float* outputRun[2] = {};
    output.channelBuffers32 = outputRun;

    ProcessData run = data;
    run.numInputs = numInputs;
    run.inputs = inputs;
    run.outputs = &output;
    run.numOutputs = 1;
    run.inputEvents = nullptr;
    for (int32 start = 0; start < data.numSamples; start += kSilenceRun)
    {
        for (int32 c = 0; c < std::min(output.numChannels, int32(2)); ++c)
            outputRun[c] = data.outputs[0].channelBuffers32[c] + start;
        run.numSamples = std::min(kSilenceRun, data.numSamples - start);
        runEngine(run);
    }
}

void Veltrane::followOutputLevel(const ProcessData& data)
{
    // Only the samples after the last loud one count, in any channel; music is
    // told from the end of the block, after a sample or two.
    const AudioBusBuffers& out = data.outputs[0];
    int32 lastLoud = -1;
    for (int32 c = 0; c < out.numChannels; ++c)
    {
        const Sample32* channel = out.channelBuffers32[c];
        for (int32 i = data.numSamples - 1; i > lastLoud; --i)
            if (!(std::fabs(channel[i]) < kRestLevel))
            {
                lastLoud = i;
                break;
            }
    }
    const int64 trailing = data.numSamples - 1 - lastLoud;
    if (lastLoud >= 0)
        quietSamples = trailing;
    else
        quietSamples = quietSamples > kMaxInt64 - trailing ? kMaxInt64 : quietSamples + trailing;
}

void Veltrane::passSilentBlock(ProcessData& data) const
{
    // The engine stands still: its followers, LFO and control counter keep their
    // state, and no meter points are written.
    const AudioBusBuffers& in = data.inputs[0];
    AudioBusBuffers& out = data.outputs[0];
    for (int32 c = 0; c < out.numChannels; ++c)
    {
        Sample32* channel = out.channelBuffers32[c];
        bool isInputBuffer = false;
        // Each output is compared with every input channel, since hosts may process in place. A
        // shared buffer is already silent by the host's flag and is left alone; with mono in,
        // stereo out and the first output sharing the input, only the second output is cleared.
        for (int32 i = 0; i < in.numChannels; ++i)
            isInputBuffer = isInputBuffer || channel == in.channelBuffers32[i];
        if (!isInputBuffer)
            std::memset(channel, 0, static_cast<size_t>(data.numSamples) * sizeof(Sample32));
    }
    out.silenceFlags = channelMask(out.numChannels);
}

void Veltrane::runEngine(ProcessData& data)
{
    engine.process_buffers(data.inputs[0].channelBuffers32, data.outputs[0].channelBuffers32,
                           data.inputs[0].numChannels, data.outputs[0].numChannels, data.numSamples,
                           data.inputEvents);
}

void Veltrane::writeMeters(ProcessData& data)
{
    IParameterChanges* changes = data.outputParameterChanges;
    if (!changes)
        return;
    // The array starts at zero and shares its index order with ids below, so a level and its
    // parameter id must be moved together.
    float levels[4] = {};
    engine.get_meter_levels(&levels[0], &levels[1], &levels[2], &levels[3]);
    const ParamID ids[4] = {kMeterInLId, kMeterInRId, kMeterOutLId, kMeterOutRId};
    for (int32 i = 0; i < 4; ++i)
    {
        // Each meter stands alone: if the host returns no queue for one, the others are still
        // written. Levels are limited to the normalised range, so 1.4 is reported as 1.
        int32 index = 0;
        if (IParamValueQueue* queue = changes->addParameterData(ids[i], index))
            queue->addPoint(data.numSamples, clampNormalized(levels[i]), index);
    }
}

//------------------------------------------------------------------------------
VeltraneWithSideChain::~VeltraneWithSideChain() = default;

FUnknown* VeltraneWithSideChain::createInstance(void*)
{
    return static_cast<IAudioProcessor*>(new VeltraneWithSideChain);
}

tresult PLUGIN_API VeltraneWithSideChain::initialize(FUnknown* context)
{
    // The base class adds the main buses first, which gives the key input index 1. If it fails, no
    // bus is added here.
    const tresult result = Veltrane::initialize(context);
    if (result != kResultOk)
        return result;
    addAudioInput(STR16("Mono Aux In"), SpeakerArr::kMono, kAux, 0);
    return kResultOk;
}

tresult PLUGIN_API VeltraneWithSideChain::setBusArrangements(SpeakerArrangement* inputs,
                                                             int32 numIns,
                                                             SpeakerArrangement* outputs,
                                                             int32 numOuts)
{
    // Passing true makes the key bus mandatory in the request, though the host may leave it
    // inactive.
    return arrangeBuses(inputs, numIns, outputs, numOuts, true);
}

bool VeltraneWithSideChain::hasKey(const ProcessData& data)
{
    AudioBus* aux = getAudioInput(1);
    return aux && aux->isActive() && data.numInputs >= 2 && data.inputs[1].numChannels >= 1 &&
           data.inputs[1].channelBuffers32 && data.inputs[1].channelBuffers32[0];
}

bool VeltraneWithSideChain::hasLiveKey(const ProcessData& data)
{
    return hasKey(data) && (data.inputs[1].silenceFlags & 1) == 0;
}

void VeltraneWithSideChain::runEngine(ProcessData& data)
{
    if (!hasKey(data))
    {
        Veltrane::runEngine(data);
        return;
    }
    engine.process_buffers_side_chain(
        data.inputs[0].channelBuffers32, data.outputs[0].channelBuffers32,
        data.inputs[1].channelBuffers32, data.inputs[0].numChannels, data.outputs[0].numChannels,
        data.numSamples, data.inputEvents);
}

} // namespace Vst
} // namespace Steinberg
