// The variable handles that externals hold: a value of their own, an engine variable, or an element of an array that
// another handle holds.
#include "externals/external_variables.h"

#include "externals/external_values.h"

#include "foundation/array.h"
#include "foundation/string.h"
#include "lang/variable.h"

namespace {

using Path = std::vector<std::pair<ZKNameRef, bool>>;

bool isSoleMutableArray(ZKValueRef value)
{
    return ZKValueIs<ZKArrayRef>(value) && ZKArrayIsMutable(ZKValueCast<ZKArrayRef>(value)) &&
           ZKValueGetRetainCount(value) == 1;
}

// Makes the value in the place an array that may be changed in place: a copy of an array held elsewhere too, or a new
// one in the place of an empty value. Null for any other value.
ZKArrayRef ensureArrayInPlace(ZKValueRef* place)
{
    if (isSoleMutableArray(*place))
        return ZKValueCast<ZKArrayRef>(*place);
    ZKRef<ZKArrayRef> array;
    if (ZKValueIs<ZKArrayRef>(*place)) {
        if (!ZKArrayMutableCopy(ZKValueCast<ZKArrayRef>(*place), array.out()))
            return nullptr;
    } else if (!ZKExternalValueIsEmpty(*place) || !ZKArrayCreateMutable(array.out())) {
        return nullptr;
    }
    ZKValueRelease(*place);
    *place = array.release();
    return ZKValueCast<ZKArrayRef>(*place);
}

// The root variable's array, under the same rule.
ZKArrayRef ensureRootArray(ZKVariable& variable)
{
    if (!variable.isArray() && !variable.isUnset() && !ZKExternalValueIsEmpty(variable.getValueRef()))
        return nullptr;
    return variable.ensureMutableArray();
}

// A value of its own.
class ZKExternalValueVariable : public ZKExternalVariable {
public:
    explicit ZKExternalValueVariable(ZKValueRef value) { m_cell.setValue(value); }

    bool isTemporary() const override { return false; }
    bool isTransient() const override { return true; }
    ZKValueRef getValue() override { return m_cell.getValueRef(); }
    bool setValue(ZKValueRef value) override
    {
        ZKRef<ZKValueRef> copy;
        if (!ZKValueCopy(value, copy.out()))
            return false;
        m_cell.setValue(copy);
        return true;
    }
    ZKVariable* root(Path&) override { return &m_cell; }

private:
    ZKVariable m_cell;
};

// The same, made by the external or for it, whose references it counts.
class ZKExternalTemporaryVariable final : public ZKExternalValueVariable {
public:
    using ZKExternalValueVariable::ZKExternalValueVariable;

    bool isTemporary() const override { return true; }
};

// An engine variable.
class ZKExternalReferenceVariable final : public ZKExternalVariable {
public:
    explicit ZKExternalReferenceVariable(ZKVariable& variable) : m_variable(&variable) {}

    void detach() { m_variable = nullptr; }

    bool isTemporary() const override { return false; }
    bool isTransient() const override { return false; }
    ZKValueRef getValue() override { return m_variable ? m_variable->getValueRef() : kZKEmptyString; }
    bool setValue(ZKValueRef value) override
    {
        ZKRef<ZKValueRef> copy;
        if (!m_variable || !ZKValueCopy(value, copy.out()))
            return false;
        m_variable->setValue(copy);
        return true;
    }
    ZKVariable* root(Path&) override { return m_variable; }

private:
    ZKVariable* m_variable;
};

// The element of a key in the array that another handle holds; a temporary.
class ZKExternalElementVariable final : public ZKExternalVariable {
public:
    ZKExternalElementVariable(ZKVariableRef parent, ZKNameRef key, bool caseSensitive) : m_parent(parent)
    {
        parent->retain();
        m_key = ZKRef<ZKNameRef>::retain(key);
        m_caseSensitive = caseSensitive;
    }
    ~ZKExternalElementVariable() override { m_parent->release(); }

    bool isTemporary() const override { return true; }
    bool isTransient() const override { return true; }

    ZKValueRef getValue() override
    {
        const ZKValueRef container = m_parent->getValue();
        ZKValueRef value = nullptr;
        if (!ZKValueIs<ZKArrayRef>(container) ||
            !ZKArrayFetchValue(ZKValueCast<ZKArrayRef>(container), ZKKeyCaseOf(m_caseSensitive), m_key, value))
            return kZKEmptyString;
        return value;
    }

    bool setValue(ZKValueRef value) override
    {
        ZKValueRef* place = this->place();
        ZKRef<ZKValueRef> copy;
        if (!place || !ZKValueCopy(value, copy.out()))
            return false;
        ZKValueRelease(*place);
        *place = copy.release();
        return true;
    }

    ZKVariable* root(Path& path) override
    {
        ZKVariable* variable = m_parent->root(path);
        path.emplace_back(m_key.get(), m_caseSensitive);
        return variable;
    }

    // The element's place in its array, made on the way when it is missing.
    ZKValueRef* place()
    {
        Path path;
        ZKVariable* variable = root(path);
        if (!variable)
            return nullptr;
        ZKValueRef* place = nullptr;
        for (size_t i = 0; i < path.size(); ++i) {
            const ZKArrayRef array = i == 0 ? ensureRootArray(*variable) : ensureArrayInPlace(place);
            place = array ? ZKArrayGetPlaceOnPath(array, ZKKeyCaseOf(path[i].second), &path[i].first, 1, kZKEmptyString)
                          : nullptr;
            if (!place)
                return nullptr;
        }
        return place;
    }

private:
    ZKVariableRef m_parent;
    ZKRef<ZKNameRef> m_key;
    bool m_caseSensitive = false;
};

} // namespace

void __ZKVariable::release()
{
    if (--m_references == 0)
        delete this;
}

ZKVariableRef ZKExternalValueHandleCreate(ZKValueRef value, ZKExternalHandleLife life)
{
    ZKValueRef held = value ? value : kZKEmptyString;
    if (life == ZKExternalHandleLife::Temporary)
        return new ZKExternalTemporaryVariable(held);
    return new ZKExternalValueVariable(held);
}

ZKVariableRef ZKExternalReferenceHandleCreate(ZKVariable& variable)
{
    return new ZKExternalReferenceVariable(variable);
}

void ZKExternalReferenceHandleDetach(ZKVariableRef handle)
{
    if (!handle->isTransient())
        static_cast<ZKExternalReferenceVariable*>(handle)->detach();
}

ZKVariableRef ZKExternalElementHandleCreate(ZKVariableRef parent, ZKNameRef key, bool caseSensitive)
{
    return new ZKExternalElementVariable(parent, key, caseSensitive);
}

ZKArrayRef ZKExternalHandleEnsureArray(ZKVariableRef handle)
{
    std::vector<std::pair<ZKNameRef, bool>> path;
    ZKVariable* variable = handle->root(path);
    if (!variable)
        return nullptr;
    if (path.empty())
        return ensureRootArray(*variable);
    ZKValueRef* place = static_cast<ZKExternalElementVariable*>(handle)->place();
    return place ? ensureArrayInPlace(place) : nullptr;
}
