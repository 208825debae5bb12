/*
 * Shows copy or download progress in the window's controls. Loaded looks the controls up by name
 * once the form has been read in, and the other methods use those pointers without checking them,
 * so they may run only after it. Progress arrives either through Update or, from the copy dialog,
 * by setting the bars directly.
 */
#include "ordlg_TCopyFileForm.h"

#include "TProgressBar.h"
#include "cmp_TTranslator.h"
#include "routines_FormFields.h"

IMPLEMENT_COMPONENT(TCopyFileForm, TBaseDuringCopyForm, nullptr)

TDCFEntry* CopyFileFormEntry = nullptr;

// Publishing the handler under its name lets the form's stored description refer to it.
TCopyFileForm::TCopyFileForm() { PublishMethod("CancelBtnClick", &TCopyFileForm::CancelBtnClick); }

void TCopyFileForm::Create(TComponent* owner) {
    inherited::Create(owner);
    // Attaches the form to the manager for the copying phase, looked up at creation.
    SetDM(FindDialogManager(dmDuringCopyFiles));
}

void TCopyFileForm::Loaded() {
    inherited::Loaded();
    UnZipImage = FormField<TControl>(*this, "UnZipImage");
    TransferBitmap = FormField<TControl>(*this, "TransferBitmap");
    TransferProgress = FormField<TProgressBar>(*this, "TransferProgress");
    CancelBtn = FormField<TControl>(*this, "CancelBtn");
    lblCopyFileHeader = FormField<TControl>(*this, "lblCopyFileHeader");
    lblCopyingFile = FormField<TControl>(*this, "lblCopyingFile");
    ProgressBar1 = FormField<TProgressBar>(*this, "ProgressBar1");
    ProgressBar2 = FormField<TProgressBar>(*this, "ProgressBar2");
}

void TCopyFileForm::ShowTransfer(bool downloading) {
    TransferBitmap->SetVisible(downloading);
    TransferProgress->SetVisible(downloading);
}

void TCopyFileForm::SetCurrentFile(const String& fileName) { lblCopyingFile->SetCaption(fileName); }

void TCopyFileForm::Update(TFileStatusParameter* fileStatus, TDownloadStatusParameter* downloadStatus) {
    // A file status takes precedence when both are given; with neither, only the repaint happens.
    // A download leaves both ProgressBar1 and ProgressBar2 as they were.
    if (fileStatus) {
        ShowTransfer(false);
        ProgressBar2->SetPosition(fileStatus->TotalPercentDone);
        ProgressBar1->SetPosition(fileStatus->FilePercentDone);
        SetCurrentFile(fileStatus->FileName);
    } else if (downloadStatus) {
        ShowTransfer(true);
        TransferProgress->SetPosition(downloadStatus->Percent);
        SetCurrentFile(downloadStatus->FileName);
    }
    Repaint();
}

void TCopyFileForm::CancelBtnClick(TObject*) { Cancel(); }

// ---- unit start-up -------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void ordlg_TCopyFileForm_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TTranslator_Initialize();
    dlgcmp_TBaseDlg_Initialize();
    CopyFileFormEntry = RegisterDuringCopyForm(TCopyFileForm::StaticClass(), 0, 0);
}

void ordlg_TCopyFileForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    UnregisterDuringCopyForm(CopyFileFormEntry);
    // The pointer is cleared so that no withdrawn entry stays reachable.
    CopyFileFormEntry = nullptr;
    dlgcmp_TBaseDlg_Finalize();
    cmp_TTranslator_Finalize();
}
