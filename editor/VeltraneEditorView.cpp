#include "editor/VeltraneEditorView.h"

#include "editor/CVeltraneVUMeters.h"
#include "editor/CVeltraneXYControl.h"
#include "editor/VeltraneEditorLayout.h"

#include "plugin/PresetFolder.h"
#include "plugin/VeltraneController.h"
#include "plugin/VeltraneIds.h"
#include "plugin/VeltraneListEntries.h"

#include "controls/CGlyphrackResource.h"
#include "controls/CMomentaryButton.h"
#include "controls/CQMControl.h"
#include "controls/CQMMovieButton.h"
#include "controls/CQMNeuNumerical.h"
#include "controls/CQMNumerical.h"
#include "controls/CQMPresetMenuWidget.h"
#include "controls/CQMTextDisplay.h"
#include "controls/CQMVPopupMenu.h"
#include "controls/GuiResources.h"

#include "vstgui/cbitmap.h"
#include "vstgui/cfileselector.h"
#include "vstgui/cframe.h"
#include "vstgui/cslider.h"
#include "vstgui/csplashscreen.h"
#include "vstgui/cswitch.h"

#include <cstring>
#include <string>
#include <vector>

namespace Steinberg
{
namespace Vst
{

using namespace VSTGUI;
using Veltrane::EditorViewKind;
using Veltrane::kEditorLayout;

namespace
{

// Loads a picture of the bundle by its file name; the caller owns the reference.
CBitmap* loadPicture(const char* name)
{
    return new CBitmap(CResourceDescription(name));
}

// A picture of the bundle held while the view that shows it is made: the view keeps a
// reference of its own, so this one goes at the end of the statement that makes it.
class LoadedPicture
{
  public:
    explicit LoadedPicture(const char* name) : picture(loadPicture(name)) {}
    ~LoadedPicture() { picture->forget(); }
    LoadedPicture(const LoadedPicture&) = delete;
    LoadedPicture& operator=(const LoadedPicture&) = delete;

    operator CBitmap*() const { return picture; }
    CBitmap* operator->() const { return picture; }

  private:
    CBitmap* picture;
};

// What the pad shades for each filter type, in the order of the type list.
constexpr XYShadingKind kShadingOfFilterType[] = {
    kShadingLowPass,  // "2 pole LP"
    kShadingLowPass,  // "3 pole LP"
    kShadingLowPass,  // "4 pole LP"
    kShadingHighPass, // "2 pole HP"
    kShadingHighPass, // "4 pole HP"
    kShadingBandPass, // "4 pole BP"
    kShadingNotch,    // "2 pole notch"
    kShadingLowPass,  // "LP20"
    kShadingHighPass, // "HP20"
    kShadingBandPass, // "914 BP"
    kShadingLowPass,  // "'pod LP"
    kShadingVCA,      // "VCA"
    kShadingBypassed, // "-bypassed-"
};

// The parameters whose edits a gesture under tag brackets; their count (0 to 2).
int editedParameters(int32 tag, ParamID (&ids)[2])
{
    if (tag >= 0 && tag <= Veltrane::kLastParameterTag)
    {
        ids[0] = static_cast<ParamID>(tag);
        return 1;
    }
    for (const Veltrane::XYPadAxis& axis : Veltrane::kXYPadAxes)
        if (axis.tag == tag)
        {
            ids[0] = axis.id;
            return 1;
        }
    // The link handle drags both filter handles.
    if (tag == Veltrane::kTagXYLinkX || tag == Veltrane::kTagXYLinkY)
    {
        const bool x = tag == Veltrane::kTagXYLinkX;
        ids[0] = x ? kFrequency1Id : kResonance1Id;
        ids[1] = x ? kFrequency2Id : kResonance2Id;
        return 2;
    }
    return 0;
}

// The numeric displays draw their texts from their left edges.
constexpr int32 kAlignLeft = 0;

// The file of the preset the widget has selected.
std::vector<char> selectedPresetPath(CQMPresetMenuWidget* widget)
{
    std::vector<char> path(static_cast<size_t>(getPresetPathCapacity()), 0);
    widget->getPresetPath(path.data());
    return path;
}

} // namespace

//------------------------------------------------------------------------------
VeltraneEditorView::VeltraneEditorView(EditController* controller) : VSTGUIEditor(controller)
{
    setIdleRate(kIdleRateMs);
    loadBackground();
    valueFont = new CGlyphrackResource(Veltrane::Gui::kValueFontId, 0);
    labelFont = new CGlyphrackResource(Veltrane::Gui::kLabelFontId, 0);
    presetFont = new CGlyphrackResource(Veltrane::Gui::kPresetFontId, 0);
}

VeltraneEditorView::~VeltraneEditorView()
{
    // A host may release the view while its window is open; the SDK base would forget
    // the frame without handing the preset name back and leave the views reporting to a
    // half-destroyed listener.
    close();
    if (backgroundBitmap)
        backgroundBitmap->forget();
    // The controls hold fonts of their own; the view's references go with it.
    for (CGlyphrackResource* font : {valueFont, labelFont, presetFont})
        font->forget();
}

void VeltraneEditorView::loadBackground()
{
    if (!backgroundBitmap)
        backgroundBitmap = loadPicture(Veltrane::Gui::kBackgroundPicture);
    // The picture's size is the window's; a missing picture gives a window of 0 by 0.
    ViewRect size(0, 0, static_cast<int32>(backgroundBitmap->getWidth()),
                  static_cast<int32>(backgroundBitmap->getHeight()));
    setRect(size);
}

//------------------------------------------------------------------------------
tresult PLUGIN_API VeltraneEditorView::onSize(ViewRect* newSize)
{
    return VSTGUIEditor::onSize(newSize);
}

tresult PLUGIN_API VeltraneEditorView::canResize()
{
    return kResultFalse;
}

tresult PLUGIN_API VeltraneEditorView::checkSizeConstraint(ViewRect* rect)
{
    if (!rect)
        return kInvalidArgument;
    auto limit = [](int32 low, int32& high)
    {
        const int64 extent = static_cast<int64>(high) - low;
        if (extent < kMinSize)
            high = low + kMinSize;
        else if (extent > kMaxSize)
            high = low + kMaxSize;
    };
    limit(rect->left, rect->right);
    limit(rect->top, rect->bottom);
    return kResultTrue;
}

//------------------------------------------------------------------------------
bool PLUGIN_API VeltraneEditorView::open(void* parent)
{
    if (frame)
        return false;
    // Closing gave the background up; a view attached again loads it anew, so that the
    // window comes back whole and at the same size.
    loadBackground();
    const CRect size(0, 0, backgroundBitmap->getWidth(), backgroundBitmap->getHeight());
    frame = new CFrame(size, parent, this);
    frame->setBackgroundColor(kGreyCColor);
    frame->setBackground(backgroundBitmap);

    for (int row = 0; row < Veltrane::kEditorLayoutRows; ++row)
        if (CView* view = makeView(row))
            frame->addView(view);
    // The two LFO Rate displays share one place: the one of the current mode shows.
    showLfoRateDisplay(isLfoSynced());

    if (controller)
        for (int32 id = 0; id <= Veltrane::kLastParameterTag; ++id)
            updateParameter(id, controller->getParamNormalized(static_cast<ParamID>(id)));
    if (VeltraneController* veltrane = veltraneController(); veltrane && presetWidget)
    {
        presetWidget->setPresetName(veltrane->getPresetName());
        refreshPresetModified();
    }
    return true;
}

CView* VeltraneEditorView::makeView(int row)
{
    const Veltrane::EditorLayoutRow& r = kEditorLayout[row];
    switch (r.kind)
    {
    case EditorViewKind::kSyncButton:
        return new CQMMovieButton(r.rect, this, r.tag, LoadedPicture(r.text));
    case EditorViewKind::kPresetButton:
        return new CMomentaryButton(r.rect, this, r.tag, LoadedPicture(r.text));
    case EditorViewKind::kFrequencyDisplay:
        return new CQMNumericalFrequencyControl(r.rect, this, r.tag, valueFont, r.digits,
                                                kAlignLeft, true, r.minimum, r.maximum);
    case EditorViewKind::kLfoRateHzDisplay:
    {
        auto* display = new CQMNumericalFrequencyControl(r.rect, this, r.tag, valueFont, r.digits,
                                                         kAlignLeft, true, r.minimum, r.maximum);
        display->setVisible(false); // open shows the display of the current mode
        lfoRateHzDisplay = display;
        return display;
    }
    case EditorViewKind::kLfoRateSyncDisplay:
    {
        auto* display =
            new CQMNumerical(r.rect, this, r.tag, valueFont, r.digits, 0, "", kAlignLeft, false);
        display->setVisible(false);
        lfoRateSyncDisplay = display;
        return display;
    }
    case EditorViewKind::kDigitDisplay:
    {
        // The parameter's plain range, so that the display's normalised value is the
        // parameter's.
        auto* display =
            new CQMNeuNumerical(r.rect, this, r.tag, valueFont, r.digits, 0, "", kAlignLeft, false);
        display->setMin(r.minimum);
        display->setMax(r.maximum);
        display->setDefaultValue(r.defaultValue);
        return display;
    }
    case EditorViewKind::kPresetWidget:
        presetWidget = new CQMPresetMenuWidget(r.rect, this, r.tag, presetFont);
        return presetWidget;
    case EditorViewKind::kCaption:
        return new CQMTextDisplay(r.rect, nullptr, labelFont, r.text, 0, 255);
    case EditorViewKind::kPopupMenu:
    {
        auto* menu = new CQMVPopupMenu(r.rect, this, r.tag, labelFont, Veltrane::Gui::kColorOrange,
                                       Veltrane::Gui::kColorOrange, Veltrane::Gui::kColorOrange,
                                       Veltrane::Gui::kColorRedOrange, kWhiteCColor, kWhiteCColor);
        if (r.list == Veltrane::EditorList::kFilterTypes)
            for (const char* name : Steinberg::Vst::kFilterTypeNames)
                menu->addEntry(name);
        else
            for (const char* name : Steinberg::Vst::kLfoShapeNames)
                menu->addEntry(name);
        return menu;
    }
    case EditorViewKind::kRoutingSwitch:
        return new CHorizontalSwitch(r.rect, this, r.tag, 3, 28, 3, LoadedPicture(r.text),
                                     CPoint(0, 0));
    case EditorViewKind::kSaturationSlider:
    {
        const LoadedPicture handle(r.text);
        const LoadedPicture track(Veltrane::Gui::kSliderBackgroundPicture);
        const auto minPos = static_cast<int32>(r.rect.left);
        const auto maxPos = static_cast<int32>(r.rect.right - handle->getWidth());
        return new CHorizontalSlider(r.rect, this, r.tag, minPos, maxPos, handle, track,
                                     CPoint(0, 0), kLeft);
    }
    case EditorViewKind::kMeters:
        vuMeters = new CVeltraneVUMeters(r.rect);
        return vuMeters;
    case EditorViewKind::kXYPad:
        xyControl = new CVeltraneXYControl(r.rect, this);
        return xyControl;
    case EditorViewKind::kSplashScreen:
        return new CSplashScreen(r.rect, this, r.tag, LoadedPicture(r.text),
                                 Veltrane::kSplashDisplayRect, CPoint(0, 0));
    }
    return nullptr;
}

void PLUGIN_API VeltraneEditorView::close()
{
    if (frame)
    {
        // The name may have changed in the widget (a choice, the arrows, a save).
        if (VeltraneController* veltrane = veltraneController(); veltrane && presetWidget)
            veltrane->setPresetName(presetWidget->getPresetName());
        // The views go with the frame: no timer tick, controller update or dialog end
        // (a dialog still open ends as a cancel while the frame goes) may reach them.
        lfoRateHzDisplay = nullptr;
        lfoRateSyncDisplay = nullptr;
        xyControl = nullptr;
        vuMeters = nullptr;
        presetWidget = nullptr;
        CFrame* closing = frame;
        frame = nullptr;
        closing->forget();
    }
    if (backgroundBitmap)
    {
        backgroundBitmap->forget();
        backgroundBitmap = nullptr;
    }
}

//------------------------------------------------------------------------------
VeltraneController* VeltraneEditorView::veltraneController() const
{
    return dynamic_cast<VeltraneController*>(controller);
}

void VeltraneEditorView::showLfoRateDisplay(bool synced)
{
    if (lfoRateSyncDisplay)
        lfoRateSyncDisplay->setVisible(synced);
    if (lfoRateHzDisplay)
        lfoRateHzDisplay->setVisible(!synced);
}

void VeltraneEditorView::showLfoRate(bool synced, double value)
{
    if (CControl* display = synced ? lfoRateSyncDisplay : lfoRateHzDisplay)
        display->setValue(
            static_cast<float>(controller->normalizedParamToPlain(kLfoRateId, value)));
}

void VeltraneEditorView::refreshPresetModified()
{
    // Meter updates come with every block the host runs: the name is redrawn only when
    // the mark changes.
    if (VeltraneController* veltrane = veltraneController(); veltrane && presetWidget)
        if (presetWidget->isNameClean() == veltrane->isPresetModified())
            presetWidget->setPresetModified(veltrane->isPresetModified());
}

//------------------------------------------------------------------------------
void VeltraneEditorView::updateParameter(int32 id, double value)
{
    const auto single = static_cast<float>(value);
    constexpr auto firstMeter = static_cast<int32>(kMeterInLId);
    constexpr auto lastMeter = static_cast<int32>(kMeterOutRId);
    if (id >= firstMeter && id <= lastMeter)
    {
        // Shown at the next timer tick, however often the host reports them.
        meterLevels[id - firstMeter] = single;
        refreshPresetModified();
        return;
    }
    if (!frame || !controller)
        return;
    CControl* control = findControlByTag(frame, id);
    // Views that follow a parameter without carrying its tag.
    switch (id)
    {
    case kFrequency1Id:
    case kResonance1Id:
    case kFrequency2Id:
    case kResonance2Id:
        followOnXYPad(id, single);
        break;
    case kType1Id:
    case kType2Id:
        showFilterShading(id, value);
        break;
    default:
        break;
    }
    if (control)
    {
        switch (id)
        {
        case kType1Id:
        case kType2Id:
        case kLfoShapeId:
        case kSaturationId:
        case kRoutingId:
            // The popups, the slider and the switch keep the range 0 to 1.
            control->setValue(single);
            break;
        case kLfoRateId:
            // The display of the current mode; the other one catches up when the mode
            // changes.
            showLfoRate(isLfoSynced(), value);
            break;
        case kLfoSyncId:
        {
            control->setValue(single);
            const bool synced = VeltraneController::isLfoSyncOn(value);
            showLfoRate(synced, controller->getParamNormalized(kLfoRateId));
            showLfoRateDisplay(synced);
            break;
        }
        default:
            // The numeric displays hold plain values.
            control->setValue(static_cast<float>(
                controller->normalizedParamToPlain(static_cast<ParamID>(id), value)));
            break;
        }
    }
    refreshPresetModified();
}

bool VeltraneEditorView::isLfoSynced() const
{
    return controller &&
           VeltraneController::isLfoSyncOn(controller->getParamNormalized(kLfoSyncId));
}

void VeltraneEditorView::followOnXYPad(int32 id, float value)
{
    if (!xyControl)
        return;
    for (const Veltrane::XYPadAxis& axis : Veltrane::kXYPadAxes)
        if (static_cast<int32>(axis.id) == id)
            xyControl->setValueForTag(axis.tag, value);
}

void VeltraneEditorView::showFilterShading(int32 id, double value)
{
    if (!xyControl)
        return;
    const double type = controller->normalizedParamToPlain(static_cast<ParamID>(id), value);
    constexpr int kTypes = sizeof(kShadingOfFilterType) / sizeof(kShadingOfFilterType[0]);
    if (!(type >= 0 && type < kTypes)) // NaN included
        return;
    xyControl->setShading(id == kType1Id ? 1 : 2, kShadingOfFilterType[static_cast<int>(type)]);
}

void VeltraneEditorView::beginEdit(VSTGUI::int32 index)
{
    ParamID ids[2];
    for (int i = 0, n = editedParameters(index, ids); i < n; ++i)
        VSTGUIEditor::beginEdit(static_cast<VSTGUI::int32>(ids[i]));
}

void VeltraneEditorView::endEdit(VSTGUI::int32 index)
{
    ParamID ids[2];
    for (int i = 0, n = editedParameters(index, ids); i < n; ++i)
        VSTGUIEditor::endEdit(static_cast<VSTGUI::int32>(ids[i]));
}

void VeltraneEditorView::valueChanged(CControl* control)
{
    if (!control || !controller)
        return;
    const int32 tag = control->getTag();
    ParamValue value = control->getValueNormalized();
    if (tag >= 0 && tag <= Veltrane::kLastParameterTag)
    {
        // The frequency displays hold hertz on a scale that is not linear.
        if (tag == kFrequency1Id || tag == kFrequency2Id)
            value =
                controller->plainParamToNormalized(static_cast<ParamID>(tag), control->getValue());
        if (tag == kLfoSyncId)
            showLfoRateDisplay(VeltraneController::isLfoSyncOn(value));
        controller->setParamNormalized(static_cast<ParamID>(tag), value);
        controller->performEdit(static_cast<ParamID>(tag), value);
    }
    else if ((tag == Veltrane::kTagPresetPrevious || tag == Veltrane::kTagPresetNext) &&
             value == 1.0) // the press; the release loads nothing
        stepPreset(tag);
    else if (tag == Veltrane::kTagPresetMenu)
        choosePreset(control);
    // The splash screen's reports and every other tag stand for no parameter.
    refreshPresetModified();
}

void VeltraneEditorView::stepPreset(int32 tag)
{
    VeltraneController* veltrane = veltraneController();
    if (!veltrane || !presetWidget)
        return;
    if (tag == Veltrane::kTagPresetPrevious)
        presetWidget->previousPreset();
    else
        presetWidget->nextPreset();
    // A preset loaded is shown clean: the modified mark then follows the controller, whose
    // flag the load cleared.
    veltrane->loadPreset(selectedPresetPath(presetWidget).data());
}

void VeltraneEditorView::choosePreset(CControl* control)
{
    auto* menu = dynamic_cast<COptionMenu*>(control);
    VeltraneController* veltrane = veltraneController();
    if (!menu || !veltrane || !presetWidget)
        return;
    int32 index = -1;
    COptionMenu* chosenIn = menu->getLastItemMenu(index);
    CMenuItem* entry = chosenIn ? chosenIn->getEntry(index) : nullptr;
    if (!entry)
        return;
    // Known by what it is, not by its title: a preset file may be named "Save Preset..." too.
    for (const auto& preset : presetWidget->getPresetItems())
        if (preset.item == entry)
        {
            // Showing the name clears the widget's mark; valueChanged then sets it from the
            // controller's flag, which a load clears and a failed load leaves.
            presetWidget->selectPresetItem(entry);
            veltrane->loadPreset(selectedPresetPath(presetWidget).data());
            return;
        }
    COptionMenu* root = presetWidget->getPresetMenu();
    if (chosenIn == root && index == root->getNbEntries() - 1) // the save entry comes last
        openSaveDialog(root);
}

void VeltraneEditorView::openSaveDialog(COptionMenu* root)
{
    CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
    if (!selector)
        return;
    selector->setDefaultExtension(CFileExtension("Quellmark Preset", "qmpf"));
    // The dialog starts in the preset folder, which a first save creates.
    createPresetFolder();
    std::vector<char> folder(static_cast<size_t>(getPresetPathCapacity()), 0);
    if (auto* presets = dynamic_cast<CQMPresetMenu*>(root))
        presets->copyFolderPath(folder.data());
    selector->setInitialDirectory(folder.data());
    selector->setTitle("Enter a name for the preset file");
    // The selector holds itself and this view until it reports the end to notify.
    selector->run(static_cast<CBaseObject*>(this));
    selector->forget();
}

void VeltraneEditorView::saveChosenPreset(const char* chosen)
{
    VeltraneController* veltrane = veltraneController();
    if (!veltrane || !chosen)
        return;
    const std::string extension = getPresetFileExtension();
    std::string path(chosen);
    if (path.size() < extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        path += extension;
    // A path that the preset buffers cannot hold whole is refused, never cut short: a cut
    // path would name another file.
    if (path.size() + 1 > static_cast<size_t>(getPresetPathCapacity()))
        return;
    if (!veltrane->savePreset(path.c_str()))
        return;
    if (!presetWidget)
        return;
    presetWidget->refreshPresetList();
    // The saved preset becomes the current one, as if chosen from the menu, so that the
    // arrows step from it; a name shown anew carries no modified mark.
    if (presetWidget->selectPresetFile(path.c_str()))
        return;
    // A file the menu does not list (saved outside the preset folder): the name is the
    // file's, without folders and without the extension.
    const size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    presetWidget->setPresetName(fileName.substr(0, fileName.size() - extension.size()).c_str());
}

//------------------------------------------------------------------------------
CMessageResult VeltraneEditorView::notify(CBaseObject* sender, IdStringPtr message)
{
    if (message && std::strcmp(message, CVSTGUITimer::kMsgTimer) == 0)
    {
        if (vuMeters)
            vuMeters->setLevels(meterLevels[0], meterLevels[1], meterLevels[2], meterLevels[3]);
        return VSTGUIEditor::notify(sender, message);
    }
    if (message && std::strcmp(message, CNewFileSelector::kSelectEndMessage) == 0)
    {
        if (auto* selector = dynamic_cast<CNewFileSelector*>(sender))
        {
            // A cancelled dialog, and one ended by its window's close, holds no file.
            if (selector->getNumSelectedFiles() > 0)
                saveChosenPreset(selector->getSelectedFile(0));
            return kMessageNotified;
        }
    }
    return VSTGUIEditor::notify(sender, message);
}

//------------------------------------------------------------------------------
int32 VeltraneEditorView::controlModifierClicked(CControl* control, CButtonState buttons)
{
    if (!control || !frame || !controller)
        return 0;
    const int32 tag = control->getTag();
    if (tag < 0 || tag > Veltrane::kLastParameterTag || !(buttons & kRButton))
        return 0;
    FUnknownPtr<IComponentHandler3> handler3(controller->getComponentHandler());
    if (!handler3)
        return 0;
    const ParamID paramId = static_cast<ParamID>(tag);
    IPtr<IContextMenu> menu =
        owned(handler3->createContextMenu(static_cast<IPlugView*>(this), &paramId));
    if (!menu)
        return 0;
    CPoint where;
    frame->getCurrentMouseLocation(where);
    menu->popup(static_cast<UCoord>(where.x), static_cast<UCoord>(where.y));
    return 1;
}

tresult PLUGIN_API VeltraneEditorView::findParameter(int32 xPos, int32 yPos, ParamID& resultTag)
{
    if (!frame)
        return kResultFalse;
    auto* control = dynamic_cast<CControl*>(frame->getViewAt(CPoint(xPos, yPos), true));
    // A view that does not report to this editor (the splash screen's picture) shows no
    // parameter, whatever its tag.
    if (!control || control->getListener() != this)
        return kResultFalse;
    const int32 tag = control->getTag();
    if (tag < 0 || tag > Veltrane::kLastParameterTag)
        return kResultFalse;
    resultTag = static_cast<ParamID>(tag);
    return kResultOk;
}

tresult PLUGIN_API VeltraneEditorView::executeMenuItem(int32)
{
    return kResultFalse;
}

} // namespace Vst
} // namespace Steinberg
