/*
 * Builds, replaces and selects the sample tables that the inline reads in the header step through.
 * New contents are computed into a fresh array, which install_generated makes current while
 * settling which older arrays are freed. generated_table marks the one array the base class must
 * free itself; the multi-table class clears it whenever it takes such an array into its list, so
 * that each array has one owner. Since increment counts table samples, it depends on table length
 * as well as on frequency and sample rate.
 */
#include "qmsp_oscillator_wavetable.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.141592653589793;

// Relative amplitudes of harmonics 3, 5, 6, 7, 8 and 10 of shape 5.
struct Partial
{
    int harmonic;
    double amplitude;
};
constexpr Partial kShape5Partials[] = {{3, 0.058884}, {5, 0.011749}, {6, 0.004169},
                                       {7, 0.010471}, {8, 0.003311}, {10, 0.004169}};

// One sample of a generated shape at angle x = 2 pi i / N. Each term is computed in
// double, rounded to float and summed in float, lowest harmonic first.
float shape_sample(int shape, double x, float param, int harmonics)
{
    float sum = 0.0f;
    switch (shape)
    {
    case 0:
        sum += float(std::sin(x));
        break;
    case 1: // saw
        for (int k = 1; k <= harmonics; ++k)
            sum += float(std::sin(k * x) / k);
        break;
    case 2: // pulse of width param percent
        // At 50 percent the first sine is zero for even k, leaving harmonics 1, 3, 5 with weights
        // 1, -1/3, 1/5.
        for (int k = 1; k <= harmonics; ++k)
            sum += float(std::sin(k * kPi * param * 0.01) * (1.0 / k) * std::sin(k * x));
        break;
    case 3: // triangle-like, odd harmonics falling as 1/k^2
        for (int k = 1; k <= harmonics; k += 2)
            sum += float(std::sin(k * x) / (k * k));
        break;
    case 4:
        sum += float(std::sin(x));
        // The factor is 1/9, so this equals shape 3 stopped after its third harmonic.
        sum += float(std::sin(3.0 * x) * 0.1111111111111111);
        break;
    case 5:
        sum += float(std::sin(x));
        for (const Partial& p : kShape5Partials)
            sum += float(p.amplitude * std::sin(p.harmonic * x));
        break;
    default:
        break;
    }
    return sum;
}

} // namespace

qmsp_oscillator_wavetable::qmsp_oscillator_wavetable(int n)
    : table_size(n), table_mask(n - 1), increment_per_hz(float(n) * sample_period)
{
    generate(0, 0.0f, 16);
    frequency = 440.0f;
    // For 4096 samples at 48 kHz this is about 37.5 table samples per output sample.
    increment = float(n) * 440.0f * sample_period;
}

qmsp_oscillator_wavetable::~qmsp_oscillator_wavetable()
{
    // release_table clears generated_table when both pointers name the same array, so the delete
    // below then acts on null and nothing is freed twice.
    if (owns_table)
        release_table(table);
    delete[] generated_table;
}

void qmsp_oscillator_wavetable::release_table(float* t)
{
    if (t == generated_table)
        generated_table = nullptr;
    delete[] t;
}

void qmsp_oscillator_wavetable::install_generated(float* fresh, bool release_previous)
{
    float* previous = table;
    table = fresh;
    if (release_previous)
        release_table(previous);
    delete[] generated_table; // an earlier generated table, no longer current
    generated_table = fresh;
}

void qmsp_oscillator_wavetable::set_sample_rate(float rate)
{
    // The base call comes first so that the increment is computed from the sample_period it leaves
    // behind.
    qmsp_block::set_sample_rate(rate);
    increment = float(table_size) * frequency * sample_period;
}

void qmsp_oscillator_wavetable::set_frequency(float hz)
{
    frequency = hz;
    increment = float(table_size) * hz * sample_period;
}

void qmsp_oscillator_wavetable::generate(int shape, float param, int harmonics)
{
    if (shape < 0 || shape > 5)
        return;
    const int n = table_size;
    float* fresh = new float[n];
    for (int i = 0; i < n; ++i)
        fresh[i] = shape_sample(shape, 2.0 * kPi * i / n, param, harmonics);
    // With owns_table clear, the previous table survives unless it was itself generated here.
    install_generated(fresh, owns_table);
}

void qmsp_oscillator_wavetable::copy_table(const float* source)
{
    for (int i = 0; i < table_size; ++i)
        table[i] = source[i];
}

void qmsp_oscillator_wavetable::set_table_size(int n)
{
    table_mask = n - 1;
    table_size = n;
    increment = float(n) * frequency * sample_period;
    // Without owns_table the current array stays, so it must already hold n samples for the new
    // mask.
    if (owns_table)
    {
        release_table(table);
        table = new float[n]();
    }
}

void qmsp_oscillator_wavetable::build_additive(int count, const float* amplitudes)
{
    const int n = table_size;
    float* fresh = new float[n]();
    // amplitudes[0] belongs to the fundamental, and the array must hold count values. The angle is
    // rounded to float before the sine is taken.
    for (int k = 1; k <= count; ++k)
        for (int i = 0; i < n; ++i)
            fresh[i] += std::sin(float(i * (k * 2.0 * kPi) / n)) * amplitudes[k - 1];
    install_generated(fresh, true);
}

void qmsp_oscillator_wavetable_resizeable::resize(int n)
{
    install_generated(new float[n](), true);
    // The old phase could lie past the end of a shorter table.
    phase = 0.0f;
    fraction = 0.0f;
    increment_per_hz = float(n) * sample_period;
    table_size = n;
    table_mask = n - 1;
}

qmsp_oscillator_wavetable_multi::qmsp_oscillator_wavetable_multi(int count, int size)
    : qmsp_oscillator_wavetable_resizeable(4096)
{
    for (int k = 0; k < count; ++k)
        add_table(size);
    // Moves the reads from the constructor's 4096-sample sine to the list, which needs at least
    // one entry by now.
    select_table(0);
}

qmsp_oscillator_wavetable_multi::~qmsp_oscillator_wavetable_multi()
{
    for (float* t : tables)
    {
        if (t == table)
            table = nullptr; // the base must not see a table of the list
        release_table(t);
    }
}

void qmsp_oscillator_wavetable_multi::resize(int n)
{
    qmsp_oscillator_wavetable_resizeable::resize(n);
    generated_table = nullptr; // the list owns it from now on
    // The base resize has freed the array this entry pointed to, so both list entries must be
    // replaced.
    table_sizes[selected_table] = n;
    tables[selected_table] = table;
}

void qmsp_oscillator_wavetable_multi::add_table(int n)
{
    tables.push_back(new float[n]());
    table_sizes.push_back(n);
}

void qmsp_oscillator_wavetable_multi::select_table(int index)
{
    const int32_t n = table_sizes[index];
    // At phase 1500, switching from 2048 to 1024 samples restarts at 0.
    if (phase >= float(n))
        phase = 0.0f;
    const int32_t previous_size = table_size;
    table_size = n;
    table = tables[index];
    // Must follow the table_size assignment, because set_frequency scales the increment by it:
    // going from 512 to 1024 samples doubles the increment and keeps the pitch.
    if (n != previous_size)
        set_frequency(frequency);
    increment_per_hz = float(n) * sample_period;
    selected_table = index;
}

void qmsp_oscillator_wavetable_multi::generate_selected(int shape, float param)
{
    float* replaced = tables[selected_table];
    generate(shape, param, 16);
    // An unknown shape leaves the current table in place, and the list must then stay as it is.
    if (table == generated_table && table != replaced)
    {
        generated_table = nullptr; // the list owns it from now on
        tables[selected_table] = table;
        table_sizes[selected_table] = table_size;
        if (replaced != nullptr)
            delete[] replaced;
    }
}
