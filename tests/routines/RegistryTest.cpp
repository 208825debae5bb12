// The registry routines against the Wine prefix's real registry, each test under keys of
// its own below "\Software\NorvaneTest" of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE,
// removed afterwards by the raw calls.
#include "TRegistry.h"
#include "TestSupport.h"
#include "routines_Registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Only the two roots used by these tests are told apart; any other type gives HKEY_CURRENT_USER.
HKEY RootOf(TRootKeyType rootType) { return rootType == rkLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Below the root without the leading backslash.
String Relative(const String& key) { return key.substr(1); }

// Subkeys go first, because RegDeleteKeyA refuses a key that still has some. A key that cannot be
// opened, such as one that was never made, is skipped.
void RemoveKeyTree(HKEY root, const String& path) {
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (;;) {
        char name[256];
        // RegEnumKeyExA overwrites the length with that of the name found, so it is set to the
        // full buffer size on each round.
        DWORD len = sizeof name;
        // The index stays 0 because each deletion moves the remaining subkeys down; counting up
        // would skip every second one.
        if (RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        RemoveKeyTree(root, path + "\\" + name);
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path.c_str());
}

bool RawKeyExists(HKEY root, const String& key) {
    HKEY h;
    if (RegOpenKeyExA(root, Relative(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

void RawCreateKey(HKEY root, const String& key) {
    HKEY h;
    // RegCreateKeyExA makes missing parents too and simply opens a key that exists. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(RegCreateKeyExA(root, Relative(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(h);
}

void RawSetValue(HKEY root, const String& key, const String& name, DWORD type, const void* data, DWORD size) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(root, Relative(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(h, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(h);
}

void RawSetString(HKEY root, const String& key, const String& name, const String& value) {
    // The size of REG_SZ data includes the terminating null, hence the + 1.
    RawSetValue(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

// The type and data of a value; false when it is missing.
bool RawGetValue(HKEY root, const String& key, const String& name, DWORD& type, String& data) {
    HKEY h;
    if (RegOpenKeyExA(root, Relative(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    char buffer[1024];
    DWORD size = sizeof buffer;
    // The size goes in as the buffer's capacity and comes out as the number of bytes stored. Data
    // longer than 1024 bytes makes the call fail, and the value is then reported as missing.
    LONG r = RegQueryValueExA(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    if (r != ERROR_SUCCESS) return false;
    data.assign(buffer, size);
    return true;
}

String RawGetString(HKEY root, const String& key, const String& name) {
    DWORD type = REG_NONE;
    String data;
    if (!RawGetValue(root, key, name, type, data) || type != REG_SZ) return "<none>";
    return String(data.c_str());
}

// Runs f and returns the message of the write error it raises. The fixed text for "no error" makes
// a comparison fail visibly if nothing is raised, and an exception of another class passes through
// to the test.
template <class F>
String CannotWriteMessage(F f) {
    try {
        f();
    } catch (const EIRCannotWriteValue& e) {
        return e.Message();
    }
    return "<no error>";
}

class RegistryRoutines : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so each one gets a key of its own. The path
    // starts with a backslash, as the routines under test are given it; the raw calls need it
    // without, through Relative.
    String Key = "\\Software\\NorvaneTest\\" + UniqueName("rt");

    void TearDown() override {
        // Both roots are cleared whichever the test used, since a missing key is no error for
        // RemoveKeyTree.
        RemoveKeyTree(HKEY_CURRENT_USER, Relative(Key));
        RemoveKeyTree(HKEY_LOCAL_MACHINE, Relative(Key));
    }
};

}  // namespace

TEST(RegistryRootKey, SetRootKeyByType) {
    struct Case {
        TRootKeyType type;
        HKEY expected;
    };
    const Case cases[] = {
        {rkClassesRoot, HKEY_CLASSES_ROOT},   {rkCurrentConfig, HKEY_CURRENT_CONFIG},
        {rkCurrentUser, HKEY_CURRENT_USER},   {rkDynData, HKEY_DYN_DATA},
        {rkLocalMachine, HKEY_LOCAL_MACHINE}, {rkUsers, HKEY_USERS},
        {static_cast<TRootKeyType>(6), HKEY_USERS},  // outside: the root stays
        {static_cast<TRootKeyType>(255), HKEY_USERS},
    };
    TRegistry registry;
    // One registry object goes through the cases in order: the out-of-range types 6 and 255 expect
    // HKEY_USERS only because the rkUsers case just before them set it. Moving cases around
    // changes what they must expect.
    for (const Case& c : cases) {
        SetRootKeyByType(&registry, c.type);
        EXPECT_EQ(registry.RootKey(), c.expected) << int(c.type);
    }
    // A null registry has to be accepted; the test passes if the call returns.
    SetRootKeyByType(nullptr, rkUsers);
}

TEST_F(RegistryRoutines, WrittenValuesReadBackUnderEitherRoot) {
    for (TRootKeyType root : {rkCurrentUser, rkLocalMachine}) {
        String key = Key + "\\new\\deeper";  // made as it is written
        // The percent sign shows that the text is stored as it is and not taken as a format.
        WriteRegString(root, key, "Text", "C:\\Program Files\\100%");
        // The registry holds an unsigned 32-bit number, so -7 is stored as 4294967289 (0xFFFFFFF9)
        // and must come back signed.
        WriteRegInteger(root, key, "Count", -7);
        // An empty name addresses the key's default value.
        WriteRegString(root, key, "", "default value");
        EXPECT_EQ(RawGetString(RootOf(root), key, "Text"), "C:\\Program Files\\100%");
        EXPECT_EQ(ReadRegString(root, key, "Text", "def"), "C:\\Program Files\\100%");
        EXPECT_EQ(ReadRegInteger(root, key, "Count", 0), -7);
        EXPECT_EQ(ReadRegString(root, key, "", "def"), "default value");
        DWORD type = REG_NONE;
        String data;
        ASSERT_TRUE(RawGetValue(RootOf(root), key, "Count", type, data));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        WriteRegInteger(root, key, "Count", 2147483647);
        EXPECT_EQ(ReadRegInteger(root, key, "Count", 0), 2147483647);
        // A stored empty string is a value, so the read must not fall back to "def".
        WriteRegString(root, key, "Text", "");
        EXPECT_EQ(ReadRegString(root, key, "Text", "def"), "");
    }
}

TEST_F(RegistryRoutines, ReadsGiveTheDefaultForWhatIsMissingOrOfAnotherType) {
    RawSetString(HKEY_CURRENT_USER, Key, "Text", "12");
    DWORD number = 12;
    RawSetValue(HKEY_CURRENT_USER, Key, "Number", REG_DWORD, &number, sizeof number);
    // Four bytes are just the size of a DWORD, so only the type tells this value from an integer.
    RawSetValue(HKEY_CURRENT_USER, Key, "Binary", REG_BINARY, "\1\2\3\4", 4);
    struct Case {
        String key, name;
    };
    const Case cases[] = {
        {Key + "\\missing", "Text"},
        {Key, "missing"},
        {Key, "Binary"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRegString(rkCurrentUser, c.key, c.name, "def"), "def") << c.key << " " << c.name;
        EXPECT_EQ(ReadRegInteger(rkCurrentUser, c.key, c.name, 42), 42) << c.key << " " << c.name;
    }
    // No conversion takes place: the text "12" is no integer and the number 12 is no string, so
    // each read gives its default.
    EXPECT_EQ(ReadRegInteger(rkCurrentUser, Key, "Text", 42), 42);
    EXPECT_EQ(ReadRegString(rkCurrentUser, Key, "Number", "def"), "def");
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Key + "\\missing"));  // a read makes no key
}

TEST_F(RegistryRoutines, WriteFailuresRaiseWithTheirMessages) {
    // No key name part may be longer than 255 characters, so this key cannot be made.
    String key = Key + "\\" + String(300, 'k') + "%d";
    // The key ends in %d and the value in a percent sign; both must reach the message unchanged,
    // so neither may be read as a format. The integer routine's message is the bare key.
    EXPECT_EQ(CannotWriteMessage([&] { WriteRegString(rkCurrentUser, key, "Name", "Value 100%"); }),
              "Cannot install into registry. Key: " + key + " Ident: Name Value Value 100%");
    EXPECT_EQ(CannotWriteMessage([&] { WriteRegInteger(rkCurrentUser, key, "Name", 1); }), key);
}

TEST_F(RegistryRoutines, DeleteKeyTreeRemovesTheWholeTreeOnly) {
    // The tree has branches of different depth, and Beside is a sibling that must outlive it.
    for (const char* sub : {"\\Tree\\A\\B\\C", "\\Tree\\A\\D", "\\Tree\\E", "\\Beside"})
        RawSetString(HKEY_CURRENT_USER, Key + sub, "Value", "x");
    RawSetString(HKEY_CURRENT_USER, Key + "\\Tree", "Value", "x");

    DeleteKeyTree(rkCurrentUser, Key + "\\Tree");
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Key + "\\Tree"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Key + "\\Beside"));

    DeleteKeyTree(rkCurrentUser, Key + "\\Tree");  // missing now: nothing to do
    // A trailing backslash is accepted and names the same key; the parent stays.
    DeleteKeyTree(rkCurrentUser, Key + "\\Beside\\");
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Key + "\\Beside"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Key));
}

TEST_F(RegistryRoutines, DeleteKeyTreeNeverEmptiesARoot) {
    // A path that names the root itself would delete everything below it and still
    // fail on the root: it is refused before anything is deleted.
    RawCreateKey(HKEY_CURRENT_USER, Key);
    // The loop works on the real HKEY_CURRENT_USER, so the ASSERT ends the test at the first
    // spelling that does harm instead of trying the next.
    for (const char* root : {"", "\\", "\\\\"}) {
        DeleteKeyTree(rkCurrentUser, root);
        ASSERT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Key)) << "'" << root << "'";
    }
}

namespace {

// These tests write to the machine's real RunOnce key, which others share, so the clean-up deletes
// single values and leaves the key alone.
class RunOnce : public ::testing::Test {
protected:
    String Name = UniqueName("NrvRunOnceTest");

    void TearDown() override {
        HKEY h;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Relative(RunOnceKey).c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS)
            return;
        // The suffixes cover the names the tests write or could be given: the plain name and 1 to
        // 3. Deleting a value that is not there merely returns an error, which is ignored.
        for (const char* suffix : {"", "1", "2", "3"}) RegDeleteValueA(h, (Name + suffix).c_str());
        RegCloseKey(h);
    }
    String Value(const String& name) { return RawGetString(HKEY_LOCAL_MACHINE, RunOnceKey, name); }
};

}  // namespace

TEST_F(RunOnce, MakeUniqueTakesTheFirstFreeName) {
    RawSetString(HKEY_LOCAL_MACHINE, RunOnceKey, Name, "first");
    RawSetString(HKEY_LOCAL_MACHINE, RunOnceKey, Name + "1", "second");
    // The plain name and the one with 1 are taken, so the search stops at 2. The command is only a
    // remark, so it would do nothing if Windows ran the entry.
    EXPECT_TRUE(AddRunOnce(Name, "cmd /c rem third", true));
    EXPECT_EQ(Value(Name), "first");
    EXPECT_EQ(Value(Name + "1"), "second");
    EXPECT_EQ(Value(Name + "2"), "cmd /c rem third");
    EXPECT_EQ(Value(Name + "3"), "<none>");
}

TEST_F(RunOnce, WithoutMakeUniqueTheValueIsOverwritten) {
    EXPECT_TRUE(AddRunOnce(Name, "cmd /c rem new", false));
    EXPECT_EQ(Value(Name), "cmd /c rem new");
    // With this name taken too, a search would end at 2; the checks below show that no search is
    // made.
    RawSetString(HKEY_LOCAL_MACHINE, RunOnceKey, Name + "1", "taken");
    EXPECT_TRUE(AddRunOnce(Name, "cmd /c rem newer", false));
    EXPECT_EQ(Value(Name), "cmd /c rem newer");
    EXPECT_EQ(Value(Name + "1"), "taken");
    EXPECT_EQ(Value(Name + "2"), "<none>");
}
