// The shell tests' own Program Manager (fixtures/ProgmanServer.cpp) under a service
// name of this test run, clients that talk to it, and a shortcut whose kind of
// Windows is given by the test.
#pragma once

#include "E2ESupport.h"
#include "EngineTestSupport.h"
#include "routines_ComponentErrors.h"
#include "TChildProcess.h"
#include "cmp_TInstallShellLink.h"
#include "cmp_TProgramManager.h"

#include <functional>

// The Program Manager server, running while the object lives.
class TProgmanServer {
public:
    TProgmanServer();
    ~TProgmanServer();
    TProgmanServer(const TProgmanServer&) = delete;
    TProgmanServer& operator=(const TProgmanServer&) = delete;

    const String& Service() const { return FService; }
    // A client of this server (owned by the caller).
    TOwned<TProgramManager> Client() const;
    // Every command the server received, in order.
    std::vector<String> Commands() const;

private:
    String FService;
    TChildProcess FProcess;
};

// Makes GlobalProgramManager a client of the server while it lives.
class TGlobalProgramManagerSwap {
public:
    explicit TGlobalProgramManagerSwap(const TProgmanServer& server);
    ~TGlobalProgramManagerSwap();
    TGlobalProgramManagerSwap(const TGlobalProgramManagerSwap&) = delete;
    TGlobalProgramManagerSwap& operator=(const TGlobalProgramManagerSwap&) = delete;

private:
    TProgramManager* FSaved;
    TOwned<TProgramManager> FClient;
};

// A main-folder shortcut for which the test decides the kind of Windows.
class TTestMainLink : public TInstallMainLink {
    DECLARE_CLASS(TTestMainLink, TInstallMainLink)
public:
    TWindowsVersionKind Kind = wkWindows95;
    TWindowsVersionKind WindowsVersionKind() override { return Kind; }
    // Makes the link object in place of the shell when set.
    std::function<HRESULT(IShellLinkA**)> LinkFactory;
    HRESULT CreateLinkObject(IShellLinkA** link) override {
        return LinkFactory ? LinkFactory(link) : TInstallMainLink::CreateLinkObject(link);
    }
    // Sets properties as a stored configuration does: without the designer's rules.
    template <class F>
    void AsStored(F assign) {
        SetLoading();
        assign(*this);
        Loaded();
    }
};

// What a .lnk file holds, read back through the shell's link object.
struct TLinkContents {
    String Path, Arguments, WorkingDirectory, IconPath;
    int IconIndex = -1;
    WORD HotKey = 0;
};
TLinkContents ReadLink(const String& linkFile);

// An installation run with the shell units started, a main folder of a unique name
// under the Programs menu, removed again afterwards.
class TShellRunTest : public TInstallRunTest {
protected:
    void SetUp() override;
    void TearDown() override;
    TMainLinkGroup* Folder = nullptr;
    String FolderName;
    // The folder's directory under the Programs menu.
    String FolderDir() const;
};
