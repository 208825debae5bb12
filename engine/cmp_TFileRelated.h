// An installation object that has an archive: the path of the archive file its
// data is read from at install time and written to at build time, anchored by its
// own path specifier, and an optional network location from which the archive is
// downloaded when the product is distributed over the network.
#pragma once

#include "cmp_TInstallObject.h"
#include "cmp_TNetInstallLocation.h"

class TFileRelated : public TInstallObject {
    DECLARE_CLASS(TFileRelated, TInstallObject)
public:
    void Create(TComponent* owner) override;

    // Full path of this component's downloaded archive, once known.
    String LocalFile;
    // How the build writes the archive.
    TlzhCommand AddToArchive = lzcOverwrite;
    TDataReceivedEvent OnDataReceived;

    const String& ArchiveFile() const { return FArchiveFile; }
    virtual void SetArchiveFile(const String& value);
    TPathSpecifiers ArchiveFileType() const { return FArchiveFileType; }
    virtual void SetArchiveFileType(TPathSpecifiers value);
    bool Net() const { return FNet; }
    virtual void SetNet(bool value) { FNet = value; }
    TNetInstallLocation* NetLocation() const { return FNetLocation; }
    virtual void SetNetLocation(TNetInstallLocation* value);

    void SetContainer(TInstallContainer* newContainer) override;

    // Download progress reported by the network location.
    virtual void DataReceived(TObject* sender, const String& fileName, int32_t bytes, int32_t totalBytes,
                              int32_t fileSize);
    // Fetches this component's archive from the network, unless a recorded download
    // still exists; either is checked against the installation's list of checksums.
    virtual void Download();
    // Raises, after deleting it, when Path is not this component's archive as the
    // build recorded it.
    void CheckDownload(const String& path);
    virtual bool IsDownloaded();
    // Records the downloaded archive in the installer state.
    virtual void SetLocalFile(const String& value);
    // The archive path expanded by ArchiveFileType, without a trailing backslash.
    virtual String ExpandArchiveFile();

    // The network location this component's archive comes from.
    TNetInstallLocation* DownloadLocation() const;
    // The recorded download of this component, when that file still exists.
    bool ReadLocalFile(String& path);
    void GetNetSite(String& host, String& directory);
    // The local directory that mirrors the component's FTP site.
    String GetMirrorDir();

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

    // The component's sub-key of the installer state key; empty while there is no
    // state key, so that nothing is ever recorded at the root of the hive.
    String StateSubKey() const;

    String FArchiveFile;
    TPathSpecifiers FArchiveFileType = ddAbsolute;

private:
    bool FNet = true;
    TNetInstallLocation* FNetLocation = nullptr;

    void RemoveDownload();
};
