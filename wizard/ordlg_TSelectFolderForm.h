// The program-folder selection page: the folders of the Programs menu that exist
// already (or the Program Manager's groups where there is no Explorer shell), and an
// edit box with the folder that will receive the product's shortcuts. Every change
// of the edit goes at once into the page's link group (normally the main link
// group): its DestDirType becomes ddProgramMenuDir and its DestDir a backslash
// followed by the folder name.
#pragma once

#include "ordlg_TSimplePageForm.h"
#include "routines_API.h"

class TEdit;
class TListBox;
class TStrings;

class TSelectFolderForm : public TSimplePageForm {
    DECLARE_CLASS(TSelectFolderForm, TSimplePageForm)
public:
    TSelectFolderForm();
    void Create(TComponent* owner) override;

    TEdit* FolderEdit = nullptr;
    TListBox* FolderListBox = nullptr;
    TControl* Label1 = nullptr;
    TControl* Label3 = nullptr;
    TControl* Label4 = nullptr;

    // Skipped exactly when there is no link group.
    bool SkipPage() override;
    void Refresh() override;
    void Leaving() override {}
    // Moves on only with a folder name that a folder can have: the shortcuts are made
    // after every file was copied, too late to find out then.
    void NextPage() override;

    // The existing program folders (or Program Manager groups) into List.
    void FillFolders(TStrings& list);
    // The last part of the link group's DestDir when it is a Programs-menu folder.
    String GetFolderName() const;
    // The kind of Windows that chooses between the Programs folder and Program Manager.
    virtual TWindowsVersionKind WindowsVersionKind();

    void FormResize(TObject* sender);
    void FolderEditChange(TObject* sender);
    void FolderListBoxClick(TObject* sender);

protected:
    void Loaded() override;
};

// The names of the sub-folders of Dir, "." and ".." left out; none when Dir cannot
// be searched.
void AddSubFolders(const String& dir, TStrings& list);
// A program folder name, "\" between nested folders, that folders can have: none of
// the characters a file name cannot hold, no part "." or "..". The empty name (the
// Programs menu itself) is one.
bool IsProgramFolderName(const String& name);

// The page unit's entry in the wizard page registry, withdrawn by its dialog's unit.
extern TBIFEntry* SelectFolderFormEntry;

void ordlg_TSelectFolderForm_Initialize();
void ordlg_TSelectFolderForm_Finalize();
