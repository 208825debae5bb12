#include "TRegistry.h"

#include "Exception.h"
#include "TStrings.h"

#include <cstring>

IMPLEMENT_CLASS(TRegistry, TObject, nullptr)

namespace {

// A key handle of one operation, closed when it goes out of scope.
class TKeyHandle {
public:
    TKeyHandle() = default;
    // Not copyable, since two copies would each close the same handle.
    TKeyHandle(const TKeyHandle&) = delete;
    TKeyHandle& operator=(const TKeyHandle&) = delete;
    ~TKeyHandle() {
        if (FKey) RegCloseKey(FKey);
    }
    HKEY* Out() { return &FKey; }
    HKEY Get() const { return FKey; }
    // Hands ownership to the caller: the field is cleared, so the destructor no longer closes the
    // handle.
    HKEY Release() {
        HKEY k = FKey;
        FKey = nullptr;
        return k;
    }

private:
    HKEY FKey = nullptr;
};

// Types outside these four, REG_MULTI_SZ for instance, become rdUnknown, which ReadBinaryData
// accepts and the other typed reads reject.
TRegDataType DataTypeToRegData(DWORD type) {
    switch (type) {
        case REG_SZ: return rdString;
        case REG_EXPAND_SZ: return rdExpandString;
        case REG_DWORD: return rdInteger;
        case REG_BINARY: return rdBinary;
        default: return rdUnknown;
    }
}

// An empty name counts as relative and stands for the base key itself.
bool IsRelative(const String& key) { return key.empty() || key[0] != '\\'; }

// The key name without its leading backslash.
String KeyPart(const String& key) { return IsRelative(key) ? key : key.substr(1); }

[[noreturn]] void ReadError(const String& name) {
    throw ERegistryException("Invalid data type for '%s'", {name});
}

[[noreturn]] void GetDataError(const String& name) {
    throw ERegistryException("Failed to get data for '%s'", {name});
}

// True when the open key has at least one sub-key (or cannot be enumerated).
bool KeyHasSubKeys(HKEY key) {
    char name[256];
    DWORD len = sizeof name;
    LONG r = RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
    // Only a definite end of the list counts as having no sub-keys; after any other error the
    // answer is true, so DeleteKey refuses when in doubt.
    return r != ERROR_NO_MORE_ITEMS;
}

}  // namespace

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY value) {
    if (value == FRootKey) return;
    FRootKey = value;
    CloseKey();
}

// With "Software\App" open, "Data" is looked up below that key, but "\Data" directly below the
// root.
HKEY TRegistry::BaseKey(bool relative) const {
    return (FCurrentKey && relative) ? FCurrentKey : FRootKey;
}

// Takes ownership of key. The path must not refer to FCurrentPath itself, because CloseKey empties
// that before the assignment; OpenWith passes a local string.
void TRegistry::ChangeKey(HKEY key, const String& path) {
    CloseKey();
    FCurrentKey = key;
    FCurrentPath = path;
}

void TRegistry::CloseKey() {
    if (!FCurrentKey) return;
    // Flushing needs the handle still open, so it comes before RegCloseKey.
    if (!FLazyWrite) RegFlushKey(FCurrentKey);
    RegCloseKey(FCurrentKey);
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

bool TRegistry::OpenWith(const String& key, REGSAM access, bool canCreate) {
    bool relative = IsRelative(key);
    String s = KeyPart(key);
    TKeyHandle temp;
    LONG r;
    // An empty name means the base key, which has nothing to create, so it is opened even when
    // canCreate is set.
    if (!canCreate || s.empty()) {
        r = RegOpenKeyExA(BaseKey(relative), s.c_str(), 0, access, temp.Out());
    } else {
        DWORD disposition = 0;
        r = RegCreateKeyExA(BaseKey(relative), s.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                            temp.Out(), &disposition);
    }
    if (r != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(r));  // the registry calls return their error instead
        return false;
    }
    // Worked out while the old key is still current. With "Software\Vendor" open, "App" gives
    // "Software\Vendor\App", "\App" gives "App", and an empty name keeps the path. A current key
    // that is the root has an empty path, so no separator is put in front.
    String path = s;
    if (relative && FCurrentKey && !FCurrentPath.empty())
        path = s.empty() ? FCurrentPath : FCurrentPath + "\\" + s;
    ChangeKey(temp.Release(), path);
    return true;
}

bool TRegistry::OpenKey(const String& key, bool canCreate) { return OpenWith(key, FAccess, canCreate); }

bool TRegistry::OpenKeyReadOnly(const String& key) {
    if (OpenWith(key, KEY_READ, false)) return true;
    // Keys whose notification right is withheld still open for querying and listing;
    // a key that is not there is not asked for twice.
    if (GetLastError() != ERROR_ACCESS_DENIED) return false;
    return OpenWith(key, STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, false);
}

bool TRegistry::CreateKey(const String& key) {
    bool relative = IsRelative(key);
    String s = KeyPart(key);
    TKeyHandle temp;
    DWORD disposition = 0;
    // RegCreateKeyExA also succeeds for a key that already exists, so that is no error here. An
    // empty name is turned into a failure and raises instead of opening the base key.
    LONG r = s.empty() ? ERROR_INVALID_PARAMETER
                       : RegCreateKeyExA(BaseKey(relative), s.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_QUERY_VALUE, nullptr, temp.Out(), &disposition);
    if (r != ERROR_SUCCESS) throw ERegistryException("Failed to create key %s", {key});
    return true;
}

bool TRegistry::DeleteKey(const String& key) {
    bool relative = IsRelative(key);
    String s = KeyPart(key);
    if (s.empty()) return false;
    HKEY base = BaseKey(relative);
    {
        // The block closes this handle before RegDeleteKeyA runs; Windows keeps a deleted key
        // around until its last handle is closed.
        TKeyHandle target;
        if (RegOpenKeyExA(base, s.c_str(), 0, KEY_READ, target.Out()) != ERROR_SUCCESS) return false;
        // Windows 95 deletes the whole tree, so the sub-keys are looked for first.
        if (KeyHasSubKeys(target.Get())) return false;
    }
    return RegDeleteKeyA(base, s.c_str()) == ERROR_SUCCESS;
}

// A key that exists but refuses these query rights is reported as false too.
bool TRegistry::KeyExists(const String& key) {
    bool relative = IsRelative(key);
    String s = KeyPart(key);
    TKeyHandle temp;
    return RegOpenKeyExA(BaseKey(relative), s.c_str(), 0, STANDARD_RIGHTS_READ | KEY_QUERY_VALUE, temp.Out()) ==
           ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const String& name) {
    return FCurrentKey && RegDeleteValueA(FCurrentKey, name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& info) {
    // Reset first, so a false return leaves zeros rather than the caller's old values.
    info = TRegKeyInfo{};
    if (!FCurrentKey) return false;
    DWORD subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueLen = 0, maxDataLen = 0;
    FILETIME time{};
    if (RegQueryInfoKeyA(FCurrentKey, nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLen, nullptr, &values,
                         &maxValueLen, &maxDataLen, nullptr, &time) != ERROR_SUCCESS)
        return false;
    info.NumSubKeys = static_cast<int>(subKeys);
    info.MaxSubKeyLen = static_cast<int>(maxSubKeyLen);
    info.NumValues = static_cast<int>(values);
    info.MaxValueLen = static_cast<int>(maxValueLen);
    info.MaxDataLen = static_cast<int>(maxDataLen);
    info.FileTime = time;
    return true;
}

bool TRegistry::HasSubKeys() {
    TRegKeyInfo info;
    return GetKeyInfo(info) && info.NumSubKeys > 0;
}

bool TRegistry::GetDataInfo(const String& name, TRegDataInfo& info) {
    info = TRegDataInfo{};
    if (!FCurrentKey) return false;
    DWORD type = REG_NONE, size = 0;
    // Without a data buffer the call reports only type and size, so no data is copied.
    if (RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    info.RegData = DataTypeToRegData(type);
    info.DataSize = static_cast<int>(size);
    return true;
}

TRegDataType TRegistry::GetDataType(const String& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

int TRegistry::GetDataSize(const String& name) {
    TRegDataInfo info;
    // A value that exists with no data gives 0, which keeps it distinct from the -1 of a missing
    // one.
    return GetDataInfo(name, info) ? info.DataSize : -1;
}

bool TRegistry::ValueExists(const String& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info);
}

void TRegistry::GetKeyNames(TStrings& strings) {
    strings.BeginUpdate();
    try {
        strings.Clear();
        if (FCurrentKey) {
            std::vector<char> name(256);
            for (DWORD index = 0;;) {
                // Set anew on each pass, because the call overwrites it with the length of the
                // name it returned.
                DWORD len = static_cast<DWORD>(name.size());
                LONG r = RegEnumKeyExA(FCurrentKey, index, name.data(), &len, nullptr, nullptr, nullptr, nullptr);
                // A name that does not fit is asked for again at the same index with a doubled
                // buffer, 256 to 512 and so on up to 65536; index moves on only after a name was
                // added.
                if (r == ERROR_MORE_DATA && name.size() < 65536) {
                    name.resize(name.size() * 2);
                    continue;
                }
                if (r != ERROR_SUCCESS) break;
                strings.Add(String(name.data(), len));
                ++index;
            }
        }
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

// Works as GetKeyNames does; a key's default value, when set, appears as an empty string.
void TRegistry::GetValueNames(TStrings& strings) {
    strings.BeginUpdate();
    try {
        strings.Clear();
        if (FCurrentKey) {
            std::vector<char> name(256);
            for (DWORD index = 0;;) {
                DWORD len = static_cast<DWORD>(name.size());
                LONG r = RegEnumValueA(FCurrentKey, index, name.data(), &len, nullptr, nullptr, nullptr, nullptr);
                if (r == ERROR_MORE_DATA && name.size() < 65536) {
                    name.resize(name.size() * 2);
                    continue;
                }
                if (r != ERROR_SUCCESS) break;
                strings.Add(String(name.data(), len));
                ++index;
            }
        }
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

// ---- reading ---------------------------------------------------------------------

bool TRegistry::QueryValue(const String& name, DWORD& type, std::vector<uint8_t>& data, LONG& error) {
    data.clear();
    type = REG_NONE;
    if (!FCurrentKey) {
        error = ERROR_INVALID_HANDLE;
        return false;
    }
    // Most values fit a small buffer: they are read in one call, only longer ones
    // are measured first.
    constexpr DWORD kFirstTry = 256;
    data.resize(kFirstTry + 1);  // one more byte: room for a missing terminating null
    DWORD size = kFirstTry;
    error = RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type, data.data(), &size);
    if (error == ERROR_SUCCESS) {
        data.resize(size);
        return true;
    }
    // The data may grow between the two calls: ask again until it fits.
    while (error == ERROR_MORE_DATA) {
        data.resize(size + 1);  // one more byte: room for a missing terminating null
        DWORD got = static_cast<DWORD>(data.size());
        error = RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type, data.data(), &got);
        if (error == ERROR_SUCCESS) {
            data.resize(got);
            return true;
        }
        if (error != ERROR_MORE_DATA) break;
        size = got > size ? got : size * 2 + 16;
    }
    data.clear();
    return false;
}

void TRegistry::GetFixedData(const String& name, void* buffer, DWORD size, TRegDataType expected) {
    DWORD type;
    std::vector<uint8_t> data;
    LONG error;
    if (!QueryValue(name, type, data, error)) GetDataError(name);
    // The size must match exactly before the copy, since buffer holds just size bytes.
    if (DataTypeToRegData(type) != expected || data.size() != size) ReadError(name);
    std::memcpy(buffer, data.data(), size);
}

String TRegistry::ReadString(const String& name) {
    DWORD type;
    std::vector<uint8_t> data;
    LONG error;
    if (!QueryValue(name, type, data, error)) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_INVALID_HANDLE) return String();
        GetDataError(name);
    }
    TRegDataType regData = DataTypeToRegData(type);
    if (regData != rdString && regData != rdExpandString) ReadError(name);
    const char* text = reinterpret_cast<const char*>(data.data());
    // Stops at the first null or at the end of the data, so a string stored without a terminating
    // null is read whole.
    return String(text, strnlen(text, data.size()));
}

int TRegistry::ReadInteger(const String& name) {
    DWORD value = 0;
    GetFixedData(name, &value, sizeof value, rdInteger);
    // A DWORD above 0x7FFFFFFF comes back negative: 0xFFFFFFFF is read as -1, matching what
    // WriteInteger stores for -1.
    return static_cast<int>(value);
}

bool TRegistry::ReadBool(const String& name) { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const String& name) {
    double value = 0;
    GetFixedData(name, &value, sizeof value, rdBinary);
    return value;
}

TDateTime TRegistry::ReadDateTime(const String& name) { return ReadFloat(name); }

std::vector<uint8_t> TRegistry::ReadBinaryData(const String& name) {
    DWORD type;
    std::vector<uint8_t> data;
    LONG error;
    if (!QueryValue(name, type, data, error)) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_INVALID_HANDLE) return {};
        GetDataError(name);
    }
    TRegDataType regData = DataTypeToRegData(type);
    if (regData != rdBinary && regData != rdUnknown) ReadError(name);
    return data;
}

int TRegistry::ReadBinaryData(const String& name, void* buffer, int bufSize) {
    std::vector<uint8_t> data = ReadBinaryData(name);
    // Checked before copying, so a buffer that is too small is left untouched.
    if (bufSize < 0 || data.size() > static_cast<size_t>(bufSize)) GetDataError(name);
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return static_cast<int>(data.size());
}

// ---- writing ---------------------------------------------------------------------

void TRegistry::PutData(const String& name, const void* buffer, DWORD size, DWORD type) {
    // The key is tested first, so having none open raises the same error as a failed write.
    if (!FCurrentKey ||
        RegSetValueExA(FCurrentKey, name.c_str(), 0, type, static_cast<const BYTE*>(buffer), size) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '%s'", {name});
}

void TRegistry::WriteString(const String& name, const String& value) {
    // The terminating null is stored as well: "abc" takes 4 bytes, which is also what GetDataSize
    // reports.
    PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_SZ);
}

void TRegistry::WriteExpandString(const String& name, const String& value) {
    PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_EXPAND_SZ);
}

void TRegistry::WriteInteger(const String& name, int value) {
    DWORD v = static_cast<DWORD>(value);
    PutData(name, &v, sizeof v, REG_DWORD);
}

void TRegistry::WriteBool(const String& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const String& name, double value) { PutData(name, &value, sizeof value, REG_BINARY); }

void TRegistry::WriteDateTime(const String& name, TDateTime value) { WriteFloat(name, value); }

void TRegistry::WriteBinaryData(const String& name, const void* buffer, int bufSize) {
    // Refused before the cast, which would turn -1 into a size of 4294967295.
    if (bufSize < 0) throw ERegistryException("Failed to set data for '%s'", {name});
    PutData(name, buffer, static_cast<DWORD>(bufSize), REG_BINARY);
}
