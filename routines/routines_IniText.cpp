#include "routines_IniText.h"

#include "TStrings.h"

namespace {

int GUnitCount = 0;

// The section name of a trimmed line, or false when the line opens no section. The
// last character is dropped whatever it is, as a section line ends with "]".
bool SectionName(const String& line, String& name) {
    if (line.size() < 2 || line[0] != '[') return false;
    name = line.substr(1, line.size() - 2);
    return true;
}

}  // namespace

void GetIniSectionNames(const String& fileName, TStrings* list) {
    if (!list) return;
    list->Clear();
    TStringList lines;
    lines.LoadFromFile(fileName);
    String name;
    for (const String& line : lines.Lines())
        if (SectionName(Trim(line), name)) list->Add(name);
}

void routines_IniText_Initialize() { ++GUnitCount; }

void routines_IniText_Finalize() {
    if (GUnitCount > 0) --GUnitCount;
}
