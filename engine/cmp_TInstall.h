// The top container of an installation, one per program: the product information,
// where the distribution's archives are, how it is distributed, and the installer's
// list of work left for after a restart.
#pragma once

#include "TStrings.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstallInformation.h"

class TCustomInstall : public TFileContainer {
    DECLARE_CLASS(TCustomInstall, TFileContainer)
public:
    void Create(TComponent* owner) override;

    // Where the distribution's archives are, as handed over on the command line.
    String SourceDirectory;
    bool RunAutomatic = true;
    bool AutoMaximizeWindow = true;

    TInstallInformation* Information() const { return FInformation.get(); }
    void SetInformation(TInstallInformation* value) { FInformation->Assign(value); }
    TLoginInformation* LoginInformation() const { return FLoginInformation.get(); }
    virtual void SetLoginInformation(TCustomLoginInformation* value);
    TDistributeType DistributeType() const { return FDistributeType; }
    // Only while the form is designed or read.
    virtual void SetDistributeType(TDistributeType value);
    bool UseLoadingProgram() const { return FUseLoadingProgram; }
    virtual void SetUseLoadingProgram(bool value);

    void SetDestDirType(TPathSpecifiers value) override;

    // The pending list of the installer's state key: component names (kind 0) whose
    // FinishInstall runs after the restart, files (kind 1) deleted then.
    virtual void ClearUnfinished();
    virtual void AddUnfinished(const String& name, int kind);
    // Lines "name;kind".
    virtual void ReadUnfinished(TStrings& list);
    int UnfinishedCount() const { return FUnfinishedCount; }

protected:
    void Destroy() override;
    void Loaded() override;

private:
    TOwned<TInstallInformation> FInformation;
    TOwned<TLoginInformation> FLoginInformation;
    TDistributeType FDistributeType = dtTraditional;
    bool FUseLoadingProgram = true;
    int FUnfinishedCount = 0;

    String UnfinishedKey() const;
    void SetStartInstallType();
};

class TInstall : public TCustomInstall {
    DECLARE_CLASS(TInstall, TCustomInstall)
public:
    static void Publish(TPropertyTable& table);
};

void cmp_TInstall_Initialize();
void cmp_TInstall_Finalize();
