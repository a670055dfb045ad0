// The engine's globals, the environment that "$" globals mirror, and who hears of a script's change to a variable.
#include "lang/debugger.h"
#include "lang/handler.h"
#include "lang/variable.h"
#include "support/error_list.h"
#include "system/services.h"

#include <unordered_map>

namespace {

// Keeps the one table of global variables and carries a script's change of a variable out to the
// environment, the message box and the debugger. ensureGlobal makes a global on first request,
// while findGlobal only looks. Changes arrive through notifyWatchers at announceChange, which
// hands over the new text and then lets ZKDebuggerCheckWatches compare the variable with the
// watches. The map owns the variables and the vector holds bare pointers to them, so both must be
// filled and emptied together.
struct Globals {
    // Oldest first; the map borrows the names that the variables keep.
    std::vector<ZKVariable*> ordered;
    // Names that differ only in case find the same global, which keeps the spelling it was first
    // asked for with.
    std::unordered_map<ZKNameRef, std::unique_ptr<ZKVariable>, ZKNameCaselessHash, ZKNameCaselessEqual> byName;
};

Globals& globalState()
{
    static Globals state;
    return state;
}

// The name without its "$".
ZKRef<ZKStringRef> environmentName(ZKNameRef name)
{
    const ZKStringRef text = ZKNameGetString(name);
    ZKRef<ZKStringRef> rest;
    // "$PATH" has five characters, so the range starts at 1 and takes four: "PATH". The name must
    // not be empty, or the length would fall below zero.
    if (!ZKStringCopySubstring(text, {1, ZKStringGetLength(text) - 1}, rest.out()))
        return nullptr;
    return rest;
}

bool startsWithDollar(ZKNameRef name)
{
    const ZKStringRef text = ZKNameGetString(name);
    return ZKStringGetLength(text) != 0 && ZKStringGetCharAtIndex(text, 0) == '$';
}

} // namespace

ZKVariable& ZKVariable::ensureGlobal(ZKNameRef name)
{
    Globals& state = globalState();
    if (const auto found = state.byName.find(name); found != state.byName.end())
        return *found->second;
    auto variable = create(name);
    variable->m_flags |= Flag::Global;
    if (startsWithDollar(name)) {
        // Set before mirrorsEnvironment is asked, because that tests this flag. Names such as "$1"
        // carry the flag too, and are sorted out there.
        variable->m_flags |= Flag::Environment;
        ZKRef<ZKStringRef> value;
        const ZKRef<ZKStringRef> key = environmentName(name);
        // A plain store, so that the value just read is not written back to the environment. When
        // the lookup fails the global stays unset.
        if (variable->mirrorsEnvironment() && key && ZKServicesGetEnv(key, value.out()))
            variable->store(ZKExecValue(std::move(value)));
    }
    ZKVariable& made = *variable;
    state.ordered.push_back(&made);
    // The key is the name that the variable itself keeps, not the caller's, so it lasts as long as
    // the entry. The earlier reference stays good because only the owning pointer moves.
    state.byName.emplace(made.name(), std::move(variable));
    return made;
}

ZKVariable* ZKVariable::findGlobal(ZKNameRef name)
{
    Globals& state = globalState();
    const auto found = state.byName.find(name);
    return found == state.byName.end() ? nullptr : found->second.get();
}

std::span<ZKVariable* const> ZKVariable::globals()
{
    // The span looks into the vector, so making another global may leave it dangling.
    return globalState().ordered;
}

void ZKVariable::deleteGlobals()
{
    Globals& state = globalState();
    // The bare pointers go before the variables they point to. References and pointers handed out
    // earlier are dead after this.
    state.ordered.clear();
    state.byName.clear();
}

bool ZKVariable::mirrorsEnvironment() const
{
    if (!has(Flag::Environment) || !m_name)
        return false;
    const ZKStringRef text = ZKNameGetString(m_name);
    // A lone "$" leaves no name to look up.
    if (ZKStringGetLength(text) < 2)
        return false;
    const ZKUniChar second = ZKStringGetCharAtIndex(text, 1);
    // Only the second character counts: "$1", "$10" and "$#" are refused, "$HOME" is accepted.
    return !(second >= '0' && second <= '9') && second != '#';
}

void ZKVariable::unsetEnvironment()
{
    if (const ZKRef<ZKStringRef> key = environmentName(m_name))
        ZKServicesUnsetEnv(key);
}

void ZKVariable::announceChange(ZKExecutionContext& context)
{
    if (mirrorsEnvironment() || has(Flag::Message)) {
        ZKRef<ZKStringRef> text;
        // If the value has no text form, neither the environment nor the message box is told, but
        // the watches below are still checked.
        if (context.convert(m_value, text)) {
            if (mirrorsEnvironment()) {
                if (const ZKRef<ZKStringRef> key = environmentName(m_name))
                    ZKServicesSetEnv(key, text);
            } else {
                ZKMessageBoxShow(context, text);
            }
        }
    }
    if (s_anyWatched && !gZKDebugger.watchedVariables.empty())
        ZKDebuggerCheckWatches(context, *this);
}

namespace {

// Every part that the watch names must agree; a part it leaves out is not compared.
bool watchMatches(const ZKWatchedVariable& watch, const ZKExecutionContext& context, const ZKVariable& variable)
{
    if (watch.hasObject && watch.object.get() != context.object())
        return false;
    if (watch.handlerName &&
        !(context.handler() && ZKNameIsEqualToCaseless(watch.handlerName, context.handler()->name())))
        return false;
    if (!variable.name() || !ZKNameIsEqualToCaseless(watch.variableName, variable.name()))
        return false;
    // A watch that names neither an object nor a handler is on a global.
    return watch.hasObject || watch.handlerName || variable.isGlobal();
}

// The condition is evaluated apart, so that its failure is not the running statement's.
bool conditionHolds(const ZKExecutionContext& context, ZKStringRef condition)
{
    if (!condition || ZKStringIsEmpty(condition))
        return true;
    ZKExecutionContext apart = context;
    ZKScopedErrorLock quiet;
    ZKRef<ZKValueRef> value;
    bool holds = false;
    // A condition that fails to evaluate or to convert counts as false.
    return apart.evalScriptExpression(condition, value) && apart.convertToBool(value, holds) && holds;
}

} // namespace

void ZKDebuggerCheckWatches(ZKExecutionContext& context, ZKVariable& variable)
{
    for (const ZKWatchedVariable& watch : gZKDebugger.watchedVariables) {
        if (!watchMatches(watch, context, variable))
            continue;
        if (conditionHolds(context, watch.condition))
            ZKDebuggerUpdateVariable(context, variable.value(), variable.name());
        // The first watch that matches settles the matter, even when its condition does not hold.
        return;
    }
}
