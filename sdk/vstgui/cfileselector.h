// File dialogs. On Linux the dialog is zenity's, run as a child process with an argument
// vector (no shell); its answer is read through the run loop, and the end is reported to
// the delegate as notify (selector, kSelectEndMessage) in every case: with no selected
// file when the dialog was cancelled, could not be started, or its frame went away.
#pragma once

#include "vstgui/vstguibase.h"
#include "vstgui/x11runloop.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace VSTGUI
{

class CFrame;

extern IdStringPtr kSelectEndMessage; // "CNewFileSelector Select End Message"

class CFileExtension : public CBaseObject
{
  public:
    CFileExtension(UTF8StringPtr description, UTF8StringPtr extension,
                   UTF8StringPtr mimeType = nullptr, int32 macType = 0);

    UTF8StringPtr getDescription() const { return description.c_str(); }
    UTF8StringPtr getExtension() const { return extension.c_str(); }
    UTF8StringPtr getMimeType() const { return mimeType.c_str(); }
    int32 getMacType() const { return macType; }
    bool operator==(const CFileExtension& other) const;

    CLASS_METHODS(CFileExtension, CBaseObject)

  private:
    std::string description;
    std::string extension;
    std::string mimeType;
    int32 macType;
};

class CNewFileSelector : public CBaseObject, private X11::IEventHandler
{
  public:
    enum Style
    {
        kSelectFile,
        kSelectSaveFile,
        kSelectDirectory
    };

    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);

    // Opens the dialog and returns at once. The selector holds itself and the delegate
    // until it has reported the end. False (and no report) without a delegate or while the
    // dialog is already up.
    bool run(CBaseObject* delegate);
    // Ends an open dialog without a choice.
    void cancel();

    void setTitle(UTF8StringPtr title);
    void setInitialDirectory(UTF8StringPtr path);
    void setDefaultSaveName(UTF8StringPtr name);
    void setDefaultExtension(const CFileExtension& extension);
    void addFileExtension(const CFileExtension& extension);
    void setAllowMultiFileSelection(bool state) { allowMultiple = state; }

    int32 getNumSelectedFiles() const { return static_cast<int32>(selectedFiles.size()); }
    UTF8StringPtr getSelectedFile(uint32 index) const;

    // The dialog's argument vector, program name first.
    std::vector<std::string> getDialogArguments() const;
    // The program run as the dialog: "zenity" from the search path unless set.
    static void setDialogProgram(const std::string& program);

    static IdStringPtr kSelectEndMessage;

    CLASS_METHODS_NOCOPY(CNewFileSelector, CBaseObject)

  private:
    CNewFileSelector(CFrame* frame, Style style);
    CNewFileSelector(const CNewFileSelector&) = delete;
    ~CNewFileSelector() override;

    void onEvent() override;
    void finish(bool accepted);

    CFrame* frame;
    Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<CFileExtension> extensions; // the default one first
    bool hasDefaultExtension{false};
    bool allowMultiple{false};
    std::vector<std::string> selectedFiles;

    CBaseObject* delegate{nullptr};
    pid_t child{-1};
    int pipeFd{-1};
    std::string output;
};

} // namespace VSTGUI
