// The sample product's program: it shows what it is and where its data lie, and
// ends. Enough for an installation to have a real program to install, run and
// point shortcuts at.
#include <windows.h>

#include <string>

namespace {

// The directory of this program, with a trailing backslash.
std::string ProgramDirectory() {
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return std::string();
    std::string path(buffer, n);
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string data = ProgramDirectory() + "IllusData.db";
    bool present = GetFileAttributesA(data.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::string text = "Estimate Ledger V1.1\r\n\r\nSample data: " + data + (present ? "" : " (missing)");
    MessageBoxA(nullptr, text.c_str(), "Estimate Ledger", MB_OK | MB_ICONINFORMATION);
    return present ? 0 : 1;
}
