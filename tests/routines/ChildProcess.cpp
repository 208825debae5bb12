/*
 * Starts a test program as a child limited to one disabled test and collects the text that test
 * leaves in a file. The parent half passes a temporary file's path behind a flag, then the test's
 * own arguments; the child half finds that flag on its command line and counts from there.
 */
#include "ChildProcess.h"

#include "TChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr const char OutputFlag[] = "--child-out=";

// The number of the child's output-file argument; 0 when there is none.
int OutputArgument() {
    for (int i = 1; i <= ParamCount(); ++i)
        if (ParamStr(i).rfind(OutputFlag, 0) == 0) return i;
    return 0;
}

}  // namespace

String RunChildTest(const String& exe, const String& test, const std::vector<String>& args) {
    TTempDir dir("child");
    String output = dir.File("out.txt");
    std::vector<String> all = {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test, OutputFlag + output};
    all.insert(all.end(), args.begin(), args.end());
    TRunResult result = RunProgram(exe, all, 120);
    EXPECT_FALSE(result.TimedOut) << test;
    EXPECT_EQ(result.ExitCode, 0u) << test;
    if (!FileExists(output)) {
        ADD_FAILURE() << "the child wrote no output: " << test;
        return String();
    }
    return ReadTextFile(output);
}

String ChildOutputFile() {
    int i = OutputArgument();
    // The array's size includes the terminating null, hence the - 1: exactly the 12 characters of
    // the flag are cut off.
    return i ? ParamStr(i).substr(sizeof OutputFlag - 1) : String();
}

int FirstChildArgument() {
    int i = OutputArgument();
    return i ? i + 1 : ParamCount() + 1;
}
