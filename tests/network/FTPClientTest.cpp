// The FTP client against a real server (pyftpdlib) in every transfer mode, and
// against a scripted peer for the replies a real server rarely gives: failures and
// the client's state after them, the login's rules, active mode's listener, waits
// that end, and replies without end.
#include "NetworkTestSupport.h"
#include "TUtilityWindow.h"
#include "cmp_TNrvnFTP.h"
#include "routines_Exceptions.h"
#include "routines_WinSock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The real server is started with this account, and each client of the FTPClient suite logs in
// with it. The scripted peers further down do not use it: their clients carry literals of their
// own.
const char* const User = "norvane";
const char* const Secret = "s3cret-pass";

// Returns the whole content wherever the last read or write left the position, and leaves the
// position at the end. An empty stream gives an empty string without a call to ReadBuffer. The
// size is cast to int32_t, so this is meant for streams below 2 GB.
String StreamText(TStream& stream) {
    String text(static_cast<size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    if (!text.empty()) stream.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

// Compares whole lines, not parts of them: "PORT" is not found in a list that holds "PORT
// 127,0,0,1,4,1".
bool Contains(const std::vector<String>& lines, const String& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A disk that is full: every write fails.
class TFullStream : public TMemoryStream {
public:
    // The error comes from the first block that the client tries to store, so it is raised deep
    // inside the client's receiving code and not in the test's own.
    int32_t Write(const void*, int32_t) override { throw EWriteError("The disk is full"); }
};

class FTPClient : public TServedSuite {
protected:
    // Runs once for the suite. Big is filled first because the callback writes it into the
    // server's root. All tests share that root, so a file that one test uploads is still there for
    // the next one.
    static void SetUpTestSuite() {
        Big = Noise(100000);
        StartServing(User, Secret, [](const TTempDir& root) {
            WriteTextFile(root.File("big.bin"), Big);
            WriteTextFile(root.File("small.txt"), "small");
        });
    }
    static void TearDownTestSuite() { StopServing(); }
    // Each test gets a new client that is set up but not connected: the first Open, Download,
    // Upload or GetDir logs in. A test may therefore still change the mode, the password or the
    // handlers before anything is sent.
    void SetUp() override {
        TNetworkTest::SetUp();
        Client.reset(Construct<TNrvnFTP>(nullptr));
        Client->Hostname = "127.0.0.1";
        Client->Port = Server->Port();
        Client->Username = User;
        Client->Password = Secret;
    }
    // The client goes before the base class cleans up, in the reverse order of SetUp. The server
    // is still running then, as it belongs to the suite.
    void TearDown() override {
        Client.reset();
        TNetworkTest::TearDown();
    }
    static String Big;
    TOwned<TNrvnFTP> Client;
};
String FTPClient::Big;

// One client passes through the four combinations of passive or active and synchronous or
// asynchronous. Download returns only when the transfer is over in the asynchronous mode too,
// which is why the checks can follow it without a wait.
TEST_F(FTPClient, DownloadsInEveryMode) {
    struct TCase {
        bool Passive, Asynchronous;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.Passive ? "passive" : "active") + (c.Asynchronous ? " asynchronous" : " synchronous"));
        Client->Passive = c.Passive;
        Client->Asynchronous = c.Asynchronous;
        // Both counters belong to one round. The handlers hold references to them, so they are
        // assigned anew in each round before the transfer starts.
        int64_t received = 0;
        int completions = 0;
        Client->OnDataReceived = [&](TObject*, TFTPMode mode, int32_t bytes) {
            EXPECT_EQ(fmDownload, mode);
            // A notification with 0 bytes is allowed, a negative count is not. The sum must come
            // to exactly 100000, so no block may be left out or reported twice.
            EXPECT_GE(bytes, 0);
            received += bytes;
        };
        Client->OnActionComplete = [&](TObject*, TFTPMode mode) {
            EXPECT_EQ(fmDownload, mode);
            ++completions;
        };
        Client->URI = "/big.bin";
        Client->Download();
        EXPECT_EQ(Big, StreamText(Client->Stream()));
        EXPECT_EQ(static_cast<int32_t>(Big.size()), Client->Size());
        // The counters are checked before the second download of the round: the handlers stay
        // assigned, so small.txt would raise received to 100005 and completions to 2.
        EXPECT_EQ(static_cast<int64_t>(Big.size()), received);
        EXPECT_EQ(1, completions);
        EXPECT_FALSE(Client->Busy());
        EXPECT_EQ(INVALID_SOCKET, Client->DataSocket());
        // The next transfer goes over the same login.
        Client->URI = "/small.txt";
        Client->Download();
        EXPECT_EQ("small", StreamText(Client->Stream()));
        // Closing ends the round's login, so the next combination begins with a connection of its
        // own instead of inheriting the state of the last one.
        Client->Close();
        EXPECT_FALSE(Client->Connected());
    }
}

TEST_F(FTPClient, UploadsAndListsADirectory) {
    for (bool asynchronous : {false, true}) {
        SCOPED_TRACE(asynchronous ? "asynchronous" : "synchronous");
        Client->Asynchronous = asynchronous;
        // Each round has its own file name and its own data. With a shared name the asynchronous
        // round could pass on the file that the synchronous one had left on the server.
        String name = asynchronous ? "up-async.bin" : "up-sync.bin";
        String data = Noise(50000, asynchronous ? 7 : 8);
        // The client's stream is also the source of an upload. It is cleared first so that the
        // second round does not start with the 50000 bytes of the first. After WriteBuffer the
        // position is at the end, yet the whole data must arrive: Upload does not depend on the
        // position that it finds.
        Client->Stream().Clear();
        Client->Stream().WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
        Client->URI = "/" + name;
        Client->Upload();
        EXPECT_FALSE(Client->Busy());
        EXPECT_EQ(data, ReadTextFile(Root->File(name)));
        Client->GetDir("/");
        // The listing is searched and not compared as a whole, since its layout is the server's
        // and the shared root may hold files of other tests.
        String listing = Client->Listing()->Text();
        EXPECT_NE(String::npos, listing.find("big.bin")) << listing;
        EXPECT_NE(String::npos, listing.find(name)) << listing;
        Client->Close();
    }
}

// Execute logs in, runs the operation that Mode names and logs out. The results stay readable
// after the logout, and a second Execute on the same object logs in again.
TEST_F(FTPClient, ExecuteRunsTheModeBetweenLoginAndLogout) {
    Client->Mode = fmDownload;
    Client->URI = "/small.txt";
    Client->Execute();
    EXPECT_EQ("small", StreamText(Client->Stream()));
    EXPECT_FALSE(Client->Connected());
    Client->Mode = fmGetDir;
    Client->Execute();
    EXPECT_NE(String::npos, Client->Listing()->Text().find("small.txt"));
}

TEST_F(FTPClient, AnEmptyURILogsInAndDoesNothingMore) {
    // These bytes are there to show that an empty URI ends the download before the stream is
    // emptied. A download that runs replaces the old content, as the two transfers of the mode
    // test show.
    Client->Stream().WriteBuffer("kept", 4);
    Client->URI = "";
    Client->Download();
    EXPECT_TRUE(Client->Connected());
    EXPECT_EQ("kept", StreamText(Client->Stream()));
}

TEST_F(FTPClient, AMissingFileRaisesTheServersReplyAndTheLoginServesTheNextFile) {
    Client->URI = "/missing.bin";
    try {
        Client->Download();
        ADD_FAILURE() << "a missing file was downloaded";
    } catch (const ENrvnFTPCode& e) {
        EXPECT_EQ(550, e.Code());
        // The message is the server's text without the code, which is kept apart in Code().
        // ReplyText still holds the failing reply, so no further command may have been sent
        // between the failure and this check.
        EXPECT_EQ(Client->ReplyText(), String(e.Message()));
    }
    EXPECT_FALSE(Client->Busy());
    EXPECT_EQ(INVALID_SOCKET, Client->DataSocket());
    // A 550 is an orderly answer: both sides know where the conversation stands, so the login is
    // kept. Compare the cancelled download below, which gives the login up.
    EXPECT_TRUE(Client->Connected());
    Client->URI = "/small.txt";
    Client->Download();
    EXPECT_EQ("small", StreamText(Client->Stream()));
}

TEST_F(FTPClient, ARefusedPasswordNamesTheUserOnlyAndLeavesTheClientLoggedOut) {
    Client->Password = "wrong-pass";
    try {
        Client->Open();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const ENrvnFTPLogin_Password& e) {
        // The message is the bare user name. Code that builds a text for the user from it adds its
        // own words, and the password cannot turn up there.
        EXPECT_EQ(User, String(e.Message()));
    }
    EXPECT_FALSE(Client->Connected());
}

TEST_F(FTPClient, ACancelledDownloadEndsAtOnceAndLeavesAUsableClient) {
    // The flag is global and stays set until someone clears it. Setting it in the first
    // notification stops the transfer while most of the 100000 bytes are still to come.
    Client->OnDataReceived = [](TObject*, TFTPMode, int32_t) { GlobalFTPCancel = true; };
    Client->URI = "/big.bin";
    EXPECT_THROW(Client->Download(), EKRUserAbort);
    EXPECT_FALSE(Client->Busy());
    EXPECT_FALSE(Client->Connected());
    EXPECT_EQ(INVALID_SOCKET, Client->DataSocket());
    // Less than the whole file, but not necessarily nothing: the blocks stored before the cancel
    // may remain in the stream.
    EXPECT_LT(Client->Stream().Size(), static_cast<int64_t>(Big.size()));
    // Both steps are needed before the client is used again. With the flag still set the next
    // download would be cancelled too, and with the handler still assigned its first block would
    // set the flag once more.
    GlobalFTPCancel = false;
    Client->OnDataReceived.Clear();
    Client->Download();
    EXPECT_EQ(Big, StreamText(Client->Stream()));
}

// A notification that cannot store its data ends the transfer with that error,
// instead of reaching the application's handler while the transfer goes on.
TEST_F(FTPClient, AnErrorInsideANotificationEndsTheAsynchronousTransfer) {
    bool handled = false;
    // Catches an error that gets away into message handling. If the handler ran, the error would
    // have gone to the application and not to the caller of Download.
    Application->OnException = [&](TObject*, Exception&) { handled = true; };
    TFullStream full;
    Client->Asynchronous = true;
    // The client now stores into a stream that the test owns. The stream must live as long as the
    // client may use it, and full ends with this test, before TearDown destroys the client.
    Client->SetDataStream(&full);
    Client->URI = "/big.bin";
    try {
        Client->Download();
        ADD_FAILURE() << "the download went on after its data was lost";
    } catch (const EWriteError& e) {
        EXPECT_EQ("The disk is full", String(e.Message()));
    }
    EXPECT_FALSE(handled);
    EXPECT_FALSE(Client->Busy());
    // Passing nullptr returns the client to its own memory stream, which the next download fills.
    // Without this the download would fail on the full stream again.
    Client->SetDataStream(nullptr);
    Client->Download();
    EXPECT_EQ(Big, StreamText(Client->Stream()));
}

// The parser is static and needs no connection. The port is the fifth number times 256 plus the
// sixth: 4,1 gives 4 * 256 + 1 = 1025 and 195,80 gives 49920 + 80 = 50000. Text after the closing
// parenthesis does no harm. Refused are numbers without parentheses, four numbers instead of six,
// and a number above 255 such as 300.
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
        // The two output values count only after a success, so nothing is expected of them for a
        // refused reply.
        if (!c.Ok) continue;
        // The address is in network byte order, as inet_addr returns it, while the port is an
        // ordinary number in host order.
        EXPECT_EQ(inet_addr(c.Address), address) << c.Text;
        EXPECT_EQ(c.Port, port) << c.Text;
    }
}

// ---- scripted peers ----------------------------------------------------------------

std::vector<String> Script(const std::vector<String>& lines) { return Join(LoginScript(), lines); }

// The lines of a download of /f.1 in passive mode up to the transfer command's reply.
std::vector<String> RetrScript(const char* size = "213 5") {
    // The reply to SIZE has to fit the data that a test adds, because a completed download of
    // another length is an error: the default of 5 goes with "hello". Tests that abort the
    // transfer or end it with a failure reply may send any number of bytes.
    return {"expect SIZE /f.1", String("send ") + size, "expect TYPE I", "send 200 Binary", "expect PASV",
            "pasv 127.0.0.1", "expect RETR /f.1"};
}

// A download of /g.1 that succeeds, as the next request on the same connection.
std::vector<String> NextDownload() {
    // There are no login lines here, so a client that connected or logged in anew would not meet
    // this script. That is how the tests tell a kept login from a new one. The size 4 is the
    // length of "next".
    return {"expect SIZE /g.1", "send 213 4", "expect TYPE I", "send 200 Binary", "expect PASV",
            "pasv 127.0.0.1", "expect RETR /g.1", "send 150 Opening", "data next", "send 226 Done"};
}

class FTPPeer : public TNetworkTest {
protected:
    // The caller owns the client, which is not connected yet. Tests create the peer first and the
    // client after it, so the client is destroyed while its peer still exists.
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
    TScriptedServer peer({"send 220-Welcome", "send  a line that begins with a blank", "send More text-with-a-dash",
                          "send 220 Ready", "expect USER", "send 331-Password", "send 331 required", "expect PASS",
                          "send 230 Logged in", "expect TYPE I", "send 200 Binary"});
    auto client = Client(peer);
    client->Open();
    // The last reply read is the one to TYPE I, with which Open ends the login. Had one of the
    // lines in between been taken for the end of a reply, every later answer would be matched to
    // the wrong command.
    EXPECT_EQ(200, client->ReplyCode());
    EXPECT_EQ("Binary", client->ReplyText());
    // Destroying a connected client sends QUIT. The reset comes before Received so that this last
    // command is in the list. The peer records the password only as asterisks.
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
    // Size 0 stands for a size that is not known, and the check of the length is left out for it:
    // five bytes arrive against a Size of 0 and the download succeeds.
    EXPECT_EQ(0, client->Size());
    EXPECT_EQ("hello", StreamText(client->Stream()));
    EXPECT_FALSE(client->Busy());
}

TEST_F(FTPPeer, ARetrAnsweredAtOnceWithItsFinalReplyWaitsForNoOther) {
    TScriptedServer peer(Script(Join(RetrScript(), {"data hello", "send 226 Done", "expect QUIT", "send 221 Bye"})));
    auto client = Client(peer);
    client->URI = "/f.1";
    client->Download();
    EXPECT_EQ("hello", StreamText(client->Stream()));
    // Here Close does wait for an answer. Code 221 shows that it read the reply to its own QUIT; a
    // client that expected another reply after the 226 would still have been waiting in Download.
    client->Close();
    EXPECT_EQ(221, client->ReplyCode());
}

// Each failure is raised once its whole reply is read; the transfer is over (no data
// connection, not busy) and the same login serves the next file.
TEST_F(FTPPeer, AFailedTransferLeavesTheConversationReadyForTheNextFile) {
    struct TCase {
        const char* Label;
        std::vector<String> Lines;
        // A function for each case, because the cases differ in the method they call. GetDir takes
        // its path as an argument, so the listing case does not use the URI set in the loop.
        std::function<void(TNrvnFTP&)> Operation;
        int Code;
        // For a reply of several lines this is the text of the first line, without code and dash:
        // "550-No such file" gives "No such file".
        const char* Text;
    } cases[] = {
        {"a failure reply of several lines",
         Join(RetrScript(), {"send 550-No such file", "send 550-or directory here", "send 550 End"}),
         [](TNrvnFTP& c) { c.Download(); }, 550, "No such file"},
        {"426 after the data", Join(RetrScript(), {"send 150 Opening", "data hel", "send 426 Transfer aborted"}),
         [](TNrvnFTP& c) { c.Download(); }, 426, "Transfer aborted"},
        {"451 after the data", Join(RetrScript(), {"send 150 Opening", "data hel", "send 451 Local error"}),
         [](TNrvnFTP& c) { c.Download(); }, 451, "Local error"},
        {"PASV refused",
         {"expect SIZE", "send 213 5", "expect TYPE I", "send 200 Binary", "expect PASV", "send 500 No passive mode"},
         [](TNrvnFTP& c) { c.Download(); }, 500, "No passive mode"},
        {"upload refused", {"expect PASV", "pasv 127.0.0.1", "expect STOR /f.1", "send 553 Not allowed"},
         [](TNrvnFTP& c) { c.Upload(); }, 553, "Not allowed"},
        // A refused listing goes back to binary mode, as the next file needs it.
        {"listing refused",
         {"expect PASV", "pasv 127.0.0.1", "expect TYPE A", "send 200 ASCII", "expect LIST /d", "send 550 No such dir",
          "expect TYPE I", "send 200 Binary"},
         [](TNrvnFTP& c) { c.GetDir("/d"); }, 550, "No such dir"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // The failing transfer and the good one are in one script after a single login. A line of
        // the failed reply left unread would be taken for the answer to SIZE /g.1 and spoil the
        // second download.
        TScriptedServer peer(Script(Join(c.Lines, NextDownload())));
        auto client = Client(peer);
        client->URI = "/f.1";
        // Gives the upload case something to send. The other cases do not need it, and the final
        // download must replace it: the stream holds "next" alone, not "upnext".
        client->Stream().WriteBuffer("up", 2);
        try {
            c.Operation(*client);
            ADD_FAILURE() << "the operation succeeded";
        } catch (const ENrvnFTPCode& e) {
            EXPECT_EQ(c.Code, e.Code());
            EXPECT_EQ(c.Text, String(e.Message()));
        }
        EXPECT_FALSE(client->Busy());
        EXPECT_EQ(INVALID_SOCKET, client->DataSocket());
        EXPECT_TRUE(client->Connected());
        client->URI = "/g.1";
        client->Download();
        EXPECT_EQ("next", StreamText(client->Stream()));
    }
}

// A conversation that may be out of step is given up: the client is not connected,
// and the server was told goodbye without a wait for its answer.
TEST_F(FTPPeer, AFailureThatLeavesTheConversationInDoubtLogsOut) {
    // In the two cases about the size the server itself reports success with 226. The client
    // counts the five bytes of "hello" and finds them wrong against 100 and against 2.
    struct TCase {
        const char* Label;
        std::vector<String> Lines;
        bool ClosedError;  // else ENrvnFTPProtocol
    } cases[] = {
        {"the server closes before its final reply", Join(RetrScript(), {"send 150 Opening", "data hello", "close"}),
         true},
        {"fewer bytes than SIZE", Join(RetrScript("213 100"), {"send 150 Opening", "data hello", "send 226 Done"}),
         false},
        {"more bytes than SIZE", Join(RetrScript("213 2"), {"send 150 Opening", "data hello", "send 226 Done"}),
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TScriptedServer peer(Script(c.Lines));
        auto client = Client(peer);
        int completions = 0;
        client->OnActionComplete = [&](TObject*, TFTPMode) { ++completions; };
        client->URI = "/f.1";
        // The type tells the caller what went wrong: ENrvnSocketClosed when the connection ended
        // too early, ENrvnFTPProtocol when the server's statements contradict each other.
        if (c.ClosedError) EXPECT_THROW(client->Download(), ENrvnSocketClosed);
        else EXPECT_THROW(client->Download(), ENrvnFTPProtocol);
        EXPECT_EQ(0, completions);  // nothing was handed over as a file
        EXPECT_FALSE(client->Busy());
        EXPECT_FALSE(client->Connected());
        EXPECT_EQ(INVALID_SOCKET, client->DataSocket());
    }
}

TEST_F(FTPPeer, TheLoginFollowsTheRepliesToUser) {
    struct TCase {
        const char* Label;
        std::vector<String> Script;
        // The commands that the peer has recorded, in order. A login that fails is also ended with
        // QUIT, except after the refusing greeting, where the peer closes the connection at once.
        std::vector<String> Sent;
        const char* Failure;  // nullptr: logged in
    } cases[] = {
        {"230 to USER ends the login",
         {"send 220 Ready", "expect USER", "send 230 Welcome", "expect TYPE I", "send 200 Binary"},
         {"USER norvane", "TYPE I", "QUIT"}, nullptr},
        {"331 asks for the password",
         {"send 220 Ready", "expect USER", "send 331 Password", "expect PASS", "send 230 In", "expect TYPE I",
          "send 200 Binary"},
         {"USER norvane", "PASS ***", "TYPE I", "QUIT"}, nullptr},
        {"332 to USER asks for an account", {"send 220 Ready", "expect USER", "send 332 Account needed"},
         {"USER norvane", "QUIT"}, "ENrvnFTPLogin_Account"},
        {"332 to PASS asks for an account",
         {"send 220 Ready", "expect USER", "send 331 Password", "expect PASS", "send 332 Account needed"},
         {"USER norvane", "PASS ***", "QUIT"}, "ENrvnFTPLogin_Account"},
        {"530 to USER", {"send 220 Ready", "expect USER", "send 530 Not you"}, {"USER norvane", "QUIT"},
         "ENrvnFTPLogin_UserName"},
        {"a greeting that refuses", {"send 421 Too many users", "close"}, {}, "ENrvnFTPCode"},
        {"TYPE I refused", {"send 220 Ready", "expect USER", "send 230 Welcome", "expect TYPE I", "send 504 No binary"},
         {"USER norvane", "TYPE I", "QUIT"}, "ENrvnFTPCode"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TScriptedServer peer(c.Script);
        auto client = Client(peer);
        try {
            client->Open();
            // In a case that should fail, reaching this line is the error, because Failure is not
            // nullptr there.
            EXPECT_EQ(nullptr, c.Failure);
            EXPECT_TRUE(client->Connected());
            client->Close();
        } catch (const Exception& e) {
            // The exact class name is compared, so a more general exception of the same family
            // does not pass. An exception in a case that should succeed, from Open or from Close,
            // is reported against "no failure".
            EXPECT_EQ(String(c.Failure ? c.Failure : "no failure"), e.ClassName()) << e.Message();
            // A client that is connected is logged in: the next request starts anew.
            EXPECT_FALSE(client->Connected());
        }
        // The client still exists here, so the QUIT in the list was sent by Close or by the failed
        // Open and not by the destructor.
        EXPECT_EQ(c.Sent, peer.Received());
    }
}

// A line break in an argument would end the command and start another of the
// argument's making: nothing of such a command reaches the server.
TEST_F(FTPPeer, LineBreaksAndNulsInArgumentsAreRefusedBeforeSending) {
    struct TCase {
        const char* Label;
        // String and not const char*, because one path contains a NUL. Its length of 12 is given
        // explicitly (4 + 1 + 7 characters); without it the text would end at the NUL and the case
        // would test a plain "/f.1".
        String User, URI;
        std::vector<String> Sent;
    } cases[] = {
        {"CR LF in the path", "norvane", "/f.1\r\nDELE /x", {"USER norvane", "PASS ***", "TYPE I", "QUIT"}},
        {"LF in the path", "norvane", "/f.1\nDELE /x", {"USER norvane", "PASS ***", "TYPE I", "QUIT"}},
        {"NUL in the path", "norvane", String("/f.1\0DELE /x", 12), {"USER norvane", "PASS ***", "TYPE I", "QUIT"}},
        {"CR in the user name", "norvane\rDELE /x", "/f.1", {"QUIT"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TScriptedServer peer(Script({}));
        auto client = Client(peer);
        client->Username = c.User;
        client->URI = c.URI;
        try {
            client->Download();
            ADD_FAILURE() << "the command was sent";
        } catch (const ENrvnFTPProtocol& e) {
            // The message must not repeat the refused argument, or the line break would travel on
            // into whatever shows or logs it.
            EXPECT_EQ(String::npos, String(e.Message()).find("DELE")) << e.Message();
        }
        client.reset();
        std::vector<String> sent = peer.Received();
        // A login whose user name was refused does not meet the script.
        sent.erase(std::remove(sent.begin(), sent.end(), "UNEXPECTED"), sent.end());
        EXPECT_EQ(c.Sent, sent);
    }
}

TEST_F(FTPPeer, AbortEndsARunningTransfer) {
    struct TCase {
        const char* Label;
        std::vector<String> Replies;
        bool Refused;
    } cases[] = {
        {"426 then 226", {"send 426 Transfer aborted", "send 226 Abort successful"}, false},
        {"226 alone: the transfer had ended", {"send 226 Transfer complete"}, false},
        {"refused", {"send 500 Unknown command"}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // The 2000 bytes do not fit the announced size of 5, and the accepted aborts still raise
        // no error: the length is not checked for a download that was aborted.
        std::vector<String> lines = Join(RetrScript(), {"send 150 Opening", "data " + String(2000, 'x'), "expect ABOR"});
        // The next download is scripted only where the abort was accepted. After a refusal the
        // client has logged out and sends no further request.
        TScriptedServer peer(Script(Join(Join(lines, c.Replies), c.Refused ? std::vector<String>{} : NextDownload())));
        auto client = Client(peer);
        bool aborted = false;
        client->OnDataReceived = [&](TObject*, TFTPMode, int32_t) {
            // Further data may be reported after the abort, or while it is running. Without this
            // guard the handler would send a second ABOR, for which the script has no answer.
            if (aborted) return;
            aborted = true;
            EXPECT_TRUE(client->Busy());
            // Abort is called from inside Download, through the notification, so both are active
            // at once. Abort ends the transfer, and Download must notice this when control returns
            // to it.
            client->Abort();
        };
        client->URI = "/f.1";
        if (c.Refused) {
            EXPECT_THROW(client->Download(), ENrvnFTPCode);
            EXPECT_FALSE(client->Connected());
        } else {
            // An accepted abort is no error: Download returns normally, and the caller has to
            // remember by itself that the file is not complete.
            client->Download();
            client->OnDataReceived.Clear();
            EXPECT_TRUE(client->Connected());
            client->URI = "/g.1";
            client->Download();
            EXPECT_EQ("next", StreamText(client->Stream()));
        }
        EXPECT_FALSE(client->Busy());
        EXPECT_EQ(INVALID_SOCKET, client->DataSocket());
    }
}

TEST_F(FTPPeer, CloseAfterACancelSendsQuitWithoutAbortAndWaitsForNoReply) {
    // Size and data agree, so without the cancel this download would succeed. The cancel alone is
    // the reason for its end.
    TScriptedServer peer(Script(Join(RetrScript("213 40000"), {"send 150 Opening", "data " + String(40000, 'x')})));
    auto client = Client(peer);
    client->OnDataReceived = [](TObject*, TFTPMode, int32_t) { GlobalFTPCancel = true; };
    client->URI = "/f.1";
    EXPECT_THROW(client->Download(), EKRUserAbort);
    // The cancelled download has logged out already and the global flag is still set. Close must
    // nevertheless return without raising EKRUserAbort and without sending another command after
    // QUIT.
    client->Close();
    EXPECT_FALSE(client->Connected());
    std::vector<String> received = peer.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ("QUIT", received.back());
    EXPECT_FALSE(Contains(received, "ABOR"));
}

// Active mode listens on a free port of the address that the control connection
// goes out from, and takes the data only from the server's own host.
TEST_F(FTPPeer, ActiveModeListensOnTheControlConnectionsAddressAndRefusesOtherHosts) {
    // The connection from another host comes first and brings "evil", and only then the server
    // connects with "good". The client has to drop the first one and go on accepting on the same
    // listener.
    TScriptedServer peer(Script({"expect SIZE", "send 213 4", "expect TYPE I", "send 200 Binary", "expect PORT",
                                 "send 200 PORT ok", "expect RETR /f.1", "send 150 Opening", "foreign evil",
                                 "port good", "send 226 Done"}));
    auto client = Client(peer);
    client->Passive = false;
    client->URI = "/f.1";
    client->Download();
    EXPECT_EQ("good", StreamText(client->Stream()));
    client.reset();
    std::vector<String> received = peer.Received();
    EXPECT_TRUE(Contains(received, "FOREIGN CLOSED"));
    // The port is chosen at run time, so the command can be found only by its beginning. The
    // ASSERT after it guards the use of the iterator.
    auto port = std::find_if(received.begin(), received.end(), [](const String& l) { return l.rfind("PORT ", 0) == 0; });
    ASSERT_NE(received.end(), port);
    const String prefix = "PORT 127,0,0,1,";
    ASSERT_EQ(0u, port->rfind(prefix, 0)) << *port;
    String rest = port->substr(prefix.size());
    size_t comma = rest.find(',');
    ASSERT_NE(String::npos, comma) << *port;
    // The last two numbers are the high and the low byte of the port: "4,1" stands for 1025. It
    // must be a real port, hence not 0, and not the one that the peer's control connection uses.
    int listened = StrToInt(rest.substr(0, comma)) * 256 + StrToInt(rest.substr(comma + 1));
    EXPECT_NE(0, listened);
    EXPECT_NE(static_cast<int>(peer.Port()), listened);
}

// A listener that cannot be made is an error before the server is told any address.
class TNoListenFTP : public TNrvnFTP {
    DECLARE_CLASS(TNoListenFTP, TNrvnFTP)
protected:
    // Behaves like a listen that failed: no socket is left and the reason is in the last error.
    // The error is set after the close so that closing cannot replace it.
    void Listen(SOCKET& socket, uint16_t, uint32_t) override {
        CloseSocket(socket);
        WSASetLastError(WSAEADDRINUSE);
    }
};
IMPLEMENT_COMPONENT(TNoListenFTP, TNrvnFTP, nullptr)

TEST_F(FTPPeer, AFailingListenIsRaisedInsteadOfSendingPort) {
    // The script ends where PORT would follow, since the client must have given up by then.
    TScriptedServer peer(Script({"expect SIZE", "send 213 4", "expect TYPE I", "send 200 Binary"}));
    // Built by hand because the Client helper makes a plain TNrvnFTP, whose Listen would succeed.
    TOwned<TNoListenFTP> client(Construct<TNoListenFTP>(nullptr));
    client->Hostname = "127.0.0.1";
    client->Port = peer.Port();
    client->Username = "norvane";
    client->Password = "pw";
    client->Passive = false;
    client->URI = "/f.1";
    try {
        client->Download();
        ADD_FAILURE() << "the download went on without a listener";
    } catch (const ENrvnSocket& e) {
        // The code is the one left by Listen, so nothing in between may have overwritten the last
        // error before the exception was made.
        EXPECT_EQ(WSAEADDRINUSE, e.ErrorCode());
    }
    client.reset();
    std::vector<String> received = peer.Received();
    EXPECT_TRUE(std::none_of(received.begin(), received.end(), [](const String& l) { return l.rfind("PORT", 0) == 0; }));
}

// Every wait on a server that stops answering ends after the time-out, with the
// client logged out; no test waits the real minute.
TEST_F(FTPPeer, AServerThatStopsAnsweringEndsEveryWait) {
    struct TCase {
        const char* Label;
        std::vector<String> Script;
        bool Passive;
        // For the wait that belongs to Close: Open has to succeed and no file is requested.
        bool CloseOnly;
    } cases[] = {
        {"no greeting", {"silent"}, true, false},
        {"no reply to USER", {"send 220 Ready", "expect USER", "silent"}, true, false},
        {"no reply to RETR", Script(Join(RetrScript(), {"silent"})), true, false},
        {"no data", Script(Join(RetrScript(), {"send 150 Opening", "silent"})), true, false},
        {"no data connection in active mode",
         Script({"expect SIZE", "send 213 4", "expect TYPE I", "send 200 Binary", "expect PORT", "send 200 PORT ok",
                 "expect RETR", "send 150 Opening", "silent"}),
         false, false},
        {"no reply to QUIT", Script({"expect QUIT", "silent"}), true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TScriptedServer peer(c.Script);
        auto client = Client(peer);
        // In milliseconds. The message below counts in whole seconds and rounds up, so 300 is
        // reported as 1 and not as 0.
        client->Timeout = 300;
        client->Passive = c.Passive;
        client->URI = "/f.1";
        if (c.CloseOnly) {
            client->Open();
            // Close raises the time-out but must still leave the client logged out, as the checks
            // after the branches show for both ways.
            EXPECT_THROW(client->Close(), ENrvnSocketTimeout);
        } else {
            try {
                client->Download();
                ADD_FAILURE() << "the wait did not end";
            } catch (const ENrvnSocketTimeout& e) {
                EXPECT_EQ(WSAETIMEDOUT, e.ErrorCode());
                EXPECT_EQ("No answer from 127.0.0.1 for 1 seconds", String(e.Message()));
            }
        }
        EXPECT_FALSE(client->Connected());
        EXPECT_FALSE(client->Busy());
    }
}

// The Cancel button's click is a message: the wait handles it and ends at once,
// long before the time-out.
TEST_F(FTPPeer, CancelEndsAWaitAtOnce) {
    TScriptedServer peer(Script(Join(RetrScript(), {"send 150 Opening", "silent"})));
    auto client = Client(peer);
    const UINT click = WM_USER + 7;
    // The callback runs only when this thread dispatches messages. A wait that blocked without
    // doing so would never see the click and would last until the time-out.
    TUtilityWindow cancelButton([&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == click) GlobalFTPCancel = true;
    });
    client->URI = "/f.1";
    // The click waits in the queue until the client handles messages in its wait.
    client->Open();
    // Posted after Open and not before: the login waits for replies too and could take the click
    // there, so that Open would raise the abort in place of Download.
    ASSERT_TRUE(PostMessageA(cancelButton.Handle(), click, 0, 0));
    EXPECT_THROW(client->Download(), EKRUserAbort);
    EXPECT_FALSE(client->Connected());
}

// The time-out is no help here, because data keeps coming. The client needs limits of its own,
// both for the lines of one reply and for the length of one line. In the first case the closing
// line "220 " never comes, in the second not even the first line ends.
TEST_F(FTPPeer, RepliesWithoutEndAreErrors) {
    struct TCase {
        const char* Label;
        std::vector<String> Script;
    } cases[] = {
        {"endless lines of one reply", {"send 220-Welcome", "flood 220-more and more"}},
        {"a line without end", {"floodraw xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TScriptedServer peer(c.Script);
        auto client = Client(peer);
        EXPECT_THROW(client->Open(), ENrvnFTPProtocol);
        EXPECT_FALSE(client->Connected());
    }
}

}  // namespace
