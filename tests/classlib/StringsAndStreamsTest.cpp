/*
 * Checks the string list, the streams and the look-up of a file's facts by name, with real files
 * in a temporary directory where a file is needed. Each test builds its own objects and takes
 * nothing from another test. Within a test the order counts: later checks build on the lines,
 * stream positions and open handles that the earlier steps left.
 */
#include "Exception.h"
#include "TStream.h"
#include "TStrings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(Strings, EveryKindOfLineEndEndsALine) {
    TStringList list;
    // A CR with its LF is one ending, so the two pairs after "four" give one empty line. The last
    // line has no ending here, but Text writes one after it too.
    list.SetText("one\r\ntwo\nthree\rfour\r\n\r\nsix");
    EXPECT_EQ(list.Lines(), (std::vector<String>{"one", "two", "three", "four", "", "six"}));
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
    // Empty text is no line at all, not one empty line.
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(Strings, FilesRoundTripWithCrLf) {
    TTempDir dir;
    WriteTextFile(dir.File("in.txt"), "a\nb\rc");
    TStringList list;
    list.LoadFromFile(dir.File("in.txt"));
    EXPECT_EQ(list.Count(), 3);
    list.SaveToFile(dir.File("out.txt"));
    EXPECT_EQ(ReadTextFile(dir.File("out.txt")), "a\r\nb\r\nc\r\n");
    EXPECT_THROW(list.LoadFromFile(dir.File("missing.txt")), EFOpenError);
}

TEST(Strings, IndexOfNamesValuesAndDelete) {
    TStringList list;
    list.SetLines({"Alpha", "beta=2", "Gamma"});
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("delta"), -1);
    EXPECT_EQ(list.Values("BETA"), "2");
    list.SetValue("beta", "3");
    EXPECT_EQ(list[1], "beta=3");
    list.Delete(0);
    EXPECT_EQ(list.Lines(), (std::vector<String>{"beta=3", "Gamma"}));
    EXPECT_THROW(list.Delete(5), EStringListError);
}

TEST(Strings, SortedListsFindAndIgnoreDuplicates) {
    TStringList list;
    list.SetSorted(true);
    // Adding "apple" last changes nothing: it equals "Apple" when case is ignored, and the first
    // spelling stays.
    for (const char* s : {"pear", "Apple", "fig", "apple"}) list.Add(s);
    EXPECT_EQ(list.Lines(), (std::vector<String>{"Apple", "fig", "pear"}));
    int index = -1;
    EXPECT_TRUE(list.Find("FIG", index));
    EXPECT_EQ(index, 1);
    // On a miss the index is where the text would go: after "fig" at 1 and before "pear", so 2.
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 2);
}

TEST(Strings, CommaTextQuotesWhatNeedsIt) {
    TStringList list;
    // The empty last line is written as two quotes, which keeps it apart from no line.
    list.SetLines({"plain", "with blank", "say \"hi\"", ""});
    String text = list.CommaText();
    EXPECT_EQ(text, "plain,\"with blank\",\"say \"\"hi\"\"\",\"\"");
    TStringList back;
    back.SetCommaText(text);
    EXPECT_TRUE(back.Equals(list));
}

TEST(Streams, ShareModesAreTheSystemsOwn) {
    TTempDir dir;
    String name = dir.File("shared.bin");
    {
        TFileStream create(name, fmCreate);
        create.WriteBuffer("12345", 5);
    }
    TFileStream exclusive(name, fmOpenRead | fmShareExclusive);
    // The first handle shares nothing, so the second open fails whatever it is willing to share
    // itself.
    EXPECT_THROW(TFileStream(name, fmOpenRead | fmShareDenyNone), EFOpenError);
    EXPECT_FALSE(DeleteFile(name));  // held open without sharing
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(Streams, ReadsAtTheEndAreShortButFailuresRaise) {
    TTempDir dir;
    String name = dir.File("data.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("abc", 3);
    }
    TFileStream f(name, fmOpenRead);
    char buffer[8];
    EXPECT_EQ(f.Read(buffer, 8), 3);
    EXPECT_EQ(f.Read(buffer, 8), 0);
    // Two bytes remain from position 1. Read may come back short, but ReadBuffer must fill all
    // three or raise.
    f.SetPosition(1);
    EXPECT_THROW(f.ReadBuffer(buffer, 3), EReadError);

    // Reading through a handle opened for writing only is an error, not an end of file.
    TFileStream writeOnly(name, fmOpenWrite | fmShareDenyNone);
    EXPECT_THROW(writeOnly.Read(buffer, 1), Exception);
}

TEST(Streams, MemoryAndCopyInBlocks) {
    TMemoryStream source;
    String data(200000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    source.WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
    TMemoryStream copy;
    // WriteBuffer left the source at its end, so the full 200000 shows that a count of 0 copies
    // from the start.
    EXPECT_EQ(copy.CopyFrom(source, 0), 200000);
    EXPECT_EQ(copy.Size(), 200000);
    EXPECT_EQ(String(static_cast<const char*>(copy.Memory()), 200000), data);
    source.SetPosition(199990);
    EXPECT_THROW(copy.CopyFrom(source, 20), EReadError);
}

// One look-up tells existence, size and date; only a file counts.
TEST(Files, OneLookUpTellsWhatIsThere) {
    TTempDir dir;
    String file = dir.File("data.bin");
    {
        TFileStream f(file, fmCreate);
        f.WriteBuffer("12345", 5);
        FILETIME written;
        SYSTEMTIME when{2003, 4, 0, 5, 6, 7, 8, 0};
        // The null arguments leave the creation and access times as they are; only the time of the
        // last write matters below.
        ASSERT_TRUE(SystemTimeToFileTime(&when, &written) && SetFileTime(f.Handle(), nullptr, nullptr, &written));
    }
    ForceDirectories(dir.File("sub"));
    TFileFacts facts = QueryFile(file);
    EXPECT_TRUE(facts.Exists);
    EXPECT_EQ(facts.Size, 5);
    TFileStream open(file, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(facts.Date, FileGetDate(open.Handle()));
    EXPECT_EQ(FileSizeByName(file), 5);
    EXPECT_EQ(FileAge(file), facts.Date);
    // Both patterns match data.bin and the directory exists, yet each of these names must count as
    // no file.
    for (const String& none : {dir.File("missing.bin"), dir.File("sub"), dir.File("*.bin"), dir.File("data.bi?"),
                               String()}) {
        TFileFacts nothing = QueryFile(none);
        EXPECT_FALSE(nothing.Exists) << none;
        EXPECT_EQ(nothing.Date, -1) << none;
        EXPECT_EQ(FileSizeByName(none), -1) << none;
    }
}
