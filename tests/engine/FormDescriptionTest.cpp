/*
 * Reads installation components from form description text and checks that they behave like
 * components built in code. The first test loads a tree of groups and files, checks how it was
 * linked and sorted, then installs it from a real archive and compares the events, the files and
 * the calls a dialog receives. The second writes a TInstall out as text and reads it back. Both
 * work through Root from TEngineTest, which is the owner the text is read into and written from.
 */
#include "EngineTestSupport.h"
#include "TReader.h"
#include "TWriter.h"

namespace {

class InstallationForm : public TEngineTest {};

// A tree of installation objects without a TInstall, as a form description holds it:
// the groups stand in the resource in another order than their stored Order.
TEST_F(InstallationForm, ReadsLinksAndProcessesInTheStoredOrder) {
    TTempDir src("src"), dst("dst");
    // Every file's content contains its own name, so a file extracted to the wrong place would be
    // noticed at the end.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteTextFile(src.File(name), String("contents of ") + name);
    MakeArchive(src.File("files.1"), {src.File("a.txt"), src.File("b.txt"), src.File("c.txt")});
    // The file names its group by text, and the group may stand later in the description.
    // IncludeFromDir is the source directory because MakeArchive names the members by their full
    // paths.
    auto file = [&](const char* component, const char* group, const char* name, int order) {
        return String("  object ") + component + ": TInstallFile\n" + "    Container = " + group + "\n" +
               "    IncludeFromDir = '" + src.Path() + "'\n" + "    FileName = '" + name + "'\n" +
               "    DestName = '" + name + "'\n" + "    DestDirType = ddContainerDestDir\n" +
               "    ArchiveFileType = ddContainerArchiveFile\n" + "    Net = False\n" + "    Order = " +
               IntToStr(order) + "\n" + "    OnBeforeInstall = FileBeforeInstall\n" +
               "    OnAfterInstall = FileAfterInstall\n" + "  end\n";
    };
    // DestDir starts with a backslash because it is appended to the container's directory: First
    // installs into the temporary directory plus "\First".
    auto group = [&](const char* name, int order) {
        return String("  object ") + name + ": TInstallFileGroup\n" + "    Container = Outer\n" +
               "    DestDirType = ddContainerDestDir\n" + "    DestDir = '\\" + name + "'\n" +
               "    ArchiveFileType = ddContainerArchiveFile\n" + "    Order = " + IntToStr(order) + "\n" +
               "    OnBeforeProcess = GroupBeforeProcess\n" + "    OnAfterProcess = GroupAfterProcess\n" +
               "  end\n";
    };
    // Second (20) stands before First (10), and FileB names First before that object appears, so
    // the text exercises both sorting and forward references. Watcher and Grab give no Order.
    String text = "object Root: TTestRoot\n"
                  "  object Outer: TInstallFileGroup\n"
                  "    DestDir = '" + dst.Path() + "'\n"
                  "    ArchiveFile = '" + src.File("files.1") + "'\n"
                  "    GroupName = 'Everything'\n"
                  "    Description.Strings = (\n"
                  "      'All of the product')\n"
                  "    Order = 0\n"
                  "    OnBeforeProcess = GroupBeforeProcess\n"
                  "    OnAfterProcess = GroupAfterProcess\n"
                  "  end\n" +
                  group("Second", 20) + file("FileC", "Second", "c.txt", 0) + file("FileB", "First", "b.txt", 1) +
                  group("First", 10) + file("FileA", "First", "a.txt", 0) +
                  "  object Watcher: TRecordingDialog\n"
                  "    Container = First\n"
                  "  end\n"
                  "  object Grab: TGrabCall\n"
                  "    Container = Outer\n"
                  "    OnCall = GrabbedCall\n"
                  "  end\n"
                  "end\n";
    ReadComponentText(Root, text);
    auto* root = static_cast<TTestRoot*>(Root);
    auto* outer = static_cast<TInstallFileGroup*>(Root->FindComponent("Outer"));
    auto* first = static_cast<TInstallFileGroup*>(Root->FindComponent("First"));
    auto* watcher = static_cast<TRecordingDialog*>(Root->FindComponent("Watcher"));
    // The pointers are used without further checks, so the test stops here if a component was not
    // created.
    ASSERT_TRUE(outer && first && watcher);

    // Linked to their containers, in sorted order, with the stored Order values kept.
    ASSERT_EQ(outer->HelperCount(), 3);
    EXPECT_EQ(outer->GetHelper(0), first);
    EXPECT_EQ(outer->GetHelper(0)->Order(), 10);
    EXPECT_EQ(outer->GetHelper(1)->Name(), "Second");
    EXPECT_EQ(outer->GetHelper(1)->Order(), 20);
    // Grab has no stored Order and is expected behind the ordered groups; Watcher likewise follows
    // the two files of First.
    EXPECT_EQ(outer->GetHelper(2)->Name(), "Grab");
    EXPECT_EQ(first->GetHelper(0)->Name(), "FileA");
    EXPECT_EQ(first->GetHelper(1)->Name(), "FileB");
    EXPECT_EQ(first->GetHelper(2), watcher);
    EXPECT_EQ(outer->GroupName, "Everything");
    // A single line reads back with a line end, because Text closes each line with a carriage
    // return and line feed.
    EXPECT_EQ(outer->Description()->Text(), "All of the product\r\n");
    EXPECT_EQ(first->GroupName, "Unnamed File Group");
    EXPECT_FALSE(first->IsLoading());

    outer->Install();
    // Progress reports (-998) come as often as the archive reports; the rest is fixed.
    std::vector<String> events;
    // The filter must drop only this one text, since the number of progress reports depends on the
    // archive and the remaining sequence is compared exactly.
    for (const String& e : root->Events)
        if (e != "call -998 from Outer") events.push_back(e);
    // The events nest: a group's before and after lines enclose those of its files, and First runs
    // ahead of Second although it stands later in the text. Grab sits in Outer, so it sees one
    // -997 call per file, three in all.
    EXPECT_EQ(events, (std::vector<String>{"before Outer", "call -990 from Outer", "call -999 from Outer",
                                           "call -992 from Outer", "before First", "install FileA",
                                           "call -997 from Outer", "installed FileA", "install FileB",
                                           "call -997 from Outer", "installed FileB", "after First", "before Second",
                                           "install FileC", "call -997 from Outer", "installed FileC", "after Second",
                                           "call -996 from Outer", "after Outer", "call -989 from Outer"}));
    for (const char* path : {"First\\a.txt", "First\\b.txt", "Second\\c.txt"}) {
        String name = ExtractFileName(path);
        EXPECT_EQ(ReadTextFile(dst.Path() + "\\" + path), "contents of " + name) << path;
    }
    // The dialog of a group sees that group's own calls only.
    std::vector<int> codes;
    for (int c : watcher->Codes)
        if (c != ccFileStatus) codes.push_back(c);
    // Watcher belongs to First, which has two files, hence two ccReplacing calls; nothing appears
    // for FileC, which is in Second.
    EXPECT_EQ(codes, (std::vector<int>{ccBeforeProcess, ccProcessStart, ccContainerInstallStart, ccReplacing,
                                       ccReplacing, ccStepDone, ccAfterProcess}));
    EXPECT_EQ(outer->State(), fcsNone);
}

// The product information is written whatever it holds, so that an emptied text does
// not read back as the text a new TInstall starts with.
TEST_F(InstallationForm, ProductInformationIsAlwaysWrittenAndReadBackAsItWas) {
    struct Case {
        String Company, Product, Version;
    };
    // The rows cover three empty texts, the default-looking texts, which a writer might be tempted
    // to omit, and a mixture with one empty field.
    const Case cases[] = {{"", "", ""}, {"Default Company Name", "Default Product Name", "1.0"}, {"Maker", "", "2.5"}};
    Root->SetDesigning(true);  // as the designer writes and reads it: the TInstall does not start a run
    for (const Case& c : cases) {
        auto* install = MakeInstall();
        install->Information()->CompanyName = c.Company;
        install->Information()->ProductName = c.Product;
        install->Information()->Version = c.Version;
        String text = WriteComponentText(Root);
        // The search includes the line end, so a longer value that merely starts with the expected
        // literal does not pass. FormStringLiteral supplies the quoting, also for an empty text.
        EXPECT_NE(text.find("Information.CompanyName = " + FormStringLiteral(c.Company) + "\r\n"), String::npos)
            << text;
        EXPECT_NE(text.find("Information.ProductName = " + FormStringLiteral(c.Product) + "\r\n"), String::npos)
            << text;
        EXPECT_NE(text.find("Information.Version = " + FormStringLiteral(c.Version) + "\r\n"), String::npos)
            << text;
        // The original is freed before reading, so the values checked below can only come from the
        // text and not from the object that was written.
        install->Free();
        ReadComponentText(Root, text);
        auto* read = static_cast<TInstall*>(Root->FindComponent("Install1"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Information()->CompanyName, c.Company);
        EXPECT_EQ(read->Information()->ProductName, c.Product);
        EXPECT_EQ(read->Information()->Version, c.Version);
        // Removes Install1 again, since the next row makes a component of the same name.
        read->Free();
    }
}

}  // namespace
