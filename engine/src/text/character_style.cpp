// The attributes of a run of characters, with interned strings so that equal styles compare by handle.
#include "text/character_style.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/value.h"

// Null, empty text and a failed interning give the same answer, so the setters built on this drop
// the attribute in these cases.
ZKRef<ZKStringRef> ZKInternAttributeText(ZKStringRef text)
{
    if (text == nullptr || ZKStringIsEmpty(text))
        return nullptr;
    ZKRef<ZKStringRef> interned;
    if (!ZKValueInter(text, interned.out()))
        return nullptr;
    return interned;
}

void ZKCharacterStyle::setLinkText(ZKStringRef text)
{
    linkText = ZKInternAttributeText(text);
}

void ZKCharacterStyle::setImageSource(ZKStringRef source)
{
    imageSource = ZKInternAttributeText(source);
}

void ZKCharacterStyle::setMetadata(ZKStringRef text)
{
    metadata = ZKInternAttributeText(text);
}

void ZKCharacterStyle::setTextFont(ZKStringRef name)
{
    // Resetting first means that each early return below leaves the font inherited, instead of
    // keeping the previous one.
    textFont.reset();
    if (name == nullptr)
        return;
    uint32_t end = 0;
    const uint32_t length = ZKStringGetLength(name);
    while (end < length && ZKStringGetCharAtIndex(name, end) != ',')
        end++;
    // "Serif,Sans" ends at 5 and gives "Serif". A name that begins with a comma has nothing before
    // it and sets no font.
    if (end == 0)
        return;
    ZKRef<ZKStringRef> family;
    if (!ZKStringCopySubstring(name, {0, end}, family.out()))
        return;
    ZKRef<ZKNameRef> font;
    if (ZKNameCreate(family, font.out()))
        textFont = std::move(font);
}

void ZKCharacterStyle::setTextStyle(uint16_t word)
{
    textStyle = word == 0 ? std::nullopt : std::optional<uint16_t>(word);
}

void ZKCharacterStyle::setTextShift(int16_t shift)
{
    textShift = shift == 0 ? std::nullopt : std::optional<int16_t>(shift);
}

bool ZKCharacterStyle::isEmpty() const
{
    // Emptiness is equality with a default style, so a new attribute must also be compared in
    // operator==. Otherwise ZKBlock::setStyle would take a style with nothing but that attribute
    // for empty, and discard it.
    return *this == ZKCharacterStyle();
}

ZKTextFont ZKCharacterStyle::getFontAttributes(const ZKTextFont& defaults) const
{
    // Starts from the inherited font and replaces just the parts that this style sets.
    ZKTextFont font = defaults;
    if (textFont)
        font.name = textFont.get();
    if (textSize)
        font.size = *textSize;
    if (textStyle)
        font.style = *textStyle;
    return font;
}

bool ZKCharacterStyle::operator==(const ZKCharacterStyle& other) const
{
    // The strings are interned and the names unique, so equal values are the same handle.
    return foreColor == other.foreColor && backColor == other.backColor && linkText.get() == other.linkText.get() &&
           imageSource.get() == other.imageSource.get() && metadata.get() == other.metadata.get() &&
           textFont.get() == other.textFont.get() && textSize == other.textSize && textStyle == other.textStyle &&
           textShift == other.textShift;
}
