// The adjectives in front of a date or a time, as in `the long english date`.
#pragma once

#include <cstdint>

// The values of the words are their property codes.
enum class ZKDateLength : uint8_t { Default, Short, Abbreviated, Long, Internet };

// By default the useSystemDate chooses.
enum class ZKDateLocale : uint8_t { Default, English, System };

struct ZKDateForm {
    ZKDateLength length = ZKDateLength::Default;
    ZKDateLocale locale = ZKDateLocale::Default;

    bool operator==(const ZKDateForm&) const = default;
};
