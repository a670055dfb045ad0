// A new-style external: a library that describes itself with a record of its name and handlers, and reaches the engine
// only through the interface table it is given when it is initialised.
#include "externals/external_v1.h"

#include "externals/external_variables.h"
#include "externals/externals_globals.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "support/error_list.h"

#include <vector>

namespace {

// The arguments of one call, which are valid only during it: afterwards they are let go whatever the external did
// with them, and a handle that it kept reaches nothing.
class CallArguments {
public:
    // Makes one handle for each parameter in the order of the list, so the external finds the
    // first argument at index 0. Without parameters the count is 0.
    CallArguments(ZKExecutionContext& context, ZKParameter* parameters)
    {
        for (ZKParameter* parameter = parameters; parameter; parameter = parameter->next())
            m_handles.push_back(handleOf(context, *parameter));
    }
    ~CallArguments()
    {
        for (ZKVariableRef handle : m_handles) {
            // Detaching comes first because the release may end the handle, while one that the
            // external retained lives on and must already be cut off.
            ZKExternalReferenceHandleDetach(handle);
            handle->release();
        }
    }
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    ZKVariableRef* data() { return m_handles.data(); }
    uint32_t count() const { return static_cast<uint32_t>(m_handles.size()); }

private:
    static ZKVariableRef handleOf(ZKExecutionContext& context, ZKParameter& parameter)
    {
        // A whole variable goes as a reference handle to it. A part of one is evaluated now, with
        // default settings, and goes as a plain value.
        if (const ZKContainer* container = parameter.getContainer()) {
            if (container->isWhole())
                return ZKExternalReferenceHandleCreate(container->variable());
            const ZKExecutionContext fresh;
            return ZKExternalValueHandleCreate(container->eval(fresh), ZKExternalHandleLife::Transient);
        }
        ZKRef<ZKValueRef> value;
        parameter.fetchValue(context, value.out());
        return ZKExternalValueHandleCreate(value ? value.get() : kZKEmptyString, ZKExternalHandleLife::Transient);
    }

    std::vector<ZKVariableRef> m_handles;
};

// The calling handler's "it", for the length of the call.
class ScopedIt {
public:
    explicit ScopedIt(ZKExecutionContext& context) : m_previous(gZKExternals.it)
    {
        // Without a handler, or when its "it" has no variable, the external sees null and not the
        // "it" of an outer call.
        ZKHandler* handler = context.handler();
        ZKVariable* it = handler ? handler->getItReference().getVariable(context) : nullptr;
        m_handle = it ? ZKExternalReferenceHandleCreate(*it) : nullptr;
        gZKExternals.it = m_handle;
    }
    ~ScopedIt()
    {
        // The outer call's handle goes back first, so the global never points to a handle already
        // released.
        gZKExternals.it = m_previous;
        if (m_handle) {
            ZKExternalReferenceHandleDetach(m_handle);
            m_handle->release();
        }
    }
    ScopedIt(const ScopedIt&) = delete;
    ScopedIt& operator=(const ScopedIt&) = delete;

private:
    ZKVariableRef m_previous;
    ZKVariableRef m_handle;
};

} // namespace

bool ZKLoadedExternalV1::prepare()
{
    auto describe =
        reinterpret_cast<ZKExternalDescribeFunction>(ZKModuleResolveSymbol(module(), kZKExternalDescribeName));
    // The record stays in the library's memory and is not copied, and the methods that read m_info
    // rely on prepare() having succeeded.
    m_info = describe ? describe() : nullptr;
    return m_info && m_info->handlers;
}

bool ZKLoadedExternalV1::initialize()
{
    auto start =
        reinterpret_cast<ZKExternalInitializeFunction>(ZKModuleResolveSymbol(module(), kZKExternalInitializeName));
    // A library without this entry point needs no start and counts as initialised; otherwise its
    // own answer decides.
    return !start || start(&kZKExternalInterface);
}

void ZKLoadedExternalV1::finalize()
{
    if (auto stop =
            reinterpret_cast<ZKExternalFinalizeFunction>(ZKModuleResolveSymbol(module(), kZKExternalFinalizeName)))
        stop();
}

const char* ZKLoadedExternalV1::getName() const
{
    return m_info->name ? m_info->name : "";
}

ZKExternalKind ZKLoadedExternalV1::getHandlerType(uint32_t index) const
{
    // Whatever is not a command counts as a function, even the closing entry, so callers must pass
    // the index of a real one.
    return m_info->handlers[index].type == kZKExternalHandlerTypeCommand ? ZKExternalKind::Command
                                                                         : ZKExternalKind::Function;
}

bool ZKLoadedExternalV1::listHandlers(ZKExternalHandlerVisitor visitor, void* context) const
{
    for (uint32_t i = 0; m_info->handlers[i].type != kZKExternalHandlerTypeNone; ++i) {
        // An entry without a name is skipped but still counted: if the second of three has none,
        // the visitor gets 0 and 2, the indexes that handle() expects.
        if (m_info->handlers[i].name && !visitor(context, getHandlerType(i), m_info->handlers[i].name, i))
            return false;
    }
    return true;
}

ZKExecStatus ZKLoadedExternalV1::handle(ZKExecutionContext& context, ZKExternalKind kind, uint32_t index,
                                        ZKParameter* parameters)
{
    const ZKExternalHandler& entry = m_info->handlers[index];
    if (getHandlerType(index) != kind || !entry.handler)
        return ZKExecStatus::NotHandled;

    CallArguments arguments(context, parameters);
    // The result starts as the empty string, so a handler that succeeds without setting it answers
    // empty.
    ZKVariableRef result = ZKExternalValueHandleCreate(kZKEmptyString, ZKExternalHandleLife::Transient);
    ZKScopeGuard releaseResult([result] { result->release(); });
    bool succeeded = false;
    {
        // The block ends before the outcome is examined, so "it" is already the caller's again
        // when the error or result is recorded.
        ScopedIt it(context);
        succeeded = entry.handler(arguments.data(), arguments.count(), result);
    }
    if (!succeeded) {
        gZKExecErrors.addWithValue(ZKExecError::ExternalHandlerException, 0, 0, result->getValue());
        return ZKExecStatus::Error;
    }
    if (gZKScript.result)
        gZKScript.result->setValue(result->getValue());
    return ZKExecStatus::Normal;
}
