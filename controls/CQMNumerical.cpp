#include "controls/CQMNumerical.h"

#include "controls/CQMControl.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace VSTGUI;

namespace
{

// Appends source to the string in destination, cut so that the whole stays within
// capacity characters.
void appendBounded(char* destination, size_t capacity, const char* source)
{
    const size_t length = std::strlen(destination);
    const size_t added = strnlen(source, capacity - std::min(length, capacity));
    std::memcpy(destination + length, source, added);
    destination[length + added] = 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The format is one that buildFormat made or a caller set; the output is cut to capacity.
void printValue(char* destination, size_t capacity, const char* format, double value)
{
    std::snprintf(destination, capacity + 1, format, value);
}
#pragma GCC diagnostic pop

} // namespace

CQMNumerical::CQMNumerical(const CRect& size, CControlListener* listener, int32 tag,
                           CGlyphrackResource* font, int32 digits, int32 decimals,
                           const char* initialUnits, int32 align, bool zeroPad)
    : CControl(size, listener, tag, nullptr), font(font), align(align), digits(digits),
      decimals(decimals), zeroPad(zeroPad)
{
    if (font)
        font->remember();
    textY = size.bottom - (font ? font->getFontHeight() : 0);
    // Centred text is centred on the view; the font centres it on this point.
    textX = align == 2 ? size.right : (align == 1 ? (size.left + size.right) / 2 : size.left);
    if (decimals > 0 && this->digits < INT32_MAX)
        this->digits += 1;
    CQMNumerical::buildFormat();
    copyBounded(units, kUnitsCapacity, initialUnits);
}

CQMNumerical::CQMNumerical(const CQMNumerical& other)
    : CControl(other), font(other.font), textX(other.textX), textY(other.textY), align(other.align),
      digits(other.digits), decimals(other.decimals), zeroPad(other.zeroPad),
      rangeFraction(other.rangeFraction), numericalFlag(other.numericalFlag)
{
    if (font)
        font->remember();
    copyBounded(units, kUnitsCapacity, other.units);
    CQMNumerical::buildFormat();
}

CQMNumerical::~CQMNumerical()
{
    if (font)
        font->forget();
}

void CQMNumerical::copyBounded(char* destination, size_t capacity, const char* source)
{
    const size_t length = source ? strnlen(source, capacity) : 0;
    if (length > 0)
        std::memmove(destination, source, length);
    destination[length] = 0;
}

int32 CQMNumerical::formatCount(int32 count)
{
    return std::clamp<int32>(count, 0, static_cast<int32>(kTextCapacity));
}

void CQMNumerical::setUnits(const char* newUnits)
{
    copyBounded(units, kUnitsCapacity, newUnits);
    setDirty(true);
}

void CQMNumerical::setFormat(const char* newFormat)
{
    copyBounded(format, kFormatCapacity, newFormat);
    setDirty(true);
}

void CQMNumerical::setText(const char* newText)
{
    copyBounded(text, kTextCapacity, newText);
    setDirty(true);
}

void CQMNumerical::buildFormat()
{
    // At most "%-019.19f": nine characters, and no number wider than the text.
    std::string built = "%";
    if (align == 0)
        built += "-";
    if (zeroPad)
        built += "0";
    built += std::to_string(formatCount(digits));
    if (decimals > 0)
        built += "." + std::to_string(formatCount(decimals)) + "f";
    else
        built += "d";
    copyBounded(format, kFormatCapacity, built.c_str());
}

float CQMNumerical::getPlainValue()
{
    Steinberg::Vst::EditController* controller = getEditController(this);
    if (!controller)
        return 0.f;
    const auto id = static_cast<Steinberg::Vst::ParamID>(getTag());
    return static_cast<float>(
        controller->normalizedParamToPlain(id, controller->getParamNormalized(id)));
}

float CQMNumerical::getDragDelta(CPoint from, CPoint to)
{
    const auto dx = static_cast<float>(to.x - from.x);
    const auto dy = static_cast<float>(to.y - from.y);
    const float d = std::fabs(dx) > std::fabs(dy) ? dx : -dy;
    return std::floor(d) * dragStep;
}

void CQMNumerical::loadText()
{
    Steinberg::Vst::String128 parameterText = {};
    if (loadParameterString(this, parameterText) != Steinberg::kResultOk)
        return;
    Steinberg::UString(parameterText, 128).toAscii(text, static_cast<int32>(sizeof(text)));
}

void CQMNumerical::draw(CDrawContext* context)
{
    loadText();
    if (font)
        font->drawString(context, text, align, textX, textY);
    setDirty(false);
}

CMouseEventResult CQMNumerical::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    startDrag(where);
    // The position of the grabbed character among the number's: none left of the decimals
    // (on the point, after it or right of the number) asks for fine steps.
    const int64_t grabbed = font ? font->countFittingChars(text, where.x - size.left) : 0;
    const int64_t left = int64_t{digits} - grabbed - decimals - (decimals > 0 ? 1 : 0);
    if (left <= 0)
        dragStep *= 0.1f;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CQMNumerical::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    endEdit();
    return kMouseEventHandled;
}

float CQMNumerical::dragBase() const
{
    return std::isnan(value) ? getMin() : value;
}

void CQMNumerical::startDrag(const CPoint& where)
{
    beginEdit();
    anchor = where;
    dragStep = (getMax() - getMin()) * rangeFraction;
}

CMouseEventResult CQMNumerical::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    rebaseOnNewButtons(where, buttons);
    return moveTo(where, dragBase() + getDragDelta(anchor, where));
}

void CQMNumerical::rebaseOnNewButtons(const CPoint& where, const CButtonState& buttons)
{
    // A new button or modifier state starts the drag afresh from here.
    if (buttons() == lastButtons)
        return;
    anchor = where;
    lastButtons = buttons();
    setOldValue(value);
}

CMouseEventResult CQMNumerical::moveTo(const CPoint& where, float newValue)
{
    if (newValue == value)
        return kMouseEventHandled;
    const float before = value;
    value = newValue;
    bounceValue();
    // A move that only pushes against the range keeps the anchor at the last point that
    // changed the value, so the first move back counts from there.
    if (value != before)
        anchor = where;
    if (isDirty() && listener)
        listener->valueChanged(this);
    // Marking the display clean makes the old value the current one: the next move
    // measures from here.
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

// CQMFrequencyNumerical

// The base builds its own format, an integer one without decimals, which a double must never
// be printed through: the format is this class's from the start.
CQMFrequencyNumerical::CQMFrequencyNumerical(const CRect& size, CControlListener* listener,
                                             int32 tag, CGlyphrackResource* font, int32 digits,
                                             int32 decimals, const char* units, int32 align,
                                             bool zeroPad)
    : CQMNumerical(size, listener, tag, font, digits, decimals, units, align, zeroPad)
{
    CQMFrequencyNumerical::buildFormat();
}

CQMFrequencyNumerical::CQMFrequencyNumerical(const CQMFrequencyNumerical& numerical)
    : CQMNumerical(numerical)
{
    CQMFrequencyNumerical::buildFormat();
}

void CQMFrequencyNumerical::setValue(float newValue)
{
    CControl::setValue(newValue);
    buildFormat();
}

void CQMFrequencyNumerical::buildFormat()
{
    // Whole hertz below 1000 (a value that is not a number counts as such), thousands with
    // decimals places up to 9999, one fewer from there.
    std::string built = "%";
    built += zeroPad ? "0" : "-";
    built += std::to_string(formatCount(digits)) + ".";
    if (value >= 10000.f)
        built += std::to_string(formatCount(decimals - 1));
    else if (value >= 1000.f)
        built += std::to_string(formatCount(decimals));
    built += "f";
    copyBounded(format, kFormatCapacity, built.c_str());
}

void CQMFrequencyNumerical::draw(CDrawContext* context)
{
    const float v = value;
    if (v >= 1000.f)
    {
        printValue(text, kTextCapacity, format, static_cast<double>(v * 0.001f));
        appendBounded(text, kTextCapacity, "k");
    }
    else
        printValue(text, kTextCapacity, format, static_cast<double>(v));
    appendBounded(text, kTextCapacity, units);
    if (font)
        font->drawString(context, text, align, textX, textY);
    setDirty(false);
}

// CQMMIDINoteNumerical

CQMMIDINoteNumerical::CQMMIDINoteNumerical(const CRect& size, CControlListener* listener, int32 tag,
                                           CGlyphrackResource* font, int32 align)
    : CQMNumerical(size, listener, tag, font, 4, 0, "", align, false)
{
    numericalFlag = false;
    rangeFraction = 0.01f * 0.4f;
}

CQMMIDINoteNumerical::~CQMMIDINoteNumerical() = default;

CMouseEventResult CQMMIDINoteNumerical::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    startDrag(where);
    return onMouseMoved(where, buttons);
}

void CQMMIDINoteNumerical::setValue(float newValue)
{
    CControl::setValue(newValue);
    if (std::isnan(newValue))
    {
        text[0] = 0;
        return;
    }
    // Truncated toward zero, within what an int32 holds; below 0 the names and octaves go
    // on downward (floored), so the index stays within the twelve names.
    const auto note = static_cast<int64_t>(std::clamp(std::trunc(static_cast<double>(newValue)),
                                                      double{INT32_MIN}, double{INT32_MAX}));
    const int64_t name = ((note % 12) + 12) % 12;
    const int64_t octave = (note - name) / 12 - 2;
    char noteText[32];
    std::snprintf(noteText, sizeof(noteText), "%s%lld", noteNames[name],
                  static_cast<long long>(octave));
    copyBounded(text, kTextCapacity, noteText);
}
