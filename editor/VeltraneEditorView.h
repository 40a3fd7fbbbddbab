// The plug-in's window: a frame the size of "background.png" holding the 29 views of
// VeltraneEditorLayout.h, built in code when the host attaches the view and torn down when
// it removes it. The view keeps the window in step with the controller (updateParameter,
// called by the controller for every parameter change), turns the controls' changes into
// parameter edits, steps, loads and saves presets, hands the meter levels to the meters on
// its 50 ms timer, and answers the host's parameter finder and context menu.
//
// A view may be attached, removed and attached again any number of times; every open
// builds the whole window anew at the same size. The host may terminate the controller
// before it releases the view, destroy its window before removing the view, or release
// the view while attached: the view's destructor closes the window first.
#pragma once

#include "vstgui/ccontrol.h"
#include "vstgui/vstguieditor.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivstplugview.h"

class CGlyphrackResource;
class CQMNumerical;
class CQMNumericalFrequencyControl;
class CVeltraneVUMeters;
class CVeltraneXYControl;

namespace VSTGUI
{
class CBitmap;
class COptionMenu;
class CQMPresetMenuWidget;
class CView;
} // namespace VSTGUI

namespace Steinberg
{
namespace Vst
{

class VeltraneController;

class VeltraneEditorView : public VSTGUIEditor,
                           public VSTGUI::CControlListener,
                           public IParameterFinder,
                           public IContextMenuTarget
{
  public:
    // The window's size limits as the host may ask for them.
    static constexpr int32 kMinSize = 500;
    static constexpr int32 kMaxSize = 550;
    static constexpr int32 kIdleRateMs = 50;

    explicit VeltraneEditorView(EditController* controller);
    ~VeltraneEditorView() override;

    //--- IPlugView
    tresult PLUGIN_API onSize(ViewRect* newSize) SMTG_OVERRIDE;
    tresult PLUGIN_API canResize() SMTG_OVERRIDE;
    // Widths and heights are kept within 500 to 550 by moving the right and bottom edges.
    tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) SMTG_OVERRIDE;

    //--- VSTGUIEditor
    // Builds the window in parent (null: off-screen); false when a window is open.
    bool PLUGIN_API open(void* parent) SMTG_OVERRIDE;
    // Hands the preset name back to the controller and destroys the window.
    void PLUGIN_API close() SMTG_OVERRIDE;
    // The editor timer (meters, repaint) and the save dialog's end.
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender,
                                  VSTGUI::IdStringPtr message) SMTG_OVERRIDE;

    //--- VSTGUIEditorInterface: the gestures of the window's controls
    // A parameter control's gesture reaches the host under its parameter; an XY handle's
    // under the parameters it moves (the link handle moves both filters); tags that stand
    // for no parameter reach the host not at all.
    void beginEdit(VSTGUI::int32 index) SMTG_OVERRIDE;
    void endEdit(VSTGUI::int32 index) SMTG_OVERRIDE;

    //--- CControlListener
    void valueChanged(VSTGUI::CControl* control) SMTG_OVERRIDE;
    // A right click on a parameter's control opens the host's context menu for it.
    VSTGUI::int32 controlModifierClicked(VSTGUI::CControl* control,
                                         VSTGUI::CButtonState buttons) SMTG_OVERRIDE;

    //--- IParameterFinder: the parameter of the control under a point of the window
    tresult PLUGIN_API findParameter(int32 xPos, int32 yPos, ParamID& resultTag) SMTG_OVERRIDE;
    //--- IContextMenuTarget: the view adds no entries of its own
    tresult PLUGIN_API executeMenuItem(int32 tag) SMTG_OVERRIDE;

    // From the controller: parameter id changed to the normalised value.
    void updateParameter(int32 id, double value);

    //--- for tests and tools
    VSTGUI::CFrame* getFrame() const override { return frame; }
    CVeltraneVUMeters* getMeters() const { return vuMeters; }
    CVeltraneXYControl* getXYControl() const { return xyControl; }
    CQMNumericalFrequencyControl* getLfoRateHzDisplay() const { return lfoRateHzDisplay; }
    CQMNumerical* getLfoRateSyncDisplay() const { return lfoRateSyncDisplay; }
    VSTGUI::CQMPresetMenuWidget* getPresetWidget() const { return presetWidget; }
    const float* getMeterLevels() const { return meterLevels; }

    OBJ_METHODS(VeltraneEditorView, VSTGUIEditor)
    DEFINE_INTERFACES
    DEF_INTERFACE(IParameterFinder)
    DEF_INTERFACE(IContextMenuTarget)
    DEF_INTERFACE(IPlugView)
    END_DEFINE_INTERFACES(VSTGUIEditor)
    REFCOUNT_METHODS(VSTGUIEditor)

  private:
    void loadBackground();
    VSTGUI::CView* makeView(int row);
    VeltraneController* veltraneController() const;
    bool isLfoSynced() const;
    void showLfoRateDisplay(bool synced);
    // The LFO Rate (normalised value) on the display of the given mode.
    void showLfoRate(bool synced, double value);
    void followOnXYPad(int32 id, float value);
    void showFilterShading(int32 id, double value);
    void refreshPresetModified();
    void stepPreset(VSTGUI::int32 tag);
    void choosePreset(VSTGUI::CControl* menu);
    void openSaveDialog(VSTGUI::COptionMenu* root);
    void saveChosenPreset(const char* chosen);

    CGlyphrackResource* valueFont;
    CGlyphrackResource* labelFont;
    CGlyphrackResource* presetFont;
    VSTGUI::CBitmap* backgroundBitmap{nullptr};
    CQMNumericalFrequencyControl* lfoRateHzDisplay{nullptr};
    CQMNumerical* lfoRateSyncDisplay{nullptr};
    CVeltraneXYControl* xyControl{nullptr};
    CVeltraneVUMeters* vuMeters{nullptr};
    VSTGUI::CQMPresetMenuWidget* presetWidget{nullptr};
    float meterLevels[4]{};
};

} // namespace Vst
} // namespace Steinberg
