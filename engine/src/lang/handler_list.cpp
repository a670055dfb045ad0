// Parsing a script into its handlers and declarations, and finding them again.
#include "lang/handler_list.h"

#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/literal.h"
#include "lang/name_lists.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "object/object.h"
#include "object/parent_script.h"
#include "support/error_list.h"
#include "support/names.h"

namespace {

using Storage = ZKVariableReference::Storage;

// Message, numbered 1, gets index 0 and After, numbered 6, gets index 5. Undefined would wrap
// round to a huge index, so a kind that may lie outside the tables has to pass isTableKind()
// first.
constexpr size_t tableIndex(ZKHandlerKind kind)
{
    return static_cast<size_t>(kind) - static_cast<size_t>(ZKHandlerKind::Message);
}

// This compares numbers, so it holds only while the six kinds from Message to After stay
// consecutive. Undefined and Private fall outside.
constexpr bool isTableKind(ZKHandlerKind kind)
{
    return kind >= ZKHandlerKind::Message && kind <= ZKHandlerKind::After;
}

// Indexed by tableIndex(), so the letters must stand in the order of ZKHandlerKind: a setprop
// handler, number 4, has index 3 and gets S.
constexpr char kKindLetters[] = "MFGSBA";

// An empty name answers false before its first character is read.
bool namesStartWithDollar(ZKNameRef name)
{
    ZKStringRef text = ZKNameGetString(name);
    return ZKStringGetLength(text) != 0 && ZKStringGetCharAtIndex(text, 0) == '$';
}

} // namespace

// The script locals of the text before this one, which declarations of the same name take over while it is parsed.
struct ZKHandlerList::PreviousLocals {
    // An entry becomes null once a new declaration has taken its variable, so it can't be taken
    // twice.
    std::vector<std::unique_ptr<ZKVariable>> variables;
    // For each of them, the number of the new local that took it over.
    std::vector<uint32_t> newIndices;
};

ZKHandlerList::ZKHandlerList() = default;

ZKHandlerList::~ZKHandlerList()
{
    clear();
}

// The map goes before the handlers, since its entries are plain pointers to what the vector owns.
// Globals are not owned here, so only the pointers to them are dropped. Handlers and script locals
// are destroyed, and pointers handed out earlier by findHandler() or kept in variable references
// end with them.
void ZKHandlerList::clear()
{
    for (Table& table : m_tables) {
        table.byName.clear();
        table.handlers.clear();
    }
    m_locals.clear();
    m_globals.clear();
    m_constants.clear();
}

// Replaces all that the list held by what the text declares. A parse that fails leaves in place
// the handlers and declarations read before the failure, until the next clear().
bool ZKHandlerList::parse(ZKObject* object, ZKStringRef text)
{
    if (!gZKParseErrors.isEmpty())
        gZKParseErrors.clear();
    ZKScriptPoint point(object, this, text);

    PreviousLocals previous;
    const bool preserves = gZKScript.preserveVariables && !m_locals.empty();
    // The variables are moved out before clear(), which would destroy them with their values.
    // UINT32_MAX marks an old local that no new one has taken over. With old locals a and b, and
    // new text that declares b and then c without initialising them, the indices become UINT32_MAX
    // and 0.
    if (preserves) {
        for (Local& local : m_locals)
            previous.variables.push_back(std::move(local.variable));
        previous.newIndices.assign(previous.variables.size(), UINT32_MAX);
    }
    clear();
    m_object = object;
    m_previousLocals = preserves ? &previous : nullptr;
    const bool parsed = parseContents(point);
    // The previous locals live on this call's stack, so the pointer must not outlast the parse.
    // Those not taken over are destroyed on return, whether or not the parse succeeded.
    m_previousLocals = nullptr;

    // What a behaviour's users keep in its script locals belongs to its own script, not to text run for it.
    if (!m_object || m_object->handlerList() != this)
        return parsed;
    // The indices describe the new locals only after a complete parse that preserved the old ones;
    // in every other case the users' variables are cleared.
    if (parsed && preserves)
        ZKParentScriptRemapVariables(*m_object, previous.newIndices);
    else
        ZKParentScriptClearVariables(*m_object);
    return parsed;
}

bool ZKHandlerList::parseContents(ZKScriptPoint& point)
{
    for (;;) {
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (status == ZKParseStatus::EndOfScript)
            return true;
        if (status == ZKParseStatus::Error)
            return point.fail(ZKParseError::HandlerBadCharacterBetweenHandlers);
        const auto word = status == ZKParseStatus::Normal ? point.lookup<ZKHandlerWord>() : std::nullopt;
        // A token that is no word of ZKHandlerWord drops the rest of its statement. Reaching the
        // end of the script while skipping is a normal end, not an error.
        if (!word) {
            // Text between handlers is ignored.
            if (!point.skipToEndOfStatement())
                return true;
            continue;
        }
        switch (*word) {
        case ZKHandlerWord::Constant:
        case ZKHandlerWord::Global:
        case ZKHandlerWord::Local: {
            // The cast needs Constant, Global and Local to have the same numbers in ZKHandlerWord
            // and ZKCommandCode.
            ZKStatementPtr declaration = ZKNewStatement(static_cast<ZKCommandCode>(*word));
            declaration->initPoint(point);
            if (!declaration->parse(point))
                return point.fail(ZKParseError::HandlerBadVariableOrConstantDeclaration);
            break;
        }
        case ZKHandlerWord::Private: {
            // Only command and function handlers can be private. When no word can be taken the
            // optional is empty, which differs from both, so that fails here too and the value is
            // read below only when there is one.
            const auto kind = point.take<ZKHandlerWord>();
            if (kind != ZKHandlerWord::Command && kind != ZKHandlerWord::Function)
                return point.fail(ZKParseError::HandlerBadHandler);
            if (!parseHandler(point, static_cast<ZKHandlerKind>(*kind), ZKHandlerAccess::Private))
                return false;
            break;
        }
        // The word's number becomes the handler's kind, so the handler words must keep the numbers
        // of ZKHandlerKind.
        default:
            if (!parseHandler(point, static_cast<ZKHandlerKind>(*word), ZKHandlerAccess::Public))
                return false;
        }
    }
}

bool ZKHandlerList::parseHandler(ZKScriptPoint& point, ZKHandlerKind kind, ZKHandlerAccess access)
{
    auto handler = std::make_unique<ZKHandler>(kind, access);
    const bool parsed = handler->parse(point);
    // Done on success and failure alike, before a handler that failed is destroyed on return, so
    // that the point keeps no pointer to it.
    point.setHandler(nullptr);
    if (!parsed)
        return point.fail(ZKParseError::HandlerBadHandler);
    addHandler(std::move(handler));
    return true;
}

// The list keeps ownership of the handler. A kind without a table, such as Undefined, finds
// nothing.
ZKHandler* ZKHandlerList::findHandler(ZKHandlerKind kind, ZKNameRef name) const
{
    if (!isTableKind(kind))
        return nullptr;
    const Table& table = m_tables[tableIndex(kind)];
    const auto found = table.byName.find(name);
    return found != table.byName.end() ? found->second : nullptr;
}

// The first handler of a kind and name wins: a later one is destroyed here without an error, and
// the parse goes on. Private and public handlers share the table of their kind, so they compete
// for a name as well.
void ZKHandlerList::addHandler(std::unique_ptr<ZKHandler> handler)
{
    if (!isTableKind(handler->kind()))
        return;
    Table& table = m_tables[tableIndex(handler->kind())];
    if (table.byName.contains(handler->name()))
        return;
    // The map entry is made first, because the move in the next step leaves the pointer empty.
    table.byName.emplace(handler->name(), handler.get());
    table.handlers.push_back(std::move(handler));
}

uint32_t ZKHandlerList::lineCount() const
{
    uint32_t count = 0;
    for (const Table& table : m_tables) {
        for (const auto& handler : table.handlers)
            count += handler->lineCount();
    }
    return count;
}

bool ZKHandlerList::listHandlers(ZKExecutionContext&, ZKHandlerListing listing,
                                 std::vector<ZKRef<ZKStringRef>>& lines) const
{
    bool wantsId = listing == ZKHandlerListing::WithObjectId && m_object;
    for (const Table& table : m_tables) {
        for (const auto& handler : table.handlers) {
            ZKRef<ZKStringRef> line;
            const char* privateMark = handler->isPrivate() ? "P" : "";
            const char kind[] = {kKindLetters[tableIndex(handler->kind())], 0};
            if (wantsId)
                ZKStringFormat(line.out(), "%s%s %@ %d %d %@", privateMark, kind, ZKNameGetString(handler->name()),
                               handler->firstLine(), handler->lastLine(),
                               m_object->formatName(ZKNameForm::LongId).get());
            else
                ZKStringFormat(line.out(), "%s%s %@ %d %d", privateMark, kind, ZKNameGetString(handler->name()),
                               handler->firstLine(), handler->lastLine());
            // Only the first line carries the object's id.
            wantsId = false;
            lines.push_back(std::move(line));
        }
    }
    // True when the id was asked for but no line carries it, because there are no handlers or no
    // object.
    return listing == ZKHandlerListing::WithObjectId && (wantsId || !m_object);
}

// The order of the steps is the precedence: a script local hides a global of the same name, and
// both hide the built-in names below. Null means that nothing here has the name.
std::unique_ptr<ZKVariableReference> ZKHandlerList::findVariable(ZKNameRef name, ZKOwnNameLocals ownNameLocals)
{
    for (uint32_t index = 0; index != m_locals.size(); ++index) {
        ZKVariable& variable = *m_locals[index].variable;
        if (ownNameLocals == ZKOwnNameLocals::Skipped && variable.isOwnName())
            continue;
        if (ZKNameIsEqualToCaseless(variable.name(), name))
            return std::make_unique<ZKVariableReference>(Storage::ScriptLocal, index, &variable);
    }
    for (ZKVariable* global : m_globals) {
        if (ZKNameIsEqualToCaseless(global->name(), name))
            return std::make_unique<ZKVariableReference>(Storage::Bound, 0, global);
    }
    if (ZKNameIsEqualToCaseless(name, kZKNameMsg) && gZKScript.messageBox)
        return std::make_unique<ZKVariableReference>(Storage::Bound, 0, gZKScript.messageBox);
    if (ZKNameIsEqualToCaseless(name, kZKNameEach) && gZKScript.each)
        return std::make_unique<ZKVariableReference>(Storage::Bound, 0, gZKScript.each);
    // Looking up such a name creates the global if it does not exist yet, so this never falls
    // through to the debugged context.
    if (namesStartWithDollar(name))
        return std::make_unique<ZKVariableReference>(Storage::Bound, 0, &ZKVariable::ensureGlobal(name));
    // While a context of another handler list is being debugged, its variables are visible here
    // too. The reference is made from the name alone, not from an index or a variable.
    ZKExecutionContext* debugged = gZKScript.debuggedContext();
    if (debugged && debugged->handlerList() != this && debugged->findVariable(name))
        return ZKVariableReference::createDebugged(name);
    return nullptr;
}

// Appends a local without checking for one of the same name; findVariable() answers the earliest.
// Only a local that is not initialised can take over a previous variable and its value.
std::unique_ptr<ZKVariableReference> ZKHandlerList::newVariable(ZKNameRef name, ZKValueRef initialValue,
                                                                ZKLocalStart start)
{
    const bool initialise = start == ZKLocalStart::Initialised;
    const uint32_t index = static_cast<uint32_t>(m_locals.size());
    std::unique_ptr<ZKVariable> variable;
    if (!initialise && m_previousLocals) {
        auto& previous = m_previousLocals->variables;
        for (size_t old = 0; old != previous.size() && !variable; ++old) {
            if (previous[old] && ZKNameIsEqualToCaseless(previous[old]->name(), name)) {
                variable = std::move(previous[old]);
                m_previousLocals->newIndices[old] = index;
            }
        }
    }
    if (!variable)
        variable = ZKVariable::create(name);
    // An initialised local without a value starts out holding its own name.
    if (initialise && initialValue)
        variable->setValue(initialValue);
    else if (initialise)
        variable->setToOwnName();
    // The variable has its own allocation, so this pointer stays good when the vector grows. The
    // initial value is kept beside it for instantiateLocal() and compile().
    ZKVariable* raw = variable.get();
    m_locals.push_back({std::move(variable), initialValue ? ZKRetain(initialValue) : nullptr});
    return std::make_unique<ZKVariableReference>(Storage::ScriptLocal, index, raw);
}

ZKExpressionPtr ZKHandlerList::findConstant(ZKNameRef name) const
{
    for (const ZKDeclaration& constant : m_constants) {
        if (ZKNameIsEqualToCaseless(constant.name.get(), name))
            return std::make_unique<ZKLiteral>(constant.value.get());
    }
    return nullptr;
}

// Names are not checked for duplicates; findConstant() answers the first one declared.
void ZKHandlerList::newConstant(ZKNameRef name, ZKValueRef value)
{
    m_constants.push_back({ZKRetain(name), ZKRetain(value)});
}

void ZKHandlerList::newGlobal(ZKNameRef name)
{
    const bool isDeclared = std::ranges::any_of(
        m_globals, [&](const ZKVariable* global) { return ZKNameIsEqualToCaseless(global->name(), name); });
    if (!isDeclared)
        m_globals.push_back(&ZKVariable::ensureGlobal(name));
}

// Makes a separate variable that starts from the declared initial value, not from what the script
// local holds now. The index must be below the number of locals, as it is not checked.
std::unique_ptr<ZKVariable> ZKHandlerList::instantiateLocal(uint32_t index) const
{
    const Local& local = m_locals[index];
    auto variable = ZKVariable::create(local.variable->name());
    if (local.initialValue)
        variable->setValue(local.initialValue.get());
    return variable;
}

ZKRef<ZKStringRef> ZKHandlerList::listLocalNames() const
{
    std::vector<ZKNameRef> names;
    for (const Local& local : m_locals)
        names.push_back(local.variable->name());
    return ZKNamesJoin(names);
}

ZKRef<ZKStringRef> ZKHandlerList::listGlobalNames() const
{
    std::vector<ZKNameRef> names;
    for (const ZKVariable* global : m_globals)
        names.push_back(global->name());
    return ZKNamesJoin(names);
}

void ZKHandlerList::compile(ZKSyntaxTraceLog& log)
{
    log.beginHandlerList();
    for (const ZKVariable* global : m_globals)
        log.declareGlobal(global->name());
    for (const ZKDeclaration& constant : m_constants)
        log.declareConstant(constant.name.get(), constant.value.get());
    for (const Local& local : m_locals)
        log.declareLocal(local.variable->name(), local.initialValue.getOr(kZKNull));
    for (Table& table : m_tables) {
        for (const auto& handler : table.handlers)
            handler->compile(log);
    }
    log.endHandlerList();
}
