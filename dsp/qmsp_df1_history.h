// Carrying a direct-form-I biquad's history across a change of its coefficients.
//
// A direct-form-I section remembers its last two inputs and outputs. When its
// coefficients change and that history is kept as it is, the section continues
// from whatever state those four numbers mean under the new coefficients. For a
// resonant section the meaning differs wildly between two cutoffs: the same two
// past outputs stand for a slow swing of one size at a low cutoff and for a fast
// swing of a much larger one at a higher cutoff. A cutoff that moves back and
// forth in step with the ringing (an LFO near twice the resonance, a square or a
// pulse hopping between two cutoffs) then pumps energy in on every hop, and the
// output grows without bound, even with coefficients moved smoothly: it is the
// parametric resonance of the form, not of the jumps.
//
// The remedy keeps the per-sample step exactly as it is and, at the change,
// rewrites the history so that the section continues from the same state of the
// trapezoidal state-variable filter with the same poles (Zavalishin, "The Art of
// VA Filter Design", ch. 4; Simper, "Linear Trapezoidal Integrated SVF"). That
// filter's two integrator states evolve by a Cayley transform of a dissipative
// system, a contraction of their Euclidean norm for every cutoff and damping: no
// sequence of coefficients can make its stored energy grow. Between two changes
// the direct form and the state-variable filter are the same linear system, so
// the section then answers a moving cutoff as the state-variable filter does,
// and a fixed cutoff exactly as before (the history is untouched when nothing
// changes).
//
// The history is rewritten by a closed form (in the .cpp): the inputs stay and the two
// outputs are solved for the wanted state (the future output depends on two
// combinations of the four values only). All of it is in double precision, with one
// square root and two divisions, once per coefficient change, never per sample. A section whose old or new poles are not
// strictly stable, or whose response does not depend on its state (a pass-through,
// a flat shelf), keeps its history unchanged.
#pragma once

// The coefficients of y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, already divided by a0.
struct qmsp_df1_coefficients
{
    float b0, b1, b2, a1, a2;
};

// Rewrites the history x1, x2 (inputs) and y1, y2 (outputs) kept under `from`
// so that a section stepping with `to` continues from the same state.
void qmsp_df1_carry_history(const qmsp_df1_coefficients& from, const qmsp_df1_coefficients& to,
                            float& x1, float& x2, float& y1, float& y2);
