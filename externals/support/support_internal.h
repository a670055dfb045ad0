// What the support library's files share and externals do not see.
#pragma once

#include "externals/support/vx_owned.h"
#include "externals/support/vx_support.h"

// The interface versions from which the engine offers more.
enum : uint32_t {
    kVXEngineVersionMinimum = 3,
    kVXEngineVersionThreadHops = 4,
    kVXEngineVersionContextScripts = 5,
    kVXEngineVersionUTF8 = 6,
};

// The engine options of a key lookup: the key form of the interface version and the key-case field.
uint32_t VXKeyOptions(VXValueOptions options);

// A temporary engine variable for the length of a scope.
class VXTemporary {
public:
    VXTemporary() : m_error(VXEngine()->variable_create(&m_variable)) {}
    ~VXTemporary()
    {
        if (m_variable)
            VXEngine()->variable_release(m_variable);
    }
    VXTemporary(const VXTemporary&) = delete;
    VXTemporary& operator=(const VXTemporary&) = delete;

    VXError error() const { return m_error; }
    ZKVariableRef get() const { return m_variable; }

private:
    ZKVariableRef m_variable = nullptr;
    VXError m_error;
};

// A handle that the engine handed over, released at the end of the scope from interface 6 on; below 6 such handles
// are borrowed.
class VXLookedUp {
public:
    VXLookedUp() = default;
    explicit VXLookedUp(ZKVariableRef variable) : m_variable(variable) {}
    VXLookedUp(VXLookedUp&& other) noexcept : m_variable(other.m_variable) { other.m_variable = nullptr; }
    VXLookedUp& operator=(VXLookedUp&& other) noexcept
    {
        reset(other.m_variable);
        other.m_variable = nullptr;
        return *this;
    }
    ~VXLookedUp() { reset(nullptr); }

    ZKVariableRef get() const { return m_variable; }
    ZKVariableRef* out()
    {
        reset(nullptr);
        return &m_variable;
    }
    void reset(ZKVariableRef variable)
    {
        if (m_variable && VXEngineVersion() >= kVXEngineVersionUTF8)
            VXEngine()->variable_release(m_variable);
        m_variable = variable;
    }

private:
    ZKVariableRef m_variable = nullptr;
};
