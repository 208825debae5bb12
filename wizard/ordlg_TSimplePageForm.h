// What the simple wizard pages share (welcome, licence, readme, success and
// failure): the side picture, the button row with Previous, Next, Cancel and, on the
// closing pages, Finish, whose clicks go to the page navigation, and the buttons'
// state each time the page becomes the current one.
#pragma once

#include "dlgcmp_TBaseDlg.h"

class TBevel;
class TBitBtn;
class TImage;
class TPanel;

class TSimplePageForm : public TBaseInstallForm {
    DECLARE_CLASS(TSimplePageForm, TBaseInstallForm)
public:
    TSimplePageForm();

    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TPanel* Panel4 = nullptr;
    TImage* ThemeBitmap = nullptr;
    TBevel* Bevel1 = nullptr;
    TBitBtn* BackBtn = nullptr;
    TBitBtn* ProceedBtn = nullptr;
    // Absent on the closing pages.
    TBitBtn* CancelBtn = nullptr;
    // Only on the closing pages, in the place of ProceedBtn.
    TBitBtn* FinishBtn = nullptr;

    // Previous unless first; on a closing page Next unless last, else Finish; the
    // button that moves on takes the focus while the page is on show.
    void Refresh() override;

    // Handlers of the page descriptions.
    void FormCreate(TObject* sender);
    void BackBtnClick(TObject* sender);
    void ProceedBtnClick(TObject* sender);
    void CancelBtnClick(TObject* sender);

protected:
    void Loaded() override;

    // The page's own DM and Order, set by the page classes' constructors.
    void SetPlace(TManagerType managerType, int order);
};

// A page form unit's start-up after those of the units it uses: its class becomes
// known to the form reader and is registered in BIFList without a dialog. The
// shut-down undoes both (an entry already withdrawn is left alone).
void StartPageFormUnit(TClass formClass, TBIFEntry*& entry);
void StopPageFormUnit(TClass formClass, TBIFEntry*& entry);

void ordlg_TSimplePageForm_Initialize();
void ordlg_TSimplePageForm_Finalize();
