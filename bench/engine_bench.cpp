// Cost per sample frame of the engine at 44.1 kHz, block size 256, with LFO and
// envelope modulation on: for every filter type (stereo to stereo, "Series"), for
// every layout and routing ("4 pole LP"), for a block of silence that follows ten
// seconds of silence after a signal (every type), and for the same four filter
// objects of every type called directly, retuned every 32 samples as the engine does.
// The ratios are printed last; those the engine is held to, among them "3 pole LP"
// and "'pod LP" against "4 pole LP", with their target and whether it is met.
#include "CVeltraneEngine.h"
#include "music_signal.h"
#include "plugin/VeltraneListEntries.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 256;
constexpr int kRate = 44100;
constexpr int kRepetitions = 5;
constexpr int kSignalLength = kMusicSignalLength;
static_assert(kSignalLength % kBlock == 0, "the signal loops in whole blocks");
using Steinberg::Vst::kFilterTypeNames;
using Steinberg::Vst::kRoutingNames;
static_assert(Steinberg::Vst::kNumFilterTypes == CVeltraneEngine::kFilterTypeCount,
              "one name for every filter type");
const char* const kLayoutNames[3] = {"mono>mono", "mono>stereo", "stereo>stereo"};

// Both modulations on, kept below the 20 kHz ceiling so that the cutoffs move (and
// the filters recompute) on every tick, with signal as with silence.
void configure(CVeltraneEngine& engine, int type, int routing)
{
    const float values[18] = {0.45f, 0.5f,         type / 12.0f, 0.7f, 0.6f,  0.55f,
                              0.3f,  type / 12.0f, 0.3f,         0.6f, 0.02f, 0.0f,
                              0.0f,  0.0f,         0.1f,         0.3f, 0.3f,  routing * 0.5f};
    for (int id = 0; id < 18; ++id)
        engine.set_parameter_normalized(id, values[id]);
}

struct Bench
{
    int type = CVeltraneEngine::kLowPass4;
    int layout = 2; // stereo to stereo
    int routing = CVeltraneEngine::kSeries;
    bool silence = false;
};

// One engine as the benchmarks drive it: configured, brought into its steady state
// (a second of signal, and for the silence case ten seconds of silence after it),
// then fed one block at a time.
class EngineRun
{
  public:
    explicit EngineRun(Bench b)
        : bench(b), inChannels(b.layout == 2 ? 2 : 1), outChannels(b.layout == 0 ? 1 : 2),
          outL(kBlock), outR(kBlock), zeros(kBlock, 0.0f)
    {
        configure(engine, b.type, b.routing);
        for (; position < kRate / kBlock * kBlock; position += kBlock)
            process(music_signal(0).data() + position, music_signal(1).data() + position);
        if (b.silence)
            for (int i = 0; i < 10 * kRate / kBlock; ++i)
                process(zeros.data(), zeros.data());
    }

    void next_block()
    {
        if (bench.silence)
        {
            process(zeros.data(), zeros.data());
        }
        else
        {
            process(music_signal(0).data() + position, music_signal(1).data() + position);
            position = position + kBlock < kSignalLength ? position + kBlock : 0;
        }
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }

  private:
    void process(const float* l, const float* r)
    {
        float* in[2] = {const_cast<float*>(l), const_cast<float*>(r)};
        float* out[2] = {outL.data(), outR.data()};
        engine.process_buffers(in, out, inChannels, outChannels, kBlock, nullptr);
    }

    CVeltraneEngine engine;
    const Bench bench;
    const int inChannels, outChannels;
    std::vector<float> outL, outR, zeros;
    int position = 0;
};

void run_engine(benchmark::State& state, Bench b)
{
    EngineRun run(b);
    for (auto _ : state)
        run.next_block();
    report_frames(state, kBlock);
}

// The four filter objects of a stereo "Series" engine, called directly in the
// engine's order with the engine's resonances, and a new cutoff every 32 samples
// taken from a precomputed sweep.
template <class Filter> void run_direct_filters(benchmark::State& state)
{
    Filter filters[4];
    std::vector<float> cutoffs(kSignalLength / 32);
    for (size_t t = 0; t < cutoffs.size(); ++t)
        cutoffs[t] = 2000.0f * std::pow(2.0f, 2.0f * std::sin(0.003f * t));
    for (int i = 0; i < 4; ++i)
    {
        filters[i].set_cutoff(cutoffs[0]);
        filters[i].set_resonance_normalized(i < 2 ? 0.5f : 0.3f);
    }

    std::vector<float> outL(kBlock), outR(kBlock);
    int position = 0, counter = 0, tick = 0;
    for (auto _ : state)
    {
        const float* inL = music_signal(0).data() + position;
        const float* inR = music_signal(1).data() + position;
        for (int i = 0; i < kBlock; ++i)
        {
            if (++counter == 32)
            {
                counter = 0;
                tick = tick + 1 < (int)cutoffs.size() ? tick + 1 : 0;
                for (Filter& f : filters)
                    f.set_cutoff(cutoffs[tick]);
            }
            outL[i] = filters[2].process(filters[0].process(inL[i]));
            outR[i] = filters[3].process(filters[1].process(inR[i]));
        }
        position = position + kBlock < kSignalLength ? position + kBlock : 0;
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    report_frames(state, kBlock);
}

// In FilterType order.
void (*const kDirectRuns[CVeltraneEngine::kFilterTypeCount])(benchmark::State&) = {
    &run_direct_filters<qmsp_filter_rbj_low_pass>,
    &run_direct_filters<qmsp_filter_creakbox>,
    &run_direct_filters<qmsp_filter_qm_moog>,
    &run_direct_filters<qmsp_filter_rbj_high_pass>,
    &run_direct_filters<qmsp_filter_4PHP>,
    &run_direct_filters<CVeltrane_filter_4PBPF>,
    &run_direct_filters<qmsp_filter_rbj_notch>,
    &run_direct_filters<qmsp_filter_ms20_lp>,
    &run_direct_filters<qmsp_filter_ms20_hp>,
    &run_direct_filters<CVeltrane_filter_914>,
    &run_direct_filters<qmsp_filterpod>,
    &run_direct_filters<CVeltrane_filter_vca>,
    &run_direct_filters<qmsp_filter>,
};

std::string type_name(int type, bool silence)
{
    return std::string("engine/type:") + kFilterTypeNames[type] +
           (silence ? "/silence" : "/signal");
}

std::string direct_name(int type)
{
    return std::string("direct/type:") + kFilterTypeNames[type];
}
} // namespace

int main(int argc, char** argv)
{
    initialize_interleaved(argc, argv);

    for (int type = 0; type < CVeltraneEngine::kFilterTypeCount; ++type)
        for (bool silence : {false, true})
        {
            Bench b;
            b.type = type;
            b.silence = silence;
            benchmark::RegisterBenchmark(type_name(type, silence).c_str(), run_engine, b)
                ->Repetitions(kRepetitions);
        }
    for (int layout = 0; layout < 3; ++layout)
        for (int routing = 0; routing < 3; ++routing)
        {
            Bench b;
            b.layout = layout;
            b.routing = routing;
            const std::string name = std::string("engine/4 pole LP/") + kLayoutNames[layout] + "/" +
                                     kRoutingNames[routing];
            benchmark::RegisterBenchmark(name.c_str(), run_engine, b)->Repetitions(kRepetitions);
        }
    for (int type = 0; type < CVeltraneEngine::kFilterTypeCount; ++type)
        benchmark::RegisterBenchmark(direct_name(type).c_str(), kDirectRuns[type])
            ->Repetitions(kRepetitions);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto time = [&](const std::string& name) { return reporter.time(name); };
    constexpr double kNoTarget = 0.0;
    std::printf("\nRatios\n");
    for (int type = 0; type < CVeltraneEngine::kFilterTypeCount; ++type)
        print_ratio(std::string("engine / direct filters, ") + kFilterTypeNames[type],
                    time(type_name(type, false)), time(direct_name(type)), kNoTarget);
    print_ratio("engine stereo Series 4 pole LP / direct filters",
                time("engine/4 pole LP/stereo>stereo/Series"),
                time(direct_name(CVeltraneEngine::kLowPass4)), 1.3);
    // Two benchmarks of one set-up: how far apart the machine puts equal work.
    print_ratio("the same set-up timed twice (4 pole LP)",
                time("engine/4 pole LP/stereo>stereo/Series"),
                time(type_name(CVeltraneEngine::kLowPass4, false)), kNoTarget);
    for (int type = 0; type < CVeltraneEngine::kFilterTypeCount; ++type)
        print_ratio(std::string("silence after signal / signal, ") + kFilterTypeNames[type],
                    time(type_name(type, true)), time(type_name(type, false)), 1.2);
    // The two slowest types against "4 pole LP", in the engine, stereo "Series".
    const double lowPass4 = time(type_name(CVeltraneEngine::kLowPass4, false));
    print_ratio("3 pole LP / 4 pole LP", time(type_name(CVeltraneEngine::kLowPass3, false)),
                lowPass4, 2.5);
    print_ratio("'pod LP / 4 pole LP", time(type_name(CVeltraneEngine::kPodLowPass, false)),
                lowPass4, 1.15);
    benchmark::Shutdown();
    return 0;
}
