/*
 * Builds a stock animation knob from the given strip and keeps one further number beside it,
 * without using that number itself.
 */
#include "controls/CLinearKnob.h"

using namespace VSTGUI;

CLinearKnob::CLinearKnob(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
                         long heightOfOneImage, int32 extra, CBitmap* background,
                         const CPoint& offset)
    : CAnimKnob(size, listener, tag, subPixmaps, static_cast<CCoord>(heightOfOneImage), background,
                offset),
      extra(extra)
{
}
