// Frequency responses measured from a filter's output, for checks against
// analytic references: the impulse response is recorded and its discrete-time
// Fourier transform evaluated at the frequencies of interest.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace measured
{

constexpr double kPi = 3.141592653589793;

// The first n outputs of step(x) for a unit impulse scaled by amplitude, divided
// by the amplitude again.
template <class Step>
std::vector<double> impulse_response(Step&& step, int n, float amplitude = 1.0f)
{
    std::vector<double> h(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        h[size_t(i)] = double(step(i == 0 ? amplitude : 0.0f)) / amplitude;
    return h;
}

// H(e^jw) at hz for the sample rate rate. The phasor e^(-jwn) is advanced by
// multiplication, which keeps a long response cheap to evaluate.
inline std::complex<double> response(const std::vector<double>& h, double hz, double rate)
{
    const std::complex<double> step = std::polar(1.0, -2.0 * kPi * hz / rate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (double v : h)
    {
        sum += v * phasor;
        phasor *= step;
    }
    return sum;
}

inline double magnitude(const std::vector<double>& h, double hz, double rate)
{
    return std::abs(response(h, hz, rate));
}

inline double energy(const std::vector<double>& h)
{
    double e = 0.0;
    for (double v : h)
        e += v * v;
    return e;
}

// The frequency from lo to hi where the magnitude is largest (sign +1) or
// smallest (sign -1): a grid search refined three times around its best point.
inline double extreme_frequency(const std::vector<double>& h, double rate, double lo, double hi,
                                double sign)
{
    constexpr int kPoints = 64;
    double best = lo;
    for (int round = 0; round < 4; ++round)
    {
        const double step = (hi - lo) / kPoints;
        double best_value = -1e300;
        for (int i = 0; i <= kPoints; ++i)
        {
            const double f = lo + i * step;
            const double value = sign * magnitude(h, f, rate);
            if (value > best_value)
            {
                best_value = value;
                best = f;
            }
        }
        lo = best - step;
        hi = best + step;
    }
    return best;
}

inline double peak_frequency(const std::vector<double>& h, double rate, double lo, double hi)
{
    return extreme_frequency(h, rate, lo, hi, 1.0);
}

inline double notch_frequency(const std::vector<double>& h, double rate, double lo, double hi)
{
    return extreme_frequency(h, rate, lo, hi, -1.0);
}

} // namespace measured
