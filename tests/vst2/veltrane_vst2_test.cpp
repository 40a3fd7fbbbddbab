// Veltrane as a VST 2.4 host sees it: the built Veltrane.so opened through
// VSTPluginMain by our VST 2 host, checked against the same bundle driven through its
// VST 3 interfaces by the offline host. The same parameters, notes, musical time and
// blocks must give the same output sample for sample.
#include "empty_preset_root.h"
#include "Vst2Host.h"
#include "offline_host.h"
#include "plugin/VeltraneIds.h"
#include "vst2/Vst2StateChunk.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using vst2host::Vst2Plugin;

namespace {

using Signal = std::vector<std::vector<float>>; // channel, sample
using Settings = std::vector<std::pair<ParamID, double>>;

// A note-on that both hosts send with velocity 100 and no matching note-off, so the engine sees a
// held pitch until the run ends.
struct Note
{
    // Counted from 0 and compared with the running block number; a value of Scenario::blocks or
    // more means the note is not sent.
    int block;
    // In samples from the start of that block, so it has to stay below Scenario::block: in blocks
    // of 256 the last usable offset is 255.
    int32 offset;
    int16 pitch;
};

/** One way of playing the plug-in, the same for both hosts. */
struct Scenario
{
    // Not owned: the string has to outlive the scenario, so a name put together at run time needs
    // a local std::string declared before it.
    const char* name = "";
    double rate = 44100.0;
    int32 block = 256;
    int32 inputs = 2;
    int32 outputs = 2;
    Settings initial;   // before the first block
    Settings later;     // before block laterBlock
    int laterBlock = 4;
    bool musicalTime = false;
    double tempo = 120.0;
    std::vector<Note> notes;
    int blocks = 12;
    int suspendBlock = -1; // suspend and resume before this block
};

// Builds a scenario from the settings that vary most; the rest keep the defaults of the struct and
// are changed afterwards by the caller or by withBlocks.
Scenario scenario(const char* name, double rate = 44100.0, int32 block = 256, int32 inputs = 2,
                  int32 outputs = 2, Settings initial = {}, Settings later = {})
{
    // Both hosts hand over the changes of a block in id order: the engine applies
    // them one after the other, so their order is part of what must be the same.
    std::sort(initial.begin(), initial.end());
    // Pairs compare by id first and by value second, so an id listed twice is set to its smaller
    // value and then to its larger one, in both hosts alike.
    std::sort(later.begin(), later.end());
    Scenario s;
    s.name = name;
    s.rate = rate;
    s.block = block;
    s.inputs = inputs;
    s.outputs = outputs;
    s.initial = std::move(initial);
    s.later = std::move(later);
    return s;
}

// Works on its own copy and returns it, so it can wrap a scenario() call inside a list. A run
// shorter than five blocks needs a smaller laterBlock too: with 3 blocks the default of 4 would
// not be reached and the later settings would not be sent.
Scenario withBlocks(Scenario s, int blocks, int laterBlock = 4)
{
    s.blocks = blocks;
    s.laterBlock = laterBlock;
    return s;
}

/** A little noise and two sines: enough to hear any filter. */
Signal testInput(int32 channels, size_t length, double rate)
{
    // The channels differ by the phase of the 220 Hz sine, c radians, so swapped or mixed channels
    // show up in the output. The three parts add up to at most 0.3 + 0.2 + 0.05 = 0.55, well
    // inside full scale.
    Signal signal(static_cast<size_t>(channels), std::vector<float>(length));
    uint32_t noise = 12345;
    for (size_t n = 0; n < length; ++n)
    {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed start gives the same noise on every
        // call. The first step turns 12345 into 87628868, which is 0.0204 of the full range and
        // becomes 0.1 * (0.0204 - 0.5) = -0.048. It advances once per sample, outside the channel
        // loop, so the channels share the noise.
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(n) / rate;
        for (int32 c = 0; c < channels; ++c)
            signal[c][n] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 220.0 * t + c) +
                                              0.2 * std::sin(2.0 * M_PI * 3100.0 * t) +
                                              0.1 * (noise / 4294967296.0 - 0.5));
    }
    return signal;
}

SpeakerArrangement arrangement(int32 channels)
{
    // Whatever is not 1 counts as stereo, so scenarios have to keep to one or two channels.
    return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

// Holds one VST 2 effect for tests that talk to it directly, and the VST 3 module from which
// reference instances are made. The comparisons open a fresh effect and a fresh instance per
// scenario, so filter memory and parameter values do not pass from one run to the next.
class VeltraneVst2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to precede both loads below, since the folder must be in the environment by the time
        // the plug-in's module is loaded.
        ASSERT_TRUE(useEmptyPresetRoot());
        std::string error;
        module = offlinehost::PluginModule::load(VELTRANE_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        plugin = openVst2();
        ASSERT_TRUE(plugin);
        // The VST 2 index of each parameter id: the controller's order.
        auto reference = offlinehost::PluginInstance::create(module, error);
        // This instance lives until SetUp returns; the loop below keeps copies of its ids, in the
        // order the controller lists them.
        ASSERT_TRUE(reference) << error;
        ids = {};
        for (const auto& p : reference->parameters())
            ids.push_back(p.id);
    }

    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. A failed load is reported here and comes back as null, so the
    // caller has to check before using it.
    std::unique_ptr<Vst2Plugin> openVst2()
    {
        std::string error;
        auto opened = Vst2Plugin::load(VELTRANE_VST2_PATH, &error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }

    // A linear search through the controller's order, turning the id a test writes into the index
    // VST 2 calls take.
    int32 indexOf(ParamID id) const
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return static_cast<int32>(i);
        // The play functions pass the index on unchecked, so the ids of a scenario have to be ones
        // the controller lists.
        return -1;
    }

    /** Plays the scenario through the VST 2 entry. */
    Signal playVst2(Vst2Plugin& effect, const Scenario& s, const Signal& input)
    {
        // Rate, block size and channel layout are set before resume(), just as playVst3 makes its
        // set-up before startProcessing(). The order of steps in the two functions has to stay
        // matched, or the outputs may differ for reasons that lie in the test.
        effect.setSampleRate(static_cast<float>(s.rate));
        effect.setBlockSize(s.block);
        // Two in and two out is what the effect offers when opened, so a layout is requested for
        // the mono cases alone.
        if (s.inputs != 2 || s.outputs != 2)
        {
            EXPECT_TRUE(effect.setSpeakerArrangement(s.inputs, s.outputs));
        }
        // A fresh Transport drops what an earlier run left on this effect before the scenario's
        // own values go in.
        effect.transport = vst2host::Transport{};
        effect.transport.available = s.musicalTime;
        effect.transport.tempo = s.tempo;
        effect.resume();
        // VST 2 carries parameters as floats while playVst3 passes the double. A value such as 4.0
        // / 12.0 therefore arrives slightly rounded here, and the comparison demands that this
        // rounding makes no audible or inaudible difference.
        for (const auto& [id, value] : s.initial)
            effect.setParameter(indexOf(id), static_cast<float>(value));
        // Room for the whole run, 256 * 12 = 3072 samples per channel by default. It starts as
        // zeros, so a block the plug-in leaves unwritten reads as silence.
        Signal output(static_cast<size_t>(s.outputs),
                      std::vector<float>(static_cast<size_t>(s.block) * s.blocks));
        std::vector<float*> in(static_cast<size_t>(s.inputs)), out(static_cast<size_t>(s.outputs));
        for (int b = 0; b < s.blocks; ++b)
        {
            // Within a block the order is suspend and resume, later settings, notes, then audio.
            // playVst3 follows the same order, so a change due in the same block as a suspend
            // comes after the restart in both.
            if (b == s.suspendBlock)
            {
                effect.suspend();
                effect.resume();
            }
            if (b == s.laterBlock)
                for (const auto& [id, value] : s.later)
                    effect.setParameter(indexOf(id), static_cast<float>(value));
            // 0x90 is a note-on on the first MIDI channel. Its velocity of 100 corresponds to the
            // 100 / 127.0f that playVst3 sends.
            for (const Note& note : s.notes)
                if (note.block == b)
                    effect.queueMidi({vst2host::makeMidiEvent(note.offset, 0x90,
                                                              static_cast<uint8_t>(note.pitch),
                                                              100)});
            // The VST 2 call takes non-const input pointers, hence the cast. Block b starts at b *
            // block, so block 3 of 256 samples starts at 768; the input must hold at least block *
            // blocks samples and may be longer.
            for (int32 c = 0; c < s.inputs; ++c)
                in[c] = const_cast<float*>(input[c].data()) + static_cast<size_t>(b) * s.block;
            for (int32 c = 0; c < s.outputs; ++c)
                out[c] = output[c].data() + static_cast<size_t>(b) * s.block;
            effect.process(in.data(), out.data(), s.block);
        }
        return output;
    }

    /** Plays the scenario through the VST 3 interfaces. */
    Signal playVst3(const Scenario& s, const Signal& input)
    {
        std::string error;
        auto instance = offlinehost::PluginInstance::create(module, error);
        EXPECT_TRUE(instance) << error;
        // EXPECT does not stop the function, so null is caught here. The empty signal then fails
        // the channel count check of the caller, whose loops are bounded by both sizes.
        if (!instance)
            return {};
        if (s.inputs != 2 || s.outputs != 2)
        {
            // The bus layout goes first, because setupProcessing and the buffers prepared later
            // depend on it.
            EXPECT_EQ(instance->setBusArrangements({arrangement(s.inputs)},
                                                   {arrangement(s.outputs)}),
                      kResultOk);
        }
        EXPECT_EQ(instance->setupProcessing(s.rate, s.block, kRealtime), kResultOk);
        EXPECT_EQ(instance->startProcessing(), kResultOk);
        // Matches transport.available on the VST 2 side: a scenario without musical time sets
        // neither tempo nor position here.
        if (s.musicalTime)
        {
            instance->setTempo(s.tempo);
            instance->setMusicalPosition(0.0);
        }
        for (const auto& [id, value] : s.initial)
            instance->setParameter(id, value);
        // These buffers hold a single block, so samples are copied in and out around the process
        // call, whereas playVst2 points straight into the signals.
        offlinehost::AudioBuffers in, out;
        instance->prepareBuffers(in, out);
        Signal output(static_cast<size_t>(s.outputs),
                      std::vector<float>(static_cast<size_t>(s.block) * s.blocks));
        for (int b = 0; b < s.blocks; ++b)
        {
            if (b == s.suspendBlock)
            {
                // The VST 3 counterpart of suspend() and resume() at the same block.
                instance->stopProcessing();
                instance->startProcessing();
            }
            if (b == s.laterBlock)
                for (const auto& [id, value] : s.later)
                    instance->setParameter(id, value);
            for (const Note& note : s.notes)
                if (note.block == b)
                    instance->inputEvents().addNoteOn(note.offset, note.pitch, 100 / 127.0f);
            for (int32 c = 0; c < s.inputs; ++c)
                std::memcpy(in.channel(0, c), input[c].data() + static_cast<size_t>(b) * s.block,
                            sizeof(float) * s.block);
            EXPECT_EQ(instance->process(in, out, s.block), kResultOk);
            for (int32 c = 0; c < s.outputs; ++c)
                std::memcpy(output[c].data() + static_cast<size_t>(b) * s.block,
                            out.channel(0, c), sizeof(float) * s.block);
        }
        instance->stopProcessing();
        return output;
    }

    /** Both hosts, and the check that they agree to the last bit. */
    Signal expectSameAsVst3(const Scenario& s) { return expectSameAsVst3(s, s); }

    /** The same with the values each host sends written separately: vst2 as the VST 2
        host passes them to setParameter, vst3 as the VST 3 host's normalised values. */
    Signal expectSameAsVst3(const Scenario& vst2Scenario, const Scenario& vst3Scenario)
    {
        SCOPED_TRACE(vst2Scenario.name);
        // One input serves both runs and is sized from the VST 2 scenario. The two scenarios must
        // therefore agree in channels, rate, block and blocks, or the VST 3 run would read beyond
        // it; their settings are what may differ.
        const Signal input = testInput(
            vst2Scenario.inputs, static_cast<size_t>(vst2Scenario.block) * vst2Scenario.blocks,
            vst2Scenario.rate);
        auto effect = openVst2();
        if (!effect)
            return {};
        const Signal vst2 = playVst2(*effect, vst2Scenario, input);
        const Signal vst3 = playVst3(vst3Scenario, input);
        // A differing channel count is reported without stopping, so the loop below runs over the
        // channels that both outputs have.
        EXPECT_EQ(vst2.size(), vst3.size());
        for (size_t c = 0; c < vst2.size() && c < vst3.size(); ++c)
            for (size_t n = 0; n < vst2[c].size(); ++n)
                if (vst2[c][n] != vst3[c][n])
                {
                    // One report per channel is enough: the break leaves the sample loop and goes
                    // on with the next channel. The comparison has no tolerance, and a NaN on
                    // either side counts as a difference because NaN is unequal even to itself.
                    ADD_FAILURE() << "channel " << c << " differs first at sample " << n << ": "
                                  << vst2[c][n] << " through VST 2, " << vst3[c][n]
                                  << " through VST 3";
                    break;
                }
        // Handed back so that a test can also compare two scenarios with each other, which shows
        // that a setting had an effect at all.
        return vst2;
    }

    // One differing sample is enough, and so is a differing length or channel count.
    static bool differ(const Signal& a, const Signal& b) { return a != b; }

    // Members are destroyed in reverse order, so the effect goes while the module is still held.
    std::shared_ptr<offlinehost::PluginModule> module;
    std::unique_ptr<Vst2Plugin> plugin;
    // Position is the VST 2 index, content the VST 3 id; indexOf searches it.
    std::vector<ParamID> ids;
};

} // namespace

TEST_F(VeltraneVst2Test, OffersOnePluginWithTheVeltraneIdentity)
{
    const vst2::AEffect* e = plugin->effect();
    EXPECT_EQ(plugin->entryName(), "VSTPluginMain");
    EXPECT_EQ(e->uniqueID, vst2::fourCharCode('Q', 'M', 'v', '3'));
    // Pins the packing of fourCharCode itself: 'Q' is 0x51, 'M' 0x4D, 'v' 0x76 and '3' 0x33, with
    // the first character in the highest byte. Hosts recognise a plug-in in saved projects by this
    // number.
    EXPECT_EQ(e->uniqueID, 0x514D7633);
    EXPECT_EQ(plugin->effectName(), "Veltrane");
    EXPECT_EQ(plugin->productString(), "Veltrane");
    EXPECT_EQ(plugin->vendorString(), "Quellmark, Inc.");
    EXPECT_EQ(plugin->category(), vst2::kPlugCategEffect);
    EXPECT_EQ(e->version, 1000); // "1.0.0.0"
    EXPECT_EQ(e->numPrograms, 1);
    // The meters are among these, since hosts read them back by index like the other parameters.
    EXPECT_EQ(e->numParams, 22);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_TRUE(e->flags & vst2::effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & vst2::effFlagsProgramChunks);

    // The editor flag follows whether the controller makes an editor.
    std::string error;
    auto reference = offlinehost::PluginInstance::create(module, error);
    ASSERT_TRUE(reference) << error;
    EXPECT_EQ(plugin->hasEditor(), reference->createView("editor") != nullptr);
}

TEST_F(VeltraneVst2Test, ParameterTextsComeFromTheControllerWithinEightCharacters)
{
    // The expected names and displays are the controller's texts cut to eight characters, so both
    // frequencies read "Frequenc". Values show the scaling as well: 0.25 of LFO Amount reads -050,
    // which is -100 + 0.25 * 200.
    constexpr struct
    {
        ParamID id;
        float value;
        const char* name;
        const char* display;
        const char* label;
    } kTexts[] = {
        {kFrequency1Id, 0.5f, "Frequenc", "2.00k", ""},
        {kFrequency2Id, 0.0f, "Frequenc", "20.0", ""},
        {kResonance1Id, 1.0f, "Resonanc", "100", ""},
        {kType1Id, 1.0f, "Type 1", "-bypasse", ""},
        {kType2Id, 0.5f, "Type 2", "2 pole n", ""},
        {kLfoAmount1Id, 0.25f, "LFO Amou", "-050", "%"},
        {kLfoPhaseId, 1.0f, "LFO Phas", "360", "deg"},
        {kLfoShapeId, 1.0f, "LFO Shap", "pattern ", ""},
        {kLfoSyncId, 0.0f, "LFO Sync", "Off", ""},
        {kLfoRateId, 0.5f, "LFO Rate", "50.0", ""}, // unsynced now: hertz
        {kRoutingId, 0.5f, "Routing", "Parallel", ""},
        {kEnvAttackId, 0.0f, "Envelope", "000", ""},
        {kMeterOutLId, 0.0f, "Out L", "0.0000", ""},
    };
    // The rows share one effect and what a row sets stays set, so their order matters: LFO Sync is
    // switched off in the row before LFO Rate, whose text depends on it.
    for (const auto& c : kTexts)
    {
        SCOPED_TRACE(c.name);
        const int32 index = indexOf(c.id);
        ASSERT_GE(index, 0);
        plugin->setParameter(index, c.value);
        plugin->editIdle(); // the controller learns the value (and the sync flag)
        const auto name = plugin->paramName(index);
        const auto display = plugin->paramDisplay(index);
        const auto label = plugin->paramLabel(index);
        EXPECT_EQ(name.text, c.name);
        EXPECT_EQ(display.text, c.display);
        EXPECT_EQ(label.text, c.label);
        EXPECT_TRUE(name.withinLimit && display.withinLimit && label.withinLimit);
    }

    // LFO Sync on, set by the host: the rate shows note values once the controller knows.
    plugin->setParameter(indexOf(kLfoSyncId), 1.0f);
    // Sync and rate are both set before the one idle call, so the text is read with the new flag
    // in place. Trailing blanks belong to the expected text.
    plugin->setParameter(indexOf(kLfoRateId), 0.45f);
    plugin->editIdle();
    EXPECT_EQ(plugin->paramDisplay(indexOf(kLfoRateId)).text, "1/4  ");
    EXPECT_FALSE(plugin->canBeAutomated(indexOf(kMeterInLId)));
    EXPECT_TRUE(plugin->canBeAutomated(indexOf(kSaturationId)));
}

namespace {

// Where a host finds the fields of VstParameterProperties: three floats, the 64-byte label,
// the flags and four 32-bit integers, in the interface's own layout.
constexpr size_t kStepFloatAt = 0;
// The offsets are plain numbers rather than offsetof, so a change in the struct's layout makes the
// checks fail instead of moving along with it.
constexpr size_t kSmallStepFloatAt = 4;
constexpr size_t kLargeStepFloatAt = 8;
constexpr size_t kLabelAt = 12;
// The floats end at 12, and the label's 64 bytes bring the flags to 76. Their 4 bytes put the
// integers at 80, and these end at 96.
constexpr size_t kFlagsAt = 76;
constexpr size_t kIntegersAt = 80; // minInteger, maxInteger, stepInteger, largeStepInteger

// Copying the bytes avoids reading through a pointer of the wrong type or alignment. T has to be
// trivially copyable, and at + sizeof(T) must lie within the bytes.
template <typename T>
T fieldAt(const std::vector<unsigned char>& bytes, size_t at)
{
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

/** The properties of a parameter as the bytes the host's struct holds afterwards; the
    struct is filled with garbage first, as a host's stack may be. */
std::vector<unsigned char> propertiesBytes(Vst2Plugin& effect, int32 index)
{
    // With this fill, a field the plug-in leaves alone reads as 0xCDCDCDCD and not as zero, so a
    // later check for zero proves that it was written.
    std::vector<unsigned char> bytes(sizeof(vst2::VstParameterProperties), 0xCD);
    EXPECT_EQ(effect.dispatch(vst2::effGetParameterProperties, index, 0, bytes.data()), 1);
    return bytes;
}

/** The value a host that follows the declared properties passes to setParameter for the
    entry-th step of a parameter: the declared range's lower end plus that many declared
    steps, either scaled at once or added one nudge at a time. Without declared steps a
    host moves by a hundredth of the range. */
float hostValueForStep(const vst2::VstParameterProperties& p, int steps, bool nudged)
{
    // An integer range replaces 0 to 1 altogether. Had a 13-entry list declared 0 to 12 with an
    // integer step of 1, entry 3 would come out as 3.0; with a float step of 1/12 it comes out as
    // 0.25.
    float lower = 0.0f, upper = 1.0f;
    if (p.flags & vst2::kVstParameterUsesIntegerMinMax)
    {
        lower = static_cast<float>(p.minInteger);
        upper = static_cast<float>(p.maxInteger);
    }
    // The hundredth stays when neither step flag is set; if both are, the integer step wins.
    float step = (upper - lower) / 100.0f;
    if (p.flags & vst2::kVstParameterUsesIntStep)
        step = static_cast<float>(p.stepInteger);
    else if (p.flags & vst2::kVstParameterUsesFloatStep)
        step = p.stepFloat;
    if (!nudged)
        return lower + static_cast<float>(steps) * step;
    // Repeated addition gathers rounding errors, as it does in a host that moves a knob step by
    // step. Twelve additions of 1/12 may end slightly beside 1.0, and setParameter must still find
    // the last entry.
    float value = lower;
    for (int n = 0; n < steps; ++n)
        value += step;
    return value;
}

// The lists' entries, cut to the 8 characters of effGetParamDisplay.
const std::vector<std::string> kFilterTypeEntries = {
    "2 pole L", "3 pole L", "4 pole L", "2 pole H", "4 pole H", "4 pole B", "2 pole n",
    "LP20",     "HP20",     "914 BP",   "'pod LP",  "VCA",      "-bypasse"};
// The last four read the same once cut, so the display cannot tell them apart; the check of
// getParameter does that.
const std::vector<std::string> kLfoShapeEntries = {
    "sine",     "triangle", "ramp up",  "ramp dow", "square",   "33% puls",
    "25% puls", "spike",    "pattern ", "pattern ", "pattern ", "pattern "};
// Three entries lie two steps apart, at 0, 0.5 and 1.
const std::vector<std::string> kRoutingEntries = {"Series", "Parallel", "Stereo"};

} // namespace

TEST_F(VeltraneVst2Test, PropertiesDeclareStepsWithinTheZeroToOneOfSetParameter)
{
    constexpr int32 kSwitch = vst2::kVstParameterIsSwitch;
    constexpr int32 kFloatStep = vst2::kVstParameterUsesFloatStep;
    // The step of a list is one divided by its entries less one: 13 filter types give 1/12, 12 LFO
    // shapes 1/11 and 3 routings 0.5. Continuous parameters and the on/off switch declare none.
    constexpr struct
    {
        ParamID id;
        const char* label;
        int32 flags;
        float step; // the step's fraction of 0 to 1, where one is declared
    } kCases[] = {
        {kFrequency1Id, "Frequency 1", 0, 0.0f},
        {kResonance2Id, "Resonance 2", 0, 0.0f},
        {kSaturationId, "Saturation", 0, 0.0f},
        {kMeterOutLId, "Out L", 0, 0.0f},
        {kLfoSyncId, "LFO Sync", kSwitch, 0.0f},
        {kType1Id, "Type 1", kFloatStep, 1.0f / 12.0f},
        {kType2Id, "Type 2", kFloatStep, 1.0f / 12.0f},
        {kLfoShapeId, "LFO Shape", kFloatStep, 1.0f / 11.0f},
        {kRoutingId, "Routing", kFloatStep, 0.5f},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.label);
        const std::vector<unsigned char> bytes = propertiesBytes(*plugin, indexOf(c.id));
        // The whole word is compared, so an additional flag fails as surely as an absent one.
        EXPECT_EQ(fieldAt<int32>(bytes, kFlagsAt), c.flags);
        // The label has room for the full title, unlike the eight characters of the parameter
        // name. The garbage fill holds no zero byte, so the plug-in must also have written the
        // terminator.
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + kLabelAt), c.label);
        // No integer range: hosts would take it for the range of setParameter's values.
        for (size_t at = kIntegersAt; at < kIntegersAt + 16; at += 4)
            EXPECT_EQ(fieldAt<int32>(bytes, at), 0) << "integer at byte " << at;
        // Small, normal and large steps are equal, so whichever one a host uses moves a list by
        // one entry.
        EXPECT_EQ(fieldAt<float>(bytes, kStepFloatAt), c.step);
        EXPECT_EQ(fieldAt<float>(bytes, kSmallStepFloatAt), c.step);
        EXPECT_EQ(fieldAt<float>(bytes, kLargeStepFloatAt), c.step);
    }
}

TEST_F(VeltraneVst2Test, AHostFollowingTheDeclaredPropertiesLandsOnTheEntryItMeant)
{
    const struct
    {
        ParamID id;
        const char* title;
        const std::vector<std::string>& entries;
    } kLists[] = {
        {kType1Id, "Type 1", kFilterTypeEntries},
        {kType2Id, "Type 2", kFilterTypeEntries},
        {kLfoShapeId, "LFO Shape", kLfoShapeEntries},
        {kRoutingId, "Routing", kRoutingEntries},
    };
    for (const auto& list : kLists)
        for (bool nudged : {false, true})
        {
            const int32 index = indexOf(list.id);
            vst2::VstParameterProperties properties{};
            ASSERT_EQ(plugin->dispatch(vst2::effGetParameterProperties, index, 0, &properties), 1);
            // The highest index, not the count: 13 entries give 12, which is also the number of
            // steps from 0 to 1.
            const int last = static_cast<int>(list.entries.size()) - 1;
            for (int entry = 0; entry <= last; ++entry)
            {
                SCOPED_TRACE(testing::Message() << list.title << ", entry " << entry
                                                << (nudged ? ", nudged" : ", scaled"));
                plugin->setParameter(index, hostValueForStep(properties, entry, nudged));
                plugin->editIdle();
                EXPECT_EQ(plugin->paramDisplay(index).text, list.entries[entry]);
                // Neighbouring entries lie at least 1/12, about 0.083, apart, so this tolerance
                // absorbs the rounding of nudged steps without accepting the wrong entry.
                EXPECT_NEAR(plugin->getParameter(index), static_cast<float>(entry) / last, 1e-6f);
            }
        }

    // Sound: Type 1 set through the declared steps plays what the VST 3 processor plays
    // at that entry's normalised value; below the last entry it is no bypass.
    vst2::VstParameterProperties properties{};
    ASSERT_EQ(plugin->dispatch(vst2::effGetParameterProperties, indexOf(kType1Id), 0, &properties),
              1);
    // The reference for a bypassed first filter; the loop below compares the other entries with
    // it.
    Scenario bypassed = scenario("-bypassed-", 44100.0, 256, 2, 2, {{kType1Id, 1.0}});
    const Signal bypassedOutput = expectSameAsVst3(bypassed);
    for (int entry = 0; entry <= 12; ++entry)
    {
        // Both scenarios keep a pointer into this string, so it is declared before them and
        // outlives them within the pass.
        const std::string name = "Type 1 = " + kFilterTypeEntries[entry];
        const Scenario vst2Side =
            scenario(name.c_str(), 44100.0, 256, 2, 2,
                     {{kType1Id, hostValueForStep(properties, entry, true)},
                      {kFrequency1Id, 0.45},
                      {kResonance1Id, 0.6}});
        // The VST 3 side gets the exact fraction while the VST 2 side gets the sum of nudged
        // floats, so equal output means both landed on the same filter type.
        const Scenario vst3Side = scenario(name.c_str(), 44100.0, 256, 2, 2,
                                           {{kType1Id, entry / 12.0},
                                            {kFrequency1Id, 0.45},
                                            {kResonance1Id, 0.6}});
        const Signal output = expectSameAsVst3(vst2Side, vst3Side);
        // Entry 12 is the bypass itself and is left out of the check for a difference.
        if (entry < 12)
        {
            EXPECT_TRUE(differ(output, bypassedOutput)) << name << " sounds bypassed";
        }
    }
}

TEST_F(VeltraneVst2Test, ProcessesLikeTheVst3ProcessorSampleForSample)
{
    // Fractions of 12 pick an entry of the filter list: 2.0 / 12.0 is entry 2, "4 pole L", and 6.0
    // / 12.0 is entry 6, "2 pole n". The set spans blocks from 1 to 4096 samples, rates from 22.05
    // to 192 kHz, and mono as well as stereo layouts.
    const Scenario kScenarios[] = {
        scenario("defaults, stereo"),
        scenario("bypassed filters pass the input", 44100.0, 256, 2, 2,
                 {{kType1Id, 1.0}, {kType2Id, 1.0}}),
        scenario("ladder and notch in parallel, automated", 48000.0, 128, 2, 2,
                 {{kType1Id, 2.0 / 12.0}, {kType2Id, 6.0 / 12.0}, {kRoutingId, 0.5},
                  {kResonance1Id, 0.7}, {kSaturationId, 0.4}},
                 {{kFrequency1Id, 0.3}, {kFrequency2Id, 0.8}, {kLfoAmount1Id, 0.9}}),
        scenario("mono to stereo", 44100.0, 200, 1, 2, {{kType1Id, 4.0 / 12.0}, {kRoutingId, 1.0}}),
        scenario("mono to mono", 44100.0, 64, 1, 1, {{kType1Id, 8.0 / 12.0}, {kResonance1Id, 0.5}}),
        scenario("free-running LFO, envelope", 96000.0, 512, 2, 2,
                 {{kLfoSyncId, 0.0}, {kLfoRateId, 0.2}, {kLfoAmount1Id, 1.0},
                  {kEnvAmount2Id, 0.0}, {kEnvAttackId, 0.3}}),
        withBlocks(scenario("one-sample blocks", 22050.0, 1, 2, 2, {{kType1Id, 3.0 / 12.0}}), 600),
        scenario("odd blocks at 88.2 kHz", 88200.0, 33, 2, 2, {{kType2Id, 9.0 / 12.0}}),
        withBlocks(scenario("4096-sample blocks at 192 kHz", 192000.0, 4096, 2, 2,
                            {{kType1Id, 10.0 / 12.0}, {kType2Id, 7.0 / 12.0}},
                            {{kFrequency1Id, 0.2}}),
                   3, 1),
    };
    for (const Scenario& s : kScenarios)
        expectSameAsVst3(s);
}

TEST_F(VeltraneVst2Test, TempoAndPositionFromTimeInfoDriveTheSyncedLfo)
{
    Scenario s = scenario("synced LFO at 90 bpm", 48000.0, 256, 2, 2,
                          {{kLfoSyncId, 1.0}, {kLfoRateId, 5.0 / 18.0}, {kLfoAmount1Id, 1.0},
                           {kType1Id, 2.0 / 12.0}, {kFrequency1Id, 0.4}, {kResonance1Id, 0.6}});
    // Without this flag neither host would pass on the tempo set below.
    s.musicalTime = true;
    s.tempo = 90.0;
    // 40 blocks of 256 samples at 48 kHz last 0.213 s, which is 0.32 of a beat at 90 bpm and 0.64
    // at 180. The default 12 blocks would leave the LFO far less time to drift apart.
    s.blocks = 40;
    const Signal slow = expectSameAsVst3(s);
    s.name = "synced LFO at 180 bpm";
    s.tempo = 180.0;
    const Signal fast = expectSameAsVst3(s);
    // Agreement between the hosts would also hold if both routes ignored the tempo; this check
    // rules that out.
    EXPECT_TRUE(differ(slow, fast)) << "the tempo from the host's time info changed nothing";
}

TEST_F(VeltraneVst2Test, NoteEventsRetuneLikeVst3Notes)
{
    Scenario s = scenario("notes", 44100.0, 256, 2, 2,
                          {{kType1Id, 2.0 / 12.0}, {kResonance1Id, 0.8}, {kFrequency1Id, 0.35}});
    const Signal without = expectSameAsVst3(s);
    s.name = "notes at offsets 0, 17 and 255";
    // Block, offset and pitch: with blocks of 256 the notes fall on samples 512, 1297 and 2303,
    // covering the first sample of a block, one inside and the last.
    s.notes = {{2, 0, 72}, {5, 17, 48}, {8, 255, 84}};
    const Signal with = expectSameAsVst3(s);
    EXPECT_TRUE(differ(without, with)) << "note-on events did not reach the engine";
}

TEST_F(VeltraneVst2Test, MetersComeBackAsParameters)
{
    Scenario s = scenario("meters");
    s.blocks = 20;
    auto effect = openVst2();
    ASSERT_TRUE(effect);
    playVst2(*effect, s, testInput(2, static_cast<size_t>(s.block) * s.blocks, s.rate));
    // Both input channels carry signal, so the left and right meters alike have to have risen
    // after the last block.
    for (ParamID id : {kMeterInLId, kMeterInRId, kMeterOutLId, kMeterOutRId})
        EXPECT_GT(effect->getParameter(indexOf(id)), 0.0f) << "meter " << id;
}

TEST_F(VeltraneVst2Test, SuspendAndResumeMapToDeactivationAndActivation)
{
    Scenario s = scenario("suspended and resumed after four blocks", 44100.0, 128, 2, 2,
                          {{kType1Id, 3.0 / 12.0}, {kLfoSyncId, 0.0}, {kLfoAmount1Id, 0.8}});
    // The break comes at sample 4 * 128 = 512. A free-running LFO and a filter with memory make it
    // audible if one route keeps state across the break that the other clears.
    s.suspendBlock = 4;
    expectSameAsVst3(s);

    // Suspended, a host that plays on hears silence.
    const Signal input = testInput(2, 512, 44100.0);
    // Resumed first, so that the silence is that of an effect that was active and then suspended,
    // not of one that has yet to start.
    plugin->resume();
    plugin->suspend();
    for (const auto& channel : plugin->processAll(input, 128))
        for (float v : channel)
            ASSERT_EQ(v, 0.0f);
}

TEST_F(VeltraneVst2Test, MissingOutputBuffersGiveSilenceWithoutTouchingThem)
{
    // Host blocks longer than the set-up: the later parts would offset the missing buffer.
    plugin->setBlockSize(64);
    // The calls below pass 150 samples against a set-up of 64, which makes parts of 64, 64 and 22,
    // starting at 0, 64 and 128.
    plugin->resume();
    Signal input = testInput(2, 150, 44100.0);
    float* inputs[2] = {input[0].data(), input[1].data()};
    // Filled with ones, so the zeros expected below must have been written by the plug-in.
    std::vector<float> left(150, 1.0f);
    float* leftOnly[2] = {left.data(), nullptr};

    // First no array of outputs at all, then an array whose right channel is null. In the second
    // case the left channel has to be silenced over its full length although its buffer is there.
    plugin->process(inputs, nullptr, 150);
    plugin->process(inputs, leftOnly, 150);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_EQ(left[n], 0.0f) << "sample " << n;
}

TEST_F(VeltraneVst2Test, ChunkRoundTripRestoresSoundAndParameters)
{
    Scenario s = scenario("settings to keep", 44100.0, 256, 2, 2,
                          {{kType1Id, 5.0 / 12.0}, {kFrequency1Id, 0.62}, {kResonance1Id, 0.45},
                           {kRoutingId, 1.0}, {kSaturationId, 0.3}, {kLfoSyncId, 0.0}});
    // playVst2 uses the first 2 * 256 = 512 samples of the input; the full 2048 serve the
    // comparison after the chunk is restored.
    s.blocks = 2;
    const Signal input = testInput(2, 256 * 8, 44100.0);
    playVst2(*plugin, s, input);
    const std::vector<uint8_t> chunk = plugin->getChunk();
    // Stops the test before parsing if the chunk cannot even hold its own framing and one 172-byte
    // record.
    ASSERT_GE(chunk.size(), vst2::kStateChunkOverhead + 172);

    vst2::StateChunkParts parts;
    TUID processorId;
    VeltraneProcessorUID.toTUID(processorId);
    ASSERT_TRUE(vst2::parseStateChunk(chunk.data(), chunk.size(), processorId, parts));
    EXPECT_EQ(parts.processorSize, 172u);            // the parameter record
    EXPECT_EQ(parts.controllerSize, 172u + 9u + 1u); // the record and "(unnamed)"

    // A fresh instance takes the chunk: its parameters follow, and it sounds like a
    // fresh VST 3 processor given the chunk's processor state.
    auto restored = openVst2();
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->setChunk(chunk));
    for (int32 i = 0; i < plugin->numParams(); ++i)
    {
        // Meters are left out because they follow the sound played, and the restored effect has
        // played nothing yet.
        if (ids[i] < kMeterInLId)
        {
            EXPECT_EQ(restored->getParameter(i), plugin->getParameter(i)) << "parameter " << i;
        }
    }
    // Compared byte for byte before playing, so saving a restored effect loses and adds nothing.
    EXPECT_EQ(restored->getChunk(), chunk);
    // No rate or block size is set on this effect, so the comparison relies on those it was opened
    // with agreeing with the 44100 Hz and 256 samples given to the reference.
    restored->resume();
    const Signal fromChunk = restored->processAll(input, 256);

    std::string error;
    auto reference = offlinehost::PluginInstance::create(module, error);
    ASSERT_TRUE(reference) << error;
    // The state goes in before set-up and start, so the first block already plays with it. The
    // controller's part is not handed over, as the sound must depend on the processor's part
    // alone.
    ASSERT_EQ(reference->setProcessorState(offlinehost::Bytes(
                  parts.processorState, parts.processorState + parts.processorSize)),
              kResultOk);
    ASSERT_EQ(reference->setupProcessing(44100.0, 256, kRealtime), kResultOk);
    ASSERT_EQ(reference->startProcessing(), kResultOk);
    offlinehost::AudioBuffers in, out;
    reference->prepareBuffers(in, out);
    // The input is 8 * 256 samples long, so the last copy ends exactly at its end.
    for (size_t start = 0; start < input[0].size(); start += 256)
    {
        for (int32 c = 0; c < 2; ++c)
            std::memcpy(in.channel(0, c), input[c].data() + start, sizeof(float) * 256);
        ASSERT_EQ(reference->process(in, out, 256), kResultOk);
        // memcmp compares the bits, which is stricter than the comparison in expectSameAsVst3:
        // here 0.0 and -0.0 count as different.
        for (int32 c = 0; c < 2; ++c)
            ASSERT_EQ(std::memcmp(out.channel(0, c), fromChunk[c].data() + start,
                                  sizeof(float) * 256),
                      0)
                << "channel " << c << ", block at " << start;
    }
}

TEST_F(VeltraneVst2Test, GarbageChunksAreRefusedWithoutHarm)
{
    // A value set on purpose, so that a refused chunk which still resets the parameters would be
    // noticed.
    plugin->setParameter(indexOf(kFrequency1Id), 0.7f);
    plugin->resume();
    const Signal input = testInput(2, 1024, 44100.0);
    plugin->processAll(input, 256);
    const std::vector<uint8_t> good = plugin->getChunk();

    // A container that is valid but whose processor part is a short record.
    TUID processorId;
    VeltraneProcessorUID.toTUID(processorId);
    // 100 bytes stand where the record takes 172. The container carries the right class id, so the
    // refusal has to come from the processor's part and not from the framing.
    const std::vector<uint8_t> shortRecord(100, 0x11);
    const std::vector<uint8_t> shortState =
        vst2::buildStateChunk(processorId, shortRecord.data(), 100, nullptr, 0);
    std::vector<uint8_t> random(500);
    // A fixed pattern, not a random source, so a failure can be repeated: byte 0 is 7, and byte 8
    // is 1055 ^ 1 = 1054, cut to 30.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<uint8_t>((i * 131 + 7) ^ (i >> 3));
    std::vector<uint8_t> otherClass = good;
    // XOR with a non-zero value changes the byte whatever it held, and the rest of the chunk stays
    // as it was.
    otherClass[10] ^= 0x5A;
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);

    const std::pair<const char*, std::vector<uint8_t>> kGarbage[] = {
        {"empty", {}},          {"random bytes", random}, {"another class", otherClass},
        {"cut short", cut},     {"short record", shortState},
    };
    for (const auto& [name, bytes] : kGarbage)
    {
        // The cases run one after another on the same effect, so each refusal must leave it fit
        // for the next.
        SCOPED_TRACE(name);
        EXPECT_FALSE(plugin->setChunk(bytes));
        EXPECT_FLOAT_EQ(plugin->getParameter(indexOf(kFrequency1Id)), 0.7f);
        // An unchanged chunk shows that nothing was applied before the refusal, in the processor's
        // part or the controller's.
        EXPECT_EQ(plugin->getChunk(), good);
    }
    // The effect is still resumed from above, so this plays on through whatever the refused chunks
    // left behind; a damaged filter state would tend to show as NaN or infinity.
    const Signal after = plugin->processAll(input, 256);
    for (float v : after[0])
        ASSERT_TRUE(std::isfinite(v));
}
