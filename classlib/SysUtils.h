// Strings, conversions, file names and file system, dates and times of the class
// library. Strings are 8-bit in the ANSI code page; comparisons without regard to
// case are ASCII-only for the plain forms and locale-aware for the Ansi forms.
#pragma once

#include "Win.h"

#include <cstdint>
#include <string>
#include <vector>

using String = std::string;

// Date and time: days since 30 December 1899, the time as the fraction of a day.
using TDateTime = double;

// ---- characters of the ANSI code page ----------------------------------------
// A double-byte code page (Japanese, Chinese, Korean) writes a character as a lead
// byte and a trail byte, and a trail byte can look like a backslash, "|" or an ASCII
// letter.
// Every routine that looks for a separator or a letter in a text walks it character
// by character through these, so that it never takes a trail byte for one.
enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };
// True when the byte begins a double-byte character of the ANSI code page.
bool IsLeadByte(char c);
// The byte after the character that begins at byte Index (0-based; Index < size).
// A lead byte at the very end stands alone.
size_t NextCharIndex(const String& s, size_t index);
// What byte Index (1-based) of the text is.
TMbcsByteType ByteType(const String& s, int index);
// The text cut to at most MaxBytes bytes, never between a lead and a trail byte.
String CutToCharBoundary(const String& s, size_t maxBytes);

// ---- case and comparison ---------------------------------------------------
// The plain forms fold the ASCII letters only, and only where a character begins.
String UpperCase(const String& s);
String LowerCase(const String& s);
int CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);
int CompareStr(const String& a, const String& b);
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
int AnsiCompareText(const String& a, const String& b);
int AnsiCompareStr(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);

// ---- trimming and pieces ---------------------------------------------------
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
String StringReplaceAll(const String& s, const String& from, const String& to);
int Pos(const String& sub, const String& s);   // 1-based, 0 when absent
String Copy(const String& s, int index, int count);  // 1-based like the class library
// The last single-byte character of S that is one of Delimiters: 1-based, 0 when none.
int LastDelimiter(const String& delimiters, const String& s);
bool IsValidIdent(const String& ident);

// ---- numbers ----------------------------------------------------------------
String IntToStr(int64_t value);
String IntToHex(int64_t value, int digits);
int StrToInt(const String& s);
int StrToIntDef(const String& s, int def);
bool TryStrToInt(const String& s, int& value);
int64_t StrToInt64(const String& s);
bool TryStrToInt64(const String& s, int64_t& value);
String FloatToStr(double value);

// Rounds to the nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double value);

// ---- file names -------------------------------------------------------------
String ExtractFilePath(const String& fileName);    // with the trailing backslash
String ExtractFileDir(const String& fileName);     // without it
String ExtractFileName(const String& fileName);
String ExtractFileExt(const String& fileName);     // with the dot
String ExtractFileDrive(const String& fileName);
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingBackslash(const String& s);
String ExcludeTrailingBackslash(const String& s);
bool IsPathDelimiter(const String& s, int index);  // 1-based; a trail byte is none
String ExpandFileName(const String& fileName);

// ---- calls that the oldest Windows lack ------------------------------------
// A function of a system library the program has loaded, looked up by name: null where
// this Windows lacks it. Such calls are never imported, or the program would not start
// on that Windows at all.
template <typename F>
F SystemProc(const char* module, const char* name) {
    HMODULE handle = GetModuleHandleA(module);
    return handle ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

// ---- file system (real Win32 calls) ----------------------------------------
bool FileExists(const String& fileName);
bool DirectoryExists(const String& dir);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);
bool ForceDirectories(const String& dir);
String GetCurrentDir();
bool SetCurrentDir(const String& dir);
// The attributes, times and size of a file or directory, false when they cannot be
// read: GetFileAttributesExA where the system has it, else the directory entry of that
// one name (Windows 95 and NT 3.51 lack the call; a drive's root has no entry there).
bool GetFileAttributeData(const String& fileName, WIN32_FILE_ATTRIBUTE_DATA& data);
bool FindFileAttributeData(const String& fileName, WIN32_FILE_ATTRIBUTE_DATA& data);  // the entry alone
// Free bytes on a drive (1 = A:, 2 = B:, ...), -1 when it cannot be asked:
// GetDiskFreeSpaceExA where the system has it (not Windows 95 before OSR2 nor NT 3.51),
// else the free clusters times their size, counted in 64 bits.
int64_t DiskFree(int drive);
int64_t DiskFreeFromClusters(int drive);  // the cluster count alone
int64_t FileSizeByName(const String& fileName);   // -1 when the file cannot be opened

// What one look-up of a name tells: whether a file of that name exists (a directory
// does not count), its size, and the DOS date of its last write (-1 when it has none).
struct TFileFacts {
    bool Exists = false;
    int64_t Size = 0;
    int Date = -1;
    FILETIME WriteTime{};
};
// Where looking up a missing name means reading its whole directory, every look-up
// counts: this one asks once for everything.
TFileFacts QueryFile(const String& fileName);

int FileAge(const String& fileName);              // DOS date of the last write, -1 when none
int FileGetDate(HANDLE handle);                   // the same of an open file, -1 when unknown
bool FileSetDate(HANDLE handle, int fileDate);     // sets an open file's last write
String GetModuleName(void* module);               // full path of a loaded module
String ParamStr(int index);                        // 0: the executable
int ParamCount();
String SysErrorMessage(unsigned errorCode);

// ---- dates ------------------------------------------------------------------
TDateTime Now();
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& minute, int& second, int& msec);
TDateTime FileDateToDateTime(int fileDate);   // DOS packed local time
int DateTimeToFileDate(TDateTime dateTime);
String DateTimeToStr(TDateTime dateTime);     // "yyyy-mm-dd hh:nn:ss"
