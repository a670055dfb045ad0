// How handlers and blocks read the statements of their bodies, one to a line.
#include "lang/statement_parser.h"

#include "lang/factories.h"
#include "lang/handler_call.h"
#include "lang/parse_depth.h"
#include "lang/script_point.h"

// Returns null on failure, with `badCommand` added to the errors. A null `command` means a call to
// a handler named by the last token, so nothing may be read between that token and this call.
ZKStatementPtr ZKParseStatement(ZKScriptPoint& point, const ZKKeyword* command, ZKParseError badCommand)
{
    // Held until the return, so statements parsed inside this one count as deeper. Nesting that
    // goes too far becomes a parse error instead of using up the machine stack.
    const ZKScopedParseDepth depth(ZKScopedParseDepth::Kind::Statement);
    if (depth.isTooDeep()) {
        point.fail(badCommand);
        return nullptr;
    }
    ZKStatementPtr statement;
    if (command)
        statement = ZKNewStatement(command->codeAs<ZKCommandCode>());
    else
        statement = std::make_unique<ZKUserCommandCall>(point.tokenName());
    // Where its first word stands, so that an error in it names the column a reader sees.
    statement->initPointAtToken(point);
    if (!statement->parse(point)) {
        point.fail(badCommand);
        return nullptr;
    }
    return statement;
}

// Each call appends at most one statement, so the caller loops until it gets another result.
// `blockWord` is set only for BlockWord.
ZKLineStart ZKParseLineStart(ZKScriptPoint& point, ZKStatementList& statements, const ZKBodyErrors& errors,
                             const ZKKeyword*& blockWord)
{
    for (;;) {
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (status == ZKParseStatus::EndOfScript)
            return ZKLineStart::EndOfScript;
        if (status == ZKParseStatus::Error) {
            point.fail(errors.garbage);
            return ZKLineStart::Failed;
        }
        // Leaves the empty line and tries the next; when nothing follows it, the script has ended.
        if (status == ZKParseStatus::EndOfLine) {
            if (!point.skipToEndOfStatement())
                return ZKLineStart::EndOfScript;
            continue;
        }
        const ZKKeyword* keyword = point.lookup(kZKTableCommand);
        if (keyword && keyword->kind != ZKKeywordKind::Command) {
            blockWord = keyword;
            return ZKLineStart::BlockWord;
        }
        // Command words were handled by the lookup, so an identifier left here is taken as a
        // handler's name. Anything else, such as a number, cannot begin a statement.
        if (!keyword && !point.tokenIsIdentifier()) {
            point.fail(errors.notCommand);
            return ZKLineStart::Failed;
        }
        ZKStatementPtr statement = ZKParseStatement(point, keyword, errors.badCommand);
        if (!statement)
            return ZKLineStart::Failed;
        statements.push_back(std::move(statement));
        return ZKLineStart::Statement;
    }
}
