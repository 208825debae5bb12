// The bookkeeping of one build run: the archives it has written to. Every archive
// that a build writes is started anew at its first write in the run, whatever the
// file's own command, so that nothing of an earlier build into the same directory
// stays in it (a member appended again would be found after the old one, never
// before). Several files of a build may name the same archive: every later write
// adds to it, so that no member written earlier in the run is dropped by a file that
// comes after it.
#pragma once

#include "cmp_TNrvnCompress.h"

#include <set>

class TBuildRun {
public:
    // The run in progress while this object lives; runs do not nest.
    TBuildRun();
    ~TBuildRun();
    TBuildRun(const TBuildRun&) = delete;
    TBuildRun& operator=(const TBuildRun&) = delete;

    // A build run is in progress.
    static bool Active();
    // The command for a write of Wanted into Archive: outside a build run Wanted
    // itself; inside one lzcOverwrite until the run has written to Archive, then
    // lzcOnlyAdd.
    static TlzhCommand CommandFor(const String& archive, TlzhCommand wanted);
    // Notes a write into Archive that was made.
    static void Written(const String& archive);
    // Whether an archive that is about to be started anew may be deleted: true
    // outside a build run and at the first start inside one. The start is noted.
    static bool MayStartAnew(const String& archive);

private:
    std::set<String> FArchives;  // upper-case full paths

    static bool Note(const String& archive);
};
