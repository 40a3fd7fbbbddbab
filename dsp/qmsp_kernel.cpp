/*
 * Holds the working side of the shared rate record and the helpers for memory, levels and texts.
 * One function derives the four rate values for both the global setter and the thread-local
 * scopes, so a kernel tuned either way at the same rate computes from identical numbers.
 */
#include "qmsp_kernel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

qmsp_rate_values qmsp_rate_values_of(float rate)
{
    return {rate, 1.0f / rate, rate * 0.001f, (1.0f / rate) * 0.001f};
}

void qmsp_set_global(int id, float value)
{
    if (id != kQmspSampleRateId)
        return;
    const qmsp_rate_values v = qmsp_rate_values_of(value);
    qmsp_globals::sample_rate = v.sample_rate;
    qmsp_globals::sample_period = v.sample_period;
    qmsp_globals::samples_per_ms = v.samples_per_ms;
    qmsp_globals::sample_period_ms = v.sample_period_ms;
}

float qmsp_get_global(int id)
{
    // Inside an open qmsp_rate_scope this gives the scope's rate, not the last one set.
    return id == kQmspSampleRateId ? float(qmsp_globals::sample_rate) : 0.0f;
}

void* qmsp_alloc_zeroed(size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size));
    if (block != nullptr)
        for (size_t i = 0; i < size; ++i)
            block[i] = 0;
    return block;
}

void qmsp_free(void* block, size_t)
{
    std::free(block);
}

void* qmsp_copy_memory(void* to, const void* from, size_t n)
{
    return std::memcpy(to, from, n);
}

void* qmsp_resize_memory(void* block, size_t size)
{
    // When this returns null for a non-zero size the old block is still allocated; bytes gained by
    // growing are not cleared.
    return std::realloc(block, size);
}

float qmsp_abs(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= 0x7fffffffu;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

float qmsp_db_to_gain(float db)
{
    return float(std::pow(10.0, double(db * 0.05f)));
}

float qmsp_gain_to_db(float gain)
{
    if (gain >= 0.0f)
        return float(20.0 * std::log10(double(gain)));
    return 0.0f;
}

void qmsp_percent_text(char* text, float value)
{
    // A float-to-int conversion out of range is undefined; texts of such values
    // (or of a NaN) saturate instead.
    const float percent = value * 100.0f;
    int whole = 0;
    // The bound is 2^31, exactly representable as a float; the next float below it, 2147483520,
    // still fits an int.
    if (percent >= 2147483648.0f)
        whole = std::numeric_limits<int>::max();
    else if (percent <= -2147483648.0f)
        whole = std::numeric_limits<int>::min();
    else if (percent == percent)
        whole = int(percent);
    // The longest text, -2147483648, takes 11 characters and the terminator, which fills the 12
    // bytes.
    std::snprintf(text, 12, "%d", whole);
}

void qmsp_on_off_text(char* text, float value)
{
    std::strcpy(text, value == 0.0f ? "Off" : "On");
}
