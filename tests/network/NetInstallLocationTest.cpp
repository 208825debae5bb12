// The network install location against a real server: files fetched over one login,
// remote paths, progress, cancel, and FTP failures turned into translated errors.
#include "NetworkTestSupport.h"
#include "routines_ComponentErrors.h"
#include "routines_Exceptions.h"

#include <gtest/gtest.h>

namespace {

const char* const User = "norvane";
const char* const Secret = "loc-s3cret";

// One call of OnDataReceived: Bytes counts the new data, Total all data of the file so far, and
// Size is the length that the server gave, or 0 if it gave none.
struct TProgress {
    String FileName;
    int32_t Bytes, Total, Size;
};

class NetInstallLocation : public TServedSuite {
protected:
    // Two files are called setup.1, one in pub\app and one in the root, with different content.
    // What a test gets back shows which directory the remote path led to.
    static void SetUpTestSuite() {
        Setup = Noise(70000, 11);
        StartServing(User, Secret, [](const TTempDir& root) {
            ForceDirectories(root.File("pub\\app"));
            WriteTextFile(root.File("pub\\app\\setup.1"), Setup);
            WriteTextFile(root.File("setup.1"), "top");
        });
    }
    static void TearDownTestSuite() { StopServing(); }
    void SetUp() override {
        TNetworkTest::SetUp();
        // A new directory for each test, because several tests compare the complete list of its
        // files.
        Local = std::make_unique<TTempDir>("local");
        Location.reset(Construct<TNetInstallLocation>(nullptr));
        Location->SetName("Location1");
        // The location's own record, not a copy: what a test changes in it later takes effect with
        // the next GetFile.
        TLoginInformation* login = Location->LoginInformation();
        login->Hostname = "127.0.0.1";
        login->Port = Server->Port();
        login->Username = User;
        login->Password = Secret;
        login->Directory = "/pub/app";
        // Counts attempts, not successes: a login that the server refuses is counted as well.
        Location->OnBeforeLogin = [this](TObject*) { ++Logins; };
        Location->OnDataReceived = [this](TObject*, const String& name, int32_t bytes, int32_t total,
                                          int32_t size) { Progress.push_back({name, bytes, total, size}); };
    }
    // The location is destroyed first, while the directory of its files and the members that its
    // handlers write to still exist.
    void TearDown() override {
        Location.reset();
        Local.reset();
        TNetworkTest::TearDown();
    }
    // The location fetches from the scripted peer as user norvane.
    void UsePeer(const TScriptedServer& peer, const String& directory) {
        // Host and user stay as they are. The peers are local to the tests and end before
        // TearDown, so the location is destroyed after its server has gone.
        Location->LoginInformation()->Port = peer.Port();
        Location->LoginInformation()->Password = "pw";
        Location->LoginInformation()->Directory = directory;
    }
    // The login, then a download of Path whose SIZE is answered with SizeReply and
    // whose data is Data.
    static std::vector<String> DownloadScript(const String& path, const String& sizeReply, const String& data) {
        // SizeReply is the whole reply with its code. For a download that should succeed, "213 n"
        // must give the length of the data, or the reply must be a refusal.
        return Join(LoginScript(), {"expect SIZE " + path, "send " + sizeReply, "expect TYPE I", "send 200 Binary",
                                    "expect PASV", "pasv 127.0.0.1", "expect RETR " + path, "send 150 Opening",
                                    "data " + data, "send 226 Done"});
    }
    // A local file made beforehand, as the requesters reserve theirs.
    String Reserved(const String& name) {
        // The file is empty, so a test can see afterwards whether a failed fetch touched it. The
        // full path is returned, as GetFile expects it.
        String file = Local->File(name);
        WriteTextFile(file, "");
        return file;
    }

    static String Setup;
    std::unique_ptr<TTempDir> Local;
    TOwned<TNetInstallLocation> Location;
    int Logins = 0;
    std::vector<TProgress> Progress;
};
String NetInstallLocation::Setup;

TEST_F(NetInstallLocation, FetchesFilesOverOneLoginWithProgress) {
    String first = Reserved("a.1"), second = Reserved("b.1");
    Location->GetFile("setup.1", first);
    EXPECT_EQ(Setup, ReadTextFile(first));
    ASSERT_FALSE(Progress.empty());
    int32_t total = 0;
    for (const TProgress& p : Progress) {
        EXPECT_EQ("/pub/app/setup.1", p.FileName);
        EXPECT_EQ(static_cast<int32_t>(Setup.size()), p.Size);
        // Total must equal the sum of the Bytes seen so far in every single call, which rules out
        // skipped or repeated reports. At the end both come to 70000.
        total += p.Bytes;
        EXPECT_EQ(total, p.Total);
    }
    EXPECT_EQ(static_cast<int32_t>(Setup.size()), total);
    // The same server in other letters and the same user: the login goes on.
    Location->LoginInformation()->Hostname = "127.0.0.1";
    Location->GetFile("setup.1", second);
    EXPECT_EQ(Setup, ReadTextFile(second));
    EXPECT_EQ(1, Logins);
    // The directory of the local files holds nothing else.
    EXPECT_EQ((std::vector<String>{"a.1", "b.1"}), FilesIn(Local->Path()));
}

// The server tells user names apart by their letters: another spelling is another
// user, whose login this server refuses.
TEST_F(NetInstallLocation, AUserNameInOtherLettersIsAnotherLogin) {
    Location->GetFile("setup.1", Reserved("a.1"));
    Location->LoginInformation()->Username = "NORVANE";
    // The session of the first user is not used for the second one, although host, port and
    // password are the same. The refused attempt is the second login counted below.
    EXPECT_THROW(Location->GetFile("setup.1", Reserved("b.1")), IENetInstallLocation);
    EXPECT_EQ(2, Logins);
}

TEST_F(NetInstallLocation, AnotherPortIsAnotherServer) {
    Location->GetFile("setup.1", Reserved("a.1"));
    // Host and user are unchanged and only the port differs, which is enough for a new login. The
    // size 5 is the length of "other".
    TScriptedServer other(DownloadScript("/pub/app/setup.1", "213 5", "other"));
    UsePeer(other, "/pub/app");
    String file = Reserved("b.1");
    Location->GetFile("setup.1", file);
    EXPECT_EQ("other", ReadTextFile(file));
    EXPECT_EQ(2, Logins);
}

TEST_F(NetInstallLocation, AnEmptyDirectoryIsTheServersRoot) {
    Location->LoginInformation()->Directory = "";
    String file = Reserved("top.1");
    Location->GetFile("setup.1", file);
    EXPECT_EQ("top", ReadTextFile(file));
    ASSERT_FALSE(Progress.empty());
    // One slash only: an empty directory must not turn into "//setup.1".
    EXPECT_EQ("/setup.1", Progress.back().FileName);
}

TEST_F(NetInstallLocation, AnotherUserLogsInAgain) {
    Location->GetFile("setup.1", Reserved("a.1"));
    Location->LoginInformation()->Username = "anonymous";
    Location->LoginInformation()->Password = "x@y.z";
    Location->GetFile("setup.1", Reserved("b.1"));
    EXPECT_EQ(2, Logins);
}

TEST_F(NetInstallLocation, FTPFailuresBecomeTranslatedComponentErrors) {
    try {
        Location->GetFile("missing.1", Reserved("m.1"));
        ADD_FAILURE() << "a missing file was fetched";
    } catch (const IENetInstallLocation& e) {
        // Position 0 means that the message begins with this text: the location's name, the full
        // remote path, then the code and a dash. The server's own wording follows and is left
        // open.
        EXPECT_EQ(0u, String(e.Message()).find("Location1 could not perform the operation on the file "
                                                "/pub/app/missing.1. The server reported the error 550-"))
            << e.Message();
    }
    // The failed fetch has left the reserved file empty.
    EXPECT_EQ("", ReadTextFile(Local->File("m.1")));

    // A new login with a wrong password.
    Location->LoginInformation()->Username = "anonymous";
    // Fetching as another user ends the session of norvane. Going back to norvane then needs a new
    // login, and only there does the wrong password matter.
    Location->GetFile("setup.1", Reserved("anon.1"));
    Location->LoginInformation()->Username = User;
    Location->LoginInformation()->Password = "not-the-password";
    try {
        Location->GetFile("setup.1", Reserved("p.1"));
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const IENetInstallLocation& e) {
        EXPECT_EQ("Could not logon onto 127.0.0.1. The password for username -norvane- is incorrect",
                  String(e.Message()));
    }
    // Once the password is right the next file logs in again.
    Location->LoginInformation()->Password = Secret;
    // A refused login leaves no session behind, so the corrected password is used by the next
    // GetFile without any further step.
    String file = Reserved("q.1");
    Location->GetFile("setup.1", file);
    EXPECT_EQ(Setup, ReadTextFile(file));
}

TEST_F(NetInstallLocation, AServerThatCannotBeReachedIsALogonError) {
    TOwned<TNetInstallLocation> other(Construct<TNetInstallLocation>(nullptr));
    other->LoginInformation()->Hostname = "127.0.0.1";
    // Nothing listens on this port, so the connection itself fails, before a user name or password
    // is sent.
    other->LoginInformation()->Port = UnusedPort();
    other->LoginInformation()->Username = User;
    try {
        other->GetFile("setup.1", Reserved("c.1"));
        ADD_FAILURE() << "a port without server answered";
    } catch (const IENetInstallLocation& e) {
        EXPECT_EQ("Could not logon onto the following FTP site: HostName - 127.0.0.1, UserName - norvane. Please "
                  "re-check your internet connection",
                  String(e.Message()));
    }
    // A host name of blanks is refused with the FTP client's own exception type and not reported
    // as a site that did not answer.
    other->LoginInformation()->Hostname = " ";
    EXPECT_THROW(other->GetFile("setup.1", Reserved("d.1")), ENrvnFTPLogin_HostName);
}

TEST_F(NetInstallLocation, ACancelledFetchLeavesTheLocalFileAsItWas) {
    Location->OnDataReceived = [](TObject*, const String&, int32_t, int32_t, int32_t) { GlobalFTPCancel = true; };
    String file = Reserved("c.1");
    EXPECT_THROW(Location->GetFile("setup.1", file), EKRUserAbort);
    EXPECT_EQ("", ReadTextFile(file));
    // The data received before the cancel is neither in the reserved file nor in a second file
    // beside it. The abort reaches the caller as EKRUserAbort, so it can be told from a failure.
    EXPECT_EQ(std::vector<String>{"c.1"}, FilesIn(Local->Path()));
}

// An idle session that the server has closed (it says 421, or the connection has
// gone) is logged into again, and the file is fetched over the new login.
TEST_F(NetInstallLocation, ASessionTheServerClosedIsLoggedIntoAgain) {
    TTempDir root("idle");
    WriteTextFile(root.File("f.1"), "fresh");
    TFTPServer idle(root.Path(), User, Secret, 1);
    Location->LoginInformation()->Port = idle.Port();
    Location->LoginInformation()->Directory = "";
    Location->GetFile("f.1", Reserved("a.1"));
    // The second fetch must not start before the server has ended the session. Otherwise it would
    // go over the old login and Logins would stay at 1.
    ASSERT_TRUE(WaitFor(60, [&] { return idle.SessionsEnded() == 1; })) << "the server kept the idle session";
    String file = Reserved("b.1");
    Location->GetFile("f.1", file);
    EXPECT_EQ("fresh", ReadTextFile(file));
    EXPECT_EQ(2, Logins);
}

TEST_F(NetInstallLocation, AFailureOfANewLoginIsNotTriedAgain) {
    TScriptedServer peer({"send 421 Too many users", "close"});
    Location->LoginInformation()->Port = peer.Port();
    try {
        Location->GetFile("f.1", Reserved("a.1"));
        ADD_FAILURE() << "a refused session fetched a file";
    } catch (const IENetInstallLocation& e) {
        EXPECT_NE(String::npos, String(e.Message()).find("421-Too many users")) << e.Message();
    }
    // Logging in again is meant for a session that was open before. A 421 in answer to a new
    // connection is reported at once, with code and text joined as "421-Too many users".
    EXPECT_EQ(1, Logins);
}

// A file shorter than the server's SIZE is no file: the local file stays as it was.
TEST_F(NetInstallLocation, AShortDownloadIsNotMovedIntoPlace) {
    // Twelve bytes arrive where 100 were announced, and the server still says 226. The data must
    // not reach the reserved file before its length has been checked.
    TScriptedServer peer(DownloadScript("/d/f.1", "213 100", "twelve bytes"));
    UsePeer(peer, "/d");
    String file = Reserved("f.1");
    EXPECT_THROW(Location->GetFile("f.1", file), ENrvnFTPProtocol);
    EXPECT_EQ("", ReadTextFile(file));
    EXPECT_EQ(std::vector<String>{"f.1"}, FilesIn(Local->Path()));
}

TEST_F(NetInstallLocation, AServerThatStopsAnsweringIsATranslatedError) {
    // The peer falls silent right after the login, so the first command for the file gets no
    // answer. The message therefore names the file and not the logon.
    TScriptedServer peer(Join(LoginScript(), {"silent"}));
    UsePeer(peer, "/pub/app");
    // Set on the client that the location itself uses. The 300 milliseconds appear in the message
    // as 1 second, rounded up.
    Location->FTP()->Timeout = 300;
    try {
        Location->GetFile("f.1", Reserved("f.1"));
        ADD_FAILURE() << "the wait did not end";
    } catch (const IENetInstallLocation& e) {
        EXPECT_EQ("The FTP site 127.0.0.1 did not answer for 1 seconds while /pub/app/f.1 was fetched. Please "
                  "re-check your internet connection",
                  String(e.Message()));
    }
}

TEST_F(NetInstallLocation, AFailingSizeReportsFileSizeZero) {
    TScriptedServer peer(DownloadScript("/d/f.1", "502 No SIZE here", "twelve bytes"));
    UsePeer(peer, "/d");
    String file = Reserved("f.1");
    Location->GetFile("f.1", file);
    EXPECT_EQ("twelve bytes", ReadTextFile(file));
    ASSERT_FALSE(Progress.empty());
    // Without a size from the server every report carries 0, so a handler that works out a
    // percentage must be ready for it. Total still counts up to the 12 bytes received.
    for (const TProgress& p : Progress) EXPECT_EQ(0, p.Size);
    EXPECT_EQ(12, Progress.back().Total);
}

TEST(LoginInformation, IsFilledInWhenHostPasswordOrUserIsSet) {
    struct TCase {
        const char *Host, *Password, *User;
        bool Filled;
    } cases[] = {{"", "", "", false},   {" ", "  ", "\t ", false}, {"", "pw", "", true},
                 {"ftp.x", "", "", true}, {"", "", "me", true}};
    // Blanks and tabs count as empty, and one of the three fields is enough. The directory is set
    // in every case, also in those that expect false, so it cannot make the login count as filled
    // in.
    for (const TCase& c : cases) {
        TLoginInformation login;
        login.Hostname = c.Host;
        login.Password = c.Password;
        login.Username = c.User;
        login.Directory = "/not/counted";
        EXPECT_EQ(c.Filled, login.IsFilledIn()) << "'" << c.Host << "' '" << c.Password << "' '" << c.User << "'";
    }
}

}  // namespace
