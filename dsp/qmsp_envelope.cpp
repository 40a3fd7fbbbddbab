#include "qmsp_envelope.h"

#include "qmsp_truncate.h"

namespace
{

// One stage's coefficient and length for a time in seconds, in the given mode.
void stage_coefficients(int32_t curve_mode, float time, double* coefficient, uint64_t* length)
{
    const float sr = qmsp_globals::sample_rate;
    const float samples = time * sr;
    if (curve_mode != 0)
        // tau such that e^(-samples / tau) = 1e-5 at the end of the stage
        *coefficient = -double(samples) / std::log(1e-5);
    else
        *coefficient = 1.0 / ((double(time) + 1e-5) * double(sr));
    // A negative (or NaN) product has no unsigned count: such a stage is empty;
    // an endless one (an infinite time) lasts as long as the count goes.
    *length = qmsp_truncate<uint64_t>(samples);
}

void all_coefficients(qmsp_adsr* e)
{
    stage_coefficients(e->curve_mode, e->attack, &e->attack_coefficient, &e->attack_length);
    stage_coefficients(e->curve_mode, e->decay, &e->decay_coefficient, &e->decay_length);
    stage_coefficients(e->curve_mode, e->release, &e->release_coefficient, &e->release_length);
}

} // namespace

void qmsp_adsr_init(qmsp_adsr* e)
{
    e->attack = 0.0f;
    e->decay = 0.0f;
    e->sustain = 0.0f;
    e->release = 0.0f;
    e->stage = qmsp_adsr_idle;
    e->level = 0.0;
    e->curve_mode = 0;
    all_coefficients(e);
    e->release_start_level = 0.0;
    e->step_counter = 0.0;
    e->output = 0.0f;
}

void qmsp_adsr_destroy(qmsp_adsr*) {}

void qmsp_adsr_set(qmsp_adsr* e, int id, float value)
{
    switch (id)
    {
    case kQmspAttackId:
        e->attack = value;
        stage_coefficients(e->curve_mode, value, &e->attack_coefficient, &e->attack_length);
        break;
    case kQmspDecayId:
        e->decay = value;
        stage_coefficients(e->curve_mode, value, &e->decay_coefficient, &e->decay_length);
        break;
    case kQmspSustainId:
        e->sustain = value;
        break;
    case kQmspReleaseId:
        e->release = value;
        stage_coefficients(e->curve_mode, value, &e->release_coefficient, &e->release_length);
        break;
    case kQmspCurveModeId:
        if (value == float(e->curve_mode))
            return;
        e->curve_mode = qmsp_truncate<int32_t>(value);
        all_coefficients(e);
        break;
    default:
        break;
    }
}

float qmsp_adsr_get(const qmsp_adsr* e, int id)
{
    switch (id)
    {
    case kQmspAttackId:
        return e->attack;
    case kQmspDecayId:
        return e->decay;
    case kQmspSustainId:
        return e->sustain;
    case kQmspReleaseId:
        return e->release;
    default:
        return 0.0f;
    }
}
