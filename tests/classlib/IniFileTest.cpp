// TIniFile against real files in a temporary directory of each test.
#include "Exception.h"
#include "TIniFile.h"
#include "TStrings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own directory. Dir must stay declared before Name, whose initializer uses it,
// because members are initialized in the order of their declaration.
class IniFile : public ::testing::Test {
protected:
    TTempDir Dir{"ini"};
    String Name = Dir.File("setup.ini");
};

}  // namespace

TEST_F(IniFile, RoundTrip) {
    {
        // This object lives only in the inner block; the values are read back through a second
        // one, so they must come from the file.
        TIniFile ini(Name);
        EXPECT_EQ(ini.FileName(), Name);
        EXPECT_STREQ(ini.ClassName().c_str(), "TIniFile");
        // Nothing there yet: the defaults.
        EXPECT_EQ(ini.ReadString("Setup", "Dir", "C:\\Default"), "C:\\Default");
        EXPECT_EQ(ini.ReadInteger("Setup", "Count", -5), -5);
        EXPECT_TRUE(ini.ReadBool("Setup", "Flag", true));
        // The same missing key with the opposite default shows that the answer is the default and
        // not a fixed value.
        EXPECT_FALSE(ini.ReadBool("Setup", "Flag", false));

        ini.WriteString("Setup", "Dir", "C:\\Program Files\\Norvane");
        ini.WriteInteger("Setup", "Count", -42);
        ini.WriteBool("Setup", "Flag", true);
        ini.WriteBool("Setup", "Off", false);
        ini.WriteString("Other", "Empty", "");
        ini.UpdateFile();
    }
    TIniFile ini(Name);
    EXPECT_EQ(ini.ReadString("Setup", "Dir", ""), "C:\\Program Files\\Norvane");
    EXPECT_EQ(ini.ReadString("setup", "DIR", ""), "C:\\Program Files\\Norvane");  // without regard to case
    EXPECT_EQ(ini.ReadInteger("Setup", "Count", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Setup", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Setup", "Off", true));
    // A key that is there with an empty value gives the empty string; the default is only for a
    // missing key.
    EXPECT_EQ(ini.ReadString("Other", "Empty", "def"), "");
    EXPECT_EQ(ini.ReadString("Setup", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Missing", "Dir", "def"), "def");

    // On the disk as the profile calls write it.
    String text = ReadTextFile(Name);
    EXPECT_NE(text.find("[Setup]"), String::npos);
    EXPECT_NE(text.find("Dir=C:\\Program Files\\Norvane"), String::npos);
    EXPECT_NE(text.find("Count=-42"), String::npos);
    EXPECT_NE(text.find("Flag=1"), String::npos);
    EXPECT_NE(text.find("Off=0"), String::npos);

    // Overwriting a value.
    ini.WriteInteger("Setup", "Count", 7);
    EXPECT_EQ(ini.ReadInteger("Setup", "Count", 0), 7);
}

TEST_F(IniFile, ReadsAFileWrittenOutside) {
    WriteTextFile(Name,
                  "; a comment\r\n"
                  "[Numbers]\r\n"
                  "Dec=123\r\n"
                  "Hex=0x1F\r\n"
                  "Dollar=$10\r\n"
                  "Bad=12abc\r\n"
                  "Spaced =  padded  \r\n"
                  "[Empty]\r\n"
                  "[Last]\r\n"
                  "Key=value\r\n");
    TIniFile ini(Name);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Dec", 0), 123);
    // Both prefixes mean hexadecimal: 0x1F is 1 * 16 + 15 = 31, and $10 is 16.
    EXPECT_EQ(ini.ReadInteger("Numbers", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Dollar", 0), 16);
    // The whole text has to be a number: "12abc" gives the default, not the leading 12.
    EXPECT_EQ(ini.ReadInteger("Numbers", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Missing", 99), 99);
    // Blanks around the key and around the value are dropped.
    EXPECT_EQ(ini.ReadString("Numbers", "Spaced", ""), "padded");
    // A nonzero number other than 1, here 123, also reads as true.
    EXPECT_TRUE(ini.ReadBool("Numbers", "Dec", false));
    EXPECT_EQ(ini.ReadString("Last", "Key", ""), "value");
}

TEST_F(IniFile, Sections) {
    WriteTextFile(Name,
                  "[First]\r\n"
                  "b=2\r\n"
                  "a=1\r\n"
                  "c=x=y\r\n"
                  "[Empty]\r\n"
                  "[Second]\r\n"
                  "Only=one\r\n");
    TIniFile ini(Name);
    TStringList list;
    // Left in on purpose: a read must replace what the list holds, not add to it.
    list.Add("stale");

    ini.ReadSections(list);
    EXPECT_EQ(list.Lines(), (std::vector<String>{"First", "Empty", "Second"}));

    ini.ReadSection("First", list);
    // The keys come in the order of the file, not sorted.
    EXPECT_EQ(list.Lines(), (std::vector<String>{"b", "a", "c"}));
    ini.ReadSection("Empty", list);
    EXPECT_EQ(list.Count(), 0);
    ini.ReadSection("Missing", list);
    EXPECT_EQ(list.Count(), 0);

    ini.ReadSectionValues("First", list);
    // Only the first equals sign separates key and value, so "c=x=y" stays whole.
    EXPECT_EQ(list.Lines(), (std::vector<String>{"b=2", "a=1", "c=x=y"}));
    EXPECT_EQ(list.Values("a"), "1");
    ini.ReadSectionValues("Second", list);
    EXPECT_EQ(list.Lines(), (std::vector<String>{"Only=one"}));

    EXPECT_TRUE(ini.SectionExists("First"));
    EXPECT_TRUE(ini.SectionExists("second"));
    EXPECT_TRUE(ini.SectionExists("Empty"));  // a section without keys exists too
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("First", "a"));
    EXPECT_TRUE(ini.ValueExists("first", "A"));
    EXPECT_FALSE(ini.ValueExists("First", "Only"));
    EXPECT_FALSE(ini.ValueExists("Missing", "a"));

    // A missing file has no sections.
    TIniFile none(Dir.File("none.ini"));
    none.ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(none.SectionExists("First"));
}

TEST_F(IniFile, EraseSectionAndDeleteKey) {
    TIniFile ini(Name);
    ini.WriteString("Keep", "k1", "v1");
    ini.WriteString("Keep", "k2", "v2");
    ini.WriteString("Drop", "d1", "x");
    ini.WriteString("Drop", "d2", "y");

    ini.EraseSection("Drop");
    EXPECT_FALSE(ini.SectionExists("Drop"));
    EXPECT_EQ(ini.ReadString("Drop", "d1", "gone"), "gone");
    EXPECT_TRUE(ini.SectionExists("Keep"));

    ini.DeleteKey("Keep", "k1");
    EXPECT_FALSE(ini.ValueExists("Keep", "k1"));
    EXPECT_TRUE(ini.ValueExists("Keep", "k2"));
    EXPECT_EQ(ini.ReadString("Keep", "k1", "gone"), "gone");

    // Erasing or deleting what is not there is no error.
    ini.EraseSection("Never");
    ini.DeleteKey("Keep", "Never");
    ini.DeleteKey("Never", "Never");
    TIniFile none(Dir.File("none.ini"));
    none.EraseSection("Never");
    none.DeleteKey("Never", "Never");

    // The text is read past the class right after this, so the changes have to be on the disk by
    // then.
    ini.UpdateFile();
    String text = ReadTextFile(Name);
    EXPECT_EQ(text.find("[Drop]"), String::npos);
    EXPECT_EQ(text.find("k1="), String::npos);
    EXPECT_NE(text.find("k2=v2"), String::npos);

    TStringList list;
    ini.ReadSections(list);
    // Only the one section is left, so deleting a key in the section "Never" has not created it
    // either.
    EXPECT_EQ(list.Lines(), (std::vector<String>{"Keep"}));
}

// The profile calls truncate silently: the buffers grow until the result fits.
TEST_F(IniFile, LongValuesAndLists) {
    TIniFile ini(Name);
    String value(30000, 'v');
    // Every eleventh character is replaced by a letter that depends on its position (0 gives a, 11
    // gives l, 22 gives w), so a piece lost or repeated in the middle shows as well as a cut end.
    for (size_t i = 0; i < value.size(); i += 11) value[i] = static_cast<char>('a' + i % 26);
    ini.WriteString("Long", "Value", value);
    EXPECT_EQ(ini.ReadString("Long", "Value", ""), value);

    std::vector<String> keys;
    // Each name has 31 characters; with a terminating null that makes 400 * 32 = 12800 bytes of
    // names to fetch in one list.
    for (int i = 0; i < 400; ++i) {
        keys.push_back(Format("Key_With_A_Fairly_Long_Name_%03d", {i}));
        ini.WriteInteger("Many", keys.back(), i);
    }
    TStringList list;
    ini.ReadSection("Many", list);
    EXPECT_EQ(list.Lines(), keys);
    ini.ReadSectionValues("Many", list);
    ASSERT_EQ(list.Count(), 400);
    EXPECT_EQ(list[399], keys[399] + "=399");

    for (int i = 0; i < 200; ++i) ini.WriteString(Format("Section_With_A_Long_Name_%03d", {i}), "k", "v");
    ini.ReadSections(list);
    // The 200 sections made here and "Long" and "Many" from above, which come first; index 201 is
    // therefore the section numbered 199.
    ASSERT_EQ(list.Count(), 202);
    EXPECT_EQ(list[201], "Section_With_A_Long_Name_199");
}

TEST_F(IniFile, WriteFailureRaises) {
    // The directory in the path does not exist, so the file cannot be created and the first write
    // already fails.
    String bad = Dir.File("no such dir\\setup.ini");
    TIniFile ini(bad);
    try {
        ini.WriteString("S", "K", "V");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + bad);
        EXPECT_EQ(e.ClassName(), "EIniFileException");
    }
    EXPECT_THROW(ini.WriteInteger("S", "K", 1), EIniFileException);
    // Caught as the base class this time: handlers for Exception get these errors as well.
    EXPECT_THROW(ini.WriteBool("S", "K", true), Exception);
    // Reading from the same unusable path raises nothing and gives the default.
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
}
