// A chunk as a place to write to.

#include "lang/chunk.h"
#include "lang/object_references.h"
#include "lang/text_selection.h"
#include "lang/url_containers.h"
#include "object/object.h"
#include "support/exec_errors.h"

namespace {

// Shared by the puts into variables, URLs and objects. The fill option is also one of the
// conditions for the shortcut through line numbers in evalObjectChunk.
constexpr ZKMarkOptions kForPut = {.fill = true};

// Tells whether a text function yields whole lines, which decides the line level when no text
// terms narrow it further.
bool isLineFunction(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    return function == ClickLine || function == FoundLine || function == MouseLine || function == SelectedLine;
}

} // namespace

bool ZKChunk::evalVariableChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKVariableChunk& result)
{
    if (!m_destination) {
        context.raiseError(ZKExecError::ChunkContainerNotButtonOrField);
        return context.fail(ZKExecError::ChunkCantFindSubstring);
    }
    ZKTextSelection selection;
    if (!m_destination->evalContainer(context, result.container) ||
        !selection.evaluate(context, m_textTerms, {}, options))
        return context.fail(ZKExecError::ChunkCantFindSubstring);
    result.container.variable().clearOwnName();
    result.type = selection.finestType();
    // With no text terms the container's value is not even fetched, and the mark stays as the
    // caller passed it.
    if (selection.isEmpty())
        return true;

    const bool marked = selection.mark(context, result.container.fetch(context.caseSensitive()), options, result.mark);
    // The outcome is saved first so that the text is dropped on failure too. The positions and the
    // padding are all that a later put or delete needs.
    result.mark.text.reset();
    return marked || context.fail(ZKExecError::ChunkCantFindSubstring);
}

bool ZKChunk::evalObjectChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKObjectChunk& result)
{
    bool isLineLevel = false;
    return evalObjectChunk(context, options, result, isLineLevel);
}

bool ZKChunk::evalObjectChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKObjectChunk& result,
                              bool& isLineLevel)
{
    // Resolving the object can hand over text terms of its own. They are adopted into the
    // selection together with the terms of this chunk.
    Terms adopted;
    if (!resolveWithTextTerms(context, result, adopted))
        return context.fail(ZKExecError::ChunkCantFindObject);
    // A whole object is accepted without reading any text, so objects of every type pass here.
    // Whether the object can be written to is left to the caller, as in putIntoObject.
    if (!isTextSource() && adopted.empty()) {
        result.type = ZKChunkType::Undefined;
        result.mark = {.finish = kZKEndOfText};
        return true;
    }
    if (options.forProperty && !result.object->is(ZKObjectType::Field) && !result.object->is(ZKObjectType::Button))
        return context.fail(ZKExecError::ChunkContainerNotButtonOrField);

    // The numbers come before the text, because working them out may run a script that changes or deletes the object.
    const ZKObjectHandle handle(result.object);
    ZKTextSelection selection;
    if (!selection.evaluate(context, m_textTerms, adopted, options))
        return context.fail(ZKExecError::ChunkCantFindSubstring);
    // The handle was taken before the terms were evaluated. If the object has gone since,
    // result.object must not be used any more.
    if (!handle)
        return context.fail(ZKExecError::ChunkCantFindObject);
    isLineLevel = selection.isEmpty() ? isLineFunction(m_function) : selection.finestType() == ZKChunkType::Line;
    // A text function covers only part of its object. Calling it Character keeps isWholeObject
    // false even without text terms, so a put replaces the marked run and not the entire text.
    result.type = sourceIsTextFunction() ? ZKChunkType::Character : selection.finestType();

    // A put into lines of a field finds them by number, without the text.
    int32_t first = 0;
    int32_t last = 0;
    // isLinesByNumber must come before the marking, since it fills in first and last. If the field
    // cannot be marked this way, that is no error: control falls through to the general route,
    // which reads the text.
    if (options.fill && !options.includeDelimiter && !options.forProperty && !sourceIsTextFunction() &&
        selection.isLinesByNumber(first, last) &&
        ZKInterfaceMarkLinesOfField(context, result, first, last, result.mark))
        return true;
    const bool hasText = sourceIsTextFunction() && result.object->is(ZKObjectType::Field)
                             ? ZKInterfaceEvalTextOfFieldRange(context, result, m_function, result.mark)
                             : ZKInterfaceEvalTextOfContainer(context, result, result.mark);
    // The mark now spans the function's run or the full text, and narrow reduces it to the chunk.
    // It is not tried if the text could not be read.
    return (hasText && selection.narrow(context, options, result.mark)) ||
           context.fail(ZKExecError::ChunkCantFindSubstring);
}

bool ZKChunk::evalUrlChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKUrlChunk& result)
{
    if (!urlExpression())
        return context.fail(ZKExecError::ChunkBadChunk);
    if (!context.evalOperand(urlExpression(), ZKExecError::ChunkBadChunk, result.url))
        return false;
    result.type = smallestTextChunkType();
    // A URL without text terms is not fetched here, so putting into a whole URL writes without a
    // read. Before and After do their own fetch in ZKNetworkExecPutIntoUrl.
    if (!hasTextTerms())
        return true;

    ZKRef<ZKValueRef> contents;
    ZKURLGetContents(context, result.url, contents.out());
    ZKTextSelection selection;
    // ZKURLGetContents reports trouble only through the context, so that is tested before the
    // contents are used. Unlike a variable's mark, this one keeps its text, because the put
    // splices the value into it and sends back the whole.
    return (!context.hasFailed() && selection.evaluate(context, m_textTerms, {}, options) &&
            selection.mark(context, contents, options, result.mark)) ||
           context.fail(ZKExecError::ChunkCantFindSubstring);
}

bool ZKChunk::setExecValue(ZKExecutionContext& context, ZKPreposition preposition, ZKExecValue value, bool asUnicode)
{
    // The asUnicode flag matters only on the last route below; puts into variables and URLs take
    // the value without regard to it.
    if (!m_elements.empty())
        return context.fail(ZKExecError::ChunkDestinationNotContainer);
    if (m_destination)
        return putIntoVariable(context, preposition, std::move(value));
    if (m_url)
        return putIntoUrl(context, preposition, value);
    return putIntoObject(context, preposition, std::move(value), asUnicode);
}

bool ZKChunk::putIntoVariable(ZKExecutionContext& context, ZKPreposition preposition, ZKExecValue&& value)
{
    ZKVariableChunk chunk;
    if (evalVariableChunk(context, kForPut, chunk))
        ZKEngineExecPutIntoVariableChunk(context, std::move(value), preposition, chunk);
    return !context.hasFailed();
}

bool ZKChunk::putIntoUrl(ZKExecutionContext& context, ZKPreposition preposition, const ZKExecValue& value)
{
    ZKUrlChunk chunk;
    // The reference returned by copyValue is a temporary that lives until the call has ended,
    // which is long enough for the put.
    if (evalUrlChunk(context, kForPut, chunk))
        ZKNetworkExecPutIntoUrl(context, value.copyValue(), preposition, chunk);
    return !context.hasFailed();
}

bool ZKChunk::putIntoObject(ZKExecutionContext& context, ZKPreposition preposition, ZKExecValue&& value, bool asUnicode)
{
    ZKObjectChunk chunk;
    if (!evalObjectChunk(context, kForPut, chunk))
        return false;

    const ZKObjectType type = chunk.object->getType();
    if (asUnicode) {
        ZKRef<ZKDataRef> data;
        // The type is tested first, so the value is not converted for an object that cannot take
        // Unicode.
        if (type != ZKObjectType::Field || !context.convert(value, data))
            return context.fail(ZKExecError::ChunkCantStoreUnicodeToDestinationContainer);
        ZKInterfaceExecPutUnicodeIntoField(context, data, preposition, chunk);
    } else if (type == ZKObjectType::Field) {
        // This branch, and the type test above for Unicode, are what make the cast to ZKField in
        // ZKInterfaceExecPutIntoField valid.
        ZKRef<ZKStringRef> text;
        if (!context.convert(value, text))
            return context.fail(ZKExecError::ChunkCantStoreToDestinationContainer);
        ZKInterfaceExecPutIntoField(context, text, preposition, chunk);
    } else if (ZKObjectTypeHoldsText(type)) {
        // The value is passed on unconverted. It becomes text only if it has to be spliced into
        // existing text.
        ZKInterfaceExecPutIntoObject(context, std::move(value), preposition, chunk);
    } else {
        context.raiseError(ZKExecError::ChunkDestinationNotContainer);
    }
    return !context.hasFailed();
}
