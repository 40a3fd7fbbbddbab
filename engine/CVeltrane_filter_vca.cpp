/*
 * Turns a cutoff in Hz into the target gain that process smooths and applies.
 */
#include "CVeltrane_filter_vca.h"

CVeltrane_filter_vca::CVeltrane_filter_vca() = default;

void CVeltrane_filter_vca::set_cutoff(float hz)
{
    gain = (hz + gainOffset) * gainScale;
}

void CVeltrane_filter_vca::set_range(float low, float high)
{
    gainOffset = -low;
    gainScale = 1.0f / (high - low);
}
