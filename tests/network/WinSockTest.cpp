// The WinSock routines and the socket component: positions of separators, address
// resolution, lines read from a peer, and the errors of opening a connection.
#include "NetworkTestSupport.h"
#include "cmp_TNrvnSocket.h"
#include "routines_Exceptions.h"
#include "routines_WinSock.h"

#include <gtest/gtest.h>

namespace {

class WinSock : public TNetworkTest {};

// Positions count from 1, and a negative N counts from the right. The commas of 192,168,0,5,4,1
// stand at 4, 8, 10, 12 and 14, so N 4 gives 12 and N -5 gives 4. Too few separators give 0 from
// the right, but from the left a position past the end: N 4 in the three characters of "a,b" gives
// 6.
TEST_F(WinSock, PosNFindsTheNthSeparatorFromEitherEnd) {
    struct TCase {
        const char* Sub;
        const char* Text;
        int N;
        int Expected;
    } cases[] = {
        {",", "192,168,0,5,4,1", 4, 12}, {",", "192,168,0,5,4,1", 0, 0},  {",", "192,168,0,5,4,1", -1, 14},
        {",", "192,168,0,5,4,1", -5, 4}, {",", "192,168,0,5,4,1", -6, 0}, {",", "a,b", 4, 6},
        {",", "a,b", 1, 2},             {"ab", "xabyab", -2, 2},          {"ab", "xabyab", 2, 5},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Expected, PosN(c.Sub, c.Text, c.N)) << c.Sub << " in " << c.Text << ", N " << c.N;
}

TEST_F(WinSock, ResolveHostTakesDottedAddressesAndRefusesBlanks) {
    EXPECT_EQ(NoAddress, ResolveHost("  "));
    EXPECT_EQ(NoAddress, ResolveHost(""));
    // Both sides are in network byte order, as inet_addr returns it.
    EXPECT_EQ(inet_addr("10.1.2.3"), ResolveHost("10.1.2.3"));
    EXPECT_EQ(inet_addr("127.0.0.1"), ResolveHost("localhost"));
}

// This machine's own address is one a socket can be bound to; only a machine whose
// name does not resolve gets the fallback 7.0.0.1, which is nobody's.
TEST_F(WinSock, TheLocalAddressIsAnAddressOfThisMachineOrTheFallback) {
    uint32_t address = GetLocalAddress();
    char name[255] = {};
    // One byte less than the buffer, so the zeroed last byte always ends the name.
    ASSERT_EQ(0, gethostname(name, sizeof name - 1));
    const hostent* entry = gethostbyname(name);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) {
        EXPECT_EQ(htonl(0x07000001), address);
        return;
    }
    uint32_t first;
    // The entry is a char pointer to raw bytes, so they are copied rather than read through a
    // cast.
    memcpy(&first, entry->h_addr_list[0], sizeof first);
    EXPECT_EQ(first, address);
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(INVALID_SOCKET, probe);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    // Port 0 lets the system choose, so a port in use cannot fail this; an address that is not
    // this machine's does.
    EXPECT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a)) << WSAGetLastError();
    closesocket(probe);
}

// ReadLn and Receive as the FTP client uses them.
class TLineSocket : public TNrvnSocket {
    DECLARE_CLASS(TLineSocket, TNrvnSocket)
public:
    // Reads through the inherited FSocket, which a test cannot reach from outside the class.
    String Line() {
        String line;
        ReadLn(FSocket, line);
        return line;
    }
};
IMPLEMENT_COMPONENT(TLineSocket, TNrvnSocket, nullptr)

TEST_F(WinSock, ReadLnEndsAtLineFeedsAndAtTheEndOfTheConnection) {
    // The second message holds one whole line and the start of another, so ReadLn must not lose
    // what follows a line feed.
    TScriptedServer peer({"raw 220 Ready\\r\\n", "raw 230 \\r\\r\\nLast", "close"});
    TOwned<TLineSocket> socket(Construct<TLineSocket>(nullptr));
    socket->Hostname = "127.0.0.1";
    socket->Port = peer.Port();
    socket->Open();
    EXPECT_TRUE(socket->Connected());
    EXPECT_EQ("220 Ready", socket->Line());
    // Both carriage returns before the line feed are dropped, while the trailing space stays.
    EXPECT_EQ("230 ", socket->Line());
    // The bytes before the peer closed, without a line end.
    EXPECT_EQ("Last", socket->Line());
    // At the end of the connection a further read gives an empty line, not an exception.
    EXPECT_EQ("", socket->Line());
}

TEST_F(WinSock, ExecuteCollectsEverythingUntilThePeerCloses) {
    String big = Noise(20000);
    String escaped;
    // Noise can hold line feeds and nulls, which would break the line-based script, so each byte
    // goes as two hex digits. The unsigned char keeps bytes from 128 up from turning negative.
    for (unsigned char c : big) escaped += Format("\\x%s", {IntToHex(c, 2)});
    TScriptedServer peer({"raw " + escaped, "raw " + escaped, "close"});
    TOwned<TNrvnSocket> socket(Construct<TNrvnSocket>(nullptr));
    socket->Hostname = "127.0.0.1";
    socket->Port = peer.Port();
    socket->Execute();
    // Built with an explicit size, because the data may contain null bytes.
    String got(static_cast<const char*>(socket->Stream().Memory()), static_cast<size_t>(socket->Stream().Size()));
    EXPECT_EQ(big + big, got);
    // Execute leaves the stream at its start, ready to be read.
    EXPECT_EQ(0, socket->Stream().Position());
}

TEST_F(WinSock, OpenReportsAHostWithoutAddressAndARefusedConnection) {
    TOwned<TNrvnSocket> socket(Construct<TNrvnSocket>(nullptr));
    socket->Hostname = "";
    socket->Port = 21;
    try {
        socket->Open();
        ADD_FAILURE() << "an empty host name opened";
    } catch (const ENrvnFTPLogin_HostName& e) {
        // The empty host name leaves the gap before the full stop.
        EXPECT_EQ("Cannot retrieve the IP Address for the host . Make sure you are connected to the net",
                  String(e.Message()));
    }
    EXPECT_FALSE(socket->Connected());

    // The same object is used again: a failed Open must not prevent another attempt.
    socket->Hostname = "127.0.0.1";
    // UnusedPort has closed its socket, so the connection is refused at this port unless another
    // program takes it meanwhile.
    socket->Port = UnusedPort();
    try {
        socket->Open();
        ADD_FAILURE() << "a port without listener opened";
    } catch (const ENrvnSocketLogin& e) {
        EXPECT_EQ("Error creating socket", String(e.Message()));
        EXPECT_EQ(WSAECONNREFUSED, e.ErrorCode());
    }
    EXPECT_FALSE(socket->Connected());
}

}  // namespace
