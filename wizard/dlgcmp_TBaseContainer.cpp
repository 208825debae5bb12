#include "dlgcmp_TBaseContainer.h"

#include "TApplication.h"
#include "TPanel.h"
#include "TTabControl.h"
#include "cmp_TTranslator.h"
#include "routines_Finally.h"

IMPLEMENT_COMPONENT(TBaseFormContainer, TForm, nullptr)

TBaseFormContainer::TBaseFormContainer() {
    // The window's description finds its handlers by these names, so they must match it.
    PublishMethod("FormCreate", &TBaseFormContainer::FormCreate);
    PublishMethod("FormDestroy", &TBaseFormContainer::FormDestroy);
    PublishMethod("FormResize", &TBaseFormContainer::FormResize);
    PublishMethod("FormShow", &TBaseFormContainer::FormShow);
    PublishMethod("TabsChange", &TBaseFormContainer::TabsChange);
    PublishMethod("TabsChanging", &TBaseFormContainer::TabsChanging);
}

void TBaseFormContainer::Loaded() {
    inherited::Loaded();
    DisplayPanel = dynamic_cast<TPanel*>(FindComponent("DisplayPanel"));
    Tabs = dynamic_cast<TTabControl*>(FindComponent("Tabs"));
    // The rest of the class uses both without a test, so a description that lacks one is refused
    // here.
    if (!DisplayPanel || !Tabs) throw EResNotFound("The wizard host's description lacks DisplayPanel or Tabs");
}

int TBaseFormContainer::CurrentIndex() const { return Tabs->TabIndex(); }

TBaseInstallForm* TBaseFormContainer::Page(int index) const {
    return static_cast<TBaseInstallForm*>(FPageList->Items(index));
}

// ---- building the pages ------------------------------------------------------------------

int TBaseFormContainer::LoadPages() {
    TDialogManager* manager = GlobalCurrentDialogManager;
    if (!manager) throw Exception(TranslateText("The current dialog manager is not defined"));
    FPageList.reset(new TList());
    Tabs->Tabs()->Clear();
    for (int i = 0; i < InstallFormCount(); ++i) CreatePage(*GetInstallFormEntry(i), *manager);
    // The tabs need no sorting along with the pages: they all carry the same text, so tab i simply
    // stands for page i of the sorted list.
    SortPages();
    return PageCount();
}

bool TBaseFormContainer::CreatePage(TBIFEntry& entry, TDialogManager& manager) {
    TCustomBaseInstallDlg* dialog = entry.Dialog;
    if (dialog && (dialog->DialogManager() != &manager || !dialog->CanExecute())) return false;
    if (!entry.FormClass || !entry.FormClass->InheritsFrom(TBaseInstallForm::StaticClass())) return false;
    auto* page = static_cast<TBaseInstallForm*>(ConstructByClass(entry.FormClass, this));
    if (!dialog && page->DM() != &manager) {
        RemoveComponent(page);
        page->Free();
        return false;
    }
    page->SetDC(dialog);
    if (dialog) {
        page->Container = dialog->Container();
        page->SetOrder(dialog->Order());
        dialog->SetForm(page);
        dialog->AssignDialogProperties();
    }
    // Every tab stands for one page; they are never seen.
    Tabs->Tabs()->Add(ClassName());
    page->SetBounds(DisplayPanel->Left(), DisplayPanel->Top(), DisplayPanel->Width(), DisplayPanel->Height());
    page->Translate();
    // Hidden until it becomes the current page: a page behind the current one would
    // still take clicks and keys through its controls.
    page->Hide();
    FPageList->Add(page);
    return true;
}

// An exchange sort: for every position, every later page with a lower Order is
// swapped in. Pages of equal Order may change places (A 10, B 10, C 5 gives C, B, A).
void TBaseFormContainer::SortPages() {
    const int count = FPageList->Count();
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (Page(i)->Order() > Page(j)->Order()) FPageList->Exchange(i, j);
}

// ---- paging -------------------------------------------------------------------------------

void TBaseFormContainer::SelectPage(int index) { Tabs->SetTabIndex(index); }

TBaseInstallForm* TBaseFormContainer::CurrentPage() const {
    const int current = CurrentIndex();
    return current >= 0 && current < PageCount() ? Page(current) : nullptr;
}

bool TBaseFormContainer::ShowPage(int index, bool backward) {
    // Walks in the direction without recursion: a long run of skipping pages needs no stack.
    while (index >= 0 && index < PageCount()) {
        TBaseInstallForm* page = Page(index);
        if (!page->SkipPage()) {
            TBaseInstallForm* former = CurrentPage();
            SelectPage(index);
            SetCaption(page->Caption());
            page->ActivatePage();
            // Hidden after the new page took the focus, so that it does not fall back to the host.
            if (former && former != page) former->Hide();
            return true;
        }
        index += backward ? -1 : 1;
    }
    return false;
}

bool TBaseFormContainer::HasPageToShow() {
    for (int i = 0; i < PageCount(); ++i)
        if (!Page(i)->SkipPage()) return true;
    return false;
}

void TBaseFormContainer::PreviousPage() {
    const int current = CurrentIndex();
    // With page 2 current and pages 0 and 1 skipping, the walk back fails; the second walk goes
    // forward from 1 and arrives at page 2 again.
    if (!ShowPage(current - 1, true)) ShowPage(current - 1, false);
}

void TBaseFormContainer::NextPage() {
    if (!ShowPage(CurrentIndex() + 1, false)) SetModalResult(mrOk);
}

void TBaseFormContainer::CloseRequested() {
    if (ModalResult() != mrNone) return;  // the wizard is ending already
    if (TBaseInstallForm* page = CurrentPage()) page->CancelWizard();
    else SetModalResult(mrAbort);
}

void TBaseFormContainer::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_CLOSE:
        CloseRequested();
        message.Result = 0;
        return;
    case WM_SETFOCUS:
        // The focus belongs on the current page, which passes it on to its control.
        if (TBaseInstallForm* page = CurrentPage(); page && page->HandleAllocated() && IsWindowVisible(page->Handle())) {
            ::SetFocus(page->Handle());  // the host keeps the focus when it fails
            return;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(message);
}

bool TBaseFormContainer::IsFirstPage() {
    const int current = CurrentIndex();
    for (int i = 0; i < current && i < PageCount(); ++i)
        if (!Page(i)->SkipPage()) return false;
    return true;
}

// Without the count test, an empty wizard would pass: index -1 equals 0 - 1.
bool TBaseFormContainer::IsLastPage() { return PageCount() > 0 && CurrentIndex() == PageCount() - 1; }

// ---- handlers --------------------------------------------------------------------------------

void TBaseFormContainer::FormCreate(TObject*) {
    Font()->SetCharset(ANSI_CHARSET);
    // Height and width are set one after the other; the lock keeps FormResize from acting on the
    // half-changed size.
    ResizeLocked = true;
    SetHeight(395);
    SetWidth(478);
    ResizeLocked = false;
}

// From here on PageCount gives 0, and a late resize finds nothing to do.
void TBaseFormContainer::FormDestroy(TObject*) { FPageList.reset(); }

void TBaseFormContainer::FormResize(TObject*) {
    if (ResizeLocked || !FPageList) return;
    for (int i = 0; i < PageCount(); ++i) {
        TBaseInstallForm* page = Page(i);
        page->SetBounds(DisplayPanel->Left(), DisplayPanel->Top(), DisplayPanel->Width(), DisplayPanel->Height());
        page->Repaint();
    }
}

void TBaseFormContainer::FormShow(TObject*) {
    // With no page to show there is nothing left to do in the wizard: it is complete.
    if (!ShowPage(0, true) && !ShowPage(0, false)) SetModalResult(mrOk);
}

void TBaseFormContainer::TabsChanging(TObject*, bool&) {
    const int current = CurrentIndex();
    // The page being left is told while it is still the current one.
    if (current >= 0 && current < PageCount()) Page(current)->Leaving();
}

void TBaseFormContainer::TabsChange(TObject*) {
    const int current = CurrentIndex();
    if (!ShowPage(current, true)) ShowPage(current, false);
}

// ---- unit start-up and shut-down --------------------------------------------------------------

namespace {
int InitCount = 0;
}

void dlgcmp_TBaseContainer_Initialize() {
    if (InitCount++ > 0) return;
    dlgcmp_TBaseDlg_Initialize();
}

void dlgcmp_TBaseContainer_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    dlgcmp_TBaseDlg_Finalize();
}

void StartPageDialogUnit(TClass dialogClass, TBIFEntry*& formEntry) {
    dlgcmp_TBaseContainer_Initialize();
    // The form's unit must have started by now, or there would be no entry to withdraw.
    WithdrawInstallForm(formEntry);
    RegisterClass(dialogClass);
}

void StopPageDialogUnit(TClass dialogClass) {
    // The reverse of the start: the class goes before the units it rests on.
    UnRegisterClass(dialogClass);
    dlgcmp_TBaseContainer_Finalize();
}
