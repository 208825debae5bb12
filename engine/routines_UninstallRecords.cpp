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
bool NextEntries(const String& subKey, int& next) {
    int count = StrToInt(ReadRegString(rkLocalMachine, subKey, "Entries", "0"));
    if (count == std::numeric_limits<int32_t>::max()) return false;
    next = count + 1;
    return true;
}

void WriteRecord(const String& subKey, int number, const String& text) {
    WriteRegString(rkLocalMachine, subKey, "File" + IntToStr(number), text);
    WriteRegString(rkLocalMachine, subKey, "Entries", IntToStr(number));
}

}  // namespace

int IncrementEntries(const String& subKey) {
    int next = 0;
    if (!NextEntries(subKey, next)) throw IEInstall(CounterFull, {subKey});
    WriteRegString(rkLocalMachine, subKey, "Entries", IntToStr(next));
    return next;
}

void AppendRecord(const String& subKey, const String& text) {
    int number = 0;
    if (!NextEntries(subKey, number)) throw IEInstall(CounterFull, {subKey});
    WriteRecord(subKey, number, text);
}

void AddFilesRecord(const String& uninstallKey, const String& text) {
    // The registry holds finitely many lists, so the series ends at the first list
    // with a usable counter (a missing one counts as 0).
    for (int n = 0;; ++n) {
        String subKey = AddBackslash(uninstallKey) + "Files" + (n == 0 ? String() : IntToStr(n));
        int number = 0;
        try {
            if (!NextEntries(subKey, number)) continue;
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
