/*
 * Drives one plug-in instance through a seeded run of segments and judges its output against
 * limits measured on the same plug-in. runSoak draws each segment's types, input, tempo, block
 * size and scenario from one Random, then processes it block by block while moving the automated
 * parameters. FixedCutoffReferences opens instances of its own to find how loud a pair of types
 * gets with still cutoffs, and a segment's bound is a multiple of that. Each draw depends on all
 * earlier ones, so adding or removing one changes the rest of the run. Parameter values and the
 * plug-in's inner state carry over between segments.
 */
#include "soak.h"

#include "offline_host.h"

#include "plugin/VeltraneIds.h"
#include "plugin/VeltraneListEntries.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace offlinehost;

namespace soak
{

namespace
{
// The longest block announced to setupProcessing, so no process call may carry more samples. A
// block size from the options is cut to it, and the reference measurements use blocks of exactly
// this length.
constexpr int32 kMaxBlock = 1024;
// Ids index the value, held and automated arrays directly, so every id that hold_scenario holds
// must lie below this count.
constexpr int32 kParameterCount = int32(kNumEngineParams); // the automatable ids
// How far beyond full scale the loud input goes, and the bound's factor.
constexpr float kLoudest = 4.0f;
constexpr double kBoundFactor = 4.0;

// splitmix64: the same numbers in every build, whatever the standard library.
struct Random
{
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The shift keeps 53 of the 64 bits, as many as a double holds exactly, and the factor is 1 /
    // 2^53, so the result is at least 0 and less than 1.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // For a positive n the result is 0 to n - 1, because uniform() stays below 1: below(6) gives 0
    // to 5, which makes it fit for array indexes and shifts.
    int32 below(int32 n) { return int32(uniform() * n); }
    bool chance(double p) { return uniform() < p; }
};

// The values index kInputNames, so both lists must keep the same order. kCount is no input but the
// limit for the draw in start().
enum class InputKind
{
    kSaw,
    kSquare,
    kNoise,
    kSweep,
    kLoudClipped, // noise and a square driven far past full scale, clipped at kLoudest
    kQuiet,
    kSilence,
    kCount
};
constexpr const char* kInputNames[] = {"saw",          "square", "noise",  "sine sweep",
                                       "loud clipped", "quiet",  "silence"};

// One segment's input, generated block by block; left and right differ in phase.
struct Input
{
    InputKind kind = InputKind::kSilence;
    float level = 1.0f;
    // phase is the place within the current period, kept at 0 or above and below 1 by fill(). It
    // lasts from block to block, so the waves run on without a jump. A caller that skips start(),
    // as measure() does, gets the 110 Hz given here.
    double frequency = 110.0, phase = 0.0, sweepRate = 0.0;
    // A generator of its own: however many noise samples a segment needs, the choices made from
    // runSoak's generator do not shift.
    Random noise{1};

    void start(Random& random)
    {
        kind = InputKind(random.below(int32(InputKind::kCount)));
        level = float(0.1 + 0.9 * random.uniform());
        // Spread evenly by ratio, not by hertz: a draw of 0 gives 30 Hz, 0.5 gives 300 Hz, and the
        // top end approaches 3000 Hz.
        frequency = 30.0 * std::pow(100.0, random.uniform());
        sweepRate = std::pow(1000.0, 1.0 / 4.0); // 10 octaves in 4 s
        noise.state = random.next();
    }
    float clipped(float x) const { return std::max(-kLoudest, std::min(kLoudest, x)); }
    void fill(float* left, float* right, int32 n, double rate)
    {
        for (int32 i = 0; i < n; ++i)
        {
            float l = 0.0f, r = 0.0f;
            const double saw = 2.0 * phase - 1.0;
            const float white = float(2.0 * noise.uniform() - 1.0);
            switch (kind)
            {
            case InputKind::kSaw:
                l = float(saw);
                // The right channel runs a quarter period ahead, wrapped back into the period: at
                // phase 0.9 the left is 0.8, while the right uses 0.15 and gives -0.7.
                r = float(2.0 * std::fmod(phase + 0.25, 1.0) - 1.0);
                break;
            case InputKind::kSquare:
                l = phase < 0.5 ? 1.0f : -1.0f;
                r = -l;
                break;
            case InputKind::kNoise:
                l = white;
                r = float(2.0 * noise.uniform() - 1.0);
                break;
            case InputKind::kSweep:
                l = float(std::sin(6.283185307179586 * phase));
                r = l;
                // One sample's share of the growth; over a second the factors multiply to
                // sweepRate, about 5.62. At 48 kHz the sweep climbs to 21600 Hz and then starts
                // again from 20 Hz, so it stays below half the sample rate.
                frequency *= std::pow(sweepRate, 1.0 / rate);
                if (frequency > 0.45 * rate)
                    frequency = 20.0;
                break;
            case InputKind::kLoudClipped:
                // In the first half of a period white = 0 gives 8, which is cut to 4, while white
                // = -0.5 gives -2 and passes unchanged.
                l = clipped(20.0f * white + (phase < 0.5 ? 8.0f : -8.0f));
                r = clipped(20.0f * float(2.0 * noise.uniform() - 1.0));
                break;
            case InputKind::kQuiet:
                l = 0.001f * white;
                r = 0.001f * float(std::sin(6.283185307179586 * phase));
                break;
            default:
                break;
            }
            phase += frequency / rate;
            phase -= std::floor(phase);
            // The loud input ignores level, so it reaches the full kLoudest in every segment that
            // uses it.
            const float gain = kind == InputKind::kLoudClipped ? 1.0f : level;
            left[i] = gain * l;
            right[i] = gain * r;
        }
    }
};

// What a segment holds on purpose, beside the types: besides plain chaos, the
// settings in which resonant filters used to run away.
enum class Scenario
{
    kChaos,       // every other parameter automated or held at random
    kFastLfo,     // low set points, resonance, a hopping shape at 40 to 100 Hz
    kSlowPattern, // a step pattern at 1 to 20 Hz moving the cutoffs by up to 5 octaves
    kEnvelope,    // the fastest envelope at full amount, one way or the other
    kCount
};
constexpr const char* kScenarioNames[] = {"chaos", "fast LFO", "slow pattern", "envelope"};

// A segment's held values for its scenario; held[id] marks them.
void hold_scenario(Scenario scenario, Random& random, double* value, bool* held)
{
    // A held value stays put for the whole segment, since runSoak neither automates nor redraws an
    // id marked here.
    auto hold = [&](ParamID id, double v)
    {
        value[id] = v;
        held[id] = true;
    };
    // LFO or Env Amount: strongly one way or the other.
    auto amount = [&]
    { return random.chance(0.5) ? 0.8 + 0.2 * random.uniform() : 0.2 * random.uniform(); };
    switch (scenario)
    {
    case Scenario::kFastLfo:
    case Scenario::kSlowPattern:
    {
        const bool fast = scenario == Scenario::kFastLfo;
        // A fast LFO pumps a resonance it hops over twice per cycle: low set points,
        // and 2 to 5 octaves up from them.
        for (ParamID id : {kFrequency1Id, kFrequency2Id})
            hold(id, fast ? 0.12 * random.uniform() : random.uniform());
        for (ParamID id : {kResonance1Id, kResonance2Id})
            hold(id, 0.5 + 0.5 * random.uniform());
        for (ParamID id : {kLfoAmount1Id, kLfoAmount2Id})
            hold(id, fast ? 0.7 + 0.3 * random.uniform() : amount());
        // The middle of the range means no envelope movement, which leaves the cutoffs to the LFO.
        // The reference measurement uses the same 0.5 to keep them still.
        for (ParamID id : {kEnvAmount1Id, kEnvAmount2Id})
            hold(id, 0.5);
        hold(kLfoRateId, fast ? 0.4 + 0.6 * random.uniform() : 0.2 * random.uniform());
        // "square", the pulses and "spike", or the patterns; sync off.
        hold(kLfoShapeId, (fast ? 4 + random.below(8) : 8 + random.below(4)) / 11.0);
        hold(kLfoSyncId, 0.0);
        break;
    }
    // The LFO parameters are not held here, so they may still be automated or redrawn on top of
    // the envelope.
    case Scenario::kEnvelope:
        for (ParamID id : {kEnvAmount1Id, kEnvAmount2Id})
            hold(id, amount());
        for (ParamID id : {kResonance1Id, kResonance2Id})
            hold(id, 0.5 + 0.5 * random.uniform());
        hold(kEnvAttackId, 0.05 * random.uniform());
        hold(kEnvDecayId, 0.1 * random.uniform());
        break;
    // Chaos holds nothing beyond the two filter types, which runSoak marks itself.
    default:
        break;
    }
}

struct Plugin
{
    std::unique_ptr<PluginInstance> instance;
    AudioBuffers ins, outs;
};

// Leaves p ready for process calls, or returns false with the reason in error. The order matters:
// the bus arrangement is settled before setupProcessing, processing starts after that, and the
// buffers are prepared last, for the buses the plug-in accepted.
bool open_plugin(const std::shared_ptr<PluginModule>& module, double rate, Plugin& p,
                 std::string& error)
{
    const ClassDescription* c = module->findClass(kVstAudioEffectClass);
    if (!c)
    {
        error = "the plug-in offers no audio-effect class";
        return false;
    }
    p.instance = PluginInstance::create(module, c->cid, error);
    if (!p.instance)
        return false;
    auto inputs = p.instance->busArrangements(kInput);
    auto outputs = p.instance->busArrangements(kOutput);
    if (inputs.empty() || outputs.empty())
    {
        error = "the plug-in has no main audio input and output";
        return false;
    }
    // Only the main buses are changed; any others are passed back as the plug-in reported them.
    // The code that reads and writes channels 0 and 1 of bus 0 relies on stereo being accepted
    // here.
    inputs[0] = SpeakerArr::kStereo;
    outputs[0] = SpeakerArr::kStereo;
    // The chain stops at the first refusal, so processing is never started on an instance that
    // turned down its buses or its rate.
    if (p.instance->setBusArrangements(inputs, outputs) != kResultTrue ||
        p.instance->setupProcessing(rate, kMaxBlock) != kResultOk ||
        p.instance->startProcessing() != kResultOk)
    {
        error = "the plug-in refused stereo processing at the soak's rate";
        return false;
    }
    p.instance->prepareBuffers(p.ins, p.outs);
    return true;
}

// One block of the inputs' first n samples; returns the block's largest output and
// counts the non-finite ones.
float process_block(Plugin& p, int32 n, int64_t& nonFinite)
{
    p.instance->process(p.ins, p.outs, n);
    float peak = 0.0f;
    for (int32 c = 0; c < 2; ++c)
    {
        const float* y = p.outs.channel(0, c);
        for (int32 i = 0; i < n; ++i)
        {
            // Non-finite samples are counted but kept out of the peak, where a single infinity
            // would outdo every finite value after it.
            if (!std::isfinite(y[i]))
                ++nonFinite;
            else
                peak = std::max(peak, std::fabs(y[i]));
        }
    }
    return peak;
}

// The largest peak a pair of filter types gives at fixed cutoffs across the range
// (both set points together, 20 Hz to 20 kHz), in "Series" and in "Parallel", at
// resonance 0 and 1, unsaturated, for the loudest inputs of the soak. Measured once
// per pair when a segment first uses it; 0.15 s of silence first lets the cutoff
// smoothers reach the set points.
class FixedCutoffReferences
{
  public:
    FixedCutoffReferences(std::shared_ptr<PluginModule> module, double rate)
        : module(std::move(module)), rate(rate)
    {
        // Peaks are magnitudes and so never negative, which leaves -1 free to mark a pair not yet
        // measured.
        for (auto& row : peaks)
            for (double& peak : row)
                peak = -1.0;
    }

    // Negative when the plug-in could not be opened.
    double of(int32 type1, int32 type2, std::string& error)
    {
        // A reference into the table, so the assignment below stores the result and later segments
        // with the same pair reuse it. The order of the types counts: (2, 5) and (5, 2) are
        // separate entries.
        double& peak = peaks[type1][type2];
        if (peak < 0.0)
        {
            peak = measure(type1, type2, error);
            ++measured;
        }
        return peak;
    }
    int32 pairsMeasured() const { return measured; }

  private:
    // Goes through 2 routings, 2 resonances and 11 cutoffs, 44 settings in all, each with two
    // inputs, and keeps the single largest finite sample. That makes a new pair costly, which is
    // why of() measures it only when a segment needs it.
    double measure(int32 type1, int32 type2, std::string& error)
    {
        double largest = 0.0;
        // Always at least the time asked for, in whole blocks: at 48 kHz, 7200 samples give 7 + 1
        // = 8 blocks, or 8192 samples.
        const int32 settle = int32(0.15 * rate) / kMaxBlock + 1;
        const int32 blocks = int32(0.2 * rate) / kMaxBlock + 1;
        // Seeded from the pair and not from the soak's seed, so a reference does not depend on
        // when the pair first comes up, and measuring takes no draws from the main generator.
        Random random{uint64_t(type1 * kNumFilterTypes + type2)};
        for (double routing : {0.0, 0.5})
            for (double resonance : {0.0, 1.0})
                for (int32 step = 0; step <= 10; ++step)
                {
                    // A new instance for each setting, so that no ringing or half-settled cutoff
                    // from the one before adds to the peak.
                    Plugin p;
                    if (!open_plugin(module, rate, p, error))
                        return -1.0;
                    const double v = step / 10.0;
                    const std::pair<ParamID, double> settings[] = {
                        {kType1Id, type1 / 12.0},   {kType2Id, type2 / 12.0},
                        {kFrequency1Id, v},         {kFrequency2Id, v},
                        {kResonance1Id, resonance}, {kResonance2Id, resonance},
                        {kLfoAmount1Id, 0.5},       {kLfoAmount2Id, 0.5},
                        {kEnvAmount1Id, 0.5},       {kEnvAmount2Id, 0.5},
                        {kSaturationId, 0.0},       {kRoutingId, routing}};
                    for (const auto& [id, value] : settings)
                        p.instance->inputParameterChanges().addChange(id, value, 0);
                    int64_t nonFinite = 0;
                    for (int32 b = 0; b < settle; ++b)
                    {
                        p.ins.clear();
                        process_block(p, kMaxBlock, nonFinite);
                    }
                    for (InputKind kind : {InputKind::kLoudClipped, InputKind::kNoise})
                    {
                        Input input;
                        input.kind = kind;
                        // Matters for the noise only, which it raises to the same limit of 4 as
                        // the loud clipped input; fill() ignores it for the latter.
                        input.level = kLoudest;
                        input.noise.state = random.next();
                        for (int32 b = 0; b < blocks; ++b)
                        {
                            input.fill(p.ins.channel(0, 0), p.ins.channel(0, 1), kMaxBlock, rate);
                            largest =
                                std::max(largest, double(process_block(p, kMaxBlock, nonFinite)));
                        }
                    }
                }
        return largest;
    }

    std::shared_ptr<PluginModule> module;
    double rate;
    double peaks[kNumFilterTypes][kNumFilterTypes];
    int32 measured = 0;
};

// Where a sample came, for the report.
struct Place
{
    double time = 0.0;
    int32 type1 = 0, type2 = 0;
    InputKind input = InputKind::kSilence;
    Scenario scenario = Scenario::kChaos;
    double bound = 0.0;
};

// The block's length is kept with its time, because the report sets the time against the duration
// of that very block.
struct Slowest
{
    double microseconds = 0.0;
    double time = 0.0;
    int32 samples = 0;
};

std::string describe(const Place& p)
{
    char text[256];
    std::snprintf(text, sizeof text, "at %.3f s: \"%s\" and \"%s\", %s input, %s", p.time,
                  kFilterTypeNames[p.type1], kFilterTypeNames[p.type2], kInputNames[int(p.input)],
                  kScenarioNames[int(p.scenario)]);
    return text;
}
} // namespace

int runSoak(const SoakOptions& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    // Holds error by reference, so it prints the text left by the call that has just failed. Its
    // status 1 does not depend on options.check.
    auto fail = [&]
    {
        err << "veltrane-soak: " << error << "\n";
        return 1;
    };
    // Declared before references and p, so it is destroyed after them and the library stays loaded
    // while the instance whose code lives in it is torn down.
    auto module = PluginModule::load(options.plugin, error);
    if (!module)
        return fail();
    const double rate = options.sampleRate;
    FixedCutoffReferences references(module, rate);
    Plugin p;
    if (!open_plugin(module, rate, p, error))
        return fail();

    Random random{options.seed};
    const int64_t total = int64_t(options.seconds * rate);
    int64_t position = 0, nonFinite = 0, beyond = 0, blocks = 0, segments = 0;
    double busy = 0.0, quarterNotes = 0.0, previousReference = 0.0;
    float peak = 0.0f;
    double closest = 0.0; // the largest ratio of a sample to its segment's bound
    Place peakPlace, closestPlace;
    Slowest slowest;
    // The current normalised value of each parameter. It outlives the segments, so an automated
    // parameter moves on from where it last stood.
    double value[kParameterCount] = {};
    for (double& v : value)
        v = random.uniform();

    while (position < total)
    {
        // A new segment: types, input, tempo, block size, scenario and what it automates.
        ++segments;
        const int64_t length = int64_t((2.0 + 4.0 * random.uniform()) * rate);
        const int32 type1 = random.below(kNumFilterTypes), type2 = random.below(kNumFilterTypes);
        Input input;
        input.start(random);
        // The second draw is made only for a silent input. About half of those segments announce
        // the silence and the others send plain zeros, so the plug-in meets both.
        const bool flagSilence = input.kind == InputKind::kSilence && random.chance(0.5);
        const double tempo = 20.0 + 979.0 * random.uniform();
        // A fixed block size makes no draw here, so the same seed then leads to a different
        // stretch than with random sizes.
        const int32 block = options.blockSize > 0 ? std::min(options.blockSize, kMaxBlock)
                                                  : int32(32) << random.below(6); // 32 to 1024
        // Each scenario has a chance of one in four: chaos directly, the other three by sharing
        // the remaining 0.75 through below(3) + 1.
        const Scenario scenario = random.chance(0.25)
                                      ? Scenario::kChaos
                                      : Scenario(1 + random.below(int32(Scenario::kCount) - 1));
        bool held[kParameterCount] = {};
        // The types must stay fixed within a segment, since its bound is measured for exactly this
        // pair.
        held[kType1Id] = held[kType2Id] = true;
        hold_scenario(scenario, random, value, held);
        bool automated[kParameterCount];
        for (int32 id = 0; id < kParameterCount; ++id)
        {
            automated[id] = !held[id] && random.chance(0.5);
            // A parameter neither held nor automated gets a new value and keeps it to the
            // segment's end. An automated one keeps its old value as the start of its walk.
            if (!automated[id] && !held[id])
                value[id] = random.uniform();
        }
        value[kType1Id] = type1 / 12.0;
        value[kType2Id] = type2 / 12.0;
        ParameterChanges& changes = p.instance->inputParameterChanges();
        for (int32 id = 0; id < kParameterCount; ++id)
            changes.addChange(ParamID(id), value[id], 0);
        p.instance->setTempo(tempo);

        // What the last segment's filters still ring with counts too.
        const double reference = references.of(type1, type2, error);
        if (reference < 0.0)
            return fail();
        // With references of 9, 5 and 5 in a row the bounds are 36, 36 and 20: a loud pair raises
        // the limit for the one segment after it and no longer.
        const double bound = kBoundFactor * std::max(reference, previousReference);
        previousReference = reference;
        const Place place{0.0, type1, type2, input.kind, scenario, bound};

        // The last segment is cut off at total. position moves on at the end of the body, because
        // the block length is known only inside it.
        for (int64_t end = std::min(total, position + length); position < end;)
        {
            // The segment's last block takes what is left: 100000 samples in blocks of 1024 end
            // with one of 672.
            const int32 n = int32(std::min<int64_t>(block, end - position));
            for (int32 id = 0; id < kParameterCount; ++id)
            {
                if (!automated[id])
                    continue;
                for (int32 points = 1 + random.below(3); points > 0; --points)
                {
                    // Nine times in ten the value drifts by at most 0.05 and is kept from 0 to 1;
                    // otherwise it jumps anywhere in the range.
                    value[id] =
                        random.chance(0.1)
                            ? random.uniform()
                            : std::clamp(value[id] + 0.1 * (random.uniform() - 0.5), 0.0, 1.0);
                    changes.addChange(ParamID(id), value[id], random.below(n));
                }
            }
            if (random.chance(0.05))
                p.instance->inputEvents().addNoteOn(random.below(n), int16(random.below(128)));
            p.instance->setMusicalPosition(quarterNotes);

            p.ins.restore();
            p.outs.restore();
            input.fill(p.ins.channel(0, 0), p.ins.channel(0, 1), n, rate);
            // One bit per channel, here left and right. The flag goes with a buffer that fill()
            // has just set to zeros, so the two agree.
            if (flagSilence)
                p.ins.bus(0).silenceFlags = 3;

            // Only the process call lies between the two clock readings; making the input and
            // checking the output are not counted.
            const auto started = std::chrono::steady_clock::now();
            p.instance->process(p.ins, p.outs, n);
            const double us = std::chrono::duration<double, std::micro>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            busy += us;
            ++blocks;
            if (us > slowest.microseconds)
                slowest = {us, position / rate, n};

            for (int32 c = 0; c < 2; ++c)
            {
                const float* y = p.outs.channel(0, c);
                for (int32 i = 0; i < n; ++i)
                {
                    const float a = std::fabs(y[i]);
                    if (!std::isfinite(a))
                    {
                        ++nonFinite;
                        continue;
                    }
                    beyond += a > bound ? 1 : 0;
                    if (a > peak)
                    {
                        peak = a;
                        peakPlace = place;
                        peakPlace.time = (position + i) / rate;
                    }
                    // Tracked apart from the peak, because bounds differ between segments: 20
                    // against a bound of 100 is only 0.2 of it, while 6 against 10 is 0.6.
                    if (a / bound > closest)
                    {
                        closest = a / bound;
                        closestPlace = place;
                        closestPlace.time = (position + i) / rate;
                    }
                }
            }
            position += n;
            // Added up block by block instead of derived from position, so the musical position
            // runs on smoothly when the tempo changes. At 120 and 48 kHz, 480 samples add 0.02
            // quarter notes.
            quarterNotes += n / rate * tempo / 60.0;
        }
    }
    p.instance->stopProcessing();

    const bool pass = nonFinite == 0 && beyond == 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "veltrane-soak: seed %llu, %.1f s of audio at %.0f Hz, %lld segments, %lld "
                  "blocks\n",
                  (unsigned long long)options.seed, position / rate, rate, (long long)segments,
                  (long long)blocks);
    out << line;
    // The floor of 1e-30 keeps the logarithm finite for an output of pure zeros, which reads as
    // -600 dBFS; a peak of 4 reads as +12.0.
    std::snprintf(line, sizeof line, "peak %.4g (%+.1f dBFS) %s; bound there %.4g\n", peak,
                  20.0 * std::log10(std::max(peak, 1e-30f)), describe(peakPlace).c_str(),
                  peakPlace.bound);
    out << line;
    std::snprintf(line, sizeof line,
                  "closest to its bound: %.3g of it %s (bound: 4 x the pair's largest peak at "
                  "fixed cutoffs on the loudest input; %d pairs measured)\n",
                  closest, describe(closestPlace).c_str(), references.pairsMeasured());
    out << line;
    std::snprintf(line, sizeof line, "samples beyond the bound: %lld; non-finite samples: %lld\n",
                  (long long)beyond, (long long)nonFinite);
    out << line;
    // The share is the processing time over the block's playing time: 200 us for 512 samples at 48
    // kHz, which last 10667 us, is 1.88 %. Both divisors are at least 1, in case the run was too
    // short for a single block.
    std::snprintf(line, sizeof line,
                  "slowest block: %.1f us for %d samples at %.3f s (%.2f %% of its duration); "
                  "mean %.2f us per block\n",
                  slowest.microseconds, slowest.samples, slowest.time,
                  100.0 * slowest.microseconds * 1e-6 * rate / std::max(slowest.samples, 1),
                  busy / std::max<int64_t>(blocks, 1));
    out << line;
    out << (pass ? "result: within the bound, all samples finite\n"
                 : "result: FAILED: non-finite samples or a peak beyond the bound\n");
    // Without the check option a failed result is printed but the status is still 0.
    return options.check && !pass ? 1 : 0;
}

} // namespace soak
