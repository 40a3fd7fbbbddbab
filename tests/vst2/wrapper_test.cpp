// The VST 2 wrapper on a small fake VST 3 effect whose halves report what reaches them:
// what a VST 2 host sees, and what the processor and the controller get from it.
#include "FakeVst3Effect.h"
#include "Vst2Host.h"
#include "vst2/Vst2StateChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

using namespace vst2host;
using namespace fakeeffect;
using Steinberg::Vst::Event;
using Steinberg::Vst::ProcessContext;

namespace {

// Drives the wrapper as a VST 2 host would and checks both ends of it: the answers and reports on
// `plugin`, and what the fake's halves wrote down in probe(). That record is shared and outlives a
// plug-in, so it is reset before each test, and some tests clear single logs to see just what the
// next call adds. Order matters: audio runs after resume(), a value set by the host reaches the
// processor with the next play(), and the controller gets it at editIdle().
class WrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset comes before opening, so that what the fake records while being opened belongs to
        // this test.
        resetProbe();
        open();
    }

    // Can be called again in a test to reopen the effect with changed probe settings, because the
    // probe is not reset here. It returns void because ASSERT_TRUE needs that. A failure in
    // SetUp() skips the test body, while a failure in a call from a test body ends just this
    // function.
    void open()
    {
        // The old plug-in goes first. Assigning over it would create the new one while the old one
        // still lived, and both would report to the same probe.
        plugin.reset();
        std::string error;
        plugin = Vst2Plugin::open(&fakeeffect::entry, &error);
        ASSERT_TRUE(plugin) << error;
    }

    /** One block of a ramp through the effect; returns the outputs. */
    std::vector<std::vector<float>> play(int32_t frames)
    {
        // The channel count is read from the effect record at each call, so the input follows a
        // speaker arrangement set earlier in the test.
        std::vector<std::vector<float>> input(plugin->effect()->numInputs,
                                              std::vector<float>(frames));
        // Each channel gets the same ramp. It starts at 0.001 rather than 0, so even the first
        // sample shows the gain, and frame 149 holds 0.150.
        for (auto& channel : input)
            for (int32_t n = 0; n < frames; ++n)
                channel[n] = 0.001f * static_cast<float>(n + 1);
        return plugin->processAll(input, frames);
    }

    // Searches the whole log in any order, so an older set counts as well; tests clear
    // controllerSets first where the moment matters. The tolerance covers values that passed
    // through a float: 0.4f widened to double is not exactly 0.4.
    bool controllerGot(Steinberg::Vst::ParamID id, double value) const
    {
        for (const auto& [setId, setValue] : probe().controllerSets)
            if (setId == id && std::fabs(setValue - value) < 1e-6)
                return true;
        return false;
    }

    std::unique_ptr<Vst2Plugin> plugin;
};

} // namespace

TEST_F(WrapperTest, PresentsTheClassAsAnEffectRecord)
{
    const vst2::AEffect* e = plugin->effect();
    EXPECT_EQ(e->magic, vst2::fourCharCode('V', 's', 't', 'P'));
    EXPECT_EQ(e->uniqueID, 0x466B3233); // 'Fk23', first character most significant
    EXPECT_EQ(e->version, 2345);        // class version "2.3.4.5"
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Compared as a whole, so an extra flag fails as much as a missing one.
    EXPECT_EQ(e->flags, vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks);
    EXPECT_EQ(plugin->effectName(), "Fake Gain");
    EXPECT_EQ(plugin->productString(), "Fake Gain");
    EXPECT_EQ(plugin->vendorString(), "Fake Audio Makers");
    EXPECT_EQ(plugin->vendorVersion(), 2345);
    EXPECT_EQ(plugin->category(), vst2::kPlugCategEffect);
    EXPECT_EQ(plugin->vstVersion(), 2400);

    // The three answers of canDo: 1 for yes, -1 for a definite no, and 0 for a string the wrapper
    // does not know, as with "somethingNew".
    constexpr struct
    {
        const char* what;
        int32_t answer;
    } kCanDo[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", 1},
        {"1in1out", 1},          {"1in2out", 1},             {"2in2out", 1},
        {"2in1out", -1},         {"sendVstEvents", -1},      {"bypass", -1},
        {"offline", -1},         {"somethingNew", 0},
    };
    for (const auto& c : kCanDo)
        EXPECT_EQ(plugin->canDo(c.what), c.answer) << c.what;
}

TEST_F(WrapperTest, ParameterTextsStayWithinTheInterfaceLimits)
{
    constexpr struct
    {
        int32_t opcode;
        int32_t index;
        const char* text;
    } kTexts[] = {
        {vst2::effGetParamName, 0, "Gain Amo"},  {vst2::effGetParamLabel, 0, "percenta"},
        {vst2::effGetParamDisplay, 0, "0.5000"}, {vst2::effGetParamName, 1, "Mode"},
        {vst2::effGetParamDisplay, 1, "Alphabet"}, {vst2::effGetParamName, 2, "Meter"},
        {vst2::effGetParamName, 3, ""},          {vst2::effGetParamDisplay, -1, ""},
    };
    for (const auto& c : kTexts)
    {
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << ", parameter " << c.index);
        BoundedText text = c.opcode == vst2::effGetParamName    ? plugin->paramName(c.index)
                           : c.opcode == vst2::effGetParamLabel ? plugin->paramLabel(c.index)
                                                                : plugin->paramDisplay(c.index);
        EXPECT_EQ(text.text, c.text);
        EXPECT_TRUE(text.withinLimit);
    }

    // The full title goes out where the host's buffer takes 64 characters.
    vst2::VstParameterProperties properties{};
    ASSERT_EQ(plugin->dispatch(vst2::effGetParameterProperties, 0, 0, &properties), 1);
    EXPECT_STREQ(properties.label, "Gain Amount");
    ASSERT_EQ(plugin->dispatch(vst2::effGetParameterProperties, 1, 0, &properties), 1);
    // The three-entry list steps by halves of the 0 to 1 that setParameter takes.
    EXPECT_EQ(properties.flags, vst2::kVstParameterUsesFloatStep);
    EXPECT_EQ(properties.stepFloat, 0.5f);
    EXPECT_EQ(properties.maxInteger, 0);

    EXPECT_TRUE(plugin->canBeAutomated(0));
    EXPECT_FALSE(plugin->canBeAutomated(2)); // the read-only meter
}

TEST_F(WrapperTest, SetParameterReachesTheProcessorAtTheNextBlockOnly)
{
    plugin->resume();
    plugin->setParameter(0, 0.25f);
    // The host reads its value back at once, before any block has carried it to the processor.
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.25f);
    const auto output = play(64);
    // A second block without a new value shows that the change is sent once and not repeated.
    play(64);
    ASSERT_EQ(probe().changesPerBlock.size(), 2u);
    ASSERT_EQ(probe().changesPerBlock[0].size(), 1u);
    EXPECT_EQ(probe().changesPerBlock[0][0].first, kGainId);
    // 0.25 has an exact float form, so widening it to double loses nothing.
    EXPECT_DOUBLE_EQ(probe().changesPerBlock[0][0].second, 0.25);
    EXPECT_TRUE(probe().changesPerBlock[1].empty());
    // The comparison is exact, so the expected value repeats the float arithmetic of play(). Every
    // frame is checked from the first one, which shows that the gain applies from the start of the
    // block.
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(output[1][n], 0.001f * static_cast<float>(n + 1) * 0.25f);
}

TEST_F(WrapperTest, SetParameterFromAnotherThreadReachesTheControllerOnlyAtIdle)
{
    plugin->resume();
    std::thread audioThread([this] {
        plugin->setParameter(0, 0.75f);
        plugin->setParameter(1, 1.0f);
        plugin->setParameter(2, 0.9f); // read-only: ignored
    });
    // Joining first means the probe and the plug-in are read here with no other thread at work on
    // them.
    audioThread.join();
    probe().controllerSets.clear();
    probe().controllerThreads.clear();
    EXPECT_FALSE(controllerGot(kGainId, 0.75));

    // The idle call comes from the test's own thread and hands over the values the other thread
    // left behind.
    plugin->editIdle();
    EXPECT_TRUE(controllerGot(kGainId, 0.75));
    EXPECT_TRUE(controllerGot(kModeId, 1.0));
    EXPECT_FALSE(controllerGot(kMeterId, 0.9));
    for (const auto& id : probe().controllerThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // The normalised value 1.0 is the last of the three modes; the same parameter reads "Alphabet"
    // in a freshly opened effect.
    EXPECT_EQ(plugin->paramDisplay(1).text, "Gamma");
}

TEST_F(WrapperTest, MetersComeBackAsParametersAndReachTheController)
{
    plugin->resume();
    plugin->setParameter(0, 0.4f);
    play(32);
    // The fake's meter shows the gain it used, so 0.4 at index 2 has come back out of the
    // processor.
    EXPECT_FLOAT_EQ(plugin->getParameter(2), 0.4f);
    // Cleared so that a match below can come from the idle call alone.
    probe().controllerSets.clear();
    plugin->editIdle();
    EXPECT_TRUE(controllerGot(kMeterId, 0.4));
}

TEST_F(WrapperTest, ControllerEditsBecomeHostAutomationAndReachTheProcessor)
{
    plugin->resume();
    // Drops reports from opening and resuming, so the count of three belongs to the edit.
    plugin->automation.clear();
    editInController(kGainId, 0.8);
    // One edit must arrive as begin, value, end, in that order, so that a host can record it as a
    // single gesture.
    ASSERT_EQ(plugin->automation.size(), 3u);
    EXPECT_EQ(plugin->automation[0].kind, AutomationReport::kBeginEdit);
    EXPECT_EQ(plugin->automation[1].kind, AutomationReport::kAutomate);
    EXPECT_FLOAT_EQ(plugin->automation[1].value, 0.8f);
    EXPECT_EQ(plugin->automation[2].kind, AutomationReport::kEndEdit);
    // The host is told the parameter's index, 0, while the controller side names the same
    // parameter by kGainId.
    for (const auto& report : plugin->automation)
        EXPECT_EQ(report.index, 0);
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.8f);
    play(16);
    // Narrowed to float, since the value may have passed through the host's float on its way to
    // the processor.
    EXPECT_FLOAT_EQ(static_cast<float>(probe().processorGain), 0.8f);
}

TEST_F(WrapperTest, MidiNotesBecomeNoteEventsOfTheNextBlock)
{
    plugin->resume();
    // The arguments are the frame offset, the status byte and two data bytes. The low half of the
    // status is the channel counted from 0: 0x91 is a note-on and 0x81 a note-off on channel 1,
    // and 0xB0 is a controller change on channel 0.
    plugin->queueMidi({makeMidiEvent(10, 0x91, 60, 127), makeMidiEvent(20, 0x81, 60, 64),
                       makeMidiEvent(30, 0x90, 64, 0), makeMidiEvent(40, 0xB0, 7, 100)});
    play(64);
    // The second block would show events delivered twice; the loop at the end checks that all of
    // them fell in block 0.
    play(64);
    const auto& events = probe().events;
    ASSERT_EQ(events.size(), 3u); // the controller change is not a note
    EXPECT_EQ(events[0].second.type, Event::kNoteOnEvent);
    EXPECT_EQ(events[0].second.sampleOffset, 10);
    EXPECT_EQ(events[0].second.noteOn.channel, 1);
    EXPECT_EQ(events[0].second.noteOn.pitch, 60);
    EXPECT_FLOAT_EQ(events[0].second.noteOn.velocity, 1.0f);
    EXPECT_EQ(events[1].second.type, Event::kNoteOffEvent);
    EXPECT_EQ(events[1].second.sampleOffset, 20);
    // MIDI velocities 0 to 127 are scaled to 0 to 1, so 64 gives about 0.504.
    EXPECT_FLOAT_EQ(events[1].second.noteOff.velocity, 64.0f / 127.0f);
    EXPECT_EQ(events[2].second.type, Event::kNoteOffEvent); // note-on with velocity 0
    EXPECT_EQ(events[2].second.noteOff.pitch, 64);
    for (const auto& [block, e] : events)
        EXPECT_EQ(block, 0u);
}

TEST_F(WrapperTest, HostBlocksLongerThanTheSetUpRunAsSeveral)
{
    // Set before resume(), so the processor is activated with a maximum of 64 frames. The 150
    // frames played below then split into 64 + 64 + 22.
    plugin->setBlockSize(64);
    plugin->resume();
    plugin->setParameter(0, 0.3f);
    plugin->queueMidi({makeMidiEvent(10, 0x90, 60, 100), makeMidiEvent(70, 0x90, 62, 100),
                       makeMidiEvent(140, 0x90, 64, 100)});
    const auto output = play(150);
    EXPECT_EQ(probe().blockLengths, (std::vector<int32_t>{64, 64, 22}));
    ASSERT_EQ(probe().events.size(), 3u);
    constexpr size_t kBlocks[] = {0, 1, 2};
    // Offsets count from the start of the part that holds the event: 10 stays 10, 70 - 64 = 6 and
    // 140 - 128 = 12.
    constexpr int32_t kOffsets[] = {10, 6, 12};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(probe().events[i].first, kBlocks[i]);
        EXPECT_EQ(probe().events[i].second.sampleOffset, kOffsets[i]);
    }
    // The parameter change goes out with the first part and is not repeated in the later ones.
    EXPECT_EQ(probe().changesPerBlock[0].size(), 1u);
    EXPECT_TRUE(probe().changesPerBlock[1].empty());
    // The last frame lies in the third part, so the gain given with the first part still holds
    // there, and the parts are joined at the right places.
    EXPECT_EQ(output[0][149], 0.150f * 0.3f);
    // Musical time moves on with each part of the host's block.
    EXPECT_DOUBLE_EQ(probe().contexts[1].projectTimeMusic - probe().contexts[0].projectTimeMusic,
                     64.0 / 44100.0 * 2.0);
}

TEST_F(WrapperTest, TimeInfoBecomesTheProcessContext)
{
    // The middle cases drop single valid flags. The last one sets them all but makes the time info
    // unavailable, which must win: no flag may then be set in the context.
    constexpr struct
    {
        bool available, tempoValid, ppqValid, playing;
        double tempo, ppq;
    } kCases[] = {
        {true, true, true, true, 90.0, 3.5},
        {true, false, true, true, 150.0, 7.25},
        {true, true, false, false, 133.0, 1.0},
        {false, true, true, true, 100.0, 2.0},
    };
    plugin->setSampleRate(48000.0f);
    plugin->resume();
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << ", position " << c.ppq);
        // The transport keeps its values between cases, so all six fields are written each time.
        plugin->transport.available = c.available;
        plugin->transport.tempoValid = c.tempoValid;
        plugin->transport.ppqValid = c.ppqValid;
        plugin->transport.playing = c.playing;
        plugin->transport.tempo = c.tempo;
        plugin->transport.ppqPosition = c.ppq;
        play(32);
        // The processor gets a context even when the host has no time info; the sample rate in it
        // is right in that case too.
        ASSERT_TRUE(probe().contextPresent.back());
        const ProcessContext& context = probe().contexts.back();
        EXPECT_EQ(context.sampleRate, 48000.0);
        EXPECT_EQ((context.state & ProcessContext::kTempoValid) != 0, c.available && c.tempoValid);
        EXPECT_EQ((context.state & ProcessContext::kProjectTimeMusicValid) != 0,
                  c.available && c.ppqValid);
        EXPECT_EQ((context.state & ProcessContext::kPlaying) != 0, c.available && c.playing);
        // Tempo and position are compared just where their flags mark them as valid.
        if (c.available && c.tempoValid)
        {
            EXPECT_EQ(context.tempo, c.tempo);
        }
        if (c.available && c.ppqValid)
        {
            EXPECT_EQ(context.projectTimeMusic, c.ppq);
        }
    }
}

TEST_F(WrapperTest, RateBlockSizeSuspendAndResumeMapToSetupAndActivation)
{
    plugin->setSampleRate(96000.0f);
    plugin->setBlockSize(300);
    for (float invalid : {0.0f, -44100.0f, std::nanf(""), INFINITY})
        plugin->setSampleRate(invalid); // refused: the rate stays
    EXPECT_EQ(probe().setup.sampleRate, 96000.0);
    EXPECT_EQ(probe().setup.maxSamplesPerBlock, 300);
    // Wild block sizes: non-positive ones are ignored, huge ones (which an int32 would
    // truncate to a negative count) are capped; longer host blocks are split anyway.
    plugin->setBlockSize(0);
    EXPECT_EQ(probe().setup.maxSamplesPerBlock, 300);
    // Sent through dispatch because its value argument is pointer-sized. Cut to 32 bits it would
    // be 5, so a result of 65536 shows that the cap is applied to the full value.
    plugin->dispatch(vst2::effSetBlockSize, 0, (vst2::VstIntPtr(1) << 32) + 5);
    EXPECT_EQ(probe().setup.maxSamplesPerBlock, 65536);
    plugin->setBlockSize(300);
    EXPECT_EQ(probe().setup.symbolicSampleSize, Steinberg::Vst::kSample32);
    // Up to here the effect is suspended, so new rates and sizes change the set-up without
    // activating anything.
    EXPECT_TRUE(probe().activations.empty());

    plugin->resume();
    plugin->setSampleRate(44100.0f); // while resumed: suspended around the new set-up
    plugin->suspend();
    // resume() gives the first true, the rate change gives false and true, and suspend() gives the
    // last false.
    EXPECT_EQ(probe().activations, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(probe().setup.sampleRate, 44100.0);
    // The processor's activation messages reach the controller.
    EXPECT_EQ(probe().messagesReceived.size(), 4u);

    // Suspended, the effect plays silence and the processor does not run.
    const size_t blocks = probe().blockLengths.size();
    const auto output = play(16);
    EXPECT_EQ(probe().blockLengths.size(), blocks);
    for (const auto& channel : output)
        for (float v : channel)
            EXPECT_EQ(v, 0.0f);
}

TEST_F(WrapperTest, SpeakerArrangementsMapToBusArrangements)
{
    // The rows build on each other: a refused layout must leave the one before it in place, so 2
    // in, 1 out and 3 in, 3 out still report 1 and 1. The last row leaves mono in, stereo out for
    // the checks below.
    constexpr struct
    {
        int32_t inputs, outputs;
        bool accepted;
        int32_t numInputs, numOutputs;
    } kLayouts[] = {
        {1, 1, true, 1, 1},  {1, 2, true, 1, 2},  {2, 2, true, 2, 2}, {1, 1, true, 1, 1},
        {2, 1, false, 1, 1}, {3, 3, false, 1, 1}, {1, 2, true, 1, 2},
    };
    for (const auto& c : kLayouts)
    {
        SCOPED_TRACE(testing::Message() << c.inputs << " in, " << c.outputs << " out");
        EXPECT_EQ(plugin->setSpeakerArrangement(c.inputs, c.outputs), c.accepted);
        EXPECT_EQ(plugin->effect()->numInputs, c.numInputs);
        EXPECT_EQ(plugin->effect()->numOutputs, c.numOutputs);
    }
    // Mono in, stereo out: the processor gets one input and two output channels.
    plugin->resume();
    const auto output = play(8);
    EXPECT_EQ(probe().inputChannels, 1);
    EXPECT_EQ(probe().outputChannels, 2);
    // Frame 7 of the ramp is 0.008 and the gain is still at its default of 0.5. The second output
    // is checked because it has no input channel of its own.
    EXPECT_EQ(output[1][7], 0.008f * 0.5f);

    vst2::VstSpeakerArrangement* in = nullptr;
    vst2::VstSpeakerArrangement* out = nullptr;
    // The two answers come back as pointers: the input arrangement through the value argument, the
    // output arrangement through the pointer argument.
    ASSERT_EQ(plugin->dispatch(vst2::effGetSpeakerArrangement, 0,
                               reinterpret_cast<vst2::VstIntPtr>(&in), &out),
              1);
    EXPECT_EQ(in->type, vst2::kSpeakerArrMono);
    EXPECT_EQ(out->type, vst2::kSpeakerArrStereo);
}

TEST_F(WrapperTest, ChunkHoldsBothStatesInTheDocumentedLayout)
{
    plugin->setParameter(0, 0.3f);
    plugin->resume();
    // A block has to run before the chunk is taken, because the processor gets the new gain with
    // it.
    play(8);
    const std::vector<uint8_t> chunk = plugin->getChunk();
    // 44 bytes come before the controller state: magic at 0, version at 4, class ID at 8,
    // processor size at 24, the 12-byte processor state at 28 and the controller size at 40.
    ASSERT_GE(chunk.size(), 44u);
    EXPECT_EQ(std::memcmp(chunk.data(), "VWch", 4), 0);
    EXPECT_EQ(chunk[4], 1);
    EXPECT_EQ(std::memcmp(chunk.data() + 8, kProcessorUID, 16), 0);
    EXPECT_EQ(chunk[24], 12); // the processor state: a double and a 4-byte tag
    double gain = 0.0;
    std::memcpy(&gain, chunk.data() + 28, 8);
    // The host's value is a float, so the stored double is 0.3f widened, which differs from 0.3.
    EXPECT_EQ(gain, static_cast<double>(0.3f));
    EXPECT_EQ(std::memcmp(chunk.data() + 36, "GAIN", 4), 0);
    // Low byte first. Reading two of the four size bytes is enough for a state below 65536 bytes.
    const uint32_t controllerSize = chunk[40] | (chunk[41] << 8);
    EXPECT_EQ(chunk.size(), 44u + controllerSize);

    // Restoring brings back the processor, the controller and the host's values.
    plugin->setParameter(0, 0.9f);
    // Lets the processor take 0.9, so that the restore has something to undo in it.
    play(8);
    ASSERT_TRUE(plugin->setChunk(chunk));
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.3f);
    // No block runs between setChunk() and this check, so the gain was restored directly and not
    // as a parameter change.
    EXPECT_EQ(probe().processorGain, static_cast<double>(0.3f));
    EXPECT_TRUE(controllerGot(kGainId, static_cast<double>(0.3f)));
    // Saving again must give the same bytes, so a save and restore loses nothing.
    EXPECT_EQ(plugin->getChunk(), chunk);
    EXPECT_GT(plugin->updateDisplayCount, 0);
}

TEST_F(WrapperTest, GarbageChunksAreRefusedAndChangeNothing)
{
    plugin->resume();
    plugin->setParameter(0, 0.2f);
    play(8);
    // Two chunks with different gains are kept, 0.2 here and 0.6 below, so that a partly applied
    // `other` would show.
    const std::vector<uint8_t> other = plugin->getChunk();
    plugin->setParameter(0, 0.6f);
    play(8);
    const std::vector<uint8_t> good = plugin->getChunk();

    // The bytes are taken by value, so each broken copy leaves `good` and `other` as they were.
    auto changed = [](std::vector<uint8_t> bytes, size_t offset, uint8_t value) {
        bytes[offset] = value;
        return bytes;
    };
    std::vector<uint8_t> random(64);
    // A fixed formula keeps the bytes the same on every run; the first one is 11, which does not
    // match the 'V' of the magic.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);

    // Each row but the short and random ones breaks one thing in a valid chunk. Offset 27 is the
    // top byte of the processor size, so 12 becomes 0x7F00000C, far past the end. Flipping the
    // bits of byte 8 gives another class ID whatever it was, and 28 + 8 is the first byte of the
    // tag after the gain.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> kGarbage = {
        {"empty", {}},
        {"three bytes", {'V', 'W', 'c'}},
        {"random bytes", random},
        {"another magic", changed(good, 0, 'X')},
        {"another version", changed(good, 4, 2)},
        {"another class", changed(good, 8, good[8] ^ 0xFF)},
        {"processor size past the end", changed(good, 27, 0x7F)},
        {"one byte short", truncated},
        {"one byte more", longer},
        // A valid container whose processor part has a wrong tag after another gain:
        // the processor has read that gain when it refuses.
        {"processor refuses its part", changed(other, 28 + 8, 'X')},
    };
    for (const auto& [name, bytes] : kGarbage)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plugin->setChunk(bytes));
        EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.6f);
        // In the last row the processor has already read 0.2 when it refuses, so the wrapper must
        // give it back its earlier state for this to hold.
        EXPECT_EQ(probe().processorGain, static_cast<double>(0.6f));
    }
    // Comparing the whole chunk covers the controller's part as well.
    EXPECT_EQ(plugin->getChunk(), good);
}

TEST_F(WrapperTest, EditorIsOfferedOnlyWhenTheControllerMakesOne)
{
    EXPECT_FALSE(plugin->hasEditor());
    vst2::ERect* rect = nullptr;
    EXPECT_EQ(plugin->dispatch(vst2::effEditGetRect, 0, 0, &rect), 0);
    // The window handle is a made-up value that the test uses just to compare.
    EXPECT_EQ(plugin->dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);

    // The setting is made on the probe and the effect opened again, since SetUp() has already
    // opened it without an editor.
    probe().controllerHasEditor = true;
    open();
    EXPECT_TRUE(plugin->hasEditor());
    // Counted after opening, so views made during opening do not disturb the check below.
    const int viewsMade = probe().editorViewsMade;
    ASSERT_EQ(plugin->dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 320);
    EXPECT_EQ(rect->bottom - rect->top, 200);
    // A view that cannot be resized is measured once: later queries make no view.
    rect = nullptr;
    // The pointer was cleared first, so a non-null result shows that this second query filled it
    // in too.
    ASSERT_EQ(plugin->dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 320);
    EXPECT_EQ(probe().editorViewsMade, viewsMade + 1);
    void* window = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(plugin->dispatch(vst2::effEditOpen, 0, 0, window), 1);
    EXPECT_EQ(probe().editorParent, window);
    EXPECT_EQ(plugin->dispatch(vst2::effEditOpen, 0, 0, window), 0); // one editor at a time

    // The host's idle calls drive the editor's timer, and only while it is open.
    plugin->editIdle();
    plugin->editIdle();
    // Two idle calls give two ticks; the count must stay at 2 after the editor is closed.
    EXPECT_EQ(probe().editorTimerTicks, 2);
    plugin->dispatch(vst2::effEditClose);
    // Closing must detach the view from the host's window, which the host may destroy afterwards.
    EXPECT_EQ(probe().editorParent, nullptr);
    plugin->editIdle();
    EXPECT_EQ(probe().editorTimerTicks, 2);
}
