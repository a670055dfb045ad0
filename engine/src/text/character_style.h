// The attributes that a run of characters sets for itself. Whatever is absent is inherited from the field.
#pragma once

#include "foundation/ref.h"
#include "support/color.h"
#include "text/text_model_types.h"

#include <optional>

// The strings are interned and never empty, so that equal texts are one value: assign them through the setters, for
// which an empty or null string removes the attribute.
struct ZKCharacterStyle {
    std::optional<ZKColor> foreColor;
    std::optional<ZKColor> backColor;
    ZKRef<ZKStringRef> linkText;
    ZKRef<ZKStringRef> imageSource;
    ZKRef<ZKStringRef> metadata;
    ZKRef<ZKNameRef> textFont;
    std::optional<uint16_t> textSize;
    std::optional<uint16_t> textStyle;
    // In pixels; positive lowers the text.
    std::optional<int16_t> textShift;

    void setLinkText(ZKStringRef text);
    void setImageSource(ZKStringRef source);
    void setMetadata(ZKStringRef text);
    // The name is what stands before the first comma.
    void setTextFont(ZKStringRef name);
    // For these two, 0 removes the attribute.
    void setTextStyle(uint16_t word);
    void setTextShift(int16_t shift);

    bool isEmpty() const;
    bool hasOwnFontAttrs() const { return textFont || textSize || textStyle; }
    ZKTextFont getFontAttributes(const ZKTextFont& defaults) const;

    bool operator==(const ZKCharacterStyle& other) const;
};

// The one value that stands for the text; null for an empty or null string.
ZKRef<ZKStringRef> ZKInternAttributeText(ZKStringRef text);
