// global, local and constant: they declare names while the script is parsed, and do nothing when they run.
#include "lang/factories.h"
#include "lang/handler.h"
#include "lang/handler_list.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "support/exec_errors.h"
#include "support/names.h"

namespace {

// Parses comma-separated names and declares them in the handler at hand, or in the handler list
// outside a handler. Each parse loop reads a name with nextName, tests it for a clash, declares it
// and lets afterName decide whether to go on. A name is declared before the next is read, so the
// rest of the line is parsed with it in place.
enum class NameEnd : uint8_t { More, Done, Failed };

// After a name: a comma leads to the next, and the end of the line ends the list.
NameEnd afterName(ZKScriptPoint& point)
{
    ZKTokenClass tokenClass;
    const ZKParseStatus status = point.next(tokenClass);
    if (status == ZKParseStatus::EndOfLine || status == ZKParseStatus::EndOfScript)
        return NameEnd::Done;
    if (status == ZKParseStatus::Normal && tokenClass == ZKTokenClass::Comma)
        return NameEnd::More;
    // A failed read ends here too, and gets the same error as a wrong token.
    point.fail(ZKParseError::CommandsExpectedComma);
    return NameEnd::Failed;
}

// Reads the next name. False at the end of the line, with `atEnd` set, or on failure.
bool nextName(ZKScriptPoint& point, ZKParseError badName, bool& atEnd)
{
    ZKTokenClass tokenClass;
    const ZKParseStatus status = point.next(tokenClass);
    // Callers return `atEnd` as their own result, so a line that ends where a name is due parses
    // successfully, while a failed read leaves it false.
    atEnd = status == ZKParseStatus::EndOfLine || status == ZKParseStatus::EndOfScript;
    if (atEnd || status == ZKParseStatus::Error)
        return false;
    return point.tokenCanNameVariable() || point.fail(badName);
}

// Inside a handler its answer is final: the handler list is asked only when there is no handler.
std::unique_ptr<ZKVariableReference> findVariable(ZKScriptPoint& point, ZKNameRef name)
{
    if (point.handler())
        return point.handler()->findVariable(name);
    return point.handlerList() ? point.handlerList()->findVariable(name, ZKOwnNameLocals::Found) : nullptr;
}

class ZKGlobal final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        for (;;) {
            bool atEnd;
            if (!nextName(point, ZKParseError::GlobalNotValidVariableName, atEnd))
                return atEnd;
            const ZKRef<ZKNameRef> name = ZKRetain(point.tokenName());
            // A clash matters only with explicit variables; otherwise the name is declared global
            // without a lookup.
            if (gZKScript.explicitVariables && findVariable(point, name))
                return point.fail(ZKParseError::GlobalShadowingLocalVariable);
            if (point.handler())
                point.handler()->newGlobal(name);
            else if (point.handlerList())
                point.handlerList()->newGlobal(name);
            const NameEnd end = afterName(point);
            // Done means success; for Failed, afterName has already raised the error.
            if (end != NameEnd::More)
                return end == NameEnd::Done;
        }
    }

    void exec(ZKExecutionContext&) override {}
    uint32_t lineCount() const override { return 0; }
};

// Both commands share one parse; a constant differs in its clash test, its errors and its need for
// a value.
class ZKLocalOrConstant final : public ZKStatement {
public:
    explicit ZKLocalOrConstant(bool isConstant) : m_isConstant(isConstant) {}

    bool parse(ZKScriptPoint& point) override
    {
        for (;;) {
            bool atEnd;
            if (!nextName(point, ZKParseError::LocalNotValidVariableOrConstantName, atEnd))
                return atEnd;
            // Retained because the value is read from later tokens before the name is declared.
            const ZKRef<ZKNameRef> name = ZKRetain(point.tokenName());
            // `it`, in any case, skips the clash test, so declaring it again is no error here.
            if (!ZKNameIsEqualToCaseless(name, kZKNameIt) && shadows(point, name))
                return point.fail(ZKParseError::LocalNameShadowsAnotherVariableOrConstant);
            ZKRef<ZKValueRef> value;
            // In `local a = 5, b` the first pass declares a with the text 5; the second finds no
            // `=` and declares b with null.
            const bool hasValue = point.skip(ZKOperatorCode::Equal);
            if (hasValue && !parseValue(point, value))
                return point.fail(m_isConstant ? ZKParseError::ConstantBadValueString
                                               : ZKParseError::LocalBadInitializationString);
            if (!hasValue && m_isConstant)
                return point.fail(ZKParseError::ConstantMissingValueString);
            // Fails only where neither a handler nor a handler list can take the name.
            if (!declare(point, name, value.getOr(kZKNull), hasValue))
                return point.fail(ZKParseError::LocalNotValidVariableOrConstantName);
            const NameEnd end = afterName(point);
            if (end != NameEnd::More)
                return end == NameEnd::Done;
        }
    }

    void exec(ZKExecutionContext&) override {}
    uint32_t lineCount() const override { return 0; }

private:
    // A constant is compared with constants alone, and a local with what findVariable answers.
    // Unlike the test for globals, this one applies without explicit variables too.
    bool shadows(ZKScriptPoint& point, ZKNameRef name) const
    {
        if (!m_isConstant)
            return findVariable(point, name) != nullptr;
        if (point.handler())
            return point.handler()->findConstant(name) != nullptr;
        return point.handlerList() && point.handlerList()->findConstant(name);
    }

    // One token, whose text is the value: a number with its sign, a quoted literal, or a word.
    static bool parseValue(ZKScriptPoint& point, ZKRef<ZKValueRef>& value)
    {
        if (!point.nextToken())
            return false;
        const bool isMinus = point.tokenClass() == ZKTokenClass::Minus;
        // Minus has a token class of its own, while plus is an operator known by its text. A
        // number must follow either: `-5` gives the text -5, and `+5` gives 5.
        if (isMinus || (point.tokenClass() == ZKTokenClass::Operator && point.tokenIs("+"))) {
            if (!point.nextToken() || point.tokenClass() != ZKTokenClass::Number)
                return false;
            ZKRef<ZKStringRef> text;
            if (isMinus && !ZKStringFormat(text.out(), "-%@", point.tokenString()))
                return false;
            value = isMinus ? ZKRef<ZKValueRef>(std::move(text)) : ZKRef<ZKValueRef>(ZKRetain(point.tokenString()));
            return true;
        }
        // Without explicit variables the text of any token will do, so `local a = foo` starts with
        // the text foo.
        if (gZKScript.explicitVariables && !isLiteral(point))
            return false;
        value = ZKRetain(point.tokenString());
        return true;
    }

    // With explicit variables only numbers, quoted text and the constants that spell their own value will do.
    static bool isLiteral(const ZKScriptPoint& point)
    {
        if (point.tokenClass() == ZKTokenClass::Number || point.tokenClass() == ZKTokenClass::QuotedLiteral)
            return true;
        std::string_view text;
        // The word must match the constant's text, so a constant that stands for some other text
        // is refused. The text is copied because tokenIs takes a C string, and a view need not end
        // in a null.
        return point.tokenIsIdentifier() && point.lookupConstantText(text) &&
               const_cast<ZKScriptPoint&>(point).tokenIs(std::string(text).c_str());
    }

    bool declare(ZKScriptPoint& point, ZKNameRef name, ZKValueRef value, bool hasValue) const
    {
        if (ZKHandler* handler = point.handler()) {
            if (m_isConstant)
                handler->newConstant(name, value);
            else
                handler->newVariable(name, value);
            return true;
        }
        ZKHandlerList* list = point.handlerList();
        if (!list)
            return false;
        // Only a local of the handler list is told whether a value was written: without one it is
        // declared as KeepsEarlierValue, though null is passed along.
        if (m_isConstant)
            list->newConstant(name, value);
        else
            list->newVariable(name, value, hasValue ? ZKLocalStart::Initialised : ZKLocalStart::KeepsEarlierValue);
        return true;
    }

    bool m_isConstant;
};

} // namespace

void ZKRegisterDeclarations(ZKSyntaxRegistry& registry)
{
    registry.command<ZKGlobal>(ZKCommandCode::Global);
    registry.command<ZKLocalOrConstant, false>(ZKCommandCode::Local);
    registry.command<ZKLocalOrConstant, true>(ZKCommandCode::Constant);
}
