// The registry of loaded extensions, loading and unloading them, the resolver of their native code, and calls of
// library handlers from the end of the message path.
#include "exec/extension/extensions.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/system/file.h"
#include "foundation/type_info.h"
#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "script/vm/script.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/secure_mode.h"
#include "system/services.h"

#include <unistd.h>

#include <forward_list>
#include <unordered_map>

namespace {

// Keeps the loaded modules in one registry and lets scripts call the handlers of those that are
// libraries. Loading checks permission, creates a module, makes an instance if it is a library and
// puts an entry at the front of the list. Adding or removing an entry marks the handler index as
// stale, and the next library call rebuilds it. A call looks up the handler, converts the
// arguments, runs it, copies changed arguments back and stores the result. Load and unload
// problems are mostly told through the result variable, failed calls through errors in the
// context.
struct LoadedExtension {
    ZKRef<ZKNameRef> name;
    ZKRef<ZKStringRef> resourcePath;
    // Counted.
    ZKScriptModule* module = nullptr;
    // Counted; libraries only.
    ZKScriptInstance* instance = nullptr;
};

// The index points into the list, whose nodes keep their addresses when others are added or
// erased. Only the pointers to an erased entry go bad, and `changed` makes sure that the index is
// rebuilt before it is read again.
struct ExtensionRegistry {
    // Newest first.
    std::forward_list<LoadedExtension> extensions;
    // Which extension answers each handler name, by the caseless search key of the name.
    std::unordered_map<uintptr_t, LoadedExtension*> handlerIndex;
    // Set by loading and unloading, cleared by rebuildHandlerIndex.
    bool changed = false;
};

ExtensionRegistry& registry()
{
    // Created at the first use and shared by every function here.
    static ExtensionRegistry extensions;
    return extensions;
}

LoadedExtension* findByModule(ZKScriptModule* module)
{
    for (LoadedExtension& extension : registry().extensions) {
        if (extension.module == module)
            return &extension;
    }
    return nullptr;
}

// The engine's result variable takes the message.
void putResult(const char* message)
{
    ZKRef<ZKStringRef> text;
    if (gZKScript.result && ZKStringCreateWithCString(message, text.out()))
        gZKScript.result->setValue(text);
}

void putPendingErrorOr(const char* fallback)
{
    ZKRef<ZKErrorRef> error;
    // Catching takes the pending error, so its own message reaches the script and the fallback
    // serves when there is none.
    if (ZKErrorCatch(error.out()) && gZKScript.result)
        gZKScript.result->setValue(ZKErrorGetMessage(error));
    else
        putResult(fallback);
}

void rebuildHandlerIndex()
{
    ExtensionRegistry& state = registry();
    state.handlerIndex.clear();
    for (LoadedExtension& extension : state.extensions) {
        // Modules that are not libraries have no instance to call, so their handlers stay out of
        // the index.
        if (!extension.instance)
            continue;
        ZKRef<ZKProperListRef> names;
        if (!ZKScriptListHandlerNamesOfModule(extension.module, names.out()))
            continue;
        // An existing key is not replaced. As the list runs from newest to oldest, the newest
        // library wins when two have a handler of the same name.
        for (ZKValueRef name : ZKProperListElements(names))
            state.handlerIndex.try_emplace(ZKNameGetCaselessSearchKey(ZKValueCast<ZKNameRef>(name)), &extension);
    }
    state.changed = false;
}

bool mayLoadExtensions(ZKExecutionContext& context)
{
    return ZKSecureModeCanLoadExternals() || context.fail(ZKExecError::SecurityExternalCommandAccessNotAllowed);
}

} // namespace

bool ZKEngineAddExtension(ZKScriptModule* module)
{
    // Comes before the instance is made and the entry is added, so a module that cannot be used
    // never enters the registry.
    if (!ZKScriptEnsureModuleIsUsable(module)) {
        putPendingErrorOr("module is not usable");
        return false;
    }
    ZKScriptInstance* instance = nullptr;
    // On failure nothing has been retained or registered yet, so there is nothing to undo.
    if (ZKScriptIsModuleALibrary(module) && !ZKScriptCreateInstanceOfModule(module, instance)) {
        putResult("could not instantiate module");
        return false;
    }
    // The registry takes its own reference to the module, so the caller keeps and must still
    // release the one it had. The new instance passes to the registry as it is.
    registry().extensions.push_front(
        {ZKRetain(ZKScriptGetNameOfModule(module)), nullptr, ZKScriptRetainModule(module), instance});
    registry().changed = true;
    // From here on the message path can reach library handlers through this hook.
    gZKMessages.callLibraryHandler = ZKEngineCallLibraryHandler;
    return true;
}

void ZKEngineLoadExtensionFromData(ZKExecutionContext& context, ZKDataRef data, ZKStringRef resourcePath)
{
    if (!mayLoadExtensions(context))
        return;
    ZKScriptModule* module = nullptr;
    if (!ZKScriptCreateModuleFromData(data, module)) {
        putPendingErrorOr("failed to load module");
        return;
    }
    // If this fails there is no entry, so setting the resource path below finds nothing and
    // changes nothing.
    ZKEngineAddExtension(module);
    if (resourcePath)
        ZKEngineSetExtensionResourcePath(module, resourcePath);
    // Gives up the reference from creating the module. Unloading counts references, so keeping
    // this one would make the module look in use for good.
    ZKScriptReleaseModule(module);
}

void ZKEngineExecLoadExtension(ZKExecutionContext& context, ZKStringRef path, ZKStringRef resourcePath)
{
    // The result is emptied first, so any text found there afterwards comes from this load.
    context.clearTheResult();
    if (!mayLoadExtensions(context) || !context.ensureDiskAccess())
        return;
    ZKRef<ZKStringRef> resolved;
    ZKBlockPtr<char> nativePath;
    if (!ZKServicesResolvePath(path, resolved.out()) || !ZKStringConvertToUTF8String(resolved, nativePath.out()) ||
        access(nativePath.get(), R_OK) != 0) {
        // The script gets a plain text in the result, so a pending error from the failed step must
        // not linger and be reported by a later statement.
        ZKErrorReset();
        putResult("can't open file");
        return;
    }
    ZKRef<ZKDataRef> contents;
    if (!ZKSFileGetContents(resolved, contents.out())) {
        ZKErrorReset();
        putResult("error reading file");
        return;
    }
    // Installed before the module is loaded, so that native libraries it names are looked up by
    // the function below.
    ZKScriptSetLoadLibraryCallback(ZKEngineResolveExtensionLibrary);
    ZKEngineLoadExtensionFromData(context, contents, resourcePath);
}

bool ZKEngineResolveExtensionLibrary(ZKScriptModule* module, ZKStringRef name, ZKStringRef& path)
{
    // A mapping known to the dispatcher comes first and needs no registered extension.
    if (gZKDispatch && gZKDispatch->mapLibrary(name, path))
        return true;
    const LoadedExtension* extension = findByModule(module);
    if (!extension || !extension->resourcePath || ZKStringIsEmpty(extension->resourcePath))
        return false;
    // With the resource path "/ext" and the name "foo" this gives "/ext/code/linux/foo.so".
    // Whether the file exists is not tested here.
    return ZKStringFormat(path, "%@/code/linux/%@.so", extension->resourcePath.get(), name);
}

bool ZKEngineGetExtensionResourcePath(ZKScriptModule* module, ZKStringRef& path)
{
    const LoadedExtension* extension = findByModule(module);
    if (!extension || !extension->resourcePath)
        return false;
    // The caller receives a reference of its own and must release it.
    path = ZKValueRetain(extension->resourcePath.get());
    return true;
}

void ZKEngineExecUnloadExtension(ZKExecutionContext&, ZKStringRef text)
{
    ZKRef<ZKNameRef> name;
    if (!ZKNameCreate(text, name.out()))
        return;
    ExtensionRegistry& state = registry();
    // A singly linked list can only erase the element after a given one, so the loop carries the
    // predecessor along.
    auto before = state.extensions.before_begin();
    for (auto extension = state.extensions.begin(); extension != state.extensions.end(); before = extension++) {
        if (!ZKNameIsEqualToCaseless(extension->name, name))
            continue;
        // Only the registry's own references may be left: its module's, and a library's instance's.
        const uint32_t own = extension->instance ? 2 : 1;
        // A library with only the registry's references counts 2, another module 1. A higher count
        // means that something else still uses the code, so the entry stays. The search ends here
        // even if an older extension has the same name.
        if (ZKScriptGetReferenceCountOfModule(extension->module) != own) {
            putResult("module in use");
            return;
        }
        ZKScriptReleaseInstance(extension->instance);
        ZKScriptReleaseModule(extension->module);
        state.extensions.erase_after(before);
        // The index may still point to the erased entry, so it has to be rebuilt before the next
        // lookup. An older library with the same handlers then answers again.
        state.changed = true;
        return;
    }
    putResult("module not loaded");
}

bool ZKEngineGetLoadedExtensions(ZKExecutionContext& context, ZKProperListRef& names)
{
    ZKRef<ZKProperListRef> list;
    if (!context.check(ZKProperListCreateMutable(list.out())))
        return false;
    for (const LoadedExtension& extension : registry().extensions) {
        if (!context.check(ZKProperListPushElementOntoBack(list, extension.name)))
            return false;
    }
    // The mutable list is given up and handed out as an immutable one, which the caller owns.
    return context.check(list.consume(ZKProperListCopyAndRelease, names));
}

bool ZKEngineSetExtensionResourcePath(ZKScriptModule* module, ZKStringRef path)
{
    LoadedExtension* extension = findByModule(module);
    ZKRef<ZKStringRef> resolved;
    // The path is resolved into a local first, so a failure leaves the earlier resource path as it
    // was.
    if (!extension || !ZKServicesResolvePath(path, resolved.out()))
        return false;
    extension->resourcePath = std::move(resolved);
    return true;
}

namespace {

// The arguments of a library call, owned, one slot for each parameter.
class CallArguments {
public:
    ~CallArguments()
    {
        // Runs on every way out of a call, so values collected before a failure are released too.
        for (ZKValueRef value : m_values)
            ZKValueRelease(value);
    }

    std::vector<ZKValueRef>& values() { return m_values; }

private:
    std::vector<ZKValueRef> m_values;
};

// What the argument passes: the value of the variable that it is bound to, or its own.
bool argumentValue(ZKExecutionContext& context, ZKParameter& parameter, ZKRef<ZKValueRef>& value)
{
    // A bound variable is read at the time of the call, and the copy is an owned reference that
    // can be converted without touching the variable.
    if (parameter.getContainer()) {
        value = parameter.getExecValue(context).copyValue();
        return value || context.fail();
    }
    return parameter.eval(context, value);
}

// The variable that an argument is bound to, or that it names.
bool argumentContainer(ZKExecutionContext& context, ZKParameter& parameter, ZKContainer& container)
{
    if (const ZKContainer* bound = parameter.getContainer()) {
        container = *bound;
        return true;
    }
    // An argument such as a sum names no variable, and the answer is then false without an error.
    return parameter.namesContainer() && parameter.evalContainer(context, container);
}

bool collectArguments(ZKExecutionContext& context, ZKTypeInfoRef signature, ZKParameter* parameters,
                      CallArguments& arguments)
{
    ZKParameter* parameter = parameters;
    const uint32_t count = ZKHandlerTypeInfoGetParameterCount(signature);
    for (uint32_t index = 0; index < count; ++index, parameter = parameter->next()) {
        // Tested before the step to the next parameter, which would otherwise follow a null
        // pointer.
        if (!parameter)
            return context.fail(ZKExecError::CallTooFewArguments);
        // An out parameter still takes up an argument, but its expression is not evaluated; the
        // handler fills the empty slot.
        if (ZKHandlerTypeInfoGetParameterMode(signature, index) == ZKHandlerTypeFieldMode::Out) {
            arguments.values().push_back(nullptr);
            continue;
        }
        ZKRef<ZKValueRef> value;
        if (!argumentValue(context, *parameter, value) ||
            !ZKEngineConvertValueToExtension(context, ZKHandlerTypeInfoGetParameterType(signature, index), value))
            return false;
        // The reference moves into the array, whose destructor releases it.
        arguments.values().push_back(value.release());
    }
    // Something left after the last parameter is an error: a handler with 2 parameters called with
    // 3 arguments ends here with the third.
    return !parameter || context.fail(ZKExecError::CallTooManyArguments);
}

bool copyBack(ZKExecutionContext& context, ZKTypeInfoRef signature, ZKParameter* parameters, CallArguments& arguments)
{
    ZKParameter* parameter = parameters;
    // collectArguments has matched the slots to the arguments one to one, so the parameter list
    // cannot run out first.
    for (uint32_t index = 0; index < arguments.values().size(); ++index, parameter = parameter->next()) {
        ZKContainer container;
        // A value for an argument that is not a variable is dropped without an error.
        if (ZKHandlerTypeInfoGetParameterMode(signature, index) == ZKHandlerTypeFieldMode::In ||
            !argumentContainer(context, *parameter, container))
            continue;
        // A slot that the handler left empty is passed on as the null value. The extra reference
        // lets the conversion replace `value` while the slot stays valid for its own release.
        ZKRef<ZKValueRef> value = ZKRetain(arguments.values()[index] ? arguments.values()[index] : kZKNull);
        // Variables set before a failure keep their new values.
        if (!ZKEngineConvertValueFromExtension(context, value) || !container.set(context, value))
            return false;
    }
    return true;
}

ZKExecStatus failCall(ZKExecutionContext& context)
{
    const ZKExecStatus status = context.status();
    // Here the context already records why the call failed, so the pending error is not added to
    // it.
    if (status == ZKExecStatus::Error || status == ZKExecStatus::NotHandled || status == ZKExecStatus::NotFound)
        return ZKExecStatus::Error;
    context.reportPendingError();
    return ZKExecStatus::Error;
}

} // namespace

ZKExecStatus ZKEngineCallLibraryHandler(ZKNameRef name, ZKParameter* parameters)
{
    ExtensionRegistry& state = registry();
    // Rebuilding waits until a call needs it, so loading several extensions in a row costs one
    // rebuild.
    if (state.changed)
        rebuildHandlerIndex();
    const auto found = state.handlerIndex.find(ZKNameGetCaselessSearchKey(name));
    ZKExecutionContext* context = gZKScript.currentContext;
    // NotHandled tells the message path that no library took the message, which is not an error.
    if (found == state.handlerIndex.end() || !context)
        return ZKExecStatus::NotHandled;
    LoadedExtension& extension = *found->second;
    ZKTypeInfoRef signature = nullptr;
    if (!ZKScriptQueryHandlerSignatureOfModule(extension.module, name, signature))
        return ZKExecStatus::NotHandled;

    CallArguments arguments;
    ZKRef<ZKValueRef> result;
    // The order matters, and the first failure stops the rest: arguments are converted before the
    // handler runs, and variables are written only if it succeeded.
    if (!collectArguments(*context, signature, parameters, arguments) ||
        !ZKScriptCallHandlerOfInstance(extension.instance, name, arguments.values().data(),
                                       static_cast<uint32_t>(arguments.values().size()), result.out()) ||
        !copyBack(*context, signature, parameters, arguments) || !ZKEngineConvertValueFromExtension(*context, result))
        return failCall(*context);
    // Reached after every step has worked, so a failed call does not put a value in the result.
    if (gZKScript.result)
        gZKScript.result->setValue(result);
    return ZKExecStatus::Normal;
}

bool ZKExecutionContext::reportPendingError()
{
    ZKRef<ZKErrorRef> error;
    // With nothing pending no error is raised, and the answer is the same.
    if (!ZKErrorCatch(error.out()))
        return false;
    raiseError(ZKExecError::ExtensionErrorOccuredWithDomain, ZKErrorGetDomain(error));
    raiseError(ZKExecError::ExtensionErrorOccuredWithDescription, ZKErrorGetMessage(error));
    // At depth 0 the error has no recorded place, so file and line are left out. Otherwise they
    // come from level 0.
    if (ZKErrorGetDepth(error) != 0) {
        raiseError(ZKExecError::ExtensionErrorOccuredWithFile, ZKErrorGetTargetAtLevel(error, 0));
        raiseErrorWithUnsigned(ZKExecError::ExtensionErrorOccuredWithLine, ZKErrorGetRowAtLevel(error, 0));
    }
    // False in either case, so a caller can return this directly as its own failure.
    return false;
}
