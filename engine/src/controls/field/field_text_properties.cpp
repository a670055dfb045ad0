// The text of a field, or of a range of it, in each of its forms: plain, with list labels, as laid out, HTML-like, RTF,
// styled arrays and the UTF-16 forms of the plain kinds; and its encoding and the positions of a range.
#include "controls/field/field.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"

namespace {

// Converts between a field's paragraphs and the values that scripts read and set. A getter hands
// the paragraph list of a part to an exporter and passes the result on, failing the context when
// the export is null. A setter first decodes or imports its value and then replaces text through
// setPlainText, setParagraphs or setRangeText, of which the first two also drop the field's own
// undo step. The forms that follow line wraps need a current layout, so their getters call
// ensureLayout before exporting the part that is shown. The styled imports mark the field busy,
// and an HTML import does not start while that mark is set.
constexpr const char* kImportingMessage = "can't set HTMLtext while images are loading";

// The finish is the index just after the range. Nothing is clamped here: indexes outside the text
// go on to the callee as they are.
ZKTextRange rangeOf(const ZKPropertyTarget& target)
{
    return {target.range.start, target.range.finish};
}

// A null export means that memory ran out.
template <typename Handle>
void deliver(ZKExecutionContext& context, ZKRef<Handle> value, Handle& result)
{
    // On failure the result is not written, so the caller has to look at the context before using
    // it.
    if (!value) {
        context.fail();
        return;
    }
    // Gives the reference up to the caller. Without the release, the handle's destructor would
    // drop the reference that the caller was just given.
    result = value.release();
}

// Takes the text by value, so that a fresh export can be passed straight in and is let go on
// return. A null text and a failed conversion end the same way, with the context failed.
void encode(ZKExecutionContext& context, ZKRef<ZKStringRef> text, ZKDataRef& data)
{
    if (!text || !ZKStringEncode(text, kZKStringEncodingUTF16, data))
        context.fail();
}

// Null when the data is not UTF-16, which fails the context.
ZKRef<ZKStringRef> decode(ZKExecutionContext& context, ZKDataRef data)
{
    ZKRef<ZKStringRef> text;
    // Null data is read as empty data, so setting nothing gives an empty text rather than an
    // error.
    if (!ZKStringDecode(data ? data : kZKEmptyData, kZKStringEncodingUTF16, text.out()))
        context.fail();
    return text;
}

// Sets the busy state for as long as replacing the text takes.
class ImportScope {
public:
    // Has to be constructed before the import call, not just before the replacement: the HTML
    // setters test this state to turn away an import that begins while another is still building
    // its paragraphs.
    explicit ImportScope(ZKField& field) : m_field(field) { field.setState(ZKFieldState::Busy, true); }
    ~ImportScope() { m_field.setState(ZKFieldState::Busy, false); }
    // A copy would clear the state when it is destroyed, while the first scope still needs it.
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    ZKField& m_field;
};

} // namespace

// The whole text

void ZKField::getText(ZKExecutionContext& context, uint32_t part, ZKStringRef& text)
{
    deliver(context, getParagraphsOfPart(part).text(), text);
}

// The context is not used, since setPlainText reports no failure. The whole text is replaced, and
// a last undo step made by this field is cleared, because it finds its text by position.
void ZKField::setText(ZKExecutionContext&, uint32_t part, ZKStringRef text)
{
    setPlainText(part, text);
}

void ZKField::getUnicodeText(ZKExecutionContext& context, uint32_t part, ZKDataRef& data)
{
    encode(context, getParagraphsOfPart(part).text(), data);
}

void ZKField::setUnicodeText(ZKExecutionContext& context, uint32_t part, ZKDataRef data)
{
    // The null test keeps the field and its undo step as they were when the data can't be decoded;
    // the context has failed by then.
    if (ZKRef<ZKStringRef> text = decode(context, data))
        setPlainText(part, text);
}

void ZKField::getPlainText(ZKExecutionContext& context, uint32_t part, ZKStringRef& text)
{
    deliver(context, ZKExportTextWithListLabels(getParagraphsOfPart(part)), text);
}

void ZKField::getUnicodePlainText(ZKExecutionContext& context, uint32_t part, ZKDataRef& data)
{
    encode(context, ZKExportTextWithListLabels(getParagraphsOfPart(part)), data);
}

void ZKField::getFormattedText(ZKExecutionContext& context, uint32_t part, ZKStringRef& text)
{
    // The export reads line breaks that come from the layout, which may be out of date after an
    // edit. Only the part on display is laid out here; another part is exported from what its
    // paragraphs hold.
    if (isShowingPart(part))
        ensureLayout();
    deliver(context, ZKExportFormattedText(getParagraphsOfPart(part)), text);
}

// Undoes wrapping: a single line feed becomes a space and a pair becomes one paragraph break, so
// "a\nb\n\nc" is stored as "a b\nc". An open field also keeps its scroll position.
void ZKField::setFormattedText(ZKExecutionContext&, uint32_t part, ZKStringRef text)
{
    // Read before the text is replaced, since laying out the new text can move the scroll
    // position.
    const int32_t h = m_hScroll;
    const int32_t v = m_vScroll;
    setPlainText(part, text, ZKParagraphBreaks::EmptyLines);
    if (!isOpen())
        return;
    // Both scrolls leave the drawing to this method, so that the one invalidateAll at the end
    // covers the text, the scrolling and the scrollbars together.
    setHScroll(h, ZKScrollRedraw::LeftToCaller);
    setVScroll(v, ZKScrollRedraw::LeftToCaller);
    updateScrollbars(false);
    invalidateAll();
}

void ZKField::getUnicodeFormattedText(ZKExecutionContext& context, uint32_t part, ZKDataRef& data)
{
    if (isShowingPart(part))
        ensureLayout();
    encode(context, ZKExportFormattedText(getParagraphsOfPart(part)), data);
}

void ZKField::setUnicodeFormattedText(ZKExecutionContext& context, uint32_t part, ZKDataRef data)
{
    // Goes through setFormattedText rather than setPlainText, so that line feeds are unwrapped and
    // the scroll position is kept here too.
    if (ZKRef<ZKStringRef> text = decode(context, data))
        setFormattedText(context, part, text);
}

void ZKField::getHtmlText(ZKExecutionContext& context, uint32_t part, ZKExecValue& value)
{
    ZKRef<ZKDataRef> html = ZKExportHtmlText(getParagraphsOfPart(part));
    // A conditional expression with one void arm needs the other to be void as well, hence the
    // cast. On failure the value is left unset.
    html ? value.set(std::move(html)) : void(context.fail());
}

void ZKField::getEffectiveHtmlText(ZKExecutionContext& context, uint32_t part, ZKExecValue& value)
{
    ZKRef<ZKDataRef> html = ZKExportHtmlText(getParagraphsOfPart(part), kZKWholeText, ZKAttributeValues::Effective);
    html ? value.set(std::move(html)) : void(context.fail());
}

void ZKField::setHtmlText(ZKExecutionContext& context, uint32_t part, const ZKExecValue& value)
{
    // A second import is refused without failing the context: the script runs on, finds the
    // message in the result, and the field keeps its text.
    if (hasState(ZKFieldState::Busy)) {
        context.setTheResultToCString(kImportingMessage);
        return;
    }
    ImportScope importing(*this);
    // The value is const, so box is called on a copy and the caller's value stays as it is.
    ZKExecValue copy = value;
    // The import is an argument, so it is finished before setParagraphs clears the undo step and
    // touches the text. If it gives no paragraphs, replaceText puts in one empty paragraph when
    // the whole text is replaced.
    setParagraphs(part, ZKImportHtmlText(copy.box()));
}

void ZKField::getRtfText(ZKExecutionContext& context, uint32_t part, ZKStringRef& text)
{
    deliver(context, ZKExportRtfText(getParagraphsOfPart(part)), text);
}

void ZKField::setRtfText(ZKExecutionContext&, uint32_t part, ZKStringRef text)
{
    // There is no busy test here as there is for HTML, but an HTML import that begins while this
    // one runs is turned away.
    ImportScope importing(*this);
    setParagraphs(part, ZKRtfToParagraphs(text));
}

void ZKField::getStyledText(ZKExecutionContext& context, uint32_t part, ZKArrayRef& array)
{
    deliver(context, ZKExportStyledArray(getParagraphsOfPart(part)), array);
}

void ZKField::getEffectiveStyledText(ZKExecutionContext& context, uint32_t part, ZKArrayRef& array)
{
    deliver(context, ZKExportStyledArray(getParagraphsOfPart(part), kZKWholeText, ZKAttributeValues::Effective), array);
}

void ZKField::setStyledText(ZKExecutionContext&, uint32_t part, ZKArrayRef array)
{
    ImportScope importing(*this);
    ZKParagraphList paragraphs = ZKStyledArrayToParagraphs(array);
    // An array that yields no paragraphs is set as an empty text, which empties the field.
    setParagraphs(part, paragraphs.empty() ? ZKTextToParagraphs(kZKEmptyString) : std::move(paragraphs));
}

void ZKField::getFormattedStyledText(ZKExecutionContext& context, uint32_t part, ZKArrayRef& array)
{
    if (isShowingPart(part))
        ensureLayout();
    // Wraps are marked with vertical tabs, which keeps them apart from the paragraph breaks. The
    // range and the attribute values have to be spelled out only because the wrap marks come after
    // them in the argument list.
    deliver(
        context,
        ZKExportStyledArray(getParagraphsOfPart(part), kZKWholeText, ZKAttributeValues::Own, ZKWrapMarks::VerticalTabs),
        array);
}

void ZKField::getEffectiveFormattedStyledText(ZKExecutionContext& context, uint32_t part, ZKArrayRef& array)
{
    if (isShowingPart(part))
        ensureLayout();
    deliver(context,
            ZKExportStyledArray(getParagraphsOfPart(part), kZKWholeText, ZKAttributeValues::Effective,
                                ZKWrapMarks::VerticalTabs),
            array);
}

void ZKField::getEncoding(ZKExecutionContext&, uint32_t part, ZKTextEncodingKind& encoding)
{
    // Empty until the first paragraph has been looked at, so that the first has nothing to differ
    // from. Native, native, Unicode gives Mixed at the third paragraph, and the rest are not read.
    std::optional<bool> native;
    for (const ZKParagraph& paragraph : getParagraphsOfPart(part)) {
        const bool isNative = ZKStringIsNative(paragraph.text());
        if (native && *native != isNative) {
            encoding = ZKTextEncodingKind::Mixed;
            return;
        }
        native = isNative;
    }
    // Without any paragraph the answer is Native.
    encoding = native.value_or(true) ? ZKTextEncodingKind::Native : ZKTextEncodingKind::Unicode;
}

// A range of the text

void ZKField::getTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKStringRef& text)
{
    deliver(context, getParagraphsOfPart(target.partId).textOfRange(rangeOf(target)), text);
}

void ZKField::setTextOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, ZKStringRef text)
{
    // setRangeText clamps the range: in a text of length 10, 8 to 15 replaces 8 to 10, and 20 to
    // 25 inserts at the end. If the field is being edited and shows this part, the caret goes
    // after the new text.
    setRangeText(target.partId, target.range.start, target.range.finish, text);
}

void ZKField::getUnicodeTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKDataRef& data)
{
    encode(context, getParagraphsOfPart(target.partId).textOfRange(rangeOf(target)), data);
}

void ZKField::setUnicodeTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKDataRef data)
{
    // A failed decode must not reach setRangeText, where an empty text would delete the range.
    if (ZKRef<ZKStringRef> text = decode(context, data))
        setRangeText(target.partId, target.range.start, target.range.finish, text);
}

void ZKField::getPlainTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKStringRef& text)
{
    deliver(context, ZKExportTextWithListLabels(getParagraphsOfPart(target.partId), rangeOf(target)), text);
}

void ZKField::getUnicodePlainTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKDataRef& data)
{
    encode(context, ZKExportTextWithListLabels(getParagraphsOfPart(target.partId), rangeOf(target)), data);
}

void ZKField::getFormattedTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKStringRef& text)
{
    if (isShowingPart(target.partId))
        ensureLayout();
    deliver(context, ZKExportFormattedText(getParagraphsOfPart(target.partId), rangeOf(target)), text);
}

void ZKField::getUnicodeFormattedTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target,
                                             ZKDataRef& data)
{
    if (isShowingPart(target.partId))
        ensureLayout();
    encode(context, ZKExportFormattedText(getParagraphsOfPart(target.partId), rangeOf(target)), data);
}

void ZKField::getHtmlTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& value)
{
    ZKRef<ZKDataRef> html = ZKExportHtmlText(getParagraphsOfPart(target.partId), rangeOf(target));
    html ? value.set(std::move(html)) : void(context.fail());
}

void ZKField::getEffectiveHtmlTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target,
                                          ZKExecValue& value)
{
    ZKRef<ZKDataRef> html =
        ZKExportHtmlText(getParagraphsOfPart(target.partId), rangeOf(target), ZKAttributeValues::Effective);
    html ? value.set(std::move(html)) : void(context.fail());
}

void ZKField::setHtmlTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& value)
{
    if (hasState(ZKFieldState::Busy)) {
        context.setTheResultToCString(kImportingMessage);
        return;
    }
    ImportScope importing(*this);
    ZKExecValue copy = value;
    // Unlike setRangeText, setParagraphs does not clamp the range. A start of 0 or less with a
    // finish at or past the text's length counts as the whole text, which is then assigned anew
    // and, if shown, reflowed.
    setParagraphs(target.partId, ZKImportHtmlText(copy.box()), target.range.start, target.range.finish);
}

void ZKField::getRtfTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKStringRef& text)
{
    deliver(context, ZKExportRtfText(getParagraphsOfPart(target.partId), rangeOf(target)), text);
}

void ZKField::setRtfTextOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, ZKStringRef text)
{
    ImportScope importing(*this);
    // Styled paragraphs go through setParagraphs, which clears the field's last undo step, as its
    // recorded positions no longer fit the new text.
    setParagraphs(target.partId, ZKRtfToParagraphs(text), target.range.start, target.range.finish);
}

void ZKField::getStyledTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKArrayRef& array)
{
    deliver(context, ZKExportStyledArray(getParagraphsOfPart(target.partId), rangeOf(target)), array);
}

void ZKField::getEffectiveStyledTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target,
                                            ZKArrayRef& array)
{
    deliver(context,
            ZKExportStyledArray(getParagraphsOfPart(target.partId), rangeOf(target), ZKAttributeValues::Effective),
            array);
}

void ZKField::setStyledTextOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, const ZKExecValue& value)
{
    ImportScope importing(*this);
    ZKExecValue copy = value;
    ZKParagraphList paragraphs = ZKStyledArrayToParagraphs(copy.box());
    // What is not an array is an empty text, so that the range is deleted.
    if (paragraphs.empty())
        paragraphs = ZKTextToParagraphs(kZKEmptyString);
    setParagraphs(target.partId, std::move(paragraphs), target.range.start, target.range.finish);
}

void ZKField::getFormattedStyledTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target,
                                            ZKArrayRef& array)
{
    if (isShowingPart(target.partId))
        ensureLayout();
    deliver(context,
            ZKExportStyledArray(getParagraphsOfPart(target.partId), rangeOf(target), ZKAttributeValues::Own,
                                ZKWrapMarks::VerticalTabs),
            array);
}

void ZKField::getEffectiveFormattedStyledTextOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target,
                                                     ZKArrayRef& array)
{
    if (isShowingPart(target.partId))
        ensureLayout();
    deliver(context,
            ZKExportStyledArray(getParagraphsOfPart(target.partId), rangeOf(target), ZKAttributeValues::Effective,
                                ZKWrapMarks::VerticalTabs),
            array);
}

// Looks only at the paragraphs that the range touches, but judges each by its whole text,
// including characters outside the range.
void ZKField::getEncodingOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, ZKTextEncodingKind& encoding)
{
    const ZKParagraphList& text = getParagraphsOfPart(target.partId);
    ZKTextPosition position = text.findParagraphAt(target.range.start);
    // Steps back from the range's start to the start of its paragraph. In "ab\ncd\nef", a range
    // from 4 lies at index 1 of the second paragraph, which starts at 3.
    int32_t start = target.range.start - position.index;
    std::optional<bool> native;
    for (ZKParagraph* paragraph = position.paragraph; paragraph; paragraph = paragraph->next()) {
        const bool isNative = ZKStringIsNative(paragraph->text());
        if (native && *native != isNative) {
            encoding = ZKTextEncodingKind::Mixed;
            return;
        }
        native = isNative;
        // A range that ends just after a paragraph break touches no further paragraph.
        start += paragraph->length() + 1;
        // In "ab\ncd\nef", the range 1 to 3 stops after the first paragraph, as the next starts at
        // 3, while 1 to 4 also looks at the second. An empty range still looks at the paragraph it
        // lies in.
        if (start >= target.range.finish)
            break;
    }
    encoding = native.value_or(true) ? ZKTextEncodingKind::Native : ZKTextEncodingKind::Unicode;
}

void ZKField::getCharIndexOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, uint32_t& index)
{
    int32_t start = target.range.start;
    // The end is the start again, not the finish: only the start is wanted, and
    // unitRangeToCharRange converts a pair in place.
    int32_t end = target.range.start;
    unitRangeToCharRange(target.partId, start, end);
    // Scripts count from 1, so a converted offset of 4 is given as 5.
    index = static_cast<uint32_t>(start) + 1;
}

void ZKField::getLineIndexOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, uint32_t& index)
{
    const ZKParagraphList& text = getParagraphsOfPart(target.partId);
    const ZKTextPosition position = text.findParagraphAt(target.range.start);
    // Lines are paragraphs here, not wrapped lines, so no layout is needed. Numbers start at 1,
    // which is also the answer when no paragraph is found.
    index = position.paragraph ? text.numberOf(*position.paragraph) + 1 : 1;
}
