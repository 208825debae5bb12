/*
 * Starts and stops WinSock by a use count, resolves host names to IPv4 addresses and finds the
 * n-th occurrence of one text in another. The address routines need routines_WinSock_Initialize to
 * have run, since name lookups fail before WSAStartup. Addresses stay in network byte order, with
 * NoAddress as the failure value.
 */
#include "routines_WinSock.h"

#include "Win.h"

bool WinSockStarted = false;

void StartWinSock() {
    WinSockStarted = false;
    WSADATA data;
    int result = WSAStartup(MAKEWORD(1, 1), &data);
    WinSockStarted = result != WSAEINVAL && result != WSASYSNOTREADY && result != WSAVERNOTSUPPORTED;
}

void StopWinSock() {
    if (!WinSockStarted) return;
    WSACancelBlockingCall();  // only a blocking hook of WinSock 1.1 is ever cancelled; no result matters
    WSACleanup();
    WinSockStarted = false;
}

namespace {

// Cuts the text just behind the start of each hit and computes the position from the rest. For "."
// in "a.b.c", n = 2 leaves "c", so 5 + 0 - 1 = 4; n = 3 misses once, so 5 + 1 - 0 = 6.
int PosFromLeft(const String& sub, const String& s, int n) {
    String rest = s;
    int missing = 0;
    for (int i = 0; i < n; ++i) {
        size_t at = sub.empty() ? String::npos : rest.find(sub);
        if (at == String::npos) {
            rest.clear();
            ++missing;
        } else {
            rest.erase(0, at + 1);
        }
    }
    return static_cast<int>(s.size()) + missing - static_cast<int>(rest.size());
}

int PosFromRight(const String& sub, const String& s, int n) {
    if (sub.empty()) return 0;
    int found = 0;
    // Occurrences are counted once each, however often the start passes them.
    for (size_t start = s.size(); start-- > 0;) {
        if (s.compare(start, sub.size(), sub) != 0) continue;
        if (++found == n) return static_cast<int>(start) + 1;
    }
    return 0;
}

}  // namespace

int PosN(const String& sub, const String& s, int n) {
    if (n > 0) return PosFromLeft(sub, s, n);
    if (n < 0) return PosFromRight(sub, s, -n);
    return 0;
}

namespace {

uint32_t FirstAddress(const hostent* entry) {
    if (!entry || entry->h_length <= 0 || !entry->h_addr_list || !entry->h_addr_list[0]) return NoAddress;
    uint32_t address;
    // The entry is WinSock's own storage and the next lookup may overwrite it, so the address is
    // copied out.
    memcpy(&address, entry->h_addr_list[0], sizeof address);
    return address;
}

}  // namespace

uint32_t GetLocalAddress() {
    char name[255] = {};
    uint32_t address = NoAddress;
    if (gethostname(name, sizeof name - 1) == 0) address = FirstAddress(gethostbyname(name));
    return address == NoAddress ? htonl(0x07000001) : address;
}

uint32_t ResolveHost(const String& host) {
    if (Trim(host).empty()) return NoAddress;
    uint32_t address = inet_addr(host.c_str());
    // INADDR_NONE means the text is no dotted address, so it is looked up as a name.
    if (address != INADDR_NONE) return address;
    return FirstAddress(gethostbyname(host.c_str()));
}

namespace {
int InitCount = 0;
}

void routines_WinSock_Initialize() {
    if (InitCount++ > 0) return;
    StartWinSock();
}

void routines_WinSock_Finalize() {
    // Only the call matching the first Initialize stops WinSock; a surplus call does nothing.
    if (InitCount == 0 || --InitCount > 0) return;
    StopWinSock();
}
