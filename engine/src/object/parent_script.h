// Behaviours. An object names its behaviour by id and stack name, so that the reference can be stored in a file and
// bound once that stack is loaded. Each distinct reference has one shared entry, and each using object a use of it.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ZKObject;
class ZKParentScriptUse;
class ZKStack;
class ZKVariable;

class ZKParentScript {
public:
    ZKParentScript(uint32_t objectId, ZKNameRef stackName);

    // Null until the reference is resolved, and again once the object is deleted.
    ZKObject* getObject() const { return m_object; }
    // 0 stands for the stack itself.
    uint32_t getObjectId() const { return m_objectId; }
    ZKNameRef getStackName() const { return m_stackName.get(); }
    // A blocked reference could not be resolved, and is not tried again.
    bool isBlocked() const { return m_isBlocked; }

    void setObject(ZKObject& object);
    void block();
    // Rebuilds the chains of all uses, after the behaviour's own behaviour changed.
    void reinheritAll();

private:
    friend class ZKParentScriptUse;
    friend class ZKParentScriptRegistry;

    uint32_t m_objectId;
    ZKRef<ZKNameRef> m_stackName;
    ZKObject* m_object = nullptr;
    bool m_isBlocked = false;
    std::vector<ZKParentScriptUse*> m_uses;
};

class ZKParentScriptUse {
public:
    explicit ZKParentScriptUse(ZKParentScript& entry);
    ~ZKParentScriptUse();
    ZKParentScriptUse(const ZKParentScriptUse&) = delete;
    ZKParentScriptUse& operator=(const ZKParentScriptUse&) = delete;

    ZKParentScript* getParentScript() const { return &m_entry; }
    // The object whose script this is, or null.
    ZKObject* behavior() const { return m_entry.getObject(); }
    // The same object's use of the behaviour's own behaviour.
    ZKParentScriptUse* getInherited() const { return m_inherited.get(); }
    // A script local of the behaviour, of which every using object has its own.
    ZKVariable* getVariable(uint32_t index);

    // The same chain for another object, without the variables.
    std::unique_ptr<ZKParentScriptUse> clone() const;
    void inherit();

    // Destroys the use as soon as there is no ZKScopedBehaviorRun.
    static void release(std::unique_ptr<ZKParentScriptUse> use);

private:
    friend class ZKParentScriptRegistry;

    ZKParentScript& m_entry;
    size_t m_indexInEntry;
    std::unique_ptr<ZKParentScriptUse> m_inherited;
    std::vector<std::unique_ptr<ZKVariable>> m_variables;
};

// A handler can replace or delete the behaviour that it is running in. While one of these lives, uses and variables
// that are let go of stay in memory.
class ZKScopedBehaviorRun {
public:
    ZKScopedBehaviorRun();
    ~ZKScopedBehaviorRun();
    ZKScopedBehaviorRun(const ZKScopedBehaviorRun&) = delete;
    ZKScopedBehaviorRun& operator=(const ZKScopedBehaviorRun&) = delete;
};

inline constexpr uint32_t kZKVariableDropped = UINT32_MAX;

std::unique_ptr<ZKParentScriptUse> ZKParentScriptUseCreate(uint32_t objectId, ZKNameRef stackName);
// After the behaviour's own behaviour changed.
void ZKParentScriptReinheritUsers(const ZKObject& behavior);
// After a behaviour's script was parsed again. `map` gives each old script local's new index, or kZKVariableDropped.
void ZKParentScriptRemapVariables(ZKObject& behavior, std::span<const uint32_t> map);
void ZKParentScriptClearVariables(ZKObject& behavior);
// Unbinds the references to an object, or to anything in a stack, that is being deleted.
void ZKParentScriptForgetObject(ZKObject& behavior);
void ZKParentScriptForgetStack(ZKStack& stack);
void ZKParentScriptFinalize();
