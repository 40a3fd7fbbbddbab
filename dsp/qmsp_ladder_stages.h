// Keeping a "Moog VCF, variation 2" ladder's stage states in step with its tuning.
//
// The ladder's four one-pole stages out = in + 0.3 in_prev + (1 - f) out have a DC
// gain of 1.3 / f each, and the gain f^4 0.35013 in front of the first stage makes
// up for all four (0.35013 * 1.3^4 = 1). Each stored value therefore carries the
// tuning in its size: stage k's output is a signal times about (f / 1.3)^(4 - k),
// and each stage's previous input a signal times the power one higher, with only
// out4 in plain signal units. Kept as they are when f changes, the values stand for
// a signal (1.3 / f)^3 times too large after a drop of the cutoff; the ladder then
// releases it through the following stages as a burst far above full scale, and a
// cutoff hopping down and up again (a pattern or pulse LFO) keeps doing so.
//
// Rescaling the stored values by the powers of f_new / f_old on every change keeps
// the signals they stand for, so the ladder runs as its normalised form
// y = (1 - f) y + (f / 1.3) (u + 0.3 u_prev) in every stage, whose state never
// exceeds what its clipped input gives at a fixed cutoff, however f moves. At a
// fixed cutoff nothing changes.
#pragma once

#include <cmath>

// Called with the ladder's f before and after a change of its tuning. A first
// tuning (previous f 0) or a ratio whose fourth power leaves the double range
// (no tuning the ladder is given) leaves the state as it is.
inline void qmsp_ladder_rescale_stages(double previous, double next, double& in1, double& out1,
                                       double& in2, double& out2, double& in3, double& out3,
                                       double& in4)
{
    if (!(previous > 0.0) || next == previous)
        return;
    const double r = next / previous;
    const double r2 = r * r, r3 = r2 * r, r4 = r2 * r2;
    if (!(r > 0.0 && std::isfinite(r4) && r4 > 0.0))
        return;
    in1 *= r4;
    out1 *= r3;
    in2 *= r3;
    out2 *= r2;
    in3 *= r2;
    out3 *= r;
    in4 *= r;
}
