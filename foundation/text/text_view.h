// A borrowed run of text in either storage form, and the arithmetic of UTF-16 surrogates.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "foundation/text/native.h"
#include "foundation/text/text_types.h"

inline constexpr ZKCodepoint kZKFirstHighSurrogate = 0xD800;
inline constexpr ZKCodepoint kZKFirstLowSurrogate = 0xDC00;
inline constexpr ZKCodepoint kZKLastLowSurrogate = 0xDFFF;
inline constexpr ZKCodepoint kZKFirstSupplementaryCodepoint = 0x10000;
inline constexpr ZKCodepoint kZKLastCodepoint = 0x10FFFF;
inline constexpr unsigned kZKSurrogateBits = 10;
inline constexpr ZKCodepoint kZKSurrogateMask = (1u << kZKSurrogateBits) - 1;

constexpr bool ZKUnicodeIsHighSurrogate(ZKCodepoint unit)
{
    return unit >= kZKFirstHighSurrogate && unit < kZKFirstLowSurrogate;
}

constexpr bool ZKUnicodeIsLowSurrogate(ZKCodepoint unit)
{
    return unit >= kZKFirstLowSurrogate && unit <= kZKLastLowSurrogate;
}

// The number of UTF-16 units that a code point takes.
constexpr uint32_t ZKUnicodeUnitCount(ZKCodepoint codepoint)
{
    return codepoint < kZKFirstSupplementaryCodepoint ? 1 : 2;
}

ZK_EXPORT_INLINE ZKCodepoint ZKUnicodeCombineSurrogates(ZKUniChar high, ZKUniChar low)
{
    return (((high & kZKSurrogateMask) << kZKSurrogateBits) + kZKFirstSupplementaryCodepoint) |
           (low & kZKSurrogateMask);
}

// Native bytes or UTF-16 units that belong to somebody else. A view of a string is good until that string is next
// changed, converted to the other storage or destroyed.
class ZKTextView {
public:
    constexpr ZKTextView() = default;
    constexpr ZKTextView(const void* data, uint32_t length, ZKTextStorage storage)
        : m_data(data), m_length(length), m_isNative(storage == ZKTextStorage::Native)
    {}
    constexpr ZKTextView(const ZKNativeChar* chars, uint32_t length) : ZKTextView(chars, length, ZKTextStorage::Native)
    {}
    constexpr ZKTextView(const ZKUniChar* units, uint32_t length) : ZKTextView(units, length, ZKTextStorage::Wide) {}
    // The bytes are taken as native characters.
    constexpr explicit ZKTextView(std::string_view chars)
        : ZKTextView(chars.data(), static_cast<uint32_t>(chars.size()), ZKTextStorage::Native)
    {}

    uint32_t length() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }
    bool isNative() const { return m_isNative; }
    ZKTextStorage storage() const { return ZKTextStorageOf(m_isNative); }
    const void* data() const { return m_data; }

    // Only for native storage.
    const ZKNativeChar* nativeChars() const { return static_cast<const ZKNativeChar*>(m_data); }
    // Only for UTF-16 storage.
    const ZKUniChar* units() const { return static_cast<const ZKUniChar*>(m_data); }

    // The UTF-16 unit at an index below the length, whatever the storage.
    ZKUniChar operator[](uint32_t index) const
    {
        return m_isNative ? ZKNativeCharToUnicode(nativeChars()[index]) : units()[index];
    }

    bool hasSurrogatePairAt(uint32_t index) const
    {
        return !m_isNative && index < m_length && ZKUnicodeIsHighSurrogate(units()[index]) && index + 1 < m_length &&
               ZKUnicodeIsLowSurrogate(units()[index + 1]);
    }

    // The code point that starts at an index below the length. A lone surrogate stands for itself.
    ZKCodepoint codepointAt(uint32_t index) const
    {
        if (hasSurrogatePairAt(index))
            return ZKUnicodeCombineSurrogates(units()[index], units()[index + 1]);
        return (*this)[index];
    }

    // The code point that ends just before an index above 0.
    ZKCodepoint codepointBefore(uint32_t index) const
    {
        return index >= 2 && hasSurrogatePairAt(index - 2) ? codepointAt(index - 2) : (*this)[index - 1];
    }

    // The part of the text in a range, which is clamped first.
    ZKTextView slice(ZKRange range) const
    {
        ZKRange part = range.clampedTo(m_length);
        size_t byteOffset = size_t{part.offset} * (m_isNative ? sizeof(ZKNativeChar) : sizeof(ZKUniChar));
        return {static_cast<const char*>(m_data) + byteOffset, part.length, storage()};
    }

    ZKTextView from(uint32_t offset) const { return slice({offset, m_length}); }
    ZKTextView first(uint32_t count) const { return {m_data, std::min(count, m_length), storage()}; }

    // Calls a generic function with a span of native bytes or of UTF-16 units, so that a loop tests the storage once.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        if (m_isNative)
            return visitor(std::span<const ZKNativeChar>(nativeChars(), m_length));
        return visitor(std::span<const ZKUniChar>(units(), m_length));
    }

private:
    const void* m_data = "";
    uint32_t m_length = 0;
    bool m_isNative = true;
};
