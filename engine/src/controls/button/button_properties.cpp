// The properties of buttons, as scripts read and set them, and the setters of the object that a button reacts to.
#include "controls/button/button.h"

#include "controls/button/button_menu_items.h"
#include "controls/button/menu_parser.h"
#include "controls/field/field.h"
#include "controls/image/image.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/chunk_targets.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "render/font.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "support/char_span.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <charconv>

namespace {

using Code = ZKPropertyCode;

// Connects script properties to buttons and keeps a button's dependent parts in step with its
// setters. Name tables turn enum and set values into words, and kRows pairs each property code
// with static accessors that work on the ZKButton members directly. A typical setter stores the
// value, renews what depends on it, such as the mnemonic or the accelerator, and then redraws if
// the button is open. The ZKButton methods at the end extend the ZKControl setters: they pass
// changes on to the entry field, if there is one, and for text and enabled changes rebuild the
// menu. The last two compute the formatted size.
constexpr ZKEnumTypeElement kStyles[] = {
    {"standard", ZKButtonStyle::Standard},   {"", ZKButtonStyle::Standard},
    {"menu", ZKButtonStyle::Menu},           {"popup", ZKButtonStyle::Popup},
    {"checkbox", ZKButtonStyle::Checkbox},   {"radiobutton", ZKButtonStyle::RadioButton},
    {"roundrect", ZKButtonStyle::RoundRect}, {"rectangle", ZKButtonStyle::Rectangle},
    {"oval", ZKButtonStyle::Oval},           {"transparent", ZKButtonStyle::Transparent},
    {"shadow", ZKButtonStyle::Shadow},       {"opaque", ZKButtonStyle::Opaque},
};

constexpr ZKEnumTypeElement kMenuModes[] = {
    {"tabbed", ZKMenuMode::Tabbed}, {"pulldown", ZKMenuMode::Pulldown}, {"popup", ZKMenuMode::Popup},
    {"option", ZKMenuMode::Option}, {"cascade", ZKMenuMode::Cascade},   {"combobox", ZKMenuMode::ComboBox},
    {"", ZKMenuMode::None},
};

// Set members are bit numbers. "option" is a second name of "alt", stored as alt.
constexpr uint32_t kOptionBit = 5;
// No name in kModifiers uses bit 4, but a mask that has it is still accepted:
// setAcceleratorModifiers turns it into Command.
constexpr uint32_t kOldCommandBit = 4;
// A number n here stands for the mask 1 << n, so "shift" gives 1 and "option" gives 32. The setter
// stores the mask in eight bits, so a new member needs a number below 8.
constexpr ZKEnumTypeElement kModifiers[] = {
    {"shift", 0u}, {"command", 1u}, {"control", 3u}, {"alt", 2u}, {"option", kOptionBit},
};

constexpr ZKEnumTypeElement kGravities[] = {
    {"", ZKIconGravity::None},
    {"left", ZKIconGravity::Left},
    {"right", ZKIconGravity::Right},
    {"bottom", ZKIconGravity::Bottom},
    {"top", ZKIconGravity::Top},
    {"topLeft", ZKIconGravity::TopLeft},
    {"topRight", ZKIconGravity::TopRight},
    {"bottomLeft", ZKIconGravity::BottomLeft},
    {"bottomRight", ZKIconGravity::BottomRight},
    {"center", ZKIconGravity::Center},
    {"resize", ZKIconGravity::Resize},
    {"resizeAspect", ZKIconGravity::ResizeAspect},
    {"resizeAspectFill", ZKIconGravity::ResizeAspectFill},
};

// Serves as a template argument of ZKPropertySet, so it has to stay a compile-time constant.
constexpr ZKSetTypeInfo kModifierSet = {"Interface.AcceleratorModifiers", kModifiers};

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKButtonStyle, "Interface.ButtonStyle", kStyles)
ZK_DEFINE_ENUM_TYPE(ZKMenuMode, "Interface.ButtonMenuMode", kMenuModes)
ZK_DEFINE_ENUM_TYPE(ZKIconGravity, "Interface.ButtonGravity", kGravities)

// The value of the hilite property: true, false or mixed.
struct ZKTriState {
    // Stays Off when parsing fails, since ZKCustomParse writes it only on a match.
    ZKHilite hilite = ZKHilite::Off;
};

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKTriState& value)
{
    // Case is ignored, so "Mixed" and "TRUE" are accepted too.
    if (ZKStringIsEqualToCString(text, "mixed", kZKStringOptionCompareCaseless)) {
        value.hilite = ZKHilite::Mixed;
        return true;
    }
    for (bool on : {true, false}) {
        if (ZKStringIsEqualToCString(text, on ? "true" : "false", kZKStringOptionCompareCaseless)) {
            value.hilite = on ? ZKHilite::On : ZKHilite::Off;
            return true;
        }
    }
    // Reached when none of the three words matched; the error carries the text that was refused.
    return context.fail(ZKExecError::ObjectValueNotBoolean, text);
}

void ZKCustomFormat(ZKExecutionContext&, const ZKTriState& value, ZKRef<ZKStringRef>& text)
{
    // A state that is neither Mixed nor On is written as "false". The three words are the ones the
    // parser accepts, so a value that was read can be set again.
    const char* word = value.hilite == ZKHilite::Mixed ? "mixed" : value.hilite == ZKHilite::On ? "true" : "false";
    text = ZKStringFromNative(word);
}

// The value of an icon property: an image id, or the name of an image, which is turned into its id when set.
struct ZKButtonIconValue {
    // 0 also means no icon: setIcon stores it when a name matches no image. When name is set,
    // setIcon ignores this number.
    uint32_t id = 0;
    ZKRef<ZKNameRef> name;
};

namespace {

// An icon given by number is written as a whole decimal integer, whose fraction, if it has one, is all zeros. Any other
// text, "0x10", "1e2" and "-3" among them, is the name of an image.
bool parseIconId(ZKStringRef text, uint32_t& id)
{
    ZKCharSpan chars(text);
    // Without a point, find gives npos and the whole text counts as digits. "1004.00" splits into
    // "1004" and "00".
    std::string_view digits = chars.substr(0, chars.find('.'));
    // The min keeps the start inside the text when there is no point. For "12" the start would be
    // 3, past the end; it becomes 2 and the fraction is empty.
    std::string_view fraction = chars.substr(std::min(chars.size(), digits.size() + 1));
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The test for empty digits is needed because all_of is true for an empty range; without it
    // ".0" would get past this check. An empty fraction is fine, so "12." is the number 12.
    if (digits.empty() || !std::ranges::all_of(digits, isDigit) ||
        !std::ranges::all_of(fraction, [](char c) { return c == '0'; }))
        return false;
    // The digits can still be too large for 32 bits. "4294967296" gives a range error and leaves
    // id unchanged, so the text is then taken as a name.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return error == std::errc() && end == digits.data() + digits.size();
}

} // namespace

bool ZKCustomParse(ZKExecutionContext&, ZKStringRef text, ZKButtonIconValue& value)
{
    // Parsing never fails: what is not a number is kept as a name. Looking up the image waits for
    // setIcon, which has the button to resolve it with.
    if (parseIconId(text, value.id))
        return true;
    value.name = ZKNameFromString(text);
    return true;
}

void ZKCustomFormat(ZKExecutionContext&, const ZKButtonIconValue& value, ZKRef<ZKStringRef>& text)
{
    // Only the id is written, as getIcon never fills in the name. An icon set by name therefore
    // reads back as a number.
    ZKStringFormat(text.out(), "%u", value.id);
}

// The accessors behind kRows. They are static and take the button as an argument, so the class
// itself holds no state.
class ZKButtonProperties {
public:
    using Modifiers = ZKPropertySet<kModifierSet>;

    static ZKButtonStyle getStyle(ZKButton& button) { return button.getStyle(); }
    static void setStyle(ZKButton& button, ZKButtonStyle style)
    {
        // There is no test for an unchanged style, so setting the same one again still marks the
        // layer and redraws.
        button.applyStyle(style);
        button.markLayerStale();
        button.redrawIfOpen();
    }

    // Shared setter of the plain flags. marksLayer is true for ArmBorder, HiliteBorder, ShowIcon
    // and ShowName, whose change also makes the layer stale.
    template <ZKButtonFlag flag, bool marksLayer = false>
    static void setFlag(ZKButton& button, bool on)
    {
        // When changeFlag returns false, neither the layer nor the screen is touched.
        if (!button.changeFlag(flag, on))
            return;
        if (marksLayer)
            button.markLayerStale();
        button.redrawIfOpen();
    }

    static bool getArmed(ZKButton& button) { return button.hasState(ZKButtonState::Armed); }
    static void setArmed(ZKButton& button, bool on)
    {
        if (button.changeState(ZKButtonState::Armed, on))
            button.redrawIfOpen();
    }

    static void getLabel(ZKButton& button, ZKStringRef& label)
    {
        // Has to come before m_label is read, so that the result includes whatever the refresh
        // stores there. The other accessors that use m_label directly keep the same order.
        button.refreshLabelFromEntryField();
        // The caller receives a reference of its own, while the button keeps the one in m_label.
        label = ZKValueRetain(button.m_label.get());
    }
    static void getEffectiveLabel(ZKButton& button, ZKStringRef& label)
    {
        label = ZKValueRetain(button.getLabelText().get());
    }
    static void setLabel(ZKButton& button, ZKStringRef label)
    {
        button.refreshLabelFromEntryField();
        // The comparison is exact, so going from "ok" to "OK" counts as a change. An equal label
        // ends here and leaves the mnemonic as it is.
        if (ZKStringIsEqualTo(label, button.m_label, kZKStringOptionCompareExact))
            return;
        button.storeLabel(label);
        // Renewed only after the label is stored, so that registerMnemonic works with the new
        // text.
        button.unregisterMnemonic();
        button.registerMnemonic();
        button.redrawIfOpen();
    }
    static void getUnicodeLabel(ZKButton& button, ZKDataRef& data)
    {
        button.refreshLabelFromEntryField();
        ZKStringEncode(button.m_label, kZKStringEncodingUTF16, data);
    }
    static void getEffectiveUnicodeLabel(ZKButton& button, ZKDataRef& data)
    {
        ZKStringEncode(button.getLabelText(), kZKStringEncodingUTF16, data);
    }
    static void setUnicodeLabel(ZKButton& button, ZKExecutionContext& context, ZKDataRef data)
    {
        ZKRef<ZKStringRef> label;
        // If the bytes cannot be decoded, the error stays in the context and the label is
        // unchanged. Otherwise setLabel does the rest, including its test for an equal label.
        if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, label.out())))
            setLabel(button, label);
    }

    static uint16_t getLabelWidth(ZKButton& button) { return button.m_labelWidth; }
    static void setLabelWidth(ZKButton& button, uint16_t width)
    {
        button.m_labelWidth = width;
        // The flag must follow the number: a width of 80 sets it, 0 clears it. Code that writes
        // m_labelWidth elsewhere has to keep the two together.
        button.setFlag(ZKButtonFlag::HasLabelWidth, width != 0);
        button.redrawIfOpen();
    }

    static uint16_t getFamily(ZKButton& button) { return button.m_family; }
    // Only stores the number. Hilites in the old or new family are not adjusted here; that happens
    // when setHilite turns a button on.
    static void setFamily(ZKButton& button, uint16_t family) { button.m_family = family; }

    static bool getVisited(ZKButton& button) { return button.hasState(ZKButtonState::Visited); }
    static void setVisited(ZKButton& button, bool on) { button.setVisited(on); }

    static uint16_t getMenuHistory(ZKButton& button) { return button.m_menuHistory; }
    static void setMenuHistory(ZKButton& button, uint16_t number) { button.setMenuHistory(number); }
    static std::optional<uint16_t> getMenuLines(ZKButton& button) { return button.m_menuLines; }
    static void setMenuLines(ZKButton& button, std::optional<uint16_t> lines) { button.setMenuLines(lines); }
    static uint16_t getMenuMouseButton(ZKButton& button) { return button.m_menuMouseButton; }
    static void setMenuMouseButton(ZKButton& button, uint16_t number)
    {
        button.m_menuMouseButton = static_cast<uint8_t>(number);
    }
    static void getMenuName(ZKButton& button, ZKNameRef& name) { name = ZKValueRetain(button.menuName()); }
    static void setMenuName(ZKButton& button, ZKNameRef name) { button.setMenuName(name); }

    static void getAcceleratorText(ZKButton& button, ZKStringRef& text)
    {
        text = ZKValueRetain(button.m_acceleratorText.get());
    }
    static void setAcceleratorText(ZKButton& button, ZKStringRef text)
    {
        if (ZKStringIsEqualTo(text, button.m_acceleratorText, kZKStringOptionCompareExact))
            return;
        // The text belongs to the caller, so the button takes a reference of its own.
        button.m_acceleratorText = ZKRetain(text);
        button.redrawIfOpen();
    }
    static void getUnicodeAcceleratorText(ZKButton& button, ZKDataRef& data)
    {
        ZKStringEncode(button.m_acceleratorText, kZKStringEncodingUTF16, data);
    }

    static void getAcceleratorKey(ZKButton& button, ZKStringRef& text)
    {
        uint16_t key = button.m_acceleratorKey;
        // 0 means that there is no key, and it reads as a null text. A code above the characters
        // for which the parser has no name reads the same way.
        if (key == 0) {
            text = nullptr;
        } else if (key <= kZKKeyLastCharacter) {
            // Builds a string of exactly one native character; release() hands its reference over
            // to the caller.
            text = ZKStringFromNative(std::string(1, static_cast<char>(key))).release();
        } else {
            const char* name = ZKMenuParser::keyCodeToName(key);
            text = name ? ZKStringFromNative(name).release() : nullptr;
        }
    }
    static void setAcceleratorKey(ZKButton& button, ZKStringRef text)
    {
        // Stays 0 for a null or empty text, which removes the key.
        uint32_t key = 0;
        if (text && !ZKStringIsEmpty(text)) {
            // A key below 256 is a native character code, as the stack file keeps it.
            key = ZKStringGetNativeCharAtIndex(text, 0);
            // Only a longer text can be the name of a key. If keyNameToCode gives 0, the first
            // character stands: a text "xyz" that names no key is stored as "x", code 120.
            if (ZKStringGetLength(text) > 1) {
                if (uint32_t named = ZKMenuParser::keyNameToCode(text))
                    key = named;
            }
        }
        button.m_acceleratorKey = static_cast<uint16_t>(key);
        // Comes after the store, because updateAccelerator reads the key and the modifiers from
        // the button.
        updateAccelerator(button);
    }
    static Modifiers getAcceleratorModifiers(ZKButton& button) { return {button.m_acceleratorModifiers}; }
    static void setAcceleratorModifiers(ZKButton& button, Modifiers modifiers)
    {
        uint32_t mask = modifiers.mask;
        // The second bit for Command is cleared as its real bit is set, so the stored mask has one
        // form only. The same is done for "option": 32 becomes Alt, and a set with both "alt" and
        // "option" ends up with the single Alt bit.
        if (mask & (1u << kOldCommandBit))
            mask = (mask & ~(1u << kOldCommandBit)) | static_cast<uint32_t>(ZKMenuModifier::Command);
        if (mask & (1u << kOptionBit))
            mask = (mask & ~(1u << kOptionBit)) | static_cast<uint32_t>(ZKMenuModifier::Alt);
        button.m_acceleratorModifiers = static_cast<uint8_t>(mask);
        updateAccelerator(button);
    }
    static void updateAccelerator(ZKButton& button)
    {
        // On a closed button only the members change; the list of open stacks is not told.
        if (button.isOpen())
            gZKOpenStacks.changeAccelerator(&button, button.m_acceleratorKey, button.m_acceleratorModifiers);
    }

    static uint16_t getMnemonic(ZKButton& button) { return button.m_mnemonic; }
    static void setMnemonic(ZKButton& button, uint16_t position)
    {
        // The old registration has to go while m_mnemonic still holds the old position; the new
        // one is made once the new position is stored.
        button.unregisterMnemonic();
        button.m_mnemonic = static_cast<uint8_t>(position);
        button.registerMnemonic();
        button.redrawIfOpen();
    }

    static int16_t getFormattedWidth(ZKButton& button) { return button.formattedWidth(); }
    static int16_t getFormattedHeight(ZKButton& button) { return button.formattedHeight(); }

    static bool getDefault(ZKButton& button) { return button.hasFlag(ZKButtonFlag::Default); }
    static void setDefault(ZKButton& button, bool on)
    {
        // The flag is stored in any case. The rest is skipped if it did not change, if the button
        // is closed, or if the button already has the wanted look.
        if (!button.changeFlag(ZKButtonFlag::Default, on) || !button.isOpen() ||
            button.hasState(ZKButtonState::DefaultLook) == on)
            return;
        ZKCard* card = button.getCard();
        if (on && card)
            card->setDefaultButton(&button);
        else if (card && card->defaultButton() == &button)
            card->setDefaultButton(nullptr);
        button.setDefaultLook(on);
    }

    static void getText(ZKButton& button, ZKStringRef& text) { text = ZKValueRetain(button.m_text.get()); }
    static void setText(ZKButton& button, ZKStringRef text) { button.setText(text); }
    static void getUnicodeText(ZKButton& button, ZKDataRef& data)
    {
        ZKStringEncode(button.m_text, kZKStringEncodingUTF16, data);
    }
    static void setUnicodeText(ZKButton& button, ZKExecutionContext& context, ZKDataRef data)
    {
        ZKRef<ZKStringRef> text;
        // Text that cannot be decoded leaves the old text, and with it the menu, in place.
        if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, text.out())))
            button.setText(text);
    }

    static ZKIconGravity getIconGravity(ZKButton& button) { return button.iconGravity(); }
    static void setIconGravity(ZKButton& button, ZKIconGravity gravity)
    {
        button.setIconGravity(gravity);
        button.redrawIfOpen();
    }

    template <ZKButtonIconSlot slot>
    static void getIcon(ZKButton& button, ZKButtonIconValue& value)
    {
        value.id = button.iconId(slot);
    }
    template <ZKButtonIconSlot slot>
    static void setIcon(ZKButton& button, const ZKButtonIconValue& value)
    {
        uint32_t id = value.id;
        if (value.name) {
            ZKImage* image = button.resolveImageByName(value.name);
            // An unknown name is no error: it gives 0 and so takes the icon away.
            id = image ? image->id() : 0;
        }
        // The id is stored and the layer marked only when the id differs, but the redraw below
        // happens either way.
        if (id != button.iconId(slot)) {
            button.storeIconId(slot, id);
            button.markLayerStale();
        }
        button.redrawIfOpen();
    }

    static ZKTriState getHilite(ZKButton& button, uint32_t cardId) { return {button.getCardHilite(cardId)}; }
    static void setHilite(ZKButton& button, uint32_t cardId, const ZKTriState& value)
    {
        // Others are switched off only if the state changed and the button is now hilited;
        // switching a button off leaves its neighbours alone.
        if (button.setHiliteState(cardId, value.hilite) && button.isHilited()) {
            // The group is asked to select only for a radio button directly inside a group.
            // unhiliteFamily below runs for every kind of button.
            if (ZKGroup* group = ZKAsGroup(button.owner()); group && button.kind() == ZKButtonKind::RadioButton)
                group->radioSelect(cardId, &button);
            button.unhiliteFamily();
        }
        // The icon can depend on the hilite, so it is chosen anew before the redraw.
        button.updateIcon();
        button.redrawIfOpen();
    }

    static ZKMenuMode getMenuMode(ZKButton& button) { return button.m_menuMode; }
    static void setMenuMode(ZKButton& button, ZKMenuMode mode) { button.setMenuMode(mode); }

    // A line of the text is an item of the menu.
    template <auto change, auto opposite, bool whenTrue>
    static void setItemState(ZKButton& button, ZKExecutionContext& context, uint32_t part, ZKPropertyRange range,
                             bool on)
    {
        // Describes the lines from range.start to range.finish of this button's text, in the form
        // the chunk functions expect.
        ZKObjectChunk chunk;
        chunk.object = &button;
        chunk.part = part;
        chunk.type = ZKChunkType::Line;
        chunk.mark.start = range.start;
        chunk.mark.finish = range.finish;
        // Picks one of two opposite functions. In the Enabled row change is the enabling one, so
        // false differs from whenTrue and the disabling function runs. In the Disabled row the two
        // are swapped, and false enables.
        on == whenTrue ? change(context, chunk) : opposite(context, chunk);
    }
};

namespace {

using Button = ZKButtonProperties;
using enum ZKButtonFlag;

// Reading goes through the general flag getter of ZKObject; only the setter is specific to
// buttons.
template <ZKButtonFlag flag, bool marksLayer = false>
constexpr ZKPropertyEntry flagRow(Code code)
{
    return readWrite<&ZKObject::getFlagProperty<flag>, Button::setFlag<flag, marksLayer>>(code);
}

template <ZKButtonIconSlot slot>
constexpr ZKPropertyEntry iconRow(Code code)
{
    return readWrite<Button::getIcon<slot>, Button::setIcon<slot>>(code);
}

// A code may appear more than once if the rows differ in kind: Label has a plain and an effective
// row, and Hilite has one for the button and one for characters. The character rows can only be
// written.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<Button::getStyle, Button::setStyle>(Code::Style),
    flagRow<AutoArm>(Code::AutoArm),
    flagRow<AutoHilite>(Code::AutoHilite),
    flagRow<ArmBorder, true>(Code::ArmBorder),
    flagRow<ArmFill>(Code::ArmFill),
    flagRow<HiliteBorder, true>(Code::HiliteBorder),
    flagRow<HiliteFill>(Code::HiliteFill),
    flagRow<ShowHilite>(Code::ShowHilite),
    readWrite<Button::getArmed, Button::setArmed>(Code::Armed),
    flagRow<SharedHilite>(Code::SharedHilite),
    flagRow<ShowIcon, true>(Code::ShowIcon),
    flagRow<ShowName, true>(Code::ShowName),
    readWrite<Button::getLabel, Button::setLabel>(Code::Label).plain(),
    readOnly<Button::getEffectiveLabel>(Code::Label).effective(),
    readWrite<Button::getUnicodeLabel, Button::setUnicodeLabel>(Code::UnicodeLabel).plain(),
    readOnly<Button::getEffectiveUnicodeLabel>(Code::UnicodeLabel).effective(),
    readWrite<Button::getLabelWidth, Button::setLabelWidth>(Code::LabelWidth),
    readWrite<Button::getFamily, Button::setFamily>(Code::Family),
    readWrite<Button::getVisited, Button::setVisited>(Code::Visited),
    readWrite<Button::getMenuHistory, Button::setMenuHistory>(Code::MenuHistory),
    readWrite<Button::getMenuLines, Button::setMenuLines>(Code::MenuLines),
    readWrite<Button::getMenuMouseButton, Button::setMenuMouseButton>(Code::MenuMouseButton),
    readWrite<Button::getMenuName, Button::setMenuName>(Code::MenuName),
    readWrite<Button::getAcceleratorText, Button::setAcceleratorText>(Code::AcceleratorText),
    readOnly<Button::getUnicodeAcceleratorText>(Code::UnicodeAcceleratorText),
    readWrite<Button::getAcceleratorKey, Button::setAcceleratorKey>(Code::AcceleratorKey),
    readWrite<Button::getAcceleratorModifiers, Button::setAcceleratorModifiers>(Code::AcceleratorModifiers),
    readWrite<Button::getMnemonic, Button::setMnemonic>(Code::Mnemonic),
    readOnly<Button::getFormattedWidth>(Code::FormattedWidth),
    readOnly<Button::getFormattedHeight>(Code::FormattedHeight),
    readWrite<Button::getDefault, Button::setDefault>(Code::Default),
    readWrite<Button::getText, Button::setText>(Code::Text),
    readWrite<Button::getUnicodeText, Button::setUnicodeText>(Code::UnicodeText),
    readWrite<Button::getIconGravity, Button::setIconGravity>(Code::IconGravity),
    iconRow<ZKButtonIconSlot::Normal>(Code::Icon),
    iconRow<ZKButtonIconSlot::Armed>(Code::ArmedIcon),
    iconRow<ZKButtonIconSlot::Disabled>(Code::DisabledIcon),
    iconRow<ZKButtonIconSlot::Hilited>(Code::HilitedIcon),
    iconRow<ZKButtonIconSlot::Visited>(Code::VisitedIcon),
    iconRow<ZKButtonIconSlot::Hover>(Code::HoverIcon),
    readWrite<Button::getHilite, Button::setHilite>(Code::Hilite),
    readWrite<Button::getMenuMode, Button::setMenuMode>(Code::MenuMode),
    writeOnly<Button::setItemState<ZKInterfaceExecHiliteChunkOfButton, ZKInterfaceExecUnhiliteChunkOfButton, true>>(
        Code::Hilite)
        .ofCharacters(),
    writeOnly<Button::setItemState<ZKInterfaceExecDisableChunkOfButton, ZKInterfaceExecEnableChunkOfButton, true>>(
        Code::Disabled)
        .ofCharacters(),
    writeOnly<Button::setItemState<ZKInterfaceExecEnableChunkOfButton, ZKInterfaceExecDisableChunkOfButton, true>>(
        Code::Enabled)
        .ofCharacters(),
};

} // namespace

// Chains the button's rows to the table of controls. constinit makes the compiler reject an
// initializer that would have to run at start-up, so the table is ready before any dynamic
// initialization.
constinit const ZKPropertyTable kZKButtonPropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKButton::getPropertyTable() const
{
    return &kZKButtonPropertyTable;
}

// Setters of the object that the button reacts to

void ZKButton::rebuildMenu()
{
    updateIcon();
    // The old menu has to go before prepareMenu builds the new one. Callers therefore make their
    // change first and call this last, so that the new menu is built from the new settings.
    freeMenu(true);
    prepareMenu(true);
    markMenuBarChanged();
    redrawIfOpen();
}

void ZKButton::rename(ZKExecutionContext& context, ZKStringRef name)
{
    ZKControl::rename(context, name);
    // After a failed rename the mnemonic registration stays as it was.
    if (context.hasFailed())
        return;
    unregisterMnemonic();
    registerMnemonic();
}

void ZKButton::setTextHeight(ZKExecutionContext& context, std::optional<uint16_t> height)
{
    ZKControl::setTextHeight(context, height);
    if (context.hasFailed())
        return;
    // The entry field gets the same height, including an empty one, so that it matches the button
    // around it.
    if (m_entryField)
        m_entryField->setTextHeight(context, height);
    rebuildMenu();
}

void ZKButton::setTextFont(ZKExecutionContext& context, ZKStringRef font)
{
    ZKControl::setTextFont(context, font);
    // Returning here keeps the two alike on failure: the entry field holds on to its old font just
    // as the menu does.
    if (context.hasFailed())
        return;
    if (m_entryField)
        m_entryField->setTextFont(context, font);
    rebuildMenu();
}

void ZKButton::setTextSize(ZKExecutionContext& context, std::optional<uint16_t> size)
{
    ZKControl::setTextSize(context, size);
    if (context.hasFailed())
        return;
    if (m_entryField)
        m_entryField->setTextSize(context, size);
    // Runs whatever the entry field made of the size, because the control itself has changed by
    // now.
    rebuildMenu();
}

void ZKButton::setTextStyle(ZKExecutionContext& context, const ZKTextStyle& style)
{
    ZKControl::setTextStyle(context, style);
    if (context.hasFailed())
        return;
    if (m_entryField)
        m_entryField->setTextStyle(context, style);
    rebuildMenu();
}

void ZKButton::setEnabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    ZKControl::setEnabled(context, part, on);
    if (context.hasFailed())
        return;
    // The part is passed on unchanged. setDisabled below mirrors this method with the opposite
    // meaning of on, and neither calls the other.
    if (m_entryField)
        m_entryField->setEnabled(context, part, on);
    rebuildMenu();
}

void ZKButton::setDisabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    ZKControl::setDisabled(context, part, on);
    if (context.hasFailed())
        return;
    if (m_entryField)
        m_entryField->setDisabled(context, part, on);
    rebuildMenu();
}

void ZKButton::setShowBorder(ZKExecutionContext& context, bool on)
{
    ZKControl::setShowBorder(context, on);
    // The border concerns the button's own drawing alone, so the entry field is not told and the
    // menu is not rebuilt.
    redrawIfOpen();
}

void ZKButton::setCantSelect(ZKExecutionContext& context, bool on)
{
    // Here the entry field comes first, and there is no test for failure between the two calls.
    if (m_entryField)
        m_entryField->setCantSelect(context, on);
    ZKControl::setCantSelect(context, on);
}

void ZKButton::setMargins(ZKExecutionContext& context, const ZKMargins& margins)
{
    ZKControl::setMargins(context, margins);
    // The entry field takes the margins only if the control accepted them.
    if (m_entryField && !context.hasFailed())
        m_entryField->setMargins(context, margins);
}

int16_t ZKButton::formattedWidth()
{
    // A closed button has a formatted width and height of 0.
    if (!isOpen())
        return 0;
    if (isMenu(ZKMenuMode::Tabbed))
        return static_cast<int16_t>(getTabbedWidth());
    ZKRef<ZKStringRef> label = getLabelText();
    // An empty label takes no room, not even its margins. With margins of 4 and 4 and a text 50
    // wide the width is 58.
    int32_t width = ZKStringIsEmpty(label) ? 0 : m_margins.left + m_margins.right + ZKFontMeasureText(m_font, label);
    if (hasFlag(ZKButtonFlag::ShowIcon) && m_icons) {
        // Choosing the icon first makes the width fit the image of the current state.
        updateIcon();
        if (ZKImage* image = iconImage())
            width = std::max<int32_t>(width, image->rect().width);
    } else if (isCheckOrRadio()) {
        // Room for the mark and one more left margin. A checkbox or radio button that shows an
        // icon does not get here.
        width += m_margins.left + kZKCheckMarkWidth;
    }
    if (m_menuMode == ZKMenuMode::Cascade)
        width += m_rect.height;
    constexpr int32_t kOptionArrowWidth = 12;
    // Adds 12 for the arrows and 6 for space, so 58 becomes 76.
    if (m_menuMode == ZKMenuMode::Option)
        width += kOptionArrowWidth + kOptionArrowWidth / 2;
    // Limits the sum before the cast: 40000 becomes 32767 instead of a negative number.
    return static_cast<int16_t>(std::clamp(width, 0, int32_t(INT16_MAX)));
}

int16_t ZKButton::formattedHeight()
{
    if (!isOpen())
        return 0;
    float textHeight = ZKFontGetAscent(m_font) + ZKFontGetDescent(m_font);
    // The text height is rounded up so that no part of a line is lost: 14.2 counts as 15, and with
    // margins of 4 and 4 the height is 23.
    int32_t height = m_margins.top + m_margins.bottom + static_cast<int32_t>(std::ceil(textHeight));
    if (ZKImage* image = hasFlag(ZKButtonFlag::ShowIcon) ? iconImage() : nullptr)
        height = std::max<int32_t>(height, image->rect().height);
    if (isCheckOrRadio())
        height = std::max<int32_t>(height, kZKCheckMarkWidth);
    constexpr int32_t kTabRowExtra = 8;
    if (isMenu(ZKMenuMode::Tabbed))
        height += kTabRowExtra;
    return static_cast<int16_t>(std::clamp(height, 0, int32_t(INT16_MAX)));
}
