#include "qmsp_df1_history.h"

#include <cmath>

namespace
{
// A 2x2 matrix by rows and a 2-vector.
struct Matrix
{
    double m00, m01, m10, m11;
};
struct Vector
{
    double v0, v1;
};

Vector operator*(const Matrix& m, const Vector& v)
{
    return {m.m00 * v.v0 + m.m01 * v.v1, m.m10 * v.v0 + m.m11 * v.v1};
}

// [b, A b]: the columns through which inputs reach the state. Two realizations of
// one response map onto each other by the matrix that takes one such pair of
// columns to the other.
Matrix reach(const Matrix& a, const Vector& b)
{
    const Vector ab = a * b;
    return {b.v0, ab.v0, b.v1, ab.v1};
}

// Below this ratio of the determinant to the squared size, a matrix is taken as
// singular: its inverse would lose the digits the history has.
constexpr double kSingular = 1e-9;

bool invert(const Matrix& m, Matrix& inverse)
{
    const double det = m.m00 * m.m11 - m.m01 * m.m10;
    const double size = m.m00 * m.m00 + m.m01 * m.m01 + m.m10 * m.m10 + m.m11 * m.m11;
    if (!(std::fabs(det) > kSingular * size))
        return false;
    inverse = {m.m11 / det, -m.m01 / det, -m.m10 / det, m.m00 / det};
    return true;
}

// One section in two realizations: the transposed direct form, whose state
// (s1, s2) is what the history contributes to the next outputs, y = b0 x + s1;
// and the trapezoidal state-variable filter with the same poles.
struct Realizations
{
    Matrix directReach;   // reach() of the transposed direct form
    Matrix variableReach; // reach() of the state-variable filter
};

bool realizations(const qmsp_df1_coefficients& c, Realizations& r)
{
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    // Strictly inside the triangle of stable second-order denominators.
    const double low = 1.0 + a1 + a2, high = 1.0 - a1 + a2;
    if (!(low > 0.0 && high > 0.0 && a2 < 1.0))
        return false;

    // Transposed direct form: s' = A s + B x with A = [-a1 1; -a2 0].
    const Matrix directA = {-a1, 1.0, -a2, 0.0};
    const Vector directB = {b1 - a1 * b0, b2 - a2 * b0};

    // The denominator as the bilinear image of s^2 + k s + 1 with the frequency
    // warped to g = tan(w0 / 2): g^2 = (1 + a1 + a2) / (1 - a1 + a2) and
    // k = 2 (1 - a2) / ((1 - a1 + a2) g); k > 2 gives real poles, which the
    // state-variable filter holds as well.
    const double g = std::sqrt(low / high);
    const double k = 2.0 * (1.0 - a2) / (high * g);
    // Its per-sample update of the integrator states (band, low), as its step
    // v1 = c1 s1 + c2 (x - s2), v2 = s2 + c2 s1 + c3 (x - s2), s = 2 v - s gives it.
    const double c1 = 1.0 / (1.0 + g * (g + k));
    const double c2 = g * c1;
    const double c3 = g * c2;
    const Matrix variableA = {2.0 * c1 - 1.0, -2.0 * c2, 2.0 * c2, 1.0 - 2.0 * c3};
    const Vector variableB = {2.0 * c2, 2.0 * c3};

    r.directReach = reach(directA, directB);
    r.variableReach = reach(variableA, variableB);
    return true;
}
} // namespace

void qmsp_df1_carry_history(const qmsp_df1_coefficients& from, const qmsp_df1_coefficients& to,
                            float& x1, float& x2, float& y1, float& y2)
{
    if (from.b0 == to.b0 && from.b1 == to.b1 && from.b2 == to.b2 && from.a1 == to.a1 &&
        from.a2 == to.a2)
        return;
    if (x1 == 0.0f && x2 == 0.0f && y1 == 0.0f && y2 == 0.0f)
        return;

    Realizations before, after;
    Matrix beforeInverse, afterInverse;
    if (!realizations(from, before) || !realizations(to, after) ||
        !invert(before.directReach, beforeInverse) || !invert(after.variableReach, afterInverse))
        return;

    const double h[4] = {x1, x2, y1, y2};
    // What the history contributes under the old coefficients...
    const Vector oldState = {from.b1 * h[0] + from.b2 * h[1] - from.a1 * h[2] - from.a2 * h[3],
                             from.b2 * h[0] - from.a2 * h[2]};
    // ...as the state of the state-variable filter, which the change keeps...
    const Vector variable = before.variableReach * (beforeInverse * oldState);
    // ...and as what it must contribute under the new ones.
    const Vector wanted = after.directReach * (afterInverse * variable);

    // The smallest change of the history that contributes it: h + T^t (T T^t)^-1 (wanted - T h)
    // with T the two rows of the new contributions.
    const double t0[4] = {to.b1, to.b2, -to.a1, -to.a2};
    const double t1[4] = {to.b2, 0.0, -to.a2, 0.0};
    double r0 = wanted.v0, r1 = wanted.v1;
    Matrix gram = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i)
    {
        r0 -= t0[i] * h[i];
        r1 -= t1[i] * h[i];
        gram.m00 += t0[i] * t0[i];
        gram.m01 += t0[i] * t1[i];
        gram.m11 += t1[i] * t1[i];
    }
    gram.m10 = gram.m01;
    Matrix gramInverse;
    if (!invert(gram, gramInverse))
        return;
    const Vector l = gramInverse * Vector{r0, r1};

    float carried[4];
    for (int i = 0; i < 4; ++i)
    {
        carried[i] = float(h[i] + t0[i] * l.v0 + t1[i] * l.v1);
        if (!std::isfinite(carried[i]))
            return;
    }
    x1 = carried[0];
    x2 = carried[1];
    y1 = carried[2];
    y2 = carried[3];
}
