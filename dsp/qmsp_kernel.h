// Shared ground of the C-style kernels: the parameter-id table, the process-wide
// sample-period record, the memory functions and a few value and text helpers.
//
// Kernel conventions. A kernel is a plain record (no virtual operations, no
// constructor or destructor) embedded by value in its owner, with free functions
// named after it that take the record pointer first:
//   init(rec)                puts the record into its starting state
//   destroy(rec)             releases what init allocated (called even when empty)
//   set(rec, id, value)      stores a known id and recomputes; unknown ids change nothing
//   get(rec, id) -> float    stored value of a known id, 0 otherwise
//   update(rec)              recomputes coefficients after a sample-rate change
//   clear(rec)               zeroes processing state and last output
//   tick(rec, x) -> float    one sample in, one out
//   output(rec) -> float     the last stored output
//   copy_coefficients(from, to)  parameters and coefficients, not the state
// A record carries no sample rate: coefficient work reads qmsp_globals when it
// runs (init, set, update), never per sample. An owner with a rate of its own
// puts it in front of the record with a qmsp_rate_scope around that work. The
// functions report nothing.
#pragma once

#include <atomic>
#include <cstddef>

// --- Parameter ids -------------------------------------------------------------
// One table for all kernels; a number means something only to the kernels that
// know it, and the same number may mean different things to different kernels.
constexpr int kQmspSampleRateId = -100;     // Hz; qmsp_set_global / qmsp_get_global
constexpr int kQmspMorphId = 20;            // response morph 0..1
constexpr int kQmspFrequencyId = 200;       // cutoff or centre frequency, Hz
constexpr int kQmspResonanceId = 201;       // resonance or Q, per kernel
constexpr int kQmspFilterTypeId = 210;      // response type index; bit depth of the crusher
constexpr int kQmspHoldLengthId = 211;      // samples between two captures
constexpr int kQmspGainDbId = 212;          // gain, dB
constexpr int kQmspShelfSlopeId = 213;      // shelf slope
constexpr int kQmspBandwidthId = 214;       // bandwidth, octaves
constexpr int kQmspHoldRateId = 220;        // phase advance per sample (1 = every sample)
constexpr int kQmspWindowLengthId = 230;    // averaging window, 1..256 samples
constexpr int kQmspDetectorModeId = 231;    // 0 plain, 1 absolute, 2 squares (RMS)
constexpr int kQmspCurveExponentId = 240;   // exponent of the curve
constexpr int kQmspEnableId = 299;          // processing on when above 0
constexpr int kQmspAttackId = 500;          // seconds
constexpr int kQmspDecayId = 501;           // seconds
constexpr int kQmspSustainId = 502;         // level
constexpr int kQmspReleaseId = 503;         // seconds
constexpr int kQmspCurveModeId = 510;       // envelope: non-zero exponential, zero linear
constexpr int kQmspRampValueId = 510;       // ramp: current value (set restarts from it)
constexpr int kQmspRampTimeId = 511;        // rise and fall time together, seconds
constexpr int kQmspRampTargetId = 512;      // target value
constexpr int kQmspRampDoneId = 513;        // read only: 1 when no step is left, else 0
constexpr int kQmspRampRiseTimeId = 514;    // seconds
constexpr int kQmspRampFallTimeId = 515;    // seconds
constexpr int kQmspRampJumpId = 519;        // target and value at once, no ramp
constexpr int kQmspFollowerAttackId = 530;  // seconds
constexpr int kQmspFollowerReleaseId = 531; // seconds
constexpr int kQmspFollowerTargetId = 540;  // stored target for the argument-less steps

// --- Process-wide sample-period record -------------------------------------------
// The four values that follow from one sample rate, in the record's order.
struct qmsp_rate_values
{
    float sample_rate;
    float sample_period;
    float samples_per_ms;
    float sample_period_ms;
};

// What qmsp_set_global stores for a rate.
qmsp_rate_values qmsp_rate_values_of(float rate);

namespace qmsp_detail
{
// The innermost qmsp_rate_scope open on this thread, or null. In the static TLS
// block: a plug-in is loaded with dlopen, where the default model would allocate
// a thread's copy on its first access, on an audio thread.
[[gnu::tls_model("initial-exec")]] inline thread_local const qmsp_rate_values* thread_rate =
    nullptr;
} // namespace qmsp_detail

// A float shared by every plug-in instance in the process. Written rarely (when a
// sample rate is given) and read on several audio threads, so every access is a
// relaxed atomic load or store: free of data races, and as cheap as a plain
// aligned 32-bit access on x86-64. It reads and assigns like a float.
class qmsp_shared_float
{
  public:
    constexpr explicit qmsp_shared_float(float initial) : bits(initial) {}
    qmsp_shared_float(const qmsp_shared_float&) = delete;
    qmsp_shared_float& operator=(const qmsp_shared_float&) = delete;

    operator float() const { return bits.load(std::memory_order_relaxed); }
    qmsp_shared_float& operator=(float v)
    {
        bits.store(v, std::memory_order_relaxed);
        return *this;
    }

  private:
    std::atomic<float> bits;
    static_assert(std::atomic<float>::is_always_lock_free, "shared floats must be lock-free");
};

// One field of the record: a shared float that, while a qmsp_rate_scope is open
// on the reading thread, reads that scope's value instead.
class qmsp_rate_field
{
  public:
    constexpr qmsp_rate_field(float initial, float qmsp_rate_values::*field)
        : shared(initial), own(field)
    {
    }
    qmsp_rate_field(const qmsp_rate_field&) = delete;
    qmsp_rate_field& operator=(const qmsp_rate_field&) = delete;

    operator float() const
    {
        if (const qmsp_rate_values* scoped = qmsp_detail::thread_rate)
            return scoped->*own;
        return shared;
    }
    qmsp_rate_field& operator=(float v)
    {
        shared = v;
        return *this;
    }

  private:
    qmsp_shared_float shared;
    float qmsp_rate_values::*own;
};

// The last sample rate given to qmsp_set_global by any instance, and what follows
// from it. Fields are set in declaration order by the setter.
struct qmsp_globals
{
    static inline qmsp_rate_field sample_rate{44100.0f, &qmsp_rate_values::sample_rate};
    static inline qmsp_rate_field sample_period{1.0f / 44100.0f, &qmsp_rate_values::sample_period};
    static inline qmsp_rate_field samples_per_ms{44100.0f * 0.001f,
                                                 &qmsp_rate_values::samples_per_ms};
    static inline qmsp_rate_field sample_period_ms{(1.0f / 44100.0f) * 0.001f,
                                                   &qmsp_rate_values::sample_period_ms};
};

// A rate of one's own for the kernels: from construction to destruction, every
// read of qmsp_globals on the constructing thread gives the values of `rate`,
// whatever other instances write into the record meanwhile. An object that keeps
// its own rate opens one around the kernel calls that compute coefficients, so
// instances at different rates in one process never detune each other. Scopes
// nest; writes still go to the shared record. Open and close on one thread.
class qmsp_rate_scope
{
  public:
    explicit qmsp_rate_scope(float rate)
        : values(qmsp_rate_values_of(rate)), outer(qmsp_detail::thread_rate)
    {
        qmsp_detail::thread_rate = &values;
    }
    ~qmsp_rate_scope() { qmsp_detail::thread_rate = outer; }
    qmsp_rate_scope(const qmsp_rate_scope&) = delete;
    qmsp_rate_scope& operator=(const qmsp_rate_scope&) = delete;

  private:
    const qmsp_rate_values values;
    const qmsp_rate_values* const outer;
};

// For kQmspSampleRateId writes rate, period, samples per ms and period in ms;
// any other id does nothing. The value is not checked.
void qmsp_set_global(int id, float value);
// qmsp_globals::sample_rate for kQmspSampleRateId, 0 for any other id.
float qmsp_get_global(int id);

// --- Memory ----------------------------------------------------------------------
// malloc, then every byte cleared; null when the allocator fails.
void* qmsp_alloc_zeroed(size_t size);
// free; the size is taken for symmetry with the allocation and not used.
void qmsp_free(void* block, size_t size);
void* qmsp_copy_memory(void* to, const void* from, size_t n);
void* qmsp_resize_memory(void* block, size_t size);

// --- Values and texts --------------------------------------------------------------
// x with its sign bit cleared.
float qmsp_abs(float x);
// 10^(db * 0.05), the product in float and the power in double.
float qmsp_db_to_gain(float db);
// 20 log10(gain) in double for gain >= 0 (0 gives -inf); 0 for a negative gain or NaN.
float qmsp_gain_to_db(float gain);
// "%d" of (int)(value * 100), truncated toward zero; text must hold 12 bytes.
// A product outside the int range saturates and a NaN gives "0".
void qmsp_percent_text(char* text, float value);
// "Off" when value is zero (either sign), otherwise "On"; text must hold 4 bytes.
void qmsp_on_off_text(char* text, float value);
