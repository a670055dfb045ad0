// The texts of a few values side by side, each had without boxing or a string of its own where it can be: what a
// chain of "&" joins, and what "put … after" appends one by one.
#pragma once

#include "lang/execution_context.h"

#include <array>

class ZKTextParts {
public:
    static constexpr size_t kMaxParts = 8;

    // The views stay good while the values that were added last. False when memory runs out, or when all places are
    // taken.
    bool add(const ZKExecutionContext& context, const ZKExecValue& value);

    std::span<const ZKTextView> views() const { return {m_views.data(), m_count}; }

    // The parts as one new string.
    bool join(ZKRef<ZKStringRef>& result) const;

private:
    std::array<ZKTextView, kMaxParts> m_views;
    // The text of a value that converted to a new string, and the digits of a whole number.
    std::array<ZKRef<ZKStringRef>, kMaxParts> m_converted;
    std::array<std::array<char, ZKExecutionContext::kIntegerTextSize>, kMaxParts> m_digits;
    size_t m_count = 0;
};
