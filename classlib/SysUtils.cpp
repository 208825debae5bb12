#include "SysUtils.h"

#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Bytes outside a to z pass through, so accented letters keep their case and the result does not
// depend on the locale.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// CompareStringA answers 1, 2 or 3 for less, equal or greater, and 0 on failure. Subtracting
// CSTR_EQUAL, which is 2, turns that into -1, 0 or 1. The fallback minds case even when the flags
// ask to ignore it.
int CompareLocale(const String& a, const String& b, DWORD flags) {
    int r = CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()), b.data(),
                           static_cast<int>(b.size()));
    if (r == 0) return a.compare(b);  // invalid input: fall back to a byte compare
    return r - CSTR_EQUAL;
}

// The lead bytes of the ANSI code page, asked once: a process keeps its code page.
struct TLeadBytes {
    bool Lead[256] = {};
    TLeadBytes() {
        for (int b = 0x80; b < 256; ++b) Lead[b] = IsDBCSLeadByte(static_cast<BYTE>(b)) != 0;
    }
};

const TLeadBytes& LeadBytes() {
    static const TLeadBytes table;
    return table;
}

// Folds the single-byte characters of a text with Fold, and leaves double-byte ones whole.
template <class F>
String FoldSingleBytes(const String& s, F fold) {
    String r(s);
    for (size_t i = 0; i < r.size(); i = NextCharIndex(r, i)) r[i] = fold(r[i]);
    return r;
}

bool IsDelimiterAt(const String& s, size_t index) {
    return ByteType(s, static_cast<int>(index) + 1) == mbSingleByte && (s[index] == '\\' || s[index] == ':');
}

}  // namespace

// ---- characters of the ANSI code page ----------------------------------------

bool IsLeadByte(char c) { return LeadBytes().Lead[static_cast<unsigned char>(c)]; }

size_t NextCharIndex(const String& s, size_t index) {
    return IsLeadByte(s[index]) && index + 1 < s.size() ? index + 2 : index + 1;
}

TMbcsByteType ByteType(const String& s, int index) {
    if (index < 1 || index > static_cast<int>(s.size())) return mbSingleByte;
    size_t i = 0;
    for (size_t next; (next = NextCharIndex(s, i)) < static_cast<size_t>(index); i = next) {}
    if (i + 1 == static_cast<size_t>(index)) return NextCharIndex(s, i) == i + 2 ? mbLeadByte : mbSingleByte;
    return mbTrailByte;
}

String CutToCharBoundary(const String& s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    size_t end = 0;
    for (size_t next; (next = NextCharIndex(s, end)) <= maxBytes; end = next) {}
    return s.substr(0, end);
}

// ---- case and comparison ---------------------------------------------------

String UpperCase(const String& s) { return FoldSingleBytes(s, AsciiUpper); }

String LowerCase(const String& s) { return FoldSingleBytes(s, AsciiLower); }

int CompareText(const String& a, const String& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0, next; i < n; i = next) {
        // While the texts agree, their characters begin at the same bytes; only the
        // first byte of a character can be a letter (a lead byte is none).
        next = NextCharIndex(a, i);
        int d = static_cast<unsigned char>(AsciiUpper(a[i])) - static_cast<unsigned char>(AsciiUpper(b[i]));
        for (size_t k = i + 1; d == 0 && k < next && k < n; ++k)
            d = static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k]);
        if (d != 0) return d;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(const String& a, const String& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// std::string::compare promises only a sign, so the result is brought down to -1, 0 or 1.
int CompareStr(const String& a, const String& b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

String AnsiUpperCase(const String& s) {
    String r(s);
    // Converts in place, which is why it works on the copy r and not on s.
    if (!r.empty()) CharUpperBuffA(r.data(), static_cast<DWORD>(r.size()));
    return r;
}

String AnsiLowerCase(const String& s) {
    String r(s);
    if (!r.empty()) CharLowerBuffA(r.data(), static_cast<DWORD>(r.size()));
    return r;
}

int AnsiCompareText(const String& a, const String& b) { return CompareLocale(a, b, NORM_IGNORECASE); }
int AnsiCompareStr(const String& a, const String& b) { return CompareLocale(a, b, 0); }
bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }

// ---- trimming and pieces ---------------------------------------------------

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

// Control characters count as blanks too. Without the unsigned cast, bytes above 127 would be
// negative where char is signed and would be trimmed as well.
String TrimLeft(const String& s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return s.substr(i);
}

String TrimRight(const String& s) {
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
    return s.substr(0, n);
}

String StringReplaceAll(const String& s, const String& from, const String& to) {
    // An empty search text would match at every position without moving on, and the loop would not
    // end.
    if (from.empty()) return s;
    String r;
    size_t pos = 0;
    for (;;) {
        size_t hit = s.find(from, pos);
        if (hit == String::npos) break;
        r.append(s, pos, hit - pos);
        r += to;
        // The search resumes after the match in the source, so inserted text is not searched
        // again: replacing "aa" by "b" in "aaa" gives "ba".
        pos = hit + from.size();
    }
    r.append(s, pos, String::npos);
    return r;
}

int Pos(const String& sub, const String& s) {
    // find would report an empty text at the start, giving 1; here it counts as absent.
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

// An index below 1 is raised to 1 without shortening count, and a count past the end stops at the
// end: Copy("hello", 4, 10) gives "lo".
String Copy(const String& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<int>(s.size())) return String();
    return s.substr(index - 1, count);
}

int LastDelimiter(const String& delimiters, const String& s) {
    int last = 0;
    for (size_t i = 0, next; i < s.size(); i = next) {
        next = NextCharIndex(s, i);
        if (next == i + 1 && delimiters.find(s[i]) != String::npos) last = static_cast<int>(i) + 1;
    }
    return last;
}

bool IsValidIdent(const String& ident) {
    if (ident.empty()) return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(ident[0])) return false;
    for (char c : ident)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// ---- numbers ----------------------------------------------------------------

String IntToStr(int64_t value) { return std::to_string(value); }

// The shift works on an unsigned copy so that zeros come in from the left and the loop ends; a
// negative value therefore shows 16 digits. The digits argument is a minimum: 255 with 4 gives
// "00FF".
String IntToHex(int64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    uint64_t v = static_cast<uint64_t>(value);
    String r;
    do {
        r.insert(r.begin(), hex[v & 15]);
        v >>= 4;
    } while (v != 0);
    while (static_cast<int>(r.size()) < digits) r.insert(r.begin(), '0');
    return r;
}

// Accepts surrounding blanks, one sign, and hexadecimal after "$" or "0x", so "-$10" gives -16.
// The output is written only on success.
bool TryStrToInt64(const String& s, int64_t& value) {
    String t = Trim(s);
    if (t.empty()) return false;
    bool negative = false;
    size_t i = 0;
    if (t[i] == '-' || t[i] == '+') {
        negative = t[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    uint64_t v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // Tests before multiplying, because v * base + d would wrap silently in 64 bits and a
        // later check could not notice.
        if (v > (UINT64_MAX - d) / base) return false;
        v = v * base + d;
    }
    // Decimal text must fit the signed range, whose negative side reaches one further. Hexadecimal
    // text may use all 64 bits, so sixteen F digits give -1.
    if (base == 10 && v > static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0)) return false;
    value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

bool TryStrToInt(const String& s, int& value) {
    int64_t v;
    if (!TryStrToInt64(s, v)) return false;
    // The upper limit is that of an unsigned 32-bit number, and the upper half wraps to negative:
    // "$FFFFFFFF" gives -1.
    if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) return false;
    value = static_cast<int>(static_cast<int32_t>(v));
    return true;
}

int StrToInt(const String& s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int StrToIntDef(const String& s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64(const String& s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

String FloatToStr(double value) { return Format("%g", {value}); }

int64_t RoundHalfEven(double value) {
    double r = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
    return static_cast<int64_t>(r);
}

// ---- file names -------------------------------------------------------------

String ExtractFilePath(const String& fileName) {
    // In "C:\dir\a.txt" the last delimiter is at 7, so the first seven characters, "C:\dir\", are
    // kept. A bare file name gives an empty path.
    return fileName.substr(0, LastDelimiter("\\:", fileName));
}

String ExtractFileDir(const String& fileName) {
    int i = LastDelimiter("\\:", fileName);
    if (i > 1 && fileName[i - 1] == '\\' && !IsDelimiterAt(fileName, i - 2)) --i;
    return fileName.substr(0, i);
}

String ExtractFileName(const String& fileName) {
    return fileName.substr(LastDelimiter("\\:", fileName));
}

String ExtractFileExt(const String& fileName) {
    // Searching for path delimiters along with the dot keeps a dot in a directory name from
    // counting: "C:\a.b\file" stops at the backslash and has no extension.
    int i = LastDelimiter(".\\:", fileName);
    if (i > 0 && fileName[i - 1] == '.') return fileName.substr(i - 1);
    return String();
}

String ExtractFileDrive(const String& fileName) {
    if (fileName.size() >= 2 && fileName[1] == ':') return fileName.substr(0, 2);
    if (fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\') {
        // \\server\share
        size_t n = 2, parts = 0;
        while (n < fileName.size()) {
            if (fileName[n] == '\\' && ++parts == 2) break;
            n = NextCharIndex(fileName, n);
        }
        return fileName.substr(0, n);
    }
    return String();
}

String ChangeFileExt(const String& fileName, const String& extension) {
    int i = LastDelimiter(".\\:", fileName);
    // The test for 0 must come first, since without a delimiter there is no character at i - 1.
    // The new extension brings its own dot, and an empty one removes the old.
    if (i == 0 || fileName[i - 1] != '.') return fileName + extension;
    return fileName.substr(0, i - 1) + extension;
}

String IncludeTrailingBackslash(const String& s) {
    if (IsPathDelimiter(s, static_cast<int>(s.size()))) return s;
    return s + "\\";
}

String ExcludeTrailingBackslash(const String& s) {
    if (IsPathDelimiter(s, static_cast<int>(s.size()))) return s.substr(0, s.size() - 1);
    return s;
}

bool IsPathDelimiter(const String& s, int index) {
    return index >= 1 && index <= static_cast<int>(s.size()) && s[index - 1] == '\\' &&
           ByteType(s, index) == mbSingleByte;
}

String ExpandFileName(const String& fileName) {
    char buffer[MAX_PATH * 2];
    char* filePart = nullptr;
    DWORD n = GetFullPathNameA(fileName.c_str(), sizeof buffer, buffer, &filePart);
    // When the buffer is too small the call returns the size it needs, so a result at or above the
    // buffer size is a failure too. The name then comes back unexpanded.
    if (n == 0 || n >= sizeof buffer) return fileName;
    return String(buffer, n);
}

// ---- file system ------------------------------------------------------------

bool FileExists(const String& fileName) {
    if (fileName.empty()) return false;
    DWORD a = GetFileAttributesA(fileName.c_str());
    // A directory of that name does not count, and neither does a file whose attributes cannot be
    // read.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const String& dir) {
    if (dir.empty()) return false;
    DWORD a = GetFileAttributesA(dir.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DeleteFile(const String& fileName) { return DeleteFileA(fileName.c_str()) != 0; }

// MoveFileA does not overwrite, so the call fails when the new name exists.
bool RenameFile(const String& oldName, const String& newName) {
    return MoveFileA(oldName.c_str(), newName.c_str()) != 0;
}

bool CreateDir(const String& dir) { return CreateDirectoryA(dir.c_str(), nullptr) != 0; }

bool RemoveDir(const String& dir) { return RemoveDirectoryA(dir.c_str()) != 0; }

// Creates missing parents first by calling itself on the parent. For "C:\a\b" it climbs through
// "C:\a" to "C:", which counts as present, and creates the directories on the way back.
bool ForceDirectories(const String& dir) {
    String d = ExcludeTrailingBackslash(dir);
    if (d.empty()) return false;
    if (DirectoryExists(d) || (d.size() == 2 && d[1] == ':')) return true;
    String parent = ExtractFileDir(d);
    // A name that is its own parent, such as a lone backslash, would otherwise recurse without
    // end.
    if (parent == d) return CreateDir(d);
    if (!parent.empty() && !ForceDirectories(parent)) return false;
    // Creation also fails when something else made the directory since the check above, so
    // existence is tested once more.
    return CreateDir(d) || DirectoryExists(d);
}

String GetCurrentDir() {
    char buffer[MAX_PATH * 2];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer) return String();
    return String(buffer, n);
}

bool SetCurrentDir(const String& dir) { return SetCurrentDirectoryA(dir.c_str()) != 0; }

bool GetFileAttributeData(const String& fileName, WIN32_FILE_ATTRIBUTE_DATA& data) {
    using TGetFileAttributesEx = BOOL(WINAPI*)(LPCSTR, GET_FILEEX_INFO_LEVELS, LPVOID);
    static const auto getAttributesEx = SystemProc<TGetFileAttributesEx>("kernel32.dll", "GetFileAttributesExA");
    if (!getAttributesEx) return FindFileAttributeData(fileName, data);
    return getAttributesEx(fileName.c_str(), GetFileExInfoStandard, &data) != 0;
}

bool FindFileAttributeData(const String& fileName, WIN32_FILE_ATTRIBUTE_DATA& data) {
    // A search pattern would find some other entry: only the one name is asked for.
    if (fileName.empty() || fileName.find_first_of("*?") != String::npos) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(fileName.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    data.dwFileAttributes = found.dwFileAttributes;
    data.ftCreationTime = found.ftCreationTime;
    data.ftLastAccessTime = found.ftLastAccessTime;
    data.ftLastWriteTime = found.ftLastWriteTime;
    data.nFileSizeHigh = found.nFileSizeHigh;
    data.nFileSizeLow = found.nFileSizeLow;
    return true;
}

namespace {

String DriveRoot(int drive) { return String(1, static_cast<char>('A' + drive - 1)) + ":\\"; }

}  // namespace

int64_t DiskFree(int drive) {
    if (drive < 1 || drive > 26) return -1;
    using TGetDiskFreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    static const auto getFreeSpaceEx = SystemProc<TGetDiskFreeSpaceEx>("kernel32.dll", "GetDiskFreeSpaceExA");
    if (!getFreeSpaceEx) return DiskFreeFromClusters(drive);
    ULARGE_INTEGER available, total, free;
    if (!getFreeSpaceEx(DriveRoot(drive).c_str(), &available, &total, &free)) return -1;
    return static_cast<int64_t>(free.QuadPart);
}

int64_t DiskFreeFromClusters(int drive) {
    if (drive < 1 || drive > 26) return -1;
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceA(DriveRoot(drive).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return -1;
    return static_cast<int64_t>(freeClusters) * sectorsPerCluster * bytesPerSector;
}

int64_t FileSizeByName(const String& fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributeData(fileName, data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

namespace {

// Packs the local date into the high word and the time into the low one. From 2044 on the top bit
// is set and the result is negative, so test for -1 itself and not for below zero. A packed date
// cannot be -1, as that would mean month 15.
int FileTimeToFileDate(const FILETIME& utc) {
    FILETIME local;
    WORD date, time;
    if (!FileTimeToLocalFileTime(&utc, &local)) return -1;
    if (!FileTimeToDosDateTime(&local, &date, &time)) return -1;
    return static_cast<int>((static_cast<uint32_t>(date) << 16) | time);
}

}  // namespace

int FileAge(const String& fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributeData(fileName, data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return FileTimeToFileDate(data.ftLastWriteTime);
}

TFileFacts QueryFile(const String& fileName) {
    TFileFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributeData(fileName, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return facts;
    facts.Exists = true;
    facts.Size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.WriteTime = data.ftLastWriteTime;
    facts.Date = FileTimeToFileDate(data.ftLastWriteTime);
    return facts;
}

int FileGetDate(HANDLE handle) {
    FILETIME write;
    if (!GetFileTime(handle, nullptr, nullptr, &write)) return -1;
    return FileTimeToFileDate(write);
}

bool FileSetDate(HANDLE handle, int fileDate) {
    FILETIME local, utc;
    // Made unsigned so that the shift also works for the negative values of later years.
    uint32_t v = static_cast<uint32_t>(fileDate);
    if (!DosDateTimeToFileTime(static_cast<WORD>(v >> 16), static_cast<WORD>(v & 0xFFFF), &local)) return false;
    if (!LocalFileTimeToFileTime(&local, &utc)) return false;
    // The null arguments leave the creation and last access times as they are.
    return SetFileTime(handle, nullptr, nullptr, &utc) != 0;
}

String GetModuleName(void* module) {
    char buffer[MAX_PATH * 2];
    // A null module means the running executable. A truncated path fills the whole buffer, so it
    // is caught below and gives an empty string.
    DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return String();
    return String(buffer, n);
}

namespace {

// The class library's reading of the command line: arguments are separated by
// blanks; double quotes group blanks into an argument and are themselves dropped.
std::vector<String> CommandLineArgs() {
    std::vector<String> args;
    const char* p = GetCommandLineA();
    while (p && *p) {
        while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
        if (!*p) break;
        String arg;
        bool quoted = false;
        // A quote may open or close anywhere in an argument: a"b c"d gives "ab cd". A pair with
        // nothing inside still yields an empty argument, and an unclosed quote runs to the end of
        // the line.
        while (*p && (quoted || static_cast<unsigned char>(*p) > ' ')) {
            if (*p == '"') quoted = !quoted;
            else arg += *p;
            ++p;
        }
        args.push_back(arg);
    }
    return args;
}

}  // namespace

String ParamStr(int index) {
    // Asks the system for the path instead of using the first word of the command line, which may
    // be a short or relative name.
    if (index == 0) return GetModuleName(nullptr);
    std::vector<String> args = CommandLineArgs();
    if (index < 0 || index >= static_cast<int>(args.size())) return String();
    return args[index];
}

int ParamCount() {
    // The first argument is the program itself and is not counted.
    int n = static_cast<int>(CommandLineArgs().size()) - 1;
    return n < 0 ? 0 : n;
}

String SysErrorMessage(unsigned errorCode) {
    char* text = nullptr;
    // With the allocate flag the call stores a buffer address in text, hence the cast, and
    // LocalFree must release it after the copy. Inserts are ignored because none are supplied. An
    // unknown code leaves the result empty.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, errorCode, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    String r;
    if (n && text) r.assign(text, n);
    if (text) LocalFree(text);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ' || r.back() == '.'))
        r.pop_back();
    return r;
}

// ---- dates ------------------------------------------------------------------

namespace {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The first index is 1 for a leap year, the second is the month less one.
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

const int kDateDelta = 693594;  // days from 1 January 0001 to 30 December 1899

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) throw EConvertError("Invalid argument to date encode");
    const int* days = kMonthDays[IsLeapYear(year)];
    if (day < 1 || day > days[month - 1]) throw EConvertError("Invalid argument to date encode");
    // Turns day into the day of the year. Adding 365 days for each full year before, plus their
    // leap days, gives a count in which 1 January 0001 is 1. For 1 January 1900 that is 693595 +
    // 1, less the delta, so 2.
    for (int m = 0; m < month - 1; ++m) day += days[m];
    int y = year - 1;
    return static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + day - kDateDelta);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        throw EConvertError("Invalid argument to time encode");
    // The milliseconds of the day are divided by those of a full day, so 18:00 gives 0.75.
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    const int d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
    // Rounding down matches DecodeTime, so a negative value stays consistent: -0.25 is 18:00 on 29
    // December 1899.
    long t = static_cast<long>(std::floor(date)) + kDateDelta;
    if (t <= 0) {
        year = month = day = 0;
        return;
    }
    --t;
    int y = 1;
    while (t >= d400) { t -= d400; y += 400; }
    long i = t / d100, dd = t % d100;
    // Four centuries are one day shorter than the 400-year cycle, so the cycle's last day would
    // open a fifth century; it is put back into the fourth. For 31 December 2000 the remainder is
    // 146096, giving i = 4 and dd = 0, corrected to 3 and 36524.
    if (i == 4) { --i; dd += d100; }
    y += i * 100;
    i = dd / d4; dd %= d4;
    y += i * 4;
    i = dd / d1; dd %= d1;
    // The same correction for the last day of a leap year: in that example dd is 1460, so i = 4
    // becomes 3 with day 365, which lands in 2000 and not in 2001.
    if (i == 4) { --i; dd += d1; }
    y += i;
    const int* days = kMonthDays[IsLeapYear(y)];
    int m = 0;
    while (dd >= days[m]) { dd -= days[m]; ++m; }
    year = y;
    month = m + 1;
    day = static_cast<int>(dd) + 1;
}

void DecodeTime(TDateTime time, int& hour, int& minute, int& second, int& msec) {
    double frac = time - std::floor(time);
    long long ms = static_cast<long long>(std::llround(frac * 86400000.0));
    // Rounding can reach a full day just before midnight. The date part would not move on with it,
    // so the time is held at 23:59:59.999.
    if (ms >= 86400000) ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

TDateTime Now() {
    SYSTEMTIME st;
    // One reading serves both date and time, so midnight cannot fall between them.
    GetLocalTime(&st);
    return EncodeDate(st.wYear, st.wMonth, st.wDay) + EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

// Unpacks seven bits of year since 1980, four of month and five of day, then hour, minute and
// seconds halved. A value of 0 has month 0, so EncodeDate throws.
TDateTime FileDateToDateTime(int fileDate) {
    uint32_t v = static_cast<uint32_t>(fileDate);
    int year = static_cast<int>((v >> 25) & 0x7F) + 1980;
    int month = static_cast<int>((v >> 21) & 0x0F);
    int day = static_cast<int>((v >> 16) & 0x1F);
    int hour = static_cast<int>((v >> 11) & 0x1F);
    int minute = static_cast<int>((v >> 5) & 0x3F);
    int second = static_cast<int>(v & 0x1F) * 2;
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

int DateTimeToFileDate(TDateTime dateTime) {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(dateTime, year, month, day);
    // Seven bits hold the years 1980 to 2107; other dates give 0.
    if (year < 1980 || year > 2107) return 0;
    DecodeTime(dateTime, hour, minute, second, msec);
    uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (month << 5) | day;
    // Seconds are stored in steps of two, so 59 becomes 29 and reads back as 58.
    uint32_t time = (hour << 11) | (minute << 5) | (second / 2);
    return static_cast<int>((date << 16) | time);
}

String DateTimeToStr(TDateTime dateTime) {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(dateTime, year, month, day);
    DecodeTime(dateTime, hour, minute, second, msec);
    // Precision pads with zeros where a width would pad with blanks, which keeps the fields fixed
    // and the text sortable. Milliseconds are dropped, not rounded.
    return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", {year, month, day, hour, minute, second});
}
