// Every label of the installer's windows holds its text: the pages of the configured
// product's wizards (welcome, licence, readme, file groups, program folder, success,
// failure), the copy window and the status window, each with the texts that the
// configured product puts in. A face that the machine lacks (Wine takes a wider one
// for "Arial" where no face of its measures is installed) or a label made too small
// fails here, not in a user's eye.
#include "WizardTestSupport.h"

#include "TBitBtn.h"
#include "TLabel.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstallShellLink.h"
#include "dlgcmp_TBadInstallationDlg.h"
#include "dlgcmp_TCopyFile.h"
#include "dlgcmp_TGoodInstallationDlg.h"
#include "dlgcmp_TInstallFileGroup.h"
#include "dlgcmp_TInstallStatusDlg.h"
#include "dlgcmp_TLicenseDlg.h"
#include "dlgcmp_TReadmeDlg.h"
#include "dlgcmp_TSelectFolder.h"
#include "dlgcmp_TWelcomeDlg.h"
#include "routines_FormFields.h"
#include "routines_WizardUnits.h"

#include <gtest/gtest.h>

namespace {

bool ShownWithItsParents(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent())
        if (!c->Visible()) return false;
    return true;
}

// The size the label's text takes, drawn as the label draws it: its font, and its
// width when it wraps its words.
SIZE TextSize(TCustomLabel& label) {
    TWindowDC screen;
    TCanvas canvas(screen.Handle());
    canvas.Font().Assign(label.Font());
    UINT flags = DT_CALCRECT | DT_EXPANDTABS;
    if (label.WordWrap()) flags |= DT_WORDBREAK;
    if (!label.ShowAccelChar()) flags |= DT_NOPREFIX;
    RECT r{0, 0, label.WordWrap() ? label.Width() : 0, 0};
    canvas.DrawText(label.Caption(), r, flags);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// What does not fit on a window: each label on show whose text is larger than the
// label, or that reaches beyond its parent, which cuts it off there.
void AddMisfits(TForm& window, const String& name, std::vector<String>& misfits) {
    for (int i = 0; i < window.ComponentCount(); ++i) {
        auto* label = dynamic_cast<TCustomLabel*>(window.Components(i));
        if (!label || label->Caption().empty() || !ShownWithItsParents(*label)) continue;
        SIZE text = TextSize(*label);
        String where = name + ": " + label->Name() + " \"" + label->Caption() + "\" ";
        if (text.cx > label->Width() || text.cy > label->Height())
            misfits.push_back(where + "needs " + IntToStr(text.cx) + "x" + IntToStr(text.cy) + ", has " +
                              IntToStr(label->Width()) + "x" + IntToStr(label->Height()));
        TWinControl* parent = label->Parent();
        if (label->Left() + label->Width() > parent->ClientWidth() || label->Top() + label->Height() > parent->ClientHeight())
            misfits.push_back(where + "reaches beyond " + parent->Name());
    }
}

class TextFitTest : public TWizardTest {
protected:
    void SetUp() override {
        TWizardTest::SetUp();
        StartWizardUnits();
        // The configured product: its installation, its groups and its program folder.
        Install = MakeInstall();
        Install->GroupName = "Main";
        Install->Description()->SetLines({"These are the main program files for Estimate Ledger."});
        Install->SetCurrentInstallType(itCustom);  // the file-group page is shown
        auto* engine = Make<TInstallFileGroup>("InstallBDE1", Install);
        engine->GroupName = "Borland Database Engine";
        Make<TMainLinkGroup>("MainFolder1", Install)->SetDestDir("\\Estimate Ledger V1.1");
        Manager("DialogManager1", dmBeforeInstall, Install);
        Manager("DialogManager2", dmAfterGoodInstall, Install);
        Manager("DialogManager3", dmAfterBadInstall, Install);
        // Each page dialog takes the manager of its moment; the folder page stays on the folder.
        for (TBasePageDlg* dialog : std::initializer_list<TBasePageDlg*>{
                 Construct<TWelcomeDlg>(Root), Construct<TLicenseDlg>(Root), Construct<TReadmeDlg>(Root),
                 Construct<TInstallFileGroupsDlg>(Root), Construct<TGoodInstallationDlg>(Root),
                 Construct<TBadInstallationDlg>(Root)})
            dialog->SetContainer(Install);
        Construct<TSelectFolderDlg>(Root);
        Make<TCopyFileDlg>("CopyFileDlg2", Install);
        Make<TInstallStatusDlg>("InstallStatusDlg2", Install);
    }
    void TearDown() override {
        FreeAndNil(Root);
        StopWizardUnits();
        TWizardTest::TearDown();
    }

    // Looks at every page of the wizard of that call as it comes up, then goes on.
    void CheckWizard(int componentCall) {
        TScript script;
        std::vector<String> checked;
        auto onNewPage = [&checked] {
            TBaseInstallForm* page = CurrentWizardPage();
            return page && (checked.empty() || checked.back() != page->Caption());
        };
        for (int i = 0; i < 5; ++i)
            script.Add(
                [&] {
                    TBaseInstallForm* page = CurrentWizardPage();
                    checked.push_back(page->Caption());
                    AddMisfits(*page, page->Caption(), Misfits);
                    auto* onward = FormPart<TBitBtn>(*page, "ProceedBtn");
                    if (!onward || !onward->Visible()) onward = FormPart<TBitBtn>(*page, "FinishBtn");
                    Click(page, onward->Name());
                },
                onNewPage);
        script.Start();
        Install->SendComponentCall(Install, componentCall, nullptr);
        Pages.insert(Pages.end(), checked.begin(), checked.end());
    }

    // The current page of the wizard on show; nil when none is.
    static TBaseInstallForm* CurrentWizardPage() {
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (auto* host = dynamic_cast<TBaseFormContainer*>(Application->Components(i)))
                if (ShownModally(host) && host->CurrentIndex() >= 0) return host->Page(host->CurrentIndex());
        return nullptr;
    }

    TInstall* Install = nullptr;
    std::vector<String> Misfits, Pages;
};

}  // namespace

TEST_F(TextFitTest, EveryLabelOfTheConfiguredProductsWindowsHoldsItsText) {
    CheckWizard(ccBeforeInstallDialogs);
    CheckWizard(ccAfterGoodInstallDialogs);
    CheckWizard(ccAfterBadInstallDialogs);
    EXPECT_EQ(Pages, (std::vector<String>{"Welcome", "Software license agreement", "Readme information",
                                          "Select components to install", "Select folder in start menu",
                                          "Setup complete", "Setup incomplete"}));

    TFileStatusParameter file;
    file.FileName = "IllusData.MB";
    Install->SendComponentCall(Install, ccFileStatus, &file);
    auto* copy = dynamic_cast<TCopyFileDlg*>(Root->FindComponent("CopyFileDlg2"));
    AddMisfits(*copy->Form(), "copy window", Misfits);
    TDownloadStatusParameter download;
    download.FileName = "files.1";
    Install->SendComponentCall(Install, ccDownloadStatus, &download);
    AddMisfits(*copy->Form(), "copy window downloading", Misfits);

    auto* status = dynamic_cast<TInstallStatusDlg*>(Root->FindComponent("InstallStatusDlg2"));
    Install->PushStatusMessage("Reading file information...");
    AddMisfits(*status->Form(), "status window", Misfits);

    EXPECT_EQ(Misfits, std::vector<String>{});
}
