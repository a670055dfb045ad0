#include "foundation/internal/address_order.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstring>
#include <utility>

namespace {

/// A radix sort, a digit of the offset from the lowest address at a time, lowest digit first. Records are aligned to
/// their granule, so the bits below it are all alike.
constexpr unsigned kAlignmentBits = 3;
/// Each pass writes to one place for each value of its digit, and those places stay in the core's first cache while
/// there are no more of them than this allows.
constexpr unsigned kMostDigitBits = 11;
constexpr size_t kMostDigits = (sizeof(uintptr_t) * CHAR_BIT + kMostDigitBits - 1) / kMostDigitBits;

/// The digits of the offsets, as few as digits of at most kMostDigitBits allow, and all of one width.
class Digits {
public:
    explicit Digits(std::span<const ZKValueRef> references)
    {
        const auto [lowest, highest] = std::minmax_element(references.begin(), references.end());
        m_lowest = address(*lowest);
        const auto bits = static_cast<unsigned>(std::bit_width((address(*highest) - m_lowest) >> kAlignmentBits));
        m_count = (bits + kMostDigitBits - 1) / kMostDigitBits;
        m_width = m_count ? (bits + m_count - 1) / m_count : 0;
    }

    unsigned count() const { return m_count; }
    size_t values() const { return size_t{1} << m_width; }

    size_t of(ZKValueRef reference, unsigned digit) const
    {
        return ((address(reference) - m_lowest) >> (kAlignmentBits + digit * m_width)) & (values() - 1);
    }

private:
    static uintptr_t address(ZKValueRef reference) { return reinterpret_cast<uintptr_t>(reference); }

    uintptr_t m_lowest = 0;
    unsigned m_count = 0;
    unsigned m_width = 0;
};

/// Where each value of each digit starts in the order by that digit; all are counted in one pass over the references.
class Starts {
public:
    Starts(const Digits& digits, std::span<const ZKValueRef> references) : m_values(digits.values())
    {
        for (ZKValueRef reference : references) {
            for (unsigned digit = 0; digit < digits.count(); ++digit)
                ++of(digit)[digits.of(reference, digit)];
        }
        for (unsigned digit = 0; digit < digits.count(); ++digit) {
            uint32_t start = 0;
            for (uint32_t& value : std::span(of(digit), m_values))
                start += std::exchange(value, start);
        }
    }

    uint32_t* of(unsigned digit) { return &m_starts[digit * m_values]; }

private:
    size_t m_values;
    uint32_t m_starts[kMostDigits << kMostDigitBits] = {};
};

} // namespace

void ZKSortByAddress(std::span<ZKValueRef> references, std::span<ZKValueRef> scratch)
{
    assert(scratch.size() >= references.size());
    if (references.size() < 2)
        return;

    const Digits digits(references);
    Starts starts(digits, references);
    std::span<ZKValueRef> from = references;
    std::span<ZKValueRef> to = scratch.first(references.size());
    for (unsigned digit = 0; digit < digits.count(); ++digit) {
        uint32_t* const next = starts.of(digit);
        // A digit that all the references share leaves their order as it is.
        const size_t shared = digits.of(from.front(), digit);
        if (next[shared] == 0 && (shared + 1 == digits.values() || next[shared + 1] == references.size()))
            continue;
        for (ZKValueRef reference : from)
            to[next[digits.of(reference, digit)]++] = reference;
        std::swap(from, to);
    }
    if (from.data() != references.data())
        std::memcpy(references.data(), from.data(), references.size_bytes());
}
