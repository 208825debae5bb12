#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// While it lives, this program's calls of DdeClientTransaction pass through a
// recorder of their transaction types and data formats: its entry in the program's
// import table points to the recorder.
class TTransactionRecorder {
public:
    using TTransaction = HDDEDATA(WINAPI*)(LPBYTE, DWORD, HCONV, HSZ, UINT, UINT, DWORD, LPDWORD);
    struct TCall {
        UINT Type, Format;
    };

    TTransactionRecorder() {
        FOriginal = reinterpret_cast<TTransaction>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "DdeClientTransaction")));
        FSlot = ImportSlot(reinterpret_cast<void*>(FOriginal));
        if (!FSlot) throw Exception("DdeClientTransaction is not imported");
        Calls().clear();
        Original() = FOriginal;
        Patch(reinterpret_cast<void*>(&Record));
    }
    ~TTransactionRecorder() { Patch(reinterpret_cast<void*>(FOriginal)); }
    TTransactionRecorder(const TTransactionRecorder&) = delete;
    TTransactionRecorder& operator=(const TTransactionRecorder&) = delete;

    static std::vector<TCall>& Calls() {
        static std::vector<TCall> calls;
        return calls;
    }

private:
    TTransaction FOriginal = nullptr;
    void** FSlot = nullptr;

    static TTransaction& Original() {
        static TTransaction original = nullptr;
        return original;
    }
    static HDDEDATA WINAPI Record(LPBYTE data, DWORD size, HCONV conv, HSZ item, UINT format, UINT type,
                                  DWORD timeout, LPDWORD result) {
        Calls().push_back({type, format});
        return Original()(data, size, conv, item, format, type, timeout, result);
    }
    static void** ImportSlot(void* function) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d)
            for (auto* t = reinterpret_cast<void**>(base + d->FirstThunk); *t; ++t)
                if (*t == function) return t;
        return nullptr;
    }
    void Patch(void* function) {
        DWORD old = 0;
        if (!VirtualProtect(FSlot, sizeof *FSlot, PAGE_READWRITE, &old)) RaiseLastWin32Error("VirtualProtect");
        *FSlot = function;
        VirtualProtect(FSlot, sizeof *FSlot, old, &old);
    }
};

class ProgramManager : public ::testing::Test {
protected:
    // The server must exist first, since the client is obtained from it; TearDown goes the other
    // way round, so the client never outlives its server.
    void SetUp() override { Server = std::make_unique<TProgmanServer>(); PM = Server->Client(); }
    void TearDown() override {
        PM.reset();
        Server.reset();
    }
    std::unique_ptr<TProgmanServer> Server;
    TOwned<TProgramManager> PM;
};

// Names with commas and parentheses are ordinary names: every value travels quoted.
TEST_F(ProgramManager, MakesAGroupWithItemsAndReadsTheirFields) {
    PM->CreateGroup("Tools, Utilities");
    EXPECT_EQ(PM->CurrentGroup(), "Tools, Utilities");
    EXPECT_EQ(PM->ItemCount(), 0);
    EXPECT_EQ(PM->FindItem("Editor"), -1);
    PM->AddItem("C:\\Tools\\edit.exe /new", "Readme (English)", "C:\\Tools\\edit.ico", 2, "C:\\Tools", "");
    PM->AddItem("C:\\Tools\\calc.exe", "Calculator, scientific", "", 0, "C:\\", "");
    ASSERT_EQ(PM->ItemCount(), 2);
    EXPECT_EQ(PM->FindItem("Calculator, scientific"), 2);
    // Names are compared exactly.
    EXPECT_EQ(PM->FindItem("readme (english)"), -1);
    EXPECT_EQ(PM->GetItemName(1), "Readme (English)");
    EXPECT_EQ(PM->GetItemCommandLine(1), "C:\\Tools\\edit.exe /new");
    EXPECT_EQ(PM->GetItemDefaultDir(1), "C:\\Tools");
    EXPECT_EQ(PM->GetItemIconPath(1), "C:\\Tools\\edit.ico");
    EXPECT_EQ(PM->GetItemX(1), "10");
    EXPECT_EQ(PM->GetItemY(1), "20");
    EXPECT_EQ(PM->GetItemIconIndex(1), "2");
    EXPECT_EQ(PM->GetItemHotKey(1), "");
    EXPECT_EQ(PM->GetItemDefaultDir(2), "C:\\");
    // Line 0 is the group's own line; beyond the items there is nothing.
    EXPECT_EQ(PM->GetItemField(0, 1), "");
    EXPECT_EQ(PM->GetItemField(3, 1), "");
    EXPECT_EQ(Server->Commands(),
              (std::vector<String>{
                  "[CreateGroup(\"Tools, Utilities\")]", "[ShowGroup(\"Tools, Utilities\",8)]",
                  "[AddItem(\"C:\\Tools\\edit.exe /new\",\"Readme (English)\",\"C:\\Tools\\edit.ico\",2,,,\"C:\\Tools\",)]",
                  "[ShowGroup(\"Tools, Utilities\",8)]",
                  "[AddItem(\"C:\\Tools\\calc.exe\",\"Calculator, scientific\",,0,,,\"C:\\\",)]"}));
}

// A folder typed to close the command and start another one stays one name.
TEST_F(ProgramManager, ANameThatLooksLikeCommandsIsCarriedAsOneName) {
    PM->CreateGroup("Startup");
    PM->CreateGroup("Tools");
    const String hostile = "Tools,8)][DeleteGroup(Startup";
    PM->CreateGroup(hostile);
    PM->AddItem("C:\\Tools\\edit.exe", "Editor", "", 0, "C:\\Tools", "");
    EXPECT_EQ(PM->ItemCount(), 1);
    TStringList groups;
    PM->GetGroups(&groups);
    EXPECT_EQ(groups.Lines(), (std::vector<String>{"Startup", "Tools", hostile}));
    std::vector<String> commands = Server->Commands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[3], "[ShowGroup(\"" + hostile + "\",8)]");
}

// A value that no quoting can carry is refused with the command's own error, and no
// command at all is sent for it.
TEST_F(ProgramManager, AValueThatCannotBeCarriedIsRefusedUnsent) {
    PM->CreateGroup("Kept");
    const size_t sent = Server->Commands().size();
    struct TCase {
        const char* Label;
        std::function<void()> Send;
        std::function<bool(const EKRPMError&)> IsOwnError;
    };
    auto isCreate = [](const EKRPMError& e) { return dynamic_cast<const EKRPMCannotCreateGroup*>(&e) != nullptr; };
    auto isAdd = [](const EKRPMError& e) { return dynamic_cast<const EKRPMCannotAddItem*>(&e) != nullptr; };
    auto isReplace = [](const EKRPMError& e) { return dynamic_cast<const EKRPMCannotReplaceItem*>(&e) != nullptr; };
    const std::vector<TCase> cases{
        {"group with a quote", [&] { PM->CreateGroup("Tools\")][DeleteGroup(\"Startup"); }, isCreate},
        {"group with a line break", [&] { PM->CreateGroup("Two\r\nlines"); }, isCreate},
        {"item name with a quote", [&] { PM->AddItem("a.exe", "Say \"hi\"", "", 0, "", ""); }, isAdd},
        {"command line with a quote", [&] { PM->AddItem("\"C:\\a b\\a.exe\" /x", "A", "", 0, "", ""); }, isAdd},
        {"directory with a tab", [&] { PM->AddItem("a.exe", "A", "", 0, "C:\\\tdir", ""); }, isAdd},
        {"icon with a quote", [&] { PM->AddItem("a.exe", "A", "C:\\\"i.ico", 0, "", ""); }, isAdd},
        {"hot key with a control character", [&] { PM->AddItem("a.exe", "A", "", 0, "", "\x01"); }, isAdd},
        {"command longer than 255", [&] { PM->AddItem(String(300, 'x'), "Item", "", 0, "", ""); }, isAdd},
        {"replaced item with a quote", [&] { PM->ReplaceItem("A\")][DeleteGroup(\"Kept"); }, isReplace},
    };
    for (const TCase& c : cases) {
        try {
            c.Send();
            ADD_FAILURE() << c.Label << ": no exception";
        } catch (const EKRPMError& e) {
            EXPECT_TRUE(c.IsOwnError(e)) << c.Label << ": " << e.Message();
        }
        EXPECT_EQ(Server->Commands().size(), sent) << c.Label;
        EXPECT_EQ(PM->CurrentGroup(), "Kept") << c.Label;
    }
}

TEST_F(ProgramManager, AReplacedItemGivesItsPlaceToTheNextOne) {
    PM->CreateGroup("Suite");
    PM->AddItem("a.exe", "First", "", 0, "", "");
    PM->AddItem("b.exe", "Second", "", 0, "", "");
    // Replacing removes the item at once, which leaves only Second, and keeps its place for the
    // next AddItem: c.exe becomes item 1 and Second is item 2 again.
    PM->ReplaceItem("First");
    EXPECT_EQ(PM->ItemCount(), 1);
    PM->AddItem("c.exe", "First", "", 0, "", "");
    ASSERT_EQ(PM->ItemCount(), 2);
    EXPECT_EQ(PM->GetItemName(1), "First");
    EXPECT_EQ(PM->GetItemCommandLine(1), "c.exe");
    EXPECT_EQ(PM->GetItemName(2), "Second");
}

TEST_F(ProgramManager, CreatingAnExistingGroupOpensItAndListsEveryGroup) {
    PM->CreateGroup("One");
    PM->AddItem("a.exe", "A", "", 0, "", "");
    PM->CreateGroup("Two");
    // The count of 1 below shows that the existing group was opened with its item, not made anew.
    PM->CreateGroup("One");
    EXPECT_EQ(PM->CurrentGroup(), "One");
    EXPECT_EQ(PM->ItemCount(), 1);
    TStringList groups;
    groups.Add("stale");
    PM->GetGroups(&groups);
    EXPECT_EQ(groups.Lines(), (std::vector<String>{"One", "Two"}));
}

TEST_F(ProgramManager, RejectedCommandsRaiseAndKeepTheCurrentGroup) {
    PM->CreateGroup("Kept");
    try {
        PM->CreateGroup("Rejected group");
        FAIL() << "no exception";
    } catch (const EKRPMCannotCreateGroup& e) {
        EXPECT_EQ(e.Group, "Rejected group");
        EXPECT_EQ(e.Message(),
                  "The TProgramManager object was unable to create the following program group: Rejected group");
    }
    EXPECT_EQ(PM->CurrentGroup(), "Kept");
    // An item the server does not know cannot be replaced.
    EXPECT_THROW(PM->ReplaceItem("Missing"), EKRPMCannotReplaceItem);
    EXPECT_EQ(PM->CurrentGroup(), "Kept");
    // A blank item name is refused; the message carries the group and the command.
    try {
        PM->AddItem("x.exe", "", "", 0, "", "");
        FAIL() << "no exception";
    } catch (const EKRPMCannotAddItem& e) {
        EXPECT_EQ(e.Group, "Kept");
        EXPECT_EQ(e.Arguments, "[AddItem(\"x.exe\",,,0,,,,)]");
        EXPECT_EQ(e.Message(), "The TProgramManager object was unable to add the following program item:  to the "
                               "following group: Kept. The arguments passed to  Program Manager were: "
                               "[AddItem(\"x.exe\",,,0,,,,)]");
    }
}

TEST_F(ProgramManager, AnItemNameWithPercentSignsStaysInTheMessage) {
    // The name contains %s, so it must be inserted as data and never be read as a format itself.
    EKRPMCannotAddItem e("Group", "100% %s", "[AddItem()]");
    EXPECT_EQ(e.Message(),
              "The TProgramManager object was unable to add the following program item: 100% %s to the following "
              "group: Group. The arguments passed to  Program Manager were: [AddItem()]");
}

// Program Manager may give no data for a group (Wine's own answers no group request):
// the items are still sent, and its acknowledgements tell whether they were made.
TEST_F(ProgramManager, AGroupWithoutDataStillTakesItsItems) {
    PM->CreateGroup("NoData here");
    EXPECT_EQ(PM->CurrentGroup(), "NoData here");
    EXPECT_EQ(PM->ItemCount(), 0);
    PM->AddItem("a.exe", "A", "", 0, "", "");
    EXPECT_EQ(PM->CurrentGroup(), "NoData here");
    EXPECT_THROW(PM->AddItem("b.exe", "", "", 0, "", ""), EKRPMCannotAddItem);
    EXPECT_EQ(Server->Commands(),
              (std::vector<String>{"[CreateGroup(\"NoData here\")]", "[ShowGroup(\"NoData here\",8)]",
                                   "[AddItem(\"a.exe\",\"A\",,0,,,,)]", "[ShowGroup(\"NoData here\",8)]",
                                   "[AddItem(\"b.exe\",,,0,,,,)]"}));
    // An empty name creates nothing.
    size_t sent = Server->Commands().size();
    PM->CreateGroup("");
    EXPECT_EQ(Server->Commands().size(), sent);
}

// An execute transaction carries no data format; a request asks for text.
TEST_F(ProgramManager, ACommandIsSentWithoutADataFormat) {
    PM->Connect();
    {
        TTransactionRecorder recorder;
        PM->CreateGroup("Formats");
    }
    const std::vector<TTransactionRecorder::TCall>& calls = TTransactionRecorder::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Type, static_cast<UINT>(XTYP_EXECUTE));
    EXPECT_EQ(calls[0].Format, 0u);
    EXPECT_EQ(calls[1].Type, static_cast<UINT>(XTYP_REQUEST));
    EXPECT_EQ(calls[1].Format, static_cast<UINT>(CF_TEXT));
}

TEST(ProgramManagerWithoutServer, EveryOperationTriesToConnectAgain) {
    TOwned<TProgramManager> pm(Construct<TProgramManager>(nullptr));
    pm->ServiceName = UniqueName("NobodyServesThis");
    EXPECT_THROW(pm->CreateGroup("A"), EKRPMCannotOpen);
    EXPECT_FALSE(pm->Connected());
    TStringList groups;
    EXPECT_THROW(pm->GetGroups(&groups), EKRPMCannotOpen);
    try {
        pm->ReadGroup("A");
        FAIL() << "no exception";
    } catch (const EKRPMError& e) {
        EXPECT_EQ(e.Message(), "The TProgramManager object was unable to establish a link with Program Manager");
    }
}

TEST(ProgramManagerText, StripQuotes) {
    // At most one quote goes from each end, and a text that is a single quote must become empty
    // without a second removal.
    const std::vector<std::pair<String, String>> cases{
        {"\"", ""}, {"\"\"", ""}, {"plain", "plain"}, {"\"quoted\"", "quoted"}, {"\"open", "open"},
        {"close\"", "close"}, {"", ""}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(TProgramManager::StripQuotes(text), expected) << text;
}

}  // namespace
