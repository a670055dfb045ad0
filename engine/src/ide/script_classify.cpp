// "_internal script classify": whether a line of text is a command, an expression or neither, as the handler parser
// would take it in the object's script. For neither, the result holds the parse errors of the attempt that read
// furthest.
#include "externals/external_handler_list.h"
#include "externals/loaded_external.h"
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "ide/message_path.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/handler_call.h"
#include "lang/handler_list.h"
#include "lang/script_point.h"
#include "object/parent_script.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

namespace {

// Where a line is said to be, to compare how far two attempts read.
constexpr uint32_t kColumnsPerLine = 1000;

struct Attempt {
    bool succeeded = false;
    ZKRef<ZKStringRef> errors;
    uint16_t position = 0;
};

// The handler kinds that a name can call, the command first.
std::optional<ZKHandlerKind> handlerKindIn(ZKObject& object, ZKNameRef name)
{
    object.parseScript(false);
    if (const ZKHandlerList* handlers = object.handlerList()) {
        if (handlers->hasHandler(ZKHandlerKind::Message, name))
            return ZKHandlerKind::Message;
        if (handlers->hasHandler(ZKHandlerKind::Function, name))
            return ZKHandlerKind::Function;
    }
    if (const ZKParentScriptUse* use = object.getParentScriptUse(); use && use->behavior())
        return handlerKindIn(*use->behavior(), name);
    if (!object.is(ZKObjectType::Stack))
        return std::nullopt;
    const ZKExternalHandlerList* externals = static_cast<ZKStack&>(object).externalHandlers();
    if (externals && externals->hasHandler(name, ZKExternalKind::Command))
        return ZKHandlerKind::Message;
    if (externals && externals->hasHandler(name, ZKExternalKind::Function))
        return ZKHandlerKind::Function;
    return std::nullopt;
}

// The first object of the message path with a handler of the name decides.
bool callsCommandHandler(ZKObject& object, ZKNameRef name)
{
    for (ZKObject* station : ZKIdeMessagePathOf(object))
        if (const auto kind = handlerKindIn(*station, name))
            return *kind == ZKHandlerKind::Message;
    return false;
}

bool endsHere(ZKScriptPoint& point)
{
    ZKTokenClass tokenClass;
    return point.next(tokenClass) == ZKParseStatus::EndOfScript;
}

// A failed attempt holds the parse errors and where the parse stopped.
Attempt failedAt(ZKScriptPoint& point)
{
    Attempt attempt;
    attempt.errors = gZKParseErrors.text();
    const uint32_t column = std::max<uint32_t>(point.tokenPosition().column, 1);
    attempt.position = static_cast<uint16_t>(point.line() * kColumnsPerLine + column);
    return attempt;
}

Attempt finish(ZKScriptPoint& point, bool succeeded)
{
    if (!succeeded)
        return failedAt(point);
    Attempt attempt;
    attempt.succeeded = true;
    return attempt;
}

// A call of a command handler that a message from the object would reach.
Attempt tryHandlerCall(ZKExecutionContext& context, ZKObject& object, ZKStringRef text)
{
    ZKScriptPoint point(context, text);
    gZKParseErrors.clear();
    ZKTokenClass tokenClass;
    if (point.next(tokenClass) != ZKParseStatus::Normal || point.lookup(kZKTableCommand))
        return failedAt(point);
    if (tokenClass != ZKTokenClass::Identifier) {
        point.fail(ZKParseError::HandlerBadCommand2);
        return failedAt(point);
    }
    const ZKRef<ZKNameRef> name = ZKRetain(point.tokenName());
    if (!callsCommandHandler(object, name.get()))
        return failedAt(point);
    ZKUserCommandCall call(name.get());
    call.initPoint(point);
    return finish(point, call.parse(point) && endsHere(point));
}

Attempt tryExpression(ZKExecutionContext& context, ZKStringRef text)
{
    ZKScriptPoint point(context, text);
    gZKParseErrors.clear();
    ZKExpressionPtr expression;
    return finish(point, point.parseExpression(ZKExpressionReach::AcrossCommas, expression) && endsHere(point));
}

Attempt tryBuiltInCommand(ZKExecutionContext& context, ZKStringRef text)
{
    ZKScriptPoint point(context, text);
    gZKParseErrors.clear();
    const ZKKeyword* command = point.take(ZKKeywordKind::Command);
    ZKStatementPtr statement = command ? ZKNewStatement(command->codeAs<ZKCommandCode>()) : nullptr;
    if (!statement)
        return failedAt(point);
    statement->initPoint(point);
    return finish(point, statement->parse(point) && endsHere(point));
}

class ZKIdeScriptClassify final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_object = std::make_unique<ZKChunk>(ZKChunkUse::Value);
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_text) && point.skip(ZKKeywordKind::In) &&
               m_object->parse(point, ZKThePrefix::Absent);
    }

    void exec(ZKExecutionContext& context) override
    {
        context.clearTheResult();
        ZKObject* object = nullptr;
        uint32_t part = 0;
        ZKRef<ZKStringRef> text;
        if (!m_object->getObjectAndPart(context, object, part) ||
            !context.evalExprAsString(m_text, ZKExecError::IDEScriptClassifyBadScript, text))
            return;
        // The attempts leave the parse error list as the last of them left it.
        const Attempt call = tryHandlerCall(context, *object, text.get());
        const Attempt expression = tryExpression(context, text.get());
        const Attempt command = tryBuiltInCommand(context, text.get());
        if (call.succeeded || command.succeeded)
            return context.setIt(ZKSTR("command"));
        if (expression.succeeded)
            return context.setIt(ZKSTR("expression"));
        context.setIt(ZKSTR("neither"));
        const Attempt* furthest = call.position > command.position ? &call : &command;
        if (expression.position > furthest->position)
            furthest = &expression;
        if (furthest->errors)
            context.setTheResult(furthest->errors.get());
    }

private:
    ZKExpressionPtr m_text;
    std::unique_ptr<ZKChunk> m_object;
};

} // namespace

ZKStatementPtr ZKIdeNewScriptClassify()
{
    return std::make_unique<ZKIdeScriptClassify>();
}
