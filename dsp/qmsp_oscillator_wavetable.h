// Wavetable oscillators: a table of float samples read at a fractional phase.
//
//   qmsp_oscillator                       frequency in Hz, nothing else
//   qmsp_oscillator_wavetable             one table, power-of-two length, masked wrap,
//                                         additive table generator for six waveforms
//   qmsp_oscillator_wavetable_resizeable  wrapped reads for tables of any length
//   qmsp_oscillator_wavetable_multi       a list of tables, one of them selected
//
// The phase is measured in table samples (0 .. table_size); increment is the
// advance per sample, table_size * frequency * sample_period, and increment_per_hz
// the advance per Hz of frequency modulation. Reads interpolate linearly between
// neighbouring samples. Sample arithmetic is single precision; the generators
// compute in double and store floats.
//
// Quirks kept on purpose:
//  - select_table leaves table_mask alone: after selecting a table of another
//    length only the wrapped reads (process and tick of the resizeable and multi
//    classes) stay correct. The LFO's tables all share one length.
//  - The wrapped read subtracts the length once, so the advance per sample must
//    lie in [0, table_size).
//  - select_table keeps the phase unless it lies beyond the new table's end.
//  - resize keeps the old increment until the next set_frequency.
//
// Ownership: owns_table is set by no operation here. Tables handed over with
// set_table stay the caller's; the multi-table oscillator owns its list. Tables
// that generate, build_additive and resize create outside a list are released by
// this object when they are replaced or when it is destroyed; no other table is.
#pragma once

#include "qmsp_block.h"

#include <cstdint>
#include <vector>

class qmsp_oscillator : public qmsp_block
{
  public:
    qmsp_oscillator() = default;

    virtual void set_frequency(float hz) { frequency = hz; }
    virtual float get_frequency() { return frequency; }
    virtual void reserved_hook_1() {}
    virtual void reserved_hook_2() {}

    float frequency = 440.0f;
};

class qmsp_oscillator_wavetable : public qmsp_oscillator
{
  public:
    // A sine table of n samples (n a power of two for the masked reads), at 440 Hz.
    explicit qmsp_oscillator_wavetable(int n);
    ~qmsp_oscillator_wavetable() override;
    qmsp_oscillator_wavetable(const qmsp_oscillator_wavetable&) = delete;
    qmsp_oscillator_wavetable& operator=(const qmsp_oscillator_wavetable&) = delete;

    // Keeps increment_per_hz at its old-rate value.
    void set_sample_rate(float rate) override;
    // Advances by increment plus fm_hz Hz of modulation and reads (masked).
    float process(float fm_hz) override
    {
        return masked_read(fm_hz * increment_per_hz + increment + phase, true);
    }
    void set_frequency(float hz) override;

    // A new table of shape 0 sine, 1 saw (harmonics), 2 pulse of param percent width
    // (harmonics), 3 triangle (odd harmonics), 4 and 5 fixed spectra; any other
    // shape changes nothing.
    virtual void generate(int shape, float param, int harmonics);
    virtual void copy_table(const float* source);
    // Points the oscillator at the caller's table; nothing else changes.
    virtual void set_table(float* t) { table = t; }
    // Length, mask and increment; reallocates only when owns_table is set.
    virtual void set_table_size(int n);
    virtual int get_table_size() { return table_size; }
    // A new table of the sum of `count` harmonics with the given amplitudes; the
    // table it replaces is released.
    virtual void build_additive(int count, const float* amplitudes);
    virtual void set_phase(float p) { phase = p; }
    virtual float tick() { return masked_read(phase + increment, true); }
    // Advances by rate times the increment plus fm_hz Hz; masked.
    virtual float process_scaled(float rate, float fm_hz)
    {
        return masked_read(rate * increment + fm_hz * increment_per_hz + phase, true);
    }
    // The same without interpolation.
    virtual float process_scaled_raw(float rate, float fm_hz)
    {
        return masked_read(rate * increment + fm_hz * increment_per_hz + phase, false);
    }

    int32_t table_size;
    int32_t table_mask;
    float* table = nullptr;
    bool owns_table = false;
    float phase = 0.0f;
    float fraction = 0.0f;
    float increment = 0.0f;
    float increment_per_hz;

  protected:
    // p is the new read position; stores fraction and the wrapped phase.
    float masked_read(float p, bool interpolate)
    {
        int32_t i = int32_t(p);
        fraction = p - float(i);
        i &= table_mask;
        phase = float(i) + fraction;
        if (!interpolate)
            return table[i];
        return (1.0f - fraction) * table[i] + fraction * table[(i + 1) & table_mask];
    }
    // Releases a table, forgetting it if it was one this object generated.
    void release_table(float* t);
    // Installs a freshly generated table; the previous current table goes only when
    // `release_previous`, an earlier generated table that is no longer current always.
    void install_generated(float* fresh, bool release_previous);

    // The last table generate, build_additive or resize made and this object still owns.
    float* generated_table = nullptr;
};

class qmsp_oscillator_wavetable_resizeable : public qmsp_oscillator_wavetable
{
  public:
    using qmsp_oscillator_wavetable::qmsp_oscillator_wavetable;

    float process(float fm_hz) override
    {
        return wrapped_read(fm_hz * increment_per_hz + increment + phase);
    }
    float tick() override { return wrapped_read(phase + increment); }
    // A new uninitialised table of n samples, phase 0; the increment stays.
    virtual void resize(int n);

  protected:
    float wrapped_read(float p)
    {
        const int32_t i = int32_t(p);
        fraction = p - float(i);
        const int32_t j = i < table_size ? i : i - table_size;
        phase = float(j) + fraction;
        const int32_t next = j + 1 >= table_size ? 0 : j + 1;
        return (1.0f - fraction) * table[j] + fraction * table[next];
    }
};

class qmsp_oscillator_wavetable_multi : public qmsp_oscillator_wavetable_resizeable
{
  public:
    // `count` tables of `size` samples for the owner to fill (at least one); table 0
    // is selected.
    qmsp_oscillator_wavetable_multi(int count, int size);
    ~qmsp_oscillator_wavetable_multi() override;

    // Resizes the selected table of the list.
    void resize(int n) override;
    virtual void add_table(int n);
    // Keeps the phase unless it lies beyond the new table's end; retunes only when
    // the length changes.
    virtual void select_table(int index);
    virtual int get_selected_table() { return selected_table; }
    // generate() into the selected table of the list.
    virtual void generate_selected(int shape, float param);

    std::vector<float*> tables;
    std::vector<int32_t> table_sizes;
    int32_t selected_table = 0;
};
