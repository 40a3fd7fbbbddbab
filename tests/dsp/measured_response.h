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

// H(e^jw) at hz for the sample rate rate.
inline std::complex<double> response(const std::vector<double>& h, double hz, double rate)
{
    const double w = 2.0 * kPi * hz / rate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -w * double(n));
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

// The frequency of the largest magnitude on a grid from lo to hi in steps of step Hz.
inline double peak_frequency(const std::vector<double>& h, double rate, double lo, double hi,
                             double step)
{
    double best = lo, best_mag = -1.0;
    for (double f = lo; f <= hi; f += step)
    {
        const double m = magnitude(h, f, rate);
        if (m > best_mag)
        {
            best_mag = m;
            best = f;
        }
    }
    return best;
}

} // namespace measured
