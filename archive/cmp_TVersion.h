// The version-resource reader and the overwrite decision by version and date.
#pragma once

#include "TComponent.h"
#include "TPersistent.h"
#include "TPropertyTable.h"

#include <cstdint>

// The texts of one version resource; all blank when the file has none.
class TVersionInfo : public TPersistent {
    DECLARE_CLASS(TVersionInfo, TPersistent)
public:
    String Comment;
    String CompanyName;
    String FileDescription;
    String FileVersion;
    String InternalName;
    String LegalCopyright;
    String LegalTradeMarks;
    String OriginalFileName;
    String PrivateBuild;
    String ProductName;
    String ProductVersion;
    String SpecialBuild;
    String FileOS;
    String FileType;
    String FileSubType;

    void Clear();
    void Assign(TPersistent* source) override;
    static void Publish(TPropertyTable& table);
};

// The code page of the string block that is read.
enum TCharacterSet {
    csASCII,
    csJapan,
    csKorea,
    csTaiwan,
    csUnicode,
    csLatin2,
    csCyrillic,
    csMultilingual,
    csGreek,
    csTurkish,
    csHebrew,
    csArabic
};

// Results of IsFileNewerByName and IsHeaderNewer.
enum : uint8_t { vcFailed = 0, vcSame = 1, vcReplace = 2, vcKeep = 3 };
// Results of CompareVersions.
enum : uint8_t { vcEqual = 0, vcFirstNewer = 1, vcSecondNewer = 2 };

class TVersionResource : public TComponent {
    DECLARE_CLASS(TVersionResource, TComponent)
public:
    // The language of the string block that is read (the translator's language
    // class of the same name is another thing; this one lives in the class).
    enum TLanguage {
        lnArabic, lnBulgarian, lnCatalan, lnTraditionalChinese, lnCzech, lnDanish, lnGerman, lnGreek,
        lnUSEnglish, lnCastilianSpanish, lnFinnish, lnFrench, lnHebrew, lnHungarian, lnIcelandic,
        lnItalian, lnJapanese, lnKorean, lnDutch, lnNorwegianBokmal, lnPolish, lnBrazilianPortuguese,
        lnRhaetoRomanic, lnRomanian, lnRussian, lnCroatoSerbian, lnSlovak, lnAlbanian, lnSwedish, lnThai,
        lnTurkish, lnUrdu, lnBahasa, lnSimplifiedChinese, lnSwissGerman, lnUKEnglish, lnMexicanSpanish,
        lnBelgianFrench, lnSwissItalian, lnBelgianDutch, lnNorwegianNynorsk, lnPortuguese,
        lnSerboCroatian, lnCanadianFrench, lnSwissFrench
    };

    void Create(TComponent* owner) override;

    const String& FileName() const { return FFileName; }
    void SetFileName(const String& value);
    bool FileNameStored() const { return FFileNameStored; }
    TLanguage Language() const { return FLanguage; }
    void SetLanguage(TLanguage value);
    TCharacterSet CharacterSet() const { return FCharacterSet; }
    void SetCharacterSet(TCharacterSet value);
    TVersionInfo* VersionInfo() const { return FVersionInfo.get(); }

    static uint16_t LanguageToLangID(TLanguage language);
    static uint16_t CharacterSetToCodePage(TCharacterSet characterSet);

    // 0 equal, 1 A is newer, 2 B is newer. Pieces between the dots are compared as
    // numbers when both are digits, else as text; a missing or empty piece ends the
    // comparison and the version with more pieces is the newer.
    static uint8_t CompareVersions(const String& a, const String& b);
    // May Source replace Dest under the compare mode (the ordinal of TOverwriteType):
    // 0 failed, 1 same, 2 replace, 3 keep.
    static uint8_t IsFileNewerByName(const String& source, const String& dest, uint8_t mode);
    // May an archive member with this stored version and date replace FileName.
    static uint8_t IsHeaderNewer(const String& version, const String& fileName, TDateTime date, uint8_t mode);
    // The same when a look-up of FileName has told already what it found.
    static uint8_t IsHeaderNewer(const String& version, const String& fileName, TDateTime date, uint8_t mode,
                                 const TFileFacts& existing);

    static void Publish(TPropertyTable& table);

private:
    bool FFileNameStored = false;
    String FFileName;
    TLanguage FLanguage = lnUSEnglish;
    TCharacterSet FCharacterSet = csMultilingual;
    TOwned<TVersionInfo> FVersionInfo;

    void ReadVersionInfo();
    void ParseVersionInfo(const void* data);
    void ClearVersionInfo();
    String StringBlockPath() const;
};

// The version reader that everyone shares; made by the unit's start-up and, when it
// is missing, by the comparison functions.
extern TVersionResource* GlobalVersionResource;
// The global reader, made first when there is none.
TVersionResource& VersionReader();

void cmp_TVersion_Initialize();
void cmp_TVersion_Finalize();

extern const TEnumInfo VersionLanguageInfo;
extern const TEnumInfo CharacterSetInfo;
