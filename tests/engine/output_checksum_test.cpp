// Regression guard for work on the filters' speed: the engine's output for every
// filter type, and every filter class driven directly through its setters, is
// reduced to one 64-bit checksum of the output's bits. A faster filter must give
// the same bits, so these checksums stay as they are.
//
// The checksums are golden numbers of this build's arithmetic (g++ on x86-64,
// no contraction, SSE for float and double, x87 for long double); the optimised
// and the sanitizer builds agree on them. Only a deliberate change of a filter's
// output may change them; regenerate the tables then with
//     VELTRANE_PRINT_CHECKSUMS=1 build/tests/engine/engine_output_checksum_test
// which prints both tables ready to paste, and say in the commit why they changed.
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t kTypes = E::kFilterTypeCount;

// FNV-1a over the bit patterns of the samples.
struct Checksum
{
    uint64_t value = 0xcbf29ce484222325ull;
    void add(float x)
    {
        // A NaN's payload may follow the operand order the compiler chose.
        if (x != x)
            x = std::numeric_limits<float>::quiet_NaN();
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 0x100000001b3ull;
        }
    }
    void add(const std::vector<float>& v)
    {
        for (float x : v)
            add(x);
    }
};

// Noise from an integer generator (no library maths, so every build makes the
// same signal), shaped into quiet passages, loud bursts beyond the clip points
// and stretches of exact silence.
std::vector<float> test_signal(uint32_t seed, int32_t n)
{
    std::vector<float> s(n);
    uint32_t state = seed;
    for (int32_t i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float noise = float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
        const int32_t section = (i / 4096) % 4;
        const float level = section == 0 ? 0.3f : section == 1 ? 3.0f : section == 2 ? 0.02f : 0.0f;
        s[i] = level * noise;
    }
    return s;
}

// Both filters of one type, both modulations moving the cutoffs; the resonances,
// the routing and the rate change between passes, so that every setter runs.
uint64_t engine_checksum(int32_t type)
{
    CVeltraneEngine engine;
    engine.set_sample_rate(44100.0f);
    const float t = type / 12.0f;
    const float values[18] = {0.45f, 0.5f, t,    0.7f, 0.6f, 0.55f, 0.3f, t,    0.3f,
                              0.6f,  0.3f, 0.0f, 0.0f, 0.0f, 0.1f,  0.3f, 0.3f, 0.0f};
    for (int32_t id = 0; id < 18; ++id)
        engine.set_parameter_normalized(id, values[id]);

    const int32_t n = 4 * 4096 + 77;
    const Signals in(test_signal(1, n), test_signal(2, n));
    Checksum sum;
    struct Pass
    {
        float rate; // 0: unchanged
        float resonance1, resonance2, routing;
        int32_t block;
    };
    const Pass passes[] = {
        {0, 0.5f, 0.3f, 0.0f, 256},       {0, 1.0f, 0.9f, 0.5f, 33},
        {48000.0f, 0.0f, 0.7f, 1.0f, 13}, {96000.0f, 0.8f, 0.1f, 0.0f, 512},
        {44100.0f, 0.2f, 1.0f, 0.0f, 64},
    };
    for (const Pass& p : passes)
    {
        if (p.rate != 0)
            engine.set_sample_rate(p.rate);
        engine.set_parameter_normalized(E::kResonance1Id, p.resonance1);
        engine.set_parameter_normalized(E::kResonance2Id, p.resonance2);
        engine.set_parameter_normalized(E::kRoutingId, p.routing);
        const Outputs out = run_blocks(engine, Layout::kStereoToStereo, in, p.block);
        sum.add(out.left);
        sum.add(out.right);
    }
    return sum.value;
}

// One filter object driven through its virtual interface, with values at and
// beyond the ends of every range, repeated and NaN settings, a rate change with
// and without a following cutoff, and a reset.
uint64_t direct_checksum(int32_t type)
{
    CVeltraneEngine engine; // owns one filter object of every type
    qmsp_filter& f = *engine.children[4 * type];
    f.set_sample_rate(44100.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step
    {
        float cutoff, resonance;
        bool normalized;
        float rate; // 0: unchanged
    };
    const Step steps[] = {
        {1000.0f, 0.5f, true, 0},      {1000.0f, 0.5f, true, 0},     {20.0f, 0.0f, true, 0},
        {20000.0f, 1.0f, true, 0},     {300.0f, 1.5f, true, 0},      {2205.0f, -0.5f, true, 0},
        {2204.0f, 0.9f, true, 0},      {2206.0f, 0.9f, false, 0},    {5000.0f, 0.4f, true, 48000},
        {5000.0f, 0.4f, true, 0},      {440.0f, 0.7f, true, 0},      {441.0f, 0.99f, true, 0},
        {15000.0f, 0.6f, true, 96000}, {8000.0f, 0.3f, true, 0},     {nan, 0.5f, true, 0},
        {1200.0f, nan, true, 0},       {1200.0f, 0.5f, true, 44100}, {0.0f, 0.2f, true, 0},
        {30000.0f, 0.8f, true, 0},     {3000.0f, 2.0f, false, 0},    {3000.0f, 0.6f, true, 0},
    };
    Checksum sum;
    const std::vector<float> in = test_signal(3, 4096);
    int32_t position = 0;
    for (const Step& s : steps)
    {
        if (s.rate != 0)
            f.set_sample_rate(s.rate);
        if (&s == &steps[16])
            f.reset();
        f.set_cutoff(s.cutoff);
        if (s.normalized)
            f.set_resonance_normalized(s.resonance);
        else
            f.set_resonance(s.resonance);
        for (int32_t i = 0; i < 200; ++i, position = (position + 1) % 4096)
            sum.add(f.process(in[position]));
    }
    return sum.value;
}

// Tables by filter type, "2 pole LP" to "-bypassed-".
constexpr uint64_t kEngineChecksums[kTypes] = {
    0xe4feb12820e5c462ull, 0x78781f0354e7ca47ull, 0xaac25e7206f37350ull, 0x05b82173ac85e930ull,
    0x1b215b28e37cf880ull, 0x5252c78487eae946ull, 0xc3901cfc3961fdecull, 0x85d8663f537fe4afull,
    0xb61ce7a325d3104bull, 0x37d70abeddd1211bull, 0xa9bec9fc9fb366c8ull, 0x566eaa672cb4a4a9ull,
    0x64e6794c31d21880ull,
};

constexpr uint64_t kDirectChecksums[kTypes] = {
    0xad3094220ab265a3ull, 0x3c8ff4751a6274aaull, 0x7644c78d225c55baull, 0x4858c2d2bc41c1daull,
    0x507183ac4bf19b53ull, 0xfaa5ff89e11add0full, 0x2ba88e4a95c40bc3ull, 0xdfb0a6d04526141aull,
    0x24874989418f8a0cull, 0x033d9427149562edull, 0x4916e575e26cd5caull, 0x9b68f38d595802a5ull,
    0x2de5c1211dd8f5fcull,
};

bool printing()
{
    const char* v = std::getenv("VELTRANE_PRINT_CHECKSUMS");
    return v && *v && std::strcmp(v, "0") != 0;
}

void print_table(const char* name, uint64_t (*checksum)(int32_t))
{
    std::printf("constexpr uint64_t %s[kTypes] = {\n", name);
    for (int32_t type = 0; type < kTypes; ++type)
        std::printf("    0x%016llxull,\n", (unsigned long long)checksum(type));
    std::printf("};\n");
}
} // namespace

TEST(OutputChecksum, EveryFilterTypeInTheEngineKeepsItsOutput)
{
    if (printing())
        print_table("kEngineChecksums", engine_checksum);
    for (int32_t type = 0; type < kTypes; ++type)
    {
        SCOPED_TRACE(testing::Message() << "filter type " << type);
        EXPECT_EQ(engine_checksum(type), kEngineChecksums[type]);
    }
}

TEST(OutputChecksum, EveryFilterClassDrivenDirectlyKeepsItsOutput)
{
    if (printing())
        print_table("kDirectChecksums", direct_checksum);
    for (int32_t type = 0; type < kTypes; ++type)
    {
        SCOPED_TRACE(testing::Message() << "filter type " << type);
        EXPECT_EQ(direct_checksum(type), kDirectChecksums[type]);
    }
}
