// The record lists of the product's uninstall entry: a sub-key with a counter
// "Entries" and the values "File1" to "File" + counter, all string values. New
// records are appended after those of earlier installations.
#pragma once

#include "SysUtils.h"

// Raises the counter "Entries" of SubKey (under HKEY_LOCAL_MACHINE, absent: 0) by one
// and gives its new value. A counter that is not a number raises EConvertError, one
// at the largest 32-bit value IEInstall; a failed write raises EIRCannotWriteValue.
int IncrementEntries(const String& subKey);

// Appends Text as the next record of the list SubKey, with its counter raised as
// IncrementEntries does.
void AppendRecord(const String& subKey, const String& text);

// Appends Text to the "Files" list of the uninstall key. A list whose counter is no
// number, or that counts the most records it can, is passed over for the next of the
// series "Files1", "Files2", ...; a list that cannot be written ends the series with
// its write error.
void AddFilesRecord(const String& uninstallKey, const String& text);

// Appends Text to the "ActiveX" list of the uninstall key.
void AddActiveXRecord(const String& uninstallKey, const String& text);
