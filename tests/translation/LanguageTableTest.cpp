// The text format of a language table, its errors, the entries and their lookups,
// and which changes of the lines parse the table again.
#include "TranslationTestSupport.h"
#include "TStream.h"
#include "TestSupport.h"

namespace {

// Feeds lines to a single TLanguage and compares what it parsed, written out as one string by
// Entries, with the expected text. Parsing runs inside the call that changes the lines, so a
// malformed line raises its exception from that call; the lines then stay, while the entries are
// dropped. Some changes do not parse at all, and after those the entries can differ from the lines
// until the next parse. The tests set all lines through Lines or change them one by one through
// Language.Strings().
class LanguageTable : public ::testing::Test {
protected:
    // Made anew for each test, but shared by all rows of a table within one test, so every
    // assignment also has to clear what the row before it left.
    TLanguage Language{nullptr, nlGerman};

    void Lines(const std::vector<String>& lines) { Language.SetStringLines(lines); }
    // Writes a string entry as S, GLID, @, line index and text in brackets, and a memo likewise
    // with M. All strings come before all memos, whatever their line order: "1;A", "#5;", "x",
    // "#", "2;B" gives S1@0[A]S2@4[B]M5@1[x|].
    String Entries() const {
        String out;
        for (int i = 0; i < Language.StringCount(); ++i) {
            TLanguageString* e = Language.GetStringEntry(i);
            out += "S" + IntToStr(e->Glid()) + "@" + IntToStr(e->LineIndex()) + "[" + e->Text() + "]";
        }
        for (int i = 0; i < Language.MemoCount(); ++i) {
            TLanguageMemo* e = Language.GetMemoEntry(i);
            // Every memo line ends in a line break, the last one too, so a memo of one line reads
            // "x|".
            out += "M" + IntToStr(e->Glid()) + "@" + IntToStr(e->LineIndex()) + "[" +
                   StringReplaceAll(e->Lines().Text(), "\r\n", "|") + "]";
        }
        return out;
    }
};

struct TParseCase {
    std::vector<String> Lines;
    String Entries;
};

// Line indexes count from 0 and include blank and comment lines: in the row with "100;Welcome" the
// memo opens on the third line, hence M200@2. A memo has the index of its opening line, and a
// blank line inside it is left out.
const TParseCase ParseCases[] = {
    {{}, ""},
    {{"", "   ", "* only a comment", "\t"}, ""},
    {{"100;Welcome", "* a comment", "#200;", "First line", "", "Second line", "#"},
     "S100@0[Welcome]M200@2[First line|Second line|]"},
    // The text keeps its spaces and ends at the next ";".
    {{"12; Hello ;rest"}, "S12@0[ Hello ]"},
    {{"  7;Indented  "}, "S7@0[Indented]"},
    // Inside a memo every line is a memo line: no string entries, no nesting.
    {{"#5;", "12;Hello", "#6;", "#"}, "M5@0[12;Hello|#6;|]"},
    // Memo lines are trimmed; comments inside a memo are skipped.
    {{"#5;anything here is ignored", "  padded  ", "* note", "#"}, "M5@0[padded|]"},
    // A memo that is never closed is dropped; what came before stays.
    {{"1;A", "#9;", "open line"}, "S1@0[A]"},
    {{"$10;Hex"}, "S16@0[Hex]"},
    {{"-3;Negative"}, "S-3@0[Negative]"},
};

struct TErrorCase {
    std::vector<String> Lines;
    String Message;
};

const TErrorCase ErrorCases[] = {
    {{"#"}, "Found the end of memo marker # at line 0. Was not in a memo however"},
    {{"12"}, "The 0'th string (12) does not have the proper format of GLID;Text"},
    {{"12;"}, "The 0'th string (12;) does not have the proper format of GLID;Text"},
    {{"1;A", "12; "}, "The 1'th string (12;) does not have the proper format of GLID;Text"},
    {{"x;Hello"}, "The 0'th string (x;Hello) does not have the proper format of GLID;Text or .GLID;"},
    {{";Hello"}, "The 0'th string (;Hello) does not have the proper format of GLID;Text"},
    {{"#;"}, "The 0'th string (#;) does not have the proper format of GLID;Text"},
    {{"#abc;"}, "The 0'th string (#abc;) does not have the proper format of GLID;Text or .GLID;"},
    {{"#1;", "a", "#", "#"}, "Found the end of memo marker # at line 3. Was not in a memo however"},
};

}  // namespace

TEST_F(LanguageTable, ParsesEntriesAndMemos) {
    for (const TParseCase& c : ParseCases) {
        Lines(c.Lines);
        EXPECT_EQ(Entries(), c.Entries) << "lines: " << Language.Strings()->CommaText();
    }
}

TEST_F(LanguageTable, MalformedLinesRaiseTheirMessage) {
    for (const TErrorCase& c : ErrorCases) {
        EXPECT_EQ(MessageOf([&] { Lines(c.Lines); }), c.Message) << Language.Strings()->CommaText();
        // Holds for the rows that begin with a good line or a complete memo as well: one bad line
        // leaves no entries at all.
        EXPECT_EQ(Entries(), "");
        // The lines stay, the bad one included.
        EXPECT_EQ(Language.Strings()->Count(), static_cast<int>(c.Lines.size()));
    }
}

TEST_F(LanguageTable, AnErrorDropsTheEntriesOfTheGoodLinesBeforeIt) {
    // Gives the table two entries first, so the zero counts below also show that the old ones do
    // not survive a failed parse.
    Lines({"1;A", "2;B"});
    std::vector<String> lines{"0;a", "1;b", "#2;", "memo", "#", "3;c", "4;d", "bad"};
    EXPECT_EQ(MessageOf([&] { Lines(lines); }),
              "The 7'th string (bad) does not have the proper format of GLID;Text or .GLID;");
    EXPECT_EQ(Language.StringCount(), 0);
    EXPECT_EQ(Language.MemoCount(), 0);
    // A later change that parses well brings the entries back.
    Language.Strings()->Delete(7);
    // The Delete before this does not parse; this Add does. Strings 0, 1, 3, 4 and 5 make five,
    // and "#2;" is the one memo.
    Language.Strings()->Add("5;e");
    EXPECT_EQ(Language.StringCount(), 5);
    EXPECT_EQ(Language.MemoCount(), 1);
}

TEST_F(LanguageTable, LongTextsAreCutTo255Characters) {
    Lines({"1;" + String(300, 'x')});
    ASSERT_EQ(Language.StringCount(), 1);
    // The text is cut without an error, and the limit counts the text alone, without "1;".
    EXPECT_EQ(Language.GetStringEntry(0)->Text(), String(255, 'x'));
}

TEST_F(LanguageTable, LookupsTakeTheFirstMatchInLineOrder) {
    Lines({"1;Welcome", "1;Second of one", "2;welcome", "#3;", "First line", "#", "#4;", "First line", "#"});
    EXPECT_EQ(Language.FindStringByGLID(1)->Text(), "Welcome");
    // Case does not matter for strings: both "Welcome" and "welcome" match, and the earlier line
    // wins with GLID 1. A trailing space does matter, as the next check shows.
    EXPECT_EQ(Language.FindStringByText("WELCOME")->Glid(), 1);
    EXPECT_EQ(Language.FindStringByText("Welcome "), nullptr);
    EXPECT_EQ(Language.FindStringByGLID(99), nullptr);
    EXPECT_EQ(Language.FindMemoByGLID(4)->LineIndex(), 6);

    TStringList lines;
    lines.Add("First line");
    // Memos 3 and 4 have the same text, so the first one is found. Unlike strings, memos are
    // compared with case, which is why "first line" finds nothing.
    EXPECT_EQ(Language.FindMemoByText(lines)->Glid(), 3);
    TStringList otherCase;
    otherCase.Add("first line");
    EXPECT_EQ(Language.FindMemoByText(otherCase), nullptr);
    // There are three strings, so index 3 is the first one past the end. The index lookups throw,
    // while the searches above return nullptr.
    EXPECT_THROW(Language.GetStringEntry(3), EListError);
    EXPECT_THROW(Language.GetMemoEntry(-1), EListError);
}

TEST_F(LanguageTable, DeletingALineMovesTheLaterEntriesWithoutParsing) {
    Lines({"1;A", "#5;", "x", "#", "2;B"});
    // "2;B" moves from index 4 to 3, but the entry of the deleted line is still listed; only a
    // later parse removes it.
    Language.Strings()->Delete(0);
    // The deleted line's entry and the memo keep their line indexes.
    EXPECT_EQ(Entries(), "S1@0[A]S2@3[B]M5@1[x|]");
}

TEST_F(LanguageTable, AddingManyLinesParsesOnceAfterAllAreIn) {
    TStringList more;
    more.SetLines({"1;A", "bad", "3;C"});
    EXPECT_EQ(MessageOf([&] { Language.Strings()->AddStrings(more); }),
              "The 1'th string (bad) does not have the proper format of GLID;Text or .GLID;");
    // Shows when the parse ran: had each added line been parsed by itself, "bad" would have thrown
    // before "3;C" was in, leaving two lines.
    EXPECT_EQ(Language.Strings()->Count(), 3);
}

TEST_F(LanguageTable, OnlyTheOperationsThatAddOrMoveLinesParse) {
    Lines({"1;A", "2;B"});
    Language.Strings()->Put(0, "1;Changed");
    // The lines are now "2;B", "1;Changed", yet the entries still show the state before Put.
    Language.Strings()->Exchange(0, 1);
    EXPECT_EQ(Entries(), "S1@0[A]S2@1[B]");
    // Puts "1;Changed" back in front and parses, so the text set by Put shows up only now.
    Language.Strings()->Move(0, 1);
    EXPECT_EQ(Entries(), "S1@0[Changed]S2@1[B]");
    Language.Strings()->Insert(0, "0;Zero");
    EXPECT_EQ(Entries(), "S0@0[Zero]S1@1[Changed]S2@2[B]");
    Language.Strings()->Clear();
    EXPECT_EQ(Entries(), "");
}

TEST_F(LanguageTable, AClearOfNoLinesDropsEntriesLeftByDeletes) {
    Lines({"1;A"});
    Language.Strings()->Delete(0);
    // The list has no lines left, but the entry of the deleted line is still there. Clear must
    // therefore drop the entries even when it has no line to remove.
    EXPECT_EQ(Language.StringCount(), 1);
    Language.Strings()->Clear();
    EXPECT_EQ(Language.StringCount(), 0);
}

TEST_F(LanguageTable, AssignAndLoadParseOnceAndRecoverFromFailures) {
    TStringList source;
    source.SetLines({"1;A", "2;B"});
    Language.SetStrings(&source);
    EXPECT_EQ(Entries(), "S1@0[A]S2@1[B]");

    TFont notStrings;
    EXPECT_THROW(Language.Strings()->Assign(&notStrings), EConvertError);
    // A failed assignment must turn parsing on again, or later changes of the lines would no
    // longer reach the entries. The failed load below is held to the same rule.
    EXPECT_TRUE(Language.ParseEnabled());
    EXPECT_THROW(Language.Strings()->LoadFromFile("C:\\no such dir\\table.txt"), EStreamError);
    EXPECT_TRUE(Language.ParseEnabled());

    TTempDir dir("lang");
    WriteTextFile(dir.File("table.txt"), "7;Seven\r\n#8;\r\nmemo\r\n#\r\n");
    // Loading after both failures shows that parsing still works, and that the loaded lines
    // replace the two assigned before.
    Language.Strings()->LoadFromFile(dir.File("table.txt"));
    EXPECT_EQ(Entries(), "S7@0[Seven]M8@1[memo|]");
}
