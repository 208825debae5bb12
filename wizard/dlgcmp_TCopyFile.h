// The copy-progress dialog: it follows the install run's file-status and
// download-status calls in one modeless window (TCopyFileForm), made on the first
// progress call, placed once, shown whenever progress arrives and hidden when a step
// is done. It has no dialog manager: it always acts on the calls of its container.
#pragma once

#include "dlgcmp_TBaseDlg.h"

class TCopyFileForm;

class TCopyFileDlg : public TCustomBaseInstallDlg {
    DECLARE_CLASS(TCopyFileDlg, TCustomBaseInstallDlg)
public:
    // The window has been sized and placed.
    bool Placed = false;
    // The last progress came from a download.
    bool DownloadMode = false;
    // Progress of the current file and of the whole step, 0-100.
    int FileProgress = 0;
    int TotalProgress = 0;
    // The text shown as the current file.
    String CurrentFile;
    int Height = 146;
    TNorvaneDialogPosition Position = ndpCenter;
    int RelativeLeftOffset = 0;
    int RelativeTopOffset = 0;
    int Width = 474;

    void Call(TInstallContainer* sender, int componentCall, TObject* po) override;
    TClass FormClass() const override;

    // Creates and places the window when needed, shows it and puts the progress in.
    void ShowCopyForm();
    void HideCopyForm();
    // The window, nil before the first progress call.
    TCopyFileForm* CopyForm() const;

    static void Publish(TPropertyTable& table);

private:
    void CreateCopyForm();
    void TakeFileStatus(TObject* po);
    void TakeDownloadStatus(TObject* po);
};

void dlgcmp_TCopyFile_Initialize();
void dlgcmp_TCopyFile_Finalize();
