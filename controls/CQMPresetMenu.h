// A menu that mirrors one folder of presets: an entry for every preset file in it (the
// file's name without ".qmpf") and a sub-menu, itself a CQMPresetMenu, for every sub-folder.
//
// Entries are sorted by the name they show, byte by byte, so that the menu reads the same
// on every machine and every run (a folder listing comes in no particular order). Symbolic
// links are left out, and so is every entry whose full path would not fit into the preset
// path capacity: a cut path would name another file.
//
// Ownership: each sub-menu is held by the entry that shows it and goes with that entry.
#pragma once

#include "vstgui/coptionmenu.h"

#include <optional>
#include <string>

namespace VSTGUI
{

class CQMPresetMenu : public COptionMenu
{
  public:
    // Without folder and entries.
    CQMPresetMenu();
    // A tag other than -1 makes the root menu, which lists the preset folder and ignores
    // path; tag -1 makes a sub-menu listing path. A path that does not fit the capacity
    // leaves the menu without folder.
    CQMPresetMenu(const CRect& size, CControlListener* listener, int32 tag, const char* path);
    // Copies the entries (sub-menus are shared with the original) and the folder.
    CQMPresetMenu(const CQMPresetMenu& menu);
    ~CQMPresetMenu() override;

    // Removes every entry and lists path again; a null path changes nothing. The menu's own
    // folder stays what it was.
    virtual void rescanFolder(const char* path);

    // Appends the entries of the folder at path; a folder that cannot be opened adds none.
    void scanFolder(const char* path);
    // The folder into destination (getPresetPathCapacity bytes), "" without one.
    void copyFolderPath(char* destination) const;
    // The folder listed, or null.
    const char* getFolderPath() const { return folderPath ? folderPath->c_str() : nullptr; }

    CLASS_METHODS(CQMPresetMenu, COptionMenu)

  private:
    // The menu's style: the option menu draws no text of its own.
    static constexpr int32 kMenuStyle = 2048;

    void setFolderPath(const char* path);

    std::optional<std::string> folderPath;
};

} // namespace VSTGUI
