// A small assembler over the module builder: names instead of slots, labels for jumps, and one call for each
// instruction. The standard library, the tests and the examples write their modules with it.
//
//     ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.counter");
//     const uint32_t number = module.importType(module.dependency("__builtin__"), "number");
//     const uint32_t signature = module.handlerType(number, {{In, "pValue", number}});
//     module.beginHandler("Twice", signature);
//     ...
//     module.ret(1);
//     module.endHandler();
//     ZKScriptModule* loaded = nullptr;
//     module.load(loaded);
#pragma once

#include "foundation/ref.h"
#include "script/builder/builder.h"
#include "script/vm/module.h"

#include <initializer_list>
#include <span>
#include <string_view>

// Whether a definition is exported from its module, or seen only inside it.
enum class ZKScriptVisibility : bool { Private, Exported };

class ZKScriptAssembler {
public:
    struct Parameter {
        ZKScriptParameterMode mode;
        std::string_view name;
        uint32_t type;
    };

    ZKScriptAssembler(ZKScriptModuleKind kind, std::string_view name);
    ~ZKScriptAssembler();
    ZKScriptAssembler(const ZKScriptAssembler&) = delete;
    ZKScriptAssembler& operator=(const ZKScriptAssembler&) = delete;

    ZKScriptModuleBuilder* builder() const { return m_builder; }
    bool isValid() const;

    uint32_t dependency(std::string_view name);
    // An external definition of the dependency's export.
    uint32_t import(uint32_t dependency, std::string_view name, ZKScriptDefinitionKind kind);
    // The defined type of an imported type definition.
    uint32_t importType(uint32_t dependency, std::string_view name);
    uint32_t definition();
    void exportDefinition(uint32_t definition);

    uint32_t value(ZKValueRef value);
    uint32_t string(std::string_view text);
    uint32_t integer(int32_t number);
    uint32_t real(double number);

    uint32_t foreignType(std::string_view binding);
    uint32_t optional(uint32_t type);
    uint32_t definedType(uint32_t definition);
    uint32_t handlerType(uint32_t returnType, std::initializer_list<Parameter> parameters);
    uint32_t handlerType(uint32_t returnType, std::span<const Parameter> parameters);
    uint32_t foreignHandlerType(uint32_t returnType, std::initializer_list<Parameter> parameters);
    uint32_t foreignHandlerType(uint32_t returnType, std::span<const Parameter> parameters);
    uint32_t recordType(uint32_t baseType, std::initializer_list<std::pair<std::string_view, uint32_t>> fields);

    // Each of these adds a definition, exported unless said otherwise, and answers its index.
    uint32_t typeDefinition(std::string_view name, uint32_t type,
                            ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t constant(std::string_view name, uint32_t value,
                      ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t variable(std::string_view name, uint32_t type,
                      ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t contextVariable(std::string_view name, uint32_t type, uint32_t defaultValue,
                             ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t foreignHandler(std::string_view name, uint32_t signature, std::string_view binding,
                            ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t event(std::string_view name, uint32_t signature,
                   ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t property(std::string_view name, uint32_t getter, uint32_t setter,
                      ZKScriptVisibility visibility = ZKScriptVisibility::Exported);
    uint32_t group(std::initializer_list<uint32_t> handlers);
    // A syntax definition with one method that calls the handler with its arguments in order.
    uint32_t syntax(std::string_view name, uint32_t handler, uint32_t argumentCount,
                    ZKScriptVisibility visibility = ZKScriptVisibility::Exported);

    // Begins the code of a handler whose parameters take the first registers.
    uint32_t beginHandler(std::string_view name, uint32_t signature,
                          ZKScriptVisibility visibility = ZKScriptVisibility::Exported,
                          ZKScriptHandlerScope scope = ZKScriptHandlerScope::Normal);
    // A local variable; its register follows the parameters and the locals before it.
    uint32_t local(std::string_view name, uint32_t type);
    void endHandler();

    uint32_t label();
    void place(uint32_t label);
    void position(std::string_view file, uint32_t line);
    void jump(uint32_t label);
    void jumpIfFalse(uint32_t reg, uint32_t label);
    void jumpIfTrue(uint32_t reg, uint32_t label);
    void assignConstant(uint32_t reg, uint32_t value);
    void assign(uint32_t destination, uint32_t source);
    void ret(uint32_t reg);
    void ret();
    void invoke(uint32_t definition, uint32_t result, std::initializer_list<uint32_t> arguments);
    void invoke(uint32_t definition, uint32_t result, std::span<const uint32_t> arguments);
    void invokeIndirect(uint32_t handler, uint32_t result, std::initializer_list<uint32_t> arguments);
    void fetch(uint32_t reg, uint32_t definition);
    void store(uint32_t reg, uint32_t definition);
    void assignList(uint32_t reg, std::initializer_list<uint32_t> elements);
    void assignList(uint32_t reg, std::span<const uint32_t> elements);
    void assignArray(uint32_t reg, std::initializer_list<uint32_t> keysAndValues);
    void assignArray(uint32_t reg, std::span<const uint32_t> keysAndValues);

    // Writes the module file into a data value; the assembler is spent.
    bool finish(ZKDataRef& result);
    // Writes the module and loads it.
    bool load(ZKScriptModule*& result);

private:
    // Adds a definition through `add`, which is given its slot, and exports it where asked. Answers the slot.
    template <typename Add>
    uint32_t define(ZKScriptVisibility visibility, Add add)
    {
        const uint32_t slot = definition();
        add(slot);
        if (visibility == ZKScriptVisibility::Exported)
            exportDefinition(slot);
        return slot;
    }

    ZKNameRef name(std::string_view text);
    uint32_t named(ZKScriptDefinitionKind kind, std::string_view name, bool exported);

    ZKScriptModuleBuilder* m_builder = nullptr;
    std::vector<ZKRef<ZKNameRef>> m_names;
    // The parameter count of each handler type made here, by type index.
    std::vector<std::pair<uint32_t, uint32_t>> m_parameterCounts;
};
