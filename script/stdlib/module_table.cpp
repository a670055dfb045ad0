// The standard library's modules are tables of exported C functions.
#include "script/stdlib/module_table.h"

#include "foundation/name.h"

#include <string>

namespace {

using Mode = ZKScriptParameterMode;

// Turns tables of C functions into the handler definitions of a script module. Each entry's
// parameter text is parsed into modes and names, then joined with the entry's type codes to make a
// signature, which a foreign handler definition refers to. Types are made on first use and cached
// per module, and definitions are remembered by name so that syntaxes can be bound to them
// afterwards. A listener, when one is set, is told of the handlers in readable form. A
// disagreement between text and types travels on as the index UINT32_MAX.
struct TypeSource {
    // Compared by content with the names given to the constructor. It is null for Stream alone,
    // which type() builds instead of importing.
    const char* module;
    const char* name;
};

// Where each type comes from: the builtin module, or the foreign module's C types.
constexpr TypeSource kTypeSources[] = {
    {"__builtin__", "undefined"},
    {"__builtin__", "any"},
    {"__builtin__", "boolean"},
    {"__builtin__", "number"},
    {"__builtin__", "string"},
    {"__builtin__", "data"},
    {"__builtin__", "array"},
    {"__builtin__", "list"},
    {"com.vexel.foreign", "CBool"},
    {"com.vexel.foreign", "Int32"},
    {"com.vexel.foreign", "UInt32"},
    {"com.vexel.foreign", "Float32"},
    {"com.vexel.foreign", "Float64"},
    {"com.vexel.foreign", "Pointer"},
    {nullptr, nullptr},
    {"com.vexel.foreign", "ZStringUTF8"},
    {"__builtin__", "any"},
};

struct ParsedParameter {
    Mode mode = Mode::In;
    std::string name;
    bool optional = false;
};

// Cuts the text at commas and each item at its first space. From "in Source, inout Target?" come
// In "Source" and a second item that is InOut, named "Target" and optional. Empty text gives no
// parameters.
std::vector<ParsedParameter> parseParameters(std::string_view text)
{
    std::vector<ParsedParameter> parameters;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // The last item has no comma, so the rest becomes empty and the loop ends. A trailing
        // comma likewise adds no empty parameter.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        const size_t space = item.find(' ');
        ParsedParameter parameter;
        const std::string_view mode = item.substr(0, space);
        // Any word other than "out" or "inout" counts as In.
        parameter.mode = mode == "out" ? Mode::Out : mode == "inout" ? Mode::InOut : Mode::In;
        std::string_view name = space == std::string_view::npos ? std::string_view() : item.substr(space + 1);
        // The mark is cut off here so that it does not become part of the name in the signature.
        if (!name.empty() && name.back() == '?') {
            parameter.optional = true;
            name.remove_suffix(1);
        }
        parameter.name = name;
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

ZKStdHandlerListener gListener = nullptr;

const char* typeName(ZKStdType type)
{
    // Stream's row in the table has a null name, which must not reach the string appends in
    // tellListener.
    return type == ZKStdType::Stream ? "Stream" : kTypeSources[static_cast<size_t>(type)].name;
}

const char* modeName(Mode mode)
{
    return mode == Mode::Out ? "out" : mode == Mode::InOut ? "inout" : "in";
}

} // namespace

void ZKStdSetHandlerListener(ZKStdHandlerListener listener)
{
    gListener = listener;
}

// Builds the readable signature from the same text and types as the real one. For "in Source,
// inout Target?" over two strings it gives "in Source as string, inout Target as optional string".
void ZKStdModule::tellListener(std::string_view handler, const char* parameterText, ZKStdType returnType,
                               ZKStdResult result, const ZKStdType* types, uint32_t count, bool provided) const
{
    if (!gListener)
        return;
    const std::vector<ParsedParameter> parsed = parseParameters(parameterText);
    std::string parameters;
    // Bounded by both counts, because add calls this even when signatureOf has rejected the entry
    // for having different ones.
    for (uint32_t index = 0; index < count && index < parsed.size(); ++index) {
        const ParsedParameter& parameter = parsed[index];
        parameters.append(index == 0 ? "" : ", ").append(modeName(parameter.mode)).append(" ");
        parameters.append(parameter.name).append(" as ").append(parameter.optional ? "optional " : "");
        parameters.append(typeName(types[index]));
    }
    const std::string returned = std::string(result == ZKStdResult::Optional ? "optional " : "") + typeName(returnType);
    // The parameter and result texts are locals, so a listener that keeps them must copy them.
    gListener(m_name, handler, parameters, returned, provided);
}

ZKStdModule::ZKStdModule(std::string_view name, std::initializer_list<std::string_view> dependencies)
    : ZKScriptAssembler(ZKScriptModuleKind::Module, name), m_name(name)
{
    // The names are kept as views, so their characters must outlive the module object; string
    // literals do.
    for (const std::string_view dependencyName : dependencies)
        m_dependencies.emplace_back(dependencyName, dependency(dependencyName));
}

// Answers the module's index for a type, making it on the first request. Any and Handler have
// separate cache slots although both are imported as "any".
uint32_t ZKStdModule::type(ZKStdType wanted)
{
    const auto index = static_cast<size_t>(wanted);
    // m_types is not initialised, so a slot may be read only once its flag is set.
    if (!m_hasType[index]) {
        const TypeSource& source = kTypeSources[index];
        uint32_t made = 0;
        if (wanted == ZKStdType::Stream) {
            made = definedType(typeDefinition("Stream", foreignType("ZKStreamTypeInfo")));
        } else {
            // UINT32_MAX stands for "no such dependency", since 0 could be a real index.
            uint32_t dependencyIndex = UINT32_MAX;
            for (const auto& [dependencyName, at] : m_dependencies) {
                if (dependencyName == source.module)
                    dependencyIndex = at;
            }
            // A type from a module that this one does not depend on makes the builder invalid.
            made = dependencyIndex == UINT32_MAX ? UINT32_MAX : importType(dependencyIndex, source.name);
        }
        // A failed lookup is cached too, so later requests get the same UINT32_MAX.
        m_types[index] = made;
        m_hasType[index] = true;
    }
    return m_types[index];
}

// Checks the parameter text against the C types while building the handler type, and answers its
// index, or UINT32_MAX when the two disagree.
uint32_t ZKStdModule::signatureOf(const char* parameterText, ZKStdType returnType, ZKStdResult result,
                                  const ZKStdType* types, const bool* byPointer, uint32_t count)
{
    const std::vector<ParsedParameter> parsed = parseParameters(parameterText);
    // Checked before anything is built, because the loop below indexes the parsed list by count.
    if (parsed.size() != count)
        return UINT32_MAX;
    const uint32_t returned = result == ZKStdResult::Optional ? optional(type(returnType)) : type(returnType);
    // The order is fixed: begin with the return type, continue once per parameter from left to
    // right, then end to obtain the index.
    ZKScriptBeginForeignHandlerTypeInModule(builder(), returned);
    for (uint32_t index = 0; index < count; ++index) {
        // The C type must say what the mode says: a pointer for out and inout, a value for in.
        if ((parsed[index].mode != Mode::In) != byPointer[index])
            return UINT32_MAX;
        ZKRef<ZKNameRef> name;
        ZKNameCreateWithNativeChars(parsed[index].name, name.out());
        const uint32_t parameterType = type(types[index]);
        // If the name could not be created, the empty name takes its place.
        ZKScriptContinueHandlerTypeInModule(builder(), parsed[index].mode, name.getOr(kZKEmptyName),
                                            parsed[index].optional ? optional(parameterType) : parameterType);
    }
    uint32_t signature = 0;
    ZKScriptEndHandlerTypeInModule(builder(), signature);
    return signature;
}

uint32_t ZKStdModule::add(const ZKStdForeign& entry)
{
    return add(entry, entry.name);
}

// The two names part here: name is what the module exports and definitionOf finds, while
// entry.name remains the binding to the C function.
uint32_t ZKStdModule::add(const ZKStdForeign& entry, std::string_view name)
{
    const uint32_t signature =
        signatureOf(entry.parameters, entry.returnType, entry.result, entry.types, entry.byPointer, entry.count);
    const uint32_t definition = foreignHandler(name, signature, entry.name);
    m_definitions.emplace_back(name, definition);
    tellListener(name, entry.parameters, entry.returnType, entry.result, entry.types, entry.count, true);
    return definition;
}

// The indices are dropped here; definitionOf recovers them by name.
void ZKStdModule::add(std::span<const ZKStdForeign> entries)
{
    for (const ZKStdForeign& entry : entries)
        add(entry);
}

// There is no C function to derive types from, so they come from the entry and the pointer flags
// from the modes. The mode check in signatureOf therefore agrees by construction.
uint32_t ZKStdModule::addAbsent(const ZKStdAbsent& entry)
{
    std::vector<ZKStdType> types(entry.types);
    std::vector<uint8_t> byPointer;
    for (const ParsedParameter& parameter : parseParameters(entry.parameters))
        byPointer.push_back(parameter.mode != Mode::In);
    // An entry whose text and types differ in number is declared with an invalid signature, and is
    // neither recorded nor told to the listener.
    if (byPointer.size() != types.size())
        return foreignHandler(entry.name, UINT32_MAX, entry.name);
    bool pointers[kZKStdMaxParameters] = {};
    for (size_t index = 0; index < byPointer.size() && index < kZKStdMaxParameters; ++index)
        pointers[index] = byPointer[index];
    const uint32_t signature = signatureOf(entry.parameters, entry.returnType, ZKStdResult::Required, types.data(),
                                           pointers, static_cast<uint32_t>(types.size()));
    const uint32_t definition = foreignHandler(entry.name, signature, entry.name);
    m_definitions.emplace_back(entry.name, definition);
    tellListener(entry.name, entry.parameters, entry.returnType, ZKStdResult::Required, types.data(),
                 static_cast<uint32_t>(types.size()), false);
    return definition;
}

// Searches in the order of adding, so the first of two equal names wins. Answers UINT32_MAX when
// there is none.
uint32_t ZKStdModule::definitionOf(std::string_view name) const
{
    for (const auto& [defined, index] : m_definitions) {
        if (defined == name)
            return index;
    }
    return UINT32_MAX;
}

// The handlers must have been added already, because a name not yet recorded resolves to
// UINT32_MAX, which is passed on to syntax.
void ZKStdModule::syntaxes(std::span<const std::pair<std::string_view, std::string_view>> pairs)
{
    for (const auto& [syntaxName, handler] : pairs) {
        const uint32_t definition = definitionOf(handler);
        syntax(syntaxName, definition, 0);
    }
}
