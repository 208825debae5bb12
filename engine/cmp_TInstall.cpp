#include "cmp_TInstall.h"

#include "ExitCode.h"
#include "TApplication.h"
#include "TDataModule.h"
#include "TForm.h"
#include "TRegistry.h"
#include "TScreen.h"
#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_BuildRun.h"
#include "routines_CleanupBatch.h"
#include "routines_DownloadChecksums.h"
#include "routines_ComponentErrors.h"
#include "routines_FileReplace.h"
#include "routines_Finally.h"
#include "routines_InstallerState.h"
#include "routines_LittleEndian.h"
#include "routines_LoaderMarker.h"
#include "routines_Reboot.h"
#include "routines_Registry.h"
#include "routines_Strings.h"
#include "routines_UninstallRecords.h"
#include "routines_WaitCursor.h"
#include "routines_WorkFile.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>

IMPLEMENT_CLASS(TCustomInstall, TFileContainer, nullptr)
IMPLEMENT_COMPONENT(TInstall, TCustomInstall, &TInstall::Publish)

namespace {

const char* const NoStateKey = "The TInstall could not either write or read unfinished business from the registry";
const char* const NoLoaderName =
    "Cannot read the name of the loading program. It was not passed from the loading program";
const char* const NoSourceDirectory = "Cannot read the SourceDirectory. It was not passed from the setup.exe program";
const char* const InvalidEntry = "There is an invalid entry for the unfinished install list %s";
// ApplyLoaderArchive compares the archive property with this text to see whether it still has its
// default, so Create, SetUseLoadingProgram and that test must use the same constant.
const char* const DefaultArchive = "\\files.1";
const char* const RunOnceName = "NorvaneUnfinished";
// RegisterRunOnce writes this word into the restart command as a literal; FinishInstall compares
// with the constant, so the two have to agree.
const char* const SelfExtractSwitch = "*SELFEXTRACT";

// How long the finish run waits for a batch file that moves files in use.
constexpr DWORD ReplaceBatchWaitMs = 60000;

// The calls that start the wizard, in their order.
const int StartCalls[] = {ccStartInstall, ccStartInstallReserved1, ccStartInstallReserved2, ccWelcome,
                          ccLicense,      ccReadme,                ccBeforeInstallDialogs};

bool IsFormOrDataModule(TComponent* component) {
    return dynamic_cast<TForm*>(component) || dynamic_cast<TDataModule*>(component);
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

void TCustomInstall::Create(TComponent* owner) {
    inherited::Create(owner);
    // Both checks come before GlobalInstall is set, so a refused component does not take the place
    // of the first one.
    if (GlobalInstall)
        throw IEInstall(
            "The TInstall component does not currently support the use of 2 TInstall components in the same project");
    if (!IsFormOrDataModule(owner))
        throw IEInstall(
            "The Owner of the TInstall component must either be a class of type TCustomForm (Delphi 3) or TForm "
            "(Delphi 2.0,C++Builder 1.0)");
    FSavedActivate.Clear();
    FBuildInfo.reset(new TBuildInfo());
    FInformation.reset(new TInstallInformation());
    FLoginInformation.reset(new TLoginInformation());
    FPresetupFiles.reset(new TStringList());
    RunAutomatic = true;
    FUseLoadingProgram = true;
    // Assigned directly, because SetArchiveFileType refuses ddInstallSourceDir outside loading
    // while GlobalInstall is still null.
    FArchiveFileType = ddInstallSourceDir;
    FArchiveFile = DefaultArchive;
    FDistributeType = dtTraditional;
    FFirstActivationDone = false;
    FDebug = false;
    FRunning = false;
    FSelfExtract = false;
    AutoMaximizeWindow = true;
    FDestDirType = ddProgramFilesDir;
    FDestDir = "\\MyApplication";
    AllowChoice = false;
    AllowChangeDir = true;
    GroupName = "Main";
    GlobalInstall = this;
    if (!IsDesigning() && Application) {
        // Every exception of the run reaches the application's handler: the failure
        // endings start there. A handler set before is replaced.
        Application->OnException = [this](TObject* sender, Exception& e) { HandleException(sender, e); };
        FExceptionHandlerSet = true;
    }
}

void TCustomInstall::Destroy() {
    UnhookMainForm();
    if (FExceptionHandlerSet && Application) Application->OnException.Clear();
    FExceptionHandlerSet = false;
    // Only the registered component clears the pointer; destroying one that was refused in Create
    // leaves the other in place.
    if (GlobalInstall == this) GlobalInstall = nullptr;
    FSetupFiles.clear();
    FBuildInfo.reset();
    FInformation.reset();
    FLoginInformation.reset();
    FPresetupFiles.reset();
    // Nobody is left to tell when the batch file cannot be started: the temporary
    // installer then stays in the temporary directory.
    if (FCleanupPending) RunBatchFile(FCleanupBatchFile, 0);
    FCleanupPending = false;
    inherited::Destroy();
}

void TCustomInstall::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // A form that goes first takes its handler with it. Forgetting it here keeps UnhookMainForm
    // from writing into a destroyed form.
    if (operation == opRemove && component && component == FMainForm) {
        FMainForm = nullptr;
        FActivateHooked = false;
    }
}

// ---- after loading: the start kinds ----------------------------------------------------------

void TCustomInstall::Loaded() {
    inherited::Loaded();
    GlobalNetLocation->SetLoginInformation(FLoginInformation.get());
    String key;
    // With false an existing key is only looked up; Install is the one that asks for a new key.
    RegisterInstaller(false, key);
    GlobalInstallKey = key;
    String local;
    // Looked up again because the inherited Loaded ran before GlobalInstallKey was set above, and
    // the record lies below that key.
    if (ReadLocalFile(local)) LocalFile = local;
    FMainForm = FindMainForm();
    if (FMainForm) FMainForm->FreeNotification(this);
    SetStartInstallType();
    // A component on a form being designed stops here, before the command line could start
    // anything.
    if (IsDesigning()) return;
    // The build, floppy and finish runs have done their work when DispatchStartKind returns false,
    // so the form is not hooked and no install follows.
    if (DispatchStartKind()) HookMainForm();
}

TForm* TCustomInstall::FindMainForm() {
    // The application's main form goes before the owner. The result may be null when nothing has
    // to start by itself, and HookMainForm accepts that.
    if (Application && Application->MainForm()) return Application->MainForm();
    if (auto* form = dynamic_cast<TForm*>(Owner())) return form;
    // While the form is designed nothing runs: no main form is needed then.
    if (RunAutomatic && !IsDesigning())
        throw IEInstall(
            "Application.MainForm is undefined and the TInstall is not on a form. Therefore, therefore the TInstall "
            "can't run the installation automatically");
    return nullptr;
}

// The first of the default, compact, full and custom types that the installation
// offers, or the always type.
void TCustomInstall::SetStartInstallType() {
    // The always type is set first and stays when none of the four is offered. With itFull and
    // itCustom offered, the loop stops at itFull.
    SetCurrentInstallType(itAlways);
    for (TInstallType type : {itDefault, itCompact, itFull, itCustom})
        if (InstallTypes().Contains(type)) {
            SetCurrentInstallType(type);
            return;
        }
}

// Only the first argument is a switch. False when a start kind took the program over.
bool TCustomInstall::DispatchStartKind() {
    if (ArgCount() < 1) return true;
    String first = Arg(1);
    // The length is tested before the first character is read. A plain argument or a lone "*"
    // leaves the normal start.
    if (first.size() <= 1 || first[0] != '*') return true;
    String name = first.substr(1);
    if (SameText(name, "BUILD")) {
        BuildFromCommandLine();
        return false;
    }
    if (SameText(name, "TODISK")) {
        CopyToDisk("a:");
        return false;
    }
    // This switch comes from the command that RegisterRunOnce leaves for the time after the
    // restart.
    if (SameText(name, "ABOOT")) {
        FinishInstall();
        return false;
    }
    // These two only set a flag and let the normal start go on. GetSourceDirectory later reads the
    // remaining arguments according to them.
    if (SameText(name, "DEBUG")) FDebug = true;
    else if (SameText(name, "SELFEXTRACT")) FSelfExtract = true;
    return true;
}

void TCustomInstall::HookMainForm() {
    if (!FMainForm) return;
    // The form's own handler is kept, both for MainFormActivate to call and for UnhookMainForm to
    // put back.
    FSavedActivate = FMainForm->OnActivate;
    FMainForm->OnActivate = [this](TObject* sender) { MainFormActivate(sender); };
    FActivateHooked = true;
}

// The form keeps no handler of a component that is gone.
void TCustomInstall::UnhookMainForm() {
    // A form already being destroyed is left alone. The flag falls in any case, so a second call
    // does nothing.
    if (FActivateHooked && FMainForm && !FMainForm->IsDestroying() && !IsDesigning())
        FMainForm->OnActivate = FSavedActivate;
    FActivateHooked = false;
}

void TCustomInstall::MainFormActivate(TObject*) {
    // A form is activated again whenever the user returns to it; only the first activation may
    // start the installation.
    if (FFirstActivationDone) return;
    if (FSavedActivate.Assigned()) FSavedActivate(Owner());
    FFirstActivationDone = true;
    if (AutoMaximizeWindow && FMainForm) {
        FMainForm->SetWindowState(wsMaximized);
        FMainForm->Repaint();
    }
    if (!RunAutomatic) return;
    // Install runs dialogs that can activate the form again, so a handler the form had before is
    // put back first. Where there was none, the hook stays and FFirstActivationDone stops further
    // activations.
    if (FMainForm && Owner() && !Owner()->IsDestroying() && FSavedActivate.Assigned()) UnhookMainForm();
    Install();
}

// ---- the command line --------------------------------------------------------------------------

std::vector<String> TCustomInstall::CommandLine() const {
    // Index 0 is the program itself, so args[i] equals ParamStr(i) and ArgCount is one less than
    // the size.
    std::vector<String> args;
    for (int i = 0; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
    return args;
}

int TCustomInstall::ArgCount() const { return static_cast<int>(CommandLine().size()) - 1; }

String TCustomInstall::Arg(int index) const {
    std::vector<String> args = CommandLine();
    // An index outside the list gives an empty string, so callers that need the argument check
    // ArgCount themselves.
    return index >= 0 && index < static_cast<int>(args.size()) ? args[index] : String();
}

String TCustomInstall::ArgTail(int first) const { return ArgumentTail(CommandLine(), first); }

String TCustomInstall::InstallerFile() const { return Application ? Application->ExeName() : ParamStr(0); }

String TCustomInstall::GetInstallerDir() { return RemoveBackslash(ExtractFilePath(InstallerFile())); }

void TCustomInstall::GetSourceDirectory() {
    // The debug switch goes before the loading program: "*DEBUG D:\Disk" has the source at
    // argument 2 and no loader name. In a loader start argument 2 is the loader's name and the
    // source begins at 3. Without a loader the installer's own directory is the source.
    if (FDebug) {
        if (ArgCount() < 2) throw IEInstall(NoLoaderName);
        SourceDirectory = ArgTail(2);
    } else if (FUseLoadingProgram) {
        TakeSourceFromLoader(2, 3);
    } else {
        SourceDirectory = GetInstallerDir();
    }
}

// The loading program's file name stands at NameArg, the source directory from
// FirstSourceArg on.
void TCustomInstall::TakeSourceFromLoader(int nameArg, int firstSourceArg) {
    // The positions differ by start kind: 2 and 3 for a normal start, 3 and 4 for the finish run,
    // whose command has the self-extract word in between.
    if (ArgCount() < nameArg) throw IEInstall(NoLoaderName);
    if (FSelfExtract) ApplyLoaderArchive(Arg(nameArg));
    if (ArgCount() < firstSourceArg) throw IEInstall(NoSourceDirectory);
    SourceDirectory = ArgTail(firstSourceArg);
}

// The self-extracting loading program is the archive. Its name alone counts: the
// archive is looked for in the source directory.
void TCustomInstall::ApplyLoaderArchive(const String& loaderArgument) {
    // An archive that was set to something else is kept. With the default in place, a loader named
    // "E:\Get\setup.exe" changes "\files.1" into "\setup.exe".
    if (FArchiveFileType == ddInstallSourceDir && SameText(FArchiveFile, DefaultArchive))
        SetArchiveFile("\\" + ExtractFileName(loaderArgument));
}

String TCustomInstall::GetSetupProgramPath() {
    if (FSelfExtract) return ExpandArchiveFile();
    // Argument 2 is the loader's name in a normal start only; in the finish run that place holds
    // the self-extract word.
    if (FUseLoadingProgram) return AddBackslash(SourceDirectory) + ExtractFileName(Arg(2));
    return InstallerFile();
}

// ---- the install run -----------------------------------------------------------------------------

namespace {

// The installation's own archive stays open while the files are processed or
// compressed, one member after another; it is closed when they are done.
class TArchiveKeptOpen {
public:
    TArchiveKeptOpen() {
        if (GlobalCompressor) GlobalCompressor->KeepArchiveOpen(true);
    }
    ~TArchiveKeptOpen() {
        if (GlobalCompressor) GlobalCompressor->KeepArchiveOpen(false);
    }
    TArchiveKeptOpen(const TArchiveKeptOpen&) = delete;
    TArchiveKeptOpen& operator=(const TArchiveKeptOpen&) = delete;
};

}  // namespace

void TCustomInstall::Install() {
    SetExitCode(0);
    try {
        FArchiveInfoRead = false;
        GlobalRunStart = Now();
        FUnfinishedCount = 0;
        // A batch file of an earlier run would never be started.
        if (FCleanupPending) DeleteFile(FCleanupBatchFile);
        FCleanupPending = false;
        FRunOnceValue.clear();
        GetSourceDirectory();
        FRunning = true;
        GlobalNetLocation->SetLoginInformation(FLoginInformation.get());
        String key;
        RegisterInstaller(true, key);
        GlobalInstallKey = key;
        ClearUnfinished();
        if (FDistributeType != dtTraditional) PrepareDownloadChecks();
        if (FSelfExtract) SetSelfExtractOffset();
        ReadArchiveInfo();
        OnStartInstall(this);
        for (int code : StartCalls) SendComponentCall(this, code, nullptr);
        {
            TUninstallRecordSession records;
            TArchiveKeptOpen archive;
            inherited::Install();
        }
        if (FUnfinishedCount > 0 || GlobalRebootNeeded) {
            // Whenever the finish run is arranged, also when the restart is left to the user.
            SaveDestinations();
            RegisterRunOnce();
        }
        const bool restartNeeded = GlobalRebootNeeded;
        if (GlobalRebootNeeded) SendComponentCall(this, ccReboot, nullptr);
        // The handler works on the flag itself: clearing Continue clears it.
        if (GlobalRebootNeeded && OnRebootWindows.Assigned()) OnRebootWindows(this, GlobalRebootNeeded);
        if (restartNeeded) {
            SetExitCode(ExitRestartPending);
            if (GlobalRebootNeeded) {
                SaveLanguage();
                RebootWindows();
            }
            TerminateApplication();
            return;
        }
        ShowGoodInstall();
        Cleanup();
        CleanupRegistry();
        if (RunAutomatic) TerminateApp();
        FRunning = false;
        FArchiveInfoRead = false;
    } catch (...) {
        // The ending follows in HandleException; the status is known already.
        SetExitCode(ExitRunFailed);
        throw;
    }
}

void TCustomInstall::ReadArchiveInfo() {
    // Further calls within one run cost nothing and raise no events; Install clears the flag for
    // the next run.
    if (FArchiveInfoRead) return;
    OnBeforeReadArchiveInfo(this);
    SendComponentCall(this, ccBeforeReadArchiveInfo, nullptr);
    {
        TWaitCursor cursor;
        // The status message is taken down on failure too, or it would stay over the ending's
        // dialogs.
        TryFinally(
            [&] {
                PushStatusMessage(TranslateText("Reading file information..."));
                inherited::ReadArchiveInfo();
                // The list comes second, so that its sizes, dates and versions are the ones that
                // remain.
                if (FDistributeType != dtTraditional) ReadRemoteFileList();
            },
            [&] { PopStatusMessage(); });
    }
    // Set only after everything was read; after a failure the next call reads again.
    FArchiveInfoRead = true;
    OnAfterReadArchiveInfo(this);
    SendComponentCall(this, ccAfterReadArchiveInfo, nullptr);
}

void TCustomInstall::ShowGoodInstall() {
    OnShowGoodInstall(this);
    SendComponentCall(this, ccGoodInstall, nullptr);
    SendComponentCall(this, ccAfterGoodInstallDialogs, nullptr);
}

void TCustomInstall::ShowBadInstall() {
    OnShowBadInstall(this);
    SendComponentCall(this, ccBadInstall, nullptr);
    SendComponentCall(this, ccAfterBadInstallDialogs, nullptr);
}

bool TCustomInstall::QueryUserAbort() {
    // Without a handler the answer is yes, and a handler has to clear the value to go on with the
    // installation.
    bool quitOut = true;
    OnUserAbort(this, quitOut);
    return quitOut;
}

void TCustomInstall::TerminateApp() {
    // A handler of OnBeforeTerminateApp can keep the program open. TerminateApplication does not
    // ask, which is why the fallbacks of the failure endings call that one.
    bool quitOut = true;
    OnBeforeTerminateApp(this, quitOut);
    if (quitOut) TerminateApplication();
}

// The message loop ends when it reaches the request; the code after it runs on.
void TCustomInstall::TerminateApplication() {
    if (Application) Application->Terminate();
    else PostQuitMessage(0);
}

// ---- the failure endings ----------------------------------------------------------------------

void TCustomInstall::HandleException(TObject*, Exception& e) {
    // Outside a run, for example while the form is still shown after an ending, an exception is
    // nothing but a message.
    if (!FRunning) {
        ShowRunError(e);
        return;
    }
    // Cleared before the ending starts, because its dialogs can raise exceptions of their own;
    // those are then shown and do not start a second ending.
    FRunning = false;
    // A cancel is told by its exception type, wherever in the run it was raised. It has an exit
    // code of its own and, unlike a failure, cleans up.
    if (dynamic_cast<EKRUserAbort*>(&e)) {
        SetExitCode(ExitRunCancelled);
        RunUserAbortEnding();
    } else {
        SetExitCode(ExitRunFailed);
        RunFailureEnding(e);
    }
}

void TCustomInstall::RunUserAbortEnding() {
    try {
        ShowBadInstall();
        // A cancelled run is not continued later, so its state key and temporary installer go just
        // as after a good one.
        Cleanup();
        CleanupRegistry();
        if (RunAutomatic) TerminateApp();
    } catch (...) {
        // Nothing may leave an ending, which already runs inside the exception handler. An
        // automatic run still has to end, and does so here without asking.
        if (RunAutomatic) TerminateApplication();
    }
}

// The state key, the downloads and the temporary installer stay for a later look.
void TCustomInstall::RunFailureEnding(const Exception& e) {
    try {
        ShowBadInstall();
        ShowRunError(e);
        TerminateApp();
    } catch (...) {
        if (RunAutomatic) TerminateApplication();
    }
}

void TCustomInstall::ShowRunError(const Exception& e) {
    if (Application) Application->ShowException(e);
}

// ---- installer state and pending work ---------------------------------------------------------

void TCustomInstall::RegisterInstaller(bool create, String& key) {
    key.clear();
    // The key is found through the identity read from the program file, so the finish run needs no
    // key on its command line.
    key = FindInstallerKey(ReadInstallerIdentity(InstallerFile()), create, GlobalRunStart);
}

String TCustomInstall::UnfinishedKey() const {
    // With an empty state key the path would begin at the root of the hive, and ClearUnfinished
    // would delete a tree there.
    if (GlobalInstallKey.empty()) throw IEInstall(NoStateKey);
    return AddBackslash(GlobalInstallKey) + "Unfinished";
}

void TCustomInstall::ClearUnfinished() { DeleteKeyTree(rkLocalMachine, UnfinishedKey()); }

void TCustomInstall::AddUnfinished(const String& name, int kind) {
    String key = UnfinishedKey();
    // The name becomes the value's name and the kind its data. The same name added twice leaves
    // one value but raises the count twice; Install only asks whether the count is above zero.
    WriteRegString(rkLocalMachine, key, name, IntToStr(kind));
    ++FUnfinishedCount;  // only what is really pending counts
}

void TCustomInstall::ReadUnfinished(TStrings& list) {
    list.Clear();
    String key = UnfinishedKey();
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(key)) return;
    TStringList names;
    registry.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        try {
            list.Add(names[i] + ";" + registry.ReadString(names[i]));
        } catch (const ERegistryException&) {
            // A value of another type is no entry of ours: the others are still done.
        }
    }
}

void TCustomInstall::RemoveUnfinished(const String& name) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(UnfinishedKey(), false)) registry.DeleteValue(name);
}

namespace {

// Windows reads no more of a RunOnce command.
constexpr size_t RunOnceCommandLimit = 260;

// The short form of a path, of its directory at least when the file is missing.
String ShortForm(const String& path) {
    String shortPath = GetShortPath(path);
    if (!shortPath.empty()) return shortPath;
    return AddBackslash(ShortPathOrSelf(RemoveBackslash(ExtractFilePath(path)))) + ExtractFileName(path);
}

}  // namespace

// The executable and every argument that may hold a blank are quoted; the finish run
// reads them back whole.
String TCustomInstall::FinishRunCommand(const String& installer, const String& program) const {
    return Quoted(installer) + " *ABOOT " + (FSelfExtract ? "*SELFEXTRACT" : "**NOSELFEXTRACT") + " " +
           Quoted(ExtractFileName(program)) + " " + Quoted(RemoveBackslash(ExtractFilePath(program)));
}

// A command longer than Windows reads would never finish the installation: its paths
// are given in their short form then, and one that still does not fit is an error
// before the restart.
void TCustomInstall::RegisterRunOnce() {
    String program = GetSetupProgramPath();
    String command = FinishRunCommand(InstallerFile(), program);
    if (command.size() > RunOnceCommandLimit) command = FinishRunCommand(ShortForm(InstallerFile()), ShortForm(program));
    if (command.size() > RunOnceCommandLimit)
        throw IEInstall(
            "The installation cannot be finished after the restart: the command that finishes it is longer than "
            "the %d characters that Windows runs. Start the installation from a folder with a shorter path. The "
            "command is %s",
            {static_cast<int>(RunOnceCommandLimit), command});
    if (!AddRunOnce(RunOnceName, command, true, FRunOnceValue))
        throw IEInstall("Cannot register the install to be run on reboot in the RunOnce key in the registry");
}

void TCustomInstall::RemoveOwnRunOnce() {
    // Only an entry registered by this process is deleted. When there is none the name is empty
    // and nothing happens.
    if (!FRunOnceValue.empty()) DeleteRunOnce(FRunOnceValue);
    FRunOnceValue.clear();
}

void TCustomInstall::RebootWindows() {
    if (!RequestRestart()) ShowPlainMessage(TranslateText("Could not reboot windows. Please manually reboot windows."));
}

bool TCustomInstall::RequestRestart() {
    TWindowsVersionKind kind = wkUnknown;
    try {
        kind = GetWindowsVersionKind();
    } catch (const EAPIRoutines&) {
        // An unknown Windows is not asked to restart.
    }
    return ::RequestRestart(kind);
}

namespace {
const char* const LanguageValue = "Language";
}

void TCustomInstall::SaveLanguage() {
    if (!GlobalTranslator || GlobalInstallKey.empty()) return;
    WriteRegInteger(rkLocalMachine, GlobalInstallKey, LanguageValue, GlobalTranslator->TranslateIntoLanguage());
}

TNrvnLanguage TCustomInstall::ReadLanguage() {
    // The present language is the answer in each doubtful case: no state key, no saved value, or a
    // number out of range.
    const TNrvnLanguage current = GlobalTranslator ? GlobalTranslator->TranslateIntoLanguage() : nlUser;
    if (GlobalInstallKey.empty()) return current;
    const int32_t saved = ReadRegInteger(rkLocalMachine, GlobalInstallKey, LanguageValue, current);
    // A value that names no language is no saved language.
    return saved >= 0 && saved <= nlVietnamese ? static_cast<TNrvnLanguage>(saved) : current;
}

namespace {

const char* const DestinationsKey = "Destinations";

// A destination as it is saved: the specifier's name, a ";", the directory.
String DestinationText(const TInstallContainer& container) {
    return PathSpecifiersInfo.Names[container.DestDirType()] + ";" + container.DestDir();
}

bool ParseDestination(const String& text, TPathSpecifiers& type, String& dir) {
    size_t cut = text.find(';');
    if (cut == String::npos) return false;
    int index = PathSpecifiersInfo.IndexOf(text.substr(0, cut));
    if (index < 0 || index >= PathSpecifierCount) return false;
    type = static_cast<TPathSpecifiers>(index);
    dir = text.substr(cut + 1);
    return true;
}

}  // namespace

void TCustomInstall::SaveDestinations() {
    if (GlobalInstallKey.empty()) throw IEInstall(NoStateKey);
    String key = AddBackslash(GlobalInstallKey) + DestinationsKey;
    DeleteKeyTree(rkLocalMachine, key);
    for (int i = 0; i < GlobalContainerList->Count(); ++i) {
        auto* container = dynamic_cast<TFileContainer*>(GlobalContainerList->Items(i));
        if (container && !container->Name().empty())
            WriteRegString(rkLocalMachine, key, container->Name(), DestinationText(*container));
    }
}

// A saved value that names no container or no destination is passed over.
void TCustomInstall::RestoreDestinations() {
    if (GlobalInstallKey.empty()) return;
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(AddBackslash(GlobalInstallKey) + DestinationsKey)) return;
    for (int i = 0; i < GlobalContainerList->Count(); ++i) {
        auto* container = dynamic_cast<TFileContainer*>(GlobalContainerList->Items(i));
        if (!container || container->Name().empty() || !registry.ValueExists(container->Name())) continue;
        TPathSpecifiers type = ddAbsolute;
        String dir;
        try {
            if (ParseDestination(registry.ReadString(container->Name()), type, dir))
                container->RestoreDestination(type, dir);
        } catch (const ERegistryException&) {
            // Not a text: no destination of ours.
        }
    }
}

// ---- the finish run ---------------------------------------------------------------------------

void TCustomInstall::FinishInstall() {
    FRunning = true;
    SetExitCode(0);
    GlobalNetLocation->SetLoginInformation(FLoginInformation.get());
    if (ArgCount() < 2)
        throw IEInstall(
            "The self-extract parameter was not found on the command line in the FinishInstall method of the "
            "TInstall component");
    FSelfExtract = SameText(Arg(2), SelfExtractSwitch);
    if (FUseLoadingProgram) TakeSourceFromLoader(3, 4);
    else SourceDirectory = GetInstallerDir();
    String key;
    RegisterInstaller(false, key);
    GlobalInstallKey = key;
    if (GlobalTranslator) GlobalTranslator->SetTranslateIntoLanguage(ReadLanguage());
    RestoreDestinations();
    TStringList list;
    ReadUnfinished(list);
    FinishPendingWork(list);
    ShowGoodInstall();
    Cleanup();
    CleanupRegistry();
    if (RunAutomatic) TerminateApp();
    FRunning = false;
}

namespace {

// A name may hold a ";" itself: the kind follows the last one.
bool SplitEntry(const String& line, String& name, int& kind) {
    // For "a;b.bat;2" the cut is at the second semicolon, giving the name "a;b.bat" and the kind
    // 2. A line without a semicolon or with no number behind it gives false and leaves the name
    // untouched.
    size_t cut = line.rfind(';');
    if (cut == String::npos || !TryStrToInt(line.substr(cut + 1), kind)) return false;
    name = line.substr(0, cut);
    return true;
}

bool IsFileEntry(const String& line) {
    String name;
    int kind = 0;
    // A line that cannot be split is no file entry, so it falls into the second pass, where
    // FinishEntry raises for it.
    return SplitEntry(line, name, kind) && kind == ukFile;
}

}  // namespace

// Each entry leaves the list once it has been handled; one that fails stays, the
// others are handled all the same, and the first failure is raised at the end. The
// files in use are put in place before any component finishes, so that a component
// registers the new file, whatever order the registry lists the entries in.
void TCustomInstall::FinishPendingWork(TStrings& list) {
    std::exception_ptr failure;
    // Two passes over the same list, files first: with Main as a component and then r.bat as a
    // file, r.bat is handled before Main.
    for (bool files : {true, false}) {
        for (int i = 0; i < list.Count(); ++i) {
            if (IsFileEntry(list[i]) != files) continue;
            try {
                FinishEntry(list[i]);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
    }
    // Raised before the key is deleted, so the entries that failed are still recorded for another
    // attempt.
    if (failure) std::rethrow_exception(failure);
    ClearUnfinished();
}

void TCustomInstall::FinishEntry(const String& line) {
    String name;
    int kind = 0;
    if (!SplitEntry(line, name, kind)) throw IEInstall(InvalidEntry, {line});
    if (kind == ukComponent) {
        // The containers are collected first, since a FinishInstall may change GlobalContainerList
        // during the walk.
        std::vector<TInstallContainer*> containers;
        for (int i = 0; i < GlobalContainerList->Count(); ++i)
            containers.push_back(static_cast<TInstallContainer*>(GlobalContainerList->Items(i)));
        // This component is left out, because its own FinishInstall is what led here. Names are
        // compared without regard to case, and each container that matches is finished.
        for (TInstallContainer* container : containers)
            if (container != this && SameText(container->Name(), name)) container->FinishInstall();
    } else if (kind == ukFile) {
        FinishReplaceBatch(name);
    }
    // Reached only when nothing was raised. An entry whose component no longer exists is removed
    // as well, for there is nobody left to finish it.
    RemoveUnfinished(name);
}

// The restart may run the batch file that moves files in use after this run rather
// than before it: it is run here first (running it twice changes nothing), so that
// the replacement is never lost with the file.
void TCustomInstall::FinishReplaceBatch(const String& fileName) {
    // A file that is gone counts as done, and its entry then leaves the list.
    if (!FileExists(fileName)) return;
    if (SameText(ExtractFileExt(fileName), ".bat") && !RunBatchFile(fileName, ReplaceBatchWaitMs))
        throw IEInstall("The batch file %s that replaces files in use could not be run", {fileName});
    // After a failed batch run this line is not reached: the batch file and its entry both stay.
    DeleteFile(fileName);
}

// ---- clean-up -----------------------------------------------------------------------------------

void TCustomInstall::Cleanup() {
    // Only a loading program makes a temporary copy that has to go. A debug start uses the
    // developer's own program, which must not be deleted.
    if (!FUseLoadingProgram || FDebug || IsDesigning()) return;
    bool continueCleanup = true;
    OnCleanup(this, continueCleanup);
    if (!continueCleanup) return;
    String dir = GetInstallerDir();
    // An installer started from anywhere else than the loading program's private
    // directory is nobody's temporary copy: it and the files beside it stay.
    if (!IsLoaderDirectory(dir)) return;
    DeletePresetupFiles();
    // When the directory holds one that must be kept, for example the source directory, an empty
    // name goes to the batch file and the directory stays.
    String removable = MayRemoveInstallerDir(dir, KeptDirectories()) ? dir : String();
    FCleanupBatchFile = WriteCleanupBatch(InstallerFile(), removable);
    // The batch file is only written now and started in Destroy, because Windows does not delete a
    // program file while it is running.
    FCleanupPending = true;
    // The restart would start an installer that is gone.
    RemoveOwnRunOnce();
}

// The loading program unpacked the presetup files beside the installer.
void TCustomInstall::DeletePresetupFiles() {
    String dir = AddBackslash(GetInstallerDir());
    DeleteFile(dir + DownloadChecksumsFileName);  // unpacked beside them from setup.1 too
    for (int i = 0; i < FPresetupFiles->Count(); ++i) {
        String name = ExtractFileName(Trim((*FPresetupFiles)[i]));
        if (!name.empty()) DeleteFile(dir + name);
    }
}

// Directories that the clean-up never removes, nor any directory holding them. Each
// is named once: the files of a product share a few directories, and every one
// named costs look-ups of its short form.
std::vector<String> TCustomInstall::KeptDirectories() {
    std::vector<String> kept;
    std::unordered_set<String> named;
    auto keep = [&](const String& dir) {
        if (named.insert(AnsiUpperCase(RemoveBackslash(dir))).second) kept.push_back(dir);
    };
    for (const String& dir : {GlobalWindowsDir, GlobalSystemDir, SourceDirectory}) keep(dir);
    for (int i = 0; GlobalContainerList && i < GlobalContainerList->Count(); ++i) {
        try {
            keep(static_cast<TInstallContainer*>(GlobalContainerList->Items(i))->ExpandDestDir());
        } catch (const Exception&) {
            // A destination that cannot be expanded was never installed into.
        }
    }
    return kept;
}

void TCustomInstall::CleanupRegistry() { RemoveInstallerState(GlobalInstallKey); }

// ---- the build run ------------------------------------------------------------------------------

namespace {

const char* const NoFileArchive =
    "The self-extracting file %s was built without a file archive: the files to install cannot be read from it";
const char* const AbortedByUser = "Aborted by user";

void LetMessagesThrough() {
    // Called between the blocks of long copies, so that the windows are repainted and the user's
    // clicks arrive.
    if (Application) Application->ProcessMessages();
}

}  // namespace

void TCustomInstall::BuildFromCommandLine() {
    SetExitCode(0);
    try {
        String inf = AddBackslash(GetInstallerDir()) + "BUILD.INF";
        if (!FileExists(inf))
            throw IEInstall("Need to have a BUILD.INF file in this directory with the first line specifying the build "
                            "directory");
        TStringList lines;
        lines.LoadFromFile(inf);
        if (lines.Count() == 0)
            throw IEInstall("Must be 1 line in BUILD.INF. This line should specify the build directory");
        Build(InstallerFile(), lines[0], true);
        SayWherePasswordsGo();
    } catch (const Exception& e) {
        SetExitCode(ExitRunFailed);
        ShowPlainMessage(e.Message());
    }
    EndCommandLineRun();
}

// A build or floppy-set run ends the program without showing the installation.
void TCustomInstall::EndCommandLineRun() {
    // The form is hidden before the message loop starts, since the request to end only takes
    // effect in the loop.
    if (Application) Application->SetShowMainForm(false);
    TerminateApplication();
}

void TCustomInstall::Build(const String& exeName, const String& buildDir, bool standAlone) {
    if (standAlone && !FUseLoadingProgram)
        throw IEInstall(
            "Cannot build a stand alone executable if the UseLoadingProgram property of the TInstall is set to False");
    GlobalNetLocation->SetLoginInformation(FLoginInformation.get());
    const String setupExe = AddBackslash(buildDir) + "setup.exe";
    const String setup1 = AddBackslash(buildDir) + "setup.1";
    const String files1 = AddBackslash(buildDir) + "files.1";
    TBuildRun run;
    try {
        CopyLoadingProgram(buildDir, exeName);
        OnBeforeCompressFiles(this);
        CompressFiles(files1);
        if (FDistributeType != dtTraditional) WriteDownloadChecksums(buildDir, files1, setup1);
        OnAfterCompressFiles(this);
        if (standAlone) MakeSelfExtractingExe(setupExe, setup1, files1);
    } catch (...) {
        // A setup.exe beside the parts of a failed build would pass for a distribution.
        // One that cannot be deleted is in use: nothing more can be done about it.
        if (FUseLoadingProgram) DeleteFile(setupExe);
        throw;
    }
}

// During the compression the installation's archive is files.1 of the build.
void TCustomInstall::CompressFiles(const String& files1) {
    const TPathSpecifiers savedType = FArchiveFileType;
    const String savedFile = FArchiveFile;
    FArchiveFileType = ddAbsolute;
    FArchiveFile = files1;
    TryFinally(
        [&] {
            {
                TArchiveKeptOpen archive;
                Compress(CompressOptionsFor(FDistributeType));
            }
            if (FDistributeType != dtTraditional) WriteFileList();
        },
        [&] {
            FArchiveFileType = savedType;
            FArchiveFile = savedFile;
        });
}

TCompressOptions TCustomInstall::CompressOptionsFor(TDistributeType type) {
    // The types differ in the network option alone: dtWeb passes coForceFilesNet, dtTraditional
    // coForceNetFilesLocal, and dtTraditionalNet neither of them.
    switch (type) {
        case dtWeb: return TCompressOptions{coAppendToArchive, coForceFilesNet, coCompressExcluded};
        case dtTraditionalNet: return TCompressOptions{coAppendToArchive, coCompressExcluded};
        default: return TCompressOptions{coAppendToArchive, coForceNetFilesLocal, coCompressExcluded};
    }
}

void TCustomInstall::CopyLoadingProgram(const String& buildDir, const String& exeName) {
    // Without a loading program the installer itself is distributed: it is copied under its own
    // name, and no setup.1 is made.
    if (!FUseLoadingProgram) {
        OnBeforeCopyInstaller(this);
        String target = AddBackslash(buildDir) + ExtractFileName(exeName);
        // The directory is created first, and the copy is not tried when that fails. FALSE lets
        // CopyFileA replace the file of an earlier build.
        if (!ForceDirectories(RemoveBackslash(buildDir)) || !CopyFileA(exeName.c_str(), target.c_str(), FALSE))
            throw IEInstall("Cannot copy the installation application from %s to %s", {exeName, target});
        OnAfterCopyInstaller(this);
        return;
    }
    try {
        // The setup archive is made before the loader is copied, and a full disk gets a message of
        // its own.
        MakeSetupArchive(buildDir, exeName);
    } catch (const EncDiskFull&) {
        throw IEInstall(
            "The disk that you have specified has been determined to be either too full or is corrupt while trying to "
            "copy the SETUP.1 archive file. You should probably clear all files off of the drive. Minimally, you "
            "should leave enough space on the drive for the SETUP.1 archive file.");
    }
    String dir;
    try {
        FindComponentSetDirectory(true, dir);
    } catch (const Exception&) {
        throw IEInstall(
            "The HKEY_LOCAL_MACHINE | %s key in the registry is either missing or points to an invalid Norvane "
            "directory",
            {"\\Software\\Tobin Vale\\N32V30"});
    }
    String loader = AddBackslash(dir) + "NorvaneLoadProgram.exe";
    if (!FileExists(loader)) throw IEInstall("The loader program %s was not found", {loader});
    String target = AddBackslash(buildDir) + "setup.exe";
    if (!CopyFileA(loader.c_str(), target.c_str(), FALSE))
        throw IEInstall("Cannot copy the loading program from %s to %s", {loader, target});
}

void TCustomInstall::MakeSetupArchive(const String& buildDir, const String& exeName) {
    if (Trim(exeName).empty()) throw IEInstall("Cannot create setup file. Executable is blank");
    OnBeforeSetupArchive(this);
    if (!FileExists(exeName)) throw IEInstall("TInstall: Cannot find the executable file %s", {exeName});
    // Destroys the file objects of an earlier setup archive, which the global file list could
    // otherwise still present to a later build.
    FSetupFiles.clear();
    String setup1 = AddBackslash(buildDir) + "setup.1";
    // The installer comes first and overwrites setup.1, which starts a new archive; the presetup
    // files are then added to it. In another order the overwrite would throw away what was added
    // before.
    CompressSetupFile(exeName, lzcOverwrite, setup1, true);
    for (int i = 0; i < FPresetupFiles->Count(); ++i)
        CompressSetupFile(Trim((*FPresetupFiles)[i]), lzcOnlyAdd, setup1, false);
    OnAfterSetupArchive(this);
}

// A file of setup.1, without owner and container, kept until the next setup archive.
void TCustomInstall::CompressSetupFile(const String& path, TlzhCommand command, const String& setup1, bool net) {
    // Constructed without an owner, so FSetupFiles alone is responsible for destroying it.
    FSetupFiles.emplace_back(Construct<TInstallFile>(nullptr));
    TCustomInstallFile& file = *FSetupFiles.back();
    file.SetNet(net);
    // The path is split for the two properties: "C:\Dev\help.dll" gives the name help.dll and the
    // directory C:\Dev.
    file.SetFileName(ExtractFileName(path));
    file.SetIncludeFromDir(RemoveBackslash(ExtractFilePath(path)));
    file.AddToArchive = command;
    // The type comes before the file, since SetArchiveFile drops the path while the type is
    // ddContainerArchiveFile.
    file.SetArchiveFileType(ddAbsolute);
    file.SetArchiveFile(setup1);
    file.Compress();
}

void TCustomInstall::MakeSelfExtractingExe(const String& setupExe, const String& setup1, const String& files1) {
    OnBeforeSelfExtractingExe(this);
    ::MakeSelfExtractingExe(setupExe, setup1, files1);
    OnAfterSelfExtractingExe(this);
}

// The files of setup.1 made earlier in the build are reset too: they never reach
// the remote file list.
void TCustomInstall::Compress(TCompressOptions options) {
    for (int i = 0; i < GlobalInstallFileList->Count(); ++i) {
        TCustomInstallFile* file = GlobalInstallFileList->Items(i);
        // WriteFileList later takes the files whose state is 1 or 2. Starting from 0 keeps results
        // of an earlier build in this process out of the list.
        file->CompressState = 0;
        file->NetCompressed = false;
        file->NetHostName.clear();
        file->NetDirectory.clear();
    }
    inherited::Compress(options);
}

// Written under a work name and moved into place when complete, so that a failed
// build leaves no list that names only part of the files.
void TCustomInstall::WriteFileList() {
    String mirror = MirrorDirectory(ExpandArchiveFile());
    if (!ForceDirectories(mirror)) throw IEInstall("Cannot create the directory %s", {mirror});
    String list = AddBackslash(mirror) + "filelist.lst";
    std::vector<TCustomInstallFile*> files;
    for (int i = 0; i < GlobalInstallFileList->Count(); ++i) {
        TCustomInstallFile* file = GlobalInstallFileList->Items(i);
        if (file->CompressState == 1 || file->CompressState == 2) files.push_back(file);
    }
    TWorkFile work(mirror, list);
    {
        TNrvnNormalHandleStream out(work.Handle());
        uint8_t count[4];
        PutInt32(count, static_cast<int32_t>(files.size()));
        if (out.Write(count, sizeof count) != sizeof count) throw IEInstall("Cannot write the file %s", {list});
        for (TCustomInstallFile* file : files) WriteFileListRecord(*file, out);
    }
    if (!work.Commit(list)) throw IEInstall("Cannot write the file %s", {list});
}

// The FTP site's files beside the archive Archive of a build.
String TCustomInstall::MirrorDirectory(const String& archive) {
    return AddBackslash(ExtractFileDir(archive)) + GetMirrorDir();
}

// The size and SHA-256 of every file that the installer will download, as uploaded:
// the remote file list and each network archive of this build. The list goes into
// setup.1, which the user's medium brings, and beside it into the build directory.
void TCustomInstall::WriteDownloadChecksums(const String& buildDir, const String& files1, const String& setup1) {
    TDownloadChecksums list;
    list.AddFile("filelist.lst", AddBackslash(MirrorDirectory(files1)) + "filelist.lst");
    for (int i = 0; i < GlobalInstallFileList->Count(); ++i) {
        TCustomInstallFile* file = GlobalInstallFileList->Items(i);
        if (!file->NetCompressed || file->CompressState != 2 || file->ArchiveName.empty()) continue;
        String name = ExtractFileName(file->ArchiveName);
        // The files of one container share its archive: it is read once.
        if (!list.Find(name)) list.AddFile(name, file->ArchiveName);
    }
    String path = AddBackslash(buildDir) + DownloadChecksumsFileName;
    try {
        list.SaveToFile(path);
    } catch (const Exception&) {
        throw IEInstall("Cannot write the file %s", {path});
    }
    if (FUseLoadingProgram) CompressSetupFile(path, lzcOnlyAdd, setup1, false);
}

namespace {

// Anonymous logins give an address for a password, which is no secret.
bool HasSecretPassword(const TCustomLoginInformation& login) {
    return !Trim(login.Password).empty() && !SameText(Trim(login.Username), "anonymous") &&
           !SameText(Trim(login.Username), "ftp");
}

}  // namespace

// The form description, and with it the installer, holds every login's password in
// the clear: whoever has the distribution can read it, and the developer is told.
void TCustomInstall::SayWherePasswordsGo() {
    std::vector<String> users;
    if (HasSecretPassword(*FLoginInformation)) users.push_back(FLoginInformation->Username);
    for (int i = 0; Owner() && i < Owner()->ComponentCount(); ++i) {
        auto* location = dynamic_cast<TCustomNetInstallLocation*>(Owner()->Components(i));
        if (location && HasSecretPassword(*location->LoginInformation()) &&
            std::find(users.begin(), users.end(), location->LoginInformation()->Username) == users.end())
            users.push_back(location->LoginInformation()->Username);
    }
    if (users.empty()) return;
    String names;
    for (const String& user : users) names += (names.empty() ? "" : ", ") + user;
    ShowPlainMessage(Format(TranslateText("The build is complete. The FTP password of %s ships inside the installer: "
                                          "anyone who has the distribution can read it"),
                            {names}));
}

// The install run checks every download against the list that setup.1 brought,
// beside the installer (in a debug run without the loading program, in the source
// directory), and first the downloads recorded by an earlier run.
void TCustomInstall::PrepareDownloadChecks() {
    String list = AddBackslash(FDebug ? SourceDirectory : GetInstallerDir()) + DownloadChecksumsFileName;
    GlobalDownloadChecksums->Clear();
    if (!FileExists(list))
        throw IEInstall("The checksums of the network files are missing (%s): nothing can be downloaded safely", {list});
    GlobalDownloadChecksums->LoadFromFile(list);
    std::vector<TFileRelated*> related;
    for (int i = 0; i < GlobalContainerList->Count(); ++i)
        if (auto* r = dynamic_cast<TFileRelated*>(static_cast<TInstallContainer*>(GlobalContainerList->Items(i))))
            related.push_back(r);
    for (int i = 0; i < GlobalInstallFileList->Count(); ++i) related.push_back(GlobalInstallFileList->Items(i));
    for (TFileRelated* r : related) {
        String recorded;
        if (r->ReadLocalFile(recorded)) r->CheckDownload(recorded);
    }
}

// ---- install time: the remote file list ---------------------------------------------------------

namespace {

// The text of a zero-terminated field of Width bytes.
String FieldText(const uint8_t* field, size_t width) {
    const char* text = reinterpret_cast<const char*>(field);
    // The search ends at the field's width, so a field filled to its last byte gives all of its
    // characters and nothing behind it is read.
    return String(text, std::find(text, text + width, '\0') - text);
}

// A downloaded file that is deleted when it goes out of scope.
class TDownloadedFile {
public:
    explicit TDownloadedFile(const String& fileName) : FFileName(fileName) {}
    ~TDownloadedFile() {
        // A copy that cannot be deleted is left to the temporary directory's cleaning.
        DeleteFileA(FFileName.c_str());
    }
    // Copying is ruled out, because two objects with one name would each delete the file, the
    // first while the other may still be using it.
    TDownloadedFile(const TDownloadedFile&) = delete;
    TDownloadedFile& operator=(const TDownloadedFile&) = delete;
    const String& Name() const { return FFileName; }

private:
    String FFileName;
};

// The values that the file would otherwise read from its archive.
void TakeListValues(TCustomInstallFile& file, const String& version, int32_t size, TDateTime date) {
    file.FileSize = size;
    file.FileDate = date;
    // The version is cut to the width of its field in a record, so a value passed to
    // ApplyFileListRecord ends up no longer than one read from the list.
    file.FileVersion = version.substr(0, FileListVersionLength);
}

}  // namespace

void TCustomInstall::ReadRemoteFileList() {
    // The name is kept reserved until the download takes it.
    TDownloadedFile list(MakeTempFileName(true));
    GlobalNetLocation->GetFile("filelist.lst", list.Name());
    GlobalDownloadChecksums->Check("filelist.lst", list.Name(),
                                   TDownloadChecksums::SiteOf(*GlobalNetLocation->LoginInformation()));
    TOwned<TFileStream> file;
    try {
        file.reset(new TFileStream(list.Name(), fmOpenRead | fmShareDenyWrite));
    } catch (const EStreamError&) {
        throw IEInstall("Cannot read the remote list of files: %s", {list.Name()});
    }
    TNrvnNormalHandleStream in(file->Handle());
    uint8_t count[4];
    if (in.Read(count, sizeof count) != sizeof count)
        throw IEInstall("Cannot read the remote list of files: %s", {list.Name()});
    // The first install file of each name, found once for the whole list.
    std::unordered_map<String, TCustomInstallFile*> byName;
    for (int i = GlobalInstallFileList->Count() - 1; i >= 0; --i)
        byName[UpperCase(GlobalInstallFileList->Items(i)->Name())] = GlobalInstallFileList->Items(i);
    const int32_t n = GetInt32(count);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t record[FileListRecordSize];
        if (in.Read(record, FileListRecordSize) != FileListRecordSize)
            throw IEInstall("Cannot read the remote list of files: %s", {list.Name()});
        auto found = byName.find(UpperCase(FieldText(record + FileListNameOffset, FileListNameLength + 1)));
        if (found == byName.end()) continue;
        String version = FieldText(record + FileListVersionOffset, FileListVersionLength);
        TakeListValues(*found->second, version, GetInt32(record), GetDouble(record + 4));
    }
}

void TCustomInstall::ApplyFileListRecord(const String& name, const String& version, int32_t size, TDateTime date) {
    // Applies a single record by the same rule as the whole list: the first file with that name
    // takes the values, case is ignored, and an unknown name changes nothing.
    for (int i = 0; i < GlobalInstallFileList->Count(); ++i) {
        TCustomInstallFile* file = GlobalInstallFileList->Items(i);
        if (SameText(file->Name(), name)) {
            TakeListValues(*file, version, size, date);
            return;
        }
    }
}

// ---- install time: the self-extracting file -------------------------------------------------------

void TCustomInstall::SetSelfExtractOffset() {
    // In a self-extracting start this is the loading program's file, as ApplyLoaderArchive set it,
    // so the source directory must be known by now.
    String exe = ExpandArchiveFile();
    SelfExtractTrailer trailer;
    ReadSelfExtractInfo(exe, trailer);
    GlobalCompressor->SetCompressedFile(exe);
    ::SetSelfExtractOffset(*GlobalCompressor, trailer);
    // Only noted here, since an installation may have no files at all. CheckFileArchive raises
    // once the file archive is asked for.
    FNoFileArchive = !trailer.HasFiles1();
}

void TCustomInstall::CheckFileArchive() {
    if (FSelfExtract && FNoFileArchive) throw IEInstall(NoFileArchive, {ExpandArchiveFile()});
}

// ---- the floppy-disk set --------------------------------------------------------------------------

void TCustomInstall::CopyToDisk(const String& drive) {
    SetExitCode(0);
    // Cleared for each run; CancelDiskCopy sets it, and the exit code below tells a cancel from a
    // failure by it.
    FDiskCopyCancelled = false;
    {
        TWaitCursor cursor;
        LetMessagesThrough();
        try {
            WriteDiskSet(drive);
        } catch (const Exception& e) {
            // Cancelling the prompt for disk 2 arrives here as an ordinary IEInstall. The flag
            // turns it into ExitRunCancelled, where a full disk would give ExitRunFailed.
            SetExitCode(FDiskCopyCancelled ? ExitRunCancelled : ExitRunFailed);
            ShowPlainMessage(e.Message());
        }
    }
    LetMessagesThrough();
    EndCommandLineRun();
}

// Disk 1 holds the bare loading program, setup.1 and the first volume of files.1,
// each copied in blocks; a part that does not fit raises and is not left half written.
void TCustomInstall::WriteDiskSet(const String& drive) {
    // The source of a floppy set is a self-extracting file. The flag has to be set first, so that
    // GetSourceDirectory takes the named loader as the archive.
    FSelfExtract = true;
    GetSourceDirectory();
    const String exe = ExpandArchiveFile();
    SelfExtractTrailer trailer;
    ReadSelfExtractInfo(exe, trailer);
    const String dir = AddBackslash(drive);
    CopyFileRange(exe, 0, trailer.Setup1Start, dir + "setup.exe",
                  "Cannot create setup.exe on the A drive. Probably not enough room", LetMessagesThrough);
    // Setup1End is the last byte of the part, hence the one added. With a start of 1000 and an end
    // of 2999, setup.exe gets the 1000 bytes before the start and setup.1 the 2000 bytes from
    // there on. The cast makes the subtraction run in 64 bits.
    CopyFileRange(exe, trailer.Setup1Start, static_cast<int64_t>(trailer.Setup1End) - trailer.Setup1Start + 1,
                  dir + "setup.1", "Cannot create setup.1 on the A drive. Probably not enough room",
                  LetMessagesThrough);
    // An installation without files needs no file archive on its disks.
    if (trailer.HasFiles1()) SplitFileArchive(exe, trailer, dir);
}

void TCustomInstall::SplitFileArchive(const String& exe, const SelfExtractTrailer& trailer, const String& dir) {
    TNrvnCompress& compressor = *GlobalCompressor;
    // The compressor is global and its handlers capture this component, so they are taken away
    // again at the end, also when a disk fails or the user cancels.
    compressor.OnNewDisk = [this](TNrvnCompress* sender, int disk, String& path) {
        CopyToDiskNewDisk(sender, disk, path);
    };
    compressor.OnStatus = [this](TNrvnCompress* sender, const TlzhFileStats& stats) {
        CopyToDiskStatus(sender, stats);
    };
    TryFinally(
        [&] {
            compressor.SetCompressedFile(exe);
            ::SetSelfExtractOffset(compressor, trailer);
            // A false result is handled as a cancel and brought onto the same path as a refused
            // disk prompt.
            if (!compressor.SplitToDisks(dir, "files.1")) CancelDiskCopy();
        },
        [&] {
            compressor.OnNewDisk.Clear();
            compressor.OnStatus.Clear();
        });
}

void TCustomInstall::CancelDiskCopy() {
    // Set before the exception leaves, since CopyToDisk has nothing else to know a cancel by.
    FDiskCopyCancelled = true;
    throw IEInstall(AbortedByUser);
}

// Every disk goes into the same drive: Path stays as it is.
void TCustomInstall::CopyToDiskNewDisk(TNrvnCompress*, int diskNumber, String&) {
    // The prompt waits for the user: no hourglass meanwhile.
    const TCursor previous = Screen.Cursor();
    Screen.SetCursor(crDefault);
    bool inserted = false;
    TryFinally([&] { inserted = AskForDisk(diskNumber); }, [&] { Screen.SetCursor(previous); });
    if (!inserted) CancelDiskCopy();
}

void TCustomInstall::CopyToDiskStatus(TNrvnCompress* sender, const TlzhFileStats& stats) {
    OnDiskCopyStatus(sender, stats);
    // Each progress report lets messages through, so the program stays responsive during a long
    // split.
    LetMessagesThrough();
}

bool TCustomInstall::AskForDisk(int diskNumber) {
    // The prompt of the developer's own tool is not translated.
    String text = Format("Please insert disk %d", {diskNumber});
    UINT flags = MB_OKCANCEL | MB_ICONQUESTION;
    int answer = Application ? Application->MessageBox(text, String(), flags)
                             : MessageBoxA(nullptr, text.c_str(), "Install", flags);
    // Anything but OK counts as a cancel, including a message box that could not be shown.
    return answer == IDOK;
}

void TCustomInstall::ShowPlainMessage(const String& text) {
    if (Application) Application->MessageBox(text, String(), MB_OK);
    else MessageBoxA(nullptr, text.c_str(), "Install", MB_OK);
}

// ---- properties -------------------------------------------------------------------------------

void TCustomInstall::SetLoginInformation(TCustomLoginInformation* value) {
    FLoginInformation->Assign(value);
    GlobalNetLocation->SetLoginInformation(value);
}

void TCustomInstall::SetBuildInfo(TBuildInfo* value) { FBuildInfo->Assign(value); }

void TCustomInstall::SetPresetupFiles(TStrings* value) {
    // The lines are copied and a null list just empties the property. Blank lines are left out,
    // because MakeSetupArchive compresses each remaining line as a file.
    FPresetupFiles->Clear();
    if (!value) return;
    for (int i = 0; i < value->Count(); ++i)
        if (!Trim((*value)[i]).empty()) FPresetupFiles->Add((*value)[i]);
}

void TCustomInstall::SetDistributeType(TDistributeType value) {
    // The type decides both how the build packs the files and whether the installer fetches a
    // remote list, so it must not change in between.
    if (!IsDesigning() && !IsLoading()) throw IEInstall("DistributeType can only be set at design-time");
    FDistributeType = value;
}

void TCustomInstall::SetUseLoadingProgram(bool value) {
    FUseLoadingProgram = value;
    // Switching the loader on brings back its standard archive, with the type set before the file
    // so that the path is kept. While loading, the stored archive properties stand, and switching
    // it off leaves them as they are.
    if (!IsLoading() && value) {
        SetArchiveFileType(ddInstallSourceDir);
        SetArchiveFile(DefaultArchive);
    }
}

void TCustomInstall::SetDestDirType(TPathSpecifiers value) {
    if (value == ddMainInstallDir)
        throw IEInstall("Cannot set the DestDirType property of the TInstall component to ddMainInstallDir");
    inherited::SetDestDirType(value);
}

// ---- published form ------------------------------------------------------------------------------

void TInstall::Publish(TPropertyTable& table) {
    // The defaults given below repeat values from Create, such as true for RunAutomatic and
    // dtTraditional for DistributeType, and have to change together with them.
    TPublisher<TInstall> p(table);
    p.Boolean("AllowChangeDir", &TInstall::AllowChangeDir, &TInstall::AllowChangeDir, true);
    p.Boolean("AutoMaximizeWindow", &TInstall::AutoMaximizeWindow, &TInstall::AutoMaximizeWindow, true);
    p.Object("BuildInfo", [](TInstall& i) { return i.BuildInfo(); });
    p.Object("Description", [](TInstall& i) { return i.Description(); });
    p.Str("DestDir", &TInstall::DestDir, &TInstall::SetDestDir);
    p.Enum<TPathSpecifiers>("DestDirType", PathSpecifiersInfo, &TInstall::DestDirType, &TInstall::SetDestDirType);
    p.Enum<TDistributeType>("DistributeType", DistributeTypeInfo, &TInstall::DistributeType,
                            &TInstall::SetDistributeType, dtTraditional);
    p.Str("GroupName", &TInstall::GroupName, &TInstall::GroupName);
    p.Object("Information", [](TInstall& i) { return i.Information(); });
    p.Set<TInstallType>("InstallTypes", InstallTypeInfo, &TInstall::InstallTypes, &TInstall::SetInstallTypes,
                        TInstallTypeSet{itAlways});
    p.Object("LoginInformation", [](TInstall& i) { return i.LoginInformation(); });
    p.Object("PresetupFiles", [](TInstall& i) { return i.PresetupFiles(); });
    p.Boolean("RunAutomatic", &TInstall::RunAutomatic, &TInstall::RunAutomatic, true);
    p.Enum<TFileContainerState>("State", FileContainerStateInfo, &TInstall::State, &TInstall::SetState);
    p.Boolean("UseLoadingProgram", &TInstall::UseLoadingProgram, &TInstall::SetUseLoadingProgram);
    p.Event("OnAfterReadArchiveInfo", &TInstall::OnAfterReadArchiveInfo);
    p.Event("OnBeforeReadArchiveInfo", &TInstall::OnBeforeReadArchiveInfo);
    p.Event("OnBeforeTerminateApp", &TInstall::OnBeforeTerminateApp);
    p.Event("OnCleanup", &TInstall::OnCleanup);
    p.Event("OnCloseCopyFileDlg", &TInstall::OnCloseCopyFileDlg);
    p.Event("OnNewDisk", &TInstall::OnNewDisk);
    p.Event("OnRebootWindows", &TInstall::OnRebootWindows);
    p.Event("OnReplacing", &TInstall::OnReplacing);
    p.Event("OnShowBadInstall", &TInstall::OnShowBadInstall);
    p.Event("OnShowCopyFileDlg", &TInstall::OnShowCopyFileDlg);
    p.Event("OnShowGoodInstall", &TInstall::OnShowGoodInstall);
    p.Event("OnStartInstall", &TInstall::OnStartInstall);
    p.Event("OnStatus", &TInstall::OnStatus);
    p.Event("OnUserAbort", &TInstall::OnUserAbort);
}

// ---- unit start-up ---------------------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TInstall_Initialize() {
    // Calls are counted and only the first does the work. After two initialisations one Finalize
    // leaves the count at 1 and the class registered.
    if (InitCount++ > 0) return;
    cmp_TFileContainer_Initialize();
    cmp_TInstallInformation_Initialize();
    routines_Registry_Initialize();
    RegisterClass(TInstall::StaticClass());
}

void cmp_TInstall_Finalize() {
    // A call without a matching Initialize is ignored and the count stays at zero. The last one
    // undoes the steps in reverse order, so the class goes before the units it builds on.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstall::StaticClass());
    routines_Registry_Finalize();
    cmp_TInstallInformation_Finalize();
    cmp_TFileContainer_Finalize();
}
