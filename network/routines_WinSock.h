// WinSock 1.1 for the whole program, started with the unit and stopped with it, and
// the small address routines of the socket and FTP client.
#pragma once

#include "SysUtils.h"

#include <cstdint>

// True while WSAStartup has succeeded and WSACleanup has not run yet.
extern bool WinSockStarted;

void StartWinSock();
void StopWinSock();

// N > 0: the 1-based position of the N-th occurrence of Sub in S from the left; with
// fewer occurrences a position beyond the end of S. N < 0: the position of the |N|-th
// occurrence from the right, 0 when there are fewer. N = 0: 0.
int PosN(const String& sub, const String& s, int n);

// The first address of this machine's own host name, in network byte order; 7.0.0.1
// when the name does not resolve.
uint32_t GetLocalAddress();

// The address of a dotted text or host name in network byte order; -1 (all bits set)
// for a blank text or a name that does not resolve.
uint32_t ResolveHost(const String& host);

constexpr uint32_t NoAddress = 0xFFFFFFFFu;

void routines_WinSock_Initialize();
void routines_WinSock_Finalize();
