/*
 * Starts a program with CreateProcess and keeps its process handle for waiting, ending it and
 * reading its exit code. Start comes first and works once per object; Wait and ExitCode throw
 * without it, and ExitCode also throws while the program runs. Running asks the handle without
 * waiting, and the destructor, ExitCode and Terminate rely on it. RunProgram puts the steps
 * together for callers that need just the result.
 */
#include "TChildProcess.h"

#include "Exception.h"

// The wait of up to five seconds lets the ended process release its files before the caller goes
// on, for example to delete them.
TChildProcess::~TChildProcess() {
    if (!FProcess) return;
    if (Running()) {
        TerminateProcess(FProcess, 1);
        WaitForSingleObject(FProcess, 5000);
    }
    CloseHandle(FProcess);
}

// An empty argument becomes "" because it would otherwise vanish from the command line.
// Backslashes are held back until the next character shows whether they stand before a quote.
String TChildProcess::QuoteArgument(const String& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == String::npos) return arg;
    String out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only in front of a quote: doubled there, the quote escaped.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

void TChildProcess::Start(const String& program, const std::vector<String>& args) {
    if (FProcess) throw EInvalidOperation("The program is started already");
    String commandLine = QuoteArgument(program);
    for (const String& a : args) commandLine += " " + QuoteArgument(a);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!OutputFile.empty()) {
        // The TRUE makes the file handle inheritable; without it the child could not write to the
        // file.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        output = CreateFileA(OutputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output == INVALID_HANDLE_VALUE) RaiseLastWin32Error("create " + OutputFile);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = output;
    }
    PROCESS_INFORMATION info{};
    // The program is also passed by itself, so Windows does not have to find where a path with
    // blanks ends. Handles are inherited only when there is an output file.
    BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE,
                                  0, nullptr, nullptr, &startup, &info);
    // Saved at once, because CloseHandle may change the last error.
    DWORD error = GetLastError();
    // The child has its own copy of the handle; this one is no longer needed, whether the start
    // worked or not.
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (!started) RaiseWin32Error(error, "CreateProcess " + program);
    CloseHandle(info.hThread);
    FProcess = info.hProcess;
    FProcessId = info.dwProcessId;
}

bool TChildProcess::Wait(double seconds) {
    if (!FProcess) throw EInvalidOperation("No program was started");
    DWORD r = WaitForSingleObject(FProcess, static_cast<DWORD>(seconds * 1000));
    if (r == WAIT_FAILED) RaiseLastWin32Error("WaitForSingleObject");
    return r == WAIT_OBJECT_0;
}

bool TChildProcess::Running() const { return FProcess && WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT; }

DWORD TChildProcess::ExitCode() const {
    if (!FProcess) throw EInvalidOperation("No program was started");
    // Checked through the handle, since GetExitCodeProcess reports 259 for a running process and a
    // program may also end with 259.
    if (Running()) throw EInvalidOperation("The program is still running");
    DWORD code = 0;
    Win32Check(GetExitCodeProcess(FProcess, &code), "GetExitCodeProcess");
    return code;
}

void TChildProcess::Terminate(UINT exitCode) {
    // A program that has ended already keeps its own exit code.
    if (!Running()) return;
    Win32Check(TerminateProcess(FProcess, exitCode), "TerminateProcess");
    WaitForSingleObject(FProcess, 5000);
}

TRunResult RunProgram(const String& program, const std::vector<String>& args, double seconds) {
    TChildProcess child;
    child.Start(program, args);
    TRunResult result;
    if (!child.Wait(seconds)) {
        result.TimedOut = true;
        // After this the exit code is normally 1, which a program may also return by itself, so
        // TimedOut is what tells the two apart.
        child.Terminate();
    }
    result.ExitCode = child.ExitCode();
    return result;
}
