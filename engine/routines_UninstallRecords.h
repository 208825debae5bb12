// The record lists of the product's uninstall entry: a sub-key with a counter
// "Entries" and the values "File1" to "File" + counter, all string values. New
// records are appended after those of earlier installations.
#pragma once

#include "SysUtils.h"

// Appends Text as the next record of the list SubKey (under HKEY_LOCAL_MACHINE).
// A counter that is not a number raises EConvertError; a failed write raises
// EIRCannotWriteValue.
void AppendRecord(const String& subKey, const String& text);

// Appends Text to the "Files" list of the uninstall key. A list whose counter is no
// number is passed over for the next of the series "Files1", "Files2", ...; a list
// that cannot be written ends the series with its write error.
void AddFilesRecord(const String& uninstallKey, const String& text);

// Appends Text to the "ActiveX" list of the uninstall key.
void AddActiveXRecord(const String& uninstallKey, const String& text);
