/*
 * Tests the wavetable oscillators by what they play: cycles counted over one or two seconds give
 * the pitch, and a DFT of the table gives the spectrum. A tick adds the increment to the phase,
 * wraps it and then reads the table, interpolating between neighbouring samples. The increment is
 * table size * frequency / sample rate, so a new table length needs a retune to hold the pitch.
 * The fixed-size oscillator wraps with a mask, the resizeable and multi-table ones by subtracting
 * the length, which allows lengths that are not powers of two.
 */
#include "qmsp_oscillator_wavetable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{

constexpr double kPi = 3.141592653589793;

// Amplitude of harmonic k in a table holding one period, by a direct DFT in double.
double harmonic_amplitude(const float* table, int n, int k)
{
    std::complex<double> sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(table[i]) * std::polar(1.0, -2.0 * kPi * k * i / n);
    // A unit sine puts a magnitude of n / 2 into its bin, so 2 / n scales it back to 1.
    return 2.0 * std::abs(sum) / n;
}

// Upward zero crossings of the oscillator's output over `samples` ticks.
template <typename Osc> int count_cycles(Osc& osc, int samples)
{
    int cycles = 0;
    float previous = osc.tick();
    for (int i = 1; i < samples; ++i)
    {
        const float y = osc.tick();
        // Requiring previous below zero and y at or above it counts a sample that lands exactly on
        // zero once. Where the phase starts and stops can still shift the total by one, hence the
        // callers' tolerance of 1.
        cycles += previous < 0.0f && y >= 0.0f;
        previous = y;
    }
    return cycles;
}

// Writes one period without repeating its first sample at the end, so that the last sample
// interpolates back to sample 0 when the read wraps.
void fill_sine(float* table, int n)
{
    for (int i = 0; i < n; ++i)
        table[i] = float(std::sin(2.0 * kPi * i / n));
}

// Counts its retunes, to see when select_table calls set_frequency.
struct counting_multi : qmsp_oscillator_wavetable_multi
{
    using qmsp_oscillator_wavetable_multi::qmsp_oscillator_wavetable_multi;
    int retunes = 0;
    void set_frequency(float hz) override
    {
        ++retunes;
        qmsp_oscillator_wavetable_multi::set_frequency(hz);
    }
};

} // namespace

TEST(Wavetable, NewOscillatorReadsAnInterpolatedSineAt440)
{
    qmsp_oscillator_wavetable osc(4096);
    EXPECT_EQ(osc.get_table_size(), 4096);
    EXPECT_EQ(osc.table_mask, 4095);
    EXPECT_EQ(osc.get_frequency(), 440.0f);
    EXPECT_FLOAT_EQ(osc.increment, 40.867119f);
    EXPECT_FLOAT_EQ(osc.increment_per_hz, 0.092879817f);
    // The phase moves before the read, so the first output is the sine at position 40.867 and not
    // at 0.
    EXPECT_NEAR(osc.tick(), std::sin(2.0 * kPi * 40.867119 / 4096), 2e-6);
    EXPECT_FLOAT_EQ(osc.phase, 40.867119f);
}

TEST(Wavetable, FrequencyByCountingCycles)
{
    struct Case
    {
        float rate, hz;
        int table_size;
    };
    constexpr Case cases[] = {{44100.0f, 440.0f, 4096},
                              {48000.0f, 1000.0f, 4096},
                              {96000.0f, 55.5f, 2048},
                              {44100.0f, 3.0f, 1000},
                              {48000.0f, 250.0f, 777}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.rate << " Hz, " << c.hz << " Hz, table " << c.table_size);
        const int samples = int(c.rate) * 2; // two seconds
        const int expected = int(std::lround(2.0 * c.hz));
        // A mask of size - 1 wraps correctly for powers of two alone: 4096 & 4095 is 0, but 1000 &
        // 999 is 992, so the lengths 1000 and 777 skip the masked oscillator.
        if ((c.table_size & (c.table_size - 1)) == 0)
        {
            qmsp_oscillator_wavetable osc(c.table_size);
            osc.set_sample_rate(c.rate);
            osc.set_frequency(c.hz);
            EXPECT_NEAR(count_cycles(osc, samples), expected, 1);
        }
        // Any length through the wrapped read; the multi-table mask stays stale.
        qmsp_oscillator_wavetable_multi multi(1, c.table_size);
        fill_sine(multi.tables[0], c.table_size);
        multi.set_sample_rate(c.rate);
        multi.set_frequency(c.hz);
        EXPECT_NEAR(count_cycles(multi, samples), expected, 1);
    }
}

TEST(Wavetable, FrequencyModulationAddsHertz)
{
    qmsp_oscillator_wavetable osc(4096);
    osc.set_frequency(100.0f);
    int cycles = 0;
    float previous = 0.0f;
    for (int i = 0; i < 44100; ++i)
    {
        const float y = osc.process(50.0f); // 100 Hz + 50 Hz of modulation
        cycles += previous < 0.0f && y >= 0.0f;
        previous = y;
    }
    EXPECT_NEAR(cycles, 150, 1);
    // A scaled read advances by the rate factor times the increment.
    qmsp_oscillator_wavetable scaled(4096);
    scaled.set_frequency(100.0f);
    scaled.process_scaled(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(scaled.phase, 2.0f * scaled.increment);
}

TEST(Wavetable, GeneratedShapesHaveTheirSpectra)
{
    struct Case
    {
        int shape;
        float param;
        int harmonics;
        double (*amplitude)(int k); // expected amplitude of harmonic k, 1..24
    };
    // Shapes 4 and 5 carry their own harmonics even with a count of 0, while 1, 2 and 3 stop at
    // the count. For shape 2 the parameter is a percentage: 25 gives |sin(k * pi / 4)| / k, which
    // vanishes at k = 4, 8 and so on.
    static const Case cases[] = {
        {0, 0.0f, 16, [](int k) { return k == 1 ? 1.0 : 0.0; }},
        {1, 0.0f, 16, [](int k) { return k <= 16 ? 1.0 / k : 0.0; }},
        {1, 0.0f, 5, [](int k) { return k <= 5 ? 1.0 / k : 0.0; }},
        {2, 25.0f, 16,
         [](int k) { return k <= 16 ? std::fabs(std::sin(k * kPi * 0.25)) / k : 0.0; }},
        {3, 0.0f, 16, [](int k) { return k % 2 == 1 && k <= 16 ? 1.0 / (k * k) : 0.0; }},
        {4, 0.0f, 0, [](int k) { return k == 1   ? 1.0
                                        : k == 3 ? 1.0 / 9.0
                                                 : 0.0; }},
        {5, 0.0f, 0,
         [](int k)
         {
             switch (k)
             {
             case 1:
                 return 1.0;
             case 3:
                 return 0.058884;
             case 5:
                 return 0.011749;
             case 6:
                 return 0.004169;
             case 7:
                 return 0.010471;
             case 8:
                 return 0.003311;
             case 10:
                 return 0.004169;
             default:
                 return 0.0;
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " harmonics " << c.harmonics);
        qmsp_oscillator_wavetable osc(1024);
        osc.generate(c.shape, c.param, c.harmonics);
        for (int k = 1; k <= 24; ++k)
            EXPECT_NEAR(harmonic_amplitude(osc.table, 1024, k), c.amplitude(k), 1e-6) << k;
    }
}

TEST(Wavetable, GenerateEdgeCases)
{
    qmsp_oscillator_wavetable osc(256);
    osc.set_phase(17.25f);
    float* before = osc.table;
    // Shapes outside 0 to 5 must leave the table, its size and the phase alone.
    osc.generate(6, 0.0f, 16);
    osc.generate(-1, 0.0f, 16);
    EXPECT_EQ(osc.table, before);
    EXPECT_EQ(osc.phase, 17.25f);
    EXPECT_EQ(osc.table_size, 256);

    // A valid shape with no harmonics is different: it writes a table of zeros.
    osc.generate(1, 0.0f, 0);
    int nonzero = 0;
    for (int i = 0; i < 256; ++i)
        nonzero += osc.table[i] != 0.0f;
    EXPECT_EQ(nonzero, 0);
}

TEST(Wavetable, BuildAdditiveSumsHarmonics)
{
    qmsp_oscillator_wavetable osc(512);
    constexpr float amplitudes[] = {0.5f, 0.0f, 0.25f};
    osc.build_additive(3, amplitudes);
    for (int k = 1; k <= 8; ++k)
        EXPECT_NEAR(harmonic_amplitude(osc.table, 512, k), k <= 3 ? amplitudes[k - 1] : 0.0, 1e-6);
    osc.build_additive(0, amplitudes);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(osc.table[i], 0.0f);
}

TEST(Wavetable, RawReadSkipsInterpolation)
{
    qmsp_oscillator_wavetable osc(8);
    float ramp[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    osc.copy_table(ramp);
    // Setting the increment directly gives steps that are exact in binary, so the results can be
    // compared with EXPECT_EQ. The raw read at 2.5 returns sample 2 and still stores the fraction
    // 0.5; the next read, at 5.0, hits sample 5.
    osc.increment = 2.5f;
    EXPECT_EQ(osc.process_scaled_raw(1.0f, 0.0f), 2.0f);
    EXPECT_EQ(osc.fraction, 0.5f);
    EXPECT_EQ(osc.process_scaled(1.0f, 0.0f), 5.0f);
    osc.set_phase(5.0f);
    EXPECT_EQ(osc.tick(), 3.5f); // 7.5: between the last sample and sample 0
    EXPECT_EQ(osc.tick(), 2.0f); // 10.0 wraps to 2 with the mask
    EXPECT_EQ(osc.phase, 2.0f);
}

TEST(Wavetable, WrappedReadSubtractsTheLengthOnce)
{
    qmsp_oscillator_wavetable_resizeable osc(4096);
    osc.resize(5);
    const float samples[5] = {10, 20, 30, 40, 50};
    osc.copy_table(samples);
    osc.increment = 1.5f;
    struct Step
    {
        float phase, output;
    };
    // At 1.5 the output is halfway between 20 and 30. The fourth step reaches 4.5 + 1.5 = 6.0 and
    // wraps to 6.0 - 5 = 1.0, which reads sample 1.
    constexpr Step steps[] = {{1.5f, 25.0f}, {3.0f, 40.0f}, {4.5f, 30.0f}, {1.0f, 20.0f}};
    for (const Step& s : steps)
    {
        const float y = osc.tick();
        EXPECT_EQ(osc.phase, s.phase);
        EXPECT_EQ(y, s.output); // at 4.5: halfway between the last sample and sample 0
    }
}

TEST(Wavetable, ResizeLeavesTheIncrementUntilRetuned)
{
    qmsp_oscillator_wavetable_resizeable osc(4096);
    osc.set_frequency(100.0f);
    osc.tick();
    // The increment stays at 4096 * 100 / 44100, about 9.29, which crosses 1024 samples four times
    // as often as 4096.
    osc.resize(1024);
    EXPECT_EQ(osc.phase, 0.0f);
    fill_sine(osc.table, 1024);
    EXPECT_NEAR(count_cycles(osc, 44100), 400, 1); // four times too fast
    osc.set_frequency(100.0f);
    EXPECT_NEAR(count_cycles(osc, 44100), 100, 1);
}

TEST(Wavetable, SampleRateRetunesButKeepsTheModulationScale)
{
    qmsp_oscillator_wavetable osc(4096);
    const float per_hz = osc.increment_per_hz;
    osc.set_sample_rate(48000.0f);
    EXPECT_FLOAT_EQ(osc.increment, 4096.0f * 440.0f / 48000.0f);
    EXPECT_EQ(osc.increment_per_hz, per_hz);
}

TEST(WavetableMulti, SelectingATableKeepsThePhase)
{
    counting_multi lfo(3, 4096);
    fill_sine(lfo.tables[0], 4096);
    for (int i = 0; i < 4096; ++i)
        lfo.tables[1][i] = float(i);
    lfo.add_table(1024);
    fill_sine(lfo.tables[3], 1024);
    EXPECT_EQ(lfo.get_selected_table(), 0);
    EXPECT_EQ(lfo.table, lfo.tables[0]);

    lfo.set_frequency(10.0f);
    lfo.retunes = 0;
    for (int i = 0; i < 1000; ++i)
        lfo.tick();
    const float phase = lfo.phase;
    lfo.select_table(1);
    EXPECT_EQ(lfo.phase, phase);
    // Both tables have 4096 samples, so the increment still fits and no retune is needed.
    EXPECT_EQ(lfo.retunes, 0);
    // The ramp table reads back the position: the next read continues from the phase.
    EXPECT_NEAR(lfo.tick(), phase + lfo.increment, 1e-2);

    lfo.set_phase(3000.0f);
    lfo.select_table(3); // shorter table, phase beyond its end
    EXPECT_EQ(lfo.phase, 0.0f);
    // The increment for 4096 samples would play the 1024-sample table at 40 Hz, so the switch has
    // to retune once to stay at 10 Hz.
    EXPECT_EQ(lfo.retunes, 1);
    EXPECT_EQ(lfo.table_size, 1024);
    EXPECT_EQ(lfo.table_mask, 4095); // left as it was
    EXPECT_NEAR(count_cycles(lfo, 44100), 10, 1);
}

TEST(WavetableMulti, ResizeAndGenerateReplaceTheSelectedListEntry)
{
    qmsp_oscillator_wavetable_multi multi(2, 256);
    multi.select_table(1);
    multi.resize(128);
    // The list entry must follow the active pointer, or selecting the table again later would
    // bring back the replaced one.
    EXPECT_EQ(multi.tables[1], multi.table);
    EXPECT_EQ(multi.table_sizes[1], 128);

    multi.generate_selected(0, 0.0f);
    EXPECT_EQ(multi.tables[1], multi.table);
    EXPECT_EQ(multi.table_sizes[1], 128);
    EXPECT_NEAR(harmonic_amplitude(multi.tables[1], 128, 1), 1.0, 1e-6);
    EXPECT_EQ(multi.table_sizes[0], 256);
}

TEST(WavetableMulti, TablesHandedOverStayTheCallers)
{
    // Destroying the oscillator must leave a handed-over table alone (the sanitizer
    // build reports a wrong release).
    std::vector<float> mine(64, 0.5f);
    {
        qmsp_oscillator_wavetable osc(64);
        // Gives the oscillator a table of its own first, so set_table has to replace that one and
        // keep the destructor from releasing the caller's.
        osc.generate(3, 0.0f, 8);
        osc.set_table(mine.data());
        EXPECT_EQ(osc.tick(), 0.5f);
    }
    EXPECT_EQ(mine[0], 0.5f);
}
