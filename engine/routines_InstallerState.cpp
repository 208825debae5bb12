/*
 * Keeps one registry key per installer file and finds it again by the file's date and size.
 * ReadInstallerIdentity supplies the values to compare; FindInstallerKey lists the keys below the
 * root, tries them with MatchesInstaller and falls back to CreateInstallerKey when none fits and a
 * new one is wanted. RemoveInstallerState works from the inside out: recorded downloads, sub-keys,
 * the key, then the empty parents. No registry handle is shared between the steps, which hand on
 * full key paths.
 */
#include "routines_InstallerState.h"

#include "TRegistry.h"
#include "TStream.h"
#include "TStrings.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

const char* const InstallerStateRoot = "\\SOFTWARE\\Norvane\\Install";

namespace {

const char* const PathValue = "Path";
const char* const CreationDateValue = "CreationDate";
const char* const SizeValue = "Size";
const char* const LastRunDateValue = "LastRunDate";
const char* const LocalFileValue = "LocalFile";

String SubKey(const String& name) { return String(InstallerStateRoot) + "\\" + name; }

bool SubKeyNames(const String& key, bool create, TStringList& names) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    try {
        if (!registry.OpenKey(key, create)) return false;
    } catch (const ERegistryException&) {
        return false;
    }
    registry.GetKeyNames(names);
    return true;
}

// Written to disk when the key is closed: the state must survive a restart.
void CloseFlushed(TRegistry& registry) {
    registry.SetLazyWrite(false);
    registry.CloseKey();
}

// True when the key at Key belongs to the installer; its stamp is written then, and
// Stamped tells whether that worked.
bool MatchesInstaller(const String& key, const TInstallerIdentity& installer, TDateTime runStart, bool& stamped) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    stamped = false;
    if (!registry.OpenKey(key, false)) return false;
    try {
        // The value itself is not needed; the read is there so that a key without a readable path
        // raises and is passed over like one with an unreadable date or size.
        registry.ReadString(PathValue);
        TDateTime date = registry.ReadDateTime(CreationDateValue);
        int size = registry.ReadInteger(SizeValue);
        if (date != installer.Date || static_cast<int64_t>(size) != installer.Size) return false;
    } catch (const ERegistryException&) {
        return false;
    }
    // From here on the key is known to be the right one, so a refused write still answers true,
    // with Stamped left false. FindInstallerKey then stops with an empty result and does not
    // create a second key for the same installer.
    try {
        registry.WriteDateTime(LastRunDateValue, runStart);
        registry.WriteString(PathValue, installer.Path);
    } catch (const ERegistryException&) {
        return true;
    }
    CloseFlushed(registry);
    stamped = true;
    return true;
}

// Takes the lowest unused number, so gaps are filled: with Install0 and Install2 present it
// returns Install1. The list is finite, so the loop ends.
String FreeKeyName(const TStringList& names) {
    for (int n = 0;; ++n) {
        String candidate = "Install" + IntToStr(n);
        if (names.IndexOf(candidate) < 0) return candidate;
    }
}

String CreateInstallerKey(const TStringList& names, const TInstallerIdentity& installer, TDateTime runStart) {
    String key = SubKey(FreeKeyName(names));
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    try {
        if (!registry.OpenKey(key, true)) return String();
        registry.WriteString(PathValue, installer.Path);
        registry.WriteDateTime(LastRunDateValue, runStart);
        registry.WriteDateTime(CreationDateValue, installer.Date);
        registry.WriteInteger(SizeValue, static_cast<int>(installer.Size));
    } catch (const ERegistryException&) {
        return String();
    }
    CloseFlushed(registry);
    return key;
}

// Deletes Key when no key is left below it; false when it is missing.
bool DeleteWhenEmpty(const String& key) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(key, false)) return false;
    // Sub-keys alone count here; values left in the key do not keep it. The answer true means that
    // the key existed, whether or not it was deleted.
    bool empty = !registry.HasSubKeys();
    registry.CloseKey();
    if (empty) registry.DeleteKey(key);
    return true;
}

}  // namespace

TInstallerIdentity ReadInstallerIdentity(const String& path) {
    TInstallerIdentity identity;
    identity.Path = path;
    TFileStream file(path, fmOpenRead | fmShareDenyNone);
    identity.Size = file.Size();
    int stamp = FileGetDate(file.Handle());
    if (stamp == -1) throw EFOpenError("Cannot read the date of " + path);
    identity.Date = FileDateToDateTime(stamp);
    return identity;
}

String FindInstallerKey(const TInstallerIdentity& installer, bool create, TDateTime runStart) {
    TStringList names;
    if (!SubKeyNames(InstallerStateRoot, true, names)) return String();
    for (int i = 0; i < names.Count(); ++i) {
        String key = SubKey(names[i]);
        bool stamped = false;
        if (MatchesInstaller(key, installer, runStart, stamped)) return stamped ? key : String();
    }
    return create ? CreateInstallerKey(names, installer, runStart) : String();
}

void RemoveInstallerState(const String& key) {
    if (Trim(key).empty()) return;
    TStringList names;
    if (!SubKeyNames(key, false, names)) return;
    // The names were read before the loop, so deleting sub-keys does not shift the index. Each
    // archive goes before the sub-key that records it, since its path is lost with that sub-key.
    for (int i = 0; i < names.Count(); ++i) {
        String sub = AddBackslash(key) + names[i];
        String local = ReadRegString(rkLocalMachine, sub, LocalFileValue, "");
        if (!Trim(local).empty()) DeleteFile(local);  // a download that is gone already is fine
        DeleteKeyTree(rkLocalMachine, sub);
    }
    DeleteKeyTree(rkLocalMachine, key);
    if (!DeleteWhenEmpty(InstallerStateRoot)) return;
    DeleteWhenEmpty("\\Software\\Norvane");
}
