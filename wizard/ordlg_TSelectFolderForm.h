// The program-folder selection page: the folders of the Programs menu that exist
// already (or the Program Manager's groups where there is no Explorer shell), and an
// edit box with the folder that will receive the product's shortcuts. Every change
// of the edit goes at once into the page's link group (normally the main link
// group): its DestDirType becomes ddProgramMenuDir and its DestDir a backslash
// followed by the folder name.
#pragma once

#include "ordlg_TSimplePageForm.h"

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

    // The existing program folders (or Program Manager groups) into List.
    void FillFolders(TStrings& list);
    // The last part of the link group's DestDir when it is a Programs-menu folder.
    String GetFolderName() const;

    void FormResize(TObject* sender);
    void FolderEditChange(TObject* sender);
    void FolderListBoxClick(TObject* sender);

protected:
    void Loaded() override;
};

// The names of the sub-folders of Dir, "." and ".." left out; none when Dir cannot
// be searched.
void AddSubFolders(const String& dir, TStrings& list);

// The page unit's entry in the wizard page registry, withdrawn by its dialog's unit.
extern TBIFEntry* SelectFolderFormEntry;

void ordlg_TSelectFolderForm_Initialize();
void ordlg_TSelectFolderForm_Finalize();
