/*
 * Starts python3 programs as network peers and talks to them through files in a temporary
 * directory. A peer gets Unix paths as arguments and writes its port into a ready file, which the
 * constructor waits for, so a constructed peer has a known port. Session counts and received lines
 * also come back as files, polled from this side. The fixtures at the end set up the network units
 * around each test and can keep one server and its directory for a suite.
 */
#include "NetworkTestSupport.h"

#include "Exception.h"
#include "TChildProcess.h"
#include "TStrings.h"

#include <cstdlib>

String UnixPath(const String& windowsPath) {
    using TGetUnixName = char*(CDECL*)(const WCHAR*);
    // This export of kernel32 exists only under Wine, so a null result means real Windows.
    auto get = reinterpret_cast<TGetUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!get) throw Exception("the tests run under Wine only");
    // One wide character per byte is enough, and the extra one takes the terminator, which the
    // length -1 below converts too.
    std::vector<WCHAR> wide(windowsPath.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    char* unix = get(wide.data());
    if (!unix) throw Exception("no Unix path for " + windowsPath);
    String result = unix;
    // Wine allocates the name on the process heap, so it is freed there, after it has been copied.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

bool WaitFor(double seconds, const std::function<bool()>& condition) {
    // The unsigned difference stays right when the tick count wraps to zero.
    for (DWORD start = GetTickCount(); GetTickCount() - start < seconds * 1000;) {
        if (condition()) return true;
        Sleep(20);
    }
    // A last look, for a condition that came true during the final sleep.
    return condition();
}

String Noise(size_t size, uint32_t seed) {
    String bytes;
    bytes.reserve(size);
    for (uint32_t x = seed; bytes.size() < size;) {
        // Arithmetic modulo 2^32, of which the top byte is kept: the low bits of such a generator
        // repeat after short periods.
        x = x * 1664525u + 1013904223u;
        bytes += static_cast<char>(x >> 24);
    }
    return bytes;
}

uint16_t UnusedPort() {
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe == INVALID_SOCKET) throw Exception("no socket for a port");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    int length = sizeof a;
    // The port in the address is 0, so bind lets the system choose one and getsockname reads it
    // back.
    bool ok = bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              getsockname(probe, reinterpret_cast<sockaddr*>(&a), &length) == 0;
    closesocket(probe);
    if (!ok) throw Exception("no free port");
    return ntohs(a.sin_port);
}

// ---- python peers ---------------------------------------------------------------------

namespace {

String ScriptPath(const String& script) {
    const char* dir = std::getenv("TEST_DATA_DIR");
    if (!dir) throw Exception("TEST_DATA_DIR is not set");
    return String(dir) + "/" + script;
}

}  // namespace

TPythonPeer::TPythonPeer(const String& script, const std::vector<String>& args, const String& readyFile)
    : FStopFile(ExtractFilePath(readyFile) + "stop") {
    // -B: no byte-code caches written into the source tree.
    String command = "\"Z:\\usr\\bin\\python3\" -B " + TChildProcess::QuoteArgument(ScriptPath(script));
    for (const String& a : args) command += " " + TChildProcess::QuoteArgument(a);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a writable, null-terminated command line, hence the copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        RaiseLastWin32Error("start " + script);
    // A Unix program's handles tell nothing about it; the stop file ends it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!WaitFor(30, [&] { return FileExists(readyFile); })) {
        // The destructor does not run when the constructor throws, so the peer is told to stop
        // here.
        Stop();
        throw Exception(script + " did not start: " + command);
    }
    FPort = static_cast<uint16_t>(StrToInt(Trim(ReadTextFile(readyFile))));
}

// Also called from the destructor, so no exception may leave it.
void TPythonPeer::Stop() {
    try {
        WriteTextFile(FStopFile, "");
    } catch (...) {
        // The peer also ends when its directory goes.
    }
}

TPythonPeer::~TPythonPeer() { Stop(); }

TFTPServer::TFTPServer(const String& root, const String& user, const String& password, int idleSeconds) {
    String ready = FWork.File("port");
    std::vector<String> args{UnixPath(root), UnixPath(ready), user, password};
    if (idleSeconds > 0) args.push_back(IntToStr(idleSeconds));
    // FPeer is declared after FWork and so destroyed first: its stop file is written while the
    // directory still exists.
    FPeer = std::make_unique<TPythonPeer>("ftpserver.py", args, ready);
}

int TFTPServer::SessionsEnded() const {
    // No file yet counts as no session ended; after that, each line of it counts as one.
    if (!FileExists(FWork.File("sessions"))) return 0;
    TStringList lines;
    lines.SetText(ReadTextFile(FWork.File("sessions")));
    return lines.Count();
}

TScriptedServer::TScriptedServer(const std::vector<String>& script) {
    String text;
    for (const String& s : script) text += s + "\n";
    WriteTextFile(FWork.File("script"), text);
    String ready = FWork.File("port");
    // Created before the peer starts, so that Received can read the log at any time.
    WriteTextFile(FWork.File("log"), "");
    FPeer = std::make_unique<TPythonPeer>(
        "scriptedserver.py",
        std::vector<String>{UnixPath(FWork.File("script")), UnixPath(ready), UnixPath(FWork.File("log"))}, ready);
}

std::vector<String> TScriptedServer::Received() {
    std::vector<String> lines;
    // Reads the whole log afresh at each look; the conversation is complete once the last line is
    // END, which is dropped from the result.
    auto read = [&] {
        TStringList list;
        list.SetText(ReadTextFile(FWork.File("log")));
        lines.clear();
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
        return !lines.empty() && lines.back() == "END";
    };
    if (!WaitFor(30, read)) throw Exception("the scripted peer did not end");
    lines.pop_back();
    return lines;
}

std::vector<String> LoginScript() {
    return {"send 220 Ready", "expect USER norvane", "send 331 Password required", "expect PASS",
            "send 230 Logged in", "expect TYPE I", "send 200 Binary"};
}

std::vector<String> Join(std::vector<String> a, const std::vector<String>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void TNetworkTest::SetUp() {
    TClasslibTest::SetUp();
    cmp_TNetInstallLocation_Initialize();
    // The cancel flag is global, so one test's cancellation would otherwise reach the next.
    GlobalFTPCancel = false;
}

void TNetworkTest::TearDown() {
    GlobalFTPCancel = false;
    cmp_TNetInstallLocation_Finalize();
    TClasslibTest::TearDown();
}

TTempDir* TServedSuite::Root = nullptr;
TFTPServer* TServedSuite::Server = nullptr;

void TServedSuite::StartServing(const String& user, const String& password,
                                const std::function<void(const TTempDir&)>& fill) {
    Root = new TTempDir("root");
    // The files are in place before the server starts.
    fill(*Root);
    Server = new TFTPServer(Root->Path(), user, password);
}

void TServedSuite::StopServing() {
    // The server goes before the directory it serves. The null pointers make a second call
    // harmless.
    delete Server;
    Server = nullptr;
    delete Root;
    Root = nullptr;
}
