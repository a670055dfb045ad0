// Turns the button and field parts of a HyperCard stack into buttons and fields, with their contents on each card.
#include "controls/button/button.h"
#include "controls/button/button_data.h"
#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "controls/field/field_card_data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "stack/stack.h"
#include "stack_file/hypercard/hypercard_builder.h"
#include "support/text_bridge.h"
#include "text/paragraph.h"
#include "text/text_style.h"

namespace {

// The part's flags: its first byte high, its second low.
constexpr uint16_t kHidden = 0x8000;
constexpr uint16_t kDontWrap = 0x2000;
constexpr uint16_t kDontSearch = 0x1000;
constexpr uint16_t kSharedText = 0x0800;
constexpr uint16_t kFixedLineHeightOff = 0x0400;
constexpr uint16_t kAutoTab = 0x0200;
constexpr uint16_t kLockText = 0x0100;
// Bits repeat because a part is either a field or a button: 0x0100 locks the text of a field but
// disables a button, and 0x0080 and 0x0040 are shared the same way. Test a field constant only on
// a field and a button constant only on a button.
constexpr uint16_t kDisabled = 0x0100;
constexpr uint16_t kAutoSelect = 0x0080;
constexpr uint16_t kShowName = 0x0080;
constexpr uint16_t kShowLines = 0x0040;
constexpr uint16_t kButtonHilited = 0x0040;
constexpr uint16_t kWideMargins = 0x0020;
constexpr uint16_t kMultipleLines = 0x0010;
constexpr uint16_t kNotSharedHilite = 0x0010;
// Covers the family bits as well as 0x0020, so a button in a family hilites by itself even without
// that bit: flags of 0x0003 give family 3 and auto hilite on.
constexpr uint16_t kAutoHiliteBits = 0x002F;
constexpr uint16_t kFamilyBits = 0x000F;
// Tested against the part's rawTextStyle, not its flags, so it does not clash with kSharedText.
constexpr uint16_t kOutlineStyle = 0x0800;

constexpr uint8_t kAlignRight = 255;
constexpr uint8_t kAlignCenter = 1;
constexpr int16_t kWideMargin = 14;
constexpr int16_t kNarrowMargin = 8;
// A part with this size, no text style and an unknown font keeps the template's font; see
// resolveFont.
constexpr int32_t kPlainSize = 12;
constexpr uint16_t kIconTextSize = 9;
constexpr uint16_t kIconTextHeight = 12;
constexpr uint32_t kMissingIcon = 330;

// The bits that the part sets, cleared first.
constexpr ZKBits kFieldBits{ZKFieldFlag::VGrid,      ZKFieldFlag::HGrid,     ZKFieldFlag::AutoTab,
                            ZKFieldFlag::DontSearch, ZKFieldFlag::DontWrap,  ZKFieldFlag::LockText,
                            ZKFieldFlag::ShowLines,  ZKFieldFlag::SharedText};
constexpr ZKBits kFieldObjectBits{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::Shadow};
// StyleField and Alignment take several bits each and have to be emptied before a new value is
// merged in. TraversalOn is set by no style below, so an imported button ends up without it.
constexpr ZKBits kButtonBits = ZKBits{ZKButtonFlag::StyleField, ZKButtonFlag::AutoHilite, ZKButtonFlag::SharedHilite,
                                      ZKButtonFlag::ShowIcon,   ZKButtonFlag::ShowName,   ZKButtonFlag::ArmFill,
                                      ZKButtonFlag::ArmBorder,  ZKButtonFlag::HiliteFill, ZKButtonFlag::HiliteBorder} |
                               ZKBits{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::Shadow,
                                      ZKObjectFlag::Alignment, ZKObjectFlag::TraversalOn};

// A number that is not listed, such as 3, matches no case in setFieldStyle, and the field stays
// without border, fill and shadow.
enum class FieldStyle : uint8_t { Transparent = 0, Opaque = 1, Rectangle = 2, Shadow = 4, Scrolling = 7 };

enum class ButtonStyle : uint8_t {
    Transparent = 0,
    Opaque = 1,
    Rectangle = 2,
    RoundRect = 3,
    Shadow = 4,
    CheckBox = 5,
    RadioButton = 6,
    Standard = 8,
    Default = 9,
    Oval = 10,
    Popup = 11,
};

// What one HyperCard style becomes: the kind is merged into the button's StyleField bits, and the
// other bits are switched on beside it.
struct ButtonLook {
    ButtonStyle style;
    ZKButtonKind kind;
    ZKBits bits;
};

constexpr ZKBits kBordered{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD};
constexpr ZKBits kHilites{ZKButtonFlag::ArmBorder, ZKButtonFlag::HiliteFill, ZKButtonFlag::HiliteBorder};
// Each style may have one row only, as setButtonStyle applies every row that matches. The popup
// row carries its own centring because setButtonStyle does not apply the part's alignment to
// popups.
constexpr ButtonLook kButtonLooks[] = {
    {ButtonStyle::Transparent, ZKButtonKind::Rectangle, ZKBits(ZKObjectFlag::ThreeD)},
    {ButtonStyle::Opaque, ZKButtonKind::Rectangle,
     ZKBits{ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD} | ZKBits(ZKButtonFlag::HiliteFill)},
    {ButtonStyle::Rectangle, ZKButtonKind::Rectangle, kBordered | kHilites},
    {ButtonStyle::RoundRect, ZKButtonKind::RoundRect,
     ZKBits{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque} | ZKBits(ZKButtonFlag::HiliteFill)},
    {ButtonStyle::Shadow, ZKButtonKind::Rectangle,
     ZKBits{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::Shadow} |
         ZKBits{ZKButtonFlag::HiliteFill, ZKButtonFlag::HiliteBorder}},
    {ButtonStyle::CheckBox, ZKButtonKind::Checkbox, ZKBits(ZKObjectFlag::ThreeD)},
    {ButtonStyle::RadioButton, ZKButtonKind::RadioButton, ZKBits(ZKObjectFlag::ThreeD)},
    {ButtonStyle::Standard, ZKButtonKind::Standard, kBordered | kHilites},
    {ButtonStyle::Default, ZKButtonKind::Standard, kBordered | kHilites | ZKBits(ZKButtonFlag::Default)},
    {ButtonStyle::Oval, ZKButtonKind::Oval, ZKBits(ZKButtonFlag::HiliteFill)},
    {ButtonStyle::Popup, ZKButtonKind::Menu, kBordered | ZKBits(ZKButtonFlag::ArmBorder) | ZKBits(ZKTextAlign::Center)},
};

// The built-in icons of HyperCard that the engine has a counterpart for; the first match wins.
struct IconPair {
    int16_t hyperCard;
    uint32_t engine;
};
constexpr IconPair kBuiltInIcons[] = {
    {24694, 330}, {2002, 361}, {1000, 344}, {1001, 344}, {1002, 379}, {1003, 379}, {1004, 342},
};

ZKRef<ZKNameRef> nameOf(const std::string& text)
{
    return ZKNameFromString(ZKStringFromNative(text));
}

// A copy of the template of the kind, not placed anywhere.
template <typename Control>
Control* copyTemplate(ZKObjectType type)
{
    // Null when there is no template of the kind, which callers must check. The clone belongs to
    // the caller until it is placed.
    ZKControl* model = ZKControlTemplate(type);
    return model ? static_cast<Control*>(model->clone(ZKCloneOwner::Caller)) : nullptr;
}

// Goes through the object's property setter instead of a flag or a field, for settings such as the
// scrollbar, the menu mode and the icon.
void setProperty(ZKObject& object, ZKPropertyCode code, ZKExecValue value)
{
    ZKExecutionContext context(&object);
    object.setProperty(context, 0, code, nullptr, ZKPropertyForm::Plain, value);
}

template <typename Value>
void setProperty(ZKObject& object, ZKPropertyCode code, Value value)
{
    ZKExecValue boxed;
    boxed.set(value);
    // The argument is already a ZKExecValue, so the overload that is no template is preferred and
    // the call does not come back here.
    setProperty(object, code, std::move(boxed));
}

void setTextProperty(ZKObject& object, ZKPropertyCode code, ZKStringRef text)
{
    setProperty(object, code, ZKExecValue(ZKRef<ZKValueRef>(ZKRetain(ZKValueRef(text)))));
}

// Any value other than 255 and 1 sets nothing. A button has had its alignment bits cleared by
// then; a field keeps what its template has.
void setAlignment(ZKObject& object, uint8_t align)
{
    if (align == kAlignRight)
        object.setFlag(ZKTextAlign::Right, true);
    else if (align == kAlignCenter)
        object.setFlag(ZKTextAlign::Center, true);
}

// A part without a name or a script leaves the template's in place, whereas the rectangle is
// always taken from the part.
void setCommonPart(ZKControl& control, const ZKHyperCardPart& part)
{
    if (part.name)
        control.storeName(nameOf(*part.name));
    if (part.script)
        control.setScriptText(ZKStringFromNative(*part.script));
    control.setRect(part.rect);
}

// Every paragraph of one line of the text; the style runs set the font, size and style of the characters that they
// cover, counted over the whole text with its line breaks.
ZKParagraphList makeParagraphs(const ZKHyperCardContent& content, const ZKHyperCardBuilder& builder)
{
    // Take "ab", a line feed and "cde", with a run from 1 to 4. The paragraphs start at 0 and 3,
    // so the run becomes 1 to 2 in the first and 0 to 1 in the second, which styles "b" and "c".
    ZKParagraphList paragraphs;
    std::vector<std::pair<int32_t, ZKParagraph*>> starts;
    size_t begin = 0;
    for (;;) {
        size_t end = content.text.find('\n', begin);
        std::string_view line =
            std::string_view(content.text).substr(begin, end == std::string::npos ? end : end - begin);
        starts.emplace_back(int32_t(begin),
                            &paragraphs.append(std::make_unique<ZKParagraph>(ZKStringFromNative(line))));
        // The test comes after the append, so an empty text still gives one empty paragraph, and a
        // text that ends in a line feed gives an empty last one.
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    // The runs are pairs of a start offset and a style number, and each lasts until the next start
    // or the end of the text. With ten characters, 0, 5, 4, 6 puts style 5 on 0 to 4 and style 6
    // on 4 to 10. A lone value at the end is ignored.
    for (size_t run = 0; run + 1 < content.styleRuns.size(); run += 2) {
        int32_t from = content.styleRuns[run];
        int32_t to = run + 3 < content.styleRuns.size() ? content.styleRuns[run + 2] : int32_t(content.text.size());
        ZKHyperCardBuilder::FoundStyle style = builder.findStyle(content.styleRuns[run + 1]);
        for (auto [start, paragraph] : starts) {
            int32_t length = ZKStringGetLength(paragraph->text());
            // Clamps the run to this line. A line that the run misses gets a start at or past its
            // end and is skipped.
            ZKTextRange range{std::max(from - start, 0), std::min(to - start, length)};
            if (range.isEmpty())
                continue;
            // Only what the style states is set: a null font, a size of -1 and a plain style each
            // leave the characters without that attribute of their own.
            if (style.fontName)
                paragraph->setTextFontOfCharRange(range, ZKStringFromNative(*style.fontName));
            if (style.size != -1)
                paragraph->setTextSizeOfCharRange(range, uint16_t(style.size));
            if (style.style != kZKTextStylePlain)
                paragraph->setTextStyleOfCharRange(range, style.style);
        }
    }
    return paragraphs;
}

} // namespace

// A number that no style record has gives no font, -1 and plain, which makeParagraphs treats as
// nothing to set.
ZKHyperCardBuilder::FoundStyle ZKHyperCardBuilder::findStyle(uint16_t number) const
{
    for (const ZKHyperCardStyle& style : m_reader.styles()) {
        if (style.number != number)
            continue;
        FoundStyle found{nullptr, style.size, style.style};
        for (const ZKHyperCardFont& font : m_reader.fonts()) {
            // Points at the name in the reader's font record, so the result must not outlive the
            // reader. The search goes on after a match, and with duplicate ids the last font
            // counts.
            if (font.id == style.fontId)
                found.fontName = &font.name;
        }
        return found;
    }
    return {nullptr, -1, kZKTextStylePlain};
}

uint32_t ZKHyperCardBuilder::mapIconId(int16_t iconId) const
{
    if (iconId == 0)
        return 0;
    // Looked up as an unsigned 16-bit number: -1 is searched as 65535, where converting it
    // straight to the map's key type would give 4294967295. The value found may differ from the
    // resource id, because an icon whose id was taken got a fresh one.
    if (auto imported = m_iconIds.find(uint16_t(iconId)); imported != m_iconIds.end())
        return imported->second;
    for (const IconPair& pair : kBuiltInIcons) {
        if (pair.hyperCard == iconId)
            return pair.engine;
    }
    return kMissingIcon;
}

void ZKHyperCardBuilder::resolveFont(ZKObject& object, const ZKHyperCardPart& part)
{
    // A negative size would turn into a huge one in the unsigned type, so it becomes 0.
    uint16_t size = uint16_t(std::max<int16_t>(part.textSize, 0));
    for (const ZKHyperCardFont& font : m_reader.fonts()) {
        if (font.id == part.textFontId) {
            object.setFontAttributes(kZKOwnFontFlags, nameOf(font.name), size, part.textStyle);
            return;
        }
    }
    // Reached only when the stack's font table lacks the part's font. Size 14 then gives helvetica
    // at 14, while size 12 in plain style sets nothing.
    if (part.textSize != kPlainSize || part.textStyle != kZKTextStylePlain)
        object.setFontAttributes(kZKOwnFontFlags, ZKNameFromString(ZKSTR("helvetica")), size, part.textStyle);
}

ZKControl* ZKHyperCardBuilder::buildPart(const ZKHyperCardPart& part)
{
    if (part.type == ZKHyperCardPartType::Field)
        return buildField(part);
    // Whatever is not a field is built as a button.
    return buildButton(part);
}

ZKField* ZKHyperCardBuilder::buildField(const ZKHyperCardPart& part)
{
    auto* field = copyTemplate<ZKField>(ZKObjectType::Field);
    if (!field)
        return nullptr;
    setCommonPart(*field, part);
    ZKExecutionContext context(field);
    // The part's own number is kept as the alternate id, and the object's id comes from the
    // builder's counter, which is raised before use: after 5000 the next object gets 5001.
    field->setAltId(context, part.id);
    field->storeId(nextId());
    field->setTextHeight(context, uint16_t(std::max<int16_t>(part.lineHeight, 0)));
    resolveFont(*field, part);
    // Has to run before setFieldStyle: it clears the border, fill and shadow bits that the style
    // sets, and may set ShowLines, which a scrolling field must lose again.
    setFieldFlags(*field, part);
    setFieldStyle(*field, part.style);
    // The mark for no text style is ruled out first, since it is not a set of style bits. Outlined
    // text is shown as white text.
    if (part.rawTextStyle != kZKHyperCardNoTextStyle && (part.rawTextStyle & kOutlineStyle))
        setTextProperty(*field, ZKPropertyCode::ForegroundColor, ZKSTR("255,255,255"));
    setFieldContents(*field, part);
    return field;
}

void ZKHyperCardBuilder::setFieldFlags(ZKField& field, const ZKHyperCardPart& part)
{
    uint16_t flags = part.flags;
    // The template may have any of these on, and several lines below only switch bits on, so all
    // are cleared first.
    field.setFlag(kFieldBits | kFieldObjectBits, false);
    field.setFlag(ZKFieldFlag::MultipleHilites, flags & kMultipleLines);
    if (flags & kAutoSelect) {
        field.setFlag(ZKFieldFlag::ListBehavior, true);
        field.setFlag(ZKObjectFlag::TraversalOn, true);
    }
    field.setFlag(ZKFieldFlag::ShowLines, flags & kShowLines);
    int16_t margin = (flags & kWideMargins) ? kWideMargin : kNarrowMargin;
    ZKExecutionContext context(&field);
    field.setMargins(context, {margin, margin, margin, margin});
    if (flags & kLockText) {
        field.setFlag(ZKFieldFlag::LockText, true);
        // A locked field drops out of the tab order unless it is also an auto-select list: 0x0100
        // clears TraversalOn, while 0x0180 locks the field and leaves it on.
        if (!(flags & kAutoSelect))
            field.setFlag(ZKObjectFlag::TraversalOn, false);
    }
    field.setFlag(ZKFieldFlag::AutoTab, flags & kAutoTab);
    // Only ever switched off here; without the flag the template's setting stands.
    if (flags & kFixedLineHeightOff)
        field.setFlag(ZKFieldFlag::FixedLineHeight, false);
    // Shared text locks the field even when the part's own lock flag is clear.
    if (flags & kSharedText)
        field.setFlag({ZKFieldFlag::LockText, ZKFieldFlag::SharedText}, true);
    field.setFlag(ZKFieldFlag::DontSearch, flags & kDontSearch);
    field.setFlag(ZKFieldFlag::DontWrap, flags & kDontWrap);
    if (flags & kHidden)
        field.setFlag(ZKObjectFlag::Visible, false);
    setAlignment(field, part.textAlign);
}

void ZKHyperCardBuilder::setFieldStyle(ZKField& field, uint8_t style)
{
    switch (FieldStyle(style)) {
    case FieldStyle::Transparent:
        return field.setFlag(ZKObjectFlag::ThreeD, true);
    case FieldStyle::Opaque:
        return field.setFlag({ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD}, true);
    case FieldStyle::Rectangle:
        return field.setFlag(kBordered, true);
    case FieldStyle::Shadow:
        return field.setFlag({ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::Shadow}, true);
    case FieldStyle::Scrolling:
        // Overrides the ShowLines that setFieldFlags may just have set.
        field.setFlag(ZKFieldFlag::ShowLines, false);
        field.setFlag(kBordered, true);
        if (!field.hasFlag(ZKObjectFlag::VScrollbar))
            setProperty(field, ZKPropertyCode::VScrollbar, true);
        return;
    }
}

void ZKHyperCardBuilder::setFieldContents(ZKField& field, const ZKHyperCardPart& part)
{
    // Each content becomes a text record of its own, filed under its card's id. A part with no
    // contents gets none.
    for (const ZKHyperCardContent& content : part.contents) {
        auto data = std::make_unique<ZKFieldTextData>(content.cardId);
        data->setParagraphs(makeParagraphs(content, *this));
        ZKCardDataList list;
        list.push_back(std::move(data));
        field.setCardData(list, content.cardId);
    }
}

ZKButton* ZKHyperCardBuilder::buildButton(const ZKHyperCardPart& part)
{
    auto* button = copyTemplate<ZKButton>(ZKObjectType::Button);
    if (!button)
        return nullptr;
    setCommonPart(*button, part);
    ZKExecutionContext context(button);
    button->setAltId(context, part.id);
    button->storeId(nextId());
    uint16_t flags = part.flags;
    button->setFlag(kButtonBits, false);
    button->setFamily(flags & kFamilyBits);
    // The file's bit has the opposite sense: set means that each card has its own hilite.
    button->setFlag(ZKButtonFlag::SharedHilite, !(flags & kNotSharedHilite));
    button->setFlag(ZKButtonFlag::ShowName, flags & kShowName);
    button->setFlag(ZKButtonFlag::AutoHilite, flags & kAutoHiliteBits);
    if (flags & kHidden)
        button->setFlag(ZKObjectFlag::Visible, false);
    button->setFlag(ZKObjectFlag::Disabled, flags & kDisabled);
    // Reads SharedHilite to tell button text from a card's hilite, so that flag must be settled
    // before this call.
    setButtonContents(*button, part);
    setButtonStyle(*button, part);
    if (part.rawTextStyle != kZKHyperCardNoTextStyle && (part.rawTextStyle & kOutlineStyle))
        setTextProperty(*button, ZKPropertyCode::ForegroundColor, ZKSTR("255,255,255"));
    // A shared hilite is the button's own record for card 0: a card's record handed to the button would be dropped.
    if (button->hasFlag(ZKButtonFlag::SharedHilite))
        button->setHiliteState(0, (flags & kButtonHilited) ? ZKHilite::On : ZKHilite::Off);
    return button;
}

void ZKHyperCardBuilder::setButtonContents(ZKButton& button, const ZKHyperCardPart& part)
{
    for (const ZKHyperCardContent& content : part.contents) {
        if (button.hasFlag(ZKButtonFlag::SharedHilite) || content.cardId == 0) {
            button.setText(ZKStringFromNative(content.text));
            continue;
        }
        ZKCardDataList list;
        // For a card's own record the text is only a hilite state: "1" at the start means on, and
        // anything else, an empty text included, means off.
        bool hilited = content.text.starts_with('1');
        list.push_back(std::make_unique<ZKButtonData>(content.cardId, hilited ? ZKHilite::On : ZKHilite::Off));
        button.setCardData(list, content.cardId);
    }
}

void ZKHyperCardBuilder::setButtonStyle(ZKButton& button, const ZKHyperCardPart& part)
{
    auto style = ButtonStyle(part.style);
    for (const ButtonLook& look : kButtonLooks) {
        if (look.style != style)
            continue;
        // The kind is merged with a bitwise or, which cannot clear bits, so the old kind has to go
        // first.
        button.setFlag(ZKButtonFlag::StyleField, false);
        button.storeFlags(button.flags() | uint32_t(look.kind));
        button.setFlag(look.bits, true);
    }
    // These three kinds show no icon and ignore the part's alignment.
    bool plain = style == ButtonStyle::CheckBox || style == ButtonStyle::RadioButton || style == ButtonStyle::Popup;
    if (style == ButtonStyle::Popup) {
        setTextProperty(button, ZKPropertyCode::MenuMode, ZKSTR("option"));
        setProperty(button, ZKPropertyCode::LabelWidth, int32_t(part.titleWidth));
        // In a popup the icon id holds the number of the chosen menu item, which is why it is
        // never mapped to an icon. It is at least 1: 0 becomes 1, and 3 stays 3.
        setProperty(button, ZKPropertyCode::MenuHistory, int32_t(std::max<int16_t>(part.iconId, 1)));
    }
    if (!plain)
        setAlignment(button, part.textAlign);
    uint32_t icon = plain ? 0 : mapIconId(part.iconId);
    ZKExecutionContext context(&button);
    if (icon == 0) {
        // The line height is four thirds of the text size, rounded down: 12 gives 16 and 10 gives
        // 13. A negative size counts as 0.
        button.setTextHeight(context, uint16_t(std::max<int16_t>(part.textSize, 0) * 4 / 3));
        resolveFont(button, part);
        return;
    }
    setProperty(button, ZKPropertyCode::Icon, icon);
    button.setFlag(ZKButtonFlag::ShowIcon, true);
    // With an icon, the part's own font, size and style are not used: the text gets this fixed
    // small font and a line height to match.
    button.setFontAttributes(kZKOwnFontFlags, ZKNameFromString(ZKSTR("textfont")), kIconTextSize, kZKTextStylePlain);
    button.setTextHeight(context, kIconTextHeight);
}
