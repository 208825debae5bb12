/*
 * Runs an event engine through a small tree: a top group containing a second group, which contains
 * one file, with a recording dialog under each group. Tests either send component calls directly
 * or feed information events into a container, which turns them into handler calls and dialog
 * calls and then hands them to its parent. Both groups and the dialogs write to one shared log, so
 * the order of its entries shows the path taken. Tests clear that log just before the step they
 * measure, and set sizes and byte counts by hand because no real operation runs.
 */
#include "EngineTestSupport.h"
#include "routines_ComponentErrors.h"

namespace {

// A file group that records every information event reaching it and can be put into
// an operation's state without running one.
class TActiveGroup : public TInstallFileGroup {
    DECLARE_CLASS(TActiveGroup, TInstallFileGroup)
public:
    // Borrowed, not owned. While it is null the group behaves normally but records nothing, as the
    // groups created inside the first test do.
    std::vector<String>* Log = nullptr;
    void Activate() { FState = fcsInstall; }
    void SetStateValue(TFileContainerState value) { FState = value; }
    // The entry is written before the inherited handling runs, so an event that is dropped or
    // raises an exception still leaves one line for this group. The tests on inactive groups and
    // wrong parameters rely on that.
    void DoInformationEventControl(TInstallContainer* sender, int code, TObject* po) override {
        if (Log) Log->push_back(Name() + " got " + IntToStr(code) + " from " + sender->Name());
        inherited::DoInformationEventControl(sender, code, po);
    }
};
IMPLEMENT_COMPONENT(TActiveGroup, TInstallFileGroup, nullptr)

class CallsAndEvents : public TEngineTest {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        Top = Make<TActiveGroup>("Top");
        Group = Make<TActiveGroup>("Group", Top);
        File = Make<TInstallFile>("File", Group);
        File->SetFileName("data.bin");
        // The skipped-file test relies on this size: 400 is half of the 800 bytes it gives the
        // group.
        File->FileSize = 400;
        // One vector for both groups lets a test check the order between containers as well as
        // within one.
        Top->Log = Group->Log = &Log;
        // A container whose state is fcsNone stops events, so both groups must be put into an
        // operation before a report can climb from the file to Top.
        Top->Activate();
        Group->Activate();
        TopDialog = Dialog("TopDlg", Top);
        GroupDialog = Dialog("GroupDlg", Group);
    }
    TActiveGroup* Top = nullptr;
    TActiveGroup* Group = nullptr;
    TInstallFile* File = nullptr;
    TRecordingDialog* TopDialog = nullptr;
    TRecordingDialog* GroupDialog = nullptr;
};

// ---- component calls ------------------------------------------------------------------------------

TEST_F(CallsAndEvents, ACallReachesOnlyTheSendersOwnDialogsInListOrder) {
    auto* second = Dialog("Second", Top);
    // Order decides who is called first, not creation: the later dialog moves ahead. GroupDlg
    // belongs to the nested group and must not appear in the result.
    second->SetOrder(0);  // now before TopDlg
    Log.clear();
    Top->SendComponentCall(Top, ccLicense, nullptr);
    EXPECT_EQ(Log, (std::vector<String>{"Second:-981", "TopDlg:-981"}));
    Log.clear();
    // Top's only dialogs are its helpers' helpers: nothing reaches them.
    auto* lonely = Make<TActiveGroup>("Lonely");
    Make<TActiveGroup>("Inner", lonely);
    // The cast relies on Inner being the first and only helper of lonely at this point.
    Dialog("InnerDlg", static_cast<TInstallContainer*>(lonely->GetHelper(0)));
    Log.clear();
    lonely->SendComponentCall(lonely, ccWelcome, nullptr);
    EXPECT_TRUE(Log.empty());
}

TEST_F(CallsAndEvents, StatusMessagesCarryTheirText) {
    String seen;
    TopDialog->OnCallHook = [&](TInstallContainer*, int code, TObject* po) {
        // The text is copied during the call, so the check below does not depend on how long the
        // parameter object lives.
        if (code == ccPushStatusMessage) seen = dynamic_cast<TMessageParameter*>(po)->Text;
        // Appending rather than assigning proves the order too: the pop has to come after the
        // push, and it must carry no object.
        if (code == ccPopStatusMessage) seen += po ? " with object" : " popped";
    };
    Top->PushStatusMessage("Reading the file list");
    Top->PopStatusMessage();
    EXPECT_EQ(seen, "Reading the file list popped");
}

TEST_F(CallsAndEvents, GrabCallHandsEveryCallToItsEvent) {
    auto* grab = Make<TGrabCall>("Grab", Top);
    EXPECT_FALSE(grab->Processable);
    EXPECT_EQ(grab->RegisteredType(), rtDialog);
    EXPECT_NO_THROW(Top->SendComponentCall(Top, ccStartInstall, nullptr));  // no handler: nothing happens
    std::vector<String> seen;
    // Any object would do here; the handler compares addresses to show that the same pointer
    // arrives.
    TObject* marker = Top;
    grab->OnCall = [&](TInstallContainer* sender, int code, TObject* po) {
        seen.push_back(sender->Name() + " " + IntToStr(code) + (po == marker ? " po" : ""));
    };
    Top->SendComponentCall(Top, ccStartInstall, marker);
    EXPECT_EQ(seen, (std::vector<String>{"Top -986 po"}));
}

// ---- information events ------------------------------------------------------------------------------

TEST_F(CallsAndEvents, StatusReportsAreMeasuredAgainstEachContainersTotals) {
    // The two groups get different totals and starting points so that a percentage computed from
    // the wrong container's numbers would show up.
    Group->InstallSize = 1000;
    Group->BytesDone = 200;
    Top->InstallSize = 4000;
    Top->BytesDone = 1000;
    std::vector<String> seen;
    Group->OnStatus = [&](TCustomInstallFile* f, int file, int total) {
        seen.push_back("group " + f->Name() + " " + IntToStr(file) + " " + IntToStr(total));
    };
    Top->OnStatus = [&](TCustomInstallFile*, int file, int total) {
        seen.push_back("top " + IntToStr(file) + " " + IntToStr(total));
    };
    std::vector<int64_t> totals;
    // Reads the total while the call is running, since the list carries one parameter object that
    // is reported on at both levels: 200 + 100 = 300 at the group, then 1000 + 100 = 1100 at the
    // top.
    auto record = [&](TInstallContainer*, int code, TObject* po) {
        if (code == ccFileStatus) totals.push_back(dynamic_cast<TFileStatusParameter*>(po)->TotalBytesDone);
    };
    GroupDialog->OnCallHook = record;
    TopDialog->OnCallHook = record;
    TOwned<TFileStatusParameter> p(new TFileStatusParameter());
    p->FileBytesDone = 100;
    p->FilePercentDone = 25;
    TList list;
    // Status events expect the file first and the status object second; the wrong-parameter test
    // below shows what happens otherwise.
    list.Add(File);
    list.Add(p.get());
    Group->DoInformationEventControl(File, ieInstallStatus, &list);
    // 300 of 1000 for the group; 1100 of 4000 (27.5, halves to even) for the top.
    EXPECT_EQ(seen, (std::vector<String>{"group File 25 30", "top 25 28"}));
    EXPECT_EQ(totals, (std::vector<int64_t>{300, 1100}));
    // A report in mid-file counts its 100 bytes for the percentage only. Storing them would count
    // them again with the next report.
    EXPECT_EQ(Group->BytesDone, 200);
    // The report that ends a member adds its size.
    p->Stats.Finished = true;
    p->Stats.UncompressedSize = 400;
    Group->DoInformationEventControl(File, ieInstallStatus, &list);
    EXPECT_EQ(Group->BytesDone, 600);
    EXPECT_EQ(Top->BytesDone, 1400);
}

TEST_F(CallsAndEvents, TotalsBeyondFourGigabytesKeepTheirPercentages) {
    Group->InstallSize = 6'000'000'000;
    // Chosen so that the 1000 bytes of the report land on round shares: 3,000,000,000 of
    // 6,000,000,000 is 50 percent, and 9,000,000,000 of 12,000,000,000 is 75. These values do not
    // fit in 32 bits.
    Group->BytesDone = 2'999'999'000;
    Top->InstallSize = 12'000'000'000;
    Top->BytesDone = 8'999'999'000;
    std::vector<int> totals;
    Group->OnStatus = [&](TCustomInstallFile*, int, int total) { totals.push_back(total); };
    Top->OnStatus = [&](TCustomInstallFile*, int, int total) { totals.push_back(total); };
    TOwned<TFileStatusParameter> p(new TFileStatusParameter());
    p->FileBytesDone = 1000;
    p->Stats.Finished = true;
    // Differs from FileBytesDone on purpose. The percentage comes from the stored count plus
    // FileBytesDone, before this size is added; using the size instead would give the group 83
    // rather than 50.
    p->Stats.UncompressedSize = 2'000'000'000;
    TList list;
    list.Add(File);
    list.Add(p.get());
    Group->DoInformationEventControl(File, ieInstallStatus, &list);
    EXPECT_EQ(totals, (std::vector<int>{50, 75}));
    EXPECT_EQ(Group->BytesDone, 4'999'999'000);
    EXPECT_EQ(Top->BytesDone, 10'999'999'000);
}

TEST_F(CallsAndEvents, PercentagesOfAnEmptyOrOverfullOperationStayInRange) {
    // A total of zero must yield 0 percent instead of a division by zero.
    Group->InstallSize = 0;
    Top->InstallSize = 100;
    Top->BytesDone = 5000;  // more than the whole: held at 100
    std::vector<int> totals;
    Group->OnStatus = [&](TCustomInstallFile*, int, int total) { totals.push_back(total); };
    Top->OnStatus = [&](TCustomInstallFile*, int, int total) { totals.push_back(total); };
    TOwned<TFileStatusParameter> p(new TFileStatusParameter());
    p->FileBytesDone = 50;
    TList list;
    list.Add(File);
    list.Add(p.get());
    Group->DoInformationEventControl(File, ieInstallStatus, &list);
    EXPECT_EQ(totals, (std::vector<int>{0, 100}));
}

TEST_F(CallsAndEvents, ASkippedFileCountsAsDoneAtOnce) {
    Group->InstallSize = 800;
    std::vector<String> seen;
    Group->OnStatus = [&](TCustomInstallFile*, int file, int total) {
        seen.push_back(IntToStr(file) + " " + IntToStr(total));
    };
    // Here the file itself is the parameter, not a list. Its 400 bytes are added at once, giving
    // 50 percent of 800; the completion event adds another 400 and reaches 100. Both report the
    // file's own share as 100.
    Group->DoInformationEventControl(File, ieSkipped, File);
    Group->DoInformationEventControl(File, ieFileComplete, File);
    EXPECT_EQ(seen, (std::vector<String>{"100 50", "100 100"}));
    EXPECT_EQ(Group->BytesDone, 800);
}

TEST_F(CallsAndEvents, EventsTravelUpOnlyThroughActiveFileContainers) {
    Log.clear();
    Group->DoInformationEventControl(File, 1999, nullptr);  // unknown: no effect, passed on
    // Each level sees its direct child as the sender, so Top hears from Group and not from File.
    EXPECT_EQ(Log, (std::vector<String>{"Group got 1999 from File", "Top got 1999 from Group"}));
    Log.clear();
    // Top stays active, so its absence from the log below is due to Group's state alone.
    Group->SetStateValue(fcsNone);
    // A wrong parameter object raises nothing where the state is fcsNone, and the
    // event goes no further.
    EXPECT_NO_THROW(Group->DoInformationEventControl(File, ieSkipped, nullptr));
    EXPECT_EQ(Log, (std::vector<String>{"Group got 1016 from File"}));
}

TEST_F(CallsAndEvents, NewDiskRequestsAreAnsweredThroughTheParameter) {
    // The path arrives by reference, and what the handler writes there becomes the answer in the
    // disk parameter.
    Group->OnNewDisk = [](TCustomInstallFile*, int disk, String& path) { path = "B:\\disk" + IntToStr(disk); };
    TList* seenList = nullptr;
    GroupDialog->OnCallHook = [&](TInstallContainer*, int code, TObject* po) {
        if (code == ccNewDisk) seenList = dynamic_cast<TList*>(po);
    };
    TOwned<TDiskParameter> disk(new TDiskParameter());
    disk->NewDisk = 3;
    disk->Path = "A:";
    TList list;
    list.Add(File);
    list.Add(disk.get());
    Group->DoInformationEventControl(File, ieNewDisk, &list);
    EXPECT_EQ(disk->Path, "B:\\disk3");
    EXPECT_TRUE(disk->Answered);
    EXPECT_EQ(File->Tag(), 0);
    // The dialog receives the very list that was sent, so it can reach both the file and the disk
    // request.
    EXPECT_EQ(seenList, &list);
    // Without a handler the request stays unanswered.
    TOwned<TDiskParameter> other(new TDiskParameter());
    other->Path = "A:";
    // Replaces only the disk request; the file must stay at index 0. The event goes straight to
    // Top because Group has a handler that would answer it.
    list.SetItem(1, other.get());
    Top->DoInformationEventControl(File, ieNewDisk, &list);
    EXPECT_FALSE(other->Answered);
    EXPECT_EQ(other->Path, "A:");
}

TEST_F(CallsAndEvents, ReplacingAndDownloadReportsBecomeEventsAndCalls) {
    std::vector<String> seen;
    Group->OnReplacing = [&](TCustomInstallFile* f) { seen.push_back("replacing " + f->Name()); };
    Group->OnDataReceived = [&](TObject* sender, const String& name, int32_t bytes, int32_t total, int32_t size) {
        // The sender is the container raising the event, here Group, although the report came from
        // File. That makes the cast to a component valid.
        seen.push_back(static_cast<TComponent*>(sender)->Name() + " " + name + " " + IntToStr(bytes) + " " +
                       IntToStr(total) + " " + IntToStr(size));
    };
    Group->DoInformationEventControl(File, ieReplacing, File);
    TOwned<TDownloadStatusParameter> d(new TDownloadStatusParameter());
    d->FileName = "x.1";
    d->Bytes = 10;
    d->TotalBytes = 30;
    d->FileSize = 60;
    Group->DoInformationEventControl(File, ieDownloadStatus, d.get());
    EXPECT_EQ(seen, (std::vector<String>{"replacing File", "Group x.1 10 30 60"}));
    EXPECT_EQ(GroupDialog->Codes, (std::vector<int>{ccReplacing, ccDownloadStatus}));
    EXPECT_EQ(TopDialog->Codes, (std::vector<int>{ccReplacing, ccDownloadStatus}));  // passed on, handled again
}

TEST_F(CallsAndEvents, DownloadProgressOfAFileReachesItsDialogsAndContainers) {
    auto* fileDialog = Dialog("FileDlg", File);
    // Starts outside the range of a percentage, so a call that never arrives cannot pass for a
    // result.
    int percent = -1;
    fileDialog->OnCallHook = [&](TInstallContainer*, int code, TObject* po) {
        if (code == ccDownloadStatus) percent = dynamic_cast<TDownloadStatusParameter*>(po)->Percent;
    };
    std::vector<String> seen;
    File->OnDataReceived = [&](TObject* sender, const String&, int32_t, int32_t total, int32_t) {
        seen.push_back(static_cast<TComponent*>(sender)->Name() + " " + IntToStr(total));
    };
    Log.clear();
    // 25 of 200 bytes is 12.5 percent. The null sender does not reach the handler, which gets File
    // instead.
    File->DataReceived(nullptr, "data.1", 5, 25, 200);
    EXPECT_EQ(percent, 12);  // 12.5 halves to even
    EXPECT_EQ(seen, (std::vector<String>{"File 25"}));
    // Each level tells its own dialogs before the event moves up to the next container.
    EXPECT_EQ(Log, (std::vector<String>{"FileDlg:-988", "Group got 1014 from File", "GroupDlg:-988",
                                        "Top got 1014 from Group", "TopDlg:-988"}));
    File->DataReceived(nullptr, "data.1", 5, 25, 0);
    EXPECT_EQ(percent, 0);  // unknown size
}

TEST_F(CallsAndEvents, WrongParameterObjectsAreReported) {
    TOwned<TFileStatusParameter> status(new TFileStatusParameter());
    TOwned<TDiskParameter> disk(new TDiskParameter());
    // Apart from the short one, each list has exactly one wrong entry, so the message shows which
    // position was checked and rejected.
    TList shortList, badFirst, badSecond, badDisk1, badDisk2;
    shortList.Add(File);
    badFirst.Add(Group);
    badFirst.Add(status.get());
    badSecond.Add(File);
    badSecond.Add(disk.get());
    badDisk1.Add(Group);
    badDisk1.Add(disk.get());
    badDisk2.Add(File);
    badDisk2.Add(status.get());
    struct Case {
        int Code;
        TObject* Po;
        String Message;
    };
    // Messages are compared character for character, spelling included, so changing an engine text
    // means changing its row here. Group must be active for these checks, since an fcsNone
    // container ignores bad parameters.
    const Case cases[] = {
        {ieReplacing, nullptr, "Group got a nil PO parameter"},
        {ieReplacing, Group, "DoInformationEventControl parameter is not TInstallFile"},
        {ieInstallStatus, File, "DoInformationEventControl--PO is not a TList object"},
        {ieCopyStatus, &shortList, "DoInformationEventControl--Not engouh parameters for status event"},
        {ieCompressStatus, &badFirst, "DoInformationEventControl says bad first parameter"},
        {ieInstallStatus, &badSecond, "DoInformationEventControl says bad second parameter"},
        {ieNewDisk, &badDisk1, "DoInformationEventControl says bad 1 parameter"},
        {ieNewDisk, &badDisk2, "DoInformationEventControl says bad 2 parameter"},
        {ieDownloadStatus, File, "The PO object passed to Group is not a TDownloadStatusParameter object"},
        {ieSkipped, Group, "DoInformationEventControl says bad first parameter"},
    };
    for (const Case& c : cases) {
        Log.clear();
        try {
            Group->DoInformationEventControl(File, c.Code, c.Po);
            // Reached only if nothing was raised. Exceptions of an unrelated type are not caught
            // here and fail the test as well.
            ADD_FAILURE() << c.Message;
        } catch (const IEFileContainer& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // The single entry is Group's own, written before the check raised; neither Top nor a
        // dialog may have been told.
        EXPECT_EQ(Log.size(), 1u) << "not passed on: " << c.Message;
    }
}

}  // namespace
