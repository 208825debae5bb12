// Drives the archive writer and reader for the benchmark (scripts/bench archive):
//   archivebench add <archive> <level 0..3> <file>...
//   archivebench extract <archive> <directory> <member>...
// and prints the time the operation took and the process's peak memory.
#include "cmp_TNrvnCompress.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The tick count divided by the ticks per second gives seconds from an arbitrary zero, so only the
// difference of two readings means anything.
double Seconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PrintResult(double seconds) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // When the query fails the whole structure is cleared again, so the line reports 0 kB and
    // keeps its format.
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) counters = {};
    std::printf("seconds=%.3f peak_private_kb=%lu peak_working_set_kb=%lu\n", seconds,
                static_cast<unsigned long>(counters.PeakPagefileUsage / 1024),
                static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024));
}

int Usage() {
    std::fprintf(stderr, "usage: archivebench add ARCHIVE LEVEL FILE... | extract ARCHIVE DIR MEMBER...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments are the program name, the command, the archive, the level or directory, and
    // at least one file or member.
    if (argc < 5) return Usage();
    cmp_TNrvnCompress_Initialize();
    int status = 0;
    TNrvnCompress* archive = Construct<TNrvnCompress>(nullptr);
    try {
        String command = argv[1];
        archive->SetCompressedFile(argv[2]);
        std::vector<String> lines(argv + 4, argv + argc);
        archive->FilesToProcess()->SetLines(lines);
        // The clock starts once the object is made and its list is set, so the figure leaves that
        // preparation out.
        double start = Seconds();
        if (command == "add") {
            archive->CompressionLevel = static_cast<TCompressionLevel>(std::atoi(argv[3]));
            archive->AddToArchive(lzcOverwrite);
        } else if (command == "extract") {
            archive->ExtractDirectory = argv[3];
            archive->Extract();
        } else {
            status = Usage();
        }
        // An unknown command prints the usage without a result line and ends with 2.
        if (status == 0) PrintResult(Seconds() - start);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "archivebench: %s\n", e.what());
        status = 1;
    }
    // Reached after success and after a caught error alike; the object goes before the unit is
    // finalized.
    archive->Free();
    cmp_TNrvnCompress_Finalize();
    return status;
}
