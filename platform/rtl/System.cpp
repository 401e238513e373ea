#include "platform/rtl/System.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"

#include <cmath>
#include <limits>

Currency Currency::FromDouble(Extended value)
{
    const Extended scaled = value * Scale;
    // The range of Int64 in counts of 1/10,000.
    if (!(scaled > -9.223372036854775807e18L && scaled < 9.223372036854775807e18L))
        throw EInvalidOp(SInvalidOp);
    return FromRaw(static_cast<Int64>(std::nearbyintl(scaled)));   // default mode: halves to even
}

Currency operator/(Currency a, Currency b)
{
    if (b.Value == 0)
        throw EZeroDivide(SZeroDivide);
    return Currency::FromDouble(a.ToExtended() / b.ToExtended());
}
