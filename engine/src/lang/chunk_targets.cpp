// What a chunk expression hands to the execution library: an object, or a run of text in a variable, an object or a
// URL.
#include "lang/chunk_targets.h"

#include "controls/field/field.h"
#include "foundation/data.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/url_containers.h"
#include "support/exec_errors.h"

namespace {

// The preposition is Into, Before or After.
constexpr ZKPutMode ZKPutModeFromPreposition(ZKPreposition preposition)
{
    // An Undefined preposition would come out as Into, since only After and Before are told apart.
    if (preposition == ZKPreposition::After)
        return ZKPutMode::After;
    return preposition == ZKPreposition::Before ? ZKPutMode::Before : ZKPutMode::Into;
}

// What a put replaces: the marked run, or nothing at one of its ends.
ZKRange rangeToReplace(const ZKMarkedText& mark, ZKPreposition preposition)
{
    // Before and After give a range of no length, so nothing is removed. With a mark from 3 to 5,
    // Before yields offset 3 and After yields offset 5, both of length 0, while Into takes the
    // whole marked run.
    if (preposition == ZKPreposition::Before)
        return {mark.start, 0};
    return preposition == ZKPreposition::After ? ZKRange{mark.finish, 0} : mark.range();
}

// Puts the delimiters that the text lacks in front of the value.
bool addPadding(ZKExecutionContext& context, const ZKMarkedText& mark, ZKExecValue& value)
{
    // Without padding the value is not converted, so data or a number reaches the caller in its
    // own form.
    if (!mark.padding)
        return true;
    ZKRef<ZKStringRef> text, padded;
    // The padding goes in front even for After, because it stands for delimiters missing before
    // the chunk: padding ",," and value "x" make ",,x". The value is only overwritten once this
    // has worked.
    if (!context.convert(value, text) || !ZKStringCreateWithStrings(padded.out(), mark.padding, text))
        return context.fail();
    value.set(std::move(padded));
    return true;
}

// Makes the value the whole of the mark's text, with the put done to it.
bool splice(ZKExecutionContext& context, const ZKMarkedText& mark, ZKPreposition preposition, ZKExecValue& value)
{
    ZKRef<ZKStringRef> whole;
    ZKRef<ZKStringRef> text;
    // The order matters: the padding has to be part of the value before the value is read as text,
    // and the edit is made on a mutable string, not on the mark's own text. With the text "a,b,c"
    // and a mark from 2 to 3, putting "x" gives "a,x,c" for Into and "a,bx,c" for After.
    if (!addPadding(context, mark, value) || !context.convert(value, text) ||
        !context.convertToMutableString(mark.text, whole) ||
        !ZKStringReplace(whole, rangeToReplace(mark, preposition), text) || !whole.transform(ZKStringCopyAndRelease))
        return context.fail();
    value.set(std::move(whole));
    return true;
}

bool isText(ZKValueRef value)
{
    return ZKValueIs<ZKStringRef>(value) || ZKValueIs<ZKNameRef>(value);
}

// As text if both are text, and otherwise byte by byte. Null on failure.
ZKRef<ZKValueRef> concatenate(const ZKExecutionContext& context, ZKValueRef first, ZKValueRef second)
{
    // One operand that is not text is enough to make the whole result data, so binary contents are
    // not passed through a text conversion.
    if (isText(first) && isText(second)) {
        ZKRef<ZKStringRef> head, tail, text;
        // If a conversion fails, the result stays null. No error is raised for that here; the
        // caller has to test for it.
        if (context.convertToString(first, head) && context.convertToString(second, tail))
            ZKStringCreateWithStrings(text.out(), head, tail);
        return text;
    }
    ZKRef<ZKDataRef> head, tail, data;
    if (context.convertToData(first, head) && context.convertToData(second, tail))
        ZKDataCreateWithData(data.out(), head, tail);
    return data;
}

} // namespace

void ZKEngineExecPutIntoVariableChunk(ZKExecutionContext& context, ZKExecValue value, ZKPreposition preposition,
                                      const ZKVariableChunk& chunk)
{
    // For a whole container the mark is ignored and the value goes in unconverted, with the
    // preposition as a put mode. For a chunk the preposition has already become a range, so the
    // container only replaces. When addPadding fails it has reported the error itself, and nothing
    // is written.
    if (chunk.type == ZKChunkType::Undefined)
        context.check(chunk.container.setExecValue(context, std::move(value), ZKPutModeFromPreposition(preposition)));
    else if (addPadding(context, chunk.mark, value))
        context.check(chunk.container.replaceRange(context, value.box(), rangeToReplace(chunk.mark, preposition)));
}

void ZKEngineExecDeleteVariableChunks(ZKExecutionContext& context, std::span<const ZKVariableChunk> chunks)
{
    // Each range is used as it was marked, with no shift for deletions made earlier in the loop.
    // Chunks of the same variable therefore have to come in an order where one deletion does not
    // move the next, such as last first. A failure ends the loop, and what was deleted before it
    // stays deleted.
    for (const ZKVariableChunk& chunk : chunks) {
        if (!context.check(chunk.container.deleteRange(context, chunk.mark.range())))
            return;
    }
}

void ZKInterfaceExecPutIntoField(ZKExecutionContext& context, ZKStringRef text, ZKPreposition preposition,
                                 const ZKObjectChunk& chunk)
{
    // Only Into on a whole field can set the property outright. Before and After on a whole field
    // go on to the range code below, where the mark from 0 to kZKEndOfText gives an empty range at
    // one end.
    if (chunk.isWholeObject() && preposition == ZKPreposition::Into) {
        chunk.object->setPropertyFrom<ZKStringRef>(context, chunk.part, ZKPropertyCode::Text, ZKPropertyForm::Plain,
                                                   text);
        return;
    }
    ZKExecValue value(text);
    if (!addPadding(context, chunk.mark, value))
        return;
    const ZKRange range = rangeToReplace(chunk.mark, preposition);
    // The cast is unchecked, so callers must have made sure that the object is a field.
    // setRangeText takes a start and an end, not a length. The value is sure to be a string here,
    // as it began as one and addPadding only sets strings.
    if (!static_cast<ZKField*>(chunk.object)->setRangeText(chunk.part, range.offset, range.end(), value.string()))
        context.raiseError(ZKExecError::ChunkCantStoreToDestinationContainer);
}

void ZKInterfaceExecPutUnicodeIntoField(ZKExecutionContext& context, ZKDataRef data, ZKPreposition preposition,
                                        const ZKObjectChunk& chunk)
{
    // A whole field takes the bytes as they are through its own property. In the other cases the
    // data is decoded first, so that padding and ranges are dealt with in
    // ZKInterfaceExecPutIntoField alone.
    if (chunk.isWholeObject() && preposition == ZKPreposition::Into) {
        chunk.object->setPropertyFrom<ZKDataRef>(context, chunk.part, ZKPropertyCode::UnicodeText,
                                                 ZKPropertyForm::Plain, data);
        return;
    }
    ZKRef<ZKStringRef> text;
    if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, text.out())))
        ZKInterfaceExecPutIntoField(context, text, preposition, chunk);
}

void ZKInterfaceExecPutIntoObject(ZKExecutionContext& context, ZKExecValue value, ZKPreposition preposition,
                                  const ZKObjectChunk& chunk)
{
    // The property can only be set as a whole, so a put that keeps some of the old text has to
    // build the complete new text first. Into on a whole object keeps nothing and skips this.
    if (!chunk.isWholeObject() || preposition != ZKPreposition::Into) {
        ZKMarkedText mark = chunk.mark;
        // The text is missing for a whole object, and for a chunk whose text was dropped by
        // ZKInterfaceExecDeleteObjectChunks. It is then read from the object now, into a local
        // copy of the mark, as the chunk is const.
        if (!mark.text && !chunk.object->getPropertyAs<ZKValueRef>(context, chunk.part, ZKPropertyCode::Text,
                                                                   ZKPropertyForm::Plain, mark.text.out()))
            return;
        if (!splice(context, mark, preposition, value))
            return;
    }
    context.check(
        chunk.object->setProperty(context, chunk.part, ZKPropertyCode::Text, nullptr, ZKPropertyForm::Plain, value));
}

void ZKInterfaceExecDeleteObjectChunks(ZKExecutionContext& context, std::span<const ZKObjectChunk> chunks)
{
    // Each chunk is copied, because the list is const and the mark's text may be dropped below.
    for (ZKObjectChunk chunk : chunks) {
        if (chunk.object->is(ZKObjectType::Field)) {
            ZKInterfaceExecPutIntoField(context, kZKEmptyString, ZKPreposition::Into, chunk);
        } else if (chunk.object->is(ZKObjectType::Button)) {
            // An earlier chunk of the list may have changed the text since it was marked.
            chunk.mark.text.reset();
            // With no text in the mark, the put reads the button's present text. The start and
            // finish are still those of the original marking.
            ZKInterfaceExecPutIntoObject(context, ZKExecValue(kZKEmptyString), ZKPreposition::Into, chunk);
        }
        // The puts return nothing, so a failure shows only in the context.
        if (context.hasFailed())
            return;
    }
}

void ZKNetworkExecPutIntoUrl(ZKExecutionContext& context, ZKValueRef value, ZKPreposition preposition,
                             const ZKUrlChunk& chunk)
{
    ZKExecValue contents(value);
    if (chunk.type != ZKChunkType::Undefined) {
        // The mark already carries the contents that were fetched when the chunk was evaluated, so
        // there is no second fetch. The returned flag can be dropped, because a failed splice is
        // recorded in the context and stops the write below.
        splice(context, chunk.mark, preposition, contents);
    } else if (preposition != ZKPreposition::Into) {
        ZKRef<ZKValueRef> current;
        ZKURLGetContents(context, chunk.url, current.out());
        if (context.hasFailed())
            return;
        // The operands are in the order of the finished contents: After keeps the current contents
        // in front, Before puts the value there.
        contents.set(preposition == ZKPreposition::After ? concatenate(context, current, value)
                                                         : concatenate(context, value, current));
        context.check(!contents.isNone());
    }
    if (context.hasFailed())
        return;
    // Clearing comes after any fetch and right before the write, so whatever the result holds
    // afterwards does not date from before the put.
    context.clearTheResult();
    ZKURLPutContents(context, chunk.url, contents.box());
}
