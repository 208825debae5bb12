// Files being written that a failure leaves no trace of: a work file under a unique
// name beside its final place, moved over that place only once it is complete, so
// that the file it replaces stays as it was; and a new file under its own name, for
// a place where no file is, which needs neither a second name nor a move.
#pragma once

#include "SysUtils.h"
#include "TObject.h"
#include "TStream.h"

// A new file of a unique name in a directory, removed again unless it is committed
// to its final name.
class TWorkFile {
public:
    // A work file in Directory (the current directory when empty); ErrorName is the
    // file named when the work file cannot be made.
    TWorkFile(const String& directory, const String& errorName);
    // A work file of a name chosen by the caller.
    explicit TWorkFile(const String& fileName);
    ~TWorkFile();
    TWorkFile(const TWorkFile&) = delete;
    TWorkFile& operator=(const TWorkFile&) = delete;

    HANDLE Handle() const { return FFile->Handle(); }
    const String& Name() const { return FName; }

    // Closes the file and moves it over Target; false when it cannot be moved.
    bool Commit(const String& target);

private:
    String FName;
    String FErrorName;
    TOwned<TFileStream> FFile;
    bool FCommitted = false;

    void Open(const String& fileName);
};

// A new file under its own name, created exclusively: it is not made when a file of
// that name exists, so that nothing already there is ever written over. Deleted
// again unless it is kept.
class TNewFile {
public:
    enum TResult { nfCreated, nfExists, nfFailed };

    TNewFile() = default;
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // Creates FileName, and its missing directories when its directory is missing.
    TResult Create(const String& fileName);
    HANDLE Handle() const { return FHandle; }
    // Closes the file, which stays; false when closing it failed.
    bool Keep();

private:
    String FName;
    HANDLE FHandle = INVALID_HANDLE_VALUE;

    TResult Open();
};
