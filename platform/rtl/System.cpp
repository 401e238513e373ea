#include "platform/rtl/System.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"

#include <cmath>
#include <limits>

bool Currency::TryFromDouble(Extended value, Currency& result)
{
    const Extended scaled = value * Scale;
    // The range of Int64 in counts of 1/10,000; NaN fails both comparisons.
    if (!(scaled > -9.223372036854775807e18L && scaled < 9.223372036854775807e18L))
        return false;
    result = FromRaw(static_cast<Int64>(std::nearbyintl(scaled))); // default mode: halves to even
    return true;
}

Currency Currency::FromDouble(Extended value)
{
    Currency result;
    if (!TryFromDouble(value, result))
        throw EInvalidOp(SInvalidOp);
    return result;
}

Currency operator/(Currency a, Currency b)
{
    if (b.Value == 0)
        throw EZeroDivide(SZeroDivide);
    return Currency::FromDouble(a.ToExtended() / b.ToExtended());
}
