// The copy-progress window: the name of the file being worked on, its progress and
// the total progress, or while a file is downloaded the transfer picture with its
// vertical gauge; its Cancel stops the installation's copy or download.
#pragma once

#include "dlgcmp_TBaseDlg.h"

class TProgressBar;
class TDCFEntry;

class TCopyFileForm : public TBaseDuringCopyForm {
    DECLARE_CLASS(TCopyFileForm, TBaseDuringCopyForm)
public:
    TCopyFileForm();
    void Create(TComponent* owner) override;

    TControl* UnZipImage = nullptr;
    TControl* TransferBitmap = nullptr;
    TProgressBar* TransferProgress = nullptr;
    TControl* CancelBtn = nullptr;
    TControl* lblCopyFileHeader = nullptr;
    TControl* lblCopyingFile = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TProgressBar* ProgressBar2 = nullptr;

    // A copy's progress (file and total bars) or a download's (the gauge); the
    // window is repainted in every case.
    void Update(TFileStatusParameter* fileStatus, TDownloadStatusParameter* downloadStatus) override;
    using TBaseDuringCopyForm::Update;

    // The transfer picture and gauge of a download, or the copy's bars alone.
    void ShowTransfer(bool downloading);
    void SetCurrentFile(const String& fileName);

    void CancelBtnClick(TObject* sender);

protected:
    void Loaded() override;
};

// The registry entry made at the unit's start-up; the copy-progress dialog's unit
// withdraws it again (and clears this) so that no dialog manager makes such windows.
extern TDCFEntry* CopyFileFormEntry;

void ordlg_TCopyFileForm_Initialize();
void ordlg_TCopyFileForm_Finalize();
