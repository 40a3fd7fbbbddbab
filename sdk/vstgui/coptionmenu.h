// A menu of entries, with separators and sub-menus, shown as a cascading menu drawn inside
// the frame (a modal view). A click on the control, or popup (frame, where), opens it; a
// choice sets the chosen (sub-)menu's value to the entry's index and reports a value change
// of the menu that was opened to its listener, where getLastItemMenu tells which
// (sub-)menu and entry were chosen. A click outside the menu, or Escape, closes it without a
// choice.
//
// Ownership: the menu owns its entries (addEntry (CMenuItem*) takes over the caller's
// reference); an entry adds a reference of its own to its sub-menu, so the maker of a
// sub-menu gives up its own reference once it is added.
#pragma once

#include "vstgui/cparamdisplay.h"

#include <string>
#include <vector>

namespace VSTGUI
{

class COptionMenu;
class CFrame;

class CMenuItem : public CBaseObject
{
  public:
    enum Flags
    {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kTitle = 1 << 1,
        kChecked = 1 << 2,
        kSeparator = 1 << 3
    };

    explicit CMenuItem(UTF8StringPtr title, int32 flags = kNoFlags);
    CMenuItem(UTF8StringPtr title, COptionMenu* submenu);
    CMenuItem(const CMenuItem& item);
    ~CMenuItem() override;

    void setTitle(UTF8StringPtr title);
    UTF8StringPtr getTitle() const { return title.c_str(); }
    void setSubmenu(COptionMenu* submenu);
    COptionMenu* getSubmenu() const { return submenu; }
    void setEnabled(bool state);
    void setChecked(bool state);
    bool isEnabled() const { return !(flags & kDisabled); }
    bool isChecked() const { return flags & kChecked; }
    bool isTitle() const { return flags & kTitle; }
    bool isSeparator() const { return flags & kSeparator; }
    int32 getFlags() const { return flags; }

    CLASS_METHODS(CMenuItem, CBaseObject)

  private:
    std::string title;
    COptionMenu* submenu{nullptr};
    int32 flags;
};

using CMenuItemList = std::vector<CMenuItem*>;

class COptionMenu : public CParamDisplay
{
  public:
    COptionMenu();
    COptionMenu(const CRect& size, CControlListener* listener, int32 tag,
                CBitmap* background = nullptr, CBitmap* backgroundWhenClick = nullptr,
                const int32 style = 0);
    COptionMenu(const COptionMenu& menu);
    ~COptionMenu() override;

    // index -1 appends. Each returns the entry added (owned by the menu).
    virtual CMenuItem* addEntry(CMenuItem* item, int32 index = -1);
    virtual CMenuItem* addEntry(COptionMenu* submenu, UTF8StringPtr title);
    virtual CMenuItem* addEntry(UTF8StringPtr title, int32 index = -1,
                                int32 itemFlags = CMenuItem::kNoFlags);
    virtual CMenuItem* addSeparator(int32 index = -1);
    virtual CMenuItem* getEntry(int32 index) const;
    virtual int32 getNbEntries() const { return static_cast<int32>(items.size()); }
    virtual bool removeEntry(int32 index);
    virtual bool removeAllEntry();
    CMenuItemList* getItems() { return &items; }

    // The current entry is the one at the value's index.
    virtual CMenuItem* getCurrent() const;
    virtual int32 getCurrentIndex() const { return static_cast<int32>(value); }
    virtual bool setCurrent(int32 index);
    void setValue(float value) override;

    // The index of the last choice (in getLastItemMenu's menu), -1 when none.
    virtual int32 getLastResult() const { return lastResult; }
    virtual COptionMenu* getLastItemMenu(int32& indexInMenu) const;

    // Opens the menu below the control; the control must be in a frame.
    virtual bool popup();
    // Opens the menu with its top-left corner at where (frame coordinates) in frame, for a
    // menu that is not itself part of a view tree. A press opens it (at the pointer's place,
    // or at pressPoint for a caller that knows where the press was): the release of that
    // press chooses the entry under it only after a drag beyond kClickSlop from there, so
    // that a click which wanders a pixel leaves the menu open for a second click.
    virtual bool popup(CFrame* frame, const CPoint& where);
    virtual bool popup(CFrame* frame, const CPoint& where, const CPoint& pressPoint);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    CLASS_METHODS(COptionMenu, CParamDisplay)

  private:
    friend class COptionMenuPopup;
    bool openPopup(CFrame* frame, const CPoint& where, const CPoint& pressPoint);
    void popupClosed(COptionMenu* chosenMenu, int32 index);
    void updateRange();

    CMenuItemList items;
    CBitmap* backgroundWhenClick;
    int32 lastResult{-1};
    COptionMenu* lastMenu{nullptr};
    bool popupOpen{false};
};

// The open menu and its open sub-menus, one column each, drawn over the frame.
class COptionMenuPopup : public CView
{
  public:
    // pressPoint: where the press that opens the menu went down (frame coordinates).
    COptionMenuPopup(COptionMenu* menu, CFrame* frame, const CPoint& where,
                     const CPoint& pressPoint);
    ~COptionMenuPopup() override;

    // Columns from the root menu out; the rectangle of entry index of column level.
    int32 getNbColumns() const { return static_cast<int32>(columns.size()); }
    COptionMenu* getColumnMenu(int32 level) const;
    CRect getItemRect(int32 level, int32 index) const;

    void draw(CDrawContext* context) override;
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // Escape closes the menu as a click outside does; other keys are not the menu's.
    int32 onKeyDown(VstKeyCode& keyCode) override;
    // Taken away without a choice (the frame closes): the menu hears that it ended.
    bool removed(CView* parent) override;

    static constexpr CCoord kItemHeight = 18;
    static constexpr CCoord kSeparatorHeight = 7;
    // How far, on either axis, a hand's click may wander from its press point and still
    // count as a click rather than a drag.
    static constexpr CCoord kClickSlop = 4;

    CLASS_METHODS_NOCOPY(COptionMenuPopup, CView)

  private:
    struct Column
    {
        COptionMenu* menu;
        CRect rect;
        int32 hovered;
    };

    void openColumn(COptionMenu* menu, const CPoint& where, CCoord alternativeRight);
    // The column and entry under where; false when where is outside every column.
    bool find(const CPoint& where, int32& level, int32& index) const;
    void hover(const CPoint& where);
    void close(COptionMenu* chosenMenu, int32 index);
    bool isBeyondClickSlop(const CPoint& where) const;

    COptionMenu* root;
    CFrame* frame;
    CPoint pressPoint;
    std::vector<Column> columns;
    // The next release may choose: after a press inside the menu, or once the opening press
    // has been dragged onto an entry.
    bool armed{false};
    bool closed{false};
};

} // namespace VSTGUI
