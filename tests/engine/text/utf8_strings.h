// Strings made from and read back as UTF-8, for the text tests.
#pragma once

#include "foundation/ref.h"
#include "foundation/string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline ZKRef<ZKStringRef> string(const std::string& text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithUTF8(text, result.out()));
    return result;
}

inline std::string utf8(ZKStringRef text)
{
    char* bytes = nullptr;
    uint32_t count = 0;
    if (!text || !ZKStringConvertToUTF8(text, bytes, count))
        return "(null)";
    std::string result(bytes, count);
    free(bytes);
    return result;
}
