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

// The reply a server gives when it is closing the conversation.
constexpr int ServiceClosing = 421;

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
    CloseConnections();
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

// ---- commands and replies ----------------------------------------------------------------

// A line break would end the command early and start another one of the argument's
// making; the message names the command word only, never an argument (a password).
void TNrvnFTP::WriteLn(const String& text) {
    if (text.find_first_of(String("\r\n\0", 3)) != String::npos)
        throw ENrvnFTPProtocol("The FTP command %s was not sent: its argument holds a line break or a NUL character",
                               {text.substr(0, text.find(' '))});
    SendText(FControlSocket, text + "\r\n");
}

void TNrvnFTP::ReadLn(String& line) { TNrvnSocket::ReadLn(FControlSocket, line); }

namespace {

int ReplyCodeOf(const String& line) {
    if (line.size() < 3) return 999;
    for (int i = 0; i < 3; ++i)
        if (line[i] < '0' || line[i] > '9') return 999;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// The line that ends a reply begun with "ddd-": the same code and a blank.
bool EndsReply(const String& line, const String& code) {
    // For the code 230, "230 Done" ends the reply, while "230-Done" and "2300" do not.
    return line.size() >= 4 && line.compare(0, 3, code) == 0 && line[3] == ' ';
}

}  // namespace

void TNrvnFTP::ReadReplyLine(String& line) {
    FDisconnected = false;
    switch (ReadLine(FControlSocket, line, MaxReplyLineLength)) {
        case leLineFeed: return;
        case leTooLong:
            throw ENrvnFTPProtocol("A reply line of the server %s runs beyond %d characters",
                                   {Hostname, static_cast<int>(MaxReplyLineLength)});
        case leClosed:
            throw ENrvnSocketClosed(Format("The server %s closed the connection", {Hostname}), WSAECONNRESET);
    }
}

// The whole reply is read before a failure is raised, so that no later line of it is
// taken for the answer to the next command.
void TNrvnFTP::ReadReply() {
    String line;
    ReadReplyLine(line);
    FReplyCode = ReplyCodeOf(line);
    FReplyText = line.size() > 4 ? line.substr(4) : String();
    if (line.size() >= 4 && line[3] == '-') {
        // A reply of several lines runs to the line with its code and a blank; the
        // lines between may hold any text.
        const String code = line.substr(0, 3);
        int lines = 1;
        do {
            if (++lines > MaxReplyLines)
                throw ENrvnFTPProtocol("A reply of the server %s runs beyond %d lines", {Hostname, MaxReplyLines});
            ReadReplyLine(line);
        } while (!EndsReply(line, code));
    }
    if (FReplyCode >= 400) throw ENrvnFTPCode(FReplyText, static_cast<uint16_t>(FReplyCode));
}

void TNrvnFTP::Command(const String& text) {
    WriteLn(text);
    ReadReply();
}

// ---- the conversation's state ---------------------------------------------------------------

void TNrvnFTP::EndTransfer() {
    CloseSocket(FSocket);
    FListening = false;
    FBusy = false;
    FFinalReplyPending = false;
    FNotificationError = nullptr;
}

void TNrvnFTP::CloseConnections() {
    EndTransfer();
    CloseSocket(FControlSocket);
}

void TNrvnFTP::DropSession() {
    // A goodbye that never waits: the server learns that the client has gone.
    if (Connected() && FControlSocket != INVALID_SOCKET) SendTextOnce(FControlSocket, "QUIT\r\n");
    CloseConnections();
    TNrvnSocket::Close();
}

void TNrvnFTP::Converse(const std::function<void()>& step) {
    try {
        step();
    } catch (const ENrvnFTPCode& e) {
        // A whole failure reply: the conversation is in step, unless the server is closing it.
        if (e.Code() == ServiceClosing) DropSession();
        else EndTransfer();
        throw;
    } catch (...) {
        DropSession();
        throw;
    }
}

void TNrvnFTP::RaiseNotificationError() {
    if (!FNotificationError) return;
    std::exception_ptr error = FNotificationError;
    FNotificationError = nullptr;
    std::rethrow_exception(error);
}

// ---- login and logout -------------------------------------------------------------------

void TNrvnFTP::Open() {
    TNrvnSocket::Open();
    FControlSocket = FSocket;
    // The inherited socket field is the data connection's from here on.
    FSocket = INVALID_SOCKET;
    try {
        ReadReply();
        Login();
        Command("TYPE I");
    } catch (...) {
        // A client that is connected is logged in: the next request starts anew.
        DropSession();
        throw;
    }
}

// The failure reply to USER or PASS is the user's or the password's; a server that
// is closing says so itself.
int TNrvnFTP::LoginReply(bool password) {
    try {
        ReadReply();
    } catch (const ENrvnFTPCode& e) {
        if (e.Code() == ServiceClosing) throw;
        if (password) throw ENrvnFTPLogin_Password(Username);
        throw ENrvnFTPLogin_UserName(Username);
    }
    return FReplyCode;
}

// USER answered 230 is a whole login; only 331 asks for the password; 332 asks for an
// account, which the client has none to give.
void TNrvnFTP::Login() {
    WriteLn("USER " + Username);
    int code = LoginReply(false);
    bool password = false;
    if (code == 331) {
        password = true;
        WriteLn("PASS " + Password);
        code = LoginReply(true);
    }
    if (code == 332) throw ENrvnFTPLogin_Account(Username);
    if (code / 100 == 2) return;
    if (password) throw ENrvnFTPLogin_Password(Username);
    throw ENrvnFTPLogin_UserName(Username);
}

void TNrvnFTP::Close() {
    try {
        if (FBusy && !GlobalFTPCancel && Connected()) Abort();
        if (Connected() && FControlSocket != INVALID_SOCKET) {
            if (GlobalFTPCancel) {
                SendTextOnce(FControlSocket, "QUIT\r\n");
            } else {
                WriteLn("QUIT");
                ReadReply();
            }
        }
    } catch (...) {
        CloseConnections();
        TNrvnSocket::Close();
        throw;
    }
    CloseConnections();
    TNrvnSocket::Close();
}

void TNrvnFTP::Abort() {
    if (!FBusy) return;
    try {
        WriteLn("ABOR");
        try {
            ReadReply();
        } catch (const ENrvnFTPCode& e) {
            if (e.Code() != 426) throw ENrvnFTPCode(e.Message(), e.Code());
            ReadReply();  // the answer to ABOR itself, after the transfer's
        }
    } catch (...) {
        // The transfer may go on at the server: the conversation is out of step.
        DropSession();
        throw;
    }
    EndTransfer();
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
    sockaddr_in peer;
    return SocketAddress(FControlSocket, true, peer) ? peer.sin_addr.s_addr : NoAddress;
}

bool TNrvnFTP::IsFromServer(SOCKET socket) {
    sockaddr_in peer;
    return SocketAddress(socket, true, peer) && peer.sin_addr.s_addr == ServerAddress();
}

void TNrvnFTP::OpenPassive() {
    WriteLn("PASV");
    ReadReply();
    if (FReplyCode != 227) throw ENrvnFTPCode(FReplyText, static_cast<uint16_t>(FReplyCode));
    uint32_t address = NoAddress;
    uint16_t port = 0;
    if (!ParsePassiveReply(FReplyText, address, port))
        throw ENrvnFTPProtocol("The passive-mode reply of the server %s names no address and port: %s",
                               {Hostname, FReplyText});
    // Data goes only to the server the control connection reached, whatever address
    // the reply names (a server behind a router names its inner one).
    uint32_t server = ServerAddress();
    if (server == NoAddress)
        throw ENrvnSocket("Cannot read the server's address of the control connection", WSAGetLastError());
    FSocket = CreateSocket();
    if (FSocket == INVALID_SOCKET) throw ENrvnSocket("Cannot make the socket of the data connection", WSAGetLastError());
    if (Asynchronous) SelectNotifications(FSocket, WM_SOCKETDATA, DataEvents);
    ConnectSocket(FSocket, port, server);
    if (FSocket == INVALID_SOCKET)
        throw ENrvnSocket(Format("Cannot open the data connection to %s on port %d", {Hostname, static_cast<int>(port)}),
                          WSAGetLastError());
}

// The listener takes a free port of the address that the control connection goes
// out from, which is the one the server can reach, and exists before the server is
// told where: a server connects at once.
void TNrvnFTP::OpenActive() {
    sockaddr_in local;
    if (!SocketAddress(FControlSocket, false, local))
        throw ENrvnSocket("Cannot read the local address of the control connection", WSAGetLastError());
    FAddress = local.sin_addr.s_addr;
    Listen(FSocket, 0, FAddress);
    sockaddr_in bound;
    if (FSocket == INVALID_SOCKET || !SocketAddress(FSocket, false, bound)) {
        int error = WSAGetLastError();
        CloseSocket(FSocket);
        throw ENrvnSocket("Cannot listen for the data connection", error);
    }
    FListening = true;
    if (Asynchronous) SelectNotifications(FSocket, WM_SOCKETDATA, DataEvents);
    const auto* b = reinterpret_cast<const uint8_t*>(&FAddress);
    const int port = ntohs(bound.sin_port);
    Command(Format("PORT %d,%d,%d,%d,%d,%d", {b[0], b[1], b[2], b[3], port / 256, port % 256}));
}

void TNrvnFTP::OpenDataConnection() {
    // A data connection left by a failed transfer goes now, not with the program.
    CloseSocket(FSocket);
    FListening = false;
    if (Passive)
        OpenPassive();
    else
        OpenActive();
}

void TNrvnFTP::AcceptDataConnection(bool wait) {
    while (FListening) {
        SOCKET data = Accept(FSocket);
        if (data == INVALID_SOCKET) {
            if (!wait) return;
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                throw ENrvnSocket("Cannot accept the data connection", WSAGetLastError());
            WaitForSocket(FSocket, false);
            continue;
        }
        // Only the server may deliver the data: any other host's connection goes.
        if (!IsFromServer(data)) {
            CloseSocket(data);
            continue;
        }
        CloseSocket(FSocket);
        FSocket = data;
        FListening = false;
    }
}

void TNrvnFTP::TakeDataConnection() {
    if (Asynchronous) SelectNotifications(FSocket, 0, 0);
    AcceptDataConnection(true);
    if (Asynchronous) SelectNotifications(FSocket, 0, 0);
    RaiseNotificationError();
}

void TNrvnFTP::AcceptAfterCommand() {
    if (!Passive && !Asynchronous) AcceptDataConnection(true);
}

void TNrvnFTP::ShutDownDataConnection() {
    // A listening socket has no connection to shut down, so it is just closed.
    if (FSocket != INVALID_SOCKET && !FListening) shutdown(FSocket, 1);  // SD_SEND; the socket closes next
    CloseSocket(FSocket);
    FListening = false;
}

// The transfer is under way from here on, so that a notification that arrives while
// the command's reply is awaited already takes its data. A preliminary reply (1xx)
// is followed by a final one; a final reply at once ends the conversation about it.
void TNrvnFTP::StartTransfer(const String& command, TFTPMode mode) {
    FRunningMode = mode;
    FBusy = true;
    FReceived = 0;
    FNotificationError = nullptr;
    Command(command);
    FFinalReplyPending = FReplyCode < 200;
    AcceptAfterCommand();
}

void TNrvnFTP::ReadFinalReply() {
    FDisconnected = false;
    if (!FFinalReplyPending) return;
    FFinalReplyPending = false;
    ReadReply();
}

void TNrvnFTP::WaitForFinalReply() {
    if (!FFinalReplyPending) return;
    SelectNotifications(FControlSocket, WM_SOCKETCONTROL, ControlEvents);
    try {
        TFlagGuard waiting(FWaiting);
        ReadFinalReply();
    } catch (...) {
        WSAAsyncSelect(FControlSocket, WindowHandle(), 0, 0);  // the error in flight says more
        throw;
    }
    SelectNotifications(FControlSocket, 0, 0);
}

// ---- chunks -----------------------------------------------------------------------------

bool TNrvnFTP::ReceiveChunk() {
    if (FSocket == INVALID_SOCKET || FListening) return false;
    int count = 0;
    if (FInNotification) {
        // A notification's read takes what is there and never waits.
        count = recv(FSocket, FBuffer.data(), ReceiveBufferSize, 0);
        if (count > 0) NoteProgress();
    } else {
        Receive(FSocket, FBuffer.data(), count, ReceiveBufferSize);
    }
    if (count < 0) count = 0;
    if (count > 0) {
        TStream& target = FRunningMode == fmGetDir ? static_cast<TStream&>(*FListingStream) : DataStream();
        target.WriteBuffer(FBuffer.data(), count);
        FReceived += count;
    }
    OnDataReceived(this, FRunningMode, count);
    return count > 0;
}

bool TNrvnFTP::SendChunk() {
    if (FSocket == INVALID_SOCKET || FListening) return false;
    int32_t count = DataStream().Read(FBuffer.data(), ReceiveBufferSize);
    if (count <= 0) return false;
    SendBuffer(FSocket, FBuffer.data(), count);
    return true;
}

// An error inside a notification (a full disk, a handler's) belongs to the transfer:
// the wait that handles the notifications raises it.
void TNrvnFTP::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg != WM_SOCKETDATA) {
        TNrvnSocket::WndProc(msg, wParam, lParam, result);
        return;
    }
    // Notifications of a socket that has gone since they were posted mean nothing.
    if (static_cast<SOCKET>(wParam) != FSocket) return;
    try {
        switch (WSAGETSELECTEVENT(lParam)) {
            case FD_READ:
                if (FBusy && (FRunningMode == fmDownload || FRunningMode == fmGetDir)) {
                    TFlagGuard guard(FInNotification);
                    ReceiveChunk();
                }
                break;
            case FD_WRITE:
                if (FBusy && FRunningMode == fmUpload) SendChunk();
                break;
            case FD_ACCEPT:
                AcceptDataConnection(false);
                if (!FListening) SelectNotifications(FSocket, WM_SOCKETDATA, DataEvents);
                break;
            default:
                break;
        }
    } catch (...) {
        if (!FNotificationError) FNotificationError = std::current_exception();
    }
}

// ---- transfers ---------------------------------------------------------------------------

void TNrvnFTP::CheckNotBusy(const char* operation) {
    if (FBusy) throw ENrvnFTPBusy("Could not perform operation %s because the remote site was busy", {operation});
}

// SIZE is a question the server may refuse; only a server that is closing ends the download.
void TNrvnFTP::ReadSize() {
    FSize = 0;
    FSizeKnown = false;
    try {
        Command("SIZE " + URI);
    } catch (const ENrvnFTPCode& e) {
        if (e.Code() == ServiceClosing) throw;
        return;
    }
    FSize = StrToIntDef(Trim(FReplyText), 0);
    FSizeKnown = FReplyCode == 213 && FSize >= 0 && Trim(FReplyText) == IntToStr(FSize);
}

void TNrvnFTP::CheckDownloadSize() {
    if (FSizeKnown && FReceived != FSize)
        throw ENrvnFTPProtocol("The server %s sent %d bytes of %s, whose size it gave as %d bytes",
                               {Hostname, static_cast<int>(FReceived), URI, FSize});
}

void TNrvnFTP::Download() {
    CheckNotBusy("Download");
    if (!Connected()) Open();
    if (URI.empty()) return;
    Converse([&] {
        ReadSize();
        Command("TYPE I");
        OpenDataConnection();
        DataStream().SetSize(0);
        DataStream().SetPosition(0);
        StartTransfer("RETR " + URI, fmDownload);
        if (Asynchronous) {
            WaitForFinalReply();
        } else {
            while (ReceiveChunk()) {
                if (!FBusy) return;  // a handler aborted the transfer
                ProcessPendingMessages();
                if (GlobalFTPCancel) throw EKRUserAbort();
            }
            if (!FBusy) return;
            ReadFinalReply();
        }
        FinishDownload();
    });
}

void TNrvnFTP::FinishDownload() {
    // Whatever the notifications did not take yet is read now.
    TakeDataConnection();
    while (FBusy && ReceiveChunk()) {
    }
    if (!FBusy) return;
    FDisconnected = false;
    ShutDownDataConnection();
    ReadFinalReply();
    // A file that ended early (or ran on) is no file: it is not handed over.
    CheckDownloadSize();
    DataStream().SetPosition(0);
    OnActionComplete(this, FRunningMode);
    FBusy = false;
}

void TNrvnFTP::Upload() {
    CheckNotBusy("Upload");
    if (!Connected()) Open();
    if (URI.empty()) return;
    Converse([&] {
        OpenDataConnection();
        FSize = static_cast<int32_t>(DataStream().Size());
        DataStream().SetPosition(0);
        StartTransfer("STOR " + URI, fmUpload);
        if (!Asynchronous) {
            while (FBusy && SendChunk()) {
                ProcessPendingMessages();
                if (GlobalFTPCancel) throw EKRUserAbort();
            }
        }
        if (FBusy) FinishUpload();
    });
}

void TNrvnFTP::FinishUpload() {
    TakeDataConnection();
    while (SendChunk()) {
    }
    FDisconnected = false;
    ShutDownDataConnection();
    if (Asynchronous) WaitForFinalReply();
    else ReadFinalReply();
    OnActionComplete(this, FRunningMode);
    FBusy = false;
}

void TNrvnFTP::GetDir(const String& path) {
    CheckNotBusy("GetDir");
    if (!Connected()) Open();
    if (path.empty()) return;
    Converse([&] {
        OpenDataConnection();
        Command("TYPE A");
        FListingStream->Clear();
        try {
            StartTransfer("LIST " + path, fmGetDir);
            if (Asynchronous) {
                WaitForFinalReply();
            } else {
                while (ReceiveChunk()) {
                    if (!FBusy) return;
                }
                ReadFinalReply();
            }
        } catch (const ENrvnFTPCode& e) {
            // A refused listing leaves the conversation in binary mode, as the files need it.
            if (e.Code() != ServiceClosing) RestoreBinaryType();
            throw;
        }
        if (FBusy) FinishGetDir();
    });
}

void TNrvnFTP::RestoreBinaryType() {
    try {
        Command("TYPE I");
    } catch (const ENrvnFTPCode&) {
        // The next download asks for binary mode itself.
    }
}

void TNrvnFTP::FinishGetDir() {
    FDisconnected = false;
    TakeDataConnection();
    while (ReceiveChunk()) {
    }
    FDisconnected = false;
    ShutDownDataConnection();
    Command("TYPE I");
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
