// Stack files from other platforms store their text in ISO 8859-1, which is translated to the native characters as they
// are read.
#include "support/legacy_translation.h"

#include <array>
#include <cstdint>

namespace {

constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kFirstHigh = 128;

// Printable ASCII is the same on both sides. Characters that the native side lacks are parked on control codes.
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
// clang-format on

bool translationIsActive = false;

} // namespace

void ZKConvertLatin1ToNative(char* chars, size_t count)
{
    kLatin1ToNative.apply(chars, count);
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
