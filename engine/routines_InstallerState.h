// The installer's state in the registry, under HKEY_LOCAL_MACHINE: one key per
// installer file below "\SOFTWARE\Norvane\Install", named Install0, Install1 ... and
// found again by the file's last-write date and size, wherever the file is started
// from. It holds the pending list and the downloaded archives of the installation.
#pragma once

#include "SysUtils.h"

#include <cstdint>

extern const char* const InstallerStateRoot;

// What identifies an installer file.
struct TInstallerIdentity {
    String Path;
    // The last write as the file system's local date stamp (two-second steps).
    TDateTime Date = 0;
    int64_t Size = 0;
};

// The identity of the file at Path, opened for reading while others may read and
// write it; the class library's file-open error when it cannot be opened.
TInstallerIdentity ReadInstallerIdentity(const String& path);

// The full path of the key whose "CreationDate" and "Size" match the installer,
// after writing "LastRunDate" := RunStart and "Path" to it; with Create, a new key
// (the first free Install<n>) is made for an installer that has none. Keys whose
// values cannot be read are passed over. Empty when no key was found or made, or the
// registry refused a step.
String FindInstallerKey(const TInstallerIdentity& installer, bool create, TDateTime runStart);

// Removes the installer's key: the downloaded archives that its sub-keys record (as
// "LocalFile"), the sub-keys, the key itself; then "\SOFTWARE\Norvane\Install" and
// "\Software\Norvane" when no other key is left below them. Quiet at a missing key.
void RemoveInstallerState(const String& key);
