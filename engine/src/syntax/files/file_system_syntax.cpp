// rename, and the functions of folders, paths, volumes and the registry.

#include "exec/files/file_system.h"
#include "exec/files/listings.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"
#include "system/services.h"

namespace {

class RenameStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.skip("file") && !point.skip("folder"))
            point.skip("directory");
        if (!parseOperand(point, m_source, ZKParseError::RenameBadExpression))
            return false;
        point.skip(ZKKeywordKind::To);
        return parseOperand(point, m_destination, ZKParseError::RenameBadExpression);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> source, destination;
        if (context.evalExprAsString(m_source, ZKExecError::RenameBadSource, source) &&
            context.evalExprAsString(m_destination, ZKExecError::RenameBadDestination, destination))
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
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        m_isProperty = prefix == ZKThePrefix::Present;
        return prefix == ZKThePrefix::Present || parseNoArguments(point) ||
               failAtNode(ZKParseError::FunctionBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        if (m_isProperty)
            ZKInvokeForResult(context, result, ZKFilesGetFiles,
                              Folders ? ZKFolderEntries::Folders : ZKFolderEntries::Files, ZKListingDetail::Names);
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
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        if constexpr (Sets)
            return parseTwoOrThreeArguments(point, m_key, m_value, m_type) ||
                   point.fail(ZKParseError::SetRegistryBadParameter);
        return parseOneOrTwoArguments(point, m_key, m_type, prefix) ||
               point.fail(ZKParseError::QueryRegistryBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        if constexpr (Sets)
            return setRegistry(context, result);
        ZKRef<ZKStringRef> key;
        if (!context.evalExprAsString(m_key, ZKExecError::QueryRegistryBadSource, key))
            return;
        // The type's variable is found before the registry is read.
        ZKContainer typeVariable;
        if (m_type && !m_type->evalContainer(context, typeVariable))
            return context.raiseError(ZKExecError::QueryRegistryBadDestination);
        ZKInvokeForResult(context, result, ZKFilesEvalQueryRegistry, key.get());
        if (m_type && !context.hasFailed())
            typeVariable.set(context, kZKEmptyString);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (Sets && m_type)
            return trace(log, "Files.SetRegistryWithType", {m_key, m_value, m_type});
        if (Sets)
            return trace(log, "Files.SetRegistry", {m_key, m_value});
        if (m_type)
            return trace(log, "Files.QueryRegistryWithType", {m_key, ZKTraceEntry::out(m_type)});
        trace(log, "Files.QueryRegistry", {m_key});
    }

private:
    void setRegistry(ZKExecutionContext& context, ZKExecValue& result)
    {
        constexpr ZKExecError kBad = ZKExecError::SetRegistryBadSource;
        ZKRef<ZKStringRef> key, value, type;
        if (!context.evalExprAsString(m_key, kBad, key) || !context.evalExprAsString(m_value, kBad, value) ||
            (m_type && !context.evalExprAsString(m_type, kBad, type)))
            return;
        bool answer = false;
        ZKFilesEvalSetRegistry(context, key, value, answer);
        if (!context.hasFailed())
            result.set(answer);
    }

    ZKExpressionPtr m_key;
    ZKExpressionPtr m_value;
    // The type of setRegistry, or the variable into which queryRegistry puts the type.
    ZKExpressionPtr m_type;
};

enum class ResourceCall : uint8_t { Copy, Delete, Get, List, Set };

// The resource functions: texts only, in the order the script gives them. getResources also has a "the" form.
template <ResourceCall Call>
class ResourceFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        if (Call == ResourceCall::List) {
            m_texts.resize(2);
            if (!parseOneOrTwoArguments(point, m_texts[0], m_texts[1], prefix))
                return point.fail(ZKParseError::GetResourcesBadParameter);
            if (!m_texts[1])
                m_texts.pop_back();
            return true;
        }
        if (prefix == ZKThePrefix::Present || !parseArguments(point, m_texts) || m_texts.size() < kCounts.first ||
            m_texts.size() > kCounts.second)
            return point.fail(ZKParseError::GetResourcesBadParameter);
        return true;
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        std::vector<ZKRef<ZKStringRef>> texts(m_texts.size());
        for (size_t index = 0; index < m_texts.size(); ++index) {
            if (!context.evalExprAsString(m_texts[index], ZKExecError::GetResourcesBadExpression, texts[index]))
                return;
        }
        // Nothing to store without an id or a name.
        if (Call == ResourceCall::Set && ZKStringIsEmpty(texts[2]) && ZKStringIsEmpty(texts[3]))
            return context.raiseError(ZKExecError::GetResourcesBadExpression);
        ZKRef<ZKStringRef> answer;
        run(context, texts, answer.out());
        if (answer && !context.hasFailed())
            result.set(std::move(answer));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        const std::vector<ZKExpressionPtr>& t = m_texts;
        switch (t.size()) {
        case 1:
            return trace(log, methodName(), {t[0]});
        case 2:
            return trace(log, methodName(), {t[0], t[1]});
        case 3:
            return trace(log, methodName(), {t[0], t[1], t[2]});
        case 4:
            return trace(log, methodName(), {t[0], t[1], t[2], t[3]});
        case 5:
            return trace(log, methodName(), {t[0], t[1], t[2], t[3], t[4]});
        default:
            return trace(log, methodName(), {t[0], t[1], t[2], t[3], t[4], t[5]});
        }
    }

private:
    // The fewest and the most texts.
    static constexpr std::pair<size_t, size_t> kCounts = Call == ResourceCall::Copy   ? std::pair{4, 5}
                                                         : Call == ResourceCall::Set  ? std::pair{6, 6}
                                                         : Call == ResourceCall::List ? std::pair{1, 2}
                                                                                      : std::pair{3, 3};

    const char* methodName() const
    {
        bool optional = m_texts.size() > kCounts.first;
        switch (Call) {
        case ResourceCall::Copy:
            return optional ? "Files.CopyResourceWithNewId" : "Files.CopyResource";
        case ResourceCall::Delete:
            return "Files.DeleteResource";
        case ResourceCall::Get:
            return "Files.GetResource";
        case ResourceCall::List:
            return optional ? "Files.GetResourcesWithType" : "Files.GetResources";
        case ResourceCall::Set:
            return "Files.SetResource";
        }
        return "";
    }

    void run(ZKExecutionContext& context, const std::vector<ZKRef<ZKStringRef>>& t, ZKStringRef& answer)
    {
        bool optional = t.size() > kCounts.first;
        switch (Call) {
        case ResourceCall::Copy:
            return optional ? ZKFilesEvalCopyResourceWithNewId(context, t[0], t[1], t[2], t[3], t[4], answer)
                            : ZKFilesEvalCopyResource(context, t[0], t[1], t[2], t[3], answer);
        case ResourceCall::Delete:
            return ZKFilesEvalDeleteResource(context, t[0], t[1], t[2], answer);
        case ResourceCall::Get:
            return ZKFilesEvalGetResource(context, t[0], t[1], t[2], answer);
        case ResourceCall::List:
            return optional ? ZKFilesEvalGetResourcesWithType(context, t[0], t[1], answer)
                            : ZKFilesEvalGetResources(context, t[0], answer);
        case ResourceCall::Set:
            return ZKFilesEvalSetResource(context, t[0], t[1], t[2], t[3], t[4], t[5], answer);
        }
    }

    std::vector<ZKExpressionPtr> m_texts;
};

template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
using Unary = ZKUnaryEvalFunction<Operation, Method, ParseError, EvalError>;

template <auto Operation, ZKMethodName Method>
using Nullary = ZKNullaryEvalFunction<Operation, Method>;

// driverNames(type) and drives(type): the type of drive or driver is read, and never evaluated.
template <auto Operation, ZKMethodName Method, ZKParseError ParseError>
class TypedListingFunction final : public ZKNullaryFunction {
public:
    TypedListingFunction() : ZKNullaryFunction(Method.text) {}

    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return prefix == ZKThePrefix::Present || parseOptionalArgument(point, m_type, ZKThePrefix::Absent) ||
               point.fail(ParseError);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation);
    }

private:
    ZKExpressionPtr m_type;
};

} // namespace

void ZKRegisterFileSystemSyntax(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.command<RenameStatement>(ZKCommandCode::Rename);
    registry.function<ResourceFunction<ResourceCall::Copy>>(CopyResource);
    registry.function<ResourceFunction<ResourceCall::Delete>>(DeleteResource);
    registry.function<ResourceFunction<ResourceCall::Get>>(GetResource);
    registry.function<ResourceFunction<ResourceCall::List>>(GetResources);
    registry.function<ResourceFunction<ResourceCall::Set>>(SetResource);
    registry.function<ListingFunction<false>>(Files);
    registry.function<ListingFunction<true>>(Folders);
    registry.function<Unary<ZKFilesEvalSpecialFolderPath, "Files.SpecialFolderPath",
                            ZKParseError::SpecialFolderPathBadType, ZKExecError::SpecialFolderPathBadType>>(
        SpecialFolderPath);
    registry.function<Unary<ZKFilesEvalLongFilePath, "Files.LongFilePath", ZKParseError::LongFilePathBadFile,
                            ZKExecError::LongFilePathBadFile>>(LongFilePath);
    registry.function<Unary<ZKFilesEvalShortFilePath, "Files.ShortFilePath", ZKParseError::ShortFilePathBadFile,
                            ZKExecError::ShortFilePathBadFile>>(ShortFilePath);
    registry.function<Unary<ZKFilesEvalAliasReference, "Files.AliasReference",
                            ZKParseError::AliasReferenceBadExpression, ZKExecError::AliasReferenceBadFile>>(
        AliasReference);
    registry.function<Nullary<ZKFilesEvalDiskSpace, "Files.DiskSpace">>(DiskSpace);
    registry.function<TypedListingFunction<ZKFilesEvalDrives, "Files.Drives", ZKParseError::DrivesBadInType>>(Drives);
    registry.function<
        TypedListingFunction<ZKFilesEvalDriverNames, "Files.DriverNames", ZKParseError::DriverNamesBadInType>>(
        DriverNames);
    registry.function<Nullary<ZKFilesEvalTempName, "Files.TempName">>(TempName);
    registry.function<RegistryFunction<false>>(QueryRegistry);
    registry.function<RegistryFunction<true>>(SetRegistry);
    // These two report the errors of setRegistry.
    registry.function<Unary<ZKFilesEvalListRegistry, "Files.ListRegistry", ZKParseError::SetRegistryBadParameter,
                            ZKExecError::SetRegistryBadSource>>(ListRegistry);
    registry.function<Unary<ZKFilesEvalDeleteRegistry, "Files.DeleteRegistry", ZKParseError::SetRegistryBadParameter,
                            ZKExecError::SetRegistryBadSource>>(DeleteRegistry);
}
