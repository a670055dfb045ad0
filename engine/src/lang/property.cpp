// The expression for every use of a property: a global one (`the itemDelimiter`), one of an object or of a run of text,
// a custom one, a count (`the number of cards`), and the functions that take adjectives (`the long date`).
#include "lang/property.h"

#include "lang/chunk.h"
#include "lang/function_properties.h"
#include "lang/global_properties.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "support/error_list.h"

#include <cstdio>

namespace {

ZKRef<ZKNameRef> nameOf(ZKStringRef text, ZKRange range)
{
    ZKRef<ZKStringRef> part;
    ZKRef<ZKNameRef> name;
    if (ZKStringCopySubstring(text, range, part.out()))
        ZKNameCreate(part, name.out());
    return name;
}

// Parts `name[key]` or `name["key"]`. A text of any other shape is all name.
bool splitKeyedName(ZKStringRef text, ZKRef<ZKNameRef>& name, ZKRef<ZKNameRef>& key)
{
    const ZKTextView chars = ZKStringGetView(text);
    uint32_t bracket = 0;
    if (chars.isEmpty() || chars[chars.length() - 1] != ']' ||
        !ZKStringFirstIndexOfChar(text, '[', 0, kZKStringOptionCompareExact, bracket))
        return ZKNameCreate(text, name.out());

    ZKRange keyRange = ZKRangeMakeMinMax(bracket + 1, chars.length() - 1);
    if (keyRange.length > 1 && chars[keyRange.offset] == '"' && chars[keyRange.end() - 1] == '"')
        keyRange = ZKRangeMakeMinMax(keyRange.offset + 1, keyRange.end() - 1);
    name = nameOf(text, {0, bracket});
    key = nameOf(text, keyRange);
    return name && key;
}

// Custom unless the name is one property word and no more.
ZKPropertyCode propertyNamed(ZKNameRef name)
{
    const ZKScopedErrorLock quiet;
    ZKScriptPoint point(ZKNameGetString(name));
    const std::optional<ZKPropertyCode> code = point.take<ZKPropertyCode>();
    ZKTokenClass tokenClass;
    return code && point.next(tokenClass) == ZKParseStatus::EndOfScript ? *code : ZKPropertyCode::Custom;
}

} // namespace

ZKProperty::ZKProperty() = default;

ZKProperty::~ZKProperty() = default;

bool ZKProperty::isPure() const
{
    if (m_form == Form::Variable)
        return m_variable->isPure();
    return m_form == Form::Count && m_countType >= ZKChunkType::Line && m_target->isPure();
}

bool ZKProperty::evalContainer(ZKExecutionContext& context, ZKContainer& container)
{
    return m_form == Form::Variable && m_variable->evalContainer(context, container);
}

void ZKProperty::eval(ZKExecutionContext& context, ZKExecValue& result)
{
    // What fails in reading the property is reported where it is written; the rest of the statement keeps its place.
    const ZKScopedPosition here(context, position());
    evalForm(context, result);
}

double ZKProperty::evalNumber(ZKExecutionContext& context)
{
    if (m_form != Form::Count)
        return ZKExpression::evalNumber(context);
    const ZKScopedPosition here(context, position());
    if (uint32_t count = 0; m_target->count(context, m_countType, m_countPart, count))
        return count;
    // As eval() leaves it: nothing, which is no number.
    return context.hasFailed() ? kZKNoNumber : numberOrOther(context, ZKExecValue());
}

void ZKProperty::evalForm(ZKExecutionContext& context, ZKExecValue& result)
{
    switch (m_form) {
    case Form::Variable:
        return m_variable->eval(context, result);
    case Form::Function:
        return evalFunction(context, result);
    case Form::Global:
        return getGlobal(context, result);
    case Form::Target:
        return getOfTarget(context, result);
    case Form::Count:
        if (uint32_t count = 0; m_target->count(context, m_countType, m_countPart, count))
            result.set(count);
        return;
    }
}

bool ZKProperty::set(ZKExecutionContext& context, ZKExecValue value)
{
    if (m_form == Form::Variable)
        context.check(m_variable->setExecValue(context, std::move(value)));
    else if (m_target)
        setOfTarget(context, value);
    else
        setGlobal(context, value);
    return !context.hasFailed();
}

bool ZKProperty::evalName(ZKExecutionContext& context, Name& name)
{
    if (m_property != ZKPropertyCode::NamedByVariable) {
        name = {m_property, m_customName, nullptr};
        return context.evalOptionalOperand(m_key, ZKExecError::PropertyBadArray, name.key);
    }
    ZKRef<ZKStringRef> text;
    if (!context.evalOperand(m_variable, ZKExecError::PropertyBadArray, text) ||
        !context.check(splitKeyedName(text, name.custom, name.key)))
        return false;
    name.code = propertyNamed(name.custom);
    return true;
}

void ZKProperty::getGlobal(ZKExecutionContext& context, ZKExecValue& result)
{
    ZKRef<ZKNameRef> key;
    if (context.evalOptionalOperand(m_key, ZKExecError::PropertyBadArray, key))
        ZKGlobalPropertyTable::fetch(context, m_property, m_isEffective, key, result);
}

void ZKProperty::setGlobal(ZKExecutionContext& context, ZKExecValue& value)
{
    ZKRef<ZKNameRef> key;
    if (context.evalOptionalOperand(m_key, ZKExecError::PropertyBadArray, key))
        ZKGlobalPropertyTable::store(context, m_property, m_isEffective, key, value);
}

// In `the cSet[key]` the word names the set, and the key the property.
void ZKProperty::getOfTarget(ZKExecutionContext& context, ZKExecValue& result)
{
    Name name;
    if (!evalName(context, name))
        return;
    bool succeeded;
    if (name.code != ZKPropertyCode::Custom)
        succeeded = m_target->getProperty(context, name.code, name.key.getOr(kZKEmptyName), m_isEffective, result);
    else
        succeeded = m_target->getCustomProperty(context, name.key ? name.custom.get() : nullptr,
                                                name.key.getOr(name.custom), result);
    if (!succeeded) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectDoesNotHaveThisProperty, line(), column());
        context.fail();
    }
}

void ZKProperty::setOfTarget(ZKExecutionContext& context, ZKExecValue& value)
{
    Name name;
    if (!evalName(context, name))
        return;
    bool succeeded;
    if (name.code != ZKPropertyCode::Custom)
        succeeded = m_target->setProperty(context, name.code, name.key.getOr(kZKEmptyName), m_isEffective, value);
    else
        succeeded = m_target->setCustomProperty(context, name.key ? name.custom.get() : nullptr,
                                                name.key.getOr(name.custom), value);
    if (!succeeded) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectCantSetObjectProperty, line(), column());
        context.fail();
    }
}

void ZKProperty::evalFunction(ZKExecutionContext& context, ZKExecValue& result)
{
    if (!ZKEvalFunctionProperty(context, m_function, m_adjectives, m_isEffective, result)) {
        std::fputs("ZKProperty: ERROR bad function in eval\n", stderr);
        context.fail();
    }
}
