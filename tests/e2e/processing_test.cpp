// Processing as a host sets it up and drives it: bus arrangements, the messages
// between the two halves, meters as output parameters, silence, the tempo-synced
// LFO and the side-chain key.
#include "e2e_support.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using offlinehost::AudioBuffers;
using offlinehost::PluginInstance;

namespace
{

constexpr SpeakerArrangement kMono = SpeakerArr::kMono;
constexpr SpeakerArrangement kStereo = SpeakerArr::kStereo;
constexpr double kPi = 3.14159265358979323846;

// Gives an empty string when the bus does not exist, so a comparison with an expected name fails
// instead of reading an unfilled BusInfo.
std::string busName(PluginInstance& instance, BusDirection dir, int32 index)
{
    BusInfo info{};
    if (!instance.busInfo(kAudio, dir, index, info))
        return {};
    return offlinehost::toUtf8(info.name);
}

// Writes the same sine to each channel of the bus. start is the position of the first sample in
// the whole run, so consecutive blocks join without a jump: block 3 of 256 samples begins at 768.
void fillSine(AudioBuffers& buffers, int32 bus, double hz, float amplitude, int64 start,
              int32 samples, double rate = 44100.0)
{
    for (int32 ch = 0; ch < buffers.channelCount(bus); ++ch)
        for (int32 i = 0; i < samples; ++i)
            buffers.channel(bus, ch)[i] =
                amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * double(start + i) / rate));
}

// Sums in double so that thousands of small squares do not lose precision. An empty vector gives 0
// instead of 0 / 0.
double rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

// Runs blocks of a sine through an instance, after the given parameter values,
// and returns the first output channel.
std::vector<float> render(PluginInstance& instance,
                          const std::vector<std::pair<ParamID, double>>& values, int32 blocks,
                          int32 blockSize = 512, double hz = 2000.0)
{
    AudioBuffers in, out;
    // Gives in and out their buffers, so it has to come before they are filled.
    e2e::startProcessing(instance, 44100.0, blockSize, in, out);
    // Set before the first block, so no block runs with the defaults.
    for (const auto& [id, value] : values)
        instance.setParameter(id, value);
    std::vector<float> result;
    for (int32 b = 0; b < blocks; ++b)
    {
        fillSine(in, 0, hz, 0.25f, int64(b) * blockSize, blockSize);
        // Not an ASSERT: the fatal form returns void and does not compile in a function that
        // returns a vector.
        EXPECT_EQ(instance.process(in, out, blockSize), kResultOk);
        result.insert(result.end(), out.channel(0, 0), out.channel(0, 0) + blockSize);
    }
    return result;
}

} // namespace

TEST(Buses, BothProcessorsOfferTheirDefaultBuses)
{
    struct Expected
    {
        const char* processor;
        int32 audioInputs;
    };
    for (const Expected& e : {Expected{"Veltrane", 1}, Expected{"Veltrane Side-chain", 2}})
    {
        SCOPED_TRACE(e.processor);
        auto instance = e2e::makeInstance(e.processor);
        ASSERT_TRUE(instance);
        // The counts stop the test on a mismatch, since the infos read below rely on these buses
        // being there.
        ASSERT_EQ(instance->busCount(kAudio, kInput), e.audioInputs);
        ASSERT_EQ(instance->busCount(kAudio, kOutput), 1);
        ASSERT_EQ(instance->busCount(kEvent, kInput), 1);
        BusInfo info{};
        ASSERT_TRUE(instance->busInfo(kAudio, kInput, 0, info));
        EXPECT_EQ(offlinehost::toUtf8(info.name), "Stereo In");
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, uint32(BusInfo::kDefaultActive));
        ASSERT_TRUE(instance->busInfo(kAudio, kOutput, 0, info));
        EXPECT_EQ(offlinehost::toUtf8(info.name), "Stereo Out");
        ASSERT_TRUE(instance->busInfo(kEvent, kInput, 0, info));
        EXPECT_EQ(offlinehost::toUtf8(info.name), "Event In");
        EXPECT_EQ(info.channelCount, 1);
        if (e.audioInputs == 2)
        {
            ASSERT_TRUE(instance->busInfo(kAudio, kInput, 1, info));
            EXPECT_EQ(offlinehost::toUtf8(info.name), "Mono Aux In");
            EXPECT_EQ(info.channelCount, 1);
            EXPECT_EQ(info.busType, kAux);
            // Not active by default, unlike the main input: the host has to switch the key on with
            // activateBus, as the side-chain test does.
            EXPECT_EQ(info.flags, 0u);
        }
    }
}

// Accepted requests must read back unchanged and rename the buses; after a refusal both directions
// must read as before. Each case starts from a new instance with default buses, so this holds
// whether a refusal keeps the buses or puts the defaults back. The side-chain test below tells the
// two apart.
TEST(Buses, AcceptedArrangementsAreReportedExactlyAsRequested)
{
    struct Case
    {
        const char* label;
        std::vector<SpeakerArrangement> inputs, outputs;
        tresult result;
        const char* inName;
        const char* outName;
    };
    // An output bus without speakers ("mono to nothing") and no output bus at all ("no output")
    // are different requests, and both are refused.
    const Case cases[] = {
        {"mono to mono", {kMono}, {kMono}, kResultOk, "Mono In", "Mono Out"},
        {"mono to stereo", {kMono}, {kStereo}, kResultOk, "Mono In", "Stereo Out"},
        {"stereo to stereo", {kStereo}, {kStereo}, kResultOk, "Stereo In", "Stereo Out"},
        {"stereo to mono", {kStereo}, {kMono}, kResultFalse, "", ""},
        {"mono to nothing", {kMono}, {SpeakerArr::kEmpty}, kResultFalse, "", ""},
        {"surround", {SpeakerArr::k51}, {SpeakerArr::k51}, kResultFalse, "", ""},
        {"two inputs", {kStereo, kMono}, {kStereo}, kResultFalse, "", ""},
        {"no output", {kStereo}, {}, kResultFalse, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto instance = e2e::makeInstance();
        ASSERT_TRUE(instance);
        const auto inputsBefore = instance->busArrangements(kInput);
        const auto outputsBefore = instance->busArrangements(kOutput);
        ASSERT_EQ(instance->setBusArrangements(c.inputs, c.outputs), c.result);
        if (c.result != kResultOk)
        {
            EXPECT_EQ(instance->busArrangements(kInput), inputsBefore);
            EXPECT_EQ(instance->busArrangements(kOutput), outputsBefore);
            continue;
        }
        EXPECT_EQ(instance->busArrangements(kInput), c.inputs);
        EXPECT_EQ(instance->busArrangements(kOutput), c.outputs);
        EXPECT_EQ(busName(*instance, kInput, 0), c.inName);
        EXPECT_EQ(busName(*instance, kOutput, 0), c.outName);
        BusInfo info{};
        ASSERT_TRUE(instance->busInfo(kAudio, kInput, 0, info));
        EXPECT_EQ(info.channelCount, SpeakerArr::getChannelCount(c.inputs[0]));
        ASSERT_TRUE(instance->busInfo(kAudio, kOutput, 0, info));
        EXPECT_EQ(info.channelCount, SpeakerArr::getChannelCount(c.outputs[0]));
    }
}

// The input is mono in both requests and just the output changes, so a processor that looked at
// the input alone to decide on rebuilding would keep its stereo output.
TEST(Buses, MonoToMonoAfterMonoToStereoRebuildsTheOutput)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->setBusArrangements({kMono}, {kStereo}), kResultOk);
    ASSERT_EQ(instance->setBusArrangements({kMono}, {kMono}), kResultOk);
    EXPECT_EQ(instance->busArrangements(kOutput), std::vector<SpeakerArrangement>{kMono});
    EXPECT_EQ(busName(*instance, kOutput, 0), "Mono Out");
}

// The auxiliary input is part of the request and has to be mono: a single input is refused, and so
// is a stereo second one.
TEST(Buses, SideChainKeepsItsMonoAuxiliaryInputSecond)
{
    auto instance = e2e::makeInstance("Veltrane Side-chain");
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->setBusArrangements({kMono, kMono}, {kStereo}), kResultOk);
    EXPECT_EQ(instance->busArrangements(kInput), (std::vector<SpeakerArrangement>{kMono, kMono}));
    EXPECT_EQ(busName(*instance, kInput, 1), "Mono Aux In");

    EXPECT_EQ(instance->setBusArrangements({kStereo}, {kStereo}), kResultFalse);
    EXPECT_EQ(instance->setBusArrangements({kStereo, kStereo}, {kStereo}), kResultFalse);
    // A refused stereo request puts the default buses back.
    EXPECT_EQ(instance->setBusArrangements({kStereo, kMono}, {kMono}), kResultFalse);
    // The accepted request had left a mono main input, so stereo here shows that a refusal can
    // change the buses: a host cannot count on its earlier arrangement afterwards.
    EXPECT_EQ(instance->busArrangements(kInput), (std::vector<SpeakerArrangement>{kStereo, kMono}));
    EXPECT_EQ(instance->busArrangements(kOutput), std::vector<SpeakerArrangement>{kStereo});
}

TEST(Processing, EveryLayoutProcessesAudio)
{
    struct Case
    {
        const char* processor;
        std::vector<SpeakerArrangement> inputs, outputs;
    };
    const Case cases[] = {
        {"Veltrane", {kMono}, {kMono}},
        {"Veltrane", {kMono}, {kStereo}},
        {"Veltrane", {kStereo}, {kStereo}},
        {"Veltrane Side-chain", {kMono, kMono}, {kMono}},
        {"Veltrane Side-chain", {kStereo, kMono}, {kStereo}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.processor) + " " + std::to_string(c.inputs[0]) + " to " +
                     std::to_string(c.outputs[0]));
        auto instance = e2e::makeInstance(c.processor);
        ASSERT_TRUE(instance);
        ASSERT_EQ(instance->setBusArrangements(c.inputs, c.outputs), kResultOk);
        // Id 0 at 1.0 opens filter 1 to 20 kHz, well above the 440 Hz input. render fills bus 0
        // alone, so the side-chain layouts run without a key signal.
        const std::vector<float> out = render(*instance, {{0, 1.0}}, 8, 256, 440.0);
        // The input has an RMS of 0.25 / sqrt(2), about 0.18, so 0.01 asks for sound and not for a
        // certain gain.
        EXPECT_GT(rms(out), 0.01);
        // An infinite sample would pass the level check above, so each sample is looked at.
        for (float s : out)
            ASSERT_TRUE(std::isfinite(s));
    }
}

TEST(Messages, ActivationTextsReachTheController)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    // Removes what was recorded up to here, so the list starts with the first activation.
    instance->messages().clear();
    ASSERT_EQ(instance->startProcessing(), kResultOk);
    ASSERT_EQ(instance->stopProcessing(), kResultOk);
    ASSERT_EQ(instance->component()->setActive(true), kResultOk);
    // The component is already active, yet the text is expected again: the processor reports
    // calls, not changes of state.
    ASSERT_EQ(instance->component()->setActive(true), kResultOk);
    ASSERT_EQ(instance->component()->setActive(false), kResultOk);

    std::vector<std::string> texts;
    for (const auto& record : instance->messages().records())
    {
        EXPECT_EQ(record.direction, offlinehost::MessageRecord::kToController);
        texts.push_back(record.text);
    }
    // The first pair comes from startProcessing and stopProcessing, which switch the component on
    // and off; the last three come from the direct calls.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Veltrane::setActive (true)", "Veltrane::setActive (false)",
                                        "Veltrane::setActive (true)", "Veltrane::setActive (true)",
                                        "Veltrane::setActive (false)"}));
}

// The request is handed straight to the processor and does not count among the records, so the one
// record expected is the answer. It repeats the parameter id from the request and names controller
// 10.
TEST(Messages, ProcessorAnswersMidiLearnAndAcceptsItsData)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    IConnectionPoint* processor = instance->processorConnection();
    instance->messages().clear();

    auto learn = instance->createMessage("BeginMIDILearn");
    learn->getAttributes()->setInt("ParamID", 5);
    EXPECT_EQ(processor->notify(learn), kResultOk);
    const auto records = instance->messages().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, "MIDICCAssignment");
    EXPECT_EQ(records[0].direction, offlinehost::MessageRecord::kToController);
    ASSERT_TRUE(records[0].message);
    // Neither is an expected value, so an attribute that was not delivered shows up.
    int64 paramId = -1, cc = -1;
    EXPECT_EQ(records[0].message->getAttributes()->getInt("ParamID", paramId), kResultOk);
    EXPECT_EQ(records[0].message->getAttributes()->getInt("CC", cc), kResultOk);
    EXPECT_EQ(paramId, 5);
    EXPECT_EQ(cc, 10);

    auto data = instance->createMessage("BinaryMessage");
    const char payload[3] = {1, 2, 3};
    data->getAttributes()->setBinary("MyData", payload, 3);
    EXPECT_EQ(processor->notify(data), kResultOk);
    EXPECT_EQ(processor->notify(nullptr), kInvalidArgument);
    EXPECT_EQ(instance->controllerConnection()->notify(nullptr), kInvalidArgument);
}

TEST(Meters, LevelsArriveAsOutputPointsAtTheBlockEnd)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 256, in, out);
    // The second amplitude is far beyond full scale; the meters must still stay within the
    // normalised range.
    for (float amplitude : {0.5f, 1000.0f})
    {
        SCOPED_TRACE(amplitude);
        for (int block = 0; block < 20; ++block)
        {
            fillSine(in, 0, 300.0, amplitude, block * 256, 256);
            ASSERT_EQ(instance->process(in, out, 256), kResultOk);
        }
        // Twenty blocks have run, yet one point per queue is expected: these are the changes of
        // the last process call.
        auto& changes = instance->outputParameterChanges();
        ASSERT_EQ(changes.getParameterCount(), 4);
        for (int32 i = 0; i < 4; ++i)
        {
            IParamValueQueue* queue = changes.getParameterData(i);
            ASSERT_TRUE(queue);
            EXPECT_EQ(queue->getParameterId(), ParamID(19 + i));
            ASSERT_EQ(queue->getPointCount(), 1);
            int32 offset = -1;
            ParamValue level = -1.0;
            ASSERT_EQ(queue->getPoint(0, offset, level), kResultOk);
            // An offset equal to the block length is one past the last sample index, 255.
            EXPECT_EQ(offset, 256);
            EXPECT_GT(level, 0.0);
            EXPECT_LE(level, 1.0);
        }
        // The host passes the meters on to the controller.
        EXPECT_GT(instance->parameterValue(19), 0.0);
    }
}

TEST(Meters, EachMeterShowsTheMeanAbsoluteLevelOfItsChannel)
{
    // Both filters bypassed, no saturation to speak of: the output is the input.
    // A sine of 16 samples per cycle puts two whole cycles in every 32-sample
    // control period, whose mean absolute value is A cot(pi/16) / 8 (the sampled
    // counterpart of 2A/pi).
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 256, in, out);
    // 1.0 picks the last filter type, "-bypassed-", for both filters; id 17 at 0.0 is the series
    // routing.
    for (const auto& [id, value] :
         std::vector<std::pair<ParamID, double>>{{2, 1.0}, {7, 1.0}, {16, 0.0}, {17, 0.0}})
        instance->setParameter(id, value);
    // Different levels left and right, so swapped or mixed channels would show.
    const float amplitude[2] = {0.5f, 0.25f};
    for (int block = 0; block < 40; ++block)
    {
        // fillSine would give both channels one amplitude, so the samples are written here. 256 is
        // a multiple of 16, so each block begins on a new cycle.
        for (int32 ch = 0; ch < 2; ++ch)
            for (int32 i = 0; i < 256; ++i)
                in.channel(0, ch)[i] =
                    amplitude[ch] *
                    static_cast<float>(std::sin(2.0 * kPi * (block * 256 + i) / 16.0));
        ASSERT_EQ(instance->process(in, out, 256), kResultOk);
    }
    // About 0.6284, so the left meters should read 0.3142 and the right ones 0.1571. The
    // continuous 2 / pi is 0.6366, some 1.3 % more and outside the 0.1 % tolerance below.
    const double mean = 1.0 / std::tan(kPi / 16.0) / 8.0;
    const double expected[4] = {0.5 * mean, 0.25 * mean, 0.5 * mean, 0.25 * mean};
    for (int32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(19 + i);
        EXPECT_NEAR(instance->parameterValue(19 + i), expected[i], 1e-3 * expected[i]);
    }
}

TEST(Silence, AllChannelsSilentPassesSilenceWithoutMeters)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 128, in, out);
    // Leaves old sound in the output, so that the zeros checked at the end prove process wrote
    // them and did not just set the flags.
    for (int32 ch = 0; ch < 2; ++ch)
        for (int32 i = 0; i < 128; ++i)
            out.channel(0, ch)[i] = 0.7f;
    // One bit per channel: 0x3 marks left and right.
    in.bus(0).silenceFlags = 0x3;
    ASSERT_EQ(instance->process(in, out, 128), kResultOk);
    EXPECT_EQ(out.bus(0).silenceFlags, 0x3u);
    // Such a block brings no meter points at all, not even zeros.
    EXPECT_EQ(instance->outputParameterChanges().getParameterCount(), 0);
    for (int32 ch = 0; ch < 2; ++ch)
        for (int32 i = 0; i < 128; ++i)
            ASSERT_EQ(out.channel(0, ch)[i], 0.0f);
}

TEST(Silence, ASilentBlockLeavesTheEngineStandingStill)
{
    // A free-running LFO and the envelope move filter 1: had the engine run on the
    // silent block, its LFO, followers and control counter would have moved on. The
    // block comes before any sound, when nothing is left to die away.
    const std::vector<std::pair<ParamID, double>> values = {
        {1, 0.5}, {3, 0.9}, {4, 0.8}, {7, 1.0}, {10, 0.3}, {13, 0.0}, {15, 0.3}};
    // Renders the same twelve blocks with or without a silent one in front. The silent block's
    // output is not collected, so both results hold 1200 samples that line up.
    auto renderWithSilence = [&](bool silentBlock)
    {
        auto instance = e2e::makeInstance();
        AudioBuffers in, out;
        // 100 samples are three control periods of 32 and 4 samples more, so an engine that had
        // run through the silent block would reach its later control updates at other samples.
        e2e::startProcessing(*instance, 44100.0, 100, in, out);
        for (const auto& [id, value] : values)
            instance->setParameter(id, value);
        std::vector<float> afterwards;
        for (int block = 0; block < 12; ++block)
        {
            if (silentBlock && block == 0)
            {
                in.clear();
                in.bus(0).silenceFlags = 0x3;
                EXPECT_EQ(instance->process(in, out, 100), kResultOk);
                // Taken back at once, because the flag would otherwise mark the sine blocks as
                // silent too.
                in.bus(0).silenceFlags = 0;
            }
            fillSine(in, 0, 440.0, 0.4f, block * 100, 100);
            EXPECT_EQ(instance->process(in, out, 100), kResultOk);
            afterwards.insert(afterwards.end(), out.channel(0, 0), out.channel(0, 0) + 100);
        }
        return afterwards;
    };
    // An exact comparison: not even a rounding difference is allowed.
    EXPECT_EQ(renderWithSilence(true), renderWithSilence(false));
}

TEST(Silence, SomeChannelsSilentIsStillAudio)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 128, in, out);
    fillSine(in, 0, 440.0, 0.5f, 0, 128);
    for (int32 i = 0; i < 128; ++i)
        in.channel(0, 1)[i] = 0.0f;
    // Bit 1 alone: the right channel is silent, the left is not. The output flags are preset so
    // that the check for 0 shows process clearing them.
    in.bus(0).silenceFlags = 0x2;
    out.bus(0).silenceFlags = 0x3;
    ASSERT_EQ(instance->process(in, out, 128), kResultOk);
    EXPECT_EQ(out.bus(0).silenceFlags, 0u);
    EXPECT_EQ(instance->outputParameterChanges().getParameterCount(), 4);
}

// One bit marks a mono input as fully silent, while the output needs a bit for each of its two
// channels: 0x1 goes in and 0x3 comes out.
TEST(Silence, SilentMonoIntoStereoClearsBothOutputs)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->setBusArrangements({kMono}, {kStereo}), kResultOk);
    AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 64, in, out);
    for (int32 ch = 0; ch < 2; ++ch)
        for (int32 i = 0; i < 64; ++i)
            out.channel(0, ch)[i] = 0.3f;
    in.bus(0).silenceFlags = 0x1;
    ASSERT_EQ(instance->process(in, out, 64), kResultOk);
    EXPECT_EQ(out.bus(0).silenceFlags, 0x3u);
    for (int32 ch = 0; ch < 2; ++ch)
        for (int32 i = 0; i < 64; ++i)
            ASSERT_EQ(out.channel(0, ch)[i], 0.0f);
}

TEST(TempoSync, TheLfoFollowsTheHostsMusicalPosition)
{
    // Filter 1 a 4-pole low-pass at 2 kHz moved by a square LFO synced to the note
    // value of the LFO Rate; filter 2 bypassed. One cycle later in the song the
    // output is the same, half a cycle later it is not.
    struct Case
    {
        double rate;     // normalised LFO Rate
        double quarters; // quarter notes per cycle of its note value
    };
    // The rate times 18, cut to a whole number, picks the note value: 0.45 gives entry 8, a
    // quarter note; 0.3 gives 5, an eighth or 0.5 quarters; 0.8 gives 14, a whole note or 4
    // quarters; 1.0 gives 18, two whole notes or 8.
    constexpr Case cases[] = {{0.45, 1.0}, {0.0, 0.125}, {0.3, 0.5}, {0.8, 4.0}, {1.0, 8.0}};
    // Compares samples at the same index. b must be at least as long as a, which holds because
    // each render gives 16 * 512 = 8192 samples.
    auto largestDifference = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        double largest = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max(largest, double(std::fabs(a[i] - b[i])));
        return largest;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // 2/12 is "4 pole LP" and 4/11 is "square". Id 3 at 1.0 is the full +100 % and id 13 at
        // 1.0 turns sync on.
        const std::vector<std::pair<ParamID, double>> values = {
            {0, 0.5},  {2, 2.0 / 12.0},  {3, 1.0},  {7, 1.0},  {10, c.rate},
            {11, 0.0}, {12, 4.0 / 11.0}, {13, 1.0}, {17, 0.0}, {16, 0.0}};
        // Takes a new instance for each position, so filter memory from one render cannot reach
        // the next. Tempo and position are set before the first block.
        auto renderFrom = [&](double quarterNotes)
        {
            auto instance = e2e::makeInstance();
            instance->setTempo(120.0);
            instance->setMusicalPosition(quarterNotes);
            return render(*instance, values, 16);
        };
        // The renders start at 0.25, 1.25 and 0.75 cycles; for 8 quarters that is 2, 10 and 6. At
        // 120 BPM a render lasts about 0.37 quarter notes, less than a twentieth of that longest
        // cycle, so the LFO has to take its phase from the song position and not from the start of
        // playback.
        const double start = 0.25 * c.quarters;
        const std::vector<float> reference = renderFrom(start);
        EXPECT_LT(largestDifference(reference, renderFrom(start + c.quarters)), 1e-4);
        EXPECT_GT(largestDifference(reference, renderFrom(start + 0.5 * c.quarters)), 0.01);
    }
}

TEST(SideChain, TheActiveAuxiliaryInputKeysTheEnvelope)
{
    // Filter 1 a low-pass at 100 Hz opened by the envelope (+100 %), filter 2 bypassed.
    const std::vector<std::pair<ParamID, double>> values = {
        {0, 0.18}, {2, 2.0 / 12.0}, {3, 0.5}, {4, 1.0}, {7, 1.0}, {14, 0.0}, {15, 0.2}, {13, 0.0}};
    // The state of the auxiliary bus when process sees it: complete, with a channel count of 0, or
    // with a null buffer pointer.
    enum class Key
    {
        kIntact,
        kNoChannels,
        kNoBuffers
    };
    // Plays a quiet 3 kHz tone, far above the cutoff, and returns its level after the filter: the
    // further the envelope opens filter 1, the higher the result. The plain processor has no key
    // bus, so activation and key signal are skipped for it.
    auto renderWithKey = [&](bool active, float keyAmplitude, Key key = Key::kIntact,
                             const char* processor = "Veltrane Side-chain")
    {
        auto instance = e2e::makeInstance(processor);
        const bool hasKeyBus = instance->busCount(kAudio, kInput) > 1;
        if (hasKeyBus)
        {
            // Comes before startProcessing, while the component is not yet running.
            EXPECT_EQ(instance->activateBus(kAudio, kInput, 1, active), kResultOk);
        }
        AudioBuffers in, out;
        e2e::startProcessing(*instance, 44100.0, 256, in, out);
        for (const auto& [id, value] : values)
            instance->setParameter(id, value);
        std::vector<float> result;
        for (int block = 0; block < 24; ++block)
        {
            fillSine(in, 0, 3000.0, 0.1f, block * 256, 256);
            if (hasKeyBus)
                fillSine(in, 1, 50.0, keyAmplitude, block * 256, 256);
            // Applied in each block after the fill, right before process, while the bus stays
            // active.
            if (key == Key::kNoChannels)
                in.bus(1).numChannels = 0;
            if (key == Key::kNoBuffers)
                in.bus(1).channelBuffers32 = nullptr;
            EXPECT_EQ(instance->process(in, out, 256), kResultOk);
            result.insert(result.end(), out.channel(0, 0), out.channel(0, 0) + 256);
        }
        return rms(result);
    };
    const double loudKey = renderWithKey(true, 1.0f);
    const double quietKey = renderWithKey(true, 0.0f);
    // The main input is the same in both renders, so the ratio shows the envelope following the
    // auxiliary bus.
    EXPECT_GT(loudKey, 1.5 * quietKey);
    // While the host keeps the auxiliary input inactive, the key is not heard.
    const double unkeyed = renderWithKey(false, 1.0f);
    // Exact equality: an inactive bus must have no influence, however loud its buffers are.
    EXPECT_EQ(unkeyed, renderWithKey(false, 0.0f));
    // ... and the side-chain processor sounds exactly like the plain one.
    EXPECT_EQ(unkeyed, renderWithKey(false, 0.0f, Key::kIntact, "Veltrane"));
    // An active auxiliary bus that arrives without channels is no key either.
    EXPECT_EQ(renderWithKey(true, 1.0f, Key::kNoChannels), unkeyed);
    // The expected level is that of the inactive bus, not that of an active but silent key.
    EXPECT_EQ(renderWithKey(true, 1.0f, Key::kNoBuffers), unkeyed);
}

TEST(TempoSync, AbsurdMusicalTimeFromAHostKeepsTheLfoUsable)
{
    struct Case
    {
        const char* label;
        double tempo;
        double position;
    };
    // At 1e12 BPM and the shortest note value, used below, the LFO would pass about 3 million
    // cycles per sample. NaN arrives in tempo and position together; the other cases spoil one of
    // the two.
    const Case cases[] = {
        {"huge tempo", 1e12, 3.0},
        {"negative tempo", -300.0, 2.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(),
         std::numeric_limits<double>::quiet_NaN()},
        {"infinite position", 120.0, std::numeric_limits<double>::infinity()},
        {"far position", 120.0, -1e300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto instance = e2e::makeInstance();
        ASSERT_TRUE(instance);
        instance->setTempo(c.tempo);
        instance->setMusicalPosition(c.position);
        // Full LFO amount, so an unusable LFO value would reach the cutoff undiminished.
        const std::vector<float> out = render(*instance, {{13, 1.0}, {3, 1.0}, {10, 0.0}}, 8);
        for (float s : out)
            ASSERT_TRUE(std::isfinite(s));
        // Finite samples could still all be zero, so some sound is demanded as well.
        EXPECT_GT(rms(out), 0.0);
    }
}

TEST(Notes, ANoteOnRetunesFilterOne)
{
    // Filter 1 a 2-pole low-pass wide open, filter 2 bypassed: a low note pulls the
    // cutoff down to its pitch and the 3 kHz input all but disappears.
    auto renderWithNote = [](bool note)
    {
        auto instance = e2e::makeInstance();
        AudioBuffers in, out;
        e2e::startProcessing(*instance, 44100.0, 256, in, out);
        // Amounts of 0.5 are zero on the bipolar scale and the resonance is 0, so the note is what
        // sets the two renders apart.
        for (const auto& [id, value] : std::vector<std::pair<ParamID, double>>{
                 {0, 1.0}, {1, 0.0}, {2, 0.0}, {3, 0.5}, {4, 0.5}, {7, 1.0}, {13, 0.0}})
            instance->setParameter(id, value);
        std::vector<float> late;
        for (int block = 0; block < 16; ++block)
        {
            // The event is sent in one block of sixteen; the lowered cutoff has to last through
            // the blocks after it.
            if (note && block == 1)
                instance->inputEvents().addNoteOn(10, 30);
            fillSine(in, 0, 3000.0, 0.25f, block * 256, 256);
            EXPECT_EQ(instance->process(in, out, 256), kResultOk);
            // Collects blocks 8 to 15, or 2048 samples; the change of cutoff itself falls in the
            // half that is left out.
            if (block >= 8)
                late.insert(late.end(), out.channel(0, 0), out.channel(0, 0) + 256);
        }
        return rms(late);
    };
    // A tenth of the level is a drop of 20 dB.
    EXPECT_LT(renderWithNote(true), 0.1 * renderWithNote(false));
}
