// The FTP client through which the installation downloads its archives and its
// remote file list: the control protocol over one connection, file data over a
// separate data connection, passive (the client connects where the server's 227
// reply says) or active (the client listens and tells the server with PORT). Each
// transfer runs synchronously (blocking calls in a loop that also handles the
// application's messages) or asynchronously (notifications to the hidden window).
#pragma once

#include "TEvent.h"
#include "TPropertyTable.h"
#include "TStrings.h"
#include "cmp_TNrvnSocket.h"

enum TFTPMode : uint8_t { fmDownload = 0, fmUpload = 1, fmGetDir = 2 };

using TDataTransferProc = TEvent<TObject*, TFTPMode, int32_t>;
using TFTPActionCompleteProc = TEvent<TObject*, TFTPMode>;

// Set by the copy window's Cancel: a synchronous download stops between chunks, and
// Close neither aborts the transfer nor waits for the server's goodbye.
extern bool GlobalFTPCancel;

// The anonymous login's password: an address in e-mail form, as anonymous FTP asks.
extern const char* const DefaultFTPPassword;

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

    // The login.
    void Open() override;
    void Close() override;
    void Execute() override;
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
    // Reads one reply from the control connection; a code of 400 or more raises ENrvnFTPCode.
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

    void CheckNotBusy(const char* operation);
    void OpenPassive();
    void OpenActive();
    // Active mode: takes the server's connection from the listening socket.
    void AcceptDataConnection();
    // Synchronous active mode: the connection is taken after the transfer command.
    void AcceptAfterCommand();
    // The rest of a transfer runs blocking: notifications off, the connection accepted.
    void TakeDataConnectionBlocking();
    // Sends the command and reads its reply.
    void Command(const String& text);
    void WaitForFinalReply();
    void ShutDownDataConnection();
    bool IsFromServer(SOCKET socket);
    uint32_t ServerAddress();
};

void cmp_TNrvnFTP_Initialize();
void cmp_TNrvnFTP_Finalize();
