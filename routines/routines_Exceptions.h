// The component set's own exception classes below the class library's exception.
//
// ECustomNorvaneAbnormal heads the component errors (IException and its IE classes,
// translated: see cmp_TTranslator.h and routines_ComponentErrors.h) and the
// low-level errors (ENorvaneAbnormal: archive, Windows routines, sockets, FTP),
// which keep their English text. EKR and its user abort stand apart, so that a
// handler of the component set's errors never swallows a cancelled installation.
#pragma once

#include "Exception.h"

#include <cstdint>

DECLARE_EXCEPTION(ECustomNorvaneAbnormal, Exception);

DECLARE_EXCEPTION(ENorvaneAbnormal, ECustomNorvaneAbnormal);

DECLARE_EXCEPTION(ENrvnCompress, ENorvaneAbnormal);
DECLARE_EXCEPTION(EncDiskFull, ENrvnCompress);
DECLARE_EXCEPTION(EncAborted, ENrvnCompress);

DECLARE_EXCEPTION(EAPIRoutines, ENorvaneAbnormal);

// A socket error with the WinSock error code.
class ENrvnSocket : public ENorvaneAbnormal {
public:
    explicit ENrvnSocket(uint16_t errorCode) : ENorvaneAbnormal("Error creating socket"), FErrorCode(errorCode) {}
    ENrvnSocket(const String& message, uint16_t errorCode) : ENorvaneAbnormal(message), FErrorCode(errorCode) {}
    String ClassName() const override { return "ENrvnSocket"; }
    uint16_t ErrorCode() const { return FErrorCode; }

private:
    uint16_t FErrorCode;
};
DECLARE_EXCEPTION(ENrvnSocketLogin, ENrvnSocket);
// A network wait that saw no progress for the socket's time-out.
DECLARE_EXCEPTION(ENrvnSocketTimeout, ENrvnSocket);
// The peer closed the connection (or it broke) before its answer was complete.
DECLARE_EXCEPTION(ENrvnSocketClosed, ENrvnSocket);

DECLARE_EXCEPTION(ENrvnFTP, ENorvaneAbnormal);
DECLARE_EXCEPTION(ENrvnFTPLogin, ENrvnFTP);
DECLARE_EXCEPTION(ENrvnFTPLogin_HostName, ENrvnFTPLogin);
DECLARE_EXCEPTION(ENrvnFTPLogin_UserName, ENrvnFTP);
DECLARE_EXCEPTION(ENrvnFTPLogin_Password, ENrvnFTP);
DECLARE_EXCEPTION(ENrvnFTPBusy, ENrvnFTP);
// The server asks for an account (332), which the client has none to give: the user name.
DECLARE_EXCEPTION(ENrvnFTPLogin_Account, ENrvnFTP);
// The conversation broke the protocol's rules: a command argument with a line break,
// a reply beyond the limits, a reply without an address, a transfer shorter or
// longer than the server's SIZE.
DECLARE_EXCEPTION(ENrvnFTPProtocol, ENrvnFTP);

// An FTP reply the client did not expect: the reply text, not translated, and its code.
class ENrvnFTPCode : public ENorvaneAbnormal {
public:
    ENrvnFTPCode(const String& message, uint16_t code) : ENorvaneAbnormal(message), FCode(code) {}
    String ClassName() const override { return "ENrvnFTPCode"; }
    uint16_t Code() const { return FCode; }

private:
    uint16_t FCode;
};

DECLARE_EXCEPTION(EKR, Exception);

// The user cancelled the installation.
class EKRUserAbort : public EKR {
public:
    EKRUserAbort() : EKR("Installation aborted by the user") {}
    String ClassName() const override { return "EKRUserAbort"; }
};
