// Fresh engine globals for every test, a root that owns a test's components, a
// dialog-type helper that records the calls it receives, a network location that
// writes its downloads locally, and registry helpers.
#pragma once

#include "TComponentTest.h"
#include "TDataModule.h"
#include "TestSupport.h"
#include "cmp_GrabCall.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallFile.h"
#include "cmp_TNetInstallLocation.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A file built beside the tests in tests\engine\fixtures.
String EngineFixture(const String& fileName);

// Stands for a dialog component: a helper of the dialog type that records every
// call as "<name>:<code>" in a shared log.
class TRecordingDialog : public TInstallObject {
    DECLARE_CLASS(TRecordingDialog, TInstallObject)
public:
    void Create(TComponent* owner) override;
    int RegisteredType() const override { return rtDialog; }
    void Call(TInstallContainer* sender, int componentCall, TObject* po) override;

    std::vector<String>* Log = nullptr;
    std::vector<int> Codes;
    std::vector<TInstallContainer*> Senders;
    // Runs inside Call, after the call is recorded.
    std::function<void(TInstallContainer*, int, TObject*)> OnCallHook;

    static void Publish(TPropertyTable& table);
};

// A network location that "downloads" by writing Content into the local file; it can
// fail after writing part of it, or stop as a cancelled download does.
class TTestLocation : public TNetInstallLocation {
    DECLARE_CLASS(TTestLocation, TNetInstallLocation)
public:
    enum TMode { tmComplete, tmFailMidway, tmCancelMidway };
    TMode Mode = tmComplete;
    String Content = "archive bytes";
    std::vector<String> Requests;  // "remote -> local"

    void GetFile(const String& remoteName, const String& localName) override;
};

// The root component a test's installation components belong to: a data module, as
// a TInstall's owner must be a form or a data module.
class TTestRoot : public TDataModule {
    DECLARE_CLASS(TTestRoot, TDataModule)
public:
    std::vector<String> Events;
    void Create(TComponent* owner) override;
    // Handlers that form descriptions name.
    void GroupBeforeProcess(TInstallContainer* container);
    void GroupAfterProcess(TInstallContainer* container);
    void FileBeforeInstall(TCustomInstallFile* file);
    void FileAfterInstall(TCustomInstallFile* file);
    void GrabbedCall(TInstallContainer* container, int code, TObject* po);
};

class TEngineTest : public TComponentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TRecordingDialog* Dialog(const String& name, TInstallContainer* container);
    // A TInstall whose archive is SourceDir\files.1.
    virtual TInstall* MakeInstall(const String& sourceDir = String());

    std::vector<String> Log;
};

// ---- files and archives -------------------------------------------------------------------

// Sets a file's last write time (local time, two-second steps).
void SetFileDate(const String& fileName, int year, int month, int day, int hour = 12, int minute = 0);
// Writes the files into a new archive, each member named by its full path.
void MakeArchive(const String& archive, const std::vector<String>& sources);

// A file group that a test can put into an operation's state without running one.
class TTestFileGroup : public TInstallFileGroup {
    DECLARE_CLASS(TTestFileGroup, TInstallFileGroup)
public:
    void SetStateValue(TFileContainerState value) { FState = value; }
};

// An installation into temporary directories: a TInstall whose source directory holds
// files.1, a group installing into Dest, a unique product name whose uninstall entry
// and state key are removed afterwards.
class TInstallRunTest : public TEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A source file (Name in Source) with Content and a date.
    String Source(const String& name, const String& content, int year = 2001, int month = 2, int day = 3);
    // A copy of a built fixture as a source file.
    String SourceFixture(const String& fixture, const String& name, int year = 2001, int month = 2, int day = 3);
    // A file of the group installing Name from Source to Dest.
    TInstallFile* File(const String& name, TOverwriteType mode = owAlways);
    // Builds files.1 from every source made so far.
    void BuildArchive();
    String UninstallKey() const;
    std::vector<String> Records(const String& list) const;

    std::unique_ptr<TTempDir> SourceDir, DestDir;
    TInstall* Install = nullptr;
    TTestFileGroup* Group = nullptr;
    std::vector<String> Sources;
    String ProductName;
    String StateKey;
};

// ---- files in use, delayed moves, small disks ----------------------------------------------

// Another process that holds a file open without sharing while it lives.
class THolder {
public:
    explicit THolder(const String& fileName);
    ~THolder();
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;
    // Lets the file go and waits for the holder to end.
    void Release();

private:
    String FStopFile;
    HANDLE FProcess = nullptr;
};

// The delayed move the system keeps for Source ("" when none): its target, with a
// leading "!" when the target is to be replaced. Forget removes the entry again.
String PendingMoveTarget(const String& source);
void ForgetPendingMove(const String& source);

// The RunOnce values whose data name the file.
std::vector<String> RunOnceValuesFor(const String& fileName);

// The small file system that the test run mounts for the engine tests (64 KB), emptied
// before and after use; Ready is false where the run could not mount one.
class TSmallDisk {
public:
    TSmallDisk();
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Ready() const { return FReady; }
    const String& Path() const { return FPath; }

private:
    String FPath;
    bool FReady = false;
    void Empty();
};

// Values under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER read without any default.
bool RegValueExists(HKEY root, const String& key, const String& name);
String RegString(HKEY root, const String& key, const String& name);
void DeleteRegTree(HKEY root, const String& key);
void DeleteRegValue(HKEY root, const String& key, const String& name);

// While it lives, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE of this process stands for
// a private, empty key, so that defaults can be tested without touching the
// registry that other programs share.
class TPrivateRegistryRoot {
public:
    explicit TPrivateRegistryRoot(HKEY root);
    ~TPrivateRegistryRoot();
    TPrivateRegistryRoot(const TPrivateRegistryRoot&) = delete;
    TPrivateRegistryRoot& operator=(const TPrivateRegistryRoot&) = delete;
    // Writes a string value below the private root (a path without leading backslash).
    void Put(const String& key, const String& name, const String& value);

private:
    HKEY FRoot;
    HKEY FPrivate = nullptr;
    String FKeyName;
};
