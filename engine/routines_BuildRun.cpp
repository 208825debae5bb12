/*
 * Tracks the run in progress through one shared pointer; CommandFor and MayStartAnew share its set
 * of archives, so whichever is called first for an archive uses up its fresh start.
 */
#include "routines_BuildRun.h"

namespace {

TBuildRun* CurrentRun = nullptr;

}  // namespace

TBuildRun::TBuildRun() {
    if (CurrentRun) throw EInvalidOperation("A build run is already in progress");
    CurrentRun = this;
}

TBuildRun::~TBuildRun() {
    if (CurrentRun == this) CurrentRun = nullptr;
}

bool TBuildRun::Active() { return CurrentRun != nullptr; }

// True when Archive is new to the run.
bool TBuildRun::Note(const String& archive) {
    // Needs a current run, so callers test for one first. Capitals and full paths make different
    // spellings of one archive a single entry.
    return CurrentRun->FArchives.insert(UpperCase(ExpandFileName(archive))).second;
}

TlzhCommand TBuildRun::CommandFor(const String& archive, TlzhCommand wanted) {
    if (!CurrentRun) return wanted;
    return Note(archive) ? wanted : lzcOnlyAdd;
}

bool TBuildRun::MayStartAnew(const String& archive) { return !CurrentRun || Note(archive); }
