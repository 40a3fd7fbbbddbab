/*
 * Turns attack and release times into one-pole coefficients and keeps the seconds beside them, so
 * that a rate change can be followed by recomputing from the stored times.
 */
#include "qmsp_follower.h"

#include <cmath>

namespace
{

// exp(-1 / (time * rate)): the product in float, the exponential in double.
float follower_coefficient(float time)
{
    // 0.001 s at 44100 Hz is 44.1 samples, giving exp(-1 / 44.1), about 0.978. A time of 0 gives
    // exp(-infinity) = 0, so the value reaches its input in one step.
    const float samples = time * float(qmsp_globals::sample_rate);
    return float(std::exp(-1.0 / double(samples)));
}

} // namespace

void qmsp_follower_init(qmsp_follower* f)
{
    f->value = 0.0f;
    f->target = 0.0f;
    // Setting the times through the setter fills the coefficients too, from the rate in force at
    // this moment.
    qmsp_follower_set(f, kQmspFollowerAttackId, 0.001f);
    qmsp_follower_set(f, kQmspFollowerReleaseId, 0.001f);
}

void qmsp_follower_destroy(qmsp_follower*) {}

void qmsp_follower_set(qmsp_follower* f, int id, float value)
{
    switch (id)
    {
    case kQmspFollowerAttackId:
        f->attack_time = value;
        f->attack_coefficient = follower_coefficient(value);
        break;
    case kQmspFollowerReleaseId:
        f->release_time = value;
        f->release_coefficient = follower_coefficient(value);
        break;
    case kQmspFollowerTargetId:
        f->target = value;
        break;
    default:
        break;
    }
}

float qmsp_follower_get(const qmsp_follower* f, int id)
{
    switch (id)
    {
    case kQmspFollowerAttackId:
        return f->attack_time;
    case kQmspFollowerReleaseId:
        return f->release_time;
    default:
        return 0.0f;
    }
}

void qmsp_follower_update(qmsp_follower* f)
{
    f->attack_coefficient = follower_coefficient(f->attack_time);
    f->release_coefficient = follower_coefficient(f->release_time);
}

void qmsp_follower_clear(qmsp_follower* f)
{
    f->value = 0.0f;
}
