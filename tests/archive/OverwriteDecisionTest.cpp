#include "ArchiveTestSupport.h"
#include "Exception.h"
#include "TStream.h"
#include "cmp_TVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, PiecesCompareAsNumbersAndMorePiecesAreNewer) {
    struct Case {
        const char* A;
        const char* B;
        int Expected;
    };
    const Case cases[] = {
        {"1.10.0.0", "1.9.0.0", 1},   {"1.2.0.0", "1.10.0.0", 2}, {"1.9", "1.10", 2},
        {"4.0.950.1", "4.0.950.1", 0}, {"2.0.0.0", "10.0.0.0", 2}, {"01.2", "1.2", 0},
        {"1.0", "1.0.0.0", 2},         {"1.0.0.0", "1.0", 1},      {"", "", 0},
        {"1", "", 1},                  {"", "0", 2},               {"1..2", "1.0.2", 2},
        {"1.", "1", 0},                {"1.2a", "1.2b", 2},        {"99999999999999999999", "9", 1},
        {"3.1", "3.1.", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TVersionResource::CompareVersions(c.A, c.B), c.Expected) << c.A << " / " << c.B;
}

// One overwrite decision: a new side (a file, or a member's version and date) and an
// existing side, under one mode.
class OverwriteDecision : public ::testing::Test {
protected:
    TArchiveUnit Unit;
    TTempDir Dir{"ow"};
    // DOS dates hold seconds in steps of two, so both constants use even seconds and survive the
    // conversion unchanged.
    const int Early = DosDate(2001, 5, 6, 7, 8, 10);
    const int Late = DosDate(2003, 1, 2, 3, 4, 6);

    // A copy of a fixture library (or a plain file for "") with a date.
    String Make(const String& name, const String& fixture, int date) {
        String file = Dir.File(name);
        if (fixture.empty()) WriteTextFile(file, "plain " + name);
        else EXPECT_TRUE(CopyFileA(FixturePath(fixture).c_str(), file.c_str(), FALSE));
        // The date is set last, because writing or copying the content first would leave the file
        // with a different time.
        SetFileDosDate(file, date);
        return file;
    }
};

struct TDecisionCase {
    const char* Name;
    uint8_t Mode;
    const char* NewFixture;  // "" a file without a version resource, nullptr no file at all
    int NewDate;             // 0 early, 1 late
    const char* OldFixture;
    int OldDate;
    int Expected;
};

// Versions and dates pull in opposite directions where one of them must decide. In the row for
// newer by number, 1.10 carries the early date and 1.9 the late one, so a decision by date would
// give 3 instead of 2. The rows for always and never likewise expect the opposite of what both
// comparisons would say.
const TDecisionCase kDecisions[] = {
    {"always over an existing file", 0, "ver1_9", 0, "ver1_10", 1, 2},
    {"never over an existing file", 1, "ver1_10", 1, "ver1_9", 0, 3},
    {"version: newer by number", 2, "ver1_10", 0, "ver1_9", 1, 2},
    {"version: older by number", 2, "ver1_9", 1, "ver1_10", 0, 3},
    {"version: equal", 2, "ver1_9", 1, "ver1_9", 0, 1},
    {"version: new one has a version, old one none", 2, "ver1_9", 0, "", 1, 2},
    {"version: new one has none, old one has", 2, "", 1, "ver1_9", 0, 3},
    {"version: neither has one", 2, "", 1, "", 0, 1},
    {"date: later", 3, "ver1_9", 1, "ver1_10", 0, 2},
    {"date: earlier", 3, "ver1_10", 0, "ver1_9", 1, 3},
    {"date: equal", 3, "ver1_10", 0, "ver1_9", 0, 1},
    {"version then date: versions decide", 4, "ver1_10", 0, "ver1_9", 1, 2},
    {"version then date: equal versions, later", 4, "ver1_9", 1, "ver1_9", 0, 2},
    {"version then date: equal versions, earlier", 4, "ver1_9", 0, "ver1_9", 1, 3},
    {"version then date: no versions, equal dates", 4, "", 0, "", 0, 1},
    {"unknown mode", 5, "ver1_9", 0, "ver1_9", 0, 0},
};

TEST_F(OverwriteDecision, TableOfModesForFilesAndMembers) {
    for (const TDecisionCase& c : kDecisions) {
        SCOPED_TRACE(c.Name);
        String source = Make("new.dll", c.NewFixture, c.NewDate ? Late : Early);
        String dest = Make("old.dll", c.OldFixture, c.OldDate ? Late : Early);
        EXPECT_EQ(TVersionResource::IsFileNewerByName(source, dest, c.Mode), c.Expected);
        // The member side: the version text and the date the writer stores.
        VersionReader().SetFileName(source);
        // The text is copied into its own String, because the comparison below loads the
        // destination into the global reader.
        String version = VersionReader().VersionInfo()->FileVersion;
        TDateTime date = FileDateToDateTime(c.NewDate ? Late : Early);
        EXPECT_EQ(TVersionResource::IsHeaderNewer(version, dest, date, c.Mode), c.Expected);
        // Both files go before the next row, which makes its own pair under the same names.
        DeleteFileA(source.c_str());
        DeleteFileA(dest.c_str());
    }
}

TEST_F(OverwriteDecision, NoExistingFileIsReplacedInEveryMode) {
    String source = Make("new.dll", "ver1_9", Early);
    // An empty name and one made of spaces count as no file, just like a path that does not exist.
    for (const String& dest : {Dir.File("absent.dll"), String(), String("   ")}) {
        for (uint8_t mode = 0; mode <= 4; ++mode) {
            // Mode 1 gives 2 here although it gives 3 for an existing file: it protects a file
            // from replacement, not an empty place.
            EXPECT_EQ(TVersionResource::IsFileNewerByName(source, dest, mode), 2) << int(mode) << " '" << dest << "'";
            EXPECT_EQ(TVersionResource::IsHeaderNewer("1.9.0.0", dest, 0, mode), 2) << int(mode);
        }
        // An unknown mode is refused even when there is nothing to replace.
        EXPECT_EQ(TVersionResource::IsHeaderNewer("1.9.0.0", dest, 0, 7), 0);
    }
}

TEST_F(OverwriteDecision, DatesCompareAtTheirStoredTwoSecondSteps) {
    String dest = Make("old.dll", "", Early);
    TDateTime stored = FileDateToDateTime(Early);
    // A TDateTime counts days, so one second is 1/86400 of a day.
    const double second = 1.0 / 86400;
    EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, stored, 3), 1);
    // The destination's time ends in 10 seconds. Adding 0.4 still falls on the step for 10 and
    // compares as equal, while two seconds more or less reach the next step.
    EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, stored + 0.4 * second, 3), 1);
    EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, stored + 2 * second, 3), 2);
    EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, stored - 2 * second, 3), 3);
}

// The dates come from the one look-up of the name, so a file held open without
// sharing is compared by its date like any other.
TEST_F(OverwriteDecision, AFileInUseIsComparedByItsDateAndAMissingSourceFails) {
    String source = Make("new.dll", "", Late);
    String dest = Make("old.dll", "", Early);
    {
        TFileStream locked(dest, fmOpenReadWrite | fmShareExclusive);
        EXPECT_EQ(TVersionResource::IsFileNewerByName(source, dest, 3), 2);
        EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, FileDateToDateTime(Late), 3), 2);
        EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, FileDateToDateTime(Late), 4), 2);
        EXPECT_EQ(TVersionResource::IsHeaderNewer("", dest, FileDateToDateTime(Early) - 1, 3), 3);
    }
    // A source that is not there fails, while an existing destination is there.
    EXPECT_EQ(TVersionResource::IsFileNewerByName(Dir.File("gone.dll"), dest, 3), 0);
}

// An archive keeps 20 characters of a version: the existing file's version is cut
// alike before the two are compared, so that a newer library is not taken for an
// older one by its cut last piece.
TEST_F(OverwriteDecision, AVersionCutToItsStoredLengthComparesWithTheExistingOneCutAlike) {
    String newer = Make("new.dll", "ver10001", Late);
    String installed = Make("old.dll", "ver10000", Early);
    TArchiveFixture archive;
    archive.C->FilesToProcess()->SetLines({newer});
    ASSERT_TRUE(archive.C->AddToArchive(lzcOverwrite));
    TlzhFileStats stats;
    archive.C->GetFileStats(0, stats);
    ASSERT_EQ(stats.Header.FileVersion, "10000.10000.10000.10");
    const String stored = stats.Header.FileVersion;
    const TDateTime late = FileDateToDateTime(Late);
    EXPECT_EQ(TVersionResource::IsHeaderNewer(stored, installed, late, 2), 1);
    EXPECT_EQ(TVersionResource::IsHeaderNewer(stored, installed, late, 4), 2);
    EXPECT_EQ(TVersionResource::IsHeaderNewer(stored, installed, FileDateToDateTime(Early) - 1, 4), 3);
    EXPECT_EQ(TVersionResource::IsHeaderNewer(stored, Make("nine.dll", "ver1_9", Early), late, 2), 2);
    // A shorter version text was not cut: the existing one is compared whole.
    EXPECT_EQ(TVersionResource::IsHeaderNewer("10000.10000.10000.1", installed, late, 2), 3);
    // Extracted over the installed library under the version-then-date rule.
    archive.C->ExtractDirectory = Dir.Path();
    archive.C->DestFileName = "old.dll";
    archive.C->Overwrite = owVersionDate;
    archive.C->FilesToProcess()->SetLines({newer});
    archive.C->Extract();
    EXPECT_EQ(ReadTextFile(installed), ReadTextFile(newer));
}

TEST_F(OverwriteDecision, TheComparisonsMakeTheGlobalReaderWhenItIsMissing) {
    // Leaves the global pointer null, so the next comparison has to create the reader itself.
    FreeAndNil(GlobalVersionResource);
    String dest = Make("old.dll", "ver1_10", Early);
    EXPECT_EQ(TVersionResource::IsHeaderNewer("1.9.0.0", dest, 0, 2), 3);
    ASSERT_NE(GlobalVersionResource, nullptr);
    EXPECT_EQ(GlobalVersionResource->VersionInfo()->FileVersion, "1.10.0.0");  // the last file read
}

}  // namespace
