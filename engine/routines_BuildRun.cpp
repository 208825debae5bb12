#include "routines_BuildRun.h"

namespace {

TBuildRun* CurrentRun = nullptr;

String Key(const String& archive) { return UpperCase(ExpandFileName(archive)); }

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
bool TBuildRun::Note(const String& archive) { return CurrentRun->FArchives.insert(Key(archive)).second; }

TlzhCommand TBuildRun::CommandFor(const String& archive, TlzhCommand wanted) {
    if (!CurrentRun) return wanted;
    return CurrentRun->FArchives.count(Key(archive)) ? lzcOnlyAdd : lzcOverwrite;
}

void TBuildRun::Written(const String& archive) {
    if (CurrentRun) Note(archive);
}

bool TBuildRun::MayStartAnew(const String& archive) { return !CurrentRun || Note(archive); }
