#include "cmp_TRepository.h"

#include "TIniFile.h"
#include "cmp_TInstallFile.h"
#include "routines_ComponentErrors.h"
#include "routines_IniText.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

// The two custom classes pass no publishing routine; their properties are listed by the
// descendants, each through its own Publish.
IMPLEMENT_CLASS(TCustomObjectRepositoryEntry, TPersistent, nullptr)
IMPLEMENT_CLASS(TObjectRepositoryEntry, TCustomObjectRepositoryEntry, &TObjectRepositoryEntry::Publish)
IMPLEMENT_CLASS(TCustomRepository, TPersistent, nullptr)
IMPLEMENT_CLASS(TRepository, TCustomRepository, &TRepository::Publish)

namespace {

const char* const PagesSection = "Repository Pages";

struct TEnvironment {
    const char* SubKey;
    const char* FileName;
};

// Gives the registry branch and the file name of one environment. A value outside the three cases
// leaves the switch and yields two empty strings.
TEnvironment EnvironmentOf(TRepositoryIDE ide) {
    switch (ide) {
        case riDelphi3: return {"\\Delphi\\3.0", "DELPHI32.DRO"};
        case riDelphi2: return {"\\Delphi\\2.0", "DELPHI32.DRO"};
        case riCBuilder1: return {"\\C++Builder\\1.0", "BCB.DRO"};
    }
    return {"", ""};
}

}  // namespace

// ---- free routines ------------------------------------------------------------------------

String GetRepositoryFile(TRepositoryIDE ide) {
    TEnvironment environment = EnvironmentOf(ide);
    String subKey = environment.SubKey;
    String result;
    // A BaseDir set for the current user wins over the installation directory: for Delphi 3.0,
    // D:\Shared gives D:\Shared\DELPHI32.DRO.
    String baseDir = ReadRegString(rkCurrentUser, "\\Software\\Borland" + subKey + "\\repository", "BaseDir", "");
    if (!baseDir.empty()) {
        result = AddBackslash(baseDir) + environment.FileName;
    } else {
        // Otherwise the file belongs in the environment's Bin directory: a RootDir of C:\Delphi
        // gives C:\Delphi\Bin\DELPHI32.DRO. A blank RootDir ends in the exception, which Register
        // may swallow.
        String rootDir = ReadRegString(rkLocalMachine, "\\Software\\Borland" + subKey, "RootDir", "");
        if (rootDir.empty())
            throw Exception(TranslateText("Could find the object repository because the "
                                          "HKEY_LOCAL_MACHINE\\Software\\Borland%s | RootDir entry was blank in the "
                                          "registry"),
                            {subKey});
        result = AddBackslash(rootDir) + "Bin\\" + environment.FileName;
    }
    if (!FileExists(result)) throw Exception(TranslateText("Could not find the Object Repository file %s"), {result});
    return result;
}

void RemoveRepositoryEntries(const String& repositoryFile, const String& stem) {
    if (Trim(stem).empty()) return;
    TStringList sections;
    GetIniSectionNames(repositoryFile, &sections);
    TIniFile ini(repositoryFile);
    for (int i = 0; i < sections.Count(); ++i) {
        // An entry's section is the installed file's path without its extension.
        const String& section = sections[i];
        if (SameText(section, PagesSection)) continue;
        if (AnsiSameText(ExtractFileName(section), stem)) ini.EraseSection(section);
    }
}

// ---- entries ------------------------------------------------------------------------------------

TCustomObjectRepositoryEntry::TCustomObjectRepositoryEntry(TRepositoryIDE ide, TCustomInstallFile* installFile)
    : FIDE(ide), FInstallFile(installFile) {
    // Register and WriteEntry use the file without testing it, so a null one is refused at
    // construction.
    if (!installFile)
        throw IEObjectRepositoryEntry(
            "Cannot create the TObjectRepositoryEntry because the file component passed to the contructor was NIL");
}

// A source of another class, or null, goes to the inherited Assign. Ancestor and IconFile are
// copied as pointers, so both entries then refer to the same install files.
void TCustomObjectRepositoryEntry::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCustomObjectRepositoryEntry*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    Ancestor = other->Ancestor;
    Author = other->Author;
    Description = other->Description;
    EntryName = other->EntryName;
    EntryType = other->EntryType;
    IconFile = other->IconFile;
    Page = other->Page;
    RegisterIt = other->RegisterIt;
    RaiseExceptionOnFailure = other->RaiseExceptionOnFailure;
    OverwriteSameFileName = other->OverwriteSameFileName;
}

void TCustomObjectRepositoryEntry::Register() {
    if (!RegisterIt) return;
    try {
        String repositoryFile = GetRepositoryFile(FIDE);
        if (OverwriteSameFileName)
            RemoveRepositoryEntries(repositoryFile, ChangeFileExt(FInstallFile->DestName(), ""));
        WriteEntry(repositoryFile);
    } catch (const Exception&) {
        // A missing environment must not stop the installation unless asked for.
        if (RaiseExceptionOnFailure) throw;
    }
}

void TCustomObjectRepositoryEntry::WriteEntry(const String& repositoryFile) {
    TIniFile ini(repositoryFile);
    String section = AddBackslash(FInstallFile->ExpandDestDir()) + ChangeFileExt(FInstallFile->DestName(), "");
    ini.WriteString(PagesSection, Page, "");
    ini.WriteString(section, "Name", EntryName);
    ini.WriteString(section, "Page", Page);
    ini.WriteString(section, "Type", EntryType);
    ini.WriteString(section, "Description", Description);
    ini.WriteString(section, "Author", Author);
    if (IconFile) ini.WriteString(section, "Icon", IconFile->GetDestPath());
    if (Ancestor) ini.WriteString(section, "Ancestor", Ancestor->GetDestPath());
    ini.UpdateFile();
}

void TObjectRepositoryEntry::Publish(TPropertyTable& table) {
    using T = TObjectRepositoryEntry;
    TPublisher<T> p(table);
    p.Reference<TCustomInstallFile>("Ancestor", &T::Ancestor, &T::Ancestor);
    p.Str("Author", &T::Author, &T::Author);
    p.Str("Description", &T::Description, &T::Description);
    p.Str("EntryName", &T::EntryName, &T::EntryName);
    p.Str("EntryType", &T::EntryType, &T::EntryType);
    p.Reference<TCustomInstallFile>("IconFile", &T::IconFile, &T::IconFile);
    // The last argument of each Boolean line equals the field's initialiser in the class; change
    // the two together.
    p.Boolean("OverwriteSameFileName", &T::OverwriteSameFileName, &T::OverwriteSameFileName, true);
    p.Str("Page", &T::Page, &T::Page);
    p.Boolean("RaiseExceptionOnFailure", &T::RaiseExceptionOnFailure, &T::RaiseExceptionOnFailure, false);
    p.Boolean("RegisterIt", &T::RegisterIt, &T::RegisterIt, false);
}

// ---- the repository -------------------------------------------------------------------------------

TCustomRepository::TCustomRepository(TCustomInstallFile* installFile)
    : FDelphi2(new TObjectRepositoryEntry(riDelphi2, installFile)),
      FDelphi3(new TObjectRepositoryEntry(riDelphi3, installFile)),
      FCBuilder(new TObjectRepositoryEntry(riCBuilder1, installFile)) {}

TCustomRepository::~TCustomRepository() {
    delete FCBuilder;
    delete FDelphi3;
    delete FDelphi2;
}

// The setters copy settings into the existing entries instead of taking over the pointers, so each
// repository keeps deleting only its own three.
void TCustomRepository::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCustomRepository*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    SetDelphi2(other->Delphi2());
    SetDelphi3(other->Delphi3());
    SetCBuilder(other->CBuilder());
}

// An entry that raises, which needs RaiseExceptionOnFailure, keeps the ones after it from being
// registered; a swallowed failure does not.
void TCustomRepository::Register() {
    FDelphi2->Register();
    FDelphi3->Register();
    FCBuilder->Register();
}

void TRepository::Publish(TPropertyTable& table) {
    TPublisher<TRepository> p(table);
    p.Object("Delphi2", &TRepository::Delphi2);
    p.Object("Delphi3", &TRepository::Delphi3);
    p.Object("CBuilder", &TRepository::CBuilder);
}
