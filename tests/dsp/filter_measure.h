// Measuring helpers shared by the filter tests: steady-state sine gain, and a
// check that no state register is left subnormal once a signal stops.
#pragma once

#include <cmath>

namespace filter_measure
{

constexpr double kPi = 3.141592653589793;

// Amplitude of the steady-state response of `step` (float -> float) to a sine of
// the given amplitude at f Hz: after `settle` samples, a least-squares fit of
// a sin + b cos to the output over at least 20 periods.
template <typename Step>
double sine_gain(Step&& step, double f, double fs, int settle, double amplitude = 1.0)
{
    const double w = 2.0 * kPi * f / fs;
    const int measure = int(20.0 * fs / f) + 4096;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int n = 0; n < settle + measure; ++n)
    {
        const double s = std::sin(w * n), c = std::cos(w * n);
        const double y = step(float(amplitude * s));
        if (n < settle)
            continue;
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det) / amplitude;
}

// Largest |output| of `step` over n samples of the input sequence `input(n)`.
template <typename Step, typename Input> double peak(Step&& step, Input&& input, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::fmax(largest, std::fabs(double(step(input(i)))));
    return largest;
}

template <typename T> bool subnormal(T v)
{
    return std::fpclassify(v) == FP_SUBNORMAL;
}

// Feeds a loud two-tone burst, then `silence` zeros, and reports whether
// `has_subnormal_state()` was ever true during the silence.
template <typename Step, typename Probe>
bool leaves_subnormal_state(Step&& step, Probe&& has_subnormal_state, int silence = 200000)
{
    for (int n = 0; n < 4000; ++n)
        step(0.7f * std::sin(0.031f * n) + 0.3f * std::sin(1.3f * n));
    for (int n = 0; n < silence; ++n)
    {
        step(0.0f);
        if (has_subnormal_state())
            return true;
    }
    return false;
}

} // namespace filter_measure
