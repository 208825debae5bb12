// The install file of the product's uninstall program ("uninstall.exe"). Installed
// like any other file; it also enters the product in Windows' list of installed
// programs: the display name and the command that runs the uninstall program for
// this product.
#pragma once

#include "cmp_TInstallFile.h"

class TUninstallEXE : public TCustomInstallFile {
    DECLARE_CLASS(TUninstallEXE, TCustomInstallFile)
public:
    static constexpr const char* ProgramName = "uninstall.exe";

    void Create(TComponent* owner) override;
    // Writes "DisplayName" and "UninstallString"; the uninstall program itself is
    // not recorded among the files to remove.
    void WriteUninstallInfo(const String& uninstallKey) override;

    static void Publish(TPropertyTable& table);

private:
    // Placed in the designer: the uninstall program of the component set's directory.
    void TakeComponentSetProgram();
};

void cmp_TUninstallEXE_Initialize();
void cmp_TUninstallEXE_Finalize();
