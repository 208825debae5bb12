// Shared pieces of the end-to-end tests: the build's programs, and an installation
// of the test installer from a distribution made with the archive writer, started
// the way the loading program starts it.
#pragma once

#include "TChildProcess.h"
#include "TestSupport.h"

#include <functional>
#include <memory>
#include <vector>

// A program of the build, named by the test's environment as a Unix path; Wine sees
// the Unix root as drive Z:. Empty when the variable is not set.
String BuildProgram(const char* variable);

// The test installer (Installation.dfm with its probe: readme.txt, ledger.dat and the
// self-registering active.dll) in a private directory of the loading program's kind, a distribution directory (with a blank in its name) holding
// files.1, and the product's destination. Everything is removed again at the end.
class TE2EInstallation {
public:
    TE2EInstallation();
    ~TE2EInstallation();
    TE2EInstallation(const TE2EInstallation&) = delete;
    TE2EInstallation& operator=(const TE2EInstallation&) = delete;

    static const char* const BuildDir;
    static const char* const DestDir;
    static const char* const ProductKey;
    // Where the installation's ActiveX library (active.dll) notes its registration
    // (below HKEY_CURRENT_USER), one value named by its path.
    static const char* const SelfRegisteredKey;

    // Damages the data of the archive's last member (ledger.dat).
    void DamageLastMember();
    // Starts the installer with the loading program's arguments.
    void Start();
    // Starts the installer with other arguments.
    void Start(const std::vector<String>& args);
    // Waits for the installer's end; false when it did not end in time.
    bool WaitForEnd(double seconds) { return FProcess.Wait(seconds); }
    DWORD ExitCode() const { return FProcess.ExitCode(); }
    DWORD ProcessId() const { return FProcess.ProcessId(); }

    const String& Installer() const { return FInstaller; }
    const String& LoaderDir() const { return FLoaderDir; }
    const String& SourceDir() const { return FSourceDir; }
    String Dest(const String& name) const { return String(DestDir) + "\\" + name; }
    // The state key (below HKEY_LOCAL_MACHINE) whose "Path" is this installer; empty when none.
    String StateKey() const;
    // The RunOnce values whose command names this installer.
    std::vector<String> RunOnceValues() const;
    // A record list of the product's uninstall entry.
    std::vector<String> Records(const String& list) const;
    // The calls and answers that the probe noted.
    std::vector<String> ProbeLog() const;
    // Waits until Condition holds, for at most Seconds.
    static bool WaitUntil(double seconds, const std::function<bool()>& condition);

private:
    String FLoaderDir;
    String FInstaller;
    std::unique_ptr<TTempDir> FDistribution;
    String FSourceDir;
    String FLog;
    TChildProcess FProcess;

    void RemoveLeftovers() const;
};

// Another process (the engine tests' holder) that holds a file open without sharing,
// as a running program holds its files, until it is released.
class TFileHolder {
public:
    explicit TFileHolder(const String& fileName);
    ~TFileHolder();
    TFileHolder(const TFileHolder&) = delete;
    TFileHolder& operator=(const TFileHolder&) = delete;
    // The file whose creation ends the holder.
    const String& StopFile() const { return FStopFile; }
    // Lets the file go and waits for the holder's end.
    void Release();

private:
    String FStopFile;
    TChildProcess FProcess;
};

// Reads a registry string value below HKEY_LOCAL_MACHINE; empty when missing.
String MachineString(const String& key, const String& name);
bool MachineKeyExists(const String& key);
