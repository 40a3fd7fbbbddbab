// Drawing: primitives and bitmaps on a cairo image surface, and how a frame composes its
// views, checked through chosen pixels and a recording context.
#include "support.h"

using namespace vstgui_test;

namespace
{

// Expected pixels use the layout canvas.pixel returns, alpha in the top byte and then red, green
// and blue. kEmpty is a pixel nothing has touched.
constexpr uint32_t kOpaqueRed = argb(255, 255, 0, 0);
constexpr uint32_t kOpaqueBlue = argb(255, 0, 0, 255);
constexpr uint32_t kEmpty = 0;

// Fills its own rectangle, or a larger one to show the clip.
class FillView : public CView
{
  public:
    // An empty paint rectangle stands for the view's own size. In the initialisers, paint inside
    // the parentheses is the parameter, not the member.
    FillView(const CRect& size, CColor color, CRect paint = CRect())
        : CView(size), color(color), paint(paint.isEmpty() ? size : paint)
    {
    }
    // Paints the whole rectangle without looking at the clip, so any limit seen in the result
    // comes from the container. The draws count lets a test show that a view was skipped. The base
    // draw is not called, so the dirty mark is cleared here.
    void draw(CDrawContext* context) override
    {
        context->setFillColor(color);
        context->drawRect(paint, kDrawFilled);
        ++draws;
        setDirty(false);
    }
    CColor color;
    CRect paint;
    int draws{0};
};

} // namespace

TEST(CairoPrimitives, RectanglesCoverTheirPixelsAndKeepStrokesInside)
{
    Canvas canvas(20, 20);
    CCairoDrawContext context(canvas.surface);
    context.setFillColor(kRedCColor);
    context.drawRect(CRect(2, 2, 6, 6), kDrawFilled);
    context.setFrameColor(kBlueCColor);
    context.setLineWidth(1);
    context.drawRect(CRect(10, 10, 15, 15), kDrawStroked);
    // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
    // directly.
    context.flush();

    struct Case
    {
        int x, y;
        uint32_t expected;
    };
    // Right and bottom edges are exclusive: the fill from 2 to 6 covers pixels 2 to 5. The stroke
    // of the rectangle from 10 to 15 lies on pixels 10 and 14, leaving 12,12 inside and 15,15
    // outside untouched.
    constexpr Case cases[] = {{2, 2, kOpaqueRed},    {5, 5, kOpaqueRed},    {6, 5, kEmpty},
                              {5, 6, kEmpty},        {1, 2, kEmpty},        {10, 10, kOpaqueBlue},
                              {14, 14, kOpaqueBlue}, {14, 12, kOpaqueBlue}, {12, 12, kEmpty},
                              {15, 15, kEmpty}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(canvas.pixel(c.x, c.y), c.expected);
    }
}

TEST(CairoPrimitives, OnePixelLinesAndDashes)
{
    Canvas canvas(20, 20);
    CCairoDrawContext context(canvas.surface);
    context.setFrameColor(kRedCColor);
    context.moveTo(CPoint(2, 5));
    // Cairo centres a stroke on its coordinates, so an unshifted line at y 5 would spread over
    // rows 4 and 5 at half strength. The checks below want row 5 at full colour and rows 4 and 6
    // empty.
    context.lineTo(CPoint(12, 5));
    EXPECT_EQ(context.getPenLocation(), CPoint(12, 5));
    // The style applies to lines drawn from here on; the solid line above keeps its look.
    context.setLineStyle(kLineOnOffDash);
    context.moveTo(CPoint(2, 10));
    context.lineTo(CPoint(12, 10));
    context.flush();
    EXPECT_EQ(canvas.pixel(4, 5), kOpaqueRed);
    EXPECT_EQ(canvas.pixel(4, 4), kEmpty);
    EXPECT_EQ(canvas.pixel(4, 6), kEmpty);
    // One on, one off, from the start.
    EXPECT_EQ(canvas.pixel(2, 10), kOpaqueRed);
    EXPECT_EQ(canvas.pixel(3, 10), kEmpty);
    EXPECT_EQ(canvas.pixel(4, 10), kOpaqueRed);
}

TEST(CairoPrimitives, EllipseStaysInItsRectangle)
{
    Canvas canvas(20, 20);
    CCairoDrawContext context(canvas.surface);
    context.setFillColor(kBlueCColor);
    context.drawEllipse(CRect(0, 0, 20, 20), kDrawFilled);
    context.flush();
    // The circle has radius 10 around 10,10. The centre of pixel 0,0 is about 13.4 away, so not
    // even a blended edge may reach it.
    EXPECT_EQ(canvas.pixel(10, 10), kOpaqueBlue);
    EXPECT_EQ(canvas.pixel(0, 0), kEmpty); // the corners lie outside the circle
    EXPECT_EQ(canvas.pixel(19, 19), kEmpty);
}

TEST(Bitmaps, LoadFromTheResourceFolderAndDrawAPartWithAlpha)
{
    ResourceFolder resources;
    // 4 x 4: rows 0 and 1 red, rows 2 and 3 blue.
    resources.writePng("strip.png", 4, 4,
                       [](int, int y) { return y < 2 ? kOpaqueRed : kOpaqueBlue; });
    auto* bitmap = new CBitmap(CResourceDescription("strip.png"));
    // The size and pixel checks mean nothing without the picture, so the test stops here if
    // loading failed.
    ASSERT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 4);

    Canvas canvas(10, 10);
    {
        // The context ends with this block, before the pixels are read, which takes the place of a
        // flush call. In the first draw the offset 0,2 puts source row 2 on the rectangle's top
        // row.
        CCairoDrawContext context(canvas.surface);
        bitmap->draw(&context, CRect(0, 0, 4, 2), CPoint(0, 2)); // the blue half
        bitmap->draw(&context, CRect(5, 0, 9, 2), CPoint(0, 0), 0.5f);
    }
    EXPECT_EQ(canvas.pixel(0, 0), kOpaqueBlue);
    EXPECT_EQ(canvas.pixel(3, 1), kOpaqueBlue);
    EXPECT_EQ(canvas.pixel(0, 2), kEmpty); // nothing drawn beyond the rectangle
    const uint32_t half = canvas.pixel(6, 0);
    // Cairo stores colours multiplied by their alpha, so red at half strength reads about 128 in
    // both the alpha and the red byte, not 255 in red. The tolerance of 1 allows for rounding.
    EXPECT_NEAR((half >> 24) & 0xff, 128, 1);
    EXPECT_NEAR((half >> 16) & 0xff, 128, 1);
    bitmap->forget();
}

TEST(Bitmaps, AMissingFileGivesAnEmptyBitmapThatDrawsNothing)
{
    ResourceFolder resources;
    // A failed load still gives a usable object of size 0 by 0, which has to be forgotten like any
    // other.
    auto* bitmap = new CBitmap(CResourceDescription("missing.png"));
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    Canvas canvas(4, 4);
    {
        CCairoDrawContext context(canvas.surface);
        bitmap->draw(&context, CRect(0, 0, 4, 4));
    }
    EXPECT_EQ(canvas.pixel(1, 1), kEmpty);
    bitmap->forget();

    // A resource by number names the file bmpNNNNN.png.
    resources.writePng("bmp00042.png", 2, 3, [](int, int) { return kOpaqueRed; });
    // The number is padded to five digits, so 42 finds bmp00042.png. Height 3 differs from the 0
    // of a failed load, so it proves the file was read.
    auto* byNumber = new CBitmap(CResourceDescription(42));
    EXPECT_EQ(byNumber->getHeight(), 3);
    byNumber->forget();
}

TEST(FrameDrawing, ComposesColourPictureAndViewsEachClippedToItsRectangle)
{
    ResourceFolder resources;
    // The picture covers the left half of the frame only; its right half is transparent.
    resources.writePng("back.png", 20, 10,
                       [](int x, int) { return x < 10 ? kOpaqueBlue : kEmpty; });
    auto* picture = new CBitmap(CResourceDescription("back.png"));
    auto* frame = new CFrame(CRect(0, 0, 20, 10), nullptr, nullptr);
    frame->setBackgroundColor(kGreyCColor);
    frame->setBackground(picture);
    // The frame holds its own reference to the background now.
    picture->forget();
    // This view paints far beyond its own rectangle (12, 2, 16, 6).
    frame->addView(new FillView(CRect(12, 2, 16, 6), kRedCColor, CRect(0, 0, 20, 10)));

    Canvas canvas(20, 10);
    {
        CCairoDrawContext context(canvas.surface);
        frame->drawRect(&context, CRect(0, 0, 20, 10));
    }
    // Layers run from colour to picture to views. Blue hides the grey on the left; at 18,8 the
    // picture is transparent and the grey shows through.
    EXPECT_EQ(canvas.pixel(2, 2), kOpaqueBlue);
    EXPECT_EQ(canvas.pixel(18, 8), argb(255, 127, 127, 127));
    EXPECT_EQ(canvas.pixel(12, 2), kOpaqueRed);
    EXPECT_EQ(canvas.pixel(15, 5), kOpaqueRed);
    // Columns 11 and 16 lie just outside the view's 12 to 16. They stay grey although the view
    // paints the whole frame, so the clip is exact on both sides.
    EXPECT_EQ(canvas.pixel(11, 2), argb(255, 127, 127, 127));
    EXPECT_EQ(canvas.pixel(16, 5), argb(255, 127, 127, 127));
    frame->forget();
}

TEST(FrameDrawing, DrawsVisibleIntersectingViewsInOrderWithTheirClips)
{
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    // With a transparent background the frame records no call of its own, so the calls counted
    // below come from the views.
    frame->setBackgroundColor(kTransparentCColor);
    auto* below = new FillView(CRect(0, 0, 50, 50), kRedCColor);
    auto* above = new FillView(CRect(40, 40, 90, 90), kBlueCColor);
    auto* hidden = new FillView(CRect(0, 0, 100, 100), kGreenCColor);
    auto* away = new FillView(CRect(80, 0, 100, 20), kGreenCColor);
    frame->addView(below);
    frame->addView(above);
    frame->addView(hidden);
    frame->addView(away);
    hidden->setVisible(false);

    RecordingContext context;
    // Each clip is the view's rectangle cut to the update area: 0 to 50 with 30 to 60 gives 30 to
    // 50, and 40 to 90 gives 40 to 60. The view at 80,0 misses the area altogether. Recorded
    // rectangles are the uncut ones.
    frame->drawRect(&context, CRect(30, 30, 60, 60));
    ASSERT_EQ(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[0], "rect 0,0,50,50 style 1");
    EXPECT_EQ(describe(context.clips[0]), "30,30,50,50");
    EXPECT_EQ(context.calls[1], "rect 40,40,90,90 style 1");
    EXPECT_EQ(describe(context.clips[1]), "40,40,60,60");
    EXPECT_EQ(hidden->draws + away->draws, 0);
    frame->forget();
}

TEST(FrameDrawing, NestedContainersMoveTheirChildrensOrigin)
{
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    frame->setBackgroundColor(kTransparentCColor);
    auto* box = new CViewContainer(CRect(10, 10, 60, 60));
    box->setBackgroundColor(kTransparentCColor);
    auto* inner = new FillView(CRect(5, 5, 15, 15), kRedCColor);
    // The inner view is added before the box joins the frame, so attaching the box must reach down
    // to the views it already holds.
    box->addView(inner);
    frame->addView(box);
    EXPECT_TRUE(inner->isAttached());
    EXPECT_EQ(inner->getFrame(), frame);
    // Subtracting the box's origin turns 16,16 into 6,6, inside the inner view's 5 to 15. With
    // false the search stops at the frame's direct child; 30,30 becomes 20,20, which hits just the
    // box.
    EXPECT_EQ(frame->getViewAt(CPoint(16, 16), true), inner);
    EXPECT_EQ(frame->getViewAt(CPoint(16, 16), false), box);
    EXPECT_EQ(frame->getViewAt(CPoint(30, 30), true), box);

    RecordingContext context;
    frame->drawRect(&context, CRect(0, 0, 100, 100));
    ASSERT_EQ(context.calls.size(), 1u);
    // The container's origin 10,10 is added to the child's 5,5, so drawing and hit testing agree
    // on 15,15.
    EXPECT_EQ(context.calls[0], "rect 15,15,25,25 style 1");
    EXPECT_EQ(describe(context.clips[0]), "15,15,25,25");
    frame->forget();
}

TEST(FrameDrawing, IdleCleansDirtyViews)
{
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    auto* view = new FillView(CRect(0, 0, 10, 10), kRedCColor);
    frame->addView(view);
    // Marked after attaching, so the result does not depend on the state addView leaves.
    view->setDirty(true);
    frame->idle();
    EXPECT_FALSE(view->isDirty());
    frame->forget();
}

TEST(CairoPrimitives, TextIsDrawnInTheFontColourFromItsBaseline)
{
    Canvas canvas(60, 30);
    CCairoDrawContext context(canvas.surface);
    context.setFont(kNormalFontBig);
    context.setFontColor(kRedCColor);
    const CCoord one = context.getStringWidth("W");
    EXPECT_GT(one, 0);
    // Widths are compared with each other instead of with fixed numbers, so the test holds for
    // whatever font is installed.
    EXPECT_NEAR(context.getStringWidth("WW"), 2 * one, 0.01);
    // The point is the left end of the baseline, not the top corner of the text.
    context.drawString("WW", CPoint(5, 20));
    context.flush();
    // Capital letters stand on the baseline: ink above it, none below it.
    bool inkAbove = false, inkBelow = false;
    // Rows 20 and 21 are left out, so blending at the baseline itself does not matter. Above, a
    // pixel counts as ink when its red passes 128; below, the slightest trace counts.
    for (int x = 0; x < 60; ++x)
    {
        for (int y = 8; y < 20; ++y)
            inkAbove |= (canvas.pixel(x, y) >> 16 & 0xff) > 128;
        for (int y = 22; y < 30; ++y)
            inkBelow |= canvas.pixel(x, y) != 0;
    }
    EXPECT_TRUE(inkAbove);
    EXPECT_FALSE(inkBelow);
    EXPECT_EQ(canvas.pixel(2, 15), 0u); // nothing before the start point
}
