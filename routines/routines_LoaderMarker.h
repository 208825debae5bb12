// The private directory into which the loading program unpacks the installer and
// its presetup files. It is made fresh under the temporary directory and carries a
// marker file, so that the installer's clean-up deletes a directory only when the
// loading program made it, never the directory of an installer started otherwise.
// Plain Win32 without the class library: the loading program makes and removes the
// directory through it, the installer's clean-up recognises it.
#pragma once

#include <windows.h>

// The marker file of such a directory and the text it holds.
constexpr const char LoaderMarkerFileName[] = "NrvnLoad.tag";
constexpr const char LoaderMarkerText[] = "This directory was made by the loading program of the setup.\r\n";

// Room for a loader directory's full name and its terminator.
constexpr DWORD LoaderDirectorySize = MAX_PATH + 1;

// A new directory of a unique name in the temporary directory, with the marker in
// it; its full name goes into Dir. It is created exclusively: a name that exists
// already, whatever it is, is never used. False when none can be made.
bool CreateLoaderDirectory(char (&dir)[LoaderDirectorySize]);

// True when Dir holds the marker file with the marker text.
bool IsLoaderDirectory(const char* dir);

// Deletes Dir with everything in it, the marker last, when it is a loader directory;
// a directory without the marker is left alone. True when it is gone.
bool RemoveLoaderDirectory(const char* dir);

// The same for the class library's strings, without tying this unit to them.
template <class S>
    requires requires(const S& s) { s.c_str(); }
bool IsLoaderDirectory(const S& dir) {
    return IsLoaderDirectory(dir.c_str());
}
template <class S>
    requires requires(const S& s) { s.c_str(); }
bool RemoveLoaderDirectory(const S& dir) {
    return RemoveLoaderDirectory(dir.c_str());
}
