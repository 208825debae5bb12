// A TInstall whose command line, own file, restart and error display a test sets or
// records, and a fixture with the application, a private HKEY_LOCAL_MACHINE and a
// stand-in for the temporary installer that the loading program unpacks.
#pragma once

#include "EngineTestSupport.h"
#include "TForm.h"

#include <functional>
#include <memory>

class TTestInstall : public TInstall {
    DECLARE_CLASS(TTestInstall, TInstall)
public:
    // The command line, item 0 the program.
    std::vector<String> Args{"install.exe"};
    // The installer's own file; never the test program, which a clean-up would erase.
    String FakeInstallerFile = "C:\\NorvaneNoSuchDir\\install.exe";
    std::vector<String>* Log = nullptr;
    // Build, floppy, finish and install runs are only recorded.
    bool RecordStartKinds = false;

    std::vector<String> CommandLine() const override { return Args; }
    String InstallerFile() const override { return FakeInstallerFile; }
    // The restart is only noted, and starts unless a test refuses it.
    bool RestartStarts = true;
    void BuildFromCommandLine() override;
    void CopyToDisk(const String& drive) override;
    void FinishInstall() override;
    void Install() override;

    // The form reader's after-loading step.
    void RunLoaded();
    // The run as the application starts it: an exception goes to its handler.
    void RunAsApplication();

    // The answer to each prompt for a disk of the floppy set; every disk comes when unset.
    std::function<bool(int)> DiskAnswer;

protected:
    bool RequestRestart() override {
        Note("reboot");
        return RestartStarts;
    }
    void ShowRunError(const Exception& e) override { Note("error: " + e.Message()); }
    void ShowPlainMessage(const String& text) override { Note("message: " + text); }
    bool AskForDisk(int diskNumber) override {
        Note("disk " + IntToStr(diskNumber));
        return !DiskAnswer || DiskAnswer(diskNumber);
    }

private:
    void Note(const String& text) {
        if (Log) Log->push_back(text);
    }
};

// A container that notes its FinishInstall.
class TFinishingGroup : public TInstallFileGroup {
    DECLARE_CLASS(TFinishingGroup, TInstallFileGroup)
public:
    std::vector<String>* Log = nullptr;
    bool Fails = false;
    // Its contents are noted when the group finishes.
    String WatchedFile;
    // Where the group installs to when it finishes.
    String FinishedIn;
    void FinishInstall() override;
};

// A new directory below the temporary directory that carries the loading program's
// marker, as the one that it unpacks into; not named like the loading program's own,
// which the loading program's tests count while they run.
String MakeMarkedDirectory();

class TInstallerTest : public TEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A TTestInstall owned by Owner (the root when nil) whose own file is Installer.
    TTestInstall* MakeTestInstall(TComponent* owner = nullptr);
    // Records the run's events into Log.
    void RecordEvents(TTestInstall* install);
    // The application's quit request, taken from the queue.
    static bool QuitPosted();
    // The installer's key below the private HKEY_LOCAL_MACHINE.
    static bool KeyExists(const String& key);
    // A new private directory with a new installer in it, for a run whose clean-up
    // removes the one before.
    void NewInstaller();

    std::unique_ptr<TPrivateRegistryRoot> Machine;
    // The stand-in for the loading program's private directory and the installer in it.
    String LoaderDir;
    String Installer;
    std::unique_ptr<TTempDir> SourceDir;

private:
    std::vector<String> FLoaderDirs;
};
