// A file written under a unique name beside its final place and moved over that
// place only once it is complete, so that the file it replaces stays as it was when
// the writing fails.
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
