// rename, and the functions of folders, paths, volumes and the registry.

#include "exec/files/file_system.h"
#include "exec/files/listings.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

namespace {

using PE = ZKParseError;
using EE = ZKExecError;

class RenameStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.skip("file") && !point.skip("folder"))
            point.skip("directory");
        if (!parseFactor(point, m_source, PE::RenameBadExpression))
            return false;
        point.skip(ZKKeywordKind::To);
        return parseOperand(point, m_destination, PE::RenameBadExpression);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> source, destination;
        if (context.evalExprAsString(m_source, EE::RenameBadSource, source) &&
            context.evalExprAsString(m_destination, EE::RenameBadDestination, destination))
            ZKFilesExecRename(context, source, destination);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Files.Rename", {m_source, m_destination}); }

private:
    ZKExpressionPtr m_source;
    ZKExpressionPtr m_destination;
};

// files() and folders() answer empty when the folder cannot be listed; "the files" fails.
template <bool Folders>
class ListingFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, bool afterThe) override
    {
        m_isProperty = afterThe;
        return afterThe || parseNoArguments(point) || failAtNode(PE::FunctionBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        if (m_isProperty)
            ZKInvokeForResult(context, result, ZKFilesGetFiles, Folders, false);
        else
            ZKInvokeForResult(context, result, Folders ? ZKFilesEvalDirectories : ZKFilesEvalFiles);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, Folders ? "Files.Directories" : "Files.Files"); }

private:
    bool m_isProperty = false;
};

// queryRegistry(key [, type variable]) and setRegistry(key, value [, type]). No registry is kept here, so a type
// that is given is evaluated, and the variable of queryRegistry is emptied.
template <bool Sets>
class RegistryFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, bool afterThe) override
    {
        const PE error = Sets ? PE::SetRegistryBadParameter : PE::QueryRegistryBadParameter;
        if (afterThe || !point.skip(ZKTokenClass::LeftParenthesis) || !parseListItem(point, m_key, error))
            return failAtNode(error);
        if (Sets && (!point.expect(ZKTokenClass::Comma, error) || !parseListItem(point, m_value, error)))
            return false;
        if (point.skip(ZKTokenClass::Comma) &&
            !(Sets ? parseListItem(point, m_type, error) : parseDestination(point, m_typeVariable, error)))
            return false;
        return point.expect(ZKTokenClass::RightParenthesis, PE::FunctionMissingRightParen);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        const EE error = Sets ? EE::SetRegistryBadSource : EE::QueryRegistryBadSource;
        ZKRef<ZKStringRef> key, value, type;
        if (!context.evalExprAsString(m_key, error, key) ||
            (m_value && !context.evalExprAsString(m_value, error, value)) ||
            (m_type && !context.evalExprAsString(m_type, error, type)))
            return;
        if constexpr (Sets) {
            bool answer = false;
            ZKFilesEvalSetRegistry(context, key, value, answer);
            if (!context.hasFailed())
                result.set(answer);
        } else {
            ZKInvokeForResult(context, result, ZKFilesEvalQueryRegistry, key.get());
            if (m_typeVariable && !context.hasFailed() &&
                !m_typeVariable->setValue(context, ZKPreposition::Into, kZKEmptyString))
                context.raiseError(EE::QueryRegistryBadDestination);
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (Sets)
            return trace(log, m_type ? "Files.SetRegistryWithType" : "Files.SetRegistry", {m_key, m_value, m_type});
        trace(log, m_typeVariable ? "Files.QueryRegistryWithType" : "Files.QueryRegistry", {m_key});
    }

private:
    ZKExpressionPtr m_key;
    ZKExpressionPtr m_value;
    ZKExpressionPtr m_type;
    std::unique_ptr<ZKChunk> m_typeVariable;
};

template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
using Unary = ZKUnaryEvalFunction<Operation, Method, ParseError, EvalError>;

template <auto Operation, ZKMethodName Method>
using Nullary = ZKNullaryEvalFunction<Operation, Method>;

} // namespace

void ZKRegisterFileSystemSyntax(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.command<RenameStatement>(ZKCommandCode::Rename);
    registry.function<ListingFunction<false>>(Files);
    registry.function<ListingFunction<true>>(Folders);
    registry.function<Unary<ZKFilesEvalSpecialFolderPath, "Files.SpecialFolderPath", PE::SpecialFolderPathBadType,
                            EE::SpecialFolderPathBadType>>(SpecialFolderPath);
    registry.function<
        Unary<ZKFilesEvalLongFilePath, "Files.LongFilePath", PE::LongFilePathBadFile, EE::LongFilePathBadFile>>(
        LongFilePath);
    registry.function<
        Unary<ZKFilesEvalShortFilePath, "Files.ShortFilePath", PE::ShortFilePathBadFile, EE::ShortFilePathBadFile>>(
        ShortFilePath);
    registry.function<Unary<ZKFilesEvalAliasReference, "Files.AliasReference", PE::AliasReferenceBadExpression,
                            EE::AliasReferenceBadFile>>(AliasReference);
    registry.function<Nullary<ZKFilesEvalDiskSpace, "Files.DiskSpace">>(DiskSpace);
    registry.function<Nullary<ZKFilesEvalDrives, "Files.Drives">>(Drives);
    registry.function<Nullary<ZKFilesEvalDriverNames, "Files.DriverNames">>(DriverNames);
    registry.function<Nullary<ZKFilesEvalTempName, "Files.TempName">>(TempName);
    registry.function<RegistryFunction<false>>(QueryRegistry);
    registry.function<RegistryFunction<true>>(SetRegistry);
    registry.function<Unary<ZKFilesEvalListRegistry, "Files.ListRegistry", PE::QueryRegistryBadParameter,
                            EE::QueryRegistryBadSource>>(ListRegistry);
    registry.function<Unary<ZKFilesEvalDeleteRegistry, "Files.DeleteRegistry", PE::QueryRegistryBadParameter,
                            EE::QueryRegistryBadSource>>(DeleteRegistry);
}
