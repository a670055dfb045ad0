// The commands create (or new) and delete (or clear).

#include "exec/files/file_system.h"
#include "exec/network/url_messages.h"
#include "exec/objects/object_creation.h"
#include "lang/chunk.h"
#include "lang/chunk_targets.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

#include <vector>

namespace {

bool skipInvisibleWord(ZKScriptPoint& point)
{
    return point.skip("invisible") || point.skip("inv") || point.skip("hidden");
}

// The object types that create makes from a chunk word.
bool isCreatableType(ZKChunkType type)
{
    switch (type) {
    case ZKChunkType::Stack:
    case ZKChunkType::Background:
    case ZKChunkType::Card:
    case ZKChunkType::Group:
    case ZKChunkType::Button:
    case ZKChunkType::Menu:
    case ZKChunkType::Scrollbar:
    case ZKChunkType::Player:
    case ZKChunkType::Image:
    case ZKChunkType::Graphic:
    case ZKChunkType::EPS:
    case ZKChunkType::Widget:
    case ZKChunkType::Field:
        return true;
    default:
        return false;
    }
}

// Reads an expression if one follows, and otherwise leaves the point where it was and reports nothing.
bool parseNameIfAny(ZKScriptPoint& point, ZKExpressionPtr& operand)
{
    ZKScopedErrorLock quiet;
    ZKScriptPoint trial = point;
    if (trial.atStatementEnd() || !ZKSyntaxNode::parseOperand(trial, operand, ZKParseError::CreateNoFileNameSupplied)) {
        operand.reset();
        return false;
    }
    point = trial;
    return true;
}

class ZKCreate final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_invisible = skipInvisibleWord(point);
        if (!point.nextToken())
            return point.fail(ZKParseError::CreateNoObjectType);
        if (!parseTypeWord(point))
            return false;
        if (!parseNameIfAny(point, m_name) && (m_isFolder || m_isAlias))
            return point.fail(ZKParseError::CreateNoFileNameSupplied);
        if (m_isAlias)
            return parseAliasTarget(point);
        if (m_type == ZKObjectType::Widget &&
            !(point.expect("as", ZKParseError::CreateCantCreateThisType) &&
              parseOperand(point, m_widgetKind, ZKParseError::CreateCantCreateThisType)))
            return false;
        if (!point.skip(ZKPreposition::In) && !(m_type == ZKObjectType::Stack && point.skip("with")))
            return true;
        if (m_isScriptOnlyStack)
            return point.fail(ZKParseError::CreateCantCreateThisType);
        return parseChunk(point, m_parent, ZKParseError::CreateBadBackgroundOrCard);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> name;
        if (m_name && !context.evalExprAsString(m_name, ZKExecError::CreateBadName, name))
            return;
        if (m_isFolder)
            return ZKFilesExecCreateFolder(context, name);
        if (m_isAlias) {
            ZKRef<ZKStringRef> target;
            if (context.evalExprAsString(m_aliasTarget, ZKExecError::CreateBadFileName, target))
                ZKFilesExecCreateAlias(context, target, name);
            return;
        }
        if (m_isScriptOnlyStack)
            return ZKInterfaceExecCreateScriptOnlyStack(context, name);
        switch (m_type) {
        case ZKObjectType::Card:
            return ZKInterfaceExecCreateCard(context, name, m_invisible);
        case ZKObjectType::Stack:
            return createStack(context, name);
        case ZKObjectType::Widget:
            return createWidget(context, name);
        default:
            if (ZKGroup* group = nullptr; resolveGroup(context, group))
                ZKInterfaceExecCreateControl(context, name, m_type, group, m_invisible);
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_isFolder)
            return trace(log, "Files.CreateFolder", {m_name});
        if (m_isAlias)
            return trace(log, "Files.CreateAlias", {m_aliasTarget, m_name});
        if (m_type == ZKObjectType::Card && !m_isScriptOnlyStack)
            return trace(log, "Interface.CreateCard", {m_name, m_invisible});
        if (m_type == ZKObjectType::Stack && !m_isScriptOnlyStack) {
            log.beginStatement();
            for (const ZKTraceEntry& entry : {ZKTraceEntry(m_parent), ZKTraceEntry(m_name), ZKTraceEntry(m_invisible)})
                entry.write(log);
            if (m_parent)
                log.exec("Interface.CreateStackWithGroup");
            log.exec("Interface.CreateStack");
            log.endStatement();
            return;
        }
        trace(log, "Interface.CreateControl",
              {m_name, static_cast<int32_t>(m_isScriptOnlyStack ? ZKObjectType::Undefined : m_type), m_parent,
               m_invisible});
    }

private:
    bool parseTypeWord(ZKScriptPoint& point)
    {
        if (point.tokenIs("folder") || point.tokenIs("directory") || point.tokenIs("defaultfolder")) {
            m_isFolder = true;
            return true;
        }
        if (point.tokenIs("script")) {
            m_isScriptOnlyStack = point.skip("only") && point.skip(ZKChunkType::Stack);
            return m_isScriptOnlyStack || point.fail(ZKParseError::CreateCantCreateThisType);
        }
        const std::optional<ZKChunkType> chunk = point.lookup<ZKChunkType>();
        if (!chunk)
            return point.fail(ZKParseError::CreateNoAliasOrDirectoryNameSupplied);
        if (*chunk == ZKChunkType::Alias) {
            m_isAlias = true;
            return true;
        }
        if (!isCreatableType(*chunk))
            return point.fail(ZKParseError::CreateCantCreateThisType);
        m_type = static_cast<ZKObjectType>(*chunk);
        return true;
    }

    bool parseAliasTarget(ZKScriptPoint& point)
    {
        if (!point.skip(ZKPreposition::To))
            return point.fail(ZKParseError::CreateNotObjectType);
        if (!point.skip("file") && !point.skip("folder"))
            point.skip("directory");
        return parseOperand(point, m_aliasTarget, ZKParseError::CreateBadFileName);
    }

    // No parent is no group; a parent that is no group fails.
    bool resolveGroup(ZKExecutionContext& context, ZKGroup*& group) const
    {
        if (!m_parent)
            return true;
        ZKObjectReference parent;
        if (!m_parent->getObject(context, parent) || !parent.object->is(ZKObjectType::Group)) {
            context.raiseError(ZKExecError::CreateBadBadParentOrBackground);
            return false;
        }
        group = static_cast<ZKGroup*>(parent.object);
        return true;
    }

    void createStack(ZKExecutionContext& context, ZKStringRef name) const
    {
        ZKObjectReference parent;
        if (m_parent && (!m_parent->getObject(context, parent) ||
                         !(parent.object->is(ZKObjectType::Group) || parent.object->is(ZKObjectType::Stack))))
            return context.raiseError(ZKExecError::CreateBadBadParentOrBackground);
        if (parent.object && parent.object->is(ZKObjectType::Group))
            return ZKInterfaceExecCreateStackWithGroup(context, static_cast<ZKGroup&>(*parent.object), name,
                                                       m_invisible);
        ZKInterfaceExecCreateStack(context, static_cast<ZKStack*>(parent.object), name, m_invisible);
    }

    void createWidget(ZKExecutionContext& context, ZKStringRef name) const
    {
        ZKRef<ZKNameRef> kind;
        if (!context.evalExprAsName(m_widgetKind, ZKExecError::CreateBadName, kind))
            return;
        if (ZKGroup* group = nullptr; resolveGroup(context, group))
            ZKInterfaceExecCreateWidget(context, name, kind, group, m_invisible);
    }

    ZKObjectType m_type = ZKObjectType::Undefined;
    ZKExpressionPtr m_name;
    ZKExpressionPtr m_aliasTarget;
    ZKExpressionPtr m_widgetKind;
    ZKChunkPtr m_parent;
    bool m_isFolder = false;
    bool m_invisible = false;
    bool m_isAlias = false;
    bool m_isScriptOnlyStack = false;
};

bool isVariableWord(ZKScriptPoint& point)
{
    for (const char* word : {"local", "global", "variable", "var", "constant"}) {
        if (point.skip(word))
            return true;
    }
    return false;
}

class ZKDelete final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (isVariableWord(point)) {
            if (point.nextToken() && point.tokenCanNameVariable())
                m_variable = point.findVariable(point.tokenName());
            return (m_variable && m_variable->parseKeys(point)) || point.fail(ZKParseError::DeleteBadVariable);
        }
        if (point.skip("session")) {
            m_isSession = true;
            return true;
        }
        m_isUrl = point.skip("url");
        if (m_isUrl || point.skip("file") || point.skip("folder") || point.skip("directory"))
            return parseOperand(point, m_path, ZKParseError::DeleteBadFile);

        parseTargetsIfAny(point, m_objects, ZKChunkUse::Destination);
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_variable) {
            context.check(m_variable->remove(context));
            return;
        }
        if (m_path) {
            ZKRef<ZKStringRef> path;
            if (!context.evalExprAsString(m_path, ZKExecError::DeleteBadFileOrUrlName, path))
                return;
            if (m_isUrl)
                ZKNetworkExecDeleteUrl(context, path);
            else
                ZKFilesExecDeleteFile(context, path);
            return;
        }
        if (m_objects.empty() && m_isSession)
            return context.raiseError(ZKExecError::SessionNotSupportedInThisEnvironment);
        if (m_objects.empty())
            return ZKInterfaceExecDelete(context);
        if (m_objects.front()->isVariableWithTextChunks())
            return deleteVariableChunks(context);
        if (m_objects.front()->hasTextTerms())
            return deleteObjectChunks(context);
        deleteObjects(context);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_variable)
            return trace(log, "Engine.DeleteVariable", {m_variable});
        if (m_path)
            return trace(log, m_isUrl ? "Network.DeleteUrl" : "Files.DeleteFile", {m_path});
        if (m_objects.empty())
            return trace(log, m_isSession ? nullptr : "Interface.Delete");
        log.beginStatement();
        for (const ZKChunkPtr& object : m_objects)
            object->compileForObject(log);
        log.pushList(static_cast<uint32_t>(m_objects.size()));
        log.exec("Engine.DeleteVariableChunks");
        log.exec("Interface.DeleteObjectChunks");
        log.exec("Interface.DeleteObjects");
        log.endStatement();
    }

private:
    static constexpr ZKMarkOptions kDeleteMarks{.includeDelimiter = true};

    void deleteVariableChunks(ZKExecutionContext& context) const
    {
        std::vector<ZKVariableChunk> chunks(m_objects.size());
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (!m_objects[i]->isVariableWithTextChunks())
                return context.raiseError(ZKExecError::ClipboardInvalidMixOfDataTypes);
        }
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (!m_objects[i]->evalVariableChunk(context, kDeleteMarks, chunks[i]))
                return;
        }
        ZKEngineExecDeleteVariableChunks(context, chunks);
    }

    void deleteObjectChunks(ZKExecutionContext& context) const
    {
        std::vector<ZKObjectChunk> chunks(m_objects.size());
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i]->isVariableWithTextChunks() || !m_objects[i]->hasTextTerms())
                return context.raiseError(ZKExecError::ClipboardInvalidMixOfDataTypes);
        }
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (!m_objects[i]->evalObjectChunk(context, kDeleteMarks, chunks[i]))
                return;
        }
        ZKInterfaceExecDeleteObjectChunks(context, chunks);
    }

    void deleteObjects(ZKExecutionContext& context) const
    {
        std::vector<ZKObject*> objects;
        for (const ZKChunkPtr& chunk : m_objects) {
            ZKObjectReference reference;
            if (!chunk->getObject(context, reference))
                return;
            objects.push_back(reference.object);
        }
        ZKInterfaceExecDeleteObjects(context, objects);
    }

    ZKVariableReferencePtr m_variable;
    ZKExpressionPtr m_path;
    ZKChunkList m_objects;
    bool m_isUrl = false;
    bool m_isSession = false;
};

} // namespace

void ZKRegisterCreateDeleteCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKCreate>(ZKCommandCode::Create);
    registry.command<ZKDelete>(ZKCommandCode::Delete);
}
