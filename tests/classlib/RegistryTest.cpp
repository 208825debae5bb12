// TRegistry against the Wine prefix's real registry, each test under a key of its own
// below HKEY_CURRENT_USER\Software\NorvaneTest, removed afterwards.
#include "Exception.h"
#include "TRegistry.h"
#include "TStrings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Removes a key with all its sub-keys by the raw calls (not by the class under test).
void RemoveKeyTree(HKEY root, const String& path) {
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (;;) {
        char name[256];
        DWORD len = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        RemoveKeyTree(root, path + "\\" + name);
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path.c_str());
}

bool RawKeyExists(const String& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The message of the ERegistryException that f raises, or "" when it raises none.
template <class F>
String RegistryError(F f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return "";
}

std::vector<String> Sorted(const TStrings& strings) {
    std::vector<String> v = strings.Lines();
    std::sort(v.begin(), v.end());
    return v;
}

class Registry : public ::testing::Test {
protected:
    // Below the root, without the leading backslash, e.g. "Software\NorvaneTest\reg_12_1".
    String Base = "Software\\NorvaneTest\\" + UniqueName("reg");
    String Abs = "\\" + Base;

    void TearDown() override { RemoveKeyTree(HKEY_CURRENT_USER, Base); }
};

}  // namespace

TEST_F(Registry, Defaults) {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_TRUE(reg.LazyWrite());
    EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
    EXPECT_STREQ(reg.ClassName().c_str(), "TRegistry");
}

TEST_F(Registry, CreateVersusNoCreate) {
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(Abs));
    SetLastError(0);
    EXPECT_FALSE(reg.OpenKey(Abs, false));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    EXPECT_FALSE(RawKeyExists(Base));
    SetLastError(0);
    EXPECT_FALSE(reg.OpenKeyReadOnly(Abs));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_TRUE(reg.OpenKey(Abs, true));
    EXPECT_NE(reg.CurrentKey(), nullptr);
    EXPECT_EQ(reg.CurrentPath(), Base);
    EXPECT_TRUE(RawKeyExists(Base));
    EXPECT_TRUE(reg.KeyExists(Abs));

    // A failed open leaves the current key as it was.
    HKEY before = reg.CurrentKey();
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentKey(), before);
    EXPECT_EQ(reg.CurrentPath(), Base);

    // CreateKey makes a key (and the ones above it) without opening it.
    EXPECT_TRUE(reg.CreateKey("Made\\Deeper"));
    EXPECT_EQ(reg.CurrentKey(), before);
    EXPECT_EQ(reg.CurrentPath(), Base);
    EXPECT_TRUE(RawKeyExists(Base + "\\Made\\Deeper"));
    EXPECT_TRUE(reg.OpenKey("Made\\Deeper", false));
    EXPECT_EQ(reg.CurrentPath(), Base + "\\Made\\Deeper");
}

// The registry calls return their error rather than setting it: OpenKey hands on
// the real code, also when a key cannot be made.
TEST_F(Registry, AKeyThatCannotBeMadeLeavesTheRegistrysErrorCode) {
    HKEY parent;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Base.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &parent, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(parent);
    TRegistry reg;
    SetLastError(0);
    EXPECT_FALSE(reg.OpenKey(Abs + "\\Lasting", true));  // a volatile key holds no lasting ones
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CHILD_MUST_BE_VOLATILE));
    EXPECT_EQ(reg.CurrentKey(), nullptr);
}

TEST_F(Registry, AbsoluteVersusRelativeOpenKey) {
    ASSERT_TRUE(TOwned<TRegistry>(new TRegistry)->CreateKey(Abs + "\\Child\\Grand"));
    ASSERT_TRUE(RawKeyExists(Base + "\\Child\\Grand"));

    TRegistry reg;
    // With no key open a relative name is taken from the root key.
    ASSERT_TRUE(reg.OpenKey(Base, false));
    EXPECT_EQ(reg.CurrentPath(), Base);

    // Relative to the current key.
    ASSERT_TRUE(reg.OpenKey("Child", false));
    EXPECT_EQ(reg.CurrentPath(), Base + "\\Child");
    EXPECT_TRUE(reg.KeyExists("Grand"));
    EXPECT_FALSE(reg.KeyExists("Child"));  // not "Child\Child"
    ASSERT_TRUE(reg.OpenKey("Grand", false));
    EXPECT_EQ(reg.CurrentPath(), Base + "\\Child\\Grand");

    // A relative name is not looked for under the root once a key is open.
    EXPECT_FALSE(reg.OpenKey(Base, false));
    EXPECT_EQ(reg.CurrentPath(), Base + "\\Child\\Grand");

    // A leading backslash: from the root, whatever key is open.
    ASSERT_TRUE(reg.OpenKey(Abs + "\\Child", false));
    EXPECT_EQ(reg.CurrentPath(), Base + "\\Child");
    ASSERT_TRUE(reg.OpenKey(Abs, false));
    EXPECT_EQ(reg.CurrentPath(), Base);

    // A relative create lands below the current key.
    ASSERT_TRUE(reg.OpenKey("Other", true));
    EXPECT_EQ(reg.CurrentPath(), Base + "\\Other");
    EXPECT_TRUE(RawKeyExists(Base + "\\Other"));
    EXPECT_FALSE(RawKeyExists("Other"));

    // Values written after a relative open go to that key.
    reg.WriteString("Where", "other");
    TRegistry check;
    ASSERT_TRUE(check.OpenKeyReadOnly(Abs + "\\Other"));
    EXPECT_EQ(check.ReadString("Where"), "other");
}

TEST_F(Registry, OpenKeyReadOnlyReadsButDoesNotWrite) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Abs, true));
        reg.WriteString("Name", "value");
    }
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(Abs + "\\Missing"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(Abs));
    EXPECT_EQ(reg.CurrentPath(), Base);
    EXPECT_EQ(reg.ReadString("Name"), "value");
    EXPECT_EQ(RegistryError([&] { reg.WriteString("Name", "other"); }), "Failed to set data for 'Name'");
    EXPECT_EQ(reg.ReadString("Name"), "value");
    // The access of later opens is not changed.
    EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
    ASSERT_TRUE(reg.OpenKey(Abs, false));
    reg.WriteString("Name", "other");
    EXPECT_EQ(reg.ReadString("Name"), "other");

    // The predefined roots other than the current user's open for reading too.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(machine.OpenKeyReadOnly("\\Software"));
    EXPECT_EQ(machine.CurrentPath(), "Software");
}

TEST_F(Registry, TypedReadMismatchRaises) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Abs, true));
    reg.WriteString("Str", "12");
    reg.WriteInteger("Int", 12);
    const uint8_t bytes[3] = {1, 2, 3};
    reg.WriteBinaryData("Bin", bytes, sizeof bytes);
    reg.WriteExpandString("Exp", "%TEMP%");

    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("Str"); }), "Invalid data type for 'Str'");
    EXPECT_EQ(RegistryError([&] { reg.ReadBool("Str"); }), "Invalid data type for 'Str'");
    EXPECT_EQ(RegistryError([&] { reg.ReadString("Int"); }), "Invalid data type for 'Int'");
    EXPECT_EQ(RegistryError([&] { reg.ReadString("Bin"); }), "Invalid data type for 'Bin'");
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("Bin"); }), "Invalid data type for 'Bin'");
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("Exp"); }), "Invalid data type for 'Exp'");
    EXPECT_EQ(RegistryError([&] { reg.ReadBinaryData("Str"); }), "Invalid data type for 'Str'");
    EXPECT_EQ(RegistryError([&] { reg.ReadBinaryData("Int"); }), "Invalid data type for 'Int'");
    uint8_t buffer[16];
    EXPECT_EQ(RegistryError([&] { reg.ReadBinaryData("Str", buffer, sizeof buffer); }), "Invalid data type for 'Str'");
    EXPECT_EQ(RegistryError([&] { reg.ReadFloat("Int"); }), "Invalid data type for 'Int'");
    // Binary data, but not of a float's size.
    EXPECT_EQ(RegistryError([&] { reg.ReadFloat("Bin"); }), "Invalid data type for 'Bin'");
    EXPECT_EQ(RegistryError([&] { reg.ReadDateTime("Bin"); }), "Invalid data type for 'Bin'");
    // A REG_DWORD that is not four bytes long.
    const uint8_t two[2] = {1, 0};
    ASSERT_EQ(RegSetValueExA(reg.CurrentKey(), "Short", 0, REG_DWORD, two, sizeof two), ERROR_SUCCESS);
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("Short"); }), "Invalid data type for 'Short'");

    // And the exception is an Exception of the class library.
    EXPECT_THROW(reg.ReadInteger("Str"), Exception);
    try {
        reg.ReadInteger("Str");
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), "ERegistryException");
    }
}

// Variable-length reads of a missing value give the empty result; fixed-size reads raise.
TEST_F(Registry, MissingValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Abs, true));
    EXPECT_FALSE(reg.ValueExists("Nope"));
    EXPECT_EQ(reg.GetDataSize("Nope"), -1);
    EXPECT_EQ(reg.GetDataType("Nope"), rdUnknown);
    EXPECT_EQ(reg.ReadString("Nope"), "");
    EXPECT_TRUE(reg.ReadBinaryData("Nope").empty());
    uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(reg.ReadBinaryData("Nope", buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("Nope"); }), "Failed to get data for 'Nope'");
    EXPECT_EQ(RegistryError([&] { reg.ReadBool("Nope"); }), "Failed to get data for 'Nope'");
    EXPECT_EQ(RegistryError([&] { reg.ReadFloat("Nope"); }), "Failed to get data for 'Nope'");
    EXPECT_EQ(RegistryError([&] { reg.ReadDateTime("Nope"); }), "Failed to get data for 'Nope'");
    EXPECT_FALSE(reg.DeleteValue("Nope"));

    // With no key open: the same results, and writes raise.
    reg.CloseKey();
    EXPECT_FALSE(reg.ValueExists("Nope"));
    EXPECT_EQ(reg.ReadString("Nope"), "");
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("Nope"); }), "Failed to get data for 'Nope'");
    EXPECT_EQ(RegistryError([&] { reg.WriteString("Nope", "x"); }), "Failed to set data for 'Nope'");
    EXPECT_EQ(RegistryError([&] { reg.WriteInteger("Nope", 1); }), "Failed to set data for 'Nope'");
    TStringList names;
    names.Add("stale");
    reg.GetValueNames(names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_FALSE(reg.HasSubKeys());
}

TEST_F(Registry, RoundTrips) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Abs, true));

    reg.WriteString("Str", "Hello, world");
    EXPECT_EQ(reg.ReadString("Str"), "Hello, world");
    EXPECT_EQ(reg.GetDataType("Str"), rdString);
    EXPECT_EQ(reg.GetDataSize("Str"), 13);  // with the terminating null
    EXPECT_TRUE(reg.ValueExists("Str"));
    EXPECT_TRUE(reg.ValueExists("str"));  // names are without regard to case

    reg.WriteString("Empty", "");
    EXPECT_EQ(reg.ReadString("Empty"), "");
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_EQ(reg.GetDataType("Empty"), rdString);

    // Values are read in one call when they fit a first buffer: its edges both ways.
    for (size_t n : {255u, 256u, 257u, 511u}) {
        String text(n, static_cast<char>('a' + n % 26));
        reg.WriteString("Edge", text);
        EXPECT_EQ(reg.ReadString("Edge"), text) << n;
    }

    String big(20000, 'x');
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    reg.WriteString("Big", big);
    EXPECT_EQ(reg.ReadString("Big"), big);

    reg.WriteExpandString("Exp", "%SystemRoot%\\system32");
    EXPECT_EQ(reg.GetDataType("Exp"), rdExpandString);
    EXPECT_EQ(reg.ReadString("Exp"), "%SystemRoot%\\system32");  // not expanded

    reg.WriteInteger("Int", -123456);
    EXPECT_EQ(reg.ReadInteger("Int"), -123456);
    EXPECT_EQ(reg.GetDataType("Int"), rdInteger);
    EXPECT_EQ(reg.GetDataSize("Int"), 4);

    reg.WriteBool("Yes", true);
    reg.WriteBool("No", false);
    EXPECT_TRUE(reg.ReadBool("Yes"));
    EXPECT_FALSE(reg.ReadBool("No"));
    EXPECT_EQ(reg.ReadInteger("Yes"), 1);
    EXPECT_EQ(reg.GetDataType("Yes"), rdInteger);

    const uint8_t bytes[5] = {0, 1, 0xFE, 0xFF, 7};
    reg.WriteBinaryData("Bin", bytes, sizeof bytes);
    EXPECT_EQ(reg.GetDataType("Bin"), rdBinary);
    EXPECT_EQ(reg.GetDataSize("Bin"), 5);
    EXPECT_EQ(reg.ReadBinaryData("Bin"), std::vector<uint8_t>(bytes, bytes + 5));
    uint8_t buffer[8] = {};
    EXPECT_EQ(reg.ReadBinaryData("Bin", buffer, sizeof buffer), 5);
    EXPECT_EQ(std::memcmp(buffer, bytes, 5), 0);
    EXPECT_EQ(RegistryError([&] { reg.ReadBinaryData("Bin", buffer, 4); }), "Failed to get data for 'Bin'");
    reg.WriteBinaryData("NoBytes", nullptr, 0);
    EXPECT_TRUE(reg.ValueExists("NoBytes"));
    EXPECT_TRUE(reg.ReadBinaryData("NoBytes").empty());

    reg.WriteFloat("Pi", 3.14159);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Pi"), 3.14159);
    EXPECT_EQ(reg.GetDataType("Pi"), rdBinary);
    EXPECT_EQ(reg.GetDataSize("Pi"), 8);
    TDateTime when = EncodeDate(1998, 6, 30) + EncodeTime(12, 34, 56, 0);
    reg.WriteDateTime("When", when);
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("When"), when);

    // A REG_SZ stored without its terminating null reads whole.
    ASSERT_EQ(RegSetValueExA(reg.CurrentKey(), "Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
              ERROR_SUCCESS);
    EXPECT_EQ(reg.ReadString("Raw"), "abc");

    // The default (unnamed) value.
    reg.WriteString("", "default");
    EXPECT_EQ(reg.ReadString(""), "default");

    // Other types: rdUnknown, readable as binary data.
    const char multi[] = "a\0b\0";
    ASSERT_EQ(RegSetValueExA(reg.CurrentKey(), "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi),
                             sizeof multi),
              ERROR_SUCCESS);
    EXPECT_EQ(reg.GetDataType("Multi"), rdUnknown);
    EXPECT_EQ(reg.ReadBinaryData("Multi").size(), sizeof multi);
    EXPECT_EQ(RegistryError([&] { reg.ReadString("Multi"); }), "Invalid data type for 'Multi'");

    // Overwriting changes the type.
    reg.WriteInteger("Str", 5);
    EXPECT_EQ(reg.GetDataType("Str"), rdInteger);
    EXPECT_EQ(reg.ReadInteger("Str"), 5);

    EXPECT_TRUE(reg.DeleteValue("Str"));
    EXPECT_FALSE(reg.ValueExists("Str"));
    EXPECT_FALSE(reg.DeleteValue("Str"));

    // Written values are there for another object through the raw calls.
    HKEY raw;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Base.c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(raw, "Int", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(static_cast<int>(value), -123456);
    RegCloseKey(raw);
}

TEST_F(Registry, DeleteKeyWithSubKeysIsRefused) {
    TRegistry reg;
    ASSERT_TRUE(reg.CreateKey(Abs + "\\Parent\\Child"));
    ASSERT_TRUE(reg.OpenKey(Abs + "\\Parent", false));
    reg.WriteString("Kept", "yes");
    reg.CloseKey();

    EXPECT_FALSE(reg.DeleteKey(Abs + "\\Parent"));
    EXPECT_TRUE(RawKeyExists(Base + "\\Parent"));
    EXPECT_TRUE(RawKeyExists(Base + "\\Parent\\Child"));
    ASSERT_TRUE(reg.OpenKey(Abs + "\\Parent", false));
    EXPECT_EQ(reg.ReadString("Kept"), "yes");
    EXPECT_TRUE(reg.HasSubKeys());

    // Relative to the open key: the child has none, so it goes.
    EXPECT_TRUE(reg.DeleteKey("Child"));
    EXPECT_FALSE(RawKeyExists(Base + "\\Parent\\Child"));
    EXPECT_FALSE(reg.HasSubKeys());
    EXPECT_FALSE(reg.DeleteKey("Child"));  // already gone
    reg.CloseKey();

    // Now the parent has no sub-keys: deleted, values and all.
    EXPECT_TRUE(reg.DeleteKey(Abs + "\\Parent"));
    EXPECT_FALSE(RawKeyExists(Base + "\\Parent"));
    EXPECT_FALSE(reg.KeyExists(Abs + "\\Parent"));

    // Missing and empty names.
    EXPECT_FALSE(reg.DeleteKey(Abs + "\\Never"));
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_FALSE(reg.DeleteKey("\\"));
    EXPECT_TRUE(RawKeyExists(Base));
}

TEST_F(Registry, KeyAndValueEnumeration) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Abs, true));
    TStringList keys, values;
    keys.Add("stale");
    values.Add("stale");
    reg.GetKeyNames(keys);
    reg.GetValueNames(values);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(values.Count(), 0);
    EXPECT_FALSE(reg.HasSubKeys());

    String longName(200, 'k');
    for (const String& k : {String("Alpha"), String("Beta"), String("Gamma Delta"), longName})
        ASSERT_TRUE(reg.CreateKey(k));
    ASSERT_TRUE(reg.CreateKey("Alpha\\Nested"));  // not listed: not a direct sub-key
    String longValue(1000, 'v');
    reg.WriteString("One", "1");
    reg.WriteInteger("Two", 2);
    reg.WriteBool("Three", true);
    reg.WriteString(longValue, "long");

    EXPECT_TRUE(reg.HasSubKeys());
    reg.GetKeyNames(keys);
    EXPECT_EQ(Sorted(keys), (std::vector<String>{"Alpha", "Beta", "Gamma Delta", longName}));
    reg.GetValueNames(values);
    EXPECT_EQ(Sorted(values), (std::vector<String>{"One", "Three", "Two", longValue}));

    TRegKeyInfo info;
    ASSERT_TRUE(reg.GetKeyInfo(info));
    EXPECT_EQ(info.NumSubKeys, 4);
    EXPECT_EQ(info.NumValues, 4);

    // Enumeration follows the current key.
    ASSERT_TRUE(reg.OpenKey("Alpha", false));
    reg.GetKeyNames(keys);
    EXPECT_EQ(keys.Lines(), (std::vector<String>{"Nested"}));
    reg.GetValueNames(values);
    EXPECT_EQ(values.Count(), 0);

    reg.CloseKey();
    reg.GetKeyNames(keys);
    EXPECT_EQ(keys.Count(), 0);
}

TEST_F(Registry, LazyWriteAndClose) {
    {
        TRegistry reg;
        reg.SetLazyWrite(false);
        EXPECT_FALSE(reg.LazyWrite());
        ASSERT_TRUE(reg.OpenKey(Abs, true));
        reg.WriteString("Flushed", "now");
        reg.CloseKey();
        EXPECT_EQ(reg.CurrentKey(), nullptr);
        EXPECT_EQ(reg.CurrentPath(), "");
        reg.CloseKey();  // closing twice is harmless

        reg.SetLazyWrite(true);
        ASSERT_TRUE(reg.OpenKey(Abs, false));
        reg.WriteInteger("Lazy", 7);
        // The destructor closes the key.
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Abs));
    EXPECT_EQ(reg.ReadString("Flushed"), "now");
    EXPECT_EQ(reg.ReadInteger("Lazy"), 7);

    // Opening another key closes the one that was open, and so does a new root.
    ASSERT_TRUE(reg.OpenKey(Abs, false));
    EXPECT_NE(reg.CurrentKey(), nullptr);
    reg.SetRootKey(HKEY_CURRENT_USER);  // the same root: nothing changes
    EXPECT_NE(reg.CurrentKey(), nullptr);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_FALSE(reg.KeyExists(Abs));  // not under the machine's root

    // Freed through Free() as well as on the stack.
    TRegistry* heap = new TRegistry;
    ASSERT_TRUE(heap->OpenKey(Abs, false));
    heap->Free();
}

// Opening, failing and raising many times leaves no key handle open: the handle
// count does not grow (where the system reports it), and neither does the highest
// of many handles opened at once (Wine and NT hand out freed handle values again, so
// leaked handles would push it ever higher).
TEST_F(Registry, NoHandleIsLeft) {
    using TGetCount = BOOL(WINAPI*)(HANDLE, PDWORD);
    auto getCount = reinterpret_cast<TGetCount>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetProcessHandleCount")));
    auto handleCount = [&]() -> DWORD {
        DWORD n = 0;
        return getCount && getCount(GetCurrentProcess(), &n) ? n : 0;
    };
    auto probe = [&]() -> uintptr_t {
        HKEY keys[32];
        uintptr_t highest = 0;
        for (HKEY& key : keys) {
            EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Base.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
            highest = std::max(highest, reinterpret_cast<uintptr_t>(key));
        }
        for (HKEY key : keys) RegCloseKey(key);
        return highest;
    };
    auto exercise = [&] {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Abs, true));
        reg.WriteString("S", "x");
        reg.KeyExists("Sub");
        reg.KeyExists("Missing");
        EXPECT_FALSE(reg.DeleteKey(Abs));  // refused: it has a sub-key
        EXPECT_FALSE(reg.DeleteKey("Missing"));
        reg.CreateKey("Sub");
        reg.HasSubKeys();
        TStringList names;
        reg.GetKeyNames(names);
        reg.GetValueNames(names);
        EXPECT_THROW(reg.ReadInteger("S"), ERegistryException);
        EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
        ASSERT_TRUE(reg.OpenKey("Sub", false));
        EXPECT_FALSE(reg.OpenKey("Missing", false));
        ASSERT_TRUE(reg.OpenKeyReadOnly(Abs));
        EXPECT_THROW(reg.WriteString("S", "y"), ERegistryException);
        EXPECT_THROW(reg.CreateKey(""), ERegistryException);
        reg.SetLazyWrite(false);
        ASSERT_TRUE(reg.OpenKey(Abs, false));
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software"));
    };
    ASSERT_TRUE(TRegistry().CreateKey(Abs + "\\Sub"));
    exercise();  // whatever is made once (caches of the system) is made now
    DWORD countBefore = handleCount();
    uintptr_t before = probe();
    for (int i = 0; i < 50; ++i) exercise();
    DWORD countAfter = handleCount();
    uintptr_t after = probe();
    if (countBefore != 0) {
        EXPECT_LE(countAfter, countBefore + 2);
    }
    EXPECT_LE(after, before + 16 * sizeof(HANDLE)) << "handle values went from " << before << " to " << after;
}

TEST_F(Registry, CreateKeyFailureRaises) {
    TRegistry reg;
    EXPECT_EQ(RegistryError([&] { reg.CreateKey(""); }), "Failed to create key ");
    EXPECT_EQ(RegistryError([&] { reg.CreateKey("\\"); }), "Failed to create key \\");
    // Under a root key that is no key, nothing can be made, opened or deleted.
    reg.SetRootKey(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x800000F0)));
    EXPECT_EQ(RegistryError([&] { reg.CreateKey(Abs); }), "Failed to create key " + Abs);
    EXPECT_FALSE(reg.OpenKey(Abs, true));
    EXPECT_FALSE(reg.OpenKeyReadOnly(Abs));
    EXPECT_FALSE(reg.KeyExists(Abs));
    EXPECT_FALSE(reg.DeleteKey(Abs));
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    EXPECT_FALSE(RawKeyExists(Base));
}
