// The bytes that precede the first record of a stack file or a pickle.
#pragma once

#include "support/record_tag.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kZKStackSignatureSize = 8;
// Before version 2700 a file begins with a shell script of this size, which names the version after the marker.
inline constexpr size_t kZKLegacyHeaderSize = 255;
inline constexpr std::string_view kZKLegacyHeaderMarker = "# Zekatile ";
inline constexpr uint32_t kZKLegacyHeaderVersion = 2400;

// The byte after the header says whose code page the legacy strings are in.
inline constexpr uint8_t kZKNativeCharsetMarker = 1;
// The next says whether two more strings follow the empty one.
inline constexpr uint8_t kZKMarkerExtraStrings = 1;
inline constexpr uint8_t kZKMarkerNoExtraStrings = 2;

inline constexpr std::string_view kZKStackMagic = "KIVO";

// The newest version that has a header of its own and is no newer than the one asked for.
constexpr uint32_t ZKStackFileWritableVersion(uint32_t version)
{
    for (uint32_t known :
         {kZKFileVersionWidgets, kZKFileVersionUnicode, kZKFileVersionUTF8Labels, kZKFileVersionBinaryHeader}) {
        if (version >= known)
            return known;
    }
    return kZKLegacyHeaderVersion;
}

inline std::string ZKStackSignatureForVersion(uint32_t version)
{
    return std::string(kZKStackMagic) + std::to_string(version);
}

// The four characters after the magic count thousands, hundreds, tens and ones, and each can go up to 61.
constexpr std::optional<uint32_t> ZKStackSignatureGetVersion(std::string_view signature)
{
    constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (signature.size() != kZKStackSignatureSize || !signature.starts_with(kZKStackMagic))
        return std::nullopt;

    uint32_t version = 0;
    for (char character : signature.substr(kZKStackMagic.size())) {
        size_t digit = kDigits.find(character);
        if (digit == std::string_view::npos)
            return std::nullopt;
        version = version * 10 + digit;
    }
    return version;
}
