// A library of commands and functions that a stack names in its "externals" property. Each library is loaded once per
// process and shared by every handler list that uses it, through a count of those lists; it is never unloaded.
#pragma once

#include "foundation/value.h"
#include "lang/exec_status.h"
#include "system/code_modules.h"

#include <cstdint>

class ZKExecutionContext;
class ZKParameter;

enum class ZKExternalKind : uint8_t { Command = 1, Function = 2 };

// Answers false to stop a walk over the handlers.
using ZKExternalHandlerVisitor = bool (*)(void* context, ZKExternalKind kind, const char* name, uint32_t index);

class ZKLoadedExternal {
public:
    virtual ~ZKLoadedExternal() = default;
    ZKLoadedExternal(const ZKLoadedExternal&) = delete;
    ZKLoadedExternal& operator=(const ZKLoadedExternal&) = delete;

    // Why a path gave no external.
    enum class Failure : uint8_t { NotLoaded, NotAnExternal, StartFailed };

    // A new-style library, then an old-style one. Answers the external with one more reference, or null: a path that
    // does not load, a library of neither style, and one whose preparing or initialising fails are all skipped, and
    // `failure`, when given, says which.
    static ZKLoadedExternal* load(ZKStringRef path, Failure* failure = nullptr);
    // Null is allowed. At the last reference the external is finalised, and a later load initialises it again.
    static void release(ZKLoadedExternal* external);
    // At shutdown: every list has let go of its externals by then, so none is finalised.
    static void deleteAll();

    virtual const char* getName() const = 0;
    virtual ZKExternalKind getHandlerType(uint32_t index) const = 0;
    virtual bool listHandlers(ZKExternalHandlerVisitor visitor, void* context) const = 0;
    // NotHandled when the handler is of the other kind.
    virtual ZKExecStatus handle(ZKExecutionContext& context, ZKExternalKind kind, uint32_t index,
                                ZKParameter* parameters) = 0;

    uint32_t references() const { return m_references; }

protected:
    explicit ZKLoadedExternal(ZKModuleRef module) : m_module(module) {}

    ZKModuleRef module() const { return m_module; }

    // Once, when the library is first loaded.
    virtual bool prepare() = 0;
    // Each time the count of references leaves 0.
    virtual bool initialize() = 0;
    // Each time it comes back to 0.
    virtual void finalize() = 0;

private:
    static ZKLoadedExternal* create(ZKModuleRef module);

    ZKLoadedExternal* m_next = nullptr;
    uint32_t m_references = 0;
    ZKModuleRef m_module;
};
