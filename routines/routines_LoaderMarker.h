// The private directory into which the loading program unpacks the installer and
// its presetup files. It is made fresh under the temporary directory and carries a
// marker file, so that the installer's clean-up deletes a directory only when the
// loading program made it, never the directory of an installer started otherwise.
#pragma once

#include "SysUtils.h"

// The marker file of such a directory and the text it holds.
constexpr const char LoaderMarkerFileName[] = "NrvnLoad.tag";
constexpr const char LoaderMarkerText[] = "This directory was made by the loading program of the setup.\r\n";

// A new directory of a unique name in the temporary directory, with the marker in
// it. It is created exclusively: a name that exists already, whatever it is, is never
// used. EAPIRoutines "Cannot create a temporary directory" when none can be made.
String CreateLoaderDirectory();

// True when Dir holds the marker file with the marker text.
bool IsLoaderDirectory(const String& dir);

// Deletes Dir with everything in it, the marker last, when it is a loader directory;
// a directory without the marker is left alone. True when it is gone.
bool RemoveLoaderDirectory(const String& dir);
