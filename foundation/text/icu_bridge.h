// Where strings and locales meet ICU's own types. Only the sources of this folder include it.
#pragma once

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "foundation/text/text_types.h"

ZK_EXPORT const icu::Locale* ZKLocaleGetICULocale(ZKLocaleRef locale);
ZK_EXPORT bool ZKStringCreateWithICUString(const icu::UnicodeString& text, ZKStringRef& result);
ZK_EXPORT bool ZKStringSetICUString(ZKStringRef string, icu::UnicodeString& text);

// An ICU string that borrows the units.
inline icu::UnicodeString ZKBorrowAsICUString(const ZKUniChar* units, uint32_t count)
{
    return icu::UnicodeString(false, units, static_cast<int32_t>(count));
}
