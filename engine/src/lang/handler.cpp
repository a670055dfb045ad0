// Parsing a handler, and the names that its statements see.
#include "lang/handler.h"

#include "lang/frame.h"
#include "lang/handler_list.h"
#include "lang/literal.h"
#include "lang/name_lists.h"
#include "lang/parameter.h"
#include "lang/script_point.h"
#include "lang/statement_parser.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "support/c_strings.h"
#include "support/names.h"

namespace {

using Storage = ZKVariableReference::Storage;

// Parses a handler from its name to its "end" line, and resolves the names that its statements
// use. parse() reads the header, makes "it", and then lets the body add statements and
// declarations. References made on the way hold slot numbers, parameters first and locals after
// them, so the parameter list must be complete before the first local is made. Once parsing ends,
// m_slotLocalCount separates the locals that have slots from those that a run adds, which are
// bound to variables of the active frame instead. Names that the handler does not know are looked
// up in its owner.
constexpr ZKBodyErrors kBodyErrors = {
    .badCommand = ZKParseError::HandlerBadCommand,
    .garbage = ZKParseError::HandlerBadCommand2,
    .notCommand = ZKParseError::HandlerBadCommand2,
};

// Each command word is refused, but a word of the factor table only if it is a function; other
// factor words may still name a handler.
bool isReservedHandlerName(const ZKScriptPoint& point)
{
    if (point.lookup(kZKTableCommand))
        return true;
    const ZKKeyword* factor = point.lookup(kZKTableFactor);
    return factor && factor->kind == ZKKeywordKind::Function;
}

bool hasName(std::span<const ZKHandler::FormalParameter> parameters, ZKNameRef name)
{
    return std::ranges::any_of(
        parameters, [&](const auto& parameter) { return ZKNameIsEqualToCaseless(parameter.name.get(), name); });
}

// Whether the locals that have slots are "it" alone, which starts as the empty name: a frame makes that slot without
// reading the declaration.
bool areJustIt(std::span<const ZKDeclaration> locals)
{
    if (locals.size() != 1)
        return false;
    const ZKDeclaration& it = locals.front();
    // Names are compared by identity here, which is stricter than the caseless lookup elsewhere.
    // With a parameter called "it" the answer is false even for a single local, since that local
    // has another name.
    return it.name.get() == kZKNameIt && it.initial.is(ZKExecValueType::Name) && it.initial.name() == kZKEmptyName;
}

template <typename Declarations>
const ZKDeclaration* findDeclaration(const Declarations& declarations, ZKNameRef name)
{
    for (const ZKDeclaration& declaration : declarations) {
        if (ZKNameIsEqualToCaseless(declaration.name.get(), name))
            return &declaration;
    }
    return nullptr;
}

// A message handler is "on", or "private command" when private.
ZKTraceHandlerWord traceWord(ZKHandlerKind kind, bool isPrivate)
{
    using enum ZKTraceHandlerWord;
    switch (kind) {
    case ZKHandlerKind::Function:
        return isPrivate ? PrivateFunction : Function;
    case ZKHandlerKind::GetProp:
        return GetProp;
    case ZKHandlerKind::SetProp:
        return SetProp;
    case ZKHandlerKind::Before:
        return Before;
    case ZKHandlerKind::After:
        return After;
    default:
        return isPrivate ? PrivateCommand : On;
    }
}

} // namespace

ZKHandler::ZKHandler(ZKHandlerKind kind, ZKHandlerAccess access)
    : m_kind(kind), m_isPrivate(access == ZKHandlerAccess::Private)
{}

ZKHandler::~ZKHandler() = default;

bool ZKHandler::parse(ZKScriptPoint& point)
{
    m_firstLine = point.line();
    // Set before the body is parsed, since findVariable() and findConstant() fall back on the
    // owner.
    m_owner = point.handlerList();
    // The key is read first and so becomes parameter 0: with a key in brackets and the parameters
    // a and b after it, a is 1 and b is 2.
    if (!parseName(point) || (isPropertyHandler() && !parseKeyParameter(point)) || !parseParameters(point))
        return false;
    m_formalCount = static_cast<uint32_t>(m_parameters.size());
    // Each run's "it" starts as the empty name: empty text, which an unset variable is not, for that equals 0.
    if (!hasName(m_parameters, kZKNameIt))
        m_it = newVariable(kZKNameIt, kZKEmptyName);
    if (!point.skipToEndOfStatement())
        return point.fail(ZKParseError::HandlerUnexpectedEndOfLineInParameters);
    point.setHandler(this);
    const bool parsed = parseBody(point);
    // Locals numbered from here on belong to a run. With "it", x and y declared by the body the
    // count is 3, and a z that a "do" declares later gets number 3 and no slot.
    m_slotLocalCount = static_cast<uint32_t>(m_locals.size());
    m_localsAreJustIt = areJustIt(m_locals);
    return parsed;
}

bool ZKHandler::parseName(ZKScriptPoint& point)
{
    if (!point.nextToken())
        return point.fail(ZKParseError::HandlerNoNameSpecified);
    if (!point.tokenIsIdentifier() || isReservedHandlerName(point))
        return point.fail(ZKParseError::HandlerBadHandlerName);
    m_name = ZKRetain(point.tokenName());
    return true;
}

bool ZKHandler::parseKeyParameter(ZKScriptPoint& point)
{
    // The key is optional. Without one m_hasKeyParameter stays false and the first parameter after
    // the name is number 0.
    if (!point.skip(ZKTokenClass::LeftBracket))
        return true;
    if (!point.nextToken() || !point.tokenIsIdentifier() || !newParameter(point))
        return point.fail(ZKParseError::HandlerNotValidParameterName);
    m_hasKeyParameter = true;
    return point.expect(ZKTokenClass::RightBracket, ZKParseError::HandlerNotValidParameterName);
}

bool ZKHandler::parseParameters(ZKScriptPoint& point)
{
    for (;;) {
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (status == ZKParseStatus::EndOfLine || status == ZKParseStatus::EndOfScript)
            return true;
        if (status == ZKParseStatus::Error)
            return false;
        // Commas are skipped wherever they stand, so they separate parameters without being
        // required between them.
        if (tokenClass == ZKTokenClass::Comma)
            continue;
        if (!point.tokenCanNameVariable())
            return point.fail(ZKParseError::HandlerNotValidParameterName);
        if (!newParameter(point))
            return false;
    }
}

bool ZKHandler::newParameter(ZKScriptPoint& point)
{
    // The "@" that marks a parameter taken by reference is part of the token, so the raw text is
    // examined. For "@total", six characters, the name is made from the last five; a lone "@"
    // leaves no name and is refused.
    const std::u16string_view token = point.text().substr(point.tokenRange().offset, point.tokenRange().length);
    const bool isByReference = !token.empty() && token.front() == u'@';
    ZKRef<ZKNameRef> name;
    if (isByReference) {
        if (token.size() == 1)
            return point.fail(ZKParseError::HandlerNotValidParameterName);
        ZKNameCreateWithChars(token.data() + 1, static_cast<uint32_t>(token.size() - 1), name.out());
    } else {
        name = ZKRetain(point.tokenName());
    }
    if (!name)
        return point.fail(ZKParseError::HandlerNotValidParameterName);
    if (hasName(m_parameters, name))
        return point.fail(ZKParseError::HandlerRepeatedParameterName);
    // One parameter by reference is enough to set this for good, and it rules out the exec() that
    // takes arguments already evaluated into slots.
    m_takesReferences |= isByReference;
    m_parameters.push_back({std::move(name), isByReference});
    // A parameter called "it" takes the place of the local, and parse() then makes none. The
    // parameter has to be in the list already, because parameterReference() reads from there
    // whether it is taken by reference; its name was moved there too.
    if (ZKNameIsEqualToCaseless(m_parameters.back().name.get(), kZKNameIt))
        m_it = parameterReference(static_cast<uint32_t>(m_parameters.size() - 1));
    return true;
}

bool ZKHandler::parseBody(ZKScriptPoint& point)
{
    for (;;) {
        const ZKKeyword* blockWord = nullptr;
        switch (ZKParseLineStart(point, m_statements, kBodyErrors, blockWord)) {
        case ZKLineStart::Statement:
            continue;
        case ZKLineStart::EndOfScript:
            return point.fail(ZKParseError::HandlerBadCommand2);
        case ZKLineStart::Failed:
            return false;
        case ZKLineStart::BlockWord:
            // Any other block word here belongs to no open block of this handler.
            if (blockWord->kind != ZKKeywordKind::End)
                return point.fail(ZKParseError::HandlerNotCommand);
            return parseEnd(point);
        }
    }
}

bool ZKHandler::parseEnd(ZKScriptPoint& point)
{
    if (!point.nextToken())
        return point.fail(ZKParseError::HandlerMissingHandlerNameAfterEnd);
    if (!ZKNameIsEqualToCaseless(point.tokenName(), m_name))
        return point.fail(ZKParseError::HandlerEndDoesntMatchHandlerName);
    // Reached only when the name after "end" matches, so a handler that fails to parse keeps 0 as
    // its last line.
    m_lastLine = point.line();
    point.skipToEndOfStatement();
    return true;
}

// Both halves of the test below are needed. While the handler is being parsed m_slotLocalCount is
// still 0, so the number alone would make every local look like one of a run; the absence of an
// active frame tells the two apart.
std::unique_ptr<ZKVariableReference> ZKHandler::localReference(uint32_t index)
{
    // A local that was declared while the handler ran has no slot: it belongs to the run that declared it.
    if (m_activeFrame && index >= m_slotLocalCount)
        return std::make_unique<ZKVariableReference>(Storage::Bound, index, &m_activeFrame->runLocal(index));
    // With two parameters, local 0 is slot 2 and local 1 is slot 3.
    return std::make_unique<ZKVariableReference>(Storage::Slot, static_cast<uint32_t>(m_parameters.size()) + index);
}

std::unique_ptr<ZKVariableReference> ZKHandler::parameterReference(uint32_t index)
{
    const Storage storage = m_parameters[index].isByReference ? Storage::ByReference : Storage::Slot;
    return std::make_unique<ZKVariableReference>(storage, index);
}

// The order decides which variable a name means: the handler's locals, its parameters, the globals
// it declared, names that start with "$", and last the script's own variables. A local therefore
// hides a parameter of the same name, and of two locals with one name the earlier is found.
std::unique_ptr<ZKVariableReference> ZKHandler::findVariable(ZKNameRef name)
{
    for (uint32_t index = 0; index != m_locals.size(); ++index) {
        if (ZKNameIsEqualToCaseless(m_locals[index].name.get(), name))
            return localReference(index);
    }
    for (uint32_t index = 0; index != m_parameters.size(); ++index) {
        if (ZKNameIsEqualToCaseless(m_parameters[index].name.get(), name))
            return parameterReference(index);
    }
    for (ZKVariable* global : m_globals) {
        if (ZKNameIsEqualToCaseless(global->name(), name))
            return std::make_unique<ZKVariableReference>(Storage::Bound, 0, global);
    }
    // The length is tested first because an empty name has no character 0. Such a global needs no
    // declaration and is not added to m_globals, so this lookup does not make listGlobalNames()
    // show it.
    if (ZKStringGetLength(ZKNameGetString(name)) != 0 && ZKStringGetCharAtIndex(ZKNameGetString(name), 0) == '$')
        return std::make_unique<ZKVariableReference>(Storage::Bound, 0, &ZKVariable::ensureGlobal(name));
    return m_owner ? m_owner->findVariable(name, ZKOwnNameLocals::Skipped) : nullptr;
}

std::unique_ptr<ZKVariableReference> ZKHandler::newVariable(ZKNameRef name, ZKValueRef initialValue)
{
    // A local called total that has no value starts as the text "total". The value itself is
    // stored as null below, so that a local without one can still be told from a local that was
    // given its own name.
    ZKExecValue initial(initialValue ? initialValue : static_cast<ZKValueRef>(name ? name : kZKEmptyName));
    m_locals.push_back({ZKRetain(name), initialValue ? ZKRetain(initialValue) : nullptr, std::move(initial)});
    // The declaration must be in the list by now: during a run this asks the active frame for the
    // local of that number.
    return localReference(static_cast<uint32_t>(m_locals.size() - 1));
}

ZKExpressionPtr ZKHandler::findConstant(ZKNameRef name) const
{
    // A constant of the handler hides one of the script with the same name. Each use gets a
    // literal node of its own.
    if (const ZKDeclaration* constant = findDeclaration(m_constants, name))
        return std::make_unique<ZKLiteral>(constant->value.get());
    return m_owner ? m_owner->findConstant(name) : nullptr;
}

void ZKHandler::newConstant(ZKNameRef name, ZKValueRef value)
{
    // Repeats are not looked for; the lookup scans from the front, so the first declaration of a
    // name holds.
    m_constants.push_back({ZKRetain(name), ZKRetain(value)});
}

void ZKHandler::newGlobal(ZKNameRef name)
{
    const bool isDeclared = std::ranges::any_of(
        m_globals, [&](const ZKVariable* global) { return ZKNameIsEqualToCaseless(global->name(), name); });
    // The list holds plain pointers and does not own the variables.
    if (!isDeclared)
        m_globals.push_back(&ZKVariable::ensureGlobal(name));
}

uint32_t ZKHandler::getParameterCount() const
{
    return m_activeFrame ? m_activeFrame->passedCount() : 0;
}

ZKValueRef ZKHandler::getParameter(uint32_t number) const
{
    if (number == 0)
        return m_name.get();
    // Parameter 1 is index 0 of the frame. With no run active there are no arguments to read, and
    // the answer is empty.
    return m_activeFrame ? m_activeFrame->parameterRef(number - 1) : kZKEmptyString;
}

ZKRef<ZKStringRef> ZKHandler::listParameterNames() const
{
    std::vector<ZKNameRef> names;
    for (const FormalParameter& parameter : m_parameters)
        names.push_back(parameter.name.get());
    return ZKNamesJoin(names);
}

ZKRef<ZKStringRef> ZKHandler::listLocalNames() const
{
    std::vector<ZKNameRef> names;
    for (const ZKDeclaration& local : m_locals)
        names.push_back(local.name.get());
    return ZKNamesJoin(names);
}

ZKRef<ZKStringRef> ZKHandler::listGlobalNames() const
{
    std::vector<ZKNameRef> names;
    for (const ZKVariable* global : m_globals)
        names.push_back(global->name());
    // The script's globals follow the handler's own, and one that both declare is listed once.
    for (uint32_t index = 0; m_owner && index != m_owner->getGlobalCount(); ++index) {
        ZKNameRef name = m_owner->getGlobal(index).name();
        if (std::ranges::none_of(names, [&](ZKNameRef listed) { return ZKNameIsEqualToCaseless(listed, name); }))
            names.push_back(name);
    }
    return ZKNamesJoin(names);
}

ZKRef<ZKStringRef> ZKHandler::listVariableNames(bool includeGlobals) const
{
    std::vector<ZKRef<ZKStringRef>> lines;
    lines.push_back(listParameterNames());
    lines.push_back(listLocalNames());
    // A handler without an owner still adds an empty line, so that the globals, when wanted, are
    // always the fourth.
    lines.push_back(m_owner ? m_owner->listLocalNames() : ZKRetain(kZKEmptyString));
    if (includeGlobals)
        lines.push_back(listGlobalNames());
    return ZKStringsJoinLines(lines);
}

void ZKHandler::compile(ZKSyntaxTraceLog& log)
{
    log.beginHandler(traceWord(m_kind, m_isPrivate), m_name);
    for (const FormalParameter& parameter : m_parameters)
        log.declareParameter(parameter.name.get(), parameter.isByReference);
    for (const ZKStatementPtr& statement : m_statements)
        statement->compile(log);
    log.endHandler();
}

const char* ZKHandlerKindGetWord(ZKHandlerKind kind)
{
    switch (kind) {
    case ZKHandlerKind::Message:
        return "message";
    case ZKHandlerKind::Function:
        return "function";
    case ZKHandlerKind::GetProp:
        return "getprop";
    case ZKHandlerKind::SetProp:
        return "setprop";
    case ZKHandlerKind::Before:
        return "before";
    case ZKHandlerKind::After:
        return "after";
    case ZKHandlerKind::Private:
        return "private";
    default:
        return "undefined";
    }
}
