// The INI-file class of the class library, thin over the real Win32 profile calls
// (GetPrivateProfileStringA, WritePrivateProfileStringA, ...). A file name without
// a path is looked for in the Windows directory, as the profile calls do.
//
// Reads never raise: a missing file, section or key gives the default. The buffers
// grow until the result fits (the profile calls truncate silently).
// Writes (WriteString, WriteInteger, WriteBool, EraseSection, DeleteKey) raise
// EIniFileException "Unable to write to %s" (the file name) when the call fails.
// ReadInteger takes decimal and hexadecimal ("0x1F", "$1F") numbers; anything
// else gives the default. ReadBool is ReadInteger != 0; WriteBool writes 1 or 0.
#pragma once

#include "Exception.h"
#include "TObject.h"

class TStrings;

DECLARE_EXCEPTION(EIniFileException, Exception);

class TIniFile : public TObject {
    DECLARE_CLASS(TIniFile, TObject)
public:
    explicit TIniFile(const String& fileName) : FFileName(fileName) {}

    const String& FileName() const { return FFileName; }

    String ReadString(const String& section, const String& ident, const String& defaultValue);
    void WriteString(const String& section, const String& ident, const String& value);
    int ReadInteger(const String& section, const String& ident, int defaultValue);
    void WriteInteger(const String& section, const String& ident, int value);
    bool ReadBool(const String& section, const String& ident, bool defaultValue);
    void WriteBool(const String& section, const String& ident, bool value);

    // Replace the contents of Strings: the keys of a section, in file order.
    void ReadSection(const String& section, TStrings& strings);
    // The names of the file's sections, in file order.
    void ReadSections(TStrings& strings);
    // "key=value" lines of a section, in file order.
    void ReadSectionValues(const String& section, TStrings& strings);

    // True when the file has the section, even one without keys (case is ignored).
    bool SectionExists(const String& section);
    // True when the section has the key (case is ignored).
    bool ValueExists(const String& section, const String& ident);
    void EraseSection(const String& section);
    void DeleteKey(const String& section, const String& ident);
    // Writes the profile cache of this file out to the disk.
    void UpdateFile();

private:
    String FFileName;

    // A value, or the null-separated list of names of a section (ident nullptr) or
    // of the file (section nullptr too), grown until it fits.
    String GetProfile(const char* section, const char* ident, const char* defaultValue);
    [[noreturn]] void WriteError() const;
};
