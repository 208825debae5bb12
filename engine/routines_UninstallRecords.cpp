#include "routines_UninstallRecords.h"

#include "Exception.h"
#include "routines_Registry.h"
#include "routines_ComponentErrors.h"
#include "routines_Strings.h"

#include <cstdint>
#include <limits>
#include <unordered_map>

// A list open for writing, with its counter as last read or written here.
struct TUninstallRecordSession::TOpenList {
    std::unique_ptr<TRegKey> Key;
    bool Counted = false;
    int Counter = 0;

    explicit TOpenList(const String& subKey) : Key(new TRegKey(rkLocalMachine, subKey, true)) {}
};

struct TUninstallRecordSession::TLists {
    std::unordered_map<String, TOpenList> Open;
};

TUninstallRecordSession* TUninstallRecordSession::FCurrent = nullptr;

TUninstallRecordSession::TUninstallRecordSession() : FLists(new TLists()), FOuter(FCurrent) { FCurrent = this; }

TUninstallRecordSession::~TUninstallRecordSession() { FCurrent = FOuter; }

TUninstallRecordSession::TOpenList& TUninstallRecordSession::Open(const String& subKey) {
    return FLists->Open.try_emplace(AnsiUpperCase(subKey), subKey).first->second;
}

namespace {

using TOpenList = TUninstallRecordSession::TOpenList;

const char* const CounterFull = "The counter Entries of %s is at its largest value and cannot count one more";

// Runs Work with the list open: the session's when one lasts, else one opened for
// this access alone.
template <class F>
auto WithList(const String& subKey, F work) {
    if (TUninstallRecordSession* session = TUninstallRecordSession::Current()) return work(session->Open(subKey));
    TOpenList list(subKey);
    return work(list);
}

// The counter's next value; false when it is at the largest it can hold. A counter
// that is no number raises EConvertError, every time it is asked.
bool NextEntries(TOpenList& list, int& next) {
    if (!list.Counted) {
        list.Counter = StrToInt(list.Key->ReadString("Entries", "0"));
        list.Counted = true;
    }
    if (list.Counter == std::numeric_limits<int32_t>::max()) return false;
    next = list.Counter + 1;
    return true;
}

void WriteEntries(TOpenList& list, int number) {
    list.Counted = false;
    list.Key->WriteString("Entries", IntToStr(number));
    list.Counter = number;
    list.Counted = true;
}

void WriteRecord(TOpenList& list, int number, const String& text) {
    list.Key->WriteString("File" + IntToStr(number), text);
    WriteEntries(list, number);
}

}  // namespace

int IncrementEntries(const String& subKey) {
    return WithList(subKey, [&](TOpenList& list) {
        int next = 0;
        if (!NextEntries(list, next)) throw IEInstall(CounterFull, {subKey});
        WriteEntries(list, next);
        return next;
    });
}

void AppendRecord(const String& subKey, const String& text) {
    WithList(subKey, [&](TOpenList& list) {
        int number = 0;
        if (!NextEntries(list, number)) throw IEInstall(CounterFull, {subKey});
        WriteRecord(list, number, text);
    });
}

void AddFilesRecord(const String& uninstallKey, const String& text) {
    // The registry holds finitely many lists, so the series ends at the first list
    // with a usable counter (a missing one counts as 0).
    for (int n = 0;; ++n) {
        String subKey = AddBackslash(uninstallKey) + "Files" + (n == 0 ? String() : IntToStr(n));
        bool written = WithList(subKey, [&](TOpenList& list) {
            int number = 0;
            try {
                if (!NextEntries(list, number)) return false;
            } catch (const EConvertError&) {
                return false;
            }
            WriteRecord(list, number, text);
            return true;
        });
        if (written) return;
    }
}

void AddActiveXRecord(const String& uninstallKey, const String& text) {
    AppendRecord(AddBackslash(uninstallKey) + "ActiveX", text);
}
