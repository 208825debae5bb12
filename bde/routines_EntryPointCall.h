// Calls an entry point of a loaded library with 32-bit arguments under either of the
// two calling conventions of 32-bit Windows libraries: the standard one, where the
// library removes the arguments from the stack, and the C one, where the caller
// does. The stack is checked after the call: a library that does not follow the
// convention asked for is detected, and the stack is put right either way.
#pragma once

#include "SysUtils.h"

#include <windows.h>

#include <cstdint>
#include <vector>

enum TCallingConvention { ccStandard, ccCallerCleans };

struct TEntryPointResult {
    int32_t Value = 0;
    // The library removed exactly the arguments the convention says.
    bool Balanced = false;
};

// Arguments in their order of declaration; they are pushed from the last to the first.
TEntryPointResult CallEntryPoint(FARPROC proc, const std::vector<intptr_t>& arguments, TCallingConvention convention);
