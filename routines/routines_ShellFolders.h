// Where the user's special folders are, and the expansion of the %-letters of a
// text into folders. Every result comes without a trailing backslash; the registry
// is read anew by every call.
#pragma once

#include "routines_Exceptions.h"

class TInstallObject;

// The expansion's own errors: messages translated, not formatted.
DECLARE_EXCEPTION(EKRCannotExpandContainerDirMV, EKR);
DECLARE_EXCEPTION(EKRCannotExpandInstallDirMV, EKR);

// Per-user folders (HKEY_CURRENT_USER Shell Folders) and machine folders
// (HKEY_LOCAL_MACHINE CurrentVersion), each with a default when the value is missing.
String GetStartMenuDir();
String GetProgramsDir();
String GetDesktopDir();
String GetFontsDir();
String GetStartupDir();
String GetProgramFilesDir();
String GetCommonFilesDir();

// Replaces every %-letter of Text by its folder: %a the object's destination, %b the
// programs menu, %c the destination of the object's container, %d the desktop, %f
// Common Files, %i the TInstall's destination, %m the Start Menu, %p Program Files,
// %s the system directory, %w the Windows directory; "%%" gives "%", any other
// letter is dropped with its "%". Object may be nil.
String ExpandMetaVariables(const String& text, TInstallObject* object);

void routines_ShellFolders_Initialize();
void routines_ShellFolders_Finalize();
