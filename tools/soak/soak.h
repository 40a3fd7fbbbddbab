// The soak: a long, seeded stretch of hostile use rendered through a VST 3 bundle's
// processor on the offline host, as a DAW vendor qualifying a plug-in would run it.
//
// The stretch is cut into segments of 2 to 6 seconds. Each segment chooses both
// filter types, an input (saw, square, noise, a sine sweep, loud input clipped far
// beyond full scale, a quiet signal, or silence, which the host flags as silent half
// of the time), a tempo from 20 to 999 BPM, a block size and a scenario: plain
// chaos, or one of the settings in which resonant filters used to run away (a fast
// hopping LFO at low set points, a slow step pattern, the fastest envelope at full
// amount), whose values it holds. Of the other parameters it automates about half:
// those get one to three points in every block, wandering or jumping at random; the
// rest hold a random value. Note-ons arrive now and then.
//
// The bound: when a segment first uses a pair of types, a fresh processor renders
// the loudest inputs through that pair at fixed cutoffs across the range, in "Series"
// and "Parallel", at resonance 0 and 1, unsaturated; every sample of a segment must
// stay within four times the largest peak there (of its own pair or the one before,
// whose filters may still ring). The report gives the peak and where it came, how
// close any sample came to its bound, the count of non-finite samples and the
// slowest block.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace soak
{

struct SoakOptions
{
    std::string plugin;
    uint64_t seed = 1;
    double seconds = 3600.0;
    double sampleRate = 48000.0;
    int32_t blockSize = 0; // 0: a random size for each segment
    bool check = false;    // exit status 1 on a non-finite sample or a peak beyond the bound
};

// Runs the soak and prints its report; returns the exit status (0, or 1 when
// loading fails or, with check, when the output broke the bound).
int runSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

} // namespace soak
