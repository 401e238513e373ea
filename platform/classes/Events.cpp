/*
 * Keeps one atomic counter for numbering lambda-made delegates from 1, and throws when a
 * delegate's signature differs.
 */
#include "platform/classes/Events.h"

#include "platform/classes/ClassesConsts.h"
#include "platform/rtl/Exceptions.h"

#include <atomic>

namespace StationEvents {

UInt64 NextClosureSerial()
{
    static std::atomic<UInt64> serial{0};
    return ++serial;
}

void RaiseSignatureMismatch()
{
    throw EInvalidCast(SInvalidCast);
}

} // namespace StationEvents
