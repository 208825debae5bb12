/*
 * Turns the install run's progress calls into the contents of one modeless window. Call dispatches
 * on the call code; the two Take methods check the parameter object, copy its figures into the
 * dialog's fields and end in ShowCopyForm, which creates, places and shows the window as needed
 * and then writes those fields into its controls. The fields are thus the only path from a status
 * object to the screen. A finished step only hides the window, so the next progress call reuses
 * it.
 */
#include "dlgcmp_TCopyFile.h"

#include "TApplication.h"
#include "TPicture.h"
#include "TProgressBar.h"
#include "cmp_TLanguage.h"
#include "ordlg_TCopyFileForm.h"

#include <algorithm>

IMPLEMENT_COMPONENT(TCopyFileDlg, TCustomBaseInstallDlg, &TCopyFileDlg::Publish)

namespace {

// Keeps a reported percentage within the bars' 0 to 100 range: 130 becomes 100 and -5 becomes 0.
int Percent(int value) { return std::clamp(value, 0, 100); }

}  // namespace

void TCopyFileDlg::Publish(TPropertyTable& table) {
    TPublisher<TCopyFileDlg> p(table);
    p.Boolean("AutoSetFont", &TCopyFileDlg::AutoSetFont, &TCopyFileDlg::AutoSetFont, true);
    p.Boolean("AutoTranslate", &TCopyFileDlg::AutoTranslate, &TCopyFileDlg::AutoTranslate, true);
    p.Reference<TInstallContainer>("Container", &TCopyFileDlg::Container, &TCopyFileDlg::SetContainer);
    p.Boolean("OverrideMainTranslator", &TCopyFileDlg::OverrideMainTranslator, &TCopyFileDlg::OverrideMainTranslator);
    p.Object("ThemeBitmap", &TCopyFileDlg::ThemeBitmap);
    p.Enum<TNrvnLanguage>("TranslateIntoLanguage", NrvnLanguageInfo, &TCopyFileDlg::TranslateIntoLanguage,
                          &TCopyFileDlg::TranslateIntoLanguage, nlUser);
    // The defaults 146, 474 and ndpCenter repeat the initial values of the fields in the class;
    // change both together.
    p.Integer("Height", &TCopyFileDlg::Height, &TCopyFileDlg::Height, 146);
    p.Integer("Width", &TCopyFileDlg::Width, &TCopyFileDlg::Width, 474);
    p.Enum<TNorvaneDialogPosition>("Position", NorvaneDialogPositionInfo, &TCopyFileDlg::Position,
                                   &TCopyFileDlg::Position, ndpCenter);
    p.Integer("RelativeLeftOffset", &TCopyFileDlg::RelativeLeftOffset, &TCopyFileDlg::RelativeLeftOffset);
    p.Integer("RelativeTopOffset", &TCopyFileDlg::RelativeTopOffset, &TCopyFileDlg::RelativeTopOffset);
}

TClass TCopyFileDlg::FormClass() const { return TCopyFileForm::StaticClass(); }

TCopyFileForm* TCopyFileDlg::CopyForm() const { return dynamic_cast<TCopyFileForm*>(Form()); }

void TCopyFileDlg::Call(TInstallContainer* sender, int componentCall, TObject* po) {
    inherited::Call(sender, componentCall, po);
    // The inherited handling has already run here; only the progress window is left out when a
    // dialog manager exists.
    if (DialogManager()) return;
    switch (componentCall) {
    case ccFileStatus: TakeFileStatus(po); break;
    case ccDownloadStatus: TakeDownloadStatus(po); break;
    case ccStepDone: HideCopyForm(); break;
    default: break;
    }
}

void TCopyFileDlg::TakeFileStatus(TObject* po) {
    auto* status = StatusParameter<TFileStatusParameter>(
        *this, po, "The PO object passed to %s is not a TFileStatusParameter object");
    FileProgress = Percent(status->FilePercentDone);
    CurrentFile = status->FileName;
    TotalProgress = Percent(status->TotalPercentDone);
    DownloadMode = false;
    ShowCopyForm();
}

void TCopyFileDlg::TakeDownloadStatus(TObject* po) {
    auto* status = StatusParameter<TDownloadStatusParameter>(
        *this, po, "The PO object passed to %s is not a TDownloadStatusParameter object");
    CurrentFile = status->FileName;
    // A download reports one percentage, so it serves as both values: at 40, the transfer gauge
    // and ProgressBar1 both stand at 40.
    FileProgress = TotalProgress = Percent(status->Percent);
    DownloadMode = true;
    ShowCopyForm();
}

void TCopyFileDlg::CreateCopyForm() {
    TCopyFileForm* form = Construct<TCopyFileForm>(Application);
    SetForm(form);
    // A new window has not been placed yet, so ShowCopyForm must size and position it even if an
    // earlier one was.
    Placed = false;
    AssignDialogProperties();
    form->SetPosition(poDesigned);
}

void TCopyFileDlg::ShowCopyForm() {
    if (!CopyForm()) CreateCopyForm();
    TCopyFileForm* form = CopyForm();
    // Placement happens once per window, so later progress calls leave it where the user has moved
    // it. The size is set first because PlaceDialog works on the form as it then stands.
    if (!Placed) {
        form->SetBounds(form->Left(), form->Top(), Width, Height);
        PlaceDialog(*form, Position, RelativeLeftOffset, RelativeTopOffset);
        Placed = true;
    }
    if (!IsWindowVisible(form->Handle())) form->Show();
    form->ShowTransfer(DownloadMode);
    if (DownloadMode) form->TransferProgress->SetPosition(TotalProgress);
    else form->ProgressBar2->SetPosition(TotalProgress);
    form->ProgressBar1->SetPosition(FileProgress);
    form->SetCurrentFile(CurrentFile);
    form->Repaint();
}

void TCopyFileDlg::HideCopyForm() {
    if (TForm* form = Form()) form->Hide();
}

// ---- unit start-up -------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void dlgcmp_TCopyFile_Initialize() {
    // Calls are counted, so only the first one does the work.
    if (InitCount++ > 0) return;
    ordlg_TCopyFileForm_Initialize();
    // The window belongs to this dialog alone: no dialog manager makes one of its own.
    UnregisterDuringCopyForm(CopyFileFormEntry);
    CopyFileFormEntry = nullptr;
    RegisterClass(TCopyFileDlg::StaticClass());
}

void dlgcmp_TCopyFile_Finalize() {
    // Only the call that brings the count to zero undoes the start-up; a surplus call at zero does
    // nothing.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TCopyFileDlg::StaticClass());
    ordlg_TCopyFileForm_Finalize();
}
