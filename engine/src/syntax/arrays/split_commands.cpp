// combine and split, which turn a variable between its array and its delimited text, and intersect and union, which
// join two arrays by their keys. The variable may be an element of an array.

#include "exec/arrays/array_operations.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

namespace {

bool parseVariable(ZKScriptPoint& point, ZKVariableReferencePtr& variable)
{
    if (point.nextToken() && point.tokenCanNameVariable())
        variable = point.findVariable(point.tokenName());
    return (variable && variable->parseKeys(point)) || point.fail(ZKParseError::SplitBadVariable);
}

enum class Delimiters : uint8_t { Given, Row, Column };

template <bool IsCombine>
class ZKSplitBase final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseVariable(point, m_variable))
            return false;
        if (!point.skip("with") && !point.skip(ZKPreposition::By) && !point.skip("using"))
            return point.fail(ZKParseError::SplitMissingWith);
        if (point.skip("column"))
            m_delimiters = Delimiters::Column;
        else if (point.skip("row"))
            m_delimiters = Delimiters::Row;
        else if (!parseDelimiters(point))
            return false;
        if (!point.skip("as"))
            return true;
        if (!point.skip("set") || m_secondary)
            return point.fail(ZKParseError::SplitCombineBadFormClause);
        m_asSet = true;
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> primary;
        ZKRef<ZKStringRef> secondary;
        if (!context.evalOptionalOperand(m_primary, ZKExecError::SplitBadExpression, primary) ||
            !context.evalOptionalOperand(m_secondary, ZKExecError::SplitBadExpression, secondary))
            return;
        ZKContainer container;
        if (!m_variable->evalContainer(context, container))
            return context.raiseError(ZKExecError::SplitBadExpression);
        const ZKRef<ZKValueRef> value = container.eval(context);
        if (!value)
            return (void)context.fail();
        ZKRef<ZKValueRef> result =
            IsCombine ? combine(context, value, primary, secondary) : split(context, value, primary, secondary);
        if (!context.hasFailed() && result && !container.set(context, result) && !context.hasFailed())
            context.fail();
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        m_variable->compileInOut(log);
        const bool given = m_delimiters == Delimiters::Given;
        ZKTraceEntry(given ? m_primary.get() : nullptr).write(log);
        ZKTraceEntry(given ? m_secondary.get() : nullptr).write(log);
        // The container is read and written; the by-row and by-column forms take no delimiter, the set forms one.
        if (m_asSet)
            log.execWithArguments(methodName(), {0, 0, 1});
        else if (given || (!IsCombine && m_delimiters == Delimiters::Row))
            log.execWithArguments(methodName(), {0, 0, 1, 2});
        else
            log.execWithArguments(methodName(), {0, 0});
        log.endStatement();
    }

private:
    bool parseDelimiters(ZKScriptPoint& point)
    {
        if (!parseFactor(point, m_primary, ZKParseError::SplitBadExpression))
            return false;
        return !point.skip("and") || parseFactor(point, m_secondary, ZKParseError::SplitBadExpression);
    }

    const char* methodName() const
    {
        if (IsCombine)
            return m_asSet                              ? "Arrays.CombineAsSet"
                   : m_delimiters == Delimiters::Column ? "Arrays.CombineByColumn"
                   : m_delimiters == Delimiters::Row    ? "Arrays.CombineByRow"
                                                        : "Arrays.Combine";
        return m_asSet                              ? "Arrays.SplitAsSet"
               : m_delimiters == Delimiters::Column ? "Arrays.SplitByColumn"
                                                    : "Arrays.Split";
    }

    ZKRef<ZKValueRef> combine(ZKExecutionContext& context, ZKValueRef value, ZKStringRef primary,
                              ZKStringRef secondary) const
    {
        ZKRef<ZKArrayRef> array;
        if (!context.convertToArray(value, array))
            array.assign(kZKEmptyArray);
        ZKRef<ZKStringRef> text;
        if (m_asSet)
            ZKArraysExecCombineAsSet(context, array, primary, text.inOut());
        else if (m_delimiters == Delimiters::Row)
            ZKArraysExecCombineByRow(context, array, text.inOut());
        else if (m_delimiters == Delimiters::Column)
            ZKArraysExecCombineByColumn(context, array, text.inOut());
        else
            ZKArraysExecCombine(context, array, primary, secondary, text.inOut());
        return text;
    }

    ZKRef<ZKValueRef> split(ZKExecutionContext& context, ZKValueRef value, ZKStringRef primary,
                            ZKStringRef secondary) const
    {
        ZKRef<ZKStringRef> text;
        if (!context.check(context.convertToString(value, text)))
            return {};
        ZKRef<ZKArrayRef> array;
        if (m_asSet)
            ZKArraysExecSplitAsSet(context, text, primary, array.inOut());
        else if (m_delimiters == Delimiters::Column)
            ZKArraysExecSplitByColumn(context, text, array.inOut());
        else if (m_delimiters == Delimiters::Row)
            ZKArraysExecSplit(context, text, context.rowDelimiter(), nullptr, array.inOut());
        else
            ZKArraysExecSplit(context, text, primary, secondary, array.inOut());
        return array;
    }

    ZKVariableReferencePtr m_variable;
    ZKExpressionPtr m_primary;
    ZKExpressionPtr m_secondary;
    Delimiters m_delimiters = Delimiters::Given;
    bool m_asSet = false;
};

using Join = void (*)(ZKExecutionContext&, ZKValueRef, ZKValueRef, ZKValueRef&);

template <Join Plain, ZKMethodName PlainName, Join Recursive, ZKMethodName RecursiveName>
class ZKIntersectBase final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseVariable(point, m_variable))
            return false;
        if (!point.skip("with"))
            point.skip(ZKPreposition::By);
        if (!parseFactor(point, m_value, ZKParseError::SplitBadExpression))
            return false;
        m_recursive = point.skip("recursively");
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKValueRef> second;
        if (!context.evalExprAsValue(m_value, ZKExecError::SplitBadExpression, second))
            return;
        ZKContainer container;
        if (!m_variable->evalContainer(context, container))
            return context.raiseError(ZKExecError::SplitBadExpression);
        const ZKRef<ZKValueRef> first = container.eval(context);
        if (!first)
            return (void)context.fail();
        ZKRef<ZKValueRef> result;
        (m_recursive ? Recursive : Plain)(context, first, second, result.inOut());
        if (!context.hasFailed() && result && !container.set(context, result) && !context.hasFailed())
            context.fail();
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        m_variable->compileInOut(log);
        ZKTraceEntry(m_value).write(log);
        log.execWithArguments(m_recursive ? RecursiveName.text : PlainName.text, {0, 1, 0});
        log.endStatement();
    }

private:
    ZKVariableReferencePtr m_variable;
    ZKExpressionPtr m_value;
    bool m_recursive = false;
};

} // namespace

void ZKRegisterSplitCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKSplitBase<true>>(ZKCommandCode::Combine);
    registry.command<ZKSplitBase<false>>(ZKCommandCode::Split);
    registry.command<ZKIntersectBase<ZKArraysExecIntersect, "Arrays.Intersect", ZKArraysExecIntersectRecursive,
                                     "Arrays.IntersectRecursive">>(ZKCommandCode::Intersect);
    registry.command<
        ZKIntersectBase<ZKArraysExecUnion, "Arrays.Union", ZKArraysExecUnionRecursive, "Arrays.UnionRecursive">>(
        ZKCommandCode::Union);
}
