// Bitmap fonts and their pictures: what a table yields, where each glyph is drawn from and
// to, with which opacity, how texts are measured, and fonts with nothing to draw.
#include "support.h"

using namespace controls_test;

namespace
{

// Holds a font for the test and forgets it at the end.
struct Font
{
    // Takes over a reference without calling remember(), and the destructor gives that one back.
    // Wrapping the same pointer a second time therefore needs a remember() of its own.
    explicit Font(CGlyphrackResource* font) : font(font) {}
    ~Font() { font->forget(); }
    CGlyphrackResource* operator->() const { return font; }
    CGlyphrackResource* font;
};

bool sameGlyph(const GlyphRecord& a, const GlyphRecord& b)
{
    // Compares the records byte by byte, so a difference in any field counts, not only one in the
    // character code.
    return std::memcmp(&a, &b, sizeof(GlyphRecord)) == 0;
}

// Draws into a recorder instead of a surface, so a test can compare text such as "49,5,56,16 from
// 0,0": left, top, right and bottom of the target, then the source position.
std::vector<std::string> drawn(CGlyphrackResource* font, const std::string& text, int32 align,
                               CCoord x, CCoord y)
{
    PictureRecorder context;
    font->drawString(&context, text, align, x, y);
    return glyphsDrawn(context);
}

} // namespace

TEST(CQMBitmapAlpha, OpacityIsTheByteOver255InSinglePrecision)
{
    CQMBitmap bitmap(4, 4, nullptr, 255);
    struct Case
    {
        uint8 alpha;
        float opacity;
    };
    // The match is exact, with no tolerance: 128 / 255 must round to the float 0.50196081.
    constexpr Case cases[] = {{255, 1.f}, {128, 0.50196081f}, {1, 1.f / 255.f}, {0, 0.f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.alpha));
        bitmap.setAlpha(c.alpha);
        EXPECT_EQ(bitmap.getAlpha(), c.alpha);
        PictureRecorder context;
        bitmap.drawWithOffset(&context, CRect(0, 0, 4, 4), CPoint(1, 2));
        bitmap.drawWithAlpha(&context, CRect(0, 0, 4, 4), CPoint(1, 2));
        // Both drawing calls have to leave a picture. Without this stop the loop below would pass
        // on an empty list.
        ASSERT_EQ(context.pictures.size(), 2u);
        for (const auto& p : context.pictures)
        {
            EXPECT_EQ(p.alpha, c.opacity);
            EXPECT_EQ(p.offset, CPoint(1, 2));
        }
    }
    // Sharing another bitmap's pixels.
    CBitmap source(6, 3);
    // No size is passed here, so the width of 6 checked below can only come from the source.
    CQMBitmap shared(&source, 10);
    EXPECT_EQ(shared.getPlatformBitmap(), source.getPlatformBitmap());
    EXPECT_EQ(shared.getWidth(), 6);
}

TEST(GlyphrackFont, LoadsTheTableAndThePicture)
{
    FontBundle bundle;
    Font font(bundle.font());
    EXPECT_EQ(font->getRecordCount(), 3);
    // The tallest glyph is the middle record, so taking the first or the last height would fail
    // here.
    EXPECT_EQ(font->getFontHeight(), 14); // of heights 11, 14 and 9
    EXPECT_TRUE(sameGlyph(font->getGlyph('B'), testGlyphs()[1]));
    EXPECT_TRUE(sameGlyph(font->getGlyph('C'), testGlyphs()[2]));
    ASSERT_NE(font->getBitmap(), nullptr);
    EXPECT_EQ(font->getBitmap()->getWidth(), 32);
    EXPECT_EQ(font->getAlpha(), 255);
    EXPECT_FALSE(font->isTypeOf("CView"));
    EXPECT_EQ(font->newCopy(), nullptr);
}

TEST(GlyphrackFont, LowBytesOfCharCodesAndTheLastOfEqualOnes)
{
    FontBundle bundle;
    // Records 1 and 2 compete for 'A', since 0x0141 & 0xFF is 0x41. The third field, srcX, differs
    // in each record.
    const std::vector<GlyphRecord> glyphs = {
        {'x', 0, 0, 0, 1, 5, 0, 1}, {0x0141, 0, 1, 0, 2, 5, 0, 2}, {'A', 0, 2, 0, 3, 5, 0, 3}};
    bundle.addFontTable(20000, "digits", glyphTableBytes(glyphs));
    bundle.addFontTable(20002, "names", glyphTableBytes({glyphs[1], glyphs[0]}));
    Font duplicates(new CGlyphrackResource(20000, 0));
    EXPECT_TRUE(sameGlyph(duplicates->getGlyph('A'), glyphs[2])); // the second 'A' wins
    Font highByte(new CGlyphrackResource(20002, 0));
    EXPECT_TRUE(sameGlyph(highByte->getGlyph('A'), glyphs[1])); // 0x0141 is 'A'
    // Bytes above 127 are characters like any other.
    bundle.addFontTable(20003, "high", glyphTableBytes({glyphs[0], {0x00E9, 0, 9, 0, 4, 4, 0, 4}}));
    Font accented(new CGlyphrackResource(20003, 0));
    // Where char is signed, 0xE9 arrives as -23 and must still find its record. A miss would
    // return record 0, whose srcX is 0, not 9.
    EXPECT_EQ(accented->getGlyph(static_cast<char>(0xE9)).srcX, 9);
}

TEST(GlyphrackFont, MissingCharactersTakeTheFirstRecord)
{
    FontBundle bundle;
    Font font(bundle.font());
    EXPECT_TRUE(sameGlyph(font->getGlyph('z'), testGlyphs()[0]));
    // Drawn with record 0's picture, advancing by its advance.
    EXPECT_EQ(drawn(font.font, "zB", 0, 50, 5),
              (std::vector<std::string>{"49,5,56,16 from 0,0", "60,5,68,19 from 8,0"}));
}

TEST(GlyphrackFont, GlyphRectanglesForEachAlignment)
{
    FontBundle bundle;
    Font font(bundle.font(3)); // vertical offset 3 moves every source y
    struct Case
    {
        int32 align;
        CCoord pen; // first pen position for x = 50: widths 7 + 8 = 15
    };
    // 1 centres and 2 aligns right, while other values such as 5 and -1 act like 0. Centring gives
    // 50 - 15 / 2 = 43 with the half dropped, and right alignment 50 - 15 = 35. The total is the
    // sum of glyph widths, not getStringWidth(), which gives 18 for "AB" and would put the
    // right-aligned pen at 32.
    constexpr Case cases[] = {{0, 50}, {1, 43}, {2, 35}, {5, 50}, {-1, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align);
        const CCoord a = c.pen - 1;  // A's overhang
        // The advance counts from the pen, not from A's shifted left edge, so an overhang moves
        // only its own glyph.
        const CCoord b = c.pen + 10; // after A's advance
        EXPECT_EQ(drawn(font.font, "AB", c.align, 50, 5),
                  (std::vector<std::string>{
                      vstgui_test::describe(CRect(a, 5, a + 7, 16)) + " from 0,3",
                      vstgui_test::describe(CRect(b, 5, b + 8, 19)) + " from 8,3"}));
    }
    // Half of an odd total width is truncated: 7 + 8 + 6 = 21 centres at x - 10.
    EXPECT_EQ(drawn(font.font, "ABC", 1, 50, 0).front(), "39,0,46,11 from 0,3");
    EXPECT_TRUE(drawn(font.font, "", 0, 50, 0).empty());
}

TEST(GlyphrackFont, EveryGlyphIsDrawnWithTheFontsAlpha)
{
    FontBundle bundle;
    Font font(bundle.font());
    Font sameFont(font.font);
    // Two holders will each call forget() on this one object, so the second needs its own
    // reference.
    sameFont->remember();
    sameFont->setAlpha(128); // the opacity belongs to the font, whoever sets it
    PictureRecorder context;
    font->drawString(&context, "ABC", 0, 0, 0);
    ASSERT_EQ(context.pictures.size(), 3u);
    for (const auto& p : context.pictures)
        EXPECT_EQ(p.alpha, 0.50196081f);
    EXPECT_EQ(font->getAlpha(), 128);
}

TEST(GlyphrackFont, PixelsOfTheGlyphsAtFullHalfAndNoOpacity)
{
    FontBundle bundle;
    Font font(bundle.font());
    struct Case
    {
        uint8 alpha;
        uint32_t red; // premultiplied ARGB of a pixel of A
        uint32_t green;
    };
    // The colour channels shrink along with the alpha because the pixels are premultiplied: at
    // 128, a full 255 becomes 128. At 0 the canvas keeps its empty pixels.
    constexpr Case cases[] = {{255, argb(255, 255, 0, 0), argb(255, 0, 255, 0)},
                              {128, argb(128, 128, 0, 0), argb(128, 0, 128, 0)},
                              {0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.alpha));
        Canvas canvas(40, 20);
        {
            // The inner block ends the context before any pixel is read.
            CCairoDrawContext context(canvas.surface);
            // The same font serves all three cases, so a new alpha must take effect on the next
            // drawing.
            font->setAlpha(c.alpha);
            font->drawString(&context, "AB", 0, 10, 2);
        }
        // A covers x 9..15, y 2..12; B x 20..27, y 2..15.
        EXPECT_EQ(canvas.pixel(9, 2), c.red);
        // Last pixel inside A: the rectangle runs from 9 to 16 and from 2 to 13, with the right
        // and bottom edges excluded.
        EXPECT_EQ(canvas.pixel(15, 12), c.red);
        EXPECT_EQ(canvas.pixel(16, 5), 0u);  // between the glyphs
        EXPECT_EQ(canvas.pixel(12, 13), 0u); // below A
        EXPECT_EQ(canvas.pixel(20, 2), c.green);
        EXPECT_EQ(canvas.pixel(27, 15), c.green);
        EXPECT_EQ(canvas.pixel(28, 5), 0u);
        if (c.alpha == 255)
            keepRender(canvas, "glyphs");
    }
}

TEST(GlyphrackFont, MeasuresAdvanceLessOverhang)
{
    FontBundle bundle;
    Font font(bundle.font());
    // A: advance 10, overhang 1; B: advance 9, overhang 0.
    EXPECT_EQ(font->getStringWidth("AB"), 18.0);
    EXPECT_EQ(font->getStringWidth(""), 0.0);
    struct Case
    {
        const char* text;
        double limit;
        uint16 fitting;
    };
    // The limit is inclusive: A measures 10 - 1 = 9, so it fits in 9.0 but not in 8.99. B brings
    // the sum to 18, so 17.99 stops after one character. A negative limit fits nothing.
    constexpr Case cases[] = {{"AB", 9.0, 1}, {"AB", 8.99, 0},   {"AB", 18.0, 2}, {"AB", 100, 2},
                              {"", 0, 0},     {"ABC", 17.99, 1}, {"AB", -1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.limit);
        EXPECT_EQ(font->countFittingChars(c.text, c.limit), c.fitting);
    }
}

TEST(GlyphrackFont, ShortTablesUseOnlyTheRecordsInTheFile)
{
    FontBundle bundle;
    auto table = glyphTableBytes(testGlyphs(), 500); // announces 500, holds 3
    table.resize(table.size() - 1);                  // and the third is cut short
    bundle.addFontTable(20000, "short", table);
    Font font(new CGlyphrackResource(20000, 0));
    // The count is the smaller of the announced 500 and the whole records present. After a 20-byte
    // header, 47 of the 48 record bytes remain, and 47 / 16 gives 2.
    EXPECT_EQ(font->getRecordCount(), 2);
    EXPECT_EQ(font->getFontHeight(), 14);
    EXPECT_TRUE(sameGlyph(font->getGlyph('C'), testGlyphs()[0])); // C did not make it
    // C is measured as record 0, the same as A: 9 + 9 + 9 = 27.
    EXPECT_EQ(font->getStringWidth("ABC"), 27.0);
}

TEST(GlyphrackFont, FontsWithNothingToDrawMeasureZero)
{
    struct Case
    {
        const char* what;
        bool plistEntry;
        bool tableFile;
        std::vector<uint8_t> table;
    };
    // The count occupies bytes 10 and 11, so the 11-byte file ends in the middle of it. The last
    // case has a good table that must stay unused because no entry leads to it.
    const std::vector<Case> cases = {
        {"no records", true, true, glyphTableBytes({})},
        {"count of records but none in the file", true, true, glyphTableBytes({}, 3)},
        {"a header cut short", true, true, std::vector<uint8_t>(11, 0xFF)},
        {"an empty file", true, true, {}},
        {"no table file", true, false, {}},
        {"no Info.plist entry", false, true, glyphTableBytes(testGlyphs())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestBundle bundle;
        // The other branch still writes an entry, but for id 20001, so the list exists and only
        // the lookup of 20000 fails.
        if (c.plistEntry)
            bundle.setPlistString("GlyphrackInfo_20000", "font");
        else
            bundle.setPlistString("GlyphrackInfo_20001", "font");
        if (c.tableFile)
            bundle.writeResource("font.tab", c.table);
        Font font(new CGlyphrackResource(20000, 0));
        EXPECT_EQ(font->getRecordCount(), 0);
        EXPECT_EQ(font->getFontHeight(), 0);
        EXPECT_TRUE(sameGlyph(font->getGlyph('A'), GlyphRecord{}));
        EXPECT_EQ(font->getStringWidth("AB"), 0.0);
        // With no records each character measures 0, and a sum of 0 does not exceed a limit of 0,
        // so both fit.
        EXPECT_EQ(font->countFittingChars("AB", 0), 2);
        EXPECT_TRUE(drawn(font.font, "AB", 1, 10, 10).empty());
        // The bitmap object exists even though no picture was written. Whether it holds pixels is
        // a separate question, answered by isLoaded().
        ASSERT_NE(font->getBitmap(), nullptr);
        font->setAlpha(7);
        EXPECT_EQ(font->getAlpha(), 7);
    }
    // No Info.plist at all.
    TestBundle empty;
    Font font(new CGlyphrackResource(20000, 0));
    EXPECT_EQ(font->getFontHeight(), 0);
}

// The table and the picture have different length limits. At 35 both load, at 36 and 200 only the
// table does, and at 1000 neither.
TEST(GlyphrackFont, BaseNamesUpTo35CharactersNameThePicture)
{
    // 1000 characters are more than a file name may hold: neither file exists then.
    for (size_t length : {size_t(35), size_t(36), size_t(200), size_t(1000)})
    {
        SCOPED_TRACE(length);
        TestBundle bundle;
        const std::string name(length, 'n');
        bundle.addFontTable(20000, name, glyphTableBytes(testGlyphs()));
        // One colour throughout, so the pixel check does not depend on which part of the picture a
        // glyph is taken from.
        bundle.writePng(name + ".png", 32, 16, [](int, int) { return kGlyphColors[0]; });
        Font font(new CGlyphrackResource(20000, 0));
        EXPECT_EQ(font->getRecordCount(), length <= 200 ? 3 : 0); // the table by its name
        EXPECT_EQ(font->getBitmap()->isLoaded(), length <= 35);
        Canvas canvas(20, 20);
        {
            CCairoDrawContext context(canvas.surface);
            font->drawString(&context, "A", 0, 5, 0);
        }
        // A covers x 4 to 10 and y 0 to 10 here, so this pixel lies inside it. At 36 and 200 the
        // records are there, but without a picture nothing reaches the canvas.
        EXPECT_EQ(canvas.pixel(5, 5), length <= 35 ? kGlyphColors[0] : 0u);
    }
}
