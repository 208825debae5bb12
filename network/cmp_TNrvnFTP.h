// The FTP client through which the installation downloads its archives and its
// remote file list: the control protocol over one connection, file data over a
// separate data connection, passive (the client connects where the server's 227
// reply says) or active (the client listens and tells the server with PORT). Each
// transfer runs synchronously (calls that wait in a loop that also handles the
// application's messages) or asynchronously (notifications to the hidden window).
// A failed or cancelled transfer leaves the client idle: its data connection is
// closed, and a conversation that may be out of step (a time-out, a closed or
// broken connection, a cancel) is dropped, so that the next request logs in anew.
#pragma once

#include "TEvent.h"
#include "TPropertyTable.h"
#include "TStrings.h"
#include "cmp_TNrvnSocket.h"

enum TFTPMode : uint8_t { fmDownload = 0, fmUpload = 1, fmGetDir = 2 };

using TDataTransferProc = TEvent<TObject*, TFTPMode, int32_t>;
using TFTPActionCompleteProc = TEvent<TObject*, TFTPMode>;

// Set by the copy window's Cancel: every network wait ends at once with the user's
// abort, and Close neither aborts the transfer nor waits for the server's goodbye.
extern bool GlobalFTPCancel;

// The anonymous login's password: an address in e-mail form, as anonymous FTP asks.
extern const char* const DefaultFTPPassword;

// The longest reply line, and the most lines of one reply, that the client reads.
constexpr size_t MaxReplyLineLength = 4096;
constexpr int MaxReplyLines = 1000;

class TNrvnFTP : public TNrvnSocket {
    DECLARE_CLASS(TNrvnFTP, TNrvnSocket)
public:
    void Create(TComponent* owner) override;

    TNotifyEvent OnCancel;  // kept for the form description; never called
    String URI;
    String Username;
    String Password;
    bool Passive = true;
    TFTPMode Mode = fmDownload;
    TFTPActionCompleteProc OnActionComplete;
    TDataTransferProc OnDataReceived;
    bool Asynchronous = false;

    int ReplyCode() const { return FReplyCode; }
    const String& ReplyText() const { return FReplyText; }
    int32_t Size() const { return FSize; }
    bool Busy() const { return FBusy; }
    TFTPMode RunningMode() const { return FRunningMode; }
    TStrings* Listing() const { return FListing.get(); }
    SOCKET ControlSocket() const { return FControlSocket; }
    SOCKET DataSocket() const { return FSocket; }

    // Where downloads go and uploads come from: the memory stream unless another
    // stream (not owned) is set, so that a file can go to disk block by block.
    TStream& DataStream() { return FDataStream ? *FDataStream : Stream(); }
    void SetDataStream(TStream* stream) { FDataStream = stream; }

    // The login: the greeting, USER (and PASS when the server asks for it), TYPE I.
    // A failed login leaves the client not connected.
    void Open() override;
    void Close() override;
    void Execute() override;
    // Sends the command and CR LF; an argument holding CR, LF or NUL is refused
    // before anything is sent.
    void WriteLn(const String& text) override;
    void WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // URI into the data stream.
    void Download();
    // The data stream to URI.
    void Upload();
    // The listing of Path into Listing.
    void GetDir(const String& path);
    // Stops a running transfer.
    void Abort();
    // Reads one whole reply from the control connection; then a code of 400 or more
    // raises ENrvnFTPCode.
    void ReadReply();
    void ReadLn(String& line);

    // The server's address (network order) and data port in the text of a 227 reply;
    // false when the text holds none.
    static bool ParsePassiveReply(const String& text, uint32_t& address, uint16_t& port);

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;

    void OpenDataConnection();
    bool ReceiveChunk();
    bool SendChunk();
    void FinishDownload();
    void FinishUpload();
    void FinishGetDir();

    int FReplyCode = 0;
    String FReplyText;
    SOCKET FControlSocket = INVALID_SOCKET;
    TFTPMode FRunningMode = fmDownload;
    TOwned<TStringList> FListing;
    int32_t FSize = 0;
    bool FBusy = false;
    TOwned<TMemoryStream> FListingStream;
    TStream* FDataStream = nullptr;
    // The data socket is still the listening socket of active mode.
    bool FListening = false;
    // Set while a data notification reads its chunk: that read never waits.
    bool FInNotification = false;
    // The server answered SIZE for the running download, and the bytes received.
    bool FSizeKnown = false;
    int64_t FReceived = 0;
    // The transfer command was answered with a preliminary reply: its final one is still to come.
    bool FFinalReplyPending = false;

    void CheckNotBusy(const char* operation);
    // Runs a conversation step; on failure the transfer ends, and a conversation
    // that may be out of step is dropped.
    void Converse(const std::function<void()>& step);
    void Login();
    int LoginReply(bool password);
    void ReadSize();
    void OpenPassive();
    void OpenActive();
    // Sends the transfer command and reads its reply; the transfer is under way.
    void StartTransfer(const String& command, TFTPMode mode);
    // Active mode: takes the server's connection from the listening socket; with
    // Wait, waits for it. A connection from any other host is refused.
    void AcceptDataConnection(bool wait);
    // Synchronous active mode: the connection is taken after the transfer command.
    void AcceptAfterCommand();
    // The rest of a transfer runs without notifications, the connection accepted.
    void TakeDataConnection();
    // Sends the command and reads its reply.
    void Command(const String& text);
    // One line of a reply within the limits; a closed connection raises.
    void ReadReplyLine(String& line);
    void ReadFinalReply();
    void WaitForFinalReply();
    void ShutDownDataConnection();
    // The transfer is over: no data connection, not busy.
    void EndTransfer();
    // The data and control connections are closed.
    void CloseConnections();
    // The conversation is given up without waiting for the server's goodbye.
    void DropSession();
    // Raises the error that a notification met, once.
    void RaiseNotificationError();
    // Back to binary mode after a refused listing.
    void RestoreBinaryType();
    bool IsFromServer(SOCKET socket);
    uint32_t ServerAddress();
    void CheckDownloadSize();
};

void cmp_TNrvnFTP_Initialize();
void cmp_TNrvnFTP_Finalize();
