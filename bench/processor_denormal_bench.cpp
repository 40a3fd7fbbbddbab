// Cost per sample frame of the processor's process() at 44.1 kHz, block size 256,
// stereo, with the host's floating-point mode left without flush-to-zero (as some
// hosts run plug-ins): for every filter type, on music, on zeros after ten seconds
// of zeros that followed a ringing signal, and on an input of subnormal numbers.
// With process() flushing for itself the three cost the same; without it, a
// recursion that decays into subnormal numbers, or is fed them, costs several
// times as much. The ratios are printed last, each against its target of 1.2.
// A last line shows what zeros flagged silent cost once the tail has died away.
#include "music_signal.h"
#include "plugin/PresetFolder.h"
#include "plugin/Veltrane.h"
#include "plugin/VeltraneIds.h"
#include "plugin/VeltraneListEntries.h"
#include "ratio_reporter.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <xmmintrin.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int32 kBlock = 256;
constexpr double kRate = 44100.0;
constexpr int32 kTypes = kNumFilterTypes;
constexpr int kRepetitions = 5;
constexpr int32 kSignalLength = kMusicSignalLength;
static_assert(kSignalLength % kBlock == 0, "the signal loops in whole blocks");

enum class Input
{
    music,
    silenceAfterRing, // zeros the host does not flag
    subnormal,
    flaggedSilence, // zeros flagged silent, after the tail has died away
};
const char* const kInputNames[] = {"music", "silence after ring", "subnormal input",
                                   "flagged silence"};

// The smallest changes a host sends: one point for each parameter of the block.
class Changes : public IParameterChanges, public IParamValueQueue
{
  public:
    void set(ParamID id, ParamValue value) { pending.push_back({id, value}); }
    void clear() { pending.clear(); }

    int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return int32(pending.size()); }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) SMTG_OVERRIDE
    {
        current = pending[size_t(index)];
        return this;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) SMTG_OVERRIDE
    {
        return nullptr; // meters are not wanted here
    }
    ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return current.id; }
    int32 PLUGIN_API getPointCount() SMTG_OVERRIDE { return 1; }
    tresult PLUGIN_API getPoint(int32, int32& offset, ParamValue& value) SMTG_OVERRIDE
    {
        offset = 0;
        value = current.value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID, void**) SMTG_OVERRIDE { return kNoInterface; }
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

  private:
    struct Change
    {
        ParamID id;
        ParamValue value;
    };
    std::vector<Change> pending;
    Change current{};
};

// One processor as the benchmarks drive it: both filters of one type, filter 1 low
// (about 60 Hz) and resonant, where an unflushed "914 BP" used to decay into a stream
// of subnormal numbers; both cutoffs moved by a slow LFO and the envelope, brought
// into the state the input names (a second of music, and for the silences ten
// seconds of zeros after it), then fed one block at a time.
class ProcessorRun
{
  public:
    ProcessorRun(int32 type, Input input)
        : input(input), inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock)
    {
        processor = new Veltrane;
        processor->initialize(nullptr);
        ProcessSetup setup{kRealtime, kSample32, kBlock, kRate};
        processor->setupProcessing(setup);
        processor->setActive(true);
        const std::pair<ParamID, ParamValue> patch[] = {
            {kType1Id, type / 12.0}, {kType2Id, type / 12.0}, {kFrequency1Id, 0.1},
            {kResonance1Id, 0.6},    {kFrequency2Id, 0.55},   {kResonance2Id, 0.5},
            {kLfoSyncId, 0.0},       {kLfoRateId, 0.02},      {kLfoAmount1Id, 0.7},
            {kLfoAmount2Id, 0.3},    {kEnvAmount1Id, 0.6},    {kEnvAmount2Id, 0.6},
        };
        for (const auto& [id, value] : patch)
            changes.set(id, value);
        for (int32 n = 0; n < int32(kRate) / kBlock; ++n)
            process(Input::music);
        if (input != Input::music && input != Input::subnormal)
            for (int32 n = 0; n < 10 * int32(kRate) / kBlock; ++n)
                process(input == Input::flaggedSilence ? input : Input::silenceAfterRing);
    }
    ~ProcessorRun()
    {
        processor->setActive(false);
        processor->terminate();
        processor->release();
    }

    void next_block()
    {
        process(input);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }

  private:
    void process(Input what)
    {
        for (int32 i = 0; i < kBlock; ++i)
        {
            switch (what)
            {
            case Input::music:
                inL[i] = music_signal(0)[size_t(position + i)];
                inR[i] = music_signal(1)[size_t(position + i)];
                break;
            case Input::subnormal:
                // Around a tenth of the smallest normal float, changing sign.
                inL[i] = (i & 1 ? 1.0f : -1.0f) * 1e-39f * (1 + (i & 7));
                inR[i] = -inL[i];
                break;
            default:
                inL[i] = inR[i] = 0.0f;
            }
        }
        position = position + kBlock < kSignalLength ? position + kBlock : 0;
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        AudioBusBuffers in{}, out{};
        in.numChannels = out.numChannels = 2;
        in.silenceFlags = what == Input::flaggedSilence ? 0x3 : 0;
        in.channelBuffers32 = inputs;
        out.channelBuffers32 = outputs;
        ProcessData data;
        data.symbolicSampleSize = kSample32;
        data.numSamples = kBlock;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &changes;
        processor->process(data);
        changes.clear();
    }

    const Input input;
    Veltrane* processor = nullptr;
    Changes changes;
    std::vector<float> inL, inR, outL, outR;
    int32 position = 0;
};

void run_processor(benchmark::State& state, int32 type, Input input)
{
    // The host's mode: no flush-to-zero, no denormals-are-zero.
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x8040u);
    {
        ProcessorRun run(type, input);
        for (auto _ : state)
            run.next_block();
    }
    _mm_setcsr(saved);
    report_frames(state, kBlock);
}

std::string bench_name(int32 type, Input input)
{
    return std::string("process/type:") + kFilterTypeNames[type] + "/" + kInputNames[int(input)];
}

} // namespace

int main(int argc, char** argv)
{
    // No "Default" preset of the machine's decides the processors' settings.
    ::setenv("VELTRANE_PRESET_ROOT", "/nonexistent/veltrane-bench-presets", 1);
    initPresetFolder();

    initialize_interleaved(argc, argv);

    for (int32 type = 0; type < kTypes; ++type)
        for (Input input : {Input::music, Input::silenceAfterRing, Input::subnormal})
            benchmark::RegisterBenchmark(bench_name(type, input).c_str(), run_processor, type,
                                         input)
                ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(bench_name(9, Input::flaggedSilence).c_str(), run_processor, 9,
                                 Input::flaggedSilence)
        ->Repetitions(kRepetitions);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, the host not flushing\n");
    for (int32 type = 0; type < kTypes; ++type)
    {
        const double music = reporter.time(bench_name(type, Input::music));
        print_ratio(std::string("silence after ring / music, ") + kFilterTypeNames[type],
                    reporter.time(bench_name(type, Input::silenceAfterRing)), music, 1.2);
        print_ratio(std::string("subnormal input / music, ") + kFilterTypeNames[type],
                    reporter.time(bench_name(type, Input::subnormal)), music, 1.2);
    }
    print_ratio("flagged silence after the tail / music, 914 BP",
                reporter.time(bench_name(9, Input::flaggedSilence)),
                reporter.time(bench_name(9, Input::music)), 0.0);
    benchmark::Shutdown();
    return 0;
}
