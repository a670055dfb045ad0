// The global properties through which a debugger, itself a stack, steers the engine.
#include "lang/chunk.h"
#include "lang/debugger.h"
#include "lang/global_properties.h"
#include "lang/handler.h"
#include "lang/property_table.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "object/parent_script.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/line_list.h"

namespace {

using enum ZKPropertyCode;

// It is kept for the debugger's own use.
struct TraceSettings {
    uint16_t delay = 500;
} gTraceSettings;

// Gives null, rather than an empty name, while no trace stack is set.
ZKRef<ZKStringRef> ZKDebuggingGetTraceStack()
{
    return gZKDebugger.traceStack ? gZKDebugger.traceStack->formatName(ZKNameForm::Name) : nullptr;
}

// An empty name clears the trace stack. A name that matches no stack raises an error and leaves
// the earlier trace stack in place.
void ZKDebuggingSetTraceStack(ZKExecutionContext& context, ZKStringRef name)
{
    ZKStack* stack = ZKStringIsEmpty(name) ? nullptr : gZKStacks.defaultStack->findStackByNameString(name);
    // The lookup gives null both for an empty name and for an unknown one, so the name is tested
    // again to tell clearing from failure.
    if (stack || ZKStringIsEmpty(name))
        gZKDebugger.traceStack = stack;
    else
        context.raiseError(ZKExecError::DefaultStackCantFindStack);
}

// Whether the description of a context ends with the behaviour whose script it runs, if any.
enum class BehaviorName : bool { LeftOut, Given };

ZKRef<ZKStringRef> describe(const ZKExecutionContext& context, BehaviorName behavior)
{
    ZKLineList items(',');
    // A context without an object still adds an empty first item, so the text then starts with a
    // comma.
    items.add(context.object() ? context.object()->formatName(ZKNameForm::LongId) : ZKRetain(kZKEmptyString));
    if (context.handler())
        items.add(context.handler()->name());
    items.addInteger(context.line());
    if (const ZKParentScriptUse* use = context.parentScriptUse();
        behavior == BehaviorName::Given && use && use->behavior())
        items.add(use->behavior()->formatName(ZKNameForm::LongId));
    return items.text();
}

ZKRef<ZKStringRef> ZKDebuggingGetDebugContext()
{
    const ZKExecutionContext* selected = gZKScript.debuggedContext();
    return selected ? describe(*selected, BehaviorName::LeftOut) : nullptr;
}

// Numbers count from 1 while the contexts are indexed from 0: with five contexts, "3" selects
// index 2. "0", "6" or text that is no integer deselects instead of raising an error.
void selectContextByNumber(ZKStringRef text)
{
    int32_t number = 0;
    const bool exists = ZKStringToInteger(text, number) && number >= 1 && number <= gZKScript.contextCount;
    gZKScript.selectedContext = exists ? number - 1 : ZKScriptState::kNoContext;
}

bool selectContextByPlace(ZKExecutionContext& context, ZKStringRef objectText, ZKStringRef lineText)
{
    // Keeps a failed evaluation of the object text from raising errors of its own; the caller
    // learns of it from the false result.
    ZKScopedErrorLock quiet;
    ZKObjectReference reference;
    int32_t line = 0;
    if (!ZKEngineEvalValueAsObject(context, objectText, reference) || !ZKStringToInteger(lineText, line))
        return false;
    for (uint16_t index = 0; index < gZKScript.contextCount; ++index) {
        if (gZKScript.contexts[index]->object() == reference.object && gZKScript.contexts[index]->line() == line) {
            // The lowest index wins when several contexts stand at the same object and line, as in
            // recursion. When none matches, the earlier selection stays and the call still
            // succeeds.
            gZKScript.selectedContext = index;
            break;
        }
    }
    return true;
}

void ZKDebuggingSetDebugContext(ZKExecutionContext& context, ZKStringRef text)
{
    uint32_t comma = 0;
    // Splitting at the last comma lets the object's text hold commas itself: "a,b,12" gives object
    // "a,b" and line "12". Text without a comma is taken as a context number.
    if (!ZKStringLastIndexOfChar(text, ',', kZKIndexMax, kZKStringOptionCompareExact, comma))
        return selectContextByNumber(text);

    ZKRef<ZKStringRef> object;
    ZKRef<ZKStringRef> line;
    context.check(ZKStringCopySubstring(text, {0, comma}, object.out()) &&
                  ZKStringCopySubstring(text, {comma + 1, kZKIndexMax}, line.out()) &&
                  selectContextByPlace(context, object, line));
}

ZKRef<ZKStringRef> ZKDebuggingGetExecutionContexts(ZKExecutionContext& context)
{
    // The asking context is pushed before the loop reads the count, so that the list takes it in
    // too; the push is undone on return.
    ZKScopedContextPush push(context);
    ZKLineList lines;
    for (uint16_t index = 0; index < gZKScript.contextCount; ++index)
        lines.add(describe(*gZKScript.contexts[index], BehaviorName::Given));
    return lines.text();
}

template <auto List>
void getList(ZKStringRef& text)
{
    List(text);
}

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKDebugger, &ZKDebuggerState::traceAbort>(TraceAbort),
    setting<gTraceSettings, &TraceSettings::delay>(TraceDelay),
    setting<gZKDebugger, &ZKDebuggerState::traceReturn>(TraceReturn),
    readWrite<ZKDebuggingGetTraceStack, ZKDebuggingSetTraceStack>(TraceStack),
    setting<gZKDebugger, &ZKDebuggerState::traceUntil>(TraceUntil),
    setting<gZKMessages, &ZKMessageState::watchMessages>(MessageMessages),
    readWrite<getList<ZKDebuggerGetBreakpoints>, ZKDebuggerSetBreakpoints>(Breakpoints),
    readWrite<getList<ZKDebuggerGetWatchedVariables>, ZKDebuggerSetWatchedVariables>(WatchedVariables),
    readWrite<ZKDebuggingGetDebugContext, ZKDebuggingSetDebugContext>(DebugContext),
    readOnly<ZKDebuggingGetExecutionContexts>(ExecutionContexts),
};

} // namespace

// Being constinit, the table is ready before any dynamic initialiser runs, and the rows it refers
// to have static storage.
constinit const ZKPropertyTable kZKDebuggingProperties = {nullptr, kRows};
