// qmsp_adsr: an attack-decay-sustain-release envelope generator.
//
// Stage machine: idle -> attack (gate above 0.5) -> decay -> sustain -> release
// (gate at or below 0.5, from attack, decay or sustain) -> idle; a new gate in
// release starts a new attack. Times are seconds, the sustain a level 0..1; the
// process-wide rate of qmsp_globals turns them into per-sample coefficients and
// sample counts when a time (or the curve mode) is set.
//
// Two curve modes (kQmspCurveModeId):
//   linear (0)       the level moves by a fixed step per sample,
//                    1 / ((time + 1e-5) * rate), until it crosses its goal;
//   exponential (!0) each stage lasts time * rate samples and follows
//                    e^(-n / tau) with tau chosen so that the curve falls to
//                    1e-5 over the stage.
// The level is double precision, the output its float rounding.
//
// Kept on purpose: an exponential attack restarts from level 0 whatever the
// level was, while a linear one climbs from where it is; the linear sustain holds
// the level at which the decay ended (at most one step below the sustain).
// An exponential stage of zero time (tau 0) is over at once: its curve is taken
// as 0 rather than the 0/0 that e^(-n / tau) would give.
#pragma once

#include "qmsp_kernel.h"

#include <cmath>
#include <cstdint>

enum qmsp_adsr_stage : int32_t
{
    qmsp_adsr_idle = 0,
    qmsp_adsr_attack = 1,
    qmsp_adsr_decay = 2,
    qmsp_adsr_sustain = 3,
    qmsp_adsr_release = 4,
};

// e^(-n / tau), 0 for a stage with no time constant.
inline double qmsp_adsr_curve(double n, double tau)
{
    return tau > 0.0 ? std::exp(-n / tau) : 0.0;
}

struct qmsp_adsr
{
    float attack;  // seconds
    float decay;   // seconds
    float sustain; // level
    float release; // seconds
    int32_t stage; // qmsp_adsr_stage
    double level;
    // Linear mode: level step per sample. Exponential mode: time constant in samples.
    double attack_coefficient;
    double decay_coefficient;
    double release_coefficient;
    int32_t curve_mode;     // 0 linear, anything else exponential
    uint64_t attack_length; // samples
    uint64_t decay_length;
    uint64_t release_length;
    double release_start_level;
    double step_counter; // samples since the current stage began
    float output;
};

// Everything 0, idle, linear; coefficients and lengths are those of zero times,
// but owners set kQmspAttackId to kQmspReleaseId before the first tick.
void qmsp_adsr_init(qmsp_adsr* e);
void qmsp_adsr_destroy(qmsp_adsr* e);
void qmsp_adsr_set(qmsp_adsr* e, int id, float value);
float qmsp_adsr_get(const qmsp_adsr* e, int id);

inline float qmsp_adsr_tick(qmsp_adsr* e, float gate)
{
    if (gate > 0.5f)
    {
        if (e->stage == qmsp_adsr_idle || e->stage == qmsp_adsr_release)
        {
            e->stage = qmsp_adsr_attack;
            e->step_counter = 0.0;
        }
    }
    else if (gate <= 0.5f && e->stage != qmsp_adsr_idle && e->stage != qmsp_adsr_release)
    {
        e->stage = qmsp_adsr_release;
        e->release_start_level = e->level;
        e->step_counter = 0.0;
    }

    if (e->curve_mode == 0)
    {
        switch (e->stage)
        {
        case qmsp_adsr_attack:
            e->level += e->attack_coefficient;
            if (e->level >= 1.0)
            {
                e->stage = qmsp_adsr_decay;
                if (e->level > 1.0)
                    e->level = 1.0;
            }
            break;
        case qmsp_adsr_decay:
            e->level -= e->decay_coefficient;
            if (e->level <= double(e->sustain))
            {
                e->stage = qmsp_adsr_sustain;
                if (e->level < 0.0)
                    e->level = 0.0;
            }
            break;
        case qmsp_adsr_release:
            e->level -= e->release_coefficient;
            if (e->level < 1e-5)
            {
                e->level = 0.0;
                e->stage = qmsp_adsr_idle;
            }
            break;
        default:
            break;
        }
    }
    else
    {
        const double n = e->step_counter;
        const bool stage_ends = [&]
        {
            switch (e->stage)
            {
            case qmsp_adsr_attack:
                return n + 1.0 >= double(e->attack_length);
            case qmsp_adsr_decay:
                return n + 1.0 >= double(e->decay_length);
            case qmsp_adsr_release:
                return n + 1.0 >= double(e->release_length);
            default:
                return false;
            }
        }();
        switch (e->stage)
        {
        case qmsp_adsr_attack:
            // 1 - e^(-n / tau)
            e->level = 1.0 - qmsp_adsr_curve(n, e->attack_coefficient);
            e->step_counter = stage_ends ? 0.0 : n + 1.0;
            if (stage_ends)
                e->stage = qmsp_adsr_decay;
            break;
        case qmsp_adsr_decay:
            // e^(-n / tau) (1 - S) + S
            e->level = qmsp_adsr_curve(n, e->decay_coefficient) * (1.0 - double(e->sustain)) +
                       double(e->sustain);
            e->step_counter = stage_ends ? 0.0 : n + 1.0;
            if (stage_ends)
                e->stage = qmsp_adsr_sustain;
            break;
        case qmsp_adsr_release:
            // e^(-n / tau) * level at release
            e->level = qmsp_adsr_curve(n, e->release_coefficient) * e->release_start_level;
            e->step_counter = n + 1.0;
            if (stage_ends)
            {
                e->level = 0.0;
                e->stage = qmsp_adsr_idle;
            }
            break;
        default:
            break;
        }
    }

    e->output = float(e->level);
    return e->output;
}
