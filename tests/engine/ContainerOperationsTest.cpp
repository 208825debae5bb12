#include "EngineTestSupport.h"
#include "routines_ComponentErrors.h"

#include <map>

namespace {

// An install file that records the archive settings it is compressed with.
class TCompressRecorder : public TInstallFile {
    DECLARE_CLASS(TCompressRecorder, TInstallFile)
public:
    struct TSeen {
        bool Include;
        TlzhCommand Command;
        TPathSpecifiers Type;
        String Archive;
    };
    std::map<String, TSeen>* Seen = nullptr;
    std::vector<String>* Order = nullptr;  // the steps of every component, in order
    void Compress() override {
        (*Seen)[Name()] = TSeen{Include(), AddToArchive, ArchiveFileType(), ArchiveFile()};
    }
    void Copy() override {
        (*Seen)[Name()] = TSeen{Include(), AddToArchive, ArchiveFileType(), "copied"};
        if (Order) Order->push_back(Name());
    }
};
IMPLEMENT_COMPONENT(TCompressRecorder, TInstallFile, nullptr)

class ContainerOperations : public TInstallRunTest {
protected:
    // Writes a one-byte source file and adds a recorder for it to Group. Dots become underscores,
    // so plain.txt is recorded under the component name R_plain_txt, which is also the stem of its
    // own archive's name.
    TCompressRecorder* Recorder(const String& name, bool net) {
        Source(name, "x");
        auto* file = Make<TCompressRecorder>("R_" + StringReplaceAll(name, ".", "_"), Group);
        file->SetIncludeFromDir(SourceDir->Path());
        file->SetFileName(name);
        file->SetNet(net);
        file->Seen = &Seen;
        return file;
    }
    std::map<String, TCompressRecorder::TSeen> Seen;
};

TEST_F(ContainerOperations, CompressChoosesEachChildsArchiveAndGivesItsSettingsBack) {
    GlobalNetLocation->LoginInformation()->Hostname = "ftp.example.com";
    auto* own = Make<TTestLocation>("Own");
    own->LoginInformation()->Hostname = "own.host";
    own->LoginInformation()->Directory = "d";
    auto* plain = Recorder("plain.txt", false);
    auto* netOwn = Recorder("netown.txt", true);
    netOwn->SetNetLocation(own);
    auto* netShared = Recorder("netshared.txt", true);
    auto* netVersioned = Recorder("netver.txt", true);
    netVersioned->OverwriteMode = owVersion;  // an archive of its own
    auto* excluded = Recorder("excluded.txt", false);
    excluded->SetInclude(false);
    auto* fromSource = Recorder("fromsource.txt", false);
    fromSource->SetArchiveFileType(ddInstallSourceDir);
    fromSource->SetArchiveFile("\\extra.1");

    // With this option the excluded child is compressed too. Its recorder sees Include as true
    // during the call, and the check further down finds it false again.
    Group->Compress(TCompressOptions{coCompressExcluded});

    String archiveDir = SourceDir->Path();
    EXPECT_EQ(Group->LocalFile, archiveDir + "\\ftp.example.com\\FTP\\Group.1");
    // The lookup throws for a name that is absent, so each use also proves that the child was
    // compressed.
    auto seen = [&](TCompressRecorder* f) { return Seen.at(f->Name()); };
    EXPECT_EQ(seen(plain).Type, ddContainerArchiveFile);
    // A location of its own gives the file an archive of its own: source directory, host,
    // directory, then component name, here own.host\d\R_netown_txt.1. Nothing else goes into it,
    // hence the overwrite command.
    EXPECT_EQ(seen(netOwn).Type, ddAbsolute);
    EXPECT_EQ(seen(netOwn).Command, lzcOverwrite);
    EXPECT_EQ(seen(netOwn).Archive, archiveDir + "\\own.host\\d\\R_netown_txt.1");
    EXPECT_EQ(netOwn->NetHostName, "own.host");
    // This file shares the group's archive with others, so it may only be added; overwriting would
    // lose what is already there.
    EXPECT_EQ(seen(netShared).Command, lzcOnlyAdd);
    EXPECT_EQ(seen(netShared).Archive, Group->LocalFile);
    EXPECT_EQ(netShared->NetHostName, "ftp.example.com");
    // The host is the shared one, but the archive is named after the file instead of the group.
    EXPECT_EQ(seen(netVersioned).Archive, archiveDir + "\\ftp.example.com\\FTP\\R_netver_txt.1");
    EXPECT_TRUE(seen(excluded).Include);
    // The path relative to the source directory is resolved for the call: \extra.1 becomes the
    // source directory plus \extra.1, and the type becomes absolute to match.
    EXPECT_EQ(seen(fromSource).Archive, archiveDir + "\\extra.1");
    EXPECT_EQ(seen(fromSource).Type, ddAbsolute);
    // Afterwards every child has its own settings again; the build's notes stay.
    EXPECT_FALSE(excluded->Include());
    EXPECT_EQ(netOwn->ArchiveFileType(), ddContainerArchiveFile);
    EXPECT_EQ(fromSource->ArchiveFileType(), ddInstallSourceDir);
    EXPECT_EQ(fromSource->ArchiveFile(), "\\extra.1");
    EXPECT_EQ(netShared->AddToArchive, lzcOverwrite);
    EXPECT_TRUE(netShared->NetCompressed);
    EXPECT_FALSE(plain->NetCompressed);
    EXPECT_EQ(Group->State(), fcsNone);
}

TEST_F(ContainerOperations, CompressOptionsThatExcludeEachOtherAndTheContainersOwnArchive) {
    auto* file = Recorder("a.txt", true);
    try {
        Group->Compress(TCompressOptions{coForceNetFilesLocal, coForceFilesNet});
        ADD_FAILURE();
    } catch (const IEFileContainer& e) {
        EXPECT_EQ(e.Message(), "Cannot pass both coForceNetFilesLocal and coForceFilesNet to Compress");
    }
    // The file names an archive elsewhere, which coUseContainerArchive overrides for the call. Its
    // own path must still be there afterwards.
    file->SetArchiveFileType(ddAbsolute);
    file->SetArchiveFile("C:\\elsewhere\\a.1");
    Group->Compress(TCompressOptions{coUseContainerArchive, coForceNetFilesLocal});
    EXPECT_EQ(Seen.at(file->Name()).Type, ddContainerArchiveFile);
    EXPECT_EQ(Seen.at(file->Name()).Command, lzcOnlyAdd);
    EXPECT_EQ(file->ArchiveFile(), "C:\\elsewhere\\a.1");
    EXPECT_TRUE(Seen.count(file->Name()));
    // Without this the entry of the previous run would hide whether the excluded group compressed
    // anything.
    Seen.clear();
    Group->SetInclude(false);
    Group->Compress(TCompressOptions{});
    EXPECT_TRUE(Seen.empty());  // an excluded group compresses nothing
}

// Appending moves an absolute archive path of a child under the container's archive
// directory; a UNC or relative path has no place there and is refused.
TEST_F(ContainerOperations, AppendingMovesAbsoluteArchivePathsAndRefusesOthers) {
    auto* file = Recorder("a.txt", false);
    file->SetArchiveFileType(ddAbsolute);
    file->SetArchiveFile("C:\\elsewhere\\a.1");
    Group->Compress(TCompressOptions{coAppendToArchive, coForceNetFilesLocal});
    EXPECT_EQ(Seen.at(file->Name()).Archive, SourceDir->Path() + "\\elsewhere\\a.1");
    EXPECT_EQ(Seen.at(file->Name()).Command, lzcOverwrite);
    for (const String& path : {String("\\\\server\\share\\a.1"), String("archives\\a.1"), String("\\a.1"),
                               String("C:a.1")}) {
        SCOPED_TRACE(path);
        Seen.clear();
        file->SetArchiveFile(path);
        try {
            Group->Compress(TCompressOptions{coAppendToArchive, coForceNetFilesLocal});
            ADD_FAILURE();
        } catch (const IEFileContainer& e) {
            EXPECT_EQ(e.Message(), "The archive " + path + " of " + file->Name() +
                                       " cannot be put under the build directory: only a path that begins with a "
                                       "drive letter and a backslash can");
        }
        EXPECT_TRUE(Seen.empty());
        EXPECT_EQ(file->ArchiveFile(), path);
    }
}

TEST_F(ContainerOperations, CopyTakesTheFilesFirstAndStepsDoneAreSent) {
    std::vector<String> order;
    auto* sub = Make<TInstallFileGroup>("Sub", Group);
    sub->OnBeforeProcess = [&order](TInstallContainer* c) { order.push_back(c->Name()); };
    Source("insub.txt", "x");
    auto* inSub = Make<TCompressRecorder>("InSub", sub);
    inSub->SetIncludeFromDir(SourceDir->Path());
    inSub->SetFileName("insub.txt");
    inSub->Seen = &Seen;
    inSub->Order = &order;
    Recorder("a.txt", false)->Order = &order;
    // The sub-group comes first among the helpers, yet is copied after the files.
    ASSERT_EQ(Group->GetHelper(0), sub);
    auto* dialog = Dialog("Dlg", Group);
    Group->SetState(fcsCopy);
    EXPECT_EQ(order, (std::vector<String>{"R_a_txt", "Sub", "InSub"}));
    EXPECT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen.at("R_a_txt").Archive, "copied");
    EXPECT_EQ(Seen.at("InSub").Archive, "copied");
    EXPECT_EQ(dialog->Codes.back(), ccStepDone);
    EXPECT_EQ(Group->State(), fcsNone);
}

TEST_F(ContainerOperations, SizesDownloadsAndMissingFiles) {
    auto* a = Recorder("a.txt", true);
    auto* b = Recorder("b.txt", false);
    auto* sub = Make<TInstallFileGroup>("Sub", Group);
    auto* c = Make<TInstallFile>("C", sub);
    a->FileSize = 2000000000;
    b->FileSize = 2000000000;  // the sum needs more than 32 bits
    c->FileSize = 5;
    c->CompressedSize = 3;
    b->CompressedSize = 7;
    // Meant for a full installation while the current type is compact, so b is not chosen. Its
    // 2000000000 bytes count only when the argument is true: 4000000005 with it, 2000000005
    // without.
    b->SetInstallTypes({itFull});
    b->SetCurrentInstallType(itCompact);
    EXPECT_EQ(Group->GetInstallSize(true), 4000000005LL);
    EXPECT_EQ(Group->GetInstallSize(false), 2000000005LL);
    // 7 for b and 3 for C in the sub-group; the argument true again counts the unchosen b.
    EXPECT_EQ(Group->GetCompressedSize(true), 10);
    EXPECT_FALSE(Group->NeedsDownload());  // a traditional distribution downloads nothing
    EXPECT_TRUE(Group->HasNetFiles());
    EXPECT_EQ(Group->FindFileBySource(UpperCase(SourceDir->File("b.txt"))), b);
    EXPECT_EQ(Group->FindFileBySource(SourceDir->File("none.txt")), nullptr);
    try {
        Group->GetLocalArchive();
        ADD_FAILURE();
    } catch (const IEFileContainer& e) {
        EXPECT_EQ(e.Message(),
                  "Group has not yet downloaded the archive file and therefore cannot retrieve the path of the "
                  "archive file");
    }
    // Downloaded in this run but without a record (no state key): the file itself counts.
    Group->LocalFile = SourceDir->File("b.txt");
    EXPECT_EQ(Group->GetLocalArchive(), SourceDir->File("b.txt"));
    Group->LocalFile = SourceDir->File("gone.1");
    EXPECT_THROW(Group->GetLocalArchive(), IEFileContainer);
    Group->LocalFile.clear();
    // With its source file deleted, a is the one that counts as missing, which leaves b as the
    // first install file.
    DeleteFileA(SourceDir->File("a.txt").c_str());
    Group->RemoveMissingFiles();
    EXPECT_EQ(Group->InstallFileCount(), 1);
    EXPECT_EQ(Group->GetInstallFile(0), b);
    Group->ClearFiles();
    EXPECT_EQ(Group->HelperCount(), 1);  // the sub-group stays
}

TEST_F(ContainerOperations, StatusOfEveryFileIsMeasuredAgainstItsGroupAndTheWholeInstallation) {
    // The sizes are chosen for round shares: 1000 of 4000 bytes is 25 percent, 3000 of 4000 is 75.
    Source("one.txt", String(1000, 'a'));
    Source("three.txt", String(3000, 'b'));
    BuildArchive();
    auto* second = Make<TInstallFileGroup>("Second", Install);
    second->SetDestDirType(ddAbsolute);
    second->SetDestDir(DestDir->Path() + "\\second");
    auto* one = File("one.txt");
    auto* three = Make<TInstallFile>("Three", second);
    three->SetIncludeFromDir(SourceDir->Path());
    three->SetFileName("three.txt");
    std::vector<String> finished;
    auto record = [&](const String& who) {
        // The name is captured by value because the hook outlives this call. The code is tested
        // before p is used, since other calls may carry a different parameter or none, and the
        // cast then gives null.
        return [&finished, who](TInstallContainer*, int code, TObject* po) {
            auto* p = dynamic_cast<TFileStatusParameter*>(po);
            if (code == ccFileStatus && p->Stats.Finished)
                finished.push_back(who + " " + p->FileName + " " + IntToStr(p->TotalPercentDone));
        };
    };
    Dialog("OneDlg", one)->OnCallHook = record("file");
    Dialog("ThreeDlg", three)->OnCallHook = record("file");
    Dialog("GroupDlg", Group)->OnCallHook = record("group");
    Dialog("SecondDlg", second)->OnCallHook = record("second");
    Dialog("InstallDlg", Install)->OnCallHook = record("install");
    // The qualified name runs this class's Process even where a derived class overrides it.
    Install->TFileContainer::Process();
    // The file's own dialogs see the archive's totals, each container its own.
    EXPECT_EQ(finished, (std::vector<String>{"file one.txt 25", "group one.txt 100", "install one.txt 25",
                                             "file three.txt 75", "second three.txt 100",
                                             "install three.txt 100"}));
    EXPECT_EQ(ReadTextFile(DestDir->File("second\\three.txt")), String(3000, 'b'));
}

}  // namespace
