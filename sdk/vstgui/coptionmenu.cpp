/*
 * Keeps a list of menu entries whose index serves as the control's value, and shows it in a modal
 * view that covers the whole frame. openPopup() creates a COptionMenuPopup and hands it to the
 * frame, which then sends it the mouse and key events. The popup keeps a stack of open columns,
 * one for each submenu level, which hover() cuts and extends. It ends through close() or
 * removed(), and its closed flag lets just one of them call popupClosed(), so that the beginEdit()
 * of the opening gets one endEdit().
 */
#include "vstgui/coptionmenu.h"

#include "vstgui/cairodrawcontext.h"
#include "vstgui/cbitmap.h"
#include "vstgui/cframe.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{

CMenuItem::CMenuItem(UTF8StringPtr title, int32 flags) : title(title ? title : ""), flags(flags) {}

CMenuItem::CMenuItem(UTF8StringPtr title, COptionMenu* submenu)
    : title(title ? title : ""), flags(kNoFlags)
{
    setSubmenu(submenu);
}

CMenuItem::CMenuItem(const CMenuItem& item)
    : CBaseObject(item), title(item.title), flags(item.flags)
{
    // The submenu is shared with the source item, not cloned; each of the two items holds its own
    // reference.
    setSubmenu(item.submenu);
}

CMenuItem::~CMenuItem()
{
    if (submenu)
        submenu->forget();
}

void CMenuItem::setTitle(UTF8StringPtr newTitle)
{
    title = newTitle ? newTitle : "";
}

void CMenuItem::setSubmenu(COptionMenu* menu)
{
    // The new menu is remembered before the old one is released: setting the same menu again could
    // otherwise destroy it in between.
    if (menu)
        menu->remember();
    if (submenu)
        submenu->forget();
    submenu = menu;
}

void CMenuItem::setEnabled(bool state)
{
    flags = state ? (flags & ~kDisabled) : (flags | kDisabled);
}

void CMenuItem::setChecked(bool state)
{
    flags = state ? (flags | kChecked) : (flags & ~kChecked);
}

COptionMenu::COptionMenu() : COptionMenu(CRect(), nullptr, -1) {}

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int32 tag,
                         CBitmap* background, CBitmap* backgroundWhenClick, const int32 style)
    : CParamDisplay(size, background, style), backgroundWhenClick(backgroundWhenClick)
{
    this->listener = listener;
    this->tag = tag;
    if (backgroundWhenClick)
        backgroundWhenClick->remember();
    updateRange();
}

COptionMenu::COptionMenu(const COptionMenu& menu)
    : CParamDisplay(menu), backgroundWhenClick(menu.backgroundWhenClick)
{
    if (backgroundWhenClick)
        backgroundWhenClick->remember();
    // Entries are cloned because each menu forgets its own items when they are removed.
    for (CMenuItem* item : menu.items)
        items.push_back(new CMenuItem(*item));
    updateRange();
}

COptionMenu::~COptionMenu()
{
    removeAllEntry();
    if (backgroundWhenClick)
        backgroundWhenClick->forget();
}

// Ties the value range to the entry count, so it has to run after each change of items. Five
// entries give 0 to 4; if the last is removed while the value is 4, bounceValue() brings it to 3.
// An empty menu has the range 0 to 0.
void COptionMenu::updateRange()
{
    vmin = 0;
    vmax = items.empty() ? 0.f : static_cast<float>(items.size() - 1);
    bounceValue();
}

// Takes over the caller's reference: nothing is remembered here, and removeEntry() or
// removeAllEntry() gives it up. An index that is negative or not below the count appends, so with
// three entries both -1 and 3 add at the end.
CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32 index)
{
    if (!item)
        return nullptr;
    if (index < 0 || index >= getNbEntries())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
    updateRange();
    return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, UTF8StringPtr title)
{
    return addEntry(new CMenuItem(title, submenu));
}

CMenuItem* COptionMenu::addEntry(UTF8StringPtr title, int32 index, int32 itemFlags)
{
    // A title of just "-" stands for a separator, and itemFlags is then ignored.
    if (title && std::strcmp(title, "-") == 0)
        return addSeparator(index);
    return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32 index)
{
    return addEntry(new CMenuItem("", CMenuItem::kSeparator), index);
}

CMenuItem* COptionMenu::getEntry(int32 index) const
{
    if (index < 0 || index >= getNbEntries())
        return nullptr;
    return items[static_cast<size_t>(index)];
}

bool COptionMenu::removeEntry(int32 index)
{
    CMenuItem* item = getEntry(index);
    if (!item)
        return false;
    items.erase(items.begin() + index);
    item->forget();
    updateRange();
    return true;
}

bool COptionMenu::removeAllEntry()
{
    for (CMenuItem* item : items)
        item->forget();
    items.clear();
    // lastMenu holds no reference and may point to a submenu that went away with its entry.
    lastMenu = nullptr;
    lastResult = -1;
    updateRange();
    return true;
}

CMenuItem* COptionMenu::getCurrent() const
{
    return getEntry(getCurrentIndex());
}

bool COptionMenu::setCurrent(int32 index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    setValue(static_cast<float>(index));
    return true;
}

void COptionMenu::setValue(float newValue)
{
    CParamDisplay::setValue(newValue);
}

COptionMenu* COptionMenu::getLastItemMenu(int32& indexInMenu) const
{
    // Without a choice, because the last popup was cancelled or is still open, indexInMenu is left
    // untouched.
    if (!lastMenu)
        return nullptr;
    indexInMenu = lastResult;
    return lastMenu;
}

bool COptionMenu::popup()
{
    CFrame* frame = getFrame();
    if (!frame)
        return false;
    // Below the control, in frame coordinates.
    CPoint where(size.left, size.bottom);
    CPoint pointer;
    frame->getCurrentMouseLocation(pointer);
    return openPopup(frame, localToFrame(where), pointer);
}

bool COptionMenu::popup(CFrame* frame, const CPoint& where)
{
    CPoint pointer;
    if (frame)
        frame->getCurrentMouseLocation(pointer);
    return popup(frame, where, pointer);
}

// For a menu that is in no view tree; an attached one is refused here and opens through popup()
// without arguments.
bool COptionMenu::popup(CFrame* frame, const CPoint& where, const CPoint& pressPoint)
{
    if (!frame || isAttached())
        return false;
    return openPopup(frame, where, pressPoint);
}

bool COptionMenu::openPopup(CFrame* frame, const CPoint& where, const CPoint& pressPoint)
{
    if (popupOpen || frame->getModalView())
        return false;
    // The former choice is dropped at opening, so that after a cancelled popup getLastItemMenu()
    // returns null.
    lastResult = -1;
    lastMenu = nullptr;
    auto* view = new COptionMenuPopup(this, frame, where, pressPoint);
    if (!frame->setModalView(view))
    {
        // setModalView() has returned its own reference, so this one is the last and destroys the
        // view. It was not shown, so neither popupClosed() nor endEdit() follows.
        view->forget();
        return false;
    }
    view->forget(); // the frame holds it while it is shown
    popupOpen = true;
    beginEdit();
    return true;
}

// Runs on the root menu, while chosenMenu may be one of its submenus. Choosing entry 2 of a
// submenu sets the submenu's value to 2 and leaves the root's as it was; the root's listener is
// called and finds the choice with getLastItemMenu(). A null chosenMenu means cancelled: no value
// changes, but the edit still ends.
void COptionMenu::popupClosed(COptionMenu* chosenMenu, int32 index)
{
    // The listener may release this menu, and endEdit() still needs it.
    CBaseObjectGuard guard(this);
    popupOpen = false;
    if (chosenMenu)
    {
        lastMenu = chosenMenu;
        lastResult = index;
        chosenMenu->setValue(static_cast<float>(index));
        invalid();
        if (listener)
            listener->valueChanged(this);
    }
    endEdit();
}

void COptionMenu::draw(CDrawContext* context)
{
    drawBack(context);
    if (CMenuItem* item = getCurrent())
        drawText(context, item->getTitle());
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & (kLButton | kRButton | kApple)))
        return kMouseEventNotHandled;
    if (CFrame* frame = getFrame())
    {
        // Below the control; the press measured from where it went down.
        CPoint corner(size.left, size.bottom);
        CPoint press(where);
        openPopup(frame, localToFrame(corner), localToFrame(press));
    }
    // Tells the frame not to track this control, so that the following moves and the release of
    // this press go to the popup.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

namespace
{

constexpr CCoord kPadding = 8;
constexpr CCoord kArrowSpace = 14;
constexpr CCoord kMinimumWidth = 80;
const CColor kMenuBack(240, 240, 240, 255);
const CColor kMenuFrame(128, 128, 128, 255);
const CColor kMenuHighlight(51, 102, 204, 255);
const CColor kMenuText(0, 0, 0, 255);
const CColor kMenuDisabledText(150, 150, 150, 255);

// Used both for the height of a column and for the place of each entry, so that the two agree.
CCoord itemHeight(const CMenuItem* item)
{
    return item->isSeparator() ? COptionMenuPopup::kSeparatorHeight : COptionMenuPopup::kItemHeight;
}

bool isSelectable(const CMenuItem* item)
{
    return !item->isSeparator() && !item->isTitle() && item->isEnabled() && !item->getSubmenu();
}

// The widest title decides: a text of 100 needs 100 + 16 + 14 = 130, while one of 40 needs 70 and
// gets the minimum of 80. The arrow's space is included for entries without a submenu as well.
CCoord menuWidth(COptionMenu* menu)
{
    // Text is measured with the font the menu is drawn in, on a scratch surface.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    CCoord width = kMinimumWidth;
    {
        // The inner block ends the context before its surface is destroyed.
        CCairoDrawContext context(scratch);
        context.setFont(kNormalFont);
        for (CMenuItem* item : *menu->getItems())
            width = std::max(width,
                             context.getStringWidth(item->getTitle()) + 2 * kPadding + kArrowSpace);
    }
    cairo_surface_destroy(scratch);
    return width;
}

} // namespace

COptionMenuPopup::COptionMenuPopup(COptionMenu* menu, CFrame* frame, const CPoint& where,
                                   const CPoint& pressPoint)
    : CView(frame->getViewSize()), root(menu), frame(frame), pressPoint(pressPoint)
{
    // The columns hold plain menu pointers; the reference to root keeps its items alive, and these
    // hold the submenus.
    root->remember();
    setTransparency(true);
    openColumn(menu, where, where.x);
}

COptionMenuPopup::~COptionMenuPopup()
{
    root->forget();
}

COptionMenu* COptionMenuPopup::getColumnMenu(int32 level) const
{
    if (level < 0 || level >= getNbColumns())
        return nullptr;
    return columns[static_cast<size_t>(level)].menu;
}

// Adds up the heights of the entries above, starting 1 below the column's top to leave room for
// the frame line. After two plain entries, entry 2 starts at top + 1 + 2 * kItemHeight. An unknown
// level or index gives an empty rectangle.
CRect COptionMenuPopup::getItemRect(int32 level, int32 index) const
{
    if (level < 0 || level >= getNbColumns())
        return CRect();
    const Column& column = columns[static_cast<size_t>(level)];
    CCoord top = column.rect.top + 1;
    const CMenuItemList& items = *column.menu->getItems();
    for (int32 i = 0; i < static_cast<int32>(items.size()); ++i)
    {
        const CCoord height = itemHeight(items[static_cast<size_t>(i)]);
        if (i == index)
            return CRect(column.rect.left + 1, top, column.rect.right - 1, top + height);
        top += height;
    }
    return CRect();
}

void COptionMenuPopup::openColumn(COptionMenu* menu, const CPoint& where, CCoord alternativeRight)
{
    // The top and bottom frame lines, 1 each.
    CCoord height = 2;
    for (CMenuItem* item : *menu->getItems())
        height += itemHeight(item);
    const CCoord width = menuWidth(menu);
    CRect rect(where.x, where.y, where.x + width, where.y + height);
    const CRect bounds = frame->getViewSize();
    // A column that runs out on the right opens to the left of its parent instead.
    if (rect.right > bounds.right)
        rect.moveTo(alternativeRight - width, rect.top);
    if (rect.left < bounds.left)
        rect.moveTo(bounds.left, rect.top);
    if (rect.bottom > bounds.bottom)
        rect.moveTo(rect.left, bounds.bottom - height);
    // Checked last, so that a column taller than the frame shows its first entries and runs out at
    // the bottom.
    if (rect.top < bounds.top)
        rect.moveTo(rect.left, bounds.top);
    // push_back() may move the columns in memory, so a caller's reference to one must not be used
    // after this call.
    columns.push_back({menu, rect, -1});
    invalid();
}

// Searches from the deepest column, because later columns are drawn over earlier ones. A point on
// a column's frame line is found with index -1; when no column is hit, level and index stay unset.
bool COptionMenuPopup::find(const CPoint& where, int32& level, int32& index) const
{
    for (int32 l = getNbColumns() - 1; l >= 0; --l)
    {
        if (!columns[static_cast<size_t>(l)].rect.pointInside(where))
            continue;
        level = l;
        index = -1;
        const int32 count = columns[static_cast<size_t>(l)].menu->getNbEntries();
        for (int32 i = 0; i < count; ++i)
            if (getItemRect(l, i).pointInside(where))
                index = i;
        return true;
    }
    return false;
}

void COptionMenuPopup::hover(const CPoint& where)
{
    int32 level, index;
    // Outside the columns nothing changes, so open submenus survive while the pointer crosses a
    // gap.
    if (!find(where, level, index))
        return;
    Column& column = columns[static_cast<size_t>(level)];
    // The entry's submenu is already open; rebuilding it would close the deeper columns that hang
    // on it.
    if (column.hovered == index && getNbColumns() > level + 1)
        return;
    column.hovered = index;
    // This can only shrink the stack, so the reference column stays valid. With three columns
    // open, hovering over level 0 leaves one, and the entry's own submenu may then follow.
    columns.resize(static_cast<size_t>(level + 1));
    CMenuItem* item = column.menu->getEntry(index);
    if (item && item->getSubmenu() && item->isEnabled())
    {
        const CRect itemRect = getItemRect(level, index);
        openColumn(item->getSubmenu(), CPoint(column.rect.right - 1, itemRect.top - 1),
                   column.rect.left + 1);
    }
    invalid();
}

bool COptionMenuPopup::hitTest(const CPoint&, const CButtonState&)
{
    return true;
}

CMouseEventResult COptionMenuPopup::onMouseDown(CPoint& where, const CButtonState&)
{
    int32 level, index;
    if (!find(where, level, index))
    {
        close(nullptr, -1);
        // The popup has left the frame, so there must be no drag for the frame to track.
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    armed = true;
    hover(where);
    return kMouseEventHandled;
}

// Measured on each axis by itself; a distance of exactly kClickSlop still counts as a click.
bool COptionMenuPopup::isBeyondClickSlop(const CPoint& where) const
{
    return std::abs(where.x - pressPoint.x) > kClickSlop ||
           std::abs(where.y - pressPoint.y) > kClickSlop;
}

// Once set, armed stays set, so a later release counts even after the pointer has gone back to the
// start.
CMouseEventResult COptionMenuPopup::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    int32 level, index;
    // Dragging onto an entry with the button still held from the opening press chooses it
    // at the release. The menu opens under the pointer, so the small wander of a click is
    // no drag: its release leaves the menu open.
    if ((buttons & kLButton) && isBeyondClickSlop(where) && find(where, level, index) && index >= 0)
        armed = true;
    hover(where);
    return kMouseEventHandled;
}

CMouseEventResult COptionMenuPopup::onMouseUp(CPoint& where, const CButtonState&)
{
    int32 level, index;
    if (!armed || !find(where, level, index))
        return kMouseEventHandled; // the release of the opening press
    COptionMenu* menu = columns[static_cast<size_t>(level)].menu;
    CMenuItem* item = menu->getEntry(index);
    // An index of -1 has no item. A release on a separator, a title, a disabled entry or one with
    // a submenu leaves the menu open.
    if (item && isSelectable(item))
        close(menu, index);
    return kMouseEventHandled;
}

int32 COptionMenuPopup::onKeyDown(VstKeyCode& keyCode)
{
    if (keyCode.virt != VKEY_ESCAPE)
        return -1;
    close(nullptr, -1);
    return 1;
}

// Covers the ways out that bypass close(), such as the frame's destructor taking off the modal
// view: the root menu still gets its end of the edit and can open again.
bool COptionMenuPopup::removed(CView* parent)
{
    const bool result = CView::removed(parent);
    if (!closed)
    {
        closed = true;
        root->popupClosed(nullptr, -1);
    }
    return result;
}

void COptionMenuPopup::close(COptionMenu* chosenMenu, int32 index)
{
    if (closed)
        return;
    // Set before the view is taken off, since that leads to removed(), which would otherwise
    // report a cancelled menu ahead of the choice.
    closed = true;
    // setModalView(nullptr) drops the frame's reference, which may be the last one to this view.
    CBaseObjectGuard keepSelf(this);
    COptionMenu* menu = root;
    CBaseObjectGuard keepMenu(menu);
    // The frame's modal slot is free before popupClosed() calls the listener, so the listener can
    // set a modal view of its own.
    frame->setModalView(nullptr);
    menu->popupClosed(chosenMenu, index);
}

void COptionMenuPopup::draw(CDrawContext* context)
{
    context->setDrawMode(kAliasing);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setFont(kNormalFont);
    // Columns are drawn from the root outwards, so a submenu covers the edge of its parent, in
    // keeping with the search order of find().
    for (int32 level = 0; level < getNbColumns(); ++level)
    {
        const Column& column = columns[static_cast<size_t>(level)];
        context->setFillColor(kMenuBack);
        context->setFrameColor(kMenuFrame);
        context->drawRect(column.rect, kDrawFilledAndStroked);
        const CMenuItemList& items = *column.menu->getItems();
        for (int32 i = 0; i < static_cast<int32>(items.size()); ++i)
        {
            const CMenuItem* item = items[static_cast<size_t>(i)];
            const CRect r = getItemRect(level, i);
            if (item->isSeparator())
            {
                const CCoord y = r.top + r.getHeight() / 2;
                context->moveTo(CPoint(r.left + 4, y));
                context->lineTo(CPoint(r.right - 4, y));
                continue;
            }
            // Wider than isSelectable(): an entry with a submenu lights up although a release on
            // it chooses nothing.
            const bool highlighted = i == column.hovered && item->isEnabled() && !item->isTitle();
            if (highlighted)
            {
                context->setFillColor(kMenuHighlight);
                context->drawRect(r, kDrawFilled);
            }
            context->setFontColor(highlighted         ? kWhiteCColor
                                  : item->isEnabled() ? kMenuText
                                                      : kMenuDisabledText);
            CRect textRect(r);
            textRect.left += kPadding;
            context->drawString(item->getTitle(), textRect, kLeftText);
            if (item->getSubmenu())
            {
                // A small right-pointing arrow.
                context->setFrameColor(highlighted ? kWhiteCColor : kMenuText);
                const CCoord x = r.right - kArrowSpace / 2 - 2;
                const CCoord y = r.top + r.getHeight() / 2;
                // Four vertical lines, each shorter by one at both ends: from y - 3 to y + 3 at x,
                // down to a single point at x + 3. With r.right = 200, x is 191.
                for (CCoord d = 0; d < 4; ++d)
                {
                    context->moveTo(CPoint(x + d, y - 3 + d));
                    context->lineTo(CPoint(x + d, y + 3 - d));
                }
                // Separators further down take their colour from the frame colour, so it is put
                // back.
                context->setFrameColor(kMenuFrame);
            }
        }
    }
    setDirty(false);
}

} // namespace VSTGUI
