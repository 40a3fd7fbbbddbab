// Range sliders: the two handles' places on the track, drags of either end with the values
// sent under their tags, the overlap, sliders without pictures or without room, and copies.
#include "support.h"

#include "controls/CRangeSlider.h"

#include "vstgui/cairobitmap.h"

#include <cmath>
#include <utility>

using namespace controls_test;

namespace
{

constexpr int32 kMinTag = 40;
constexpr int32 kMaxTag = 41;

class Slider : public CHorizontalRangeSlider
{
  public:
    using CHorizontalRangeSlider::CHorizontalRangeSlider;
    using CHorizontalRangeSlider::handles;
    using CHorizontalRangeSlider::maxHandle;
    using CHorizontalRangeSlider::minHandle;
    using CHorizontalRangeSlider::xTravel;
    CLASS_METHODS(Slider, CHorizontalRangeSlider)
};

// A handle picture painted in one colour, with a dark one-pixel frame.
CBitmap* paintedHandle(int width, int height, const CColor& colour)
{
    auto* bitmap = new CBitmap(width, height);
    auto* pixels = dynamic_cast<CairoBitmap*>(bitmap->getPlatformBitmap());
    CCairoDrawContext context(pixels->getSurface());
    context.setFillColor(colour);
    context.setFrameColor(kBlackCColor);
    context.drawRect(CRect(0, 0, width, height), kDrawFilledAndStroked);
    return bitmap;
}

CRect handleRect(const Slider& slider, int32 tag)
{
    CRect r;
    slider.getHandleRectForTag(tag, r);
    return r;
}

// A 200 x 20 slider at the frame's origin with two 10 x 20 handles, listened to and wired
// to the controller.
class RangeSliderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        minPicture = paintedHandle(10, 20, kBlueCColor);
        maxPicture = paintedHandle(10, 20, kRedCColor);
        slider = new Slider(CRect(0, 0, 200, 20), &listener, kMinTag, kMaxTag, nullptr, minPicture,
                            maxPicture);
        setup.frame()->addView(slider);
    }
    void TearDown() override
    {
        minPicture->forget();
        maxPicture->forget();
    }
    Sent sent() const { return sentValues(*setup.controller); }

    ControllerWithEditor setup;
    RecordingListener listener;
    CBitmap* minPicture{nullptr};
    CBitmap* maxPicture{nullptr};
    Slider* slider{nullptr};
};

} // namespace

TEST_F(RangeSliderTest, HandlesShareTheTrackSideBySide)
{
    EXPECT_EQ(slider->xTravel, 180);
    EXPECT_EQ(slider->getTag(), kMinTag + 500);
    ASSERT_EQ(slider->handles.size(), 2u);
    EXPECT_EQ(slider->handles.front(), slider->minHandle);
    EXPECT_EQ(slider->maxHandle->bitmap, maxPicture);
    struct Case
    {
        float value;
        const char* minRect;
        const char* maxRect;
    };
    constexpr Case cases[] = {
        {0.f, "0,0,10,20", "9,0,19,20"},
        {0.5f, "90,0,100,20", "99,0,109,20"},
        {1.f, "180,0,190,20", "189,0,199,20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        slider->setValueForTag(kMinTag, c.value);
        slider->setValueForTag(kMaxTag, c.value);
        slider->minHandle->setY(0.7f); // y plays no part
        EXPECT_EQ(describe(handleRect(*slider, kMinTag)), c.minRect);
        EXPECT_EQ(describe(handleRect(*slider, kMaxTag)), c.maxRect);
    }
    EXPECT_EQ(slider->getTags(), (std::set<int32>{0, kMinTag, kMaxTag}));
    for (const char* name : {"CHorizontalRangeSlider", "CRangeSlider", "CMultiXYControl",
                             "CQMControl", "CControl", "CView", "CBaseObject"})
        EXPECT_TRUE(slider->isTypeOf(name)) << name;
}

TEST_F(RangeSliderTest, EitherEndIsDraggedAndReportedUnderItsTag)
{
    // A press on the maximum handle moves nothing.
    mouseDown(setup.frame(), 15, 10);
    EXPECT_TRUE(sent().empty());
    mouseMoved(setup.frame(), 33, 4); // 18 pixels right; the vertical part is ignored
    mouseUp(setup.frame(), 33, 4);
    EXPECT_EQ(sent(), (Sent{{kMaxTag, 0.1f}}));
    EXPECT_EQ(slider->getValueForTag(kMaxTag), 0.1f);
    EXPECT_EQ(slider->getValueForTag(kMinTag), 0.f);
    EXPECT_EQ(slider->maxHandle->y, 0.f);
    // The edit covers the handle's x tag and its y tag 0; the z tag is none.
    EXPECT_EQ(setup.handler.log,
              (std::vector<std::string>{"begin 41", "begin 0", "end 41", "end 0"}));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 540", "end 540"}));

    // The minimum handle, to the far right: clamped at 1, past the maximum handle.
    setup.controller->received.clear();
    mouseDown(setup.frame(), 2, 10);
    mouseMoved(setup.frame(), 500, 10);
    mouseUp(setup.frame(), 500, 10);
    EXPECT_EQ(sent(), (Sent{{kMinTag, 1.f}}));
    EXPECT_EQ(describe(handleRect(*slider, kMinTag)), "180,0,190,20");
}

TEST_F(RangeSliderTest, WhereTheHandlesOverlapThePressTakesTheMaximum)
{
    EXPECT_EQ(slider->tagAtPoint(CPoint(9, 10)), kMinTag);
    EXPECT_EQ(slider->tagAtPoint(CPoint(15, 10)), kMaxTag);
    EXPECT_EQ(slider->tagAtPoint(CPoint(100, 10)), -1);
    mouseDown(setup.frame(), 9, 10);
    mouseMoved(setup.frame(), 27, 10);
    mouseUp(setup.frame(), 27, 10);
    EXPECT_EQ(sent(), (Sent{{kMaxTag, 0.1f}}));
}

TEST_F(RangeSliderTest, LinkedEndsMoveTogether)
{
    slider->setLink(kMinTag, kMaxTag, 1);
    slider->setValueForTag(kMaxTag, 0.5f);
    mouseDown(setup.frame(), 5, 10);
    mouseMoved(setup.frame(), 500, 10);
    mouseUp(setup.frame(), 500, 10);
    // The maximum reaches 1 first and holds the minimum back.
    EXPECT_EQ(slider->getValueForTag(kMaxTag), 1.f);
    EXPECT_EQ(slider->getValueForTag(kMinTag), 0.5f);
}

TEST(RangeSlider, WithoutPicturesOrRoomItStaysUsableAndSendsNoNaN)
{
    ControllerWithEditor setup;
    RecordingListener listener;
    // No pictures at all: two handles without size, on the whole width.
    auto* bare = new Slider(CRect(0, 0, 100, 20), &listener, kMinTag, kMaxTag, nullptr, nullptr);
    setup.frame()->addView(bare);
    ASSERT_EQ(bare->handles.size(), 2u);
    EXPECT_EQ(bare->xTravel, 100);
    bare->setValueForTag(kMaxTag, 0.5f);
    EXPECT_EQ(bare->getValueForTag(kMaxTag), 0.5f);
    EXPECT_EQ(describe(handleRect(*bare, kMaxTag)), "49,0,49,0");
    EXPECT_EQ(bare->tagAtPoint(CPoint(0, 0)), kMinTag);
    PictureRecorder context;
    bare->draw(&context);
    EXPECT_TRUE(context.pictures.empty());

    // Only a maximum picture: the minimum handle has none and no size.
    auto* picture = new CBitmap(10, 20);
    auto* maxOnly = new Slider(CRect(0, 30, 100, 50), &listener, 50, 51, nullptr, nullptr, picture);
    setup.frame()->addView(maxOnly);
    EXPECT_EQ(maxOnly->maxHandle->bitmap, picture);
    EXPECT_EQ(maxOnly->minHandle->bitmap, nullptr);

    // Narrower than its two handles: no travel, so drags move and send nothing.
    auto* narrow = new Slider(CRect(0, 60, 15, 80), &listener, 60, 61, nullptr, picture);
    picture->forget();
    setup.frame()->addView(narrow);
    EXPECT_EQ(narrow->xTravel, -5);
    mouseDown(setup.frame(), 12, 70);
    mouseMoved(setup.frame(), 100, 70);
    mouseUp(setup.frame(), 100, 70);
    EXPECT_EQ(narrow->getValueForTag(61), 0.f);

    // The bare slider's point-sized maximum handle can still be grabbed and dragged.
    mouseDown(setup.frame(), 49, 0);
    mouseMoved(setup.frame(), 59, 0);
    mouseUp(setup.frame(), 59, 0);
    EXPECT_EQ(bare->getValueForTag(kMaxTag), 0.6f);
    for (const auto& [tag, value] : sentValues(*setup.controller))
        EXPECT_FALSE(std::isnan(value)) << tag;
    EXPECT_EQ(sentValues(*setup.controller), (Sent{{kMaxTag, 0.6f}}));
}

TEST(RangeSlider, ACopyHasItsOwnEnds)
{
    auto* picture = new CBitmap(10, 20);
    auto* original = new Slider(CRect(0, 0, 200, 20), nullptr, kMinTag, kMaxTag, nullptr, picture);
    picture->forget();
    original->setValueForTag(kMaxTag, 0.75f);
    auto* copy = static_cast<Slider*>(original->newCopy());
    EXPECT_NE(copy->minHandle, original->minHandle);
    EXPECT_NE(copy->maxHandle, original->maxHandle);
    EXPECT_EQ(copy->minHandle, copy->handles.front());
    EXPECT_EQ(copy->maxHandle, copy->handles.back());
    EXPECT_EQ(copy->xTravel, 180);
    original->forget();
    EXPECT_EQ(describe(handleRect(*copy, kMaxTag)), "144,0,154,20");
    copy->forget();
}

// The slider as drawn on a cairo image surface, with its handle pictures made here.
TEST_F(RangeSliderTest, RendersBothEndsOnACairoSurface)
{
    slider->setValueForTag(kMinTag, 0.25f);
    slider->setValueForTag(kMaxTag, 0.75f);
    Canvas canvas(200, 20);
    {
        CCairoDrawContext context(canvas.surface);
        slider->draw(&context);
    }
    keepRender(canvas, "rangeslider");
    EXPECT_EQ(canvas.pixel(49, 10), argb(255, 0, 0, 255));  // minimum: 45 .. 55
    EXPECT_EQ(canvas.pixel(149, 10), argb(255, 255, 0, 0)); // maximum: 144 .. 154
    EXPECT_EQ(canvas.pixel(100, 10), 0u);                   // the track between them
    EXPECT_FALSE(slider->isDirty());
}
