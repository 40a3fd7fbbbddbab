// A controller as a host sets it up (host context, component handler, preset folders of
// the test's own) and the editor views it makes, headless: the frame is built off-screen
// and drawn into image surfaces.
#pragma once

#include "../vstgui/support.h"

#include "controls/CMomentaryButton.h"
#include "controls/CQMControl.h"
#include "controls/CQMMovieButton.h"
#include "controls/CQMNeuNumerical.h"
#include "controls/CQMNumerical.h"
#include "controls/CQMPresetMenuWidget.h"
#include "controls/CQMTextDisplay.h"
#include "controls/CQMVPopupMenu.h"
#include "editor/CVeltraneVUMeters.h"
#include "editor/CVeltraneXYControl.h"
#include "editor/VeltraneEditorLayout.h"
#include "editor/VeltraneEditorView.h"

#include "plugin/PresetFolder.h"
#include "plugin/VeltraneController.h"
#include "plugin/VeltraneIds.h"

#include "component_handler.h"
#include "host_application.h"

namespace editor_test
{

using namespace vstgui_test;
using namespace Steinberg;
using namespace Steinberg::Vst;
using offlinehost::EditCall;
using Veltrane::kEditorLayout;
using Veltrane::kEditorLayoutRows;

// Plain pictures of the sizes the window expects, so that the layout can be checked
// without the generated resources.
inline void writeTestPictures(ResourceFolder& folder)
{
    const uint32_t dark = argb(255, 40, 40, 40);
    folder.writePng("background.png", 500, 500, [=](int, int) { return dark; });
    folder.writePng("splash.png", 500, 246, [](int, int) { return argb(255, 0, 0, 255); });
    folder.writePng("switch_mode.png", 124, 84, [](int, int) { return argb(255, 0, 255, 0); });
    folder.writePng("switch_sync.png", 24, 22, [](int, int) { return argb(255, 255, 0, 0); });
    folder.writePng("slider_bg.png", 118, 11, [](int, int) { return argb(255, 90, 90, 90); });
    folder.writePng("slider_handle.png", 10, 11, [](int, int) { return argb(255, 255, 255, 255); });
    folder.writePng("switch_left_preset.png", 11, 24, [](int, int) { return argb(255, 0, 0, 0); });
    folder.writePng("switch_right_preset.png", 11, 24, [](int, int) { return argb(255, 0, 0, 0); });
}

// Whether view is of the class a layout row asks for; false for a class the window does
// not build yet.
inline bool isOfKind(CView* view, Veltrane::EditorViewKind kind)
{
    using K = Veltrane::EditorViewKind;
    switch (kind)
    {
    case K::kSyncButton:
        return dynamic_cast<CQMMovieButton*>(view);
    case K::kRoutingSwitch:
        return dynamic_cast<CHorizontalSwitch*>(view);
    case K::kSaturationSlider:
        return dynamic_cast<CHorizontalSlider*>(view);
    case K::kMeters:
        return dynamic_cast<CVeltraneVUMeters*>(view);
    case K::kXYPad:
        return dynamic_cast<CVeltraneXYControl*>(view);
    case K::kFrequencyDisplay:
    case K::kLfoRateHzDisplay:
        return dynamic_cast<CQMNumericalFrequencyControl*>(view);
    case K::kDigitDisplay:
        return dynamic_cast<CQMNeuNumerical*>(view) &&
               !dynamic_cast<CQMNumericalFrequencyControl*>(view);
    case K::kLfoRateSyncDisplay:
        return dynamic_cast<CQMNumerical*>(view) && !dynamic_cast<CQMNeuNumerical*>(view);
    case K::kCaption:
        return dynamic_cast<CQMTextDisplay*>(view);
    case K::kPresetWidget:
        return dynamic_cast<CQMPresetMenuWidget*>(view);
    case K::kPresetButton:
        return dynamic_cast<CMomentaryButton*>(view);
    case K::kPopupMenu:
        return dynamic_cast<CQMVPopupMenu*>(view);
    case K::kSplashScreen:
        return dynamic_cast<CSplashScreen*>(view);
    default:
        return false;
    }
}

class EditorFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        writeTestPictures(resources);
        const std::string user = presets.file("user");
        const std::string machine = presets.file("machine");
        setPresetFolderBases(user.c_str(), machine.c_str());
        X11::RunLoop::init(&loop);
        controller = new VeltraneController();
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        controller->setComponentHandler(&handler);
    }
    void TearDown() override
    {
        for (VeltraneEditorView* view : views)
            view->release();
        views.clear();
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
        X11::RunLoop::exit();
        initPresetFolder();
    }

    // A new view of the controller, released by the fixture.
    VeltraneEditorView* makeView()
    {
        IPlugView* plugView = controller->createView(ViewType::kEditor);
        auto* view = dynamic_cast<VeltraneEditorView*>(plugView);
        if (view)
            views.push_back(view);
        return view;
    }
    // A view with its window open off-screen and attached to the controller, as after a
    // host's attached.
    VeltraneEditorView* openView()
    {
        VeltraneEditorView* view = makeView();
        if (!view || !view->open(nullptr))
            return nullptr;
        view->attachedToParent();
        return view;
    }
    static void closeView(VeltraneEditorView* view)
    {
        view->close();
        view->removedFromParent();
    }

    static CControl* control(VeltraneEditorView* view, int32 tag)
    {
        return findControlByTag(view->getFrame(), tag);
    }

    std::vector<EditCall> editsOf(ParamID id) const
    {
        std::vector<EditCall> found;
        for (const auto& call : handler.calls())
            if (call.kind != EditCall::kRestartComponent && call.id == id)
                found.push_back(call);
        return found;
    }

    ResourceFolder resources;
    TempFolder presets{"editor-presets"};
    TestRunLoop loop;
    offlinehost::HostApplication host;
    offlinehost::ComponentHandler handler;
    VeltraneController* controller{nullptr};
    std::vector<VeltraneEditorView*> views;
};

} // namespace editor_test
