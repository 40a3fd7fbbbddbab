// qmsp_follower: an attack/release follower for control signals.
//
// A one-pole lag toward its target with one coefficient for rising and one for
// falling input: value = x + (value - x) * c, with c = exp(-1 / (time * rate)),
// so that a step is 63 % of the way after `time` seconds. The rate is the
// process-wide one of qmsp_globals, read when a time is set or on update.
//
// Ids: kQmspFollowerAttackId, kQmspFollowerReleaseId (seconds, coefficient
// recomputed on every set, no comparison), kQmspFollowerTargetId (the target of
// the argument-less "held" steps). Times start at 1 ms, value and target at 0.
//
// Kept on purpose: an input equal to the value takes the release coefficient,
// and the symmetric steps use the attack coefficient in both directions and
// flush zero and subnormal results to 0.
#pragma once

#include "qmsp_kernel.h"
#include "qmsp_subnormal.h"

struct qmsp_follower
{
    float attack_time;
    float release_time;
    float attack_coefficient;
    float release_coefficient;
    float value; // the output
    float target;
};

void qmsp_follower_init(qmsp_follower* f);
void qmsp_follower_destroy(qmsp_follower* f);
void qmsp_follower_set(qmsp_follower* f, int id, float value);
float qmsp_follower_get(const qmsp_follower* f, int id);
// Recomputes both coefficients for the current process-wide sample rate.
void qmsp_follower_update(qmsp_follower* f);
// value = 0; the target stays.
void qmsp_follower_clear(qmsp_follower* f);

inline float qmsp_follower_tick(qmsp_follower* f, float x)
{
    f->target = x;
    const float c = x > f->value ? f->attack_coefficient : f->release_coefficient;
    f->value = x + (f->value - x) * c;
    return f->value;
}

inline float qmsp_follower_tick_held(qmsp_follower* f)
{
    return qmsp_follower_tick(f, f->target);
}

inline float qmsp_follower_tick_symmetric(qmsp_follower* f, float x)
{
    f->target = x;
    f->value = qmsp_flush_subnormal((f->value - x) * f->attack_coefficient + x);
    return f->value;
}

inline float qmsp_follower_tick_symmetric_held(qmsp_follower* f)
{
    return qmsp_follower_tick_symmetric(f, f->target);
}

inline float qmsp_follower_output(const qmsp_follower* f)
{
    return f->value;
}
