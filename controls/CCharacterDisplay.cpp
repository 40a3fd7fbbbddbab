/*
 * Holds the text and alignment for descendants to draw; the C-string overloads forward to the
 * std::string ones, which decide when the view turns dirty.
 */
#include "controls/CCharacterDisplay.h"

using namespace VSTGUI;

CCharacterDisplay::CCharacterDisplay(const CRect& size) : CView(size) {}

void CCharacterDisplay::setText(const std::string& newText)
{
    if (newText != text)
    {
        text = newText;
        setDirty(true);
    }
    // Outside the test, since clearText keeps the old length: a following setText("") finds no
    // change yet must bring it to 0.
    visibleLength = static_cast<int16>(newText.size());
}

void CCharacterDisplay::setText(const char* newText)
{
    setText(std::string(newText ? newText : ""));
}

void CCharacterDisplay::replaceText(const std::string& newText, int32 position)
{
    // A position equal to the size appends; beyond it, std::string::replace would throw.
    if (position < 0 || static_cast<size_t>(position) > text.size())
        return;
    text.replace(static_cast<size_t>(position), newText.size(), newText);
    setDirty(true);
}

void CCharacterDisplay::replaceText(const char* newText, int32 position)
{
    replaceText(std::string(newText ? newText : ""), position);
}

void CCharacterDisplay::clearText()
{
    text.clear();
    setDirty(true);
}

void CCharacterDisplay::setAlignment(uint16 newAlignment)
{
    if (newAlignment != alignment)
    {
        alignment = newAlignment;
        setDirty(true);
    }
}
