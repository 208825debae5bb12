// The loading program's work: it finds the setup archive (inside its own executable
// through the self-extract trailer, else setup.1 beside it), unpacks every member
// into a new private directory under the temporary directory, starts the installer
// (the archive's first member) there and hands back the installer's exit status.
#pragma once

#include "Exception.h"

#include <vector>

class TNrvnCompress;

// The loading program's exit status when it fails itself; otherwise it ends with
// the installer's.
enum TLoaderExit : int {
    leNoArchive = 101,        // no valid trailer and no setup.1
    leDamagedArchive = 102,   // the archive's header table cannot be read, or it is empty
    leUnpackFailed = 103,     // a member could not be unpacked
    leStartFailed = 104,      // the installer could not be started or waited for
    leUnexpected = 105,
};

// A failure of the loading program, with the exit status it ends with.
class ELoader : public Exception {
public:
    ELoader(TLoaderExit exitCode, const String& format, std::initializer_list<TVarRec> args)
        : Exception(format, args), FExitCode(exitCode) {}
    String ClassName() const override { return "ELoader"; }
    TLoaderExit ExitCode() const { return FExitCode; }

private:
    TLoaderExit FExitCode;
};

// The first argument that asks the loading program to write its failures to the
// standard error output and end instead of showing a message box.
constexpr const char LoaderSilentSwitch[] = "/s";

class TLoader {
public:
    // ExeName: the loading program's own file, full path.
    explicit TLoader(const String& exeName);

    // Unpacks and runs the installer; gives its exit status. ELoader on failure.
    DWORD Run();

private:
    String FExeName;
    String FArchive;
    bool FSelfExtract = false;

    void FindArchive(TNrvnCompress& compressor);
    std::vector<String> ReadMembers(TNrvnCompress& compressor) const;
    // Unpacks the members into Dir; gives the installer's full name.
    String Unpack(TNrvnCompress& compressor, const std::vector<String>& members, const String& dir) const;
    String CommandLine(const String& installer) const;
    DWORD StartAndWait(const String& installer, const String& dir) const;
};
