#include "InstallerTestSupport.h"

#include "Classlib.h"
#include "TApplication.h"
#include "routines_ComponentErrors.h"
#include "routines_LoaderMarker.h"

IMPLEMENT_COMPONENT(TTestInstall, TInstall, nullptr)
IMPLEMENT_COMPONENT(TFinishingGroup, TInstallFileGroup, nullptr)

void TTestInstall::BuildFromCommandLine() { Note("build"); }

void TTestInstall::CopyToDisk(const String& drive) { Note("todisk " + drive); }

// With RecordStartKinds set, only the choice of start is logged and nothing runs. Otherwise the
// inherited method does the real work.
void TTestInstall::FinishInstall() {
    if (RecordStartKinds) Note("finish");
    else inherited::FinishInstall();
}

void TTestInstall::Install() {
    if (RecordStartKinds) Note("install");
    else inherited::Install();
}

// SetLoading has to come first, so that Loaded finds the component in its loading state.
void TTestInstall::RunLoaded() {
    SetLoading();
    Loaded();
}

// Catches everything, user aborts included, and passes it to the application's handler, so a
// failed run does not end the test.
void TTestInstall::RunAsApplication() {
    try {
        Install();
    } catch (...) {
        Application->HandleException(this);
    }
}

void TFinishingGroup::FinishInstall() {
    FinishedIn = ExpandDestDir();
    if (Log) Log->push_back("finish " + Name() + (WatchedFile.empty() ? "" : ": " + ReadTextFile(WatchedFile)));
    if (Fails) throw IEInstall("%s could not finish", {Name()});
}

String MakeMarkedDirectory() {
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small, so
    // both count as errors.
    if (n == 0 || n >= sizeof buffer) RaiseLastWin32Error("GetTempPath");
    String dir = ExcludeTrailingBackslash(String(buffer, n)) + "\\" + UniqueName("loaded");
    if (!ForceDirectories(dir)) RaiseLastWin32Error("CreateDirectory " + dir);
    // Without this marker the installer is not taken for the loading program's copy, and no
    // clean-up is left pending.
    WriteTextFile(dir + "\\" + LoaderMarkerFileName, LoaderMarkerText);
    return dir;
}

void TInstallerTest::SetUp() {
    ClasslibStartup();
    TEngineTest::SetUp();
    // The private root must be in place before a test touches the registry, so its writes stay out
    // of the real machine keys.
    Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
    GlobalInstallKey.clear();
    GlobalRebootNeeded = false;
    NewInstaller();
    SourceDir = std::make_unique<TTempDir>("src");
}

void TInstallerTest::NewInstaller() {
    LoaderDir = MakeMarkedDirectory();
    // LoaderDir names just the latest directory. This list keeps the earlier ones of a test that
    // calls this repeatedly, so TearDown can remove them.
    FLoaderDirs.push_back(LoaderDir);
    Installer = LoaderDir + "\\install.exe";
    WriteTextFile(Installer, "the installer " + UniqueName("exe"));
}

void TInstallerTest::TearDown() {
    TEngineTest::TearDown();
    Machine.reset();
    GlobalInstallKey.clear();
    GlobalRebootNeeded = false;
    ClasslibShutdown();
    MSG msg;
    // Drops whatever is left in the queue, including a quit message that the next test would take
    // for its own.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    for (const String& dir : FLoaderDirs) RemoveTree(dir);
    FLoaderDirs.clear();
    SourceDir.reset();
}

TTestInstall* TInstallerTest::MakeTestInstall(TComponent* owner) {
    auto* install = Construct<TTestInstall>(owner ? owner : Root);
    install->SetName("Install1");
    install->FakeInstallerFile = Installer;
    install->Log = &Log;
    // The arguments have the form used with a loading program, with the source directory last.
    install->Args = {"install.exe", "*NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    return install;
}

void TInstallerTest::RecordEvents(TTestInstall* install) {
    // Builds a handler that keeps the pointer to its name, which is why it is given string
    // literals.
    auto note = [this](const char* name) { return [this, name](TObject*) { Log.push_back(name); }; };
    install->OnStartInstall = note("OnStartInstall");
    install->OnShowGoodInstall = note("OnShowGoodInstall");
    install->OnShowBadInstall = note("OnShowBadInstall");
    // The flag is left untouched here, so the run continues with its default decision.
    install->OnCleanup = [this](TCustomInstall*, bool&) { Log.push_back("OnCleanup"); };
    install->OnRebootWindows = [this](TCustomInstall*, bool&) { Log.push_back("OnRebootWindows"); };
    install->OnBeforeTerminateApp = [this](TCustomInstall*, bool&) { Log.push_back("OnBeforeTerminateApp"); };
}

bool TInstallerTest::QuitPosted() {
    MSG msg;
    // PM_REMOVE takes the message out, so one quit is reported once.
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

bool TInstallerTest::KeyExists(const String& key) {
    HKEY k;
    // RegOpenKeyExA expects a path relative to the root key, so a leading backslash is cut off.
    String relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, relative.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}
