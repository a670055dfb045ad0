// What a module builder holds while a module is described. Private to the builder's sources.
#pragma once

#include "foundation/ref.h"
#include "script/builder/builder.h"
#include "script/vm/bytecode.h"
#include "script/vm/module.h"

#include <optional>

struct ZKBuilderType {
    ZKScriptTypeKind kind = ZKScriptTypeKind::Defined;
    uint32_t index = 0;
    ZKRef<ZKStringRef> binding;
    std::vector<ZKScriptParameter> parameters;
    uint32_t returnType = 0;
    std::vector<ZKRef<ZKNameRef>> parameterNames;
    uint32_t baseType = 0;
    std::vector<std::pair<ZKRef<ZKNameRef>, uint32_t>> fields;
};

struct ZKBuilderMethod {
    uint32_t handler = 0;
    std::vector<uint32_t> arguments;
};

struct ZKBuilderDefinition {
    ZKScriptDefinitionKind kind = ZKScriptDefinitionKind::External;
    uint32_t index = 0;
    uint32_t type = 0;
    uint32_t value = 0;
    std::vector<uint32_t> localTypes;
    std::vector<ZKRef<ZKNameRef>> localNames;
    uint32_t startAddress = 0;
    uint32_t finishAddress = 0;
    uint32_t scope = 0;
    ZKRef<ZKStringRef> binding;
    uint32_t getter = 0;
    uint32_t setter = 0;
    std::vector<ZKBuilderMethod> methods;
    std::vector<uint32_t> handlers;
};

struct ZKBuilderImport {
    uint32_t module = 0;
    uint32_t kind = 0;
    ZKRef<ZKNameRef> name;
};

// An instruction waiting for its handler to end. A jump's label stands in its offset operand.
struct ZKBuilderInstruction {
    ZKScriptBytecodeOp opcode = ZKScriptBytecodeOp::Jump;
    uint32_t count = 0;
    uint32_t firstOperand = 0;
    uint32_t address = 0;
    uint32_t file = 0;
    uint32_t line = 0;
    bool hasPosition = false;
};

struct ZKScriptModuleBuilder {
    bool valid = true;
    ZKScriptModuleKind kind = ZKScriptModuleKind::Module;
    ZKRef<ZKNameRef> name;
    std::vector<ZKRef<ZKNameRef>> dependencies;
    std::vector<ZKRef<ZKValueRef>> values;
    std::vector<ZKBuilderType> types;
    std::vector<std::pair<ZKRef<ZKNameRef>, uint32_t>> exports;
    std::vector<ZKBuilderImport> imports;
    std::vector<std::optional<ZKBuilderDefinition>> definitions;
    std::vector<ZKRef<ZKNameRef>> definitionNames;
    std::vector<uint8_t> bytecode;
    std::vector<ZKRef<ZKNameRef>> sourceFiles;
    std::vector<ZKScriptPosition> positions;

    std::optional<ZKBuilderType> currentType;
    std::optional<uint32_t> currentHandler;
    uint32_t parametersHandedOut = 0;
    std::optional<uint32_t> currentSyntax;
    std::optional<std::vector<uint32_t>> currentGroup;
    ZKRef<ZKProperListRef> currentList;
    ZKRef<ZKArrayRef> currentArray;

    std::vector<ZKBuilderInstruction> instructions;
    std::vector<uint32_t> operands;
    // The instruction that each label stands for, or kUnresolved.
    std::vector<uint32_t> labels;
    uint32_t file = 0;
    uint32_t line = 0;
    bool hasPosition = false;

    static constexpr uint32_t kUnresolved = UINT32_MAX;

    // Makes the builder invalid; answers false so that a check can return it.
    bool fail()
    {
        valid = false;
        return false;
    }
};

// Encodes the current handler's instructions into the bytecode; false when they cannot be encoded.
bool ZKBuilderEncodeHandler(ZKScriptModuleBuilder& builder);
