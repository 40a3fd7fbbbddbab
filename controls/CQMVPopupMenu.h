// A choice control that opens in place. Closed it is a box showing the chosen entry;
// pressed it becomes a vertical list of all entries, placed so that the chosen entry's row
// covers the closed box, and the entry under the pointer is highlighted while the button is
// held; the release chooses it and shrinks the control back. Drawn with rectangles and a
// bitmap font, no platform menu.
//
// The value is the chosen index / (number of entries - 1): the normalised value of a list
// parameter with that many entries. The listener hears of a choice once, at the release,
// inside one begin/end edit per press.
#pragma once

#include "controls/CGlyphrackResource.h"

#include "vstgui/ccontrol.h"

#include <string>
#include <vector>

class CQMVPopupMenu : public VSTGUI::CControl
{
  public:
    // size is the closed box; one row of the list is as high as it. The control keeps a
    // reference to font.
    CQMVPopupMenu(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                  CGlyphrackResource* font, const VSTGUI::CColor& frameColor,
                  const VSTGUI::CColor& closedBackColor, const VSTGUI::CColor& openBackColor,
                  const VSTGUI::CColor& highlightBackColor, const VSTGUI::CColor& textColor,
                  const VSTGUI::CColor& highlightTextColor);
    // Starts closed, showing entry 0.
    CQMVPopupMenu(const CQMVPopupMenu& menu);
    ~CQMVPopupMenu() override;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    // Clamped to 0..1; shows the nearest entry.
    void setValue(float newValue) override;

    virtual void addEntry(const std::string& text);
    virtual void setEntries(const std::vector<std::string>& texts);
    virtual void getEntries(std::vector<std::string>& out) const;
    virtual void removeAllEntries();
    // The control becomes the list, drawn over the views it covers and kept in the frame.
    virtual void openList();
    virtual void closeList();
    // Where text starts in the first row of the control's current size: centred across,
    // the font's height centred in the row.
    virtual void getTextPosition(VSTGUI::CPoint& out, const std::string& text) const;

    CLASS_METHODS(CQMVPopupMenu, CControl)

  protected:
    VSTGUI::int32 entryCount() const { return static_cast<VSTGUI::int32>(entries.size()); }
    // Keeps hoverIndex on an existing entry (0 when there is none).
    void keepHoverIndexInRange();
    // One row per entry, from the open list's top.
    void fitOpenRectToEntries();

    std::vector<std::string> entries;
    VSTGUI::CRect closedRect;
    VSTGUI::CRect openRect;
    VSTGUI::CColor closedBackColor;
    VSTGUI::CColor openBackColor;
    VSTGUI::CColor frameColor;
    VSTGUI::CColor highlightBackColor;
    VSTGUI::CColor textColor;
    VSTGUI::CColor highlightTextColor;
    CGlyphrackResource* font;
    double itemHeight;
    bool isOpen{false};
    bool selectionChanged{false};
    float pendingValue{0.f};
    VSTGUI::int32 hoverIndex{0};
};
