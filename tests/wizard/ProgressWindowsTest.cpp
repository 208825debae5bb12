// The copy-progress and status windows as the install run's calls drive them.
#include "WizardTestSupport.h"

#include "TCanvas.h"
#include "TDrawing.h"
#include "TLabel.h"
#include "TProgressBar.h"
#include "cmp_TTranslator.h"
#include "cmp_TNetInstallLocation.h"
#include "dlgcmp_TCopyFile.h"
#include "dlgcmp_TInstallStatusDlg.h"
#include "ordlg_TCopyFileForm.h"
#include "ordlg_TInstallStatusForm.h"
#include "routines_FormFields.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstdint>

namespace {

// Both dialogs sit on Install without a manager, so the calls that the helpers send through
// Install make them open windows of their own. A window is created by the first call that needs
// it, which is why the form accessors can return null.
class ProgressWindowsTest : public TWizardTest {
protected:
    void SetUp() override {
        TWizardTest::SetUp();
        dlgcmp_TCopyFile_Initialize();
        dlgcmp_TInstallStatusDlg_Initialize();
        Install = MakeInstall();
        CopyDlg = Make<TCopyFileDlg>("CopyFileDlg2", Install);
        StatusDlg = Make<TInstallStatusDlg>("InstallStatusDlg2", Install);
    }
    void TearDown() override {
        // These flags are global and outlive the fixture. The cancel test leaves GlobalFTPCancel
        // set, and without the reset the next test would start out cancelled.
        GlobalFTPCancel = false;
        if (GlobalCompressor) GlobalCompressor->Abort = false;
        // The dialogs are destroyed before their units are finalised, and the units then close in
        // the reverse of their starting order.
        FreeAndNil(Root);
        dlgcmp_TInstallStatusDlg_Finalize();
        dlgcmp_TCopyFile_Finalize();
        TWizardTest::TearDown();
    }

    void FileStatus(const String& name, int file, int total) {
        // The parameter object lives just as long as this call, so whatever a window shows later
        // must have been taken from it by then.
        TFileStatusParameter status;
        status.FileName = name;
        status.FilePercentDone = file;
        status.TotalPercentDone = total;
        Install->SendComponentCall(Install, ccFileStatus, &status);
    }
    void DownloadStatus(const String& name, int percent) {
        TDownloadStatusParameter status;
        status.FileName = name;
        status.Percent = percent;
        Install->SendComponentCall(Install, ccDownloadStatus, &status);
    }
    void StepDone() { Install->SendComponentCall(Install, ccStepDone, nullptr); }

    TCopyFileForm* CopyForm() const { return CopyDlg->CopyForm(); }
    // The form is kept when it is hidden, so its existence proves nothing; the native window is
    // asked whether it can be seen.
    bool CopyShown() const { return CopyForm() && IsWindowVisible(CopyForm()->Handle()); }
    // Call this only once the window has been made: unlike CopyShown it reads the form without a
    // null check.
    bool TransferShown() const { return CopyForm()->TransferBitmap->Visible() && CopyForm()->TransferProgress->Visible(); }
    // Screen coordinates, with right and bottom lying just outside the window, so right - left is
    // the width. The form must exist.
    RECT CopyRect() const {
        RECT r{};
        GetWindowRect(CopyForm()->Handle(), &r);
        return r;
    }

    TInstallStatusForm* StatusForm() const { return StatusDlg->StatusForm(); }
    bool StatusShown() const { return StatusForm() && IsWindowVisible(StatusForm()->Handle()); }

    TInstall* Install = nullptr;
    TCopyFileDlg* CopyDlg = nullptr;
    TInstallStatusDlg* StatusDlg = nullptr;
};

// The index of a control among its parent's controls: later ones are painted over
// earlier ones.
int PaintOrder(TControl* control) {
    TWinControl* parent = control->Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (parent->Controls(i) == control) return i;
    return -1;
}

int TextWidth(TForm& form, const String& text) {
    TWindowDC dc(form.Handle());
    TCanvas canvas(dc.Handle());
    // The new canvas does not know the form's font. Measured in any other font, the width would
    // not match the label on the form.
    canvas.Font().Assign(form.Font());
    return canvas.TextWidth(text);
}

}  // namespace

// ---- the copy-progress window ------------------------------------------------------------

TEST_F(ProgressWindowsTest, TheFirstFileStatusMakesPlacesAndShowsTheWindowAStepHidesIt) {
    EXPECT_EQ(CopyForm(), nullptr);
    FileStatus("wizard.dll", 40, 10);
    ASSERT_TRUE(CopyShown());
    // The owner is Application and not Root, so the window is not one of the components that Root
    // owns.
    EXPECT_EQ(CopyForm()->Owner(), Application);
    EXPECT_EQ(CopyForm()->ProgressBar1->Position(), 40);
    EXPECT_EQ(CopyForm()->ProgressBar2->Position(), 10);
    EXPECT_EQ(CopyForm()->lblCopyingFile->Caption(), "wizard.dll");
    EXPECT_FALSE(CopyForm()->TransferBitmap->Visible());
    EXPECT_FALSE(CopyForm()->TransferProgress->Visible());
    // The native bars show what the controls hold.
    EXPECT_EQ(SendMessageA(CopyForm()->ProgressBar1->Handle(), PBM_GETPOS, 0, 0), 40);
    RECT r = CopyRect();
    EXPECT_EQ(r.right - r.left, 474);
    EXPECT_EQ(r.bottom - r.top, 146);
    // The expected corner comes from the placement routine itself, given the window size checked
    // above and no offsets, so the test holds on a screen of any size.
    POINT centre = DialogPlacement(ndpCenter, 474, 146, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                   GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(r.left, centre.x);
    EXPECT_EQ(r.top, centre.y);

    StepDone();
    EXPECT_FALSE(CopyShown());
    ASSERT_NE(CopyForm(), nullptr);  // kept for the next step

    // Moved by the user meanwhile: the next progress shows it where it is now.
    ASSERT_TRUE(SetWindowPos(CopyForm()->Handle(), nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    // Remembered to show that the next status reuses this form; a new one would appear at the
    // centre again.
    TCopyFileForm* first = CopyForm();
    FileStatus("second.dll", 60, 55);
    ASSERT_TRUE(CopyShown());
    EXPECT_EQ(CopyForm(), first);
    EXPECT_EQ(CopyRect().left, 7);
    EXPECT_EQ(CopyRect().top, 9);
    EXPECT_EQ(CopyForm()->ProgressBar1->Position(), 60);
    EXPECT_EQ(CopyForm()->ProgressBar2->Position(), 55);
    EXPECT_EQ(CopyForm()->lblCopyingFile->Caption(), "second.dll");
}

TEST_F(ProgressWindowsTest, AFileNameIsShownAsItIsWithoutAccelerators) {
    // Both forms of '&' are in the name. With accelerators on, the single one would vanish into an
    // underline and the double one would be drawn as one character.
    const String name = "R&D&&Notes.txt";
    FileStatus(name, 1, 1);
    TControl& label = *CopyForm()->lblCopyingFile;
    ASSERT_EQ(label.Caption(), name);
    // The text drawn as typed, no '&' taken for an underline.
    auto dark = [](COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; };
    TDrawing painted(label.Width(), label.Height()), expected(label.Width(), label.Height());
    static_cast<TGraphicControl&>(label).PaintTo(painted.DC());
    {
        TCanvas canvas(expected.DC());
        canvas.Font().Assign(label.Font());
        RECT r{0, 0, label.Width(), label.Height()};
        // The reference picture has the same font and rectangle as the label; DT_NOPREFIX is what
        // makes '&' an ordinary character.
        canvas.DrawText(name, r, DT_EXPANDTABS | DT_NOPREFIX);
    }
    // Only the extents of the dark pixels are compared. That is enough, since a swallowed '&'
    // would make the text narrower and move its right edge.
    RECT p = painted.Bounds(dark), e = expected.Bounds(dark);
    // Two blank pictures would also be equal, so the reference must contain some text.
    EXPECT_FALSE(IsRectEmpty(&e));
    EXPECT_TRUE(EqualRect(&p, &e)) << p.left << "," << p.top << "-" << p.right << "," << p.bottom << " against "
                                   << e.left << "," << e.top << "-" << e.right << "," << e.bottom;
}

TEST_F(ProgressWindowsTest, ADownloadShowsTheTransferGaugeAndKeepsTheTotalBar) {
    FileStatus("setup.1", 40, 10);
    DownloadStatus("files.2", 75);
    ASSERT_TRUE(CopyShown());
    EXPECT_TRUE(TransferShown());
    // Being visible is not enough, because the download picture also has to be painted over
    // UnZipImage.
    EXPECT_GT(PaintOrder(CopyForm()->TransferBitmap), PaintOrder(CopyForm()->UnZipImage));
    EXPECT_EQ(CopyForm()->TransferProgress->Position(), 75);
    // The download percentage goes to the file bar as well. The total bar keeps the 10 of the last
    // file status, as a download call brings no total.
    EXPECT_EQ(CopyForm()->ProgressBar1->Position(), 75);
    EXPECT_EQ(CopyForm()->ProgressBar2->Position(), 10);
    EXPECT_EQ(CopyForm()->lblCopyingFile->Caption(), "files.2");
    EXPECT_TRUE(CopyDlg->DownloadMode);

    // The next file status ends the download mode without a call of its own for that.
    FileStatus("readme.txt", 50, 20);
    EXPECT_FALSE(TransferShown());
    EXPECT_EQ(CopyForm()->ProgressBar2->Position(), 20);
    EXPECT_FALSE(CopyDlg->DownloadMode);
}

TEST_F(ProgressWindowsTest, PercentagesOutsideTheRangeAreHeldWithinIt) {
    struct Case {
        int Given, Shown;
    };
    // The window stays the same through the loop, so each case must overwrite the values of the
    // one before. INT32_MIN comes after 250 so that a bar left standing at 100 would be noticed.
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{100, 100}, Case{250, 100}, Case{INT32_MIN, 0}}) {
        SCOPED_TRACE(c.Given);
        FileStatus("a", c.Given, c.Given);
        EXPECT_EQ(CopyDlg->FileProgress, c.Shown);
        EXPECT_EQ(CopyForm()->ProgressBar1->Position(), c.Shown);
        EXPECT_EQ(CopyForm()->ProgressBar2->Position(), c.Shown);
        DownloadStatus("b", c.Given);
        EXPECT_EQ(CopyForm()->TransferProgress->Position(), c.Shown);
        EXPECT_EQ(SendMessageA(CopyForm()->TransferProgress->Handle(), PBM_GETPOS, 0, 0), c.Shown);
    }
}

TEST_F(ProgressWindowsTest, BottomRightKeepsOneCaptionHeightAboveTheScreensBottom) {
    // Set ahead of the first status, because the window is placed when it is made and later
    // progress does not move it.
    CopyDlg->Position = ndpBottomRight;
    FileStatus("a", 1, 1);
    RECT r = CopyRect();
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    // With a screen 1080 high and a caption of 23, for example, the window ends at 1057.
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(ProgressWindowsTest, ABadParameterObjectIsRefusedBeforeAnythingChanges) {
    TMessageParameter message;
    // The same object is right for ccFileStatus and wrong for ccDownloadStatus, so the refusal has
    // to depend on the call code and not on the object alone.
    TFileStatusParameter file;
    struct Case {
        int Code;
        TObject* PO;
        String Message;
    };
    for (const Case& c :
         {Case{ccFileStatus, nullptr, "CopyFileDlg2 got a nil PO parameter"},
          Case{ccFileStatus, &message, "The PO object passed to CopyFileDlg2 is not a TFileStatusParameter object"},
          Case{ccDownloadStatus, nullptr, "CopyFileDlg2 got a nil PO parameter"},
          Case{ccDownloadStatus, &file, "The PO object passed to CopyFileDlg2 is not a TDownloadStatusParameter object"}}) {
        SCOPED_TRACE(c.Message);
        try {
            // The dialog is called directly, with a plain TObject pointer, so the kind of
            // parameter can be checked only at run time.
            CopyDlg->Call(Install, c.Code, c.PO);
            ADD_FAILURE() << "no exception";
        } catch (const IException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // The refusal comes before the window is made and before the file name is stored. The next
        // case therefore starts from the same untouched state.
        EXPECT_EQ(CopyForm(), nullptr);
        EXPECT_EQ(CopyDlg->CurrentFile, "");
    }
}

TEST_F(ProgressWindowsTest, CancelReachesTheRunsCancelFlagUnlessTheUserAbortEventRefuses) {
    bool answer = false;
    int asked = 0;
    // The handler gives its answer through the reference, so changing the variable between the
    // clicks turns a refusal into consent.
    Install->OnUserAbort = [&](TCustomInstall*, bool& quitOut) {
        ++asked;
        quitOut = answer;
    };
    FileStatus("big.cab", 5, 1);
    Click(CopyForm(), "CancelBtn");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(RunCancelled());
    // The form keeps mrCancel even when the abort was refused: the result tells that the button
    // was pressed, not that the run is cancelled.
    EXPECT_EQ(CopyForm()->ModalResult(), mrCancel);

    answer = true;
    // The refused cancel has not used up the button; the same window asks again.
    Click(CopyForm(), "CancelBtn");
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(RunCancelled());
    EXPECT_TRUE(GlobalFTPCancel);
}

TEST_F(ProgressWindowsTest, ABoundManagerMakesNoCopyWindowOfItsOwn) {
    // The copy-progress form's registration is withdrawn at start-up.
    for (TObject* item : GlobalDCFList->Data())
        EXPECT_NE(static_cast<TDCFEntry*>(item)->FormClass, TCopyFileForm::StaticClass());
    // The copy dialog was made before this manager and is not bound to it. It therefore still
    // answers the status with its own window, while the manager's list stays empty.
    TDialogManager* manager = Manager("DialogManager4", dmDuringCopyFiles, Install);
    FileStatus("a", 1, 1);
    EXPECT_EQ(manager->DuringCopyForms().Count(), 0);
    EXPECT_TRUE(CopyShown());
}

TEST_F(ProgressWindowsTest, TheCopyFormTakesAnUpdateOfEitherKind) {
    // The form is driven here without its dialog. It is owned by Application, so freeing Root
    // would not remove it, and the test frees it at its end.
    TCopyFileForm* form = Construct<TCopyFileForm>(Application);
    TFileStatusParameter file;
    file.FileName = "data.mb";
    file.FilePercentDone = 40;
    file.TotalPercentDone = 10;
    form->Update(&file, nullptr);
    EXPECT_EQ(form->ProgressBar1->Position(), 40);
    EXPECT_EQ(form->ProgressBar2->Position(), 10);
    EXPECT_EQ(form->lblCopyingFile->Caption(), "data.mb");
    EXPECT_FALSE(form->TransferProgress->Visible());

    TDownloadStatusParameter download;
    download.FileName = "files.3";
    download.Percent = 75;
    // The pointer that is not null decides which kind of update is shown.
    form->Update(nullptr, &download);
    EXPECT_TRUE(form->TransferBitmap->Visible());
    EXPECT_EQ(form->TransferProgress->Position(), 75);
    // The form leaves the file bar at 40. When the call goes through the dialog, as in the
    // download test above, that bar follows the download, so this is the dialog's doing.
    EXPECT_EQ(form->ProgressBar1->Position(), 40);
    EXPECT_EQ(form->ProgressBar2->Position(), 10);
    EXPECT_EQ(form->lblCopyingFile->Caption(), "files.3");

    form->Update(nullptr, nullptr);  // only repainted
    EXPECT_EQ(form->lblCopyingFile->Caption(), "files.3");
    EXPECT_TRUE(form->TransferBitmap->Visible());
    form->Free();
}

// ---- the status window -----------------------------------------------------------------------

TEST_F(ProgressWindowsTest, StatusTextsFormAStack) {
    Install->PushStatusMessage("Reading file information...");
    ASSERT_TRUE(StatusShown());
    EXPECT_EQ(StatusForm()->lblMessage->Caption(), "Reading file information...");
    Install->PushStatusMessage("Registering files");
    EXPECT_EQ(StatusForm()->lblMessage->Caption(), "Registering files");
    // The label shows just the newest text, but the older one is kept below it for the next pop.
    EXPECT_EQ(StatusDlg->MessageStack()->Count(), 2);

    Install->PopStatusMessage();
    EXPECT_TRUE(StatusShown());
    EXPECT_EQ(StatusForm()->lblMessage->Caption(), "Reading file information...");
    EXPECT_EQ(StatusDlg->CurrentMessage, "Reading file information...");
    Install->PopStatusMessage();
    // The pop that empties the stack hides the window.
    EXPECT_FALSE(StatusShown());
    EXPECT_EQ(StatusDlg->MessageStack()->Count(), 0);
    Install->PopStatusMessage();  // on an empty stack: nothing changes
    EXPECT_FALSE(StatusShown());
    EXPECT_EQ(StatusDlg->MessageStack()->Count(), 0);
}

TEST_F(ProgressWindowsTest, APopWithoutAWindowDoesNothing) {
    // Without an earlier push there is no window, and a pop must not create one just to hide it.
    Install->PopStatusMessage();
    EXPECT_EQ(StatusForm(), nullptr);
}

TEST_F(ProgressWindowsTest, TheStatusWindowFitsItsTextAndIsCentredAcross) {
    // A file name is shown as it is: its '&' is a character of the text.
    for (const String& text : {String("Working"), String("Copying the shared libraries of the product, please wait"),
                               String("Installing R&D.txt")}) {
        SCOPED_TRACE(text);
        // The texts are pushed without a pop in between, so the same window has to grow for the
        // second one and shrink again for the third.
        Install->PushStatusMessage(text);
        TInstallStatusForm& form = *StatusForm();
        // The window is 80 pixels wider than its text: a text of 200 gives a window of 280.
        int width = TextWidth(form, text) + 80;
        RECT r{};
        ASSERT_TRUE(GetWindowRect(form.Handle(), &r));
        EXPECT_EQ(r.right - r.left, width);
        // Halves go to the even neighbour. On a screen 1920 wide, a width of 281 gives 819.5 and
        // so 820, while 283 gives 818.5 and so 818; rounding halves up would be one pixel off in
        // the second case.
        EXPECT_EQ(r.left, static_cast<int>(RoundHalfEven(GetSystemMetrics(SM_CXSCREEN) * 0.5 - width * 0.5)));
        TCustomLabel& label = *form.lblMessage;
        // An aligned or wrapping label could take its size from the form, and then the width would
        // no longer be that of the text.
        EXPECT_EQ(label.Align(), alNone);
        EXPECT_FALSE(label.WordWrap());
        EXPECT_EQ(label.Width(), TextWidth(form, text));
        EXPECT_EQ(label.Top(), static_cast<int>(RoundHalfEven(form.ClientHeight() * 0.5 - label.Height() * 0.5)));
    }
}

TEST_F(ProgressWindowsTest, APushWithABadParameterObjectLeavesTheStackAlone) {
    Install->PushStatusMessage("first");
    TFileStatusParameter wrong;
    struct Case {
        TObject* PO;
        String Message;
    };
    for (const Case& c : {Case{nullptr, "InstallStatusDlg2 got a nil PO parameter"},
                          Case{&wrong, "The PO object passed to InstallStatusDlg2 is not a TMessageParameter object"}}) {
        try {
            StatusDlg->Call(Install, ccPushStatusMessage, c.PO);
            ADD_FAILURE() << "no exception";
        } catch (const IException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // The first message must survive both refusals, in the stack as well as in CurrentMessage.
        EXPECT_EQ(StatusDlg->MessageStack()->Count(), 1);
        EXPECT_EQ(StatusDlg->CurrentMessage, "first");
    }
}

TEST_F(ProgressWindowsTest, AStatusDialogWithAManagerIgnoresTheCalls) {
    // The manager's moment is before the installation, not during the copying: being bound to a
    // manager at all is what silences both dialogs.
    TDialogManager* manager = Manager("DialogManager1", dmBeforeInstall, Install);
    StatusDlg->SetDialogManager(manager);
    CopyDlg->SetDialogManager(manager);
    Install->PushStatusMessage("ignored");
    FileStatus("ignored", 1, 1);
    EXPECT_EQ(StatusForm(), nullptr);
    EXPECT_EQ(CopyForm(), nullptr);
    // Both dialogs are unbound again, so that the teardown frees them in the state in which the
    // fixture made them.
    StatusDlg->SetDialogManager(nullptr);
    CopyDlg->SetDialogManager(nullptr);
}


// ---- translation -----------------------------------------------------------------------------

TEST_F(ProgressWindowsTest, TheWindowsAreTranslatedButTheNamesAndTextsPutInLaterAreNot) {
    auto* translator = Construct<TTranslator>(Root);
    translator->SetTranslateIntoLanguage(nlGerman);
    // The two tables are joined by their numbers. "Cancel" is found as 6 in the English one, and 6
    // in the German one is "Abbrechen".
    translator->FindLanguage(nlEnglish)->SetStringLines(
        {"6;Cancel", "14;Processing", "15;File progress", "16;Total progress", "20;Next"});
    translator->FindLanguage(nlGerman)->SetStringLines(
        {"6;Abbrechen", "14;Verarbeitung", "15;Dateifortschritt", "16;Gesamtfortschritt", "20;Weiter"});

    FileStatus("Cancel", 1, 1);  // a file named like a text of the tables
    TCopyFileForm& form = *CopyForm();
    EXPECT_EQ(form.lblCopyFileHeader->Caption(), "Verarbeitung");
    EXPECT_EQ(FormField<TControl>(form, "Label1")->Caption(), "Dateifortschritt");
    EXPECT_EQ(FormField<TControl>(form, "Label2")->Caption(), "Gesamtfortschritt");
    EXPECT_EQ(form.CancelBtn->Caption(), "Abbrechen");
    // The name is set after the form has been translated, so it stays as given although the table
    // has an entry for it.
    EXPECT_EQ(form.lblCopyingFile->Caption(), "Cancel");
    FileStatus("Next", 2, 2);
    EXPECT_EQ(form.lblCopyingFile->Caption(), "Next");

    // Each status text is translated from English as it comes.
    Install->PushStatusMessage("Cancel");
    EXPECT_EQ(StatusForm()->lblMessage->Caption(), "Abbrechen");
    Install->PushStatusMessage("Next");
    EXPECT_EQ(StatusForm()->lblMessage->Caption(), "Weiter");
    Install->PopStatusMessage();
    // The pop brings back the German form of the older text, not the English one that was pushed.
    EXPECT_EQ(StatusForm()->lblMessage->Caption(), "Abbrechen");
}

TEST_F(ProgressWindowsTest, TheStatusWindowFitsTheTranslatedText) {
    auto* translator = Construct<TTranslator>(Root);
    translator->SetTranslateIntoLanguage(nlGerman);
    // The text pushed must equal the table's English entry to be found there, so both use this one
    // constant.
    const String english = "Reading file information...";
    const String german = "Die Informationen der Dateien werden gelesen, bitte warten...";
    translator->FindLanguage(nlEnglish)->SetStringLines({"44;" + english});
    translator->FindLanguage(nlGerman)->SetStringLines({"44;" + german});
    Install->PushStatusMessage(english);
    TInstallStatusForm& form = *StatusForm();
    ASSERT_EQ(form.lblMessage->Caption(), german);
    // The width is measured on the longer German text, so a window sized before the translation
    // would be too narrow and fail here.
    EXPECT_EQ(form.lblMessage->Width(), TextWidth(form, german));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(form.Handle(), &r));
    EXPECT_EQ(r.right - r.left, TextWidth(form, german) + 80);
    // One pixel of tolerance covers the rounding of a half, which the test of the untranslated
    // texts checks exactly.
    EXPECT_NEAR(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) * 0.5, 1);  // centred across
}
