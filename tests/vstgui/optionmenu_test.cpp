// The option menu: entries and sub-menus, and the choice made in the in-frame popup.
#include "support.h"

using namespace vstgui_test;

namespace
{

// Owns one menu that is never added to the frame, so the tests open it by hand with popup(). The
// choices are then driven by mouse and key events sent to the frame, and read back from the
// listener's log and the menu's last item. The listener is a member and outlives the menu, because
// TearDown runs before the members are destroyed.
class OptionMenu : public testing::Test
{
  protected:
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 400, 300), nullptr, nullptr);
        // The tag 35 is what the listener writes after each event name, as in "begin 35".
        menu = new COptionMenu(CRect(10, 10, 110, 30), &listener, 35);
        menu->addEntry("first");
        auto* sub = new COptionMenu();
        sub->addEntry("inner a");
        sub->addEntry("inner b");
        menu->addEntry(sub, "folder");
        sub->forget(); // the entry holds it now
        menu->addSeparator();
        menu->addEntry("last");
    }
    void TearDown() override
    {
        // The fixture holds its own reference to this menu. The menus that tests pass to addView
        // belong to the frame instead and are not forgotten here.
        menu->forget();
        frame->forget();
    }
    // The open popup is the frame's modal view. Null means it is closed, since the cast of a null
    // view is null too, so the tests use this as their open or closed check.
    COptionMenuPopup* popup() const
    {
        return dynamic_cast<COptionMenuPopup*>(frame->getModalView());
    }
    // Any word but "down" and "up" is sent as a move. The left button counts as held unless the
    // caller passes 0, which makes the move a plain hover.
    void event(const char* what, const CPoint& p, int32 buttons = kLButton)
    {
        CPoint where(p);
        if (std::strcmp(what, "down") == 0)
            frame->onMouseDown(where, buttons);
        else if (std::strcmp(what, "up") == 0)
            frame->onMouseUp(where, buttons);
        else
            frame->onMouseMoved(where, buttons);
    }
    // Needs an open popup, as the pointer is not checked. Level 0 is the root menu's column and
    // level 1 the cascaded sub-menu's.
    CPoint centreOf(int32 level, int32 index) const
    {
        return popup()->getItemRect(level, index).getCenter();
    }

    RecordingListener listener;
    CFrame* frame{nullptr};
    COptionMenu* menu{nullptr};
};

} // namespace

TEST_F(OptionMenu, EntriesSeparatorsAndSubMenus)
{
    EXPECT_EQ(menu->getNbEntries(), 4);
    // A separator takes up an index of its own, so "last" is entry 3 and not 2.
    EXPECT_TRUE(menu->getEntry(2)->isSeparator());
    ASSERT_NE(menu->getEntry(1)->getSubmenu(), nullptr);
    EXPECT_EQ(menu->getEntry(1)->getSubmenu()->getNbReference(), 1);
    EXPECT_STREQ(menu->getEntry(3)->getTitle(), "last");
    EXPECT_EQ(menu->getEntry(4), nullptr);
    // The maximum is the last valid index: four entries give 3.
    EXPECT_EQ(menu->getMax(), 3.f);
    // Inserting at 1 moves the later entries up by one: "folder" to 2, the separator to 3 and
    // "last" to 4, the index made current below.
    menu->addEntry("between", 1);
    EXPECT_STREQ(menu->getEntry(1)->getTitle(), "between");
    EXPECT_TRUE(menu->setCurrent(4));
    EXPECT_STREQ(menu->getCurrent()->getTitle(), "last");
    // Setting the current entry is not a choice from a popup, so there is still no last item menu.
    int32 index = 7;
    EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
    menu->removeAllEntry();
    EXPECT_EQ(menu->getNbEntries(), 0);
    EXPECT_EQ(menu->getCurrent(), nullptr);
}

TEST_F(OptionMenu, AChoiceInTheRootMenuIsReportedOnceAsAValueChange)
{
    ASSERT_TRUE(menu->popup(frame, CPoint(10, 30)));
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(menu->popup(frame, CPoint(10, 30))); // already open
    // The first row starts one pixel below the opening point, 30 + 1. The fixed coordinates in the
    // later tests build on this.
    EXPECT_EQ(popup()->getItemRect(0, 0).top, 31);
    // The release of the opening press over the menu chooses nothing.
    event("up", centreOf(0, 0));
    EXPECT_NE(popup(), nullptr);
    event("moved", centreOf(0, 3), 0);
    event("down", centreOf(0, 3));
    event("up", centreOf(0, 3));
    EXPECT_EQ(popup(), nullptr);
    // The gesture begins when the popup opens, not at the choice, and the value must arrive
    // between its begin and end.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "value 35", "end 35"}));
    int32 index = -1;
    EXPECT_EQ(menu->getLastItemMenu(index), menu);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(menu->getLastResult(), 3);
    EXPECT_EQ(menu->getValue(), 3.f);
}

TEST_F(OptionMenu, TheOpeningPressChoosesOnlyWhenDraggedBeyondAClicksWanderOntoAnEntry)
{
    // The press that opens the menu went down over its first entry (rows of 18 from 31).
    const CPoint press(60, 40);
    // The cases need a slop of at least 3 and below 8: (57, 43) has to stay inside it, and 41 +
    // slop has to stay above 49, where the second row starts.
    const CCoord slop = COptionMenuPopup::kClickSlop;
    struct Case
    {
        const char* name;
        std::vector<CPoint> moves; // with the button held; the release is at the last
        int32 chosen;              // -1: the menu stays open
    };
    // Entry 0 covers y 31 to 49, the sub-menu's entry 49 to 67, the separator 67 to 69 and the
    // last entry 69 to 87. Once the pointer has left the slop, coming back to the press point
    // still counts as a drag, so "down and back" chooses entry 0.
    const Case cases[] = {
        {"no move", {}, -1},
        {"one pixel", {CPoint(61, 40)}, -1},
        {"the slop on both axes", {CPoint(60 + slop, 40 - slop)}, -1},
        {"wandering about inside the slop", {CPoint(57, 43), CPoint(63, 37), CPoint(60, 41)}, -1},
        {"a pixel beyond the slop on the first entry", {CPoint(60, 41 + slop)}, 0},
        {"onto the last entry", {CPoint(60, 50), CPoint(60, 78)}, 3},
        {"down and back onto the first entry", {CPoint(60, 78), CPoint(60, 40)}, 0},
        {"onto the separator", {CPoint(60, 68)}, -1},
        {"out of the menu", {CPoint(300, 200)}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one menu and listener, so each must start with an empty log and leave
        // the popup closed, or the next popup() call is refused.
        listener.log.clear();
        ASSERT_TRUE(menu->popup(frame, CPoint(10, 30), press));
        CPoint at = press;
        for (const CPoint& move : c.moves)
            event("moved", at = move);
        event("up", at);
        if (c.chosen < 0)
        {
            // A release outside the menu or on the separator leaves it open too; it takes a new
            // press outside to close it.
            ASSERT_NE(popup(), nullptr);
            EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35"}));
            event("down", CPoint(390, 290)); // closed by a click outside, without a choice
            EXPECT_EQ(popup(), nullptr);
            EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "end 35"}));
            continue;
        }
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "value 35", "end 35"}));
        int32 index = -1;
        EXPECT_EQ(menu->getLastItemMenu(index), menu);
        EXPECT_EQ(index, c.chosen);
    }
}

TEST_F(OptionMenu, AClickOnAMenuControlMeasuresItsWanderFromThePress)
{
    // The menu opens right below the control: a press on the control's bottom row that
    // wanders two pixels lands on the first entry, and still only opens the menu.
    auto* attached = new COptionMenu(CRect(10, 100, 110, 120), &listener, 12);
    attached->addEntry("a");
    attached->addEntry("b");
    frame->addView(attached);
    CPoint where(60, 119);
    frame->onMouseDown(where, kLButton);
    ASSERT_NE(popup(), nullptr);
    // Taken while the popup is open and used again after it has been closed and reopened from the
    // same control, where the rows lie in the same place.
    const CPoint b = centreOf(0, 1);
    // Makes sure the wander really ends on an entry; otherwise the release would choose nothing
    // for the wrong reason.
    ASSERT_TRUE(popup()->getItemRect(0, 0).pointInside(CPoint(60, 121)));
    event("moved", CPoint(60, 121));
    event("up", CPoint(60, 121));
    EXPECT_NE(popup(), nullptr);
    event("down", CPoint(390, 290));
    ASSERT_EQ(popup(), nullptr);
    // The same press again, now dragged well past the slop to the second entry, does choose.
    frame->onMouseDown(where, kLButton);
    event("moved", b);
    event("up", b);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(attached->getValue(), 1.f);
    EXPECT_EQ(listener.log.back(), "end 12");
}

TEST_F(OptionMenu, HoveringASubMenuEntryCascadesAndItsChoiceNamesTheSubMenu)
{
    menu->popup(frame, CPoint(10, 30));
    // Hovering with no button held is enough to open the second column.
    event("moved", centreOf(0, 1), 0);
    ASSERT_EQ(popup()->getNbColumns(), 2);
    COptionMenu* sub = popup()->getColumnMenu(1);
    EXPECT_EQ(sub, menu->getEntry(1)->getSubmenu());
    EXPECT_GE(popup()->getItemRect(1, 0).left, popup()->getItemRect(0, 1).right);
    // A press on a sub-menu entry itself chooses nothing; its entries do.
    event("down", centreOf(0, 1));
    event("up", centreOf(0, 1));
    EXPECT_NE(popup(), nullptr);
    // No press precedes the release in the sub-menu: the release alone makes the choice.
    event("moved", centreOf(1, 1));
    event("up", centreOf(1, 1));
    EXPECT_EQ(popup(), nullptr);
    int32 index = -1;
    // The index counts within the menu returned, so it must be looked up in the sub-menu and not
    // in the root.
    EXPECT_EQ(menu->getLastItemMenu(index), sub);
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(sub->getEntry(index)->getTitle(), "inner b");
    EXPECT_EQ(sub->getValue(), 1.f);
    // The sub-menu was built without a listener, so the one report comes from the root menu.
    EXPECT_EQ(listener.values.size(), 1u);
}

TEST_F(OptionMenu, AClickOutsideOrOnASeparatorChoosesNothing)
{
    menu->popup(frame, CPoint(10, 30));
    event("down", centreOf(0, 2));
    event("up", centreOf(0, 2));
    EXPECT_NE(popup(), nullptr);
    event("down", CPoint(390, 290));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "end 35"}));
    int32 index;
    EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
}

TEST_F(OptionMenu, AMenuInTheFrameOpensOnAClickAndStaysInsideTheFrame)
{
    // The control sits in the frame's bottom right corner. A popup right below it would start at y
    // 300, the frame's edge, so it has to be moved to fit.
    auto* attached = new COptionMenu(CRect(350, 280, 400, 300), &listener, 12);
    attached->addEntry("a");
    attached->addEntry("b");
    frame->addView(attached);
    EXPECT_FALSE(attached->popup(frame, CPoint(0, 0))); // only for menus outside a tree
    CPoint where(360, 290);
    EXPECT_EQ(frame->onMouseDown(where, kLButton),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    ASSERT_NE(popup(), nullptr);
    const CRect first = popup()->getItemRect(0, 0);
    EXPECT_LE(popup()->getItemRect(0, 1).right, 400);
    EXPECT_LE(popup()->getItemRect(0, 1).bottom, 300);
    event("down", first.getCenter());
    event("up", first.getCenter());
    EXPECT_EQ(attached->getValue(), 0.f);
    EXPECT_EQ(listener.log.back(), "end 12");
}

TEST_F(OptionMenu, ClosingTheFrameWithTheMenuOpenEndsTheGesture)
{
    menu->popup(frame, CPoint(10, 30));
    frame->forget();
    // TearDown forgets the frame, so it needs a live one in place of the frame given up above.
    frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "end 35"}));
    // Back to the fixture's own reference: the closed popup must not keep the menu alive.
    EXPECT_EQ(menu->getNbReference(), 1);
}

TEST_F(OptionMenu, EscapeClosesTheMenuWithoutAChoiceWhereverItStandsAndOtherKeysAreNotItsOwn)
{
    VstKeyCode escape{0, VKEY_ESCAPE, 0};
    EXPECT_EQ(frame->onKeyDown(escape), -1); // nothing open: not the frame's key
    // How far the menu has come when Escape arrives; the release afterwards is at the last
    // point, and must choose nothing either.
    struct Event
    {
        const char* what;
        CPoint where;
        int32 buttons;
    };
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        int32 columns; // open when Escape arrives
    };
    const CPoint last(60, 78);   // the centre of the last entry (rows of 18 from 31)
    const CPoint folder(60, 58); // the sub-menu's entry
    // The opening press is at (60, 40), so the cases that start with "up" there first end that
    // press without choosing.
    const Case cases[] = {
        {"just opened", {}, 1},
        {"the opening press dragged onto an entry",
         {{"moved", CPoint(60, 50), kLButton}, {"moved", last, kLButton}},
         1},
        {"a press held on an entry",
         {{"up", CPoint(60, 40), kLButton}, {"down", last, kLButton}},
         1},
        {"a sub-menu cascaded", {{"up", CPoint(60, 40), kLButton}, {"moved", folder, 0}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        listener.log.clear();
        ASSERT_TRUE(menu->popup(frame, CPoint(10, 30), CPoint(60, 40)));
        CPoint at(60, 40);
        for (const Event& e : c.events)
            event(e.what, at = e.where, e.buttons);
        // Confirms that the events reached the intended state before any key is sent.
        ASSERT_EQ(popup()->getNbColumns(), c.columns);
        // Keys other than Escape, named or typed, leave it open and are not taken.
        const VstKeyCode others[] = {{0, VKEY_RETURN, 0},
                                     {'a', 0, 0},
                                     {' ', VKEY_SPACE, 0},
                                     {0, VKEY_DOWN, 0},
                                     {0, VKEY_TAB, MODIFIER_SHIFT}};
        // Copied for each call because onKeyDown takes a key it may change.
        for (VstKeyCode other : others)
            EXPECT_EQ(frame->onKeyDown(other), -1);
        ASSERT_NE(popup(), nullptr);

        EXPECT_EQ(frame->onKeyDown(escape), 1);
        EXPECT_EQ(popup(), nullptr);
        // The button may still be down when Escape closes the menu, and its late release must not
        // turn into a choice.
        event("up", at);
        EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "end 35"}));
        int32 index;
        EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
        EXPECT_EQ(menu->getValue(), 0.f);
        EXPECT_EQ(menu->getNbReference(), 1);
    }
}
