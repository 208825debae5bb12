// Object repository entries of an installed file: one entry per development
// environment (Delphi 3.0, Delphi 2.0, C++Builder 1.0). After the file is installed,
// each entry set to register writes the file into its environment's repository file,
// found through the environment's registry keys, first removing the entries of
// earlier files of the same name.
#pragma once

#include "TPersistent.h"
#include "TPropertyTable.h"

#include <cstdint>

class TCustomInstallFile;

enum TRepositoryIDE : uint8_t { riDelphi3 = 0, riDelphi2 = 1, riCBuilder1 = 2 };

class TCustomObjectRepositoryEntry : public TPersistent {
    DECLARE_CLASS(TCustomObjectRepositoryEntry, TPersistent)
public:
    TCustomObjectRepositoryEntry(TRepositoryIDE ide, TCustomInstallFile* installFile);

    TCustomInstallFile* Ancestor = nullptr;
    String Author;
    String Description;
    String EntryName;
    String EntryType;
    TCustomInstallFile* IconFile = nullptr;
    String Page;
    bool RegisterIt = false;
    bool RaiseExceptionOnFailure = false;
    bool OverwriteSameFileName = true;

    TRepositoryIDE IDE() const { return FIDE; }
    TCustomInstallFile* InstallFile() const { return FInstallFile; }

    // Copies the settings; the file and the environment stay this entry's own.
    void Assign(TPersistent* source) override;
    // Writes the installed file into the environment's repository when RegisterIt.
    virtual void Register();

private:
    TRepositoryIDE FIDE;
    TCustomInstallFile* FInstallFile;

    void WriteEntry(const String& repositoryFile);
};

class TObjectRepositoryEntry : public TCustomObjectRepositoryEntry {
    DECLARE_CLASS(TObjectRepositoryEntry, TCustomObjectRepositoryEntry)
public:
    using TCustomObjectRepositoryEntry::TCustomObjectRepositoryEntry;
    static void Publish(TPropertyTable& table);
};

class TCustomRepository : public TPersistent {
    DECLARE_CLASS(TCustomRepository, TPersistent)
public:
    explicit TCustomRepository(TCustomInstallFile* installFile);
    ~TCustomRepository() override;
    TCustomRepository(const TCustomRepository&) = delete;
    TCustomRepository& operator=(const TCustomRepository&) = delete;

    TObjectRepositoryEntry* Delphi2() const { return FDelphi2; }
    TObjectRepositoryEntry* Delphi3() const { return FDelphi3; }
    TObjectRepositoryEntry* CBuilder() const { return FCBuilder; }
    void SetDelphi2(TObjectRepositoryEntry* value) { FDelphi2->Assign(value); }
    void SetDelphi3(TObjectRepositoryEntry* value) { FDelphi3->Assign(value); }
    void SetCBuilder(TObjectRepositoryEntry* value) { FCBuilder->Assign(value); }

    void Assign(TPersistent* source) override;
    // Registers Delphi2, Delphi3 and CBuilder, in this order.
    virtual void Register();

private:
    TObjectRepositoryEntry* FDelphi2;
    TObjectRepositoryEntry* FDelphi3;
    TObjectRepositoryEntry* FCBuilder;
};

class TRepository : public TCustomRepository {
    DECLARE_CLASS(TRepository, TCustomRepository)
public:
    using TCustomRepository::TCustomRepository;
    static void Publish(TPropertyTable& table);
};

// The full path of the environment's repository file; the class library's plain
// exception when the environment is not installed or the file is missing.
String GetRepositoryFile(TRepositoryIDE ide);
// Erases the entries of files named Stem: every section whose name's last path part
// equals Stem without regard to case. The pages section stays, and an empty Stem
// erases nothing.
void RemoveRepositoryEntries(const String& repositoryFile, const String& stem);
