// The tags and versions of the records in stack files and pickles.
#pragma once

#include <cstdint>

enum class ZKRecordTag : uint8_t {
    End = 0,
    Stack = 3,
    Card = 4,
    Group = 5,
    GroupEnd = 6,
    ControlRef = 7,
    Button = 8,
    ButtonData = 9,
    Field = 10,
    FieldData = 11,
    Paragraph = 12,
    Block = 13,
    Image = 14,
    Scrollbar = 15,
    Magnifier = 16,
    ColorPalette = 17,
    Graphic = 18,
    EPS = 19,
    AudioClip = 20,
    VideoClip = 21,
    ProtectedStack = 22,
    Player = 23,
    CustomPropertySet = 24,
    StyledText = 25,
    ExtendedParagraph = 26,
    ExtendedBlock = 27,
    Widget = 28,
};

// Each version is the first that has what it is named for.
inline constexpr uint32_t kZKFileVersionTitles = 1001;
inline constexpr uint32_t kZKFileVersionFontTable = 1301;
inline constexpr uint32_t kZKFileVersionLinkAttributes = 2300;
inline constexpr uint32_t kZKFileVersionBinaryHeader = 2700;
inline constexpr uint32_t kZKFileVersionUTF8Labels = 5500;
inline constexpr uint32_t kZKFileVersionUnicode = 7000;
inline constexpr uint32_t kZKFileVersionWidgets = 8000;
inline constexpr uint32_t kZKFileVersionCurrent = kZKFileVersionWidgets;

// Files before binary headers know no blendSrcOver ink: an image stores it as this bit with its blend level below.
inline constexpr uint8_t kZKLegacyBlendLevelInk = 0x80;
