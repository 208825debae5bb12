/*
 * Collects the files of a database engine into an installer while a form is designed, and
 * configures that engine on the target machine when the installer runs. The switches hold no state
 * of their own: setting one adds or removes files of the group, and reading one tests which files
 * are there. At run time the ccStartInstall call must come first, as it chooses the existing
 * configuration and the directories. Process then loads the installation library, installs the
 * files and lets Configure write the registry and merge the configurations. The Existing fields
 * carry the choice from the first step to the second.
 */
#include "cmp_TInstallBDE.h"

#include "TIniFile.h"
#include "TRegistry.h"
#include "cmp_TInstall.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_Components.h"
#include "routines_Finally.h"
#include "routines_Registry.h"
#include "routines_ShellFolders.h"
#include "routines_Strings.h"
#include "routines_UninstallRecords.h"

#include <vector>

IMPLEMENT_COMPONENT(TInstallBDE, TInstallFileGroup, &TInstallBDE::Publish)

const char* const EngineKey = "\\Software\\Borland\\Database Engine";
const char* const LocaleKey = "\\Software\\Borland\\BLW32";
const char* const SQLLinkDriversKey = "\\Software\\Borland\\Database Engine\\Settings\\Drivers";

namespace {

// Stands in ExistingConfig when no configuration was found, and is handed to MergeCfg in that
// form.
const char* const NoConfig = "***";
const char* const ConfigFileName = "IDAPI32.CNF";
const char* const InstallLibraryName = "IDAPINST.DLL";
// The merged configuration gets this name unless a registered configuration brings its own.
const char* const TargetConfigName = "idapi32.cfg";
const char* const FallbackConfigName = "IDAPINEW.CFG";
const char* const InterBaseKey = "\\SOFTWARE\\BORLAND\\INTERBASE\\CURRENTVERSION";
const char* const SystemNetDirKey = "\\Software\\Borland\\Database Engine\\Settings\\System\\Init";
const char* const ParadoxNetDirKey = "\\Software\\Borland\\Database Engine\\Settings\\Drivers\\Paradox\\Init";
const char* const NetDirValue = "NET DIR";
const char* const DefaultLanguage = "0009";
// The libraries' text buffers hold 255 characters and the terminating zero.
constexpr size_t LibraryTextLimit = 255;

const char* const NoEngineDir =
    "Cannot find the \\Software\\Borland\\Database Engine | DLLPath registry entry in your registry under the "
    "HKEY_LOCAL_MACHINE root key";
const char* const NoInterBaseRoot =
    "Cannot find the \\SOFTWARE\\BORLAND\\INTERBASE\\CURRENTVERSION | RootDirectory registry entry in your registry "
    "under the HKEY_LOCAL_MACHINE root key";
const char* const NoLocaleKey =
    "There is no \\Software\\Borland\\BLW32 key in the registry. Therefore the .BLL files could not be added";
const char* const FileMissing = "Cannot find the file %s to add to the TInstallBDE component.";
const char* const ConfigMissing = "Cannot find the %s file in the Norvane directory";
const char* const NoComponentSetDir =
    "Cannot find the Norvane directory on the VCL search path. This directory contains the IDAPINST.DLL file. Add "
    "this file to the PresetupFiles property manually";
const char* const CannotLoadLibrary =
    "Could not load IDAPINST.DLL in cmp_TInstallBDE. If you have the UseLoadingProgram set to FALSE for the TInstall "
    "component, then you will need to distribute this file along with your installation executable file";
const char* const MissingEntryPoint = "Could not find the function %s in IDAPINST.DLL";
const char* const WrongConvention =
    "The function %s of IDAPINST.DLL does not take its arguments as this version of Windows calls it";
const char* const TextTooLong = "The text %s is longer than the %s characters that IDAPINST.DLL takes";
const char* const MergeFailed =
    "The new configuration of the Borland Database Engine could not be merged into %s. The engine keeps its "
    "configuration; the new one was kept as %s";
const char* const UseCountFailed =
    "IDAPINST.DLL could not count one more program that uses the Borland Database Engine (result %s)";
const char* const TwoConfigFiles = "More than one IDAPI.CNF file found for the BDE group";
const char* const NoConfigFile = "Could not find a IDAPI.CNF file in the TInstallBDE";
const char* const NoDriversKey = "There is no %s key in your registry. Cannot read the information for SQL Link";
const char* const NoDriverKey = "Cannot open the %s key in your registry. Cannot read the information for %s SQL Link";
const char* const PasswordsLeftOut =
    "The SQL Link settings %s hold passwords: they were left out of the installation and must be set on each machine";
const char* const BadSectionHead = "The SQL Link settings hold the line %s, which names no driver's DB OPEN or INIT section";

// Where a switch's file comes from on the developer's machine.
enum TSource { srEngine, srSystem, srComponentSet, srInterBase };

// A file that setting a switch adds and that must be in the group for the switch to read True.
struct TSwitchFile {
    const char* Name;
    TSource Source = srEngine;
};

// A file that clearing a switch removes, unless one of KeptBy still reads True.
struct TRemoval {
    const char* Name;
    // Empty when the file goes without regard to other switches.
    std::vector<TBDESwitch> KeptBy;
};

// All that sets one switch apart from another; the adding, testing and removing code is the same
// for them and reads its file names here.
struct TSwitchInfo {
    const char* Property;
    std::vector<TSwitchFile> Files;
    std::vector<TRemoval> Removals;
    // The SQL link's driver key in the engine registry; nil when it has no settings.
    const char* Driver = nullptr;
};

// The table is indexed by the switch's value, so its rows must stand in the order of TBDESwitch.
// Some removals name more than the switch adds: clearing bdODBC also drops IDDAO32.DLL.
const TSwitchInfo& Info(TBDESwitch which) {
    static const TSwitchInfo table[BDESwitchCount] = {
        {"bdAscii", {{"IDASCI32.DLL"}}, {{"IDASCI32.DLL", {}}}},
        {"bdDBase", {{"IDDBAS32.DLL"}}, {{"IDDBAS32.DLL", {}}}},
        {"bdFull", {{"IDDR32.DLL"}}, {{"IDDR32.DLL", {}}}},
        {"bdODBC", {{"IDODBC32.DLL"}}, {{"IDODBC32.DLL", {}}, {"IDDAO32.DLL", {}}}},
        {"bdParadox", {{"IDPDX32.DLL"}}, {{"IDPDX32.DLL", {bdSQLEngine, bdQBEEngine}}}},
        {"bdSQLEngine",
         {{"IDSQL32.DLL"}, {"IDBAT32.DLL"}, {"IDPDX32.DLL"}},
         {{"IDSQL32.DLL", {}}, {"IDBAT32.DLL", {bdQBEEngine}}, {"IDPDX32.DLL", {bdParadox}}}},
        {"bdQBEEngine",
         {{"IDQBE32.DLL"}, {"IDBAT32.DLL"}, {"IDPDX32.DLL"}},
         {{"IDQBE32.DLL", {}}, {"IDBAT32.DLL", {bdSQLEngine}}, {"IDPDX32.DLL", {bdParadox}}}},
        {"slMSSQLServer", {{"SQLMSS32.DLL"}}, {{"SQLMSS32.DLL", {}}}, "MSSQL"},
        {"slSybaseDB", {{"SQLSYB32.DLL"}}, {{"SQLSYB32.DLL", {}}}},
        {"slIntrBase",
         {{"SQLINT32.DLL"}, {"GDS32.DLL", srSystem}, {"SQL_LIC.DAT", srComponentSet}, {"INTERBAS.MSG", srInterBase}},
         {{"SQLINT32.DLL", {}}, {"GDS32.DLL", {}}, {"SQL_LIC.DAT", {}}, {"INTERBAS.MSG", {}}},
         "INTRBASE"},
        {"slOracle", {{"SQLORA32.DLL"}}, {{"SQLORA32.DLL", {}}}, "ORACLE"},
        {"slInformix", {{"SQLINF32.DLL"}}, {{"SQLINF32.DLL", {}}}, "INFORMIX"},
        {"slDB2", {{"SQLDB232.DLL"}}, {{"SQLDB232.DLL", {}}}, "DB2"},
        {"slSybaseCT", {{"SQLSSC32.DLL"}}, {{"SQLSSC32.DLL", {}}}, "SYBASE"},
    };
    return table[which];
}

// Relies on the SQL links standing after the engine's drivers in the enumeration.
bool IsLink(TBDESwitch which) { return which >= slMSSQLServer; }

// The driver switches other than bdFull, in the order in which bdFull sets them.
const TBDESwitch FullDrivers[] = {bdDBase, bdAscii, bdODBC, bdParadox, bdSQLEngine, bdQBEEngine};

// The null entry is replaced by LanguageLibraryName during removal, because that name depends on
// the LanguageDLL property. The .BLL files have no fixed names and are removed by their extension
// instead.
const char* const CoreRemovals[] = {"IDAPI32.DLL",  nullptr /* the language library */,
                                    "BLW32.DLL",    "IDAPI32.CNF",
                                    "BDECFG32.EXE", "BDECFG32.HLP",
                                    "BDECFG32.CNT", "BDEADMIN.EXE",
                                    "BDEADMIN.HLP", "BDEADMIN.CNT",
                                    "BDEADMIN.CPL", "IDDR32.DLL"};

// Two names are the same file when their file name parts match, trimmed, without
// regard to case.
bool SameFile(const String& a, const String& b) {
    // For example "C:\BDE\idapi32.dll " and "IDAPI32.DLL" are the same file; the directories play
    // no part.
    return SameText(ExtractFileName(Trim(a)), ExtractFileName(Trim(b)));
}

// Part must be given in upper case, since only Text is converted.
bool ContainsUpper(const String& text, const String& part) { return UpperCase(text).find(part) != String::npos; }

// A setting that holds a password, whatever its letter case.
bool IsPasswordSetting(const String& name) { return ContainsUpper(name, "PASSWORD"); }

// The first ";"-separated item of a path list, without trailing backslash.
String FirstPathItem(const String& list) { return RemoveBackslash(Trim(GetItem(list, 1, ';'))); }


}  // namespace

// ---- life ---------------------------------------------------------------------------------

void TInstallBDE::Create(TComponent* owner) {
    inherited::Create(owner);
    FDestDirType = ddBDEDLLDir;
    GroupName = "Borland Database Engine";
    Description()->Add(TranslateText("This will install the Borland Database Engine."));
    // The language is taken from the engine on the machine where the component is created; the
    // constant serves when none is registered.
    FLanguageDLL = Trim(ReadRegString(rkLocalMachine, "\\SOFTWARE\\BORLAND\\DATABASE ENGINE", "RESOURCE", ""));
    if (FLanguageDLL.empty()) FLanguageDLL = DefaultLanguage;
    FSQLLinkEntries.reset(new TStringList());
    FCallReceiver = Construct<TGrabCall>(this);
    FCallReceiver->SetContainer(static_cast<TInstallContainer*>(GlobalInstall));
    // This is how the group hears of the start of an installation: ExternalComponentCall picks the
    // existing configuration when ccStartInstall arrives.
    FCallReceiver->OnCall = [this](TInstallContainer* sender, int code, TObject* po) {
        ExternalComponentCall(sender, code, po);
    };
    // Only a form being designed changes the pre-setup list; a running installer does not touch it
    // here.
    if (IsDesigning() && GlobalInstall) AddPresetupLibrary();
}

void TInstallBDE::Destroy() {
    FSQLLinkEntries.reset();
    // The receiver's handler holds a pointer to this object, so it goes before the object is taken
    // down.
    if (FCallReceiver) FCallReceiver->Free();
    FCallReceiver = nullptr;
    if (GlobalInstall) RemovePresetupLibrary();
    inherited::Destroy();
}

// The installer loads the installation library from beside itself: it travels with
// the installer as a pre-setup file.
void TInstallBDE::AddPresetupLibrary() {
    // An entry that already holds the library's name, in whatever directory or letter case, is
    // left as it is and no second one is added.
    TStrings* files = GlobalInstall->PresetupFiles();
    for (int i = 0; i < files->Count(); ++i)
        if (ContainsUpper((*files)[i], InstallLibraryName)) return;
    String dir;
    try {
        FindComponentSetDirectory(true, dir);
    } catch (const IEbdeCannotFindNorvanePath&) {
        // Turned into an error that tells the developer how to add the library by hand.
        throw IEInstallBDE(NoComponentSetDir);
    }
    files->Add(AddBackslash(dir) + InstallLibraryName);
}

void TInstallBDE::RemovePresetupLibrary() {
    TStrings* files = GlobalInstall->PresetupFiles();
    // Walked from the end, because a deletion moves the later entries down. Each entry with the
    // library's name goes, also one the developer entered.
    for (int i = files->Count() - 1; i >= 0; --i)
        if (ContainsUpper((*files)[i], InstallLibraryName)) files->Delete(i);
}

void TInstallBDE::SetSQLLinkEntries(TStrings* value) {
    // The lines are copied, so the caller keeps its list; null just empties this one.
    FSQLLinkEntries->Clear();
    if (value) FSQLLinkEntries->AddStrings(*value);
}

// ---- container and destination ----------------------------------------------------------

void TInstallBDE::SetContainer(TInstallContainer*) {
    // The argument is ignored: the group stands directly in the global TInstall, whatever
    // container is asked for.
    inherited::SetContainer(static_cast<TInstallContainer*>(GlobalInstall));
}

void TInstallBDE::SetDestDirType(TPathSpecifiers value) {
    // ddBDEDLLDir is resolved by this class's own ExpandDestDir, so it is stored without the
    // inherited setter. A value arriving while the form loads is stored unchanged too.
    if (IsLoading() || value == ddBDEDLLDir) {
        FDestDirType = value;
        return;
    }
    inherited::SetDestDirType(value);
}

String TInstallBDE::ExpandDestDir() {
    if (FDestDirType != ddBDEDLLDir) return inherited::ExpandDestDir();
    // Registry value names ignore case, so DLLPath here and DLLPATH elsewhere are one value. From
    // "C:\BDE\;D:\OLD" this gives "C:\BDE".
    String dir = FirstPathItem(ReadRegString(rkLocalMachine, EngineKey, "DLLPath", ""));
    if (!dir.empty()) return dir;
    // The place for an engine on a machine that has none registered.
    return AddBackslash(GetProgramFilesDir()) + "Borland\\Common Files\\BDE";
}

// ---- directories of the developer's machine --------------------------------------------------

void TInstallBDE::GetEngineDLLDir(String& dir) {
    dir = FirstPathItem(ReadRegString(rkLocalMachine, EngineKey, "DLLPATH", ""));
    // Unlike ExpandDestDir this has no fallback: the files are to be copied from here, so a
    // guessed directory would be of no use.
    if (dir.empty()) throw IEInstallBDE(NoEngineDir);
}

void TInstallBDE::GetInterBaseRootDir(String& dir) {
    dir = RemoveBackslash(Trim(ReadRegString(rkLocalMachine, InterBaseKey, "RootDirectory", "")));
    if (dir.empty()) throw IEInstallBDE(NoInterBaseRoot);
}

// Source is a TSource passed as an int. The directory is looked up anew at each call, and a
// missing registry entry raises from the helper that reads it.
String TInstallBDE::SourceDir(int source) {
    String dir;
    switch (source) {
        case srSystem: return RemoveBackslash(GlobalSystemDir);
        case srComponentSet: FindComponentSetDirectory(true, dir); return dir;
        case srInterBase: GetInterBaseRootDir(dir); return dir;
        default: GetEngineDLLDir(dir); return dir;
    }
}

// Language "0009" gives IDR20009.DLL. After a change of LanguageDLL the core files are tested
// against the new name, so switches may read False until that library is added.
String TInstallBDE::LanguageLibraryName() const { return "IDR2" + FLanguageDLL + ".DLL"; }

// ---- the group's files -----------------------------------------------------------------------

bool TInstallBDE::HasFile(const String& fileName) {
    // Compares file names without directories, so a file of the same name from elsewhere counts as
    // present.
    for (int i = 0; i < InstallFileCount(); ++i)
        if (SameFile(GetInstallFile(i)->FileName(), fileName)) return true;
    return false;
}

// Four files decide. The .BLL files and the configuration program are added along with them but
// not tested here, so a switch can read True without them.
bool TInstallBDE::HasCoreFiles() {
    return HasFile(ConfigFileName) && HasFile("IDAPI32.DLL") && HasFile("BLW32.DLL") && HasFile(LanguageLibraryName());
}

bool TInstallBDE::HasSQLLinkHelpFiles() { return HasFile("SQLLNK32.HLP") && HasFile("SQLLNK32.CNT"); }

// A new install file of the group's owner in the group, from Dir. A file refused as
// a duplicate is dropped quietly; on any other failure it is dropped too, so that no
// half-made file stays in the group, and the error goes on.
void TInstallBDE::NewEngineFile(const String& dir, const String& name, const TEngineFileSettings& settings) {
    TInstallFile* file = Construct<TInstallFile>(Owner());
    try {
        file->SetIncludeFromDir(dir);
        file->SetFileName(name);
        file->SetContainer(this);
        // A file made while the form is designed starts inside the TInstall and keeps
        // the position it had there: the group's files stand in the order of adding.
        file->SetOrder(-1);
        // Libraries are counted in use and overwritten by version and date. The configuration file
        // is overwritten regardless, because Configure merges from the freshly installed copy; for
        // it the DestDirType in Settings is not applied.
        if (settings.Library) {
            file->UpdateDLLCounter = true;
            file->SetDestDirType(settings.DestDirType);
            file->SetDestDir("");
            file->OverwriteMode = owVersionDate;
            file->SetFileType(iftJustADLL);
        } else {
            file->OverwriteMode = owAlways;
        }
        SetUniqueName(file, settings.NameBase);
    } catch (const IEfcDuplicateFile&) {
        file->Free();
    } catch (...) {
        file->Free();
        throw;
    }
}

void TInstallBDE::AddFile(const String& path, TPathSpecifiers pathSpecifier) {
    String name = ExtractFileName(path);
    // Makes adding repeatable and lets switches share files: when bdSQLEngine has brought
    // IDPDX32.DLL, setting bdParadox finds it and adds nothing. The presence test comes before the
    // disk test, so a file already in the group need not exist on this machine.
    if (HasFile(name)) return;
    String dir = RemoveBackslash(ExtractFilePath(path));
    if (!FileExists(AddBackslash(dir) + name)) throw IEbdeFileDoesNotExist(FileMissing, {path});
    NewEngineFile(dir, name, {true, pathSpecifier, "BDEFile"});
}

void TInstallBDE::AddConfigFile() {
    if (HasFile(ConfigFileName)) return;
    String dir;
    // The configuration comes from the component set's directory, not from the developer's engine,
    // whose own settings therefore do not travel.
    FindComponentSetDirectory(true, dir);
    if (!FileExists(AddBackslash(dir) + ConfigFileName)) throw IEbdeFileDoesNotExist(ConfigMissing, {ConfigFileName});
    NewEngineFile(dir, ConfigFileName, {false, ddContainerDestDir, "BDEConfigFile"});
}

void TInstallBDE::AddBLLFiles() {
    TOwned<TRegistry> registry(new TRegistry(KEY_READ));
    registry->SetRootKey(HKEY_LOCAL_MACHINE);
    TStringList names;
    if (registry->OpenKeyReadOnly(LocaleKey)) registry->GetValueNames(names);
    // No names means either that the key could not be opened or that it holds no values; both
    // raise.
    if (names.Count() == 0) throw IEInstallBDE(NoLocaleKey);
    for (int i = 0; i < names.Count(); ++i) {
        // LOCALE_LIB1 passes, while BLAPIPATH, which lies in the same key, does not.
        // WriteLocaleLibraries writes both kinds on the target machine.
        if (!ContainsUpper(names[i], "LOCALE_LIB")) continue;
        try {
            // The value is the library's full path, which AddFile splits into directory and name.
            AddFile(registry->ReadString(names[i]), ddContainerDestDir);
        } catch (const Exception&) {
            // A locale library that cannot be added is left out; the others still come.
        }
    }
}

void TInstallBDE::AddLanguageDLL() {
    String dir;
    GetEngineDLLDir(dir);
    AddFile(AddBackslash(dir) + LanguageLibraryName(), ddContainerDestDir);
}

// Files added before a failure stay in the group. The switches still read False then, as
// HasCoreFiles asks for its four files together.
void TInstallBDE::AddCoreFiles() {
    AddConfigFile();
    AddBLLFiles();
    AddLanguageDLL();
    String dir;
    GetEngineDLLDir(dir);
    AddFile(AddBackslash(dir) + "IDAPI32.DLL", ddContainerDestDir);
    AddFile(AddBackslash(dir) + "BLW32.DLL", ddContainerDestDir);
}

void TInstallBDE::AddBDECFG32Files() {
    // The core files come along, so a driver switch needs this one call before its own files.
    AddCoreFiles();
    String dir;
    GetEngineDLLDir(dir);
    for (const char* name : {"BDECFG32.EXE", "BDECFG32.HLP", "BDECFG32.CNT"})
        AddFile(AddBackslash(dir) + name, ddContainerDestDir);
}

void TInstallBDE::AddSQLLinkHelpFiles() {
    String dir;
    GetEngineDLLDir(dir);
    AddFile(AddBackslash(dir) + "SQLLNK32.HLP", ddContainerDestDir);
    AddFile(AddBackslash(dir) + "SQLLNK32.CNT", ddContainerDestDir);
}

void TInstallBDE::RemoveFile(const String& fileName) {
    for (int i = 0; i < InstallFileCount(); ++i) {
        TCustomInstallFile* file = GetInstallFile(i);
        if (SameFile(file->FileName(), fileName)) {
            // The walk ends here because freeing the file changes the list it runs over. AddFile
            // lets no second file of the same name in, so one removal is enough.
            file->Free();
            return;
        }
    }
}

// Both ends are included, and the range follows the order of the enumeration.
bool TInstallBDE::AnySwitch(TBDESwitch first, TBDESwitch last) {
    for (int s = first; s <= last; ++s)
        if (Switch(static_cast<TBDESwitch>(s))) return true;
    return false;
}

void TInstallBDE::RemoveCoreFiles() {
    // The core files stay while a driver switch still reads True, so the caller must remove its
    // own files first. With bdAscii and bdDBase set, clearing bdAscii drops IDASCI32.DLL; bdDBase
    // still reads True and the core remains.
    if (AnySwitch(bdAscii, bdQBEEngine)) return;
    for (const char* name : CoreRemovals) RemoveFile(name ? String(name) : LanguageLibraryName());
    // From the end, since each freed file shortens the list.
    for (int i = InstallFileCount() - 1; i >= 0; --i) {
        TCustomInstallFile* file = GetInstallFile(i);
        if (SameText(ExtractFileExt(Trim(file->FileName())), ".BLL")) file->Free();
    }
}

void TInstallBDE::RemoveSQLLinkHelpFiles() {
    // The help files are shared by the links and go with the last of them. As in RemoveCoreFiles,
    // the link's own library must already be gone, or the link would still read True.
    if (AnySwitch(slMSSQLServer, slSybaseCT)) return;
    RemoveFile("SQLLNK32.HLP");
    RemoveFile("SQLLNK32.CNT");
}

// ---- the switches --------------------------------------------------------------------------

bool TInstallBDE::Switch(TBDESwitch which) {
    // A link depends on the shared help files and not on the core files; for the other switches it
    // is the reverse.
    if (IsLink(which) ? !HasSQLLinkHelpFiles() : !HasCoreFiles()) return false;
    // bdFull needs the six drivers as well as its own IDDR32.DLL. The recursion goes one level
    // deep, because FullDrivers does not contain bdFull.
    if (which == bdFull)
        for (TBDESwitch driver : FullDrivers)
            if (!Switch(driver)) return false;
    for (const TSwitchFile& file : Info(which).Files)
        if (!HasFile(file.Name)) return false;
    return true;
}

void TInstallBDE::SetSwitch(TBDESwitch which, bool value) {
    // A switch value read while the form loads is not acted on: doing so would add or remove files
    // according to the engine on this machine. The switch is worked out from the group's files
    // instead.
    if (IsLoading()) return;
    if (which == bdFull) SetFullSwitch(value);
    else if (IsLink(which)) SetLinkSwitch(which, value);
    else SetDriverSwitch(which, value);
}

void TInstallBDE::AddSwitchFiles(TBDESwitch which) {
    // The first file that is missing raises and ends the loop; those added before it stay.
    for (const TSwitchFile& file : Info(which).Files)
        AddFile(AddBackslash(SourceDir(file.Source)) + file.Name, ddContainerDestDir);
}

void TInstallBDE::RemoveSwitchFiles(TBDESwitch which) {
    // A keeper is asked through Switch, which looks at the files still in the group. Clearing
    // bdSQLEngine while bdQBEEngine reads True drops IDSQL32.DLL but keeps IDBAT32.DLL.
    for (const TRemoval& removal : Info(which).Removals) {
        bool kept = false;
        for (TBDESwitch keeper : removal.KeptBy) kept = kept || Switch(keeper);
        if (!kept) RemoveFile(removal.Name);
    }
}

void TInstallBDE::SetDriverSwitch(TBDESwitch which, bool value) {
    if (value) {
        // The shared files come first. If the engine cannot be found, this raises before a
        // driver's library stands in the group without its core.
        AddBDECFG32Files();
        AddSwitchFiles(which);
    } else {
        // This order matters: RemoveCoreFiles asks the switches, and this one reads False only
        // once its library is gone.
        RemoveSwitchFiles(which);
        RemoveCoreFiles();
    }
}

void TInstallBDE::SetFullSwitch(bool value) {
    if (!value) {
        // Takes away IDDR32.DLL only. The six drivers keep their files and stay set, and the core
        // files stay with them.
        RemoveSwitchFiles(bdFull);
        RemoveCoreFiles();
        return;
    }
    // Whatever the developer's engine lacks is left out; the rest still comes.
    for (TBDESwitch driver : FullDrivers) {
        // Caught driver by driver, so that one missing library does not keep the next driver out.
        // When something was left out, bdFull simply reads False afterwards.
        try {
            SetDriverSwitch(driver, true);
        } catch (const Exception&) {
        }
    }
    try {
        // IDDR32.DLL has its own step because bdFull is not among FullDrivers.
        AddSwitchFiles(bdFull);
    } catch (const Exception&) {
    }
}

void TInstallBDE::SetLinkSwitch(TBDESwitch which, bool value) {
    if (value) {
        AddSQLLinkHelpFiles();
        AddSwitchFiles(which);
    } else {
        RemoveSwitchFiles(which);
        RemoveSQLLinkHelpFiles();
    }
    // The text is built again for all links that are set, not just this one, so edits made by hand
    // are lost when a link switch changes. It comes last, since it asks the switches which links
    // are present.
    BuildSQLLinkEntries();
}

// ---- SQL link settings -----------------------------------------------------------------------

void TInstallBDE::BuildSQLLinkEntries() {
    // Emptied before the registry is opened, so a failure leaves no lines of an earlier state.
    FSQLLinkEntries->Clear();
    TOwned<TRegistry> registry(new TRegistry(KEY_READ));
    registry->SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry->OpenKeyReadOnly(SQLLinkDriversKey)) throw IEInstallBDE(NoDriversKey, {String(SQLLinkDriversKey)});
    TStringList drivers;
    registry->GetKeyNames(drivers);
    // Gathered over all drivers and raised at the end. The message can then name each password
    // setting at once, and the other settings are already in the list when it is raised.
    TStringList leftOut;
    for (int i = 0; i < drivers.Count(); ++i) {
        const String& driver = drivers[i];
        for (int s = slMSSQLServer; s <= slSybaseCT; ++s) {
            const char* linkDriver = Info(static_cast<TBDESwitch>(s)).Driver;
            // Skips a link without a driver key, such as slSybaseDB, a driver of another name, and
            // a link that is not set.
            if (!linkDriver || !SameText(driver, linkDriver) || !Switch(static_cast<TBDESwitch>(s))) continue;
            String driverKey = AddBackslash(SQLLinkDriversKey) + driver;
            // The registry object moves to another key here. The loop is not disturbed, as the
            // driver names were copied into a list before.
            if (!registry->OpenKeyReadOnly(driverKey)) throw IEInstallBDE(NoDriverKey, {driverKey, driver});
            AddSQLLinkSection(*registry, driverKey, driver, "DB OPEN", leftOut);
            AddSQLLinkSection(*registry, driverKey, driver, "INIT", leftOut);
            // A driver's key belongs to one link at most, so the remaining links need no look.
            break;
        }
    }
    // The text travels inside every installer: a password of the developer's has no
    // place in it, and must be set on each machine.
    if (leftOut.Count() > 0) throw IEInstallBDE(PasswordsLeftOut, {leftOut.CommaText()});
}

void TInstallBDE::AddSQLLinkSection(TRegistry& registry, const String& driverKey, const String& driver,
                                    const String& section, TStrings& leftOut) {
    String key = AddBackslash(driverKey) + section;
    if (!registry.OpenKeyReadOnly(key)) throw IEInstallBDE(NoDriverKey, {key, driver});
    // Gives a head such as [DB OPEN-ORACLE], the form that ReadSectionHead takes apart during the
    // installation.
    FSQLLinkEntries->Add(Format("[" + section + "-%s]", {driver}));
    TStringList names;
    registry.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        if (IsPasswordSetting(names[i])) {
            // Only the setting's path is noted, never its value, because this text ends up in an
            // error message.
            leftOut.Add(driver + "\\" + section + "\\" + names[i]);
            continue;
        }
        FSQLLinkEntries->Add(Format("%s=%s", {names[i], registry.ReadString(names[i])}));
    }
    // A blank line between sections for the reader; it has no "=", so WriteSQLLinkSettings passes
    // over it.
    FSQLLinkEntries->Add("  ");
}

namespace {

// A line that, trimmed, starts with "[" and ends with "]" opens a section: the
// "DB OPEN" or "INIT" settings of the driver it names. False for any other line;
// a head that names no such section raises.
bool ReadSectionHead(const String& line, String& section, String& driver) {
    String head = Trim(line);
    // A lone "[" is too short for a head, and the length below would wrap around for it.
    if (head.size() < 2 || head.front() != '[' || head.back() != ']') return false;
    String inner = head.substr(1, head.size() - 2);
    for (const char* name : {"DB OPEN", "INIT"}) {
        // For "[DB OPEN-ORACLE]" the inner text is compared with "DB OPEN-"; the eight characters
        // are cut off and the driver is ORACLE.
        String marker = String(name) + "-";
        if (!SameText(inner.substr(0, marker.size()), marker)) continue;
        driver = Trim(inner.substr(marker.size()));
        // The fixed spelling replaces the line's own, so "[db open-oracle]" yields the section
        // name DB OPEN.
        section = name;
        // The driver names one key below the drivers' key.
        if (driver.empty() || driver.find('\\') != String::npos) break;
        return true;
    }
    // Reached for a head with another section name and, through the break above, for one with an
    // empty driver or a backslash in it.
    throw IEInstallBDE(BadSectionHead, {line});
}

// A registry value that waits until the whole text has been read.
struct TSQLLinkSetting {
    String Key, Name, Value;
};

}  // namespace

void TInstallBDE::WriteSQLLinkSettings() {
    // The whole text is read first: a text with a head that names no driver writes
    // nothing at all.
    std::vector<TSQLLinkSetting> settings;
    String key;
    for (int i = 0; i < FSQLLinkEntries->Count(); ++i) {
        const String& line = (*FSQLLinkEntries)[i];
        String section, driver;
        if (ReadSectionHead(line, section, driver)) {
            // Stays in force for the lines that follow, up to the next head.
            key = AddBackslash(AddBackslash(SQLLinkDriversKey) + driver) + section;
            continue;
        }
        size_t equals = line.find('=');
        // Lines before the first head, blank lines and lines without "=" are passed over without
        // an error.
        if (key.empty() || equals == String::npos) continue;
        String name = line.substr(0, equals);
        // Applies to lines typed by hand as well, which BuildSQLLinkEntries never saw.
        if (IsPasswordSetting(name)) continue;
        // Split at the first "=", so a value may contain more of them: "A=b=c" sets A to "b=c".
        settings.push_back({key, name, line.substr(equals + 1)});
    }
    for (const TSQLLinkSetting& setting : settings) WriteRegString(rkLocalMachine, setting.Key, setting.Name, setting.Value);
}

// ---- the run: the existing engine --------------------------------------------------------------

void TInstallBDE::ExternalComponentCall(TInstallContainer*, int componentCall, TObject*) {
    if (componentCall != ccStartInstall) return;
    // Cleared, so that nothing of an earlier run remains.
    ExistingConfig = NoConfig;
    TargetConfig.clear();
    // Must come before UseInstalledDirectories, which needs the directory found here. It also
    // reads the configuration file's destination as it was designed, before that is changed.
    FindExistingConfig();
    UseInstalledDirectories();
}

// The merge works with a single configuration file, so both none and two are errors. The whole
// trimmed FileName is compared here, not just its last part.
TCustomInstallFile* TInstallBDE::GetConfigFile() {
    TCustomInstallFile* found = nullptr;
    for (int i = 0; i < InstallFileCount(); ++i) {
        TCustomInstallFile* file = GetInstallFile(i);
        if (!SameText(Trim(file->FileName()), ConfigFileName)) continue;
        if (found) throw IEInstallBDE(TwoConfigFiles);
        found = file;
    }
    if (!found) throw IEInstallBDE(NoConfigFile);
    return found;
}

bool TInstallBDE::CanOpenFile(const String& fileName) {
    if (Trim(fileName).empty()) return false;
    // A configuration marked read-only is not merged into, even by a user whom the
    // file system would let write it anyway.
    DWORD attributes = GetFileAttributesA(fileName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    // Opening for reading and writing proves both that the file exists and that this user may
    // change it. OPEN_EXISTING creates nothing, and the sharing flags tolerate programs that have
    // the file open in a compatible way.
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

void TInstallBDE::ReadIniString(const String& fileName, const String& section, const String& ident, String& value) {
    TIniFile ini(fileName);
    // A missing file, section or entry gives an empty text.
    value = ini.ReadString(section, ident, "");
}

namespace {

String WinIni() { return AddBackslash(GlobalWindowsDir) + "WIN.INI"; }

String WinIniConfig(const String& section) {
    String value;
    TInstallBDE::ReadIniString(WinIni(), section, "CONFIGFILE01", value);
    return value;
}

// The first of the current, Windows and system directories that holds Name.
bool FindInSystemDirs(const String& name, const String& currentDir, String& path) {
    for (const String& dir : {currentDir, GlobalWindowsDir, GlobalSystemDir}) {
        String candidate = AddBackslash(dir) + name;
        if (FileExists(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// WIN.INI's entry of the section when it names a usable file, else the first file
// Name of the current, Windows and system directories.
bool FindConfig(const String& section, const String& name, const String& currentDir, String& path) {
    String entry = WinIniConfig(section);
    // An entry that is empty or names a file that cannot be written does not end the search; the
    // directories are tried next.
    if (TInstallBDE::CanOpenFile(entry)) {
        path = entry;
        return true;
    }
    return FindInSystemDirs(name, currentDir, path);
}

}  // namespace

void TInstallBDE::FindExistingConfig() {
    // Asked for first, so that a group without exactly one configuration file fails before
    // anything is chosen.
    TCustomInstallFile* configFile = GetConfigFile();
    String currentDir = GetCurrentDir();
    String registered = ReadRegString(rkLocalMachine, EngineKey, "CONFIGFILE01", "");
    if (CanOpenFile(registered)) {
        // The new configuration goes beside the registered one and is merged into it.
        ExistingConfig = registered;
        ExistingConfigDir = RemoveBackslash(ExtractFilePath(registered));
        ExistingConfigName = ExtractFileName(registered);
        return;
    }
    String found;
    // The second search runs only when the first finds nothing, so an idapi.cfg in the system
    // directory wins over an odapi.cfg in the current one.
    bool hit = FindConfig("IDAPI", "idapi.cfg", currentDir, found) || FindConfig("ODAPI", "odapi.cfg", currentDir, found);
    ExistingConfig = hit ? found : String(NoConfig);
    // A file found by searching is only merged from. With odapi.cfg found in the Windows
    // directory, the result still goes to the configuration file's own destination, as
    // idapi32.cfg.
    ExistingConfigDir = RemoveBackslash(configFile->ExpandDestDir());
    ExistingConfigName = TargetConfigName;
}

void TInstallBDE::UseInstalledDirectories() {
    String installed = FirstPathItem(ReadRegString(rkLocalMachine, EngineKey, "DLLPATH", ""));
    // A registered engine is updated where it lies, in place of the directory chosen in the form.
    // Without one the designed destination stands.
    if (!installed.empty()) {
        SetDestDirType(ddAbsolute);
        SetDestDir(installed);
    }
    TCustomInstallFile* configFile = GetConfigFile();
    // Set separately, because a registered configuration may lie outside the engine's directory.
    configFile->SetDestDirType(ddAbsolute);
    configFile->SetDestDir(ExistingConfigDir);
}

// ---- the run: installing and configuring ----------------------------------------------------------

String TInstallBDE::InstallLibraryPath() const {
    // Without a TInstall the directory of the running program serves instead.
    String dir = GlobalInstall ? GlobalInstall->GetInstallerDir() : ExtractFileDir(ParamStr(0));
    return AddBackslash(dir) + InstallLibraryName;
}

void TInstallBDE::Process() {
    // Only the library that travels with this installer is run, never one that the
    // library search path happens to find first.
    InstallLibraryHandle = LoadLibraryExA(InstallLibraryPath().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Raised before a file is installed or the registry is changed.
    if (!InstallLibraryHandle) throw IEInstallBDE(CannotLoadLibrary);
    TryFinally(
        [&] {
            // The files come first, as the configuration that Configure merges is one of them. The
            // use count comes last, so a configuration that raised is not counted.
            inherited::Process();
            TCustomInstallFile* configFile = GetConfigFile();
            Configure(configFile->GetDestPath(), FLanguageDLL);
            CallIncrementIDAPIUseCount();
        },
        [&] {
            // Runs after a failure too. The handle is then cleared, so that a later EntryPoint
            // call raises instead of looking into an unloaded library.
            FreeLibrary(InstallLibraryHandle);
            InstallLibraryHandle = nullptr;
        });
}

namespace {

// A registry value of the engine as it was before the installation changed it, put
// back on request (removed again when there was none).
class TRegistryValueGuard {
public:
    // Reads the value at construction, so the guard must be made before the first write. The
    // destructor restores nothing.
    TRegistryValueGuard(const String& key, const String& name) : FKey(key), FName(name) {
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        FExisted = registry.OpenKeyReadOnly(key) && registry.ValueExists(name);
        if (FExisted) FValue = registry.ReadString(name);
    }
    void Restore() {
        if (FExisted) {
            WriteRegString(rkLocalMachine, FKey, FName, FValue);
            return;
        }
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // A key or value that is already absent is the wanted state; only a refused deletion
        // raises.
        if (registry.OpenKey(FKey, false) && registry.ValueExists(FName) && !registry.DeleteValue(FName))
            throw EIRCannotWriteValue(FName);
    }

private:
    String FKey, FName, FValue;
    bool FExisted = false;
};

}  // namespace

void TInstallBDE::Configure(const String& newConfig, const String& languageDLL) {
    // In upper case, because WriteEnginePath compares it with upper-case entries.
    String engineDir = UpperCase(RemoveBackslash(ExpandDestDir()));
    String configDir = RemoveBackslash(GetConfigFile()->ExpandDestDir());
    // With a registered C:\BDE\IDAPI.CFG, the configuration file's destination is C:\BDE and its
    // name is kept, so the target is that very file and the merge goes into it.
    TargetConfig = AddBackslash(GetConfigFile()->ExpandDestDir()) + ExistingConfigName;
    // Refused before the engine is touched: a text cut to the library's buffer would
    // name another file.
    CheckLibraryText(newConfig);
    CheckLibraryText(languageDLL);
    // Only CallFixMerge copies this path into a fixed buffer, and it is called for the 16-bit case
    // alone.
    if (SaveFor16Bit) CheckLibraryText(TargetConfig);
    TRegistryValueGuard registeredConfig(EngineKey, "CONFIGFILE01");
    WriteEnginePath(engineDir);
    // The new configuration is the registered one while the library works. Afterwards the entry is
    // replaced by the merged file or put back by the guard.
    WriteRegString(rkLocalMachine, EngineKey, "CONFIGFILE01", newConfig);
    WriteLocaleLibraries(engineDir);
    CallIntlConfig(newConfig, SaveFor16Bit, languageDLL);
    // Any result but zero is a failure. The event fires first, so its handler runs before the
    // exception leaves.
    if (CallMergeCfg(newConfig, ExistingConfig, TargetConfig, SaveFor16Bit, languageDLL) != 0) {
        DoMergeFailed();
        // The engine keeps its old configuration with its settings and aliases; the
        // new one is kept beside it for the administrator.
        String kept = KeepUnmergedConfig(newConfig, configDir);
        // Only this entry goes back. The search path and the locale entries keep their new values,
        // which name the files just installed.
        registeredConfig.Restore();
        throw IEInstallBDE(MergeFailed, {TargetConfig, kept});
    }
    CopySystemNetDir();
    FinishMergedConfig(newConfig, configDir, languageDLL);
    // Written only now, when the merged file exists and has been finished.
    WriteRegString(rkLocalMachine, EngineKey, "CONFIGFILE01", TargetConfig);
    WriteRegString(rkLocalMachine, EngineKey, "SAVECONFIG", SaveFor16Bit ? "WIN31" : "WIN32");
    WriteSQLLinkSettings();
}

// This installation's engine directory first, then the other directories of the
// old list in their order.
void TInstallBDE::WriteEnginePath(const String& engineDir) {
    // With "C:\BDE" as the engine directory, "d:\old;c:\bde;e:\x" becomes "C:\BDE;D:\OLD;E:\X":
    // the engine's own entry is not repeated, and the others keep their order in upper case.
    String old = ReadRegString(rkLocalMachine, EngineKey, "DLLPATH", "");
    String path = engineDir;
    if (!Trim(old).empty()) {
        TStringList items;
        SplitToStrings(old, ';', &items);
        for (int i = 0; i < items.Count(); ++i)
            if (UpperCase(items[i]) != engineDir) path += ";" + UpperCase(items[i]);
    }
    WriteRegString(rkLocalMachine, EngineKey, "DLLPATH", path);
}

void TInstallBDE::WriteLocaleLibraries(const String& engineDir) {
    WriteRegString(rkLocalMachine, LocaleKey, "BLAPIPATH", engineDir);
    int k = 0;
    for (int i = 0; i < InstallFileCount(); ++i) {
        TCustomInstallFile* file = GetInstallFile(i);
        if (!ContainsUpper(file->DestName(), ".BLL")) continue;
        // The counter rises only for .BLL files, so the numbers run from 1 without gaps even when
        // other files stand between them in the group.
        WriteRegString(rkLocalMachine, LocaleKey, "LOCALE_LIB" + IntToStr(++k), file->GetDestPath());
    }
}

// The new configuration, not merged, is kept as IDAPINEW.CFG in the configuration
// file's directory; an IDAPINEW.CFG left by an earlier failure is replaced. Where
// it is kept (where it is, when even that move fails).
String TInstallBDE::KeepUnmergedConfig(const String& newConfig, const String& configDir) {
    // The new configuration may be the merged one itself: then it stays.
    if (SameText(newConfig, TargetConfig)) return newConfig;
    String fallback = configDir + "\\" + FallbackConfigName;
    unsigned errorCode = 0;
    // The caller puts the returned path into its message, so it must name the place where the file
    // really is; the error code itself is not used.
    return ReplaceFileByMove(newConfig, fallback, errorCode) ? fallback : newConfig;
}

// A network directory set for the whole engine is also the Paradox driver's.
void TInstallBDE::CopySystemNetDir() {
    String systemNetDir = ReadRegString(rkLocalMachine, SystemNetDirKey, NetDirValue, "");
    String paradoxNetDir = ReadRegString(rkLocalMachine, ParadoxNetDirKey, NetDirValue, "");
    // Both must be set: an empty engine setting would wipe the driver's, and a driver without a
    // directory is not given one.
    if (!systemNetDir.empty() && !paradoxNetDir.empty())
        WriteRegString(rkLocalMachine, ParadoxNetDirKey, NetDirValue, systemNetDir);
}

void TInstallBDE::FinishMergedConfig(const String& newConfig, const String& configDir, const String& languageDLL) {
    if (SaveFor16Bit) {
        String odapi = WinIniConfig("ODAPI");
        // A missing entry counts as different, because no path equals this marker.
        if (odapi.empty()) odapi = "*ERROR*";
        bool differs = UpperCase(odapi) != UpperCase(TargetConfig);
        // Any result but zero is a failure here too. It raises no exception: the event reports it,
        // the new configuration is kept, and the return skips the deletion below.
        if (CallFixMerge(TargetConfig, differs, true, languageDLL) != 0) {
            // The merged configuration is the one the engine uses; only the 16-bit
            // engine is not in step with it.
            DoFixFailed();
            KeepUnmergedConfig(newConfig, configDir);
            return;
        }
    }
    // The engine no longer uses the new configuration; one that cannot be deleted
    // stays as a harmless leftover beside the engine's.
    if (!SameText(newConfig, TargetConfig)) DeleteFileA(newConfig.c_str());
}

void TInstallBDE::WriteUninstallInfo(const String& uninstallKey) { IncrementEntries(AddBackslash(uninstallKey) + "BDE"); }

// ---- the installation library ----------------------------------------------------------------

FARPROC TInstallBDE::EntryPoint(const char* name) {
    // Without a loaded library, which is the state outside Process, the name is reported as
    // missing just as for an unknown function.
    FARPROC proc = InstallLibraryHandle ? GetProcAddress(InstallLibraryHandle, name) : nullptr;
    if (!proc) throw IEInstallBDE(MissingEntryPoint, {String(name)});
    return proc;
}

void TInstallBDE::CheckLibraryText(const String& text) {
    // 255 characters pass and 256 raise, which leaves room for the terminating zero in a buffer of
    // 256.
    if (text.size() > LibraryTextLimit) throw IEInstallBDE(TextTooLong, {text, IntToStr(int(LibraryTextLimit))});
}

// Each argument is one machine word, a number or a pointer to text; a text must stay alive until
// the call returns. When the call did not follow the convention, its result is discarded and an
// error raised.
int TInstallBDE::CallLibrary(const char* name, const std::vector<intptr_t>& arguments, TCallingConvention convention) {
    TEntryPointResult result = CallEntryPoint(EntryPoint(name), arguments, convention);
    if (!result.Balanced) throw IEInstallBDE(WrongConvention, {String(name)});
    return result.Value;
}

namespace {

intptr_t Text(const char* text) { return reinterpret_cast<intptr_t>(text); }

// On Windows NT 3.5 the library leaves the arguments of these entry points for the
// caller to remove.
TCallingConvention FixUpConvention() {
    return GetWindowsVersionKind() == wkWindowsNT35 ? ccCallerCleans : ccStandard;
}

}  // namespace

int TInstallBDE::CallMergeCfg(const String& newConfig, const String& existingConfig, const String& targetConfig,
                              bool saveFor16Bit, const String& languageDLL) {
    // The texts go to the library directly, without copies in fixed buffers. ExistingConfig may be
    // the NoConfig marker. The library's result is passed on, and Configure takes anything but
    // zero as a failure.
    return CallLibrary("MergeCfg",
                       {Text(newConfig.c_str()), Text(existingConfig.c_str()), Text(targetConfig.c_str()), 1,
                        saveFor16Bit ? 1 : 0, Text(languageDLL.c_str())},
                       ccStandard);
}

void TInstallBDE::CallIntlConfig(const String& configFile, bool saveFor16Bit, const String& languageDLL) {
    // Checked here as well, whoever calls, because the copies below would silently cut a longer
    // text.
    CheckLibraryText(configFile);
    CheckLibraryText(languageDLL);
    // The library gets local buffers of the full size in place of the strings' own memory; they
    // live until the call has returned.
    char config[LibraryTextLimit + 1], language[LibraryTextLimit + 1];
    lstrcpynA(config, configFile.c_str(), sizeof config);
    lstrcpynA(language, languageDLL.c_str(), sizeof language);
    CallLibrary("IntlConfig", {Text(config), saveFor16Bit ? 1 : 0, Text(language)}, FixUpConvention());
}

int TInstallBDE::CallFixMerge(const String& configFile, bool differs, bool saveFor16Bit, const String& languageDLL) {
    // The same check and the same local copies as in CallIntlConfig, here for the merged
    // configuration.
    CheckLibraryText(configFile);
    CheckLibraryText(languageDLL);
    char config[LibraryTextLimit + 1], language[LibraryTextLimit + 1];
    lstrcpynA(config, configFile.c_str(), sizeof config);
    lstrcpynA(language, languageDLL.c_str(), sizeof language);
    // Differs tells the library that WIN.INI names another configuration than the merged one, or
    // none.
    return CallLibrary("FixMerge", {Text(config), differs ? 1 : 0, saveFor16Bit ? 1 : 0, Text(language)},
                       FixUpConvention());
}

void TInstallBDE::CallIncrementIDAPIUseCount() {
    int result = CallLibrary("IncrementIDAPIUseCount", {}, ccStandard);
    // The library's number goes into the message, as it is all there is to tell one failure from
    // another.
    if (result != 0) throw IEInstallBDE(UseCountFailed, {IntToStr(result)});
}

void TInstallBDE::DoMergeFailed() { OnMergeFailed(this); }

void TInstallBDE::DoFixFailed() { OnFixFailed(this); }

// ---- published properties ------------------------------------------------------------------------

void TInstallBDE::Publish(TPropertyTable& table) {
    TPublisher<TInstallBDE> p(table);
    auto publishSwitch = [&](TBDESwitch which) {
        // The two functions hold the switch by value, because they are called long after this loop
        // variable is gone.
        p.Boolean(
            Info(which).Property, [which](TInstallBDE& g) { return g.Switch(which); },
            [which](TInstallBDE& g, bool v) { g.SetSwitch(which, v); });
    };
    for (TBDESwitch which : {bdAscii, bdDBase, bdFull, bdODBC, bdParadox, bdSQLEngine, bdQBEEngine}) publishSwitch(which);
    p.Str("LanguageDLL", &TInstallBDE::LanguageDLL, &TInstallBDE::SetLanguageDLL);
    p.Boolean("SaveFor16Bit", &TInstallBDE::SaveFor16Bit, &TInstallBDE::SaveFor16Bit);
    for (TBDESwitch which : {slMSSQLServer, slSybaseDB, slIntrBase, slOracle, slInformix, slDB2, slSybaseCT})
        publishSwitch(which);
    p.Object("SQLLinkEntries", [](TInstallBDE& g) { return g.SQLLinkEntries(); });
    p.Event("OnFixFailed", &TInstallBDE::OnFixFailed);
    p.Event("OnMergeFailed", &TInstallBDE::OnMergeFailed);
}

// ---- unit start-up ---------------------------------------------------------------------------------

namespace {
// How many start-up calls are still without their matching shut-down call.
int InitCount = 0;
}

void cmp_TInstallBDE_Initialize() {
    // Only the first call registers. After two calls the count is 2; the first shut-down brings it
    // to 1 and does nothing more, the second reaches 0 and unregisters the class.
    if (InitCount++ > 0) return;
    cmp_TInstall_Initialize();
    cmp_GrabCall_Initialize();
    RegisterClass(TInstallBDE::StaticClass());
}

void cmp_TInstallBDE_Finalize() {
    // The test for zero keeps a shut-down without a start-up from making the count negative. What
    // follows undoes the start-up in reverse order, so the class is unregistered before the units
    // it needs shut down.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstallBDE::StaticClass());
    cmp_GrabCall_Finalize();
    cmp_TInstall_Finalize();
}
