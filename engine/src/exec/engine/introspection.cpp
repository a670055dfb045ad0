// What a script can ask about the engine, the language and its own handler.
#include "exec/engine/introspection.h"

#include "lang/handler_list.h"
#include "lang/keywords.h"
#include "lang/mode_hooks.h"
#include "lang/property_code.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "object/object.h"
#include "runloop/runloop_globals.h"
#include "support/exec_errors.h"
#include "support/line_list.h"
#include "support/names.h"
#include "system/services.h"

namespace {

// Answers what a script asks about its surroundings: the engine and system, the words of the
// language, the variables and parameters of the running handler, the target of the message, and
// the value of a text. The answers come from the execution context, the keyword tables, the system
// services and the shared gZKScript, gZKMessages and gZKRunLoop, and are handed back through the
// result argument. Helpers at the top hold the shared work: two build lists, one describes an
// object and one evaluates text. Questions about parameters give empty or 0 outside a handler, not
// an error.
constexpr int32_t kBuildNumber = 13020;

// One table can mix kinds of words, as the factor table does with functions and properties, so
// entries are filtered by kind.
void listKeywords(ZKExecutionContext& context, ZKKeywordTable table, ZKKeywordKind kind, ZKStringRef& result)
{
    ZKLineList words;
    for (const ZKKeyword& keyword : ZKKeywordTableGetEntries(table)) {
        if (keyword.kind == kind)
            words.addNative(keyword.name);
    }
    context.check(words.finish(result));
}

enum class Globals : bool { LeftOut, Listed };

// A running handler answers with its own variables. Without one, the script's locals are listed,
// followed by its globals if asked for, and with neither the list has no entries.
void listVariables(ZKExecutionContext& context, Globals globals, ZKStringRef& result)
{
    const bool withGlobals = globals == Globals::Listed;
    ZKLineList lines;
    if (const ZKHandler* handler = context.handler()) {
        lines.add(handler->listVariableNames(withGlobals));
    } else if (const ZKHandlerList* script = context.handlerList()) {
        lines.add(script->listLocalNames());
        if (withGlobals)
            lines.add(script->listGlobalNames());
    }
    context.check(lines.finish(result));
}

// Whether an object is described by its name or, as a field or a button may be, by its text.
enum class Description : bool { Name, Text };

Description descriptionBy(bool byText)
{
    return byText ? Description::Text : Description::Name;
}

// Without an object the answer is empty and no error is raised. Otherwise the object's own
// property getter does the work, and its failure becomes that of the context.
void describe(ZKExecutionContext& context, ZKObject* object, uint32_t part, Description by, ZKStringRef& result)
{
    if (!object)
        result = ZKValueRetain(kZKEmptyString);
    else
        context.check(object->getPropertyAs<ZKStringRef>(
            context, part, by == Description::Text ? ZKPropertyCode::Text : ZKPropertyCode::Name, ZKPropertyForm::Plain,
            result));
}

// The text runs in scope, but a failure is raised in context, since that is the one the calling
// handler goes on with. The two are the same object when value is asked without an object. Empty
// text is never evaluated.
void evaluateText(ZKExecutionContext& context, ZKExecutionContext& scope, ZKStringRef text, ZKExecValue& result)
{
    if (ZKStringIsEmpty(text))
        result.set(kZKEmptyString);
    else if (!scope.evalScriptExpressionToExecValue(text, result) || scope.hasFailed())
        context.raiseError(ZKExecError::ValueErrorExecutingExpression, text);
}

} // namespace

void ZKEngineEvalVersion(ZKExecutionContext&, ZKNameRef& result)
{
    result = ZKValueRetain(kZKNameEngineVersion);
}

void ZKEngineEvalBuildNumber(ZKExecutionContext&, int32_t& result)
{
    result = kBuildNumber;
}

void ZKEngineEvalPlatform(ZKExecutionContext&, ZKNameRef& result)
{
    result = ZKValueRetain(ZKNAME("MacOS"));
}

void ZKEngineEvalEnvironment(ZKExecutionContext&, ZKNameRef& result)
{
    result = ZKValueRetain(ZKModeGetEnvironment());
}

void ZKEngineEvalMachine(ZKExecutionContext& context, ZKStringRef& result)
{
    context.check(ZKServicesGetMachine(result));
}

void ZKEngineEvalProcessor(ZKExecutionContext&, ZKStringRef& result)
{
    result = ZKValueRetain(ZKServicesGetProcessor());
}

void ZKEngineEvalSystemVersion(ZKExecutionContext& context, ZKStringRef& result)
{
    context.check(ZKServicesGetSystemVersion(result));
}

void ZKEngineEvalSysError(ZKExecutionContext&, uint32_t& result)
{
    result = ZKServicesGetSystemError();
}

void ZKEngineEvalInterrupt(ZKExecutionContext&, bool& result)
{
    result = gZKRunLoop.interrupted;
}

// For statements, "do" statements, libraries and inserted scripts; 0 is no limit.
void ZKEngineEvalScriptLimits(ZKExecutionContext&, ZKStringRef& result)
{
    result = ZKValueRetain(ZKSTR("0,0,0,0"));
}

void ZKEngineEvalCommandNames(ZKExecutionContext& context, ZKStringRef& result)
{
    listKeywords(context, kZKTableCommand, ZKKeywordKind::Command, result);
}

void ZKEngineEvalFunctionNames(ZKExecutionContext& context, ZKStringRef& result)
{
    listKeywords(context, kZKTableFactor, ZKKeywordKind::Function, result);
}

void ZKEngineEvalPropertyNames(ZKExecutionContext& context, ZKStringRef& result)
{
    listKeywords(context, kZKTableFactor, ZKKeywordKind::Property, result);
}

void ZKEngineEvalConstantNames(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKLineList names;
    for (const ZKBuiltinConstant& constant : ZKBuiltinConstants())
        names.addNative(constant.name);
    context.check(names.finish(result));
}

void ZKEngineEvalGlobalNames(ZKExecutionContext& context, ZKStringRef& result)
{
    // Separated by commas, unlike the lists of words above.
    ZKLineList names(',');
    for (const ZKVariable* global : ZKVariable::globals()) {
        // A global that exists but is unset is left out.
        if (!global->isUnset())
            names.add(global->name());
    }
    context.check(names.finish(result));
}

void ZKEngineEvalLocalNames(ZKExecutionContext& context, ZKStringRef& result)
{
    listVariables(context, Globals::LeftOut, result);
}

void ZKEngineEvalVariableNames(ZKExecutionContext& context, ZKStringRef& result)
{
    listVariables(context, Globals::Listed, result);
}

void ZKEngineEvalParam(ZKExecutionContext& context, int32_t number, ZKValueRef& result)
{
    const ZKHandler* handler = context.handler();
    // Without a handler, or for a number below 0, the answer is empty. Number 0 is still passed to
    // the handler, although the list of all parameters starts at 1.
    context.check(ZKValueCopy(handler && number >= 0 ? handler->getParameter(number) : kZKEmptyString, result));
}

void ZKEngineEvalParamCount(ZKExecutionContext& context, int32_t& result)
{
    result = context.handler() ? context.handler()->getParameterCount() : 0;
}

// Rebuilds the call as text with each value in quotes. For a handler foo with the parameters 1 and
// 2, a function gives foo("1","2") and any other kind gives foo "1","2".
void ZKEngineEvalParams(ZKExecutionContext& context, ZKStringRef& result)
{
    const ZKHandler* handler = context.handler();
    if (!handler) {
        result = ZKValueRetain(kZKEmptyString);
        return;
    }

    ZKLineList values(',');
    for (uint32_t number = 1; number <= handler->getParameterCount(); ++number) {
        ZKRef<ZKStringRef> text;
        ZKRef<ZKStringRef> quoted;
        if (context.convertToString(handler->getParameter(number), text))
            ZKStringFormat(quoted.out(), "\"%@\"", text.get());
        values.add(quoted);
    }
    const ZKRef<ZKStringRef> list = values.text();
    const char* format = handler->kind() == ZKHandlerKind::Function ? "%@(%@)" : "%@ %@";
    // A list that could not be built is null, and the test makes that a failure before the text is
    // formatted.
    context.check(list && ZKStringFormat(result, format, handler->name(), list.get()));
}

void ZKEngineEvalResult(ZKExecutionContext&, ZKExecValue& result)
{
    // A result that holds no value reads as empty, so scripts do not meet the none state.
    result = gZKScript.result->value();
    if (result.isNone())
        result.set(kZKEmptyString);
}

void ZKEngineEvalMe(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKObject* me = context.object();
    // The null test guards the type checks, while describe itself copes with a missing object.
    // Part 0 is passed because "me" has no part of its own here.
    describe(context, me, 0, descriptionBy(me && (me->is(ZKObjectType::Field) || me->is(ZKObjectType::Button))),
             result);
}

void ZKEngineEvalTarget(ZKExecutionContext& context, ZKStringRef& result)
{
    describe(context, gZKMessages.target, gZKMessages.targetPart, Description::Name, result);
}

void ZKEngineEvalTargetContents(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKObject* target = gZKMessages.target;
    // Only a field gives its text here; a button as the target gives its name, unlike with "me".
    describe(context, target, gZKMessages.targetPart, descriptionBy(target && target->is(ZKObjectType::Field)), result);
}

void ZKEngineEvalValue(ZKExecutionContext& context, ZKStringRef text, ZKExecValue& result)
{
    evaluateText(context, context, text, result);
}

void ZKEngineEvalValueWithObject(ZKExecutionContext& context, ZKStringRef text, ZKObject& object, uint32_t part,
                                 ZKExecValue& result)
{
    const ZKObjectPin pin(&object);
    // Parsed first, because the scope below takes its handler list from the object.
    object.parseScript(true);
    // Works on a copy, so the caller's own object, handler list and handler stay as they are.
    ZKExecutionContext scope = context;
    scope.setObject(&object, part);
    scope.setParentScriptUse(nullptr);
    scope.setHandlerList(object.handlerList());
    // With no handler set, the expression runs at the level of the object's script and does not
    // use the variables of the calling handler.
    scope.setHandler(nullptr);
    // Errors still go to the caller's context, since the scope is dropped on return.
    evaluateText(context, scope, text, result);
}
