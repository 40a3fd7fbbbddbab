// qmsp_ramp: a linear ramp toward a target, for de-zippering control values.
//
// A new target starts a straight line from the current value that reaches it in
// the full rise length (upward) or fall length (downward), also when a ramp is
// already under way. Times are seconds; lengths are time * rate samples of the
// process-wide rate, at least one. The current value and the step are double
// precision.
//
// Ids: kQmspRampValueId (current value), kQmspRampTimeId (both times),
// kQmspRampTargetId, kQmspRampRiseTimeId, kQmspRampFallTimeId, kQmspRampJumpId
// (target and value at once); kQmspRampDoneId can only be read. Every set that
// stores something restarts the ramp toward the target.
//
// A restart that finds the value already at the target stops the step (a
// running ramp does not carry on past its new goal).
#pragma once

#include "qmsp_kernel.h"

#include <cstdint>

struct qmsp_ramp
{
    float target;
    float rise_time;     // seconds
    float fall_time;     // seconds
    int64_t rise_length; // samples, at least 1
    int64_t fall_length; // samples, at least 1
    double value;        // current value
    double step;         // added per sample while steps remain
    int64_t remaining_steps;
    float output;
};

// Target, value, step, remaining steps and output 0; both times 0 (one-sample
// ramps) until the owner sets kQmspRampTimeId or the rise and fall times.
void qmsp_ramp_init(qmsp_ramp* r);
void qmsp_ramp_destroy(qmsp_ramp* r);
void qmsp_ramp_set(qmsp_ramp* r, int id, float value);
float qmsp_ramp_get(const qmsp_ramp* r, int id);
// Lengths again from the stored times and the current process-wide rate, then a
// restart toward the target.
void qmsp_ramp_update(qmsp_ramp* r);

// Sets the step toward the target over the length of its direction (rise_only:
// the rise length either way); at the target the step stops.
inline void qmsp_ramp_restart(qmsp_ramp* r, bool rise_only)
{
    const double target = r->target;
    if (r->value == target)
    {
        r->step = 0.0;
        return;
    }
    const int64_t length = (r->value > target && !rise_only) ? r->fall_length : r->rise_length;
    r->remaining_steps = length;
    r->step = (target - r->value) / double(length);
}

inline float qmsp_ramp_tick(qmsp_ramp* r, float x)
{
    if (!(x == r->target))
    {
        r->target = x;
        qmsp_ramp_restart(r, false);
    }
    if (r->remaining_steps > 0)
    {
        --r->remaining_steps;
        r->value += r->step;
        r->output = float(r->value);
        return r->output;
    }
    r->output = r->target;
    return r->output;
}

// As qmsp_ramp_tick, but every new target takes the rise length, and the output
// field is left alone.
inline float qmsp_ramp_tick_rise(qmsp_ramp* r, float x)
{
    if (!(x == r->target))
    {
        r->target = x;
        qmsp_ramp_restart(r, true);
    }
    if (r->remaining_steps > 0)
    {
        --r->remaining_steps;
        r->value += r->step;
        return float(r->value);
    }
    return x;
}

inline float qmsp_ramp_output(const qmsp_ramp* r)
{
    return r->output;
}
