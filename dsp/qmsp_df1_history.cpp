#include "qmsp_df1_history.h"

#include <cfloat>
#include <cmath>

// The closed form, for the section y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2:
//
// 1. What the history contributes to the next two outputs, the state of the transposed
//    direct form: s1 = b1 x1 + b2 x2 - a1 y1 - a2 y2, s2 = b2 x1 - a2 y1.
// 2. That state as u1 B + u2 A B, with B = (b1 - a1 b0, b2 - a2 b0) the form's input
//    column and A its matrix: u depends on the past inputs and the poles only, so it
//    is the same in every realization of the section's denominator.
// 3. The state-variable filter with these poles (g = tan(w0 / 2) with
//    g^2 = (1 + a1 + a2) / (1 - a1 + a2), and its Cayley-transform update) holds
//    u1 B' + u2 A' B' = (g h / 2) (u1 - (1 + a1) u2, g (u1 + (1 - a1) u2)), with
//    h = 1 - a1 + a2; this pair is what the change keeps. Solved for the new poles'
//    u', the constants leave only r = g_old / g_new and h_old / h_new:
//        u1' = h / (2 h') (r (1 - a1') p + r^2 (1 + a1') q),
//        u2' = h / (2 h') (r^2 q - r p),   p = u1 - (1 + a1) u2,  q = u1 + (1 - a1) u2.
// 4. The new form's state from u' (step 2 backwards, with the new coefficients), and a
//    history giving it: the inputs kept, y1 and y2 solved from step 1; where a2' is
//    near 0 (real poles, one near z = 0), the smallest change of all four values.
namespace
{
bool strictly_stable(const qmsp_df1_coefficients& c)
{
    return 1.0 + double(c.a1) + double(c.a2) > 0.0 && 1.0 - double(c.a1) + double(c.a2) > 0.0 &&
           double(c.a2) < 1.0;
}

// Below this |a2'| the outputs are not solved for alone: the division would lose the
// digits of the history.
constexpr double kSmallA2 = 0.25;
// Below this ratio of |det| to the squared size, the old form's input columns are
// taken as dependent: the section's response does not depend on its state.
constexpr double kSingular = 1e-9;
} // namespace

void qmsp_df1_carry_history(const qmsp_df1_coefficients& from, const qmsp_df1_coefficients& to,
                            float& x1, float& x2, float& y1, float& y2)
{
    if (from.b0 == to.b0 && from.b1 == to.b1 && from.b2 == to.b2 && from.a1 == to.a1 &&
        from.a2 == to.a2)
        return;
    if (x1 == 0.0f && x2 == 0.0f && y1 == 0.0f && y2 == 0.0f)
        return;
    if (!strictly_stable(from) || !strictly_stable(to))
        return;

    const double a1 = from.a1, a2 = from.a2, na1 = to.a1, na2 = to.a2;
    const double hx1 = x1, hx2 = x2, hy1 = y1, hy2 = y2;

    // 1. and 2.: u from the old contributions.
    const double s1 = from.b1 * hx1 + from.b2 * hx2 - a1 * hy1 - a2 * hy2;
    const double s2 = from.b2 * hx1 - a2 * hy1;
    const double p = double(from.b1) - a1 * from.b0, q = double(from.b2) - a2 * from.b0;
    const double det = -(a2 * p * p - a1 * p * q + q * q);
    if (!(std::fabs(det) > kSingular * (p * p + q * q) * (1.0 + a1 * a1 + a2 * a2)))
        return;
    const double u1 = -a2 * p * s1 - (q - a1 * p) * s2; // times det
    const double u2 = -q * s1 + p * s2;                 // times det

    // 3.: u' through the state-variable filter's state, with det divided out here.
    const double low = 1.0 + a1 + a2, high = 1.0 - a1 + a2;
    const double newLow = 1.0 + na1 + na2, newHigh = 1.0 - na1 + na2;
    const double inverse = 1.0 / (high * newLow * newHigh * det);
    const double r2 = low * newHigh * newHigh * det * inverse; // (g / g')^2
    const double r = std::sqrt(r2);
    const double scale = 0.5 * high * high * newLow * inverse; // h / (2 h' det)
    const double pu = u1 - (1.0 + a1) * u2, qu = u1 + (1.0 - a1) * u2;
    const double v1 = scale * (r * (1.0 - na1) * pu + r2 * (1.0 + na1) * qu);
    const double v2 = scale * (r2 * qu - r * pu);

    // 4.: the new contributions, and a history that gives them.
    const double np = double(to.b1) - na1 * to.b0, nq = double(to.b2) - na2 * to.b0;
    const double t1 = np * v1 + (nq - na1 * np) * v2;
    const double t2 = nq * v1 - na2 * np * v2;
    double carried[4] = {hx1, hx2, 0.0, 0.0};
    if (std::fabs(na2) >= kSmallA2)
    {
        const double inverseA2 = 1.0 / na2;
        carried[2] = (to.b2 * hx1 - t2) * inverseA2;
        carried[3] = (to.b1 * hx1 + to.b2 * hx2 - na1 * carried[2] - t1) * inverseA2;
    }
    else
    {
        // h + T^t (T T^t)^-1 (t - T h), T the two rows of the new contributions.
        const double r0[4] = {to.b1, to.b2, -na1, -na2};
        const double r1[4] = {to.b2, 0.0, -na2, 0.0};
        const double h[4] = {hx1, hx2, hy1, hy2};
        double e0 = t1, e1 = t2, g00 = 0.0, g01 = 0.0, g11 = 0.0;
        for (int i = 0; i < 4; ++i)
        {
            e0 -= r0[i] * h[i];
            e1 -= r1[i] * h[i];
            g00 += r0[i] * r0[i];
            g01 += r0[i] * r1[i];
            g11 += r1[i] * r1[i];
        }
        const double gram = g00 * g11 - g01 * g01;
        if (!(gram > kSingular * (g00 * g00 + g11 * g11)))
            return;
        const double l0 = (g11 * e0 - g01 * e1) / gram, l1 = (g00 * e1 - g01 * e0) / gram;
        for (int i = 0; i < 4; ++i)
            carried[i] = h[i] + r0[i] * l0 + r1[i] * l1;
    }
    // A history beyond the float range (a section driven with some 1e30) keeps its
    // values rather than turning infinite.
    for (double v : carried)
        if (!(std::fabs(v) <= double(FLT_MAX)))
            return;
    x1 = float(carried[0]);
    x2 = float(carried[1]);
    y1 = float(carried[2]);
    y2 = float(carried[3]);
}
