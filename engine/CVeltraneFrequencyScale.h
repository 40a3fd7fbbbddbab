// The frequency scale shared by the engine and the frequency parameters: a power
// curve that maps a normalised value 0..1 onto 20..20000 Hz,
//
//     f = 20 + 19980 * v^k,   k = ln(1980 / 19980) / ln(0.5) ~ 3.335,
//
// chosen so that v = 0.5 lands on 2000 Hz. The power is taken in single precision
// on single-precision operands and the offset and scale in double precision, so the
// engine and the parameters' display texts agree to the last bit.
#pragma once

struct CVeltraneFrequencyScale
{
    double yRange;
    double invYRange;
    double xRange;
    double invXRange;
    double xMin;
    double exponent;
    double invExponent;
    double yMin;

    // Normalised value to Hz.
    double to_plain(double v) const;
    // Hz to normalised value; defined for yMin to yMin + yRange.
    double to_normalized(double hz) const;
};

// The process-wide record: 20..20000 Hz with 2000 Hz at the middle. Filled when
// the module is loaded, before any engine or parameter exists.
extern const CVeltraneFrequencyScale frequencyScale;
