#include "cmp_TVersion.h"

#include "Exception.h"
#include "TPropertyTable.h"
#include "routines_ArchiveLayout.h"

#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_CLASS(TVersionInfo, TPersistent, &TVersionInfo::Publish)
IMPLEMENT_COMPONENT(TVersionResource, TComponent, &TVersionResource::Publish)

TVersionResource* GlobalVersionResource = nullptr;

// The names follow the order of TLanguage, so a name's position is the ordinal of its value.
// LanguageToLangID computes with the same ordinals, so a language inserted in the middle would
// shift the identifiers of those after it.
const TEnumInfo VersionLanguageInfo{
    {"lnArabic", "lnBulgarian", "lnCatalan", "lnTraditionalChinese", "lnCzech", "lnDanish", "lnGerman",
     "lnGreek", "lnUSEnglish", "lnCastilianSpanish", "lnFinnish", "lnFrench", "lnHebrew", "lnHungarian",
     "lnIcelandic", "lnItalian", "lnJapanese", "lnKorean", "lnDutch", "lnNorwegianBokmal", "lnPolish",
     "lnBrazilianPortuguese", "lnRhaetoRomanic", "lnRomanian", "lnRussian", "lnCroatoSerbian", "lnSlovak",
     "lnAlbanian", "lnSwedish", "lnThai", "lnTurkish", "lnUrdu", "lnBahasa", "lnSimplifiedChinese",
     "lnSwissGerman", "lnUKEnglish", "lnMexicanSpanish", "lnBelgianFrench", "lnSwissItalian",
     "lnBelgianDutch", "lnNorwegianNynorsk", "lnPortuguese", "lnSerboCroatian", "lnCanadianFrench",
     "lnSwissFrench"}};

// In the order of TCharacterSet, as is kCodePages below; the three lists have to change together.
const TEnumInfo CharacterSetInfo{{"csASCII", "csJapan", "csKorea", "csTaiwan", "csUnicode", "csLatin2",
                                  "csCyrillic", "csMultilingual", "csGreek", "csTurkish", "csHebrew",
                                  "csArabic"}};

// ---- TVersionInfo ---------------------------------------------------------------

namespace {

// The fifteen texts in their published order.
const std::pair<const char*, String TVersionInfo::*> kTexts[] = {
    {"Comment", &TVersionInfo::Comment},
    {"CompanyName", &TVersionInfo::CompanyName},
    {"FileDescription", &TVersionInfo::FileDescription},
    {"FileVersion", &TVersionInfo::FileVersion},
    {"InternalName", &TVersionInfo::InternalName},
    {"LegalCopyright", &TVersionInfo::LegalCopyright},
    {"LegalTradeMarks", &TVersionInfo::LegalTradeMarks},
    {"OriginalFileName", &TVersionInfo::OriginalFileName},
    {"PrivateBuild", &TVersionInfo::PrivateBuild},
    {"ProductName", &TVersionInfo::ProductName},
    {"ProductVersion", &TVersionInfo::ProductVersion},
    {"SpecialBuild", &TVersionInfo::SpecialBuild},
    {"FileOS", &TVersionInfo::FileOS},
    {"FileType", &TVersionInfo::FileType},
    {"FileSubType", &TVersionInfo::FileSubType}};

}  // namespace

void TVersionInfo::Clear() {
    for (const auto& text : kTexts) (this->*text.second).clear();
}

void TVersionInfo::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TVersionInfo*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    // Going through kTexts keeps Clear, Assign and Publish in step: a text added to the table is
    // handled by all three.
    for (const auto& text : kTexts) this->*text.second = other->*text.second;
}

void TVersionInfo::Publish(TPropertyTable& table) {
    TPublisher<TVersionInfo> p(table);
    for (const auto& text : kTexts) {
        TPropInfo& info = p.Str(text.first, text.second, text.second);
        // The texts are derived from the file named in the owning component, so none of them is
        // marked as stored.
        info.Stored = [](TObject&) { return false; };
    }
}

// ---- TVersionResource: reading ------------------------------------------------------

namespace {

// Indexed by the ordinal of TCharacterSet: csJapan is 1 and gives 932, csMultilingual is 7 and
// gives 1252.
const uint16_t kCodePages[] = {0, 932, 949, 950, 1200, 1250, 1251, 1252, 1253, 1254, 1255, 1256};

// The identifiers from lnSimplifiedChinese on, which do not follow the run of consecutive numbers
// that LanguageToLangID uses for the earlier languages.
const uint16_t kLaterLangIDs[] = {0x0804, 0x0807, 0x0809, 0x080A, 0x080C, 0x0810,
                                  0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C};

String ProgramPath() { return GetModuleName(nullptr); }

String VersionText(DWORD ms, DWORD ls) {
    return Format("%d.%d.%d.%d", {int(HIWORD(ms)), int(LOWORD(ms)), int(HIWORD(ls)), int(LOWORD(ls))});
}

String FileOSText(DWORD os) {
    // The whole value is matched, not its two halves, so a pair that is not listed, such as
    // 0x20004, gives "Unknown".
    switch (os) {
    case 0x1: return "Windows 3.0 or later";
    case 0x2: return "16 bit OS/2 Presentation Manager";
    case 0x3: return "32 bit OS/2 Presentation Manager";
    case 0x4: return "32 bit Windows";
    case 0x10000: return "MS-Dos";
    case 0x10001: return "Windows 3.0 or later with MS-Dos";
    case 0x10004: return "32 bit Windows with MS-Dos";
    case 0x20000: return "16 bit OS/2";
    case 0x20002: return "16 bit OS/2 with Presentation Manager";
    case 0x30000: return "32 bit OS/2";
    case 0x30003: return "32 bit OS/2 with Presentation Manager";
    case 0x40000: return "Windows NT";
    case 0x40004: return "Windows NT with 32 bit Windows";
    default: return "Unknown";
    }
}

String FileTypeText(DWORD type) {
    switch (type) {
    case 1: return "Application";
    case 2: return "Dynamic-Link Library";
    case 3: return "Device Driver";
    case 4: return "Font";
    case 5: return "Virtual Device Driver";
    case 7: return "Static-Link Library";
    default: return "Unknown";
    }
}

String FileSubTypeText(DWORD type, DWORD subtype) {
    static const char* const drivers[] = {"Printer", "Keyboard", "Language", "Display", "Mouse",
                                          "Network", "System", "Installable", "Sound", "Communications"};
    static const char* const fonts[] = {"Raster", "Vector", "TrueType"};
    // Subtypes count from 1 and the arrays from 0: driver subtype 1 is "Printer" and 10 is
    // "Communications", while 0 or 11 gives "Unknown". Types other than driver and font give an
    // empty text instead, because a subtype has no meaning for them here.
    if (type == 3) return subtype >= 1 && subtype <= 10 ? drivers[subtype - 1] : "Unknown";
    if (type == 4) return subtype >= 1 && subtype <= 3 ? fonts[subtype - 1] : "Unknown";
    return String();
}

// The text a string query found; VerQueryValue counts the terminator in Len.
bool QueryText(const void* data, const String& path, String& text) {
    void* value = nullptr;
    UINT length = 0;
    // On failure the text is left untouched. ParseVersionInfo relies on this to keep a value it
    // has set beforehand.
    if (!VerQueryValueA(data, path.c_str(), &value, &length) || !value) return false;
    const char* p = static_cast<const char*>(value);
    // Stops at the first zero byte but never reads past the length reported: "1.0" with its
    // terminator has length 4 and yields three characters.
    text.assign(p, strnlen(p, length));
    return true;
}

}  // namespace

void TVersionResource::Create(TComponent* owner) {
    inherited::Create(owner);
    // The object must exist before ReadVersionInfo runs, since that begins by clearing it.
    FVersionInfo.reset(new TVersionInfo());
    FFileNameStored = false;
    // The fields are set directly and not through the setters, each of which would read the file
    // again; one read at the end serves all three.
    FFileName = ProgramPath();
    FLanguage = lnUSEnglish;
    FCharacterSet = csMultilingual;
    ReadVersionInfo();
}

void TVersionResource::SetFileName(const String& value) {
    FFileName = value;
    // The program's own path is the default, so the name counts as stored only when it differs
    // from that path.
    FFileNameStored = value != ProgramPath();
    ReadVersionInfo();
}

void TVersionResource::SetLanguage(TLanguage value) {
    FLanguage = value;
    ReadVersionInfo();
}

void TVersionResource::SetCharacterSet(TCharacterSet value) {
    FCharacterSet = value;
    ReadVersionInfo();
}

uint16_t TVersionResource::LanguageToLangID(TLanguage language) {
    // Up to lnBahasa the identifiers rise by one with the ordinal: lnUSEnglish is 8 and gives
    // 0x0409, lnBahasa is 32 and gives 0x0421.
    if (language <= lnBahasa) return static_cast<uint16_t>(0x0401 + language);
    // The table starts at lnSimplifiedChinese, ordinal 33, so lnUKEnglish, ordinal 35, takes entry
    // 2, which is 0x0809.
    return kLaterLangIDs[language - lnSimplifiedChinese];
}

uint16_t TVersionResource::CharacterSetToCodePage(TCharacterSet characterSet) {
    return kCodePages[characterSet];
}

void TVersionResource::ClearVersionInfo() { FVersionInfo->Clear(); }

namespace {

// Only an executable image holds version information, and every one begins with
// "MZ". Asking the version library about any other file costs it a dozen system
// calls (it tries to load the file as a library) to find nothing: a build or an
// installation of many data files would spend most of its time there.
// A bare name is left to the library, which looks for it along the search path.
bool MayHoldVersionInfo(const String& fileName) {
    if (LastDelimiter("\\/:", fileName) == 0) return true;
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char magic[2] = {};
    DWORD done = 0;
    BOOL read = ReadFile(file, magic, sizeof magic, &done, nullptr);
    CloseHandle(file);
    return read && done == sizeof magic && magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace

void TVersionResource::ReadVersionInfo() {
    // Clearing comes first, so that each early return below leaves blank texts and not those of
    // the file read before.
    ClearVersionInfo();
    if (!MayHoldVersionInfo(FFileName)) return;
    DWORD unused = 0;
    DWORD size = GetFileVersionInfoSizeA(FFileName.c_str(), &unused);
    if (size == 0) return;
    std::vector<char> buffer(size);
    // VerQueryValue answers with pointers into this buffer, so everything needed is copied out by
    // ParseVersionInfo while the buffer is alive.
    if (GetFileVersionInfoA(FFileName.c_str(), 0, size, buffer.data())) ParseVersionInfo(buffer.data());
}

String TVersionResource::StringBlockPath() const {
    // Both numbers are written as four hex digits without a separator: US English with code page
    // 1252 gives "\StringFileInfo\040904E4\". Only this one block is queried; a file whose texts
    // are under another language or code page keeps them blank.
    return "\\StringFileInfo\\" + IntToHex(LanguageToLangID(FLanguage), 4) +
           IntToHex(CharacterSetToCodePage(FCharacterSet), 4) + "\\";
}

void TVersionResource::ParseVersionInfo(const void* data) {
    void* value = nullptr;
    UINT length = 0;
    // The root query gives the fixed block. Without it, nothing is filled in, not even the texts
    // of the string block.
    if (!VerQueryValueA(data, "\\", &value, &length) || !value || length < sizeof(VS_FIXEDFILEINFO)) return;
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    TVersionInfo& info = *FVersionInfo;
    info.FileVersion = VersionText(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
    // This is the fallback: the string block may replace it below with its own ProductVersion.
    info.ProductVersion = VersionText(fixed.dwProductVersionMS, fixed.dwProductVersionLS);
    info.FileOS = FileOSText(fixed.dwFileOS);
    info.FileType = FileTypeText(fixed.dwFileType);
    info.FileSubType = FileSubTypeText(fixed.dwFileType, fixed.dwFileSubtype);

    const String block = StringBlockPath();
    // The keys are the names used inside the resource, which can differ from the published ones:
    // "Comments" fills Comment. FileVersion is not among them, so it always comes from the fixed
    // numbers, which gives CompareVersions four numeric pieces.
    const std::pair<const char*, String*> keys[] = {
        {"Comments", &info.Comment},           {"CompanyName", &info.CompanyName},
        {"FileDescription", &info.FileDescription}, {"InternalName", &info.InternalName},
        {"LegalCopyright", &info.LegalCopyright},   {"LegalTradeMarks", &info.LegalTradeMarks},
        {"OriginalFileName", &info.OriginalFileName}, {"PrivateBuild", &info.PrivateBuild},
        {"ProductName", &info.ProductName},    {"ProductVersion", &info.ProductVersion},
        {"SpecialBuild", &info.SpecialBuild}};
    // The result is ignored on purpose of the fallback above: a key that is not found leaves its
    // text as it was.
    for (const auto& [key, text] : keys) QueryText(data, block + key, *text);
}

void TVersionResource::Publish(TPropertyTable& table) {
    TPublisher<TVersionResource> p(table);
    TPropInfo& fileName = p.Str("FileName", &TVersionResource::FileName, &TVersionResource::SetFileName);
    fileName.Stored = [](TObject& o) { return static_cast<TVersionResource&>(o).FileNameStored(); };
    p.Enum<TLanguage>("Language", VersionLanguageInfo, &TVersionResource::Language,
                      &TVersionResource::SetLanguage, lnUSEnglish);
    p.Enum<TCharacterSet>("CharacterSet", CharacterSetInfo, &TVersionResource::CharacterSet,
                          &TVersionResource::SetCharacterSet, csMultilingual);
    p.Object("VersionInfo", &TVersionResource::VersionInfo);
}

// ---- version and date comparison ---------------------------------------------------

namespace {

// Piece Index (1-based) of a dotted version; empty when missing or empty.
String VersionPiece(const String& version, int index) {
    // Each pass steps over one dot. For "1.20.3" and index 2, start becomes 2 and the piece runs
    // up to the next dot, giving "20"; index 4 runs out of dots and gives an empty text.
    size_t start = 0;
    for (int i = 1; i < index; ++i) {
        size_t dot = version.find('.', start);
        if (dot == String::npos) return String();
        start = dot + 1;
    }
    size_t dot = version.find('.', start);
    return version.substr(start, dot == String::npos ? String::npos : dot - start);
}

bool AllDigits(const String& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // An empty text does not count as digits.
    return !s.empty();
}

// Negative, 0 or positive as piece A is older than, equal to or newer than B.
int ComparePieces(const String& a, const String& b) {
    if (AllDigits(a) && AllDigits(b)) {
        // As numbers of any length: leading zeros dropped, then the longer is larger.
        size_t za = a.find_first_not_of('0'), zb = b.find_first_not_of('0');
        // A piece of nothing but zeros becomes empty, so "0" and "000" are equal, as are "007" and
        // "7".
        String na = za == String::npos ? String() : a.substr(za);
        String nb = zb == String::npos ? String() : b.substr(zb);
        // With the zeros gone, more digits mean a larger number: "10" beats "9", which a text
        // comparison would order the other way. No conversion to an integer takes place, so a long
        // piece cannot overflow.
        if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
        return na.compare(nb);
    }
    // One piece with a non-digit makes the pair compare as text, so "10b" is older than "9".
    return a.compare(b);
}

// The DOS-date resolution (2 seconds) at which member and file dates are stored.
int64_t TwoSecondSteps(TDateTime date) { return std::llround(date * 43200.0); }

uint8_t CompareDates(TDateTime newDate, TDateTime existingDate) {
    // A date-time counts days, and 43200 two-second steps make a day. Comparing whole steps keeps
    // rounding in a stored date from looking like a change: 4.0 and 4.6 seconds past midnight both
    // give step 2, while 6 seconds gives step 3.
    int64_t a = TwoSecondSteps(newDate), b = TwoSecondSteps(existingDate);
    if (a < b) return vcKeep;
    if (a > b) return vcReplace;
    return vcSame;
}

// The date that a look-up found; false when the file has none that a date-time
// value can hold.
bool FactsDate(const TFileFacts& facts, TDateTime& date) {
    if (!facts.Exists || facts.Date == -1) return false;
    try {
        date = FileDateToDateTime(facts.Date);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

uint8_t VersionDecision(const String& newVersion, const String& existingVersion) {
    switch (TVersionResource::CompareVersions(newVersion, existingVersion)) {
    case vcEqual: return vcSame;
    case vcFirstNewer: return vcReplace;
    default: return vcKeep;
    }
}

TFileFacts Look(const String& fileName) {
    String name = Trim(fileName);
    return name.empty() ? TFileFacts() : QueryFile(name);
}

String FileVersionOf(const String& fileName) {
    // This changes the file name of the shared reader and reads that file; a file without a
    // version resource gives an empty version.
    VersionReader().SetFileName(fileName);
    return VersionReader().VersionInfo()->FileVersion;
}

// The decision of every mode once the existing file is known to exist; NewDate
// gives the new side's date, or false when it cannot be read.
// ExistingLength: the existing file's version is cut to this many characters first.
template <class NewDate>
uint8_t Decide(uint8_t mode, const String& newVersion, const String& existing, const TFileFacts& facts,
               NewDate newDate, size_t existingLength = String::npos) {
    if (mode == 0) return vcReplace;
    if (mode == 1) return vcKeep;
    if (mode == 2 || mode == 4) {
        uint8_t decision = VersionDecision(newVersion, FileVersionOf(existing).substr(0, existingLength));
        if (mode == 2 || decision != vcSame) return decision;
    }
    TDateTime mine = 0, theirs = 0;
    if (!newDate(mine) || !FactsDate(facts, theirs)) return vcFailed;
    return CompareDates(mine, theirs);
}

}  // namespace

uint8_t TVersionResource::CompareVersions(const String& a, const String& b) {
    for (int i = 1;; ++i) {
        String pa = VersionPiece(a, i), pb = VersionPiece(b, i);
        // The first empty piece decides. "1.2" against "1.2.0" makes the second newer, because its
        // third piece exists, and two empty versions are equal. The loop ends because a finite
        // text runs out of pieces.
        if (pa.empty() || pb.empty()) {
            if (pa.empty() && pb.empty()) return vcEqual;
            return pb.empty() ? vcFirstNewer : vcSecondNewer;
        }
        int c = ComparePieces(pa, pb);
        if (c < 0) return vcSecondNewer;
        if (c > 0) return vcFirstNewer;
    }
}

uint8_t TVersionResource::IsFileNewerByName(const String& source, const String& dest, uint8_t mode) {
    VersionReader();
    if (mode > 4) return vcFailed;
    TFileFacts existing = Look(dest);
    // Nothing to keep: a missing destination is always written.
    if (!existing.Exists) return vcReplace;
    String sourceVersion = mode == 2 || mode == 4 ? FileVersionOf(source) : String();
    return Decide(mode, sourceVersion, dest, existing,
                  [&](TDateTime& date) { return FactsDate(QueryFile(source), date); });
}

uint8_t TVersionResource::IsHeaderNewer(const String& version, const String& fileName, TDateTime date,
                                        uint8_t mode) {
    return IsHeaderNewer(version, fileName, date, mode, Look(fileName));
}

uint8_t TVersionResource::IsHeaderNewer(const String& version, const String& fileName, TDateTime date, uint8_t mode,
                                        const TFileFacts& existing) {
    VersionReader();
    if (mode > 4) return vcFailed;
    if (!existing.Exists) return vcReplace;
    // A stored version of the full stored length may have been cut: the existing
    // file's version is compared as it would have been stored.
    const size_t stored = MaxStoredVersionLength;
    size_t existingLength = version.size() == stored ? stored : String::npos;
    return Decide(
        mode, version, fileName, existing,
        [&](TDateTime& d) {
            d = date;
            return true;
        },
        existingLength);
}

// ---- the global reader and the unit ---------------------------------------------------

TVersionResource& VersionReader() {
    // Created on first use, so the comparison functions work before cmp_TVersion_Initialize has
    // run.
    if (!GlobalVersionResource) GlobalVersionResource = Construct<TVersionResource>(nullptr);
    return *GlobalVersionResource;
}

namespace {
int UnitCounter = 0;
}

void cmp_TVersion_Initialize() {
    if (UnitCounter > 0) {
        ++UnitCounter;
        return;
    }
    RegisterClass(TVersionResource::StaticClass());
    VersionReader();
    // Counted only after the set-up has succeeded; if it raises, the counter stays 0 and the next
    // call tries again.
    ++UnitCounter;
}

void cmp_TVersion_Finalize() {
    // A call without a matching Initialize is ignored and cannot drive the counter below zero.
    // After that only the call that brings it to 0 goes on.
    if (UnitCounter == 0 || --UnitCounter != 0) return;
    // The instance goes before its class is unregistered, the reverse of the order in Initialize.
    FreeAndNil(GlobalVersionResource);
    UnRegisterClass(TVersionResource::StaticClass());
}
