#include "ChildProcess.h"
#include "JapaneseText.h"
#include "TStrings.h"
#include "TestSupport.h"
#include "routines_Strings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<String> Split(const String& s, char delimiter) {
    TStringList list;
    // The old entry shows that the list is cleared before it is filled, even for an empty text.
    list.Add("left over");
    SplitToStrings(s, delimiter, &list);
    return list.Lines();
}

}  // namespace

TEST(Strings, TrailingBackslash) {
    struct Case {
        String text, added, removed;
    };
    const Case cases[] = {
        {"", "", ""},
        {"C:", "C:\\", "C:"},
        {"C:\\", "C:\\", "C:"},
        {"C:\\dir\\\\", "C:\\dir\\\\", "C:\\dir\\"},  // one backslash only
        {"\\", "\\", ""},
        {"dir", "dir\\", "dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddBackslash(c.text), c.added) << c.text;
        EXPECT_EQ(RemoveBackslash(c.text), c.removed) << c.text;
    }
}

TEST(Strings, DelimitedLists) {
    struct Case {
        String text;
        char delimiter;
        std::vector<String> items;
    };
    // A delimiter ends an item rather than separating two: "a;b;" has two items like "a;b", and
    // ";" has one empty item. An empty text has none.
    const Case cases[] = {
        {"", ';', {}},
        {";", ';', {""}},
        {";;", ';', {"", ""}},
        {"a", ';', {"a"}},
        {"a;b", ';', {"a", "b"}},
        {"a;b;", ';', {"a", "b"}},
        {"a;;b", ';', {"a", "", "b"}},
        {";a", ';', {"", "a"}},
        {"a,b;c", ',', {"a", "b;c"}},
    };
    for (const Case& c : cases) {
        int count = static_cast<int>(c.items.size());
        EXPECT_EQ(CountItems(c.text, c.delimiter), count) << c.text;
        for (int n = 1; n <= count; ++n) EXPECT_EQ(GetItem(c.text, n, c.delimiter), c.items[n - 1]) << c.text << " " << n;
        // A number past the end gives an empty string, the same as an empty item, so only
        // CountItems can tell the two apart.
        EXPECT_EQ(GetItem(c.text, count + 1, c.delimiter), "") << c.text;
        EXPECT_EQ(Split(c.text, c.delimiter), c.items) << c.text;
    }
}

TEST(Strings, GetItemNumbersOutsideTheList) {
    // Numbers below 1 count as 1.
    EXPECT_EQ(GetItem("a;b", 0, ';'), "a");
    EXPECT_EQ(GetItem("a;b", -5, ';'), "a");
    EXPECT_EQ(GetItem("a;b", 3, ';'), "");
    EXPECT_EQ(GetItem("a;b", 100, ';'), "");
    EXPECT_EQ(GetItem("", 1, ';'), "");
    SplitToStrings("a;b", ';', nullptr);  // no list: nothing to fill
}

TEST(Strings, TextAfterColon) {
    struct Case {
        String text, expected;
    };
    const Case cases[] = {
        {"host:dir", "dir"},
        {"host:dir:sub", "dir:sub"},
        {"host:", ""},
        {":x", "x"},
        {"no colon", "before"},
        {"", "before"},
    };
    for (const Case& c : cases) {
        // The preset text shows that without a colon the result is left untouched, whereas "host:"
        // sets it to an empty string.
        String result = "before";
        TextAfterColon(c.text, result);
        EXPECT_EQ(result, c.expected) << c.text;
    }
}

TEST(Strings, MakeValidFileName) {
    struct Case {
        String text, expected;
    };
    // A slash becomes a hyphen, while the other characters Windows forbids, and the semicolon, are
    // dropped: "pub/files:new" loses its colon and gives "pub-filesnew".
    const Case cases[] = {
        {"pub/files:new", "pub-filesnew"},
        {"a\"b*c:d;e<f>g?h\\i|j", "abcdefghij"},
        {"//", "--"},
        {String("ctl\x01\x7f\xe9", 6), String("ctl\x01\x7f\xe9", 6)},  // kept as they are
        {"name with blanks.txt", "name with blanks.txt"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeValidFileName(c.text), c.expected) << c.text;
}

TEST(Strings, CommandLineTailBeyondTheLastArgumentIsEmpty) {
    EXPECT_EQ(CommandLineTail(ParamCount() + 1), "");
    EXPECT_EQ(CommandLineTail(ParamCount() + 2), "");
}

// Runs in a child started with known arguments (see CommandLineTailJoinsTheArguments).
TEST(Child, DISABLED_WriteCommandLineTail) {
    // The numbering starts after the child's own flags. With three arguments passed, first + 3
    // lies past the end, so the text written ends with a bar and nothing after it.
    int first = FirstChildArgument();
    WriteTextFile(ChildOutputFile(), CommandLineTail(first) + "|" + CommandLineTail(first + 1) + "|" +
                                         CommandLineTail(first + 2) + "|" + CommandLineTail(first + 3));
}

TEST(Strings, CommandLineTailJoinsTheArguments) {
    // Quotes group an argument but are not given back; every argument is joined by one blank.
    String out = RunChildTest(ParamStr(0), "Child.DISABLED_WriteCommandLineTail", {"one", "two  words", "three"});
    // The two blanks inside "two  words" survive, because only the gaps between arguments are made
    // anew.
    EXPECT_EQ(out, "one two  words three|two  words three|three|");
}

// ---- the Japanese code page: characters whose trail byte reads as a backslash or "|" --

namespace {

class JapaneseStrings : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_JAPANESE_CODE_PAGE(); }
};

}  // namespace

TEST_F(JapaneseStrings, TrailingBackslashOfAFolderEndingInSuchACharacter) {
    const String folder = "C:\\Program Files\\" + JpHyou;
    EXPECT_EQ(AddBackslash(folder), folder + "\\");
    EXPECT_EQ(RemoveBackslash(folder), folder);
    EXPECT_EQ(RemoveBackslash(folder + "\\"), folder);
    EXPECT_EQ(RemoveBackslash(JpSo), JpSo);
}

TEST_F(JapaneseStrings, MakeValidFileNameKeepsDoubleByteCharactersWhole) {
    EXPECT_EQ(MakeValidFileName("pub/" + JpHyou + "\\" + JpSo + JpPo + "|x"), "pub-" + JpHyou + JpSo + JpPo + "x");
}
