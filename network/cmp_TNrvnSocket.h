// A TCP client component: one stream socket at a time, a receive buffer, a memory
// stream of received bytes and a hidden window that receives WinSock's asynchronous
// notifications as window messages. Waiting for data either blocks in the socket
// call or handles the application's messages until a notification arrives.
#pragma once

#include "TComponent.h"
#include "TStream.h"
#include "TUtilityWindow.h"
#include "Win.h"

#include <cstdint>
#include <memory>
#include <vector>

// The notification messages of the hidden window: the control connection's and a
// data connection's. The low word of lParam is the WinSock event.
constexpr UINT WM_SOCKETCONTROL = WM_USER + 0x100;
constexpr UINT WM_SOCKETDATA = WM_USER + 0x101;

constexpr int ReceiveBufferSize = 32512;

class TNrvnSocket : public TComponent {
    DECLARE_CLASS(TNrvnSocket, TComponent)
public:
    // The states GetSocketState reports, TNrvnSocket::ssConnected and so on.
    enum TSocketState { ssNone = 0, ssNotConnected = 1, ssConnected = 2, ssError = 3 };

    void Create(TComponent* owner) override;

    String Hostname;
    uint16_t Port = 0;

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

    SOCKET CreateSocket();
    void CloseSocket(SOCKET& socket);
    void ConnectSocket(SOCKET& socket, uint16_t port, uint32_t address);
    void Listen(SOCKET& socket, uint16_t port, uint32_t address);
    SOCKET Accept(SOCKET listening);
    int GetSocketState(SOCKET socket);
    // Sends the whole buffer; a failing send ends it quietly (the reply then fails).
    void SendBuffer(SOCKET socket, const void* buffer, int length);
    void SendText(SOCKET socket, const String& text);
    // Receives up to Size bytes into Buffer (a buffer of its own when nil); see the
    // text at the definition for how it waits.
    void Receive(SOCKET socket, void* buffer, int& count, int size);
    void ReadLn(SOCKET socket, String& line);
    // Directs the socket's notifications to the hidden window as Msg; events 0 stops them.
    void SelectNotifications(SOCKET socket, UINT msg, long events);
    // Handles the application's messages until the control connection reports data.
    void WaitForData();
};
