// The properties that say which object this is and what it does: id, name, layer, script and behaviour.
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "object/parent_script.h"
#include "object/script_access.h"
#include "stack/card.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"

namespace {

bool isIdTaken(ZKStack& stack, uint32_t id)
{
    return stack.findObjectById(ZKObjectType::AnyControl, id, ZKGroupDepth::Nested) || stack.findCardByIdInList(id);
}

void followIdChange(ZKStack& stack, const ZKObject& object, uint32_t oldId)
{
    if (object.is(ZKObjectType::Card)) {
        for (ZKControl* control : stack.controls())
            control->changeCardDataId(oldId, object.id());
    } else if (object.isControl() && !object.owner()->isControl()) {
        for (ZKCard* card : stack.cards())
            card->changeReferenceId(oldId, object.id());
    }
}

ZKCard* cardOfPart(ZKExecutionContext& context, const ZKObject& object, uint32_t part)
{
    ZKCard* card = object.getCard(part);
    if (!card)
        context.raiseError(ZKExecError::ChunkCantFindCard);
    return card;
}

bool ensureScriptIsReadable(ZKExecutionContext& context, const ZKObject& object)
{
    ZKStack* stack = object.getStack();
    return !stack || stack->isScriptReadable() || context.fail(ZKExecError::StackStackPasswordProtected);
}

ZKRef<ZKStringRef> withFinalLineEnd(ZKStringRef text)
{
    ZKRef<ZKStringRef> script = ZKRetain(text);
    if (ZKStringGetCharAtIndex(text, ZKStringGetLength(text) - 1) != '\n')
        ZKStringCreateWithStrings(script.out(), text, ZKSTR("\n"));
    return script;
}

ZKObject* resolveReference(ZKExecutionContext& context, ZKStringRef text)
{
    ZKChunk chunk;
    ZKScriptPoint point(context, text);
    if (ZKScopedErrorLock quiet; !chunk.parse(point, ZKThePrefix::Absent) || !point.atLineEnd())
        return nullptr;
    ZKObjectReference reference;
    return chunk.getObject(context, reference, ZKChunkSources::Ignored) ? reference.object : nullptr;
}

bool leadsTo(const ZKObject& behavior, const ZKObject& object)
{
    for (auto* use = behavior.getParentScriptUse(); use; use = use->getInherited()) {
        if (use->behavior() == &object)
            return true;
    }
    return &behavior == &object;
}

} // namespace

void ZKObject::getId(ZKExecutionContext&, uint32_t& id)
{
    id = m_id;
}

void ZKObject::setId(ZKExecutionContext& context, uint32_t id)
{
    if (id == 0 || id == m_id || !m_owner)
        return;
    ZKStack& stack = *getStack();
    if (stack.isEditingGroup())
        return context.raiseError(ZKExecError::ObjectCannotChangeIdWhileInGroupEdit);
    if (id > stack.id())
        stack.storeId(id);
    else if (isIdTaken(stack, id))
        return context.raiseErrorWithUnsigned(ZKExecError::ImageIdAlreadyInUseByAnotherObject, id);

    stack.uncacheObjectId(this);
    uint32_t oldId = std::exchange(m_id, id);
    followIdChange(stack, *this, oldId);
    sendMessageWithIntegers(kZKNameIdChanged, {oldId, id});
}

void ZKObject::rename(ZKExecutionContext& context, ZKStringRef text)
{
    ZKRef<ZKStringRef> oneLine;
    if (!context.check(ZKStringMutableCopy(text, oneLine.out()) &&
                       ZKStringFindAndReplaceChar(oneLine, '\n', '_', kZKStringOptionCompareExact)))
        return;

    ZKRef<ZKNameRef> newName = ZKNameFromString(oneLine);
    ZKRef<ZKNameRef> oldName = std::exchange(m_name, newName);
    redrawIfControl();
    if (oldName.get() != newName.get())
        sendMessageWithArguments(kZKNameNameChanged, {oldName.get(), newName.get()});
}

void ZKObject::getAltId(ZKExecutionContext&, uint32_t& id)
{
    id = m_altId;
}

void ZKObject::setAltId(ZKExecutionContext&, uint32_t id)
{
    m_altId = static_cast<uint16_t>(id);
}

void ZKObject::getLayer(ZKExecutionContext& context, uint32_t part, ZKLayerNumber& value)
{
    uint32_t layer = 0;
    if (ZKCard* card = m_owner && isControl() ? cardOfPart(context, *this, part) : nullptr)
        card->countControls(ZKObjectType::AnyControl, ZKObjectType::Undefined, this, layer, ZKUndefinedPart::MeansBoth);
    value.layer = static_cast<int32_t>(layer);
}

void ZKObject::setLayer(ZKExecutionContext& context, uint32_t part, const ZKLayerNumber& value)
{
    ZKCard* card = m_owner && isControl() ? getCard(part) : nullptr;
    if (!card || !card->relayerControl(static_cast<ZKControl*>(this), std::max(value.layer, 1)))
        context.raiseError(ZKExecError::ObjectCantSetLayer);
}

void ZKObject::getNumber(ZKExecutionContext& context, uint32_t part, uint32_t& number)
{
    number = 0;
    if (!m_owner)
        return;
    if (!isControl()) {
        number = getStack()->countChildren(getType(), this);
        return;
    }

    // With HyperCard addressing a control counts among the controls of its own part only.
    ZKObjectType among = ZKObjectType::Undefined;
    if (getStack()->usesHyperCardAddressing())
        among = ZKCard::partOf(static_cast<const ZKControl&>(*this));
    if (ZKCard* card = cardOfPart(context, *this, part))
        card->countControls(getType(), among, this, number, ZKUndefinedPart::MeansBoth);
}

void ZKObject::getScript(ZKExecutionContext& context, ZKStringRef& script)
{
    if (!ensureScriptIsReadable(context, *this))
        return;
    ZKScriptAccess access(*this);
    script = m_script.retained();
}

void ZKObject::setScript(ZKExecutionContext& context, ZKStringRef text)
{
    if (!ensureScriptIsReadable(context, *this))
        return;
    if (isRunningHandler())
        return context.raiseError(ZKExecError::ObjectCantSetScriptWhileItExecuting);

    m_handledMessages = 0;
    m_isScriptScrambled = false;
    if (ZKStringIsEmpty(text)) {
        setScriptText(kZKEmptyString);
        dropHandlers();
        return ZKParentScriptClearVariables(*this);
    }

    // A script that does not parse is stored all the same; the result says what is wrong with it.
    setScriptText(withFinalLineEnd(text));
    gZKParseErrors.clear();
    reparseScript(false);
    if (gZKParseErrors.isEmpty())
        context.clearTheResult();
    else
        context.setTheResult(gZKParseErrors.text());
    gZKParseErrors.clear();
}

void ZKObject::getBehavior(ZKExecutionContext& context, ZKStringRef& reference)
{
    if (!m_parentScript)
        return;
    const ZKParentScript& entry = *m_parentScript->getParentScript();
    if (entry.getObjectId() == 0)
        context.check(ZKStringFormat(reference, "stack \"%@\"", entry.getStackName()));
    else
        context.check(
            ZKStringFormat(reference, "button id %u of stack \"%@\"", entry.getObjectId(), entry.getStackName()));
}

void ZKObject::setBehavior(ZKExecutionContext& context, ZKStringRef reference)
{
    std::unique_ptr<ZKParentScriptUse> use;
    if (!ZKStringIsEmpty(reference)) {
        ZKObject* behavior = resolveReference(context, reference);
        if (!behavior || !behavior->m_owner ||
            !(behavior->is(ZKObjectType::Button) || behavior->is(ZKObjectType::Stack)))
            return context.raiseError(ZKExecError::ParentScriptBadObject, reference);
        if (leadsTo(*behavior, *this))
            return context.raiseError(ZKExecError::ParentScriptLoopInHierarchy);
        if (m_parentScript && m_parentScript->behavior() == behavior)
            return;

        use = ZKParentScriptUseCreate(behavior->is(ZKObjectType::Stack) ? 0 : behavior->id(),
                                      behavior->getStack()->name());
        use->getParentScript()->setObject(*behavior);
        use->inherit();
    }

    ZKParentScriptUse::release(std::exchange(m_parentScript, std::move(use)));
    ZKParentScriptReinheritUsers(*this);
}
