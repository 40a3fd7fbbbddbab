// A linear model of the four-pole "variation 2" ladder, evaluated in double, as
// the reference for the ladder filters' tests.
//
// Small-signal model: the input is driven by 2 + 0.75 res', the feedback
// fb = res' (1 - 0.15 f^2) takes the last stage's output of the previous sample,
// and the stages scale by 0.35013 f^4 and filter with
//     H1(z) = (1 + 0.3 z^-1) / (1 - (1 - f) z^-1),   f = 1.16 * 2 cutoff / fs.
// So the loop is L(z) = fb z^-1 G(z), G = 0.35013 f^4 H1^4, with negative feedback.
#pragma once

#include <cmath>
#include <complex>

namespace ladder_reference
{

inline double tuning(double cutoff, double fs)
{
    return 1.16 * 2.0 * cutoff / fs;
}

inline double feedback(double scaled_resonance, double f)
{
    return scaled_resonance * (1.0 - 0.15 * f * f);
}

// H1(1) = 1.3 / f, and 0.35013 * 1.3^4 is 1 to five digits: G(1) ~ 1.
inline double small_signal_dc_gain(double scaled_resonance, double f)
{
    const double g1 = 0.35013 * std::pow(1.3, 4.0);
    return (2.0 + 0.75 * scaled_resonance) * g1 / (1.0 + feedback(scaled_resonance, f) * g1);
}

inline std::complex<double> loop_without_feedback(double f, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> h1 = (1.0 + 0.3 * z1) / (1.0 - (1.0 - f) * z1);
    return z1 * 0.35013 * std::pow(f, 4.0) * std::pow(h1, 4);
}

// Small-signal response from the input to the last stage at w rad/sample.
inline std::complex<double> response(double scaled_resonance, double f, double w)
{
    const std::complex<double> loop = loop_without_feedback(f, w);
    const std::complex<double> stages = loop / std::polar(1.0, -w);
    return (2.0 + 0.75 * scaled_resonance) * stages / (1.0 + feedback(scaled_resonance, f) * loop);
}

// The res' at which the loop gain reaches 1 where the loop's phase lag is pi:
// below it the ladder rings and decays, above it it oscillates by itself.
inline double critical_scaled_resonance(double f)
{
    // The phase lag grows monotonically from 0 at DC; find pi by bisection.
    double lo = 1e-6, hi = 3.14159;
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        const double lag = -std::arg(loop_without_feedback(f, mid));
        // arg wraps at pi: a lag just beyond pi reads as a small negative number.
        if (lag > 0.0 && lag < 3.141592653589793)
            lo = mid;
        else
            hi = mid;
    }
    const double fb = 1.0 / std::abs(loop_without_feedback(f, lo));
    return fb / (1.0 - 0.15 * f * f);
}

} // namespace ladder_reference
