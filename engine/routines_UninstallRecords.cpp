#include "routines_UninstallRecords.h"

#include "Exception.h"
#include "routines_Registry.h"
#include "routines_ComponentErrors.h"
#include "routines_Strings.h"

#include <cstdint>
#include <limits>

namespace {

const char* const CounterFull = "The counter Entries of %s is at its largest value and cannot count one more";

// The counter's next value; false when it is at the largest it can hold.
bool NextEntries(TRegKey& list, int& next) {
    int count = StrToInt(list.ReadString("Entries", "0"));
    if (count == std::numeric_limits<int32_t>::max()) return false;
    next = count + 1;
    return true;
}

// The list is opened once for its counter and both writes: a product of many files
// writes a record for each.
void WriteRecord(TRegKey& list, int number, const String& text) {
    list.WriteString("File" + IntToStr(number), text);
    list.WriteString("Entries", IntToStr(number));
}

}  // namespace

int IncrementEntries(const String& subKey) {
    TRegKey list(rkLocalMachine, subKey, true);
    int next = 0;
    if (!NextEntries(list, next)) throw IEInstall(CounterFull, {subKey});
    list.WriteString("Entries", IntToStr(next));
    return next;
}

void AppendRecord(const String& subKey, const String& text) {
    TRegKey list(rkLocalMachine, subKey, true);
    int number = 0;
    if (!NextEntries(list, number)) throw IEInstall(CounterFull, {subKey});
    WriteRecord(list, number, text);
}

void AddFilesRecord(const String& uninstallKey, const String& text) {
    // The registry holds finitely many lists, so the series ends at the first list
    // with a usable counter (a missing one counts as 0).
    for (int n = 0;; ++n) {
        TRegKey list(rkLocalMachine, AddBackslash(uninstallKey) + "Files" + (n == 0 ? String() : IntToStr(n)), true);
        int number = 0;
        try {
            if (!NextEntries(list, number)) continue;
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
