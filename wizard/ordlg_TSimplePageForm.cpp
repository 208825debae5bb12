/*
 * Gives the wizard pages their common controls, button handlers and registration. Loaded binds the
 * controls by name, Refresh then sets the buttons from the page's position, and the click handlers
 * pass on to the page navigation. Derived units start this one before registering their own class
 * and stop it after withdrawing it.
 */
#include "ordlg_TSimplePageForm.h"

#include "TBevel.h"
#include "TBitBtn.h"
#include "TImage.h"
#include "TPanel.h"
#include "routines_FormFields.h"

IMPLEMENT_CLASS(TSimplePageForm, TBaseInstallForm, nullptr)

TSimplePageForm::TSimplePageForm() {
    // The form descriptions refer to handlers by these strings, so renaming one here breaks the
    // descriptions that use it.
    PublishMethod("FormCreate", &TSimplePageForm::FormCreate);
    PublishMethod("BackBtnClick", &TSimplePageForm::BackBtnClick);
    PublishMethod("ProceedBtnClick", &TSimplePageForm::ProceedBtnClick);
    PublishMethod("CancelBtnClick", &TSimplePageForm::CancelBtnClick);
}

void TSimplePageForm::Loaded() {
    Panel1 = FormField<TPanel>(*this, "Panel1");
    Panel2 = FormField<TPanel>(*this, "Panel2");
    Panel3 = FormField<TPanel>(*this, "Panel3");
    Panel4 = FormField<TPanel>(*this, "Panel4");
    ThemeBitmap = FormField<TImage>(*this, "ThemeBitmap");
    Bevel1 = FormField<TBevel>(*this, "Bevel1");
    BackBtn = FormField<TBitBtn>(*this, "BackBtn");
    ProceedBtn = FormField<TBitBtn>(*this, "ProceedBtn");
    // These two may be absent and stay nil; the controls above are required, and a missing one
    // raises.
    CancelBtn = FormPart<TBitBtn>(*this, "CancelBtn");
    FinishBtn = FormPart<TBitBtn>(*this, "FinishBtn");
    // The page's window is made here when it lives in the wizard host.
    inherited::Loaded();
}

void TSimplePageForm::SetPlace(TManagerType managerType, int order) {
    SetDM(FindDialogManager(managerType));
    SetOrder(order);
}

void TSimplePageForm::Refresh() {
    BackBtn->SetVisible(!IsFirstPage());
    // Without a Finish button ProceedBtn keeps its visibility; with one, exactly one of the two is
    // made visible.
    if (FinishBtn) {
        ProceedBtn->SetVisible(!IsLastPage());
        FinishBtn->SetVisible(!ProceedBtn->Visible());
    }
    TBitBtn* onward = FinishBtn && !ProceedBtn->Visible() ? FinishBtn : ProceedBtn;
    if (Visible() && onward->Visible()) FocusIfShown(*onward);
}

void TSimplePageForm::FormCreate(TObject*) { LoadDefaultThemeBitmap(*ThemeBitmap->Picture()); }

void TSimplePageForm::BackBtnClick(TObject*) { PreviousPage(); }

void TSimplePageForm::ProceedBtnClick(TObject*) { NextPage(); }

void TSimplePageForm::CancelBtnClick(TObject*) { CancelWizard(); }

// ---- unit start-up and shut-down -----------------------------------------------------------

void StartPageFormUnit(TClass formClass, TBIFEntry*& entry) {
    // The class is registered before the entry that refers to it, and StopPageFormUnit goes the
    // opposite way.
    RegisterClass(formClass);
    entry = RegisterInstallForm(formClass, nullptr, 0);
}

void StopPageFormUnit(TClass formClass, TBIFEntry*& entry) {
    WithdrawInstallForm(entry);
    UnRegisterClass(formClass);
}

namespace {
int InitCount = 0;
}

void ordlg_TSimplePageForm_Initialize() {
    if (InitCount++ > 0) return;
    dlgcmp_TBaseDlg_Initialize();
    // The translating labels and buttons of the page descriptions.
    cmp_TTranslator_Initialize();
}

void ordlg_TSimplePageForm_Finalize() {
    // A shut-down without a start-up does nothing, so the count cannot go below zero.
    if (InitCount == 0 || --InitCount > 0) return;
    cmp_TTranslator_Finalize();
    dlgcmp_TBaseDlg_Finalize();
}
