/*
 * Reads version resources from fixture libraries and compares the resulting texts, then checks the
 * tables that turn languages and character sets into numbers. The fixture sends each file name to
 * a shared reader, which fills a TVersionInfo from the fixed block and from the string block
 * chosen by language and code page. Changing the file, language or character set makes the next
 * VersionInfo call reflect the new choice. Further tests cover files without a resource and the
 * rule for which properties are stored.
 */
#include "ArchiveTestSupport.h"
#include "cmp_TVersion.h"

#include <gtest/gtest.h>

namespace {

class VersionResource : public ::testing::Test {
protected:
    TArchiveUnit Unit;
    TVersionResource& Reader = VersionReader();

    // The result refers to an object held by Reader, not a copy, so its texts should be used
    // before the next file is read.
    const TVersionInfo& Read(const String& fixture) {
        Reader.SetFileName(FixturePath(fixture));
        return *Reader.VersionInfo();
    }
};

}  // namespace

TEST_F(VersionResource, FixedAndStringTextsOfOneLibrary) {
    const TVersionInfo& v = Read("ver1234");
    EXPECT_EQ(v.FileVersion, "1.2.3.4");           // from the fixed part, not the text "1,2,3,4"
    EXPECT_EQ(v.ProductVersion, "5.6 (text)");     // the string block's text wins
    EXPECT_EQ(v.CompanyName, "Fixture Makers");
    EXPECT_EQ(v.FileDescription, "ver1234 fixture");
    EXPECT_EQ(v.ProductName, "Fixture Product");
    EXPECT_EQ(v.Comment, "lower-case key");        // keys match without regard to case
    EXPECT_EQ(v.FileOS, "Windows NT with 32 bit Windows");
    EXPECT_EQ(v.FileType, "Dynamic-Link Library");
    // A library has no subtype, so the text is blank. A driver whose subtype is not recognized
    // gives Unknown instead, as the case table further down shows.
    EXPECT_EQ(v.FileSubType, "");
    EXPECT_EQ(v.LegalCopyright, "");
}

TEST_F(VersionResource, OnlyTheSelectedLanguageAndCodePageIsRead) {
    Reader.SetFileName(FixturePath("ver1234"));
    Reader.SetLanguage(TVersionResource::lnGerman);
    // The new language takes effect without setting the file name again.
    EXPECT_EQ(Reader.VersionInfo()->CompanyName, "Fixture Hersteller");
    EXPECT_EQ(Reader.VersionInfo()->ProductVersion, "5.6.7.8");  // no text there: the fixed one stays
    EXPECT_EQ(Reader.VersionInfo()->FileVersion, "1.2.3.4");
    Reader.SetCharacterSet(csUnicode);  // no block 04070400... of that pair
    // German is 0407 and code page 1200 is 04B0 in hexadecimal. Without a string block for that
    // pair the company name goes blank, while the file version still comes from the fixed part.
    EXPECT_EQ(Reader.VersionInfo()->CompanyName, "");
    EXPECT_EQ(Reader.VersionInfo()->FileVersion, "1.2.3.4");
    // Language and character set are set separately, and both must match the block before its
    // texts return.
    Reader.SetLanguage(TVersionResource::lnUSEnglish);
    Reader.SetCharacterSet(csMultilingual);
    EXPECT_EQ(Reader.VersionInfo()->CompanyName, "Fixture Makers");
}

TEST_F(VersionResource, TypeSubtypeAndSystemTexts) {
    struct Case {
        const char* Fixture;
        const char* Version;
        const char* Type;
        const char* SubType;
        const char* OS;
    };
    // The two drivers differ in subtype and system, so the rows reach both a known text and the
    // Unknown fallback in each of those columns.
    const Case cases[] = {
        {"driver11", "3.0.0.1", "Device Driver", "Unknown", "32 bit Windows"},
        {"driver5", "3.0.0.1", "Device Driver", "Mouse", "Windows 3.0 or later with MS-Dos"},
        {"font3", "1.0.0.0", "Font", "TrueType", "Unknown"},
        {"app", "4.0.950.1", "Application", "", "Windows NT with 32 bit Windows"},
    };
    for (const Case& c : cases) {
        const TVersionInfo& v = Read(c.Fixture);
        EXPECT_EQ(v.FileVersion, c.Version) << c.Fixture;
        EXPECT_EQ(v.FileType, c.Type) << c.Fixture;
        EXPECT_EQ(v.FileSubType, c.SubType) << c.Fixture;
        EXPECT_EQ(v.FileOS, c.OS) << c.Fixture;
    }
}

TEST_F(VersionResource, NoResourceOrNoFileLeavesEveryTextBlank) {
    // A file with many texts is read first, so a value left over from it would show up in the
    // checks below.
    Read("ver1234");
    // The names stand for a library without a version resource, a file that does not exist and no
    // name at all.
    for (const String& name : {FixturePath("noversion"), FixturePath("missing"), String()}) {
        Reader.SetFileName(name);
        const TVersionInfo& v = *Reader.VersionInfo();
        for (const String* text : {&v.Comment, &v.CompanyName, &v.FileDescription, &v.FileVersion, &v.InternalName,
                                   &v.LegalCopyright, &v.LegalTradeMarks, &v.OriginalFileName, &v.PrivateBuild,
                                   &v.ProductName, &v.ProductVersion, &v.SpecialBuild, &v.FileOS, &v.FileType,
                                   &v.FileSubType})
            EXPECT_EQ(*text, "") << name;
    }
}

TEST_F(VersionResource, FileNameIsStoredOnlyWhenItIsNotTheProgram) {
    // Stored on this property record answers whether the property should be written for a given
    // object.
    const TPropInfo* prop = FindPropInfo(TVersionResource::StaticClass(), "FileName");
    ASSERT_NE(prop, nullptr);
    TOwned<TVersionResource> own(Construct<TVersionResource>(nullptr));
    // A new reader starts with the path of the running program, which counts as the default.
    EXPECT_EQ(own->FileName(), ParamStr(0));
    EXPECT_FALSE(prop->Stored(*own));
    own->SetFileName(FixturePath("ver1234"));
    EXPECT_TRUE(prop->Stored(*own));
    // Setting the program's path again makes the property unstored, so the current value decides
    // and not whether it was ever set.
    own->SetFileName(ParamStr(0));
    EXPECT_FALSE(prop->Stored(*own));
    // The texts are never stored.
    const TPropInfo* text = FindPropInfo(TVersionInfo::StaticClass(), "CompanyName");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->Stored(*own->VersionInfo()));
}

TEST(VersionTables, LanguagesAndCodePages) {
    using R = TVersionResource;
    // A language ID holds the main language in its low ten bits and the regional variant above
    // them. US English 0x0409 is variant 1 of language 9, and UK English 0x0809 is variant 2 of
    // the same language.
    const std::pair<R::TLanguage, uint16_t> languages[] = {
        {R::lnArabic, 0x0401}, {R::lnGerman, 0x0407}, {R::lnUSEnglish, 0x0409}, {R::lnBahasa, 0x0421},
        {R::lnSimplifiedChinese, 0x0804}, {R::lnUKEnglish, 0x0809}, {R::lnSerboCroatian, 0x081A},
        {R::lnCanadianFrench, 0x0C0C}, {R::lnSwissFrench, 0x100C}};
    for (auto [language, id] : languages) EXPECT_EQ(R::LanguageToLangID(language), id) << language;
    // The values are Windows code page numbers, with 0 for csASCII.
    const std::pair<TCharacterSet, uint16_t> pages[] = {
        {csASCII, 0}, {csJapan, 932}, {csUnicode, 1200}, {csMultilingual, 1252}, {csArabic, 1256}};
    for (auto [set, page] : pages) EXPECT_EQ(R::CharacterSetToCodePage(set), page) << set;
    EXPECT_EQ(VersionLanguageInfo.Names.size(), 45u);
}
