// Section names of an INI-style text file.
#pragma once

#include "SysUtils.h"

class TStrings;

// Replaces the contents of List with the section names of the file, in file order:
// every line that, trimmed, is at least two characters long and begins with "[",
// without its first and last character. Nothing happens when List is nil; a file
// that cannot be read raises the class library's file-open error, List cleared.
void GetIniSectionNames(const String& fileName, TStrings* list);

void routines_IniText_Initialize();
void routines_IniText_Finalize();
