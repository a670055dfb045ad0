// Functions that scripts of older systems call, with the fixed answers that their meaning has here.
#include "exec/legacy/legacy_functions.h"

#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

namespace {

// What old scripts were told when they asked how much memory was free.
constexpr double kFreeSpace = 1000000;

// A null card, as when there is no stack to ask, answers the empty string and is not an error.
// That string is retained because the caller owns the result.
void answerHilitedButton(ZKExecutionContext& context, ZKCard* card, bool background, int32_t family,
                         ZKStringRef& result)
{
    if (!card)
        return void(result = ZKValueRetain(kZKEmptyString));
    if (!card->getHilitedButtonOfFamily(static_cast<uint16_t>(family), background, result))
        context.fail();
}

// The names of the display's visual classes, by their codes.
constexpr const char* kVisualClassNames[] = {"StaticGray",  "GrayScale", "StaticColor",
                                             "PseudoColor", "TrueColor", "DirectColor"};

} // namespace

void ZKLegacyEvalHasMemory(ZKExecutionContext&, double, bool& result)
{
    // The amount asked for is ignored, so a script that checks before it goes on gets yes for any
    // size.
    result = true;
}

void ZKLegacyEvalHeapSpace(ZKExecutionContext&, double& result)
{
    result = kFreeSpace;
}

void ZKLegacyEvalStackSpace(ZKExecutionContext&, double& result)
{
    result = kFreeSpace;
}

void ZKLegacyEvalIsNumber(ZKExecutionContext&, ZKStringRef text, bool& result)
{
    // Only the success of the conversion counts, and the number itself is dropped.
    double ignored = 0;
    result = ZKTypeConvertStringToReal(text, ignored);
}

void ZKLegacyEvalMenus(ZKExecutionContext&, ZKStringRef& result)
{
    // The release hands the reference over to the caller; without it the ZKRef would give it up at
    // the end of this statement.
    result = ZKRetain(kZKEmptyString).release();
}

void ZKLegacyEvalMenuObject(ZKExecutionContext& context, ZKStringRef& result)
{
    // There may be no menu object, which answers the empty string.
    ZKObject* menu = gZKDispatch->menuObject();
    if (!menu)
        return void(result = ZKValueRetain(kZKEmptyString));
    menu->getPropertyAs<ZKStringRef>(context, 0, ZKPropertyCode::Name, ZKPropertyForm::Plain, result);
}

void ZKLegacyEvalScreenType(ZKExecutionContext&, ZKNameRef& result)
{
    const uint16_t visualClass = gZKDisplay->getVisualClass();
    // The class indexes the table of six names, so 0 to 5 are valid: 3 gives PseudoColor, and 6 or
    // more gives the empty name. Names must stay in the order of their codes.
    if (visualClass >= std::size(kVisualClassNames))
        return void(result = ZKValueRetain(kZKEmptyName));
    ZKNameCreateWithNativeChars(kVisualClassNames[visualClass], result);
}

void ZKLegacyEvalScreenVendor(ZKExecutionContext&, ZKNameRef& result)
{
    // The name is retained so that the caller holds a reference of its own, as with the other
    // results here.
    result = ZKValueRetain(gZKDisplay->getVendor());
}

void ZKLegacyEvalSelectedButton(ZKExecutionContext& context, bool background, int32_t family, ZKStringRef& result)
{
    // Without a default stack the null card goes on to answerHilitedButton, which answers empty.
    ZKStack* stack = gZKStacks.defaultStack;
    answerHilitedButton(context, stack ? stack->currentCard() : nullptr, background, family, result);
}

void ZKLegacyEvalSelectedButtonOf(ZKExecutionContext& context, bool background, int32_t family, ZKObject& object,
                                  uint32_t, ZKStringRef& result)
{
    ZKCard* card = nullptr;
    // The type check comes before each cast, because the casts themselves check nothing. A stack
    // stands for its current card, a card for itself, and any other object raises an error and
    // leaves the result unset.
    if (object.is(ZKObjectType::Stack))
        card = static_cast<ZKStack&>(object).currentCard();
    else if (object.is(ZKObjectType::Card))
        card = static_cast<ZKCard*>(&object);
    else
        return context.raiseError(ZKExecError::SelectedButtonBadParentObject);
    answerHilitedButton(context, card, background, family, result);
}

void ZKLegacyEvalTextHeightSum(ZKExecutionContext& context, ZKObject& object, uint32_t part, int32_t& result)
{
    // The part number goes through to the property, where the menu's name above is asked for with
    // part 0. The answer is the object's formatted height as an integer, and a failure is left to
    // the context.
    object.getPropertyAs<int32_t>(context, part, ZKPropertyCode::FormattedHeight, ZKPropertyForm::Plain, result);
}
