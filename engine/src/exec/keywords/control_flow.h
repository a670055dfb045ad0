// What the control structures do once their nodes have been parsed.
#pragma once

#include "lang/keywords.h"
#include "lang/statement.h"

class ZKVariableReference;

// Runs statements one after another and answers how the last one ended. A failing statement adds `error` at its
// position, after the debugger has had the chance to run it again.
ZKExecStatus ZKKeywordsExecStatementList(ZKExecutionContext& context, const ZKStatementList& statements,
                                         ZKExecError error, size_t first = 0);

// To which debugger a failing statement is offered: one that wants errors, or any that is active, even inside "try".
enum class ZKDebuggerOffer : bool { WhenWanted, Always };

// The same, offering a failure to the debugger as `offer` says.
ZKExecStatus ZKKeywordsRunStatements(ZKExecutionContext& context, const ZKStatementList& statements, ZKExecError error,
                                     size_t first, ZKDebuggerOffer offer);

// ZKKeywordsExecIf is in statement_runner.h, so that an "if" runs its part without a call.

struct ZKSwitchCases {
    std::vector<ZKExpressionPtr> expressions;
    // For each case, the index of its first statement.
    std::vector<uint32_t> starts;
    // Negative when there is no default.
    int32_t defaultStart = -1;
};
void ZKKeywordsExecSwitch(ZKExecutionContext& context, ZKExpression* value, const ZKSwitchCases& cases,
                          const ZKStatementList& statements, ZKScriptPosition position);

void ZKKeywordsExecRepeatForever(ZKExecutionContext& context, const ZKStatementList& body, ZKScriptPosition position);
void ZKKeywordsExecRepeatCount(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& count,
                               ZKScriptPosition position);
void ZKKeywordsExecRepeatUntil(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& condition,
                               ZKScriptPosition position);
void ZKKeywordsExecRepeatWhile(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& condition,
                               ZKScriptPosition position);
void ZKKeywordsExecRepeatWith(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression* step,
                              ZKExpression& start, ZKExpression& end, ZKVariableReference& variable, double defaultStep,
                              ZKScriptPosition position);
// The unit is a word of the repeat unit table.
void ZKKeywordsExecRepeatForEach(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& source,
                                 ZKVariableReference& variable, ZKUnitWord unit, ZKScriptPosition position);

void ZKKeywordsExecTry(ZKExecutionContext& context, const ZKStatementList& tryPart, const ZKStatementList& catchPart,
                       const ZKStatementList& finallyPart, ZKVariableReference* catchVariable,
                       ZKScriptPosition position);

// exit repeat, exit switch, exit handler or exit to top.
void ZKKeywordsExecExit(ZKExecutionContext& context, ZKExecStatus status);
void ZKKeywordsExecNextRepeat(ZKExecutionContext& context);
void ZKKeywordsExecBreak(ZKExecutionContext& context);
void ZKKeywordsExecPass(ZKExecutionContext& context);
void ZKKeywordsExecPassToTop(ZKExecutionContext& context);
void ZKKeywordsExecThrow(ZKExecutionContext& context, ZKStringRef text);
