/*
 * Turns a press, drag and release into one choice by letting the view itself change between two
 * rectangles. openList puts openRect into size and closeList puts closedRect back, so drawing and
 * hit testing both work from size. hoverIndex is the shared state: setValue derives it from the
 * value, a drag derives the value from it, and it names the highlighted row when open and the
 * shown entry when closed. The release closes the list first and then reports the pick.
 */
#include "controls/CQMVPopupMenu.h"

#include "vstgui/cdrawcontext.h"
#include "vstgui/cframe.h"

#include <cmath>

using namespace VSTGUI;

CQMVPopupMenu::CQMVPopupMenu(const CRect& size, CControlListener* listener, int32 tag,
                             CGlyphrackResource* font, const CColor& frameColor,
                             const CColor& closedBackColor, const CColor& openBackColor,
                             const CColor& highlightBackColor, const CColor& textColor,
                             const CColor& highlightTextColor)
    : CControl(size, listener, tag, nullptr), closedRect(size), openRect(size),
      closedBackColor(closedBackColor), openBackColor(openBackColor), frameColor(frameColor),
      highlightBackColor(highlightBackColor), textColor(textColor),
      highlightTextColor(highlightTextColor), font(font), itemHeight(size.getHeight())
{
    if (font)
        font->remember();
}

// isOpen, hoverIndex and the pending pick are not listed, so they take their in-class defaults
// whatever state menu is in. The copy takes a font reference of its own because its destructor
// gives one up.
CQMVPopupMenu::CQMVPopupMenu(const CQMVPopupMenu& menu)
    : CControl(menu), entries(menu.entries), closedRect(menu.closedRect), openRect(menu.openRect),
      closedBackColor(menu.closedBackColor), openBackColor(menu.openBackColor),
      frameColor(menu.frameColor), highlightBackColor(menu.highlightBackColor),
      textColor(menu.textColor), highlightTextColor(menu.highlightTextColor), font(menu.font),
      itemHeight(menu.itemHeight)
{
    if (font)
        font->remember();
}

CQMVPopupMenu::~CQMVPopupMenu()
{
    if (font)
        font->forget();
}

// The order of the two tests matters: an empty list makes the first give -1, which the second
// lifts to 0. Index 0 may therefore have no entry behind it, and code that reads entries has to
// check.
void CQMVPopupMenu::keepHoverIndexInRange()
{
    if (hoverIndex >= entryCount())
        hoverIndex = entryCount() - 1;
    if (hoverIndex < 0)
        hoverIndex = 0;
}

void CQMVPopupMenu::fitOpenRectToEntries()
{
    openRect.bottom = openRect.top + entryCount() * itemHeight;
}

void CQMVPopupMenu::addEntry(const std::string& text)
{
    entries.push_back(text);
    fitOpenRectToEntries();
}

void CQMVPopupMenu::setEntries(const std::vector<std::string>& texts)
{
    entries = texts;
    fitOpenRectToEntries();
    // Fewer entries than before: the shown one may be gone.
    keepHoverIndexInRange();
}

void CQMVPopupMenu::getEntries(std::vector<std::string>& out) const
{
    out = entries;
}

void CQMVPopupMenu::removeAllEntries()
{
    hoverIndex = 0;
    entries.clear();
    openRect = size;
}

void CQMVPopupMenu::setValue(float newValue)
{
    CControl::setValue(newValue);
    // A value the clamp lets through (NaN) shows the first entry.
    const float index = value * static_cast<float>(entryCount() - 1) + 0.5f;
    // Adding 0.5 before truncating picks the nearest entry: with 5 entries, 0.7 gives 2.8 + 0.5 =
    // 3.3, so entry 3. Finiteness is tested first because casting NaN to an integer is undefined.
    hoverIndex = (entryCount() > 0 && std::isfinite(index)) ? static_cast<int32>(index) : 0;
    keepHoverIndexInRange();
}

void CQMVPopupMenu::getTextPosition(CPoint& out, const std::string& text) const
{
    const double textWidth = font ? font->getStringWidth(text) : 0;
    const double textHeight = font ? font->getFontHeight() : 0;
    out.x = size.left + (size.getWidth() - textWidth) * 0.5;
    out.y = size.top + (itemHeight - textHeight) * 0.5;
}

void CQMVPopupMenu::openList()
{
    isOpen = true;
    // Lifts the list by the rows above the chosen one: with the box at 200, rows of 20 and entry
    // 3, the list starts at 140 and row 3 lands on 200. The shift into the frame below can move it
    // off the box again.
    openRect.moveTo(closedRect.left, closedRect.top - hoverIndex * itemHeight);
    CFrame* frame = getFrame();
    if (frame)
    {
        CRect frameRect;
        frame->getSize(frameRect);
        if (openRect.bottom > frameRect.bottom)
            openRect.offset(0, frameRect.bottom - openRect.bottom);
        else if (openRect.top < frameRect.top)
            openRect.offset(0, frameRect.top - openRect.top);
    }
    setViewSize(openRect, true);
    setMouseableArea(openRect);
    if (frame)
        frame->changeViewZOrder(this, frame->getNbViews());
}

void CQMVPopupMenu::closeList()
{
    isOpen = false;
    // size is still the open list here, so the views it covered get redrawn; after setViewSize it
    // would be only the closed box.
    if (CFrame* frame = getFrame())
        frame->invalidRect(size);
    setViewSize(closedRect, true);
    setMouseableArea(closedRect);
}

CMouseEventResult CQMVPopupMenu::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    if (isOpen)
        closeList();
    else
    {
        // Cleared at opening so that a press and release without a change of row reports nothing.
        selectionChanged = false;
        openList();
    }
    return kMouseEventHandled;
}

CMouseEventResult CQMVPopupMenu::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    const bool inside = where.x >= size.left && where.x <= size.right && where.y >= size.top &&
                        where.y <= size.bottom;
    if (inside && entryCount() > 0)
    {
        // The row under the pointer as the rows are drawn; the bottom edge is the last row.
        int32 row =
            itemHeight > 0 ? static_cast<int32>(std::floor((where.y - size.top) / itemHeight)) : 0;
        if (row >= entryCount())
            row = entryCount() - 1;
        if (row != hoverIndex)
        {
            hoverIndex = row;
            // The inverse of setValue's rounding: row 2, counted from 0, of 4 entries gives 2/3,
            // which setValue turns back into 2. A single entry has no step to divide by and gives
            // 0.
            pendingValue = entryCount() > 1
                               ? static_cast<float>(row) / static_cast<float>(entryCount() - 1)
                               : 0.f;
            value = pendingValue; // the listener hears of it at the release
            selectionChanged = true;
        }
    }
    return kMouseEventHandled;
}

CMouseEventResult CQMVPopupMenu::onMouseUp(CPoint&, const CButtonState&)
{
    if (isOpen)
    {
        closeList();
        invalid();
    }
    if (selectionChanged)
    {
        value = pendingValue;
        if (listener)
            listener->valueChanged(this);
        setDirty(true);
    }
    // Comes after valueChanged so that the listener hears of the choice inside the edit the press
    // began.
    endEdit();
    return kMouseEventHandled;
}

void CQMVPopupMenu::draw(CDrawContext* context)
{
    if (!isVisible() || getAlphaValue() <= 0.f)
        return;
    context->setFrameColor(frameColor);
    if (isOpen)
    {
        context->setFillColor(openBackColor);
        context->drawRect(size, kDrawFilledAndStroked);
        context->setFillColor(highlightBackColor);
        // One pixel in from the row's edges, which leaves the frame line visible: with top 140 and
        // rows of 20, row 2 is filled from 181 to 199.
        const CRect highlight(size.left + 1, size.top + 1 + hoverIndex * itemHeight, size.right - 1,
                              size.top + (hoverIndex + 1) * itemHeight - 1);
        context->drawRect(highlight, kDrawFilled);
        if (!entries.empty() && font)
        {
            // The text colours go to the context; the glyphs keep the picture's own colours.
            context->setFrameColor(textColor);
            for (int32 i = 0; i < entryCount(); ++i)
            {
                CPoint p;
                getTextPosition(p, entries[static_cast<size_t>(i)]);
                p.y += i * itemHeight;
                if (i == hoverIndex)
                    context->setFrameColor(highlightTextColor);
                font->drawString(context, entries[static_cast<size_t>(i)], 0, p.x, p.y);
                if (i == hoverIndex)
                    context->setFrameColor(textColor);
            }
        }
    }
    else
    {
        context->setFillColor(closedBackColor);
        context->drawRect(size, kDrawFilledAndStroked);
        if (hoverIndex >= 0 && hoverIndex < entryCount() && font)
        {
            const std::string& shown = entries[static_cast<size_t>(hoverIndex)];
            CPoint p;
            getTextPosition(p, shown);
            font->drawString(context, shown, 0, p.x, p.y);
        }
    }
    setDirty(false);
}
