// One named set of an object's custom properties.
#include "object/custom_property_set.h"

#include "foundation/array.h"
#include "foundation/list.h"
#include "foundation/name.h"
#include "lang/execution_context.h"
#include "support/line_list.h"
#include "support/text_bridge.h"

ZKCustomPropertySet::ZKCustomPropertySet(ZKNameRef name) : m_name(ZKRetain(name))
{
    clear();
}

std::unique_ptr<ZKCustomPropertySet> ZKCustomPropertySet::clone() const
{
    auto copy = std::make_unique<ZKCustomPropertySet>(m_name);
    copy->setArray(m_values);
    return copy;
}

void ZKCustomPropertySet::setName(ZKNameRef name)
{
    m_name.assign(name);
}

bool ZKCustomPropertySet::hasContent() const
{
    return !ZKArrayIsEmpty(m_values);
}

void ZKCustomPropertySet::clear()
{
    ZKArrayCreateMutable(m_values.out());
}

ZKRef<ZKArrayRef> ZKCustomPropertySet::copyArray() const
{
    ZKRef<ZKArrayRef> copy;
    ZKArrayCopy(m_values, copy.out());
    return copy;
}

bool ZKCustomPropertySet::setArray(ZKArrayRef array)
{
    ZKRef<ZKArrayRef> copy;
    if (!ZKArrayMutableCopy(array, copy.out()))
        return false;
    m_values = std::move(copy);
    return true;
}

ZKRef<ZKStringRef> ZKCustomPropertySet::listKeys() const
{
    ZKLineList keys;
    for (ZKArrayElement element : ZKArrayElements(m_values))
        keys.add(element.key);
    return keys.text();
}

bool ZKCustomPropertySet::setKeys(ZKStringRef keys)
{
    ZKRef<ZKArrayRef> kept;
    if (!ZKArrayCreateMutable(kept.out()))
        return false;

    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(keys, '\n')) {
        ZKRef<ZKNameRef> key = ZKNameFromString(line);
        ZKValueRef value;
        if (!ZKArrayFetchValue(m_values, ZKKeyCase::Insensitive, key, value))
            value = kZKEmptyString;
        if (!ZKArrayStoreValue(kept, ZKKeyCase::Insensitive, key, value))
            return false;
    }
    m_values = std::move(kept);
    return true;
}

ZKValueRef ZKCustomPropertySet::fetchValue(const ZKExecutionContext& context, ZKNameRef key) const
{
    ZKValueRef value;
    return ZKArrayFetchValue(m_values, ZKKeyCaseOf(context.caseSensitive()), key, value) ? value : nullptr;
}

bool ZKCustomPropertySet::storeValue(const ZKExecutionContext& context, ZKNameRef key, ZKValueRef value)
{
    return ZKArrayStoreValue(m_values, ZKKeyCaseOf(context.caseSensitive()), key, value);
}
