/*
 * Reads and writes INI values through the Win32 profile calls, with the file name as the only
 * state kept here. Reads go through GetProfile, which returns either one value or a null-separated
 * list of names that SplitNames turns into strings. The integer and boolean methods are
 * conversions on top of ReadString and WriteString.
 */
#include "TIniFile.h"

#include "TStrings.h"

#include <vector>

IMPLEMENT_CLASS(TIniFile, TObject, nullptr)

namespace {

// Fills strings with the names of a null-separated list.
void SplitNames(const String& list, TStrings& strings) {
    strings.BeginUpdate();
    try {
        strings.Clear();
        size_t start = 0;
        while (start < list.size()) {
            size_t end = list.find('\0', start);
            if (end == String::npos) end = list.size();
            // Empty names are skipped. For "a\0bc\0" the passes take "a" at 0 and "bc" at 2, then
            // start is 5 and the loop ends; a last name without a null ends with the list.
            if (end > start) strings.Add(list.substr(start, end - start));
            start = end + 1;
        }
    } catch (...) {
        // Balances BeginUpdate when Add or Clear throws.
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

}  // namespace

String TIniFile::GetProfile(const char* section, const char* ident, const char* defaultValue) {
    const bool list = !section || !ident;
    std::vector<char> buffer(2048);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD n = GetPrivateProfileStringA(section, ident, defaultValue, buffer.data(), size, FFileName.c_str());
        // A truncated value comes back as size - 1 characters, a truncated list as size - 2.
        DWORD full = list ? size - 2 : size - 1;
        // With 2048 bytes, a value of 2047 characters may be cut, so the call is repeated with
        // 8192. The size limit ends the growth, and the explicit length keeps the nulls inside a
        // list.
        if (n < full || size >= (1u << 26)) return String(buffer.data(), n < size ? n : size);
        buffer.resize(buffer.size() * 4);
    }
}

void TIniFile::WriteError() const { throw EIniFileException("Unable to write to %s", {FFileName}); }

String TIniFile::ReadString(const String& section, const String& ident, const String& defaultValue) {
    return GetProfile(section.c_str(), ident.c_str(), defaultValue.c_str());
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
    if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), FFileName.c_str())) WriteError();
}

int TIniFile::ReadInteger(const String& section, const String& ident, int defaultValue) {
    // The empty default makes a missing key fail the conversion, so it gives defaultValue just as
    // unreadable text does.
    return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

void TIniFile::WriteInteger(const String& section, const String& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const String& section, const String& ident, bool defaultValue) {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const String& section, const String& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::ReadSection(const String& section, TStrings& strings) {
    SplitNames(GetProfile(section.c_str(), nullptr, ""), strings);
}

void TIniFile::ReadSections(TStrings& strings) { SplitNames(GetProfile(nullptr, nullptr, ""), strings); }

void TIniFile::ReadSectionValues(const String& section, TStrings& strings) {
    TStringList keys;
    ReadSection(section, keys);
    strings.BeginUpdate();
    try {
        strings.Clear();
        for (int i = 0; i < keys.Count(); ++i) {
            String key = keys[i];
            // Each value is fetched by its key in a call of its own.
            strings.Add(key + "=" + ReadString(section, key, ""));
        }
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

bool TIniFile::SectionExists(const String& section) {
    TStringList sections;
    ReadSections(sections);
    return sections.IndexOf(section) >= 0;
}

bool TIniFile::ValueExists(const String& section, const String& ident) {
    TStringList keys;
    ReadSection(section, keys);
    // Looks in the key list because ReadString cannot tell a missing key from one with an empty
    // value.
    return keys.IndexOf(ident) >= 0;
}

void TIniFile::EraseSection(const String& section) {
    // A null key makes the call remove the whole section.
    if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, FFileName.c_str())) WriteError();
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
    // A null value removes the key; an empty string would leave it in the file with no value.
    if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, FFileName.c_str())) WriteError();
}

// Three nulls ask for a flush instead of a write. The result is not examined, so this method does
// not raise.
void TIniFile::UpdateFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, FFileName.c_str()); }
