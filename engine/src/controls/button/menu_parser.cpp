// Reading menu text line by line. The key names are those of the X Window System's keysyms.
#include "controls/button/menu_parser.h"

#include "runloop/key_codes.h"

#include "controls/button/button.h"
#include "foundation/string.h"
#include "foundation/text/unicode.h"
#include "support/text_bridge.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// Names must be in lower case: keyNameToCode lowers the text it is given but not the table, so a
// row with a capital letter would never match.
struct KeyName {
    uint32_t code;
    const char* name;
};

// A button keeps its accelerator in 16 bits: a vendor's key keeps only the low half of its symbol.
constexpr uint32_t kAcceleratorKeyMask = 0xFFFF;

// The table counts up from the first function key, so it relies on the codes from f1 to f35
// running without a gap: kF21 + 14 is kF1 + 34, the code of f35.
constexpr uint32_t kF1 = kZKKeyF1;
constexpr uint32_t kF11 = kF1 + 10;
constexpr uint32_t kF21 = kF1 + 20;

// Where two names share a code, the first is the one that a code reads as.
constexpr KeyName kZKMenuKeyNames[] = {
    {kF1, "f1"},
    {kF1 + 1, "f2"},
    {kF1 + 2, "f3"},
    {kF1 + 3, "f4"},
    {kF1 + 4, "f5"},
    {kF1 + 5, "f6"},
    {kF1 + 6, "f7"},
    {kF1 + 7, "f8"},
    {kF1 + 8, "f9"},
    {kF1 + 9, "f10"},
    {kF11, "f11"},
    {kF11, "l1"},
    {kF11 + 1, "f12"},
    {kF11 + 1, "l2"},
    {kF11 + 2, "f13"},
    {kF11 + 2, "l3"},
    {kF11 + 3, "f14"},
    {kF11 + 3, "l4"},
    {kF11 + 4, "f15"},
    {kF11 + 4, "l5"},
    {kF11 + 5, "f16"},
    {kF11 + 5, "l6"},
    {kF11 + 6, "f17"},
    {kF11 + 6, "l7"},
    {kF11 + 7, "f18"},
    {kF11 + 7, "l8"},
    {kF11 + 8, "f19"},
    {kF11 + 8, "l9"},
    {kF11 + 9, "f20"},
    {kF11 + 9, "l10"},
    {kF21, "f21"},
    {kF21, "r1"},
    {kF21 + 1, "f22"},
    {kF21 + 1, "r2"},
    {kF21 + 2, "f23"},
    {kF21 + 2, "r3"},
    {kF21 + 3, "f24"},
    {kF21 + 3, "r4"},
    {kF21 + 4, "f25"},
    {kF21 + 4, "r5"},
    {kF21 + 5, "f26"},
    {kF21 + 5, "r6"},
    {kF21 + 6, "f27"},
    {kF21 + 6, "r7"},
    {kF21 + 7, "f28"},
    {kF21 + 7, "r8"},
    {kF21 + 8, "f29"},
    {kF21 + 8, "r9"},
    {kF21 + 9, "f30"},
    {kF21 + 9, "r10"},
    {kF21 + 10, "f31"},
    {kF21 + 10, "r11"},
    {kF21 + 11, "f32"},
    {kF21 + 11, "r12"},
    {kF21 + 12, "r13"},
    {kF21 + 12, "f33"},
    {kF21 + 13, "f34"},
    {kF21 + 13, "r14"},
    {kF21 + 14, "f35"},
    {kF21 + 14, "r15"},
    {kZKKeyBackspace, "backspace"},
    {kZKKeyTab, "tab"},
    {kZKKeyLinefeed, "linefeed"},
    {kZKKeyClear, "clear"},
    {kZKKeyReturn, "return"},
    {kZKKeyPause, "pause"},
    {kZKKeyScrollLock, "scroll_lock"},
    {kZKKeySysReq, "sys_req"},
    {kZKKeyEscape, "escape"},
    {kZKKeyDelete, "delete"},
    {kZKKeyHome, "home"},
    {kZKKeyLeft, "left"},
    {kZKKeyUp, "up"},
    {kZKKeyRight, "right"},
    {kZKKeyDown, "down"},
    {kZKKeyEnd, "end"},
    {kZKKeyPageUp, "page_up"},
    {kZKKeyPageUp, "pgup"},
    {kZKKeyPageDown, "page_down"},
    {kZKKeyPageDown, "pgdown"},
    {kZKKeyBegin, "begin"},
    {kZKKeySelect, "select"},
    {kZKKeyPrint, "print"},
    {kZKKeyExecute, "execute"},
    {kZKKeyInsert, "insert"},
    {kZKKeyStandardUndo, "undo"},
    {kZKKeyRedo, "redo"},
    {kZKKeyMenu, "menu"},
    {kZKKeyFind, "find"},
    {kZKKeyCancel, "cancel"},
    {kZKKeyBreak, "break"},
    {kZKKeyModeSwitch, "mode_switch"},
    {kZKKeyModeSwitch, "script_switch"},
    {kZKKeyNumLock, "num_lock"},
    {kZKKeyHelp, "help"},
    {kZKKeyKeypadSpace, "kp_space"},
    {kZKKeyKeypadTab, "kp_tab"},
    {kZKKeyEnter, "kp_enter"},
    {kZKKeyEnter, "enter"},
    {kZKKeyKeypadF1, "kp_f1"},
    {kZKKeyKeypadF2, "kp_f2"},
    {kZKKeyKeypadF3, "kp_f3"},
    {kZKKeyKeypadF4, "kp_f4"},
    {kZKKeyKeypadBegin, "kp_begin"},
    {kZKKeyKeypadHome, "kp_home"},
    {kZKKeyKeypadLeft, "kp_left"},
    {kZKKeyKeypadUp, "kp_up"},
    {kZKKeyKeypadRight, "kp_right"},
    {kZKKeyKeypadDown, "kp_down"},
    {kZKKeyKeypadEnd, "kp_end"},
    {kZKKeyKeypadInsert, "kp_insert"},
    {kZKKeyKeypadDelete, "kp_delete"},
    {kZKKeyKeypadPageUp, "kp_page_up"},
    {kZKKeyKeypadPageDown, "kp_page_down"},
    {kZKKeyKeypadEqual, "kp_equal"},
    {kZKKeyKeypadMultiply, "kp_multiply"},
    {kZKKeyKeypadAdd, "kp_add"},
    {kZKKeyKeypadSeparator, "kp_separator"},
    {kZKKeyKeypadSubtract, "kp_subtract"},
    {kZKKeyKeypadDecimal, "kp_decimal"},
    {kZKKeyKeypadDivide, "kp_divide"},
    {kZKKeyKeypad0, "kp_0"},
    {kZKKeyKeypad1, "kp_1"},
    {kZKKeyKeypad2, "kp_2"},
    {kZKKeyKeypad3, "kp_3"},
    {kZKKeyKeypad4, "kp_4"},
    {kZKKeyKeypad5, "kp_5"},
    {kZKKeyKeypad6, "kp_6"},
    {kZKKeyKeypad7, "kp_7"},
    {kZKKeyKeypad8, "kp_8"},
    {kZKKeyKeypad9, "kp_9"},
    {' ', "space"},
};
// Catches a row lost or doubled by accident; a row added on purpose needs this number raised.
static_assert(std::size(kZKMenuKeyNames) == 132);

// The text must be in lower case, as in the key table. A text of one character is treated as a
// symbol and a longer one as a word, which changes how parseModifiers goes on after a match.
struct ModifierName {
    ZKMenuModifier bits;
    const char* text;
};

// A symbol starts the matching again from the first row; a word goes on with the rows after it.
constexpr ModifierName kZKMenuModifierNames[] = {
    {ZKMenuModifier::Shift, "shift"},     {ZKMenuModifier::Shift, "@"},      {ZKMenuModifier::Alt, "option"},
    {ZKMenuModifier::Alt, "opt"},         {ZKMenuModifier::Alt, "alt"},      {ZKMenuModifier::Alt, "#"},
    {ZKMenuModifier::Control, "control"}, {ZKMenuModifier::Control, "ctrl"}, {ZKMenuModifier::Control, "%"},
    {ZKMenuModifier::Command, "command"}, {ZKMenuModifier::Command, "cmd"},  {ZKMenuModifier::Command, "^"},
};

using Units = std::u16string_view;

ZKRef<ZKStringRef> makeString(Units units)
{
    ZKRef<ZKStringRef> string;
    ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()), static_cast<uint32_t>(units.size()),
                            string.out());
    return string;
}

// Folds only the ASCII capitals. Other letters pass unchanged, which is enough because the words
// compared with are plain ASCII.
ZKUniChar lower(ZKUniChar unit)
{
    return unit >= 'A' && unit <= 'Z' ? static_cast<ZKUniChar>(unit - 'A' + 'a') : unit;
}

// The word must already be in lower case. This tests a beginning only: "shift s" starts with
// "shift", and a caller that wants the whole text to match must compare lengths too.
bool startsWithCaseless(Units units, const char* word)
{
    std::string_view text(word);
    if (units.size() < text.size())
        return false;
    for (size_t index = 0; index < text.size(); ++index) {
        if (lower(units[index]) != static_cast<unsigned char>(text[index]))
            return false;
    }
    return true;
}

// Parses one line in a single pass from left to right. The item's menu mode must be set
// beforehand, since it decides which characters are special. The line is only viewed, so its
// string has to outlive the parser.
class LineParser {
public:
    LineParser(Units line, ZKMenuItem& item) : m_line(line), m_item(item) {}

    // The label is stored last because both steps add to it: a doubled bracket or mark in the
    // prefix already puts a character there before parseLabel starts.
    void run()
    {
        parsePrefix();
        parseLabel();
        m_item.label = makeString(m_label);
    }

private:
    bool isOption() const { return m_item.menuMode == ZKMenuMode::Option; }
    // In option and combo box menus a leading tab belongs to the label, as those modes count no
    // depth.
    bool countsDepth() const { return !isOption() && m_item.menuMode != ZKMenuMode::ComboBox; }

    // Takes tabs, marks and the disabling bracket in whatever order they come, until an ordinary
    // character. Two tabs followed by "(Save" give depth 2, a disabled item and the label "Save".
    // A doubled bracket stands for one in the label and doesn't disable.
    void parsePrefix()
    {
        while (m_index < m_line.size()) {
            ZKUniChar unit = m_line[m_index];
            if (unit == '\t') {
                parseTab();
            } else if (unit == '!' && takesMark()) {
                parseMark(m_line[m_index + 1]);
                m_index += 2;
            } else if (unit == '(') {
                if (m_index + 1 < m_line.size() && m_line[m_index + 1] == '(') {
                    m_label.push_back('(');
                    m_index += 2;
                    continue;
                }
                ++m_index;
                if (m_item.has(ZKMenuItemFlag::Disabled))
                    return;
                m_item.set(ZKMenuItemFlag::Disabled);
            } else {
                return;
            }
        }
    }

    // Only the first run of tabs sets the depth. Once the depth isn't 0, a further tab, such as
    // one after a mark, goes into the label.
    void parseTab()
    {
        if (m_item.depth == 0 && countsDepth()) {
            while (m_index < m_line.size() && m_line[m_index] == '\t') {
                ++m_item.depth;
                ++m_index;
            }
            return;
        }
        m_label.push_back('\t');
        ++m_index;
    }

    // A mark needs at least one character after it, so a line that is just "!c" keeps that text as
    // its label. This also makes it sure that the character after the exclamation mark exists.
    // Once an item is checked or radio, a later "!" is ordinary text: "!c!rCut" gives the label
    // "!rCut".
    bool takesMark() const
    {
        bool marked = m_item.has(ZKMenuItemFlag::Radio) || m_item.has(ZKMenuItemFlag::Checked);
        size_t left = m_line.size() - m_index;
        return left > 2 && !marked && !isOption();
    }

    // The letters are matched in lower case only. "!r" is a chosen radio item, and a character
    // without a case of its own, as in "!uSmall", gives a radio item that isn't chosen. "!n" and
    // "!!" set no flag, so another mark may follow them.
    void parseMark(ZKUniChar mark)
    {
        switch (mark) {
        case 'c':
            m_item.set(ZKMenuItemFlag::Checked);
            break;
        case 'r':
            m_item.set(ZKMenuItemFlag::Radio);
            m_item.set(ZKMenuItemFlag::Checked);
            break;
        case 'n':
            break;
        case '!':
            m_label.push_back('!');
            break;
        default:
            m_item.set(ZKMenuItemFlag::Radio);
            break;
        }
    }

    // A doubled character stands for one of itself, so "Cut && Paste" reads as "Cut & Paste". In
    // option menus "&" and "/" have no special meaning, so there a doubled one stays double.
    bool isEscapedPair(ZKUniChar unit) const
    {
        if (m_line.size() < 2 || m_index + 1 >= m_line.size() || m_line[m_index + 1] != unit)
            return false;
        return unit == '!' || unit == '(' || ((unit == '&' || unit == '/') && !isOption());
    }

    // Copies characters until the end of the line or an unescaped slash, which hands the rest to
    // parseAccelerator. Doubled characters are tested first, or "//" would start an accelerator.
    void parseLabel()
    {
        bool hasMnemonic = false;
        while (m_index < m_line.size()) {
            ZKUniChar unit = m_line[m_index];
            if (isEscapedPair(unit)) {
                m_label.push_back(unit);
                m_index += 2;
            } else if (unit == '\\') {
                // A backslash makes the next character plain text, and one at the end of the line
                // is dropped. The index may then pass the end by one, which the loop's test allows
                // for.
                if (m_index + 1 < m_line.size())
                    m_label.push_back(m_line[m_index + 1]);
                m_index += 2;
            } else if (unit == '&' && !isOption() && !hasMnemonic && m_line.size() - m_index >= 2) {
                hasMnemonic = true;
                // The position counts from 1 in the finished label, not in the line, since marks
                // and escapes don't reach the label. In "Save &As" five characters are already
                // there, so the mnemonic is 6, the "A". Later single ampersands are kept as text.
                m_item.mnemonic = static_cast<uint32_t>(m_label.size() + 1);
                ++m_index;
            } else if (unit == '/' && !isOption()) {
                parseAccelerator(m_index + 1);
                return;
            } else {
                m_label.push_back(unit);
                ++m_index;
            }
        }
    }

    // Splits what follows the slash into a key and a tag: "Save/S|keep" gives the key "S" and the
    // tag "keep". The last bar in the line divides them, but one with nothing after it is left as
    // part of the key, so "Or/|" has the bar itself as its key.
    void parseAccelerator(size_t start)
    {
        size_t end = m_line.size();
        size_t bar = m_line.rfind(u'|');
        if (bar != Units::npos && bar >= start && bar + 1 < m_line.size()) {
            m_item.tag = makeString(m_line.substr(bar + 1));
            m_item.set(ZKMenuItemFlag::HasTag);
            end = bar;
        }
        // The tag is taken in every mode, while a key is read only for pulldown and tabbed menus.
        if (m_item.menuMode != ZKMenuMode::Pulldown && m_item.menuMode != ZKMenuMode::Tabbed)
            return;
        Units rest = m_line.substr(start, end - start);
        // A single character on its own implies Command, so "Save/S" means Command and S. With
        // anything longer, the modifiers must be spelled out.
        uint8_t modifiers = rest.size() == 1 ? static_cast<uint8_t>(ZKMenuModifier::Command) : 0;
        parseModifiers(rest, modifiers);
        storeKey(rest, modifiers);
    }

    // Leaves the last character alone, so that a space can itself be the key.
    static void skipSpaces(Units& rest)
    {
        while (rest.size() > 1 && rest.front() == ' ')
            rest.remove_prefix(1);
    }

    // Strips modifiers from the front and collects their bits, leaving the key in rest. "^@S"
    // gives Command and Shift with "S" left, and "cmd shift s" gives the same with "s". It stops
    // when a full pass over the table finds nothing or one character remains.
    static void parseModifiers(Units& rest, uint8_t& modifiers)
    {
        while (rest.size() > 1) {
            skipSpaces(rest);
            bool matched = false;
            for (size_t row = 0; row < std::size(kZKMenuModifierNames) && rest.size() > 1; ++row) {
                const ModifierName& name = kZKMenuModifierNames[row];
                size_t length = std::char_traits<char>::length(name.text);
                // The last character is always the key.
                if (rest.size() <= length || !startsWithCaseless(rest, name.text))
                    continue;
                modifiers |= static_cast<uint8_t>(name.bits);
                rest.remove_prefix(length);
                matched = true;
                if (length == 1)
                    row = SIZE_MAX; // The loop's step brings it to the first row.
            }
            if (!matched)
                return;
        }
    }

    // A single character is its own key code, with its case kept; anything longer must be a name
    // from the key table. An unknown name leaves key 0 with no modifiers. The name is kept as the
    // line spells it, so "cmd F5" stores "F5".
    void storeKey(Units rest, uint8_t modifiers)
    {
        uint32_t key = 0;
        if (rest.size() == 1) {
            key = rest.front();
        } else if (rest.size() > 1) {
            ZKRef<ZKStringRef> name = makeString(rest);
            key = ZKMenuParser::keyNameToCode(name) & kAcceleratorKeyMask;
            if (key != 0)
                m_item.acceleratorName = name;
            else
                modifiers = 0;
        }
        // Shift counts only with a letter: "^@1" ends up as Command and 1.
        if (!ZKUnicodeIsAlphabetic(key))
            modifiers &= static_cast<uint8_t>(~static_cast<uint8_t>(ZKMenuModifier::Shift));
        m_item.acceleratorKey = key;
        m_item.modifiers = modifiers;
    }

    Units m_line;
    ZKMenuItem& m_item;
    size_t m_index = 0;
    // Collects the label without marks and escapes; its length while parsing gives the mnemonic's
    // position.
    std::u16string m_label;
};

// The view borrows the string's characters, so it is valid only as long as the string lives and
// stays unchanged.
Units unitsOf(ZKStringRef text)
{
    return Units(reinterpret_cast<const char16_t*>(ZKStringGetCharPtr(text)), ZKStringGetLength(text));
}

} // namespace

// Expects a fresh item with only its menu mode set. Flags left from another line would change the
// parsing: an item already checked takes no mark, and a depth other than 0 sends leading tabs into
// the label.
void ZKMenuParser::parseLine(ZKStringRef line, ZKMenuItem& item)
{
    LineParser(unitsOf(line), item).run();
}

// Feeds the builder one item for each line, between one start and one finish. An item without a
// tag gets its label as the tag, but not the HasTag flag, which stays the sign of a tag written in
// the text.
void ZKMenuParser::parse(ZKStringRef text, ZKMenuBuilder& builder, ZKMenuMode mode)
{
    builder.start();
    bool hasTags = false;
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(text, '\n')) {
        ZKMenuItem item;
        item.menuMode = mode;
        parseLine(line, item);
        if (!item.tag || ZKStringIsEmpty(item.tag))
            item.tag = item.label;
        builder.addItem(item);
        // Tested after the label has filled in for a missing tag, so a line such as "Cut" is
        // enough to make this true. It stays false only when every item ends up with an empty tag.
        hasTags = hasTags || (item.tag && !ZKStringIsEmpty(item.tag));
    }
    builder.finish(hasTags);
}

// The lengths must be equal as well, or "f10" would match the row for "f1". The code comes back
// whole, and storeKey cuts it to 16 bits. An unknown name gives 0.
uint32_t ZKMenuParser::keyNameToCode(ZKStringRef name)
{
    Units units = unitsOf(name);
    for (const KeyName& row : kZKMenuKeyNames) {
        if (units.size() == std::char_traits<char>::length(row.name) && startsWithCaseless(units, row.name))
            return row.code;
    }
    return 0;
}

// The first row with the code wins, so the code of "pgup" reads back as "page_up". The result
// points into the table, so the caller must not free it, and it is null for a code without a name.
const char* ZKMenuParser::keyCodeToName(uint32_t code)
{
    for (const KeyName& row : kZKMenuKeyNames) {
        if (row.code == code)
            return row.name;
    }
    return nullptr;
}
