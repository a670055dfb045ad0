// Number values, which hold a signed 32-bit integer or a double, and the conversion of text to numbers and booleans.
#include "foundation/number.h"

#include "foundation/hash.h"
#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/string.h"

#include <utility>

// Creates number values, reads them back and keeps shared numbers for 0, 1 and -1. The flag
// kZKNumberFlagReal tells which of the fields integer and real is in use, so code that sets one of
// them must keep the flag in step. __ZKNumberInitialize has to fill the constants before their
// first use, and __ZKNumberFinalize drops them.
ZKNumberRef kZKZero;
ZKNumberRef kZKOne;
ZKNumberRef kZKMinusOne;

bool ZKNumberCreateWithInteger(int32_t value, ZKNumberRef& result)
{
    ZKNumberRef number = ZKValueNew<__ZKNumber>(ZKValueTypeCode::Number);
    if (!number)
        return false;
    number->integer = value;
    result = number;
    return true;
}

bool ZKNumberCreateWithReal(double value, ZKNumberRef& result)
{
    ZKNumberRef number = ZKValueNew<__ZKNumber>(ZKValueTypeCode::Number);
    if (!number)
        return false;
    number->flags |= kZKNumberFlagReal;
    number->real = value;
    result = number;
    return true;
}

bool ZKNumberStoreReal(ZKValueRef& place, double value)
{
    // A count of one means that the place holds the sole reference. A place that refers to kZKZero
    // fails this test, because the constant holds a reference as well, so the shared number keeps
    // its value.
    if (ZKValueIs<ZKNumberRef>(place) && ZKValueGetRetainCount(place) == 1) {
        const auto number = ZKValueCast<ZKNumberRef>(place);
        number->flags |= kZKNumberFlagReal;
        number->real = value;
        return true;
    }
    ZKNumberRef number = nullptr;
    if (!ZKNumberCreateWithReal(value, number))
        return false;
    ZKValueRelease(std::exchange(place, number));
    return true;
}

bool ZKNumberCreateWithUnsignedInteger(uint32_t value, ZKNumberRef& result)
{
    // 2147483648 no longer fits and becomes a real, which holds it exactly.
    if (std::in_range<int32_t>(value))
        return ZKNumberCreateWithInteger(static_cast<int32_t>(value), result);
    return ZKNumberCreateWithReal(value, result);
}

uint32_t ZKNumberFetchAsUnsignedInteger(ZKNumberRef number)
{
    // A double holds any 32-bit integer exactly, so the detour loses nothing. The test against
    // UINT32_MAX must precede the cast, which is undefined beyond the range. 2.5 gives 3, and NaN
    // fails both comparisons and gives 0.
    const double real = ZKNumberFetchAsReal(number);
    if (real >= UINT32_MAX)
        return UINT32_MAX;
    return real > 0 ? static_cast<uint32_t>(real + 0.5) : 0;
}

bool __ZKNumberIsEqualTo(ZKNumberRef left, ZKNumberRef right)
{
    return ZKNumberFetchAsReal(left) == ZKNumberFetchAsReal(right);
}

ZKHash __ZKNumberHash(ZKNumberRef number)
{
    return ZKNumberIsReal(number) ? ZKHashDouble(number->real) : ZKHashInteger(number->integer);
}

bool __ZKNumberCopyDescription(ZKNumberRef number, ZKStringRef& result)
{
    if (ZKNumberIsReal(number))
        return ZKStringFormat(result, "%lf", number->real);
    return ZKStringFormat(result, "%d", number->integer);
}

bool __ZKNumberInitialize()
{
    return ZKNumberCreateWithInteger(0, kZKZero) && ZKNumberCreateWithInteger(1, kZKOne) &&
           ZKNumberCreateWithInteger(-1, kZKMinusOne);
}

void __ZKNumberFinalize()
{
    for (ZKNumberRef* constant : {&kZKZero, &kZKOne, &kZKMinusOne})
        ZKValueRelease(std::exchange(*constant, nullptr));
}
