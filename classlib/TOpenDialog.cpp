/*
 * Turns the stored settings into an OPENFILENAMEA, shows the dialog and takes the answer back.
 * Execute gets the filter text, flags and owner window from the helpers. After a confirmed choice
 * it stores the file name and filter index, so the next Execute starts from them; a cancelled
 * dialog leaves both unchanged.
 */
#include "TOpenDialog.h"

#include "Exception.h"
#include "TApplication.h"
#include "TPropertyTable.h"
#include "TWinControl.h"

#include <algorithm>
#include <commdlg.h>

IMPLEMENT_COMPONENT(TOpenDialog, TComponent, &TOpenDialog::Publish)

namespace {

const TEnumInfo& OpenOptionNames() {
    // The names follow the order of TOpenOption, as OptionFlags does; a new option needs the same
    // place in all three.
    static const TEnumInfo names{{"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                                  "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                                  "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn",
                                  "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog",
                                  "ofNoDereferenceLinks"}};
    return names;
}

const TEnumInfo& FileEditStyleNames() {
    static const TEnumInfo names{{"fsEdit", "fsComboBox"}};
    return names;
}

// The flag of each option, in the order of TOpenOption.
constexpr DWORD OptionFlags[] = {
    OFN_READONLY,         OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY,   OFN_NOCHANGEDIR,      OFN_SHOWHELP,
    OFN_NOVALIDATE,       OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST,
    OFN_CREATEPROMPT,     OFN_SHAREAWARE,      OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON,
    OFN_NOLONGNAMES,      0,                   OFN_NODEREFERENCELINKS};

// A filter "Text|*.txt|All|*.*" as the dialog takes it: pairs ended by NULs.
String DialogFilter(const String& filter) {
    // An empty filter gets no NULs, so that Execute can see it is empty and pass a null pointer.
    if (filter.empty()) return String();
    String result = filter;
    for (char& c : result)
        if (c == '|') c = '\0';
    // "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL: the first added NUL ends the last pattern,
    // the second ends the list.
    result.push_back('\0');
    result.push_back('\0');
    return result;
}

}  // namespace

void TOpenDialog::Publish(TPropertyTable& table) {
    TPublisher<TOpenDialog> p(table);
    p.Str("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    p.Enum<TFileEditStyle>("FileEditStyle", FileEditStyleNames(), &TOpenDialog::FileEditStyle,
                           &TOpenDialog::SetFileEditStyle, fsEdit);
    p.Str("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    p.Str("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    p.Integer("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex, 1);
    p.Str("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    p.Set<TOpenOption>("Options", OpenOptionNames(), &TOpenDialog::Options, &TOpenDialog::SetOptions,
                       TOpenOptions{ofHideReadOnly});
    p.Str("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

DWORD TOpenDialog::Flags() const {
    // The old style is asked for by leaving OFN_EXPLORER out, which is why ofOldStyleDialog has 0
    // in OptionFlags.
    DWORD flags = FOptions.Contains(ofOldStyleDialog) ? 0 : OFN_EXPLORER;
    for (int i = 0; i <= static_cast<int>(ofNoDereferenceLinks); ++i)
        if (FOptions.Contains(static_cast<TOpenOption>(i))) flags |= OptionFlags[i];
    return flags;
}

HWND TOpenDialog::OwnerWindow() const {
    // An owner that is no window control, or has no handle yet, gives way to the application's
    // window; without an Application the dialog has no owner.
    if (auto* control = dynamic_cast<TWinControl*>(Owner()); control && control->HandleAllocated())
        return control->Handle();
    return Application ? Application->Handle() : nullptr;
}

bool TOpenDialog::Execute() {
    String buffer(4096, '\0');
    // The buffer carries the initial name in and the chosen one out. At most 4095 of its 4096
    // characters are copied, so a NUL remains at the end.
    FFileName.copy(buffer.data(), std::min(FFileName.size(), buffer.size() - 1));
    // The structure holds only pointers, so this local must live until the dialog has returned.
    String filter = DialogFilter(FFilter);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = OwnerWindow();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    // The index counts filter pairs from 1: in "Text|*.txt|All|*.*", 2 picks All.
    ofn.nFilterIndex = static_cast<DWORD>(FFilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
    ofn.lpstrTitle = FTitle.empty() ? nullptr : FTitle.c_str();
    ofn.lpstrDefExt = FDefaultExt.empty() ? nullptr : FDefaultExt.c_str();
    ofn.Flags = Flags();
    if (!GetOpenFileNameA(&ofn)) {
        // GetOpenFileNameA returns zero for a cancel as well as for a failure; the extended error
        // is zero only for the cancel.
        DWORD error = CommDlgExtendedError();
        if (error != 0) throw EWin32Error(Format("The file dialog failed (error %d)", {static_cast<int>(error)}));
        return false;
    }
    FFileName = buffer.c_str();
    FFilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}
