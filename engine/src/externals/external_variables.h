// The variable handles that externals hold: a value of their own, an engine variable, or an element of an array
// that another handle holds. Element handles write through, nested too, so an external fills a script's array in
// place.
#pragma once

#include "externals/interface/external.h"
#include "foundation/ref.h"

#include <string>
#include <vector>

class ZKVariable;

// ZKExternalVariable, the abstract handle, is the type that ZKVariableRef points to.
struct __ZKVariable {
public:
    __ZKVariable(const __ZKVariable&) = delete;
    __ZKVariable& operator=(const __ZKVariable&) = delete;
    virtual ~__ZKVariable() = default;

    void retain() { ++m_references; }
    // Deletes the handle at the last reference.
    void release();
    uint32_t references() const { return m_references; }

    virtual bool isTemporary() const = 0;
    virtual bool isTransient() const = 0;
    // Borrowed. The empty string when there is nothing.
    virtual ZKValueRef getValue() = 0;
    // Keeps a copy; false when memory runs out.
    virtual bool setValue(ZKValueRef value) = 0;
    // The variable that the handle's value lives in, and the keys that lead to it there; null when the handle no
    // longer reaches any (a detached argument).
    virtual ZKVariable* root(std::vector<std::pair<ZKNameRef, bool>>& path) = 0;

    // For the buffers of a fetch, which last until the next fetch or the handle's end.
    std::string& buffer() { return m_buffer; }
    std::u16string& units() { return m_units; }

protected:
    __ZKVariable() = default;

private:
    uint32_t m_references = 1;
    std::string m_buffer;
    std::u16string m_units;
};

using ZKExternalVariable = __ZKVariable;

enum class ZKExternalHandleLife : uint8_t { Transient, Temporary };

// A value of its own: arguments by value and the result of a call, or a temporary of the external.
ZKVariableRef ZKExternalValueHandleCreate(ZKValueRef value, ZKExternalHandleLife life);
// An engine variable, which must outlive the handle unless the handle is detached first.
ZKVariableRef ZKExternalReferenceHandleCreate(ZKVariable& variable);
// After the call, the variable of a reference handle may go; the handle then reads as empty and stores nothing.
void ZKExternalReferenceHandleDetach(ZKVariableRef handle);
// The element of a key in the array that the parent holds; a temporary, with one reference.
ZKVariableRef ZKExternalElementHandleCreate(ZKVariableRef parent, ZKNameRef key, bool caseSensitive);

// The array of the handle's value, made mutable in place, or made from an empty value; null for any other value or
// when memory runs out.
ZKArrayRef ZKExternalHandleEnsureArray(ZKVariableRef handle);
