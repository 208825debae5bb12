// A TCP client component: one stream socket at a time, a receive buffer, a memory
// stream of received bytes and a hidden window that receives WinSock's asynchronous
// notifications as window messages. Every socket is non-blocking: a connect, send,
// receive or accept that has to wait handles the application's messages meanwhile,
// so that a Cancel button stays live and ends the wait at once (GlobalFTPCancel),
// and a wait that sees no progress for Timeout milliseconds fails.
#pragma once

#include "TComponent.h"
#include "TStream.h"
#include "TUtilityWindow.h"
#include "Win.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The notification messages of the hidden window: the control connection's and a
// data connection's. The low word of lParam is the WinSock event.
constexpr UINT WM_SOCKETCONTROL = WM_USER + 0x100;
constexpr UINT WM_SOCKETDATA = WM_USER + 0x101;

constexpr int ReceiveBufferSize = 32512;

// How long a network wait may go without any byte moving before it fails.
constexpr DWORD DefaultNetworkTimeout = 60000;

class TNrvnSocket : public TComponent {
    DECLARE_CLASS(TNrvnSocket, TComponent)
public:
    // The states GetSocketState reports, TNrvnSocket::ssConnected and so on.
    enum TSocketState { ssNone = 0, ssNotConnected = 1, ssConnected = 2, ssError = 3 };

    void Create(TComponent* owner) override;

    String Hostname;
    uint16_t Port = 0;
    // Milliseconds without progress after which a wait fails with ENrvnSocketTimeout.
    DWORD Timeout = DefaultNetworkTimeout;

    bool Connected() const { return FConnected; }
    // The bytes received by Execute (and the FTP client's file data).
    TMemoryStream& Stream() { return *FStream; }
    HWND WindowHandle() const { return FWindow ? FWindow->Handle() : nullptr; }

    // Opens, then collects everything the peer sends until it closes the connection.
    virtual void Execute();
    // Closes Socket, makes a new one and connects it to the port and address.
    virtual void Connect(SOCKET& socket, uint16_t port, uint32_t address);
    // The hidden window's messages.
    virtual void WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Sends the text and CR LF.
    virtual void WriteLn(const String& text);
    virtual bool IsDisconnected(SOCKET socket);
    // Resolves Hostname and connects to Port.
    virtual void Open();
    virtual void Close();

protected:
    void Destroy() override;

    uint32_t FAddress = 0xFFFFFFFFu;
    bool FWaiting = false;
    std::vector<char> FBuffer;
    bool FDisconnected = false;
    std::unique_ptr<TUtilityWindow> FWindow;
    bool FConnected = false;
    bool FDataReady = false;
    SOCKET FSocket = INVALID_SOCKET;
    TOwned<TMemoryStream> FStream;
    // The last moment a byte moved or a connection was made (GetTickCount).
    DWORD FLastProgress = 0;
    // An error that a notification met; the wait that handles the notifications raises it.
    std::exception_ptr FNotificationError;

    // A new non-blocking stream socket.
    SOCKET CreateSocket();
    void CloseSocket(SOCKET& socket);
    // Connects and waits until the connection is made; a failure or a wait without
    // answer closes the socket (the variable becomes -1) and leaves the error in
    // WSAGetLastError. A cancel raises.
    void ConnectSocket(SOCKET& socket, uint16_t port, uint32_t address);
    // Listens on the port (0: a free one) of the address; a failure closes the socket.
    virtual void Listen(SOCKET& socket, uint16_t port, uint32_t address);
    // A pending connection of the listening socket, -1 when there is none yet.
    SOCKET Accept(SOCKET listening);
    int GetSocketState(SOCKET socket);
    // Sends the whole buffer, waiting while the socket takes no more; a broken
    // connection ends it quietly (the reply that follows reports it).
    void SendBuffer(SOCKET socket, const void* buffer, int length);
    void SendText(SOCKET socket, const String& text);
    // One send of the text that never waits, for a goodbye after a cancel.
    void SendTextOnce(SOCKET socket, const String& text);
    // Receives up to Size bytes into Buffer (a buffer of its own when nil); see the
    // text at the definition for how it waits.
    void Receive(SOCKET socket, void* buffer, int& count, int size);
    void ReadLn(SOCKET socket, String& line);
    // How a line read by ReadLine ended.
    enum TLineEnd { leLineFeed, leClosed, leTooLong };
    // ReadLn that stops after MaxLength bytes without a line feed.
    TLineEnd ReadLine(SOCKET socket, String& line, size_t maxLength);
    // Directs the socket's notifications to the hidden window as Msg; events 0 stops them.
    void SelectNotifications(SOCKET socket, UINT msg, long events);

    // Waits until the socket can be read (data, its close, or a connection to
    // accept), or with ForWriting until it takes data (or a connect has ended).
    void WaitForSocket(SOCKET socket, bool forWriting);
    // Waits until Ready holds, the notifications that make it hold arriving as
    // messages; a notification's error is raised.
    void WaitForNotification(const std::function<bool()>& ready);
    void NoteProgress();
    // The local or the peer address of a connected socket; false when it cannot be read.
    static bool SocketAddress(SOCKET socket, bool peer, sockaddr_in& address);
    // Handles the application's messages that are waiting, as a long operation does
    // between its steps so that its window and Cancel button stay live.
    static void ProcessPendingMessages();

private:
    // Raises when the user has cancelled or the wait that began at Start has gone on
    // for Timeout without progress.
    void CheckWaitGoesOn(DWORD start);
};
