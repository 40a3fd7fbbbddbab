#include "plugin/VeltraneController.h"

#include "plugin/VeltraneListEntries.h"
#include "plugin/VeltraneParameters.h"

#include "editor/VeltraneEditorTags.h"
#include "editor/VeltraneEditorView.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cstring>

namespace Steinberg
{
namespace Vst
{

namespace
{

// N is deduced from the array, so the list always has as many entries as its table.
template <size_t N>
StringListParameter* makeList(const TChar* title, ParamID tag, const char* const (&names)[N])
{
    // A list parameter starts without entries; each appendString below adds one and raises the
    // step count the host sees.
    auto* list = new StringListParameter(
        title, tag, nullptr, ParameterInfo::kCanAutomate | ParameterInfo::kIsList, kRootUnitId);
    for (const char* name : names)
    {
        // A local buffer is enough because appendString keeps its own copy of the text.
        String128 wide{};
        UString(wide, str16BufferSize(String128)).fromAscii(name);
        list->appendString(wide);
    }
    // The caller owns the new parameter until addParameter hands it to the container.
    return list;
}

VeltraneRangeParameter* makeRange(const TChar* title, ParamID tag, const TChar* units,
                                  ParamValue maxPlain)
{
    return new VeltraneRangeParameter(title, tag, units, 0.0, maxPlain, 0.0, 0,
                                      ParameterInfo::kCanAutomate, kRootUnitId);
}

// Hosts that keep values in single precision hand them back rounded to float: that
// is the same value.
bool isSameValue(ParamValue incoming, ParamValue current)
{
    return static_cast<float>(incoming) == static_cast<float>(current);
}

// Holds the host's re-read requests back while it lives, and restores the hold it found.
class RereadHold
{
  public:
    explicit RereadHold(bool& held) : held(held), previous(held) { held = true; }
    ~RereadHold() { held = previous; }
    RereadHold(const RereadHold&) = delete;
    RereadHold& operator=(const RereadHold&) = delete;

  private:
    bool& held;
    const bool previous;
};

} // namespace

// Reads one byte at a time so that nothing beyond the name's end is taken from the stream. Size
// must be at least 1, because the terminator is written in every case, even for a null stream,
// which gives an empty name.
void readPresetName(IBStream* stream, char* name, int32 size)
{
    int32 length = 0;
    char c = 0;
    while (stream && length < size)
    {
        int32 got = 0;
        if (stream->read(&c, 1, &got) != kResultOk || got != 1)
            break;
        name[length++] = c;
        if (c == '\n' || c == '\0')
            break;
    }
    // For "Pad\r\n" length is 5, so the carriage return at index 3 becomes the terminator and the
    // name is "Pad".
    if (length >= 2 && name[length - 1] == '\n' && name[length - 2] == '\r')
        name[length - 2] = 0;
    // After a full run of 30 bytes, length equals size and index 29 is overwritten, leaving 29
    // characters.
    name[length < size ? length : size - 1] = 0;
}

//------------------------------------------------------------------------------
VeltraneController::VeltraneController() : paramRecord{}
{
    // presetName has no initialiser of its own, and getState runs strlen on it, so it must hold a
    // terminated string from the start.
    std::strcpy(presetName, "(unnamed)");
}

VeltraneController::~VeltraneController() = default;

FUnknown* VeltraneController::createInstance(void*)
{
    // The class reaches FUnknown through several interface bases, so the cast picks one path; a
    // direct conversion would be ambiguous. The caller receives the object's first reference.
    return static_cast<IEditController*>(new VeltraneController);
}

tresult PLUGIN_API VeltraneController::initialize(FUnknown* context)
{
    // The SDK base must be ready first; if it fails, no parameters are added.
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk)
        return result;
    addParameters();
    // An object can be initialised again after terminate, so the record, name and flag go back to
    // their starting values here too.
    paramRecord = {};
    std::strcpy(presetName, "(unnamed)");
    presetModified = false;
    return kResultOk;
}

void VeltraneController::addParameters()
{
    using Flags = ParameterInfo::ParameterFlags;

    parameters.addParameter(new VeltraneFrequencyParameter(STR16("Frequency 1"), kFrequency1Id));
    parameters.addParameter(makeRange(STR16("Resonance 1"), kResonance1Id, nullptr, 100.0));
    parameters.addParameter(makeList(STR16("Type 1"), kType1Id, kFilterTypeNames));
    parameters.addParameter(new VeltraneDepthParameter(STR16("LFO Amount 1"), kLfoAmount1Id));
    parameters.addParameter(new VeltraneDepthParameter(STR16("Env Amount 1"), kEnvAmount1Id));
    parameters.addParameter(new VeltraneFrequencyParameter(STR16("Frequency 2"), kFrequency2Id));
    parameters.addParameter(makeRange(STR16("Resonance 2"), kResonance2Id, nullptr, 100.0));
    parameters.addParameter(makeList(STR16("Type 2"), kType2Id, kFilterTypeNames));
    parameters.addParameter(new VeltraneDepthParameter(STR16("LFO Amount 2"), kLfoAmount2Id));
    parameters.addParameter(new VeltraneDepthParameter(STR16("Env Amount 2"), kEnvAmount2Id));
    parameters.addParameter(new VeltraneLFORateParameter(STR16("LFO Rate"), kLfoRateId));
    parameters.addParameter(makeRange(STR16("LFO Phase"), kLfoPhaseId, STR16("deg"), 360.0));
    parameters.addParameter(makeList(STR16("LFO Shape"), kLfoShapeId, kLfoShapeNames));
    parameters.addParameter(STR16("LFO Sync"), nullptr, 1, 0.0, Flags::kCanAutomate, kLfoSyncId,
                            kRootUnitId);
    parameters.addParameter(makeRange(STR16("Envelope Attack"), kEnvAttackId, nullptr, 100.0));
    parameters.addParameter(makeRange(STR16("Envelope Decay"), kEnvDecayId, nullptr, 100.0));
    parameters.addParameter(STR16("Saturation"), nullptr, 0, 0.0, Flags::kCanAutomate,
                            kSaturationId, kRootUnitId);
    parameters.addParameter(makeList(STR16("Routing"), kRoutingId, kRoutingNames));
    parameters.addParameter(STR16("In L"), nullptr, 0, 0.0, Flags::kIsReadOnly, kMeterInLId,
                            kRootUnitId);
    parameters.addParameter(STR16("In R"), nullptr, 0, 0.0, Flags::kIsReadOnly, kMeterInRId,
                            kRootUnitId);
    parameters.addParameter(STR16("Out L"), nullptr, 0, 0.0, Flags::kIsReadOnly, kMeterOutLId,
                            kRootUnitId);
    parameters.addParameter(STR16("Out R"), nullptr, 0, 0.0, Flags::kIsReadOnly, kMeterOutRId,
                            kRootUnitId);

    // Hosts set their controls, automation lanes and "reset to default" from the
    // declared defaults: those are the values a new processor starts with. The values
    // the objects hold until the processor's state arrives stay as they were made.
    for (ParamID id = 0; id < kNumEngineParams; ++id)
        if (Parameter* parameter = getParameterObject(id))
            parameter->getInfo().defaultNormalizedValue = kBuiltInDefaultValues[id];
}

tresult PLUGIN_API VeltraneController::terminate()
{
    // Hosts may release their views after this; the views are not ours to release.
    viewsArray.clear();
    return EditControllerEx1::terminate();
}

//------------------------------------------------------------------------------
tresult PLUGIN_API VeltraneController::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    const void* data = nullptr;
    uint32 size = 0;
    if (id && attributes && std::strcmp(id, kControlMessageId) == 0 &&
        attributes->getBinary(kControlValueChangedAttribute, data, size) == kResultOk)
    {
        int32 tag = 0;
        float value = 0.0f;
        // The payload is a 4-byte tag followed by a 4-byte float. memcpy reads them without
        // relying on the buffer's alignment.
        if (data && size >= 8)
        {
            std::memcpy(&tag, data, 4);
            std::memcpy(&value, static_cast<const char*>(data) + 4, 4);
            // The loop does not stop at the first match, so one control tag may drive several
            // parameters.
            for (const Veltrane::XYPadAxis& mapping : Veltrane::kXYPadAxes)
            {
                if (mapping.tag != tag)
                    continue;
                const ParamValue normalized = clampNormalized(value);
                // The controller's own value and views are updated first, then performEdit reports
                // the same clamped value to the host.
                setParamNormalized(mapping.id, normalized);
                performEdit(mapping.id, normalized);
            }
        }
        // A recognised message counts as handled even when its payload is too short, in which case
        // nothing changes.
        return kResultOk;
    }
    // The processor's activation texts change nothing here. They are answered before
    // the SDK's text handling, which converts them through one converter shared by
    // the whole process: two instances activated on two threads would share it.
    TChar text[256] = {};
    // getString takes the buffer size in bytes, not characters, hence sizeof.
    if (id && attributes && std::strcmp(id, "TextMessage") == 0 &&
        attributes->getString("Text", text, sizeof(text)) == kResultOk)
        return kResultOk;
    return EditControllerEx1::notify(message);
}

tresult PLUGIN_API VeltraneController::setComponentState(IBStream* state)
{
    ParameterRecord incoming{};
    if (readRecord(incoming, state) != kResultOk)
        return kResultFalse;
    clampRecordValues(incoming);
    {
        // One request for the whole state, after the last value, instead of one
        // for a change of LFO Sync on the way.
        RereadHold hold(rereadRequestsHeld);
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            applyValue(id, getRecordValue(incoming, id));
    }
    presetModified = false;
    // The host read its values before the state came (and the processor may have
    // started from a "Default" preset): it learns them now.
    askHostToRereadValues();
    return kResultOk;
}

tresult PLUGIN_API VeltraneController::setState(IBStream* state)
{
    // Read into a temporary record so that a short stream changes nothing.
    ParameterRecord incoming{};
    if (readRecord(incoming, state) != kResultOk)
        return kResultFalse;
    clampRecordValues(incoming);
    // Assigned directly, without setParamNormalized: the SDK parameters, the views and the
    // modified flag stay as they are.
    paramRecord = incoming;
    // The SDK's own string reader looks one byte before its buffer for a name that
    // starts with a line feed.
    readPresetName(state, presetName, kPresetNameSize);
    return kResultOk;
}

tresult PLUGIN_API VeltraneController::getState(IBStream* state)
{
    // The record goes first and the name right behind it, the order in which setState reads them.
    if (writeRecord(paramRecord, state) != kResultOk)
        return kResultFalse;
    IBStreamer streamer(state, kLittleEndian);
    // The terminator is written and counted too: "(unnamed)" has 9 characters, so 10 bytes are
    // expected.
    const auto expected = static_cast<TSize>(std::strlen(presetName) + 1);
    return streamer.writeString8(presetName, true) == expected ? kResultOk : kResultFalse;
}

tresult PLUGIN_API VeltraneController::setParamNormalized(ParamID tag, ParamValue value)
{
    value = clampNormalized(value);
    // Hosts hand every value back after an edit or a preset load, some of them
    // rounded to float: only another value changes the preset, and the one held
    // stays exactly as it is, so that a save still writes the preset's own bytes.
    if (tag < kNumRecordParams)
    {
        const ParamValue current = getRecordValue(paramRecord, tag);
        if (isSameValue(value, current))
            value = current;
        else
            presetModified = true;
    }
    return applyValue(tag, value);
}

tresult VeltraneController::applyValue(ParamID tag, ParamValue value)
{
    const tresult result = EditControllerEx1::setParamNormalized(tag, value);
    setRecordValue(paramRecord, tag, value);
    bool rateTextsChanged = false;
    if (tag == kLfoSyncId)
    {
        auto* rate = dynamic_cast<VeltraneLFORateParameter*>(getParameterObject(kLfoRateId));
        if (rate && rate->getSync() != isLfoSyncOn(value))
        {
            rate->setSync(isLfoSyncOn(value));
            rateTextsChanged = true;
        }
    }
    // By index: a view's update may not change the list, but it must not be
    // walked by an iterator that a change would invalidate either.
    for (size_t i = 0; i < viewsArray.size(); ++i)
        viewsArray[i]->updateParameter(static_cast<int32>(tag), value);
    // The LFO Rate's texts switched between hertz and note values.
    if (rateTextsChanged)
        askHostToRereadValues();
    return result;
}

void VeltraneController::askHostToRereadValues()
{
    // Hosts may call back into the controller from inside the request (and set
    // LFO Sync again there): no request is made from inside another, so none can
    // lead to the next.
    // The handler is held for the call: the host may set another one from inside it.
    IPtr<IComponentHandler> handler = componentHandler;
    if (rereadRequestsHeld || !handler)
        return;
    RereadHold hold(rereadRequestsHeld);
    handler->restartComponent(kParamValuesChanged);
}

IPlugView* PLUGIN_API VeltraneController::createView(FIDString name)
{
    if (!name || std::strcmp(name, ViewType::kEditor) != 0)
        return nullptr;
    // The host receives the view's first reference. The view joins viewsArray only once
    // editorAttached is called.
    return new VeltraneEditorView(this);
}

void VeltraneController::editorAttached(EditorView* editor)
{
    if (auto* view = dynamic_cast<VeltraneEditorView*>(editor))
        viewsArray.push_back(view);
}

void VeltraneController::editorRemoved(EditorView* editor)
{
    forgetView(editor);
}

void VeltraneController::editorDestroyed(EditorView* editor)
{
    // Called from the SDK's view destructor, when the view is no longer a
    // VeltraneEditorView: compared by address only.
    forgetView(editor);
}

void VeltraneController::forgetView(EditorView* editor)
{
    // Stored pointers are converted up to EditorView for the comparison, so the argument is never
    // cast down. A view already removed is not found again on destruction, and the call then does
    // nothing.
    auto listed = std::find_if(viewsArray.begin(), viewsArray.end(), [editor](VeltraneEditorView* v)
                               { return static_cast<EditorView*>(v) == editor; });
    if (listed != viewsArray.end())
        viewsArray.erase(listed);
}

//------------------------------------------------------------------------------
tresult PLUGIN_API VeltraneController::getParamStringByValue(ParamID tag,
                                                             ParamValue valueNormalized,
                                                             String128 string)
{
    if (!string)
        return kInvalidArgument;
    // Clamping first means that a request for 1.7 gets the text for 1.0.
    return EditControllerEx1::getParamStringByValue(tag, clampNormalized(valueNormalized), string);
}

tresult PLUGIN_API VeltraneController::getParamValueByString(ParamID tag, TChar* string,
                                                             ParamValue& valueNormalized)
{
    if (!string)
        return kInvalidArgument;
    // Every entry name and number of ours is ASCII; anything else is refused here,
    // before the SDK's UTF-16 conversion, which throws on a lone surrogate.
    for (const TChar* unit = string; *unit; ++unit)
        if (*unit >= 0x80)
            return kResultFalse;
    // The SDK writes into a local, so the caller's value stays untouched if the text cannot be
    // converted.
    ParamValue value = 0.0;
    const tresult result = EditControllerEx1::getParamValueByString(tag, string, value);
    if (result == kResultTrue)
        valueNormalized = clampNormalized(value);
    return result;
}

ParamValue PLUGIN_API VeltraneController::normalizedParamToPlain(ParamID tag,
                                                                 ParamValue valueNormalized)
{
    return EditControllerEx1::normalizedParamToPlain(tag, clampNormalized(valueNormalized));
}

ParamValue PLUGIN_API VeltraneController::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
    // Here the result is clamped rather than the input, because plain values have their own
    // ranges: a result of 1.2 becomes 1.0.
    return clampNormalized(EditControllerEx1::plainParamToNormalized(tag, plainValue));
}

tresult PLUGIN_API VeltraneController::getMidiControllerAssignment(int32, int16, CtrlNumber,
                                                                   ParamID&)
{
    // Tells the host that there is no assignment; the id argument is left unwritten.
    return kResultFalse;
}

void VeltraneController::setPresetName(const char* name)
{
    // A null name keeps the current one.
    if (!name)
        return;
    // strncpy adds no terminator when the source has 29 or more characters, so the next line sets
    // the last byte itself.
    std::strncpy(presetName, name, kPresetNameSize - 1);
    presetName[kPresetNameSize - 1] = 0;
}

} // namespace Vst
} // namespace Steinberg
