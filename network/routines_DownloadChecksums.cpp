/*
 * Keeps a list of file records, filled from local copies through AddFile or from a saved text list
 * through LoadFromFile, and holds a downloaded file against its record. Check finds the record by
 * name, hashes the file afresh and throws unless digest and size both agree.
 * GlobalDownloadChecksums is null until the first Initialize and again after the last Finalize.
 */
#include "routines_DownloadChecksums.h"

#include "TStrings.h"
#include "cmp_TNetInstallLocation.h"
#include "routines_ComponentErrors.h"
#include "routines_SHA256.h"

TDownloadChecksums* GlobalDownloadChecksums = nullptr;

namespace {

const char* const Mismatch = "The file %s from the FTP site %s is not the one this installation was made with. It has been deleted";
const char* const Unlisted =
    "The file %s from the FTP site %s is not among the files this installation was made with. It has been deleted";

// Capitals are refused because Check compares digests as plain strings and TSHA256::Hex writes
// small letters.
bool IsHexDigest(const String& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == String::npos;
}

}  // namespace

void TDownloadChecksums::Clear() { FEntries.clear(); }

void TDownloadChecksums::AddFile(const String& name, const String& fileName) {
    TDownloadChecksum entry;
    entry.Name = name;
    entry.SHA256 = SHA256OfFile(fileName, entry.Size);
    Add(entry);
}

void TDownloadChecksums::Add(const TDownloadChecksum& entry) {
    // A name already listed, in whatever case, has its record replaced in place, so adding a file
    // twice leaves one entry.
    for (TDownloadChecksum& known : FEntries)
        if (SameText(known.Name, entry.Name)) {
            known = entry;
            return;
        }
    FEntries.push_back(entry);
}

const TDownloadChecksum* TDownloadChecksums::Find(const String& name) const {
    for (const TDownloadChecksum& entry : FEntries)
        if (SameText(entry.Name, name)) return &entry;
    return nullptr;
}

void TDownloadChecksums::SaveToFile(const String& fileName) const {
    TStringList lines;
    for (const TDownloadChecksum& entry : FEntries)
        lines.Add(entry.SHA256 + " " + IntToStr(entry.Size) + " " + entry.Name);
    lines.SaveToFile(fileName);
}

void TDownloadChecksums::LoadFromFile(const String& fileName) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    // Collected apart from FEntries, so a damaged line raises with the earlier list still intact.
    std::vector<TDownloadChecksum> entries;
    for (int i = 0; i < lines.Count(); ++i) {
        const String& line = lines[i];
        if (Trim(line).empty()) continue;
        // Only the first two blanks divide the line, so a name may itself hold blanks: after the
        // digest, "120 my file.zip" gives size 120 and name "my file.zip".
        size_t first = line.find(' ');
        size_t second = first == String::npos ? String::npos : line.find(' ', first + 1);
        TDownloadChecksum entry;
        int64_t size = -1;
        if (second != String::npos) {
            entry.SHA256 = line.substr(0, first);
            if (!TryStrToInt64(line.substr(first + 1, second - first - 1), size)) size = -1;
            entry.Name = line.substr(second + 1);
        }
        if (!IsHexDigest(entry.SHA256) || size < 0 || entry.Name.empty())
            throw IENetInstallLocation("The list of the network files' checksums %s is damaged at line %d",
                                       {fileName, i + 1});
        entry.Size = size;
        entries.push_back(entry);
    }
    FEntries = entries;
}

void TDownloadChecksums::Check(const String& name, const String& fileName, const String& site) const {
    const TDownloadChecksum* entry = Find(name);
    bool whole = false;
    if (entry) {
        int64_t size = 0;
        try {
            // The call on the left fills size before the right-hand comparison reads it, so the
            // two must keep this order.
            whole = SHA256OfFile(fileName, size) == entry->SHA256 && size == entry->Size;
        } catch (const Exception&) {
            // A file that cannot be read is not the one recorded.
        }
    }
    if (whole) return;
    DeleteFile(fileName);  // what cannot be deleted is refused all the same
    throw IENetInstallLocation(entry ? Mismatch : Unlisted, {name, site});
}

String TDownloadChecksums::SiteOf(const TCustomLoginInformation& login) {
    const String& directory = login.Directory;
    // Directories "pub" and "/pub" both give "host/pub"; an empty one gives "host/".
    return login.Hostname + (!directory.empty() && directory[0] == '/' ? directory : "/" + directory);
}

namespace {
int InitCount = 0;
}

void routines_DownloadChecksums_Initialize() {
    if (InitCount++ > 0) return;
    GlobalDownloadChecksums = new TDownloadChecksums();
}

void routines_DownloadChecksums_Finalize() {
    // Calls are counted: only the Finalize that matches the first Initialize frees the list, and a
    // surplus one does nothing.
    if (InitCount == 0 || --InitCount > 0) return;
    delete GlobalDownloadChecksums;
    GlobalDownloadChecksums = nullptr;
}
