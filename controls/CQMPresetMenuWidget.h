// The preset browser: shows the current preset's name in a bitmap font ("*" in front while
// it is modified), pops up the menu of the preset folder when clicked (a choice reaches the
// listener as a value change of that menu, with the widget's tag), steps through the
// presets for the previous and next buttons and builds the current preset's full path.
//
// The presets are kept as one flat list in menu order (the root's entries, each sub-menu's
// at its place), which the buttons walk without wrapping around. The menu's last two
// entries are a separator and "Save Preset...".
#pragma once

#include "controls/CQMPresetMenu.h"

#include "vstgui/ccontrol.h"

#include <string>
#include <vector>

class CGlyphrackResource;

namespace VSTGUI
{

class CQMPresetMenuWidget : public CControl
{
  public:
    struct PresetItem
    {
        CMenuItem* item;
        CQMPresetMenu* owner; // the menu whose folder holds the file
    };

    // Scans the preset folder; holds one reference to font.
    CQMPresetMenuWidget(const CRect& size, CControlListener* listener, int32 tag,
                        CGlyphrackResource* font);
    // Shares the font; the copy gets a root menu of its own with the same entries (its
    // sub-menus shared), so that a refresh of either never frees what the other lists.
    // Its name starts empty and clean.
    CQMPresetMenuWidget(const CQMPresetMenuWidget& widget);
    ~CQMPresetMenuWidget() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    // Makes item the current preset and shows its title; an item that is no preset of the
    // list leaves the position past the last preset.
    virtual void selectPresetItem(CMenuItem* item);
    // Shows name clean.
    virtual void setPresetName(const char* name);
    virtual const char* getPresetName() const { return presetName.c_str(); }
    // Lists the preset folder again. The position stays; one past the new list's end
    // counts as after the last preset.
    virtual void refreshPresetList();
    // The current preset's full path into destination (getPresetPathCapacity bytes); ""
    // without presets or a current one.
    virtual void getPresetPath(char* destination);
    // One preset on or back, no further than either end; the preset then current. Without
    // presets: shows "(no presets found)" and gives null.
    virtual CMenuItem* nextPreset();
    virtual CMenuItem* previousPreset();
    virtual void setPresetModified(bool modified);
    // A separator and "Save Preset..." at the end of the root menu.
    virtual void appendSaveEntry();

    // Makes the preset stored in the file at path the current one and shows its title, as
    // choosing it from the menu does (after a save, so that the arrows step from it); false,
    // changing nothing, when no preset of the list is that file.
    bool selectPresetFile(const char* path);

    CQMPresetMenu* getPresetMenu() const { return presetMenu; }
    const std::vector<PresetItem>& getPresetItems() const { return presetItems; }
    uint32 getCurrentIndex() const { return currentIndex; }
    bool isNameClean() const { return nameIsClean; }

    CLASS_METHODS(CQMPresetMenuWidget, CControl)

  private:
    // Moves to index (inside the list) and shows its title; the item there.
    CMenuItem* showPreset(uint32 index);
    // The full path of the preset at index (inside the list).
    std::string presetPath(uint32 index) const;
    // One preset on (forward) or back, as nextPreset and previousPreset describe.
    CMenuItem* stepPreset(bool forward);
    void collectPresets();

    CQMPresetMenu* presetMenu;
    CGlyphrackResource* font;
    std::string presetName;
    std::vector<PresetItem> presetItems;
    uint32 currentIndex{0};
    bool nameIsClean{true};
};

} // namespace VSTGUI
