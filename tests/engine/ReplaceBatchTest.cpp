// A file in use on a system that refuses delayed moves is replaced by a batch file
// that RunOnce starts; when that cannot be arranged, nothing of it is left behind.
#include "EngineTestSupport.h"
#include "TStrings.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"

#include <algorithm>

namespace {

// An install file on a system that refuses delayed moves; a test may refuse the
// batch file's RunOnce value too, and sees what was registered.
class TBatchReplacedFile : public TInstallFile {
    DECLARE_CLASS(TBatchReplacedFile, TInstallFile)
public:
    bool RefuseRunOnce = false;
    String Command;
    String ValueName;

protected:
    bool ScheduleDelayedMove(const String&, const String&) override { return false; }
    bool RegisterReplaceBatch(const String& command, String& valueName) override {
        Command = command;
        if (RefuseRunOnce) return false;
        bool registered = inherited::RegisterReplaceBatch(command, valueName);
        ValueName = valueName;
        return registered;
    }
};
IMPLEMENT_COMPONENT(TBatchReplacedFile, TInstallFile, nullptr)

class ReplaceBatches : public TInstallRunTest {
protected:
    void SetUp() override {
        TInstallRunTest::SetUp();
        Source("A.DLL", "new");
        WriteTextFile(DestDir->File("A.DLL"), "old");
        Replaced = Make<TBatchReplacedFile>("F_A_DLL", Group);
        Replaced->SetIncludeFromDir(SourceDir->Path());
        Replaced->SetFileName("A.DLL");
        BuildArchive();
    }
    void TearDown() override {
        if (Replaced && !Replaced->ValueName.empty()) DeleteRegValue(HKEY_LOCAL_MACHINE, RunOnceKey, Replaced->ValueName);
        if (Replaced && !Batch().empty()) DeleteFileA(Batch().c_str());
        TInstallRunTest::TearDown();
    }
    // The batch file the run wrote, from the command it registered.
    String Batch() const {
        const String& c = Replaced->Command;
        return c.size() > 1 && c.front() == '"' ? c.substr(1, c.size() - 2) : c;
    }
    // Installs the group while another process holds the destination open.
    void InstallWhileInUse() {
        THolder holder(DestDir->File("A.DLL"));
        Group->Install();
    }
    // The pending list, sorted.
    std::vector<String> Unfinished() {
        TStringList list;
        Install->ReadUnfinished(list);
        std::vector<String> lines = list.Lines();
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The state key made volatile: no lasting key, the pending list, can be made below it.
    void MakeStateKeyVolatile() {
        HKEY key;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NorvaneTests", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, StateKey.substr(1).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    TBatchReplacedFile* Replaced = nullptr;
};

TEST_F(ReplaceBatches, TheBatchFileIsRegisteredToRunOnceAndListedAsPendingWork) {
    InstallWhileInUse();
    EXPECT_TRUE(Replaced->ReplaceAtRestart);
    ASSERT_FALSE(Batch().empty());
    EXPECT_TRUE(FileExists(Batch()));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, RunOnceKey, Replaced->ValueName), Replaced->Command);
    std::vector<String> expected{Batch() + ";1", "F_A_DLL;0"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Unfinished(), expected);
}

TEST_F(ReplaceBatches, ARefusedRunOnceValueLeavesNoBatchFileAndNoPendingWork) {
    Replaced->RefuseRunOnce = true;
    try {
        InstallWhileInUse();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(),
                  "F_A_DLL cannot register a routine in the register to move the files after the computer is reboot");
    }
    ASSERT_FALSE(Batch().empty());
    EXPECT_FALSE(FileExists(Batch()));
    EXPECT_TRUE(Unfinished().empty());
    EXPECT_FALSE(FileExists(DestDir->File("A.1")));  // the new file waits for nothing
    EXPECT_EQ(ReadTextFile(DestDir->File("A.DLL")), "old");
}

TEST_F(ReplaceBatches, APendingListThatCannotBeWrittenTakesTheRunOnceValueAndTheBatchFileBack) {
    MakeStateKeyVolatile();
    EXPECT_THROW(InstallWhileInUse(), EIRCannotWriteValue);
    ASSERT_FALSE(Batch().empty());
    ASSERT_FALSE(Replaced->ValueName.empty());  // registered before the pending list failed
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, RunOnceKey, Replaced->ValueName));
    EXPECT_FALSE(FileExists(Batch()));
    EXPECT_FALSE(FileExists(DestDir->File("A.1")));
    EXPECT_EQ(ReadTextFile(DestDir->File("A.DLL")), "old");
}

}  // namespace
