// The bookkeeping of one build run: the archives it has written to. Several files
// of a build may name the same archive; only the first write of the run starts that
// archive anew, every later one adds to it, so that no member written earlier in the
// run is dropped by a file that comes after it.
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
    // itself; inside one lzcOnlyAdd once the run has written to Archive. The write
    // is noted.
    static TlzhCommand CommandFor(const String& archive, TlzhCommand wanted);
    // Whether an archive that is about to be started anew may be deleted: true
    // outside a build run and at the first start inside one. The start is noted.
    static bool MayStartAnew(const String& archive);

private:
    std::set<String> FArchives;  // upper-case full paths

    static bool Note(const String& archive);
};
