/*
 * Implements an FTP client over two sockets: FControlSocket carries commands and replies, FSocket
 * the data. Open logs in; Download, Upload and GetDir then open a data connection, send their
 * command, move chunks and end in their Finish method, which fires OnActionComplete. Blocking
 * transfers loop over ReceiveChunk or SendChunk, while asynchronous ones are also fed by socket
 * messages through WndProc. FBusy marks a running transfer, FRunningMode its kind, and FListening
 * tells whether FSocket is still waiting for the server to connect. Close hands the control socket
 * back to the inherited class.
 */
#include "cmp_TNrvnFTP.h"

#include "TApplication.h"
#include "routines_Exceptions.h"
#include "routines_WinSock.h"

IMPLEMENT_COMPONENT(TNrvnFTP, TNrvnSocket, &TNrvnFTP::Publish)

bool GlobalFTPCancel = false;
const char* const DefaultFTPPassword = "anon@localhost";

namespace {

const TEnumInfo FTPModeInfo{{"fmDownload", "fmUpload", "fmGetDir"}};

constexpr long DataEvents = FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
constexpr long ControlEvents = FD_READ | FD_CLOSE;

// Sets a flag for the lifetime of the guard, and clears it again however it ends.
class TFlagGuard {
public:
    // Guards of one flag must not be nested: the inner one clears the flag instead of restoring
    // it.
    explicit TFlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

void ProcessApplicationMessages() {
    if (Application) Application->ProcessMessages();
}

}  // namespace

void TNrvnFTP::Create(TComponent* owner) {
    inherited::Create(owner);
    FBusy = false;
    FControlSocket = INVALID_SOCKET;
    FListing.reset(new TStringList());
    FListingStream.reset(new TMemoryStream());
    Mode = fmDownload;
    Passive = true;
    Password = DefaultFTPPassword;
    Port = 21;
    Username = "ftp";
}

void TNrvnFTP::Destroy() {
    // The connection goes first: its goodbye may still read a reply.
    if (Connected() || FSocket != INVALID_SOCKET) {
        try {
            Close();
        } catch (...) {
            // A server that cannot be told goodbye is left all the same.
        }
    }
    CloseSocket(FSocket);
    CloseSocket(FControlSocket);
    FListing.reset();
    FListingStream.reset();
    inherited::Destroy();
}

void TNrvnFTP::Publish(TPropertyTable& table) {
    TPublisher<TNrvnFTP> p(table);
    p.Boolean("Asynchronous", &TNrvnFTP::Asynchronous, &TNrvnFTP::Asynchronous);
    p.Str("Hostname", &TNrvnFTP::Hostname, &TNrvnFTP::Hostname);
    p.Enum<TFTPMode>("Mode", FTPModeInfo, &TNrvnFTP::Mode, &TNrvnFTP::Mode, fmDownload);
    p.Boolean("Passive", &TNrvnFTP::Passive, &TNrvnFTP::Passive, true);
    p.Str("Password", &TNrvnFTP::Password, &TNrvnFTP::Password);
    p.Integer("Port", &TNrvnFTP::Port, &TNrvnFTP::Port, 21);
    p.Str("URI", &TNrvnFTP::URI, &TNrvnFTP::URI);
    p.Str("Username", &TNrvnFTP::Username, &TNrvnFTP::Username);
    p.Event("OnActionComplete", &TNrvnFTP::OnActionComplete);
    p.Event("OnCancel", &TNrvnFTP::OnCancel);
    p.Event("OnDataReceived", &TNrvnFTP::OnDataReceived);
}

// ---- replies -------------------------------------------------------------------------

void TNrvnFTP::WriteLn(const String& text) { SendText(FControlSocket, text + "\r\n"); }

void TNrvnFTP::ReadLn(String& line) { TNrvnSocket::ReadLn(FControlSocket, line); }

namespace {

// Anything that does not begin with three digits becomes 999, which ReadReply treats as a failure
// because it is not below 400. A line starting with "227" gives 2 * 100 + 2 * 10 + 7 = 227.
int ReplyCodeOf(const String& line) {
    int code = 0;
    if (line.size() < 3) return 999;
    for (int i = 0; i < 3; ++i)
        if (line[i] < '0' || line[i] > '9') return 999;
    code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    return code;
}

// The line that ends a reply begun with "ddd-": the same code and a blank.
bool EndsReply(const String& line, const String& code) {
    // For the code 230, "230 Done" ends the reply, while "230-Done" and "2300" do not.
    return line.size() >= 4 && line.compare(0, 3, code) == 0 && line[3] == ' ';
}

}  // namespace

// FReplyText keeps the first line's text from the fifth character on. Codes below 400 count as
// success, so a caller that needs one particular code, as OpenPassive does, must check FReplyCode
// itself.
void TNrvnFTP::ReadReply() {
    String line;
    ReadLn(line);
    FReplyCode = ReplyCodeOf(line);
    FReplyText = line.size() > 4 ? line.substr(4) : String();
    if (FReplyCode >= 400) throw ENrvnFTPCode(FReplyText, static_cast<uint16_t>(FReplyCode));
    if (line.size() < 4 || line[3] != '-') return;
    // A reply of several lines runs to the line with its code and a blank; the lines
    // between may hold any text.
    const String code = line.substr(0, 3);
    do {
        ReadLn(line);
        // An empty line may be part of the reply, so it ends the loop just when the connection is
        // gone as well. Without this test the loop would wait for a closing line that can no
        // longer come.
        if (line.empty() && IsDisconnected(FControlSocket)) return;
    } while (!EndsReply(line, code));
}

void TNrvnFTP::Command(const String& text) {
    WriteLn(text);
    ReadReply();
}

// ---- login and logout -------------------------------------------------------------------

void TNrvnFTP::Open() {
    // The inherited Open connects FSocket. That socket becomes the control socket before the first
    // read, because WriteLn and ReadLn work on FControlSocket.
    TNrvnSocket::Open();
    FControlSocket = FSocket;
    // The inherited socket field is the data connection's from here on.
    FSocket = INVALID_SOCKET;
    // The server speaks first: its greeting must be read here, or it would be taken for the answer
    // to USER.
    ReadReply();
    WriteLn("USER " + Username);
    try {
        ReadReply();
    } catch (const Exception&) {
        throw ENrvnFTPLogin_UserName(Username);
    }
    // The password follows any accepted reply to USER; 331, which asks for it, is below 400 and so
    // does not raise.
    WriteLn("PASS " + Password);
    try {
        ReadReply();
    } catch (const Exception&) {
        throw ENrvnFTPLogin_Password(Username);
    }
    // Binary type, so that files travel byte for byte. Upload relies on this setting and does not
    // send it again.
    Command("TYPE I");
}

// Aborts a running transfer, says QUIT, closes the data socket and moves the control socket into
// FSocket for the inherited Close to end. With GlobalFTPCancel set, no abort is sent and the reply
// to QUIT is not awaited.
void TNrvnFTP::Close() {
    try {
        if (FBusy && !GlobalFTPCancel && Connected()) Abort();
        if (Connected() && FControlSocket != INVALID_SOCKET) {
            WriteLn("QUIT");
            if (!GlobalFTPCancel) ReadReply();
        }
    } catch (...) {
        // A failed goodbye must still release both sockets: the data connection goes first, then
        // the swap puts the control socket where the inherited Close works on it, and the error
        // goes on to the caller.
        ShutDownDataConnection();
        if (FControlSocket != INVALID_SOCKET) std::swap(FSocket, FControlSocket);
        CloseSocket(FControlSocket);
        TNrvnSocket::Close();
        throw;
    }
    if (Connected()) {
        CloseSocket(FSocket);
        FListening = false;
        FSocket = FControlSocket;
        FControlSocket = INVALID_SOCKET;
    }
    TNrvnSocket::Close();
}

void TNrvnFTP::Abort() {
    if (!FBusy) return;
    WriteLn("ABOR");
    try {
        ReadReply();
    } catch (const ENrvnFTPCode& e) {
        // 426 says that the transfer was broken off; a second reply then answers ABOR itself. It
        // must be read too, or it would be taken for the answer to the next command.
        if (e.Code() != 426) throw ENrvnFTPCode(e.Message(), e.Code());
        ReadReply();
        FBusy = false;
    }
}

// ---- the data connection ---------------------------------------------------------------

bool TNrvnFTP::ParsePassiveReply(const String& text, uint32_t& address, uint16_t& port) {
    // The text between the brackets is split at the fourth comma, whose place PosN counts from 1:
    // the host stands before it, the port after it. With "4,1" after it the port is 4 * 256 + 1 =
    // 1025. A missing closing bracket is tolerated.
    size_t open = text.find('(');
    if (open == String::npos) return false;
    String numbers = text.substr(open + 1);
    size_t close = numbers.find(')');
    if (close != String::npos) numbers.erase(close);
    int comma = PosN(",", numbers, 4);
    if (comma < 1 || comma > static_cast<int>(numbers.size())) return false;
    String host = StringReplaceAll(numbers.substr(0, comma - 1), ",", ".");
    String rest = numbers.substr(comma);
    size_t split = rest.find(',');
    if (split == String::npos) return false;
    int p1 = 0, p2 = 0;
    if (!TryStrToInt(Trim(rest.substr(0, split)), p1) || !TryStrToInt(Trim(rest.substr(split + 1)), p2)) return false;
    // Each part must fit one byte; the largest port is then 255 * 256 + 255 = 65535, and the cast
    // below loses nothing.
    if (p1 < 0 || p1 > 255 || p2 < 0 || p2 > 255) return false;
    address = inet_addr(host.c_str());
    if (address == INADDR_NONE) return false;
    port = static_cast<uint16_t>(p1 * 256 + p2);
    return true;
}

uint32_t TNrvnFTP::ServerAddress() {
    sockaddr_in peer{};
    int length = sizeof peer;
    if (getpeername(FControlSocket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return NoAddress;
    return peer.sin_addr.s_addr;
}

// Compares the address and not the port, since the server's data connection comes from another
// port than the one it takes commands on.
bool TNrvnFTP::IsFromServer(SOCKET socket) {
    sockaddr_in peer{};
    int length = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
    return peer.sin_addr.s_addr == ServerAddress();
}

void TNrvnFTP::OpenPassive() {
    WriteLn("PASV");
    ReadReply();
    // Other codes below 400 get past ReadReply, but 227 is the one that carries an address and
    // port.
    if (FReplyCode != 227) throw ENrvnFTPCode(FReplyText, static_cast<uint16_t>(FReplyCode));
    uint32_t address = NoAddress;
    uint16_t port = 0;
    if (!ParsePassiveReply(FReplyText, address, port)) return;
    // Data goes only to the server the control connection reached, whatever address
    // the reply names (a server behind a router names its inner one).
    uint32_t server = ServerAddress();
    if (server != NoAddress) address = server;
    SOCKET data = CreateSocket();
    if (data == INVALID_SOCKET) return;
    if (Asynchronous) SelectNotifications(data, WM_SOCKETDATA, DataEvents);
    ConnectSocket(data, port, address);
    FSocket = data;
}

void TNrvnFTP::OpenActive() {
    FAddress = GetLocalAddress();
    // The socket listens before the server is told where: a server connects at once.
    Listen(FSocket, Port, FAddress);
    FListening = FSocket != INVALID_SOCKET;
    if (FListening && Asynchronous) SelectNotifications(FSocket, WM_SOCKETDATA, DataEvents);
    const auto* b = reinterpret_cast<const uint8_t*>(&FAddress);
    // The port goes out as high and low byte, 1025 as 4 and 1, which reverses the sum in
    // ParsePassiveReply. The address bytes are taken in memory order.
    Command(Format("PORT %d,%d,%d,%d,%d,%d", {b[0], b[1], b[2], b[3], Port / 256, Port % 256}));
}

void TNrvnFTP::OpenDataConnection() {
    // A data connection left by a failed transfer goes now, not with the program.
    CloseSocket(FSocket);
    FListening = false;
    if (Passive)
        OpenPassive();
    else
        OpenActive();
    if (Asynchronous && FSocket != INVALID_SOCKET) SelectNotifications(FSocket, WM_SOCKETDATA, DataEvents);
}

void TNrvnFTP::AcceptDataConnection() {
    // Does nothing without a listening socket, so TakeDataConnectionBlocking can call it in
    // passive mode too. An accepted connection takes the listener's place in FSocket, where the
    // chunk methods use it.
    if (!FListening) return;
    SOCKET data = Accept(FSocket);
    if (data == INVALID_SOCKET) return;
    if (!IsFromServer(data)) {
        // Only the server may deliver the data.
        CloseSocket(data);
        return;
    }
    CloseSocket(FSocket);
    FSocket = data;
    FListening = false;
}

// Notifications are switched off twice because FSocket may change in between: a socket accepted
// from a listener takes over the listener's notification settings.
void TNrvnFTP::TakeDataConnectionBlocking() {
    SelectNotifications(FSocket, 0, 0);
    AcceptDataConnection();
    SelectNotifications(FSocket, 0, 0);
}

void TNrvnFTP::AcceptAfterCommand() {
    // A passive connection has been opened by the client already, and an asynchronous one is
    // accepted on FD_ACCEPT in WndProc.
    if (!Passive && !Asynchronous) AcceptDataConnection();
}

void TNrvnFTP::ShutDownDataConnection() {
    // A listening socket has no connection to shut down, so it is just closed.
    if (FSocket != INVALID_SOCKET && !FListening) shutdown(FSocket, 1);  // SD_SEND; the socket closes next
    CloseSocket(FSocket);
    FListening = false;
}

// ---- chunks -----------------------------------------------------------------------------

bool TNrvnFTP::ReceiveChunk() {
    // Answers true as long as bytes were stored, so the callers' loops end once the server has
    // closed the data connection and nothing is left to read.
    if (FSocket == INVALID_SOCKET) return false;
    int count = 0;
    if (FInNotification) {
        // A notification's read takes what is there and never waits.
        count = recv(FSocket, FBuffer.data(), ReceiveBufferSize, 0);
        // Finding nothing is no error in a notification; what comes later is read by another
        // notification or by the loop in the Finish method.
        if (count < 0 && WSAGetLastError() == WSAEWOULDBLOCK) count = 0;
    } else {
        Receive(FSocket, FBuffer.data(), count, ReceiveBufferSize);
    }
    if (count > 0) {
        // A listing is gathered in a stream of its own, apart from the caller's data stream.
        TStream& target = FRunningMode == fmGetDir ? static_cast<TStream&>(*FListingStream) : DataStream();
        target.WriteBuffer(FBuffer.data(), count);
    }
    // Also fired with a count of 0 at the end of the data, so handlers must accept an empty chunk.
    OnDataReceived(this, FRunningMode, count);
    return count > 0;
}

bool TNrvnFTP::SendChunk() {
    if (FSocket == INVALID_SOCKET) return false;
    int32_t count = DataStream().Read(FBuffer.data(), ReceiveBufferSize);
    if (count <= 0) return false;
    SendBuffer(FSocket, FBuffer.data(), count);
    return true;
}

void TNrvnFTP::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg != WM_SOCKETDATA) {
        TNrvnSocket::WndProc(msg, wParam, lParam, result);
        return;
    }
    // Notifications of a socket that has gone since they were posted mean nothing.
    if (static_cast<SOCKET>(wParam) != FSocket) return;
    switch (WSAGETSELECTEVENT(lParam)) {
        case FD_READ:
            // Data that arrives before the transfer method has set FBusy is left in the socket
            // here and read later by the loop in the Finish method.
            if (FBusy && (FRunningMode == fmDownload || FRunningMode == fmGetDir)) {
                TFlagGuard guard(FInNotification);
                ReceiveChunk();
            }
            break;
        case FD_WRITE:
            if (FBusy && FRunningMode == fmUpload) SendChunk();
            break;
        case FD_ACCEPT:
            AcceptDataConnection();
            break;
        default:
            break;
    }
}

// ---- transfers ---------------------------------------------------------------------------

void TNrvnFTP::CheckNotBusy(const char* operation) {
    if (FBusy) throw ENrvnFTPBusy("Could not perform operation %s because the remote site was busy", {operation});
}

// The control socket sends notifications just for the time of this wait; they are switched off
// also when ReadReply raises.
void TNrvnFTP::WaitForFinalReply() {
    SelectNotifications(FControlSocket, WM_SOCKETCONTROL, ControlEvents);
    FDisconnected = false;
    {
        TFlagGuard waiting(FWaiting);
        try {
            ReadReply();
        } catch (...) {
            SelectNotifications(FControlSocket, 0, 0);
            throw;
        }
    }
    SelectNotifications(FControlSocket, 0, 0);
}

void TNrvnFTP::Download() {
    CheckNotBusy("Download");
    if (!Connected()) Open();
    if (URI.empty()) return;
    // The size serves progress reports and is not essential: a refused SIZE or an unreadable
    // number leaves 0, and the download goes on.
    try {
        Command("SIZE " + URI);
        FSize = StrToIntDef(Trim(FReplyText), 0);
    } catch (const Exception&) {
        FSize = 0;
    }
    Command("TYPE I");
    // Must come before RETR, since the server uses the data connection as soon as it accepts that
    // command.
    OpenDataConnection();
    Command("RETR " + URI);
    AcceptAfterCommand();
    FRunningMode = fmDownload;
    FBusy = true;
    // Emptied after RETR was accepted, so a refusal here leaves the stream's contents alone.
    DataStream().SetSize(0);
    DataStream().SetPosition(0);
    if (Asynchronous) {
        WaitForFinalReply();
        FinishDownload();
        return;
    }
    for (;;) {
        // With no more chunks the server's closing reply is still due on the control connection,
        // and it must be read before the next command is sent.
        if (!ReceiveChunk()) {
            FDisconnected = false;
            ReadReply();
            FinishDownload();
            return;
        }
        ProcessApplicationMessages();
        // A cancel skips FinishDownload, so OnActionComplete does not fire and its handler does
        // not take partial data for a complete file.
        if (GlobalFTPCancel) return;
    }
}

void TNrvnFTP::FinishDownload() {
    // Whatever the notifications did not take yet is read now, blocking.
    TakeDataConnectionBlocking();
    while (ReceiveChunk()) {
    }
    FDisconnected = false;
    ShutDownDataConnection();
    // Rewound before the event so that a handler can read from the start. FBusy falls after the
    // event, so a transfer started from within the handler raises ENrvnFTPBusy.
    DataStream().SetPosition(0);
    OnActionComplete(this, FRunningMode);
    FBusy = false;
}

void TNrvnFTP::Upload() {
    CheckNotBusy("Upload");
    if (!Connected()) Open();
    if (URI.empty()) return;
    OpenDataConnection();
    Command("STOR " + URI);
    AcceptAfterCommand();
    FRunningMode = fmUpload;
    FBusy = true;
    FSize = static_cast<int32_t>(DataStream().Size());
    DataStream().SetPosition(0);
    // In asynchronous mode FinishUpload sends whatever the FD_WRITE notifications have not sent.
    if (!Asynchronous) {
        while (SendChunk()) {
        }
    }
    FinishUpload();
}

void TNrvnFTP::FinishUpload() {
    TakeDataConnectionBlocking();
    while (SendChunk()) {
    }
    FDisconnected = false;
    // Closing the data connection tells the server that the file has ended, so it has to happen
    // before the final reply is awaited.
    ShutDownDataConnection();
    if (Asynchronous) {
        WaitForFinalReply();
    } else {
        TFlagGuard waiting(FWaiting);
        ReadReply();
    }
    OnActionComplete(this, FRunningMode);
    FBusy = false;
}

void TNrvnFTP::GetDir(const String& path) {
    CheckNotBusy("GetDir");
    if (!Connected()) Open();
    if (path.empty()) return;
    OpenDataConnection();
    // Listings are text and travel as type A; this replaces the binary type set at login until
    // FinishGetDir restores it.
    Command("TYPE A");
    Command("LIST " + path);
    AcceptAfterCommand();
    FRunningMode = fmGetDir;
    FBusy = true;
    FListingStream->Clear();
    if (Asynchronous) {
        WaitForFinalReply();
    } else {
        while (ReceiveChunk()) {
        }
        FDisconnected = false;
        ReadReply();
    }
    FinishGetDir();
}

void TNrvnFTP::FinishGetDir() {
    FDisconnected = false;
    TakeDataConnectionBlocking();
    while (ReceiveChunk()) {
    }
    FDisconnected = false;
    ShutDownDataConnection();
    // Back to binary: Upload sends no type of its own and would otherwise transfer the next file
    // as text.
    Command("TYPE I");
    // The length is passed along, so the text does not depend on a terminating null in the
    // stream's memory.
    FListing->SetText(String(static_cast<const char*>(FListingStream->Memory()),
                             static_cast<size_t>(FListingStream->Size())));
    FListingStream->Clear();
    OnActionComplete(this, FRunningMode);
    FBusy = false;
}

void TNrvnFTP::Execute() {
    // A whole session in one call: login, the transfer chosen by Mode, logout. A listing is taken
    // of the server's current directory.
    Open();
    if (Mode == fmDownload || Mode == fmGetDir) {
        DataStream().SetSize(0);
        DataStream().SetPosition(0);
    }
    switch (Mode) {
        case fmDownload:
            Download();
            break;
        case fmUpload:
            Upload();
            break;
        case fmGetDir:
            GetDir(".");
            break;
    }
    Close();
}

// ---- unit start-up -----------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TNrvnFTP_Initialize() {
    // Later calls are just counted, so they leave a cancel request in GlobalFTPCancel alone.
    // WinSock comes up before the class is registered.
    if (InitCount++ > 0) return;
    routines_WinSock_Initialize();
    GlobalFTPCancel = false;
    RegisterClass(TNrvnFTP::StaticClass());
}

void cmp_TNrvnFTP_Finalize() {
    // The test for zero keeps a surplus call from unbalancing the counter; the last matching call
    // takes down the class first and WinSock after it.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TNrvnFTP::StaticClass());
    routines_WinSock_Finalize();
}
