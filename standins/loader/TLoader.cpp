#include "TLoader.h"

#include "cmp_TNrvnCompress.h"
#include "routines_LoaderMarker.h"
#include "routines_SelfExtract.h"

namespace {

constexpr const char SetupArchiveName[] = "setup.1";

// An argument as the class library's command-line reading takes it back: double
// quotes group it, blanks included, and are dropped.
String Quoted(const String& arg) { return "\"" + arg + "\""; }

// Owns the handles of a started process.
class TProcessHandles {
public:
    explicit TProcessHandles(const PROCESS_INFORMATION& info) : FInfo(info) {}
    ~TProcessHandles() {
        CloseHandle(FInfo.hThread);
        CloseHandle(FInfo.hProcess);
    }
    TProcessHandles(const TProcessHandles&) = delete;
    TProcessHandles& operator=(const TProcessHandles&) = delete;
    HANDLE Process() const { return FInfo.hProcess; }

private:
    PROCESS_INFORMATION FInfo;
};

// The archive component for the life of the unpacking.
class TCompressorOwner {
public:
    TCompressorOwner() : FCompressor(Construct<TNrvnCompress>(nullptr)) {}
    ~TCompressorOwner() { FreeAndNil(FCompressor); }
    TCompressorOwner(const TCompressorOwner&) = delete;
    TCompressorOwner& operator=(const TCompressorOwner&) = delete;
    TNrvnCompress& Get() const { return *FCompressor; }

private:
    TNrvnCompress* FCompressor;
};

// Removes the private directory unless the installer took it over.
class TDirectoryGuard {
public:
    explicit TDirectoryGuard(const String& dir) : FDir(dir) {}
    ~TDirectoryGuard() {
        // A directory that cannot be removed is left for the temporary directory's cleaning.
        if (!FReleased) RemoveLoaderDirectory(FDir);
    }
    TDirectoryGuard(const TDirectoryGuard&) = delete;
    TDirectoryGuard& operator=(const TDirectoryGuard&) = delete;
    void Release() { FReleased = true; }

private:
    String FDir;
    bool FReleased = false;
};

}  // namespace

TLoader::TLoader(const String& exeName) : FExeName(exeName) {}

DWORD TLoader::Run() {
    String installer, dir;
    {
        TCompressorOwner compressor;
        FindArchive(compressor.Get());
        std::vector<String> members = ReadMembers(compressor.Get());
        try {
            dir = CreateLoaderDirectory();
        } catch (const Exception& e) {
            throw ELoader(leUnpackFailed, "The installation program could not be unpacked: %s", {e.Message()});
        }
        installer = Unpack(compressor.Get(), members, dir);
    }
    return StartAndWait(installer, dir);
}

void TLoader::FindArchive(TNrvnCompress& compressor) {
    SelfExtractTrailer trailer;
    FSelfExtract = TryReadSelfExtractInfo(FExeName, trailer);
    if (FSelfExtract) {
        FArchive = FExeName;
        SetSetupArchiveOffset(compressor, trailer);
    } else {
        FArchive = IncludeTrailingBackslash(ExtractFileDir(FExeName)) + SetupArchiveName;
        if (!FileExists(FArchive))
            throw ELoader(leNoArchive, "%s holds no setup archive, and there is no %s beside it.",
                          {FExeName, SetupArchiveName});
    }
    compressor.SetCompressedFile(FArchive);
}

std::vector<String> TLoader::ReadMembers(TNrvnCompress& compressor) const {
    std::vector<String> members;
    try {
        for (int i = 0; i < compressor.FileCount(); ++i)
            members.push_back(compressor.Headers()->GetFileHeaders(i)->FilePath);
    } catch (const Exception& e) {
        throw ELoader(leDamagedArchive, "The setup archive in %s is damaged: %s", {FArchive, e.Message()});
    }
    if (members.empty())
        throw ELoader(leDamagedArchive, "The setup archive in %s holds no installation program.", {FArchive});
    return members;
}

String TLoader::Unpack(TNrvnCompress& compressor, const std::vector<String>& members, const String& dir) const {
    TDirectoryGuard guard(dir);
    compressor.ExtractDirectory = dir;
    compressor.Overwrite = owAlways;
    try {
        for (const String& member : members) {
            compressor.FilesToProcess()->SetLines({member});
            compressor.DestFileName = MemberNamePart(member);
            compressor.Extract();
            if (compressor.Abort) throw Exception("Operation aborted by user");
        }
    } catch (const Exception& e) {
        throw ELoader(leUnpackFailed, "The installation program could not be unpacked into %s: %s",
                      {dir, e.Message()});
    }
    guard.Release();
    // The installer is the archive's first member.
    return IncludeTrailingBackslash(dir) + MemberNamePart(members.front());
}

String TLoader::CommandLine(const String& installer) const {
    // The installer reads: a first argument that is none of its switches, the
    // loading program's file name, then the source directory.
    String first = FSelfExtract ? "*SELFEXTRACT" : "*NOSELFEXTRACT";
    return Quoted(installer) + " " + first + " " + Quoted(ExtractFileName(FExeName)) + " " +
           Quoted(ExcludeTrailingBackslash(ExtractFilePath(FExeName)));
}

DWORD TLoader::StartAndWait(const String& installer, const String& dir) const {
    String commandLine = CommandLine(installer);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    {
        // A directory whose installer never ran is nobody else's to remove.
        TDirectoryGuard guard(dir);
        if (!CreateProcessA(installer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                            &startup, &info))
            throw ELoader(leStartFailed, "The installation program %s could not be started: %s",
                          {installer, SysErrorMessage(GetLastError())});
        guard.Release();
    }
    // From here the installer's clean-up removes the directory.
    TProcessHandles process(info);
    DWORD code = 0;
    if (WaitForSingleObject(process.Process(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.Process(), &code))
        throw ELoader(leStartFailed, "The installation program %s could not be waited for: %s",
                      {installer, SysErrorMessage(GetLastError())});
    return code;
}
