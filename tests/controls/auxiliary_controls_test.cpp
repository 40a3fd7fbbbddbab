// The auxiliary controls drawn headless: the digit display's cells, the slider group's
// handles, the waveform view's line and the animation knob. Their pictures are painted
// here, each part in a colour of its own, so that a pixel of the result tells which
// picture (and which part of it) lies there.
#include "../vstgui/support.h"

#include "controls/CDecimalDigit.h"
#include "controls/CDrawBuffer.h"
#include "controls/CLinearKnob.h"
#include "controls/CSliderGroup.h"

#include "vstgui/cairobitmap.h"
#include "vstgui/cairodrawcontext.h"

#include <cmath>
#include <memory>

using namespace vstgui_test;

namespace
{

// A picture of width x (pictures * pictureHeight) pixels whose picture k is filled with
// pictureColor(k).
template <typename PictureColor>
CBitmap* makeStrip(int width, int pictureHeight, int pictures, PictureColor pictureColor)
{
    // The caller gets a bitmap carrying one reference and has to release it, which the tests do by
    // putting it in Held.
    auto* pixels = new CairoBitmap(width, pictureHeight * pictures);
    cairo_surface_t* s = pixels->getSurface();
    auto* data = cairo_image_surface_get_data(s);
    // Cairo may pad its rows, so a pixel's address is built from the stride and not from 4 *
    // width.
    const int stride = cairo_image_surface_get_stride(s);
    // The integer division gives each row its picture: in a strip of pictures 8 high, row 17
    // belongs to picture 17 / 8 = 2.
    for (int y = 0; y < pictureHeight * pictures; ++y)
        for (int x = 0; x < width; ++x)
            *reinterpret_cast<uint32_t*>(data + y * stride + 4 * x) =
                pictureColor(y / pictureHeight);
    // The pixels were written behind cairo's back. Without this call cairo could go on using what
    // it had cached of the surface.
    cairo_surface_mark_dirty(s);
    auto* bitmap = new CBitmap(pixels);
    pixels->forget();
    return bitmap;
}

// A strip of one picture, so the row's picture number plays no part in the colour.
CBitmap* makePicture(int width, int height, uint32_t color)
{
    return makeStrip(width, height, 1, [color](int) { return color; });
}

// Releases a view-layer object with the test.
struct Forget
{
    // The objects are reference counted, so the test gives up its own reference instead of
    // deleting; a control still holding the bitmap keeps it alive. unique_ptr calls no deleter for
    // a null pointer.
    void operator()(CBaseObject* object) const { object->forget(); }
};
// Owns one reference. Wrap what new or newCopy returned, but not a pointer borrowed from another
// holder, whose reference would then be given up twice.
template <typename T> using Held = std::unique_ptr<T, Forget>;

// Draws the view at its own coordinates, so the canvas has to reach as far as the view's right and
// bottom edges. The flush completes the drawing before the caller reads pixels from the surface.
void render(CView& view, Canvas& canvas)
{
    CCairoDrawContext context(canvas.surface);
    view.draw(&context);
    context.flush();
}

// --- The digit display ----------------------------------------------------------------

constexpr int kDigitWidth = 6;
// With the width above, the size of one cell on screen and of one picture in the strip.
constexpr int kDigitHeight = 8;

// Digit picture k is red 10 k + 5, so the cells read back as picture numbers.
uint32_t digitColor(int k)
{
    // The 5 puts the colour in the middle of its band of ten, so that cells() gets k back by
    // dividing: picture 12 is red 125, and 125 / 10 = 12. The highest picture number used stays
    // well within the 255 of a channel.
    return argb(255, 10 * k + 5, 0, 0);
}

// The strip belongs to the fixture and so outlives the displays, which are locals of the test
// bodies.
class DecimalDigitTest : public ::testing::Test
{
  protected:
    // The picture numbers of the cells drawn, read from the rendered pixels; -1 for a cell
    // left empty.
    std::vector<int> cells(CDecimalDigit& display, int count)
    {
        // 240 x 12 pixels: room for the 40 cells of make()'s view, less the last two columns,
        // which the probes at the cells' centres do not reach.
        Canvas canvas(kDigitWidth * 40, kDigitHeight + 4);
        render(display, canvas);
        std::vector<int> pictures;
        for (int cell = 0; cell < count; ++cell)
        {
            // The centre of the cell. The view starts at (2, 2), so cell 3 is read at x = 2 + 18 +
            // 3 = 23, y = 6.
            const uint32_t pixel =
                canvas.pixel(2 + cell * kDigitWidth + kDigitWidth / 2, 2 + kDigitHeight / 2);
            // Alpha 0 means that nothing was painted there. It has to be tested first, since a
            // transparent pixel has red 0 and would otherwise read as digit 0.
            pictures.push_back(pixel >> 24 ? static_cast<int>((pixel >> 16) & 0xff) / 10 : -1);
        }
        return pictures;
    }
    CDecimalDigit* make(long initial, int32 intDigits, int32 fracDigits)
    {
        // The view is 40 cells wide, more than the longest display needs: sign, 16 digits, point
        // and 16 digits make 34.
        return new CDecimalDigit(CRect(2, 2, 2 + 40 * kDigitWidth, 2 + kDigitHeight), nullptr, 1,
                                 initial, intDigits, fracDigits, kDigitWidth, kDigitHeight,
                                 strip.get());
    }

    Held<CBitmap> strip{makeStrip(kDigitWidth, kDigitHeight, 13, digitColor)};
};

// Short names that let the expected rows below read like the display itself.
constexpr int P = CDecimalDigit::kPointPicture;
constexpr int Plus = CDecimalDigit::kPlusPicture;
constexpr int Minus = CDecimalDigit::kMinusPicture;

} // namespace

// A row is the sign, the integer digits filled up with zeros, the point and the fraction digits.
// With 3 and 1 digits, 42.5 takes six cells; the seventh is checked to be empty. -0.5 keeps its
// minus although its integer digits are all 0, and -7.25 shows 2 as its single fraction digit, not
// 3.
TEST_F(DecimalDigitTest, CellsShowSignLeadingZerosPointAndFraction)
{
    struct Case
    {
        float value;
        int32 intDigits, fracDigits;
        std::vector<int> pictures; // one more cell than drawn: it stays empty
    };
    const Case cases[] = {
        {42.5f, 3, 1, {Plus, 0, 4, 2, P, 5, -1}},
        {-7.25f, 3, 1, {Minus, 0, 0, 7, P, 2, -1}},
        {-0.5f, 3, 1, {Minus, 0, 0, 0, P, 5, -1}},
        {3.f, 2, 0, {Plus, 0, 3, P, -1}}, // the point even without fraction digits
        {9.75f, 2, 2, {Plus, 0, 9, P, 7, 5, -1}},
        {NAN, 3, 1, {Plus, 0, 0, 0, P, 0, -1}}, // no number shows as zeros
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Held<CDecimalDigit> display(make(0, c.intDigits, c.fracDigits));
        display->setValue(c.value);
        // Reading the cells draws the display, and that drawing is what clears the dirty flag
        // checked next.
        EXPECT_EQ(cells(*display, static_cast<int>(c.pictures.size())), c.pictures);
        if (!std::isnan(c.value)) // a NaN never equals the old value, so it stays dirty
        {
            EXPECT_FALSE(display->isDirty());
        }
    }
}

TEST_F(DecimalDigitTest, TheInitialValueIsLimitedToTheDigits)
{
    // Two integer digits hold at most 99, so 250 is cut to 99 and the range becomes -99 to 99.
    Held<CDecimalDigit> display(make(250, 2, 0));
    EXPECT_EQ(display->getValue(), 99.f);
    EXPECT_EQ(display->getMin(), -99.f);
    EXPECT_EQ(cells(*display, 5), (std::vector<int>{Plus, 9, 9, P, -1}));
}

TEST_F(DecimalDigitTest, AMaximumSetBelowTheDigitsKeepsEveryCellADecimalPlace)
{
    // The integer cells keep their places (hundreds, tens, ones for three digits) whatever
    // the owner's limit: a value above it shows as the limit, with its own fraction.
    struct Case
    {
        int32 intDigits;
        float max, value;
        std::vector<int> pictures;
    };
    const Case cases[] = {
        {3, 5.f, 3.5f, {Plus, 0, 0, 3, P, 5, -1}},   {3, 5.f, 7.f, {Plus, 0, 0, 5, P, 0, -1}},
        {3, 50.f, 42.f, {Plus, 0, 4, 2, P, 0, -1}},  {3, 500.f, 999.f, {Plus, 5, 0, 0, P, 0, -1}},
        {3, 998.f, 17.f, {Plus, 0, 1, 7, P, 0, -1}}, {3, 0.f, 0.f, {Plus, 0, 0, 0, P, 0, -1}},
        {2, 9.f, 9.f, {Plus, 0, 9, P, 0, -1}},       {1, 0.5f, 0.25f, {Plus, 0, P, 2, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.intDigits << " digits, max " << c.max << ", " << c.value);
        Held<CDecimalDigit> display(make(0, c.intDigits, 1));
        // The limit goes in before the value. In the second case 7 then meets a maximum of 5 and
        // the cells read 0, 0, 5, point, 0.
        display->setMax(c.max);
        display->setValue(c.value);
        EXPECT_EQ(cells(*display, static_cast<int>(c.pictures.size())), c.pictures);
    }
}

TEST_F(DecimalDigitTest, SignAndFractionDigitsFollowTheirSetters)
{
    // The value 12.5 is set while no fraction digit is shown. Its half is kept all the same and
    // appears once a fraction digit is asked for.
    Held<CDecimalDigit> display(make(12, 2, 0));
    display->setValue(12.5f);
    // Setting the value may have left the display dirty; clearing the flag makes the next check
    // speak for setShowSign alone.
    display->setDirty(false);
    display->setShowSign(0);
    EXPECT_TRUE(display->isDirty());
    display->setFracDigits(1);
    // Without a sign there is no blank cell in its place: the first digit moves to cell 0. This
    // drawing also cleans the display, which the checks below rely on.
    EXPECT_EQ(cells(*display, 5), (std::vector<int>{1, 2, P, 5, -1}));
    display->setShowSign(0); // no change: stays clean
    display->setFracDigits(1);
    EXPECT_FALSE(display->isDirty());
}

TEST_F(DecimalDigitTest, DigitCountsPast16AreTakenAs16)
{
    // Both counts are above the limit of 16. A negative count, set below, becomes 0.
    Held<CDecimalDigit> display(make(12345, 40, 1000));
    EXPECT_EQ(display->getIntDigits(), 16);
    EXPECT_EQ(display->getFracDigits(), 16);
    display->setFracDigits(-3);
    EXPECT_EQ(display->getFracDigits(), 0);
    display->setFracDigits(17);
    EXPECT_EQ(display->getFracDigits(), 16);

    // The sign, 16 - 5 = 11 leading zeros, the five digits, the point, 16 fraction zeros and one
    // empty cell: 1 + 11 + 5 + 1 + 16 + 1 = 35 cells.
    std::vector<int> expected{Plus};
    expected.insert(expected.end(), 11, 0);
    expected.insert(expected.end(), {1, 2, 3, 4, 5, P});
    expected.insert(expected.end(), 16, 0);
    expected.push_back(-1);
    EXPECT_EQ(cells(*display, 35), expected);

    // Beyond every digit: limited to the range, whose float limit 10^16 has more digits
    // than single precision keeps; every cell still shows a digit picture.
    display->setValue(1e30f);
    // 18 cells cover the sign, the 16 integer digits and the point. Only the kind of picture is
    // checked, since the exact digits depend on single precision rounding.
    const std::vector<int> shown = cells(*display, 18);
    EXPECT_EQ(shown[0], Plus);
    for (int cell = 1; cell <= 16; ++cell)
        EXPECT_TRUE(shown[cell] >= 0 && shown[cell] <= 9) << cell;
    EXPECT_EQ(shown[17], P);
}

TEST_F(DecimalDigitTest, WithoutAStripNothingIsDrawn)
{
    // The null at the end is the strip. The display is made dirty by hand below, so that finding
    // it clean afterwards shows that draw clears the flag even when it paints nothing.
    Held<CDecimalDigit> display(new CDecimalDigit(CRect(0, 0, 60, 8), nullptr, 1, 5, 3, 1,
                                                  kDigitWidth, kDigitHeight, nullptr));
    RecordingContext context;
    display->setDirty();
    display->draw(&context);
    EXPECT_TRUE(context.calls.empty());
    EXPECT_FALSE(display->isDirty());
    EXPECT_EQ(display->newCopy(), nullptr);
    EXPECT_FALSE(display->isTypeOf("CDecimalDigit")); // the base's answer
    EXPECT_TRUE(display->isTypeOf("CControl"));
}

// --- The slider group -----------------------------------------------------------------

namespace
{

// Track and handle share no colour channel, so a probed pixel can be mistaken for neither.
constexpr uint32_t kTrackColor = argb(255, 0, 0, 200);
constexpr uint32_t kHandleColor = argb(255, 0, 200, 0);

// Handle and track belong to the fixture and outlive the groups made in the tests.
class SliderGroupTest : public ::testing::Test
{
  protected:
    // count handles 10 x 10 over a track 50 pixels high, in a view of the given width.
    CSliderGroup* make(int32 count, CCoord width = 100)
    {
        // The view is as high as the track, 50 pixels, and starts at y 5. Only the width varies,
        // and with it the spacing of the handles.
        return new CSliderGroup(CRect(left, 5, left + width, 55), nullptr, 3, count, handle.get(),
                                track.get());
    }

    // Not 0, so that a mix-up of view offsets and frame coordinates shows up in the results.
    const CCoord left = 20;
    Held<CBitmap> handle{makePicture(10, 10, kHandleColor)};
    Held<CBitmap> track{makePicture(100, 50, kTrackColor)};
};

} // namespace

TEST_F(SliderGroupTest, HandlesSpreadFromEdgeToEdgeOnARisingRamp)
{
    Held<CSliderGroup> group(make(4));
    // The last handle ends at the right edge: pitch = (100 - 10) / (4 - 1) = 30. The travel is the
    // track's height less the handle's, 50 - 10 = 40. Handle i starts out with the value i / 4.
    EXPECT_EQ(group->getPitch(), 30);
    EXPECT_EQ(group->getTravel(), 40);
    for (int32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(group->getPosition(i), 30 * i);
        EXPECT_EQ(group->getSliderValue(i), 0.25f * static_cast<float>(i));
    }
    EXPECT_EQ(group->getSelectedIndex(), 0);
}

TEST_F(SliderGroupTest, AValueOfOnePutsItsHandleAtTheTopAndZeroAtTheBottom)
{
    Held<CSliderGroup> group(make(4));
    const float values[] = {1.f, 0.f, 0.5f, 0.25f};
    for (int32 i = 0; i < 4; ++i)
        group->setSliderValue(i, values[i]);
    EXPECT_TRUE(group->isDirty());
    Canvas canvas(140, 60);
    render(*group, canvas);
    EXPECT_FALSE(group->isDirty());
    // For 0.25 that is 5 + 40 x 0.75 = 35.
    const int tops[] = {5, 45, 25, 35}; // the view's top + 40 x (1 - value)
    for (int32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // The middle column of handle i. The first and last rows of the handle are probed, then
        // the rows just beyond them.
        const int x = 20 + 30 * i + 5;
        EXPECT_EQ(canvas.pixel(x, tops[i]), kHandleColor);
        EXPECT_EQ(canvas.pixel(x, tops[i] + 9), kHandleColor);
        // Above a handle at the very top lies no track, as row 4 is outside the view. The same
        // holds below a handle at 45, whose next row would be 55.
        if (tops[i] > 5)
        {
            EXPECT_EQ(canvas.pixel(x, tops[i] - 1), kTrackColor);
        }
        if (tops[i] < 45)
        {
            EXPECT_EQ(canvas.pixel(x, tops[i] + 10), kTrackColor);
        }
    }
    EXPECT_EQ(canvas.pixel(20 + 15, 30), kTrackColor); // the gap after handle 0
}

TEST_F(SliderGroupTest, SliderAtFindsTheHandleUnderXAndNoneInGapsOrOutside)
{
    // The handles cover the offsets 0 to 10, 30 to 40, 60 to 70 and 90 to 100, both ends included:
    // 10 still hits handle 0, while 11 and 55 fall into gaps.
    Held<CSliderGroup> group(make(4));
    const struct
    {
        double offset;
        int32 slider;
    } cases[] = {{0, 0},  {10, 0},  {11, -1}, {35, 1},     {40, 1},    {55, -1},
                 {90, 3}, {100, 3}, {-1, -1}, {100.5, -1}, {1000, -1}, {-1e9, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(group->sliderAt(left + c.offset), c.slider) << c.offset;
    // Converting a NaN to an integer is undefined in C++, so it has to be turned away before an
    // index is computed from it.
    EXPECT_EQ(group->sliderAt(NAN), -1);
}

TEST_F(SliderGroupTest, CountsOutsideTwoTo16AreBounded)
{
    // A count below 1 becomes 1 and one above 16 becomes 16; 1, 2 and 16 stand as asked.
    const struct
    {
        int32 asked, made;
        CCoord width;
    } cases[] = {
        {1, 1, 100},     {0, 1, 100},  {-5, 1, 100}, {17, 16, 300},
        {1000, 16, 300}, {16, 16, 20}, {2, 2, 0}}; // the last two: handles wider than the view
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        Held<CSliderGroup> group(make(c.asked, c.width));
        EXPECT_EQ(group->getCount(), c.made);
        RecordingContext context;
        group->draw(&context);
        EXPECT_EQ(context.calls.size(), 1u + c.made); // the track, then each handle
        // Runs two indexes past either end. Those outside the group have to be ignored on writing,
        // and reading one gives 0.
        for (int32 i = -2; i < c.made + 2; ++i)
            group->setSliderValue(i, 0.5f);
        EXPECT_EQ(group->getSliderValue(-1), 0.f);
        EXPECT_EQ(group->getSliderValue(c.made), 0.f);
        // Half-pixel steps from 10 before the view to 10 after it: whatever the width, the answer
        // is -1 or a valid index.
        for (CCoord x = left - 10; x <= left + c.width + 10; x += 0.5)
        {
            const int32 slider = group->sliderAt(x);
            ASSERT_TRUE(slider >= -1 && slider < c.made) << x;
        }
    }
    // With one handle the spacing formula would divide by count - 1 = 0. The handle lies at the
    // left edge, so 5 hits it and 50 does not.
    Held<CSliderGroup> single(make(1));
    EXPECT_EQ(single->sliderAt(left + 5), 0);
    EXPECT_EQ(single->sliderAt(left + 50), -1);
    // Handle 15 is under offset 5 only if the pitch is close to 0, not (20 - 10) / 15: the handles
    // lie practically on one another.
    Held<CSliderGroup> crowded(make(16, 20));
    EXPECT_EQ(crowded->sliderAt(left + 5), 15); // the handle drawn last lies on top
}

TEST_F(SliderGroupTest, WithoutPicturesNothingBreaks)
{
    Held<CSliderGroup> group(
        new CSliderGroup(CRect(0, 0, 100, 30), nullptr, 3, 4, nullptr, nullptr));
    // With no handle either, nothing is taken off the 30 pixels.
    EXPECT_EQ(group->getTravel(), 30); // the view's height stands in for the track's
    RecordingContext context;
    group->draw(&context);
    EXPECT_TRUE(context.calls.empty());
    EXPECT_FALSE(group->isDirty());
}

TEST_F(SliderGroupTest, TheGroupHoldsItsOwnReferenceToTheHandle)
{
    // The count is read, not assumed. The inner block destroys the group before the second look,
    // which shows that its reference was given back.
    const int32 before = handle->getNbReference();
    {
        Held<CSliderGroup> group(make(2));
        EXPECT_EQ(handle->getNbReference(), before + 1);
    }
    EXPECT_EQ(handle->getNbReference(), before);
}

// --- The waveform view ----------------------------------------------------------------

namespace
{

class DrawBufferTest : public ::testing::Test
{
  protected:
    // halfHeight is 10 for a view 22 pixels high.
    static constexpr CCoord kTop = 4;
    // Without a background, the line is all there is to draw. The view starts at (3, 4), away from
    // the origin, so that the offsets count.
    CDrawBuffer* make(CCoord width, CBitmap* background = nullptr)
    {
        return new CDrawBuffer(CRect(3, kTop, 3 + width, kTop + 22), nullptr, 2, background);
    }
};

} // namespace

TEST_F(DrawBufferTest, OneMapsToTheTopZeroToTheMiddleMinusOneToTwiceHalfHeight)
{
    Held<CDrawBuffer> buffer(make(5));
    for (int64 i = 0; i < 5; ++i)
        EXPECT_EQ(buffer->getPoint(i), kTop + 10) << "a flat line at first";
    // A point is top + 10 x (1 - sample): 0.5 gives 4 + 5 = 9 and -0.25 gives 4 + 12.5 = 16.5.
    const float samples[] = {1.f, 0.f, -1.f, 0.5f, -0.25f};
    buffer->setSamples(samples, 5);
    const float expected[] = {kTop, kTop + 10, kTop + 20, kTop + 5, kTop + 12.5f};
    for (int64 i = 0; i < 5; ++i)
        EXPECT_EQ(buffer->getPoint(i), expected[i]) << i;
}

TEST_F(DrawBufferTest, DecimatedSamplesWrapAroundTheColumns)
{
    // With decimation 2 every second sample is kept, 250 of the 500. The first 200 fill the
    // columns and the last 50, samples 400 to 498, overwrite columns 0 to 49.
    Held<CDrawBuffer> buffer(make(200));
    buffer->setDecimation(2);
    std::vector<float> samples(500);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(n) / 1000.f;
    buffer->setSamples(samples.data(), static_cast<long>(samples.size()));
    // Computes in single precision from the same n / 1000.f as the samples, so that the points can
    // be compared exactly.
    auto point = [](size_t n) { return static_cast<float>(kTop + 10.f * (1.f - n / 1000.f)); };
    for (int64 column = 0; column < 200; ++column)
    {
        // Column 10 was overwritten by sample 400 + 20 = 420, while column 60 still holds sample
        // 120.
        const size_t sample = column < 50 ? 400 + 2 * column : 2 * column;
        ASSERT_EQ(buffer->getPoint(column), point(sample)) << column;
    }
    // The next call starts at the first column again.
    const float one = 1.f;
    // One sample changes one column: column 1 keeps sample 400 + 2 = 402 from the call before.
    buffer->setSamples(&one, 1);
    EXPECT_EQ(buffer->getPoint(0), kTop);
    EXPECT_EQ(buffer->getPoint(1), point(402));
}

TEST_F(DrawBufferTest, DecimationBelowOneIsIgnored)
{
    Held<CDrawBuffer> buffer(make(10));
    // 0 and -2 leave the 3 in place; they are not raised to 1.
    buffer->setDecimation(3);
    buffer->setDecimation(0);
    buffer->setDecimation(-2);
    EXPECT_EQ(buffer->getDecimation(), 3);
}

TEST_F(DrawBufferTest, TheLineJoinsTheColumnsInTheLineColourOverTheBackground)
{
    Held<CBitmap> background(makePicture(6, 22, argb(255, 255, 255, 255)));
    Held<CDrawBuffer> buffer(make(6, background.get()));
    // The points lie at y 4, 24, 14, 14, 9 and 9, with column i at x = 3 + i. Six columns are
    // joined by five lines.
    const float samples[] = {1.f, -1.f, 0.f, 0.f, 0.5f, 0.5f};
    buffer->setSamples(samples, 6);
    RecordingContext context;
    // A colour set beforehand, so that the check after drawing can tell whether draw put it back.
    context.setFrameColor(kRedCColor);
    buffer->draw(&context);
    EXPECT_EQ(context.calls,
              (std::vector<std::string>{"bitmap 3,4,9,26 from 0,0 alpha 1", "line 3,4,4,24",
                                        "line 4,24,5,14", "line 5,14,6,14", "line 6,14,7,9",
                                        "line 7,9,8,9"}));
    EXPECT_EQ(context.getFrameColor(), kRedCColor); // given back
    EXPECT_FALSE(buffer->isDirty());

    // In pixels: the line colour on the column's point, the background elsewhere.
    buffer->setLineColor(kBlueCColor);
    EXPECT_TRUE(buffer->isDirty());
    Canvas canvas(12, 30);
    render(*buffer, canvas);
    // Column 3 lies at x = 3 + 3 = 6, with its point at y 14.
    EXPECT_EQ(canvas.pixel(6, 14), argb(255, 0, 0, 255));
    EXPECT_EQ(canvas.pixel(6, 20), argb(255, 255, 255, 255));
}

TEST_F(DrawBufferTest, AViewWithoutColumnsDrawsOnlyItsBackground)
{
    Held<CBitmap> background(makePicture(6, 22, argb(255, 255, 255, 255)));
    const float samples[] = {1.f, -1.f};
    // Less than one whole pixel, or a negative width, makes no column. Samples then have nowhere
    // to go, and asking for a point gives the view's top.
    for (CCoord width : {0.0, 0.5, -7.0})
    {
        SCOPED_TRACE(width);
        Held<CDrawBuffer> buffer(make(width, background.get()));
        EXPECT_EQ(buffer->getColumns(), 0);
        buffer->setSamples(samples, 2);
        EXPECT_EQ(buffer->getPoint(0), kTop);
        RecordingContext context;
        buffer->draw(&context);
        ASSERT_EQ(context.calls.size(), 1u);
        // rfind with position 0 matches only at the start, so this asks whether the call begins
        // with "bitmap".
        EXPECT_EQ(context.calls[0].rfind("bitmap", 0), 0u);
    }
}

#ifndef VELTRANE_SANITIZE // the sanitizer's allocator stops the program instead of failing
TEST_F(DrawBufferTest, ColumnsThatCannotBeAllocatedLeaveNone)
{
    Held<CDrawBuffer> buffer(make(1e15)); // four petabytes of columns
    // The failed allocation must not escape the constructor. The view stays usable as one without
    // columns, and having no background it draws nothing.
    EXPECT_EQ(buffer->getColumns(), 0);
    const float sample = 1.f;
    buffer->setSamples(&sample, 1);
    RecordingContext context;
    buffer->draw(&context);
    EXPECT_TRUE(context.calls.empty());
}
#endif

// --- The animation knob ---------------------------------------------------------------

TEST(LinearKnob, IsAnAnimationKnobThatKeepsItsExtraNumber)
{
    Held<CBitmap> strip(makeStrip(10, 10, 5, [](int k) { return argb(255, 50 * k, 0, 0); }));
    Held<CLinearKnob> knob(
        new CLinearKnob(CRect(0, 0, 10, 10), nullptr, 4, 5, 10, 77, strip.get(), CPoint(0, 0)));
    EXPECT_EQ(knob->getExtra(), 77);
    EXPECT_EQ(knob->getHeightOfOneImage(), 10);
    EXPECT_TRUE(knob->isTypeOf("CLinearKnob"));
    EXPECT_TRUE(knob->isTypeOf("CAnimKnob"));
    // 0.75 of the last index: 0.75 x (5 - 1) = 3, whose red is 50 x 3 = 150.
    knob->setValue(0.75f);
    Canvas canvas(10, 10);
    render(*knob, canvas);
    EXPECT_EQ(canvas.pixel(5, 5), argb(255, 150, 0, 0)); // picture 3 of 0..4

    Held<CBaseObject> copy(knob->newCopy());
    // Null if the copy were only a base knob; the assertion stops the test before the pointer is
    // used.
    auto* copied = dynamic_cast<CLinearKnob*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getExtra(), 77);
}
