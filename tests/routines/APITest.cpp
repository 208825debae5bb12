#include "ChildProcess.h"
#include "cmp_TTranslator.h"
#include "TestSupport.h"
#include "routines_API.h"
#include "routines_Exceptions.h"
#include "routines_Registry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Takes GetWindowsDirectoryA or GetSystemDirectoryA, which share this signature. Both return the
// length without the terminator, which is what the String is built from.
String SystemDirectory(UINT(WINAPI* query)(LPSTR, UINT)) {
    char buffer[MAX_PATH];
    UINT n = query(buffer, sizeof buffer);
    return String(buffer, n);
}

// Points TMP and TEMP somewhere else for the life of the object.
class TTempVariables {
public:
    explicit TTempVariables(const String& dir) {
        for (const char* name : {"TMP", "TEMP"}) {
            char buffer[2048];
            DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
            // The call returns 0 for a missing variable and the size needed when the buffer is too
            // small. In both cases the buffer holds no value, so the entry is marked as not set.
            FSaved.push_back({name, n > 0 && n < sizeof buffer, String(buffer, n < sizeof buffer ? n : 0)});
            SetEnvironmentVariableA(name, dir.c_str());
        }
    }
    ~TTempVariables() {
        // A null value removes the variable, so one that was missing before is missing again.
        for (const TSaved& s : FSaved) SetEnvironmentVariableA(s.Name.c_str(), s.Set ? s.Value.c_str() : nullptr);
    }

private:
    struct TSaved {
        String Name;
        bool Set;
        String Value;
    };
    std::vector<TSaved> FSaved;
};

// Turns the expected exception into its text, so a test can compare it in one line. Other kinds of
// exception pass through and fail the test; "<no error>" shows that nothing was thrown.
String APIError(const std::function<void()>& f) {
    try {
        f();
    } catch (const EAPIRoutines& e) {
        return e.Message();
    }
    return "<no error>";
}

// Ignores case, as file names do.
bool StartsWithBat(const String& fileName) { return SameText(ExtractFileName(fileName).substr(0, 3), "bat"); }

}  // namespace

TEST(API, StartUpReadsTheDirectoriesAndNests) {
    routines_API_Initialize();
    EXPECT_EQ(GlobalWindowsDir, SystemDirectory(GetWindowsDirectoryA));
    EXPECT_EQ(GlobalSystemDir, SystemDirectory(GetSystemDirectoryA));
    EXPECT_FALSE(GlobalWindowsDir.empty());
    // Without a closing backslash, so whoever appends a file name has to add one.
    EXPECT_NE(GlobalWindowsDir.back(), '\\');
    routines_API_Initialize();
    routines_API_Finalize();
    EXPECT_FALSE(GlobalSystemDir.empty());  // one start-up still open
    routines_API_Finalize();
    EXPECT_TRUE(GlobalWindowsDir.empty());
    EXPECT_TRUE(GlobalSystemDir.empty());
    routines_API_Finalize();  // one too many does no harm
    // If the surplus call had taken the count below zero, this start-up would not be seen as the
    // first one and the directories would stay empty.
    routines_API_Initialize();
    EXPECT_EQ(GlobalWindowsDir, SystemDirectory(GetWindowsDirectoryA));
    routines_API_Finalize();
}

TEST(API, ShortPath) {
    TTempDir dir("short path");
    String file = dir.File("A long file name with blanks.text");
    WriteTextFile(file, "x");
    String shortPath = GetShortPath(file);
    ASSERT_FALSE(shortPath.empty());
    EXPECT_EQ(shortPath.find(' '), String::npos);
    // 12 is the longest 8.3 name: eight characters, the dot and three for the extension.
    EXPECT_LE(ExtractFileName(shortPath).size(), 12u);
    char longPath[MAX_PATH];
    // Going back to the long name proves that the short path means the same file, not just that it
    // is short.
    ASSERT_NE(GetLongPathNameA(shortPath.c_str(), longPath, sizeof longPath), 0u);
    EXPECT_TRUE(SameText(longPath, file)) << longPath;

    EXPECT_EQ(GetShortPath(dir.File("missing.txt")), "");
    // 423 characters, beyond MAX_PATH: as with a missing file the answer is an empty string and no
    // exception.
    EXPECT_EQ(GetShortPath("C:\\" + String(420, 'x')), "");
}

TEST(API, WindowsVersionKindOfEachPlatform) {
    struct Case {
        uint32_t platform, major, minor;
        TWindowsVersionKind expected;
    };
    // The platform decides first: 3.51 is wkWindowsNT35 under NT but unknown under platform 99.
    // Within NT, 3.50 and 3.51 stand apart from 3.10 and from 4.0 and later.
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, wkWin32s},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, wkWindows95},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, wkWindows95},  // Windows 98
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, wkWindows95},  // Windows ME
        {VER_PLATFORM_WIN32_NT, 3, 51, wkWindowsNT35},
        {VER_PLATFORM_WIN32_NT, 3, 50, wkWindowsNT35},
        {VER_PLATFORM_WIN32_NT, 3, 10, wkWindowsNT},
        {VER_PLATFORM_WIN32_NT, 4, 0, wkWindowsNT},
        {VER_PLATFORM_WIN32_NT, 5, 1, wkWindowsNT},
        {VER_PLATFORM_WIN32_NT, 10, 0, wkWindowsNT},
        {3, 10, 0, wkUnknown},
        {99, 3, 51, wkUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsVersionKindOf(c.platform, c.major, c.minor), c.expected)
            << c.platform << " " << c.major << "." << c.minor;
}

TEST(API, ThePrefixRunsTheNTFamily) { EXPECT_EQ(GetWindowsVersionKind(), wkWindowsNT); }

// Runs in a child started under a Windows version of its own (see GetWindowsVersionKindOnOlderWindows).
TEST(Child, DISABLED_WriteWindowsVersionKind) {
    // The DISABLED_ prefix keeps this out of ordinary runs; the parent asks for it by its full
    // name. The kind is written as a number, so the parent compares it with IntToStr of the
    // expected value.
    WriteTextFile(ChildOutputFile(), IntToStr(GetWindowsVersionKind()));
}

TEST(API, GetWindowsVersionKindOnOlderWindows) {
    // Wine reports the version set for a program's file name under AppDefaults, so a
    // copy of this program under a name of its own runs as the older Windows.
    struct Case {
        const char* wineVersion;
        TWindowsVersionKind expected;
    };
    const Case cases[] = {
        {"nt351", wkWindowsNT35},
        {"nt40", wkWindowsNT},
        {"win98", wkWindows95},
        {"win95", wkWindows95},
    };
    TTempDir dir("version");
    for (const Case& c : cases) {
        // The registry key below is bound to this file name, so a unique one keeps the setting
        // from reaching any other program.
        String exeName = UniqueName("wvk") + ".exe";
        String exe = dir.File(exeName);
        ASSERT_TRUE(CopyFileA(ParamStr(0).c_str(), exe.c_str(), TRUE));
        String appKey = "\\Software\\Wine\\AppDefaults\\" + exeName;
        // Has to be in place before the child starts. The copy above is asserted first, so a
        // failed copy leaves no key behind.
        WriteRegString(rkCurrentUser, appKey, "Version", c.wineVersion);
        String out = RunChildTest(exe, "Child.DISABLED_WriteWindowsVersionKind");
        DeleteKeyTree(rkCurrentUser, appKey);
        EXPECT_EQ(out, IntToStr(c.expected)) << c.wineVersion;
    }
}

TEST(API, MakeTempFileNameKeepsTheFileOnlyWhenAsked) {
    TTempDir dir("temp");
    TTempVariables temp(dir.Path());
    // The file stays on disk, so the next call cannot be given its name again.
    String kept = MakeTempFileName(true);
    String dropped = MakeTempFileName(false);
    for (const String& name : {kept, dropped}) {
        EXPECT_TRUE(SameText(ExtractFileDir(name), dir.Path())) << name;
        EXPECT_TRUE(StartsWithBat(name)) << name;
        EXPECT_TRUE(SameText(ExtractFileExt(name), ".tmp")) << name;
    }
    EXPECT_TRUE(FileExists(kept));
    EXPECT_EQ(FileSizeByName(kept), 0);
    // Only the name is returned here; the caller has to create the file.
    EXPECT_FALSE(FileExists(dropped));
    EXPECT_NE(kept, dropped);
}

TEST(API, CreateTempFileWithExtMakesANewFile) {
    TTempDir dir("temp");
    TTempVariables temp(dir.Path());
    std::set<String> names;
    for (int i = 0; i < 20; ++i) {
        String name = CreateTempFileWithExt(".bat");
        EXPECT_TRUE(SameText(ExtractFileDir(name), dir.Path())) << name;
        EXPECT_TRUE(StartsWithBat(name)) << name;
        EXPECT_EQ(ExtractFileExt(name), ".bat");
        EXPECT_EQ(FileSizeByName(name), 0) << name;
        // Upper case, because two names that differ only in case are one file. The 20 files stay
        // in the directory, so each call has to pass over all those before it.
        names.insert(UpperCase(name));
    }
    EXPECT_EQ(names.size(), 20u);
}

TEST(API, CreateUniqueFileNeverOpensAnExistingName) {
    // Names in use, by files or by a directory, are passed over and left as they were.
    struct Case {
        unsigned first;
        std::vector<String> taken;
        String expected;
    };
    // The number is written in hexadecimal and limited to 16 bits: after A comes B, and after FFFF
    // comes 1, since 0 is not used. A first number of 0x10000 has 0 in its low 16 bits and so
    // starts at 1, just as 0 does. BATA.BAT blocks batA.bat because case does not count.
    const Case cases[] = {
        {1, {}, "bat1.bat"},
        {1, {"bat1.bat", "bat2.bat", "bat3.bat\\"}, "bat4.bat"},
        {0xA, {"BATA.BAT"}, "batB.bat"},
        {0xFFFF, {"batFFFF.bat"}, "bat1.bat"},  // round again after FFFF
        {0x10000, {}, "bat1.bat"},
        {0, {}, "bat1.bat"},
    };
    for (const Case& c : cases) {
        TTempDir dir("unique");
        for (const String& name : c.taken) {
            // A closing backslash in the table marks a name to be taken by a directory; it is cut
            // off before the directory is made.
            if (name.back() == '\\') ASSERT_TRUE(CreateDir(dir.File(name.substr(0, name.size() - 1))));
            else WriteTextFile(dir.File(name), "planted");
        }
        String created = CreateUniqueFile(dir.Path(), "bat", ".bat", c.first);
        EXPECT_TRUE(SameText(created, dir.File(c.expected))) << created;
        EXPECT_EQ(FileSizeByName(created), 0) << created;
        for (const String& name : c.taken) {
            if (name.back() != '\\') {
                // The old content proves that a name in use was neither opened for writing nor
                // emptied on the way to a free one.
                EXPECT_EQ(ReadTextFile(dir.File(name)), "planted") << name;
            }
        }
    }
}

TEST(API, AUniqueFileWithoutADirectoryIsMadeInTheCurrentOne) {
    TTempDir dir("current");
    String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    String created;
    try {
        created = CreateUniqueFile("", "u", ".tmp", 1);
    } catch (...) {
        SetCurrentDirectoryA(saved.c_str());
        throw;
    }
    SetCurrentDirectoryA(saved.c_str());
    EXPECT_TRUE(SameText(created, dir.File("u1.tmp"))) << created;
    EXPECT_TRUE(FileExists(dir.File("u1.tmp")));
}

// Where MoveFileEx is missing the old file is renamed aside while the new one moves
// in; when that move fails, the old file is back under its name, nothing is left aside.
TEST(API, ReplacingByRenamesNeverLosesTheOldFile) {
    TTempDir dir("renames");
    String from = dir.File("new.dll"), to = dir.File("old.dll");
    WriteTextFile(from, "new");
    WriteTextFile(to, "old");
    unsigned error = 0;
    {
        // Open without delete sharing, the new file cannot be renamed.
        HANDLE held = CreateFileA(from.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ReplaceFileByRenames(from, to, error));
        CloseHandle(held);
    }
    EXPECT_EQ(error, static_cast<unsigned>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadTextFile(to), "old");
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<String>{"new.dll", "old.dll"}));
    EXPECT_TRUE(ReplaceFileByRenames(from, to, error));
    EXPECT_EQ(ReadTextFile(to), "new");
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<String>{"old.dll"}));
}

TEST(API, TemporaryFilesFailWhereNoneCanBeMade) {
    TTempDir dir("temp");
    // A directory that does not exist, and a path of 303 characters, longer than MAX_PATH.
    const String places[] = {dir.File("missing"), "C:\\" + String(300, 'd')};
    EXPECT_EQ(APIError([&] { CreateUniqueFile(places[0], "bat", ".bat", 1); }), "Cannot create a temporary file");
    for (const String& place : places) {
        // Restored at the end of each turn, so the second place is not set on top of the first.
        TTempVariables temp(place);
        EXPECT_EQ(APIError([] { MakeTempFileName(false); }), "Cannot create a temporary file") << place;
        EXPECT_EQ(APIError([] { MakeTempFileName(true); }), "Cannot create a temporary file") << place;
        EXPECT_EQ(APIError([] { CreateTempFileWithExt(".bat"); }), "Cannot create a temporary file") << place;
    }
}

TEST(API, WithoutATranslatorTextsStayAsTheyAre) {
    // The test only means something without a translator, so one left behind by another test stops
    // it here.
    ASSERT_EQ(GlobalTranslator, nullptr);
    // Per cent signs come back untouched, so a text with placeholders can be translated first and
    // formatted afterwards.
    for (const char* text : {"Cannot create a temporary file", "%s cannot register %d", "100%", ""})
        EXPECT_EQ(TranslateText(text), text);
}
