// What scripts can ask about the selected text and the text that find found last: its text, its chunk expression, its
// lines, its location and its field.
#include "exec/interface/selection_queries.h"

#include "controls/button/button.h"
#include "controls/field/field.h"
#include "exec/interface/object_descriptions.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/input_globals.h"
#include "support/exec_errors.h"

#include <algorithm>

namespace {

// A range of a field's text: what is selected in it, or what was found in it.
struct TextRange {
    ZKField* field = nullptr;
    int32_t start = 0;
    int32_t end = 0;
};

// A list field's selection is the run of hilited lines that begins at its first hilited one, whether or not it has
// the focus; other fields have one while they are the active field.
TextRange selectionOf(ZKField* field)
{
    TextRange range{field};
    if (!field || !field->getSelectionRange(range.start, range.end))
        range.field = nullptr;
    return range;
}

// Every hilited line of a list, one to a line, runs or not.
ZKRef<ZKStringRef> hilitedLinesOf(ZKField& field)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(0, text.out()))
        return nullptr;
    bool first = true;
    for (const ZKParagraph& line : field.getParagraphsOfPart(0)) {
        if (!line.isHilited())
            continue;
        if (!first)
            ZKStringAppendChar(text.get(), '\n');
        ZKStringAppend(text.get(), line.text());
        first = false;
    }
    return text;
}

TextRange foundRange()
{
    TextRange range{gZKInput.foundField};
    if (!range.field || !range.field->getFoundRange(ZKFoundReach::Found, range.start, range.end))
        range.field = nullptr;
    return range;
}

void answerEmpty(ZKStringRef& result)
{
    result = ZKValueRetain(kZKEmptyString);
}

void answerText(const TextRange& range, ZKStringRef& result)
{
    if (!range.field)
        return answerEmpty(result);
    result = range.field->getParagraphsOfPart(0).textOfRange({range.start, range.end}).release();
}

// What a list has selected is all its hilited lines, where its selected chunk is only their first run.
void answerSelectedText(ZKField* field, ZKStringRef& result)
{
    if (!field || !field->isList())
        return answerText(selectionOf(field), result);
    ZKRef<ZKStringRef> text = hilitedLinesOf(*field);
    if (!text)
        return answerEmpty(result);
    result = text.release();
}

// "char 3 to 5 of field 1"; a caret reads as the empty range after the character before it.
void answerChunk(ZKExecutionContext& context, const TextRange& range, ZKStringRef& result)
{
    if (!range.field)
        return answerEmpty(result);
    int32_t start = range.start;
    int32_t end = range.end;
    range.field->unitRangeToCharRange(0, start, end);
    const ZKRef<ZKStringRef> field =
        ZKInterfaceFormatFieldReference(context, *range.field, ZKFieldReferenceForm::HyperCard);
    ZKInterfaceFormat(context, result, "char %d to %d of %@", start + 1, end, field.get());
}

void answerLines(ZKExecutionContext& context, const TextRange& range, ZKStringRef& result)
{
    if (!range.field)
        return answerEmpty(result);
    const ZKParagraphList& text = range.field->getParagraphsOfPart(0);
    const uint32_t first = text.numberOf(*text.findParagraphAt(range.start).paragraph) + 1;
    const uint32_t last = text.numberOf(*text.findParagraphAt(std::max(range.start, range.end - 1)).paragraph) + 1;
    const ZKRef<ZKStringRef> field =
        ZKInterfaceFormatFieldReference(context, *range.field, ZKFieldReferenceForm::HyperCard);
    if (first == last)
        ZKInterfaceFormat(context, result, "line %u of %@", first, field.get());
    else
        ZKInterfaceFormat(context, result, "line %u to %u of %@", first, last, field.get());
}

// The top left of the range's first character, on the card; a field that is not open has no place to give.
void answerLoc(ZKExecutionContext& context, const TextRange& range, ZKStringRef& result)
{
    if (!range.field || !range.field->isOpen())
        return answerEmpty(result);
    const ZKPoint at = range.field->charLocationOnCard(range.start);
    ZKInterfaceFormat(context, result, "%d,%d", at.x, at.y);
}

void answerField(ZKExecutionContext& context, const TextRange& range, ZKStringRef& result)
{
    if (!range.field)
        return answerEmpty(result);
    result = ZKInterfaceFormatFieldReference(context, *range.field, ZKFieldReferenceForm::HyperCard).release();
}

ZKField* fieldOf(ZKObject& object)
{
    return object.is(ZKObjectType::Field) ? static_cast<ZKField*>(&object) : nullptr;
}

ZKButton* buttonOf(ZKObject& object)
{
    return object.is(ZKObjectType::Button) ? static_cast<ZKButton*>(&object) : nullptr;
}

bool isButtonOrField(ZKExecutionContext& context, ZKObject& object)
{
    if (fieldOf(object) || buttonOf(object))
        return true;
    context.raiseError(ZKExecError::SelectedChunkBadButtonOrField);
    return false;
}

} // namespace

void ZKInterfaceEvalSelectedChunk(ZKExecutionContext& context, ZKStringRef& result)
{
    answerChunk(context, selectionOf(gZKInput.activeField), result);
}

void ZKInterfaceEvalSelectedLine(ZKExecutionContext& context, ZKStringRef& result)
{
    answerLines(context, selectionOf(gZKInput.activeField), result);
}

void ZKInterfaceEvalSelectedLoc(ZKExecutionContext& context, ZKStringRef& result)
{
    answerLoc(context, selectionOf(gZKInput.activeField), result);
}

void ZKInterfaceEvalSelectedText(ZKExecutionContext&, ZKStringRef& result)
{
    answerSelectedText(gZKInput.activeField, result);
}

void ZKInterfaceEvalSelectedField(ZKExecutionContext& context, ZKStringRef& result)
{
    answerField(context, selectionOf(gZKInput.activeField), result);
}

// A button answers for the item of its menu that was chosen last, or a combo box for the text of its entry.
void ZKInterfaceEvalSelectedChunkOf(ZKExecutionContext& context, ZKObject& object, uint32_t, ZKStringRef& result)
{
    if (!isButtonOrField(context, object))
        return;
    if (ZKButton* button = buttonOf(object))
        return void(result = button->getSelectedChunk().release());
    answerChunk(context, selectionOf(fieldOf(object)), result);
}

void ZKInterfaceEvalSelectedLineOf(ZKExecutionContext& context, ZKObject& object, uint32_t, ZKStringRef& result)
{
    if (!isButtonOrField(context, object))
        return;
    if (ZKButton* button = buttonOf(object))
        return void(result = button->getSelectedLine().release());
    answerLines(context, selectionOf(fieldOf(object)), result);
}

void ZKInterfaceEvalSelectedLocOf(ZKExecutionContext& context, ZKObject& object, uint32_t, ZKStringRef& result)
{
    if (!isButtonOrField(context, object))
        return;
    if (buttonOf(object))
        return answerEmpty(result);
    answerLoc(context, selectionOf(fieldOf(object)), result);
}

void ZKInterfaceEvalSelectedTextOf(ZKExecutionContext& context, ZKObject& object, uint32_t, ZKStringRef& result)
{
    if (!isButtonOrField(context, object))
        return;
    if (ZKButton* button = buttonOf(object))
        return void(result = button->getSelectedText().release());
    answerSelectedText(fieldOf(object), result);
}

void ZKInterfaceEvalFoundChunk(ZKExecutionContext& context, ZKStringRef& result)
{
    answerChunk(context, foundRange(), result);
}

void ZKInterfaceEvalFoundLine(ZKExecutionContext& context, ZKStringRef& result)
{
    answerLines(context, foundRange(), result);
}

void ZKInterfaceEvalFoundLoc(ZKExecutionContext& context, ZKStringRef& result)
{
    answerLoc(context, foundRange(), result);
}

void ZKInterfaceEvalFoundText(ZKExecutionContext&, ZKStringRef& result)
{
    answerText(foundRange(), result);
}

void ZKInterfaceEvalFoundField(ZKExecutionContext& context, ZKStringRef& result)
{
    answerField(context, foundRange(), result);
}
