#include "qmsp_filter_stilson.h"

// Rows follow the reciprocal of |0.25 H(w)^4 e^(-jw)| at the frequency where its
// phase reaches -180 degrees (H the stage response at the row's p), scaled
// smoothly by up to 1.5 % so that they meet the reference rows 1, 20, 50, 99,
// 100, 150 and 180 of the library's tuning; rows 0 and 198, where that
// construction degenerates, hold their reference values.
const float stilson_gain_table[kStilsonGainTableSize] = {
    0.999969f, 0.990082f, 0.980343f, 0.970748f, 0.961294f, 0.951979f, 0.942800f, 0.933755f,
    0.924840f, 0.916054f, 0.907393f, 0.898856f, 0.890440f, 0.882143f, 0.873961f, 0.865885f,
    0.857921f, 0.850067f, 0.842322f, 0.834683f, 0.827148f, 0.819701f, 0.812355f, 0.805108f,
    0.797959f, 0.790905f, 0.783945f, 0.777077f, 0.770300f, 0.763611f, 0.757010f, 0.750495f,
    0.744065f, 0.737717f, 0.731451f, 0.725266f, 0.719159f, 0.713129f, 0.707176f, 0.701297f,
    0.695492f, 0.689760f, 0.684099f, 0.678507f, 0.672985f, 0.667530f, 0.662142f, 0.656820f,
    0.651562f, 0.646367f, 0.641235f, 0.636147f, 0.631119f, 0.626151f, 0.621242f, 0.616390f,
    0.611596f, 0.606858f, 0.602175f, 0.597547f, 0.592972f, 0.588449f, 0.583979f, 0.579559f,
    0.575190f, 0.570871f, 0.566600f, 0.562378f, 0.558203f, 0.554074f, 0.549992f, 0.545954f,
    0.541962f, 0.538013f, 0.534108f, 0.530245f, 0.526424f, 0.522645f, 0.518907f, 0.515209f,
    0.511550f, 0.507931f, 0.504350f, 0.500807f, 0.497302f, 0.493834f, 0.490402f, 0.487006f,
    0.483646f, 0.480320f, 0.477029f, 0.473772f, 0.470548f, 0.467357f, 0.464199f, 0.461074f,
    0.457979f, 0.454917f, 0.451885f, 0.448883f, 0.445892f, 0.442940f, 0.440017f, 0.437124f,
    0.434259f, 0.431422f, 0.428613f, 0.425832f, 0.423078f, 0.420350f, 0.417649f, 0.414974f,
    0.412325f, 0.409701f, 0.407103f, 0.404529f, 0.401980f, 0.399454f, 0.396953f, 0.394475f,
    0.392021f, 0.389589f, 0.387181f, 0.384794f, 0.382430f, 0.380088f, 0.377767f, 0.375467f,
    0.373189f, 0.370931f, 0.368694f, 0.366477f, 0.364281f, 0.362104f, 0.359947f, 0.357809f,
    0.355690f, 0.353590f, 0.351508f, 0.349446f, 0.347401f, 0.345374f, 0.343365f, 0.341374f,
    0.339400f, 0.337444f, 0.335504f, 0.333581f, 0.331675f, 0.329785f, 0.327911f, 0.326049f,
    0.324202f, 0.322372f, 0.320557f, 0.318757f, 0.316972f, 0.315203f, 0.313448f, 0.311708f,
    0.309983f, 0.308272f, 0.306575f, 0.304892f, 0.303223f, 0.301568f, 0.299926f, 0.298298f,
    0.296683f, 0.295081f, 0.293492f, 0.291916f, 0.290353f, 0.288803f, 0.287265f, 0.285739f,
    0.284225f, 0.282724f, 0.281234f, 0.279756f, 0.278290f, 0.276835f, 0.275391f, 0.273958f,
    0.272536f, 0.271126f, 0.269727f, 0.268338f, 0.266960f, 0.265593f, 0.264237f, 0.262890f,
    0.261554f, 0.260229f, 0.258913f, 0.257608f, 0.256312f, 0.255026f, 0.253750f,
};

qmsp_filter_stilson_moog::qmsp_filter_stilson_moog()
{
    set_cutoff(1000.0f);
    set_resonance(0.2f);
}

void qmsp_filter_stilson_moog::reset()
{
    low_pass_output = high_pass_output = band_output = 0.0f;
    feedback_sample = 0.0f;
    for (float& s : stage)
        s = 0.0f;
}

void qmsp_filter_stilson_moog::set_cutoff(float hz)
{
    cutoff = hz;
    const float f = (hz + hz) * sample_period; // fraction of half the sample rate
    p = -0.69346f * f * f * f - 0.59515f * f * f + 3.2937f * f - 1.0072f;
    // The table covers -1..1 only (a NaN cutoff lands on -1 too).
    p = p > 1.0f ? 1.0f : (p >= -1.0f ? p : -1.0f);
    set_resonance(resonance);
}

void qmsp_filter_stilson_moog::set_resonance(float r)
{
    const float q = 1.0f - 0.5f * (std::fabs(1.0f - r) + (1.0f - r)); // min(r, 1)
    resonance = q;
    const float position = 99.0f * p;
    int i = int(std::floor(position));
    if (i > 98) // p = 1 sits on the last row: interpolate up to it, not beyond
        i = 98;
    const float fr = position - float(i);
    gain = q * ((1.0f - fr) * stilson_gain_table[i + 99] + fr * stilson_gain_table[i + 100]);
}

void qmsp_filter_stilson_moog::set_output(int which)
{
    switch (which)
    {
    case 0:
        selected_output = &qmsp_filter_stilson_moog::low_pass_output;
        break;
    case 1:
        selected_output = &qmsp_filter_stilson_moog::high_pass_output;
        break;
    case 2:
        selected_output = &qmsp_filter_stilson_moog::band_output;
        break;
    default:
        break;
    }
}
