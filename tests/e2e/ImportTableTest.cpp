// The programs that run on the user's machine (the installer, the loading program and
// the uninstall program) start on every 32-bit Windows the installer serves, Windows 95
// and NT 3.51 included. The loader refuses a program that imports one call its Windows
// lacks before the program runs at all, so their import tables are read here.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

enum TLackedBy { By95 = 1, ByNT351 = 2, ByBoth = By95 | ByNT351 };

struct TLackedCall {
    const char* Library;
    const char* Name;
    TLackedBy LackedBy;
};

// Calls of the system libraries that Windows 95 (the first release) or NT 3.51 lack.
// Unicode calls are not listed: Windows 95 exports most of them as stubs that fail,
// which a program survives.
const TLackedCall LackedCalls[] = {
    // KERNEL32: NT 4.0 and Windows 98, or Windows 95 OSR2 for the free space.
    {"KERNEL32.DLL", "GetDiskFreeSpaceExA", ByBoth},
    {"KERNEL32.DLL", "GetFileAttributesExA", ByBoth},
    {"KERNEL32.DLL", "IsDebuggerPresent", ByBoth},
    {"KERNEL32.DLL", "InterlockedCompareExchange", ByBoth},
    {"KERNEL32.DLL", "InterlockedExchangeAdd", ByBoth},
    {"KERNEL32.DLL", "CreateWaitableTimerA", ByBoth},
    {"KERNEL32.DLL", "SetWaitableTimer", ByBoth},
    {"KERNEL32.DLL", "CancelIo", ByBoth},
    {"KERNEL32.DLL", "InitializeCriticalSectionAndSpinCount", ByBoth},
    {"KERNEL32.DLL", "SetCriticalSectionSpinCount", ByBoth},
    // KERNEL32: NT 4.0 only, in no Windows 9x.
    {"KERNEL32.DLL", "TryEnterCriticalSection", ByBoth},
    {"KERNEL32.DLL", "SignalObjectAndWait", ByBoth},
    {"KERNEL32.DLL", "SwitchToThread", ByBoth},
    {"KERNEL32.DLL", "CopyFileExA", ByBoth},
    {"KERNEL32.DLL", "FindFirstFileExA", ByBoth},
    {"KERNEL32.DLL", "IsProcessorFeaturePresent", ByBoth},
    // KERNEL32: fibers came with NT 3.51's third service pack and Windows 98.
    {"KERNEL32.DLL", "ConvertThreadToFiber", ByBoth},
    {"KERNEL32.DLL", "CreateFiber", ByBoth},
    {"KERNEL32.DLL", "SwitchToFiber", ByBoth},
    {"KERNEL32.DLL", "DeleteFiber", ByBoth},
    // KERNEL32: the tool help snapshots are Windows 95's own; NT has them from 2000.
    {"KERNEL32.DLL", "CreateToolhelp32Snapshot", ByNT351},
    {"KERNEL32.DLL", "Process32First", ByNT351},
    {"KERNEL32.DLL", "Process32Next", ByNT351},
    {"KERNEL32.DLL", "Module32First", ByNT351},
    {"KERNEL32.DLL", "Module32Next", ByNT351},
    {"KERNEL32.DLL", "Thread32First", ByNT351},
    {"KERNEL32.DLL", "Thread32Next", ByNT351},
    // KERNEL32: Windows 98 / 2000 and later.
    {"KERNEL32.DLL", "GetLongPathNameA", ByBoth},
    {"KERNEL32.DLL", "GetFileSizeEx", ByBoth},
    {"KERNEL32.DLL", "SetFilePointerEx", ByBoth},
    {"KERNEL32.DLL", "GlobalMemoryStatusEx", ByBoth},
    {"KERNEL32.DLL", "MoveFileWithProgressA", ByBoth},
    {"KERNEL32.DLL", "CreateHardLinkA", ByBoth},
    {"KERNEL32.DLL", "ReplaceFileA", ByBoth},
    {"KERNEL32.DLL", "GetVolumePathNameA", ByBoth},
    {"KERNEL32.DLL", "VerifyVersionInfoA", ByBoth},
    {"KERNEL32.DLL", "OpenThread", ByBoth},
    {"KERNEL32.DLL", "GetSystemWindowsDirectoryA", ByBoth},
    {"KERNEL32.DLL", "GetUserDefaultUILanguage", ByBoth},
    {"KERNEL32.DLL", "GetSystemDefaultUILanguage", ByBoth},
    {"KERNEL32.DLL", "GetCPInfoExA", ByBoth},
    // KERNEL32: Windows XP and later, as the POSIX thread library and newer run-times use them.
    {"KERNEL32.DLL", "AddVectoredExceptionHandler", ByBoth},
    {"KERNEL32.DLL", "RemoveVectoredExceptionHandler", ByBoth},
    {"KERNEL32.DLL", "GetModuleHandleExA", ByBoth},
    {"KERNEL32.DLL", "GetNativeSystemInfo", ByBoth},
    {"KERNEL32.DLL", "IsWow64Process", ByBoth},
    {"KERNEL32.DLL", "GetSystemWow64DirectoryA", ByBoth},
    {"KERNEL32.DLL", "RtlCaptureContext", ByBoth},
    {"KERNEL32.DLL", "EncodePointer", ByBoth},
    {"KERNEL32.DLL", "DecodePointer", ByBoth},
    {"KERNEL32.DLL", "SetDllDirectoryA", ByBoth},
    {"KERNEL32.DLL", "GetProcessId", ByBoth},
    // KERNEL32: Windows Vista and later.
    {"KERNEL32.DLL", "GetTickCount64", ByBoth},
    {"KERNEL32.DLL", "FlsAlloc", ByBoth},
    {"KERNEL32.DLL", "FlsGetValue", ByBoth},
    {"KERNEL32.DLL", "FlsSetValue", ByBoth},
    {"KERNEL32.DLL", "FlsFree", ByBoth},
    {"KERNEL32.DLL", "InitOnceExecuteOnce", ByBoth},
    {"KERNEL32.DLL", "InitializeSRWLock", ByBoth},
    {"KERNEL32.DLL", "AcquireSRWLockExclusive", ByBoth},
    {"KERNEL32.DLL", "ReleaseSRWLockExclusive", ByBoth},
    {"KERNEL32.DLL", "InitializeConditionVariable", ByBoth},
    {"KERNEL32.DLL", "SleepConditionVariableCS", ByBoth},
    {"KERNEL32.DLL", "WakeAllConditionVariable", ByBoth},
    {"KERNEL32.DLL", "GetUserDefaultLocaleName", ByBoth},
    {"KERNEL32.DLL", "CompareStringEx", ByBoth},
    // USER32: Windows 98 / NT 4.0 and later.
    {"USER32.DLL", "TrackMouseEvent", ByBoth},
    {"USER32.DLL", "MsgWaitForMultipleObjectsEx", ByBoth},
    {"USER32.DLL", "SendInput", ByBoth},
    {"USER32.DLL", "GetWindowInfo", ByBoth},
    {"USER32.DLL", "GetGUIThreadInfo", ByBoth},
    {"USER32.DLL", "RealGetWindowClassA", ByBoth},
    {"USER32.DLL", "GetComboBoxInfo", ByBoth},
    {"USER32.DLL", "GetTitleBarInfo", ByBoth},
    {"USER32.DLL", "GetScrollBarInfo", ByBoth},
    {"USER32.DLL", "GetMenuBarInfo", ByBoth},
    {"USER32.DLL", "SetWinEventHook", ByBoth},
    // USER32: Windows 98 / 2000 and later.
    {"USER32.DLL", "GetAncestor", ByBoth},
    {"USER32.DLL", "AnimateWindow", ByBoth},
    {"USER32.DLL", "GetMenuInfo", ByBoth},
    {"USER32.DLL", "SetMenuInfo", ByBoth},
    {"USER32.DLL", "FlashWindowEx", ByBoth},
    {"USER32.DLL", "MonitorFromWindow", ByBoth},
    {"USER32.DLL", "MonitorFromPoint", ByBoth},
    {"USER32.DLL", "MonitorFromRect", ByBoth},
    {"USER32.DLL", "GetMonitorInfoA", ByBoth},
    {"USER32.DLL", "EnumDisplayMonitors", ByBoth},
    {"USER32.DLL", "RegisterDeviceNotificationA", ByBoth},
    {"USER32.DLL", "AllowSetForegroundWindow", ByBoth},
    {"USER32.DLL", "LockSetForegroundWindow", ByBoth},
    {"USER32.DLL", "GetLastInputInfo", ByBoth},
    {"USER32.DLL", "SetLayeredWindowAttributes", ByBoth},
    {"USER32.DLL", "UpdateLayeredWindow", ByBoth},
    // USER32: Windows XP and later.
    {"USER32.DLL", "PrintWindow", ByBoth},
    {"USER32.DLL", "GetLayeredWindowAttributes", ByBoth},
    {"USER32.DLL", "RegisterRawInputDevices", ByBoth},
    {"USER32.DLL", "SetProcessDPIAware", ByBoth},
    // GDI32: Windows 98 / 2000 and later.
    {"GDI32.DLL", "SetLayout", ByBoth},
    {"GDI32.DLL", "GetLayout", ByBoth},
    {"GDI32.DLL", "SetDCBrushColor", ByBoth},
    {"GDI32.DLL", "SetDCPenColor", ByBoth},
    {"GDI32.DLL", "GetDCBrushColor", ByBoth},
    {"GDI32.DLL", "GetDCPenColor", ByBoth},
    {"GDI32.DLL", "AddFontResourceExA", ByBoth},
    {"GDI32.DLL", "RemoveFontResourceExA", ByBoth},
    {"GDI32.DLL", "AddFontMemResourceEx", ByBoth},
    {"GDI32.DLL", "CreateFontIndirectExA", ByBoth},
    {"GDI32.DLL", "GetFontUnicodeRanges", ByBoth},
    {"GDI32.DLL", "GetGlyphIndicesA", ByBoth},
    {"GDI32.DLL", "GetTextExtentPointI", ByBoth},
    {"GDI32.DLL", "GetTextExtentExPointI", ByBoth},
    {"GDI32.DLL", "GetCharABCWidthsI", ByBoth},
    {"GDI32.DLL", "GetCharWidthI", ByBoth},
    {"GDI32.DLL", "GdiAlphaBlend", ByBoth},
    {"GDI32.DLL", "GdiGradientFill", ByBoth},
    {"GDI32.DLL", "GdiTransparentBlt", ByBoth},
    // ADVAPI32: the cryptography came with Windows 95 OSR2 and NT 4.0.
    {"ADVAPI32.DLL", "CryptAcquireContextA", ByBoth},
    {"ADVAPI32.DLL", "CryptGenRandom", ByBoth},
    {"ADVAPI32.DLL", "CryptReleaseContext", ByBoth},
    // ADVAPI32: Windows 2000 and later.
    {"ADVAPI32.DLL", "RegOpenCurrentUser", ByBoth},
    {"ADVAPI32.DLL", "RegOverridePredefKey", ByBoth},
    {"ADVAPI32.DLL", "RegDisablePredefinedCache", ByBoth},
    {"ADVAPI32.DLL", "CheckTokenMembership", ByBoth},
    {"ADVAPI32.DLL", "ConvertStringSidToSidA", ByBoth},
    {"ADVAPI32.DLL", "ConvertSidToStringSidA", ByBoth},
    // ADVAPI32: Windows XP and Vista.
    {"ADVAPI32.DLL", "SystemFunction036", ByBoth},
    {"ADVAPI32.DLL", "RegDeleteKeyExA", ByBoth},
    {"ADVAPI32.DLL", "RegGetValueA", ByBoth},
    {"ADVAPI32.DLL", "RegDeleteTreeA", ByBoth},
    {"ADVAPI32.DLL", "RegCopyTreeA", ByBoth},
    {"ADVAPI32.DLL", "RegSetKeyValueA", ByBoth},
    {"ADVAPI32.DLL", "RegLoadMUIStringA", ByBoth},
    // SHELL32: the shell's name space is Windows 95's and NT 4.0's; NT 3.51 still runs
    // Program Manager, whose shell library has none of it.
    {"SHELL32.DLL", "SHGetSpecialFolderLocation", ByNT351},
    {"SHELL32.DLL", "SHGetPathFromIDListA", ByNT351},
    {"SHELL32.DLL", "SHGetMalloc", ByNT351},
    {"SHELL32.DLL", "SHGetDesktopFolder", ByNT351},
    {"SHELL32.DLL", "SHBrowseForFolderA", ByNT351},
    {"SHELL32.DLL", "SHFileOperationA", ByNT351},
    {"SHELL32.DLL", "SHGetFileInfoA", ByNT351},
    {"SHELL32.DLL", "SHChangeNotify", ByNT351},
    {"SHELL32.DLL", "SHAddToRecentDocs", ByNT351},
    {"SHELL32.DLL", "Shell_NotifyIconA", ByNT351},
    // SHELL32: the desktop update of Internet Explorer 4 (4.71) and later.
    {"SHELL32.DLL", "SHGetSpecialFolderPathA", ByBoth},
    {"SHELL32.DLL", "SHGetSettings", ByBoth},
    {"SHELL32.DLL", "SHEmptyRecycleBinA", ByBoth},
    {"SHELL32.DLL", "SHGetFolderPathA", ByBoth},
    {"SHELL32.DLL", "SHGetFolderLocation", ByBoth},
    {"SHELL32.DLL", "SHCreateDirectoryExA", ByBoth},
    {"SHELL32.DLL", "SHGetKnownFolderPath", ByBoth},
    // COMCTL32: the first common controls library (4.00) lacks what 4.70 and later added.
    {"COMCTL32.DLL", "InitCommonControlsEx", ByBoth},
    {"COMCTL32.DLL", "_TrackMouseEvent", ByBoth},
    {"COMCTL32.DLL", "ImageList_SetImageCount", ByBoth},
    {"COMCTL32.DLL", "ImageList_DrawIndirect", ByBoth},
    {"COMCTL32.DLL", "ImageList_Duplicate", ByBoth},
    {"COMCTL32.DLL", "InitializeFlatSB", ByBoth},
    {"COMCTL32.DLL", "FlatSB_EnableScrollBar", ByBoth},
    {"COMCTL32.DLL", "DllGetVersion", ByBoth},
    {"COMCTL32.DLL", "InitMUILanguage", ByBoth},
    {"COMCTL32.DLL", "SetWindowSubclass", ByBoth},
    {"COMCTL32.DLL", "DefSubclassProc", ByBoth},
    {"COMCTL32.DLL", "RemoveWindowSubclass", ByBoth},
    {"COMCTL32.DLL", "TaskDialog", ByBoth},
    {"COMCTL32.DLL", "TaskDialogIndirect", ByBoth},
    {"COMCTL32.DLL", "LoadIconMetric", ByBoth},
    // OLE32: distributed COM came with NT 4.0 (and as an add-on for Windows 95).
    {"OLE32.DLL", "CoInitializeEx", ByBoth},
    {"OLE32.DLL", "CoCreateInstanceEx", ByBoth},
    {"OLE32.DLL", "CoInitializeSecurity", ByBoth},
    {"OLE32.DLL", "CoSetProxyBlanket", ByBoth},
    {"OLE32.DLL", "CoCreateFreeThreadedMarshaler", ByBoth},
    {"OLE32.DLL", "CoWaitForMultipleHandles", ByBoth},
    // VERSION: Windows Vista and later.
    {"VERSION.DLL", "GetFileVersionInfoExA", ByBoth},
    {"VERSION.DLL", "GetFileVersionInfoSizeExA", ByBoth},
    // WSOCK32: Microsoft's extensions of Windows Sockets 1.1 are NT's alone.
    {"WSOCK32.DLL", "AcceptEx", By95},
    {"WSOCK32.DLL", "GetAcceptExSockaddrs", By95},
    {"WSOCK32.DLL", "TransmitFile", By95},
};

// The libraries that both systems have. Windows Sockets 2 (WS2_32), the light-weight
// shell utilities (SHLWAPI), the internet libraries and the rest came later. The C
// run-time MSVCRT is neither's, but the toolchain's C run-time is made for it; the
// README says so.
const char* const OldestSystemLibraries[] = {
    "KERNEL32.DLL", "USER32.DLL", "GDI32.DLL",   "ADVAPI32.DLL", "SHELL32.DLL", "COMCTL32.DLL", "COMDLG32.DLL",
    "OLE32.DLL",    "OLEAUT32.DLL", "VERSION.DLL", "WSOCK32.DLL",  "WINMM.DLL",   "MPR.DLL",      "LZ32.DLL",
    "MSVCRT.DLL",
};

String LackedByText(TLackedBy lackedBy) {
    switch (lackedBy) {
        case By95: return "Windows 95 lacks";
        case ByNT351: return "NT 3.51 lacks";
        default: return "Windows 95 and NT 3.51 lack";
    }
}

// ---- the import table of a program file -------------------------------------------------

// One imported call: the library's name in upper case, the call's name ("#n" for an ordinal).
using TImport = std::pair<String, String>;

class TImportTable {
public:
    explicit TImportTable(const String& fileName) : FImage(ReadTextFile(fileName)) { Read(); }

    const std::set<TImport>& Imports() const { return FImports; }
    std::set<String> Libraries() const {
        std::set<String> libraries;
        for (const TImport& i : FImports) libraries.insert(i.first);
        return libraries;
    }

private:
    String FImage;
    const IMAGE_SECTION_HEADER* FSections = nullptr;
    int FSectionCount = 0;
    std::set<TImport> FImports;

    template <typename T>
    const T& At(size_t offset) const {
        if (offset > FImage.size() || FImage.size() - offset < sizeof(T)) throw std::runtime_error("beyond the file");
        return *reinterpret_cast<const T*>(FImage.data() + offset);
    }

    // The file offset of a relative virtual address.
    size_t Offset(DWORD rva) const {
        for (int i = 0; i < FSectionCount; ++i) {
            const IMAGE_SECTION_HEADER& s = FSections[i];
            DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < size)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        throw std::runtime_error("an address in no section");
    }

    String Text(DWORD rva) const {
        size_t offset = Offset(rva);
        size_t end = FImage.find('\0', offset);
        if (end == String::npos) throw std::runtime_error("an unended name");
        return FImage.substr(offset, end - offset);
    }

    void Read() {
        const auto& dos = At<IMAGE_DOS_HEADER>(0);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw std::runtime_error("no program file");
        const auto& nt = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos.e_lfanew));
        if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            throw std::runtime_error("no 32-bit Windows program");
        size_t sections = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                          nt.FileHeader.SizeOfOptionalHeader;
        FSectionCount = nt.FileHeader.NumberOfSections;
        if (FSectionCount == 0) throw std::runtime_error("a program without sections");
        At<IMAGE_SECTION_HEADER>(sections + (FSectionCount - 1) * sizeof(IMAGE_SECTION_HEADER));
        FSections = &At<IMAGE_SECTION_HEADER>(sections);
        const IMAGE_DATA_DIRECTORY& directory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (directory.VirtualAddress == 0) return;
        for (size_t d = Offset(directory.VirtualAddress);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto& descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(d);
            if (descriptor.Name == 0) break;
            String library = UpperCase(Text(descriptor.Name));
            DWORD thunks = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
            for (size_t t = Offset(thunks);; t += sizeof(DWORD)) {
                DWORD thunk = At<DWORD>(t);
                if (thunk == 0) break;
                if (thunk & IMAGE_ORDINAL_FLAG32)
                    FImports.insert({library, "#" + IntToStr(thunk & 0xFFFF)});
                else
                    FImports.insert({library, Text(thunk + offsetof(IMAGE_IMPORT_BY_NAME, Name))});
            }
        }
    }
};

// ---- the programs -----------------------------------------------------------------------

class OldestWindows : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Program = BuildProgram(GetParam());
        ASSERT_FALSE(Program.empty()) << GetParam() << " is not set";
    }
    String Program;
};

TEST_P(OldestWindows, TheProgramImportsNoCallThatWindows95OrNT351Lacks) {
    TImportTable table(Program);
    // The table was found and read: every program imports from KERNEL32.
    ASSERT_TRUE(table.Libraries().count("KERNEL32.DLL")) << Program;
    String refused;
    for (const TLackedCall& call : LackedCalls)
        if (table.Imports().count({call.Library, call.Name}))
            refused += "\n  " + String(call.Library) + " " + call.Name + " (" + LackedByText(call.LackedBy) + " it)";
    EXPECT_TRUE(refused.empty()) << ExtractFileName(Program) << " imports:" << refused;
}

TEST_P(OldestWindows, TheProgramImportsOnlyFromLibrariesThoseSystemsHave) {
    String others;
    for (const String& library : TImportTable(Program).Libraries()) {
        bool known = false;
        for (const char* system : OldestSystemLibraries) known = known || library == system;
        if (!known) others += " " + library;
    }
    EXPECT_TRUE(others.empty()) << ExtractFileName(Program) << " imports from" << others;
}

INSTANTIATE_TEST_SUITE_P(UsersMachine, OldestWindows, ::testing::Values("INSTALLER_EXE", "LOADER_EXE", "UNINSTALL_EXE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             String name = info.param;
                             return name.substr(0, name.find('_'));
                         });

}  // namespace
