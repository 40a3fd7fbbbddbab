#include "controls/CQMPresetMenu.h"

#include "plugin/PresetFolder.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace VSTGUI
{

namespace
{

using Steinberg::Vst::getPresetFileExtension;
using Steinberg::Vst::getPresetFolderPath;
using Steinberg::Vst::getPresetPathCapacity;
using Steinberg::Vst::getPresetPathSeparator;

enum class EntryKind
{
    kFolder,
    kFile,
    kOther // symbolic links, devices, pipes, sockets
};

// From the listing's type where the file system gives one, else from lstat, which (unlike
// stat) tells a symbolic link from what it points to.
EntryKind kindOf(const dirent& entry, const std::string& path)
{
    switch (entry.d_type)
    {
    case DT_DIR:
        return EntryKind::kFolder;
    case DT_REG:
        return EntryKind::kFile;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::kOther;
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return EntryKind::kOther;
    if (S_ISDIR(info.st_mode))
        return EntryKind::kFolder;
    return S_ISREG(info.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

// A preset's name holds the extension once, at its end: "a.qmpf.bak" and "a.qmpf.qmpf" are
// none, so that a listed title never carries the extension.
bool isPresetName(const std::string& name)
{
    const std::string extension = getPresetFileExtension();
    const std::string::size_type first = name.find(extension);
    return first != std::string::npos && first + extension.size() == name.size();
}

struct ListedEntry
{
    std::string title; // what the menu shows
    std::string name;  // the name in the folder
    bool isFolder;

    // By title, byte by byte; a folder and a preset of one title by their names.
    bool operator<(const ListedEntry& other) const
    {
        return title != other.title ? title < other.title : name < other.name;
    }
};

} // namespace

CQMPresetMenu::CQMPresetMenu() : COptionMenu(CRect(), nullptr, -1, nullptr, nullptr, kMenuStyle) {}

CQMPresetMenu::CQMPresetMenu(const CRect& size, CControlListener* listener, int32 tag,
                             const char* path)
    : COptionMenu(size, listener, tag, nullptr, nullptr, kMenuStyle)
{
    setFolderPath(tag != -1 ? getPresetFolderPath() : path);
    if (folderPath)
        scanFolder(folderPath->c_str());
}

CQMPresetMenu::CQMPresetMenu(const CQMPresetMenu& menu)
    : COptionMenu(menu), folderPath(menu.folderPath)
{
}

CQMPresetMenu::~CQMPresetMenu() = default;

void CQMPresetMenu::setFolderPath(const char* path)
{
    folderPath.reset();
    if (path && std::strlen(path) < static_cast<size_t>(getPresetPathCapacity()))
        folderPath = path;
}

void CQMPresetMenu::rescanFolder(const char* path)
{
    if (!path)
        return;
    // The path may be this menu's own folder, which the scan only reads.
    removeAllEntry();
    scanFolder(path);
}

void CQMPresetMenu::copyFolderPath(char* destination) const
{
    std::strcpy(destination, folderPath ? folderPath->c_str() : "");
}

void CQMPresetMenu::scanFolder(const char* path)
{
    DIR* folder = ::opendir(path);
    if (!folder)
        return;
    const std::string separator = getPresetPathSeparator();
    const size_t extensionLength = std::strlen(getPresetFileExtension());
    const auto longestPath = static_cast<size_t>(getPresetPathCapacity() - 1);
    std::vector<ListedEntry> entries;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string fullPath = path + separator + name;
        if (fullPath.size() > longestPath)
            continue;
        switch (kindOf(*entry, fullPath))
        {
        case EntryKind::kFolder:
            entries.push_back({name, name, true});
            break;
        case EntryKind::kFile:
            if (isPresetName(name))
                entries.push_back({name.substr(0, name.size() - extensionLength), name, false});
            break;
        case EntryKind::kOther:
            break;
        }
    }
    ::closedir(folder);

    std::sort(entries.begin(), entries.end());
    for (const ListedEntry& entry : entries)
    {
        if (entry.isFolder)
        {
            const std::string subFolder = path + separator + entry.name;
            auto* subMenu = new CQMPresetMenu(size, listener, -1, subFolder.c_str());
            addEntry(subMenu, entry.title.c_str());
            subMenu->forget(); // the entry holds it
        }
        else
        {
            // Made here rather than from the title alone, which turns a preset named "-"
            // into a separator.
            addEntry(new CMenuItem(entry.title.c_str(), CMenuItem::kNoFlags));
        }
    }
}

} // namespace VSTGUI
