#include "routines_Strings.h"

#include "TStrings.h"

#include <algorithm>
#include <cstring>

namespace {

int GUnitCount = 0;

// The characters that a local file name may not hold ("/" is turned into "-" instead).
constexpr const char InvalidFileNameChars[] = "\"*:;<>?\\|";

// strchr also finds the terminating zero, so without the first test a zero character would count
// as invalid.
bool IsInvalidFileNameChar(char c) { return c != '\0' && std::strchr(InvalidFileNameChars, c) != nullptr; }

}  // namespace

// Empty stays empty, as a lone backslash would name the root.
String AddBackslash(const String& s) { return s.empty() ? s : IncludeTrailingBackslash(s); }

String RemoveBackslash(const String& s) { return ExcludeTrailingBackslash(s); }

int CountItems(const String& s, char delimiter) {
    int count = static_cast<int>(std::count(s.begin(), s.end(), delimiter));
    if (!s.empty() && s.back() != delimiter) ++count;
    return count;
}

String GetItem(const String& s, int n, char delimiter) {
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        size_t next = s.find(delimiter, start);
        if (next == String::npos) return String();
        // At most the length of the text, which substr still accepts: item 3 of "a;b;" starts at 4
        // and is empty.
        start = next + 1;
    }
    size_t end = s.find(delimiter, start);
    return s.substr(start, end == String::npos ? String::npos : end - start);
}

void SplitToStrings(const String& s, char delimiter, TStrings* list) {
    if (!list) return;
    // One pass over the text gives the same items as GetItem of 1 to CountItems: the
    // pieces between delimiters, without the empty piece after a final delimiter.
    list->BeginUpdate();
    try {
        list->Clear();
        int count = CountItems(s, delimiter);
        size_t start = 0;
        for (int i = 0; i < count; ++i) {
            size_t end = s.find(delimiter, start);
            if (end == String::npos) end = s.size();
            list->Add(s.substr(start, end - start));
            // For "a;b;" the count is 2 and start goes 0, 2, 4, so the empty piece at 4 is not
            // added.
            start = end + 1;
        }
    } catch (...) {
        // Each BeginUpdate needs its EndUpdate, also when adding an item throws.
        list->EndUpdate();
        throw;
    }
    list->EndUpdate();
}

void TextAfterColon(const String& s, String& result) {
    size_t colon = s.find(':');
    if (colon != String::npos) result = s.substr(colon + 1);
}

String MakeValidFileName(const String& s) {
    String result;
    result.reserve(s.size());
    for (size_t i = 0, next; i < s.size(); i = next) {
        next = NextCharIndex(s, i);
        // A double-byte character stays whole, whatever its trail byte looks like.
        if (next > i + 1) {
            result.append(s, i, next - i);
            continue;
        }
        char c = s[i] == '/' ? '-' : s[i];
        if (!IsInvalidFileNameChar(c)) result += c;
    }
    return result;
}

String Quoted(const String& s) { return "\"" + s + "\""; }

String CommandLineTail(int first) {
    std::vector<String> args;
    for (int i = 0; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
    return ArgumentTail(args, first);
}

String ArgumentTail(const std::vector<String>& args, int first) {
    String result;
    const int start = std::max(first, 0);
    for (int i = start; i < static_cast<int>(args.size()); ++i) {
        // The index is tested, not the result, so that an empty first argument still gets its
        // blank after it.
        if (i > start) result += ' ';
        result += args[i];
    }
    return result;
}

void routines_Strings_Initialize() { ++GUnitCount; }

void routines_Strings_Finalize() {
    if (GUnitCount > 0) --GUnitCount;
}
