// The expression that names a variable, with optional keys: x, x[k], x[k1][k2].
#include "lang/variable_reference.h"

#include "lang/frame.h"
#include "lang/handler_list.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "object/parent_script.h"
#include "support/exec_errors.h"
#include "support/value_queries.h"

#include <cmath>

namespace {

// Turns a parsed variable and its bracketed keys into a place that can be read or written.
// parseKeys gathers the key expressions once, noting which are literals or globals; at run time
// evalBase finds the variable by its storage and evalContainer adds the keys to make a
// ZKContainer, on which the reads and stores then work. References without keys are mostly read
// through borrow, with no container at all. An element of a local with one simple key takes a
// shorter way through slotKey, which reads the key where it lies.
constexpr size_t kMaxKeys = 255;

// The caller's place that a by-reference parameter stands for; null when the argument was a value.
const ZKContainer* passedContainer(const ZKExecutionContext& context, uint32_t parameter)
{
    const ZKFrame* frame = context.frame();
    // Null sends the callers back to the parameter's own slot, where an argument passed by value
    // lies.
    return frame && frame->isByReference(parameter) ? &frame->reference(parameter) : nullptr;
}

// Text that nothing changes while the container holds it: text that may change is copied, sharing its characters.
bool appendText(ZKExecutionContext& context, ZKStringRef text, ZKContainer& container)
{
    ZKRef<ZKStringRef> kept;
    if (!ZKStringIsMutable(text))
        kept.assign(text);
    else if (!ZKStringCopy(text, kept.out()))
        return context.fail();
    return container.appendText(std::move(kept)) || context.fail();
}

// A key: a value that is not an array is its own text, and a sequence stands for the keys of its elements in turn.
bool appendKeys(ZKExecutionContext& context, const ZKExecValue& key, ZKContainer& container)
{
    if (key.is(ZKExecValueType::String))
        return appendText(context, key.string(), container);
    // An empty array is treated as one key, not as a sequence of none: adding no key would leave
    // the container standing for the whole variable.
    if (!(key.is(ZKExecValueType::Array) || (key.holdsValue() && ZKValueIs<ZKArrayRef>(key.value()))) ||
        ZKArrayIsEmpty(key.array())) {
        ZKRef<ZKNameRef> name;
        if (!context.convert(key, name))
            return context.fail(ZKExecError::ArrayBadIndex);
        return container.appendKey(std::move(name)) || context.fail();
    }
    const ZKArrayRef array = key.array();
    if (!ZKArrayIsSequence(array))
        return context.fail(ZKExecError::ArrayBadIndex);
    const auto count = static_cast<int32_t>(ZKArrayGetCount(array));
    // Sequences count from 1. A key holding the sequence "b", "c" makes x[key] the same place as
    // x[b][c].
    for (int32_t index = 1; index <= count; ++index) {
        ZKValueRef element = nullptr;
        ZKRef<ZKNameRef> name;
        if (!ZKArrayFetchValueAtIndex(array, index, element) || !context.convertToName(element, name))
            return context.fail(ZKExecError::ArrayBadIndex);
        // Keys added before a failure stay in the container; evalContainer resets it.
        if (!container.appendKey(std::move(name)))
            return context.fail();
    }
    return true;
}

// The variable that a key which is a global, such as "each", reads, found once when the script is parsed; null for any
// other key.
ZKVariable* globalKeyVariable(ZKExpression& key)
{
    ZKVariableReference* reference = key.getRootVariableReference();
    // The key must itself be the reference, not merely an expression with one at its root, and
    // must have no keys of its own.
    return reference == &key && !reference->hasKeys() ? reference->boundVariable() : nullptr;
}

// The name of a key that is a quoted literal, made once when the script is parsed.
ZKRef<ZKNameRef> literalKey(ZKExpression& key)
{
    // A variable's value can change between runs, so a key rooted in one is never fixed at parse
    // time.
    if (key.getRootVariableReference() || !key.isPure())
        return nullptr;
    ZKExecutionContext context;
    const ZKExecValue* value = key.borrow(context);
    // A number is left out here, so that appendKey can pass it on as an integer index.
    if (!value || !(value->is(ZKExecValueType::String) || value->is(ZKExecValueType::Name)))
        return nullptr;
    ZKRef<ZKNameRef> name;
    if (!context.convert(*value, name))
        return nullptr;
    return name;
}

// The index that the key of an element of a local stands for: a number, or the name of an index, which is what the
// variable of a walk over the keys holds. False for any other key.
[[gnu::always_inline]] inline bool indexOfSlotKey(const ZKExecutionContext& context, const ZKExecValue& key,
                                                  int32_t& index)
{
    if (key.is(ZKExecValueType::Double)) [[likely]]
        return context.convertToIndexKey(key, index);
    // Text gives false here even when it spells an index; slotElementWithText and findSlotElement
    // parse it themselves.
    return key.is(ZKExecValueType::Name) && ZKNameGetIndex(key.name(), index);
}

} // namespace

ZKVariableReference::ZKVariableReference(Storage storage, uint32_t index, ZKVariable* variable)
    : m_storage(storage), m_index(index), m_variable(variable)
{
    // This shape lets borrow, and slotKey when the reference serves as a key, go straight to the
    // slot. It holds only while there are no keys, and parseKeys withdraws it with the first one.
    if (storage == Storage::Slot)
        setShape(Shape::Slot);
}

std::unique_ptr<ZKVariableReference> ZKVariableReference::createDebugged(ZKNameRef name)
{
    // The index 0 is a filler: a debugged reference is found by its name each time.
    auto reference = std::make_unique<ZKVariableReference>(Storage::Debugged, 0);
    reference->m_debuggedName.assign(name);
    return reference;
}

bool ZKVariableReference::parseKeys(ZKScriptPoint& point)
{
    while (true) {
        ZKTokenClass tokenClass;
        if (point.next(tokenClass) != ZKParseStatus::Normal)
            return true;
        if (tokenClass != ZKTokenClass::LeftBracket) {
            // The token belongs to whatever follows the reference, so it is given back.
            point.backup();
            return true;
        }
        // Checked before the key is parsed, so the 256th bracket fails. It limits the brackets
        // written, not the keys that a sequence adds at run time.
        if (m_keys.size() == kMaxKeys)
            return point.fail(ZKParseError::ArrayBadIndex);
        ZKExpressionPtr key;
        if (!point.parseExpression(ZKExpressionReach::AcrossCommas, key) || !key)
            return point.fail(ZKParseError::ArrayBadIndex);
        if (point.next(tokenClass) != ZKParseStatus::Normal || tokenClass != ZKTokenClass::RightBracket)
            return point.fail(ZKParseError::ArrayMissingRightBracket);
        // One entry per key, null when it is no literal, so that both vectors share an index.
        m_literalKeys.push_back(literalKey(*key));
        // Must come before the key is added, since it asks whether this is the first. x[each]
        // binds the global; a second bracket, as in x[each][2], clears it again, because the
        // shortcut serves one key only.
        m_boundKey = m_keys.empty() ? globalKeyVariable(*key) : nullptr;
        m_keys.push_back(std::move(key));
        // A slot with keys is read through its container, so the operators must not peek at it.
        setShape(Shape::Other);
    }
}

ZKVariable* ZKVariableReference::wholeVariable(ZKExecutionContext& context)
{
    switch (m_storage) {
    case Storage::Slot:
        return context.slots() ? &context.slots()[m_index] : nullptr;
    case Storage::ByReference:
        // A parameter that stands for an element, say a[1], has no whole variable to give. Null
        // here makes borrow's callers take the container instead.
        if (const ZKContainer* passed = passedContainer(context, m_index))
            return passed->isWhole() ? &passed->variable() : nullptr;
        return context.slots() ? &context.slots()[m_index] : nullptr;
    case Storage::ScriptLocal:
        // A script used as a parent supplies its own variable at this index in place of the one
        // bound here.
        if (context.parentScriptUse())
            return context.parentScriptUse()->getVariable(m_index);
        return m_variable;
    case Storage::Bound:
        return m_variable;
    case Storage::Debugged:
        return debuggedVariable();
    }
    return nullptr;
}

// Found each time, because the debugger may look into another context by then.
ZKVariable* ZKVariableReference::debuggedVariable() const
{
    if (ZKExecutionContext* context = gZKScript.debuggedContext()) {
        if (const std::unique_ptr<ZKVariableReference> reference = context->findVariable(m_debuggedName))
            if (reference->m_storage != Storage::Debugged)
                return reference->wholeVariable(*context);
    }
    return ZKVariable::findGlobal(m_debuggedName);
}

bool ZKVariableReference::evalBase(ZKExecutionContext& context, ZKContainer& container)
{
    if (m_storage == Storage::Slot && context.slots()) [[likely]] {
        container.reset(&context.slots()[m_index]);
        return true;
    }
    if (m_storage == Storage::ByReference) {
        if (const ZKContainer* passed = passedContainer(context, m_index)) {
            // The caller's keys are copied along and further keys go after them: with a[1] passed
            // as p, p[2] becomes a[1][2].
            container = *passed;
            return true;
        }
    }
    ZKVariable* variable = wholeVariable(context);
    // Resets even when no variable was found, so that a container used before does not keep its
    // old place after the failure.
    container.reset(variable);
    return variable != nullptr || context.fail();
}

// Gives the key's value where it lies, for a local with exactly one key that is a keyless local or
// a bound global; null sends the caller the general way. The pointer is borrowed from the key's
// variable.
const ZKExecValue* ZKVariableReference::slotKey(const ZKExecutionContext& context) const
{
    const ZKVariable* slots = context.slots();
    if (m_storage != Storage::Slot || m_keys.size() != 1 || !slots)
        return nullptr;
    const ZKExpression& key = *m_keys.front();
    // The cast relies on this shape belonging only to references to a slot without keys.
    if (key.shape() == Shape::Slot)
        return &slots[static_cast<const ZKVariableReference&>(key).m_index].value();
    return m_boundKey ? &m_boundKey->value() : nullptr;
}

ZKVariable* ZKVariableReference::slotElementAtIndex(const ZKExecutionContext& context, int32_t& index) const
{
    const ZKExecValue* key = slotKey(context);
    // The index means something only when the result is not null.
    return key && indexOfSlotKey(context, *key, index) ? &context.slots()[m_index] : nullptr;
}

bool ZKVariableReference::slotElementWithText(const ZKExecutionContext& context, ZKContainer& container) const
{
    const ZKExecValue* key = slotKey(context);
    // Text that may change goes the general way, which copies it.
    if (!key || !key->is(ZKExecValueType::String) || ZKStringIsMutable(key->string()))
        return false;
    ZKVariable& variable = context.slots()[m_index];
    // Text that spells an index must become that index, so that "3" and 3 reach the same element;
    // resetToText takes only text that spells none.
    if (int32_t index = 0; ZKNameParseIndex(key->string(), index))
        container.resetToIndex(variable, index);
    else
        container.resetToText(variable, key->string());
    return true;
}

bool ZKVariableReference::fetchSlotElement(const ZKExecutionContext& context, ZKValueRef& element) const
{
    int32_t index = 0;
    ZKVariable* variable = slotElementAtIndex(context, index);
    // False means that the key is no index, not that the element is missing: a missing one reads
    // as the empty string.
    if (!variable)
        return false;
    element = variable->fetchAtIndex(index);
    return true;
}

ZKValueRef* ZKVariableReference::findSlotElement(const ZKExecutionContext& context, ZKVariable*& variable) const
{
    const ZKExecValue* key = slotKey(context);
    if (!key)
        return nullptr;
    // Set as soon as the key qualifies, so a null result may still come with a variable. Null
    // covers both a missing element and a key for the general way.
    variable = &context.slots()[m_index];
    int32_t index = 0;
    if (key->is(ZKExecValueType::String)) {
        // Text that may change goes the general way, which copies it.
        if (ZKStringIsMutable(key->string()))
            return nullptr;
        if (ZKNameParseIndex(key->string(), index))
            return variable->findElementAtIndex(index);
        return variable->findElementWithText(key->string(), context.caseSensitive());
    }
    return indexOfSlotKey(context, *key, index) ? variable->findElementAtIndex(index) : nullptr;
}

bool ZKVariableReference::evalContainer(ZKExecutionContext& context, ZKContainer& container)
{
    // The quick ways come first, by index and then by fixed text. Both decline without touching
    // the container, so the general way can start afresh.
    if (int32_t index = 0; ZKVariable* variable = slotElementAtIndex(context, index)) [[likely]] {
        container.resetToIndex(*variable, index);
        return true;
    }
    if (slotElementWithText(context, container))
        return true;
    if (!evalBase(context, container))
        return false;
    for (size_t index = 0; index < m_keys.size(); ++index) {
        if (!appendKey(context, index, container)) {
            // Without this, a failure at the second key of x[a][b] would leave x[a], a usable but
            // wrong place.
            container.reset();
            return false;
        }
    }
    return true;
}

// A whole number is the commonest key, and the array finds it by its integer, with no name made.
bool ZKVariableReference::appendKey(ZKExecutionContext& context, size_t index, ZKContainer& container) const
{
    // The name was made at parse time, so the key expression is not evaluated at all.
    if (m_literalKeys[index])
        return container.appendKey(m_literalKeys[index]) || context.fail();
    // Holds the key when it has to be evaluated and cannot be borrowed, so it must outlive the
    // pointer below.
    ZKExecValue storage;
    const ZKExecValue* key = m_keys[index]->borrowOrEval(context, storage);
    if (!key)
        return context.fail(ZKExecError::ArrayBadIndex);
    if (int32_t number = 0; context.convertToIndexKey(*key, number))
        return container.appendIndex(number) || context.fail();
    return appendKeys(context, *key, container);
}

void ZKVariableReference::eval(ZKExecutionContext& context, ZKExecValue& result)
{
    if (!hasKeys()) {
        // Null is not yet a failure: a by-reference parameter without keys may stand for an
        // element, which the container below can read.
        if (const ZKExecValue* value = borrow(context)) {
            result = *value;
            return;
        }
    }
    ZKContainer container;
    if (!evalContainer(context, container))
        return;
    result = container.evalExecValue(context);
}

double ZKVariableReference::evalNumber(ZKExecutionContext& context)
{
    if (!hasKeys()) {
        if (const ZKExecValue* value = borrow(context)) {
            const double known = value->knownNumber(context.convertOctals());
            // NaN means that no number is known at a glance, and numberOrOther then works on a
            // separate value instead of the borrowed one.
            return std::isnan(known) ? numberOrOther(context, ZKExecValue(*value)) : known;
        }
    }
    // An element is read where it lies.
    ZKValueRef element = nullptr;
    if (!fetchSlotElement(context, element)) {
        ZKContainer container;
        if (!evalContainer(context, container))
            return kZKNoNumber;
        if (container.isWhole())
            return numberOrOther(context, container.evalExecValue(context));
        // Borrowed from the variable's array, so it is used up before anything can change the
        // variable.
        element = container.fetch(context.caseSensitive());
    }
    const double known = ZKValueGetKnownNumber(element, context.convertOctals());
    return std::isnan(known) ? numberOrOther(context, ZKExecValue(element)) : known;
}

ZKTruth ZKVariableReference::evalTruth(ZKExecutionContext& context)
{
    if (const ZKExecValue* value = borrow(context))
        return ZKTruthFromBool(context.isTrue(*value));
    ZKExecValue value;
    eval(context, value);
    // eval returns nothing, so the context is asked for a failure before the value is tested.
    return context.hasFailed() ? ZKTruth::Failed : ZKTruthFromBool(context.isTrue(value));
}

// Lends the variable's own value without a copy, good until the variable changes. Null for a
// reference with keys, for a parameter that stands for an element, and when no variable is found.
const ZKExecValue* ZKVariableReference::borrow(ZKExecutionContext& context)
{
    if (shape() == Shape::Slot && context.slots()) [[likely]]
        return &context.slots()[m_index].value();
    if (hasKeys())
        return nullptr;
    ZKVariable* variable = wholeVariable(context);
    return variable ? &variable->value() : nullptr;
}

bool ZKVariableReference::isPure() const
{
    // Reading the variable itself counts as pure, so only the keys decide, and a reference without
    // keys is pure.
    for (const ZKExpressionPtr& key : m_keys) {
        if (!key->isPure())
            return false;
    }
    return true;
}

bool ZKVariableReference::set(ZKExecutionContext& context, ZKValueRef value, ZKPutMode mode)
{
    ZKContainer container;
    return evalContainer(context, container) && container.set(context, value, mode);
}

bool ZKVariableReference::setExecValueInContainer(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode)
{
    int32_t index = 0;
    // Only a plain replacement may skip the container: After and Before join the new value to the
    // one already there. An index key goes straight to putAtIndex.
    if (ZKVariable* variable = mode == ZKPutMode::Into ? slotElementAtIndex(context, index) : nullptr) [[likely]]
        return variable->putAtIndex(context, index, value);
    ZKContainer container;
    return evalContainer(context, container) && container.setExecValue(context, std::move(value), mode);
}

bool ZKVariableReference::replaceRange(ZKExecutionContext& context, ZKValueRef value, ZKRange range)
{
    ZKContainer container;
    return evalContainer(context, container) && container.replaceRange(context, value, range);
}

bool ZKVariableReference::deleteRange(ZKExecutionContext& context, ZKRange range)
{
    ZKContainer container;
    return evalContainer(context, container) && container.deleteRange(context, range);
}

bool ZKVariableReference::remove(ZKExecutionContext& context)
{
    ZKContainer container;
    return evalContainer(context, container) && container.remove(context);
}

// Works on the variable even when the reference leads to one of its elements, since the mark
// belongs to the whole variable.
void ZKVariableReference::clearOwnName(ZKExecutionContext& context)
{
    ZKVariable* variable = nullptr;
    // Takes the variable bound here, where wholeVariable would prefer the one of a parent script
    // in use.
    if (m_storage == Storage::ScriptLocal)
        variable = m_variable;
    else if (const ZKContainer* passed =
                 m_storage == Storage::ByReference ? passedContainer(context, m_index) : nullptr)
        variable = &passed->variable();
    else
        variable = wholeVariable(context);
    if (variable)
        variable->clearOwnName();
}

// Answers whether this is x[k] with k being the very variable given, and lends x's array if so.
// Null when the key is a literal, has keys of its own or is another variable, or when x holds no
// array.
ZKArrayRef ZKVariableReference::arrayKeyedBy(ZKExecutionContext& context, const ZKVariable* keyVariable)
{
    if (m_keys.size() != 1 || m_literalKeys.front())
        return nullptr;
    ZKVariableReference* key = m_keys.front()->getRootVariableReference();
    // Variables are compared by address, so two of the same name in different places do not match.
    if (key != m_keys.front().get() || key->hasKeys() || key->wholeVariable(context) != keyVariable)
        return nullptr;
    const ZKVariable* base = wholeVariable(context);
    return base && base->value().is(ZKExecValueType::Array) ? base->value().array() : nullptr;
}
