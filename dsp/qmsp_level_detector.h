// qmsp_level_detector: a moving-window level meter over the last N samples.
//
// A running sum over a ring of 257 floats: each tick subtracts the value that
// leaves the window and adds the new one, so a tick costs the same for any
// window. kQmspWindowLengthId sets N (1..256; other values are ignored),
// kQmspDetectorModeId what is averaged: 0 the samples, 1 their absolute values,
// 2 their squares (the output is then the root of the mean). The sum is double
// precision, the output float.
//
// The ring holds N + 1 slots, positions 0..N; the read position runs one slot
// ahead of the write position (N behind it, round the ring), and each wraps to
// the ring's start on its own when it passes slot N. A new window starts empty
// (the ring is cleared with the sum), so the mean ramps up over its first N
// samples. A NaN or infinity in the window shows in the output only while it is
// in the window: a sum that is not finite is added up again from the ring.
//
// init allocates the ring; destroy releases it. Without a ring (the allocation
// failed) the detector stays silent.
#pragma once

#include "qmsp_kernel.h"

#include <cmath>
#include <cstdint>

enum qmsp_level_detector_mode : int32_t
{
    qmsp_level_values = 0,
    qmsp_level_absolute = 1,
    qmsp_level_squares = 2,
};

constexpr int kQmspLevelDetectorRingSize = 257;

struct qmsp_level_detector
{
    int32_t mode;
    int32_t length; // samples in the window
    double sum;
    double scale; // 1 / length
    float* ring;  // kQmspLevelDetectorRingSize floats, owned
    float* write;
    float* read;
    float* end; // the last slot of the window: ring + length
    float output;
};

void qmsp_level_detector_init(qmsp_level_detector* d);
void qmsp_level_detector_destroy(qmsp_level_detector* d);
void qmsp_level_detector_set(qmsp_level_detector* d, int id, float value);
float qmsp_level_detector_get(const qmsp_level_detector* d, int id);
// The sum of the values in the window, added up afresh from the ring.
double qmsp_level_detector_window_sum(const qmsp_level_detector* d);

inline float qmsp_level_detector_tick(qmsp_level_detector* d, float x)
{
    if (d->ring == nullptr) // init could not allocate: a silent detector
        return d->output;
    if (d->read > d->end)
        d->read = d->ring;
    if (d->write > d->end)
        d->write = d->ring;
    d->sum -= *d->read;
    ++d->read;

    float v;
    switch (d->mode)
    {
    case qmsp_level_values:
        v = x;
        break;
    case qmsp_level_absolute:
        v = std::fabs(x);
        break;
    case qmsp_level_squares:
        v = x * x;
        break;
    default:
        v = 0.0f; // an unknown mode lets the window drain
        break;
    }
    *d->write = v;
    d->sum += v;
    ++d->write;
    // A NaN or infinite value never leaves a running sum again (inf - inf is NaN):
    // while the sum is not finite it is added up from the window itself, so the
    // detector recovers once such a value has left the window.
    if (!std::isfinite(d->sum))
        d->sum = qmsp_level_detector_window_sum(d);

    const double mean = d->sum * d->scale;
    if (d->mode == qmsp_level_squares)
        // Rounding in the running sum can leave it a hair below zero after loud
        // samples leave the window; that is silence, not a missing root.
        d->output = mean > 0.0 ? float(std::sqrt(mean)) : 0.0f;
    else
        d->output = float(mean);
    return d->output;
}

inline float qmsp_level_detector_output(const qmsp_level_detector* d)
{
    return d->output;
}
