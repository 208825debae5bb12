// The top container of an installation, one per program. Its after-loading step reads
// the command line and decides what this start of the program does: build the
// distribution, write the floppy-disk set, finish an installation after a restart,
// or wait for the main form's first activation and run the installation. It keeps
// the installer's state in the registry, the pending work for after a restart, the
// restart itself, and the removal of the temporary installer at the end.
#pragma once

#include "TEvent.h"
#include "TStrings.h"
#include "cmp_TBuildInfo.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstallFile.h"
#include "cmp_TInstallInformation.h"
#include "cmp_TLanguage.h"
#include "routines_SelfExtract.h"

#include <vector>

class TForm;
class TCustomInstall;
class Exception;

// Install, by-reference flag (QuitOut, Continue) that the handler may clear.
using TUserAbortEvent = TEvent<TCustomInstall*, bool&>;
using TRebootWindowsEvent = TEvent<TCustomInstall*, bool&>;
using TCleanupEvent = TEvent<TCustomInstall*, bool&>;

// The program's exit status after a run or a finish run: 0 when it succeeded, and
// these when it did not, so that a calling program or script can tell.
constexpr int ExitRunFailed = 1;
constexpr int ExitRunCancelled = 2;
// The run succeeded but files wait for the restart (ERROR_SUCCESS_REBOOT_REQUIRED).
constexpr int ExitRestartPending = 3010;

// The kinds of pending entries.
constexpr int ukComponent = 0;  // a component whose FinishInstall runs after the restart
constexpr int ukFile = 1;       // a file (a batch file that moves files in use) deleted then

class TCustomInstall : public TFileContainer {
    DECLARE_CLASS(TCustomInstall, TFileContainer)
public:
    void Create(TComponent* owner) override;

    // Where the distribution's archives are, as handed over on the command line.
    String SourceDirectory;
    bool RunAutomatic = true;
    bool AutoMaximizeWindow = true;

    TNotifyEvent OnAfterCompressFiles;
    TNotifyEvent OnAfterSelfExtractingExe;
    TNotifyEvent OnAfterSetupArchive;
    TNotifyEvent OnAfterCopyInstaller;
    TNotifyEvent OnAfterReadArchiveInfo;
    TNotifyEvent OnBeforeCompressFiles;
    TNotifyEvent OnBeforeSelfExtractingExe;
    TNotifyEvent OnBeforeSetupArchive;
    TNotifyEvent OnBeforeCopyInstaller;
    TNotifyEvent OnBeforeReadArchiveInfo;
    TCleanupEvent OnCleanup;
    TlzhFileStatsEvent OnDiskCopyStatus;
    TRebootWindowsEvent OnRebootWindows;
    TUserAbortEvent OnBeforeTerminateApp;
    TUserAbortEvent OnUserAbort;
    TNotifyEvent OnShowBadInstall;
    TNotifyEvent OnShowGoodInstall;
    TNotifyEvent OnStartInstall;

    // ---- properties ------------------------------------------------------------------
    TInstallInformation* Information() const { return FInformation.get(); }
    void SetInformation(TInstallInformation* value) { FInformation->Assign(value); }
    TLoginInformation* LoginInformation() const { return FLoginInformation.get(); }
    virtual void SetLoginInformation(TCustomLoginInformation* value);
    TBuildInfo* BuildInfo() const { return FBuildInfo.get(); }
    virtual void SetBuildInfo(TBuildInfo* value);
    // Files the installer needs beside itself while it runs (full paths on the
    // building machine); the clean-up deletes them beside the installer.
    TStrings* PresetupFiles() const { return FPresetupFiles.get(); }
    // Takes a copy of the lines that are not blank.
    virtual void SetPresetupFiles(TStrings* value);
    TDistributeType DistributeType() const { return FDistributeType; }
    // Only while the form is designed or read.
    virtual void SetDistributeType(TDistributeType value);
    bool UseLoadingProgram() const { return FUseLoadingProgram; }
    virtual void SetUseLoadingProgram(bool value);
    void SetDestDirType(TPathSpecifiers value) override;

    // An install run or a finish run is under way.
    bool Running() const { return FRunning; }
    bool SelfExtract() const { return FSelfExtract; }
    bool DebugMode() const { return FDebug; }
    TForm* MainForm() const { return FMainForm; }
    // The clean-up batch file of this run, started when the component is destroyed.
    const String& CleanupBatchFile() const { return FCleanupBatchFile; }
    bool CleanupPending() const { return FCleanupPending; }

    // ---- the runs --------------------------------------------------------------------
    // The install run.
    void Install() override;
    // The run after the restart: the pending work, then the success ending.
    void FinishInstall() override;
    void ReadArchiveInfo() override;
    // The application's exception handler: the failure endings of the runs.
    virtual void HandleException(TObject* sender, Exception& e);
    // Asked by every Cancel button before it aborts: OnUserAbort may refuse.
    virtual bool QueryUserAbort();
    // Ends the program after OnBeforeTerminateApp, which may keep it running.
    void TerminateApp();
    virtual void ShowGoodInstall();
    virtual void ShowBadInstall();

    // ---- command line and directories ---------------------------------------------------
    // Fills SourceDirectory from the command line.
    virtual void GetSourceDirectory();
    // The program the user started: the loading program, or the installer itself.
    String GetSetupProgramPath();
    // The directory of the installer's own file, without a trailing backslash.
    String GetInstallerDir();
    // The installer's own file.
    virtual String InstallerFile() const;
    // The program's arguments; item 0 is the program.
    virtual std::vector<String> CommandLine() const;

    // ---- installer state -------------------------------------------------------------------
    // Finds (with Create, makes) this installer's state key; Key is empty when none.
    virtual void RegisterInstaller(bool create, String& key);
    // The pending list of the installer's state key: lines "name;kind".
    virtual void ClearUnfinished();
    virtual void AddUnfinished(const String& name, int kind);
    virtual void ReadUnfinished(TStrings& list);
    int UnfinishedCount() const { return FUnfinishedCount; }
    // The global translator's target language, saved in the state key before a
    // restart and restored by the finish run; without a state key nothing is saved
    // and the current target (nlUser without a translator) is read.
    virtual void SaveLanguage();
    virtual TNrvnLanguage ReadLanguage();
    // The destinations of the file containers as this run leaves them (the wizard
    // may have changed them), saved in the state key with the finish run, and put
    // back by the finish run before its pending work.
    virtual void SaveDestinations();
    virtual void RestoreDestinations();
    // Registers the finish run to start once after the restart.
    virtual void RegisterRunOnce();
    // The command that starts the finish run of the installer Installer, which the
    // program Program started.
    String FinishRunCommand(const String& installer, const String& program) const;
    // The RunOnce value this run registered; empty when none.
    const String& RunOnceValue() const { return FRunOnceValue; }
    // Asks Windows to restart; says so in a message box when it cannot be asked.
    virtual void RebootWindows();
    // Deletes the presetup files and writes the batch file that removes the
    // temporary installer once it has ended: only for the copy that the loading
    // program unpacked into its private directory.
    virtual void Cleanup();
    virtual void CleanupRegistry();

    // ---- the build run ----------------------------------------------------------------------
    // The start by the build switch: builds into the directory that the first line of
    // BUILD.INF beside the installer names, shows a failure in a message box and ends
    // the program (exit status 1 after a failure).
    virtual void BuildFromCommandLine();
    // The whole build into BuildDir: setup.1 and the loading program as setup.exe (or
    // a copy of the installer), files.1 and the network archives with filelist.lst,
    // then, when StandAlone, the self-extracting setup.exe. A failed build leaves no
    // setup.exe behind.
    virtual void Build(const String& exeName, const String& buildDir, bool standAlone);
    virtual void CopyLoadingProgram(const String& buildDir, const String& exeName);
    // setup.1: the installer ExeName, then every presetup file.
    virtual void MakeSetupArchive(const String& buildDir, const String& exeName);
    // Appends setup.1 and files.1 with the trailer to SetupExe, between its events.
    void MakeSelfExtractingExe(const String& setupExe, const String& setup1, const String& files1);
    // Clears the build notes of every install file, then compresses.
    void Compress(TCompressOptions options) override;
    // filelist.lst in the mirror directory beside the archive: every install file
    // compressed in this build.
    void WriteFileList();
    // The compress options of a distribute type.
    static TCompressOptions CompressOptionsFor(TDistributeType type);

    // ---- install time: the remote file list and the self-extracting file -----------------
    // Downloads filelist.lst and gives the network files their size, date and version.
    virtual void ReadRemoteFileList();
    // The first install file named Name (without regard to case) takes the values.
    void ApplyFileListRecord(const String& name, const String& version, int32_t size, TDateTime date);
    // The archive reader reads files.1 inside the self-extracting file.
    virtual void SetSelfExtractOffset();
    // Raises when the installation's own archive is the tail of a self-extracting
    // file that was built without files.1: the loading program is no archive to read.
    void CheckFileArchive();

    // ---- the floppy-disk set ----------------------------------------------------------------
    // Writes the floppy set from the self-extracting file onto Drive, asking for each
    // disk, shows a failure in a message box and ends the program (exit status 1
    // after a failure, 2 when cancelled).
    virtual void CopyToDisk(const String& drive);
    void CopyToDiskNewDisk(TNrvnCompress* sender, int diskNumber, String& path);
    void CopyToDiskStatus(TNrvnCompress* sender, const TlzhFileStats& stats);

protected:
    void Destroy() override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

    // The main form's OnActivate while the TInstall waits for its first activation.
    void MainFormActivate(TObject* sender);
    // Asks this kind of Windows to restart; false when no restart was started.
    virtual bool RequestRestart();
    // Shows an error of a run the application's standard way.
    virtual void ShowRunError(const Exception& e);
    // Shows the message of a build or floppy-set run in a plain message box.
    virtual void ShowPlainMessage(const String& text);
    // Asks for the next disk of the floppy set; false when the user cancels.
    virtual bool AskForDisk(int diskNumber);

    int ArgCount() const;
    String Arg(int index) const;
    // Arguments First to the last, joined by single blanks.
    String ArgTail(int first) const;

private:
    bool FFirstActivationDone = false;
    bool FArchiveInfoRead = false;
    bool FSelfExtract = false;
    String FCleanupBatchFile;
    bool FDebug = false;
    bool FRunning = false;
    int FUnfinishedCount = 0;
    TNotifyEvent FSavedActivate;
    bool FActivateHooked = false;
    bool FCleanupPending = false;
    TForm* FMainForm = nullptr;
    bool FExceptionHandlerSet = false;
    String FRunOnceValue;
    // The installer and presetup files of the last setup archive.
    std::vector<TOwned<TCustomInstallFile>> FSetupFiles;
    // The self-extracting file of this run holds no files.1.
    bool FNoFileArchive = false;
    bool FDiskCopyCancelled = false;

    TOwned<TBuildInfo> FBuildInfo;
    TOwned<TInstallInformation> FInformation;
    TOwned<TLoginInformation> FLoginInformation;
    TOwned<TStringList> FPresetupFiles;
    TDistributeType FDistributeType = dtTraditional;
    bool FUseLoadingProgram = true;

    String UnfinishedKey() const;
    void SetStartInstallType();
    TForm* FindMainForm();
    void HookMainForm();
    void UnhookMainForm();
    bool DispatchStartKind();
    void TakeSourceFromLoader(int nameArg, int firstSourceArg);
    void ApplyLoaderArchive(const String& loaderArgument);
    void FinishPendingWork(TStrings& list);
    void FinishEntry(const String& line);
    void FinishReplaceBatch(const String& fileName);
    void RemoveUnfinished(const String& name);
    void DeletePresetupFiles();
    void RemoveOwnRunOnce();
    std::vector<String> KeptDirectories();
    void RunUserAbortEnding();
    void RunFailureEnding(const Exception& e);
    void TerminateApplication();
    void EndCommandLineRun();
    void CompressFiles(const String& files1);
    String MirrorDirectory(const String& archive);
    void WriteDownloadChecksums(const String& buildDir, const String& files1, const String& setup1);
    void SayWherePasswordsGo();
    void PrepareDownloadChecks();
    void CompressSetupFile(const String& path, TlzhCommand command, const String& setup1, bool net);
    void WriteDiskSet(const String& drive);
    void SplitFileArchive(const String& exe, const SelfExtractTrailer& trailer, const String& dir);
    void CancelDiskCopy();
};

class TInstall : public TCustomInstall {
    DECLARE_CLASS(TInstall, TCustomInstall)
public:
    static void Publish(TPropertyTable& table);
};

void cmp_TInstall_Initialize();
void cmp_TInstall_Finalize();
