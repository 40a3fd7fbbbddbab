// qmsp_block and qmsp_filter: the roots of the signal-processing class tree.
//
// A block is one mono processor: one 32-bit float sample in, one out per call of
// process(), with its own sample rate (44100 Hz until set_sample_rate says
// otherwise). A filter adds a cutoff in Hz, a resonance in the class's own unit
// and the recomputation of its coefficients whenever either changes.
//
// The setters compare with an ordered float equality before they recompute: an
// unchanged cutoff repeated on every control tick costs one comparison, and a NaN
// never equals anything, so storing a NaN always recomputes.
//
// Nothing here allocates, locks or reports; a block is used from one thread at a
// time by its owner.
#pragma once

#include <cstdint>

class qmsp_block
{
  public:
    qmsp_block() = default;
    virtual ~qmsp_block() = default;

    // Clears the processing state (histories, integrators); parameters and
    // coefficients stay.
    virtual void reset() {}
    // Stores the rate, its period and samples per millisecond; no check of the value.
    virtual void set_sample_rate(float rate);
    // Takes a parameter in the owner's units; nothing in the library uses it.
    virtual void set_parameter(int id, float value);
    virtual float process(float x) { return x; }
    // out[i] = process(in[i]) in ascending order; in and out may be one buffer.
    virtual void process_block(float* out, const float* in, uint64_t count);
    virtual void set_bypass(bool on);

    float sample_rate = 44100.0f;
    float sample_period = 1.0f / 44100.0f;
    float samples_per_ms = 44100.0f * 0.001f;
};

class qmsp_filter : public qmsp_block
{
  public:
    qmsp_filter() = default;

    // A plain filter has no state and passes its input through.
    void reset() override {}
    // Stores the rate, clears the state and retunes, both through the virtual calls.
    void set_sample_rate(float rate) override;
    float process(float x) override { return x; }

    // Cutoff or centre frequency in Hz; no clamping.
    virtual void set_cutoff(float hz);
    // Resonance in the class's own unit (Q, feedback amount, ...).
    virtual void set_resonance(float r);
    // Maps a setting from 0 to 1 into the class's unit; the base passes it on as is.
    virtual void set_resonance_normalized(float x);
    // Recomputes the coefficients from cutoff, resonance and sample rate.
    virtual void update_coefficients() {}

    float cutoff = 2000.0f;
    float resonance = 0.0f;
};
