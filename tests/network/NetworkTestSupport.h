// The peers of the network tests, each a python3 program on 127.0.0.1 at a free
// port of its own: a real FTP server (pyftpdlib) and a scripted peer for protocol
// faults. Each starts with its object and ends with it (a stop file beside its
// ready file); and the fixture that gives every test fresh units.
#pragma once

#include "TClasslibTest.h"
#include "TestSupport.h"
#include "cmp_TNetInstallLocation.h"

#include <functional>
#include <memory>
#include <vector>

// The Unix path of a Windows path of the prefix (what the python programs open).
String UnixPath(const String& windowsPath);
// Waits until Condition holds, for at most Seconds.
bool WaitFor(double seconds, const std::function<bool()>& condition);
// A port of 127.0.0.1 that nothing listens on: taken from the system and given back.
uint16_t UnusedPort();
// Bytes that do not compress, the same in every run.
String Noise(size_t size, uint32_t seed = 2024);

class TPythonPeer {
public:
    // Script: a file of tests/network; Args follow it.
    TPythonPeer(const String& script, const std::vector<String>& args, const String& readyFile);
    ~TPythonPeer();
    TPythonPeer(const TPythonPeer&) = delete;
    TPythonPeer& operator=(const TPythonPeer&) = delete;
    uint16_t Port() const { return FPort; }

private:
    String FStopFile;
    uint16_t FPort = 0;
    void Stop();
};

// pyftpdlib serving Root to User (with Password) and to anonymous logins; with
// IdleSeconds, it closes a session idle that long.
class TFTPServer {
public:
    TFTPServer(const String& root, const String& user, const String& password, int idleSeconds = 0);
    uint16_t Port() const { return FPeer->Port(); }
    // The sessions that have ended so far, by either side.
    int SessionsEnded() const;

private:
    TTempDir FWork{"ftp"};
    std::unique_ptr<TPythonPeer> FPeer;
};

// One client's conversation played from a script (see scriptedserver.py).
class TScriptedServer {
public:
    explicit TScriptedServer(const std::vector<String>& script);
    uint16_t Port() const { return FPeer->Port(); }
    // The lines the client sent, once the client has closed the connection.
    std::vector<String> Received();

private:
    TTempDir FWork{"peer"};
    std::unique_ptr<TPythonPeer> FPeer;
};

// The script lines of a login as user "norvane".
std::vector<String> LoginScript();
// The lines of A followed by those of B.
std::vector<String> Join(std::vector<String> a, const std::vector<String>& b);

class TNetworkTest : public TClasslibTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A test suite whose directory a real FTP server serves to one user for the whole
// suite; Fill puts the suite's files into the directory first.
class TServedSuite : public TNetworkTest {
protected:
    static void StartServing(const String& user, const String& password,
                             const std::function<void(const TTempDir&)>& fill);
    static void StopServing();
    static TTempDir* Root;
    static TFTPServer* Server;
};
