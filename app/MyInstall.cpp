/*
 * Ties the main form to the components read from its description. Loaded runs after the reading,
 * finds each component by the name of its field, stores the pointer and then hands on to the base
 * class. Until that has happened the fields are null.
 */
#include "MyInstall.h"

#include "cmp_Rotate3DLabel.h"
#include "cmp_TBackDrop.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallBDE.h"
#include "cmp_TInstallFile.h"
#include "cmp_TInstallShellLink.h"
#include "cmp_TTranslator.h"
#include "cmp_TUninstallEXE.h"
#include "dlgcmp_TBadInstallationDlg.h"
#include "dlgcmp_TBaseDlg.h"
#include "dlgcmp_TCopyFile.h"
#include "dlgcmp_TGoodInstallationDlg.h"
#include "dlgcmp_TInstallFileGroup.h"
#include "dlgcmp_TInstallStatusDlg.h"
#include "dlgcmp_TLicenseDlg.h"
#include "dlgcmp_TReadmeDlg.h"
#include "dlgcmp_TSelectFolder.h"
#include "dlgcmp_TWelcomeDlg.h"

// The null third argument stands where a component with properties of its own passes its Publish
// function.
IMPLEMENT_COMPONENT(TForm1, TForm, nullptr)

TForm1* Form1 = nullptr;

void TForm1::Loaded() {
// The field's name serves both as the variable and as the text looked up, and its declaration
// gives the type: File1 becomes File1 = FormPart<TInstallFile>(*this, "File1"). Renaming a field
// therefore changes which component is sought.
#define TFORM1_FIELD(name) name = FormPart<std::remove_pointer_t<decltype(name)>>(*this, #name)
    TFORM1_FIELD(BackDrop1);
    TFORM1_FIELD(ProductLabel1);
    TFORM1_FIELD(Install1);
    TFORM1_FIELD(MainTranslator);
    TFORM1_FIELD(DialogManager1);
    TFORM1_FIELD(DialogManager2);
    TFORM1_FIELD(DialogManager3);
    TFORM1_FIELD(DialogManager4);
    TFORM1_FIELD(DialogManager5);
    TFORM1_FIELD(DialogManager6);
    TFORM1_FIELD(MainFolder1);
    TFORM1_FIELD(InstallStatusDlg2);
    TFORM1_FIELD(LicenseDlg2);
    TFORM1_FIELD(SelectFolderDlg2);
    TFORM1_FIELD(WelcomeDlg2);
    TFORM1_FIELD(CopyFileDlg2);
    TFORM1_FIELD(InstallFileGroupsDlg2);
    TFORM1_FIELD(BadInstallationDlg2);
    TFORM1_FIELD(GoodInstallationDlg2);
    TFORM1_FIELD(UninstallEXE2);
    TFORM1_FIELD(File1);
    TFORM1_FIELD(File2);
    TFORM1_FIELD(File3);
    TFORM1_FIELD(File4);
    TFORM1_FIELD(File5);
    TFORM1_FIELD(File6);
    TFORM1_FIELD(File7);
    TFORM1_FIELD(File8);
    TFORM1_FIELD(File9);
    TFORM1_FIELD(ReadmeDlg2);
    TFORM1_FIELD(InstallBDE1);
    TFORM1_FIELD(BDEConfigFile);
    TFORM1_FIELD(BDEFile);
    TFORM1_FIELD(BDEFile1);
    TFORM1_FIELD(BDEFile2);
    TFORM1_FIELD(BDEFile3);
    TFORM1_FIELD(BDEFile4);
    TFORM1_FIELD(BDEFile5);
    TFORM1_FIELD(BDEFile6);
    TFORM1_FIELD(BDEFile7);
    TFORM1_FIELD(BDEFile13);
    TFORM1_FIELD(BDEFile14);
    TFORM1_FIELD(BDEFile15);
    TFORM1_FIELD(InstallMainLink1);
    TFORM1_FIELD(InstallMainLink2);
    TFORM1_FIELD(InstallMainLink3);
    TFORM1_FIELD(InstallMainLink4);
    TFORM1_FIELD(InstallMainLink5);
    TFORM1_FIELD(InstallMainLink6);
#undef TFORM1_FIELD
    // Called last, so that whatever the base class sets off from here finds the fields filled.
    inherited::Loaded();
}
