/*
 * Keeps a byte of opacity beside a CBitmap and applies it when drawing: both drawing methods end
 * in CBitmap's draw, which receives the byte scaled to a float.
 */
#include "controls/CQMBitmap.h"

using namespace VSTGUI;

CQMBitmap::CQMBitmap(const CResourceDescription& description, uint8 alpha)
    : CBitmap(description), alpha(alpha)
{
}

// A null bitmap hands the base a null platform bitmap instead of being dereferenced.
CQMBitmap::CQMBitmap(CBitmap* bitmap, uint8 alpha)
    : CBitmap(bitmap ? bitmap->getPlatformBitmap() : nullptr), alpha(alpha)
{
}

CQMBitmap::CQMBitmap(CCoord width, CCoord height, void* /*unused*/, uint8 alpha)
    : CBitmap(width, height), alpha(alpha)
{
}

CQMBitmap::~CQMBitmap() = default;

void CQMBitmap::drawWithOffset(CDrawContext* context, const CRect& destination,
                               const CPoint& offset)
{
    constexpr float kByteToOpacity = 1.f / 255.f;
    draw(context, destination, offset, static_cast<float>(alpha) * kByteToOpacity);
}

void CQMBitmap::drawWithAlpha(CDrawContext* context, const CRect& destination, const CPoint& offset)
{
    drawWithOffset(context, destination, offset);
}
