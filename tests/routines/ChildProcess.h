// Runs this test program again as a child process that runs one disabled test, so that
// a test can see routines under a command line or a Windows version of its own.
#pragma once

#include "SysUtils.h"

#include <vector>

// Runs the test program Exe (this program, or a copy of it) with only the disabled test
// Test (e.g. "Child.DISABLED_Tail"), followed by Args; the child finds its output file
// by ChildOutputFile. Returns the text the child wrote there; the child's failure or
// missing output fails the calling test.
String RunChildTest(const String& exe, const String& test, const std::vector<String>& args = {});

// In the child: the output file its parent named.
String ChildOutputFile();

// The number of the first argument after the child's own (Args of RunChildTest).
int FirstChildArgument();
