// A protected stack keeps its objects' scripts scrambled in memory. This makes one readable for a scope.
#pragma once

#include "object/object.h"
#include "stack/stack.h"

class ZKScriptAccess {
public:
    explicit ZKScriptAccess(ZKObject& object) : m_object(object), m_stack(object.getStack())
    {
        if (m_stack)
            m_stack->unscrambleScript(m_object);
    }

    ~ZKScriptAccess()
    {
        if (m_stack)
            m_stack->scrambleScript(m_object);
    }

    ZKScriptAccess(const ZKScriptAccess&) = delete;
    ZKScriptAccess& operator=(const ZKScriptAccess&) = delete;

private:
    ZKObject& m_object;
    ZKStack* m_stack;
};
