// Choosing a filter type, again or anew, at any moment: the output never bursts
// beyond what the same patch gives at fixed cutoffs.
//
// Each sequence below is one way a host or a user reaches select_filter_type: the
// patch of a new instance's first block, a type change in the middle of a deep
// sweep (at its top and at its bottom), a state load, the type in use sent again,
// and a return to a type last used at a distant cutoff. The bound is twice the
// largest peak of the same type, resonance, rate and input at fixed cutoffs from
// 20 Hz to 20 kHz, which covers every sweep here.
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kBlock = 256;
constexpr double kPi = 3.14159265358979323846;

using Patch = std::array<float, 18>; // normalised values in id order

// Frequency 1.0 under a 2 Hz sine LFO, no envelope, no saturation, "Series".
Patch sweep_patch(int32_t type, float resonance, float lfoAmount)
{
    Patch p{};
    p[E::kFrequency1Id] = p[E::kFrequency2Id] = 1.0f;
    p[E::kResonance1Id] = p[E::kResonance2Id] = resonance;
    p[E::kType1Id] = p[E::kType2Id] = (float)type / 12.0f;
    p[E::kLfoAmount1Id] = p[E::kLfoAmount2Id] = lfoAmount;
    p[E::kEnvAmount1Id] = p[E::kEnvAmount2Id] = 0.5f;
    p[E::kLfoRateId] = 0.0199f;
    return p;
}

// As a host sends a patch, and as a state load applies one: every id in order.
void send(CVeltraneEngine& e, const Patch& p)
{
    for (int32_t id = 0; id < 18; ++id)
        e.set_parameter_normalized(id, p[id]);
}

// Negative amplitudes ask for white noise of that peak instead of the sine.
constexpr float kLoudNoise = -1.0f;

// A stereo sine at 1 kHz whose phase runs on across blocks, or a seeded white noise
// (the loudest broadband input) when the amplitude is kLoudNoise.
class Player
{
  public:
    Player(CVeltraneEngine& e, float rate, float amplitude)
        : engine(e), rate(rate), amplitude(amplitude)
    {
    }

    // Runs whole blocks for `seconds`; returns the output's peak over them.
    float run(float seconds)
    {
        float peak = 0.0f;
        for (int32_t n = 0; n < (int32_t)(seconds * rate); n += kBlock)
            peak = std::fmax(peak, block());
        return peak;
    }
    float block()
    {
        float l[kBlock], r[kBlock];
        for (int32_t j = 0; j < kBlock; ++j, ++sample)
        {
            if (amplitude >= 0.0f)
            {
                l[j] = r[j] =
                    amplitude * (float)std::sin(2.0 * kPi * 1000.0 * (double)sample / rate);
                continue;
            }
            l[j] = next_noise();
            r[j] = next_noise();
        }
        float* io[2] = {l, r};
        engine.process_buffers(io, io, 2, 2, kBlock, nullptr);
        float peak = 0.0f;
        for (int32_t j = 0; j < kBlock; ++j)
            peak = std::fmax(peak, std::fmax(std::fabs(l[j]), std::fabs(r[j])));
        return std::isfinite(peak) ? peak : INFINITY;
    }
    // Runs blocks until the LFO (0 to 1) has just passed its highest (or lowest) point.
    void run_to_lfo_extreme(bool highest)
    {
        const float sign = highest ? 1.0f : -1.0f;
        const float near = highest ? 0.95f : -0.05f;
        while (sign * engine.lfo.currentValue < near)
            block();
        float last = engine.lfo.currentValue;
        for (block(); sign * engine.lfo.currentValue > sign * last; block())
            last = engine.lfo.currentValue;
    }

  private:
    // Uniform in -1..1 from a 32-bit linear congruential generator.
    float next_noise()
    {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 8388608.0f - 1.0f;
    }

    CVeltraneEngine& engine;
    float rate, amplitude;
    int64_t sample = 0;
    uint32_t seed = 12345u;
};

// Twice the largest peak of the patch without its LFO at fixed cutoffs: 41 steps
// across the frequency scale (fine enough for the cutoffs where a ladder at full
// resonance rings loudest) and the sine's own frequency, where the narrowest
// band-passes (Q 50) peak.
float bound(int32_t type, float resonance, float rate, float amplitude)
{
    constexpr int32_t kSteps = 40;
    float largest = 0.0f;
    for (int32_t i = 0; i <= kSteps + 1; ++i)
    {
        CVeltraneEngine e;
        e.set_sample_rate(rate);
        Patch p = sweep_patch(type, resonance, 0.5f);
        p[E::kFrequency1Id] = p[E::kFrequency2Id] = (float)i / (float)kSteps;
        send(e, p);
        if (i > kSteps)
        {
            e.set_parameter(E::kFrequency1Id, 1000.0f);
            e.set_parameter(E::kFrequency2Id, 1000.0f);
        }
        Player player(e, rate, amplitude);
        player.run(0.15f); // the new instance's cutoff sweep from 20 Hz
        largest = std::fmax(largest, player.run(0.1f));
    }
    return 2.0f * largest;
}

// The first type other than `type`, for the sequences that change from one to it.
int32_t other_than(int32_t type)
{
    return type == E::kBypassed ? E::kLowPass2 : E::kBypassed;
}

struct Sequence
{
    const char* name;
    float rate, amplitude;
    // Plays the sequence and returns the output's peak from the type change on.
    float (*play)(int32_t type, float resonance, float rate, float amplitude);
};

float first_block(int32_t type, float resonance, float rate, float amplitude)
{
    CVeltraneEngine e;
    e.set_sample_rate(rate);
    Player player(e, rate, amplitude);
    send(e, sweep_patch(type, resonance, 0.8f));
    return player.run(1.0f);
}

// LFO Amount at -100 %: the LFO's highest point is the sweep's lowest cutoff, five
// octaves below the set point.
template <bool LowestCutoff, bool ByStateLoad>
float mid_sweep(int32_t type, float resonance, float rate, float amplitude)
{
    CVeltraneEngine e;
    e.set_sample_rate(rate);
    Player player(e, rate, amplitude);
    Patch p = sweep_patch(other_than(type), resonance, 0.0f);
    send(e, p);
    player.run(0.5f);
    player.run_to_lfo_extreme(LowestCutoff);
    p[E::kType1Id] = p[E::kType2Id] = (float)type / 12.0f;
    if (ByStateLoad)
    {
        send(e, p);
    }
    else
    {
        e.set_parameter_normalized(E::kType1Id, p[E::kType1Id]);
        e.set_parameter_normalized(E::kType2Id, p[E::kType2Id]);
    }
    return player.run(1.0f);
}

// LFO Amount 1 at -100 % with the synced LFO standing at its top (a stopped
// transport): filter 1 sits five octaves below 20 kHz, at 625 Hz, and filter 2
// passes what it gives at 20 kHz. Then the type in use arrives again.
template <bool WholePatch>
float same_type_again(int32_t type, float resonance, float rate, float amplitude)
{
    CVeltraneEngine e;
    e.set_sample_rate(rate);
    Player player(e, rate, amplitude);
    Patch p = sweep_patch(type, resonance, 0.0f);
    p[E::kLfoAmount2Id] = 0.5f;
    p[E::kLfoSyncId] = 1.0f;
    send(e, p);
    e.syncPhase = 0.25;
    e.syncPhaseIncrement = 0.0;
    player.run(0.5f);
    if (WholePatch)
        send(e, p);
    else
        e.set_parameter_normalized(E::kType1Id, p[E::kType1Id]);
    return player.run(1.0f);
}

// The type runs at 20 kHz on loud noise, rests while the cutoff falls to 20 Hz
// under another type, then comes back.
float return_after_distant_cutoff(int32_t type, float resonance, float rate, float amplitude)
{
    CVeltraneEngine e;
    e.set_sample_rate(rate);
    Player player(e, rate, amplitude);
    Patch p = sweep_patch(type, resonance, 0.5f);
    send(e, p);
    player.run(0.5f);
    e.set_parameter_normalized(E::kType1Id, (float)other_than(type) / 12.0f);
    e.set_parameter_normalized(E::kType2Id, (float)other_than(type) / 12.0f);
    e.set_parameter_normalized(E::kFrequency1Id, 0.0f);
    e.set_parameter_normalized(E::kFrequency2Id, 0.0f);
    player.run(0.5f);
    e.set_parameter_normalized(E::kType1Id, p[E::kType1Id]);
    e.set_parameter_normalized(E::kType2Id, p[E::kType2Id]);
    return player.run(1.0f);
}

constexpr Sequence kSequences[] = {
    {"first block", 44100.0f, 0.25f, &first_block},
    {"first block", 22050.0f, 0.25f, &first_block},
    {"first block", 96000.0f, 0.25f, &first_block},
    {"mid-sweep at full depth, lowest cutoff", 44100.0f, 0.25f, &mid_sweep<true, false>},
    {"mid-sweep at full depth, highest cutoff", 44100.0f, 0.25f, &mid_sweep<false, false>},
    {"state load mid-sweep, lowest cutoff", 44100.0f, 0.25f, &mid_sweep<true, true>},
    {"the type in use sent again", 44100.0f, 0.25f, &same_type_again<false>},
    {"the same patch loaded again", 44100.0f, 0.25f, &same_type_again<true>},
    {"return after a distant cutoff", 44100.0f, kLoudNoise, &return_after_distant_cutoff},
};

class TypeChange : public testing::TestWithParam<int32_t>
{
};

} // namespace

TEST_P(TypeChange, NeverBurstsBeyondThePatchAtFixedCutoffs)
{
    const int32_t type = GetParam();
    for (float resonance : {0.0f, 1.0f})
    {
        struct Bound
        {
            float rate, amplitude, limit;
        };
        std::vector<Bound> bounds;
        for (const Sequence& s : kSequences)
        {
            SCOPED_TRACE(testing::Message()
                         << s.name << " at " << s.rate << " Hz, resonance " << resonance
                         << (s.amplitude < 0.0f ? ", loud noise" : ", 1 kHz sine"));
            float limit = -1.0f;
            for (const Bound& b : bounds)
                if (b.rate == s.rate && b.amplitude == s.amplitude)
                    limit = b.limit;
            if (limit < 0.0f)
            {
                limit = bound(type, resonance, s.rate, s.amplitude);
                bounds.push_back({s.rate, s.amplitude, limit});
            }
            const float peak = s.play(type, resonance, s.rate, s.amplitude);
            EXPECT_LE(peak, limit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, TypeChange, testing::Range(0, (int32_t)E::kFilterTypeCount),
                         [](const testing::TestParamInfo<int32_t>& info)
                         { return "Type" + std::to_string(info.param); });
