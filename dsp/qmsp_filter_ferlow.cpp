/*
 * Places the pole and zero of first-order low-pass and shelving filters and turns them into the
 * weights of the inherited step. A gain change runs through the virtual update_coefficients, so
 * the shared setter reaches each shelf's own formula. Both frequencies must be placed before
 * pole_or_zero maps them.
 */
#include "qmsp_filter_ferlow.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.141592653589793;

// G = 10^(dB/20) as the float power 10^(dB * 0.05).
float shelf_gain(float db)
{
    return std::pow(10.0f, db * 0.05f);
}

} // namespace

qmsp_filter_ferlow::qmsp_filter_ferlow()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
}

float qmsp_filter_ferlow::pole_or_zero(float hz) const
{
    return std::exp(float(-kPi * double(hz) * double(sample_period)));
}

qmsp_filter_ferlow_low_pass::qmsp_filter_ferlow_low_pass()
{
    resonance = 0.01f;
    update_coefficients();
}

void qmsp_filter_ferlow_low_pass::update_coefficients()
{
    p = pole_or_zero(cutoff);
    g0 = (1.0f - p) / 2.0f;
    g1 = g0;
}

qmsp_filter_ferlow_shelf::qmsp_filter_ferlow_shelf()
{
    g0 = -1.0f;
}

void qmsp_filter_ferlow_shelf::place_low_shelf()
{
    const float g = shelf_gain(gain_db);
    // Cut and boost swap the roles of pole and zero. With cutoff 1000, about +6.02 dB (g = 2) puts
    // the zero at 2000 and the pole at 1000; -6.02 dB (g = 0.5) puts the zero at 1000 and the pole
    // at 2000.
    if (gain_db < 0.0f)
    {
        zero_frequency = cutoff;
        pole_frequency = cutoff / g;
    }
    else
    {
        zero_frequency = cutoff * g;
        pole_frequency = cutoff;
    }
}

void qmsp_filter_ferlow_shelf::update_coefficients()
{
    place_low_shelf();
    g1 = pole_or_zero(zero_frequency);
}

void qmsp_filter_ferlow_shelf::set_gain_db(float db)
{
    gain_db = db;
    update_coefficients();
}

qmsp_filter_ferlow_low_shelf::qmsp_filter_ferlow_low_shelf()
{
    update_coefficients();
}

void qmsp_filter_ferlow_low_shelf::update_coefficients()
{
    place_low_shelf();
    g1 = pole_or_zero(zero_frequency);
    p = pole_or_zero(pole_frequency);
}

qmsp_filter_ferlow_high_shelf::qmsp_filter_ferlow_high_shelf()
{
    update_coefficients();
}

void qmsp_filter_ferlow_high_shelf::update_coefficients()
{
    const float g = shelf_gain(gain_db);
    if (gain_db > 0.0f)
    {
        zero_frequency = cutoff;
        pole_frequency = cutoff * g;
    }
    else
    {
        zero_frequency = cutoff / g;
        pole_frequency = cutoff;
    }
    const float e_z = pole_or_zero(zero_frequency);
    const float e_p = pole_or_zero(pole_frequency);
    p = e_p;
    // Gain 1 at DC: (g0 + g1) / (1 - p) = 1.
    const float k = (1.0f - e_p) / (e_z - 1.0f);
    // For a positive cutoff e_z is below 1, so k is negative and g0 positive: this shelf keeps the
    // polarity. At 0 dB e_p equals e_z and k is -1.
    g0 = -k;
    g1 = e_z * k;
}
