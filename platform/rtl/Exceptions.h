#pragma once
// The exception classes of the run-time library. Every exception the three
// systems raise derives from `Exception`, which carries the designed text.

#include "platform/rtl/System.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(String message) : FMessage(std::move(message)) {}

    const String& GetMessage() const { return FMessage; }
    void SetMessage(String message) { FMessage = std::move(message); }
    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer context) { FHelpContext = context; }

    // The class name as the design spells it ("EConvertError"), for message
    // boxes and for tests.
    virtual const char* ClassName() const { return "Exception"; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    String FMessage;
    Integer FHelpContext = 0;
};

#define STATION_DECLARE_EXCEPTION(Name, Base)                          \
    class Name : public Base {                                         \
    public:                                                            \
        using Base::Base;                                              \
        const char* ClassName() const override { return #Name; }       \
    }

STATION_DECLARE_EXCEPTION(EAbort, Exception);            // silent: the default handler shows nothing
STATION_DECLARE_EXCEPTION(EConvertError, Exception);
STATION_DECLARE_EXCEPTION(EListError, Exception);
STATION_DECLARE_EXCEPTION(EStringListError, EListError);
STATION_DECLARE_EXCEPTION(EAbstractError, Exception);
STATION_DECLARE_EXCEPTION(EStreamError, Exception);
STATION_DECLARE_EXCEPTION(EReadError, EStreamError);
STATION_DECLARE_EXCEPTION(EWriteError, EStreamError);
STATION_DECLARE_EXCEPTION(EFilerError, EStreamError);
STATION_DECLARE_EXCEPTION(EFCreateError, EStreamError);
STATION_DECLARE_EXCEPTION(EFOpenError, EStreamError);
STATION_DECLARE_EXCEPTION(EResNotFound, Exception);
STATION_DECLARE_EXCEPTION(EOutOfResources, Exception);
STATION_DECLARE_EXCEPTION(EOutOfMemory, Exception);
STATION_DECLARE_EXCEPTION(EInvalidOperation, Exception);
STATION_DECLARE_EXCEPTION(EInvalidPointer, Exception);
STATION_DECLARE_EXCEPTION(EInvalidCast, Exception);
STATION_DECLARE_EXCEPTION(EPrinter, Exception);
STATION_DECLARE_EXCEPTION(EDatabaseError, Exception);
STATION_DECLARE_EXCEPTION(EOleError, Exception);
STATION_DECLARE_EXCEPTION(EVariantError, Exception);
STATION_DECLARE_EXCEPTION(EInOutError, Exception);
STATION_DECLARE_EXCEPTION(EOSError, Exception);
STATION_DECLARE_EXCEPTION(ERangeError, Exception);
STATION_DECLARE_EXCEPTION(EIntError, Exception);
STATION_DECLARE_EXCEPTION(EIntOverflow, EIntError);
STATION_DECLARE_EXCEPTION(EDivByZero, EIntError);
STATION_DECLARE_EXCEPTION(EMathError, Exception);
STATION_DECLARE_EXCEPTION(EInvalidOp, EMathError);
STATION_DECLARE_EXCEPTION(EZeroDivide, EMathError);
STATION_DECLARE_EXCEPTION(EOverflow, EMathError);
STATION_DECLARE_EXCEPTION(EUnderflow, EMathError);

// A failed `Assert`: the message followed by " (<unit>, line <n>)".
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const String& message, const String& unit, Integer line);
    const char* ClassName() const override { return "EAssertionFailed"; }
};

// Raised by a method the design declares abstract and a class leaves out.
[[noreturn]] void AbstractError();

// The design's `Assert(condition, message)`; the unit is the source file.
#define Assert(condition, message)                                        \
    do {                                                                  \
        if (!(condition))                                                 \
            throw EAssertionFailed((message), __FILE__, __LINE__);        \
    } while (false)

// The design's `Abort`: unwinds silently to the message loop.
[[noreturn]] void Abort();
