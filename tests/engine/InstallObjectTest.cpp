/*
 * Checks how file groups and files attach to containers, work out archive paths and net sites, and
 * fetch, record and verify downloads. The first fixture builds small component trees under Root; a
 * path or site is found by going from a file through its group to the install. The second fixture
 * runs Group->Download() against a test location that logs its requests and can fail or cancel
 * midway. Those tests share process-wide state: GlobalInstallKey decides whether a download is
 * recorded in the registry, GlobalDownloadChecksums which bytes are accepted, and two cancel flags
 * whether the run goes on. A test therefore sets the globals it depends on before it calls
 * Download().
 */
#include "EngineTestSupport.h"
#include "TReader.h"
#include "routines_ComponentErrors.h"
#include "routines_DownloadChecksums.h"
#include "routines_SHA256.h"

namespace {

class InstallObjects : public TEngineTest {};

// ---- containers and the designer -------------------------------------------------------------------

TEST_F(InstallObjects, ComponentsDroppedInTheDesignerStartInsideTheInstall) {
    // Designing has to be on before the components are made, because the attachment happens at
    // creation. The next test makes the same kind of group without it and gets no container.
    Root->SetDesigning(true);
    auto* install = MakeInstall();
    auto* g1 = Make<TInstallFileGroup>("G1");
    auto* g2 = Make<TInstallFileGroup>("G2");
    auto* file = Make<TInstallFile>("F");
    // The casts give the braced list one element type; with two pointer types in it the loop would
    // not compile.
    for (TFileRelated* c : {static_cast<TFileRelated*>(g1), static_cast<TFileRelated*>(g2),
                            static_cast<TFileRelated*>(file)}) {
        EXPECT_EQ(c->Container(), install) << c->Name();
        EXPECT_EQ(c->DestDirType(), ddContainerDestDir);
        EXPECT_EQ(c->DestDir(), "");
        EXPECT_EQ(c->ArchiveFileType(), ddContainerArchiveFile);
        EXPECT_TRUE(c->AttachedAtCreation);
        EXPECT_FALSE(c->ContainerAssigned);  // no Container was assigned: the attachment is undone when read
    }
    // The number comes from creation in the designer as well: the first group gets 1 and the
    // second 2, both unique within the same install.
    EXPECT_EQ(g1->GroupName, "Group #1");
    EXPECT_EQ(g2->GroupName, "Group #2");
}

TEST_F(InstallObjects, AGroupMadeAtRunTimeHasNoNumber) {
    // An install is there to attach to, so the null container below comes from not designing and
    // not from having nothing to attach to.
    MakeInstall();
    auto* group = Make<TInstallFileGroup>("G");
    EXPECT_EQ(group->Container(), nullptr);
    EXPECT_EQ(group->GroupName, "Unnamed File Group");
}

TEST_F(InstallObjects, ReadInTheDesignerWithoutAStoredContainerTheComponentIsDetached) {
    Root->SetDesigning(true);
    // Both groups are attached to Install1 when the reader creates them. Once reading ends, the
    // one whose text has no Container is let go again, which keeps a saved form without a
    // container as it was saved.
    ReadComponentText(Root,
                      "object Root: TTestRoot\n"
                      "  object Install1: TInstall\n"
                      "  end\n"
                      "  object Stored: TInstallFileGroup\n"
                      "    Container = Install1\n"
                      "    Order = 0\n"
                      "  end\n"
                      "  object Unstored: TInstallFileGroup\n"
                      "    GroupName = 'Kept'\n"
                      "    Order = 1\n"
                      "  end\n"
                      "end\n");
    auto* install = static_cast<TInstall*>(Root->FindComponent("Install1"));
    auto* stored = static_cast<TInstallFileGroup*>(Root->FindComponent("Stored"));
    auto* unstored = static_cast<TInstallFileGroup*>(Root->FindComponent("Unstored"));
    EXPECT_EQ(stored->Container(), install);
    EXPECT_EQ(unstored->Container(), nullptr);
    // Detaching leaves the properties that were read alone: the stored name stands in place of the
    // numbered one given at creation.
    EXPECT_EQ(unstored->GroupName, "Kept");
    EXPECT_FALSE(unstored->AttachedAtCreation);
    // The detached group must be out of the install's own list too, so of the two groups created
    // one helper remains.
    EXPECT_EQ(install->HelperCount(), 1);
}

TEST_F(InstallObjects, AnInstallFileReadWithoutAStoredContainerIsDetachedToo) {
    Root->SetDesigning(true);
    ReadComponentText(Root,
                      "object Root: TTestRoot\n"
                      "  object Install1: TInstall\n"
                      "  end\n"
                      "  object Stored: TInstallFile\n"
                      "    Container = Install1\n"
                      "    FileName = 'STORED.TXT'\n"
                      "  end\n"
                      "  object Unstored: TInstallFile\n"
                      "    FileName = 'UNSTORED.TXT'\n"
                      "  end\n"
                      "end\n");
    auto* install = static_cast<TInstall*>(Root->FindComponent("Install1"));
    auto* stored = static_cast<TInstallFile*>(Root->FindComponent("Stored"));
    auto* unstored = static_cast<TInstallFile*>(Root->FindComponent("Unstored"));
    // The casts above accept a null from FindComponent, so a component that was not read has to
    // stop the test before it is used.
    ASSERT_TRUE(install && stored && unstored);
    EXPECT_EQ(stored->Container(), install);
    EXPECT_EQ(unstored->Container(), nullptr);
    EXPECT_FALSE(unstored->AttachedAtCreation);
    EXPECT_EQ(unstored->FileName(), "UNSTORED.TXT");
    // The count is asserted, not just expected, because GetHelper(0) on the next line needs an
    // entry to return.
    ASSERT_EQ(install->HelperCount(), 1);
    EXPECT_EQ(install->GetHelper(0), stored);
}

TEST_F(InstallObjects, SettingAndClearingTheContainerResetsTheAnchors) {
    auto* install = MakeInstall();
    auto* group = Make<TInstallFileGroup>("G");
    // Both paths are given first so that the reset shows. Taking a container makes them relative
    // to it, and an absolute path kept from before would then be joined to the container's.
    group->SetDestDir("C:\\Somewhere");
    group->SetArchiveFile("C:\\a.1");
    group->SetContainer(install);
    EXPECT_EQ(group->DestDirType(), ddContainerDestDir);
    EXPECT_EQ(group->DestDir(), "");
    EXPECT_EQ(group->ArchiveFileType(), ddContainerArchiveFile);
    EXPECT_EQ(group->ArchiveFile(), "");
    // While the type is ddContainerArchiveFile the archive is the container's own, so a name given
    // to the group is dropped. Code that wants its own archive has to change the type first.
    // DestDir has no such rule: the value set next is kept.
    group->SetArchiveFile("ignored.1");
    EXPECT_EQ(group->ArchiveFile(), "");
    group->SetDestDir("\\Sub");
    // Leaving a container is not the mirror image of entering one. Both types go back to
    // ddAbsolute, but the text stays, so "\Sub" survives here where "C:\Somewhere" was emptied
    // above.
    group->SetContainer(nullptr);
    EXPECT_EQ(group->DestDirType(), ddAbsolute);
    EXPECT_EQ(group->ArchiveFileType(), ddAbsolute);
    EXPECT_EQ(group->DestDir(), "\\Sub");
    EXPECT_EQ(install->HelperCount(), 0);
}

TEST_F(InstallObjects, ACircularContainerIsRefusedAndTheOldOneKept) {
    auto* outer = Make<TInstallFileGroup>("Outer");
    auto* inner = Make<TInstallFileGroup>("Inner", outer);
    // Inner already lies in Outer, so this would close a loop and a walk up the containers would
    // have no end. The check comes before any change, which is why both links are as they were
    // after the throw.
    EXPECT_THROW(outer->SetContainer(inner), IEInstallContainer);
    EXPECT_EQ(outer->Container(), nullptr);
    EXPECT_EQ(inner->Container(), outer);
}

// ---- archive paths -----------------------------------------------------------------------------------

TEST_F(InstallObjects, AFileInAGroupInTheInstallSharesTheInstallsArchive) {
    auto* install = MakeInstall("C:\\Source\\");
    auto* group = Make<TInstallFileGroup>("G", install);
    auto* file = Make<TInstallFile>("F", group);
    file->SetNet(false);
    // No archive is set on the group or the file, so each asks its container: file to group, group
    // to install, and the install joins "C:\Source\" and "files.1" without doubling the backslash.
    EXPECT_EQ(install->ExpandArchiveFile(), "C:\\Source\\files.1");
    EXPECT_EQ(group->ExpandArchiveFile(), "C:\\Source\\files.1");
    EXPECT_EQ(file->ExpandArchiveFile(), "C:\\Source\\files.1");
    // The type is changed before the name, as a name given under ddContainerArchiveFile would be
    // ignored. The file keeps its link to the group and so follows it to the new archive.
    group->SetArchiveFileType(ddContainerDestDir);
    group->SetArchiveFile("\\own.1");
    // The install's destination is set after the group's archive and still counts, so the path is
    // put together when it is asked for: "D:\Dest" and "\own.1" give "D:\Dest\own.1".
    install->SetDestDirType(ddAbsolute);
    install->SetDestDir("D:\\Dest");
    EXPECT_EQ(file->ExpandArchiveFile(), "D:\\Dest\\own.1");
    group->SetArchiveFileType(ddWindows);
    // The closing backslash is there to be removed: "\win.1\" has to come out as a file name,
    // "\win.1", after the Windows directory.
    group->SetArchiveFile("\\win.1\\");
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_EQ(group->ExpandArchiveFile(), String(windows) + "\\win.1");
}

TEST_F(InstallObjects, ArchivePathSpecifierErrors) {
    // No install is made in this test and Loose has no container, so the first three types below
    // have nothing to be resolved against. The last two are refused for an archive whatever
    // surrounds the group.
    auto* loose = Make<TInstallFileGroup>("Loose");
    auto* dialog = Dialog("Dlg", nullptr);
    auto* underDialog = Make<TInstallFileGroup>("UnderDialog", dialog);
    struct Case {
        TFileRelated* Component;
        TPathSpecifiers Type;
        String Message;
    };
    const Case setters[] = {
        {loose, ddInstallSourceDir, "Cannot expand the ArchiveFile property of Loose because there is no TInstall"},
        {loose, ddContainerDestDir, "Cannot expand the ArchiveFile of Loose because the Container is Nil"},
        {loose, ddContainerArchiveFile, "Cannot expand the ArchiveFile of Loose because the Container is Nil"},
        {loose, ddMainInstallDir, "That path specifier is not allowed for the ArchiveFile property for Loose"},
        {loose, ddStartMenuDir, "That path specifier is not allowed for the ArchiveFile property for Loose"},
    };
    // The setter itself refuses the type and leaves ddAbsolute in place. That also keeps the cases
    // independent, as each starts from the same type.
    for (const Case& c : setters) {
        try {
            c.Component->SetArchiveFileType(c.Type);
            ADD_FAILURE() << c.Message;
        } catch (const IEFileRelated& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(c.Component->ArchiveFileType(), ddAbsolute);
    }
    // A dialog is a container, so the group took the container's archive as its type without
    // complaint. The dialog has no archive to give, and this shows only on expansion, with the
    // wording used for a missing container.
    EXPECT_EQ(underDialog->ArchiveFileType(), ddContainerArchiveFile);
    try {
        underDialog->ExpandArchiveFile();
        ADD_FAILURE();
    } catch (const IEFileRelated& e) {
        EXPECT_EQ(e.Message(), "Cannot expand the ArchiveFile property of UnderDialog because the Container is Nil");
    }
}

// ---- network sites -----------------------------------------------------------------------------------

TEST_F(InstallObjects, NetSitesAndMirrorDirectories) {
    auto* group = Make<TInstallFileGroup>("G");
    auto* file = Make<TInstallFile>("F", group);
    auto* loose = Make<TInstallFile>("Loose");
    auto* own = Make<TTestLocation>("Own");
    // None of the three components has a location of its own, so all of them end at
    // GlobalNetLocation, the file by way of its group. An empty directory is replaced by "FTP",
    // which keeps a folder level below the host name.
    GlobalNetLocation->LoginInformation()->Hostname = "ftp.example.com";
    GlobalNetLocation->LoginInformation()->Directory = "";
    EXPECT_EQ(group->GetMirrorDir(), "ftp.example.com\\FTP");
    EXPECT_EQ(file->GetMirrorDir(), "ftp.example.com\\FTP");  // through its group
    EXPECT_EQ(loose->GetMirrorDir(), "ftp.example.com\\FTP");
    // The mirror directory is a local path, so characters a file name cannot hold are taken out:
    // "|" and "?" vanish from the host and ":" from the directory, while "/" becomes "-".
    // "pub/files:new" thus gives "pub-filesnew".
    own->LoginInformation()->Hostname = "mirror|one?";
    own->LoginInformation()->Directory = "pub/files:new";
    file->SetNetLocation(own);
    EXPECT_EQ(file->GetMirrorDir(), "mirrorone\\pub-filesnew");
    // The file holds a pointer to a component that is freed here. It has to drop it at that
    // moment, or the next question about its net site would go through freed memory.
    own->Free();
    EXPECT_EQ(file->NetLocation(), nullptr);  // the removal is noticed
    auto* dialog = Dialog("Dlg", nullptr);
    auto* underDialog = Make<TInstallFile>("UnderDialog");
    underDialog->SetLoading();
    underDialog->SetContainer(dialog);
    // Both start filled so that the test can tell cleared results from untouched ones.
    String host = "x", dir = "y";
    underDialog->GetNetSite(host, dir);
    EXPECT_EQ(host + dir, "");  // a file whose container is no file container
}

// ---- downloads and their records --------------------------------------------------------------------

class Downloads : public TEngineTest {
protected:
    // The group's archive is listed with the bytes the location sends by default, so a plain
    // download passes its check. GlobalInstallKey is left to the tests, as one of them needs it
    // empty. The unique key name keeps records of different tests apart.
    void SetUp() override {
        TEngineTest::SetUp();
        StateKey = "\\SOFTWARE\\NorvaneTests\\" + UniqueName("state");
        Location = Make<TTestLocation>("Location");
        Location->LoginInformation()->Hostname = "127.0.0.1";
        Group = Make<TInstallFileGroup>("Group");
        Group->SetNetLocation(Location);
        Listed("Group.1", Location->Content);
    }
    // The checksums and both cancel flags outlive a test, and a flag left set would make the next
    // download end as cancelled. The registry records go as well, since they lie under
    // HKEY_LOCAL_MACHINE and outlast the process.
    void TearDown() override {
        DeleteRegTree(HKEY_LOCAL_MACHINE, StateKey);
        GlobalDownloadChecksums->Clear();
        GlobalFTPCancel = false;
        GlobalCompressor->Abort = false;
        TEngineTest::TearDown();
    }
    // The build recorded Bytes as the remote file Name.
    static void Listed(const String& name, const String& bytes) {
        GlobalDownloadChecksums->Add({name, static_cast<int64_t>(bytes.size()), SHA256Hex(bytes)});
    }
    // The location logs a request as "Group.1 -> <local file>", so the local name starts 4
    // characters after the arrow's first blank. This is how a test learns the temporary name after
    // a failure, when LocalFile is empty again. A request that was not made throws from at().
    String LocalOf(size_t request) const {
        const String& r = Location->Requests.at(request);
        return r.substr(r.find(" -> ") + 4);
    }
    String StateKey;
    TTestLocation* Location = nullptr;
    TInstallFileGroup* Group = nullptr;
};

TEST_F(Downloads, NoRecordIsWrittenOrReadWithoutAStateKey) {
    TTempDir dir("rec");
    WriteTextFile(dir.File("a.1"), "x");
    GlobalInstallKey.clear();
    Group->SetLocalFile(dir.File("a.1"));
    // A filled string shows that a failed read empties its result and does not just leave it
    // alone.
    String path = "stale";
    EXPECT_FALSE(Group->ReadLocalFile(path));
    EXPECT_EQ(path, "");
    // Joined to an empty key, the record's path would be "\Group", right under the root. Nothing
    // may be written there.
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, "\\Group", "LocalFile"));
    GlobalInstallKey = StateKey;
    Group->SetLocalFile(dir.File("a.1"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, StateKey + "\\Group", "LocalFile"), dir.File("a.1"));
    EXPECT_TRUE(Group->ReadLocalFile(path));
    EXPECT_EQ(path, dir.File("a.1"));
    // Reading a record includes looking for the file it names, so the registry value alone does
    // not make a group count as downloaded.
    DeleteFileA(dir.File("a.1").c_str());
    EXPECT_FALSE(Group->ReadLocalFile(path));  // the file is gone: the record counts for nothing
    EXPECT_FALSE(Group->IsDownloaded());
}

TEST_F(Downloads, ARecordedDownloadIsNotFetchedAgain) {
    TTempDir dir("rec");
    WriteTextFile(dir.File("kept.1"), "x");
    // A kept file is checked like a fresh one, so its content has to be listed. This entry takes
    // the place of the one SetUp made for the same name; without it "x" would be refused and
    // deleted.
    Listed("Group.1", "x");
    GlobalInstallKey = StateKey;
    Group->SetLocalFile(dir.File("kept.1"));
    Group->Download();
    EXPECT_EQ(Group->LocalFile, dir.File("kept.1"));
    EXPECT_TRUE(Location->Requests.empty());
}

TEST_F(Downloads, ACompleteDownloadIsRecordedUnderTheReservedName) {
    GlobalInstallKey = StateKey;
    std::vector<int32_t> totals;
    bool reserved = false;
    Group->OnDataReceived = [&](TObject*, const String&, int32_t, int32_t total, int32_t) {
        // Looked at on the first block alone, before the received bytes have reached the file.
        // LocalFile is already set at this point, so the name is taken before the transfer and no
        // other program can be given it meanwhile.
        if (totals.empty()) reserved = FileExists(Group->LocalFile) && ReadTextFile(Group->LocalFile).empty();
        totals.push_back(total);
    };
    Group->Download();
    ASSERT_EQ(Location->Requests.size(), 1u);
    // rfind from position 0 can match at the start alone, which makes it a test for the prefix.
    EXPECT_EQ(Location->Requests[0].rfind("Group.1 -> ", 0), 0u);
    String local = LocalOf(0);
    // The file was made empty before the transfer, in the temporary directory, as the
    // first volume of an archive.
    EXPECT_TRUE(reserved);
    EXPECT_EQ(ExtractFileExt(local), ".1");
    EXPECT_EQ(LowerCase(ExtractFileName(local)).rfind("bat", 0), 0u);
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too short; in
    // neither case is there a path to compare with.
    ASSERT_TRUE(length > 0 && length < sizeof temp);
    EXPECT_TRUE(SameText(IncludeTrailingBackslash(ExtractFileDir(local)), IncludeTrailingBackslash(String(temp, length))));
    EXPECT_EQ(Group->LocalFile, local);
    EXPECT_EQ(ReadTextFile(local), Location->Content);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, StateKey + "\\Group", "LocalFile"), local);
    // The values are running totals: 6 bytes after the first block and 13 after the second, not 6
    // and 7.
    EXPECT_EQ(totals, (std::vector<int32_t>{6, 13}));
    // The location belongs to no single group, so the handler the download put there is taken off
    // again at the end, after a failure too.
    EXPECT_FALSE(Location->DownloadProgress.Assigned());
    DeleteFileA(local.c_str());
}

TEST_F(Downloads, AFailedOrCancelledDownloadLeavesNothingBehind) {
    GlobalInstallKey = StateKey;
    // One group goes through a failure and then a cancel, so the first must leave it fit for
    // another try. The two end in different exceptions, and callers rely on that to tell a broken
    // transfer from a user who stopped.
    Location->Mode = TTestLocation::tmFailMidway;
    EXPECT_THROW(Group->Download(), EInOutError);
    ASSERT_EQ(Location->Requests.size(), 1u);
    EXPECT_FALSE(FileExists(LocalOf(0)));
    EXPECT_EQ(Group->LocalFile, "");
    EXPECT_FALSE(Location->DownloadProgress.Assigned());
    Location->Mode = TTestLocation::tmCancelMidway;
    EXPECT_THROW(Group->Download(), EKRUserAbort);
    EXPECT_FALSE(FileExists(LocalOf(1)));
    EXPECT_EQ(Group->LocalFile, "");
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, StateKey + "\\Group", "LocalFile"));
}

TEST_F(Downloads, EitherCancelFlagEndsTheDownloadAndLeavesNothingBehind) {
    GlobalInstallKey = StateKey;
    struct Case {
        const char* Label;
        TTestLocation::TMode Mode;
        // Runs inside OnDataReceived, in the middle of the transfer; null where the location's
        // mode does the cancelling.
        std::function<void()> DuringTransfer;
    };
    // In the second and fourth case a transfer error is thrown with a flag already set. The flag
    // outweighs the error: closing the connection is how a cancel takes effect, and the user
    // should not see it reported as a failure.
    const Case cases[] = {
        {"Cancel while receiving", TTestLocation::tmComplete, [] { GlobalCompressor->Abort = true; }},
        {"Cancel that broke the transfer", TTestLocation::tmComplete,
         [] {
             GlobalCompressor->Abort = true;
             throw EInOutError("the connection was closed");
         }},
        {"the FTP client stopped", TTestLocation::tmCancelMidway, nullptr},
        {"the FTP client stopped with an error", TTestLocation::tmComplete,
         [] {
             GlobalFTPCancel = true;
             throw EInOutError("the connection was closed");
         }},
    };
    for (const Case& c : cases) {
        // The flags are not cleared by the download, so each case would otherwise begin already
        // cancelled by the one before.
        GlobalCompressor->Abort = false;
        GlobalFTPCancel = false;
        Location->Requests.clear();
        Location->Mode = c.Mode;
        // The third case sets no handler of its own and would otherwise still run the second
        // one's, which throws.
        Group->OnDataReceived.Clear();
        if (c.DuringTransfer)
            Group->OnDataReceived = [&](TObject*, const String&, int32_t, int32_t, int32_t) { c.DuringTransfer(); };
        EXPECT_THROW(Group->Download(), EKRUserAbort) << c.Label;
        ASSERT_EQ(Location->Requests.size(), 1u) << c.Label;
        EXPECT_FALSE(FileExists(LocalOf(0))) << c.Label;
        EXPECT_EQ(Group->LocalFile, "") << c.Label;
        EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, StateKey + "\\Group", "LocalFile")) << c.Label;
        EXPECT_FALSE(Location->DownloadProgress.Assigned()) << c.Label;
    }
}

// Downloaded code is never used unchecked: an archive that is not the one the build
// recorded, fresh or kept from an earlier run, is deleted and ends the run.
TEST_F(Downloads, AnArchiveThatIsNotTheBuildsIsDeleted) {
    GlobalInstallKey = StateKey;
    TTempDir dir("rec");
    struct TCase {
        const char* Label;
        String Recorded;  // a download of an earlier run with these bytes; none when empty
        bool Listed;
        const char* Message;
    } cases[] = {
        {"a download that changed", "", true, "is not the one this installation was made with"},
        {"a download the build did not make", "", false, "is not among the files this installation was made with"},
        {"a kept download that changed", "tampered", true, "is not the one this installation was made with"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // SetUp listed the location's real content, which would let the first case pass its check
        // and spoil the second, where the name has to be unknown.
        GlobalDownloadChecksums->Clear();
        if (c.Listed) Listed("Group.1", "the build's archive");
        Location->Requests.clear();
        // Together with deleting the record below, this makes the group forget the previous case,
        // as if the program had been started anew.
        Group->LocalFile.clear();
        String kept = dir.File("kept.1");
        DeleteRegTree(HKEY_LOCAL_MACHINE, StateKey);
        if (!c.Recorded.empty()) {
            WriteTextFile(kept, c.Recorded);
            // Writes the record a previous run would have left, so Download() finds this file and
            // does not ask the location.
            Group->SetLocalFile(kept);
        }
        try {
            Group->Download();
            ADD_FAILURE() << "a changed archive was taken";
        } catch (const IENetInstallLocation& e) {
            // The site is the host, a slash and the directory, which is empty here; hence the
            // slash followed directly by a blank.
            EXPECT_EQ(e.Message(), "The file Group.1 from the FTP site 127.0.0.1/ " + String(c.Message) +
                                       ". It has been deleted");
        }
        String file = c.Recorded.empty() ? LocalOf(0) : kept;
        EXPECT_FALSE(FileExists(file));
        // A kept file that fails its check is not fetched again within the same call: no request
        // is made, and the run ends with the error.
        EXPECT_EQ(Location->Requests.size(), c.Recorded.empty() ? 1u : 0u);
        EXPECT_EQ(Group->LocalFile, "");
        EXPECT_FALSE(Group->IsDownloaded());
    }
}

TEST_F(Downloads, EitherFlagMeansTheRunWasCancelled) {
    const struct {
        bool Compressor, FTP, Cancelled;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        GlobalCompressor->Abort = c.Compressor;
        GlobalFTPCancel = c.FTP;
        EXPECT_EQ(RunCancelled(), c.Cancelled) << c.Compressor << c.FTP;
    }
}

TEST_F(Downloads, LoginInformationMustBeFilledIn) {
    // Blanks alone count as not filled in, so an emptied edit field gives this message and not a
    // failed connection.
    Location->LoginInformation()->Hostname = "  ";
    try {
        Group->Download();
        ADD_FAILURE();
    } catch (const IEFileRelated& e) {
        EXPECT_EQ(e.Message(),
                  "Group could not install itself because the TNetLocation component's properties, in the "
                  "NetLocation property, have not been filled in");
    }
    // Without a location of its own the group falls back on the global one, which is not filled in
    // here either. The message then points to the TInstall component, where the user has to put it
    // right.
    Group->SetNetLocation(nullptr);
    try {
        Group->Download();
        ADD_FAILURE();
    } catch (const IEFileRelated& e) {
        EXPECT_EQ(e.Message(),
                  "Group could not install itself because the LoginInformation property of the TInstall component "
                  "has not been properly filled in");
    }
    // Both refusals come before the transfer starts, so no file has to be cleaned up after them.
    EXPECT_TRUE(Location->Requests.empty());
}

}  // namespace
