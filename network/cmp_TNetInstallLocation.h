// Where a network distribution's files lie on an FTP server and how to log in
// there, and the fetching of one file from there into a local file.
#pragma once

#include "TComponent.h"
#include "TEvent.h"
#include "TPersistent.h"
#include "TPropertyTable.h"

#include <cstdint>

using TLoginEvent = TEvent<TObject*>;
// Sender, FileName, Bytes of this chunk, TotalBytes so far, FileSize (0 when unknown).
using TDataReceivedEvent = TEvent<TObject*, const String&, int32_t, int32_t, int32_t>;

// Set by a Cancel during a download; the running transfer stops at its next chunk.
extern bool GlobalFTPCancel;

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

class TCustomNetInstallLocation : public TComponent {
    DECLARE_CLASS(TCustomNetInstallLocation, TComponent)
public:
    void Create(TComponent* owner) override;

    TLoginInformation* LoginInformation() const { return FLoginInformation.get(); }
    virtual void SetLoginInformation(TCustomLoginInformation* value);

    // Fetches Directory + "/" + RemoteName into LocalName.
    virtual void GetFile(const String& remoteName, const String& localName);

    TLoginEvent OnAfterLogin;
    TLoginEvent OnBeforeLogin;
    TDataReceivedEvent OnDataReceived;
    // The progress callback of the component that asked for the current file; set
    // and cleared by it around its GetFile call.
    TDataReceivedEvent DownloadProgress;

protected:
    // The local file of the current GetFile and the bytes received so far.
    String FLocalFile;
    int32_t FTotal = 0;

    // Reports a received chunk to OnDataReceived and DownloadProgress.
    void Progress(const String& uri, int32_t count, int32_t fileSize);

private:
    TOwned<TLoginInformation> FLoginInformation;
};

class TNetInstallLocation : public TCustomNetInstallLocation {
    DECLARE_CLASS(TNetInstallLocation, TCustomNetInstallLocation)
public:
    static void Publish(TPropertyTable& table);
};

void cmp_TNetInstallLocation_Initialize();
void cmp_TNetInstallLocation_Finalize();
