// Fonts of the canvas module: a font value wraps a font record of the engine's font list, so canvas text shares
// the engine's fonts and measuring. Bit 0 of the style is bold and bit 1 italic.
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"
#include "render/font.h"

namespace {

// Makes font values and reads them through the engine font record that each one wraps. Getters and
// measurers pass their argument through fontArgument, and on a wrong type they return without
// writing the result. Setters do not edit the shared record: they go through remake, which creates
// a second font from the record's name, style and size with one part changed and swaps it into the
// caller's reference. Bold and italic share one style word, so a change to one has to carry the
// other along.
constexpr uint32_t kBold = 1 << 0;
constexpr uint32_t kItalic = 1 << 1;
constexpr uint32_t kDefaultSize = 12;

// Bold alone gives 1, italic alone 2, both 3 and neither 0.
uint32_t styleOf(bool bold, bool italic)
{
    return (bold ? kBold : 0) | (italic ? kItalic : 0);
}

// Null means that the type check failed, so callers have to test for it before they use the
// record.
ZKFont* fontArgument(ZKValueRef font)
{
    if (!ZKCanvasExpect(font, ZKCanvasType::Font))
        return nullptr;
    return ZKCanvasFontOf(font);
}

// Remakes the in-out font with one of its name, style and size changed.
void remake(ZKValueRef* font, ZKStringRef name, std::optional<uint32_t> style, std::optional<uint32_t> size)
{
    ZKFont* record = fontArgument(*font);
    if (!record)
        return;
    // The old font stays in place while its record supplies the unchanged parts; the reference is
    // swapped only after creation succeeds, so a failure leaves the caller with the font it had.
    ZKValueRef made = nullptr;
    // A null name or an optional without a value keeps what the record has. An optional that holds
    // 0 still counts as a change, which matters for style 0, the result of clearing the last bit.
    if (ZKCanvasFontCreate(name ? name : ZKNameGetString(ZKFontGetName(record)), style.value_or(ZKFontGetStyle(record)),
                           size.value_or(ZKFontGetSize(record)), made))
        ZKCanvasReplace(font, made);
}

// Touches one bit only: clearing kBold in style 3 gives 2, and setting it again gives 3.
uint32_t withBit(uint32_t style, uint32_t bit, bool on)
{
    return on ? style | bit : style & ~bit;
}

} // namespace

ZK_EXPORT void ZKCanvasFontMake(ZKStringRef name, ZKValueRef* result)
{
    ZKCanvasFontCreate(name, 0, kDefaultSize, *result);
}

ZK_EXPORT void ZKCanvasFontMakeWithStyle(ZKStringRef name, bool bold, bool italic, ZKValueRef* result)
{
    ZKCanvasFontCreate(name, styleOf(bold, italic), kDefaultSize, *result);
}

ZK_EXPORT void ZKCanvasFontMakeWithSize(ZKStringRef name, bool bold, bool italic, int32_t size, ZKValueRef* result)
{
    ZKCanvasFontCreate(name, styleOf(bold, italic), uint32_t(size), *result);
}

ZK_EXPORT void ZKCanvasFontGetName(ZKValueRef font, ZKStringRef* result)
{
    // The string belongs to the name, so it is retained to give the caller a reference of its own.
    if (ZKFont* record = fontArgument(font))
        *result = ZKValueRetain(ZKNameGetString(ZKFontGetName(record)));
}

ZK_EXPORT void ZKCanvasFontSetName(ZKStringRef name, ZKValueRef* font)
{
    remake(font, name, std::nullopt, std::nullopt);
}

ZK_EXPORT void ZKCanvasFontGetBold(ZKValueRef font, bool* result)
{
    if (ZKFont* record = fontArgument(font))
        *result = (ZKFontGetStyle(record) & kBold) != 0;
}

ZK_EXPORT void ZKCanvasFontSetBold(bool bold, ZKValueRef* font)
{
    // The record is needed before remake is called, because the new style is worked out from the
    // current one.
    if (ZKFont* record = fontArgument(*font))
        remake(font, nullptr, withBit(ZKFontGetStyle(record), kBold, bold), std::nullopt);
}

ZK_EXPORT void ZKCanvasFontGetItalic(ZKValueRef font, bool* result)
{
    if (ZKFont* record = fontArgument(font))
        *result = (ZKFontGetStyle(record) & kItalic) != 0;
}

ZK_EXPORT void ZKCanvasFontSetItalic(bool italic, ZKValueRef* font)
{
    if (ZKFont* record = fontArgument(*font))
        remake(font, nullptr, withBit(ZKFontGetStyle(record), kItalic, italic), std::nullopt);
}

ZK_EXPORT void ZKCanvasFontGetSize(ZKValueRef font, uint32_t* result)
{
    if (ZKFont* record = fontArgument(font))
        *result = ZKFontGetSize(record);
}

ZK_EXPORT void ZKCanvasFontSetSize(uint32_t size, ZKValueRef* font)
{
    remake(font, nullptr, std::nullopt, size);
}

// Typographic bounds: from the ascent above the baseline to the descent below it, over the advance of the text.
ZK_EXPORT void ZKCanvasFontMeasureTextTypographicBounds(ZKStringRef text, ZKValueRef font, ZKValueRef* result)
{
    ZKFont* record = fontArgument(font);
    if (!record)
        return;
    // The baseline is at y 0 and y grows downwards, hence the negated ascent. With ascent 9,
    // descent 3 and an advance of 40 the rectangle is {0, -9, 40, 12}.
    float ascent = ZKFontGetAscent(record);
    ZKCanvasRectangleCreate({0, -ascent, ZKFontMeasureTextFloat(record, text), ascent + ZKFontGetDescent(record)},
                            *result);
}

ZK_EXPORT void ZKCanvasFontMeasureTextImageBounds(ZKStringRef text, ZKValueRef font, ZKValueRef* result)
{
    ZKFont* record = fontArgument(font);
    ZKGRectangle bounds;
    // The order of the tests matters: a null record stops the condition before anything is
    // measured, and bounds is used only when the measurement reports success.
    if (record && ZKFontMeasureTextImageBounds(record, text, {}, bounds))
        ZKCanvasRectangleCreate(bounds, *result);
}
