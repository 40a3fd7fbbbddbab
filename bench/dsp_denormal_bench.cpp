// Cost of a block of signal against a block of silence that follows a long
// silence after a signal, for each ladder, MS-20, creakbox, band-pass and
// filterpod filter. A filter whose state decays into subnormal floats shows up
// as a silent block that costs many times a block of signal.
#include "qmsp_filter_creakbox.h"
#include "qmsp_filter_moog.h"
#include "qmsp_filter_ms20.h"
#include "qmsp_filterpod.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;

std::vector<float> signal_block()
{
    std::vector<float> block(kBlock);
    for (int n = 0; n < kBlock; ++n)
        block[n] = 0.5f * std::sin(0.03f * n) + 0.2f * std::sin(0.71f * n);
    return block;
}

template <typename Filter> void tune(Filter& filter, float cutoff, float resonance)
{
    filter.set_sample_rate(kRate);
    filter.set_cutoff(cutoff);
    filter.set_resonance_normalized(resonance);
}

template <typename Filter> void run(benchmark::State& state, Filter& filter, bool silent)
{
    const std::vector<float> in = signal_block();
    const std::vector<float> zeros(kBlock, 0.0f);
    std::vector<float> out(kBlock);
    // One second of signal, then ten seconds of silence before measuring.
    for (int n = 0; n < int(kRate) / kBlock; ++n)
        filter.process_block(out.data(), in.data(), kBlock);
    if (silent)
        for (int n = 0; n < 10 * int(kRate) / kBlock; ++n)
            filter.process_block(out.data(), zeros.data(), kBlock);

    const std::vector<float>& source = silent ? zeros : in;
    for (auto _ : state)
    {
        for (int n = 0; n < kBlock; ++n)
            out[n] = filter.process(source[n]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// range(0): 0 signal, 1 silence after signal; range(1): cutoff in Hz.
template <typename Filter> void BM_filter(benchmark::State& state)
{
    Filter filter;
    tune(filter, float(state.range(1)), 0.5f);
    run(state, filter, state.range(0) != 0);
}

void args(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"silent", "cutoff"});
    for (int silent : {0, 1})
        for (int cutoff : {200, 2000, 9000})
            b->Args({silent, cutoff});
}

} // namespace

BENCHMARK_TEMPLATE(BM_filter, qmsp_filter_qm_moog)->Apply(args);
BENCHMARK_TEMPLATE(BM_filter, qmsp_filter_moog_bandpass)->Apply(args);
BENCHMARK_TEMPLATE(BM_filter, qmsp_filter_moog_bandpass_gain_comp)->Apply(args);
BENCHMARK_TEMPLATE(BM_filter, qmsp_filter_ms20_lp)->Apply(args);
BENCHMARK_TEMPLATE(BM_filter, qmsp_filter_ms20_hp)->Apply(args);
BENCHMARK_TEMPLATE(BM_filter, qmsp_filter_creakbox)->Apply(args);
BENCHMARK_TEMPLATE(BM_filter, qmsp_filterpod)->Apply(args);

BENCHMARK_MAIN();
