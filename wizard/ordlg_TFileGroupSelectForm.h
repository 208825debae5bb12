// The file-group selection page: the installation and its file groups as a tree
// with an included or excluded symbol on each node, the selected group's
// description and destination directory (with a browse button), the space the
// installation needs and the space free on the destination drive. The user's
// choices go straight into the components: each group's Include flag and, on
// browsing, its DestDirType and DestDir. Shown only for the install types that let
// the user choose.
#pragma once

#include "ordlg_TSimplePageForm.h"

class TEdit;
class TFileContainer;
class TMemo;
class TOpenDialog;
class TTreeNode;
class TTreeView;

class TFileGroupSelectForm : public TSimplePageForm {
    DECLARE_CLASS(TFileGroupSelectForm, TSimplePageForm)
public:
    TFileGroupSelectForm();
    void Create(TComponent* owner) override;

    TWinControl* ToggleBtn = nullptr;
    TWinControl* BrowseBtn = nullptr;
    TTreeView* GroupListBox = nullptr;
    TControl* GroupDescLabel = nullptr;
    TMemo* DescriptionMemo = nullptr;
    TEdit* DirectoryLabel = nullptr;
    TControl* SpaceRequiredLabel = nullptr;
    TControl* SpaceAvailableLabel = nullptr;
    TOpenDialog* OpenDialog = nullptr;

    // The file container whose details are shown; nil until the tree is filled.
    TFileContainer* CurrentGroup() const { return FCurrentGroup; }

    // No container, or an install type that does not let the user choose.
    bool SkipPage() override;
    void Refresh() override;

    // The container's own inclusion rule: Include and a matching install type.
    static bool IsGroupSelected(TInstallContainer& container);
    // The tree of the page's container and its file groups, the root selected.
    void FillTree();
    void AddGroupNodes(TFileContainer& container, TTreeNode* node);
    // The current group's details, the space figures and the buttons.
    void UpdateInfo();
    // The directory of a file chosen in the browse dialog becomes the current group's
    // absolute destination.
    void ApplyBrowsedFile(const String& fileName);

    void GroupListBoxClick(TObject* sender);
    void ToggleBtnClick(TObject* sender);
    void BrowseBtnClick(TObject* sender);

protected:
    void Loaded() override;

private:
    TFileContainer* FCurrentGroup = nullptr;

    void ShowDescription(TFileContainer& group);
};

// Free bytes on the drive of an absolute path (its first letter), -1 when the
// drive cannot be asked.
int64_t DriveFreeBytes(const String& path);
// "1,234,567 Bytes" (the unit word translated).
String FormatBytes(int64_t bytes);

// The page unit's entry in the wizard page registry, withdrawn by its dialog's unit.
extern TBIFEntry* FileGroupSelectFormEntry;

void ordlg_TFileGroupSelectForm_Initialize();
void ordlg_TFileGroupSelectForm_Finalize();
