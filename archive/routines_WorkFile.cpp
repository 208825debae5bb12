/*
 * Keeps a file under a provisional name until it is complete. Both constructors create the file
 * through Open, Commit closes it and moves it to its target, and the destructor deletes whatever
 * was not committed.
 */
#include "routines_WorkFile.h"

#include "Exception.h"
#include "routines_API.h"
#include "routines_Exceptions.h"

TWorkFile::TWorkFile(const String& directory, const String& errorName) : FErrorName(errorName) {
    char buffer[MAX_PATH + 1];
    String dir = directory.empty() ? "." : directory;
    // A unique number of 0 makes Windows create an empty file, which reserves the name until Open
    // truncates it.
    if (GetTempFileNameA(dir.c_str(), "nrv", 0, buffer) == 0)
        throw ENrvnCompress(Format("Cannot create the file %s", {errorName}));
    Open(buffer);
}

TWorkFile::TWorkFile(const String& fileName) : FErrorName(fileName) { Open(fileName); }

TWorkFile::~TWorkFile() {
    FFile.reset();
    // A work file that cannot be removed is left to the temporary directory's cleaning.
    if (!FCommitted) DeleteFileA(FName.c_str());
}

bool TWorkFile::Commit(const String& target) {
    FFile.reset();
    unsigned errorCode;
    if (!ReplaceFileByMove(FName, target, errorCode)) return false;
    FCommitted = true;
    return true;
}

void TWorkFile::Open(const String& fileName) {
    FName = fileName;
    try {
        FFile.reset(new TFileStream(FName, fmCreate));
    } catch (const EStreamError&) {
        // A failed constructor runs no destructor, so the reserved name is removed here.
        DeleteFileA(FName.c_str());
        throw ENrvnCompress(Format("Cannot create the file %s", {FErrorName}));
    }
}
