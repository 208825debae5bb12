// The size and SHA-256 of every file that a network distribution's installer
// downloads (the remote file list and the archives), recorded by the build in a list
// that travels inside setup.1, the medium the user trusts. The installer checks
// each download against it before the file is used: a file that does not match is
// deleted and the run ends.
#pragma once

#include "SysUtils.h"

#include <cstdint>
#include <vector>

class TCustomLoginInformation;

// The list's file in setup.1, unpacked beside the installer.
constexpr const char DownloadChecksumsFileName[] = "netfiles.sha";

struct TDownloadChecksum {
    String Name;  // the remote file name
    int64_t Size = 0;
    String SHA256;  // 64 lower-case hexadecimal digits
};

class TDownloadChecksums {
public:
    void Clear();
    // The build's entry for a remote file from the local copy that it uploads.
    void AddFile(const String& name, const String& fileName);
    void Add(const TDownloadChecksum& entry);
    // The entry of a remote name (letters compared without regard to case); nil when none.
    const TDownloadChecksum* Find(const String& name) const;
    const std::vector<TDownloadChecksum>& Entries() const { return FEntries; }

    // One line per file: the digest, the size and the name, separated by blanks.
    void SaveToFile(const String& fileName) const;
    // Replaces the entries with the file's; a file that is not such a list raises.
    void LoadFromFile(const String& fileName);

    // Raises IENetInstallLocation, after deleting the file, when the downloaded file
    // is not the one recorded under the remote name (or none is recorded); Site names
    // the FTP site in the message.
    void Check(const String& name, const String& fileName, const String& site) const;

    // "host/directory" of a login, as the messages name a site.
    static String SiteOf(const TCustomLoginInformation& login);

private:
    std::vector<TDownloadChecksum> FEntries;
};

// The list of this installation's run, read by the install run before anything is downloaded.
extern TDownloadChecksums* GlobalDownloadChecksums;

void routines_DownloadChecksums_Initialize();
void routines_DownloadChecksums_Finalize();
