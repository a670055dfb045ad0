// The interface of a module as declarations in the builder language's syntax: what it offers to others.
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/stream.h"
#include "foundation/string.h"
#include "script/vm/module.h"

#include <strings.h>

#include <string>

namespace {

// The nesting level of the declarations being written, shared by every writer of the process.
uint32_t nestingLevel = 0;

constexpr uint32_t kSpacesPerLevel = 2;
constexpr std::string_view kIndentation = "          ";

std::string textOf(ZKStringRef string)
{
    ZKBlockPtr<char> bytes;
    uint32_t count = 0;
    return ZKStringConvertToUTF8(string, bytes.out(), count) ? std::string(bytes.get(), count) : std::string();
}

std::string textOf(ZKNameRef name)
{
    return textOf(ZKNameGetString(name));
}

bool isNamed(const std::string& text, const char* name)
{
    return text.size() == strlen(name) && strncasecmp(text.c_str(), name, text.size()) == 0;
}

const char* modeWord(uint32_t mode)
{
    static constexpr const char* kWords[] = {"in", "out", "inout"};
    return mode < std::size(kWords) ? kWords[mode] : kWords[0];
}

std::string describeType(const ZKScriptModule& module, uint32_t index, uint32_t below);

// Types may refer only to types before them; `below` keeps a module that is not validated from looping.
std::string describeSignature(const ZKScriptModule& module, const ZKScriptType& type, uint32_t below)
{
    std::string text = "(";
    for (uint32_t parameter = 0; parameter < type.parameterCount; ++parameter) {
        if (parameter)
            text += ", ";
        const ZKNameRef name = parameter < type.parameterNameCount ? type.parameterNames[parameter] : kZKEmptyName;
        text += std::string(modeWord(type.parameters[parameter].mode)) + " " + textOf(name) + " as " +
                describeType(module, type.parameters[parameter].type, below);
    }
    const std::string returned = describeType(module, type.returnType, below);
    return text + (isNamed(returned, "undefined") || isNamed(returned, "nothing") ? ") returns nothing"
                                                                                  : ") returns " + returned);
}

std::string describeType(const ZKScriptModule& module, uint32_t index, uint32_t below)
{
    if (index >= module.record.typeCount || index >= below)
        return {};
    const ZKScriptType& type = *module.record.types[index];
    switch (type.typeKind()) {
    case ZKScriptTypeKind::Defined: {
        const ZKScriptDefinition* definition = module.definition(type.index);
        if (!definition)
            return {};
        const bool isExternal = definition->definitionKind() == ZKScriptDefinitionKind::External;
        if (isExternal && definition->index >= module.record.importCount)
            return {};
        const std::string name = isExternal ? textOf(module.record.imports[definition->index].name)
                                            : textOf(ZKScriptGetNameOfDefinition(&module, definition));
        return isNamed(name, "undefined") ? "nothing" : name;
    }
    case ZKScriptTypeKind::Optional:
        return "optional " + describeType(module, type.index, index);
    case ZKScriptTypeKind::Handler:
    case ZKScriptTypeKind::ForeignHandler:
        return describeSignature(module, type, index);
    case ZKScriptTypeKind::Foreign:
    case ZKScriptTypeKind::Record:
        return {};
    }
    return {};
}

// The declaration of an exported definition, or empty for a kind that declares nothing.
std::string declarationOf(const ZKScriptModule& module, const ZKScriptExportedDefinition& exported)
{
    const ZKScriptDefinition* definition = module.definition(exported.index);
    const std::string name = textOf(exported.name);
    switch (definition->definitionKind()) {
    case ZKScriptDefinitionKind::Type: {
        if (definition->type >= module.record.typeCount)
            return {};
        const ZKScriptType& type = *module.record.types[definition->type];
        switch (type.typeKind()) {
        case ZKScriptTypeKind::Foreign:
            return "foreign type " + name;
        case ZKScriptTypeKind::Handler:
            return "handler type " + name + describeSignature(module, type, definition->type);
        case ZKScriptTypeKind::ForeignHandler:
            return "foreign handler type " + name + describeSignature(module, type, definition->type);
        case ZKScriptTypeKind::Record:
            return {};
        default:
            return "type " + name + " is " + describeType(module, definition->type, UINT32_MAX);
        }
    }
    case ZKScriptDefinitionKind::Constant:
        return "constant " + name;
    case ZKScriptDefinitionKind::Variable:
        return "variable " + name + " as " + describeType(module, definition->type, UINT32_MAX);
    case ZKScriptDefinitionKind::Handler:
        return "handler " + name + describeType(module, definition->type, UINT32_MAX);
    case ZKScriptDefinitionKind::ForeignHandler:
        return "foreign handler " + name + describeType(module, definition->type, UINT32_MAX);
    default:
        return {};
    }
}

bool writeLine(ZKStreamRef stream, const std::string& declaration)
{
    const std::string_view indentation =
        kIndentation.substr(0, std::min<size_t>(nestingLevel * kSpacesPerLevel, kIndentation.size()));
    const std::string line = std::string(indentation) + declaration + "\n";
    return ZKStreamWrite(stream, line.data(), line.size());
}

} // namespace

bool ZKScriptDescribeTypeOfModule(ZKScriptModule* module, uint32_t type, ZKStringRef& result)
{
    const std::string text = describeType(*module, type, UINT32_MAX);
    return ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                                   kZKStringEncodingUTF8, result);
}

bool ZKScriptWriteInterfaceOfModule(ZKScriptModule* module, ZKStreamRef stream)
{
    writeLine(stream, "import module " + textOf(module->record.name));
    ++nestingLevel;
    for (uint32_t index = 0; index < module->record.dependencyCount; ++index) {
        const std::string name = textOf(module->record.dependencies[index].name);
        if (name != "__builtin__")
            writeLine(stream, "use " + name);
    }
    for (uint32_t index = 0; index < module->record.exportCount; ++index) {
        const ZKScriptExportedDefinition& exported = module->record.exports[index];
        if (!module->definition(exported.index))
            continue;
        if (const std::string declaration = declarationOf(*module, exported); !declaration.empty())
            writeLine(stream, declaration);
    }
    --nestingLevel;
    writeLine(stream, "end module");
    return true;
}
