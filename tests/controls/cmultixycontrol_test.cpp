// The multi-handle XY pad: handle geometry, values by tag, drags under mouse sequences (grab,
// clamp, linked followers, the held-back move) with the values sent per tag and the edit
// gesture around them, copies, and drawing.
#include "support.h"

#include "controls/CMultiXYControl.h"

#include <cmath>
#include <utility>

using namespace controls_test;

namespace
{

using Handle = CMultiXYControl::CSliderHandle;
// The pad with its fields open to the tests.
class Pad : public CMultiXYControl
{
  public:
    using CMultiXYControl::activeHandle;
    using CMultiXYControl::CMultiXYControl;
    using CMultiXYControl::grabOffset;
    using CMultiXYControl::handleLinks;
    using CMultiXYControl::handles;
    using CMultiXYControl::xTravel;
    using CMultiXYControl::yTravel;
    // Handles are numbered in the order they were added. The index is not checked, so it must be
    // below the number of handles.
    Handle* at(size_t index) const { return *std::next(handles.begin(), index); }
    // Supplies a newCopy that makes a Pad, which is what allows the copy test to cast the result
    // back to Pad.
    CLASS_METHODS(Pad, CMultiXYControl)
};

// The same opening for the pad whose handles are drawn as shapes instead of bitmaps.
class VectorPad : public CVMultiXYControl
{
  public:
    using CVMultiXYControl::CVMultiXYControl;
    using CVMultiXYControl::handles;
    using CVMultiXYControl::xTravel;
    using CVMultiXYControl::yTravel;
};

// Keeps each line with the style it was drawn in, and each ellipse with its colours.
class StyleRecorder : public PictureRecorder
{
  public:
    // Style and width are read at the moment of the call, because the context's state may be
    // changed again before the test looks at it. The entries run parallel to the recorded lines.
    void lineTo(const CPoint& p) override
    {
        styles.push_back(getLineStyle() == kLineOnOffDash ? "dashed" : "solid");
        widths.push_back(getLineWidth());
        PictureRecorder::lineTo(p);
    }
    void drawEllipse(const CRect& r, const CDrawStyle style) override
    {
        ellipseFrames.push_back(getFrameColor());
        ellipseWidths.push_back(getLineWidth());
        PictureRecorder::drawEllipse(r, style);
    }
    std::vector<std::string> styles;
    std::vector<CCoord> widths;
    std::vector<CColor> ellipseFrames;
    std::vector<CCoord> ellipseWidths;
};

// A press, one move and the release.
void drag(CFrame* frame, CCoord fromX, CCoord fromY, CCoord toX, CCoord toY)
{
    // The release is at the same point as the move, so the one move accounts for the whole change.
    mouseDown(frame, fromX, fromY);
    mouseMoved(frame, toX, toY);
    mouseUp(frame, toX, toY);
}

// A 200 x 100 pad at the frame's origin with a 20 x 20 handle carrying the first filter's
// tags (26 frequency, 27 resonance, 28 grab), listened to and wired to the controller.
class PadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        handleBitmap = new CBitmap(20, 20);
        // The handle takes its size from the bitmap. That leaves 200 - 20 = 180 of horizontal
        // travel and 100 - 20 = 80 of vertical travel, on which the pixel numbers in these tests
        // rest.
        pad = new Pad(CRect(0, 0, 200, 100), &listener, 26, 27, 28, nullptr, handleBitmap);
        setup.frame()->addView(pad);
    }
    // Drops only the fixture's reference; the pad belongs to the frame and goes with it.
    void TearDown() override { handleBitmap->forget(); }

    Handle* first() const { return pad->at(0); }
    Sent sent() const { return sentValues(*setup.controller); }
    // Sets the stored position directly, with y measured from the top. The value under the y tag
    // is then 1 - y: placing y at 0.25 makes it 0.75.
    void place(Handle* h, float x, float y)
    {
        h->setX(x);
        h->setY(y);
    }
    // This member hides the free function of the same name, so the call inside has to be
    // qualified.
    void drag(CCoord fromX, CCoord fromY, CCoord toX, CCoord toY)
    {
        ::drag(setup.frame(), fromX, fromY, toX, toY);
    }

    ControllerWithEditor setup;
    RecordingListener listener;
    CBitmap* handleBitmap{nullptr};
    Pad* pad{nullptr};
};

} // namespace

TEST_F(PadTest, HandleGeometryFollowsTheTravelAndTheTopBasedY)
{
    EXPECT_EQ(pad->xTravel, 180);
    EXPECT_EQ(pad->yTravel, 80);
    // The pad's own tag is the first handle's x tag plus 500, which keeps it apart from the tags
    // of the values.
    EXPECT_EQ(pad->getTag(), 526);
    pad->setValueForTag(26, 0.5f);
    pad->setValueForTag(27, 0.75f);
    // The y tag stores 1 - 0.75. The handle's corner is then at 0.5 * 180 = 90 and 0.25 * 80 = 20,
    // and its centre 10 further each way.
    EXPECT_EQ(first()->y, 0.25f);
    CRect r;
    pad->getHandleRect(first(), r);
    EXPECT_EQ(describe(r), "90,20,110,40");
    CPoint centre;
    pad->getHandleCenter(first(), centre);
    EXPECT_EQ(centre, CPoint(100, 30));
    CRect byTag;
    pad->getHandleRectForTag(28, byTag);
    // The grab tag finds the same handle as the x and y tags do.
    EXPECT_EQ(byTag, r);
    EXPECT_EQ(pad->getValueForTag(27), 0.75f);

    // Value 0 and 1 put the handle's edges on the pad's edges, wherever the pad sits.
    pad->setViewSize(CRect(50, 30, 250, 130));
    place(first(), 0, 0);
    pad->getHandleRect(first(), r);
    EXPECT_EQ(describe(r), "50,30,70,50");
    // The view moved but kept its size, so the travel is unchanged: 50 + 180 = 230 and 30 + 80 =
    // 110.
    place(first(), 1, 1);
    pad->getHandleRect(first(), r);
    EXPECT_EQ(describe(r), "230,110,250,130");
}

TEST(MultiXYControl, TagsNamesAndTheVectorPadsFirstHandle)
{
    auto* bitmap = new CBitmap(10, 10);
    auto* pad = new Pad(CRect(0, 0, 100, 100), nullptr, 32, 0, -1, nullptr, bitmap);
    pad->addHandle(40, 41, 42);
    EXPECT_EQ(pad->getTag(), 532);
    EXPECT_FALSE(pad->hasTag(0)); // even though the first handle's y tag is 0
    EXPECT_TRUE(pad->hasTag(41));
    EXPECT_FALSE(pad->hasTag(-1)); // a negative tag is no value
    // The set does list tag 0, which hasTag denies, but leaves out the negative one.
    EXPECT_EQ(pad->getTags(), (std::set<int32>{0, 32, 40, 41, 42}));
    EXPECT_EQ(pad->at(1)->bitmap, bitmap); // the first handle's picture
    // One reference is the test's and each of the two handles holds one.
    EXPECT_EQ(bitmap->getNbReference(), 3);
    for (const char* name : {"CMultiXYControl", "CQMControl", "CControl", "CView", "CBaseObject"})
        EXPECT_TRUE(pad->isTypeOf(name)) << name;
    EXPECT_EQ(pad->previousHandle(pad->at(1)), pad->at(0));
    EXPECT_EQ(pad->previousHandle(pad->at(0)), nullptr);
    pad->replaceTag(41, 43);
    EXPECT_EQ(pad->at(1)->tagY, 43);
    // This pad was never put in a frame, so the test releases it. Its handles give back their
    // references with it, leaving just the test's.
    pad->forget();
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->forget();

    VectorPad vector(CRect(0, 0, 427, 136), nullptr, 32, 33, 34);
    ASSERT_EQ(vector.handles.size(), 1u);
    const double side = 427 * static_cast<double>(0.1f); // 42.7000006...
    EXPECT_NEAR(side, 42.7000006, 1e-7);
    EXPECT_EQ(vector.handles.front()->getWidth(), side);
    // The side is a tenth of the pad's width in both directions, so handles are square even though
    // the pad is only 136 high. The comparison is exact because the expected side uses the same
    // float factor.
    EXPECT_EQ(vector.handles.front()->getHeight(), side);
    EXPECT_EQ(vector.xTravel, 427 - side);
    EXPECT_EQ(vector.yTravel, 136 - side);
    auto* added = vector.addVectorHandle(1, 2, 3);
    // A handle added later has no size until setSize is called.
    EXPECT_EQ(added->getWidth(), 0);
    EXPECT_EQ(vector.handles.back(), added);
}

TEST_F(PadTest, ValuesComeInByTagWithoutAMessageAndMarkOnlyChanges)
{
    pad->setDirty(false);
    pad->setValueForTag(27, 0.25f);
    EXPECT_EQ(first()->y, 0.75f);
    EXPECT_TRUE(pad->isDirty());
    pad->setDirty(false);
    // Setting the value already held must leave the pad clean, otherwise each repeated update
    // would cause a redraw.
    pad->setValueForTag(27, 0.25f);
    EXPECT_FALSE(pad->isDirty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(PadTest, TagsNoHandleCarriesChangeNothing)
{
    pad->setValueForTag(26, 0.5f);
    pad->setDirty(false);
    // Each call in the loop has to leave its target alone: the value reads 0, the rectangle keeps
    // what the caller put in, and a link with either end unknown is not made. The 0.5 set before
    // would show a stray write.
    for (int32 tag : {99, -1, 0})
    {
        SCOPED_TRACE(tag);
        pad->setValueForTag(tag, 0.9f);
        EXPECT_FALSE(pad->isDirty());
        EXPECT_EQ(pad->getValueForTag(tag), 0.f);
        CRect untouched(1, 2, 3, 4);
        pad->getHandleRectForTag(tag, untouched);
        EXPECT_EQ(untouched, CRect(1, 2, 3, 4));
        pad->setLink(26, tag, 1);
        pad->setLink(tag, 26, 1);
        EXPECT_TRUE(pad->handleLinks.empty());
        pad->replaceTag(tag, 50);
        EXPECT_EQ(pad->getTags(), (std::set<int32>{26, 27, 28}));
    }
    EXPECT_EQ(first()->x, 0.5f);
}

TEST_F(PadTest, DragSendsTheMovedValueInsideTheEditOfTheHandlesTags)
{
    place(first(), 0.5f, 0.25f);
    mouseDown(setup.frame(), 95, 25);
    EXPECT_EQ(pad->activeHandle, first());
    // The handle covers 90..110 and 20..40, so its corner lies 5 left of and 5 above the press.
    // Keeping this offset stops the handle from jumping to the pointer.
    EXPECT_EQ(pad->grabOffset, CPoint(-5, -5));
    EXPECT_EQ(first()->z, 1.f);
    EXPECT_TRUE(sent().empty()); // the press alone moves nothing
    EXPECT_EQ(setup.frame()->getFocusView(), pad);

    // The corner goes to 140 - 5 = 135, and 135 / 180 is 0.75. The pointer's y is unchanged, so
    // only tag 26 is sent.
    mouseMoved(setup.frame(), 140, 25);
    EXPECT_EQ(first()->x, 0.75f);
    EXPECT_EQ(first()->y, 0.25f);
    mouseUp(setup.frame(), 140, 25);

    EXPECT_EQ(sent(), (Sent{{26, 0.75f}}));
    EXPECT_EQ(setup.controller->getParamNormalized(Vst::kFrequency1Id), 0.75);
    // The gesture covers all three tags of the handle, including the y and grab tags, whose values
    // are not sent in this drag.
    EXPECT_EQ(setup.handler.log,
              (std::vector<std::string>{"begin 26", "begin 27", "begin 28", "perform 0", "end 26",
                                        "end 27", "end 28"}));
    // The listener hears of the gesture under the pad's own tag instead of the handle's tags.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 526", "end 526"}));
    EXPECT_TRUE(listener.values.empty()); // values never go through the listener
    // z is 1 just while the handle is held.
    EXPECT_EQ(first()->z, 0.f);
    EXPECT_EQ(pad->activeHandle, nullptr);

    // A vertical move reports the resonance as 1 - y, growing upward.
    drag(145, 30, 145, 10);
    // The grab offset is -10 here, so the pointer at 10 puts the handle's top at 0.
    EXPECT_EQ(first()->y, 0.f);
    EXPECT_EQ(sent().back(), (std::pair<int32, float>{27, 1.f}));
}

TEST_F(PadTest, DragsBeyondThePadClampAtTheEdges)
{
    struct Case
    {
        CCoord toX, toY;
        float x, y;
    };
    // From the middle (handle 90..110, 40..60), grabbed at its centre.
    constexpr Case cases[] = {
        {900, 50, 1.f, 0.5f},   {-900, 50, 0.f, 0.5f}, {100, 900, 0.5f, 1.f},
        {100, -900, 0.5f, 0.f}, {900, 900, 1.f, 1.f},  {-50, -50, 0.f, 0.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(describe(CRect(c.toX, c.toY)));
        place(first(), 0.5f, 0.5f);
        // The controller is shared by the cases, so what earlier drags sent must be dropped.
        setup.controller->received.clear();
        drag(100, 50, c.toX, c.toY);
        EXPECT_EQ(first()->x, c.x);
        EXPECT_EQ(first()->y, c.y);
        Sent expected;
        // An axis that ends where it began sends nothing. With the pointer at y 50 the corner is
        // at 50 - 10 = 40, and 40 / 80 is exactly the starting 0.5.
        if (c.x != 0.5f)
            expected.emplace_back(26, c.x);
        if (c.y != 0.5f)
            expected.emplace_back(27, 1.f - c.y);
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(PadTest, PressesThatMissOrUseAnotherButtonAreNotHandled)
{
    place(first(), 0.5f, 0.5f);
    EXPECT_EQ(mouseDown(setup.frame(), 10, 10), kMouseEventNotHandled);
    EXPECT_EQ(mouseDown(setup.frame(), 100, 50, kRButton), kMouseEventNotHandled);
    // Edges of the handle belong to it.
    CPoint edge(110, 60);
    // The right and bottom edges count as inside, although a drawn rectangle would exclude them.
    EXPECT_TRUE(pad->hitTestHandle(first(), edge));
    EXPECT_TRUE(setup.handler.log.empty());
    EXPECT_EQ(pad->activeHandle, nullptr);
}

TEST_F(PadTest, MovesAndReleasesWithoutAGrabbedHandleDoNothing)
{
    place(first(), 0.5f, 0.5f);
    CPoint where(150, 50);
    // Called on the pad directly, as the frame need not pass on moves that follow no press. The
    // answer is handled even though nothing is grabbed.
    EXPECT_EQ(pad->onMouseMoved(where, kLButton), kMouseEventHandled);
    EXPECT_EQ(pad->onMouseUp(where, kLButton), kMouseEventHandled);
    // After a press that hit nothing, too.
    CPoint miss(10, 10);
    // A missed press must leave no active handle behind for the next move to drag.
    pad->onMouseDown(miss, kLButton);
    pad->onMouseMoved(where, kLButton);
    pad->onMouseUp(where, kLButton);
    EXPECT_EQ(first()->x, 0.5f);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(setup.handler.log.empty());
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(PadTest, TheTopmostHandleIsDraggedAndTheFirstIsFound)
{
    pad->addHandle(29, 30, 31);
    pad->addHandle(32, 33, 34);
    for (size_t i = 0; i < 3; ++i)
        place(pad->at(i), 0.5f, 0.5f);
    int32 tagX = -9, tagY = -9;
    // The search runs from the first handle, while a press takes the last one added, which is
    // drawn on top. With all three in one place they give different answers.
    EXPECT_TRUE(pad->findHandleAt(CPoint(100, 50), &tagX, &tagY));
    EXPECT_EQ(tagX, 26);
    EXPECT_EQ(tagY, 27);
    EXPECT_FALSE(pad->findHandleAt(CPoint(10, 10), &tagX, &tagY));
    // A search that finds nothing leaves the caller's tags as they were.
    EXPECT_EQ(tagX, 26);

    drag(100, 50, 118, 50);
    // 18 pixels of 180 are 0.1, and the two handles below do not move.
    EXPECT_EQ(pad->at(2)->x, 0.6f);
    EXPECT_EQ(pad->at(0)->x, 0.5f);
    EXPECT_EQ(sent(), (Sent{{32, 0.6f}}));
}

TEST_F(PadTest, LinkedPartnersFollowByTypeAndHoldTheMoveBackAtTheEdge)
{
    struct Case
    {
        int32 type;
        float activeX, partnerX;
    };
    // A at 0.5 dragged to 0.8, its partner B at 0.9.
    constexpr Case cases[] = {
        {1, 0.6f, 1.f}, {2, 0.6f, 1.f}, {3, 0.8f, 0.9f}, {4, 0.8f, 0.9f}, {7, 0.6f, 1.f}};
    pad->addHandle(29, 30, 31);
    Handle* a = first();
    Handle* b = pad->at(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Setting the link again replaces the previous one, so each round has a single link of the
        // type under test.
        pad->setLink(26, 29, c.type);
        place(a, 0.5f, 0.f);
        place(b, 0.9f, 0.75f);
        // The move asks for +0.3, but B at 0.9 has room for 0.1. Types 1, 2 and 7 therefore stop A
        // at 0.6 with B at 1, while types 3 and 4 let A reach 0.8 and leave B where it was.
        drag(95, 5, 95 + 0.3 * 180, 5);
        EXPECT_FLOAT_EQ(a->x, c.activeX);
        EXPECT_FLOAT_EQ(b->x, c.partnerX);
        EXPECT_EQ(b->y, 0.75f);
    }
    // The link is directional: dragging B leaves A alone.
    pad->setLink(26, 29, 1);
    place(a, 0.5f, 0.f);
    place(b, 0.2f, 0.75f);
    // B's handle starts at 0.2 * 180 = 36, and 36 pixels more make 0.4.
    drag(41, 65, 77, 65);
    EXPECT_FLOAT_EQ(b->x, 0.4f);
    EXPECT_EQ(a->x, 0.5f);
}

TEST_F(PadTest, FollowersReportTheirValuesOnlyWhenAskedTo)
{
    pad->addHandle(29, 30, 31);
    pad->setLink(26, 29, 1);
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on);
        pad->setSendMessages(on);
        place(first(), 0.5f, 0.5f);
        // B covers 45..65, clear of the press at 100, so only the first handle can be grabbed.
        place(pad->at(1), 0.25f, 0.5f);
        setup.controller->received.clear();
        drag(100, 50, 118, 42); // +0.1 in x, -0.1 in y
        Sent expected;
        if (on)
            expected = {{29, 0.35f}, {30, 0.6f}};
        // The dragged handle reports in both rounds, and after its followers. Its y went from 0.5
        // to 0.4, which is reported as 0.6.
        expected.emplace_back(26, 0.6f);
        expected.emplace_back(27, 0.6f);
        ASSERT_EQ(sent().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(sent()[i].first, expected[i].first);
            EXPECT_FLOAT_EQ(sent()[i].second, expected[i].second);
        }
    }
}

TEST_F(PadTest, PartnersThatCannotAllFitHoldTheMoveWithoutHanging)
{
    pad->addHandle(29, 30, 31);
    pad->addHandle(32, 33, 34);
    pad->setLink(26, 29, 1);
    pad->setLink(26, 32, 2);
    place(first(), 0.5f, 0.5f);
    // Stored unclamped from outside: 1.3 apart, so no common move keeps both inside.
    pad->setValueForTag(29, 1.2f);
    pad->setValueForTag(32, -0.1f);
    pad->at(1)->setY(0.5f);
    pad->at(2)->setY(0.5f);
    // The move asks for +0.2 on both axes. In x the partner at 1.2 would need at least -0.2 to get
    // back inside and the one at -0.1 at least +0.1, so the move is given up and x stays for all
    // three. Each axis is settled on its own.
    drag(100, 50, 136, 66);
    EXPECT_EQ(first()->x, 0.5f);
    EXPECT_EQ(pad->at(1)->x, 1.2f);
    EXPECT_EQ(pad->at(2)->x, -0.1f);
    // y had room for both, so it moved: +0.2 down.
    EXPECT_FLOAT_EQ(first()->y, 0.7f);
    EXPECT_FLOAT_EQ(pad->at(1)->y, 0.7f);
    // x did not change and followers do not report unless asked to, which leaves the one value.
    EXPECT_EQ(sent(), (Sent{{27, 1.f - first()->y}}));
}

TEST(MultiXYControl, APadNoLargerThanItsHandleNeverSendsNaN)
{
    ControllerWithEditor setup;
    RecordingListener listener;
    auto* bitmap = new CBitmap(20, 20);
    auto* pad = new Pad(CRect(0, 0, 20, 20), &listener, 26, 27, 28, nullptr, bitmap);
    auto* narrow = new Pad(CRect(100, 0, 110, 40), &listener, 29, 30, 31, nullptr, bitmap);
    // Both pads' handles hold the bitmap by now, so the test can let go of it.
    bitmap->forget();
    setup.frame()->addView(pad);
    setup.frame()->addView(narrow);
    EXPECT_EQ(pad->xTravel, 0);
    // The handle is wider than this pad, so the travel is negative. A position cannot be found by
    // dividing by a travel of 0 or less, and x has to stay at 0.
    EXPECT_EQ(narrow->xTravel, -10);

    drag(setup.frame(), 10, 10, 60, 60);
    EXPECT_EQ(pad->getValueForTag(26), 0.f);
    // y stays at 0 as well, and the y tag reads 1 - 0.
    EXPECT_EQ(pad->getValueForTag(27), 1.f);
    // The narrow pad still travels vertically.
    drag(setup.frame(), 105, 5, 130, 15);
    EXPECT_EQ(narrow->getValueForTag(29), 0.f);
    // The vertical travel is 40 - 20 = 20, so 10 pixels make 0.5.
    EXPECT_EQ(narrow->getValueForTag(30), 0.5f);
    for (const auto& [tag, value] : sentValues(*setup.controller))
        EXPECT_FALSE(std::isnan(value)) << tag;
    // The three axes without travel send nothing at all.
    EXPECT_EQ(sentValues(*setup.controller), (Sent{{30, 0.5f}}));
}

TEST(MultiXYControl, ACopyOwnsItsHandlesAndLinks)
{
    auto* bitmap = new CBitmap(10, 10);
    auto* original = new Pad(CRect(0, 0, 100, 100), nullptr, 26, 27, 28, nullptr, bitmap);
    bitmap->forget();
    auto* vector = new CVMultiXYControl::CVSliderHandle(29, 30, 31);
    vector->setSize(12);
    vector->setFrameColor(kRedCColor);
    // Put in the list directly, the handle now belongs to the pad, which deletes it with the
    // others. This gives the pad one handle of each kind.
    original->handles.push_back(vector);
    original->setLink(26, 29, 2);
    original->setValueForTag(26, 0.3f);

    auto* copy = static_cast<Pad*>(original->newCopy());
    ASSERT_EQ(copy->handles.size(), 2u);
    EXPECT_NE(copy->at(0), original->at(0));
    EXPECT_NE(copy->at(1), original->at(1));
    EXPECT_EQ(copy->getValueForTag(26), 0.3f);
    EXPECT_EQ(copy->at(0)->bitmap, original->at(0)->bitmap);
    // The copy must keep the handle's real class; copied as the base class it would lose its
    // colours and size.
    auto* copiedVector = dynamic_cast<CVMultiXYControl::CVSliderHandle*>(copy->at(1));
    ASSERT_NE(copiedVector, nullptr);
    EXPECT_EQ(copiedVector->frameColor, kRedCColor);
    EXPECT_EQ(copiedVector->getWidth(), 12);
    ASSERT_EQ(copy->handleLinks.size(), 1u);
    // Links are held by handle pointer, so the copy's key and partner have to be translated to its
    // own handles. Pointers taken over unchanged would dangle once the original is gone.
    EXPECT_EQ(copy->handleLinks.begin()->first, copy->at(0));
    EXPECT_EQ(copy->handleLinks.begin()->second.front().partner, copy->at(1));
    EXPECT_EQ(copy->handleLinks.begin()->second.front().type, 2);

    // Each deletes its own handles; the sanitizer build catches any second delete.
    original->forget();
    // Used after the original is gone, so that any handle still shared would show.
    copy->setValueForTag(26, 0.6f);
    EXPECT_EQ(copy->getValueForTag(26), 0.6f);
    copy->forget();

    // A vector pad's copy keeps vector handles: it draws the same ellipse.
    auto* pad = new CVMultiXYControl(CRect(0, 0, 100, 100), nullptr, 1, 2, 3);
    pad->setValueForTag(1, 1.f);
    auto* padCopy = static_cast<CMultiXYControl*>(pad->newCopy());
    pad->forget();
    StyleRecorder context;
    padCopy->draw(&context);
    // The handle's side is 10, so value 1 puts its left edge at 90.
    EXPECT_EQ(context.calls, (std::vector<std::string>{"ellipse 90,0,100,10 style 0"}));
    padCopy->forget();
}

TEST(MultiXYControl, SetLinkReplacesAndTypeZeroRemoves)
{
    Pad pad(CRect(0, 0, 100, 100), nullptr, 1, 2, 3); // no picture: no first handle
    // Tags 1, 2 and 3 are carried from here on, and this becomes handle 0.
    pad.addHandle(1, 2, 3);
    pad.addHandle(4, 5, 6);
    pad.addHandle(7, 8, 9);
    pad.setDirty(false);
    pad.setLink(1, 4, 1);
    pad.setLink(1, 7, 3);
    pad.setLink(2, 6, 2); // by any of the handles' tags: replaces the link to the same partner
    EXPECT_TRUE(pad.isDirty());
    ASSERT_EQ(pad.handleLinks.size(), 1u);
    // A reference into the map: it ends with the entry, which the removals below take away, and
    // must not be used after them.
    const auto& links = pad.handleLinks[pad.at(0)];
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links.front().partner, pad.at(2));
    EXPECT_EQ(links.front().type, 3);
    // The replaced link moves to the back: the old entry is dropped and the new one appended, so
    // the link to handle 2 is now first.
    EXPECT_EQ(links.back().partner, pad.at(1));
    EXPECT_EQ(links.back().type, 2);
    pad.setLink(1, 4, 0);
    pad.setLink(1, 7, 0);
    // Removing a handle's last link also removes its key, so no empty list stays in the map.
    EXPECT_TRUE(pad.handleLinks.empty());
}

TEST(MultiXYControl, DrawsTheBackgroundThenTheLinksThenTheHandles)
{
    auto* background = new CBitmap(200, 100);
    auto* bitmap = new CBitmap(20, 20);
    Pad pad(CRect(10, 20, 210, 120), nullptr, 1, 2, 3, background, bitmap);
    background->forget();
    bitmap->forget();
    pad.addHandle(4, 5, 6);
    pad.addHandle(7, 8, 9);
    pad.addHandle(10, 11, 12);
    // Handle 1 goes to the right edge and handle 2 to the bottom edge, while handles 0 and 3 share
    // the top left corner. That is why the same bitmap rectangle appears twice below.
    pad.at(1)->setX(1.f);
    pad.at(2)->setY(1.f);
    pad.setLink(1, 4, 1);
    pad.setLink(1, 7, 4);
    pad.setLink(1, 10, 5); // no line
    // Type 0 with no link to remove adds nothing.
    pad.setLink(4, 7, 0);
    pad.setDirty(true);

    StyleRecorder context;
    pad.draw(&context);
    EXPECT_EQ(context.calls, (std::vector<std::string>{
                                 "bitmap 10,20,210,120 from 0,0 alpha 1",
                                 "line 20,29,200,29", // centres one pixel up
                                 "line 20,29,20,109",
                                 "bitmap 10,20,30,40 from 0,0 alpha 1",
                                 "bitmap 190,20,210,40 from 0,0 alpha 1",
                                 "bitmap 10,100,30,120 from 0,0 alpha 1",
                                 "bitmap 10,20,30,40 from 0,0 alpha 1",
                             }));
    // Type 1 is drawn solid and type 4 dashed. Type 5 leaves no entry because it draws no line.
    EXPECT_EQ(context.styles, (std::vector<std::string>{"solid", "dashed"}));
    EXPECT_EQ(context.widths, (std::vector<CCoord>{3, 3}));
    EXPECT_EQ(context.getFrameColor(), kWhiteCColor);
    EXPECT_EQ(context.getDrawMode(), kAntiAliasing);
    EXPECT_FALSE(pad.isDirty());
}

TEST(MultiXYControl, VectorHandlesAreStrokedEllipsesThatLeaveTheContextAsItWas)
{
    VectorPad pad(CRect(0, 0, 100, 100), nullptr, 1, 2, 3);
    auto* handle = static_cast<CVMultiXYControl::CVSliderHandle*>(pad.handles.front());
    handle->setFrameColor(kRedCColor);
    // The ellipse is only stroked, so this colour must not show up in what is drawn.
    handle->setFillColor(kBlueCColor);
    handle->lineWidth = 4;
    pad.setLineColor(kGreenCColor);
    StyleRecorder context;
    pad.draw(&context);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"ellipse 0,0,10,10 style 0"}));
    EXPECT_EQ(context.ellipseFrames, (std::vector<CColor>{kRedCColor}));
    EXPECT_EQ(context.ellipseWidths, (std::vector<CCoord>{4}));
    // The pad sets its line colour and width 3 before the handles. The handle draws in red at
    // width 4 and then puts both back, so the next handle starts from the pad's settings.
    EXPECT_EQ(context.getFrameColor(), kGreenCColor);
    EXPECT_EQ(context.getLineWidth(), 3);
}

// The pad as a user sees it, on a cairo image surface: a link between two vector handles
// over a dark background. The picture is kept for a look at it.
TEST(MultiXYControl, RendersOnACairoSurface)
{
    VectorPad pad(CRect(0, 0, 200, 100), nullptr, 1, 2, 3);
    auto* second = pad.addVectorHandle(4, 5, 6);
    // Without a size the second handle would have nothing to draw. 20 matches the first one, a
    // tenth of the width of 200, so both travel 180 across and 80 down.
    second->setSize(20);
    second->setFrameColor(kRedCColor);
    pad.setValueForTag(1, 0.1f);
    pad.setValueForTag(2, 0.5f);
    pad.setValueForTag(4, 0.9f);
    pad.setValueForTag(5, 0.5f);
    pad.setLink(1, 4, 3);
    pad.setLineColor(kYellowCColor);

    Canvas canvas(200, 100);
    {
        // The block ends the context before the pixels are read, and the black rectangle gives the
        // unpainted parts a known colour.
        CCairoDrawContext context(canvas.surface);
        context.setFillColor(kBlackCColor);
        context.drawRect(CRect(0, 0, 200, 100), kDrawFilled);
        pad.draw(&context);
    }
    keepRender(canvas, "multixycontrol");

    // The first ring: a 20 x 20 handle at (18, 40) stroked 2 wide in white, black inside.
    EXPECT_EQ(canvas.pixel(19, 50), argb(255, 255, 255, 255));
    // Left of the centre at 28, where the link begins, so neither the line nor a filled handle may
    // colour it.
    EXPECT_EQ(canvas.pixel(25, 50), argb(255, 0, 0, 0));
    // The second ring, red, at (162, 40) .. (182, 60).
    EXPECT_EQ(canvas.pixel(163, 50), argb(255, 255, 0, 0));
    // The right side of the ring, beyond the centre at 172 where the link ends.
    EXPECT_EQ(canvas.pixel(180, 50), argb(255, 255, 0, 0));
    // The link: 3 pixels wide in yellow, centred one pixel above the centres' row 50.
    for (int y : {48, 49, 50})
        EXPECT_EQ(canvas.pixel(100, y), argb(255, 255, 255, 0)) << y;
    EXPECT_EQ(canvas.pixel(100, 51), argb(255, 0, 0, 0));
}
