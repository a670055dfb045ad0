// Typing and the keyboard focus for a script: each character a key press and a release, through the same entry points
// as the user's keys.
#include "exec/interface/typing.h"

#include "foundation/scope_guard.h"
#include "lang/execution_context.h"
#include "object/control.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "system/services.h"

#include <algorithm>

namespace {

constexpr ZKCodepoint kFirstPrintable = 32;
constexpr ZKCodepoint kLastAscii = 127;
constexpr ZKCodepoint kLineFeed = 10;
constexpr ZKCodepoint kLatinSmallYDiaeresis = 255;
constexpr uint32_t kControlKeyBase = 0xFF00;
constexpr double kMillisecondsPerSecond = 1000;

// The key that the user would have pressed for the character, and the text that comes with it, if any.
uint32_t keyFor(ZKCodepoint character)
{
    if (character == kLineFeed)
        return kZKKeyReturn;
    if (character < kFirstPrintable || character == kLatinSmallYDiaeresis)
        return kControlKeyBase + character;
    if (character <= kLastAscii)
        return character;
    return kZKKeyFirstExtended + character;
}

// Characters beyond ASCII bring their text too, as the input method gives it for a real key, or a field would take
// nothing from them.
ZKRef<ZKStringRef> textFor(ZKCodepoint character)
{
    ZKRef<ZKStringRef> text;
    ZKUniChar units[2];
    const uint32_t count = ZKStringCodepointToSurrogates(character, units);
    const bool isControl = character < kFirstPrintable || character == kLatinSmallYDiaeresis;
    if (isControl || count == 0 || !ZKStringCreateWithChars(units, count, text.out()))
        return ZKRetain(kZKEmptyString);
    return text;
}

void press(ZKStack& stack, ZKCodepoint character)
{
    ZKObjectHandle handle(&stack);
    ZKRef<ZKStringRef> text = textFor(character);
    const uint32_t key = keyFor(character);
    stack.handleKeyDown(text, key);
    if (ZKStack* still = handle.getAs<ZKStack>())
        still->handleKeyUp(text, key);
}

} // namespace

void ZKInterfaceExecType(ZKExecutionContext& context, ZKStringRef text, uint16_t modifiers)
{
    ZKScopedValue keys(gZKInput.modifiers, modifiers);
    const ZKScopedSimulatedInput simulated;
    if (ZKStack* stack = gZKStacks.defaultStack; stack && !stack->isActive())
        stack->gainKeyboardFocus();
    const double start = ZKServicesGetCurrentTime();
    const double rate = gZKInputSettings.typingRate / kMillisecondsPerSecond;
    uint32_t sent = 0;
    const uint32_t length = ZKStringGetLength(text);
    for (uint32_t index = 0; index < length;) {
        ZKStack* stack = gZKStacks.defaultStack;
        if (!stack)
            return;
        ZKCodepoint character = ZKStringGetCharAtIndex(text, index);
        if (ZKStringIsValidSurrogatePair(text, index)) {
            character = ZKStringSurrogatesToCodepoint(ZKStringGetCharAtIndex(text, index),
                                                      ZKStringGetCharAtIndex(text, index + 1));
            ++index;
        }
        ++index;
        press(*stack, character);
        ++sent;
        const double remaining = start + sent * rate - ZKServicesGetCurrentTime();
        // An abort is reported, and the typing goes on with the next character.
        if (remaining > 0 && gZKDisplay->wait(remaining, {.dispatch = false}))
            context.raiseError(ZKExecError::TypeScriptAborted);
    }
}

void ZKInterfaceExecFocusOn(ZKExecutionContext& context, ZKControl& control)
{
    ZKStack* stack = control.getStack();
    if (!stack || !control.hasFlag(ZKObjectFlag::TraversalOn))
        return void(context.fail(ZKExecError::FocusNotValidControl));
    stack->changeFocus(&control);
}

void ZKInterfaceExecFocusOnNothing(ZKExecutionContext&)
{
    ZKStack* stack = gZKStacks.activeStack ? gZKStacks.activeStack : gZKStacks.defaultStack;
    if (ZKCard* card = stack ? stack->currentCard() : nullptr)
        card->loseKeyboardFocus();
}
