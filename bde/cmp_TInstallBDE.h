// The database engine's file group. While the form is designed, Boolean switches for
// the engine's drivers and SQL links fill the group with the engine files they need,
// taken from the engine on the developer's machine, and gather the SQL links'
// registry settings into a text that travels with the form. At run time the group
// looks for an engine already installed on the machine (on the start-install call,
// heard through a grab-call helper of its own), installs its files into the engine's
// directory and configures the engine through the engine's installation library
// IDAPINST.DLL and the registry.
#pragma once

#include "TStrings.h"
#include "cmp_GrabCall.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstallFile.h"
#include "routines_EntryPointCall.h"

#include <windows.h>

class TRegistry;

// The switches, named as their published properties: engine drivers (bd) and SQL
// links (sl), in their order of declaration.
enum TBDESwitch {
    bdAscii,
    bdDBase,
    bdFull,
    bdODBC,
    bdParadox,
    bdSQLEngine,
    bdQBEEngine,
    slMSSQLServer,
    slSybaseDB,
    slIntrBase,
    slOracle,
    slInformix,
    slDB2,
    slSybaseCT
};
constexpr int BDESwitchCount = 14;

// The registry keys of the engine, under HKEY_LOCAL_MACHINE.
extern const char* const EngineKey;
extern const char* const LocaleKey;
extern const char* const SQLLinkDriversKey;

class TInstallBDE : public TInstallFileGroup {
    DECLARE_CLASS(TInstallBDE, TInstallFileGroup)
public:
    void Create(TComponent* owner) override;

    // ---- fields of the run --------------------------------------------------------------
    // The installation library while the group is processed.
    HMODULE InstallLibraryHandle = nullptr;
    // The engine configuration found on the machine, "***" when there is none.
    String ExistingConfig = "***";
    // The configuration file that the engine uses after the installation.
    String TargetConfig;
    // Where the new configuration file is installed, and the target's file name.
    String ExistingConfigDir;
    String ExistingConfigName;

    bool SaveFor16Bit = false;
    TNotifyEvent OnFixFailed;
    TNotifyEvent OnMergeFailed;

    // ---- properties --------------------------------------------------------------------
    // A switch reads True exactly when its files are in the group; setting it adds or
    // removes them (nothing while the form is loaded).
    bool Switch(TBDESwitch which);
    void SetSwitch(TBDESwitch which, bool value);
    const String& LanguageDLL() const { return FLanguageDLL; }
    void SetLanguageDLL(const String& value) { FLanguageDLL = value; }
    TStrings* SQLLinkEntries() const { return FSQLLinkEntries.get(); }
    // Takes a copy of the lines.
    void SetSQLLinkEntries(TStrings* value);
    TGrabCall* CallReceiver() const { return FCallReceiver; }

    void SetDestDirType(TPathSpecifiers value) override;
    String ExpandDestDir() override;
    void SetContainer(TInstallContainer* newContainer) override;

    // ---- the group's files (while the form is designed) ----------------------------------
    // Adds the file at Path unless a file of its name is in the group already.
    void AddFile(const String& path, TPathSpecifiers pathSpecifier);
    virtual void AddConfigFile();
    virtual void AddCoreFiles();
    void AddBLLFiles();
    void AddLanguageDLL();
    void AddBDECFG32Files();
    void AddSQLLinkHelpFiles();
    void RemoveFile(const String& fileName);
    void RemoveCoreFiles();
    void RemoveSQLLinkHelpFiles();
    bool HasFile(const String& fileName);
    bool HasCoreFiles();
    bool HasSQLLinkHelpFiles();
    // The developer's engine directory and InterBase root; each raises when unknown.
    void GetEngineDLLDir(String& dir);
    void GetInterBaseRootDir(String& dir);

    // ---- SQL link settings ------------------------------------------------------------
    // Rebuilds SQLLinkEntries from the developer's engine registry. Settings whose
    // names hold "PASSWORD" are left out; when there were any, IEInstallBDE names them
    // after the text is complete.
    void BuildSQLLinkEntries();
    // Writes the settings of SQLLinkEntries into the machine's engine registry: each
    // value is everything after the first "=" of its line. Password settings are not
    // written; a section head that names no driver raises before anything is written.
    virtual void WriteSQLLinkSettings();

    // ---- the run -----------------------------------------------------------------------
    void ExternalComponentCall(TInstallContainer* sender, int componentCall, TObject* po);
    virtual void FindExistingConfig();
    void UseInstalledDirectories();
    void Process() override;
    virtual void Configure(const String& newConfig, const String& languageDLL);
    void WriteUninstallInfo(const String& uninstallKey) override;
    // The group's one configuration file "IDAPI32.CNF".
    TCustomInstallFile* GetConfigFile();

    // The installation library that travels with this installer, in its directory.
    String InstallLibraryPath() const;
    // IEInstallBDE for a text longer than the library's 255-character buffers.
    static void CheckLibraryText(const String& text);
    int CallMergeCfg(const String& newConfig, const String& existingConfig, const String& targetConfig,
                     bool saveFor16Bit, const String& languageDLL);
    void CallIntlConfig(const String& configFile, bool saveFor16Bit, const String& languageDLL);
    int CallFixMerge(const String& configFile, bool differs, bool saveFor16Bit, const String& languageDLL);
    void CallIncrementIDAPIUseCount();
    void DoMergeFailed();
    void DoFixFailed();

    // The file exists, is not read-only and can be opened for reading and writing.
    static bool CanOpenFile(const String& fileName);
    static void ReadIniString(const String& fileName, const String& section, const String& ident, String& value);

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;

private:
    String FLanguageDLL;
    TOwned<TStringList> FSQLLinkEntries;
    TGrabCall* FCallReceiver = nullptr;

    String LanguageLibraryName() const;
    String SourceDir(int source);
    void AddPresetupLibrary();
    void RemovePresetupLibrary();
    void SetDriverSwitch(TBDESwitch which, bool value);
    void SetFullSwitch(bool value);
    void SetLinkSwitch(TBDESwitch which, bool value);
    void AddSwitchFiles(TBDESwitch which);
    void RemoveSwitchFiles(TBDESwitch which);
    bool AnySwitch(TBDESwitch first, TBDESwitch last);
    struct TEngineFileSettings {
        bool Library;  // a library of the engine, counted as shared; else the configuration
        TPathSpecifiers DestDirType;
        const char* NameBase;
    };
    void NewEngineFile(const String& dir, const String& name, const TEngineFileSettings& settings);
    // Adds the section's settings; those holding passwords are named in LeftOut instead.
    void AddSQLLinkSection(TRegistry& registry, const String& driverKey, const String& driver, const String& section,
                           TStrings& leftOut);
    void WriteEnginePath(const String& engineDir);
    void WriteLocaleLibraries(const String& engineDir);
    String KeepUnmergedConfig(const String& newConfig, const String& configDir);
    void CopySystemNetDir();
    void FinishMergedConfig(const String& newConfig, const String& configDir, const String& languageDLL);
    FARPROC EntryPoint(const char* name);
    // Calls the entry point; a library that does not remove the arguments as the
    // convention says raises.
    int CallLibrary(const char* name, const std::vector<intptr_t>& arguments, TCallingConvention convention);
};

void cmp_TInstallBDE_Initialize();
void cmp_TInstallBDE_Finalize();
