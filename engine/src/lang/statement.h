// The base of every command and control structure. A command is as short as this:
//
//     class ZKInclude final : public ZKStatement {
//     public:
//         bool parse(ZKScriptPoint& point) override { return parseOperand(point, m_file, ZKParseError::BadFile); }
//         void exec(ZKExecutionContext& context) override
//         {
//             ZKInvoke(context, ZKServerExecInclude, ZKArgument{m_file, ZKExecError::BadFile}, m_isRequire);
//         }
//         void compile(ZKSyntaxTraceLog& log) override { trace(log, "Server.Include", {m_file, m_isRequire}); }
//         ...
//     };
#pragma once

#include "lang/expression.h"

#include <vector>

enum class ZKFunctionCode : uint16_t;

using ZKChunkList = std::vector<std::unique_ptr<ZKChunk>>;

class ZKStatement : public ZKSyntaxNode {
public:
    // Reads what follows the command word, and stops before the line end or "else". On failure it has added its error.
    virtual bool parse(ZKScriptPoint& point);

    // The outcome is the context's status.
    virtual void exec(ZKExecutionContext& context);

    virtual void compile(ZKSyntaxTraceLog& log);
    virtual uint32_t lineCount() const { return 1; }

protected:
    // The whole of most compile operations. With a null method there is no "exec" line.
    void trace(ZKSyntaxTraceLog& log, const char* method, ZKTraceEntries arguments = {}) const;

    // Objects joined by "and"; there may be none.
    static bool parseTargets(ZKScriptPoint& point, ZKChunkList& targets, ZKChunkUse use = ZKChunkUse::Value);
    // The same, or, when they do not parse, no targets and the point left where it was, with no error reported.
    static void parseTargetsIfAny(ZKScriptPoint& point, ZKChunkList& targets, ZKChunkUse use = ZKChunkUse::Value);
    // Arguments separated by commas; there may be none.
    static bool parseParameters(ZKScriptPoint& point, ZKParameterList& parameters);
    // "shiftKey, commandKey" and the like, as the bits of the modifier word.
    static bool parseModifierKeys(ZKScriptPoint& point, uint16_t& keys);
    // An optional "in 5 seconds". Without it the two results are left alone.
    static bool parseDelay(ZKScriptPoint& point, ZKExpressionPtr& delay, ZKFunctionCode& unit);
    // The function code of milliseconds, seconds or ticks; ticks when no unit follows.
    static ZKFunctionCode parseTimeUnit(ZKScriptPoint& point);
};

using ZKStatementPtr = std::unique_ptr<ZKStatement>;
using ZKStatementList = std::vector<ZKStatementPtr>;

uint32_t ZKStatementListCountLines(const ZKStatementList& statements);

// Between two statements: deferred work, "exit to top" and the debugger. False when the run is to end.
[[gnu::cold]] bool ZKStatementAttend(ZKExecutionContext& context, const ZKStatement& next);
