// Front scripts, back scripts and library stacks.
#include "exec/engine/messages.h"

#include "lang/execution_context.h"
#include "object/message_state.h"
#include "stack/stack.h"
#include "support/exec_errors.h"
#include "support/line_list.h"
#include "support/names.h"

namespace {

// Maintains the front scripts, the back scripts and the stacks in use, three lists in gZKMessages
// that extend the message path. Every command that changes a list then calls ZKMessagePathChanged.
// An inserted script carries a removed flag, so an entry can outlive its removal and readers have
// to skip it, whereas a stack in use is erased at once. The commands that take a name look the
// stack up and then join those that take a stack.
std::vector<ZKInsertedScript>& insertedScripts(bool inFront)
{
    return inFront ? gZKMessages.frontScripts : gZKMessages.backScripts;
}

enum class Place : bool { Back, Front };

void listScripts(ZKExecutionContext& context, Place place, ZKStringRef& result)
{
    ZKLineList lines;
    for (const ZKInsertedScript& script : insertedScripts(place == Place::Front)) {
        if (!script.removed)
            lines.add(script.object->formatName(ZKNameForm::LongId));
    }
    context.check(lines.finish(result));
}

// The search starts from the default stack. A null return means that the error is already raised,
// so callers just stop.
ZKStack* findLibrary(ZKExecutionContext& context, ZKStringRef name)
{
    ZKStack* stack = gZKStacks.defaultStack->findStackByNameString(name);
    if (!stack)
        context.raiseError(ZKExecError::StartCantFindObject);
    return stack;
}

} // namespace

void ZKEngineExecInsertScriptOfObjectInto(ZKExecutionContext& context, ZKObject& object, bool inFront)
{
    const ZKObjectPin pin(&object);
    // Checked before the list is touched, so an object whose script does not compile leaves the
    // list as it was.
    if (!object.parseScript(true))
        return context.raiseError(ZKExecError::InsertCantFindObject);
    std::vector<ZKInsertedScript>& scripts = insertedScripts(inFront);
    // Taking the object out first keeps it from being active twice. Inserting C into A, B, C
    // therefore gives C, A, B: the newest comes first.
    ZKInsertedScriptsRemove(scripts, &object);
    scripts.insert(scripts.begin(), {&object});
    ZKMessagePathChanged();
}

void ZKEngineExecRemoveScriptOfObjectFrom(ZKExecutionContext&, ZKObject& object, bool inFront)
{
    ZKInsertedScriptsRemove(insertedScripts(inFront), &object);
    ZKMessagePathChanged();
}

void ZKEngineExecRemoveAllScriptsFrom(ZKExecutionContext&, bool inFront)
{
    // Flagging leaves the vector's size and iterators as they are, which clearing it would not do
    // for a loop that is still walking it.
    for (ZKInsertedScript& script : insertedScripts(inFront))
        script.removed = true;
    ZKMessagePathChanged();
}

void ZKEngineEvalFrontScripts(ZKExecutionContext& context, ZKStringRef& result)
{
    listScripts(context, Place::Front, result);
}

void ZKEngineEvalBackScripts(ZKExecutionContext& context, ZKStringRef& result)
{
    listScripts(context, Place::Back, result);
}

void ZKEngineExecStartUsingStack(ZKExecutionContext& context, ZKStack& stack)
{
    // Starting a stack again moves it to the end instead of listing it twice.
    std::erase(gZKMessages.stacksInUse, &stack);
    gZKMessages.stacksInUse.push_back(&stack);
    ZKMessagePathChanged();
    // Sent once the stack is in the list, so its handler already runs with the library in use.
    // Only an error counts as failure, not a missing handler, and the stack stays listed even
    // then.
    context.check(stack.sendMessage(kZKNameLibraryStack) != ZKExecStatus::Error);
}

void ZKEngineExecStartUsingStackByName(ZKExecutionContext& context, ZKStringRef name)
{
    ZKStack* stack = findLibrary(context, name);
    const ZKObjectPin pin(stack);
    // The script has to compile before the stack joins the list.
    if (stack && (stack->parseScript(true) || context.fail(ZKExecError::StartScriptOfSpecifiedStackWontCompile)))
        ZKEngineExecStartUsingStack(context, *stack);
}

void ZKEngineExecStopUsingStack(ZKExecutionContext&, ZKStack& stack)
{
    // The stack leaves the list before it is told, and the message goes out even if it was not in
    // use.
    std::erase(gZKMessages.stacksInUse, &stack);
    ZKMessagePathChanged();
    stack.sendMessage(kZKNameReleaseStack);
}

void ZKEngineExecStopUsingStackByName(ZKExecutionContext& context, ZKStringRef name)
{
    if (ZKStack* stack = findLibrary(context, name))
        ZKEngineExecStopUsingStack(context, *stack);
}

void ZKEngineGetStacksInUse(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKLineList lines;
    // Walks backwards to list the newest first: after starting A and then B, the result is B, A.
    for (auto stack = gZKMessages.stacksInUse.rbegin(); stack != gZKMessages.stacksInUse.rend(); ++stack)
        lines.add((*stack)->formatName(ZKNameForm::ShortName));
    context.check(lines.finish(result));
}
