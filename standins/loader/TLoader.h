// The loading program's work: it finds the setup archive (inside its own executable
// through the self-extract trailer, else setup.1 beside it), unpacks every member
// into a new private directory under the temporary directory, starts the installer
// (the archive's first member) there and hands back the installer's exit status.
// Plain Win32 with zlib's inflate, without the class library or the C++ run-time:
// it travels on the first floppy and in every self-extracting download.
#pragma once

#include "routines_ArchiveLayout.h"
#include "routines_LoaderMarker.h"

// The loading program's exit status when it fails itself; otherwise it ends with
// the installer's.
enum TLoaderExit : int {
    leNoArchive = 101,        // no valid trailer and no setup.1
    leDamagedArchive = 102,   // the archive's header table cannot be read, or it is empty
    leUnpackFailed = 103,     // a member could not be unpacked
    leStartFailed = 104,      // the installer could not be started or waited for
};

// The first argument that asks the loading program to write its failures to the
// standard error output and end instead of showing a message box.
constexpr const char LoaderSilentSwitch[] = "/s";

// A message put together from pieces, cut short when it would not fit.
class TLoaderText {
public:
    TLoaderText& Add(const char* text);
    TLoaderText& Add(const char* text, int length);
    const char* Text() const { return FText; }
    int Length() const { return FLength; }
    void Clear();

private:
    static constexpr int Capacity = 2048;
    char FText[Capacity] = {};
    int FLength = 0;
};

class TLoader {
public:
    // ExeName: the loading program's own file, full path.
    explicit TLoader(const char* exeName);
    ~TLoader();
    TLoader(const TLoader&) = delete;
    TLoader& operator=(const TLoader&) = delete;

    // Unpacks and runs the installer and gives its exit status in InstallerExit;
    // false when the loading program failed, with Failure and Message telling why.
    bool Run(DWORD& installerExit);
    TLoaderExit Failure() const { return FFailure; }
    const char* Message() const { return FMessage.Text(); }

private:
    char FExeName[LoaderDirectorySize] = {};
    char FArchiveName[LoaderDirectorySize] = {};
    bool FSelfExtract = false;
    HANDLE FArchive = INVALID_HANDLE_VALUE;
    int64_t FOffset = 0, FLimit = 0;
    char FDir[LoaderDirectorySize] = {};
    bool FOwnsDir = false;
    char FInstaller[LoaderDirectorySize] = {};
    TLoaderExit FFailure = leNoArchive;
    TLoaderText FMessage;

    bool Fail(TLoaderExit failure);
    bool FindArchive();
    bool OpenArchive();
    bool CheckTable();
    bool Unpack();
    bool UnpackMember(const TStoredHeader& header, TLoaderText& reason);
    bool Inflate(const TStoredHeader& header, HANDLE target, TLoaderText& reason);
    void CommandLine(TLoaderText& line) const;
    bool StartAndWait(DWORD& installerExit);
};
