#include "cmp_TNrvnSocket.h"

#include "TApplication.h"
#include "cmp_TNrvnFTP.h"
#include "routines_Exceptions.h"
#include "routines_WinSock.h"

IMPLEMENT_CLASS(TNrvnSocket, TComponent, nullptr)

namespace {

// How long one wait for a socket goes without handling the application's messages.
constexpr int SocketSliceMs = 50;
// How long one wait for a notification goes before it looks at the socket itself.
constexpr DWORD NotificationSliceMs = 250;

// The port comes in host order and is swapped here; the address must already be in network order,
// as ResolveHost returns it.
sockaddr_in InetAddress(uint16_t port, uint32_t address) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = address;
    return a;
}

// Closes the socket without losing the error that made the caller give it up.
void CloseKeepingError(SOCKET& socket, int error) {
    closesocket(socket);
    socket = INVALID_SOCKET;
    WSASetLastError(error);
}

// Whether the socket is ready within TimeoutMs: readable (or closed, or a connection
// to accept), or writable (or a connect that has ended). An error counts as ready:
// the next call on the socket reports it.
bool SocketReady(SOCKET socket, bool forWriting, int timeoutMs) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int n = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &wait);
    return n != 0;
}

}  // namespace

void TNrvnSocket::Create(TComponent* owner) {
    inherited::Create(owner);
    FWaiting = false;
    FBuffer.assign(ReceiveBufferSize, '\0');
    FAddress = NoAddress;
    FConnected = false;
    // The lambda holds a bare pointer to this object, so the window must not outlive it; Destroy
    // resets it. WndProc is virtual, so an override in a descendant receives the messages too.
    FWindow = std::make_unique<TUtilityWindow>(
        [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) { WndProc(msg, wParam, lParam, result); });
    FSocket = INVALID_SOCKET;
    FStream.reset(new TMemoryStream());
}

void TNrvnSocket::Destroy() {
    // Closing comes before the window and stream are released, because a descendant's Close may
    // still talk to the peer and need both.
    if (FConnected || FSocket != INVALID_SOCKET) {
        try {
            Close();
        } catch (...) {
            // A connection that cannot say goodbye is closed all the same.
        }
        CloseSocket(FSocket);
    }
    FWindow.reset();
    FStream.reset();
    FBuffer.clear();
    inherited::Destroy();
}

// ---- waiting ------------------------------------------------------------------------

void TNrvnSocket::NoteProgress() { FLastProgress = GetTickCount(); }

void TNrvnSocket::ProcessPendingMessages() {
    // The loop that runs the program ends on a termination request, not this wait.
    THeldQuit quit;
    HandleWaitingMessages(quit);
}

void TNrvnSocket::CheckWaitGoesOn(DWORD start) {
    if (GlobalFTPCancel) throw EKRUserAbort();
    if (FNotificationError) {
        std::exception_ptr error = FNotificationError;
        FNotificationError = nullptr;
        std::rethrow_exception(error);
    }
    DWORD now = GetTickCount();
    // Wrap-around safe: the time since the later of the two moments.
    DWORD quiet = std::min(now - start, now - FLastProgress);
    if (quiet >= Timeout)
        throw ENrvnSocketTimeout(Format("No answer from %s for %d seconds", {Hostname, static_cast<int>((Timeout + 999) / 1000)}),
                                 WSAETIMEDOUT);
}

void TNrvnSocket::WaitForSocket(SOCKET socket, bool forWriting) {
    const DWORD start = GetTickCount();
    for (;;) {
        CheckWaitGoesOn(start);
        if (SocketReady(socket, forWriting, SocketSliceMs)) return;
        ProcessPendingMessages();
    }
}

void TNrvnSocket::WaitForNotification(const std::function<bool()>& ready) {
    const DWORD start = GetTickCount();
    for (;;) {
        CheckWaitGoesOn(start);
        if (ready()) return;
        // Wakes at once when a message (a notification, a click) arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, NotificationSliceMs, QS_ALLINPUT);
        ProcessPendingMessages();
    }
}

// ---- sockets ----------------------------------------------------------------------

SOCKET TNrvnSocket::CreateSocket() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return s;
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) CloseKeepingError(s, WSAGetLastError());
    return s;
}

// Resetting the caller's variable makes a second call harmless. closesocket may replace the last
// WinSock error, so a caller that still needs that error uses CloseKeepingError.
void TNrvnSocket::CloseSocket(SOCKET& socket) {
    if (socket == INVALID_SOCKET) return;
    closesocket(socket);  // a handle that is going away has nothing left to report
    socket = INVALID_SOCKET;
}

bool TNrvnSocket::SocketAddress(SOCKET socket, bool peer, sockaddr_in& address) {
    address = sockaddr_in{};
    int length = sizeof address;
    auto* a = reinterpret_cast<sockaddr*>(&address);
    return (peer ? getpeername(socket, a, &length) : getsockname(socket, a, &length)) == 0;
}

void TNrvnSocket::ConnectSocket(SOCKET& socket, uint16_t port, uint32_t address) {
    if (socket == INVALID_SOCKET) return;
    sockaddr_in a = InetAddress(port, address);
    if (connect(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        NoteProgress();
        return;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
        CloseKeepingError(socket, WSAGetLastError());
        return;
    }
    try {
        WaitForSocket(socket, true);
    } catch (const ENrvnSocketTimeout&) {
        CloseKeepingError(socket, WSAETIMEDOUT);
        return;
    } catch (...) {
        CloseSocket(socket);
        throw;
    }
    int error = 0;
    int length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        error = WSAGetLastError();
    if (error != 0) {
        CloseKeepingError(socket, error);
        return;
    }
    NoteProgress();
}

void TNrvnSocket::Connect(SOCKET& socket, uint16_t port, uint32_t address) {
    CloseSocket(socket);
    socket = CreateSocket();
    ConnectSocket(socket, port, address);
}

void TNrvnSocket::Listen(SOCKET& socket, uint16_t port, uint32_t address) {
    CloseSocket(socket);
    socket = CreateSocket();
    if (socket == INVALID_SOCKET) return;
    sockaddr_in a = InetAddress(port, address);
    if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(socket, 2) != 0)
        CloseKeepingError(socket, WSAGetLastError());
}

SOCKET TNrvnSocket::Accept(SOCKET listening) {
    if (listening == INVALID_SOCKET) return INVALID_SOCKET;
    SOCKET accepted = accept(listening, nullptr, nullptr);
    if (accepted != INVALID_SOCKET) NoteProgress();
    return accepted;
}

int TNrvnSocket::GetSocketState(SOCKET socket) {
    if (socket == INVALID_SOCKET) return ssNone;
    sockaddr_in peer;
    if (SocketAddress(socket, true, peer)) return ssConnected;
    return WSAGetLastError() == WSAENOTCONN ? ssNotConnected : ssError;
}

// Both tests are needed: getpeername can still succeed after the peer has closed, and that close
// is known only from the flag Receive sets.
bool TNrvnSocket::IsDisconnected(SOCKET socket) { return FDisconnected || GetSocketState(socket) != ssConnected; }

void TNrvnSocket::SelectNotifications(SOCKET socket, UINT msg, long events) {
    if (socket == INVALID_SOCKET) return;
    // The socket stays non-blocking when its notifications stop.
    if (WSAAsyncSelect(socket, WindowHandle(), events ? msg : 0, events) != 0)
        throw ENrvnSocket("Cannot direct the socket's notifications to its window", WSAGetLastError());
}

// ---- open and close ----------------------------------------------------------------

void TNrvnSocket::Open() {
    if (FConnected) Close();
    FAddress = ResolveHost(Hostname);
    if (FAddress == NoAddress)
        throw ENrvnFTPLogin_HostName(
            "Cannot retrieve the IP Address for the host %s. Make sure you are connected to the net", {Hostname});
    Connect(FSocket, Port, FAddress);
    if (FSocket == INVALID_SOCKET) throw ENrvnSocketLogin(static_cast<uint16_t>(WSAGetLastError()));
    // A former connection may have left the flag set; without this reset IsDisconnected would
    // report the new one as lost at once.
    FDisconnected = false;
    FConnected = true;
}

void TNrvnSocket::Close() {
    CloseSocket(FSocket);
    FConnected = false;
}

// ---- sending ------------------------------------------------------------------------

void TNrvnSocket::SendBuffer(SOCKET socket, const void* buffer, int length) {
    const char* next = static_cast<const char*>(buffer);
    while (length > 0 && socket != INVALID_SOCKET) {
        int sent = send(socket, next, length, 0);
        if (sent > 0) {
            NoteProgress();
            next += sent;
            length -= sent;
            continue;
        }
        if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
            WaitForSocket(socket, true);
            continue;
        }
        return;  // the connection failed; the reply that follows reports it
    }
}

void TNrvnSocket::SendText(SOCKET socket, const String& text) {
    SendBuffer(socket, text.data(), static_cast<int>(text.size()));
}

void TNrvnSocket::SendTextOnce(SOCKET socket, const String& text) {
    if (socket == INVALID_SOCKET) return;
    send(socket, text.data(), static_cast<int>(text.size()), 0);  // a goodbye that does not go changes nothing
}

void TNrvnSocket::WriteLn(const String& text) { SendText(FSocket, text + "\r\n"); }

// ---- receiving ----------------------------------------------------------------------

// Up to Size bytes arrive in one recv. The peer's close and any error other than
// would-block set Disconnected. Would-block waits: for the control connection's read
// notification while Waiting is set (the asynchronous transfers, whose data arrives
// through notifications meanwhile), else for the socket itself.
void TNrvnSocket::Receive(SOCKET socket, void* buffer, int& count, int size) {
    std::vector<char> own;
    if (!buffer) {
        own.resize(size);
        buffer = own.data();
    }
    do {
        count = recv(socket, static_cast<char*>(buffer), size, 0);
        if (count > 0) {
            NoteProgress();
            return;
        }
        if (count == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
            FDisconnected = true;
        } else if (FWaiting) {
            FDataReady = false;
            WaitForNotification([&] { return FDataReady || SocketReady(socket, false, 0); });
            FDisconnected = false;
        } else {
            WaitForSocket(socket, false);
        }
    } while (!FDisconnected && count <= 0);
}

void TNrvnSocket::ReadLn(SOCKET socket, String& line) { ReadLine(socket, line, String::npos); }

TNrvnSocket::TLineEnd TNrvnSocket::ReadLine(SOCKET socket, String& line, size_t maxLength) {
    line.clear();
    for (;;) {
        if (line.size() >= maxLength) return leTooLong;
        char c = 0;
        int count = 0;
        Receive(socket, &c, count, 1);
        if (count > 0) {
            if (c == '\n') return leLineFeed;
            if (c != '\r') line += c;
        }
        if (IsDisconnected(socket)) return leClosed;
    }
}

void TNrvnSocket::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SOCKETCONTROL) {
        // The peer's close ends a wait too: the next recv then reports it.
        WORD event = WSAGETSELECTEVENT(lParam);
        if (event == FD_READ || event == FD_CLOSE) FDataReady = true;
        return;
    }
    result = FWindow->DefaultHandler(msg, wParam, lParam);
}

void TNrvnSocket::Execute() {
    Open();
    FStream->Clear();
    while (!IsDisconnected(FSocket)) {
        int count = 0;
        // The call that notices the close leaves count at 0 or below, so nothing is written and
        // the loop condition ends the loop.
        Receive(FSocket, FBuffer.data(), count, ReceiveBufferSize);
        if (count > 0) FStream->WriteBuffer(FBuffer.data(), count);
    }
    // Readers of Stream start at the first received byte.
    FStream->SetPosition(0);
}
