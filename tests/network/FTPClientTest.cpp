// The FTP client against a real server (pyftpdlib) in every transfer mode, and
// against a scripted peer for the replies a real server rarely gives.
#include "NetworkTestSupport.h"
#include "cmp_TNrvnFTP.h"
#include "routines_Exceptions.h"
#include "routines_WinSock.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

const char* const User = "norvane";
const char* const Secret = "s3cret-pass";

// Reads from the start whatever the current position is, and leaves the position at the end. An
// empty stream is not read at all.
String StreamText(TStream& stream) {
    String text(static_cast<size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    if (!text.empty()) stream.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

// One server and its folder serve the whole suite, while each test gets a new client and so starts
// without a login. A file uploaded by one test stays in the shared folder for later ones.
class FTPClient : public TServedSuite {
protected:
    static void SetUpTestSuite() {
        // Filled before the server starts, because the callback writes it into the folder that is
        // served.
        Big = Noise(100000);
        StartServing(User, Secret, [](const TTempDir& root) {
            WriteTextFile(root.File("big.bin"), Big);
            WriteTextFile(root.File("small.txt"), "small");
        });
    }
    static void TearDownTestSuite() { StopServing(); }
    void SetUp() override {
        TNetworkTest::SetUp();
        Client.reset(Construct<TNrvnFTP>(nullptr));
        Client->Hostname = "127.0.0.1";
        Client->Port = Server->Port();
        Client->Username = User;
        Client->Password = Secret;
    }
    void TearDown() override {
        // The client goes first, in the reverse order of SetUp, so that it closes its connection
        // before the base class cleans up.
        Client.reset();
        TNetworkTest::TearDown();
    }
    static String Big;
    TOwned<TNrvnFTP> Client;
};
String FTPClient::Big;

TEST_F(FTPClient, DownloadsInEveryMode) {
    struct TCase {
        bool Passive, Asynchronous;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    // Active mode listens on the server's port at this machine's own address: where
    // that address is the server's loopback one, the port is the server's own.
    const bool activeWorks = GetLocalAddress() != inet_addr("127.0.0.1");
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.Passive ? "passive" : "active") + (c.Asynchronous ? " asynchronous" : " synchronous"));
        if (!c.Passive && !activeWorks) {
            std::cout << "active mode not tried: this machine's own address is 127.0.0.1\n";
            continue;
        }
        Client->Passive = c.Passive;
        Client->Asynchronous = c.Asynchronous;
        int64_t received = 0;
        int completions = 0;
        // Both handlers refer to locals of this pass, so the transfers have to finish within it.
        // The next pass sets new handlers before it downloads.
        Client->OnDataReceived = [&](TObject*, TFTPMode mode, int32_t bytes) {
            EXPECT_EQ(fmDownload, mode);
            if (bytes > 0) received += bytes;
        };
        Client->OnActionComplete = [&](TObject*, TFTPMode mode) {
            EXPECT_EQ(fmDownload, mode);
            ++completions;
        };
        Client->URI = "/big.bin";
        Client->Download();
        EXPECT_EQ(Big, StreamText(Client->Stream()));
        EXPECT_EQ(static_cast<int32_t>(Big.size()), Client->Size());
        // Checked before the second download, which runs through the same handlers and would raise
        // the count from 100000 to 100005 bytes and the completions to two.
        EXPECT_EQ(static_cast<int64_t>(Big.size()), received);
        EXPECT_EQ(1, completions);
        EXPECT_FALSE(Client->Busy());
        // The data connection ends with its transfer, while the control connection stays open for
        // the next file.
        EXPECT_EQ(INVALID_SOCKET, Client->DataSocket());
        // The next transfer goes over the same login.
        Client->URI = "/small.txt";
        Client->Download();
        EXPECT_EQ("small", StreamText(Client->Stream()));
        // Ends the login so that the next mode starts from a new connection.
        Client->Close();
        EXPECT_FALSE(Client->Connected());
    }
}

TEST_F(FTPClient, UploadsAndListsADirectory) {
    for (bool asynchronous : {false, true}) {
        SCOPED_TRACE(asynchronous ? "asynchronous" : "synchronous");
        Client->Asynchronous = asynchronous;
        String name = asynchronous ? "up-async.bin" : "up-sync.bin";
        String data = Noise(50000, asynchronous ? 7 : 8);
        // The second pass would otherwise find the bytes of the first upload still in the stream.
        Client->Stream().Clear();
        Client->Stream().WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
        Client->URI = "/" + name;
        // The write above leaves the position at the end of the stream, so Upload has to send from
        // the beginning for the file to match.
        Client->Upload();
        EXPECT_FALSE(Client->Busy());
        // Read straight from the server's folder, so a download cannot hide an upload that went
        // wrong.
        EXPECT_EQ(data, ReadTextFile(Root->File(name)));
        Client->GetDir("/");
        String listing = Client->Listing()->Text();
        // The layout of a listing line depends on the server, so just the names are looked for.
        EXPECT_NE(String::npos, listing.find("big.bin")) << listing;
        EXPECT_NE(String::npos, listing.find(name)) << listing;
        Client->Close();
    }
}

TEST_F(FTPClient, ExecuteRunsTheModeBetweenLoginAndLogout) {
    Client->Mode = fmDownload;
    Client->URI = "/small.txt";
    // Execute opens the connection, runs the chosen mode and closes again, which is why the second
    // call below works without an Open.
    Client->Execute();
    EXPECT_EQ("small", StreamText(Client->Stream()));
    EXPECT_FALSE(Client->Connected());
    Client->Mode = fmGetDir;
    Client->Execute();
    EXPECT_NE(String::npos, Client->Listing()->Text().find("small.txt"));
}

TEST_F(FTPClient, AnEmptyURILogsInAndDoesNothingMore) {
    // A real download replaces what the stream holds. The text put in here shows that an empty URI
    // returns before that happens.
    Client->Stream().WriteBuffer("kept", 4);
    Client->URI = "";
    Client->Download();
    EXPECT_TRUE(Client->Connected());
    EXPECT_EQ("kept", StreamText(Client->Stream()));
}

TEST_F(FTPClient, AMissingFileRaisesTheServersReply) {
    Client->URI = "/missing.bin";
    try {
        Client->Download();
        ADD_FAILURE() << "a missing file was downloaded";
    } catch (const ENrvnFTPCode& e) {
        EXPECT_EQ(550, e.Code());
        // The exception carries the server's text without the code, the same text the client keeps
        // as its last reply.
        EXPECT_EQ(Client->ReplyText(), String(e.Message()));
    }
    // The connection serves the next file.
    Client->URI = "/small.txt";
    Client->Download();
    EXPECT_EQ("small", StreamText(Client->Stream()));
}

TEST_F(FTPClient, ARefusedPasswordNamesTheUserOnly) {
    Client->Password = "wrong-pass";
    try {
        Client->Open();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const ENrvnFTPLogin_Password& e) {
        // The message is the bare user name, so a password cannot end up in a log or a dialog
        // through it.
        EXPECT_EQ(User, String(e.Message()));
    }
}

TEST_F(FTPClient, ACancelledDownloadStaysBusy) {
    Client->OnDataReceived = [](TObject*, TFTPMode, int32_t) { GlobalFTPCancel = true; };
    Client->URI = "/big.bin";
    // Cancelling is no error: Download returns normally with part of the file. The client stays
    // busy because the transfer was not brought to its end, and it refuses further work until it
    // is closed.
    Client->Download();
    EXPECT_TRUE(Client->Busy());
    EXPECT_LT(Client->Stream().Size(), static_cast<int64_t>(Big.size()));
    try {
        Client->Download();
        ADD_FAILURE() << "a busy client downloaded";
    } catch (const ENrvnFTPBusy& e) {
        EXPECT_EQ("Could not perform operation Download because the remote site was busy", String(e.Message()));
    }
    Client->Close();
    EXPECT_FALSE(Client->Connected());
}

// The last two numbers are the high and low byte of the port: 4,1 gives 4 * 256 + 1 = 1025, and
// 195,80 gives 195 * 256 + 80 = 50000. A reply is rejected when the parentheses are missing, when
// there are fewer than six numbers, or when one does not fit a byte, such as 300.
TEST_F(FTPClient, APassiveReplyGivesAddressAndPort) {
    struct TCase {
        const char* Text;
        bool Ok;
        const char* Address;
        uint16_t Port;
    } cases[] = {
        {"Entering Passive Mode (192,168,0,5,4,1)", true, "192.168.0.5", 1025},
        {"Entering Passive Mode (127,0,0,1,195,80).", true, "127.0.0.1", 50000},
        {"=127,0,0,1,1,2", false, "", 0},
        {"Entering Passive Mode (127,0,0,1)", false, "", 0},
        {"Entering Passive Mode (127,0,0,1,300,1)", false, "", 0},
    };
    for (const TCase& c : cases) {
        uint32_t address = 0;
        uint16_t port = 0;
        EXPECT_EQ(c.Ok, TNrvnFTP::ParsePassiveReply(c.Text, address, port)) << c.Text;
        // After a rejected reply the two outputs have no agreed value, so they are not looked at.
        if (!c.Ok) continue;
        EXPECT_EQ(inet_addr(c.Address), address) << c.Text;
        EXPECT_EQ(c.Port, port) << c.Text;
    }
}

// ---- scripted peers ----------------------------------------------------------------

std::vector<String> Script(std::vector<String> lines) {
    // Puts the login exchange in front, so that a test lists just the lines that follow it.
    std::vector<String> script = LoginScript();
    script.insert(script.end(), lines.begin(), lines.end());
    return script;
}

class FTPPeer : public TNetworkTest {
protected:
    // The caller owns the client. Tests declare the peer first, so the client is destroyed while
    // the peer still exists and can take its closing commands.
    TOwned<TNrvnFTP> Client(const TScriptedServer& peer) {
        TOwned<TNrvnFTP> client(Construct<TNrvnFTP>(nullptr));
        client->Hostname = "127.0.0.1";
        client->Port = peer.Port();
        client->Username = "norvane";
        client->Password = "pw";
        return client;
    }
};

TEST_F(FTPPeer, RepliesOfSeveralLinesAreReadToTheirLastLine) {
    // A reply whose code is followed by a dash goes on until a line with the same code and a
    // blank. The lines between may look like anything, so the greeting ends at "220 Ready".
    // Stopping earlier would make the client take a leftover line as the answer to USER.
    TScriptedServer peer({"send 220-Welcome", "send  a line that begins with a blank", "send More text-with-a-dash",
                          "send 220 Ready", "expect USER", "send 331-Password", "send 331 required", "expect PASS",
                          "send 230 Logged in", "expect TYPE I", "send 200 Binary"});
    auto client = Client(peer);
    client->Open();
    // The client keeps the last reply, here the one to TYPE I, which is the end of the login.
    EXPECT_EQ(200, client->ReplyCode());
    EXPECT_EQ("Binary", client->ReplyText());
    // Destroying the client sends QUIT, so this has to come before the peer's record is compared.
    client.reset();
    std::vector<String> expected{"USER norvane", "PASS ***", "TYPE I", "QUIT"};
    EXPECT_EQ(expected, peer.Received());
}

TEST_F(FTPPeer, AFailingSizeGivesSizeZeroAndThePassiveAddressIsTheServers) {
    // The reply names another host: the data still comes from the server.
    TScriptedServer peer(Script({"expect SIZE /f.1", "send 500 Unknown command", "expect TYPE I", "send 200 Binary",
                                 "expect PASV", "pasv 10.1.2.3", "expect RETR /f.1", "send 150 Opening",
                                 "data hello", "send 226 Done"}));
    auto client = Client(peer);
    client->URI = "/f.1";
    client->Download();
    // A server that does not know SIZE is no reason to fail. The size is reported as zero and the
    // file is still fetched to the end.
    EXPECT_EQ(0, client->Size());
    EXPECT_EQ("hello", StreamText(client->Stream()));
    EXPECT_FALSE(client->Busy());
}

TEST_F(FTPPeer, ErrorRepliesRaiseTheirCodeAndText) {
    // The first two cases are refused by the server, and its code and text must reach the caller.
    // In the third, the five bytes announced by SIZE do arrive, but the final reply does not. The
    // client then reports 999 with an empty text, so a complete byte count alone is not taken as
    // success.
    struct TCase {
        const char* Label;
        std::vector<String> Lines;
        int Code;
        const char* Text;
    } cases[] = {
        {"PASV refused", {"expect SIZE", "send 213 5", "expect TYPE I", "send 200 Binary", "expect PASV",
                          "send 500 No passive mode"}, 500, "No passive mode"},
        {"RETR refused", {"expect SIZE", "send 213 5", "expect TYPE I", "send 200 Binary", "expect PASV",
                          "pasv 127.0.0.1", "expect RETR", "send 550 No such file"}, 550, "No such file"},
        // The server goes away before its final reply: that is no success.
        {"early close", {"expect SIZE", "send 213 5", "expect TYPE I", "send 200 Binary", "expect PASV",
                         "pasv 127.0.0.1", "expect RETR", "send 150 Opening", "data hello", "close"}, 999, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TScriptedServer peer(Script(c.Lines));
        auto client = Client(peer);
        client->URI = "/f.1";
        try {
            client->Download();
            ADD_FAILURE() << "the download succeeded";
        } catch (const ENrvnFTPCode& e) {
            EXPECT_EQ(c.Code, e.Code());
            EXPECT_EQ(c.Text, String(e.Message()));
        }
    }
}

TEST_F(FTPPeer, AServerThatClosesAfterItsGreetingRefusesTheUser) {
    TScriptedServer peer({"send 220 Ready", "close"});
    auto client = Client(peer);
    // The greeting was fine, so the first command to go unanswered is USER, and the error is the
    // one for the user name.
    EXPECT_THROW(client->Open(), ENrvnFTPLogin_UserName);
}

TEST_F(FTPPeer, CloseAfterACancelSendsQuitWithoutAbortAndWaitsForNoReply) {
    // The script ends with the data and sends no final 226. A Close that waited for that reply
    // would not return in time, or at all.
    TScriptedServer peer(Script({"expect SIZE", "send 213 40000", "expect TYPE I", "send 200 Binary", "expect PASV",
                                 "pasv 127.0.0.1", "expect RETR", "send 150 Opening", "data " + String(40000, 'x')}));
    auto client = Client(peer);
    client->OnDataReceived = [](TObject*, TFTPMode, int32_t) { GlobalFTPCancel = true; };
    client->URI = "/f.1";
    client->Download();
    EXPECT_TRUE(client->Busy());
    client->Close();
    EXPECT_FALSE(client->Connected());
    std::vector<String> received = peer.Received();
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ("QUIT", received.back());
    for (const String& line : received) EXPECT_NE("ABOR", line);
}

TEST_F(FTPPeer, ActiveModeNamesTheLocalAddressAndPort) {
    // The peer refuses PORT, so no data connection is needed. The command has been recorded by
    // then, and that is what the test is about.
    TScriptedServer peer(Script({"expect SIZE", "send 213 5", "expect TYPE I", "send 200 Binary", "expect PORT",
                                 "send 500 Not now"}));
    auto client = Client(peer);
    client->Passive = false;
    client->URI = "/f.1";
    EXPECT_THROW(client->Download(), ENrvnFTPCode);
    client.reset();
    uint32_t local = GetLocalAddress();
    // The address is held in network byte order, so its bytes in memory are already in the order
    // the command names them.
    const auto* b = reinterpret_cast<const uint8_t*>(&local);
    // The port is the peer's own, split into high and low byte: 50000 would be sent as 195,80.
    String expected = Format("PORT %d,%d,%d,%d,%d,%d", {b[0], b[1], b[2], b[3], peer.Port() / 256, peer.Port() % 256});
    std::vector<String> received = peer.Received();
    EXPECT_NE(received.end(), std::find(received.begin(), received.end(), expected));
}

}  // namespace
