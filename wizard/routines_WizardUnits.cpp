/*
 * Starts the wizard's dialog units one after another and stops them in exactly the reverse order,
 * so that no unit stops before those started after it.
 */
#include "routines_WizardUnits.h"

#include "dlgcmp_TBadInstallationDlg.h"
#include "dlgcmp_TCopyFile.h"
#include "dlgcmp_TGoodInstallationDlg.h"
#include "dlgcmp_TInstallFileGroup.h"
#include "dlgcmp_TInstallStatusDlg.h"
#include "dlgcmp_TLicenseDlg.h"
#include "dlgcmp_TReadmeDlg.h"
#include "dlgcmp_TSelectFolder.h"
#include "dlgcmp_TWelcomeDlg.h"

void StartWizardUnits() {
    dlgcmp_TWelcomeDlg_Initialize();
    dlgcmp_TLicenseDlg_Initialize();
    dlgcmp_TReadmeDlg_Initialize();
    dlgcmp_TInstallFileGroup_Initialize();
    dlgcmp_TSelectFolder_Initialize();
    dlgcmp_TGoodInstallationDlg_Initialize();
    dlgcmp_TBadInstallationDlg_Initialize();
    dlgcmp_TCopyFile_Initialize();
    dlgcmp_TInstallStatusDlg_Initialize();
}

// A unit added to StartWizardUnits needs its counterpart here at the mirrored place, or the
// counted units it started would stay running.
void StopWizardUnits() {
    dlgcmp_TInstallStatusDlg_Finalize();
    dlgcmp_TCopyFile_Finalize();
    dlgcmp_TBadInstallationDlg_Finalize();
    dlgcmp_TGoodInstallationDlg_Finalize();
    dlgcmp_TSelectFolder_Finalize();
    dlgcmp_TInstallFileGroup_Finalize();
    dlgcmp_TReadmeDlg_Finalize();
    dlgcmp_TLicenseDlg_Finalize();
    dlgcmp_TWelcomeDlg_Finalize();
}
