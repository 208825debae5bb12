// Runs another program with arguments and a time limit and collects its exit code.
#pragma once

#include "SysUtils.h"

#include <vector>

class TChildProcess {
public:
    TChildProcess() = default;
    // Ends a program that still runs and releases its handles.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts Program with the arguments, each quoted as the command line needs it.
    void Start(const String& program, const std::vector<String>& args = {});
    // When set before Start, the program's standard output and error go to this file.
    String OutputFile;
    // True when the program ended within Seconds.
    bool Wait(double seconds);
    bool Running() const;
    DWORD ProcessId() const { return FProcessId; }
    // The exit code of the ended program.
    DWORD ExitCode() const;
    // Ends the program with the given exit code and waits until it is gone.
    void Terminate(UINT exitCode = 1);

    // One argument as the C runtime's command-line parsing reads it back.
    static String QuoteArgument(const String& arg);

private:
    HANDLE FProcess = nullptr;
    DWORD FProcessId = 0;
};

struct TRunResult {
    bool TimedOut = false;
    DWORD ExitCode = 0;
};

// Runs the program to its end, or ends it after Seconds (TimedOut).
TRunResult RunProgram(const String& program, const std::vector<String>& args, double seconds);
