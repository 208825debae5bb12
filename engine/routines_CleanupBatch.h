// The batch file that removes the temporary installer once it has ended: the
// installer's executable, the private directory that the loading program unpacked it
// into, and the batch file itself.
#pragma once

#include "SysUtils.h"

#include <vector>

struct TCleanupBatch {
    // The installer's executable, erased first.
    String Installer;
    // The directory removed with everything in it; empty: none.
    String Directory;
    // The batch file itself, erased last.
    String BatchFile;
    // Written for cmd.exe (RMDIR); else for command.com (DELTREE).
    bool Cmd = true;
    // How often it tries to erase the executable, a second apart: Rounds times
    // TriesPerRound (at most 26 each), two minutes by default.
    int TriesPerRound = 12;
    int Rounds = 10;
};

// The batch file's lines. It is started while the installer is still ending, so it
// tries to erase the executable until it is gone, pausing a second between its tries,
// and gives up after its last try; then it goes on.
std::vector<String> CleanupBatchLines(const TCleanupBatch& batch);

// Whether Dir, the installer's own directory, may be removed with all it holds: only
// when it is the private directory that the loading program unpacked into (it holds
// the loading program's marker), and never when it is a drive root or is, or holds,
// one of the directories of Keep.
bool MayRemoveInstallerDir(const String& dir, const std::vector<String>& keep);

// Writes the batch file (a new file in the temporary directory) and returns its name.
String WriteCleanupBatch(const String& installer, const String& directory);
