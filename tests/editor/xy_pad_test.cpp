// The XY pad in the editor's window with the real controller: handle geometry, the derived
// link handle, drags that reach the parameters with one gesture per parameter, the held-back
// moves at the edges, and the shading the filter types choose.
#include "editor_fixture.h"

using namespace editor_test;

namespace
{

constexpr CRect kPad(36, 66, 463, 202);
constexpr double kTravelX = 427 - 13;
constexpr double kTravelY = 136 - 13;

class XYPadTest : public EditorFixture
{
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        controller->setParamNormalized(kFrequency1Id, 0.25);
        controller->setParamNormalized(kResonance1Id, 0.5);
        controller->setParamNormalized(kFrequency2Id, 0.75);
        controller->setParamNormalized(kResonance2Id, 0.25);
        view = openView();
        ASSERT_NE(view, nullptr);
        pad = view->getXYControl();
        ASSERT_NE(pad, nullptr);
        draw(); // places the link handle
        handler.clearCalls();
    }
    void TearDown() override
    {
        closeView(view);
        EditorFixture::TearDown();
    }
    void draw()
    {
        CCairoDrawContext context(canvas.surface);
        view->getFrame()->drawRect(&context, CRect(0, 0, 500, 500));
        context.flush();
    }
    CPoint centre(CMultiXYControl::CSliderHandle* handle)
    {
        CPoint c;
        pad->getHandleCenter(handle, c);
        return c;
    }
    void drag(CMultiXYControl::CSliderHandle* handle, std::initializer_list<CPoint> moves)
    {
        const CPoint start = centre(handle);
        mouseDown(view->getFrame(), start.x, start.y);
        CPoint last = start;
        for (const CPoint& m : moves)
        {
            last = CPoint(start.x + m.x, start.y + m.y);
            mouseMoved(view->getFrame(), last.x, last.y);
        }
        mouseUp(view->getFrame(), last.x, last.y);
    }
    // The ids of the begin or end edits the host saw, in order.
    std::vector<ParamID> gestures(EditCall::Kind kind) const
    {
        std::vector<ParamID> ids;
        for (const auto& call : handler.calls())
            if (call.kind == kind)
                ids.push_back(call.id);
        return ids;
    }

    Canvas canvas{500, 500};
    VeltraneEditorView* view{nullptr};
    CVeltraneXYControl* pad{nullptr};
};

} // namespace

TEST_F(XYPadTest, HandlesStandWhereTheParametersSayAndTheLinkHandleHalfwayBetween)
{
    EXPECT_EQ(pad->getViewSize(), kPad);
    EXPECT_EQ(pad->getTag(), 532);
    CRect r;
    pad->getHandleRect(pad->getHandle1(), r);
    EXPECT_DOUBLE_EQ(r.left, kPad.left + 0.25 * kTravelX); // travel 414 by 123
    EXPECT_DOUBLE_EQ(r.top, kPad.top + 0.5 * kTravelY);
    EXPECT_DOUBLE_EQ(r.getWidth(), 13);
    pad->getHandleRect(pad->getHandle2(), r);
    EXPECT_DOUBLE_EQ(r.left, kPad.left + 0.75 * kTravelX);
    EXPECT_DOUBLE_EQ(r.top, kPad.top + 0.75 * kTravelY); // resonance 0.25 is near the bottom
    EXPECT_FLOAT_EQ(pad->getValueForTag(Veltrane::kTagXYLinkX), 0.5f);
    EXPECT_FLOAT_EQ(pad->getValueForTag(Veltrane::kTagXYLinkY), 0.375f);
    // A host's change moves the handle and its drag position.
    controller->setParamNormalized(kFrequency1Id, 0.125);
    EXPECT_FLOAT_EQ(pad->getHandle1()->x, 0.125f);
    EXPECT_DOUBLE_EQ(pad->getHandle1()->dragX, 0.125);
}

TEST_F(XYPadTest, DraggingAHandleEditsItsParametersInsideOneGestureEach)
{
    drag(pad->getHandle1(), {{kTravelX * 0.05, 0}, {kTravelX * 0.1, -kTravelY * 0.25}});
    EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), 0.35, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(kResonance1Id), 0.75, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(kFrequency2Id), 0.75, 1e-6); // stays
    EXPECT_EQ(gestures(EditCall::kBeginEdit), (std::vector<ParamID>{0, 1}));
    EXPECT_EQ(gestures(EditCall::kEndEdit), (std::vector<ParamID>{0, 1}));
    const auto calls = handler.calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[1].kind, EditCall::kBeginEdit); // every edit lies inside both begins
    EXPECT_EQ(calls[calls.size() - 2].kind, EditCall::kEndEdit);
    for (const auto& call : calls)
    {
        EXPECT_LE(call.id, 1u); // no handle tag reaches the host
        if (call.kind == EditCall::kPerformEdit)
        {
            EXPECT_TRUE(call.value > 0 && call.value < 1);
        }
    }
    EXPECT_TRUE(controller->isPresetModified());
}

TEST_F(XYPadTest, AHandleStopsInsideThePadAndMovesBackAtOnce)
{
    drag(pad->getHandle1(), {{-kTravelX * 0.2, 0}, {-1000, 0}, {-kTravelX * 0.2 - 10, 0}});
    // The move past the edge was dropped; the way back moved it from where it stopped.
    const double stopped = 0.05;
    EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), stopped, 1e-6);
    handler.clearCalls();
    drag(pad->getHandle1(), {{0, -1000}});
    EXPECT_NEAR(controller->getParamNormalized(kResonance1Id), 0.5, 1e-6); // never 1
    for (const auto& call : handler.calls())
        EXPECT_NE(call.kind, EditCall::kPerformEdit);
}

TEST_F(XYPadTest, TheLinkHandleDragsBothFiltersAndAnEdgeHoldsOneBackUntilThePointerReturns)
{
    const double step = 0.1 * kTravelX;
    // Handle 2 (x 0.75) reaches the right edge after 2.5 steps; handle 1 moves on.
    drag(pad->getLinkHandle(), {{step, 0}, {2 * step, 0}, {3 * step, 0}, {2 * step, 0}});
    EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), 0.45, 1e-5);
    // Handle 2 stopped at 0.95 and did not move back, since the pointer did not come back
    // as far as it went past the edge.
    EXPECT_NEAR(controller->getParamNormalized(kFrequency2Id), 0.95, 1e-5);
    EXPECT_EQ(gestures(EditCall::kBeginEdit), (std::vector<ParamID>{0, 5, 1, 6}));
    EXPECT_EQ(gestures(EditCall::kEndEdit), (std::vector<ParamID>{0, 5, 1, 6}));
}

TEST_F(XYPadTest, OverlappingHandlesGiveThePressToHandle2)
{
    controller->setParamNormalized(kFrequency2Id, 0.25);
    controller->setParamNormalized(kResonance2Id, 0.5);
    drag(pad->getHandle1(), {{kTravelX * 0.1, 0}});
    EXPECT_NEAR(controller->getParamNormalized(kFrequency2Id), 0.35, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), 0.25, 1e-6);
}

TEST_F(XYPadTest, FilterTypesChooseTheShadingAndTheSameKindTwiceChangesNothing)
{
    EXPECT_EQ(pad->getShading(1), kShadingLowPass); // "2 pole LP" after initialize
    const struct
    {
        int type;
        XYShadingKind kind;
    } kCases[] = {{0, kShadingLowPass},  {1, kShadingLowPass},  {2, kShadingLowPass},
                  {3, kShadingHighPass}, {4, kShadingHighPass}, {5, kShadingBandPass},
                  {6, kShadingNotch},    {7, kShadingLowPass},  {8, kShadingHighPass},
                  {9, kShadingBandPass}, {10, kShadingLowPass}, {11, kShadingVCA},
                  {12, kShadingBypassed}};
    for (const auto& c : kCases)
    {
        controller->setParamNormalized(kType1Id, c.type / 12.0);
        EXPECT_EQ(pad->getShading(1), c.kind) << c.type;
        controller->setParamNormalized(kType2Id, c.type / 12.0);
        EXPECT_EQ(pad->getShading(2), c.kind) << c.type;
    }
    // 0.5 of the 13-entry list is entry 6, the notch.
    view->updateParameter(kType2Id, 0.5);
    EXPECT_EQ(pad->getShading(2), kShadingNotch);
    draw();
    pad->setShading(2, kShadingNotch);
    EXPECT_FALSE(pad->isDirty());
    pad->setShading(2, kShadingBandPass);
    EXPECT_TRUE(pad->isDirty());
}

TEST_F(XYPadTest, ABandIsTwiceTheHandlesHeightWideAndANotchLeavesAGapOfIt)
{
    // Handle 2 with its centre 20 pixels below the pad's top.
    const double y = (20 - 6.5) / kTravelY; // top-based
    controller->setParamNormalized(kResonance2Id, 1 - y);
    controller->setParamNormalized(kType2Id, 5 / 12.0); // band pass
    controller->setParamNormalized(kType1Id, 1.0);      // filter 1 bypassed: no shading
    controller->setParamNormalized(kFrequency2Id, 0.5);
    draw();
    const CPoint c = centre(pad->getHandle2());
    ASSERT_NEAR(c.y - kPad.top, 20, 1e-4);
    // Shaded and unshaded ground between the handle and the bottom edge, away from the
    // handles and the bracket.
    const uint32_t ground = canvas.pixel(40, 190); // left of the band
    auto shaded = [&](double x) { return canvas.pixel(static_cast<int>(x), 190) != ground; };
    EXPECT_TRUE(shaded(c.x - 15));
    EXPECT_TRUE(shaded(c.x + 15));
    EXPECT_FALSE(shaded(c.x - 25));
    EXPECT_FALSE(shaded(c.x + 25));
    controller->setParamNormalized(kType2Id, 6 / 12.0); // notch
    draw();
    EXPECT_FALSE(shaded(c.x - 5));
    EXPECT_FALSE(shaded(c.x + 5));
    EXPECT_TRUE(shaded(c.x - 15));
    EXPECT_TRUE(shaded(c.x + 15));
}
