/*
 * Turns samples into one y coordinate per pixel column and draws them as a joined line. The
 * constructor allocates the columns, setSamples overwrites them and draw reads them. The width
 * leaves 0 only once the allocation has succeeded, so a positive width also guarantees usable
 * points.
 */
#include "controls/CDrawBuffer.h"

#include "dsp/qmsp_kernel.h"

#include "vstgui/cbitmap.h"
#include "vstgui/cdrawcontext.h"

#include <cmath>

using namespace VSTGUI;

namespace
{
size_t bytesOf(int64 columns)
{
    return static_cast<size_t>(columns) * sizeof(float);
}
} // namespace

CDrawBuffer::CDrawBuffer(const CRect& size, CControlListener* listener, int32 tag,
                         CBitmap* background)
    : CControl(size, listener, tag, background),
      halfHeight(static_cast<int32>(getHeight() * 0.5 - 1))
{
    const auto columns = static_cast<int64>(getWidth());
    if (columns > 0)
        points = static_cast<float*>(qmsp_alloc_zeroed(bytesOf(columns)));
    if (!points)
        return;
    width = columns;
    for (int64 i = 0; i < width; ++i)
        points[i] = static_cast<float>(size.top + halfHeight);
}

CDrawBuffer::~CDrawBuffer()
{
    // The width still equals the allocated column count, so both sizes agree.
    if (points)
        qmsp_free(points, bytesOf(width));
}

float CDrawBuffer::getPoint(int64 i) const
{
    return i >= 0 && i < width ? points[i] : static_cast<float>(size.top);
}

void CDrawBuffer::setDecimation(int32 n)
{
    // A step of 0 would never end the loop in setSamples; a negative one would read before the
    // array.
    if (n > 0)
        decimation = n;
}

void CDrawBuffer::setLineColor(const CColor& color)
{
    lineColor = color;
    setDirty();
}

void CDrawBuffer::setSamples(const float* samples, long count)
{
    writeIndex = 0;
    if (width > 0 && samples)
    {
        // With top 10 and height 100, halfHeight is 49 and a sample of 0.5 gives 10 + 49 * 0.5 =
        // 34.5, drawn at 34. Fewer taken samples than columns leave the remaining columns
        // unchanged.
        for (long n = 0; n < count; n += decimation)
        {
            // The factor in single precision, the sum with the view's top in double.
            points[writeIndex] =
                static_cast<float>(size.top + static_cast<float>(halfHeight) * (1.f - samples[n]));
            if (++writeIndex >= width)
                writeIndex = 0;
        }
    }
    setDirty();
}

void CDrawBuffer::draw(CDrawContext* context)
{
    // Restored at the end, so that the line's colour does not carry over to later drawing in this
    // context.
    const CColor oldColor = context->getFrameColor();
    if (background)
        background->draw(context, size, CPoint(0, 0));
    if (width > 0)
    {
        // Whole pixels, kept as coordinates: a wild sample moves the line far off the view
        // but never overflows an integer.
        context->setFrameColor(lineColor);
        context->moveTo(CPoint(size.left, std::trunc(points[0])));
        for (int64 i = 1; i < width; ++i)
            context->lineTo(CPoint(size.left + static_cast<CCoord>(i), std::trunc(points[i])));
    }
    context->setFrameColor(oldColor);
    setDirty(false);
}
