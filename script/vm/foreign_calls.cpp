// Foreign handlers: binding a definition to a C function by its binding string, and calling it through libffi with
// the builder-language values converted to C arguments and back.
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/handler_value.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/vm/interpreter.h"
#include "script/vm/module_checks.h"
#include "script/vm/runtime_errors.h"

#include <dlfcn.h>
#include <ffi.h>

#include <cstring>

namespace {

// Turns a binding string into a function pointer when a foreign handler is first needed, then runs
// each call through a ForeignCall. ZKScriptBindForeignHandler parses the string, opens the library
// and stores the function and its call interface in the definition, where later calls find them.
// ForeignCall prepares one Argument per parameter, passes their addresses to ffi_call, and writes
// the out values and the result to the caller's registers. The process-wide ForeignState holds the
// settings that binding consults and the module on whose behalf a function is running.
struct ForeignState {
    // Set by ForeignCall::call around ffi_call; null until a foreign function first runs.
    ZKScriptModule* currentModule = nullptr;
    // Null means that library names go to dlopen as they are.
    ZKScriptLoadLibraryCallback loadLibrary = nullptr;
    // When false, a module without the `trusted` flag may not name a library and reaches only
    // functions in the program's own image.
    bool externalCodeAllowed = true;
    bool diskAccessAllowed = true;
};

// Created on first use, so the setters below work regardless of the order in which static objects
// are initialized.
ForeignState& foreign()
{
    static ForeignState state;
    return state;
}

// The parts of `language:library>class.function!convention`. An empty string stands for a part
// that the binding leaves out.
struct Binding {
    ZKRef<ZKStringRef> language;
    ZKRef<ZKStringRef> library;
    ZKRef<ZKStringRef> className;
    ZKRef<ZKStringRef> function;
    ZKRef<ZKStringRef> convention;
};

// Splits `rest` at the first `separator` when something follows it; otherwise the part is empty and the rest is the
// text before the separator.
bool splitAt(ZKRef<ZKStringRef>& rest, ZKUniChar separator, ZKRef<ZKStringRef>& part)
{
    ZKRef<ZKStringRef> before;
    ZKRef<ZKStringRef> after;
    if (!ZKStringDivideAtChar(rest, separator, kZKStringOptionCompareExact, before.out(), after.out()))
        return false;
    uint32_t position = 0;
    const bool found = ZKStringFirstIndexOfChar(rest, separator, 0, kZKStringOptionCompareExact, position);
    // With nothing after the separator the text before it becomes the rest: "c:" gives an empty
    // part and the rest "c", so it names a function, not a language.
    if (found && !ZKStringIsEmpty(after)) {
        part = std::move(before);
        rest = std::move(after);
        return true;
    }
    part = ZKRef<ZKStringRef>::retain(kZKEmptyString);
    rest = std::move(before);
    return true;
}

// "c:m>cos!cdecl" splits into language "c", library "m", no class, function "cos" and convention
// "cdecl". The order of the splits matters: taking '>' before '.' keeps a dot in a library name
// such as "libm.so>cos" from being read as the end of a class name.
bool parseBinding(ZKStringRef text, Binding& binding)
{
    ZKRef<ZKStringRef> rest = ZKRef<ZKStringRef>::retain(text);
    if (!splitAt(rest, ':', binding.language) || !splitAt(rest, '>', binding.library) ||
        !splitAt(rest, '.', binding.className))
        return false;
    ZKRef<ZKStringRef> function;
    ZKRef<ZKStringRef> convention;
    if (!ZKStringDivideAtChar(rest, '!', kZKStringOptionCompareExact, function.out(), convention.out()))
        return false;
    binding.function = std::move(function);
    binding.convention = std::move(convention);
    return true;
}

bool conventionIsKnown(ZKStringRef convention)
{
    // The empty entry accepts a binding that names no convention.
    static constexpr const char* kConventions[] = {"default", "sysv",   "stdcall",  "thiscall", "fastcall",
                                                   "cdecl",   "pascal", "register", ""};
    for (const char* known : kConventions) {
        if (ZKStringIsEqualToCString(convention, known, kZKStringOptionCompareFolded))
            return true;
    }
    return false;
}

// Returns false in either case, so a caller can return its result directly.
bool throwReason(const char* reason)
{
    ZKRef<ZKStringRef> text;
    return ZKStringCreateWithCString(reason, text.out()) && ZKErrorThrowGeneric(text);
}

// Whether the address lies in the image that holds the machine, the program itself, rather than in a library.
bool isInProgram(void* address)
{
    Dl_info info = {};
    Dl_info program = {};
    // Two addresses belong to the same image when their load bases match. An address that dladdr
    // cannot place counts as outside.
    return dladdr(address, &info) && dladdr(reinterpret_cast<void*>(&ZKScriptInitialize), &program) &&
           info.dli_fbase == program.dli_fbase;
}

// The library handle that a binding names, or null with `raise` deciding whether that is an error.
void* openLibrary(ZKScriptModule* module, ZKStringRef library)
{
    // This handle stands for the program itself, but dlsym also searches through it the shared
    // libraries loaded at startup.
    if (ZKStringIsEmpty(library))
        return dlopen(nullptr, RTLD_LAZY);
    uint32_t slash = 0;
    ZKRef<ZKStringRef> path;
    // Only a bare name goes through the callback; one with a slash is already a path. If the
    // callback finds nothing, or its path does not open, the name itself is tried below.
    if (!ZKStringFirstIndexOfChar(library, '/', 0, kZKStringOptionCompareExact, slash) && foreign().loadLibrary &&
        foreign().loadLibrary(module, library, path.out())) {
        ZKBlockPtr<char> resolved;
        if (ZKStringConvertToUTF8String(path, resolved.out()))
            if (void* handle = dlopen(resolved.get(), RTLD_LAZY))
                return handle;
    }
    // Drops an error left by the failed lookup, so that it does not stay pending when the fallback
    // succeeds.
    ZKErrorReset();
    ZKBlockPtr<char> name;
    return ZKStringConvertToUTF8String(library, name.out()) ? dlopen(name.get(), RTLD_LAZY) : nullptr;
}

// Returns false with an error, or true with `available` cleared when `raise` is false and the
// library cannot be had. A symbol that is not found is no error here: it leaves the function null
// for ZKScriptBindForeignHandler to judge.
bool bindC(ZKScriptModule* module, ZKScriptDefinition* definition, const Binding& binding, bool raise, bool& available)
{
    if (!ZKStringIsEmpty(binding.className))
        return throwReason("class not allowed in c binding string");
    const bool trusted = foreign().externalCodeAllowed || module->trusted;
    // Refused before openLibrary, because dlopen alone already runs a library's initializers.
    if (!trusted && !ZKStringIsEmpty(binding.library))
        return raise ? throwReason("unable to load foreign library") : (available = false, true);
    void* library = openLibrary(module, binding.library);
    if (!library)
        return raise ? throwReason("unable to load foreign library") : (available = false, true);
    ZKBlockPtr<char> symbol;
    if (!ZKStringConvertToCString(binding.function, symbol.out()))
        return false;
    // The library is left open, since the definition keeps a pointer into it.
    void* function = dlsym(library, symbol.get());
    // The address needs its own check: with no library named, dlsym can still return a function
    // from a shared library that the program has loaded.
    if (function && !ZKScriptMayReachFunction(*module, function))
        function = nullptr;
    definition->function = function;
    return true;
}

// An empty language means C. A language not listed leaves the function null, which
// ZKScriptBindForeignHandler then treats as a missing function.
bool bindLanguage(ZKScriptModule* module, ZKScriptDefinition* definition, const Binding& binding, bool raise,
                  bool& available)
{
    if (ZKStringIsEmpty(binding.language) ||
        ZKStringIsEqualToCString(binding.language, "c", kZKStringOptionCompareExact))
        return bindC(module, definition, binding, raise, available);
    if (ZKStringIsEqualToCString(binding.language, "cpp", kZKStringOptionCompareExact))
        return throwReason("c++ binding not implemented yet");
    if (ZKStringIsEqualToCString(binding.language, "objc", kZKStringOptionCompareExact))
        return throwReason("objc binding not implemented yet");
    if (ZKStringIsEqualToCString(binding.language, "java", kZKStringOptionCompareExact))
        return raise ? throwReason("java binding not supported on this platform") : (available = false, true);
    return true;
}

// The prepared C argument of one parameter, and what to do with it after the call.
struct Argument {
    ZKHandlerTypeFieldMode mode = ZKHandlerTypeFieldMode::In;
    ZKResolvedTypeInfo type;
    // Set for foreign types only, and before contentsLive can become true, so finalizeContents may
    // rely on it.
    const ZKForeignTypeDescriptor* descriptor = nullptr;
    // What a pointer-sized argument passes.
    void* pointer = nullptr;
    // Temporary contents of a foreign type.
    ZKBlockPtr<uint8_t> contents;
    // Whether they need finalizing.
    bool contentsLive = false;
    // An in value made for the call.
    ZKRef<ZKValueRef> converted;
    // The slot of a non-foreign out or inout parameter, owned.
    ZKValueRef slot = nullptr;
    // The register whose value the slot took over for the call.
    uint32_t movedFrom = UINT32_MAX;
    // What libffi reads the argument from.
    void* address = nullptr;

    // Cleans up on every way out of a call, including a return halfway through preparation.
    // takeOutValue clears what it hands on, so nothing is released twice.
    ~Argument()
    {
        finalizeContents();
        ZKValueRelease(slot);
    }

    void finalizeContents()
    {
        if (contentsLive && descriptor->finalize)
            descriptor->finalize(contents.get());
        // Makes a second call harmless: finish finalizes in arguments early and the destructor
        // runs this again.
        contentsLive = false;
    }
};

bool isForeignType(const ZKResolvedTypeInfo& type)
{
    return ZKTypeInfoIsForeign(type.type);
}

bool isForeignHandlerType(const ZKResolvedTypeInfo& type)
{
    return ZKTypeInfoIsHandler(type.type) && ZKHandlerTypeInfoIsForeign(type.type);
}

// Whether the value is a foreign value of the parameter's type, whatever names the two go by.
bool isForeignValueOf(ZKValueRef value, const ZKResolvedTypeInfo& type)
{
    return ZKValueIs<ZKForeignValueRef>(value) &&
           ZKTypeInfoGetBoundOrSelf(ZKValueGetTypeInfo(value)) == ZKTypeInfoGetBoundOrSelf(type.type);
}

// The type that a foreign value made for the parameter gets: its named type when it has one.
ZKTypeInfoRef valueTypeOf(const ZKResolvedTypeInfo& type)
{
    return type.namedType ? type.namedType : type.type;
}

// Fills a temporary block in one of three ways: a copy of a foreign value of the same type, the
// initial state for null or an out parameter, or an export from an ordinary value.
bool makeContents(Argument& argument, ZKValueRef value)
{
    const ZKForeignTypeDescriptor& descriptor = *argument.descriptor;
    void* block = nullptr;
    // Leaves room for at least a pointer, so a 1-byte type gets 8 bytes on a 64-bit platform.
    if (!ZKMemoryNew(std::max<size_t>(descriptor.size, sizeof(void*)), block))
        return false;
    argument.contents = ZKBlockPtr<uint8_t>(static_cast<uint8_t*>(block));
    if (isForeignValueOf(value, argument.type)) {
        if (!descriptor.copy(ZKForeignValueGetContentsPtr(ZKValueCast<ZKForeignValueRef>(value)),
                             argument.contents.get()))
            return false;
    } else if (value == kZKNull || argument.mode == ZKHandlerTypeFieldMode::Out) {
        if (descriptor.initialize && !descriptor.initialize(argument.contents.get()))
            return false;
    } else if (!descriptor.exportValue || !descriptor.exportValue(value, false, argument.contents.get())) {
        return ZKErrorIsPending() || ZKErrorThrowGeneric(ZKSTR("value cannot be passed to a foreign handler"));
    }
    // Set only once the block holds a constructed value. After a failure above, the destructor
    // frees the block without finalizing it.
    argument.contentsLive = true;
    return true;
}

// An in argument is passed by value, so libffi reads the contents themselves. An out or inout
// argument is passed as a pointer to the contents, so libffi reads that pointer, which adds one
// level of indirection.
bool prepareForeign(Argument& argument, ZKValueRef value)
{
    argument.descriptor = ZKForeignTypeInfoGetDescriptor(argument.type.type);
    // Nothing is copied here: the function receives what the value itself holds, and the Argument
    // owns no contents to finalize.
    if (argument.mode == ZKHandlerTypeFieldMode::In && isForeignValueOf(value, argument.type)) {
        argument.address = ZKForeignValueGetContentsPtr(ZKValueCast<ZKForeignValueRef>(value));
        return true;
    }
    if (!makeContents(argument, value))
        return false;
    if (argument.mode == ZKHandlerTypeFieldMode::In) {
        argument.address = argument.contents.get();
        return true;
    }
    argument.pointer = argument.contents.get();
    argument.address = &argument.pointer;
    return true;
}

// A foreign value with an import operation is passed as the value it imports to.
bool convertForPassing(ZKValueRef value, ZKRef<ZKValueRef>& converted)
{
    auto foreignValue = ZKValueAs<ZKForeignValueRef>(value);
    const ZKForeignTypeDescriptor* descriptor =
        foreignValue ? ZKForeignTypeInfoGetDescriptor(ZKValueGetTypeInfo(value)) : nullptr;
    // Any other value is passed unchanged, with a reference that `converted` holds for the length
    // of the call.
    if (!descriptor || !descriptor->importValue) {
        converted = ZKRef<ZKValueRef>::retain(value);
        return true;
    }
    return descriptor->importValue(ZKForeignValueGetContentsPtr(foreignValue), false, converted.out());
}

// Sets `address` to where libffi finds the argument. Foreign types go to prepareForeign, foreign
// handler types pass a C function pointer, and everything else passes a value reference or, for
// out and inout, a pointer to the slot that holds one.
bool prepareArgument(Argument& argument, ZKValueRef value)
{
    if (isForeignType(argument.type))
        return prepareForeign(argument, value);
    if (isForeignHandlerType(argument.type) && argument.mode == ZKHandlerTypeFieldMode::In) {
        auto handler = ZKValueAs<ZKHandlerRef>(value);
        // A value that is not a handler, such as kZKNull, leaves `pointer` null, and the function
        // receives a null pointer.
        if (handler && !ZKHandlerGetFunctionPtr(handler, argument.pointer))
            return false;
        argument.address = &argument.pointer;
        return true;
    }
    // For an out parameter or kZKNull `converted` stays empty, so the function sees a null
    // reference instead of the kZKNull object.
    if (argument.mode != ZKHandlerTypeFieldMode::Out && value != kZKNull &&
        !convertForPassing(value, argument.converted))
        return false;
    if (argument.mode == ZKHandlerTypeFieldMode::In) {
        argument.pointer = argument.converted.get();
        argument.address = &argument.pointer;
        return true;
    }
    // The slot takes over the reference, because the function may replace what is in it. Whatever
    // it holds afterwards belongs to the Argument until takeOutValue takes it.
    argument.slot = argument.converted.release();
    argument.pointer = &argument.slot;
    argument.address = &argument.pointer;
    return true;
}

// The value that foreign contents stand for: nothing when undefined, a foreign value, or the imported value.
bool valueFromContents(ZKTypeInfoRef type, const ZKForeignTypeDescriptor& descriptor, void* contents,
                       ZKValueRef& result)
{
    // Undefined contents become kZKNull, and since no value takes them over they are finalized
    // here.
    if (descriptor.defined && !descriptor.defined(contents)) {
        if (descriptor.finalize)
            descriptor.finalize(contents);
        result = ZKValueRetain(kZKNull);
        return true;
    }
    // Without a usable import the contents are wrapped in a foreign value of the parameter's or
    // result's type; otherwise they turn into the ordinary value they import to.
    if (descriptor.bridgeType == kZKNullTypeInfo || !descriptor.importValue) {
        ZKForeignValueRef value = nullptr;
        if (!ZKForeignValueCreateAndRelease(type, contents, value))
            return false;
        result = value;
        return true;
    }
    return descriptor.importValue(contents, true, result);
}

bool takeOutValue(Argument& argument, ZKValueRef& result)
{
    if (isForeignType(argument.type)) {
        // Cleared before the conversion, which finalizes the contents or hands them on. Left set,
        // it would make the destructor finalize them again.
        argument.contentsLive = false;
        return valueFromContents(valueTypeOf(argument.type), *argument.descriptor, argument.contents.get(), result);
    }
    // The slot's reference moves to the result without a retain. A slot that the function left
    // null reads as kZKNull.
    result = argument.slot ? std::exchange(argument.slot, nullptr) : ZKValueRetain(kZKNull);
    return true;
}

// Reads the return buffer by the declared type. For a null return type the buffer is ignored,
// because the function wrote nothing meaningful to it.
bool resultFromReturn(const ZKResolvedTypeInfo& type, void* buffer, ZKValueRef& result)
{
    if (type.namedType == kZKNullTypeInfo || type.type == ZKTypeInfoGetBoundOrSelf(kZKNullTypeInfo)) {
        result = ZKValueRetain(kZKNull);
        return true;
    }
    if (!isForeignType(type)) {
        ZKValueRef returned = nullptr;
        // The buffer holds a reference that the function gives to its caller, so it is taken over
        // without a retain.
        std::memcpy(&returned, buffer, sizeof(returned));
        result = returned ? returned : ZKValueRetain(kZKNull);
        return true;
    }
    return valueFromContents(valueTypeOf(type), *ZKForeignTypeInfoGetDescriptor(type.type), buffer, result);
}

// One call from a script handler to a foreign function. It keeps references to the call site and
// the handler info, so it must not outlive either; ZKScriptInvokeForeignHandler uses it as a
// temporary for a single run.
class ForeignCall {
public:
    ForeignCall(const ZKScriptCallSite& site, ZKScriptInstance* instance, const ZKScriptDefinition* definition)
        : m_site(site), m_instance(instance), m_definition(const_cast<ZKScriptDefinition*>(definition)),
          m_module(instance->module), m_signature(m_module->typeInfo(definition->type)),
          m_info(m_module->handlerInfo(definition))
    {}

    bool run()
    {
        bool available = true;
        // Binds on the first call only, since the function then stays in the definition. With
        // Raised a missing function is an error, so `available` needs no check here.
        if (!m_definition->function &&
            !ZKScriptBindForeignHandler(m_instance, m_definition, ZKMissingForeignFunction::Raised, available))
            return false;
        // The operands after the result register are the arguments. With 5 operands and the result
        // at operand 1, that is 5 - 1 - 1 = 3, at operands 2, 3 and 4.
        const uint32_t count = m_site.instruction->count - m_site.resultOperand - 1;
        if (count != ZKHandlerTypeInfoGetParameterCount(m_signature))
            return ZKScriptThrow(WrongNumberOfArguments, "module", m_module->record.name, "handler", name());
        // Sized once and never resized: `address` often points at a member of the same Argument,
        // so moving an element would leave libffi a dangling pointer.
        std::vector<Argument> arguments(count);
        std::vector<void*> addresses(count);
        for (uint32_t index = 0; index < count; ++index) {
            if (!prepare(arguments[index], index))
                return false;
            addresses[index] = arguments[index].address;
        }
        ZKRef<ZKValueRef> result;
        if (call(addresses, result) && finish(arguments, result))
            return true;
        restoreMovedValues(arguments);
        return false;
    }

private:
    ZKNameRef name() const { return ZKScriptGetNameOfDefinition(m_module, m_definition); }
    // Looks the frame up by its index at each use instead of keeping a reference to it.
    const ZKScriptFrame& caller() const { return ZKScriptFrames()[m_site.frame]; }
    uint32_t argumentRegister(uint32_t index) const
    {
        return m_site.instruction->operands[m_site.resultOperand + 1 + index];
    }

    // Reads and checks one argument, then converts it. An out parameter skips the read, so its
    // register may hold anything before the call.
    bool prepare(Argument& argument, uint32_t index)
    {
        argument.mode = ZKHandlerTypeInfoGetParameterMode(m_signature, index);
        const ZKTypeInfoRef type = ZKHandlerTypeInfoGetParameterType(m_signature, index);
        // Uses the parameter types already resolved for the handler when there are any, and
        // resolves them for this call otherwise.
        if (m_info.isResolved)
            argument.type = m_info.resolvedParameters[index];
        else if (!ZKTypeInfoResolve(type, argument.type))
            return false;
        ZKValueRef value = kZKNull;
        if (argument.mode != ZKHandlerTypeFieldMode::Out) {
            if (!ZKScriptReadRegister(caller(), argumentRegister(index), value))
                return false;
            // Comparing the pointers first avoids the conformance check in the common case of
            // identical types.
            if (ZKValueGetTypeInfo(value) != type && !ZKTypeInfoConforms(ZKValueGetTypeInfo(value), type)) {
                ZKErrorReset();
                return ZKScriptThrow(ArgumentValueType, "module", m_module->record.name, "handler", name(), "parameter",
                                     ZKScriptGetNameOfParameter(m_module, m_definition, index), "type",
                                     ZKScriptGetTypeName(type), "value", value);
            }
        }
        if (!prepareArgument(argument, value))
            return false;
        // A register passed twice keeps its value. Arguments are prepared in order, so if register
        // 3 were both an inout and a later argument, moving it would make the later one read
        // kZKNull.
        if (argument.slot && argument.mode == ZKHandlerTypeFieldMode::InOut && registerIsUsedOnce(index))
            moveIntoSlot(argument, argumentRegister(index));
        return true;
    }

    bool registerIsUsedOnce(uint32_t index) const
    {
        const uint32_t count = m_site.instruction->count - m_site.resultOperand - 1;
        for (uint32_t other = 0; other < count; ++other) {
            if (other != index && argumentRegister(other) == argumentRegister(index))
                return false;
        }
        return true;
    }

    // Hands the register's reference to the slot, so that a value that nothing else holds can change in place.
    void moveIntoSlot(Argument& argument, uint32_t reg)
    {
        ZKValueRef& place = ZKScriptRegister(caller(), reg);
        // When conversion produced a different value, the register's reference is not the slot's,
        // and it stays where it is.
        if (place != argument.slot)
            return;
        // The slot already holds its own reference, so dropping the register's takes a value that
        // only these two hold from 2 references to 1. The register holds kZKNull meanwhile.
        ZKValueRelease(std::exchange(place, ZKValueRetain(kZKNull)));
        argument.movedFrom = reg;
    }

    // A failed call leaves its inout targets as they were.
    void restoreMovedValues(std::vector<Argument>& arguments)
    {
        for (Argument& argument : arguments) {
            if (argument.movedFrom == UINT32_MAX || !argument.slot)
                continue;
            ZKValueRef& place = ZKScriptRegister(caller(), argument.movedFrom);
            ZKValueRelease(std::exchange(place, std::exchange(argument.slot, nullptr)));
        }
    }

    bool call(std::vector<void*>& addresses, ZKRef<ZKValueRef>& result)
    {
        ZKResolvedTypeInfo returnType = m_info.resolvedReturn;
        if (!m_info.isResolved && !ZKTypeInfoResolve(ZKHandlerTypeInfoGetReturnType(m_signature), returnType))
            return false;
        // Small results come back widened to a whole register; larger ones need room of their own.
        size_t size = sizeof(ffi_arg);
        if (isForeignType(returnType))
            size = std::max(size, ZKForeignTypeInfoGetDescriptor(returnType.type)->size);
        // Whole 64-bit words keep the buffer aligned. The size is rounded up and one word added: 8
        // bytes give 2 words, 20 bytes give 3 + 1 = 4.
        std::vector<uint64_t> buffer((size + sizeof(uint64_t) - 1) / sizeof(uint64_t) + 1);

        // The function runs on behalf of the handler that calls it, so that it finds that module's resources even
        // when the foreign handler belongs to a module that the caller imports it from.
        ZKScopedValue current(foreign().currentModule, caller().module);
        // A pending error is how the function reports failure, so one left from before the call
        // would be mistaken for its own.
        ZKErrorReset();
        ffi_call(static_cast<ffi_cif*>(m_definition->callInterface),
                 reinterpret_cast<void (*)()>(m_definition->function), buffer.data(), addresses.data());
        if (ZKErrorIsPending()) {
            // A result that the function made is still owned, even though the call failed.
            if (!isForeignType(returnType) && returnType.namedType != kZKNullTypeInfo) {
                ZKValueRef returned = nullptr;
                std::memcpy(&returned, buffer.data(), sizeof(returned));
                ZKValueRelease(returned);
            }
            return false;
        }
        return resultFromReturn(returnType, buffer.data(), result.out());
    }

    // Works in two passes: it first collects and checks the out values and the result, and only
    // then stores them, so a value of the wrong type is found before any register is written.
    bool finish(std::vector<Argument>& arguments, ZKRef<ZKValueRef>& result)
    {
        std::vector<ZKRef<ZKValueRef>> outValues(arguments.size());
        for (uint32_t index = 0; index < arguments.size(); ++index) {
            Argument& argument = arguments[index];
            if (argument.mode == ZKHandlerTypeFieldMode::In) {
                // An in argument gives nothing back, so its temporary contents can go now; its
                // entry in `outValues` stays empty.
                argument.finalizeContents();
                continue;
            }
            if (!takeOutValue(argument, outValues[index].out()))
                return false;
            // A null type means that the register takes any value.
            const ZKTypeInfoRef type = ZKScriptRegisterType(caller(), argumentRegister(index));
            if (type && !ZKTypeInfoConforms(ZKValueGetTypeInfo(outValues[index]), type)) {
                ZKErrorReset();
                return ZKScriptThrow(
                    VariableValueType, "module", caller().module->record.name, "handler",
                    ZKScriptGetNameOfDefinition(caller().module, caller().handler), "variable",
                    ZKScriptGetNameOfRegister(caller().module, caller().handler, argumentRegister(index)), "type",
                    ZKScriptGetTypeName(type), "value", outValues[index].get());
            }
        }
        const uint32_t resultRegister = m_site.instruction->operands[m_site.resultOperand];
        const ZKTypeInfoRef resultType = ZKScriptRegisterType(caller(), resultRegister);
        if (resultType && !ZKTypeInfoConforms(ZKValueGetTypeInfo(result), resultType)) {
            ZKErrorReset();
            return ZKScriptThrow(ReturnValueType, "module", caller().module->record.name, "handler",
                                 ZKScriptGetNameOfDefinition(caller().module, caller().handler), "type",
                                 ZKScriptGetTypeName(resultType), "value", result.get());
        }
        for (uint32_t index = 0; index < arguments.size(); ++index) {
            // The empty entries are the in arguments, whose registers are left alone.
            if (outValues[index] && !ZKScriptStoreRegister(caller(), argumentRegister(index), outValues[index]))
                return false;
        }
        // Stored last, so the result wins when its register is also that of an out argument.
        return ZKScriptStoreRegister(caller(), resultRegister, result);
    }

    const ZKScriptCallSite& m_site;
    ZKScriptInstance* m_instance;
    ZKScriptDefinition* m_definition;
    // Must stay declared before m_signature and m_info: members are initialized in this order, and
    // the initializers of both read it.
    ZKScriptModule* m_module;
    ZKTypeInfoRef m_signature;
    const ZKScriptHandlerInfo& m_info;
};

} // namespace

// Fills in the definition's function and call interface. With Raised a function that cannot be
// found is an error; with Answered the call succeeds and clears `available`. A malformed binding,
// such as one without a function name, is an error in both modes.
bool ZKScriptBindForeignHandler(ZKScriptInstance* instance, ZKScriptDefinition* definition,
                                ZKMissingForeignFunction missing, bool& available)
{
    const bool raise = missing == ZKMissingForeignFunction::Raised;
    ZKScriptModule* module = instance->module;
    available = true;
    Binding binding;
    if (!parseBinding(definition->binding, binding))
        return false;
    if (!conventionIsKnown(binding.convention))
        return throwReason("unknown calling convention");
    if (ZKStringIsEmpty(binding.function))
        return throwReason("no function specified in binding string");
    if (!bindLanguage(module, definition, binding, raise, available))
        return false;
    if (!available)
        return true;
    // Reached when the symbol was not found, the module may not reach it, or the language is not
    // known.
    if (!definition->function) {
        if (!raise) {
            available = false;
            return true;
        }
        return ZKScriptThrow(ForeignHandlerBinding, "module", module->record.name, "handler",
                             ZKScriptGetNameOfDefinition(module, definition));
    }
    void* callInterface = nullptr;
    if (!ZKHandlerTypeInfoGetCallInterface(module->typeInfo(definition->type), FFI_DEFAULT_ABI, callInterface)) {
        // Callers test `function` to see whether a definition is bound. Clearing it keeps a
        // function without a call interface from being called.
        definition->function = nullptr;
        return ZKErrorIsPending() || ZKErrorThrowGeneric(nullptr);
    }
    definition->callInterface = callInterface;
    return true;
}

bool ZKScriptInvokeForeignHandler(const ZKScriptCallSite& site, ZKScriptInstance* instance,
                                  const ZKScriptDefinition* definition)
{
    return ForeignCall(site, instance, definition).run();
}

void ZKScriptSetLoadLibraryCallback(ZKScriptLoadLibraryCallback callback)
{
    foreign().loadLibrary = callback;
}

// Tests the cheap flags first; the image lookup runs only when neither grants access.
bool ZKScriptMayReachFunction(const ZKScriptModule& module, void* function)
{
    return foreign().externalCodeAllowed || module.trusted || isInProgram(function);
}

// The module of the script handler that made the foreign call, which need not be the module that
// declares the foreign handler.
ZKScriptModule* ZKScriptGetCurrentModule()
{
    return foreign().currentModule;
}

void ZKScriptSetExternalCodeAllowed(bool allowed)
{
    foreign().externalCodeAllowed = allowed;
}

bool ZKScriptIsExternalCodeAllowed()
{
    return foreign().externalCodeAllowed;
}

void ZKScriptSetDiskAccessAllowed(bool allowed)
{
    foreign().diskAccessAllowed = allowed;
}

bool ZKScriptIsDiskAccessAllowed()
{
    return foreign().diskAccessAllowed;
}
