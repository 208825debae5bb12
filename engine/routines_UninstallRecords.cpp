#include "routines_UninstallRecords.h"

#include "Exception.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

namespace {

// The number the next record of the open list gets.
int NextRecordNumber(TRegKey& list) { return StrToInt(list.ReadString("Entries", "0")) + 1; }

// The list is opened once for its counter and both writes: a product of many files
// writes a record for each.
void WriteRecord(TRegKey& list, int number, const String& text) {
    list.WriteString("File" + IntToStr(number), text);
    list.WriteString("Entries", IntToStr(number));
}

}  // namespace

void AppendRecord(const String& subKey, const String& text) {
    TRegKey list(rkLocalMachine, subKey, true);
    WriteRecord(list, NextRecordNumber(list), text);
}

void AddFilesRecord(const String& uninstallKey, const String& text) {
    // The registry holds finitely many lists, so the series ends at the first list
    // with a usable counter (a missing one counts as 0).
    for (int n = 0;; ++n) {
        TRegKey list(rkLocalMachine, AddBackslash(uninstallKey) + "Files" + (n == 0 ? String() : IntToStr(n)), true);
        int number;
        try {
            number = NextRecordNumber(list);
        } catch (const EConvertError&) {
            continue;
        }
        WriteRecord(list, number, text);
        return;
    }
}

void AddActiveXRecord(const String& uninstallKey, const String& text) {
    AppendRecord(AddBackslash(uninstallKey) + "ActiveX", text);
}
