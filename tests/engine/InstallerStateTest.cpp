/*
 * Checks the registry record that an installer keeps between runs. An identity read from the
 * installer file is matched against the numbered keys under InstallerStateRoot, and a new key is
 * made on request. GlobalInstallKey then names the key on which the pending list and
 * CleanupRegistry work, so it has to be set before they are of use. The tests follow that path
 * from finding a key, through storing unfinished items, to removing the key and its empty parents.
 */
#include "InstallerTestSupport.h"

#include "TRegistry.h"
#include "routines_ComponentErrors.h"
#include "routines_InstallerState.h"
#include "routines_Registry.h"

namespace {

class InstallerState : public TInstallerTest {
protected:
    // An installer file of its own content and date.
    String InstallerCopy(const TTempDir& dir, const String& content, int day = 3) {
        // The name is the same in every directory, so a second call for one directory overwrites
        // the first file.
        String path = dir.File("install.exe");
        WriteTextFile(path, content);
        // Writing stamps the file with the current time, so the date is fixed afterwards.
        // Otherwise two copies would differ by the moment they were written.
        SetFileDate(path, 2001, 2, day, 12, 0);
        return path;
    }
    // Writes the values that identify an installer, in the form in which they can be read back,
    // without a LastRunDate. The assertion leaves only this helper, not the calling test.
    static void PutKey(const String& name, const String& path, TDateTime date, int size) {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(String(InstallerStateRoot) + "\\" + name, true));
        registry.WriteString("Path", path);
        registry.WriteDateTime("CreationDate", date);
        registry.WriteInteger("Size", size);
    }
    static String Key(const String& name) { return String(InstallerStateRoot) + "\\" + name; }
};

}  // namespace

TEST_F(InstallerState, ANewInstallerGetsAKeyWithItsIdentity) {
    TTempDir dir("inst");
    TInstallerIdentity installer = ReadInstallerIdentity(InstallerCopy(dir, "twelve bytes"));
    // The text has twelve characters and is written without a line end.
    EXPECT_EQ(installer.Size, 12);
    EXPECT_EQ(installer.Date, EncodeDate(2001, 2, 3) + EncodeTime(12, 0, 0, 0));

    // A look-up that finds nothing returns an empty string and makes no numbered key. The last
    // argument is the start time of the run.
    EXPECT_EQ(FindInstallerKey(installer, false, 1.5), "");
    EXPECT_TRUE(KeyExists(InstallerStateRoot)) << "the parent key is made even by a look-up";
    String key = FindInstallerKey(installer, true, 36000.25);
    ASSERT_EQ(key, Key("Install0"));
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    EXPECT_EQ(registry.ReadString("Path"), installer.Path);
    EXPECT_EQ(registry.ReadDateTime("CreationDate"), installer.Date);
    EXPECT_EQ(registry.GetDataType("CreationDate"), rdBinary);
    // The date is stored as the eight raw bytes of a TDateTime, so it comes back exactly and can
    // be compared for equality.
    EXPECT_EQ(registry.GetDataSize("CreationDate"), 8);
    EXPECT_EQ(registry.ReadInteger("Size"), 12);
    // A quarter of a day is exact in binary, so this comparison needs no tolerance either.
    EXPECT_EQ(registry.ReadDateTime("LastRunDate"), 36000.25);
    registry.CloseKey();

    // Found again without creating, the run's start written to it.
    EXPECT_EQ(FindInstallerKey(installer, false, 37000.5), key);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "Path"), installer.Path);
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    EXPECT_EQ(registry.ReadDateTime("LastRunDate"), 37000.5);
}

// The path is not part of what is matched. Copies a and b agree in size and date and share a key,
// although they lie in different directories.
TEST_F(InstallerState, CopiesOfOneInstallerShareAKeyAndARebuiltOneGetsItsOwn) {
    TTempDir first("one"), second("two"), rebuilt("three");
    TInstallerIdentity a = ReadInstallerIdentity(InstallerCopy(first, "same bytes"));
    TInstallerIdentity b = ReadInstallerIdentity(InstallerCopy(second, "same bytes"));
    // Same ten bytes, but dated one day later, so only the date sets it apart from a.
    TInstallerIdentity c = ReadInstallerIdentity(InstallerCopy(rebuilt, "same bytes", 4));
    // This overwrites the file behind c, whose identity has already been read. The date is that of
    // a again, but the size is 12 instead of 10.
    TInstallerIdentity d = ReadInstallerIdentity(InstallerCopy(rebuilt, "other bytes!"));
    String key = FindInstallerKey(a, true, 1);
    EXPECT_EQ(FindInstallerKey(b, true, 2), key);
    // A match also rewrites Path, so the key points to the copy that ran most recently.
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "Path"), b.Path) << "the one started last";
    EXPECT_EQ(FindInstallerKey(c, true, 3), Key("Install1"));
    EXPECT_EQ(FindInstallerKey(d, true, 4), Key("Install2"));
}

TEST_F(InstallerState, ANewKeyTakesTheFirstFreeNumberAndUnreadableKeysArePassedOver) {
    TTempDir dir("inst");
    TInstallerIdentity installer = ReadInstallerIdentity(InstallerCopy(dir, "installer"));
    // Numbers 0 and 2 go to other installers, which leaves a gap at 1.
    PutKey("Install0", "C:\\a\\install.exe", 1.0, 5);
    PutKey("install2", "C:\\b\\install.exe", 2.0, 6);
    // The same identity, but the date stored as text: the key cannot be read.
    WriteRegString(rkLocalMachine, Key("Install3"), "Path", installer.Path);
    // Text instead of the binary form makes this key unreadable, so it is no match although path,
    // date and size all belong to the installer.
    WriteRegString(rkLocalMachine, Key("Install3"), "CreationDate", DateTimeToStr(installer.Date));
    WriteRegInteger(rkLocalMachine, Key("Install3"), "Size", static_cast<int>(installer.Size));
    EXPECT_EQ(FindInstallerKey(installer, false, 1), "");
    // The gap is filled: the new key gets 1, not 4, the number after the highest one in use.
    EXPECT_EQ(FindInstallerKey(installer, true, 1), Key("Install1"));
}

TEST_F(InstallerState, RegisterInstallerUsesTheInstallersOwnFile) {
    TTestInstall* install = MakeTestInstall();
    String key;
    install->RegisterInstaller(false, key);
    // Without permission to create, an unknown installer leaves the key empty and raises nothing.
    EXPECT_EQ(key, "");
    install->RegisterInstaller(true, key);
    EXPECT_EQ(key, Key("Install0"));
    // The recorded path is the fixture's installer file, which MakeTestInstall hands over through
    // FakeInstallerFile.
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "Path"), Installer);
}

TEST_F(InstallerState, ThePendingListNeedsTheStateKey) {
    TTestInstall* install = MakeTestInstall();
    const String message = "The TInstall could not either write or read unfinished business from the registry";
    TStringList list;
    // SetUp has emptied GlobalInstallKey, so all three operations must raise the same message,
    // reading included.
    for (auto step : std::vector<std::function<void()>>{[&] { install->ClearUnfinished(); },
                                                        [&] { install->AddUnfinished("F", 0); },
                                                        [&] { install->ReadUnfinished(list); }}) {
        try {
            step();
            // Reached only when the step did not raise.
            ADD_FAILURE();
        } catch (const IEInstall& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    // Setting the name is enough. Nothing has been written under this key yet, and reading it
    // gives an empty list, not an error.
    GlobalInstallKey = Key("Install0");
    install->ReadUnfinished(list);
    EXPECT_EQ(list.Count(), 0);
    install->AddUnfinished("A_File", 0);
    // A full path with colon and backslashes must survive as an entry, followed by a semicolon and
    // the kind.
    install->AddUnfinished("C:\\Temp\\bat1.bat", 1);
    EXPECT_EQ(install->UnfinishedCount(), 2);
    install->ReadUnfinished(list);
    EXPECT_EQ(list.Lines(), (std::vector<String>{"A_File;0", "C:\\Temp\\bat1.bat;1"}));
    install->ClearUnfinished();
    // The list still holds the two entries read before, so a count of 0 also shows that reading
    // empties the list first.
    install->ReadUnfinished(list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(InstallerState, CleanupRegistryRemovesTheKeyItsDownloadsAndEmptyParents) {
    TTempDir dir("dl");
    String download = dir.File("download.tmp");
    WriteTextFile(download, "archive");
    String key = Key("Install0");
    WriteRegString(rkLocalMachine, key, "Path", "C:\\x\\install.exe");
    // The three groups cover a download that exists and must be deleted, a blank name to be passed
    // over, and a file already gone, which must not raise.
    WriteRegString(rkLocalMachine, key + "\\Group1", "LocalFile", download);
    WriteRegString(rkLocalMachine, key + "\\Group2", "LocalFile", "   ");
    WriteRegString(rkLocalMachine, key + "\\Group3", "LocalFile", dir.File("gone.tmp"));
    WriteRegString(rkLocalMachine, key + "\\Unfinished", "F_A", "0");
    // A second installer's key keeps the parent key from being empty after the first clean-up.
    WriteRegString(rkLocalMachine, Key("Install1"), "Path", "C:\\y\\install.exe");
    WriteRegString(rkLocalMachine, "\\Software\\Norvane\\Settings", "Kept", "yes");

    TTestInstall* install = MakeTestInstall();
    // Set by hand in place of a registration, as CleanupRegistry works on the key named here.
    GlobalInstallKey = key;
    install->CleanupRegistry();
    EXPECT_FALSE(FileExists(download));
    EXPECT_FALSE(KeyExists(key));
    EXPECT_TRUE(KeyExists(Key("Install1")));
    // Once the other installer's key goes, the parent goes; the settings keep theirs.
    GlobalInstallKey = Key("Install1");
    install->CleanupRegistry();
    EXPECT_FALSE(KeyExists(InstallerStateRoot));
    // Removal climbs from the state key and stops at the first parent that still has something in
    // it.
    EXPECT_TRUE(KeyExists("\\Software\\Norvane\\Settings"));
    DeleteRegTree(HKEY_LOCAL_MACHINE, "\\Software\\Norvane\\Settings");
    // The state root went with the previous clean-up, so a fresh key is needed. With the settings
    // deleted, nothing stops the climb below Software.
    WriteRegString(rkLocalMachine, Key("Install0"), "Path", "C:\\x\\install.exe");
    GlobalInstallKey = Key("Install0");
    install->CleanupRegistry();
    EXPECT_FALSE(KeyExists("\\Software\\Norvane"));
    // A key that is gone already is no error, nor is an empty one.
    install->CleanupRegistry();
    GlobalInstallKey.clear();
    install->CleanupRegistry();
}
