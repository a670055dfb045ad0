// Number values, which hold a signed 32-bit integer or a double, and the conversion of text to numbers and booleans.
// Text is read in the "C" locale. A failed parse raises no error and leaves its result alone.
#pragma once

#include "foundation/value.h"

ZK_EXPORT ZKNumberRef kZKZero;
ZK_EXPORT ZKNumberRef kZKOne;
ZK_EXPORT ZKNumberRef kZKMinusOne;

inline constexpr uint32_t kZKNumberFlagReal = 1u << 0;

ZK_EXPORT bool ZKNumberCreateWithInteger(int32_t value, ZKNumberRef& result);
ZK_EXPORT bool ZKNumberCreateWithReal(double value, ZKNumberRef& result);
// A real number when the value does not fit a signed integer.
ZK_EXPORT bool ZKNumberCreateWithUnsignedInteger(uint32_t value, ZKNumberRef& result);
// Puts a number of the value in a place whose reference the caller owns. A number there that nobody else holds takes
// the value itself, since nobody can see it change. False when out of memory, with the place as it was.
ZK_EXPORT bool ZKNumberStoreReal(ZKValueRef& place, double value);

ZK_EXPORT_INLINE bool ZKNumberIsReal(ZKNumberRef number)
{
    return (number->flags & kZKNumberFlagReal) != 0;
}

ZK_EXPORT_INLINE bool ZKNumberIsInteger(ZKNumberRef number)
{
    return !ZKNumberIsReal(number);
}

ZK_EXPORT_INLINE double ZKNumberFetchAsReal(ZKNumberRef number)
{
    return ZKNumberIsReal(number) ? number->real : number->integer;
}

// Rounds half away from zero. A real outside the range gives the nearest end of it, and NaN gives 0.
ZK_EXPORT_INLINE int32_t ZKNumberFetchAsInteger(ZKNumberRef number)
{
    if (ZKNumberIsInteger(number))
        return number->integer;
    const double real = number->real;
    if (real >= 0)
        return real < INT32_MAX ? static_cast<int32_t>(real + 0.5) : INT32_MAX;
    if (real < 0)
        return real > INT32_MIN ? static_cast<int32_t>(real - 0.5) : INT32_MIN;
    return 0;
}

// Rounds likewise; a negative number gives 0.
ZK_EXPORT uint32_t ZKNumberFetchAsUnsignedInteger(ZKNumberRef number);

// The whole text or range must be a number: decimal, or hexadecimal after "0x".
ZK_EXPORT bool ZKNumberParse(ZKStringRef string, ZKNumberRef& result);
ZK_EXPORT bool ZKNumberParseOffset(ZKStringRef string, uint32_t start, uint32_t count, ZKNumberRef& result);
ZK_EXPORT bool ZKNumberParseUnicodeChars(const ZKUniChar* chars, uint32_t count, ZKNumberRef& result);
// Parses the longest number at `start`.
ZK_EXPORT bool ZKNumberParseOffsetPartial(ZKStringRef string, uint32_t start, uint32_t& consumed, ZKNumberRef& result);
// Whether a number must fill the characters given, or may be followed by others.
enum class ZKNumberExtent : bool { Prefix = false, Whole = true };
ZK_EXPORT bool ZKNumberParseNative(const ZKNativeChar* chars, uint32_t count, ZKNumberExtent extent, uint32_t& consumed,
                                   ZKNumberRef& result);

// Reads white space, an integer (a fraction of zeros is allowed) and white space. `done` tells whether there was one;
// `remaining` is lowered to the count of the characters that follow.
ZK_EXPORT int32_t ZKTypeParseInteger(const ZKNativeChar* chars, uint32_t& remaining, bool& done, bool convertOctals);

ZK_EXPORT bool ZKTypeConvertStringToLongInteger(ZKStringRef string, int32_t& result);
ZK_EXPORT bool ZKTypeConvertStringToReal(ZKStringRef string, double& result, bool convertOctals = false);
// As ZKTypeConvertStringToReal; the characters need no terminator.
ZK_EXPORT bool ZKTypeConvertNativeCharsToReal(const ZKNativeChar* chars, uint32_t count, double& result,
                                              bool convertOctals = false);
// Accepts "true" and "false" in any case.
ZK_EXPORT bool ZKTypeConvertStringToBool(ZKStringRef string, bool& result);
