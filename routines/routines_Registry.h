// Registry values and keys by absolute paths ("\SOFTWARE\...") under a root chosen by
// TRootKeyType, and the RunOnce entries. Every call works on a registry object of its
// own, released before it returns.
#pragma once

#include "Exception.h"

#include <cstdint>
#include <memory>

class TRegistry;

enum TRootKeyType : uint8_t { rkClassesRoot, rkCurrentConfig, rkCurrentUser, rkDynData, rkLocalMachine, rkUsers };

// A registry value could not be written; the message is English and never translated.
DECLARE_EXCEPTION(EIRCannotWriteValue, Exception);

// Sets the registry object's root key; a value outside the enumeration leaves it as it was.
void SetRootKeyByType(TRegistry* registry, TRootKeyType rootType);

// Write the value, creating the key when missing; EIRCannotWriteValue on any failure.
void WriteRegString(TRootKeyType rootType, const String& key, const String& name, const String& value);
void WriteRegInteger(TRootKeyType rootType, const String& key, const String& name, int32_t value);

// The value, or Def when the key or the value is missing or the value is of another type.
String ReadRegString(TRootKeyType rootType, const String& key, const String& name, const String& def);
int32_t ReadRegInteger(TRootKeyType rootType, const String& key, const String& name, int32_t def);

// A key opened once for several of the accesses above, with their rules: reading
// gives Def when the value is missing or of another type, writing raises
// EIRCannotWriteValue on any failure. Opened for writing, the key is created when
// missing.
class TRegKey {
public:
    TRegKey(TRootKeyType rootType, const String& key, bool forWriting);
    ~TRegKey();
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    String ReadString(const String& name, const String& def);
    void WriteString(const String& name, const String& value);

private:
    std::unique_ptr<TRegistry> FRegistry;
    String FKey;
    bool FOpen = false;
};

// Deletes the key with all its sub-keys, as far as it can; never raises.
void DeleteKeyTree(TRootKeyType rootType, const String& key);

// The key, under HKEY_LOCAL_MACHINE, whose values Windows runs once at the next start.
inline constexpr const char RunOnceKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Writes Command under HKEY_LOCAL_MACHINE's RunOnce key, flushed at once, as value Name,
// or with MakeUnique as the first of Name, Name1, Name2, ... not taken yet. False when
// the key cannot be opened or the value cannot be written.
bool AddRunOnce(const String& name, const String& command, bool makeUnique);
// The same, giving the name of the value written in ValueName (empty on failure).
bool AddRunOnce(const String& name, const String& command, bool makeUnique, String& valueName);
// Removes the RunOnce value Name under HKEY_LOCAL_MACHINE, flushed at once; false when
// there is no such value or it cannot be removed.
bool DeleteRunOnce(const String& name);

void routines_Registry_Initialize();
void routines_Registry_Finalize();
