// The fonts that scripts can ask about: their names, sizes and styles, and how wide text is in them.
#include "exec/text/font_functions.h"

#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/object.h"
#include "render/font.h"
#include "render/font_list.h"
#include "runloop/display_connection.h"
#include "support/charsets.h"
#include "support/exec_errors.h"
#include "support/names.h"

#include <utility>

namespace {

// The part of a font name before its first comma: "Helvetica,bold" names Helvetica.
ZKRef<ZKStringRef> fontNameOf(ZKStringRef text)
{
    uint32_t length = ZKStringGetLength(text);
    for (uint32_t index = 0; index < length; index++) {
        // For "Helvetica,bold" the comma is at index 9, so the range takes the 9 characters before
        // it. A comma at index 0 gives an empty name.
        if (ZKStringGetCharAtIndex(text, index) == ',') {
            ZKRef<ZKStringRef> name;
            ZKStringCopySubstring(text, ZKRangeMake(0, index), name.out());
            return name;
        }
    }
    // Without a comma the text itself is retained, so the caller owns a reference on both paths.
    return ZKRetain(text);
}

// The common last step of the list queries: the list is flattened into the result, and a failure
// to do so becomes a failure of the context.
void answer(ZKExecutionContext& context, ZKListRef list, ZKStringRef& result)
{
    if (!ZKListCopyAsString(list, result))
        context.fail();
}

} // namespace

void ZKTextEvalFontNames(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKRef<ZKListRef> installed;
    if (!ZKMacListFontNames(installed.out()))
        return void(context.fail());
    ZKRef<ZKListRef> names;
    if (!ZKListCreateMutableWithCharDelimiter('\n', names.out()))
        return void(context.fail());
    // The order of this array is the order of the first lines of the answer.
    for (ZKNameRef theme : {kZKNameDefaultFont, kZKNameStyledTextFont, kZKNameMenuFont, kZKNameTextFont,
                            kZKNameMessageFont, kZKNameTooltipFont, kZKNameSystemFont})
        ZKListAppend(names.get(), reinterpret_cast<ZKValueRef>(ZKNameGetString(theme)));
    ZKRef<ZKStringRef> rest;
    if (!ZKListCopyAsString(installed.get(), rest.out()))
        return void(context.fail());
    // The installed names go in as one element that is already text. With none installed the
    // element is left out, as an empty one would add a delimiter with nothing after it.
    if (ZKStringGetLength(rest.get()) != 0)
        ZKListAppend(names.get(), reinterpret_cast<ZKValueRef>(rest.get()));
    answer(context, names.get(), result);
}

void ZKTextEvalFontSizes(ZKExecutionContext& context, ZKStringRef font, ZKStringRef& result)
{
    ZKRef<ZKListRef> sizes;
    if (!ZKMacListFontSizes(fontNameOf(font).get(), sizes.out()))
        return void(context.fail());
    answer(context, sizes.get(), result);
}

void ZKTextEvalFontStyles(ZKExecutionContext& context, ZKStringRef font, int32_t size, ZKStringRef& result)
{
    ZKRef<ZKListRef> styles;
    // The range is checked before the cast to 16 bits below, where 65546 would otherwise wrap
    // round and ask for size 10.
    if (size < 0 || size > UINT16_MAX)
        return void(context.raiseError(ZKExecError::FontStylesBadFontSize));
    if (!ZKMacListFontStyles(fontNameOf(font).get(), uint16_t(size), styles.out()))
        return void(context.fail());
    answer(context, styles.get(), result);
}

void ZKTextEvalFontLanguage(ZKExecutionContext&, ZKStringRef font, ZKNameRef& result)
{
    // The result takes its own reference to the language name, which the caller must release.
    result = ZKValueRetain(ZKCharsetToLanguageName(gZKDisplay->getFontCharset(fontNameOf(font).get())));
}

namespace {

enum class Measure : uint8_t { Width, Size, Bounds };

// Turns the mode word into a Measure. An unknown word answers false and leaves the measure as it
// was.
bool measureOf(ZKStringRef mode, Measure& measure)
{
    constexpr std::pair<const char*, Measure> kModes[] = {
        {"width", Measure::Width}, {"size", Measure::Size}, {"bounds", Measure::Bounds}};
    // A missing or empty mode means width. The comma operator makes the assignment first and then
    // returns true.
    if (!mode || ZKStringIsEmpty(mode))
        return measure = Measure::Width, true;
    for (const auto& [word, each] : kModes) {
        // Case is ignored, so "Size" and "SIZE" both choose the size.
        if (ZKStringIsEqualToCString(mode, word, kZKStringOptionCompareCaseless))
            return measure = each, true;
    }
    return false;
}

} // namespace

void ZKTextEvalMeasureText(ZKExecutionContext& context, ZKObject& object, ZKStringRef text, ZKStringRef mode, bool,
                           ZKStringRef& result)
{
    Measure measure = Measure::Width;
    if (!measureOf(mode, measure))
        return void(context.fail());
    // The text is measured once, whatever the mode; the modes differ in which parts of the
    // rectangle they write out.
    const ZKRectangle bounds = object.measureText(text);
    bool formatted = false;
    switch (measure) {
    case Measure::Width:
        formatted = ZKStringFormat(result, "%d", int32_t(bounds.width));
        break;
    case Measure::Size:
        formatted = ZKStringFormat(result, "%d,%d", int32_t(bounds.width), int32_t(bounds.height));
        break;
    case Measure::Bounds:
        // The last two numbers are the right and bottom edges, not the width and height: x 0, y
        // -12, width 40 and height 15 give "0,-12,40,3".
        formatted = ZKStringFormat(result, "%d,%d,%d,%d", bounds.x, bounds.y, bounds.x + bounds.width,
                                   bounds.y + bounds.height);
        break;
    }
    if (!formatted)
        context.fail();
}
