// One named set of an object's custom properties.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

#include <memory>

class ZKExecutionContext;

class ZKCustomPropertySet {
public:
    explicit ZKCustomPropertySet(ZKNameRef name);
    std::unique_ptr<ZKCustomPropertySet> clone() const;

    ZKNameRef name() const { return m_name.get(); }
    void setName(ZKNameRef name);
    // Borrowed and mutable.
    ZKArrayRef values() const { return m_values.get(); }
    bool hasContent() const;

    void clear();
    ZKRef<ZKArrayRef> copyArray() const;
    bool setArray(ZKArrayRef array);
    // One key to a line.
    ZKRef<ZKStringRef> listKeys() const;
    // Keeps exactly these keys; a new one gets the empty string.
    bool setKeys(ZKStringRef keys);

    // Keys compare as the context's strings do. The value is borrowed, and null for a missing key.
    ZKValueRef fetchValue(const ZKExecutionContext& context, ZKNameRef key) const;
    bool storeValue(const ZKExecutionContext& context, ZKNameRef key, ZKValueRef value);

private:
    ZKRef<ZKNameRef> m_name;
    ZKRef<ZKArrayRef> m_values;
};
