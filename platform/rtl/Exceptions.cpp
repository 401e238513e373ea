#include "platform/rtl/Exceptions.h"

#include "platform/rtl/RtlConsts.h"

namespace {

String AssertionText(const String& message, const String& unit, Integer line)
{
    const String text = message.empty() ? String(SAssertionFailed) : message;
    return text + " (" + unit + ", line " + std::to_string(line) + ")";
}

} // namespace

EAssertionFailed::EAssertionFailed(const String& message, const String& unit, Integer line)
    : Exception(AssertionText(message, unit, line))
{
}

void AbstractError()
{
    throw EAbstractError(SAbstractError);
}

void Abort()
{
    throw EAbort(SOperationAborted);
}
