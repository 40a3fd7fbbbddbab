#include "controls/CQMPresetMenuWidget.h"

#include "controls/CGlyphrackResource.h"

#include "plugin/PresetFolder.h"

#include "vstgui/cframe.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace VSTGUI
{

namespace
{

constexpr const char* kSaveEntryTitle = "Save Preset...";
constexpr const char* kNoPresetsName = "(no presets found)";
constexpr int32 kCentred = 1; // the font's alignment

// Every preset entry of menu and its sub-menus, in menu order.
void collectPresetItems(CQMPresetMenu* menu, std::vector<CQMPresetMenuWidget::PresetItem>& items)
{
    for (CMenuItem* entry : *menu->getItems())
    {
        // A sub-menu is expanded where it stands: a folder holding x and y, followed by preset b,
        // gives x, y, b. An empty folder adds nothing, as its entry is not a preset.
        if (auto* subMenu = dynamic_cast<CQMPresetMenu*>(entry->getSubmenu()))
            collectPresetItems(subMenu, items);
        else if (!entry->getSubmenu())
            items.push_back({entry, menu});
    }
}

} // namespace

CQMPresetMenuWidget::CQMPresetMenuWidget(const CRect& size, CControlListener* listener, int32 tag,
                                         CGlyphrackResource* font)
    : CControl(size, listener, tag), presetMenu(new CQMPresetMenu(size, listener, tag, nullptr)),
      font(font)
{
    collectPresets();
    appendSaveEntry();
    if (font)
        font->remember();
}

CQMPresetMenuWidget::CQMPresetMenuWidget(const CQMPresetMenuWidget& widget)
    : CControl(widget), presetMenu(new CQMPresetMenu(*widget.presetMenu)), font(widget.font),
      currentIndex(widget.currentIndex)
{
    if (font)
        font->remember();
    // The same presets, through the copy's own root entries: the entries of a sub-menu are
    // the same objects in both, held by each root through its entry.
    const CMenuItemList& theirs = *widget.presetMenu->getItems();
    const CMenuItemList& ours = *presetMenu->getItems();
    for (const PresetItem& preset : widget.presetItems)
    {
        if (preset.owner != widget.presetMenu)
        {
            presetItems.push_back(preset);
            continue;
        }
        // Matched by position: the entry at index 2 of their root becomes the one at index 2 of
        // ours. The list keeps its order, so the copied currentIndex still fits.
        const auto at = std::find(theirs.begin(), theirs.end(), preset.item);
        if (at != theirs.end())
            presetItems.push_back({ours[static_cast<size_t>(at - theirs.begin())], presetMenu});
    }
}

CQMPresetMenuWidget::~CQMPresetMenuWidget()
{
    presetMenu->forget();
    if (font)
        font->forget();
}

void CQMPresetMenuWidget::collectPresets()
{
    presetItems.clear();
    collectPresetItems(presetMenu, presetItems);
}

void CQMPresetMenuWidget::appendSaveEntry()
{
    presetMenu->addSeparator();
    presetMenu->addEntry(new CMenuItem(kSaveEntryTitle, CMenuItem::kNoFlags));
}

// currentIndex stays as it was, so afterwards it may name another preset or lie past the end.
void CQMPresetMenuWidget::refreshPresetList()
{
    if (const char* folder = presetMenu->getFolderPath())
        presetMenu->rescanFolder(folder);
    else
        presetMenu->removeAllEntry();
    collectPresets();
    appendSaveEntry();
}

void CQMPresetMenuWidget::setPresetName(const char* name)
{
    presetName = name ? name : "";
    setPresetModified(false);
    setDirty();
}

void CQMPresetMenuWidget::setPresetModified(bool modified)
{
    nameIsClean = !modified;
    setDirty();
}

void CQMPresetMenuWidget::selectPresetItem(CMenuItem* item)
{
    // An item outside the list, such as the save entry, leaves the index at the list's size;
    // getPresetPath then gives an empty string.
    currentIndex = 0;
    while (currentIndex < presetItems.size() && presetItems[currentIndex].item != item)
        ++currentIndex;
    setPresetName(item ? item->getTitle() : "");
}

std::string CQMPresetMenuWidget::presetPath(uint32 index) const
{
    const PresetItem& preset = presetItems[index];
    const char* folder = preset.owner ? preset.owner->getFolderPath() : nullptr;
    return Steinberg::Vst::getPresetFilePath(folder ? folder : "", preset.item->getTitle());
}

void CQMPresetMenuWidget::getPresetPath(char* destination)
{
    destination[0] = 0;
    if (currentIndex >= presetItems.size())
        return;
    std::strcpy(destination, presetPath(currentIndex).c_str());
}

bool CQMPresetMenuWidget::selectPresetFile(const char* path)
{
    if (!path || !*path)
        return false;
    for (uint32 index = 0; index < presetItems.size(); ++index)
    {
        // The same file also by another spelling of its path (a doubled "/", a linked
        // folder), as a save dialog may hand one back.
        const std::string candidate = presetPath(index);
        std::error_code error;
        if (candidate == path || std::filesystem::equivalent(candidate, path, error))
        {
            showPreset(index);
            return true;
        }
    }
    return false;
}

// The index must be below the list's size.
CMenuItem* CQMPresetMenuWidget::showPreset(uint32 index)
{
    currentIndex = index;
    CMenuItem* item = presetItems[index].item;
    setPresetName(item->getTitle());
    return item;
}

CMenuItem* CQMPresetMenuWidget::stepPreset(bool forward)
{
    if (presetItems.empty())
    {
        setPresetName(kNoPresetsName);
        return nullptr;
    }
    const auto last = static_cast<uint32>(presetItems.size() - 1);
    // Past the end (a shorter list since, or an item that is no preset) counts as just after
    // the last preset: either way the last is next.
    if (currentIndex > last)
        return showPreset(last);
    if (forward && currentIndex < last)
        return showPreset(currentIndex + 1);
    if (!forward && currentIndex > 0)
        return showPreset(currentIndex - 1);
    // At either end there is no wrapping: with three presets, forward from index 2 returns that
    // same item and leaves name and modified mark alone.
    return presetItems[currentIndex].item;
}

CMenuItem* CQMPresetMenuWidget::nextPreset()
{
    return stepPreset(true);
}

CMenuItem* CQMPresetMenuWidget::previousPreset()
{
    return stepPreset(false);
}

CMouseEventResult CQMPresetMenuWidget::onMouseDown(CPoint& where, const CButtonState&)
{
    if (CFrame* frame = getFrame())
    {
        // At the widget's top-left corner, in frame coordinates; the menu tells this press's
        // wander from a drag onto an entry.
        CPoint corner(size.left, size.top);
        CPoint press(where);
        presetMenu->popup(frame, localToFrame(corner), localToFrame(press));
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CQMPresetMenuWidget::draw(CDrawContext* context)
{
    if (font)
    {
        // A modified preset "Bass" is drawn as "*Bass"; presetName itself stays unmarked.
        const std::string text = nameIsClean ? presetName : "*" + presetName;
        font->drawString(context, text, kCentred, size.left + size.getWidth() / 2, size.top);
    }
    setDirty(false);
}

} // namespace VSTGUI
