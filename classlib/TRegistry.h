// The registry class of the class library, thin over the real Win32 registry calls
// (RegOpenKeyExA, RegCreateKeyExA, RegQueryValueExA, RegSetValueExA, ...).
//
// Keys. A key name that begins with a backslash is absolute: it is taken from the
// root key (RootKey, HKEY_CURRENT_USER unless set). Any other key name is relative:
// it is taken from the current key when one is open, else from the root key.
// CurrentPath is the path of the current key below the root, without a leading
// backslash ("Software\Vendor\App"), as the class library keeps it.
//
// Values are read and written in the current key; with no key open every value
// operation fails as described below (writes raise, ValueExists is false, ...).
//
// Reading, the same rule for every typed read:
//   - a value of another registry type raises ERegistryException
//     "Invalid data type for '%s'";
//   - a value that cannot be read raises ERegistryException
//     "Failed to get data for '%s'", except that a missing value read by a read of
//     variable length gives the empty result: ReadString returns "" and
//     ReadBinaryData returns 0 (as the class library does). The reads of a fixed
//     size (ReadInteger, ReadBool, ReadFloat, ReadDateTime) have no empty result
//     and raise "Failed to get data for '%s'" for a missing value.
//   - ReadString takes REG_SZ and REG_EXPAND_SZ (not expanded); ReadInteger and
//     ReadBool take REG_DWORD; ReadBinaryData takes REG_BINARY and the types of no
//     data type of its own (rdUnknown); ReadFloat and ReadDateTime take REG_BINARY of
//     exactly 8 bytes, as WriteFloat and WriteDateTime store them.
// Writing raises ERegistryException "Failed to set data for '%s'" on any failure.
//
// Deleting. DeleteKey refuses a key that has sub-keys (returns false and deletes
// nothing) on every Windows version: the sub-keys are looked for first, since the
// RegDeleteKey of Windows 95 would delete the whole tree.
//
// Every key handle the class opens is closed on every path; the destructor closes
// the current key (flushing it first when LazyWrite is off).
#pragma once

#include "TObject.h"
#include "Win.h"

#include <cstdint>
#include <vector>

class TStrings;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegKeyInfo {
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
    FILETIME FileTime{};
};

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    int DataSize = 0;
};

class TRegistry : public TObject {
    DECLARE_CLASS(TRegistry, TObject)
public:
    TRegistry() = default;
    // Access: the rights keys are opened with by OpenKey (KEY_ALL_ACCESS by default).
    explicit TRegistry(REGSAM access) : FAccess(access) {}
    ~TRegistry() override;

    HKEY RootKey() const { return FRootKey; }
    // Closes the current key when the root changes.
    void SetRootKey(HKEY value);
    HKEY CurrentKey() const { return FCurrentKey; }
    const String& CurrentPath() const { return FCurrentPath; }
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool value) { FLazyWrite = value; }
    REGSAM Access() const { return FAccess; }
    void SetAccess(REGSAM value) { FAccess = value; }

    // Makes Key the current key; with canCreate it is made when missing. False
    // (and the current key unchanged) when it cannot be opened or made, with the
    // registry's error code in GetLastError() (as for OpenKeyReadOnly).
    bool OpenKey(const String& key, bool canCreate);
    // Makes Key the current key opened for reading only (Access is left as it is).
    bool OpenKeyReadOnly(const String& key);
    // Closes the current key, flushing it first (RegFlushKey) when LazyWrite is off.
    void CloseKey();

    // Makes Key (and the keys above it) without opening it: true, or
    // ERegistryException "Failed to create key %s".
    bool CreateKey(const String& key);
    // Deletes Key when it has no sub-keys; false when it has some, is missing,
    // is empty, or cannot be deleted.
    bool DeleteKey(const String& key);
    bool KeyExists(const String& key);

    // In the current key.
    bool DeleteValue(const String& name);
    bool ValueExists(const String& name);
    bool HasSubKeys();
    bool GetKeyInfo(TRegKeyInfo& info);
    bool GetDataInfo(const String& name, TRegDataInfo& info);
    // rdUnknown for a missing value too.
    TRegDataType GetDataType(const String& name);
    // The size of the data in bytes (a string's with its terminating null), -1 when
    // the value is missing.
    int GetDataSize(const String& name);
    // Replace the contents of Strings; empty with no key open.
    void GetKeyNames(TStrings& strings);
    void GetValueNames(TStrings& strings);

    String ReadString(const String& name);
    int ReadInteger(const String& name);
    bool ReadBool(const String& name);
    double ReadFloat(const String& name);
    TDateTime ReadDateTime(const String& name);
    // Copies the data into Buffer and returns its size; a value larger than
    // bufSize raises "Failed to get data for '%s'".
    int ReadBinaryData(const String& name, void* buffer, int bufSize);
    // The whole data; empty for a missing value.
    std::vector<uint8_t> ReadBinaryData(const String& name);

    void WriteString(const String& name, const String& value);
    void WriteExpandString(const String& name, const String& value);
    void WriteInteger(const String& name, int value);
    void WriteBool(const String& name, bool value);
    void WriteFloat(const String& name, double value);
    void WriteDateTime(const String& name, TDateTime value);
    void WriteBinaryData(const String& name, const void* buffer, int bufSize);

private:
    HKEY FRootKey = HKEY_CURRENT_USER;
    HKEY FCurrentKey = nullptr;
    String FCurrentPath;
    bool FLazyWrite = true;
    REGSAM FAccess = KEY_ALL_ACCESS;

    HKEY BaseKey(bool relative) const;
    bool OpenWith(const String& key, REGSAM access, bool canCreate);
    void ChangeKey(HKEY key, const String& path);
    // The raw data of a value of the current key, grown until it fits; false with
    // the error in error when it cannot be read.
    bool QueryValue(const String& name, DWORD& type, std::vector<uint8_t>& data, LONG& error);
    void PutData(const String& name, const void* buffer, DWORD size, DWORD type);
    // Reads exactly size bytes of a value of the given type.
    void GetFixedData(const String& name, void* buffer, DWORD size, TRegDataType type);
};
