// What scripts can ask about the open stacks and the objects on them: which stacks are open and in front, what lies at
// a point, what has the focus, and whether two objects meet.
#include "exec/interface/stack_queries.h"

#include "controls/image/image.h"
#include "exec/interface/object_descriptions.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/control.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/exec_errors.h"
#include "support/line_list.h"

#include <utility>

namespace {

constexpr uint32_t kBoundsThreshold = 0;
constexpr uint32_t kPixelsThreshold = 1;
constexpr uint32_t kOpaquePixelsThreshold = 255;

void answerEmpty(ZKStringRef& result)
{
    result = ZKValueRetain(kZKEmptyString);
}

void answerName(const ZKObject* object, ZKNameForm form, ZKStringRef& result)
{
    if (!object)
        return answerEmpty(result);
    result = object->formatName(form).release();
}

void answerLines(ZKExecutionContext& context, const ZKLineList& lines, ZKStringRef& result)
{
    if (!lines.finish(result))
        context.fail();
}

bool parseThreshold(ZKExecutionContext& context, ZKStringRef text, uint32_t& threshold)
{
    constexpr std::pair<const char*, uint32_t> kWords[] = {
        {"bounds", kBoundsThreshold},
        {"pixels", kPixelsThreshold},
        {"opaque pixels", kOpaquePixelsThreshold},
    };
    for (const auto& [word, value] : kWords) {
        if (ZKStringIsEqualToCString(text, word, kZKStringOptionCompareCaseless)) {
            threshold = value;
            return true;
        }
    }
    int32_t number = 0;
    if (!context.convertToInteger(text, number) || number < 0)
        return false;
    threshold = static_cast<uint32_t>(number);
    return true;
}

} // namespace

void ZKInterfaceEvalTopStack(ZKExecutionContext&, ZKStringRef& result)
{
    answerName(gZKStacks.topStack, ZKNameForm::LongName, result);
}

void ZKInterfaceEvalTopStackOf(ZKExecutionContext&, uint32_t number, ZKStringRef& result)
{
    answerName(gZKOpenStacks.getStackByNumber(number), ZKNameForm::LongName, result);
}

void ZKInterfaceEvalMainStacks(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKLineList lines;
    for (const ZKStack* stack : gZKDispatch->stacks())
        lines.add(stack->formatName(ZKNameForm::ShortName));
    answerLines(context, lines, result);
}

void ZKInterfaceEvalOpenStacks(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!gZKOpenStacks.listNames(ZKNameForm::ShortName, result))
        context.fail();
}

void ZKInterfaceEvalStacks(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKLineList lines;
    for (const ZKStack* stack : gZKOpenStacks.stacks()) {
        if (ZKStackList::isListed(stack))
            lines.add(stack->fileName() ? stack->fileName() : kZKEmptyString);
    }
    answerLines(context, lines, result);
}

void ZKInterfaceEvalWaitDepth(ZKExecutionContext&, int32_t& result)
{
    result = gZKRunLoop.waitDepth;
}

void ZKInterfaceEvalMovingControls(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!gZKDisplay->listMovingObjects(result))
        context.fail();
}

void ZKInterfaceEvalFocusedObject(ZKExecutionContext&, ZKStringRef& result)
{
    ZKStack* stack = gZKStacks.activeStack;
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    if (!card)
        return answerEmpty(result);
    ZKControl* focused = card->getFocusedControl();
    answerName(focused ? static_cast<ZKObject*>(focused) : card, ZKNameForm::LongId, result);
}

void ZKInterfaceEvalSelectedImage(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKImage* image = gZKPaint.activeImage;
    if (!image)
        return answerEmpty(result);
    int32_t number = 0;
    image->getPropertyAs<int32_t>(context, 0, ZKPropertyCode::Number, ZKPropertyForm::Plain, number);
    ZKInterfaceFormat(context, result, "image %d", number);
}

void ZKInterfaceEvalControlAtLoc(ZKExecutionContext& context, ZKPoint point, ZKStringRef& result)
{
    ZKStack* stack = gZKStacks.defaultStack;
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    ZKObject* hit = card ? card->getControlAtPoint(point.x, point.y) : nullptr;
    if (!hit || hit == card)
        return answerEmpty(result);
    result = ZKInterfaceFormatControlReference(context, *static_cast<ZKControl*>(hit)).release();
}

void ZKInterfaceEvalControlAtScreenLoc(ZKExecutionContext&, ZKPoint point, ZKStringRef& result)
{
    ZKStack* stack = gZKDisplay->getStackAtPoint(point);
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    if (!card)
        return answerEmpty(result);
    const ZKPoint local = stack->globalToCardPoint(point);
    answerName(card->getControlAtPoint(local.x, local.y), ZKNameForm::LongId, result);
}

// Stacks and cards contain the point by their rectangle; a control by its own hit test.
void ZKInterfaceEvalWithin(ZKExecutionContext&, ZKObject& object, uint32_t, ZKPoint point, bool& result)
{
    const ZKRectangle pixel = {point.x, point.y, 1, 1};
    if (!object.isControl()) {
        result = ZKRectangleContainsPoint(object.rect(), point.x, point.y);
        return;
    }
    result = static_cast<ZKControl&>(object).intersectsRect(pixel);
}

void ZKInterfaceEvalIntersect(ZKExecutionContext&, ZKObject& first, uint32_t, ZKObject& second, uint32_t, bool& result)
{
    result = first.intersects(second, kBoundsThreshold);
}

void ZKInterfaceEvalIntersectWithThreshold(ZKExecutionContext& context, ZKObject& first, uint32_t, ZKObject& second,
                                           uint32_t, ZKStringRef text, bool& result)
{
    uint32_t threshold = kBoundsThreshold;
    if (!parseThreshold(context, text, threshold))
        return context.raiseError(ZKExecError::IntersectsThresholdMustBeNonNegativeNumberBounds);
    result = first.intersects(second, threshold);
}
