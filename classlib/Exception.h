// The exception base of the class library and its own exception classes.
#pragma once

#include "SysUtils.h"
#include "Format.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const String& message) : FMessage(message) {}
    Exception(const String& format, std::initializer_list<TVarRec> args)
        : FMessage(Format(format, args)) {}
    ~Exception() override = default;

    const String& Message() const { return FMessage; }
    void SetMessage(const String& message) { FMessage = message; }
    const char* what() const noexcept override { return FMessage.c_str(); }
    virtual String ClassName() const { return "Exception"; }

private:
    String FMessage;
};

// Declares an exception class that takes its base's constructors.
#define DECLARE_EXCEPTION(Name, Base)                               \
    class Name : public Base {                                      \
    public:                                                         \
        using Base::Base;                                           \
        String ClassName() const override { return #Name; }         \
    }

// The silent exception: it ends an operation without any message being shown.
DECLARE_EXCEPTION(EAbort, Exception);
DECLARE_EXCEPTION(EConvertError, Exception);
DECLARE_EXCEPTION(EListError, Exception);
DECLARE_EXCEPTION(EStringListError, Exception);
DECLARE_EXCEPTION(EComponentError, Exception);
DECLARE_EXCEPTION(EInOutError, Exception);
DECLARE_EXCEPTION(EOutOfResources, Exception);
DECLARE_EXCEPTION(EInvalidOperation, Exception);
DECLARE_EXCEPTION(EStreamError, Exception);
DECLARE_EXCEPTION(EFCreateError, EStreamError);
DECLARE_EXCEPTION(EFOpenError, EStreamError);
DECLARE_EXCEPTION(EReadError, EStreamError);
DECLARE_EXCEPTION(EWriteError, EStreamError);
DECLARE_EXCEPTION(EClassNotFound, EReadError);
DECLARE_EXCEPTION(EParserError, Exception);
DECLARE_EXCEPTION(ERegistryException, Exception);
DECLARE_EXCEPTION(EWin32Error, Exception);
DECLARE_EXCEPTION(EResNotFound, Exception);

// Raises the silent abort exception.
[[noreturn]] void Abort();

// Raises EWin32Error with the system's text for GetLastError(), naming the operation.
[[noreturn]] void RaiseLastWin32Error(const String& operation);
[[noreturn]] void RaiseWin32Error(unsigned errorCode, const String& operation);
// Raises the EWin32Error of GetLastError() when a Win32 call reported failure.
void Win32Check(bool succeeded, const String& operation);
