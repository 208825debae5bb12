// The loading program's entry. It shows its failures in a message box, or, started
// with the silent switch, writes them to the standard error output, and ends with
// the installer's exit status or its own failure status.
#include "TLoader.h"

namespace {

constexpr const char Caption[] = "Setup";

// The first argument of the command line, as far as Size allows.
void FirstArgument(char* argument, int size) {
    const char* p = GetCommandLineA();
    // The program's own name: quoted, or up to the first blank.
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {
        }
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    int n = 0;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
        if (*p == '"') quoted = !quoted;
        else if (n < size - 1) argument[n++] = *p;
    }
    argument[n] = 0;
}

bool SilentRequested() {
    char argument[8];
    FirstArgument(argument, sizeof argument);
    return lstrcmpiA(argument, LoaderSilentSwitch) == 0;
}

void Report(const char* message, bool silent) {
    if (!silent) {
        // Nothing more can be done when even the message box fails.
        MessageBoxA(nullptr, message, Caption, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
        return;
    }
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    // The exit status tells the failure when the text cannot be written.
    WriteFile(err, message, static_cast<DWORD>(lstrlenA(message)), &done, nullptr);
    WriteFile(err, "\r\n", 2, &done, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char exeName[LoaderDirectorySize];
    DWORD n = GetModuleFileNameA(nullptr, exeName, sizeof exeName);
    if (n == 0 || n >= sizeof exeName) return leNoArchive;
    TLoader loader(exeName);
    DWORD installerExit = 0;
    if (loader.Run(installerExit)) return static_cast<int>(installerExit);
    Report(loader.Message(), SilentRequested());
    return loader.Failure();
}
