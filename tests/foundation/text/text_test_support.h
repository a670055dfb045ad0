// Short ways to make and read strings in tests.
#pragma once

#include <ostream>

#include <gtest/gtest.h>

#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

namespace text_support {

using String = ZKRef<ZKStringRef>;

inline constexpr ZKStringOptions kExact = kZKStringOptionCompareExact;
inline constexpr ZKStringOptions kNonliteral = kZKStringOptionCompareNonliteral;
inline constexpr ZKStringOptions kCaseless = kZKStringOptionCompareCaseless;
inline constexpr ZKStringOptions kFolded = kZKStringOptionCompareFolded;
inline constexpr ZKStringOptions kAllOptions[] = {kExact, kNonliteral, kCaseless, kFolded};

inline String text(std::u16string_view units)
{
    String string;
    EXPECT_TRUE(ZKStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string.out()));
    return string;
}

inline String editable(std::u16string_view units)
{
    String string;
    EXPECT_TRUE(ZKStringMutableCopySubstring(text(units), kZKRangeAll, string.out()));
    return string;
}

// In UTF-16 storage even if the text could be native.
inline String wide(std::u16string_view units)
{
    String string = editable(units);
    ZKStringGetCharPtr(string);
    return string;
}

// Both ways to make a string, for behaviour that must not depend on the storage.
inline constexpr String (*kStorages[])(std::u16string_view) = {text, wide};

inline std::u16string unitsOf(ZKStringRef string)
{
    return ZKStringToStdUTF16(string);
}

} // namespace text_support

inline void PrintTo(const ZKRange& range, std::ostream* stream)
{
    *stream << '{' << range.offset << ", " << range.length << '}';
}
