// A view holding one line of text, an alignment (0 left, 1 centre, 2 right) and a visible
// length, the number of leading characters the alignment measures. Drawing is left to the
// descendants.
#pragma once

#include "vstgui/cview.h"

#include <string>

class CCharacterDisplay : public VSTGUI::CView
{
  public:
    explicit CCharacterDisplay(const VSTGUI::CRect& size);

    void draw(VSTGUI::CDrawContext* context) override = 0;

    // Marks the view dirty when the text changes; the visible length becomes the new text's
    // length in every case. A null text is an empty one.
    virtual void setText(const std::string& newText);
    virtual void setText(const char* newText);
    // Overwrites the characters from position on (the text grows when it runs past the end)
    // and marks the view dirty; the visible length stays. A position outside 0 to the text's
    // length changes nothing.
    virtual void replaceText(const std::string& newText, VSTGUI::int32 position);
    virtual void replaceText(const char* newText, VSTGUI::int32 position);
    // Empties the text; the visible length stays.
    virtual void clearText();
    virtual void setAlignment(VSTGUI::uint16 newAlignment);
    // Kept for the descendants; nothing reads it.
    virtual void setDisplayFlag(VSTGUI::uint8 flag) { displayFlag = flag; }
    virtual VSTGUI::int32 getVisibleLength() const { return visibleLength; }

  protected:
    VSTGUI::int16 visibleLength{0};
    std::string text;
    VSTGUI::uint8 displayFlag{1};
    VSTGUI::uint16 alignment{1};
};
