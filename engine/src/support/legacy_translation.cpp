// Translation between ISO 8859-1, which stack files from other platforms use, and the native characters.

#include "support/stack_io.h"

#include <array>

namespace {

constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kFirstHigh = 128;

// Printable ASCII is the same on both sides. Characters that the other side lacks are parked on control codes, so the
// two directions are not exact inverses there.
struct Translation {
    std::array<uint8_t, kFirstPrintable> controls;
    std::array<uint8_t, kFirstHigh> high;

    void apply(char* chars, size_t count) const
    {
        for (size_t i = 0; i < count; ++i) {
            auto code = static_cast<uint8_t>(chars[i]);
            if (code < kFirstPrintable)
                chars[i] = static_cast<char>(controls[code]);
            else if (code >= kFirstHigh)
                chars[i] = static_cast<char>(high[code - kFirstHigh]);
        }
    }
};

// clang-format off
constexpr Translation kLatin1ToNative = {{
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13, 173, 176,
    178, 179, 182, 183, 184, 185, 186, 189, 195, 197,  26, 198, 215, 218, 222, 223,
}, {
    240, 245, 226, 196, 227, 201, 160, 224, 246, 228,   1, 220, 206, 249, 250, 251,
    253, 212, 213, 210, 211, 165, 208, 209, 247, 170,   2, 221, 207, 254, 255, 217,
    202, 193, 162, 163, 219, 180,   3, 164, 172, 169, 187, 199, 194,   4, 168, 248,
    161, 177,   5,   6, 171, 181, 166, 225, 252,   7, 188, 200,  11,  12,  14, 192,
    203, 231, 229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236,
     15, 132, 241, 238, 239, 205, 133,  16, 175, 244, 242, 243, 134,  17,  18, 167,
    136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146, 148, 149,
     19, 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159,  20,  21, 216,
}};

constexpr Translation kNativeToLatin1 = {{
      0, 138, 154, 166, 173, 178, 179, 185,   8,   9,  10, 188, 189,  13, 190, 208,
    215, 221, 222, 240, 253, 254,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,
}, {
    196, 197, 199, 201, 209, 214, 220, 225, 224, 226, 228, 227, 229, 231, 233, 232,
    234, 235, 237, 236, 238, 239, 241, 243, 242, 244, 246, 245, 250, 249, 251, 252,
    134, 176, 162, 163, 167, 149, 182, 223, 174, 169, 153, 180, 168,  14, 198, 216,
     15, 177,  16,  17, 165, 181,  18,  19,  20,  21,  22, 170, 186,  23, 230, 248,
    191, 161, 172,  24, 131,  25,  27, 171, 187, 133, 160, 192, 195, 213, 140, 156,
    150, 151, 147, 148, 145, 146, 247,  28, 255, 159,  29, 164, 139, 155,  30,  31,
    135, 183, 130, 132, 137, 194, 202, 193, 203, 200, 205, 206, 207, 204, 211, 212,
    128, 210, 218, 219, 217, 129, 136, 152, 175, 141, 142, 143, 184, 144, 157, 158,
}};
// clang-format on

bool translationIsActive = false;

} // namespace

void ZKConvertCharsWithTable(char* chars, size_t count)
{
    kLatin1ToNative.apply(chars, count);
}

void ZKConvertCharsToLatin1(char* chars, size_t count)
{
    kNativeToLatin1.apply(chars, count);
}

ZKScopedLegacyTranslation::ZKScopedLegacyTranslation(bool translate) : m_previous(translationIsActive)
{
    translationIsActive = translate;
}

ZKScopedLegacyTranslation::~ZKScopedLegacyTranslation()
{
    translationIsActive = m_previous;
}

bool ZKScopedLegacyTranslation::isActive()
{
    return translationIsActive;
}
