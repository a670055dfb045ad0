#include "foundation/internal/address_order.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

namespace {

/// A radix sort, a digit of the offset from the lowest address at a time, lowest digit first. Records are aligned to
/// their granule, so the bits below it are all alike.
constexpr unsigned kAlignmentBits = 3;
constexpr unsigned kDigitBits = 11;
constexpr uintptr_t kDigitMask = (uintptr_t{1} << kDigitBits) - 1;

class Digits {
public:
    explicit Digits(std::span<const ZKValueRef> references)
    {
        const auto [lowest, highest] = std::minmax_element(references.begin(), references.end());
        m_lowest = address(*lowest);
        m_count =
            static_cast<unsigned>(std::bit_width((address(*highest) - m_lowest) >> kAlignmentBits) + kDigitBits - 1) /
            kDigitBits;
    }

    unsigned count() const { return m_count; }

    size_t of(ZKValueRef reference, unsigned digit) const
    {
        return ((address(reference) - m_lowest) >> (kAlignmentBits + digit * kDigitBits)) & kDigitMask;
    }

private:
    static uintptr_t address(ZKValueRef reference) { return reinterpret_cast<uintptr_t>(reference); }

    uintptr_t m_lowest = 0;
    unsigned m_count = 0;
};

/// Moves the references from one span to the other, in the order of one digit and otherwise as they were. False, and
/// nothing moved, when every reference has the same digit.
bool distribute(const Digits& digits, unsigned digit, std::span<const ZKValueRef> from, ZKValueRef* to)
{
    uint32_t starts[kDigitMask + 1] = {};
    for (ZKValueRef reference : from)
        ++starts[digits.of(reference, digit)];
    if (starts[digits.of(from.front(), digit)] == from.size())
        return false;

    uint32_t start = 0;
    for (uint32_t& bucket : starts)
        start += std::exchange(bucket, start);
    for (ZKValueRef reference : from)
        to[starts[digits.of(reference, digit)]++] = reference;
    return true;
}

} // namespace

void ZKSortByAddress(std::span<ZKValueRef> references, std::span<ZKValueRef> scratch)
{
    assert(scratch.size() >= references.size());
    if (references.size() < 2)
        return;

    const Digits digits(references);
    std::span<ZKValueRef> from = references;
    std::span<ZKValueRef> to = scratch.first(references.size());
    for (unsigned digit = 0; digit < digits.count(); ++digit) {
        if (distribute(digits, digit, from, to.data()))
            std::swap(from, to);
    }
    if (from.data() != references.data())
        std::memcpy(references.data(), from.data(), references.size_bytes());
}
