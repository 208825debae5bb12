#include "routines_UninstallRecords.h"

#include "Exception.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

namespace {

// The number the next record of the list gets.
int NextRecordNumber(const String& subKey) {
    return StrToInt(ReadRegString(rkLocalMachine, subKey, "Entries", "0")) + 1;
}

void WriteRecord(const String& subKey, int number, const String& text) {
    WriteRegString(rkLocalMachine, subKey, "File" + IntToStr(number), text);
    WriteRegString(rkLocalMachine, subKey, "Entries", IntToStr(number));
}

}  // namespace

void AppendRecord(const String& subKey, const String& text) { WriteRecord(subKey, NextRecordNumber(subKey), text); }

void AddFilesRecord(const String& uninstallKey, const String& text) {
    // The registry holds finitely many lists, so the series ends at the first list
    // with a usable counter (a missing one counts as 0).
    for (int n = 0;; ++n) {
        String subKey = AddBackslash(uninstallKey) + "Files" + (n == 0 ? String() : IntToStr(n));
        int number;
        try {
            number = NextRecordNumber(subKey);
        } catch (const EConvertError&) {
            continue;
        }
        WriteRecord(subKey, number, text);
        return;
    }
}

void AddActiveXRecord(const String& uninstallKey, const String& text) {
    AppendRecord(AddBackslash(uninstallKey) + "ActiveX", text);
}
