/*
 * Supplies the shell tests with a Program Manager server in a process of its own, clients for it,
 * a reader for link files, and the fixture that makes a uniquely named program folder. A server
 * object starts its process under a unique service name and does not return from its constructor
 * until a client can connect. Clients are built with that name, and the swap object puts one of
 * them in the place of the global Program Manager. The fixture starts the shell unit before the
 * base class and ends it after.
 */
#include "ShellTestSupport.h"

#include "TDdeClientConv.h"
#include "Win.h"
#include "cmp_TUninstallEXE.h"
#include "routines_ShellFolders.h"

#include <objbase.h>
#include <shlobj.h>

IMPLEMENT_COMPONENT(TTestMainLink, TInstallMainLink, nullptr)

// ---- the server ----------------------------------------------------------------------------

TProgmanServer::TProgmanServer() : FService(UniqueName("NorvaneProgman")) {
    String program = BuildProgram("PROGMAN_SERVER_EXE");
    if (program.empty()) throw Exception("PROGMAN_SERVER_EXE is not set");
    FProcess.Start(program, {FService});
    // Ready once a client can open a link to it.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        TOwned<TProgramManager> probe = Client();
        try {
            probe->Connect();
            return;
        } catch (const EKRPMCannotOpen&) {
            // A server that has already ended will never answer, so there is no point in waiting
            // out the minute.
            if (!FProcess.Running()) break;
            Sleep(100);
        }
    }
    throw Exception("The Program Manager fixture did not start");
}

TProgmanServer::~TProgmanServer() {
    // A destructor must not throw, so errors on the way are swallowed. A server that did not get
    // the message or does not follow it is ended by force after the wait.
    try {
        TOwned<TDdeClientConv> conversation(Construct<TDdeClientConv>(nullptr));
        conversation->SetConnectMode(ddeManual);
        conversation->SetLink(FService, "PROGMAN");
        if (conversation->OpenLink()) conversation->ExecuteMacro("[Quit()]", false);
    } catch (...) {
    }
    if (!FProcess.Wait(30)) FProcess.Terminate();
}

TOwned<TProgramManager> TProgmanServer::Client() const {
    TOwned<TProgramManager> client(Construct<TProgramManager>(nullptr));
    client->ServiceName = FService;
    return client;
}

std::vector<String> TProgmanServer::Commands() const {
    TOwned<TProgramManager> client = Client();
    client->ReadGroup("Log");
    // Copied out, because the client that holds the lines is freed on return.
    std::vector<String> commands = client->GroupLines().Lines();
    return commands;
}

TGlobalProgramManagerSwap::TGlobalProgramManagerSwap(const TProgmanServer& server)
    : FSaved(GlobalProgramManager), FClient(server.Client()) {
    GlobalProgramManager = FClient.get();
}

// The body runs before FClient is destroyed, so the global never points to a freed client.
TGlobalProgramManagerSwap::~TGlobalProgramManagerSwap() { GlobalProgramManager = FSaved; }

// ---- links -----------------------------------------------------------------------------------

TLinkContents ReadLink(const String& linkFile) {
    TLinkContents contents;
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        throw Exception("no shell link object");
    IPersistFile* file = nullptr;
    // Stays a failure if the file interface cannot be had, so that case ends in the same exception
    // as a failed load.
    HRESULT loaded = E_FAIL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring wide(linkFile.begin(), linkFile.end());
        loaded = file->Load(wide.c_str(), STGM_READ);
        file->Release();
    }
    if (SUCCEEDED(loaded)) {
        char buffer[MAX_PATH] = {};
        // Compared with S_OK because GetPath reports a link without a path as S_FALSE, which
        // SUCCEEDED would accept.
        if (link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK) contents.Path = buffer;
        buffer[0] = 0;
        if (SUCCEEDED(link->GetArguments(buffer, MAX_PATH))) contents.Arguments = buffer;
        buffer[0] = 0;
        if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH))) contents.WorkingDirectory = buffer;
        buffer[0] = 0;
        int index = -1;
        if (SUCCEEDED(link->GetIconLocation(buffer, MAX_PATH, &index))) {
            contents.IconPath = buffer;
            contents.IconIndex = index;
        }
        link->GetHotkey(&contents.HotKey);
    }
    // Released before the throw, so a link that cannot be loaded does not leak the object.
    link->Release();
    if (FAILED(loaded)) throw Exception("cannot load the link " + linkFile);
    return contents;
}

// ---- the run ------------------------------------------------------------------------------------

void TShellRunTest::SetUp() {
    cmp_TInstallShellLink_Initialize();
    TInstallRunTest::SetUp();
    // Component text names classes, so the test's own class has to be registered before it can be
    // read.
    RegisterClass(TTestMainLink::StaticClass());
    FolderName = UniqueName("Norvane Shell Test");
    Folder = Make<TMainLinkGroup>("MainFolder1", Install);
    Folder->SetDestDir("\\" + FolderName);
}

void TShellRunTest::TearDown() {
    String dir = FolderDir();
    TInstallRunTest::TearDown();
    RemoveTree(dir);
    cmp_TInstallShellLink_Finalize();
}

String TShellRunTest::FolderDir() const { return GetProgramsDir() + "\\" + FolderName; }
