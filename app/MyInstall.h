// The installer's main form. Everything it holds, the whole installation, is its
// form description (resources/MyInstall.dfm); the fields below name the components
// of the configured product once the description has been read. An installer made
// from another description holds other components: the fields it lacks stay nil.
#pragma once

#include "TForm.h"

// Forward declarations are enough here, as the form holds only pointers; MyInstall.cpp includes
// the component headers for the lookup by type.
class TBackdrop;
class TRotate3DLabel;
class TInstall;
class TTranslator;
class TDialogManager;
class TMainLinkGroup;
class TInstallStatusDlg;
class TLicenseDlg;
class TSelectFolderDlg;
class TWelcomeDlg;
class TCopyFileDlg;
class TInstallFileGroupsDlg;
class TBadInstallationDlg;
class TGoodInstallationDlg;
class TUninstallEXE;
class TInstallFile;
class TReadmeDlg;
class TInstallBDE;
class TInstallMainLink;

// The fields are plain pointers that this class only fills and does not delete. Code using one has
// to allow for null, both before Loaded has run and when the description lacks the component.
class TForm1 : public TForm {
    DECLARE_CLASS(TForm1, TForm)
public:
    // A field's name must equal the component's name in the description. A new field also needs
    // its own line in Loaded, or it stays null.
    TBackdrop* BackDrop1 = nullptr;
    TRotate3DLabel* ProductLabel1 = nullptr;
    TInstall* Install1 = nullptr;
    TTranslator* MainTranslator = nullptr;
    TDialogManager* DialogManager1 = nullptr;
    TDialogManager* DialogManager2 = nullptr;
    TDialogManager* DialogManager3 = nullptr;
    TDialogManager* DialogManager4 = nullptr;
    TDialogManager* DialogManager5 = nullptr;
    TDialogManager* DialogManager6 = nullptr;
    TMainLinkGroup* MainFolder1 = nullptr;
    TInstallStatusDlg* InstallStatusDlg2 = nullptr;
    TLicenseDlg* LicenseDlg2 = nullptr;
    TSelectFolderDlg* SelectFolderDlg2 = nullptr;
    TWelcomeDlg* WelcomeDlg2 = nullptr;
    TCopyFileDlg* CopyFileDlg2 = nullptr;
    TInstallFileGroupsDlg* InstallFileGroupsDlg2 = nullptr;
    TBadInstallationDlg* BadInstallationDlg2 = nullptr;
    TGoodInstallationDlg* GoodInstallationDlg2 = nullptr;
    TUninstallEXE* UninstallEXE2 = nullptr;
    TInstallFile* File1 = nullptr;
    TInstallFile* File2 = nullptr;
    TInstallFile* File3 = nullptr;
    TInstallFile* File4 = nullptr;
    TInstallFile* File5 = nullptr;
    TInstallFile* File6 = nullptr;
    TInstallFile* File7 = nullptr;
    TInstallFile* File8 = nullptr;
    TInstallFile* File9 = nullptr;
    TReadmeDlg* ReadmeDlg2 = nullptr;
    TInstallBDE* InstallBDE1 = nullptr;
    // These share the type of File1 to File9, so only the name decides which component lands in
    // which field.
    TInstallFile* BDEConfigFile = nullptr;
    TInstallFile* BDEFile = nullptr;
    TInstallFile* BDEFile1 = nullptr;
    TInstallFile* BDEFile2 = nullptr;
    TInstallFile* BDEFile3 = nullptr;
    TInstallFile* BDEFile4 = nullptr;
    TInstallFile* BDEFile5 = nullptr;
    TInstallFile* BDEFile6 = nullptr;
    TInstallFile* BDEFile7 = nullptr;
    // The numbers jump from 7 to 13: they are parts of component names, not positions in a series.
    TInstallFile* BDEFile13 = nullptr;
    TInstallFile* BDEFile14 = nullptr;
    TInstallFile* BDEFile15 = nullptr;
    TInstallMainLink* InstallMainLink1 = nullptr;
    TInstallMainLink* InstallMainLink2 = nullptr;
    TInstallMainLink* InstallMainLink3 = nullptr;
    TInstallMainLink* InstallMainLink4 = nullptr;
    TInstallMainLink* InstallMainLink5 = nullptr;
    TInstallMainLink* InstallMainLink6 = nullptr;

protected:
    // Overrides the base class's step that follows the reading of the description, and must still
    // call it.
    void Loaded() override;
};

// Defined as null in MyInstall.cpp and passed to Application->CreateForm by the program entry, so
// it points to no form before that call.
extern TForm1* Form1;
