// Hints that name the wrong value in an error, cut short where the value is long.
#include "lang/value_hints.h"

#include "foundation/string.h"
#include "lang/execution_context.h"

namespace {

// Longer values are cut short: the hint names the value, it does not hold it.
constexpr uint32_t kMostShownLength = 40;

} // namespace

ZKRef<ZKStringRef> ZKNotANumberHint(const ZKExecutionContext& context, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> text, start, shown, hint;
    if (value.is(ZKExecValueType::Array))
        return ZKStringFormat(hint.out(), "an array is not a number") ? hint : ZKRef<ZKStringRef>();
    if (!context.convert(value, text))
        return {};
    if (ZKStringGetLength(text) <= kMostShownLength)
        shown = text;
    else if (!ZKStringCopySubstring(text, {0, kMostShownLength}, start.out()) ||
             !ZKStringFormat(shown.out(), "%@...", start.get()))
        return {};
    if (!ZKStringFormat(hint.out(), "\"%@\" is not a number", shown.get()))
        return {};
    return hint;
}
