// What the benchmarks that compare their cases share: a run order that lets a busy
// machine slow every case alike, a reporter that keeps each case's time, and the
// line each ratio prints.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Initializes the library with the repetitions run in random order, interleaved across
// all benchmarks: a slow spell of a shared machine then falls on every case alike
// instead of on the few that happened to run during it, so the ratios compare like with
// like. The flag given on the command line, if any, comes later and decides.
inline void initialize_interleaved(int argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

// Frames per second, and their inverse: the cost of one sample frame.
inline void report_frames(benchmark::State& state, int framesPerIteration)
{
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
    state.counters["per_frame"] =
        benchmark::Counter(double(state.iterations() * framesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Keeps each benchmark's median time per iteration (or its only run's) for the ratios
// at the end: the medians of a few interleaved repetitions resist a busy machine.
class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                singles[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const
    {
        if (const auto it = medians.find(name); it != medians.end())
            return it->second;
        const auto it = singles.find(name);
        return it == singles.end() ? 0.0 : it->second;
    }

  private:
    std::map<std::string, double> medians, singles;
};

// One line per ratio; those a benchmark is held to (target above zero) name their
// target and say whether it is met.
inline void print_ratio(const std::string& what, double numerator, double denominator,
                        double target)
{
    if (numerator <= 0.0 || denominator <= 0.0)
        return; // left out by a filter
    const double ratio = numerator / denominator;
    if (target > 0.0)
        std::printf("  %-50s (target <= %.2f): %.3f, %s\n", what.c_str(), target, ratio,
                    ratio <= target ? "met" : "not met");
    else
        std::printf("  %-50s (no target):     %.3f\n", what.c_str(), ratio);
}
