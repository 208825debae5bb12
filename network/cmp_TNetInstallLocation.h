// Where a network distribution's files lie on an FTP server and how to log in
// there, and the fetching of one file from there into a local file.
#pragma once

#include "TComponent.h"
#include "TEvent.h"
#include "TPersistent.h"
#include "TPropertyTable.h"
#include "cmp_TNrvnFTP.h"

#include <cstdint>

using TLoginEvent = TEvent<TObject*>;
// Sender, FileName, Bytes of this chunk, TotalBytes so far, FileSize (0 when unknown).
using TDataReceivedEvent = TEvent<TObject*, const String&, int32_t, int32_t, int32_t>;

class TCustomLoginInformation : public TPersistent {
    DECLARE_CLASS(TCustomLoginInformation, TPersistent)
public:
    String Directory;
    String Hostname;
    String Password;
    uint16_t Port = 21;
    String Username;

    void Assign(TPersistent* source) override;
    // Host name, password or user name is not blank.
    bool IsFilledIn() const;
};

class TLoginInformation : public TCustomLoginInformation {
    DECLARE_CLASS(TLoginInformation, TCustomLoginInformation)
public:
    static void Publish(TPropertyTable& table);
};

// Each location owns one FTP client and keeps its login between files, so that a
// series of files from one server and user comes over one control connection.
class TCustomNetInstallLocation : public TComponent {
    DECLARE_CLASS(TCustomNetInstallLocation, TComponent)
public:
    void Create(TComponent* owner) override;

    TNrvnFTP* FTP() const { return FFTP; }

    TLoginInformation* LoginInformation() const { return FLoginInformation.get(); }
    virtual void SetLoginInformation(TCustomLoginInformation* value);

    // Fetches Directory + "/" + RemoteName into LocalName, logging in when needed; a
    // session kept from an earlier file that the server has closed is logged into
    // again and the file asked for once more. A download stopped by GlobalFTPCancel
    // raises EKRUserAbort without touching LocalName.
    virtual void GetFile(const String& remoteName, const String& localName);

    TLoginEvent OnAfterLogin;
    TLoginEvent OnBeforeLogin;
    TDataReceivedEvent OnDataReceived;
    // The progress callback of the component that asked for the current file; set
    // and cleared by it around its GetFile call.
    TDataReceivedEvent DownloadProgress;

protected:
    void Destroy() override;

    // The local file of the current GetFile and the bytes received so far.
    String FLocalFile;
    int32_t FTotal = 0;

    // Reports a received chunk to OnDataReceived and DownloadProgress.
    void Progress(const String& uri, int32_t count, int32_t fileSize);

private:
    TNrvnFTP* FFTP = nullptr;  // owned through the component's owner relation
    TOwned<TLoginInformation> FLoginInformation;
    // The download's file while it arrives; it takes LocalFile's place when complete.
    String FPartialFile;
    TOwned<TFileStream> FPartial;

    void LogoutOnChangedSite();
    void Login();
    void Fetch(const String& remoteName);
    void FetchOverKeptSession(const String& remoteName);
    void TransferProgress(TFTPMode mode, int32_t count);
    void TransferComplete(TFTPMode mode);
    void DiscardPartial();
};

class TNetInstallLocation : public TCustomNetInstallLocation {
    DECLARE_CLASS(TNetInstallLocation, TCustomNetInstallLocation)
public:
    static void Publish(TPropertyTable& table);
};

void cmp_TNetInstallLocation_Initialize();
void cmp_TNetInstallLocation_Finalize();
