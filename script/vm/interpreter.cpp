// The bytecode loop. Calls between builder-language handlers push a frame inside the loop instead of recursing, and
// all frames share one register stack.
#include "script/vm/interpreter.h"
#include "foundation/array.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/vm/module_checks.h"
#include "script/vm/runtime_errors.h"

#include <algorithm>

namespace {

using Op = ZKScriptBytecodeOp;
using Kind = ZKScriptDefinitionKind;

struct Machine {
    std::vector<ZKValueRef> registers;
    std::vector<ZKScriptFrame> frames;
};

Machine& machine()
{
    static Machine state;
    return state;
}

ZKNameRef handlerName(const ZKScriptFrame& frame)
{
    return ZKScriptGetNameOfDefinition(frame.module, frame.handler);
}

void pushFrame(ZKScriptInstance* instance, const ZKScriptDefinition* handler)
{
    Machine& state = machine();
    ZKScriptFrame& frame = state.frames.emplace_back();
    frame.instance = ZKScriptRetainInstance(instance);
    frame.module = instance->module;
    frame.handler = handler;
    frame.info = &frame.module->handlerInfo(handler);
    frame.address = handler->startAddress;
    frame.base = static_cast<uint32_t>(state.registers.size());
    frame.count = handler->registerCount;
    state.registers.reserve(frame.base + frame.count);
    for (uint32_t index = 0; index < frame.count; ++index)
        state.registers.push_back(ZKValueRetain(kZKNull));
}

void popFrame()
{
    Machine& state = machine();
    ZKScriptFrame& frame = state.frames.back();
    for (uint32_t index = frame.base; index < frame.base + frame.count; ++index)
        ZKValueRelease(state.registers[index]);
    state.registers.resize(frame.base);
    for (ZKValueRef value : frame.contextValues)
        ZKValueRelease(value);
    ZKScriptInstance* instance = frame.instance;
    state.frames.pop_back();
    ZKScriptReleaseInstance(instance);
}

void assign(ZKValueRef& place, ZKValueRef value)
{
    if (place == value)
        return;
    ZKValueRetain(value);
    ZKValueRelease(std::exchange(place, value));
}

const ZKScriptPosition* positionOf(const ZKScriptModule& module, uint32_t address)
{
    const ZKScriptModuleRecord& record = module.record;
    if (!record.positionCount)
        return nullptr;
    const ZKScriptPosition* begin = record.positions;
    const ZKScriptPosition* end = begin + record.positionCount;
    const ZKScriptPosition* after =
        std::upper_bound(begin, end, address,
                         [](uint32_t wanted, const ZKScriptPosition& position) { return wanted < position.address; });
    return after == record.positions ? record.positions : after - 1;
}

// Releases the frames of a failed run, adding a backtrace level for each to the pending error.
void unwind(uint32_t runBase)
{
    ZKErrorRef error = nullptr;
    ZKErrorCatch(error);
    while (machine().frames.size() > runBase) {
        const ZKScriptFrame& frame = machine().frames.back();
        const ZKScriptPosition* position = error ? positionOf(*frame.module, frame.address) : nullptr;
        if (position && !ZKErrorUnwind(error, frame.module->record.sourceFiles[position->file], position->line, 1)) {
            ZKValueRelease(error);
            error = nullptr;
        }
        popFrame();
    }
    if (error) {
        ZKErrorThrow(error);
        ZKValueRelease(error);
    }
}

bool typeIsOptional(ZKTypeInfoRef type)
{
    ZKResolvedTypeInfo resolved;
    if (ZKTypeInfoResolve(type, resolved))
        return resolved.isOptional;
    ZKErrorReset();
    return true;
}

// One run of the loop: the frames from `base` up.
class Run {
public:
    explicit Run(uint32_t base) : m_base(base) {}

    bool execute(ZKValueRef& result)
    {
        ZKBytecodeInstruction instruction;
        while (machine().frames.size() > m_base) {
            const auto index = static_cast<uint32_t>(machine().frames.size() - 1);
            ZKScriptFrame& frame = machine().frames[index];
            if (!ZKBytecodeDecode(frame.module->record.bytecode, frame.address, frame.handler->finishAddress,
                                  instruction))
                return fail(ZKScriptThrowMalformed(*frame.module));
            frame.address = instruction.next;
            if (!step(index, instruction)) {
                machine().frames[index].address = instruction.address;
                return fail(false);
            }
        }
        result = m_result;
        return true;
    }

private:
    bool fail(bool)
    {
        unwind(m_base);
        return false;
    }

    bool step(uint32_t index, const ZKBytecodeInstruction& instruction)
    {
        ZKScriptFrame& frame = machine().frames[index];
        const uint32_t* operands = instruction.operands;
        switch (static_cast<Op>(instruction.opcode)) {
        case Op::Jump:
            frame.address = static_cast<uint32_t>(instruction.address + ZKBytecodeDecodeOffset(operands[0]));
            return true;
        case Op::JumpIfFalse:
        case Op::JumpIfTrue:
            return conditionalJump(frame, instruction);
        case Op::AssignConstant:
            return ZKScriptStoreRegister(frame, operands[0], frame.module->record.values[operands[1]]);
        case Op::Assign:
            return copyRegister(frame, operands[0], operands[1]);
        case Op::Return:
            return returnFrom(index, instruction);
        case Op::Invoke:
            return invoke(index, instruction);
        case Op::InvokeIndirect:
            return invokeIndirect(index, instruction);
        case Op::Fetch:
            return fetch(index, operands[0], operands[1]);
        case Op::Store:
            return store(index, operands[0], operands[1]);
        case Op::AssignList:
            return assignList(frame, instruction);
        case Op::AssignArray:
            return assignArray(frame, instruction);
        }
        return true;
    }

    static bool conditionalJump(ZKScriptFrame& frame, const ZKBytecodeInstruction& instruction)
    {
        const ZKValueRef value = ZKScriptRegister(frame, instruction.operands[0]);
        bool truth = false;
        if (value == kZKTrue || value == kZKFalse)
            truth = value == kZKTrue;
        else if (ZKValueIs<ZKForeignValueRef>(value) &&
                 ZKTypeInfoGetBoundOrSelf(ZKValueGetTypeInfo(value)) == ZKTypeInfoGetBoundOrSelf(kZKBoolTypeInfo))
            truth = *static_cast<const uint8_t*>(ZKForeignValueGetContentsPtr(ZKValueCast<ZKForeignValueRef>(value)));
        else
            return ZKScriptThrow(NotABooleanValue, "value", value);
        const bool jumps = truth == (instruction.opcode == static_cast<uint8_t>(Op::JumpIfTrue));
        if (jumps)
            frame.address =
                static_cast<uint32_t>(instruction.address + ZKBytecodeDecodeOffset(instruction.operands[1]));
        return true;
    }

    static bool copyRegister(ZKScriptFrame& frame, uint32_t destination, uint32_t source)
    {
        ZKValueRef value = nullptr;
        return ZKScriptReadRegister(frame, source, value) && ZKScriptStoreRegister(frame, destination, value);
    }

    bool returnFrom(uint32_t index, const ZKBytecodeInstruction& instruction)
    {
        ZKScriptFrame& frame = machine().frames[index];
        ZKValueRef result = kZKNull;
        if (instruction.count && !ZKScriptReadRegister(frame, instruction.operands[0], result))
            return false;
        const ZKTypeInfoRef returnType = ZKHandlerTypeInfoGetReturnType(frame.info->signature);
        if (!ZKTypeInfoConforms(ZKValueGetTypeInfo(result), returnType)) {
            if (ZKErrorIsPending())
                return false;
            return ZKScriptThrow(ReturnValueType, "module", frame.module->record.name, "handler", handlerName(frame),
                                 "type", ZKScriptGetTypeName(returnType), "value", result);
        }
        if (!checkOutParameters(frame))
            return false;
        ZKRef<ZKValueRef> kept = ZKRef<ZKValueRef>::retain(result);
        if (index == m_base) {
            copyOutToArguments(frame);
            m_result = kept.release();
            popFrame();
            return true;
        }
        return returnToCaller(index, kept);
    }

    static bool checkOutParameters(const ZKScriptFrame& frame)
    {
        const ZKTypeInfoRef signature = frame.info->signature;
        for (uint32_t parameter = 0; parameter < frame.info->parameterCount; ++parameter) {
            if (ZKHandlerTypeInfoGetParameterMode(signature, parameter) != ZKHandlerTypeFieldMode::Out ||
                ZKScriptRegister(frame, parameter) != kZKNull || !frame.info->registerNeedsValue[parameter])
                continue;
            return ZKScriptThrow(OutParameterNotDefined, "module", frame.module->record.name, "handler",
                                 handlerName(frame), "parameter",
                                 ZKScriptGetNameOfParameter(frame.module, frame.handler, parameter));
        }
        return true;
    }

    static void copyOutToArguments(const ZKScriptFrame& frame)
    {
        if (!frame.callerArguments)
            return;
        for (uint32_t parameter = 0; parameter < frame.info->parameterCount; ++parameter) {
            if (ZKHandlerTypeInfoGetParameterMode(frame.info->signature, parameter) == ZKHandlerTypeFieldMode::In)
                continue;
            ZKValueRef& place = frame.callerArguments[parameter];
            ZKValueRef old = std::exchange(place, ZKValueRetain(ZKScriptRegister(frame, parameter)));
            ZKValueRelease(old);
        }
    }

    static bool returnToCaller(uint32_t index, const ZKRef<ZKValueRef>& result)
    {
        const ZKScriptFrame& frame = machine().frames[index];
        const ZKScriptFrame& caller = machine().frames[index - 1];
        for (uint32_t parameter = 0; parameter < frame.argumentRegisters.size(); ++parameter) {
            if (ZKHandlerTypeInfoGetParameterMode(frame.info->signature, parameter) == ZKHandlerTypeFieldMode::In)
                continue;
            if (!ZKScriptStoreRegister(caller, frame.argumentRegisters[parameter], ZKScriptRegister(frame, parameter)))
                return false;
        }
        if (frame.resultRegister >= 0 &&
            !ZKScriptStoreRegister(caller, static_cast<uint32_t>(frame.resultRegister), result))
            return false;
        popFrame();
        return true;
    }

    static bool invoke(uint32_t index, const ZKBytecodeInstruction& instruction)
    {
        ZKScriptInstance* instance = machine().frames[index].instance;
        const ZKScriptDefinition* definition = machine().frames[index].module->definition(instruction.operands[0]);
        if (!ZKScriptResolveExternal(instance, definition))
            return false;
        const ZKScriptCallSite site = {index, &instruction, 1};
        if (definition->definitionKind() == Kind::Group) {
            const ZKScriptDefinition* chosen = nullptr;
            if (!chooseFromGroup(instance, definition, site, chosen))
                return false;
            definition = chosen;
        }
        if (!definition->isHandler() && !definition->isForeignHandler())
            return ZKErrorThrowGeneric(ZKSTR("invoked definition is not a handler"));
        return ZKScriptInvokeHandler(site, instance, definition);
    }

    // The cost of passing the value to a parameter of the type, or false when it cannot be passed.
    static bool argumentCost(ZKValueRef value, ZKTypeInfoRef type, uint32_t& cost, bool& accepted)
    {
        const ZKTypeInfoRef valueType = ZKValueGetTypeInfo(value);
        accepted = true;
        if (valueType == type)
            return true;
        ZKResolvedTypeInfo resolvedValue;
        ZKResolvedTypeInfo resolvedType;
        if (!ZKTypeInfoResolve(valueType, resolvedValue) || !ZKTypeInfoResolve(type, resolvedType))
            return false;
        if (value == kZKNull) {
            accepted = resolvedType.isOptional;
            return true;
        }
        if (resolvedValue.type == resolvedType.type)
            return true;
        accepted = ZKResolvedTypeInfoConforms(resolvedValue, resolvedType);
        cost += 1;
        return true;
    }

    static bool scoreMember(ZKScriptInstance* instance, const ZKScriptDefinition* member, const ZKScriptCallSite& site,
                            bool& accepted, uint32_t& cost)
    {
        const ZKScriptFrame& caller = machine().frames[site.frame];
        const uint32_t arguments = site.instruction->count - site.resultOperand - 1;
        const ZKTypeInfoRef signature = instance->module->typeInfo(member->type);
        accepted = ZKHandlerTypeInfoGetParameterCount(signature) == arguments;
        for (uint32_t parameter = 0; accepted && parameter < arguments; ++parameter) {
            if (ZKHandlerTypeInfoGetParameterMode(signature, parameter) == ZKHandlerTypeFieldMode::Out)
                continue;
            const ZKValueRef value =
                ZKScriptRegister(caller, site.instruction->operands[site.resultOperand + 1 + parameter]);
            if (!argumentCost(value, ZKHandlerTypeInfoGetParameterType(signature, parameter), cost, accepted))
                return false;
        }
        return true;
    }

    static bool chooseFromGroup(ZKScriptInstance*& instance, const ZKScriptDefinition* group,
                                const ZKScriptCallSite& site, const ZKScriptDefinition*& chosen)
    {
        uint32_t bestCost = UINT32_MAX;
        ZKScriptInstance* chosenInstance = nullptr;
        for (uint32_t member = 0; member < group->handlerCount; ++member) {
            ZKScriptInstance* memberInstance = instance;
            const ZKScriptDefinition* definition = instance->module->definition(group->handlers[member]);
            if (!ZKScriptResolveExternal(memberInstance, definition))
                return false;
            bool accepted = false;
            uint32_t cost = 0;
            if (!scoreMember(memberInstance, definition, site, accepted, cost))
                return false;
            if (accepted && cost < bestCost) {
                bestCost = cost;
                chosen = definition;
                chosenInstance = memberInstance;
            }
        }
        if (!chosen)
            return throwNoMatch(instance, group, site);
        instance = chosenInstance;
        return true;
    }

    static bool throwNoMatch(ZKScriptInstance* instance, const ZKScriptDefinition* group, const ZKScriptCallSite& site)
    {
        ZKRef<ZKStringRef> handlers;
        ZKRef<ZKStringRef> types;
        if (!ZKStringCreateMutable(0, handlers.out()) || !ZKStringCreateMutable(0, types.out()))
            return false;
        for (uint32_t member = 0; member < group->handlerCount; ++member) {
            const ZKScriptDefinition* definition = instance->module->definition(group->handlers[member]);
            if (!ZKStringAppendFormat(handlers, member ? ",%@" : "%@",
                                      ZKScriptGetNameOfDefinition(instance->module, definition)))
                return false;
        }
        const ZKScriptFrame& caller = machine().frames[site.frame];
        for (uint32_t operand = site.resultOperand + 1; operand < site.instruction->count; ++operand) {
            const ZKTypeInfoRef type =
                ZKValueGetTypeInfo(ZKScriptRegister(caller, site.instruction->operands[operand]));
            ZKNameRef name = ZKScriptGetTypeName(type);
            if (!ZKStringAppendFormat(types, operand > site.resultOperand + 1 ? ",%@" : "%@",
                                      ZKNameIsEmpty(name) ? ZKNAME("unknown") : name))
                return false;
        }
        return ZKScriptThrow(NoMatchingHandler, "handlers", handlers.get(), "types", types.get());
    }

    static bool invokeIndirect(uint32_t index, const ZKBytecodeInstruction& instruction)
    {
        ZKValueRef value = nullptr;
        if (!ZKScriptReadRegister(machine().frames[index], instruction.operands[0], value))
            return false;
        auto handler = ZKValueAs<ZKHandlerRef>(value);
        if (!handler)
            return ZKScriptThrow(NotAHandlerValue, "value", value);
        const ZKScriptCallSite site = {index, &instruction, 1};
        if (ZKHandlerGetCallbacks(handler) == &kZKScriptHandlerCallbacks) {
            const auto* context = static_cast<const ZKScriptHandlerContext*>(ZKHandlerGetContext(handler));
            if (!context->instance)
                return ZKErrorThrowGeneric(ZKSTR("the module instance of the handler is gone"));
            return ZKScriptInvokeHandler(site, context->instance, context->definition);
        }
        return invokeOutsideHandler(index, handler, instruction);
    }

    static bool invokeOutsideHandler(uint32_t index, ZKHandlerRef handler, const ZKBytecodeInstruction& instruction)
    {
        const ZKScriptFrame& frame = machine().frames[index];
        const uint32_t count = instruction.count - 2;
        std::vector<ZKValueRef> arguments(count);
        for (uint32_t argument = 0; argument < count; ++argument) {
            if (!ZKScriptReadRegister(frame, instruction.operands[2 + argument], arguments[argument]))
                return false;
        }
        ZKRef<ZKValueRef> result;
        if (!ZKHandlerInvoke(handler, arguments.data(), count, result.out()))
            return false;
        const ZKTypeInfoRef signature = ZKValueGetTypeInfo(handler);
        const uint32_t parameters = std::min(count, ZKHandlerTypeInfoGetParameterCount(signature));
        for (uint32_t argument = 0; argument < parameters; ++argument) {
            if (ZKHandlerTypeInfoGetParameterMode(signature, argument) == ZKHandlerTypeFieldMode::In)
                continue;
            const ZKRef<ZKValueRef> value = ZKRef<ZKValueRef>::adopt(arguments[argument]);
            if (!ZKScriptStoreRegister(machine().frames[index], instruction.operands[2 + argument],
                                       value.getOr(kZKNull)))
                return false;
        }
        return ZKScriptStoreRegister(machine().frames[index], instruction.operands[1], result.getOr(kZKNull));
    }

    static ZKScriptFrame& contextFrame(uint32_t index)
    {
        ZKScriptFrame& frame = machine().frames[index];
        const bool isContextHandler = frame.handler->scope == static_cast<uint32_t>(ZKScriptHandlerScope::Context);
        return isContextHandler && index > 0 ? machine().frames[index - 1] : frame;
    }

    static bool fetch(uint32_t index, uint32_t reg, uint32_t definitionIndex)
    {
        ZKScriptInstance* instance = machine().frames[index].instance;
        const ZKScriptDefinition* definition = instance->module->definition(definitionIndex);
        if (!ZKScriptResolveExternal(instance, definition))
            return false;
        const ZKScriptFrame& frame = machine().frames[index];
        ZKScriptModule* module = instance->module;
        switch (definition->definitionKind()) {
        case Kind::Constant:
            return ZKScriptStoreRegister(frame, reg, module->record.values[definition->value]);
        case Kind::Variable: {
            const ZKValueRef value = instance->slots[definition->slotIndex];
            if (value == kZKNull && !typeIsOptional(module->typeInfo(definition->type)))
                return ZKScriptThrow(VariableUsedBeforeDefined, "module", module->record.name, "variable",
                                     ZKScriptGetNameOfModuleVariable(module, definition->selfIndex));
            return ZKScriptStoreRegister(frame, reg, value);
        }
        case Kind::Handler:
        case Kind::ForeignHandler: {
            ZKHandlerRef handler = nullptr;
            if (!ZKScriptGetHandlerValueOfInstance(instance, definition, handler))
                return false;
            return ZKScriptStoreRegister(frame, reg, handler ? static_cast<ZKValueRef>(handler) : kZKNull);
        }
        case Kind::ContextVariable: {
            const ZKScriptFrame& context = contextFrame(index);
            const ZKValueRef value = definition->slotIndex < context.contextValues.size()
                                         ? context.contextValues[definition->slotIndex]
                                         : nullptr;
            return ZKScriptStoreRegister(frame, reg,
                                         value && value != kZKNull ? value : module->record.values[definition->value]);
        }
        default:
            // A type, property, event, syntax or group has no value to read: the register keeps what it held.
            return true;
        }
    }

    static bool throwVariableType(ZKScriptModule* module, const ZKScriptDefinition* definition, ZKTypeInfoRef type,
                                  ZKValueRef value)
    {
        return ZKScriptThrow(VariableValueType, "module", module->record.name, "variable",
                             ZKScriptGetNameOfModuleVariable(module, definition->selfIndex), "type",
                             ZKScriptGetTypeName(type), "value", value);
    }

    static bool store(uint32_t index, uint32_t reg, uint32_t definitionIndex)
    {
        ZKScriptInstance* instance = machine().frames[index].instance;
        const ZKScriptDefinition* definition = instance->module->definition(definitionIndex);
        ZKValueRef value = nullptr;
        if (!ZKScriptResolveExternal(instance, definition) ||
            !ZKScriptReadRegister(machine().frames[index], reg, value))
            return false;
        ZKScriptModule* module = instance->module;
        const ZKTypeInfoRef type = module->typeInfo(definition->type);
        const Kind kind = definition->definitionKind();
        if (kind != Kind::Variable && kind != Kind::ContextVariable)
            return ZKErrorThrowGeneric(ZKSTR("stored definition is not a variable"));
        if (!ZKTypeInfoConforms(ZKValueGetTypeInfo(value), type))
            return throwVariableType(module, definition, type, value);
        if (kind == Kind::Variable) {
            instance->slots[definition->slotIndex].assign(value);
            return true;
        }
        std::vector<ZKValueRef>& values = contextFrame(index).contextValues;
        if (values.size() <= definition->slotIndex)
            values.resize(definition->slotIndex + 1, nullptr);
        if (!values[definition->slotIndex])
            values[definition->slotIndex] = ZKValueRetain(kZKNull);
        assign(values[definition->slotIndex], value);
        return true;
    }

    static bool assignList(const ZKScriptFrame& frame, const ZKBytecodeInstruction& instruction)
    {
        std::vector<ZKValueRef> elements(instruction.count - 1);
        for (uint32_t element = 0; element < elements.size(); ++element) {
            if (!ZKScriptReadRegister(frame, instruction.operands[1 + element], elements[element]))
                return false;
        }
        ZKRef<ZKProperListRef> list;
        return ZKProperListCreate(elements.data(), static_cast<uint32_t>(elements.size()), list.out()) &&
               ZKScriptStoreRegister(frame, instruction.operands[0], list);
    }

    static bool assignArray(const ZKScriptFrame& frame, const ZKBytecodeInstruction& instruction)
    {
        ZKRef<ZKArrayRef> array;
        if (!ZKArrayCreateMutable(array.out()))
            return false;
        for (uint32_t pair = 1; pair + 1 < instruction.count; pair += 2) {
            ZKValueRef key = nullptr;
            ZKValueRef value = nullptr;
            if (!ZKScriptReadRegister(frame, instruction.operands[pair], key) ||
                !ZKScriptReadRegister(frame, instruction.operands[pair + 1], value))
                return false;
            auto string = ZKValueAs<ZKStringRef>(key);
            if (!string)
                return ZKScriptThrow(NotAStringValue, "value", key);
            ZKRef<ZKNameRef> name;
            if (!ZKNameCreate(string, name.out()) || !ZKArrayStoreValue(array, ZKKeyCase::Insensitive, name, value))
                return false;
        }
        return array.transform(ZKArrayCopyAndRelease) && ZKScriptStoreRegister(frame, instruction.operands[0], array);
    }

    uint32_t m_base;
    ZKValueRef m_result = nullptr;
};

} // namespace

std::vector<ZKScriptFrame>& ZKScriptFrames()
{
    return machine().frames;
}

ZKValueRef& ZKScriptRegister(const ZKScriptFrame& frame, uint32_t index)
{
    return machine().registers[frame.base + index];
}

ZKTypeInfoRef ZKScriptRegisterType(const ZKScriptFrame& frame, uint32_t index)
{
    return index < frame.info->registerTypes.size() ? frame.info->registerTypes[index] : nullptr;
}

bool ZKScriptReadRegister(const ZKScriptFrame& frame, uint32_t index, ZKValueRef& value)
{
    value = ZKScriptRegister(frame, index);
    if (value != kZKNull || index >= frame.info->registerNeedsValue.size() || !frame.info->registerNeedsValue[index])
        return true;
    return ZKScriptThrow(VariableUsedBeforeDefined, "module", frame.module->record.name, "handler", handlerName(frame),
                         "variable", ZKScriptGetNameOfRegister(frame.module, frame.handler, index));
}

bool ZKScriptStoreRegister(const ZKScriptFrame& frame, uint32_t index, ZKValueRef value)
{
    const ZKTypeInfoRef type = ZKScriptRegisterType(frame, index);
    if (type && ZKValueGetTypeInfo(value) != type && !ZKTypeInfoConforms(ZKValueGetTypeInfo(value), type)) {
        ZKErrorReset();
        return ZKScriptThrow(VariableValueType, "module", frame.module->record.name, "handler", handlerName(frame),
                             "variable", ZKScriptGetNameOfRegister(frame.module, frame.handler, index), "type",
                             ZKScriptGetTypeName(type), "value", value);
    }
    assign(ZKScriptRegister(frame, index), value);
    return true;
}

bool ZKScriptResolveExternal(ZKScriptInstance*& instance, const ZKScriptDefinition*& definition)
{
    if (!definition)
        return ZKErrorThrowGeneric(ZKSTR("definition index out of range"));
    if (definition->definitionKind() != Kind::External)
        return true;
    const ZKScriptImportedDefinition& imported = instance->module->record.imports[definition->index];
    definition = imported.resolvedDefinition;
    instance = imported.resolvedModule->sharedInstance;
    return instance || ZKErrorThrowGeneric(ZKSTR("imported module has no instance"));
}

bool ZKScriptInvokeHandler(const ZKScriptCallSite& site, ZKScriptInstance* instance,
                           const ZKScriptDefinition* definition)
{
    if (definition->isForeignHandler())
        return ZKScriptInvokeForeignHandler(site, instance, definition);
    ZKScriptModule* module = instance->module;
    const ZKScriptHandlerInfo& info = module->handlerInfo(definition);
    const ZKBytecodeInstruction& instruction = *site.instruction;
    const uint32_t arguments = instruction.count - site.resultOperand - 1;
    const uint32_t* registers = instruction.operands + site.resultOperand + 1;
    if (arguments != info.parameterCount)
        return ZKScriptThrow(WrongNumberOfArguments, "module", module->record.name, "handler",
                             ZKScriptGetNameOfDefinition(module, definition));
    std::vector<ZKValueRef> values(arguments, kZKNull);
    for (uint32_t parameter = 0; parameter < arguments; ++parameter) {
        if (ZKHandlerTypeInfoGetParameterMode(info.signature, parameter) == ZKHandlerTypeFieldMode::Out)
            continue;
        if (!ZKScriptReadRegister(machine().frames[site.frame], registers[parameter], values[parameter]))
            return false;
        const ZKTypeInfoRef type = ZKHandlerTypeInfoGetParameterType(info.signature, parameter);
        if (!ZKTypeInfoConforms(ZKValueGetTypeInfo(values[parameter]), type)) {
            ZKErrorReset();
            return ZKScriptThrow(ArgumentValueType, "module", module->record.name, "handler",
                                 ZKScriptGetNameOfDefinition(module, definition), "parameter",
                                 ZKScriptGetNameOfParameter(module, definition, parameter), "type",
                                 ZKScriptGetTypeName(type), "value", values[parameter]);
        }
    }
    pushFrame(instance, definition);
    ZKScriptFrame& frame = machine().frames.back();
    for (uint32_t parameter = 0; parameter < arguments; ++parameter)
        assign(ZKScriptRegister(frame, parameter), values[parameter]);
    if (info.hasOutParameters)
        frame.argumentRegisters.assign(registers, registers + arguments);
    frame.resultRegister = instruction.operands[site.resultOperand];
    return true;
}

bool ZKScriptExecuteInstance(ZKScriptInstance* instance, const ZKScriptDefinition* handler, ZKValueRef* arguments,
                             uint32_t count, ZKValueRef& result)
{
    const auto base = static_cast<uint32_t>(machine().frames.size());
    pushFrame(instance, handler);
    ZKScriptFrame& frame = machine().frames.back();
    frame.callerArguments = arguments;
    const uint32_t parameters = std::min(count, frame.info->parameterCount);
    for (uint32_t parameter = 0; parameter < parameters; ++parameter) {
        const bool isOut =
            ZKHandlerTypeInfoGetParameterMode(frame.info->signature, parameter) == ZKHandlerTypeFieldMode::Out;
        if (!isOut && arguments[parameter])
            assign(ZKScriptRegister(frame, parameter), arguments[parameter]);
    }
    return Run(base).execute(result);
}
