/*
 * Builds one constant power curve at load and converts both ways with it, each direction using
 * stored reciprocals instead of dividing.
 */
#include "CVeltraneFrequencyScale.h"

#include <cmath>

namespace
{
CVeltraneFrequencyScale make_frequency_scale()
{
    // 2000 Hz sits 1980 above the 20 Hz offset, so 0.5^k must equal 1980/19980.
    const double exponent = std::log(1980.0 / 19980.0) / std::log(0.5);
    return {19980.0, 1.0 / 19980.0, 1.0, 1.0, 0.0, exponent, 1.0 / exponent, 20.0};
}
} // namespace

const CVeltraneFrequencyScale frequencyScale = make_frequency_scale();

double CVeltraneFrequencyScale::to_plain(double v) const
{
    const float t = (float)((v - xMin) * invXRange);
    const float p = std::pow(t, (float)exponent);
    return yRange * p + yMin;
}

double CVeltraneFrequencyScale::to_normalized(double hz) const
{
    const float t = (float)((hz - yMin) * invYRange);
    // Below yMin t is negative, and this fractional power gives NaN.
    const float p = std::pow(t, (float)invExponent);
    return xRange * p + xMin;
}
