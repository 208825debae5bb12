/*
 * Builds a small component tree from form text, checks the property values that arrive, and then
 * writes the tree back to text. The reading half covers quoted strings, enumeration names, a
 * number and a string list. The writing half looks for property names in the output, since a
 * property at its default should leave no trace there.
 */
#include "ArchiveTestSupport.h"
#include "TReader.h"
#include "TWriter.h"
#include "cmp_TVersion.h"

#include <gtest/gtest.h>

namespace {

// Doubled backslashes are C++ escapes, so the form text itself holds single ones. The object names
// Archive and Version are what FindComponent looks up below.
const char* const kForm =
    "object Form1: TComponent\r\n"
    "  object Archive: TNrvnCompress\r\n"
    "    CompressedFile = 'C:\\dist\\files.1'\r\n"
    "    CompressionLevel = colFastest\r\n"
    "    ExtractDirectory = 'C:\\target'\r\n"
    "    FilesToProcess.Strings = (\r\n"
    "      'C:\\src\\a.txt'\r\n"
    "      'C:\\src\\b.txt;dest')\r\n"
    "    Offset = 1000\r\n"
    "    Overwrite = owVersionDate\r\n"
    "  end\r\n"
    "  object Version: TVersionResource\r\n"
    "    Language = lnGerman\r\n"
    "    CharacterSet = csLatin2\r\n"
    "  end\r\n"
    "end\r\n";

TEST(ArchiveFormDescription, TheComponentsReadTheirPublishedProperties) {
    TArchiveUnit unit;
    TOwned<TComponent> form(Construct<TComponent>(nullptr));
    ReadComponentText(form.get(), kForm);
    auto* archive = dynamic_cast<TNrvnCompress*>(form->FindComponent("Archive"));
    auto* version = dynamic_cast<TVersionResource*>(form->FindComponent("Version"));
    // Either cast gives null when the object is absent or of another class, so the test stops here
    // before the pointers are used.
    ASSERT_TRUE(archive && version);
    EXPECT_EQ(archive->CompressedFile(), "C:\\dist\\files.1");
    EXPECT_EQ(archive->CompressionLevel, colFastest);
    EXPECT_EQ(archive->ExtractDirectory, "C:\\target");
    // The semicolon belongs to the second line's text, and the list must keep it rather than split
    // there.
    EXPECT_EQ(archive->FilesToProcess()->Lines(), (std::vector<String>{"C:\\src\\a.txt", "C:\\src\\b.txt;dest"}));
    EXPECT_EQ(archive->Offset, 1000);
    EXPECT_EQ(archive->Overwrite, owVersionDate);
    EXPECT_EQ(version->Language(), TVersionResource::lnGerman);
    EXPECT_EQ(version->CharacterSet(), csLatin2);

    // Written back: the program's own path and the version texts are not stored.
    String written = WriteComponentText(form.get());
    EXPECT_EQ(written.find("FileName"), String::npos) << written;
    EXPECT_EQ(written.find("VersionInfo"), String::npos) << written;
    EXPECT_NE(written.find("Overwrite = owVersionDate"), String::npos) << written;
    // Naming another file makes the same property appear on the next write.
    version->SetFileName(FixturePath("ver1234"));
    EXPECT_NE(WriteComponentText(form.get()).find("FileName"), String::npos);
}

}  // namespace
