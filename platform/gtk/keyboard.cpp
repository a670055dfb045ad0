// GDK's keys, modifiers and buttons in the platform interface's terms.
#include "platform/gtk/keyboard.h"

#include "platform/gtk/x11.h"

#include <climits>

namespace {

// Each row ties a platform modifier to its GDK mask and to the two keys that work it.
// ZKGtkMapModifiers, ZKGtkModifierMask and ZKGtkModifiersAfter all walk these rows, so an edit to
// the table changes both directions of the mapping.
struct Modifier {
    ZKPlatformModifiers bit;
    guint mask;
    guint leftKey;
    guint rightKey;
};

// Ctrl plays the part of Command, and Super that of Control. Caps Lock names no keys, because a
// press switches it rather than holds it: only the event's state tells whether it is on.
constexpr Modifier kModifiers[] = {
    {kZKPlatformModifierShift, GDK_SHIFT_MASK, GDK_KEY_Shift_L, GDK_KEY_Shift_R},
    {kZKPlatformModifierCommand, GDK_CONTROL_MASK, GDK_KEY_Control_L, GDK_KEY_Control_R},
    {kZKPlatformModifierOption, GDK_MOD1_MASK, GDK_KEY_Alt_L, GDK_KEY_Alt_R},
    {kZKPlatformModifierControl, GDK_MOD4_MASK, GDK_KEY_Super_L, GDK_KEY_Super_R},
    {kZKPlatformModifierCapsLock, GDK_LOCK_MASK, GDK_KEY_VoidSymbol, GDK_KEY_VoidSymbol},
};

// X11 gives the numbers 4 to 7 to the wheel.
constexpr guint kWheelButtonCount = 4;
constexpr gunichar kLastASCII = 0x7F;

GdkKeymap* keymap()
{
    return gdk_keymap_get_for_display(gdk_display_get_default());
}

guint symbolOf(guint keyCode, guint state, int group)
{
    guint symbol = 0;
    gdk_keymap_translate_keyboard_state(keymap(), keyCode, GdkModifierType(state), group, &symbol, nullptr, nullptr,
                                        nullptr);
    return symbol;
}

uint32_t characterOf(guint symbol)
{
    const gunichar character = gdk_keyval_to_unicode(symbol);
    return character == 0 || g_unichar_iscntrl(character) ? kZKPlatformNoCharacter : character;
}

// So that Ctrl-C copies on a Cyrillic or Greek layout too, a shortcut takes its letter from a Latin one.
guint shortcutSymbol(const GdkEventKey& event)
{
    // Keys without a character, such as the arrows, convert to 0 and so keep their symbol here.
    if (!(event.state & GDK_CONTROL_MASK) || gdk_keyval_to_unicode(event.keyval) <= kLastASCII)
        return event.keyval;
    constexpr int kGroupCount = 4;
    for (int group = 0; group < kGroupCount; ++group) {
        // Only Shift is passed on, so Ctrl and Caps Lock cannot alter the letter. With a Latin
        // layout in group 0 and a Cyrillic one in group 1, Ctrl with U+0441 finds "c" in group 0.
        const guint symbol = symbolOf(event.hardware_keycode, event.state & GDK_SHIFT_MASK, group);
        if (characterOf(symbol) <= kLastASCII)
            return symbol;
    }
    return event.keyval;
}

} // namespace

ZKPlatformModifiers ZKGtkMapModifiers(guint state)
{
    ZKPlatformModifiers modifiers = 0;
    for (const Modifier& modifier : kModifiers)
        modifiers |= state & modifier.mask ? modifier.bit : 0;
    return modifiers;
}

GdkModifierType ZKGtkModifierMask(ZKPlatformModifiers modifiers)
{
    guint mask = 0;
    for (const Modifier& modifier : kModifiers)
        mask |= modifiers & modifier.bit ? modifier.mask : 0;
    // GTK has a name only for the virtual form of this one.
    return GdkModifierType(mask & GDK_MOD4_MASK ? (mask & ~GDK_MOD4_MASK) | GDK_SUPER_MASK : mask);
}

std::optional<ZKPlatformModifiers> ZKGtkModifiersAfter(const GdkEvent* event)
{
    GdkModifierType state;
    if (!gdk_event_get_state(event, &state))
        return std::nullopt;

    ZKPlatformModifiers modifiers = ZKGtkMapModifiers(state);
    // The union's key member may be read only for these two types.
    if (event->type != GDK_KEY_PRESS && event->type != GDK_KEY_RELEASE)
        return modifiers;
    for (const Modifier& modifier : kModifiers) {
        if (event->key.keyval == modifier.leftKey || event->key.keyval == modifier.rightKey)
            modifiers = event->type == GDK_KEY_PRESS ? modifiers | modifier.bit : modifiers & ~modifier.bit;
    }
    return modifiers;
}

uint32_t ZKGtkMapButton(guint button)
{
    // Buttons 1 to 3 become 0 to 2, and button 8 becomes 8 - 1 - 4 = 3. Callers must keep out 0
    // and the wheel's numbers, which would wrap around or collide with real buttons.
    return button <= GDK_BUTTON_SECONDARY ? button - 1 : button - 1 - kWheelButtonCount;
}

ZKPlatformKey ZKGtkMapKey(const GdkEventKey& event)
{
    const guint symbol = event.keyval == GDK_KEY_ISO_Left_Tab ? GDK_KEY_Tab : shortcutSymbol(event);
    const uint32_t character = characterOf(symbol);
    if (character == kZKPlatformNoCharacter)
        return {symbol};
    // The last value ignores Ctrl and stays in the event's own group: for Ctrl-C on a Cyrillic
    // layout the character is "c", but this one is U+0441.
    return {symbol, character,
            characterOf(symbolOf(event.hardware_keycode, event.state & GDK_SHIFT_MASK, event.group))};
}

std::vector<uint32_t> ZKGtkGetKeysDown()
{
    char bits[32];
    XQueryKeymap(gdk_x11_get_default_xdisplay(), bits);

    std::vector<uint32_t> symbols;
    for (guint keyCode = 0; keyCode < sizeof bits * CHAR_BIT; ++keyCode) {
        // Each key code has one bit, the lowest first: code 10 is bit 2 of byte 1.
        if (bits[keyCode / CHAR_BIT] >> keyCode % CHAR_BIT & 1) {
            // This is the unshifted symbol of the first group, whatever layout is in use. Codes
            // without a symbol are left out.
            if (const guint symbol = symbolOf(keyCode, 0, 0))
                symbols.push_back(symbol);
        }
    }
    return symbols;
}
