// The codes of the properties.
#pragma once

#include <cstdint>

enum class ZKPropertyCode : uint16_t {
    Undefined = 0,
#define ZK_PROPERTY(code, name, words) name = code,
#include "lang/properties.def"
#undef ZK_PROPERTY
};
