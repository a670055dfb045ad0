// The texts by which the interface functions name the objects they answer: "field 2", "card field 2", "control 4", and
// the formatting that they share.
#include "exec/interface/object_descriptions.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/error_list.h"

#include <cstdarg>

namespace {

// The descriptions are built by reading a number from the object's own properties and formatting
// it behind a fixed word. The way back parses such a text as a chunk and looks up the object it
// names. A failed format marks the caller's context, while a failed lookup is only answered as
// false.
int32_t integerProperty(ZKExecutionContext& context, ZKObject& object, ZKPropertyCode code)
{
    int32_t value = 0;
    object.getPropertyAs<int32_t>(context, 0, code, ZKPropertyForm::Plain, value);
    return value;
}

} // namespace

bool ZKInterfaceFormat(ZKExecutionContext& context, ZKStringRef& result, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = ZKStringFormatV(result, format, arguments);
    va_end(arguments);
    // The context is failed only when formatting did not succeed.
    return formatted || context.fail();
}

ZKRef<ZKStringRef> ZKInterfaceFormatFieldReference(ZKExecutionContext& context, ZKField& field,
                                                   ZKFieldReferenceForm form)
{
    const bool hyperCardForm = form == ZKFieldReferenceForm::HyperCard;
    const ZKObject* owner = field.owner();
    const ZKStack* stack = field.getStack();
    // A field in a plain group is card part too, where a bare "field" would name a background field.
    const bool onCard = owner && ZKCard::partOf(field) == ZKObjectType::Card;
    // All the conditions must hold for the longer name. A field numbered 2 on the card is "card
    // field 2" in a stack with HyperCard addressing, and "field 2" in other stacks or when the
    // plain form is asked for.
    const bool cardForm = hyperCardForm && onCard && stack && stack->usesHyperCardAddressing();
    ZKRef<ZKStringRef> text;
    ZKInterfaceFormat(context, text.inOut(), cardForm ? "card field %d" : "field %d",
                      integerProperty(context, field, ZKPropertyCode::Number));
    return text;
}

ZKRef<ZKStringRef> ZKInterfaceFormatControlReference(ZKExecutionContext& context, ZKControl& control)
{
    ZKRef<ZKStringRef> text;
    // The number is the layer, not the control's number among its own kind.
    ZKInterfaceFormat(context, text.inOut(), "control %d", integerProperty(context, control, ZKPropertyCode::Layer));
    return text;
}

bool ZKInterfaceResolveObjectFromText(ZKExecutionContext& context, ZKStringRef text, ZKObjectReference& result)
{
    // Errors are suppressed until this function returns, over both the parse and the lookup.
    const ZKScopedErrorLock quiet;
    ZKScriptPoint point(context, text);
    ZKChunk chunk;
    // The lookup runs on a copy, so that a status it sets does not stop the caller's script.
    ZKExecutionContext apart = context;
    // Cleared first, so a text that does not parse leaves no earlier object in the result.
    result = {};
    return chunk.parse(point, ZKThePrefix::Absent) && chunk.getObject(apart, result) && result.object;
}
