/*
 * Turns mouse drags and wheel turns on a number display into steps of its value. A press that
 * starts a drag sets digitStep, the amount one step moves: from equal cells across the text, from
 * the characters of the text, or as a fixed weight in the synced modes. onMouseMoved then counts
 * steps from the anchor and passes the base plus steps times digitStep to moveTo. Digit presses
 * measure the text buffer that draw fills through loadText.
 */
#include "controls/CQMNeuNumerical.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

using namespace VSTGUI;

namespace
{

// 10 to the power e, in single precision as the weights are kept.
float weight(int64_t e)
{
    return std::pow(10.f, static_cast<float>(e));
}

} // namespace

// CQMNeuNumerical

CQMNeuNumerical::CQMNeuNumerical(const CRect& size, CControlListener* listener, int32 tag,
                                 CGlyphrackResource* font, int32 digits, int32 decimals,
                                 const char* units, int32 align, bool zeroPad)
    : CQMNumerical(size, listener, tag, font, digits, decimals, units, align, zeroPad)
{
    dragStep = 0.1f;
}

CQMNeuNumerical::CQMNeuNumerical(const CQMNeuNumerical& other)
    : CQMNumerical(other), textAlpha(other.textAlpha)
{
    dragStep = 0.1f;
}

void CQMNeuNumerical::drawText(CDrawContext* context)
{
    if (font)
    {
        const uint8 fontAlpha = font->getAlpha();
        font->setAlpha(textAlpha);
        font->drawString(context, text, align, textX, textY);
        // Any other display using the same font object would otherwise draw at this opacity.
        font->setAlpha(fontAlpha);
    }
    setDirty(false);
}

void CQMNeuNumerical::draw(CDrawContext* context)
{
    loadText();
    drawText(context);
}

void CQMNeuNumerical::setTextAlpha(uint8 alpha)
{
    textAlpha = alpha;
    invalid();
}

bool CQMNeuNumerical::startPress(const CPoint& where, const CButtonState& buttons,
                                 CMouseEventResult& result)
{
    if (!(buttons & kLButton))
    {
        result = kMouseEventNotHandled;
        return false;
    }
    beginEdit();
    if (checkDefaultValue(buttons))
    {
        // The edit was begun above, and the result returned here asks for no move or up event, so
        // the click has to close it itself.
        endEdit();
        result = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        return false;
    }
    // The drag is measured from the press: a first move with the press's buttons is a
    // step, not a new start.
    anchor = where;
    rebaseOnNewButtons(where, buttons);
    return true;
}

CMouseEventResult CQMNeuNumerical::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CMouseEventResult result;
    if (!startPress(where, buttons, result))
        return result;
    // One cell per character position; the decimal point shares a cell with a digit.
    const int64_t cells = decimals > 0 ? int64_t{digits} - 1 : int64_t{digits};
    const int64_t top = cells - 1;
    const double width = font ? font->getStringWidth(text) : 0.0;
    const double cellWidth = cells > 0 ? width / static_cast<double>(cells) : 0.0;
    if (cellWidth > 0.0)
    {
        const double cell = std::trunc((where.x - size.left) / cellWidth);
        // Clamped before the cast, because converting a double outside the int32 range is
        // undefined.
        digitIndex = static_cast<int32>(std::clamp(cell, double{INT32_MIN}, double{INT32_MAX}));
        // With 3 digits and no decimals top is 2, so cell 0 weighs 100 and cell 2 weighs 1. With 4
        // digits and 1 decimal there are again three cells, weighing 10, 1 and 0.1.
        digitStep = weight(top - decimals - digitIndex);
    }
    else
    {
        // Nothing to divide (no text yet, or no positions): the finest digit.
        digitIndex = static_cast<int32>(std::clamp<int64_t>(top, 0, INT32_MAX));
        digitStep = weight(decimals > 0 ? -int64_t{decimals} : 0);
    }
    return kMouseEventHandled;
}

CMouseEventResult CQMNeuNumerical::dragByWeight(CPoint& where, const CButtonState& buttons,
                                                float weight)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    anchor = where;
    digitStep = weight;
    // The press runs through the move handler at once, so rebaseOnNewButtons sees its buttons just
    // as it does in startPress.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CQMNeuNumerical::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    rebaseOnNewButtons(where, buttons);
    const float steps = std::floor(getDragDelta(anchor, where) + 0.5f);
    const float base = dragBase();
    // From a base of 440, two steps of 100 lead to 640. Zero steps use the base as it is: a weight
    // too large for a float is infinite, and 0 times infinity would make the value NaN.
    return moveTo(where, steps == 0.f ? base : base + steps * digitStep);
}

bool CQMNeuNumerical::stepByWheel(const CPoint& /*where*/, const float& distance,
                                  const CButtonState& buttons)
{
    const float amount = (buttons & kShift) ? distance * 0.1f : distance;
    // Written straight to the member, so bounceValue must bring it into range before the listener
    // hears of it. A distance of 2 with kShift moves 0.2 wheel increments.
    value = dragBase() + amount * getWheelInc();
    bounceValue();
    if (isDirty() && listener)
    {
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
    return true;
}

// CQMNumericalFrequencyControl

CQMNumericalFrequencyControl::CQMNumericalFrequencyControl(const CRect& size,
                                                           CControlListener* listener, int32 tag,
                                                           CGlyphrackResource* font, int32 digits,
                                                           int32 align, bool zeroPad, float min,
                                                           float max)
    : CQMNeuNumerical(size, listener, tag, font, digits > INT32_MIN ? digits - 1 : digits, 1, "",
                      align, zeroPad)
{
    setMin(min);
    setMax(max);
}

CMouseEventResult CQMNumericalFrequencyControl::onMouseDown(CPoint& where,
                                                            const CButtonState& buttons)
{
    CMouseEventResult result;
    if (!startPress(where, buttons, result))
        return result;
    const std::string shown = text;
    const int64_t grabbed = font ? font->countFittingChars(shown, anchor.x - size.left) : 0;
    // The places right of the grabbed character, in hertz: "k" stands for three places, of
    // which it takes one itself; the decimals count below the ones.
    int64_t e = static_cast<int64_t>(shown.size()) - grabbed - 1;
    // The value, not the text, decides whether a "k" is assumed.
    if (getPlainValue() >= 1000.f)
        e += 2;
    const size_t point = shown.find('.');
    if (point != std::string::npos)
    {
        // Left of the point, the count above included the point itself; right of it, it did not.
        // Adding one here lets the loop take off the same amount for both sides.
        if (grabbed > static_cast<int64_t>(point))
            e += 1;
        // Takes off one place for each decimal digit and one for the point. For the 2 in 1.23k: 5
        // - 2 - 1 is 2, the thousands make it 4, the side of the point 5, and three passes bring
        // it back to 2, a weight of 100.
        for (size_t i = point + 1;; ++i)
        {
            e -= 1;
            if (i >= shown.size() || !std::isdigit(static_cast<unsigned char>(shown[i])))
                break;
        }
    }
    digitStep = weight(e);
    return kMouseEventHandled;
}

// CQMNumericalLFOControl

CQMNumericalLFOControl::CQMNumericalLFOControl(const CRect& size, CControlListener* listener,
                                               int32 tag, CGlyphrackResource* font)
    // One position with one decimal; the range is the LFO's free rate.
    : CQMNumericalFrequencyControl(size, listener, tag, font, 1, 0, true, 0.01f, 100.f)
{
}

CMouseEventResult CQMNumericalLFOControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!sync)
        return CQMNumericalFrequencyControl::onMouseDown(where, buttons);
    // Synced, the rate drags by the weight the last free press picked.
    return dragByWeight(where, buttons, digitStep);
}

void CQMNumericalLFOControl::setSync(bool on)
{
    if (on == sync)
        return;
    sync = on;
    setDirty(true);
}

// CQMNumericalTimeControl

CQMNumericalTimeControl::CQMNumericalTimeControl(const CRect& size, CControlListener* listener,
                                                 int32 tag, CGlyphrackResource* font)
    : CQMNeuNumerical(size, listener, tag, font, 3, 0, "", 0, false)
{
}

void CQMNumericalTimeControl::draw(CDrawContext* context)
{
    loadText();
    // The cut has to follow loadText, which refills the buffer. It stays there, so a press before
    // the next load measures the shortened text.
    text[formatCount(digits)] = 0;
    drawText(context);
}

CMouseEventResult CQMNumericalTimeControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    const CMouseEventResult result = CQMNeuNumerical::onMouseDown(where, buttons);
    if (result != kMouseEventHandled)
        return result;
    // At 12500 the first cell's weight of 100 becomes 10000. The test is above 999, so 999.5
    // already steps ten times as far.
    if (value > 999.f)
        digitStep *= value < 10000.f ? 10.f : (value < 100000.f ? 100.f : 1000.f);
    return kMouseEventHandled;
}

// CQMNumericalDelayControl

CQMNumericalDelayControl::CQMNumericalDelayControl(const CRect& size, CControlListener* listener,
                                                   int32 tag, CGlyphrackResource* font, float min,
                                                   float max)
    : CQMNumericalTimeControl(size, listener, tag, font), freeMin(min), freeMax(max), freeValue(min)
{
    setMin(min);
    setMax(max);
    numericalFlag = false;
}

CMouseEventResult CQMNumericalDelayControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (mode == 0)
        return CQMNumericalTimeControl::onMouseDown(where, buttons);
    // Sync values are counted one by one.
    return dragByWeight(where, buttons, 1.f);
}

void CQMNumericalDelayControl::setValue(float newValue)
{
    CControl::setValue(newValue);
    if (mode == 0)
        freeValue = newValue;
    else if (mode == 1)
        syncValue = newValue;
}

void CQMNumericalDelayControl::setSyncMode(int32 newMode)
{
    // Without this, setting mode 1 twice would save the sync value as the free one.
    if (newMode == mode)
        return;
    // Changed before setValue runs, because setValue files its argument under the current mode:
    // with the old mode still set, restoring syncValue would overwrite the freeValue just saved.
    mode = newMode;
    if (newMode == 1)
    {
        // Read from value itself, since stepByWheel changes that without going through setValue.
        freeValue = value;
        setMin(0.f);
        setMax(15.f);
        // Comes after the new range, as setValue clamps: a sync value of 3 would not survive a
        // free range starting at 20.
        setValue(syncValue);
    }
    else if (newMode == 0)
    {
        syncValue = value;
        setMin(freeMin);
        setMax(freeMax);
        setValue(freeValue);
    }
    invalid();
}
