#include "EngineTestSupport.h"

#include "Exception.h"
#include "TStream.h"
#include "cmp_TVersion.h"
#include "routines_Registry.h"

#include <cstdlib>

// The last argument is the function that publishes properties. TRecordingDialog passes its own so
// that form descriptions can set its Container; the other three classes add no properties and pass
// nullptr.
IMPLEMENT_COMPONENT(TRecordingDialog, TInstallObject, &TRecordingDialog::Publish)
IMPLEMENT_COMPONENT(TTestLocation, TNetInstallLocation, nullptr)
IMPLEMENT_COMPONENT(TTestRoot, TDataModule, nullptr)
IMPLEMENT_COMPONENT(TTestFileGroup, TInstallFileGroup, nullptr)

String EngineFixture(const String& fileName) {
    // With TEST_BUILD_DIR=/work/build and the file x.exe the result is
    // Z:\work\build\tests\engine\fixtures\x.exe. Without the variable the path starts at the
    // current directory, as .\tests\engine\fixtures\x.exe.
    const char* build = std::getenv("TEST_BUILD_DIR");
    String dir = build ? build : ".";
    // The drive must be added while the first character is still a forward slash, because the loop
    // below turns that slash into a backslash and this test would then miss it.
    if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;
    for (char& c : dir)
        if (c == '/') c = '\\';
    return dir + "\\tests\\engine\\fixtures\\" + fileName;
}

// ---- TRecordingDialog ----------------------------------------------------------------

void TRecordingDialog::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = false;
}

// Codes and Senders grow together, so equal indexes describe the same call. The hook runs last and
// therefore already finds its own call recorded. For a dialog D, code -995 is logged as "D:-995".
// Log may be null; the vectors are filled regardless.
void TRecordingDialog::Call(TInstallContainer* sender, int componentCall, TObject* po) {
    Codes.push_back(componentCall);
    Senders.push_back(sender);
    if (Log) Log->push_back(Name() + ":" + IntToStr(componentCall));
    if (OnCallHook) OnCallHook(sender, componentCall, po);
}

void TRecordingDialog::Publish(TPropertyTable& table) {
    TPublisher<TRecordingDialog> p(table);
    p.Reference<TInstallContainer>("Container", &TRecordingDialog::Container, &TRecordingDialog::SetContainer);
}

// ---- TTestLocation --------------------------------------------------------------------

void TTestLocation::GetFile(const String& remoteName, const String& localName) {
    // The request is noted before Mode is looked at, so failed and cancelled downloads are
    // recorded too.
    Requests.push_back(remoteName + " -> " + localName);
    FLocalFile = localName;
    FTotal = 0;
    // Integer division rounds down: the default Content has 13 characters, so half is the first 6,
    // "archiv".
    String half = Content.substr(0, Content.size() / 2);
    switch (Mode) {
        case tmComplete:
            // The two reports carry amounts that add up to the whole, not a running total: 6 of
            // 13, then 7 of 13.
            Progress(LoginInformation()->Directory + "/" + remoteName, static_cast<int32_t>(half.size()),
                     static_cast<int32_t>(Content.size()));
            Progress(LoginInformation()->Directory + "/" + remoteName,
                     static_cast<int32_t>(Content.size() - half.size()), static_cast<int32_t>(Content.size()));
            WriteTextFile(localName, Content);
            return;
        case tmFailMidway:
            // The partial file is left on disk before the exception, so the caller meets both an
            // error and a truncated local file.
            WriteTextFile(localName, half);
            throw EInOutError("the connection was lost");
        case tmCancelMidway:
            WriteTextFile(localName, half);
            // A cancelled download returns normally. The global flag is what tells it apart from a
            // complete one, since the local file again holds just the first half.
            GlobalFTPCancel = true;
            return;
    }
}

// ---- TTestRoot ----------------------------------------------------------------------------

void TTestRoot::Create(TComponent* owner) {
    inherited::Create(owner);
    // Form descriptions refer to handlers by text, as in "OnBeforeProcess = GroupBeforeProcess",
    // so the strings here must match the names used there.
    PublishMethod("GroupBeforeProcess", &TTestRoot::GroupBeforeProcess);
    PublishMethod("GroupAfterProcess", &TTestRoot::GroupAfterProcess);
    PublishMethod("FileBeforeInstall", &TTestRoot::FileBeforeInstall);
    PublishMethod("FileAfterInstall", &TTestRoot::FileAfterInstall);
    PublishMethod("GrabbedCall", &TTestRoot::GrabbedCall);
}

// The handlers write one line per event into the shared Events list, which keeps the order across
// groups, files and grabbed calls. The wording, such as "before Outer" or "call -990 from Outer",
// is compared literally by tests.
void TTestRoot::GroupBeforeProcess(TInstallContainer* c) { Events.push_back("before " + c->Name()); }
void TTestRoot::GroupAfterProcess(TInstallContainer* c) { Events.push_back("after " + c->Name()); }
void TTestRoot::FileBeforeInstall(TCustomInstallFile* f) { Events.push_back("install " + f->Name()); }
void TTestRoot::FileAfterInstall(TCustomInstallFile* f) { Events.push_back("installed " + f->Name()); }
void TTestRoot::GrabbedCall(TInstallContainer* c, int code, TObject*) {
    Events.push_back("call " + IntToStr(code) + " from " + c->Name());
}

// ---- TEngineTest ----------------------------------------------------------------------------

void TEngineTest::SetUp() {
    // The globals are initialized and the classes registered before Root is constructed, so that
    // components made later, including those named in a form description, find both in place.
    cmp_TInstall_Initialize();
    cmp_GrabCall_Initialize();
    RegisterClass(TRecordingDialog::StaticClass());
    RegisterClass(TTestRoot::StaticClass());
    RegisterClass(TTestLocation::StaticClass());
    Root = Construct<TTestRoot>(nullptr);
}

void TEngineTest::TearDown() {
    // Root owns the test's components, so freeing it destroys them while the engine globals still
    // exist. The finalizers then run in the reverse order of SetUp.
    FreeAndNil(Root);
    cmp_GrabCall_Finalize();
    cmp_TInstall_Finalize();
}

TRecordingDialog* TEngineTest::Dialog(const String& name, TInstallContainer* container) {
    auto* dialog = Make<TRecordingDialog>(name, container);
    // Dialogs made here share the fixture's Log, so calls to several dialogs appear in one
    // sequence.
    dialog->Log = &Log;
    return dialog;
}

TInstall* TEngineTest::MakeInstall(const String& sourceDir) {
    // The component name is fixed, and tests can look the install up again as "Install1".
    auto* install = Make<TInstall>("Install1");
    install->SourceDirectory = sourceDir;
    return install;
}

// ---- registry ----------------------------------------------------------------------------

namespace {

// The Windows registry functions take a subkey path without a leading backslash, while keys such
// as StateKey carry one. "\SOFTWARE\X" becomes "SOFTWARE\X"; just one backslash is removed, and an
// empty key stays empty.
String Relative(const String& key) { return !key.empty() && key[0] == '\\' ? key.substr(1) : key; }

}  // namespace

bool RegValueExists(HKEY root, const String& key, const String& name) {
    HKEY k;
    if (RegOpenKeyExA(root, Relative(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    // No type or data is asked for, so a value counts as present whatever its type, size or
    // content. A missing key and a missing value both give false.
    LONG r = RegQueryValueExA(k, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

// Failures come back as the markers "<no key>" and "<no value>" so that a test can compare them
// like any text. A DWORD of 5 reads as "dword:5". Data of more than 4096 bytes makes the query
// fail and so reads as "<no value>".
String RegString(HKEY root, const String& key, const String& name) {
    HKEY k;
    if (RegOpenKeyExA(root, Relative(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    char buffer[4096];
    DWORD size = sizeof buffer, type = 0;
    LONG r = RegQueryValueExA(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS) return "<no value>";
    if (type == REG_DWORD) return "dword:" + IntToStr(*reinterpret_cast<DWORD*>(buffer));
    // A stored string usually counts its terminating zero: "abc" arrives with size 4 and is cut to
    // 3. At most one zero is dropped, and a string stored without one is kept whole.
    return String(buffer, size > 0 && buffer[size - 1] == '\0' ? size - 1 : size);
}

void DeleteRegTree(HKEY root, const String& key) {
    // A root other than HKEY_LOCAL_MACHINE is taken as the current user. Removing and re-adding
    // the backslash lets callers pass the key in either form.
    DeleteKeyTree(root == HKEY_LOCAL_MACHINE ? rkLocalMachine : rkCurrentUser, "\\" + Relative(key));
}

void DeleteRegValue(HKEY root, const String& key, const String& name) {
    HKEY k;
    // A key that cannot be opened is passed over silently, so the function also serves as cleanup
    // where nothing was written.
    if (RegOpenKeyExA(root, Relative(key).c_str(), 0, KEY_WRITE, &k) != ERROR_SUCCESS) return;
    RegDeleteValueA(k, name.c_str());
    RegCloseKey(k);
}

TPrivateRegistryRoot::TPrivateRegistryRoot(HKEY root) : FRoot(root) {
    FKeyName = "Software\\NorvaneTests\\" + UniqueName("root");
    // The private key is created under the real HKEY_CURRENT_USER, before the override below, even
    // when that is the root to be replaced.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, FKeyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FPrivate,
                        nullptr) != ERROR_SUCCESS)
        RaiseLastWin32Error("RegCreateKeyEx");
    LONG r = RegOverridePredefKey(root, FPrivate);
    if (r != ERROR_SUCCESS) RaiseWin32Error(static_cast<unsigned>(r), "RegOverridePredefKey");
}

TPrivateRegistryRoot::~TPrivateRegistryRoot() {
    // Passing null restores the normal meaning of the root. This must precede DeleteKeyTree, whose
    // path is relative to the real HKEY_CURRENT_USER; with the override still active the path
    // would be looked up inside the private key.
    RegOverridePredefKey(FRoot, nullptr);
    RegCloseKey(FPrivate);
    DeleteKeyTree(rkCurrentUser, "\\" + FKeyName);
}

void TPrivateRegistryRoot::Put(const String& key, const String& name, const String& value) {
    HKEY k;
    // RegCreateKeyEx also opens a key that already exists, so several values can be put under one
    // key by repeated calls. The path is passed on unchanged.
    if (RegCreateKeyExA(FPrivate, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        RaiseLastWin32Error("RegCreateKeyEx");
    // REG_SZ data should include its terminating zero, hence the extra byte.
    RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
}

// ---- files and archives ------------------------------------------------------------------

void SetFileDate(const String& fileName, int year, int month, int day, int hour, int minute) {
    TFileStream file(fileName, fmOpenWrite | fmShareDenyNone);
    if (!FileSetDate(file.Handle(), DateTimeToFileDate(EncodeDate(year, month, day) + EncodeTime(hour, minute, 0, 0))))
        RaiseLastWin32Error("SetFileTime " + fileName);
}

void MakeArchive(const String& archive, const std::vector<String>& sources) {
    TOwned<TNrvnCompress> writer(Construct<TNrvnCompress>(nullptr));
    writer->SetCompressedFile(archive);
    for (const String& s : sources) writer->FilesToProcess()->Add(s);
    writer->AddToArchive(lzcOverwrite);
}

void TInstallRunTest::SetUp() {
    // The base SetUp must run first, because MakeInstall and Make need Root. The directories,
    // product name and state key are then fixed before the install and group that refer to them.
    TEngineTest::SetUp();
    GlobalCompressor->Abort = false;
    Sources.clear();
    SourceDir = std::make_unique<TTempDir>("src");
    DestDir = std::make_unique<TTempDir>("dst");
    ProductName = UniqueName("NorvaneTestProduct");
    StateKey = "\\SOFTWARE\\NorvaneTests\\" + UniqueName("state");
    GlobalInstallKey = StateKey;
    Install = MakeInstall(SourceDir->Path());
    Install->Information()->ProductName = ProductName;
    Group = Make<TTestFileGroup>("Group", Install);
    Group->SetDestDirType(ddAbsolute);
    Group->SetDestDir(DestDir->Path());
}

void TInstallRunTest::TearDown() {
    // The components go first, while their files and keys still exist. The keys are removed next,
    // with ProductName still set because UninstallKey is built from it, and the directories last.
    TEngineTest::TearDown();
    DeleteRegTree(HKEY_LOCAL_MACHINE, UninstallKey());
    DeleteRegTree(HKEY_LOCAL_MACHINE, StateKey);
    DestDir.reset();
    SourceDir.reset();
}

String TInstallRunTest::Source(const String& name, const String& content, int year, int month, int day) {
    String path = SourceDir->File(name);
    WriteTextFile(path, content);
    SetFileDate(path, year, month, day);
    Sources.push_back(path);
    return path;
}

String TInstallRunTest::SourceFixture(const String& fixture, const String& name, int year, int month, int day) {
    String path = SourceDir->File(name);
    if (!CopyFileA(EngineFixture(fixture).c_str(), path.c_str(), FALSE)) RaiseLastWin32Error("copy " + fixture);
    // CopyFile carries over the fixture's own write time, so the wanted date has to be set after
    // the copy.
    SetFileDate(path, year, month, day);
    Sources.push_back(path);
    return path;
}

TInstallFile* TInstallRunTest::File(const String& name, TOverwriteType mode) {
    // Dots and blanks do not belong in a component name: "my file.txt" gives "F_my_file_txt".
    // Names that differ only in these characters, such as "a.b" and "a b", end up with the same
    // component name.
    String component = "F_" + StringReplaceAll(StringReplaceAll(name, ".", "_"), " ", "_");
    auto* file = Make<TInstallFile>(component, Group);
    file->SetIncludeFromDir(SourceDir->Path());
    file->SetFileName(name);
    file->OverwriteMode = mode;
    return file;
}

// Packs just the sources made up to this call, so it belongs after the last Source or
// SourceFixture.
void TInstallRunTest::BuildArchive() { MakeArchive(SourceDir->File("files.1"), Sources); }

String TInstallRunTest::UninstallKey() const { return UninstallKeyRoot + ProductName; }

// Entries holds the count as text, and the records are numbered from 1: "2" leads to File1 and
// File2. A missing key or count is recognized by the "<" of RegString's markers and gives an empty
// list. A gap in the numbering shows up as a "<no value>" element.
std::vector<String> TInstallRunTest::Records(const String& list) const {
    std::vector<String> records;
    String key = UninstallKey() + "\\" + list;
    String entries = RegString(HKEY_LOCAL_MACHINE, key, "Entries");
    if (entries[0] == '<') return records;
    for (int i = 1; i <= StrToInt(entries); ++i) records.push_back(RegString(HKEY_LOCAL_MACHINE, key, "File" + IntToStr(i)));
    return records;
}

// ---- files in use, delayed moves, small disks ------------------------------------------------

THolder::THolder(const String& fileName) {
    // Two marker files next to the held file carry the handshake: the constructor waits for the
    // ready file, and Release later writes the stop file. Unique names keep holders of the same
    // file apart.
    String ready = fileName + "." + UniqueName("ready");
    FStopFile = fileName + "." + UniqueName("stop");
    String command = "\"" + EngineFixture("engine_holder.exe") + "\" \"" + fileName + "\" \"" + ready + "\" \"" +
                     FStopFile + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcess takes the command line as a writable, zero-terminated buffer, so the string is
    // copied into a vector. The quotes around the four parts keep paths with blanks together.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        RaiseLastWin32Error("start the holder");
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
    // Polls for up to 300 × 20 ms, about 6 seconds. Returning before the ready file exists would
    // let a test run while the file is not yet held.
    for (int i = 0; i < 300 && !FileExists(ready); ++i) Sleep(20);
    if (!FileExists(ready)) throw Exception("the holder did not start");
    DeleteFileA(ready.c_str());
}

void THolder::Release() {
    // The null handle marks a holder that was already released, so an explicit Release followed by
    // the destructor does the work once.
    if (!FProcess) return;
    WriteTextFile(FStopFile, "");
    // The stop file has to stay until the process has ended or 30 seconds have passed; deleting it
    // sooner could hide it from the holder.
    WaitForSingleObject(FProcess, 30000);
    CloseHandle(FProcess);
    FProcess = nullptr;
    DeleteFileA(FStopFile.c_str());
}

THolder::~THolder() {
    // Release writes a file and may throw. An exception leaving a destructor would end the whole
    // test program, so it is swallowed here.
    try {
        Release();
    } catch (...) {
    }
}

namespace {

const wchar_t* const SessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const PendingValue = L"PendingFileRenameOperations";

std::vector<std::wstring> ReadPendingMoves() {
    std::vector<std::wstring> items;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return items;
    DWORD size = 0, type = 0;
    if (RegQueryValueExW(key, PendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0) {
        // The two extra zero characters guarantee that the scan below finds an end even if the
        // stored data is not terminated.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
        if (RegQueryValueExW(key, PendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS) {
            size_t count = size / sizeof(wchar_t);
            // Pairs of strings; an empty target means a deletion.
            size_t i = 0;
            while (i < count) {
                std::wstring item(&data[i]);
                i += item.size() + 1;
                items.push_back(item);
            }
        }
    }
    RegCloseKey(key);
    while (!items.empty() && items.back().empty() && items.size() % 2 == 1) items.pop_back();
    return items;
}

String Narrow(const std::wstring& w) {
    String s;
    // Characters outside ASCII become question marks, so paths compared through this function have
    // to be plain ASCII to match.
    for (wchar_t c : w) s += static_cast<char>(c < 128 ? c : '?');
    return s;
}

String NtPathOf(const String& path) { return "\\??\\" + path; }

}  // namespace

// Only the first string of each pair is compared, so a path that is merely a target is not found.
// A pending deletion has an empty target and gives the same result as no entry.
String PendingMoveTarget(const String& source) {
    std::vector<std::wstring> items = ReadPendingMoves();
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        if (SameText(Narrow(items[i]), NtPathOf(source))) {
            String target = Narrow(items[i + 1]);
            bool replace = !target.empty() && target[0] == '!';
            if (replace) target = target.substr(1);
            if (target.rfind("\\??\\", 0) == 0) target = target.substr(4);
            return (replace ? "!" : "") + target;
        }
    return String();
}

void ForgetPendingMove(const String& source) {
    std::vector<std::wstring> items = ReadPendingMoves();
    std::vector<wchar_t> data;
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        if (SameText(Narrow(items[i]), NtPathOf(source))) continue;
        // Source and target are copied together, an empty target as a lone zero, so that the
        // remaining strings keep their pairing.
        for (size_t j = i; j < i + 2; ++j) {
            data.insert(data.end(), items[j].begin(), items[j].end());
            data.push_back(L'\0');
        }
    }
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    // With no pairs left the value itself is removed; otherwise one more zero closes the list, as
    // REG_MULTI_SZ requires.
    if (data.empty()) {
        RegDeleteValueW(key, PendingValue);
    } else {
        data.push_back(L'\0');
        RegSetValueExW(key, PendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

std::vector<String> RunOnceValuesFor(const String& fileName) {
    std::vector<String> names;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return names;
    // RegEnumValue overwrites both sizes with the actual lengths, so they are set afresh for each
    // index. The loop ends at the first call that does not succeed, normally when the values run
    // out. The file name is matched as a case-sensitive substring of the data.
    for (DWORD i = 0;; ++i) {
        char name[512];
        DWORD nameSize = sizeof name;
        char data[2048];
        DWORD dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize) !=
            ERROR_SUCCESS)
            break;
        String value(data, dataSize > 0 && data[dataSize - 1] == '\0' ? dataSize - 1 : dataSize);
        if (value.find(fileName) != String::npos) names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

TSmallDisk::TSmallDisk() {
    const char* dir = std::getenv("ENGINE_SMALL_DISK");
    if (!dir) return;
    FPath = dir;
    if (!FPath.empty() && FPath[0] == '/') FPath = "Z:" + FPath;
    for (char& c : FPath)
        if (c == '/') c = '\\';
    ULARGE_INTEGER available{}, total{}, free{};
    // The limit of 1 MB is what keeps Empty from running on an ordinary disk if the variable
    // points there. A 64 KB file system has 65,536 bytes and passes. If the query fails, FReady
    // stays false and nothing is deleted.
    FReady = GetDiskFreeSpaceExA((FPath + "\\").c_str(), &available, &total, &free) && total.QuadPart <= 1024 * 1024;
    if (FReady) Empty();
}

TSmallDisk::~TSmallDisk() {
    if (FReady) Empty();
}

void TSmallDisk::Empty() {
    // DeleteFile does not remove directories, so tests should place plain files directly in FPath.
    for (const String& name : DirectoryNames(FPath)) DeleteFileA((FPath + "\\" + name).c_str());
}
