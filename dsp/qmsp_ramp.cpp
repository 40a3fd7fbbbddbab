/*
 * Sets up and steers a linear ramp whose per-sample stepping is done by the inline ticks in the
 * header. Times are kept in seconds beside the sample counts derived from them, so
 * qmsp_ramp_update can convert again after a rate change. Settings that are stored end in
 * qmsp_ramp_restart, which works out the step from the current value, the target and the stored
 * lengths.
 */
#include "qmsp_ramp.h"

#include "qmsp_truncate.h"

namespace
{

// time * rate in float, truncated; at least one sample (also for negative or
// NaN times, which have no count), at most the largest count.
int64_t ramp_length(float time)
{
    const float samples = time * float(qmsp_globals::sample_rate);
    // At 48 kHz, 0.01 s gives 480 samples, while 0.00001 s gives 0.48 and is raised to 1.
    return samples >= 1.0f ? qmsp_truncate<int64_t>(samples) : 1;
}

} // namespace

void qmsp_ramp_init(qmsp_ramp* r)
{
    r->target = 0.0f;
    r->rise_time = 0.0f;
    r->fall_time = 0.0f;
    r->rise_length = 1;
    r->fall_length = 1;
    r->value = 0.0;
    r->step = 0.0;
    r->remaining_steps = 0;
    r->output = 0.0f;
}

void qmsp_ramp_destroy(qmsp_ramp*) {}

void qmsp_ramp_set(qmsp_ramp* r, int id, float value)
{
    switch (id)
    {
    case kQmspRampValueId:
        r->value = value;
        r->output = value;
        break;
    case kQmspRampTimeId:
        r->rise_time = r->fall_time = value;
        r->rise_length = r->fall_length = ramp_length(value);
        break;
    case kQmspRampTargetId:
        r->target = value;
        break;
    case kQmspRampRiseTimeId:
        r->rise_time = value;
        r->rise_length = ramp_length(value);
        break;
    case kQmspRampFallTimeId:
        r->fall_time = value;
        r->fall_length = ramp_length(value);
        break;
    case kQmspRampJumpId:
        r->target = value;
        r->value = value;
        r->output = value;
        break;
    default:
        return; // unknown (and read-only) ids restart nothing
    }
    // After a jump, value equals target and the restart zeroes the step. After a time change in
    // mid-ramp, the remaining distance is spread over the full new length.
    qmsp_ramp_restart(r, false);
}

float qmsp_ramp_get(const qmsp_ramp* r, int id)
{
    switch (id)
    {
    case kQmspRampValueId:
        // Steps accumulate rounding and value is not snapped to the target at the end, so this can
        // differ slightly from the tick's output.
        return float(r->value);
    case kQmspRampTargetId:
        return r->target;
    case kQmspRampDoneId:
        return r->remaining_steps == 0 ? 1.0f : 0.0f;
    case kQmspRampRiseTimeId:
        return r->rise_time;
    case kQmspRampFallTimeId:
        return r->fall_time;
    default:
        return 0.0f;
    }
}

void qmsp_ramp_update(qmsp_ramp* r)
{
    // Both lengths must be renewed before the restart, which divides by one of them.
    r->rise_length = ramp_length(r->rise_time);
    r->fall_length = ramp_length(r->fall_time);
    qmsp_ramp_restart(r, false);
}
