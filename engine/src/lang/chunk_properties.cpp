// The properties of what a chunk names.

#include "foundation/proper_list.h"
#include "lang/chunk.h"
#include "lang/property_code.h"
#include "lang/property_entry.h"
#include "object/object.h"
#include "support/error_list.h"
#include "support/value_queries.h"

namespace {

// Reports the place of the chunk in the script rather than that of the statement being run.
bool failAt(ZKExecutionContext& context, const ZKSyntaxNode& node, ZKExecError error)
{
    gZKExecErrors.addWithoutText(error, node.line(), node.column());
    return context.fail();
}

// An empty key counts as none. The search for a row and the target passed to it both go through
// here, so they agree on whether there is a key.
ZKNameRef keyIfAny(ZKNameRef key)
{
    return key && !ZKNameIsEmpty(key) ? key : nullptr;
}

// A property that the chunk's own level lacks is looked for at the other.
const ZKPropertyEntry* findRangeRow(const ZKObject& object, ZKPropertyRequest request, bool isLineLevel)
{
    // The request is a copy, so its chunk type can be changed for each try. The first row found
    // wins, even if it turns out to have no getter or setter.
    for (const bool ofParagraphs : {isLineLevel, !isLineLevel}) {
        request.chunkType = ofParagraphs ? ZKPropertyChunkType::Paragraph : ZKPropertyChunkType::Character;
        if (const ZKPropertyEntry* row = object.getPropertyTable()->find(request))
            return row;
    }
    return nullptr;
}

// Reads the mark at the moment of the call, so any padding must be done before.
ZKPropertyTarget targetOf(const ZKObjectChunk& chunk, ZKNameRef key)
{
    return {chunk.object,
            chunk.part,
            keyIfAny(key),
            {static_cast<int32_t>(chunk.mark.start), static_cast<int32_t>(chunk.mark.finish)}};
}

// Gives a field the lines or items that it lacks, and moves the mark behind them.
bool ZKFieldChunkPadAndGetRange(ZKExecutionContext& context, ZKObjectChunk& chunk)
{
    if (!chunk.mark.padding)
        return true;
    if (chunk.object->is(ZKObjectType::Field))
        ZKInterfaceExecPutIntoField(context, kZKEmptyString, ZKPreposition::Into, chunk);
    // The mark ends up empty, right behind the padding. A start of 10 and a padding of 2
    // characters give 12. Without this the property would be set on the padding.
    chunk.mark.setRange({chunk.mark.start + ZKStringGetLength(chunk.mark.padding), 0});
    // The call that puts the text returns nothing used here, so a failure is seen only in the
    // context.
    return !context.hasFailed();
}

// An array stands for its elements, which must be numbered from 1.
bool appendKeys(const ZKExecutionContext& context, const ZKExecValue& value, ZKProperListRef path)
{
    // An array with 3 elements adds the keys stored at 1, 2 and 3, in that order, and an empty one
    // adds none. A gap in the numbers fails, and the keys added before it stay in the path.
    if (!value.is(ZKExecValueType::Array)) {
        ZKRef<ZKStringRef> key;
        return context.convert(value, key) && ZKProperListPushElementOntoBack(path, key);
    }
    const auto count = static_cast<int32_t>(ZKArrayGetCount(value.array()));
    for (int32_t index = 1; index <= count; ++index) {
        ZKValueRef key = nullptr;
        if (!ZKArrayFetchValueAtIndex(value.array(), index, key) || !ZKProperListPushElementOntoBack(path, key))
            return false;
    }
    return true;
}

} // namespace

// A chunk that covers the whole object asks the object itself. For a run of text, the row for that
// range is looked up and its getter is called.
bool ZKChunk::getProperty(ZKExecutionContext& context, ZKPropertyCode code, ZKNameRef key, bool effective,
                          ZKExecValue& value)
{
    ZKObjectChunk chunk;
    bool isLineLevel = false;
    if (!evalObjectChunk(context, {.forProperty = true}, chunk, isLineLevel))
        return false;
    if (chunk.isWholeObject())
        return context.check(
            chunk.object->getProperty(context, chunk.part, code, key, ZKPropertyFormOf(effective), value));

    const ZKPropertyEntry* row = findRangeRow(*chunk.object, {code, effective, keyIfAny(key) != nullptr}, isLineLevel);
    if (!row || !row->getter)
        return failAt(context, *this, ZKExecError::ObjectObjectDoesNotHaveThisProperty);
    return ZKExecFetchProperty(context, *row, targetOf(chunk, key), value);
}

// Unlike reading, this asks for the mark to be filled, so that a line the field does not have yet
// can be given a property.
bool ZKChunk::setProperty(ZKExecutionContext& context, ZKPropertyCode code, ZKNameRef key, bool effective,
                          ZKExecValue& value)
{
    ZKObjectChunk chunk;
    bool isLineLevel = false;
    if (!evalObjectChunk(context, {.fill = true, .forProperty = true}, chunk, isLineLevel))
        return false;

    // Setting a property may run scripts that delete the object. The handle shows that afterwards,
    // where the bare pointer in the chunk would dangle.
    const ZKObjectHandle object(chunk.object);
    if (chunk.isWholeObject()) {
        if (!object->setProperty(context, chunk.part, code, key, ZKPropertyFormOf(effective), value))
            return context.fail();
    } else {
        const ZKPropertyEntry* row =
            findRangeRow(*chunk.object, {code, effective, keyIfAny(key) != nullptr}, isLineLevel);
        // Checked before the padding is put in, so a property that cannot be set leaves the
        // field's text as it was.
        if (!row || !row->setter)
            return failAt(context, *this, ZKExecError::ObjectCantSetThisProperty);
        // The order matters: targetOf must see the mark that the padding has moved.
        if (!ZKFieldChunkPadAndGetRange(context, chunk) ||
            !ZKExecStoreProperty(context, *row, targetOf(chunk, key), value))
            return false;
    }
    // Choosing another custom property set does not count as a change that listeners are told of.
    if (object && code != ZKPropertyCode::CustomPropertySet)
        object->markForListeners();
    return true;
}

bool ZKChunk::getCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef name, ZKExecValue& value)
{
    ZKObject* object = nullptr;
    ZKRef<ZKProperListRef> path;
    if (!getObjectForProperty(context, object, path))
        return false;
    // Only a null name means the object's current set. An empty name is passed on as it is.
    const ZKRef<ZKNameRef> set = ZKRetain(setName ? setName : object->getCurrentCustomPropertySetName());
    return context.check(object->getCustomProperty(context, set, name, path, value));
}

bool ZKChunk::setCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef name, ZKExecValue& value)
{
    ZKObject* object = nullptr;
    ZKRef<ZKProperListRef> path;
    if (!getObjectForProperty(context, object, path))
        return false;
    // Taken before the call, since the object may be gone after it.
    const ZKObjectHandle handle(object);
    const ZKRef<ZKNameRef> set = ZKRetain(setName ? setName : object->getCurrentCustomPropertySetName());
    if (!object->setCustomProperty(context, set, name, path, value))
        return context.fail();
    if (handle)
        handle->markForListeners();
    return true;
}

// Custom properties belong to whole objects. Text terms are refused whether they are written in
// the chunk or come from a value: with `word 1 of field 2` in x, a custom property of x fails.
// Without elements the path stays null.
bool ZKChunk::getObjectForProperty(ZKExecutionContext& context, ZKObject*& object, ZKRef<ZKProperListRef>& path)
{
    ZKObjectReference found;
    Terms adopted;
    if (!resolveWithTextTerms(context, found, adopted))
        return failAt(context, *this, ZKExecError::ChunkCantFindObject);
    if (isTextSource() || !adopted.empty())
        return failAt(context, *this, ZKExecError::ChunkCantSetProperty);
    object = found.object;
    if (m_elements.empty())
        return true;

    // Evaluating the keys may run a script that deletes the object, so it is checked again before
    // the caller gets to use it.
    const ZKObjectHandle handle(object);
    return evalElementPath(context, path) && (handle || failAt(context, *this, ZKExecError::ChunkCantFindObject));
}

// The elements are stored outermost first, so `element 2 of element 1` gives the path 1, 2. An
// element without an expression, such as `last element`, cannot be a key and fails.
bool ZKChunk::evalElementPath(ZKExecutionContext& context, ZKRef<ZKProperListRef>& path)
{
    if (!ZKProperListCreateMutable(path.out()))
        return context.fail();
    for (const ZKChunkReference& element : m_elements) {
        if (!element.start)
            return context.fail(ZKExecError::ChunkBadChunk);
        ZKExecValue key;
        if (!context.evalOperand(element.start, ZKExecError::ChunkBadChunk, key) ||
            !context.check(appendKeys(context, key, path)))
            return false;
    }
    return true;
}
