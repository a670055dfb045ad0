// The properties of a range of a field's text: how its characters look, and the attributes of the paragraphs that it
// touches. A getter reads one value over the range, or "mixed"; a setter writes the value into every block or
// paragraph.
#include "controls/field/field.h"

#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/property_table.h"
#include "object/named_color.h"
#include "object/object_properties.h"
#include "support/exec_errors.h"

#include <optional>

namespace {

using Code = ZKPropertyCode;
using Target = const ZKPropertyTarget&;
using Context = ZKExecutionContext;

// Pairs each list style with the word a script uses for it; ZK_DEFINE_ENUM_TYPE takes its names
// from this table. A style added to ZKListStyle needs a row here before it can be read or written
// by name.
constexpr ZKEnumTypeElement kListStyles[] = {
    {"", ZKListStyle::None},
    {"disc", ZKListStyle::Disc},
    {"circle", ZKListStyle::Circle},
    {"square", ZKListStyle::Square},
    {"decimal", ZKListStyle::Decimal},
    {"lower latin", ZKListStyle::LowerLatin},
    {"upper latin", ZKListStyle::UpperLatin},
    {"lower roman", ZKListStyle::LowerRoman},
    {"upper roman", ZKListStyle::UpperRoman},
    {"skip", ZKListStyle::Skip},
};

// Indexes in a part's text count one position for the break between two paragraphs, which
// ZKParagraph::length() leaves out. The walk below has to add it whenever it steps from one
// paragraph to the next.
constexpr int32_t kParagraphBreak = 1;

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKListStyle, "Interface.ListStyle", kListStyles)

namespace {

// Calls visit(paragraph, range within it) for each paragraph that the range touches: the next paragraph is touched only
// when the range reaches its first character. A visit that answers false ends the walk.
template <typename Visit>
void forEachParagraph(ZKField& field, Target target, Visit&& visit)
{
    ZKParagraphList& text = field.getParagraphsOfPart(target.partId);
    const ZKTextPosition position = text.findParagraphAt(target.range.start);
    int32_t start = position.index;
    // Both ends are kept relative to the current paragraph. The start of the range less
    // position.index is where that paragraph begins: if it begins at 10, a range of 14 to 25
    // becomes 4 to 15. A finish that lies before the start is raised to it, so a reversed range
    // acts as an empty one at its start.
    int32_t end = std::max(target.range.finish, target.range.start) - (target.range.start - position.index);
    // A finish beyond the end of the text does no harm, since the walk also stops when the
    // paragraphs run out.
    for (ZKParagraph* paragraph = position.paragraph; paragraph; paragraph = paragraph->next()) {
        const int32_t length = paragraph->length();
        // The visitor gets a range cut to this paragraph's own characters, without the break.
        // Going on with 4 to 15, a first paragraph of 8 characters is visited with 4 to 8; then
        // end becomes 15 - 9 = 6 and the next paragraph is visited with 0 to 6.
        if (!visit(*paragraph, ZKTextRange{std::min(start, length), std::clamp(end, start, length)}))
            return;
        start = 0;
        end -= length + kParagraphBreak;
        // This test comes after the visit, so an empty range still visits the paragraph that it
        // lies in. With a paragraph of 5 characters, the range 0 to 6 takes in the text and its
        // break and leaves end at 0, which stops here; 0 to 7 leaves 1 and goes on to the next
        // paragraph.
        if (end <= 0)
            return;
    }
}

// After a change of how the text is laid out or drawn.
void refresh(ZKField& field, Target target)
{
    // Only the part that the field is showing needs its layout redone. For another part, the
    // change just stays in its paragraphs.
    if (field.isShowingPart(target.partId))
        field.textChangedLayout();
}

// One value over the range. With a substitute, an unset value compares as the substitute.
template <typename Value>
struct Gathered {
    // Holds the first value taken, and keeps it even after a different one has set mixed. It is
    // unset when nothing was read or when the first value read was itself unset, so a getter whose
    // result must be empty for a mixed range has to test mixed as well.
    std::optional<Value> value;
    bool mixed = false;

    // Compares whole optionals: two unset values are equal, but unset followed by 12 is mixed. The
    // caller keeps the first flag, because an unset value alone can't tell "nothing taken yet"
    // from "took an unset one".
    void take(std::optional<Value> next, bool& first)
    {
        if (first) {
            value = std::move(next);
            first = false;
        } else if (!(next == value)) {
            mixed = true;
        }
    }
};

// Reads one value from each block that the range covers and stops at the first difference, both
// within a paragraph and between paragraphs. Without a substitute the result tells what characters
// set for themselves; effective getters pass the inherited value, so that a block which inherits
// it matches a block which sets the same value.
template <typename Value, typename Read>
Gathered<Value> gatherCharValues(ZKField& field, Target target, Read&& read,
                                 const std::optional<Value>& substitute = std::nullopt)
{
    Gathered<Value> gathered;
    bool first = true;
    forEachParagraph(field, target, [&](ZKParagraph& paragraph, ZKTextRange range) {
        for (const ZKBlock& block : paragraph.blocksOfRange(range)) {
            std::optional<Value> value = read(block);
            // For example, with a substitute of 0, an unset block beside one that sets 0 gives 0
            // and not mixed; without the substitute the same two blocks would be mixed.
            gathered.take(value || !substitute ? std::move(value) : substitute, first);
            if (gathered.mixed)
                return false;
        }
        return true;
    });
    return gathered;
}

// The paragraph counterpart of gatherCharValues. It has no substitute, so a getter that wants
// unset attributes to compare as some default must return that default from read. The part of the
// paragraph that the range covers makes no difference to the value.
template <typename Value, typename Read>
Gathered<Value> gatherParagraphValues(ZKField& field, Target target, Read&& read)
{
    Gathered<Value> gathered;
    bool first = true;
    forEachParagraph(field, target, [&](ZKParagraph& paragraph, ZKTextRange) {
        gathered.take(read(paragraph), first);
        return !gathered.mixed;
    });
    return gathered;
}

// Runs the change on the blocks within the range, paragraph by paragraph, and refreshes the layout
// once after the last of them. Setters for marks kept on the block itself call this directly;
// those for character styles come through changeStyleOfChars.
template <typename Change>
void applyToChars(ZKField& field, Target target, Change&& change)
{
    forEachParagraph(field, target, [&](ZKParagraph& paragraph, ZKTextRange range) {
        paragraph.applyToBlocks(range, change);
        return true;
    });
    refresh(field, target);
}

// Edits styles through ZKBlock::changeStyle, since block.style() is only used for reading here.
// The same change runs once for each block, so it must not use up what it captured.
template <typename Change>
void changeStyleOfChars(ZKField& field, Target target, Change&& change)
{
    applyToChars(field, target, [&](ZKBlock& block) { block.changeStyle(change); });
}

// Attributes belong to a paragraph as a whole, so the range within it is ignored: a range over one
// character, or an empty one, changes the entire paragraph. Values must be checked before this is
// called, because paragraphs are changed as the walk reaches them and nothing is rolled back.
template <typename Change>
void applyToParagraphs(ZKField& field, Target target, Change&& change)
{
    forEachParagraph(field, target, [&](ZKParagraph& paragraph, ZKTextRange) {
        paragraph.joinBlocks();
        paragraph.changeAttrs(change);
        return true;
    });
    refresh(field, target);
}

template <typename Value, typename Result>
void deliver(const Gathered<Value>& gathered, ZKMixed<Result>& result)
{
    result.mixed = gathered.mixed;
    if (!gathered.mixed)
        result.value = gathered.value;
}

// The block at the range's start, as a string attribute is read: an empty range reads the character after the start.
const ZKBlock& firstBlockOf(ZKField& field, Target target)
{
    const ZKParagraphList& text = field.getParagraphsOfPart(target.partId);
    const ZKTextPosition position = text.findParagraphAt(target.range.start);
    const int32_t length = position.paragraph->length();
    // A start at the end of a paragraph has no character after it, so the last one is read
    // instead: in a paragraph of 5 characters, start 5 gives index 4. An empty paragraph uses
    // index 0 and is left to findBlockAt below, so that it too yields a block.
    const int32_t index = length == 0 ? 0 : std::min(position.index, length - 1);
    // Empty blocks are passed over because they hold no character, and their style would hide that
    // of the block which does.
    for (const ZKBlock& block : position.paragraph->blocksOfRange({index, index + 1}))
        if (!block.isEmpty())
            return block;
    return position.paragraph->findBlockAt(index);
}

// Leaves the caller owning one reference, which release() hands over without dropping it. A null
// text comes out as the empty string, so getters can pass on an unset attribute as it is and their
// callers never get null from here.
void retainString(ZKStringRef text, ZKStringRef& result)
{
    result = text ? ZKRetain(text).release() : ZKRetain(kZKEmptyString).release();
}

// Fonts, sizes, styles and shifts of characters

ZKNameRef ownFont(const ZKBlock& block)
{
    return block.style().textFont.get();
}

// Turns a null font into an unset value, so that characters which name no font count as
// inheriting. The plain and the effective getter share this and differ only in what they make of
// an unset result.
Gathered<ZKNameRef> gatherFonts(ZKField& field, Target target)
{
    return gatherCharValues<ZKNameRef>(field, target, [](const ZKBlock& block) {
        return ownFont(block) ? std::optional(ownFont(block)) : std::nullopt;
    });
}

void getTextFontOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKStringRef>& result)
{
    const Gathered<ZKNameRef> gathered = gatherFonts(field, target);
    result.mixed = gathered.mixed;
    // In a mixed range the font of the first block is still delivered beside the mixed flag, or
    // the empty string if that block names none.
    retainString(gathered.value ? ZKNameGetString(*gathered.value) : nullptr, result.value.inOut());
}

// A range in which no character sets a font reads the field's.
void getEffectiveTextFontOfRange(Context& context, ZKField& field, Target target, ZKMixed<ZKStringRef>& result)
{
    // The field's font is not given as a substitute here. A range where some characters name a
    // font and others inherit is therefore mixed, even when the named font is the one that the
    // field uses.
    const Gathered<ZKNameRef> gathered = gatherFonts(field, target);
    result.mixed = gathered.mixed;
    if (gathered.value)
        retainString(ZKNameGetString(*gathered.value), result.value.inOut());
    else
        field.getEffectiveTextFont(context, result.value.inOut());
}

void setTextFontOfRange(Context&, ZKField& field, Target target, ZKStringRef font)
{
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& style) { style.setTextFont(font); });
}

void getTextSizeOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<uint16_t>>& result)
{
    const auto gathered =
        gatherCharValues<uint16_t>(field, target, [](const ZKBlock& block) { return block.style().textSize; });
    result.mixed = gathered.mixed;
    // Gathered keeps its first value when it becomes mixed, so that value is dropped here: sizes
    // of 12 and 14 give mixed with an empty value, not mixed with 12. The other getters with an
    // optional value do the same.
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

void getEffectiveTextSizeOfRange(Context& context, ZKField& field, Target target, ZKMixed<uint16_t>& result)
{
    const auto gathered =
        gatherCharValues<uint16_t>(field, target, [](const ZKBlock& block) { return block.style().textSize; });
    result.mixed = gathered.mixed;
    // As with fonts, the field is asked only when the first block sets no size. Inheriting
    // characters next to characters with a size of their own are mixed, whatever size the field
    // has.
    if (gathered.value)
        result.value = *gathered.value;
    else
        field.getEffectiveTextSize(context, result.value);
}

void setTextSizeOfRange(Context&, ZKField& field, Target target, std::optional<uint16_t> size)
{
    // An empty size removes the characters' own, and they take the field's again.
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& style) { style.textSize = size; });
}

// A stored word of 0 counts as no style, the same as an absent one, so a block with either of them
// inherits. Code that asks whether characters have a style of their own should go through this and
// not test textStyle alone.
std::optional<uint16_t> ownStyle(const ZKBlock& block)
{
    const std::optional<uint16_t> word = block.style().textStyle;
    return word && *word != 0 ? word : std::nullopt;
}

// The style that characters without their own inherit. Callers fetch it once, before the walk, and
// use the same word for every block.
uint16_t effectiveStyleOf(Context& context, ZKField& field)
{
    ZKTextStyle style;
    field.getEffectiveTextStyle(context, style);
    return style.word;
}

void getTextStyleOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKTextStyle>& result)
{
    const auto gathered = gatherCharValues<uint16_t>(field, target, ownStyle);
    result.mixed = gathered.mixed;
    // A word of 0 reports that the characters have no style of their own. ownStyle never returns
    // 0, so it can't be confused with a style that was set.
    result.value.word = gathered.value.value_or(0);
}

void getEffectiveTextStyleOfRange(Context& context, ZKField& field, Target target, ZKMixed<ZKTextStyle>& result)
{
    // With the field's style as the substitute, characters that inherit it and characters that set
    // the same word agree. The 0 below is reached only if the range gave no block to read.
    const auto gathered =
        gatherCharValues<uint16_t>(field, target, ownStyle, std::optional(effectiveStyleOf(context, field)));
    result.mixed = gathered.mixed;
    result.value.word = gathered.value.value_or(0);
}

void setTextStyleOfRange(Context&, ZKField& field, Target target, const ZKTextStyle& style)
{
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& own) { own.setTextStyle(style.word); });
}

void getTextStyleElementOfRange(Context& context, ZKField& field, Target target, ZKNameRef element,
                                ZKMixed<std::optional<bool>>& result)
{
    ZKTextStyleToken token;
    // A name that doesn't parse as a style leaves the result untouched.
    if (!context.check(ZKTextStyleParseToken(ZKNameGetString(element), token)))
        return;
    // Compares the answer for this one element and not the whole style word. Two blocks whose
    // styles differ elsewhere but both have the element read as true, though getTextStyleOfRange
    // calls the same range mixed. A block without a style of its own is unset, which differs from
    // both true and false.
    const auto gathered = gatherCharValues<bool>(field, target, [&](const ZKBlock& block) -> std::optional<bool> {
        const std::optional<uint16_t> word = ownStyle(block);
        return word ? std::optional(ZKTextStyleHasToken(*word, token)) : std::nullopt;
    });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

void getEffectiveTextStyleElementOfRange(Context& context, ZKField& field, Target target, ZKNameRef element,
                                         ZKMixed<bool>& result)
{
    ZKTextStyleToken token;
    if (!context.check(ZKTextStyleParseToken(ZKNameGetString(element), token)))
        return;
    const uint16_t inherited = effectiveStyleOf(context, field);
    // The inherited word has to be put in before the element is looked up, so it is done here
    // instead of through the substitute, which would need a bool. Each block thus gives a definite
    // true or false.
    const auto gathered = gatherCharValues<bool>(field, target, [&](const ZKBlock& block) {
        return ZKTextStyleHasToken(ownStyle(block).value_or(inherited), token);
    });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(false);
}

// Empty, which is what characters without a style of their own read, makes them inherit again.
void setTextStyleElementOfRange(Context& context, ZKField& field, Target target, ZKNameRef element,
                                std::optional<bool> on)
{
    ZKTextStyleToken token;
    if (!context.check(ZKTextStyleParseToken(ZKNameGetString(element), token)))
        return;
    // Taken before any block changes, and used for each block that has no style yet.
    const uint16_t inherited = effectiveStyleOf(context, field);
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& style) {
        if (!on) {
            style.setTextStyle(0);
            return;
        }
        // Characters that inherit start from a copy of the field's style, because a word of their
        // own replaces the inherited one completely. If the field is bold and italic is switched
        // on for such characters, they must get bold and italic; starting from 0 would lose the
        // bold.
        uint16_t word = style.textStyle && *style.textStyle != 0 ? *style.textStyle : inherited;
        ZKTextStyleSetToken(word, token, *on);
        style.setTextStyle(word);
    });
}

void getTextShiftOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<int16_t>>& result)
{
    const auto gathered =
        gatherCharValues<int16_t>(field, target, [](const ZKBlock& block) { return block.style().textShift; });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

void getEffectiveTextShiftOfRange(Context&, ZKField& field, Target target, ZKMixed<int16_t>& result)
{
    // Shift is not inherited from the field: an unset one is simply 0. Characters with no shift
    // and characters shifted by 0 therefore agree here, while the plain getter above reports them
    // as mixed.
    const auto gathered = gatherCharValues<int16_t>(
        field, target, [](const ZKBlock& block) { return block.style().textShift; }, std::optional<int16_t>(0));
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(0);
}

void setTextShiftOfRange(Context&, ZKField& field, Target target, std::optional<int16_t> shift)
{
    // An empty shift clears the characters' own, which the effective getter then reads as 0.
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& style) { style.textShift = shift; });
}

// Colours of characters

using CharColor = std::optional<ZKColor> ZKCharacterStyle::*;

// Serves both the text colour and the colour behind it; the member pointer selects which.
// Characters that set no colour read as an empty named colour.
template <CharColor Member>
void getCharColorOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKNamedColor>& result)
{
    const auto gathered =
        gatherCharValues<ZKColor>(field, target, [](const ZKBlock& block) { return block.style().*Member; });
    result.mixed = gathered.mixed;
    result.value = gathered.value ? ZKInterfaceMakeNamedColor(*gathered.value) : ZKNamedColorMakeEmpty();
}

// The slot must be the one that the member falls back on, since nothing checks that they belong
// together: the property rows pair foreColor with the foreground slot and backColor with the
// background slot.
template <CharColor Member, ZKColorSlot slot>
void getEffectiveCharColorOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKNamedColor>& result)
{
    const ZKColor inherited = field.getEffectiveColor(slot).color;
    const auto gathered = gatherCharValues<ZKColor>(
        field, target, [](const ZKBlock& block) { return block.style().*Member; }, std::optional(inherited));
    result.mixed = gathered.mixed;
    result.value = ZKInterfaceMakeNamedColor(gathered.value.value_or(inherited));
}

// An empty colour becomes an unset one, so assigning it makes the characters or paragraphs drop
// their own. Only the colour value is kept, not the name it was given by; getters make a named
// colour from that value again.
std::optional<ZKColor> colorOf(const ZKNamedColor& color)
{
    return ZKNamedColorIsEmpty(color) ? std::nullopt : std::optional(color.color);
}

template <CharColor Member>
void setCharColorOfRange(Context&, ZKField& field, Target target, const ZKNamedColor& color)
{
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& style) { style.*Member = colorOf(color); });
}

// Link text, metadata and image sources of characters, read at the range's start

using CharText = ZKRef<ZKStringRef> ZKCharacterStyle::*;
using CharTextSetter = void (ZKCharacterStyle::*)(ZKStringRef);

// Looks at one block only and so has no mixed result: a range over two links reads the first one's
// text.
template <CharText Member>
void getCharTextOfRange(Context&, ZKField& field, Target target, ZKStringRef& text)
{
    retainString((firstBlockOf(field, target).style().*Member).get(), text);
}

template <CharTextSetter Setter>
void setCharTextOfRange(Context&, ZKField& field, Target target, ZKStringRef text)
{
    changeStyleOfChars(field, target, [&](ZKCharacterStyle& style) { (style.*Setter)(text); });
}

// Only the range's first character shows the image.
void setImageSourceOfRange(Context&, ZKField& field, Target target, ZKStringRef source)
{
    // An empty range has no first character to carry the image, so nothing is changed and no
    // layout is redone.
    if (target.range.finish <= target.range.start)
        return;
    ZKPropertyTarget first = target;
    const ZKParagraphList& text = field.getParagraphsOfPart(target.partId);
    // The text itself says where the first character ends, instead of 1 being added to the index.
    // The target is copied because the caller's is const; the copy keeps the part and shortens the
    // range.
    first.range.finish = text.moveByChars(target.range.start, 1);
    changeStyleOfChars(field, first, [&](ZKCharacterStyle& style) { style.setImageSource(source); });
}

// Marks of characters

void getVisitedOfRange(Context&, ZKField& field, Target target, bool& visited)
{
    const auto gathered =
        gatherCharValues<bool>(field, target, [](const ZKBlock& block) { return std::optional(block.isVisited()); });
    // This property has no way to report mixed, so a partly visited range reads false. It is true
    // only when all blocks that were read are visited.
    visited = gathered.value.value_or(false) && !gathered.mixed;
}

void setVisitedOfRange(Context&, ZKField& field, Target target, bool on)
{
    // The visited and flagged marks live on the block and not in its style, so these setters
    // bypass changeStyleOfChars.
    applyToChars(field, target, [&](ZKBlock& block) { block.setVisited(on); });
}

void getFlaggedOfRange(Context&, ZKField& field, Target target, ZKMixed<bool>& flagged)
{
    const auto gathered =
        gatherCharValues<bool>(field, target, [](const ZKBlock& block) { return std::optional(block.isFlagged()); });
    flagged.mixed = gathered.mixed;
    // Unlike the visited mark, this one reports mixed, and then the value is that of the first
    // block.
    flagged.value = gathered.value.value_or(false);
}

void setFlaggedOfRange(Context&, ZKField& field, Target target, bool on)
{
    applyToChars(field, target, [&](ZKBlock& block) { block.setFlagged(on); });
}

// Paragraph attributes that are a number of their own, or nothing

template <auto Member>
using MemberValue = typename std::remove_cvref_t<decltype(std::declval<ZKParagraphStyle>().*Member)>::value_type;

// Reads an optional attribute chosen by the member pointer. Result is the type that the property
// delivers; it defaults to the type stored in the optional, and the cast converts when a row names
// another, as the rows for space above and below do with uint16_t.
template <auto Member, typename Result = MemberValue<Member>>
void getParagraphNumberOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<Result>>& result)
{
    const auto gathered = gatherParagraphValues<Result>(field, target, [](const ZKParagraph& paragraph) {
        const auto& own = paragraph.attrs().*Member;
        return own ? std::optional(static_cast<Result>(*own)) : std::nullopt;
    });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

// An unset attribute counts as zero and the field is not consulted. A paragraph with no left
// indent and one with an indent of 0 agree here, whereas the plain getter calls them mixed.
template <auto Member, typename Result = MemberValue<Member>>
void getEffectiveParagraphNumberOfRange(Context&, ZKField& field, Target target, ZKMixed<Result>& result)
{
    const auto gathered = gatherParagraphValues<Result>(field, target, [](const ZKParagraph& paragraph) {
        const auto& own = paragraph.attrs().*Member;
        return std::optional(own ? static_cast<Result>(*own) : Result{});
    });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(Result{});
}

// Assigns the member directly, and an empty value clears it. Attributes that ZKParagraphStyle
// changes through a setter, such as listIndex, firstIndent and the spaces, have functions of their
// own that call it and should not be routed through here.
template <auto Member>
void setParagraphNumberOfRange(Context&, ZKField& field, Target target, std::optional<MemberValue<Member>> value)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.*Member = value; });
}

// Alignment, lists and indents

void getTextAlignOfRange(Context& context, ZKField& field, Target target, ZKMixed<std::optional<ZKTextAlign>>& result)
{
    getParagraphNumberOfRange<&ZKParagraphStyle::textAlign>(context, field, target, result);
}

void getEffectiveTextAlignOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKTextAlign>& result)
{
    // The paragraph works out its own alignment, so a value is always present once a paragraph has
    // been read. Left covers only the case in which none was.
    const auto gathered = gatherParagraphValues<ZKTextAlign>(
        field, target, [](const ZKParagraph& paragraph) { return std::optional(paragraph.getTextAlign()); });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(ZKTextAlign::Left);
}

void getListStyleOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKListStyle>& result)
{
    // The list style is not an optional attribute: None is itself the value of a paragraph outside
    // a list. A list item next to an ordinary paragraph therefore reads as mixed.
    const auto gathered = gatherParagraphValues<ZKListStyle>(
        field, target, [](const ZKParagraph& paragraph) { return std::optional(paragraph.attrs().listStyle); });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(ZKListStyle::None);
}

void setListStyleOfRange(Context&, ZKField& field, Target target, ZKListStyle style)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setListStyle(style); });
}

void getListDepthOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<uint16_t>>& result)
{
    const auto gathered = gatherParagraphValues<uint16_t>(field, target, [](const ZKParagraph& paragraph) {
        const ZKParagraphStyle& attrs = paragraph.attrs();
        // A depth means something only in a list, so other paragraphs read as unset whatever
        // number they hold. A range without lists gives an empty depth, and one that has both
        // kinds of paragraph is mixed.
        return attrs.isList() ? std::optional<uint16_t>(attrs.listDepth) : std::nullopt;
    });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

// A depth out of range fails the statement and changes no paragraph.
void setListDepthOfRange(Context& context, ZKField& field, Target target, std::optional<uint16_t> depth)
{
    // An empty depth changes nothing and is no error; unlike the indents, a depth can't be
    // cleared.
    if (!depth)
        return;
    if (*depth < 1 || *depth > kZKMaxListDepth) {
        context.fail();
        return;
    }
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setListDepth(*depth); });
}

void getListIndentOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<int16_t>>& result)
{
    const auto gathered = gatherParagraphValues<int16_t>(field, target, [](const ZKParagraph& paragraph) {
        const std::optional<int16_t> indent = paragraph.attrs().listIndent;
        // The stored indent may be negative, and only its size is reported. Paragraphs that store
        // -20 and 20 both read 20 and are not mixed.
        return indent ? std::optional<int16_t>(static_cast<int16_t>(std::abs(*indent))) : std::nullopt;
    });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

void setListIndentOfRange(Context&, ZKField& field, Target target, std::optional<int16_t> indent)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setListIndent(indent); });
}

void setListIndexOfRange(Context&, ZKField& field, Target target, std::optional<uint16_t> index)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setListIndex(index); });
}

void getFirstIndentOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<int16_t>>& result)
{
    const auto gathered = gatherParagraphValues<int16_t>(field, target, [](const ZKParagraph& paragraph) {
        // The attribute only decides whether there is an indent to report; the number comes from
        // the paragraph, which works out the effective one. A paragraph that sets none reads empty
        // here even if its effective first indent isn't 0, and the effective getter below shows
        // that one.
        return paragraph.attrs().firstIndent ? std::optional(static_cast<int16_t>(paragraph.getEffectiveFirstIndent()))
                                             : std::nullopt;
    });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

void getEffectiveFirstIndentOfRange(Context&, ZKField& field, Target target, ZKMixed<int16_t>& result)
{
    const auto gathered = gatherParagraphValues<int16_t>(field, target, [](const ZKParagraph& paragraph) {
        return std::optional(static_cast<int16_t>(paragraph.getEffectiveFirstIndent()));
    });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(0);
}

void setFirstIndentOfRange(Context&, ZKField& field, Target target, std::optional<int16_t> indent)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setFirstIndent(indent); });
}

// Writes the space above or below through the style's own setter, which the template argument
// selects. Reading needs no such twin, as the general number getters handle both.
template <auto Setter>
void setSpaceOfRange(Context&, ZKField& field, Target target, std::optional<uint16_t> space)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { (attrs.*Setter)(space); });
}

// Grid lines and wrapping

using ParagraphFlag = bool (ZKParagraph::*)() const;

// Works like the first indent: Member tells whether the paragraph sets the flag, and Effective
// supplies its value. Both arguments must name the same attribute, as each property row pairs
// them.
template <auto Member, ParagraphFlag Effective>
void getParagraphFlagOfRange(Context&, ZKField& field, Target target, ZKMixed<std::optional<bool>>& result)
{
    const auto gathered = gatherParagraphValues<bool>(field, target, [](const ZKParagraph& paragraph) {
        return (paragraph.attrs().*Member) ? std::optional((paragraph.*Effective)()) : std::nullopt;
    });
    result.mixed = gathered.mixed;
    result.value = gathered.mixed ? std::nullopt : gathered.value;
}

template <ParagraphFlag Effective>
void getEffectiveParagraphFlagOfRange(Context&, ZKField& field, Target target, ZKMixed<bool>& result)
{
    const auto gathered = gatherParagraphValues<bool>(
        field, target, [](const ZKParagraph& paragraph) { return std::optional((paragraph.*Effective)()); });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(false);
}

void getHiddenOfRange(Context&, ZKField& field, Target target, ZKMixed<bool>& result)
{
    const auto gathered = gatherParagraphValues<bool>(
        field, target, [](const ZKParagraph& paragraph) { return std::optional(paragraph.isHidden()); });
    result.mixed = gathered.mixed;
    result.value = gathered.value.value_or(false);
}

void setHiddenOfRange(Context&, ZKField& field, Target target, bool hidden)
{
    // The flag is a plain bool without an unset state, so hiding has no empty form and no separate
    // effective property.
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.hidden = hidden; });
}

// Tab stops and their alignments

using Stops = std::vector<uint16_t>;

// Paragraphs store tab stops as distances from the left, and widths are the gaps between them:
// stops of 100, 250 and 300 give widths of 100, 150 and 50. The subtraction is unsigned, so it
// relies on stops that never descend, which is how setTabStopsOfRange builds them.
ZKItems<uint32_t> itemsOf(const Stops& stops, ZKTabListForm form)
{
    ZKItems<uint32_t> items;
    uint32_t previous = 0;
    for (uint16_t stop : stops) {
        items.push_back(form == ZKTabListForm::Widths ? stop - previous : stop);
        previous = stop;
    }
    return items;
}

template <ZKTabListForm Form, bool Effective>
void getTabStopsOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKItems<uint32_t>>& result)
{
    const auto gathered = gatherParagraphValues<Stops>(field, target, [&](const ZKParagraph& paragraph) {
        const std::optional<Stops>& own = paragraph.attrs().tabStops;
        // A list that the paragraph sets wins even if it is empty. Otherwise the effective form
        // takes the field's stops and the plain form an empty list, so that a value is always
        // present and whole lists are compared.
        return own ? own : Effective ? std::optional(field.getOwnTabStops()) : std::optional(Stops{});
    });
    result.mixed = gathered.mixed;
    // A mixed range leaves the list in the result as it was, because no single list describes it.
    if (!gathered.mixed && gathered.value)
        result.value = itemsOf(*gathered.value, Form);
}

template <ZKTabListForm Form>
void setTabStopsOfRange(Context& context, ZKField& field, Target target, const ZKItems<uint32_t>& numbers)
{
    constexpr uint32_t kLargestStop = UINT16_MAX;
    Stops stops;
    uint32_t previous = 0;
    for (uint32_t number : numbers) {
        // Widths are added up, so 100, 150 and 50 become stops at 100, 250 and 300. In a list of
        // stops, a number smaller than the stop before it is also taken as a distance from that
        // stop: 100, 250, 30 gives 100, 250 and 280. Either way the stored list never descends.
        const uint32_t stop = Form == ZKTabListForm::Widths || number < previous ? previous + number : number;
        // The number is tested as well as the sum, since the sum is 32 bits wide and can wrap: a
        // width of 4294967295 after a stop at 100 would come out as 99 and pass. With both within
        // 65535 the addition can't overflow.
        if (number > kLargestStop || stop > kLargestStop) {
            context.raiseError(ZKExecError::PropertyValueNotNumber);
            return;
        }
        stops.push_back(static_cast<uint16_t>(stop));
        previous = stop;
    }
    // Reached only once the whole list has been converted, so a bad number further along raises
    // its error before any paragraph is touched.
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setTabStops(stops); });
}

template <bool Effective>
void getTabAlignOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKFieldTabAlignments>& result)
{
    using Alignments = std::vector<ZKTabAlignment>;
    const auto gathered = gatherParagraphValues<Alignments>(field, target, [&](const ZKParagraph& paragraph) {
        const std::optional<Alignments>& own = paragraph.attrs().tabAlignments;
        // Falls back in the same way as the tab stops: the paragraph's own alignments, then the
        // field's for the effective form or an empty list for the plain one.
        return own ? own : Effective ? std::optional(field.getOwnTabAlignments()) : std::optional(Alignments{});
    });
    result.mixed = gathered.mixed;
    if (!gathered.mixed && gathered.value)
        result.value.alignments = *gathered.value;
}

void setTabAlignOfRange(Context&, ZKField& field, Target target, const ZKFieldTabAlignments& alignments)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.tabAlignments = alignments.alignments; });
}

// Colours and metadata of paragraphs

using ParagraphColor = std::optional<ZKColor> ZKParagraphStyle::*;

// Reports only what paragraphs set themselves, with an empty colour for none; the field's colours
// play no part. These properties have no effective form.
template <ParagraphColor Member>
void getParagraphColorOfRange(Context&, ZKField& field, Target target, ZKMixed<ZKNamedColor>& result)
{
    const auto gathered = gatherParagraphValues<ZKColor>(
        field, target, [](const ZKParagraph& paragraph) { return paragraph.attrs().*Member; });
    result.mixed = gathered.mixed;
    result.value = gathered.value ? ZKInterfaceMakeNamedColor(*gathered.value) : ZKNamedColorMakeEmpty();
}

template <ParagraphColor Member>
void setParagraphColorOfRange(Context&, ZKField& field, Target target, const ZKNamedColor& color)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.*Member = colorOf(color); });
}

// Paragraphs with different metadata read empty.
void getParagraphMetadataOfRange(Context&, ZKField& field, Target target, ZKStringRef& text)
{
    const auto gathered = gatherParagraphValues<ZKStringRef>(
        field, target, [](const ZKParagraph& paragraph) { return std::optional(paragraph.attrs().metadata.get()); });
    // The result can't carry a mixed flag, so differing metadata and missing metadata both come
    // out as the empty string.
    retainString(gathered.mixed ? nullptr : gathered.value.value_or(nullptr), text);
}

void setParagraphMetadataOfRange(Context&, ZKField& field, Target target, ZKStringRef text)
{
    applyToParagraphs(field, target, [&](ZKParagraphStyle& attrs) { attrs.setMetadata(text); });
}

using Style = ZKParagraphStyle;
constexpr auto kForeground = ZKColorSlot::Foreground;
constexpr auto kBackground = ZKColorSlot::Background;

// Where a property can be inherited or defaulted, a plain row reads and writes the range's own
// value and a read-only effective row gives the resolved one. TextStyle has two such pairs, for
// the whole style and for a single element. BackgroundColor and Metadata appear once for
// characters and once for paragraphs, and only ofCharacters or ofParagraphs keeps those rows
// apart, so a new row must state the right one.
constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<getTextFontOfRange, setTextFontOfRange>(Code::TextFont).plain().ofCharacters(),
    readOnly<getEffectiveTextFontOfRange>(Code::TextFont).effective().ofCharacters(),
    readWrite<getTextSizeOfRange, setTextSizeOfRange>(Code::TextSize).plain().ofCharacters(),
    readOnly<getEffectiveTextSizeOfRange>(Code::TextSize).effective().ofCharacters(),
    readWrite<getTextStyleOfRange, setTextStyleOfRange>(Code::TextStyle).plain().ofCharacters(),
    readOnly<getEffectiveTextStyleOfRange>(Code::TextStyle).effective().ofCharacters(),
    readWrite<getTextStyleElementOfRange, setTextStyleElementOfRange>(Code::TextStyle).plain().ofCharacters(),
    readOnly<getEffectiveTextStyleElementOfRange>(Code::TextStyle).effective().ofCharacters(),
    readWrite<getTextShiftOfRange, setTextShiftOfRange>(Code::TextShift).plain().ofCharacters(),
    readOnly<getEffectiveTextShiftOfRange>(Code::TextShift).effective().ofCharacters(),
    readWrite<getCharColorOfRange<&ZKCharacterStyle::foreColor>,
              setCharColorOfRange<&ZKCharacterStyle::foreColor>>(Code::ForegroundColor).plain().ofCharacters(),
    readOnly<getEffectiveCharColorOfRange<&ZKCharacterStyle::foreColor, kForeground>>(Code::ForegroundColor)
        .effective().ofCharacters(),
    readWrite<getCharColorOfRange<&ZKCharacterStyle::backColor>,
              setCharColorOfRange<&ZKCharacterStyle::backColor>>(Code::BackgroundColor).plain().ofCharacters(),
    readOnly<getEffectiveCharColorOfRange<&ZKCharacterStyle::backColor, kBackground>>(Code::BackgroundColor)
        .effective().ofCharacters(),
    readWrite<getCharTextOfRange<&ZKCharacterStyle::linkText>,
              setCharTextOfRange<&ZKCharacterStyle::setLinkText>>(Code::LinkText).ofCharacters(),
    readWrite<getCharTextOfRange<&ZKCharacterStyle::metadata>,
              setCharTextOfRange<&ZKCharacterStyle::setMetadata>>(Code::Metadata).ofCharacters(),
    readWrite<getCharTextOfRange<&ZKCharacterStyle::imageSource>, setImageSourceOfRange>(Code::ImageSource)
        .ofCharacters(),
    readWrite<getVisitedOfRange, setVisitedOfRange>(Code::Visited).ofCharacters(),
    readWrite<getFlaggedOfRange, setFlaggedOfRange>(Code::Flagged).ofCharacters(),

    readWrite<getTextAlignOfRange, setParagraphNumberOfRange<&Style::textAlign>>(Code::TextAlign).plain().ofParagraphs(),
    readOnly<getEffectiveTextAlignOfRange>(Code::TextAlign).effective().ofParagraphs(),
    readWrite<getListStyleOfRange, setListStyleOfRange>(Code::ListStyle).ofParagraphs(),
    readWrite<getListDepthOfRange, setListDepthOfRange>(Code::ListDepth).ofParagraphs(),
    readWrite<getListIndentOfRange, setListIndentOfRange>(Code::ListIndent).ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::listIndex>, setListIndexOfRange>(Code::ListIndex).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::listIndex>>(Code::ListIndex).effective().ofParagraphs(),
    readWrite<getFirstIndentOfRange, setFirstIndentOfRange>(Code::FirstIndent).plain().ofParagraphs(),
    readOnly<getEffectiveFirstIndentOfRange>(Code::FirstIndent).effective().ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::leftIndent>,
              setParagraphNumberOfRange<&Style::leftIndent>>(Code::LeftIndent).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::leftIndent>>(Code::LeftIndent).effective().ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::rightIndent>,
              setParagraphNumberOfRange<&Style::rightIndent>>(Code::RightIndent).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::rightIndent>>(Code::RightIndent).effective().ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::spaceAbove, uint16_t>,
              setSpaceOfRange<&Style::setSpaceAbove>>(Code::SpaceAbove).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::spaceAbove, uint16_t>>(Code::SpaceAbove).effective()
        .ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::spaceBelow, uint16_t>,
              setSpaceOfRange<&Style::setSpaceBelow>>(Code::SpaceBelow).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::spaceBelow, uint16_t>>(Code::SpaceBelow).effective()
        .ofParagraphs(),
    readWrite<getTabStopsOfRange<ZKTabListForm::Stops, false>,
              setTabStopsOfRange<ZKTabListForm::Stops>>(Code::TabStops).plain().ofParagraphs(),
    readOnly<getTabStopsOfRange<ZKTabListForm::Stops, true>>(Code::TabStops).effective().ofParagraphs(),
    readWrite<getTabStopsOfRange<ZKTabListForm::Widths, false>,
              setTabStopsOfRange<ZKTabListForm::Widths>>(Code::TabWidths).plain().ofParagraphs(),
    readOnly<getTabStopsOfRange<ZKTabListForm::Widths, true>>(Code::TabWidths).effective().ofParagraphs(),
    readWrite<getTabAlignOfRange<false>, setTabAlignOfRange>(Code::TabAlign).plain().ofParagraphs(),
    readOnly<getTabAlignOfRange<true>>(Code::TabAlign).effective().ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::borderWidth>,
              setParagraphNumberOfRange<&Style::borderWidth>>(Code::BorderWidth).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::borderWidth>>(Code::BorderWidth).effective().ofParagraphs(),
    readWrite<getParagraphNumberOfRange<&Style::padding>,
              setParagraphNumberOfRange<&Style::padding>>(Code::Padding).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphNumberOfRange<&Style::padding>>(Code::Padding).effective().ofParagraphs(),
    readWrite<getParagraphColorOfRange<&Style::backgroundColor>,
              setParagraphColorOfRange<&Style::backgroundColor>>(Code::BackgroundColor).ofParagraphs(),
    readWrite<getParagraphColorOfRange<&Style::borderColor>,
              setParagraphColorOfRange<&Style::borderColor>>(Code::BorderColor).ofParagraphs(),
    readWrite<getParagraphFlagOfRange<&Style::hGrid, &ZKParagraph::getHGrid>,
              setParagraphNumberOfRange<&Style::hGrid>>(Code::HGrid).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphFlagOfRange<&ZKParagraph::getHGrid>>(Code::HGrid).effective().ofParagraphs(),
    readWrite<getParagraphFlagOfRange<&Style::vGrid, &ZKParagraph::getVGrid>,
              setParagraphNumberOfRange<&Style::vGrid>>(Code::VGrid).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphFlagOfRange<&ZKParagraph::getVGrid>>(Code::VGrid).effective().ofParagraphs(),
    readWrite<getParagraphFlagOfRange<&Style::dontWrap, &ZKParagraph::getDontWrap>,
              setParagraphNumberOfRange<&Style::dontWrap>>(Code::DontWrap).plain().ofParagraphs(),
    readOnly<getEffectiveParagraphFlagOfRange<&ZKParagraph::getDontWrap>>(Code::DontWrap).effective()
        .ofParagraphs(),
    readWrite<getHiddenOfRange, setHiddenOfRange>(Code::Invisible).ofParagraphs(),
    readWrite<getParagraphMetadataOfRange, setParagraphMetadataOfRange>(Code::Metadata).ofParagraphs()
    // clang-format on
);

} // namespace

// A const variable at namespace scope is private to its file by default. Declaring it extern first
// gives the definition below external linkage, so other files can refer to the table.
extern const ZKPropertyTable kZKFieldRangePropertyTable;
// Because of constinit, the build fails if the table can't be set up at compile time, so it is
// ready before any start-up code runs. It links to the table of control properties and adds the
// rows above.
constinit const ZKPropertyTable kZKFieldRangePropertyTable = {&kZKControlPropertyTable, kRows};
