/*
 * Opens, reads and closes the stream connection that TNrvnSocket holds in FSocket. Open resolves
 * the host, connects and marks the object connected; Execute then loops over Receive until
 * IsDisconnected and gathers the bytes in FStream. FWaiting decides what Receive does when a
 * non-blocking socket is empty: it enters WaitForData, which returns once WndProc has seen a
 * notification and set FDataReady. FDisconnected belongs to the object, not to one socket, so a
 * loss seen on one socket counts for each later IsDisconnected call until the flag is reset.
 */
#include "cmp_TNrvnSocket.h"

#include "TApplication.h"
#include "routines_Exceptions.h"
#include "routines_WinSock.h"

IMPLEMENT_CLASS(TNrvnSocket, TComponent, nullptr)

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

// ---- sockets ----------------------------------------------------------------------

SOCKET TNrvnSocket::CreateSocket() { return socket(AF_INET, SOCK_STREAM, 0); }

// Resetting the caller's variable makes a second call harmless. closesocket may replace the last
// WinSock error, so a caller that still needs that error uses CloseKeepingError.
void TNrvnSocket::CloseSocket(SOCKET& socket) {
    if (socket == INVALID_SOCKET) return;
    closesocket(socket);  // a handle that is going away has nothing left to report
    socket = INVALID_SOCKET;
}

namespace {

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
void CloseKeepingError(SOCKET& socket) {
    int error = WSAGetLastError();
    closesocket(socket);
    socket = INVALID_SOCKET;
    WSASetLastError(error);
}

}  // namespace

// Failure is reported through the socket variable: it becomes INVALID_SOCKET and WSAGetLastError
// still tells why. A socket that is still valid may be connecting only, when it is non-blocking.
void TNrvnSocket::ConnectSocket(SOCKET& socket, uint16_t port, uint32_t address) {
    if (socket == INVALID_SOCKET) return;
    sockaddr_in a = InetAddress(port, address);
    if (connect(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return;
    // A non-blocking socket connects later.
    if (WSAGetLastError() == WSAEWOULDBLOCK) return;
    CloseKeepingError(socket);
}

void TNrvnSocket::Connect(SOCKET& socket, uint16_t port, uint32_t address) {
    CloseSocket(socket);
    socket = CreateSocket();
    ConnectSocket(socket, port, address);
}

void TNrvnSocket::Listen(SOCKET& socket, uint16_t port, uint32_t address) {
    CloseSocket(socket);
    FSocket = CreateSocket();
    if (FSocket == INVALID_SOCKET) return;
    sockaddr_in a = InetAddress(port, address);
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FSocket, 2) != 0)
        CloseKeepingError(FSocket);
}

SOCKET TNrvnSocket::Accept(SOCKET listening) {
    if (listening == INVALID_SOCKET) return INVALID_SOCKET;
    return accept(listening, nullptr, nullptr);
}

// Asks for the peer's name, which exists only on a connected socket. WSAENOTCONN means a usable
// socket without a connection; other errors give ssError.
int TNrvnSocket::GetSocketState(SOCKET socket) {
    if (socket == INVALID_SOCKET) return ssNone;
    sockaddr_in peer{};
    int length = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0) return ssConnected;
    return WSAGetLastError() == WSAENOTCONN ? ssNotConnected : ssError;
}

// Both tests are needed: getpeername can still succeed after the peer has closed, and that close
// is known only from the flag Receive sets.
bool TNrvnSocket::IsDisconnected(SOCKET socket) { return FDisconnected || GetSocketState(socket) != ssConnected; }

void TNrvnSocket::SelectNotifications(SOCKET socket, UINT msg, long events) {
    if (socket == INVALID_SOCKET) return;
    // WSAAsyncSelect also makes the socket non-blocking, and cancelling the notifications does not
    // undo that. FIONBIO can be cleared only after the cancel; in the other order ioctlsocket
    // fails.
    if (WSAAsyncSelect(socket, WindowHandle(), events ? msg : 0, events) != 0)
        throw ENrvnSocket("Cannot direct the socket's notifications to its window", WSAGetLastError());
    if (events) return;
    // Without notifications the socket blocks again, so that its reads wait in the call.
    u_long blocking = 0;
    if (ioctlsocket(socket, FIONBIO, &blocking) != 0)
        throw ENrvnSocket("Cannot make the socket blocking", WSAGetLastError());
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
    // send may take only a part: if it accepts 4 of 10 bytes, next moves on by 4 and the loop
    // sends the other 6.
    while (length > 0 && socket != INVALID_SOCKET) {
        int sent = send(socket, next, length, 0);
        if (sent > 0) {
            next += sent;
            length -= sent;
            continue;
        }
        if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
            // A non-blocking socket of the asynchronous mode: wait until it takes more.
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(socket, &writable);
            // The null timeout waits without limit, and no window messages are handled meanwhile.
            // WinSock ignores the first argument.
            if (select(0, nullptr, &writable, nullptr, nullptr) > 0) continue;
        }
        return;  // the connection failed; the reply that follows reports it
    }
}

void TNrvnSocket::SendText(SOCKET socket, const String& text) {
    SendBuffer(socket, text.data(), static_cast<int>(text.size()));
}

void TNrvnSocket::WriteLn(const String& text) { SendText(FSocket, text + "\r\n"); }

// ---- receiving ----------------------------------------------------------------------

void TNrvnSocket::WaitForData() {
    // The caller clears FDataReady first; otherwise an old notification would end the wait at
    // once.
    while (!FDataReady) {
        if (Application) {
            Application->HandleMessage();
            continue;
        }
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WaitMessage wakes only for new messages, so the queue is emptied through
            // PeekMessageA before it is called.
            Win32Check(WaitMessage(), "WaitMessage");
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Up to Size bytes arrive in one recv. The peer's close and any error other than
// would-block set Disconnected. Would-block waits for the read notification while
// Waiting is set and retries at once otherwise.
void TNrvnSocket::Receive(SOCKET socket, void* buffer, int& count, int size) {
    // Without a caller's buffer the bytes are read and dropped, but count still tells how many
    // there were.
    std::vector<char> own;
    if (!buffer) {
        own.resize(size);
        buffer = own.data();
    }
    do {
        count = recv(socket, static_cast<char*>(buffer), size, 0);
        if (count > 0) return;
        if (count == 0) {
            FDisconnected = true;
        } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
            FDisconnected = true;
        } else if (FWaiting) {
            // Clearing the flag loses no notification: it is a posted message and sets the flag
            // only when the wait dispatches it.
            FDataReady = false;
            WaitForData();
            FDisconnected = false;
        }
    } while (!FDisconnected && count <= 0);
}

// Reads one byte per call so that nothing behind the LF is taken from the next line. A lost
// connection returns the part read so far, possibly empty, so an empty line alone does not prove
// that the peer sent one.
void TNrvnSocket::ReadLn(SOCKET socket, String& line) {
    line.clear();
    for (;;) {
        char c = 0;
        int count = 0;
        Receive(socket, &c, count, 1);
        if (count > 0) {
            if (c == '\n') return;
            if (c != '\r') line += c;
        }
        if (IsDisconnected(socket)) return;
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
