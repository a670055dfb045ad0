// Ending a module: the builder's records laid out as the module record and written as a module file.
#include "foundation/pickle.h"
#include "foundation/stream.h"
#include "script/builder/builder_state.h"

#include <memory>

namespace {

// Ends a build in one step: the exported function takes over the builder, checks that nothing is
// left open, lays its vectors out as one flat record and pickles that to the stream behind a
// four-byte header. RecordView does the layout and keeps side arrays for the parts whose shape
// differs from the builder's. The record is raw pointers and counts into the builder and those
// arrays, so both must outlive the write. The builder is destroyed on success and on failure
// alike.
constexpr uint8_t kHeader[] = {'V', 'X', 0, 0};

// The module record over the builder's vectors. It borrows everything, so nothing in it is released.
class RecordView {
public:
    explicit RecordView(const ZKScriptModuleBuilder& builder) : m_builder(builder) {}

    // Meant for one call per view: the layout methods append to the member vectors without
    // clearing them, so a second call would add the same entries again.
    bool write(ZKStreamRef stream)
    {
        // Zeroed first, so a field that no later step sets reaches the pickler as zero or null.
        ZKScriptModuleRecord record = {};
        record.moduleKind = static_cast<uint32_t>(m_builder.kind);
        record.name = m_builder.name;
        layOutDependencies(record);
        record.values = values(m_builder.values);
        record.valueCount = count(m_builder.values);
        layOutTypes(record);
        layOutExportsAndImports(record);
        layOutDefinitions(record);
        // The record's fields are non-const pointers while the builder is held const, hence the
        // cast. The bytes stay in the builder's vector and are not copied.
        record.bytecode = const_cast<uint8_t*>(m_builder.bytecode.data());
        record.bytecodeSize = count(m_builder.bytecode);
        record.definitionNames = names(m_builder.definitionNames);
        record.definitionNameCount = count(m_builder.definitionNames);
        record.sourceFiles = names(m_builder.sourceFiles);
        record.sourceFileCount = count(m_builder.sourceFiles);
        record.positions = const_cast<ZKScriptPosition*>(m_builder.positions.data());
        record.positionCount = count(m_builder.positions);
        // The header must come first in the stream, and a failed header write skips the pickle.
        return ZKStreamWrite(stream, kHeader, sizeof(kHeader)) &&
               ZKPickleWrite(stream, &kZKScriptModuleRecordInfo, &record);
    }

private:
    template <typename T>
    static uint32_t count(const std::vector<T>& vector)
    {
        return static_cast<uint32_t>(vector.size());
    }

    // Borrowed handles of a vector of references.
    template <typename Handle>
    static Handle* borrow(const std::vector<ZKRef<Handle>>& references, std::vector<std::vector<Handle>>& lists)
    {
        // Each call gets an inner vector of its own. When the outer vector grows it moves the
        // inner ones, and a moved vector keeps its buffer, so pointers returned earlier stay good.
        auto& handles = lists.emplace_back();
        for (const auto& reference : references)
            handles.push_back(reference.get());
        // Taken after the loop, since each push may move the buffer. For an empty list this may be
        // null, with a count of 0 beside it.
        return handles.data();
    }

    ZKNameRef* names(const std::vector<ZKRef<ZKNameRef>>& references) { return borrow(references, m_nameLists); }
    ZKValueRef* values(const std::vector<ZKRef<ZKValueRef>>& references) { return borrow(references, m_valueLists); }

    void layOutDependencies(ZKScriptModuleRecord& record)
    {
        // The builder gives just a name for a dependency; the other two members go out as 0 and
        // null.
        for (const auto& name : m_builder.dependencies)
            m_dependencies.push_back({name.get(), 0, nullptr});
        record.dependencies = m_dependencies.data();
        record.dependencyCount = count(m_dependencies);
    }

    void layOutTypes(ZKScriptModuleRecord& record)
    {
        m_types.reserve(m_builder.types.size());
        for (const ZKBuilderType& type : m_builder.types) {
            ZKScriptType& laid = m_types.emplace_back();
            laid.kind = static_cast<uint32_t>(type.kind);
            laid.index = type.index;
            laid.binding = type.binding;
            laid.parameters = const_cast<ZKScriptParameter*>(type.parameters.data());
            laid.parameterCount = count(type.parameters);
            laid.returnType = type.returnType;
            laid.parameterNames = names(type.parameterNames);
            laid.parameterNameCount = count(type.parameterNames);
            laid.baseType = type.baseType;
            auto& fields = m_fields.emplace_back();
            for (const auto& [name, fieldType] : type.fields)
                fields.push_back({name.get(), fieldType});
            laid.fields = fields.data();
            laid.fieldCount = count(fields);
        }
        // Addresses are taken in a second loop, once m_types has its final size; a pointer taken
        // while it grew could dangle.
        for (ZKScriptType& type : m_types)
            m_typePointers.push_back(&type);
        record.types = m_typePointers.data();
        record.typeCount = count(m_typePointers);
    }

    void layOutExportsAndImports(ZKScriptModuleRecord& record)
    {
        for (const auto& [name, index] : m_builder.exports)
            m_exports.push_back({name.get(), index});
        record.exports = m_exports.data();
        record.exportCount = count(m_exports);
        for (const ZKBuilderImport& imported : m_builder.imports)
            m_imports.push_back({imported.module, imported.kind, imported.name.get(), nullptr, nullptr});
        record.imports = m_imports.data();
        record.importCount = count(m_imports);
    }

    void layOutDefinitions(ZKScriptModuleRecord& record)
    {
        m_definitions.reserve(m_builder.definitions.size());
        for (const auto& slot : m_builder.definitions) {
            // Dereferenced without a test because isComplete has already turned away a builder
            // with an empty slot.
            const ZKBuilderDefinition& definition = *slot;
            ZKScriptDefinition& laid = m_definitions.emplace_back();
            laid.kind = static_cast<uint32_t>(definition.kind);
            laid.index = definition.index;
            laid.type = definition.type;
            laid.value = definition.value;
            laid.localTypes = const_cast<uint32_t*>(definition.localTypes.data());
            laid.localTypeCount = count(definition.localTypes);
            laid.localNames = names(definition.localNames);
            laid.localNameCount = count(definition.localNames);
            laid.startAddress = definition.startAddress;
            laid.finishAddress = definition.finishAddress;
            laid.scope = definition.scope;
            laid.binding = definition.binding;
            laid.getter = definition.getter;
            laid.setter = definition.setter;
            auto& methods = m_methods.emplace_back();
            for (const ZKBuilderMethod& method : definition.methods)
                methods.push_back(
                    {method.handler, const_cast<uint32_t*>(method.arguments.data()), count(method.arguments)});
            laid.methods = methods.data();
            laid.methodCount = count(methods);
            laid.handlers = const_cast<uint32_t*>(definition.handlers.data());
            laid.handlerCount = count(definition.handlers);
        }
        // The pointers follow slot order, so entry i of the record is slot i of the builder.
        for (ZKScriptDefinition& definition : m_definitions)
            m_definitionPointers.push_back(&definition);
        record.definitions = m_definitionPointers.data();
        record.definitionCount = count(m_definitionPointers);
    }

    const ZKScriptModuleBuilder& m_builder;
    // These are members and not locals because the record still points into them after the layout
    // methods return.
    std::vector<std::vector<ZKNameRef>> m_nameLists;
    std::vector<std::vector<ZKValueRef>> m_valueLists;
    std::vector<ZKScriptDependency> m_dependencies;
    std::vector<ZKScriptType> m_types;
    std::vector<ZKScriptType*> m_typePointers;
    std::vector<std::vector<ZKScriptField>> m_fields;
    std::vector<ZKScriptExportedDefinition> m_exports;
    std::vector<ZKScriptImportedDefinition> m_imports;
    std::vector<ZKScriptDefinition> m_definitions;
    std::vector<ZKScriptDefinition*> m_definitionPointers;
    std::vector<std::vector<ZKScriptSyntaxMethod>> m_methods;
};

// A module can be written when the builder is still valid, no handler or type is open, and every
// definition slot has been filled.
bool isComplete(const ZKScriptModuleBuilder& builder)
{
    if (!builder.valid || builder.currentHandler || builder.currentType)
        return false;
    for (const auto& definition : builder.definitions) {
        if (!definition)
            return false;
    }
    return true;
}

} // namespace

bool ZKScriptEndModule(ZKScriptModuleBuilder* builder, ZKStreamRef stream)
{
    // Ownership is taken before any check, so the early failures free the builder too.
    const std::unique_ptr<ZKScriptModuleBuilder> owned(builder);
    // The order matters: the null tests guard the dereference, and the completeness check runs
    // before the write, so an unfinished module puts no bytes in the stream.
    return owned && stream && isComplete(*owned) && RecordView(*owned).write(stream);
}
