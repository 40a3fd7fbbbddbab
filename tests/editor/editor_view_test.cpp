// The editor view headless: its life with the controller (views per request, attached
// views following every change, close and reopen, terminate and release in any order),
// its size rules and interfaces, and the frame it builds against the layout table.
#include "editor_fixture.h"

using namespace editor_test;

namespace
{

// The frame holds the 29 rows in order, each of the row's class at the row's rectangle
// with the row's tag.
void expectFrameFollowsLayout(VeltraneEditorView* view)
{
    CFrame* frame = view->getFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getNbViews(), kEditorLayoutRows);
    ASSERT_EQ(kEditorLayoutRows, 29);
    for (int row = 0; row < kEditorLayoutRows; ++row)
    {
        const auto& r = kEditorLayout[row];
        SCOPED_TRACE("row " + std::to_string(row + 1));
        CView* built = frame->getView(row);
        EXPECT_TRUE(isOfKind(built, r.kind));
        EXPECT_EQ(built->getViewSize(), r.rect);
        if (auto* c = dynamic_cast<CControl*>(built))
            EXPECT_EQ(c->getTag(), r.tag);
        else
            EXPECT_EQ(r.tag, Veltrane::kNoTag);
    }
}

} // namespace

TEST_F(EditorFixture, TheControllerMakesANewViewForEveryEditorRequestOnly)
{
    VeltraneEditorView* first = makeView();
    VeltraneEditorView* second = makeView();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(controller->createView("Editor"), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    EXPECT_EQ(controller->createView(""), nullptr);
}

TEST_F(EditorFixture, AViewIsTheBackgroundsSizeTicksEvery50MsAndHasNoWindowYet)
{
    VeltraneEditorView* view = makeView();
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.getWidth(), 500);
    EXPECT_EQ(size.getHeight(), 500);
    EXPECT_EQ(view->getIdleRate(), 50);
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_EQ(view->getMeters(), nullptr);
    EXPECT_EQ(view->getXYControl(), nullptr);
    EXPECT_EQ(view->getLfoRateHzDisplay(), nullptr);
    EXPECT_EQ(view->getLfoRateSyncDisplay(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->getMeterLevels()[i], 0.f);
}

TEST_F(EditorFixture, SizeConstraintsKeepBothSidesWithin500And550)
{
    const struct
    {
        ViewRect in, out;
    } kCases[] = {
        {{0, 0, 400, 600}, {0, 0, 500, 550}},
        {{10, 20, 530, 530}, {10, 20, 530, 530}},
        {{5, 5, 1000, 100}, {5, 5, 555, 505}},
        {{0, 0, 500, 550}, {0, 0, 500, 550}},
        {{0, 0, 499, 551}, {0, 0, 500, 550}},
        {{100, 100, 0, 0}, {100, 100, 600, 600}}, // negative extents grow to the minimum
    };
    VeltraneEditorView* view = makeView();
    for (const auto& c : kCases)
    {
        ViewRect r = c.in;
        EXPECT_EQ(view->checkSizeConstraint(&r), kResultTrue);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
    EXPECT_EQ(view->canResize(), kResultFalse);
}

TEST_F(EditorFixture, InterfacesAnswerWithOneMoreReferenceOnTheSameCount)
{
    VeltraneEditorView* view = makeView();
    const uint32 base = view->addRef() - 1;
    view->release();
    struct Query
    {
        const TUID& iid;
        void* expected;
    } queries[] = {
        {IPlugView::iid, static_cast<IPlugView*>(view)},
        {IParameterFinder::iid, static_cast<IParameterFinder*>(view)},
        {IContextMenuTarget::iid, static_cast<IContextMenuTarget*>(view)},
    };
    for (const auto& q : queries)
    {
        void* obj = nullptr;
        ASSERT_EQ(view->queryInterface(q.iid, &obj), kResultOk);
        EXPECT_EQ(obj, q.expected);
        EXPECT_EQ(view->addRef(), base + 2);
        view->release();
        static_cast<FUnknown*>(obj)->release();
    }
    void* none = nullptr;
    EXPECT_NE(view->queryInterface(IComponentHandler::iid, &none), kResultOk);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(view->executeMenuItem(7), kResultFalse);
}

TEST_F(EditorFixture, OpenBuildsTheLayoutOnceAndReopenBuildsItWholeAgain)
{
    VeltraneEditorView* view = makeView();
    ASSERT_TRUE(view->open(nullptr));
    expectFrameFollowsLayout(view);
    CFrame* frame = view->getFrame();
    const int32 count = frame->getNbViews();
    EXPECT_EQ(frame->getWidth(), 500);
    EXPECT_EQ(frame->getHeight(), 500);
    EXPECT_EQ(frame->getBackgroundColor(), kGreyCColor);
    EXPECT_NE(view->getMeters(), nullptr);

    EXPECT_FALSE(view->open(nullptr)); // the first window stays
    EXPECT_EQ(view->getFrame(), frame);
    EXPECT_EQ(frame->getNbViews(), count);

    view->close();
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_EQ(view->getMeters(), nullptr);
    EXPECT_EQ(view->getXYControl(), nullptr);
    EXPECT_EQ(view->getLfoRateHzDisplay(), nullptr);
    EXPECT_EQ(view->getLfoRateSyncDisplay(), nullptr);
    EXPECT_EQ(view->getPresetWidget(), nullptr);
    // The timer and the controller's updates reach no view of the closed window (the
    // sanitizer build reports any that would).
    view->notify(nullptr, kMsgTimer);
    view->updateParameter(kMeterInLId, 0.5);
    view->updateParameter(kFrequency1Id, 0.5);
    view->updateParameter(kLfoSyncId, 1.0);
    view->updateParameter(kLfoRateId, 0.5);
    view->close(); // twice is harmless

    ASSERT_TRUE(view->open(nullptr));
    expectFrameFollowsLayout(view);
    EXPECT_EQ(view->getFrame()->getNbViews(), count);
    EXPECT_EQ(view->getFrame()->getWidth(), 500);
    EXPECT_EQ(view->getFrame()->getHeight(), 500);
    ASSERT_NE(view->getFrame()->getBackground(), nullptr);
    EXPECT_EQ(view->getFrame()->getBackground()->getWidth(), 500);
    ViewRect size;
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), 500);
}

TEST_F(EditorFixture, AWindowOpensShowingTheControllersValues)
{
    controller->setParamNormalized(kRoutingId, 1.0);
    controller->setParamNormalized(kSaturationId, 0.25);
    VeltraneEditorView* view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(control(view, kRoutingId)->getValue(), 1.f);
    EXPECT_EQ(control(view, kSaturationId)->getValue(), 0.25f);
    closeView(view);
}

TEST_F(EditorFixture, AttachedViewsFollowEveryChangeUntilTheyAreRemoved)
{
    VeltraneEditorView* first = openView();
    VeltraneEditorView* second = openView();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    controller->setParamNormalized(kRoutingId, 0.5);
    EXPECT_EQ(control(first, kRoutingId)->getValue(), 0.5f);
    EXPECT_EQ(control(second, kRoutingId)->getValue(), 0.5f);

    closeView(first);
    controller->setParamNormalized(kRoutingId, 1.0);
    EXPECT_EQ(control(second, kRoutingId)->getValue(), 1.f);
    // A removed view is no longer told: reopened but not attached, it keeps what it was
    // opened with.
    ASSERT_TRUE(first->open(nullptr));
    controller->setParamNormalized(kRoutingId, 0.0);
    EXPECT_EQ(control(first, kRoutingId)->getValue(), 1.f);
    EXPECT_EQ(control(second, kRoutingId)->getValue(), 0.f);
    first->close();
    closeView(second);
}

TEST_F(EditorFixture, MeterLevelsReachTheMetersOnlyAtTheEditorTimersTick)
{
    VeltraneEditorView* view = openView();
    ASSERT_NE(view, nullptr);
    CVeltraneVUMeters* meters = view->getMeters();
    controller->setParamNormalized(kMeterOutLId, 0.75);
    controller->setParamNormalized(kMeterInLId, 1.0);
    EXPECT_EQ(view->getMeterLevels()[2], 0.75f);
    EXPECT_EQ(view->getMeterLevels()[0], 1.f);
    EXPECT_FALSE(controller->isPresetModified()); // meters are no preset values

    // The meters' own tick samples what they were last handed: nothing yet.
    meters->notify(meters->getTimer(), kMsgTimer);
    EXPECT_FALSE(meters->isLit(0, meters->getCurrentColumn(), 8));

    EXPECT_EQ(view->notify(nullptr, kMsgTimer), kMessageNotified);
    meters->notify(meters->getTimer(), kMsgTimer);
    const int32 column = meters->getCurrentColumn();
    EXPECT_TRUE(meters->isLit(0, column, 0)); // all nine of In L
    EXPECT_TRUE(meters->isLit(2, column, 3)); // 0.75 lights six: rows 3 to 8 of Out L
    EXPECT_FALSE(meters->isLit(2, column, 2));
    EXPECT_FALSE(meters->isLit(1, column, 8)); // In R stays dark
    closeView(view);
}

TEST_F(EditorFixture, TerminateBeforeReleaseAndReleaseWhileAttachedLeaveNothingBehind)
{
    VeltraneEditorView* terminated = openView();
    VeltraneEditorView* released = openView();
    ASSERT_NE(terminated, nullptr);
    ASSERT_NE(released, nullptr);
    // A host that releases its view while it is attached: the view closes itself and the
    // controller forgets it, so a later change reaches no destroyed view.
    views.erase(std::find(views.begin(), views.end(), released));
    released->release();
    controller->setParamNormalized(kRoutingId, 1.0);
    EXPECT_EQ(control(terminated, kRoutingId)->getValue(), 1.f);

    // A host that terminates the controller before it removes and releases the view.
    controller->terminate();
    controller->setParamNormalized(kRoutingId, 0.0);
    EXPECT_EQ(control(terminated, kRoutingId)->getValue(), 1.f);
    closeView(terminated);
}

TEST_F(EditorFixture, TheSwitchAndTheSliderEditTheirParametersThroughTheHost)
{
    VeltraneEditorView* view = openView();
    ASSERT_NE(view, nullptr);
    CFrame* frame = view->getFrame();
    handler.clearCalls();
    // The routing switch's third position.
    mouseDown(frame, 300, 20);
    mouseUp(frame, 300, 20);
    EXPECT_EQ(controller->getParamNormalized(kRoutingId), 1.0);
    auto edits = editsOf(kRoutingId);
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().kind, EditCall::kBeginEdit);
    EXPECT_EQ(edits.back().kind, EditCall::kEndEdit);
    EXPECT_EQ(edits[edits.size() - 2].kind, EditCall::kPerformEdit);
    EXPECT_EQ(edits[edits.size() - 2].value, 1.0);
    EXPECT_TRUE(controller->isPresetModified());
    closeView(view);
}

TEST_F(EditorFixture, TheSplashScreensReportsReachNoParameterAndNoHost)
{
    VeltraneEditorView* view = openView();
    ASSERT_NE(view, nullptr);
    CFrame* frame = view->getFrame();
    handler.clearCalls();
    mouseDown(frame, 400, 20); // shows the picture
    ASSERT_NE(frame->getModalView(), nullptr);
    ParamID found = 99;
    EXPECT_EQ(view->findParameter(100, 150, found), kResultFalse); // the picture is no control
    mouseDown(frame, 100, 150);                                    // hides it
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_FALSE(controller->isPresetModified());
    closeView(view);
}

TEST_F(EditorFixture, TheParameterFinderAnswersForParameterControlsOnly)
{
    VeltraneEditorView* view = makeView();
    ParamID found = 99;
    EXPECT_EQ(view->findParameter(200, 20, found), kResultFalse); // no window
    ASSERT_TRUE(view->open(nullptr));
    EXPECT_EQ(view->findParameter(200, 20, found), kResultOk);
    EXPECT_EQ(found, kRoutingId);
    EXPECT_EQ(view->findParameter(400, 470, found), kResultOk);
    EXPECT_EQ(found, kSaturationId);
    found = 99;
    EXPECT_EQ(view->findParameter(420, 30, found), kResultFalse); // the splash area
    EXPECT_EQ(view->findParameter(5, 495, found), kResultFalse);  // the background
    EXPECT_EQ(found, 99u);
    view->close();
}

TEST_F(EditorFixture, ARightClickOnAParameterOpensTheHostsMenuForIt)
{
    VeltraneEditorView* view = openView();
    ASSERT_NE(view, nullptr);
    CFrame* frame = view->getFrame();
    handler.clearCalls();
    mouseDown(frame, 300, 20, kRButton);
    auto popups = handler.contextMenuPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(popups[0].forParameter);
    EXPECT_EQ(popups[0].id, kRoutingId);
    EXPECT_EQ(popups[0].x, 300);
    EXPECT_EQ(popups[0].y, 20);
    EXPECT_EQ(popups[0].view, static_cast<IPlugView*>(view));
    EXPECT_EQ(popups[0].itemCount, 0); // the view adds nothing of its own
    EXPECT_EQ(handler.liveContextMenus(), 0);
    EXPECT_TRUE(handler.calls().empty()); // the click went to the menu, not the switch

    // Not for a left click with a modifier, nor on the splash screen.
    mouseDown(frame, 300, 20, kLButton | kShift);
    mouseUp(frame, 300, 20, kLButton | kShift);
    mouseDown(frame, 400, 20, kRButton);
    EXPECT_EQ(handler.contextMenuPopups().size(), 1u);

    // A host without menus, or without IComponentHandler3: the control keeps the click.
    handler.setMakeContextMenus(false);
    EXPECT_EQ(view->controlModifierClicked(control(view, kRoutingId), kRButton), 0);
    handler.setMakeContextMenus(true);
    handler.setOfferContextMenus(false);
    EXPECT_EQ(view->controlModifierClicked(control(view, kRoutingId), kRButton), 0);
    controller->setComponentHandler(nullptr);
    EXPECT_EQ(view->controlModifierClicked(control(view, kRoutingId), kRButton), 0);
    EXPECT_EQ(handler.contextMenuPopups().size(), 1u);
    closeView(view);
}

TEST_F(EditorFixture, NumericDisplaysHoldPlainValuesInTheParametersRanges)
{
    controller->setParamNormalized(kFrequency1Id, 0.5); // 2000 Hz
    controller->setParamNormalized(kResonance1Id, 0.25);
    controller->setParamNormalized(kLfoAmount1Id, 0.75);
    VeltraneEditorView* view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(control(view, kFrequency1Id)->getValue(), 2000.f, 0.5f);
    EXPECT_FLOAT_EQ(control(view, kResonance1Id)->getValue(), 25.f);
    EXPECT_FLOAT_EQ(control(view, kLfoAmount1Id)->getValue(), 50.f);
    EXPECT_FLOAT_EQ(control(view, kLfoAmount1Id)->getMin(), -100.f);
    EXPECT_FLOAT_EQ(control(view, kEnvAttackId)->getDefaultValue(), 50.f);
    EXPECT_FLOAT_EQ(control(view, kLfoPhaseId)->getMax(), 360.f);

    // From the display: 2000 Hz is 0.5 on the frequency scale, not its linear place.
    CControl* frequency = control(view, kFrequency1Id);
    handler.clearCalls();
    frequency->setValue(2000.f);
    view->valueChanged(frequency);
    EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), 0.5, 1e-4);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_NEAR(handler.calls()[0].value, 0.5, 1e-4);

    // The display added later lies above: (200, 270) is Resonance 1's.
    ParamID found = 99;
    EXPECT_EQ(view->findParameter(200, 270, found), kResultOk);
    EXPECT_EQ(found, kResonance1Id);
    closeView(view);
}

TEST_F(EditorFixture, TheLfoRateShowsNoteValuesOnlyWhileSyncIsAboveOneHalf)
{
    controller->setParamNormalized(kLfoSyncId, 1.0);
    VeltraneEditorView* synced = openView();
    EXPECT_TRUE(synced->getLfoRateSyncDisplay()->isVisible());
    EXPECT_FALSE(synced->getLfoRateHzDisplay()->isVisible());
    closeView(synced);

    controller->setParamNormalized(kLfoSyncId, 0.0);
    controller->setParamNormalized(kLfoRateId, 0.5);
    VeltraneEditorView* view = openView();
    CControl* hz = view->getLfoRateHzDisplay();
    CControl* notes = view->getLfoRateSyncDisplay();
    EXPECT_TRUE(hz->isVisible());
    EXPECT_FALSE(notes->isVisible());
    EXPECT_NEAR(hz->getValue(), 50.005f, 1e-3f);

    // 0.3 is not above one half, for the display as for the parameter's text.
    view->updateParameter(kLfoSyncId, 0.3);
    EXPECT_TRUE(hz->isVisible());
    EXPECT_FALSE(notes->isVisible());
    controller->setParamNormalized(kLfoSyncId, 0.6);
    EXPECT_FALSE(hz->isVisible());
    EXPECT_TRUE(notes->isVisible());
    EXPECT_FLOAT_EQ(notes->getValue(), 0.5f); // caught up with the rate as a note value
    controller->setParamNormalized(kLfoRateId, 0.25);
    EXPECT_FLOAT_EQ(notes->getValue(), 0.25f);
    EXPECT_NEAR(hz->getValue(), 50.005f, 1e-3f); // the other display waits
    controller->setParamNormalized(kLfoSyncId, 0.5);
    EXPECT_TRUE(hz->isVisible());
    EXPECT_NEAR(hz->getValue(), 25.0075f, 1e-3f);

    // The sync button's own change switches the displays by the same threshold.
    CControl* button = control(view, kLfoSyncId);
    button->setValue(1.f);
    view->valueChanged(button);
    EXPECT_TRUE(notes->isVisible());
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(kLfoSyncId), 1.0);
    closeView(view);
}
