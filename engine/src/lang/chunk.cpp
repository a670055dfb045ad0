// Reading and counting what a chunk names.

#include "lang/chunk.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "lang/factories.h"
#include "lang/object_references.h"
#include "lang/property_code.h"
#include "lang/text_selection.h"
#include "lang/url_containers.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

namespace {

uint32_t countInGroup(ZKGroup& group, ZKObjectType type)
{
    uint32_t count = 0;
    group.count(type, nullptr, count);
    return group.matchesType(type) ? count - 1 : count;
}

uint32_t countMarkedCards(ZKObject& container)
{
    ZKStack& stack = *container.getStack();
    stack.setMarkedFilter();
    const uint32_t count = container.is(ZKObjectType::Group)
                               ? countInGroup(static_cast<ZKGroup&>(container), ZKObjectType::Card)
                               : stack.countChildren(ZKObjectType::Card);
    stack.clearMarkedFilter();
    return count;
}

uint32_t countChildren(ZKObject& container, ZKObjectType type, ZKObjectType part)
{
    if (type == ZKObjectType::MarkedCard)
        return countMarkedCards(container);
    switch (container.getType()) {
    case ZKObjectType::Group:
        return countInGroup(static_cast<ZKGroup&>(container), type);
    case ZKObjectType::Card:
        return static_cast<ZKCard&>(container).countControls(type, part);
    case ZKObjectType::Stack: {
        auto& stack = static_cast<ZKStack&>(container);
        return part == ZKObjectType::Undefined ? stack.countChildren(type)
                                               : stack.ensureCard()->countControls(type, part);
    }
    default:
        return 0;
    }
}

constexpr bool isKindOfCharacter(ZKChunkType type)
{
    return type >= ZKChunkType::Character && type <= ZKChunkType::Codeunit;
}

// Each character, code point, code unit and byte of a native text is one of its units, so its length counts them.
bool countsByLength(ZKChunkType type, const ZKExecValue& value)
{
    return (isKindOfCharacter(type) || type == ZKChunkType::Byte) && value.is(ZKExecValueType::String) &&
           ZKStringIsNative(value.string());
}

// The length of the name of an index, which is spelled only when its text is asked for.
std::optional<uint32_t> spelledIndexLength(const ZKExecValue& value)
{
    // Each power of ten up to the magnitude adds a digit, which a comparison tells sooner than a division.
    constexpr uint32_t kPowersOfTen[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    int32_t index = 0;
    if (!value.is(ZKExecValueType::Name) || !ZKNameGetIndex(value.name(), index))
        return std::nullopt;
    const uint32_t magnitude = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
    uint32_t length = index < 0 ? 2 : 1;
    for (const uint32_t power : kPowersOfTen) {
        if (magnitude < power)
            break;
        ++length;
    }
    return length;
}

// The characters of native text, or of the name of an index, which need nothing but the value to count. Null for
// any other value or chunk type.
std::optional<uint32_t> charactersAtHand(ZKChunkType type, const ZKExecValue& value)
{
    if (countsByLength(type, value))
        return ZKStringGetLength(value.string());
    return isKindOfCharacter(type) ? spelledIndexLength(value) : std::nullopt;
}

// A held value as it is, even if it is mutable; anything else as its text, which `storage` keeps. Null on failure.
ZKValueRef lendValue(ZKExecutionContext& context, const ZKExecValue& value, ZKRef<ZKStringRef>& storage)
{
    if (value.holdsValue())
        return value.value();
    return context.check(context.convert(value, storage)) ? storage.get() : nullptr;
}

} // namespace

ZKChunk::ZKChunk(ZKChunkUse use)
    : m_sourceKind(use == ZKChunkUse::Destination ? Source::DestinationWanted : Source::None)
{}

ZKChunk::~ZKChunk() = default;

ZKVariableReference* ZKChunk::getRootVariableReference()
{
    if (m_destination)
        return m_destination.get();
    return m_source ? m_source->getRootVariableReference() : nullptr;
}

ZKChunkType ZKChunk::smallestTextChunkType() const
{
    return m_textTerms.empty() ? ZKChunkType::Undefined : m_textTerms.back().type;
}

bool ZKChunk::hasContainerTerms() const
{
    return m_card || m_background || !m_stacks.empty() || !m_groups.empty() || !m_controls.empty();
}

ZKExpression* ZKChunk::valueSource() const
{
    if (m_destination)
        return m_destination.get();
    return m_source && m_sourceKind != Source::Owner && !hasObjectTerms() ? m_source.get() : nullptr;
}

void ZKChunk::eval(ZKExecutionContext& context, ZKExecValue& result)
{
    if (!hasTextTerms()) {
        ZKExecValue storage;
        if (const ZKExecValue* value = evalContainerValue(context, storage))
            result = value->isNone() ? ZKExecValue(kZKEmptyString) : *value;
        return;
    }
    ZKMarkedText mark;
    ZKChunkType finest;
    if (markText(context, mark, finest))
        copyMarked(context, mark, finest, result);
}

bool ZKChunk::markText(ZKExecutionContext& context, ZKMarkedText& mark, ZKChunkType& finest)
{
    ZKExecValue storage;
    const ZKExecValue* value = evalContainerValue(context, storage);
    if (!value)
        return false;
    ZKTextSelection selection;
    ZKRef<ZKStringRef> converted;
    const ZKValueRef text = lendValue(context, *value, converted);
    if (!text || !selection.evaluate(context, m_textTerms) || !selection.mark(context, text, {}, mark))
        return false;
    finest = selection.finestType();
    return true;
}

bool ZKChunk::copyMarked(ZKExecutionContext& context, const ZKMarkedText& mark, ZKChunkType finest, ZKExecValue& result)
{
    if (finest == ZKChunkType::Byte)
        result.set(ZKStringsCopyMarkedBytes(mark));
    else
        result.set(ZKStringsCopyMarkedText(mark));
    return context.check(!result.isNone());
}

const ZKExecValue* ZKChunk::evalContainerValue(ZKExecutionContext& context, ZKExecValue& storage)
{
    bool succeeded;
    if (!m_elements.empty()) {
        succeeded = context.fail(ZKExecError::ChunkSourceNotContainer);
    } else if (ZKExpression* source = valueSource()) {
        // The text terms are evaluated afterwards, and must not be able to change what was borrowed.
        if (const ZKExecValue* value = m_textTermsArePure ? source->borrow(context) : nullptr)
            return value;
        succeeded = context.evalOperand(source,
                                        m_destination ? ZKExecError::ChunkCantGetValueOfDestinationContainer
                                                      : ZKExecError::ChunkCantGetSourceString,
                                        storage);
    } else if (m_sourceKind == Source::Owner && !hasObjectTerms()) {
        succeeded = evalOwner(context, storage);
    } else if (m_url && !hasContainerTerms()) {
        succeeded = evalUrl(context, storage);
    } else {
        succeeded = evalObjectText(context, storage);
    }
    return succeeded ? &storage : nullptr;
}

bool ZKChunk::evalOwner(ZKExecutionContext& context, ZKExecValue& result)
{
    ZKObjectReference owned;
    return static_cast<ZKChunk&>(*m_source).getObject(context, ZKExecError::ChunkBadObject, owned) &&
           context.check(owned.object->getProperty(context, owned.part, ZKPropertyCode::Owner, nullptr,
                                                   ZKPropertyForm::Plain, result));
}

bool ZKChunk::evalUrl(ZKExecutionContext& context, ZKExecValue& result)
{
    ZKRef<ZKStringRef> url;
    if (!urlExpression())
        return context.fail(ZKExecError::ChunkCantGetValueOfDestinationContainer);
    if (!context.evalOperand(urlExpression(), ZKExecError::ChunkCantGetValueOfDestinationContainer, url))
        return false;
    ZKRef<ZKValueRef> contents;
    ZKURLGetContents(context, url, contents.out());
    result.set(std::move(contents));
    return !context.hasFailed();
}

bool ZKChunk::evalObjectText(ZKExecutionContext& context, ZKExecValue& result)
{
    ZKObjectReference container;
    if (!getObject(context, ZKExecError::ChunkCantFindObject, container))
        return false;

    if (sourceIsTextFunction()) {
        // Every function that names text of a field has a node.
        const ZKExpressionPtr function = ZKNewFunction(m_function);
        if (!function)
            return context.fail(ZKExecError::ChunkCantFindObject);
        function->eval(context, result);
        return !context.hasFailed();
    }
    ZKMarkedText mark;
    if (!ZKInterfaceEvalTextOfContainer(context, container, mark))
        return false;
    result.set(std::move(mark.text));
    return true;
}

bool ZKChunk::count(ZKExecutionContext& context, ZKChunkType type, ZKChunkType part, uint32_t& result)
{
    if (type < ZKChunkType::Line)
        return countObjects(context, type, part, result);
    return countText(context, type, result) || context.fail(ZKExecError::ChunkBadChunk);
}

bool ZKChunk::countText(ZKExecutionContext& context, ZKChunkType type, uint32_t& result)
{
    if (hasTextTerms() && isKindOfCharacter(type))
        return countCharactersOfMarkedText(context, type, result);
    // The characters of a variable, the commonest count, are counted where its value lies. Borrowing evaluates
    // nothing, so that the general way may borrow again what this does not count.
    ZKExpression* source = !hasTextTerms() && m_elements.empty() ? valueSource() : nullptr;
    if (const ZKExecValue* value = source ? source->borrow(context) : nullptr) {
        if (const std::optional<uint32_t> count = charactersAtHand(type, *value)) {
            result = *count;
            return true;
        }
    }
    ZKExecValue storage;
    const ZKExecValue* value = hasTextTerms() ? borrowOrEval(context, storage) : evalContainerValue(context, storage);
    return value && countValue(context, type, *value, result);
}

// Where each character of the text is one code unit, the run is counted where it lies rather than copied.
bool ZKChunk::countCharactersOfMarkedText(ZKExecutionContext& context, ZKChunkType type, uint32_t& result)
{
    ZKMarkedText mark;
    ZKChunkType finest;
    if (!markText(context, mark, finest))
        return false;
    if (finest != ZKChunkType::Byte) {
        if (const std::optional<uint32_t> count = ZKStringsCountMarkedCharacters(type, mark)) {
            result = *count;
            return true;
        }
    }
    ZKExecValue value;
    return copyMarked(context, mark, finest, value) && countValue(context, type, value, result);
}

bool ZKChunk::countValue(ZKExecutionContext& context, ZKChunkType type, const ZKExecValue& value, uint32_t& result)
{
    if (countsByLength(type, value)) {
        result = ZKStringGetLength(value.string());
        return true;
    }
    if (type == ZKChunkType::Element) {
        result = value.is(ZKExecValueType::Array) ? ZKArrayGetCount(value.array()) : 0;
        return true;
    }
    if (value.is(ZKExecValueType::Data) && type >= ZKChunkType::Character) {
        result = ZKDataGetLength(value.data());
        return true;
    }
    if (const std::optional<uint32_t> length = isKindOfCharacter(type) ? spelledIndexLength(value) : std::nullopt) {
        result = *length;
        return true;
    }

    ZKRef<ZKStringRef> text;
    if (value.is(ZKExecValueType::String))
        text.assign(value.string());
    else if (!context.convert(value, text))
        return false;
    if (type != ZKChunkType::Byte || ZKStringIsNative(text)) {
        result = ZKStringsCountChunks(context, type, text);
        return true;
    }

    ZKRef<ZKDataRef> data;
    if (!context.convertToData(text, data))
        return false;
    result = ZKDataGetLength(data);
    return true;
}

bool ZKChunk::countObjects(ZKExecutionContext& context, ZKChunkType type, ZKChunkType part, uint32_t& result)
{
    // What a chunk without a stack cannot find is counted in the default stack, as though it had not been named.
    // An expression that failed is an error all the same.
    const ZKErrorList errorsBefore = gZKExecErrors.saved();
    ZKObjectReference container;
    const ZKChunkResolution resolution = resolveObjectTellingWhy(context, container);
    if (context.hasFailed()) {
        if (!m_stacks.empty() || resolution == ZKChunkResolution::ExpressionFailed)
            return false;
        gZKExecErrors = errorsBefore.saved();
        context.setStatus(ZKExecStatus::Normal);
        container = {};
    }
    if (!container.object && !ZKInterfaceEvalDefaultStackAsObject(context, container))
        return false;
    result = countChildren(*container.object, static_cast<ZKObjectType>(type), static_cast<ZKObjectType>(part));
    return true;
}
