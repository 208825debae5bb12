#include "routines_Registry.h"

#include "TRegistry.h"
#include "TStrings.h"
#include "routines_Strings.h"

namespace {

int GUnitCount = 0;

// True for a key path that names the root itself ("", "\"): its whole tree is never
// deleted, since the root key cannot be deleted at the end anyway.
bool NamesRoot(const String& key) { return key.find_first_not_of('\\') == String::npos; }

// The names of the direct sub-keys of Key, in the order the registry gives them;
// false when the key cannot be opened.
bool ReadSubKeyNames(TRootKeyType rootType, const String& key, TStringList& names) {
    TRegistry registry;
    SetRootKeyByType(&registry, rootType);
    if (!registry.OpenKey(key, false)) return false;
    registry.GetKeyNames(names);
    return true;
}

void DeleteKeyOnly(TRootKeyType rootType, const String& key) {
    TRegistry registry;
    SetRootKeyByType(&registry, rootType);
    registry.DeleteKey(key);
}

// The first of Name, Name1, Name2, ... that the open key holds no value of.
String FreeValueName(TRegistry& registry, const String& name) {
    String candidate = name;
    for (int n = 1; registry.ValueExists(candidate); ++n) candidate = name + IntToStr(n);
    return candidate;
}

}  // namespace

void SetRootKeyByType(TRegistry* registry, TRootKeyType rootType) {
    if (!registry) return;
    switch (rootType) {
        case rkClassesRoot: registry->SetRootKey(HKEY_CLASSES_ROOT); break;
        case rkCurrentConfig: registry->SetRootKey(HKEY_CURRENT_CONFIG); break;
        case rkCurrentUser: registry->SetRootKey(HKEY_CURRENT_USER); break;
        case rkDynData: registry->SetRootKey(HKEY_DYN_DATA); break;
        case rkLocalMachine: registry->SetRootKey(HKEY_LOCAL_MACHINE); break;
        case rkUsers: registry->SetRootKey(HKEY_USERS); break;
    }
}

void WriteRegString(TRootKeyType rootType, const String& key, const String& name, const String& value) {
    TRegKey(rootType, key, true).WriteString(name, value);
}

void WriteRegInteger(TRootKeyType rootType, const String& key, const String& name, int32_t value) {
    TRegistry registry;
    SetRootKeyByType(&registry, rootType);
    try {
        if (registry.OpenKey(key, true)) {
            registry.WriteInteger(name, value);
            return;
        }
    } catch (const ERegistryException&) {
        // Reported below by the key path alone.
    }
    throw EIRCannotWriteValue(key);
}

String ReadRegString(TRootKeyType rootType, const String& key, const String& name, const String& def) {
    return TRegKey(rootType, key, false).ReadString(name, def);
}

TRegKey::TRegKey(TRootKeyType rootType, const String& key, bool forWriting)
    : FRegistry(new TRegistry()), FKey(key) {
    SetRootKeyByType(FRegistry.get(), rootType);
    try {
        FOpen = forWriting ? FRegistry->OpenKey(key, true) : FRegistry->OpenKeyReadOnly(key);
    } catch (const ERegistryException&) {
        // Reading gives the default, writing reports the failure with the value.
        FOpen = false;
    }
}

TRegKey::~TRegKey() = default;

String TRegKey::ReadString(const String& name, const String& def) {
    if (!FOpen || !FRegistry->ValueExists(name)) return def;
    try {
        return FRegistry->ReadString(name);
    } catch (const ERegistryException&) {
        return def;
    }
}

void TRegKey::WriteString(const String& name, const String& value) {
    try {
        if (FOpen) {
            FRegistry->WriteString(name, value);
            return;
        }
    } catch (const ERegistryException&) {
        // Reported below with the key, the name and the value.
    }
    throw EIRCannotWriteValue("Cannot install into registry. Key: %s Ident: %s Value %s", {FKey, name, value});
}

int32_t ReadRegInteger(TRootKeyType rootType, const String& key, const String& name, int32_t def) {
    TRegistry registry;
    SetRootKeyByType(&registry, rootType);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name)) return def;
    try {
        return registry.ReadInteger(name);
    } catch (const ERegistryException&) {
        return def;
    }
}

void DeleteKeyTree(TRootKeyType rootType, const String& key) {
    if (NamesRoot(key)) return;
    try {
        TStringList names;
        if (!ReadSubKeyNames(rootType, key, names)) return;
        for (int i = 0; i < names.Count(); ++i) DeleteKeyTree(rootType, AddBackslash(key) + names[i]);
        DeleteKeyOnly(rootType, key);
    } catch (const std::exception&) {
        // Whatever could be deleted stays deleted; the rest is left quietly.
    }
}

bool AddRunOnce(const String& name, const String& command, bool makeUnique) {
    String valueName;
    return AddRunOnce(name, command, makeUnique, valueName);
}

bool AddRunOnce(const String& name, const String& command, bool makeUnique, String& valueName) {
    valueName.clear();
    TRegistry registry;
    SetRootKeyByType(&registry, rkLocalMachine);
    if (!registry.OpenKey(RunOnceKey, true)) return false;
    String written = makeUnique ? FreeValueName(registry, name) : name;
    try {
        registry.WriteString(written, command);
    } catch (const ERegistryException&) {
        return false;
    }
    // Flushed now: the entry must survive a reboot that follows at once.
    registry.SetLazyWrite(false);
    registry.CloseKey();
    valueName = written;
    return true;
}

bool DeleteRunOnce(const String& name) {
    TRegistry registry;
    SetRootKeyByType(&registry, rkLocalMachine);
    if (!registry.OpenKey(RunOnceKey, false) || !registry.DeleteValue(name)) return false;
    registry.SetLazyWrite(false);
    registry.CloseKey();
    return true;
}

void routines_Registry_Initialize() {
    if (GUnitCount++ == 0) routines_Strings_Initialize();
}

void routines_Registry_Finalize() {
    if (GUnitCount == 0) return;
    if (--GUnitCount == 0) routines_Strings_Finalize();
}
