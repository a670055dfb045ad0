// The table of a field's own keys. Its modifier patterns use a mask of their own: Shift, Command, Control, Option.
#include "controls/field/field_key_bindings.h"

#include "runloop/input_globals.h"
#include "runloop/key_codes.h"

#include <iterator>

namespace {

// The low four bits describe keys held down, and `bindingMask` sets no others. `kShiftIgnored` and
// `kAny` have a meaning only in a row's pattern.
enum Mask : uint8_t {
    kNone = 0,
    kShift = 1 << 0,
    kCommand = 1 << 1,
    kControl = 1 << 2,
    kOption = 1 << 3,
    // The row matches with Shift up or down.
    kShiftIgnored = 1 << 7,
    kAny = 0xFF,
};

// Letters in `key` must be capitals, because the lookup raises the typed letter before it
// compares.
struct Binding {
    uint32_t key;
    uint8_t pattern;
    ZKFieldAction action;
};

using enum ZKFieldAction;

// Joins two flags into the byte that a row stores: `kControl | kShiftIgnored` is 0x04 with 0x80,
// or 0x84.
constexpr uint8_t operator|(Mask a, Mask b)
{
    return uint8_t(uint8_t(a) | uint8_t(b));
}

// Takes the result of the first operator and adds a further flag, as the rows with Control, Option
// and `kShiftIgnored` need: 0x0C becomes 0x8C.
constexpr uint8_t operator|(uint8_t a, Mask b)
{
    return uint8_t(a | uint8_t(b));
}

// The first row that matches wins.
constexpr Binding kBindings[] = {
    {kZKKeyTab, kAny, Tab},
    {kZKKeyReturn, kAny, Return},
    {kZKKeyEnter, kAny, Return},
    {'O', kControl, OpenLine},
    {'C', kCommand, Copy},
    {'X', kCommand, Cut},
    {'V', kCommand, Paste},
    {'Y', kCommand, Paste},
    {'Z', kCommand, Undo},
    {kZKKeyWheelUp, kAny, WheelUp},
    {kZKKeyWheelDown, kAny, WheelDown},
    {kZKKeyWheelRight, kAny, WheelRight},
    {kZKKeyWheelLeft, kAny, WheelLeft},
    {'P', kControl | kShiftIgnored, LineUp},
    {kZKKeyUp, kShiftIgnored, LineUp},
    {kZKKeyUp, kCommand | kShiftIgnored, TextStart},
    {kZKKeyUp, kControl, ScrollPageUp},
    {kZKKeyUp, kOption | kShiftIgnored, BackwardParagraph},
    {'A', kControl | kShiftIgnored, ParagraphStart},
    {'N', kControl | kShiftIgnored, LineDown},
    {kZKKeyDown, kShiftIgnored, LineDown},
    {kZKKeyDown, kCommand | kShiftIgnored, TextEnd},
    {kZKKeyDown, kControl, ScrollPageDown},
    {kZKKeyDown, kOption | kShiftIgnored, ForwardParagraph},
    {'E', kControl | kShiftIgnored, ParagraphEnd},
    {'B', kControl | kShiftIgnored, BackwardChar},
    {'B', kControl | kOption | kShiftIgnored, BackwardWord},
    {kZKKeyLeft, kShiftIgnored, Left},
    {kZKKeyLeft, kCommand | kShiftIgnored, LineStart},
    {kZKKeyLeft, kControl | kShiftIgnored, LineStart},
    {kZKKeyLeft, kOption | kShiftIgnored, LeftWord},
    {'F', kControl | kShiftIgnored, ForwardChar},
    {'F', kControl | kOption | kShiftIgnored, ForwardWord},
    {kZKKeyRight, kShiftIgnored, Right},
    {kZKKeyRight, kCommand | kShiftIgnored, LineEnd},
    {kZKKeyRight, kControl | kShiftIgnored, LineEnd},
    {kZKKeyRight, kOption | kShiftIgnored, RightWord},
    {kZKKeyPageUp, kNone, ScrollPageUp},
    {kZKKeyPageUp, kShift, PageUp},
    {kZKKeyPageUp, kOption | kShiftIgnored, PageUp},
    {kZKKeyHome, kNone, ScrollToTop},
    {kZKKeyHome, kShift, TextStart},
    {kZKKeyPageDown, kNone, ScrollPageDown},
    {kZKKeyPageDown, kShift, PageDown},
    {kZKKeyPageDown, kOption | kShiftIgnored, PageDown},
    {kZKKeyEnd, kNone, ScrollToBottom},
    {kZKKeyEnd, kShift, TextEnd},
    {kZKKeyDelete, kNone, DeleteForwardChar},
    {kZKKeyDelete, kOption, DeleteForwardWord},
    {'D', kControl, DeleteForwardChar},
    {'K', kControl, DeleteToParagraphEnd},
    {kZKKeyBackspace, kShiftIgnored, DeleteBackwardChar},
    {kZKKeyBackspace, kCommand, DeleteToLineStart},
    {kZKKeyBackspace, kControl, DeleteBackwardAccent},
    {kZKKeyBackspace, kOption, DeleteBackwardWord},
    {kZKKeyBackspace, kControl | kOption, DeleteBackwardWord},
    {'L', kControl, CenterCaret},
    {'T', kControl, DropSelection},
};

// Modifiers other than these four are dropped, so holding one of them does not keep a row from
// matching.
uint8_t bindingMask(uint16_t modifiers)
{
    uint8_t mask = 0;
    mask |= (modifiers & kZKModifierShift) ? kShift : 0;
    mask |= (modifiers & kZKModifierCommand) ? kCommand : 0;
    mask |= (modifiers & kZKModifierControl) ? kControl : 0;
    mask |= (modifiers & kZKModifierOption) ? kOption : 0;
    return mask;
}

bool matches(uint8_t pattern, uint8_t mask)
{
    // `kAny` has the `kShiftIgnored` bit set as well, so it must be tested first; otherwise it
    // would be taken for a pattern that wants Command, Control and Option together.
    if (pattern == kAny)
        return true;
    // Shift is removed from the keys held and the marker bit from the pattern, and the rest must
    // be equal. Control with Shift is 0x05, which leaves 0x04 and matches 0x84; with Option added,
    // 0x0C is left and does not match.
    if (pattern & kShiftIgnored)
        return (mask & ~kShift) == (pattern & ~kShiftIgnored);
    // Without the marker, Shift counts like the other modifiers: Command-C matches its row, and
    // Command-Shift-C does not. `kNone` therefore wants all four up.
    return pattern == mask;
}

// Only the letters a to z change: 'c' is 99, and 99 - 97 + 65 gives 67, which is 'C'. Other key
// values pass through as they are.
uint32_t upperCased(uint32_t key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

} // namespace

// `None` does not mean that the key is ignored: `editByKey` then types its text if it can, or
// reports the key as not handled.
ZKFieldAction ZKKeyBindingLookup(uint32_t key, uint16_t modifiers)
{
    if (key == kZKKeyEscape)
        return None;
    const uint32_t wanted = upperCased(key);
    const uint8_t mask = bindingMask(modifiers);
    // Rows for the same key are told apart by their modifiers. Up with Option and Shift has the
    // mask 0x09; the plain, Command and Control rows fail, and the Option row gives
    // `BackwardParagraph`.
    for (const Binding& binding : kBindings) {
        if (binding.key == wanted && matches(binding.pattern, mask))
            return binding.action;
    }
    return None;
}
