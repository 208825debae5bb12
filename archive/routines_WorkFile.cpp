/*
 * Creates output files that disappear again when writing them fails. TWorkFile writes under a
 * provisional name until Commit moves the file to its target; TNewFile creates the final name
 * directly and Keep lets it stay. Unless that last step succeeded the destructor deletes the file,
 * and the handle is closed before a move or deletion.
 */
#include "routines_WorkFile.h"

#include "Exception.h"
#include "routines_API.h"
#include "routines_Exceptions.h"

TWorkFile::TWorkFile(const String& directory, const String& errorName) : FErrorName(errorName) {
    char buffer[MAX_PATH + 1];
    String dir = directory.empty() ? "." : directory;
    // With 0 as its number this call also creates the empty file, which reserves the name until
    // Open creates it anew.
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
    // Closed first, so Handle must not be used after Commit, even a failed one.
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
        // The destructor does not run when a constructor raises, so the reserved empty file is
        // removed here.
        DeleteFileA(FName.c_str());
        throw ENrvnCompress(Format("Cannot create the file %s", {FErrorName}));
    }
}

TNewFile::~TNewFile() {
    if (FHandle == INVALID_HANDLE_VALUE) return;
    CloseHandle(FHandle);
    // A file that cannot be deleted stays as the failed writing left it.
    DeleteFileA(FName.c_str());
}

TNewFile::TResult TNewFile::Create(const String& fileName) {
    FName = fileName;
    TResult result = Open();
    // The error code is still that of CreateFileA in Open; no other call may come between.
    if (result != nfFailed || GetLastError() != ERROR_PATH_NOT_FOUND) return result;
    String dir = ExtractFileDir(fileName);
    if (dir.empty() || !ForceDirectories(dir)) return nfFailed;
    return Open();
}

TNewFile::TResult TNewFile::Open() {
    FHandle = CreateFileA(FName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (FHandle != INVALID_HANDLE_VALUE) return nfCreated;
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? nfExists : nfFailed;
}

bool TNewFile::Keep() {
    HANDLE handle = FHandle;
    // Forgotten first, so that the destructor neither closes the handle twice nor deletes the kept
    // file.
    FHandle = INVALID_HANDLE_VALUE;
    if (CloseHandle(handle)) return true;
    // The file's last writes may be lost: it does not stay.
    DeleteFileA(FName.c_str());
    return false;
}
