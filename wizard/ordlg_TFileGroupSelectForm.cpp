#include "ordlg_TFileGroupSelectForm.h"

#include "TApplication.h"
#include "TEdit.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "TTreeView.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstall.h"
#include "cmp_TTranslator.h"
#include "routines_FormFields.h"
#include "routines_Strings.h"

IMPLEMENT_COMPONENT(TFileGroupSelectForm, TSimplePageForm, nullptr)

TBIFEntry* FileGroupSelectFormEntry = nullptr;

namespace {

// The state images of the tree.
constexpr int IncludedImage = 1;
constexpr int ExcludedImage = 2;

// Only these two install types let the user pick groups; SkipPage passes over the page for the
// others.
bool UserChooses(TInstallType type) { return type == itAlways || type == itCustom; }

}  // namespace

int64_t DriveFreeBytes(const String& path) {
    if (path.empty()) return -1;
    char letter = static_cast<char>(toupper(static_cast<unsigned char>(path[0])));
    if (letter < 'A' || letter > 'Z') return -1;
    return DiskFree(letter - 'A' + 1);
}

// Groups the digits and shows no decimals: 1234567 becomes "1,234,567 Bytes" where the comma is
// the separator, with the unit translated.
String FormatBytes(int64_t bytes) {
    return Format("%0.0n", {static_cast<double>(bytes)}) + " " + TranslateText("Bytes");
}

// ---- the form ------------------------------------------------------------------------

TFileGroupSelectForm::TFileGroupSelectForm() {
    PublishMethod("GroupListBoxClick", &TFileGroupSelectForm::GroupListBoxClick);
    PublishMethod("ToggleBtnClick", &TFileGroupSelectForm::ToggleBtnClick);
    PublishMethod("BrowseBtnClick", &TFileGroupSelectForm::BrowseBtnClick);
}

void TFileGroupSelectForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmBeforeInstall, 50);
    // The page starts on the global installation, which may be nil; SkipPage then skips it.
    Container = GlobalInstall;
}

void TFileGroupSelectForm::Loaded() {
    inherited::Loaded();
    ToggleBtn = FormField<TWinControl>(*this, "ToggleBtn");
    BrowseBtn = FormField<TWinControl>(*this, "BrowseBtn");
    GroupListBox = FormField<TTreeView>(*this, "GroupListBox");
    GroupDescLabel = FormField<TControl>(*this, "GroupDescLabel");
    DescriptionMemo = FormField<TMemo>(*this, "DescriptionMemo");
    DirectoryLabel = FormField<TEdit>(*this, "DirectoryLabel");
    SpaceRequiredLabel = FormField<TControl>(*this, "SpaceRequiredLabel");
    SpaceAvailableLabel = FormField<TControl>(*this, "SpaceAvailableLabel");
    OpenDialog = FormField<TOpenDialog>(*this, "OpenDialog");
}

bool TFileGroupSelectForm::SkipPage() { return !Container || !UserChooses(Container->CurrentInstallType); }

void TFileGroupSelectForm::Refresh() {
    inherited::Refresh();
    // The tree comes first, because it sets the current group and the selection that UpdateInfo
    // reads.
    FillTree();
    UpdateInfo();
}

bool TFileGroupSelectForm::IsGroupSelected(TInstallContainer& container) { return container.IsIncluded(); }

void TFileGroupSelectForm::FillTree() {
    if (!Container) throw Exception("Cannot show the install file groups dialog for blank container property");
    // Container is declared with a more general type, so the kind is checked before the old tree
    // is cleared.
    auto* container = dynamic_cast<TFileContainer*>(Container);
    if (!container) throw Exception("Container for " + Name() + " must be TFileContainer descendant");
    TTreeNodes& nodes = *GroupListBox->Items();
    // Suspends redrawing while nodes are added. EndUpdate has to match it on both paths, or the
    // tree would stay frozen after an exception.
    nodes.BeginUpdate();
    TTreeNode* root = nullptr;
    try {
        nodes.Clear();
        root = nodes.AddChildObject(nullptr, TranslateText(container->GroupName), container);
        // The root stands for the whole installation and starts out marked as included, without
        // asking IsGroupSelected.
        root->SetStateIndex(IncludedImage);
        AddGroupNodes(*container, root);
    } catch (...) {
        nodes.EndUpdate();
        throw;
    }
    nodes.EndUpdate();
    FCurrentGroup = container;
    GroupListBox->SetSelected(root);
    // Opens the root's own level only; deeper groups stay folded.
    root->Expand(false);
    GroupListBox->SetSelected(root);
    GroupListBox->Repaint();
}

// Adds each subgroup below its parent and descends into it before going on to the next, so the
// tree repeats the nesting of the containers. Empty slots are skipped.
void TFileGroupSelectForm::AddGroupNodes(TFileContainer& container, TTreeNode* node) {
    for (int i = 0; i < container.ContainerCount(); ++i) {
        TFileContainer* group = container.GetContainer(i);
        if (!group) continue;
        TTreeNode* child = GroupListBox->Items()->AddChildObject(node, TranslateText(group->GroupName), group);
        child->SetStateIndex(IsGroupSelected(*group) ? IncludedImage : ExcludedImage);
        AddGroupNodes(*group, child);
    }
}

void TFileGroupSelectForm::ShowDescription(TFileContainer& group) {
    TStrings* description = group.Description();
    if (!description) return;
    // A group with no description hides both the memo and its heading.
    bool shown = description->Count() > 0;
    DescriptionMemo->SetVisible(shown);
    GroupDescLabel->SetVisible(shown);
    if (!shown) return;
    TStrings* lines = DescriptionMemo->Lines();
    // Descriptions are taken as English and translated straight into the memo; without a
    // translator they are copied unchanged.
    if (GlobalTranslator) GlobalTranslator->TranslateStrings(nlEnglish, description, lines);
    else lines->Assign(description);
    if (Application) Application->ProcessMessages();
}

void TFileGroupSelectForm::UpdateInfo() {
    if (!FCurrentGroup) return;
    // The required space is for the whole container, while the available space below is for the
    // drive of the current group alone.
    if (auto* container = dynamic_cast<TFileContainer*>(Container))
        SpaceRequiredLabel->SetCaption(FormatBytes(container->GetInstallSize(false)));
    String destination = FCurrentGroup->ExpandDestDir();
    SpaceAvailableLabel->SetCaption(FormatBytes(DriveFreeBytes(UpperCase(destination))));
    DirectoryLabel->SetText(destination);
    // Each group decides whether its directory may be changed and, further down, whether it may be
    // switched on or off.
    BrowseBtn->SetEnabled(FCurrentGroup->AllowChangeDir);
    ShowDescription(*FCurrentGroup);
    GroupListBox->Repaint();
    ToggleBtn->SetEnabled(FCurrentGroup->AllowChoice);
    // Only the selected node's mark is renewed, so FCurrentGroup must be the group behind the
    // selection.
    if (TTreeNode* selected = GroupListBox->Selected()) {
        selected->SetStateIndex(IsGroupSelected(*FCurrentGroup) ? IncludedImage : ExcludedImage);
        GroupListBox->Repaint();
    }
}

void TFileGroupSelectForm::ApplyBrowsedFile(const String& fileName) {
    if (!FCurrentGroup) return;
    // The chosen directory is a full path, so the group's directory type is made absolute along
    // with it. Picking "D:\Tools\setup.txt" stores "D:\Tools"; the file name only serves to point
    // at the directory.
    FCurrentGroup->SetDestDirType(ddAbsolute);
    FCurrentGroup->SetDestDir(RemoveBackslash(ExtractFileDir(fileName)));
}

// ---- handlers -------------------------------------------------------------------------

void TFileGroupSelectForm::GroupListBoxClick(TObject*) {
    TTreeNode* selected = GroupListBox->Selected();
    if (!selected) return;
    // The cast is unchecked and relies on FillTree and AddGroupNodes storing TFileContainer
    // pointers in the nodes.
    FCurrentGroup = static_cast<TFileContainer*>(selected->Data());
    UpdateInfo();
}

void TFileGroupSelectForm::ToggleBtnClick(TObject*) {
    // Moves the focus back to the tree, even when there is no group to toggle.
    FocusIfShown(*GroupListBox);
    if (!FCurrentGroup) return;
    // Flips the group's own setting; the mark in the tree is then read back through IsIncluded.
    FCurrentGroup->SetInclude(!FCurrentGroup->Include());
    UpdateInfo();
}

void TFileGroupSelectForm::BrowseBtnClick(TObject*) {
    if (!FCurrentGroup) return;
    // A cancelled dialog leaves the directory alone; the details are refreshed either way.
    if (OpenDialog->Execute()) ApplyBrowsedFile(OpenDialog->FileName());
    UpdateInfo();
}

// ---- unit start-up -------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void ordlg_TFileGroupSelectForm_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TTranslator_Initialize();
    ordlg_TSimplePageForm_Initialize();
    // The container and base form units come up before this form is registered, and the finalizer
    // releases them in reverse order.
    cmp_TFileContainer_Initialize();
    StartPageFormUnit(TFileGroupSelectForm::StaticClass(), FileGroupSelectFormEntry);
}

void ordlg_TFileGroupSelectForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageFormUnit(TFileGroupSelectForm::StaticClass(), FileGroupSelectFormEntry);
    cmp_TFileContainer_Finalize();
    ordlg_TSimplePageForm_Finalize();
    cmp_TTranslator_Finalize();
}
