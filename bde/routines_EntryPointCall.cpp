#include "routines_EntryPointCall.h"

// int CallEntryPointOnStack(proc, arguments, count, callerCleans, balanced): pushes
// the arguments from the last to the first, calls, removes them itself when the
// caller cleans, and compares the stack pointer with the one before the pushes; the
// stack pointer is then restored from that saved value, kept in a register that
// every library call preserves.
extern "C" int __cdecl CallEntryPointOnStack(FARPROC proc, const intptr_t* arguments, int count, int callerCleans,
                                              int* balanced);

asm(R"(
    .text
    .globl _CallEntryPointOnStack
_CallEntryPointOnStack:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %esi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    cmpl $0, 20(%ebp)
    je 3f
    movl 16(%ebp), %ecx
    leal (%esp,%ecx,4), %esp
3:  xorl %ecx, %ecx
    cmpl %esi, %esp
    sete %cl
    movl 24(%ebp), %edx
    movl %ecx, (%edx)
    movl %esi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

TEntryPointResult CallEntryPoint(FARPROC proc, const std::vector<intptr_t>& arguments, TCallingConvention convention) {
    int balanced = 0;
    TEntryPointResult result;
    result.Value = CallEntryPointOnStack(proc, arguments.data(), static_cast<int>(arguments.size()),
                                         convention == ccCallerCleans ? 1 : 0, &balanced);
    result.Balanced = balanced != 0;
    return result;
}
