/*
 * Construction goes through set_drive so that drive and makeup gain, about 1000 here, start
 * matched.
 */
#include "qmsp_saturator.h"

qmsp_saturator_inv_atan::qmsp_saturator_inv_atan()
{
    qmsp_saturator_inv_atan::set_drive(0.001f);
}

void qmsp_saturator_inv_atan::set_drive(float s)
{
    drive = s;
    makeup_gain = ((0.7f * s) * -0.14286f + 1.0f) / (s / ((s * s) * 0.28f + 1.0f));
}
