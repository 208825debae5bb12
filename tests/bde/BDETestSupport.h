// The developer's machine and the target machine of the engine group's tests: a
// private HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER for the process (the engine's
// registry locations are fixed, and other tests share the prefix), the stand-in
// engine files and component set directory of the build, and the installation
// library found through the process's library search path.
#pragma once

#include "EngineTestSupport.h"
#include "cmp_TInstallBDE.h"

#include <memory>

// A directory of the build named by an environment variable, as a Windows path.
String BuildDir(const char* variable);

// The registry values that make the private roots a developer's machine: the engine
// at EngineDir, its locale libraries, and the component set's directory on the
// library search path.
void PutDeveloperRegistry(TPrivateRegistryRoot& machine, TPrivateRegistryRoot& user, const String& engineDir);

// The value under the process's HKEY_LOCAL_MACHINE (the private root while it lives).
String MachineValue(const String& key, const String& name);

// The names of the install files of the group in order, as "Component=FileName".
std::vector<String> GroupFiles(TInstallBDE* group);

// Copies the build's stand-in engine into Dir, without the files named in Leave.
void CopyEngine(const String& dir, const std::vector<String>& leave = {});

// Makes the file writable again, so that a temporary directory can be removed.
void MakeWritable(const String& fileName);

// The installation library is found where the installer would have it.
class TLibrarySearchPath {
public:
    explicit TLibrarySearchPath(const String& dir);
    ~TLibrarySearchPath();
    TLibrarySearchPath(const TLibrarySearchPath&) = delete;
    TLibrarySearchPath& operator=(const TLibrarySearchPath&) = delete;
};
