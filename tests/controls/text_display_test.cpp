// Text labels: the text and visible-length rules of the character display, and where a
// label in a bitmap font puts its glyphs for each alignment, with its font's opacity.
#include "support.h"

#include "controls/CQMTextDisplay.h"

using namespace controls_test;

namespace
{

// Shows the display's text and lets a test build it without a frame.
class Label : public CQMTextDisplay
{
  public:
    using CQMTextDisplay::CQMTextDisplay;
    const std::string& shown() const { return text; }
};

// Draws into a recorder that keeps the pictures instead of painting them. It also expects the draw
// to clear the dirty flag, so each test that calls it checks that rule too.
std::vector<std::string> drawn(CView& view)
{
    PictureRecorder context;
    view.draw(&context);
    EXPECT_FALSE(view.isDirty());
    return glyphsDrawn(context);
}

class TextDisplay : public testing::Test
{
  protected:
    // Gives back the fixture's own reference. Labels are locals of the test body, so they have
    // released theirs by now.
    void TearDown() override { font->forget(); }
    FontBundle bundle;
    // Must stay declared after bundle, because its initializer calls bundle.font() and members are
    // built in declaration order.
    CGlyphrackResource* font = bundle.font();
};

} // namespace

TEST_F(TextDisplay, SetTextMarksChangesAndAlwaysResetsTheVisibleLength)
{
    Label label(CRect(0, 0, 100, 20), nullptr, font, "ABC", 0, 255);
    EXPECT_EQ(label.getVisibleLength(), 3);
    // Cleared before each step, so that isDirty() reports the next call alone.
    label.setDirty(false);
    label.replaceText("AB", 3); // "ABCAB": visible length stays 3
    EXPECT_EQ(label.getVisibleLength(), 3);
    label.setDirty(false);
    // Equal text leaves the label clean, yet the visible length still moves from 3 to 5. The reset
    // therefore can't sit behind the comparison.
    label.setText("ABCAB");
    EXPECT_FALSE(label.isDirty()); // the same text
    EXPECT_EQ(label.getVisibleLength(), 5);
    label.setText(std::string("AB"));
    EXPECT_TRUE(label.isDirty());
    // The cast picks the char pointer form. A null pointer counts as empty text.
    label.setText(static_cast<const char*>(nullptr));
    EXPECT_EQ(label.shown(), "");
    EXPECT_EQ(label.getVisibleLength(), 0);
}

TEST_F(TextDisplay, ReplaceTextOverwritesFromThePositionAndGrowsPastTheEnd)
{
    // Overwriting starts at position and runs past the old end if it has to: "xyz" at 2 replaces
    // "cd" and appends "z". Position 4, the length itself, is a plain append, while 5 would leave
    // a gap and is refused.
    struct Case
    {
        int32 position;
        const char* result;
        bool dirty;
    };
    // A position outside the text writes nothing.
    constexpr Case cases[] = {{2, "abxyz", true}, {0, "xyzd", true},   {4, "abcdxyz", true},
                              {5, "abcd", false}, {-1, "abcd", false}, {INT32_MIN, "abcd", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        Label label(CRect(0, 0, 100, 20), nullptr, font, "abcd", 0, 255);
        label.setDirty(false);
        label.replaceText("xyz", c.position);
        EXPECT_EQ(label.shown(), c.result);
        EXPECT_EQ(label.isDirty(), c.dirty);
        // Stays 4 even when the text has grown to 7 characters, since only setText renews it.
        EXPECT_EQ(label.getVisibleLength(), 4);
    }
}

TEST_F(TextDisplay, ClearTextKeepsTheVisibleLengthAndDrawsNothing)
{
    Label label(CRect(0, 0, 100, 20), nullptr, font, "AB", 1, 255);
    label.setDirty(false);
    // The visible length of 2 now exceeds the empty text, and the draw below has to cope with
    // that.
    label.clearText();
    EXPECT_TRUE(label.isDirty());
    EXPECT_EQ(label.getVisibleLength(), 2);
    EXPECT_TRUE(drawn(label).empty());
}

TEST_F(TextDisplay, AlignmentsPlaceTheFirstPenPosition)
{
    // "AB" measures (10 - 1) + 9 = 18 on the view from 10 to 110: centre 60 - 9, right 92.
    struct Case
    {
        uint16 alignment;
        CCoord pen;
    };
    // Alignment 3 is none of left, centre or right and falls back to the left edge.
    constexpr Case cases[] = {{0, 10}, {1, 51}, {2, 92}, {3, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        Label label(CRect(10, 40, 110, 60), nullptr, font, "AB", 0, 255);
        label.setAlignment(c.alignment);
        // For centring the pen is 51, so A covers 50 to 57 and B covers 61 to 69.
        const CCoord a = c.pen - 1;  // A's overhang
        const CCoord b = c.pen + 10; // A's advance
        EXPECT_EQ(drawn(label), (std::vector<std::string>{
                                    vstgui_test::describe(CRect(a, 40, a + 7, 51)) + " from 0,0",
                                    vstgui_test::describe(CRect(b, 40, b + 8, 54)) + " from 8,0"}));
    }
}

TEST_F(TextDisplay, CentringTruncatesHalfTheWidth)
{
    // Glyphs measuring 12 + (20 - 1) = 31 in all, centred on 10..110: 60 - 15 = 45.
    bundle.addFontTable(
        20002, "wide",
        glyphTableBytes({{'a', 0, 0, 0, 12, 10, 0, 12}, {'b', 0, 12, 0, 20, 10, 1, 20}}));
    // The picture is 32 wide, just enough for the glyph of 12 and the one of 20 beside it.
    bundle.writePng("wide.png", 32, 10, [](int, int) { return kGlyphColors[3]; });
    auto* wide = new CGlyphrackResource(20002, 0);
    Label label(CRect(10, 0, 110, 20), nullptr, wide, "ab", 1, 255);
    wide->forget(); // the label holds its own reference
    const auto glyphs = drawn(label);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0], "45,0,57,10 from 0,0");
    // b starts at 45 + 12 - 1 = 56: a's advance moves the pen to 57 and b's overhang pulls it back
    // by one.
    EXPECT_EQ(glyphs[1], "56,0,76,10 from 12,0");
}

TEST_F(TextDisplay, OnlyTheVisibleLengthIsMeasuredButEverythingIsDrawn)
{
    Label label(CRect(10, 0, 110, 20), nullptr, font, "ABC", 1, 255);
    // Measuring all six glyphs would give 48 and put the first A at 60 - 24 - 1 = 35 instead of
    // 47.
    label.replaceText("ABC", 3); // "ABCABC", visible length 3 measuring 9 + 9 + 6 = 24
    const auto glyphs = drawn(label);
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[0], "47,0,54,11 from 0,0"); // pen 60 - 12, less A's overhang
}

TEST_F(TextDisplay, LabelsSharingAFontDrawWithItsLatestAlpha)
{
    Label first(CRect(0, 0, 50, 20), nullptr, font, "A", 0, 255);
    // Building the second label sets the shared font to 128, so the first one draws with 128 / 255
    // = 0.50196 as well. Transparency is kept per label and still differs.
    Label second(CRect(0, 20, 50, 40), nullptr, font, "B", 0, 128);
    EXPECT_FALSE(first.getTransparency());
    EXPECT_TRUE(second.getTransparency());
    for (Label* label : {&first, &second})
    {
        PictureRecorder context;
        label->draw(&context);
        ASSERT_EQ(context.pictures.size(), 1u);
        EXPECT_EQ(context.pictures[0].alpha, 0.50196081f);
    }
    // Writes through to the font, so this label's alpha is now the one in force for both.
    first.setAlpha(255);
    EXPECT_FALSE(first.getTransparency());
    EXPECT_EQ(font->getAlpha(), 255);
    EXPECT_EQ(font->getNbReference(), 3); // the test's and one per label
}

TEST_F(TextDisplay, PixelsOfACentredLabelInAFrame)
{
    CFrame* frame = new CFrame(CRect(0, 0, 60, 20), nullptr, nullptr);
    frame->setBackgroundColor(kBlackCColor);
    frame->addView(new Label(CRect(0, 2, 60, 18), nullptr, font, "CAB", 1, 255));
    Canvas canvas(60, 20);
    {
        // The inner scope ends the context before the pixels are read from its surface.
        CCairoDrawContext context(canvas.surface);
        frame->drawRect(&context, CRect(0, 0, 60, 20));
    }
    keepRender(canvas, "label");
    // "CAB" measures 6 + 9 + 9 = 24: C from 18, A from 24 - 1 over C's last column, B 34-41.
    EXPECT_EQ(canvas.pixel(17, 5), argb(255, 0, 0, 0));
    EXPECT_EQ(canvas.pixel(18, 2), kGlyphColors[2]);
    // Glyphs are drawn in text order, so A overwrites the column it shares with C.
    EXPECT_EQ(canvas.pixel(23, 2), kGlyphColors[0]);
    // Row 15 is B's last: the label starts at 2 and B is 14 high.
    EXPECT_EQ(canvas.pixel(34, 15), kGlyphColors[1]);
    EXPECT_EQ(canvas.pixel(41, 2), kGlyphColors[1]);
    EXPECT_EQ(canvas.pixel(42, 5), argb(255, 0, 0, 0));
    EXPECT_EQ(canvas.pixel(20, 11), argb(255, 0, 0, 0)); // below C
    frame->forget();
}

TEST(TextDisplayWithoutFont, DrawsNothing)
{
    Label label(CRect(0, 0, 50, 20), nullptr, nullptr, "A", 1, 128);
    // With no font there is nothing to pass the alpha on to, and the call must cope with that. The
    // draw still has to clear the dirty flag.
    label.setAlpha(3);
    EXPECT_TRUE(drawn(label).empty());
}
