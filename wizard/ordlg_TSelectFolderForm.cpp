#include "ordlg_TSelectFolderForm.h"

#include "TApplication.h"
#include "TEdit.h"
#include "TListBox.h"
#include "cmp_TInstallShellLink.h"
#include "cmp_TProgramManager.h"
#include "routines_API.h"
#include "cmp_TTranslator.h"
#include "routines_FormFields.h"
#include "routines_ShellFolders.h"

#include <cstring>

IMPLEMENT_COMPONENT(TSelectFolderForm, TSimplePageForm, nullptr)

TBIFEntry* SelectFolderFormEntry = nullptr;

namespace {

// Owns a search handle and closes it on leaving the scope, even when adding to the list throws.
// Copying is deleted because two owners would close the same handle twice.
class TFindHandle {
public:
    explicit TFindHandle(HANDLE handle) : FHandle(handle) {}
    ~TFindHandle() {
        if (FHandle != INVALID_HANDLE_VALUE) FindClose(FHandle);
    }
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

bool IsProgramFolderName(const String& name) {
    static const char* const Forbidden = "/:*?\"<>|";
    String part;
    auto partAllowed = [&part] { return part != "." && part != ".."; };
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The second byte of a double-byte character may look like any of them.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < name.size()) {
            part += name.substr(i, 2);
            ++i;
            continue;
        }
        if (c == '\\') {
            if (!partAllowed()) return false;
            part.clear();
            continue;
        }
        if (static_cast<unsigned char>(c) < 32 || std::strchr(Forbidden, c)) return false;
        part += c;
    }
    return partAllowed();
}

void AddSubFolders(const String& dir, TStrings& list) {
    WIN32_FIND_DATAA data;
    TFindHandle find(FindFirstFileA((IncludeTrailingBackslash(dir) + "*.*").c_str(), &data));
    if (!find.Valid()) return;
    // FindFirstFileA has already filled data with the first match, so the body runs before
    // FindNextFileA overwrites it.
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDots(data.cFileName)) list.Add(data.cFileName);
    } while (FindNextFileA(find.Get(), &data));
}

// ---- the form ------------------------------------------------------------------------

TSelectFolderForm::TSelectFolderForm() {
    PublishMethod("FormResize", &TSelectFolderForm::FormResize);
    PublishMethod("FolderEditChange", &TSelectFolderForm::FolderEditChange);
    PublishMethod("FolderListBoxClick", &TSelectFolderForm::FolderListBoxClick);
}

void TSelectFolderForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmBeforeInstall, 60);
    // Read once, at creation: this page does not follow a later change of GlobalMainLinkGroup.
    Container = GlobalMainLinkGroup;
}

void TSelectFolderForm::Loaded() {
    inherited::Loaded();
    FolderEdit = FormField<TEdit>(*this, "FolderEdit");
    FolderListBox = FormField<TListBox>(*this, "FolderListBox");
    Label1 = FormField<TControl>(*this, "Label1");
    Label3 = FormField<TControl>(*this, "Label3");
    Label4 = FormField<TControl>(*this, "Label4");
}

bool TSelectFolderForm::SkipPage() { return !Container; }

void TSelectFolderForm::Refresh() {
    inherited::Refresh();
    FillFolders(*FolderListBox->Items());
    FolderEdit->SetText(GetFolderName());
    // A group without a Programs-menu folder gives an empty name, so the first listed folder is
    // offered; with no folders the edit stays blank.
    if (FolderEdit->Text().empty() && FolderListBox->Items()->Count() > 0)
        FolderEdit->SetText(FolderListBox->Items()->Get(0));
}

TWindowsVersionKind TSelectFolderForm::WindowsVersionKind() { return GetWindowsVersionKind(); }

void TSelectFolderForm::NextPage() {
    const String name = FolderEdit->Text();
    if (IsProgramFolderName(name)) {
        inherited::NextPage();
        return;
    }
    // A page shown alone stays open: its Next button set the result already.
    SetModalResult(mrNone);
    Application->MessageBox(
        TranslateAndFormat("\"%s\" cannot be the name of a program folder. A folder name cannot contain any of the "
                           "characters / : * ? \" < > |, and no part of it can be \".\" or \"..\".",
                           {name}),
        String(), MB_OK | MB_ICONWARNING);
    FocusIfShown(*FolderEdit);
}

void TSelectFolderForm::FillFolders(TStrings& list) {
    list.Clear();
    TWindowsVersionKind kind = WindowsVersionKind();
    if (kind == wkWindows95 || kind == wkWindowsNT) AddSubFolders(GetProgramsDir(), list);
    else if (GlobalProgramManager) GlobalProgramManager->GetGroups(&list);
}

String TSelectFolderForm::GetFolderName() const {
    if (!Container || Container->DestDirType() != ddProgramMenuDir) return String();
    return ExtractFileName(Container->DestDir());
}

// ---- handlers -------------------------------------------------------------------------

void TSelectFolderForm::FolderListBoxClick(TObject*) {
    int index = FolderListBox->ItemIndex();
    // The index is negative when no item is selected, and the edit then keeps its text.
    if (index >= 0) FolderEdit->SetText(FolderListBox->Items()->Get(index));
}

void TSelectFolderForm::FolderEditChange(TObject*) {
    if (!Container) return;
    Container->SetDestDirType(ddProgramMenuDir);
    // "Games" is stored as "\Games", and GetFolderName takes the backslash off again.
    Container->SetDestDir("\\" + FolderEdit->Text());
}

void TSelectFolderForm::FormResize(TObject*) {
    Label1->SetHeight(18);
    Label3->SetHeight(8);
    Label4->SetHeight(8);
}

// ---- unit start-up -------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void ordlg_TSelectFolderForm_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TTranslator_Initialize();
    ordlg_TSimplePageForm_Initialize();
    cmp_TInstallShellLink_Initialize();
    cmp_TProgramManager_Initialize();
    StartPageFormUnit(TSelectFolderForm::StaticClass(), SelectFolderFormEntry);
}

void ordlg_TSelectFolderForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    // The page is withdrawn first, then the used units stop in the reverse of their start-up
    // order.
    StopPageFormUnit(TSelectFolderForm::StaticClass(), SelectFolderFormEntry);
    cmp_TProgramManager_Finalize();
    cmp_TInstallShellLink_Finalize();
    ordlg_TSimplePageForm_Finalize();
    cmp_TTranslator_Finalize();
}
