// The system's file-open dialog as a component: its settings are published for the
// form description, Execute shows it modally and, when the user confirms, FileName
// holds the chosen file.
#pragma once

#include "TComponent.h"
#include "TSet.h"

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks
};
using TOpenOptions = TSet<TOpenOption>;

// The file name box of the old-style dialog: an edit box or a combo box.
enum TFileEditStyle { fsEdit, fsComboBox };

class TOpenDialog : public TComponent {
    DECLARE_CLASS(TOpenDialog, TComponent)
public:
    const String& FileName() const { return FFileName; }
    void SetFileName(const String& value) { FFileName = value; }
    const String& Filter() const { return FFilter; }
    void SetFilter(const String& value) { FFilter = value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    const String& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& value) { FInitialDir = value; }
    const String& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const String& value) { FDefaultExt = value; }
    const String& Title() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle value) { FFileEditStyle = value; }

    // Shows the dialog; True when the user confirmed a file, which FileName then holds.
    // A failure of the dialog itself raises EWin32Error.
    virtual bool Execute();

    // The OFN_ flags that the options stand for.
    DWORD Flags() const;

    static void Publish(TPropertyTable& table);

private:
    String FFileName;
    String FFilter;
    int FFilterIndex = 1;
    String FInitialDir;
    String FDefaultExt;
    String FTitle;
    TOpenOptions FOptions{ofHideReadOnly};
    TFileEditStyle FFileEditStyle = fsEdit;

    HWND OwnerWindow() const;
};
