#include "ShellTestSupport.h"
#include "TReader.h"
#include "cmp_TUninstallEXE.h"
#include "routines_Registry.h"
#include "routines_ShellFolders.h"
#include "routines_Strings.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

class ShellLinks : public TShellRunTest {
protected:
    // No container is passed: a main link attaches itself to the one main folder.
    TTestMainLink* Link(const String& name) { return Make<TTestMainLink>(name); }
};

TEST_F(ShellLinks, DesignTimeRulesOfTheLinkProperties) {
    auto* link = Link("Link1");
    EXPECT_EQ(link->Container(), Folder);
    EXPECT_EQ(link->DestDirType(), ddContainerDestDir);
    // An extension is replaced by .LNK, or added when there is none, so Notes.txt becomes
    // Notes.LNK. The empty name has to stay last: it leaves a bare .LNK, which counts as no name,
    // and the next step needs that for the location to name the link.
    const std::vector<std::pair<String, String>> names{{"Readme", "Readme.LNK"}, {"Notes.txt", "Notes.LNK"},
                                                       {"Tool.lnk", "Tool.LNK"}, {"", ".LNK"}};
    for (const auto& [typed, stored] : names) {
        link->SetLinkName(typed);
        EXPECT_EQ(link->LinkName(), stored) << typed;
    }
    // A location names the link when it has no name of its own yet.
    link->SetObjectLocation("\\bin\\Tool.exe");
    EXPECT_EQ(link->LinkName(), "Tool.LNK");
    link->SetObjectLocation("\\bin\\Other.exe");
    EXPECT_EQ(link->LinkName(), "Tool.LNK");

    // Only the container's directory and an object link can be chosen at design time.
    link->SetObjectLocationType(ddContainerDestDir);
    try {
        link->SetObjectLocationType(ddWindows);
        FAIL() << "no exception";
    } catch (const IEInstallShellLink& e) {
        EXPECT_EQ(e.Message(), "Cannot expand and/or set the ObjectLocation property of Link1");
    }
    // The refused value leaves the earlier one in place.
    EXPECT_EQ(link->ObjectLocationType(), ddContainerDestDir);
    // Nothing is linked yet, so this type is refused. SetObjectLink below switches to it by
    // itself.
    EXPECT_THROW(link->SetObjectLocationType(ddObjectLink), IEInstallShellLink);

    // Linked to an install file: named after it, located by it.
    auto* file = File("Order.txt");
    // Linking overwrites the name Tool.LNK, changes the location type and empties the location,
    // all in one call. The extension is in lower case here, unlike that of a typed name.
    link->SetObjectLink(file);
    EXPECT_EQ(link->LinkName(), "Order.lnk");
    EXPECT_EQ(link->ObjectLocationType(), ddObjectLink);
    EXPECT_EQ(link->ObjectLocation(), "");
    EXPECT_EQ(link->GetTargetPath(), DestDir->File("Order.txt"));
    // While an object is linked, a location is dropped without an error.
    link->SetObjectLocation("\\ignored.exe");
    EXPECT_EQ(link->ObjectLocation(), "");
    // Linked to a group, or to any other component.
    Group->GroupName = "Main Files";
    // A group gives its GroupName and its directory as the target. Any other component, like
    // Install below, gives its component name.
    link->SetObjectLink(Group);
    EXPECT_EQ(link->LinkName(), "Main Files.lnk");
    EXPECT_EQ(link->GetTargetPath(), DestDir->Path());
    link->SetObjectLink(Install);
    EXPECT_EQ(link->LinkName(), "Install1.lnk");
    // Unlinking does not bring back the earlier location type; it falls to ddAbsolute.
    link->SetObjectLink(nullptr);
    EXPECT_EQ(link->ObjectLocationType(), ddAbsolute);
}

TEST_F(ShellLinks, TheOneMainFolderAndItsShortcuts) {
    try {
        Make<TMainLinkGroup>("MainFolder2");
        FAIL() << "no exception";
    } catch (const IEShellLinkGroup& e) {
        EXPECT_EQ(e.Message(), "You can only have one TMainLinkGroup component in your project");
    }
    EXPECT_EQ(GlobalMainLinkGroup, Folder);
    EXPECT_EQ(Folder->DestDirType(), ddProgramMenuDir);
    // Unlike the refusals of a link, this one is silent: the value simply does not change.
    Folder->SetDestDirType(ddAbsolute);
    EXPECT_EQ(Folder->DestDirType(), ddProgramMenuDir);
    EXPECT_EQ(Folder->ExpandDestDir(), FolderDir());

    auto* link = Link("Link1");
    EXPECT_EQ(GlobalMainLinks->IndexOf(link), 0);
    EXPECT_EQ(GlobalShellLinks->IndexOf(link), 0);
    // A main link belongs to the main folder for good, so even a valid group is refused as its
    // container.
    EXPECT_THROW(link->SetContainer(Group), IEInstallShellLink);
    EXPECT_EQ(link->Container(), Folder);
    EXPECT_THROW(GlobalShellLinks->Add(nullptr), IEInstallShellLinkList);

    // The folder's container goes: the folder and its shortcut go with it.
    Install->Free();
    // The object is gone, so the fixture must not keep a pointer to it for TearDown.
    Install = nullptr;
    EXPECT_EQ(GlobalMainLinkGroup, nullptr);
    EXPECT_EQ(Root->FindComponent("MainFolder1"), nullptr);
    EXPECT_EQ(Root->FindComponent("Link1"), nullptr);
    EXPECT_EQ(GlobalMainLinks->Count(), 0);
    EXPECT_EQ(GlobalShellLinks->Count(), 0);
    try {
        Make<TInstallMainLink>("Link2");
        FAIL() << "no exception";
    } catch (const IEInstallShellLink& e) {
        EXPECT_EQ(e.Message(),
                  "To create a TInstallMainLink you must first have a TMainLinkGroup component in your project");
    }
    // The constructor threw, and the half-made link must not stay behind in its owner.
    EXPECT_EQ(Root->FindComponent("Link2"), nullptr);
}

TEST_F(ShellLinks, AShortcutGoesWithTheComponentItPointsTo) {
    auto* file = File("readme.txt");
    auto* link = Link("Link1");
    link->SetObjectLink(file);
    file->Free();
    EXPECT_EQ(Root->FindComponent("Link1"), nullptr);
    // The folder's list of helpers has to forget the link too, or it would hold a pointer to a
    // freed object.
    EXPECT_EQ(Folder->HelperCount(), 0);
}

TEST_F(ShellLinks, AStoredConfigurationKeepsWhatTheDesignerRefuses) {
    // Reading skips the design-time rules: the name gets no .LNK, and ddWindows, which the setter
    // refuses, is taken as it stands.
    ReadComponentText(Root, "object Root: TTestRoot\n"
                            "  object Link7: TInstallMainLink\n"
                            "    HotKey = 0\n"
                            "    LinkName = 'Notepad'\n"
                            "    ObjectLocation = '\\notepad.exe'\n"
                            "    ObjectLocationType = ddWindows\n"
                            "    Parameters = '%i'\n"
                            "  end\n"
                            "end\n");
    auto* link = static_cast<TInstallMainLink*>(Root->FindComponent("Link7"));
    // The cast passes a null through, so this check comes before the first use.
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->LinkName(), "Notepad");
    EXPECT_EQ(link->ObjectLocationType(), ddWindows);
    EXPECT_EQ(link->GetTargetPath(), RemoveBackslash(GlobalWindowsDir) + "\\notepad.exe");
    EXPECT_EQ(link->Container(), Folder);
}

TEST_F(ShellLinks, AShortcutReadBeforeTheMainFolderCannotBeMade) {
    // The fixture's folder has to go first, or the link would attach itself to that one and be
    // read without an error.
    Folder->Free();
    Folder = nullptr;
    // A root of its own, so that the count below shows only what this reading left behind.
    TOwned<TComponent> root(Construct<TTestRoot>(nullptr));
    EXPECT_THROW(ReadComponentText(root.get(), "object Root: TTestRoot\n"
                                               "  object Link1: TInstallMainLink\n"
                                               "  end\n"
                                               "  object MainFolder1: TMainLinkGroup\n"
                                               "  end\n"
                                               "end\n"),
                 Exception);
    EXPECT_EQ(root->ComponentCount(), 0);
}

TEST_F(ShellLinks, TargetsByPathSpecifier) {
    auto* link = Link("Link1");
    struct Case {
        TPathSpecifiers Type;
        const char* Location;
        String Expected;
    };
    // Each location begins with a backslash and is joined to a directory whose own closing
    // backslash is removed. The absolute one is used alone and loses its closing backslash.
    const std::vector<Case> cases{
        {ddAbsolute, "C:\\Apps\\run.exe\\", "C:\\Apps\\run.exe"},
        {ddSystem, "\\sys.exe", RemoveBackslash(GlobalSystemDir) + "\\sys.exe"},
        {ddProgramFilesDir, "\\App\\app.exe", RemoveBackslash(GetProgramFilesDir()) + "\\App\\app.exe"},
        {ddCommonFilesDir, "\\Shared\\x.dll", RemoveBackslash(GetCommonFilesDir()) + "\\Shared\\x.dll"},
        {ddContainerDestDir, "\\inside.exe", FolderDir() + "\\inside.exe"},
        {ddDesktopMenuDir, "\\d.txt", RemoveBackslash(GetDesktopDir()) + "\\d.txt"},
        {ddStartMenuDir, "\\s.txt", RemoveBackslash(GetStartMenuDir()) + "\\s.txt"},
    };
    for (const auto& c : cases) {
        // One link serves all cases, so each sets both properties again. AsStored is needed
        // because the setter refuses most of these types at design time.
        link->AsStored([&](TTestMainLink& l) {
            l.SetObjectLocationType(c.Type);
            l.SetObjectLocation(c.Location);
        });
        EXPECT_EQ(link->GetTargetPath(), c.Expected) << c.Location;
    }
    link->AsStored([](TTestMainLink& l) { l.SetObjectLocationType(ddFontDir); });
    try {
        link->GetTargetPath();
        FAIL() << "no exception";
    } catch (const IEInstallShellLink& e) {
        EXPECT_EQ(e.Message(), "That path specifier is not allowed for Link1");
    }
    // The type says that an object is linked but none is, so there is nothing to take a path from.
    link->AsStored([](TTestMainLink& l) { l.SetObjectLocationType(ddObjectLink); });
    EXPECT_THROW(link->GetTargetPath(), IEInstallShellLink);
}

// The installed files, then the program folder with its shortcuts, as the install
// run processes them: real link files, recorded for the uninstall program.
TEST_F(ShellLinks, TheFolderMakesLinkFilesAndRecordsThem) {
    Source("readme.txt", "Read me first.");
    Source("uninstall.exe", "stands for the uninstall program");
    BuildArchive();
    auto* readme = File("readme.txt");
    auto* uninstaller = Make<TUninstallEXE>("UninstallEXE2", Group);
    uninstaller->SetIncludeFromDir(SourceDir->Path());
    uninstaller->SetFileName("uninstall.exe");
    uninstaller->SetDestName("uninstall.exe");
    auto* readmeLink = Link("ReadmeLink");
    readmeLink->SetObjectLink(readme);
    // Names the method outright, so the kind of Windows plays no part and a link file is made.
    readmeLink->Method = mtShellLinkInterface;
    // The low byte is the key and the high byte holds the modifiers, the form in which the shell
    // stores a hot key.
    readmeLink->HotKey = MAKEWORD('R', HOTKEYF_CONTROL | HOTKEYF_ALT);
    readmeLink->Parameters = "/view %i";
    auto* uninstallLink = Link("UninstallLink");
    uninstallLink->SetObjectLink(uninstaller);
    // Set after the object link, which would otherwise replace this name with one taken from
    // uninstall.exe.
    uninstallLink->SetLinkName("Product uninstall");
    uninstallLink->Method = mtShellLinkInterface;
    // A value to be overwritten: for a link to the uninstall program, installing puts the product
    // name here, in the component as well as in the file.
    uninstallLink->Parameters = "configured";
    Dialog("FolderDlg", Folder);
    Install->SetDestDirType(ddAbsolute);
    // Differs from DestDir on purpose: %i has to give the directory of Install, so "/view %i"
    // becomes "/view C:\Main Dir".
    Install->SetDestDir("C:\\Main Dir");

    // The group goes first, as in a real run, so the targets exist when the links are made and the
    // records list files before shortcuts.
    Group->Install();
    Folder->Install();

    TLinkContents readmeContents = ReadLink(FolderDir() + "\\readme.lnk");
    EXPECT_EQ(readmeContents.Path, DestDir->File("readme.txt"));
    EXPECT_EQ(readmeContents.Arguments, "/view C:\\Main Dir");
    EXPECT_EQ(readmeContents.WorkingDirectory, DestDir->Path());
    EXPECT_EQ(readmeContents.HotKey, MAKEWORD('R', HOTKEYF_CONTROL | HOTKEYF_ALT));
    // No icon of its own: the shell shows the target's.
    EXPECT_EQ(readmeContents.IconPath, "");
    EXPECT_EQ(readmeContents.IconIndex, 0);
    TLinkContents uninstallContents = ReadLink(FolderDir() + "\\Product uninstall.LNK");
    EXPECT_EQ(uninstallContents.Path, DestDir->File("uninstall.exe"));
    EXPECT_EQ(uninstallContents.Arguments, ProductName);
    EXPECT_EQ(uninstallLink->Parameters, ProductName);

    EXPECT_EQ(Log.front(), "FolderDlg:-990");
    EXPECT_NE(std::find(Log.begin(), Log.end(), "FolderDlg:-991"), Log.end());
    // uninstall.exe was installed as well but is not recorded.
    EXPECT_EQ(Records("Files"), (std::vector<String>{DestDir->File("readme.txt"), FolderDir() + "\\readme.lnk",
                                                     FolderDir() + "\\Product uninstall.LNK"}));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString"),
              Quoted(DestDir->File("uninstall.exe")) + " " + ProductName);
}

TEST_F(ShellLinks, ALinkThatCannotBeWrittenReportsTheShellsError) {
    WriteTextFile(DestDir->File("target.exe"), "x");
    auto* link = Link("Link1");
    link->SetObjectLocationType(ddContainerDestDir);
    // Windows does not allow the bar in a file name, so saving the link fails.
    link->SetLinkName("bad|name");
    link->Method = mtShellLinkInterface;
    try {
        link->Install();
        FAIL() << "no exception";
    } catch (const IEInstallShellLink& e) {
        // A find from position 0 that returns 0 is a test for a prefix. The rest of the message is
        // the system's own text and is not compared.
        EXPECT_EQ(e.Message().rfind("The TCustomInstallShellLink Link1 name could not be installed. The following "
                                    "error was reported ",
                                    0),
                  0u)
            << e.Message();
    }
    // The folder is made before the link is saved, so it exists although the link failed.
    EXPECT_TRUE(DirectoryExists(FolderDir()));
    // Only a stored configuration can hold a blank name, since the setter would add .LNK to it.
    link->AsStored([](TTestMainLink& l) { l.SetLinkName("  "); });
    try {
        link->CreateShellLink();
        FAIL() << "no exception";
    } catch (const IEInstallShellLink& e) {
        EXPECT_EQ(e.Message(), "The LinkName is blank for Link1 and therefore could not be installed");
    }
}

// A link object of the test's own, for the answers the shell's own never gives: it
// takes every setting, and offers no file interface or one whose Save gives S_FALSE.
class TFakeLink : public IShellLinkA, public IPersistFile {
public:
    enum TMode { fmNoFile, fmSaveGivesFalse };
    explicit TFakeLink(TMode mode) : FMode(mode) {}
    std::wstring SavedAs;
    ULONG References = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        *out = nullptr;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IShellLinkA)) *out = static_cast<IShellLinkA*>(this);
        else if (IsEqualIID(id, IID_IPersistFile) && FMode != fmNoFile) *out = static_cast<IPersistFile*>(this);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    ULONG STDMETHODCALLTYPE Release() override { return --References; }
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR, int, WIN32_FIND_DATAA*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR, int, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR file, BOOL) override {
        SavedAs = file;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

private:
    TMode FMode;
};

// What the link object answers decides: a link that cannot be saved is an error, and
// S_FALSE from Save is a saved link.
TEST_F(ShellLinks, TheLinkObjectsAnswersAreReadAsTheyMean) {
    for (TFakeLink::TMode mode : {TFakeLink::fmNoFile, TFakeLink::fmSaveGivesFalse}) {
        SCOPED_TRACE(mode == TFakeLink::fmNoFile ? "no file interface" : "Save gives S_FALSE");
        TFakeLink fake(mode);
        auto* link = Link("Link1");
        link->SetLinkName("Tool");
        link->Method = mtShellLinkInterface;
        link->LinkFactory = [&](IShellLinkA** out) {
            fake.AddRef();
            *out = &fake;
            return S_OK;
        };
        if (mode == TFakeLink::fmNoFile) {
            try {
                link->Install();
                ADD_FAILURE() << "no exception";
            } catch (const IEInstallShellLink& e) {
                EXPECT_EQ(e.Message(), "The TCustomInstallShellLink Link1 name could not be installed. The following "
                                       "error was reported Indicates that the link object cannot be saved as a file");
            }
            EXPECT_TRUE(Records("Files").empty());
        } else {
            link->Install();
            String expected = FolderDir() + "\\Tool.LNK";
            EXPECT_EQ(fake.SavedAs, std::wstring(expected.begin(), expected.end()));
            EXPECT_EQ(Records("Files"), std::vector<String>{expected});
        }
        // Every reference the shortcut took was given back.
        EXPECT_EQ(fake.References, 1u);
        link->Free();
    }
}

// The link object holds paths of fewer than MAX_PATH characters: a longer target or
// link file is refused before anything is set.
TEST_F(ShellLinks, PathsTooLongForALinkAreRefused) {
    const String longTarget = "C:\\" + String(MAX_PATH - 7, 'x') + ".exe";  // MAX_PATH characters
    struct TCase {
        const char* Label;
        String Target, LinkName, Message;
    };
    const std::vector<TCase> cases{
        {"target", longTarget, "Tool", "The target " + longTarget + " of Link1 is too long for a shell link"},
        {"link file", "C:\\tool.exe", String(MAX_PATH, 'n'), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        auto* link = Link("Link1");
        link->Method = mtShellLinkInterface;
        link->AsStored([&](TTestMainLink& l) {
            l.SetObjectLocationType(ddAbsolute);
            l.SetObjectLocation(c.Target);
            l.SetLinkName(c.LinkName + ".LNK");
        });
        String linkFile = FolderDir() + "\\" + c.LinkName + ".LNK";
        String expected = c.Message.empty() ? "The link file " + linkFile + " of Link1 is too long for a shell link"
                                            : c.Message;
        try {
            link->CreateShellLink();
            ADD_FAILURE() << "no exception";
        } catch (const IEInstallShellLink& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        link->Free();
    }
}

// "C:" alone is the drive's current directory: a target at the root of a drive
// runs in "C:\", as a shell link and as a Program Manager item.
TEST_F(ShellLinks, ATargetAtADriveRootRunsInTheRoot) {
    TProgmanServer server;
    TGlobalProgramManagerSwap swap(server);
    for (TMethodType method : {mtShellLinkInterface, mtProgramManager}) {
        SCOPED_TRACE(method == mtShellLinkInterface ? "shell link" : "Program Manager");
        auto* link = Link("Link1");
        link->Method = method;
        link->AsStored([](TTestMainLink& l) {
            l.SetObjectLocationType(ddAbsolute);
            l.SetObjectLocation("C:\\tool.exe");
            l.SetLinkName("Tool.LNK");
        });
        link->Install();
        if (method == mtShellLinkInterface) {
            EXPECT_EQ(ReadLink(FolderDir() + "\\Tool.LNK").WorkingDirectory, "C:\\");
        } else {
            GlobalProgramManager->ReadGroup(FolderName);
            ASSERT_EQ(GlobalProgramManager->FindItem("Tool"), 1);
            EXPECT_EQ(GlobalProgramManager->GetItemDefaultDir(1), "C:\\");
        }
        link->Free();
    }
}

TEST_F(ShellLinks, AFolderThatCannotBeMadeStopsTheShortcuts) {
    WriteTextFile(FolderDir(), "a file where the folder should be");
    auto* link = Link("Link1");
    link->SetLinkName("Tool");
    link->Method = mtShellLinkInterface;
    try {
        Folder->Install();
        FAIL() << "no exception";
    } catch (const IEInstallShellLink& e) {
        EXPECT_EQ(e.Message(), "Cannot create the folder " + FolderDir() + " for MainFolder1");
    }
    // The error comes before any shortcut is processed, so nothing is recorded.
    EXPECT_TRUE(Records("Files").empty());
    // What blocks the folder is a plain file, so it is removed here instead of being left to the
    // RemoveTree of the fixture.
    DeleteFile(FolderDir());
}

TEST_F(ShellLinks, AutomaticModeFollowsTheKindOfWindows) {
    TProgmanServer server;
    TGlobalProgramManagerSwap swap(server);
    Source("readme.txt", "Read me first.");
    BuildArchive();
    auto* readme = File("readme.txt");
    Group->Install();
    struct Case {
        TWindowsVersionKind Kind;
        bool ShellLink;
    };
    const std::vector<Case> cases{{wkWindows95, true},   {wkWindowsNT, true},  {wkWindowsNT35, false},
                                  {wkWin32s, false},     {wkUnknown, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        auto* link = Make<TTestMainLink>("Link1");
        link->Kind = c.Kind;
        link->SetObjectLink(readme);
        link->Install();
        EXPECT_EQ(FileExists(FolderDir() + "\\readme.lnk"), c.ShellLink);
        GlobalProgramManager->ReadGroup(FolderName);
        EXPECT_EQ(GlobalProgramManager->FindItem("readme") != -1, !c.ShellLink);
        DeleteFile(FolderDir() + "\\readme.lnk");
        link->Free();
    }
    // Made again, the item replaces the old one: one item of the name.
    GlobalProgramManager->ReadGroup(FolderName);
    EXPECT_EQ(GlobalProgramManager->ItemCount(), 1);
    int item = GlobalProgramManager->FindItem("readme");
    EXPECT_EQ(GlobalProgramManager->GetItemCommandLine(item), DestDir->File("readme.txt"));
    EXPECT_EQ(GlobalProgramManager->GetItemDefaultDir(item), DestDir->Path());
    EXPECT_EQ(GlobalProgramManager->GetItemIconPath(item), "");
    EXPECT_EQ(GlobalProgramManager->GetItemIconIndex(item), "0");
    // Every one of them was recorded, whichever way it was made.
    EXPECT_EQ(Records("Files").size(), 1u + cases.size());
}

TEST_F(ShellLinks, AProgramManagerItemGoesToTheGroupNamedAfterTheFolder) {
    TProgmanServer server;
    TGlobalProgramManagerSwap swap(server);
    auto* link = Link("Link1");
    link->Method = mtProgramManager;
    link->HotKey = MAKEWORD('T', HOTKEYF_CONTROL);
    link->Parameters = "/s %%";
    link->AsStored([](TTestMainLink& l) {
        l.SetObjectLocationType(ddAbsolute);
        l.SetObjectLocation("C:\\Tools\\tool.exe");
        l.SetLinkName("Tool.LNK");
    });
    link->Install();
    GlobalProgramManager->ReadGroup(FolderName);
    ASSERT_EQ(GlobalProgramManager->FindItem("Tool"), 1);
    EXPECT_EQ(GlobalProgramManager->GetItemCommandLine(1), "C:\\Tools\\tool.exe /s %");
    EXPECT_EQ(GlobalProgramManager->GetItemDefaultDir(1), "C:\\Tools");
    // The hot key is not Program Manager's.
    EXPECT_EQ(GlobalProgramManager->GetItemHotKey(1), "");
    EXPECT_FALSE(DirectoryExists(FolderDir()) && FileExists(FolderDir() + "\\Tool.LNK"));
    EXPECT_EQ(Records("Files"), (std::vector<String>{FolderDir() + "\\Tool.LNK"}));
}

TEST_F(ShellLinks, ARecordSkipsAListWhoseCounterIsNoNumber) {
    // A counter that is no number cannot be continued, so the record goes to a new list, Files1,
    // and this value stays as it is.
    WriteRegString(rkLocalMachine, UninstallKey() + "\\Files", "Entries", "many");
    auto* link = Link("Link1");
    link->SetLinkName("Tool");
    link->WriteUninstallInfo(UninstallKey());
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey() + "\\Files", "Entries"), "many");
    EXPECT_EQ(Records("Files1"), (std::vector<String>{FolderDir() + "\\Tool.LNK"}));
}

}  // namespace
