// What scripts can ask about the mouse, the keyboard and the last click: where they are, what lies under them, and
// which keys and buttons are down.
#include "exec/interface/pointer_state.h"

#include "controls/field/field.h"
#include "exec/interface/object_descriptions.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/control.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

#include <utility>

namespace {

// The field that the mouse is over, on the current card of the stack under the mouse.
ZKField* mouseField()
{
    // This is the stack under the mouse, which need not be the default stack that the coordinates
    // below refer to.
    ZKStack* stack = gZKStacks.mouseStack;
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    ZKControl* control = card ? card->getMouseControl() : nullptr;
    // The type is checked before the cast, so a button or other control counts as no field.
    return control && control->getType() == ZKObjectType::Field ? static_cast<ZKField*>(control) : nullptr;
}

void answerEmpty(ZKStringRef& result)
{
    result = ZKValueRetain(kZKEmptyString);
}

// Where the text that a function answers lies: at the last click, or under the mouse now.
enum class Where : bool { Mouse, Click };

// One hit test gives a range in the field's text, and `what` decides how it is answered: as the
// text itself, as a line number or as a range of characters. A miss answers empty.
void answerText(ZKExecutionContext& context, ZKField& field, ZKPointerText what, Where where, ZKStringRef& result)
{
    const bool atClick = where == Where::Click;
    const bool isLine = what == ZKPointerText::Line;
    // The word and its chunk need the same range, and differ only in how it is written out below.
    // Character requests set neither the line nor the word option.
    const bool isWord = what == ZKPointerText::Word || what == ZKPointerText::WordChunk;
    int32_t start = 0;
    int32_t end = 0;
    if (!field.hitTestMouse({.wholeLine = isLine, .wholeWord = isWord, .atClick = atClick, .onlyOnText = true}, start,
                            end))
        return answerEmpty(result);
    // The text is cut out with the range as the hit test gave it, before any conversion to
    // characters. The released reference passes to the caller.
    if (what == ZKPointerText::Char || what == ZKPointerText::Word) {
        result = field.getParagraphsOfPart(0).textOfRange({start, end}).release();
        return;
    }
    // Named as the click field is, so that the chunk finds the same field where a bare "field" is a background's.
    const ZKRef<ZKStringRef> reference =
        ZKInterfaceFormatFieldReference(context, field, ZKFieldReferenceForm::HyperCard);
    if (isLine) {
        const ZKParagraphList& text = field.getParagraphsOfPart(0);
        const uint32_t line = text.numberOf(*text.findParagraphAt(start).paragraph) + 1;
        ZKInterfaceFormat(context, result, "line %u of %@", line, reference.get());
        return;
    }
    // The hit test counts in units of the stored text, scripts count in characters. Both ends are
    // converted in place, so this must come before the numbers are formatted.
    field.unitRangeToCharRange(0, start, end);
    // The start counts from 0 and the end lies just past the range. A start of 2 and an end of 7
    // become "char 3 to 7": adding 1 to the start suffices, since the exclusive end already equals
    // the last character's number.
    ZKInterfaceFormat(context, result, "char %d to %d of %@", start + 1, end, reference.get());
}

// The pointer in the card coordinates of the default stack; the screen's when there is none.
ZKPoint mouseInCard()
{
    const ZKPoint screen = gZKDisplay->queryMouse();
    ZKStack* stack = gZKStacks.defaultStack;
    return stack ? stack->globalToCardPoint(screen) : screen;
}

ZKNameRef ZKInterfaceEvalUpDown(bool down)
{
    // The name is not retained here; the callers do that before they hand it out.
    return down ? ZKNAME("down") : ZKNAME("up");
}

void answerModifier(uint16_t bit, ZKNameRef& result)
{
    // The modifiers are queried afresh on each call, and the mask picks out the one asked for.
    result = ZKValueRetain(ZKInterfaceEvalUpDown((gZKDisplay->queryModifiers() & bit) != 0));
}

// Reads the buttons held in the input globals, not the hardware. Each button has one bit, counted
// from button 1: button 3 tests 1 << 2, which is 4.
bool simulatedButtonIsDown(uint32_t button)
{
    constexpr uint32_t kButtonBits = 16;
    // Button 0 means any button. Handling it first also keeps the shift below from a count of -1.
    if (button == 0)
        return gZKInput.buttons != 0;
    // The range test comes first, so a large button number answers false instead of shifting too
    // far.
    return button <= kButtonBits && (gZKInput.buttons & (1u << (button - 1))) != 0;
}

} // namespace

void ZKInterfaceEvalClickTextAt(ZKExecutionContext& context, ZKPointerText what, ZKStringRef& result)
{
    if (!gZKInput.clickField)
        return answerEmpty(result);
    // The field is the one remembered from the click, wherever the mouse is now.
    answerText(context, *gZKInput.clickField, what, Where::Click, result);
}

void ZKInterfaceEvalMouseTextAt(ZKExecutionContext& context, ZKPointerText what, ZKStringRef& result)
{
    ZKField* field = mouseField();
    if (!field)
        return answerEmpty(result);
    answerText(context, *field, what, Where::Mouse, result);
}

void ZKInterfaceEvalClickField(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!gZKInput.clickField)
        return answerEmpty(result);
    result = ZKInterfaceFormatFieldReference(context, *gZKInput.clickField, ZKFieldReferenceForm::HyperCard).release();
}

void ZKInterfaceEvalClickStack(ZKExecutionContext&, ZKStringRef& result)
{
    if (!gZKStacks.clickStack)
        return answerEmpty(result);
    // The long name is used here, while the stack under the mouse answers with its short name.
    result = gZKStacks.clickStack->formatName(ZKNameForm::LongName).release();
}

void ZKInterfaceEvalClickH(ZKExecutionContext&, int32_t& result)
{
    // The stored click point is answered as it stands, with no conversion to the default stack's
    // card.
    result = gZKInput.click.x;
}

void ZKInterfaceEvalClickV(ZKExecutionContext&, int32_t& result)
{
    result = gZKInput.click.y;
}

void ZKInterfaceEvalClickLoc(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKInterfaceFormat(context, result, "%d,%d", gZKInput.click.x, gZKInput.click.y);
}

void ZKInterfaceEvalMouseControl(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKStack* stack = gZKStacks.mouseStack;
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    // Any type of control is accepted here, unlike in the mouse text functions, which need a
    // field.
    ZKControl* control = card ? card->getMouseControl() : nullptr;
    if (!control)
        return answerEmpty(result);
    result = ZKInterfaceFormatControlReference(context, *control).release();
}

void ZKInterfaceEvalMouseStack(ZKExecutionContext&, ZKStringRef& result)
{
    if (!gZKStacks.mouseStack)
        return answerEmpty(result);
    result = gZKStacks.mouseStack->formatName(ZKNameForm::ShortName).release();
}

void ZKInterfaceEvalMouseH(ZKExecutionContext&, int32_t& result)
{
    // The horizontal and vertical functions each query the pointer anew, so two calls in a row may
    // describe different positions.
    result = mouseInCard().x;
}

void ZKInterfaceEvalMouseV(ZKExecutionContext&, int32_t& result)
{
    result = mouseInCard().y;
}

void ZKInterfaceEvalMouseLoc(ZKExecutionContext& context, ZKStringRef& result)
{
    // One query serves both coordinates, so the pair belongs to a single position.
    const ZKPoint point = mouseInCard();
    ZKInterfaceFormat(context, result, "%d,%d", point.x, point.y);
}

void ZKInterfaceEvalMouseColor(ZKExecutionContext&, ZKColor& result)
{
    // The colour is looked up at the queried screen point, without the conversion to card
    // coordinates.
    gZKDisplay->getColorAtPoint(nullptr, gZKDisplay->queryMouse(), &result);
}

void ZKInterfaceEvalMouse(ZKExecutionContext& context, uint32_t button, ZKNameRef& result)
{
    bool aborted = false;
    bool down = gZKDisplay->getMouse(static_cast<uint16_t>(button), aborted);
    // A script's click holds its own button down.
    if (gZKDisplay->areModifiersLocked())
        down = down || simulatedButtonIsDown(button);
    // An abort leaves the result unset, even if the button was found down.
    if (aborted)
        return context.raiseError(ZKExecError::WaitAborted);
    result = ZKValueRetain(ZKInterfaceEvalUpDown(down));
}

void ZKInterfaceEvalMouseClick(ZKExecutionContext& context, bool& result)
{
    bool aborted = false;
    // The result is assigned before the abort is checked, so it is set even when the error is
    // raised.
    result = gZKDisplay->getMouseClick(0, aborted);
    if (aborted)
        context.raiseError(ZKExecError::WaitAborted);
}

void ZKInterfaceEvalShiftKey(ZKExecutionContext&, ZKNameRef& result)
{
    answerModifier(kZKModifierShift, result);
}

void ZKInterfaceEvalCommandKey(ZKExecutionContext&, ZKNameRef& result)
{
    answerModifier(kZKModifierCommand, result);
}

void ZKInterfaceEvalControlKey(ZKExecutionContext&, ZKNameRef& result)
{
    answerModifier(kZKModifierControl, result);
}

void ZKInterfaceEvalOptionKey(ZKExecutionContext&, ZKNameRef& result)
{
    answerModifier(kZKModifierOption, result);
}

void ZKInterfaceEvalCapsLockKey(ZKExecutionContext&, ZKNameRef& result)
{
    answerModifier(kZKModifierCapsLock, result);
}

void ZKInterfaceEvalKeysDown(ZKExecutionContext& context, ZKStringRef& result)
{
    // A failed query fails the context without raising an error of its own.
    if (!gZKDisplay->getKeysDown(result))
        context.fail();
}

void ZKInterfaceEvalFlushEvents(ZKExecutionContext&, ZKNameRef kind, ZKStringRef& result)
{
    constexpr std::pair<const char*, ZKFlushedEvents> kKinds[] = {
        {"all", ZKFlushedEvents::All},
        {"mouseDown", ZKFlushedEvents::MouseDown},
        {"mouseUp", ZKFlushedEvents::MouseUp},
        {"keyDown", ZKFlushedEvents::KeyDown},
        {"keyUp", ZKFlushedEvents::KeyUp},
        {"autokey", ZKFlushedEvents::AutoKey},
        {"disk", ZKFlushedEvents::Disk},
        {"activate", ZKFlushedEvents::Activate},
        {"highlevel", ZKFlushedEvents::HighLevel},
        {"system", ZKFlushedEvents::System},
    };
    // Case is ignored, so "MOUSEDOWN" discards the same events as "mouseDown". The words all
    // differ, so at most one row matches although the loop runs to its end.
    for (const auto& [word, events] : kKinds) {
        if (ZKStringIsEqualToCString(ZKNameGetString(kind), word, kZKStringOptionCompareCaseless))
            gZKDisplay->flushEvents(events);
    }
    answerEmpty(result);
}
