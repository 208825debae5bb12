// The loading program's entry. It shows its failures in a message box, or, started
// with the silent switch, writes them to the standard error output, and ends with
// the installer's exit status or its own failure status.
#include "TLoader.h"

#include "cmp_TNrvnCompress.h"

#include <cstring>

namespace {

constexpr const char Caption[] = "Setup";

bool SilentRequested() { return ParamCount() >= 1 && SameText(ParamStr(1), LoaderSilentSwitch); }

void Report(const String& message, bool silent) {
    if (!silent) {
        // Nothing more can be done when even the message box fails.
        MessageBoxA(nullptr, message.c_str(), Caption, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
        return;
    }
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    String line = message + "\r\n";
    DWORD done = 0;
    // The exit status tells the failure when the text cannot be written.
    WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
}

// The archive unit for the life of the program.
class TArchiveUnit {
public:
    TArchiveUnit() { cmp_TNrvnCompress_Initialize(); }
    ~TArchiveUnit() { cmp_TNrvnCompress_Finalize(); }
    TArchiveUnit(const TArchiveUnit&) = delete;
    TArchiveUnit& operator=(const TArchiveUnit&) = delete;
};

int RunLoader() {
    TArchiveUnit unit;
    TLoader loader(GetModuleName(nullptr));
    return static_cast<int>(loader.Run());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const bool silent = SilentRequested();
    try {
        return RunLoader();
    } catch (const ELoader& e) {
        Report(e.Message(), silent);
        return e.ExitCode();
    } catch (const std::exception& e) {
        Report(e.what(), silent);
        return leUnexpected;
    }
}
