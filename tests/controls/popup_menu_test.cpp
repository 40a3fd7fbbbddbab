// The in-place popup list: which entry it shows for a value, where the list opens, what a
// press, the moves and the release choose and report, and what it draws open and closed.
#include "support.h"

#include "controls/CQMVPopupMenu.h"

#include <cmath>

using namespace controls_test;

namespace
{

constexpr CColor kFrame(10, 20, 30);
constexpr CColor kClosedBack(200, 100, 0);
constexpr CColor kOpenBack(0, 100, 200);
constexpr CColor kHighlightBack(250, 50, 50);
constexpr CColor kText(1, 2, 3);
constexpr CColor kHighlightText(4, 5, 6);

// Shows what the menu keeps.
class Popup : public CQMVPopupMenu
{
  public:
    using CQMVPopupMenu::CQMVPopupMenu;
    int32 hover() const { return hoverIndex; }
    bool open() const { return isOpen; }
};

// Entry i is i + 1 letters C, so that the glyphs drawn tell which entry is shown.
std::vector<std::string> entries(int count)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(std::string(static_cast<size_t>(i) + 1, 'C'));
    return result;
}

class PopupMenu : public testing::Test
{
  protected:
    void TearDown() override { font->forget(); }
    // A closed box of 70 x 20 with its top at top, in the editor's 500 x 500 frame.
    Popup* add(CCoord top, int count)
    {
        auto* menu =
            new Popup(CRect(45, top, 115, top + 20), &listener, Vst::kType1Id, font, kFrame,
                      kClosedBack, kOpenBack, kHighlightBack, kText, kHighlightText);
        menu->setEntries(entries(count));
        setup.frame()->addView(menu);
        return menu;
    }
    CFrame* frame() { return setup.frame(); }
    // How many glyphs the closed box draws: the shown entry's index + 1.
    static size_t glyphsShown(Popup* menu)
    {
        PictureRecorder context;
        menu->draw(&context);
        return context.pictures.size();
    }

    FontBundle bundle;
    CGlyphrackResource* font = bundle.font();
    ControllerWithEditor setup;
    RecordingListener listener;
};

} // namespace

TEST_F(PopupMenu, ValueShowsTheNearestEntry)
{
    Popup* menu = add(291, 13);
    struct Case
    {
        float value;
        int32 shown;
    };
    const Case cases[] = {{5.f / 12.f, 5}, {0.3f, 4},   {0.f, 0},   {1.f, 12},
                          {2.f, 12},       {-1.f, 0},   {NAN, 0},   {INFINITY, 12},
                          {-INFINITY, 0},  {0.96f, 12}, {0.95f, 11}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        menu->setValue(c.value);
        EXPECT_EQ(menu->hover(), c.shown);
        EXPECT_EQ(glyphsShown(menu), static_cast<size_t>(c.shown) + 1);
    }
}

TEST_F(PopupMenu, TheListOpensWithTheShownRowOverTheBoxInsideTheFrame)
{
    struct Case
    {
        CCoord top;
        int count;
        float value;
        CCoord openTop;
        CCoord openBottom;
    };
    constexpr Case cases[] = {
        {291, 13, 5.f / 12.f, 191, 451}, // 291 - 5 x 20
        {291, 13, 0.f, 240, 500},        // 291 to 551, shifted up to the frame's bottom
        {20, 13, 1.f, 0, 260},           // 20 - 240, shifted down to the frame's top
        {300, 30, 0.f, -100, 500},       // taller than the frame: the top rows are out of sight
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.openTop);
        Popup* menu = add(c.top, c.count);
        frame()->addView(new Popup(CRect(0, 0, 10, 10), nullptr, 99, font, kFrame, kClosedBack,
                                   kOpenBack, kHighlightBack, kText, kHighlightText));
        menu->setValue(c.value);
        mouseDown(frame(), 50, c.top + 5);
        EXPECT_TRUE(menu->open());
        EXPECT_EQ(vstgui_test::describe(menu->getViewSize()),
                  vstgui_test::describe(CRect(45, c.openTop, 115, c.openBottom)));
        EXPECT_EQ(menu->getMouseableArea(), menu->getViewSize());
        EXPECT_EQ(frame()->getView(frame()->getNbViews() - 1), menu); // drawn over the rest
        mouseUp(frame(), 50, c.top + 5);
        EXPECT_FALSE(menu->open());
        EXPECT_EQ(menu->getViewSize(), CRect(45, c.top, 115, c.top + 20));
        EXPECT_EQ(menu->getMouseableArea(), menu->getViewSize());
        frame()->removeAll();
    }
}

TEST_F(PopupMenu, MovesHighlightTheRowUnderThePointer)
{
    Popup* menu = add(291, 13);
    menu->setValue(5.f / 12.f);
    mouseDown(frame(), 50, 295); // opens from 191 to 451
    struct Case
    {
        CCoord x, y;
        int32 hover;
    };
    constexpr Case cases[] = {
        {50, 229, 1},                                 // in row 1's lower half
        {50, 231, 2},                                 // row 2
        {50, 191, 0},                                 // the top edge
        {115, 300, 5},                                // the right edge is inside
        {50, 451, 12},                                // the bottom edge: the last row
        {116, 300, 12}, {50, 452, 12}, {44, 300, 12}, // outside: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        mouseMoved(frame(), c.x, c.y);
        EXPECT_EQ(menu->hover(), c.hover);
        EXPECT_FLOAT_EQ(menu->getValue(), c.hover / 12.f);
    }
    mouseMoved(frame(), 50, 200, 0); // without the left button nothing changes
    EXPECT_EQ(menu->hover(), 12);
    EXPECT_TRUE(listener.values.empty()); // told at the release only
}

TEST_F(PopupMenu, ReleaseChoosesTheHighlightedEntryOnce)
{
    Popup* menu = add(291, 13);
    menu->setValue(5.f / 12.f);
    mouseDown(frame(), 50, 295);
    mouseMoved(frame(), 50, 191 + 7 * 20 + 10); // entry 7
    mouseUp(frame(), 50, 191 + 7 * 20 + 10);
    EXPECT_FALSE(menu->open());
    EXPECT_EQ(listener.values, std::vector<float>{7.f / 12.f});
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 2", "value 2", "end 2"}));
    EXPECT_EQ(setup.handler.log, (std::vector<std::string>{"begin 2", "end 2"}));
    EXPECT_TRUE(menu->isDirty());
    EXPECT_EQ(glyphsShown(menu), 8u);
}

TEST_F(PopupMenu, AChoiceReachesTheHostAsOneGesture)
{
    Popup* menu = add(291, 13);
    ParameterListener editor(setup.controller);
    menu->setListener(&editor);
    menu->setValue(5.f / 12.f); // the list opens from 191
    mouseDown(frame(), 50, 295);
    mouseMoved(frame(), 50, 191 + 3 * 20 + 5); // entry 3, then 4
    mouseMoved(frame(), 50, 191 + 4 * 20 + 5);
    mouseUp(frame(), 50, 191 + 4 * 20 + 5);
    EXPECT_EQ(setup.handler.log, (std::vector<std::string>{"begin 2", "perform 2", "end 2"}));
    ASSERT_EQ(setup.handler.values.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(setup.handler.values[0]), 4.f / 12.f);
    // The controller's list parameter now holds "4 pole HP" (entry 4 of the filter types).
    EXPECT_NEAR(setup.controller->getParamNormalized(Vst::kType1Id), 4.0 / 12.0, 1e-7);
}

TEST_F(PopupMenu, BackToTheShownEntryIsStillAChoice)
{
    Popup* menu = add(291, 13);
    menu->setValue(5.f / 12.f);
    mouseDown(frame(), 50, 295);
    mouseMoved(frame(), 50, 191 + 7 * 20 + 10);
    mouseMoved(frame(), 50, 295); // entry 5 again
    mouseUp(frame(), 50, 295);
    EXPECT_EQ(listener.values, std::vector<float>{5.f / 12.f});
}

TEST_F(PopupMenu, PressAndReleaseWithoutAMoveReportsNothing)
{
    Popup* menu = add(291, 13);
    menu->setValue(0.5f);
    mouseDown(frame(), 50, 295);
    mouseUp(frame(), 50, 295);
    EXPECT_FALSE(menu->open());
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 2", "end 2"}));
    EXPECT_EQ(menu->getValue(), 0.5f);
}

TEST_F(PopupMenu, OtherButtonsAreNotHandled)
{
    Popup* menu = add(291, 13);
    EXPECT_EQ(mouseDown(frame(), 50, 295, kRButton), kMouseEventNotHandled);
    EXPECT_FALSE(menu->open());
    EXPECT_EQ(listener.log, std::vector<std::string>{"modifier 2"}); // the frame asked first
    EXPECT_TRUE(setup.handler.log.empty());
}

TEST_F(PopupMenu, OneEntryAlwaysGivesZero)
{
    Popup* menu = add(291, 1);
    mouseDown(frame(), 50, 295);
    for (CCoord y : {291.0, 300.0, 311.0})
    {
        mouseMoved(frame(), 50, y);
        EXPECT_EQ(menu->getValue(), 0.f);
        EXPECT_EQ(menu->hover(), 0);
    }
    mouseUp(frame(), 50, 300);
    EXPECT_TRUE(listener.values.empty()); // entry 0 was shown all along
}

TEST_F(PopupMenu, TheShownEntryStaysInRangeWhenEntriesGo)
{
    Popup* menu = add(291, 13);
    menu->setValue(1.f);
    menu->setEntries(entries(3)); // entry 12 is gone
    EXPECT_EQ(menu->hover(), 2);
    EXPECT_EQ(glyphsShown(menu), 3u);
    menu->removeAllEntries();
    EXPECT_EQ(menu->hover(), 0);
    EXPECT_EQ(menu->getViewSize(), CRect(45, 291, 115, 311));
    EXPECT_EQ(glyphsShown(menu), 0u); // the box without text
    menu->setValue(0.7f);
    EXPECT_EQ(menu->hover(), 0);
    // Opened without entries: moves change nothing, and the list is only the box.
    mouseDown(frame(), 50, 295);
    EXPECT_EQ(menu->getViewSize(), CRect(45, 291, 115, 311));
    mouseMoved(frame(), 50, 300);
    EXPECT_EQ(menu->hover(), 0);
    EXPECT_EQ(glyphsShown(menu), 0u);
    mouseUp(frame(), 50, 300);
    EXPECT_TRUE(listener.values.empty());
    // Entries added back are measured again.
    menu->addEntry("A");
    menu->addEntry("B");
    std::vector<std::string> got;
    menu->getEntries(got);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
    menu->setValue(1.f);
    mouseDown(frame(), 50, 295);
    EXPECT_EQ(menu->getViewSize(), CRect(45, 271, 115, 311));
    mouseUp(frame(), 50, 295);
}

TEST_F(PopupMenu, OpenListDrawsEveryRowAndHighlightsOne)
{
    Popup* menu = add(291, 3);
    menu->setValue(0.5f);        // entry 1
    mouseDown(frame(), 50, 295); // open from 271 to 331
    PictureRecorder context;
    menu->draw(&context);
    ASSERT_GE(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[0], "rect 45,271,115,331 style 2");
    EXPECT_EQ(context.calls[1], "rect 46,292,114,310 style 1"); // row 1, inset by a pixel
    // Entry i (i + 1 glyphs of C, 6 wide each) starts at 45 + (70 - 6 (i + 1)) / 2, its top
    // at 271 + (20 - 14) / 2 + 20 i; the highlighted entry in the highlight text colour.
    ASSERT_EQ(context.pictures.size(), 6u);
    const struct
    {
        size_t picture;
        CCoord left, top;
        CColor color;
    } expected[] = {{0, 77, 274, kText}, {1, 74, 294, kHighlightText}, {3, 71, 314, kText}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.picture);
        const auto& p = context.pictures[e.picture];
        EXPECT_EQ(vstgui_test::describe(p.dest),
                  vstgui_test::describe(CRect(e.left, e.top, e.left + 6, e.top + 9)));
        EXPECT_EQ(p.frameColor, e.color);
    }
    EXPECT_FALSE(menu->isDirty());
    mouseUp(frame(), 50, 295);
}

TEST_F(PopupMenu, PixelsClosedAndOpen)
{
    Popup* menu = add(40, 3);
    menu->setValue(0.f);
    auto render = [this](const char* name)
    {
        auto canvas = std::make_unique<Canvas>(160, 120);
        CCairoDrawContext context(canvas->surface);
        frame()->drawRect(&context, CRect(0, 0, 160, 120));
        context.flush();
        keepRender(*canvas, name);
        return canvas;
    };
    auto pixelColor = [](const CColor& c) { return argb(255, c.red, c.green, c.blue); };
    {
        auto closed = render("popup_closed");
        EXPECT_EQ(closed->pixel(45, 40), pixelColor(kFrame));      // the outline
        EXPECT_EQ(closed->pixel(50, 45), pixelColor(kClosedBack)); // the box
        EXPECT_EQ(closed->pixel(80, 45), kGlyphColors[2]);         // "C" from 77, 43
        EXPECT_EQ(closed->pixel(50, 65), pixelColor(kBlackCColor));
    }
    mouseDown(frame(), 50, 45);
    mouseMoved(frame(), 50, 65); // entry 1
    {
        auto open = render("popup_open");
        EXPECT_EQ(open->pixel(50, 45), pixelColor(kOpenBack));
        EXPECT_EQ(open->pixel(50, 65), pixelColor(kHighlightBack));
        EXPECT_EQ(open->pixel(46, 60), pixelColor(kOpenBack)); // the pixel between the rows
        EXPECT_EQ(open->pixel(50, 85), pixelColor(kOpenBack));
        EXPECT_EQ(open->pixel(45, 99), pixelColor(kFrame));
    }
    mouseUp(frame(), 50, 65);
}

TEST_F(PopupMenu, CopiesStartClosedOnTheFirstEntry)
{
    Popup* menu = add(291, 13);
    menu->setValue(1.f);
    const int32 references = font->getNbReference();
    auto* copy = static_cast<CQMVPopupMenu*>(menu->newCopy());
    EXPECT_EQ(font->getNbReference(), references + 1);
    std::vector<std::string> got;
    copy->getEntries(got);
    EXPECT_EQ(got.size(), 13u);
    EXPECT_TRUE(copy->isTypeOf("CQMVPopupMenu"));
    EXPECT_TRUE(copy->isTypeOf("CControl"));
    PictureRecorder context;
    copy->draw(&context);
    EXPECT_EQ(context.pictures.size(), 1u); // entry 0
    copy->forget();
    EXPECT_EQ(font->getNbReference(), references);
}
